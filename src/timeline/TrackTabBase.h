#pragma once

#include "actions/editor/DragPayload.h"
#include "actions/editor/TrackChange.h"
#include "actions/editor/TrackTabOptions.h"
#include "engine/TrackPlayback.h"
#include "model/AppMode.h"
#include "model/ProjectChangeListener.h"
#include "model/UndoFocusRequest.h"
#include "timeline/TrackEditingSurface.h"
#include "timeline/TrackEditor.h"
#include "timeline/TrackRulerDisplay.h"
#include "timeline/TrackTopBar.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <limits>
#include <memory>

namespace corvane
{
class ProjectContext;
class TrackDisplayBase;
class TrackPlayhead;

/** The timeline of one mode page: the top bar, the ruler, the track display (set by the derived
    tab), the sound editor they all edit and the playback of the project's tracks. It keeps the
    playhead in view while the song plays, routes the wheel and pinch to the editor, moves a
    paused playback to the edit cursor and hands speed and click settings to the playback. */
class TrackTabBase : public juce::Component,
                     public ProjectChangeListener,
                     public TrackChangeListener,
                     public TrackEditingSurface
{
public:
    static constexpr double notFollowing = std::numeric_limits<double>::lowest();

    TrackTabBase (DragPayload& payload, ProjectContext& project, SavedTrackEditorState& savedState, AppMode mode,
                  const TrackTabOptions& options);
    ~TrackTabBase() override;

    /** Pixels the derived tab reserves between the top bar and the ruler. */
    virtual int getExtraHeaderHeight() const { return 0; }

    TrackEditorBase& getTrackEditor() override { return *editor; }
    TrackScrollAnimator* getScrollAnimator() override { return &scrollAnimator; }

    /** What the transport commands drive. */
    virtual TrackPlaybackControl& getPlayback() { return *playback; }

    TrackEditor& getSoundEditor() noexcept { return *editor; }
    TrackPlayback& getTrackPlayback() noexcept { return *playback; }
    TrackTopBar& getTopBar() noexcept { return topBar; }
    TrackRulerDisplay& getRuler() noexcept { return ruler; }
    TrackDisplayBase* getDisplay() noexcept { return display; }
    TrackPlayhead* getPlayhead() noexcept { return playhead; }
    ProjectContext& getProject() noexcept { return project; }

    /** The tab's own copy, lent to the editor and every view of the tab. */
    TrackTabOptions& getTabOptions() noexcept { return options; }

    double getLastFollowedTime() const noexcept { return lastFollowedTime; }
    bool isUserScrollOverriding() const noexcept { return userScrollOverride; }

    /** Playback reports: moves the playhead and follows it. */
    void onPlaybackState (bool shown, double position);
    void followPlayhead (bool playing, double time);

    /** After a wheel or pinch gesture, given the scroll and zoom from before it. */
    void noteUserScroll (double scrollBefore, double zoomBefore);

    void resized() override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseMagnify (const juce::MouseEvent&, float scaleFactor) override;
    void projectChanged (int kind) override;
    void trackEditorChanged (int kind) override;

protected:
    /** Called by the derived constructor once its display is built. */
    void setDisplay (TrackDisplayBase* newDisplay, TrackPlayhead* newPlayhead);

private:
    /** What the playback needs of the editor: where to start and where the timeline ends. */
    struct EditorTimeline : TrackPlaybackEditor
    {
        TrackEditorBase* editor = nullptr;
        double getPlaybackStartPosition() const override;
        int getTimelineLength() const override;
    };

    ProjectContext& project;
    TrackTabOptions options;
    EditorTimeline timeline;
    std::unique_ptr<TrackEditor> editor;
    std::unique_ptr<TrackPlayback> playback;
    TrackTopBar topBar;
    TrackRulerDisplay ruler;
    TrackScrollAnimator scrollAnimator;
    TrackDisplayBase* display = nullptr;
    TrackPlayhead* playhead = nullptr;
    double lastFollowedTime = notFollowing;
    bool userScrollOverride = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrackTabBase)
};

/** Shows the result of an undo or redo on a surface: scrolls to the track and the time range and
    selects the named clips that are on its tracks. */
void applyUndoFocus (TrackEditingSurface& surface, const UndoFocusRequest& request);

} // namespace corvane
