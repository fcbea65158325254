#pragma once

#include "actions/PadBindingActions.h"
#include "actions/PadRef.h"
#include "actions/editor/DragPayload.h"
#include "model/ProjectClipboards.h"
#include "modes/create/PadGlow.h"
#include "platform/OrderedListenerList.h"

#include <memory>
#include <utility>
#include <vector>

namespace corvane
{

class Clip;
class ProjectContext;

/** The editing state behind the Create page: the pad selection (of any pages), the selected border
    button, the drop highlight, a pad drag with its preview and the glow. It holds no bindings: it
    turns every binding edit into one undoable step on the project's history, and its views learn
    of every change through its listener. */
class LaunchpadBindingEditor
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** The pad or border selection or the drop highlight changed, or bindings changed through
            one of the editor's steps (also on undo and redo). */
        virtual void selectionChanged() = 0;
        virtual void padDragPreviewChanged() {}
        virtual void highlightedPadsChanged() {}
        /** Pages were added or removed through the editor's steps (also on undo and redo). */
        virtual void pagesChanged() {}
    };

    /** One pad of a placed block: where it lands and what it gets. */
    struct PlacedPad
    {
        int column = 0;
        int row = 0;
        std::vector<juce::int64> clipIds;

        PadRef toPad (int page) const noexcept { return PadRef::at (page, column + 1, 8 - row); }
    };

    struct DragState
    {
        PadBlock block;
        std::vector<PadRef> draggedPads;   // the source pads
        int sourcePage = 0;
        int grabColumn = 0, grabRow = 0;   // where the grabbed pad lies inside the block
        bool active = false;
        bool previewValid = false;
        bool previewFits = false;
        int previewColumn = 0, previewRow = 0;   // where the block's origin would land
    };

    /** The glow clock defaults to the millisecond counter. */
    LaunchpadBindingEditor (ProjectContext& project, DragPayload& dragPayload, PadGlow::Clock glowClock = {});
    ~LaunchpadBindingEditor();

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    ProjectContext& getProject() const noexcept { return project; }
    DragPayload& getDragPayload() const noexcept { return dragPayload; }
    int getNumPages() const noexcept;

    //==============================================================================
    // Selection
    /** Clears the border selection; with add toggles the pad, without it a pad that was selected
        leaves nothing selected and any other pad becomes the only one. Any code is accepted. */
    void clickPad (int page, LaunchpadButtonCode code, bool add);
    void selectBorderButton (LaunchpadButtonCode code);
    void setSelection (const std::vector<PadRef>& pads);
    void clearSelection();
    void selectAllOnPage (int page);

    bool isPadSelected (int page, LaunchpadButtonCode code) const;
    bool isBorderButtonSelected (LaunchpadButtonCode code) const;
    int countSelectedGridPads (int page) const;
    bool hasSelectedPads() const noexcept { return ! selectedPads.empty(); }
    const PadRefSet& getSelectedPads() const noexcept { return selectedPads; }
    bool isBorderSelected() const noexcept { return borderSelected; }
    LaunchpadButtonCode getSelectedBorderButton() const noexcept { return selectedBorderButton; }

    void setDropHighlight (bool on);
    bool isDropHighlighted() const noexcept { return dropHighlight; }

    //==============================================================================
    // Pad clipboard
    void copyPads (int page, bool cut);
    void pastePads (int page);
    bool canPastePads (int page) const;

    /** The selected grid pads of the page with their live clips; empty when there are none. */
    static PadBlock buildPadBlock (PadBindingPages& pages, const PadRefSet& pads, int page);
    /** The top-left of the page's selected grid pads, else the block's own origin. */
    std::pair<int, int> findPasteOrigin (int page, const PadBlock& block) const;
    static std::vector<PlacedPad> placePadBlock (const PadBlock& block, int column, int row);
    /** The bounding rectangle must fit on the grid; holes do not matter. */
    static bool padBlockFitsAt (const PadBlock& block, int column, int row) noexcept;

    //==============================================================================
    // Pad drag
    void beginPadDrag (int page, LaunchpadButtonCode grabbed);
    void updatePadDragPreview (LaunchpadButtonCode under);
    void clearPadDragPreview (LaunchpadButtonCode left);
    void dropPads (int page, LaunchpadButtonCode target);
    void endPadDrag();
    const DragState& getDragState() const noexcept { return drag; }
    /** Whether the pad lies under the current drag preview (on whichever page is shown). */
    bool isCoveredByDragPreview (LaunchpadButtonCode code) const;

    //==============================================================================
    // Bindings
    std::vector<Clip*> getClipsOnAllSelectedPads() const;
    std::vector<Clip*> getClipsOnAnySelectedPad() const;
    std::vector<Clip*> getDraggedClips() const;

    void bindClipsToSelectedPads (const std::vector<Clip*>& clips);
    void bindDraggedClipsToSelectedPads();
    void bindDraggedClipsToPad (int page, LaunchpadButtonCode code);
    void removeClipsFromSelectedPads (const std::vector<Clip*>& clips);
    /** As above on the given pads, whatever is selected now. */
    void removeClipsFromPads (const std::vector<PadRef>& pads, const std::vector<Clip*>& clips);
    void clearSelectedPads();

    //==============================================================================
    // Pages, each one undoable step
    /** False at 32 pages. */
    bool addPage();
    /** Removes the last page with its bindings (undo brings them back); false with one page. */
    bool removeLastPage();

    //==============================================================================
    // Glow
    void glowPadsOfClip (const Clip* clip);
    float getGlowLevel (const PadRef& pad) const { return glow.getGlowLevel (pad); }
    PadGlow& getGlow() noexcept { return glow; }

private:
    // Lets the actions in the undo history reach the editor only while it exists.
    struct Link { LaunchpadBindingEditor* editor = nullptr; };

    std::function<void()> makeBindingsCallback() const;
    std::vector<PadRef> selectedPadList() const;

    void performPadBindings (std::vector<PadBinding> bindings, std::vector<PadRef> showAfterUndo,
                             std::vector<PadRef> showAfterRedo, const std::vector<PadRef>& deselect,
                             const std::vector<PadRef>& select);
    bool performStep (std::unique_ptr<CorvaneUndoableAction> action);

    void resetDrag();
    void notifySelectionChanged();
    void notifyDragPreviewChanged();
    void notifyHighlightedPadsChanged();
    void notifyPagesChanged();

    ProjectContext& project;
    DragPayload& dragPayload;
    PadRefSet selectedPads;
    LaunchpadButtonCode selectedBorderButton;
    bool borderSelected = false;
    OrderedListenerList<Listener> listeners;
    bool dropHighlight = false;
    DragState drag;
    PadGlow glow;
    std::shared_ptr<Link> link;

    JUCE_DECLARE_NON_COPYABLE (LaunchpadBindingEditor)
};

} // namespace corvane
