#pragma once
#include "actions/editor/TrackEditorEnvironment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace corvane
{
class ProjectContext;

/** What a lane point hits, as the lanes pass it to the editor. */
enum class TrackHitPart : int
{
    none = 0,
    body = 1,
    startEdge = 2,
    endEdge = 3,
    cutHandle = 4,
    selectionStartBracket = 5,
    selectionEndBracket = 6
};

/** What a lane point hits: the part and the item it belongs to (none for none and cutHandle).
    The editors act on that item, so a press where two clips touch acts on the clip whose handle
    was hit. Without an item they take the item under the time. */
struct LaneHit
{
    LaneHit() = default;
    LaneHit (TrackHitPart hitPart, TrackItemBase* hitItem = nullptr) : part (hitPart), item (hitItem) {}

    TrackHitPart part = TrackHitPart::none;
    TrackItemBase* item = nullptr;
};

/** The editing model behind a timeline: the tracks it edits, their selection, the edit cursor,
    the tool, the wheel mode and grid snapping, with the view state and the snapper. It tells its
    views every change through its own listeners. The lanes turn mouse input into its virtual
    operations; the derived editors (sound, light) implement them.
    Tools: 0 none, 1 select, 2 cut, 3 trim. Wheel modes: 0 none (vertical scroll), 1 pan, 2 zoom.
    Modifier flags are juce::ModifierKeys' raw flags: 1 Shift, 2 Ctrl, 0x20 right button. */
class TrackEditorBase
{
public:
    enum Tool { noTool = 0, selectTool = 1, cutTool = 2, trimTool = 3 };
    enum WheelMode { wheelScrolls = 0, wheelPans = 1, wheelZooms = 2 };

    static constexpr int shiftFlag = juce::ModifierKeys::shiftModifier;
    static constexpr int ctrlFlag = juce::ModifierKeys::ctrlModifier;
    static constexpr int rightButtonFlag = juce::ModifierKeys::rightButtonModifier;

    struct Marquee
    {
        bool active = false;
        double startTime = 0.0;
        double endTime = 0.0;
        int startTrack = -1;
        int endTrack = -1;
        std::vector<TrackItemSelection::Pair> keptSelection;
    };

    /** The payload is the page's, of whatever its drags carry; the base reads its preview. */
    TrackEditorBase (ProjectContext& project, TrackListBase& tracks, SavedTrackEditorState& savedState,
                     DragPayloadState& dragPayload, int mode, const TrackTabOptions& options);
    virtual ~TrackEditorBase();

    TrackEditorBase (const TrackEditorBase&) = delete;
    TrackEditorBase& operator= (const TrackEditorBase&) = delete;

    // The operations the lanes and commands call; the derived editors implement them.
    virtual void deleteSelection() = 0;
    virtual void itemPressed (TrackBase& track, LaneHit hit, double time, int mods) = 0;
    virtual void dragStarted (TrackBase& track, LaneHit hitAtPress, double pressTime, int mods) = 0;
    virtual void dragMoved (TrackBase& track, double time) = 0;
    virtual void dragEnded (TrackBase& track, double time) = 0;
    virtual void itemClicked (TrackBase& track, LaneHit hit, double time, int mods);
    virtual void toolChanged();

    void addListener (TrackChangeListener* listener) { listeners.add (listener); }
    void removeListener (TrackChangeListener* listener) { listeners.remove (listener); }
    void broadcast (int kind);
    void broadcast (TrackChangeKind kind) { broadcast ((int) kind); }

    TrackChangeListeners& getListeners() noexcept { return listeners; }
    TrackItemSelection& getSelection() noexcept { return selection; }
    const TrackItemSelection& getSelection() const noexcept { return selection; }
    TrackViewState& getView() noexcept { return view; }
    const TrackViewState& getView() const noexcept { return view; }
    TrackSnapper& getSnapper() noexcept { return snapper; }
    TrackListBase& getTrackList() noexcept { return trackList; }
    ProjectContext& getProject() noexcept { return project; }
    const TrackTabOptions& getOptions() const noexcept { return *options; }
    SavedTrackEditorState& getSavedState() noexcept { return savedState; }
    DragPayloadState& getDragPayload() noexcept { return dragPayload; }
    int getMode() const noexcept { return mode; }
    const TrackEditorEnvironment& getEnvironment() const noexcept { return environment; }
    const Marquee& getMarquee() const noexcept { return marquee; }

    /** Stores the tool, lets the derived editor react and broadcasts toolChanged, every time. */
    void setTool (int newTool);
    int getTool() const noexcept { return tool; }

    // Written by their owners (commands, top bar), which broadcast snapChanged or viewModeChanged.
    bool gridSnap = false;
    int wheelMode = wheelScrolls;

    void setCursor (const TrackBase& track, double time);
    void clearCursor();
    bool hasCursor() const noexcept { return cursorTrack >= 0; }
    int getCursorTrack() const noexcept { return cursorTrack; }
    double getCursorTime() const noexcept { return cursorTime; }

    /** Both broadcast selectionChanged in every case. */
    void deselectAll();
    void selectAll();

    void pressItem (TrackItemBase* item, TrackBase* track, bool add);
    void releaseItem (TrackItemBase* item, bool add);
    TrackItemBase* getPressedItem() const noexcept { return pressedItem; }

    void beginMarqueeSelection (const TrackBase& track, double time, bool add);
    void updateMarqueeSelection (const TrackBase& track, double time);
    void endMarqueeSelection (const TrackBase& track, double time);
    void applyMarqueeSelection();

    void zoomToSelection();
    bool hasItems() const;
    bool getSelectionTimeRange (double& start, double& end) const;
    /** x in the tab's coordinates; deltas as juce::MouseWheelDetails gives them. */
    void handleWheel (int x, float deltaX, float deltaY, int mods);

    /** After the model removed items: drops them from the selection, telling the views. */
    void pruneSelection();

protected:
    static bool has (int mods, int flag) noexcept { return (mods & flag) != 0; }
    static bool isCtrlLeft (int mods) noexcept { return has (mods, ctrlFlag) && ! has (mods, rightButtonFlag); }

    TrackChangeListeners listeners;
    TrackItemSelection selection;
    TrackListBase& trackList;
    TrackViewState view;
    TrackSnapper snapper;
    DragPayloadState& dragPayload;
    SavedTrackEditorState& savedState;
    TrackEditorEnvironment environment;
    Marquee marquee;
    TrackItemBase* pressedItem = nullptr;
    bool pressedWasSelected = false;
    ProjectContext& project;
    const TrackTabOptions* options;
    const int mode;
    int tool = noTool;
    int cursorTrack = -1;
    double cursorTime = 0.0;
};
} // namespace corvane
