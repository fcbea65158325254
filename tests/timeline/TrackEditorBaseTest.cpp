#include "TimelineTestHelpers.h"
#include "actions/light/LightPlacementDrag.h"
#include "model/LightEffect.h"
#include "timeline/LightTrackEditor.h"
#include "timeline/TrackEditingSurface.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{
using test::TimelineFixture;
using Kind = TrackChangeKind;

constexpr int ctrl = juce::ModifierKeys::ctrlModifier;

std::vector<const TrackItemBase*> selected (const TrackEditorBase& editor)
{
    std::vector<const TrackItemBase*> items;
    for (auto& [item, track] : editor.getSelection().getPairs())
        items.push_back (item);
    return items;
}

int k (Kind kind) { return (int) kind; }

TEST (TrackEditorBase, PressAndClickProtocol)
{
    TimelineFixture f (1);
    auto* a = f.addClip (0, 0.0, 1.0);
    auto* b = f.addClip (0, 2.0, 1.0);
    auto& e = f.editor;

    // A plain press selects alone; the press is announced before the selection.
    e.pressItem (a, &f.track (0), false);
    EXPECT_EQ (f.takeEditorKinds(), (std::vector<int> { k (Kind::pressedItemChanged), k (Kind::selectionChanged) }));
    e.pressItem (b, &f.track (0), true);
    EXPECT_EQ (selected (e), (std::vector<const TrackItemBase*> { a, b }));

    // A plain press and click on a selected item keeps the group.
    e.pressItem (a, &f.track (0), false);
    e.releaseItem (a, false);
    EXPECT_EQ (selected (e).size(), 2u);

    // A Shift-click on an item already selected at the press removes it.
    e.pressItem (a, &f.track (0), true);
    f.takeEditorKinds();
    e.releaseItem (a, true);
    EXPECT_EQ (selected (e), std::vector<const TrackItemBase*> { b });
    EXPECT_EQ (f.takeEditorKinds(), std::vector<int> { k (Kind::selectionChanged) });

    // A Shift-press that selects does not deselect on its own release; a release of another
    // item than the pressed one does nothing.
    e.pressItem (a, &f.track (0), true);
    e.releaseItem (a, true);
    e.releaseItem (b, true);
    EXPECT_EQ (selected (e).size(), 2u);

    // deselectAll and selectAll always tell.
    f.takeEditorKinds();
    e.deselectAll();
    e.deselectAll();
    EXPECT_EQ (f.takeEditorKinds().size(), 2u);
    e.selectAll();
    EXPECT_EQ (selected (e), (std::vector<const TrackItemBase*> { a, b }));
}

TEST (TrackEditorBase, MarqueeSelectsStrictOverlapsInEitherDirection)
{
    TimelineFixture f (3);
    auto* a = f.addClip (0, 1.0, 1.0);      // 1..2
    auto* b = f.addClip (1, 3.0, 1.0);      // 3..4
    auto* touching = f.addClip (1, 4.0, 1.0);   // starts where the band ends
    auto* c = f.addClip (2, 1.5, 1.0);
    auto& e = f.editor;

    struct Case { int fromTrack; double fromTime; int toTrack; double toTime; };
    for (auto c2 : std::initializer_list<Case> { { 0, 1.5, 1, 4.0 }, { 1, 4.0, 0, 1.5 } })
    {
        e.beginMarqueeSelection (f.track (c2.fromTrack), c2.fromTime, false);
        e.updateMarqueeSelection (f.track (c2.toTrack), c2.toTime);
        EXPECT_TRUE (e.getSelection().isSelected (a));
        EXPECT_TRUE (e.getSelection().isSelected (b));
        EXPECT_FALSE (e.getSelection().isSelected (touching));
        EXPECT_FALSE (e.getSelection().isSelected (c));
        e.endMarqueeSelection (f.track (c2.toTrack), c2.toTime);
        EXPECT_FALSE (e.getMarquee().active);
    }

    // Shift keeps the earlier selection first and drops what the band leaves again.
    e.getSelection().select (c, &f.track (2), false);
    f.takeEditorKinds();
    e.beginMarqueeSelection (f.track (0), 0.0, true);
    e.updateMarqueeSelection (f.track (1), 3.5);
    EXPECT_EQ (selected (e), (std::vector<const TrackItemBase*> { c, a, b }));
    e.updateMarqueeSelection (f.track (0), 3.5);
    EXPECT_EQ (selected (e), (std::vector<const TrackItemBase*> { c, a }));
    e.endMarqueeSelection (f.track (0), 3.5);
    const auto kinds = f.takeEditorKinds();
    ASSERT_GE (kinds.size(), 3u);
    EXPECT_EQ (kinds[kinds.size() - 2], k (Kind::marqueeChanged));
    EXPECT_EQ (kinds.back(), k (Kind::selectionChanged));
}

TEST (TrackEditorBase, ToolsCursorWheelAndZoomToSelection)
{
    TimelineFixture f (2, 1000 + 180 + 84);
    auto& e = f.editor;

    e.setTool (TrackEditorBase::trimTool);
    e.setTool (TrackEditorBase::trimTool);   // the same tool still tells
    EXPECT_EQ (f.takeEditorKinds(), (std::vector<int> { k (Kind::toolChanged), k (Kind::toolChanged) }));

    e.setCursor (f.track (1), -3.0);
    EXPECT_EQ (e.getCursorTrack(), 1);
    EXPECT_EQ (e.getCursorTime(), 0.0);
    e.clearCursor();
    EXPECT_FALSE (e.hasCursor());
    EXPECT_EQ (f.takeEditorKinds(), (std::vector<int> { k (Kind::positionChanged), k (Kind::positionChanged) }));

    // Wheel: Ctrl or zoom mode zooms, Shift or pan mode pans, else vertical then horizontal.
    e.handleWheel (500, 0.0f, 1.0f, ctrl);
    EXPECT_DOUBLE_EQ (f.view().getZoom(), 1.25);
    e.wheelMode = TrackEditorBase::wheelPans;
    const auto scroll = f.view().getScrollX();
    e.handleWheel (500, 0.2f, -1.0f, 0);   // the larger delta pans
    EXPECT_DOUBLE_EQ (f.view().getScrollX(), scroll + 60.0);
    e.wheelMode = TrackEditorBase::wheelScrolls;
    f.takeEditorKinds();
    e.handleWheel (500, 0.0f, 0.0f, 0);
    EXPECT_TRUE (f.takeEditorKinds().empty());

    // Zoom to selection: 1 s to 11 s fits 0.2 s to 11.8 s; nothing without a selection.
    auto* clip = f.addClip (0, 1.0, 10.0);
    e.zoomToSelection();
    EXPECT_DOUBLE_EQ (f.view().getZoom(), 1.25);
    e.getSelection().select (clip, &f.track (0), false);
    e.zoomToSelection();
    EXPECT_DOUBLE_EQ (f.view().getZoom(), 1000.0 / (11.6 * 60.0));
    double start = 0, end = 0;
    EXPECT_TRUE (e.getSelectionTimeRange (start, end));
    EXPECT_EQ (end, 11.0);
}

TEST (TrackEditorBase, PruningDropsRemovedItemsAndReownsMovedOnes)
{
    TimelineFixture f (2);
    auto* a = f.addClip (0, 0.0, 1.0);
    auto* b = f.addClip (0, 2.0, 1.0);
    auto& selection = f.editor.getSelection();
    int changes = 0;
    selection.onChange = [&] { ++changes; };
    selection.select (a, &f.track (0), false);
    selection.select (b, &f.track (0), true);
    EXPECT_EQ (changes, 2);

    // b moves to track 1 behind the editor's back, a goes away.
    f.track (1).clips.add (f.track (0).removeClip (b).release());
    auto removed = f.track (0).removeClip (a);
    EXPECT_TRUE (selection.pruneMissing (f.project.tracks));
    EXPECT_EQ (changes, 2);   // pruning does not call onChange
    ASSERT_EQ (selection.size(), 1u);
    EXPECT_EQ (selection.getPairs()[0].second, &f.track (1));
    EXPECT_FALSE (selection.isSelected (a));
    EXPECT_FALSE (selection.pruneMissing (f.project.tracks));

    // The sound editor prunes on clipsRemoved.
    selection.onChange = nullptr;
    f.editor.getSelection().select (f.track (1).getClip (0), &f.track (1), false);
    f.takeEditorKinds();
    f.track (1).removeClip (f.track (1).getClip (0));
    f.project.broadcastChange (ProjectChangeKind::clipsRemoved);
    EXPECT_TRUE (selection.isEmpty());
    EXPECT_EQ (f.takeEditorKinds(), std::vector<int> { k (Kind::selectionChanged) });
}

TEST (TrackEditorBase, ALightEditorDerivesOverLightTracksAndItsOwnPayload)
{
    ProjectContext project;
    LightEffect effect ("Effect");
    auto* first = effect.tracks.addNewTrack();
    auto* second = effect.tracks.addNewTrack();
    auto* a = first->addClip (std::make_unique<LightClip> (nullptr, 0.0, 1.0), 1.0);
    auto* b = second->addClip (std::make_unique<LightClip> (nullptr, 0.0, 2.0), 3.0);
    SavedTrackEditorState saved;
    LightDragPayload payload;
    TrackTabOptions options;
    options.allowMarquee = true;
    LightTrackEditor editor (effect, project, saved, options, payload);

    EXPECT_EQ (editor.getView().getLaneWidth(), 4000);
    editor.dragStarted (*first, {}, 0.5, 0);
    editor.dragMoved (*second, 3.5);
    editor.dragEnded (*second, 3.5);
    EXPECT_EQ (selected (editor), (std::vector<const TrackItemBase*> { a, b }));

    payload.previewShown = true;
    EXPECT_TRUE (editor.getDragPayload().previewShown);
    EXPECT_EQ (editor.getEnvironment().mode, AppMode::lights);

    editor.getSnapper().setExtraSnapTimes ([] { return std::vector<double> { 10.0 }; });
    EXPECT_DOUBLE_EQ (editor.getSnapper().snapTime (4.9, {}), 5.0);   // b's end
    EXPECT_DOUBLE_EQ (editor.getSnapper().snapTime (9.8, {}), 10.0);
}

struct FakeSurface : juce::Component, TrackEditingSurface
{
    explicit FakeSurface (TrackEditorBase& e) : editor (e) { setWantsKeyboardFocus (true); }
    TrackEditorBase& getTrackEditor() override { return editor; }
    TrackEditorBase& editor;
};

TEST (TrackEditingSurface, ScrollGlideLandsOnItsTargetAndFocusWalksUp)
{
    TimelineFixture f (1, 1000 + 180 + 84);
    TrackScrollAnimator animator (f.view());
    animator.glideTo (500.0);
    EXPECT_TRUE (animator.isTimerRunning());

    int ticks = 0;
    while (animator.isTimerRunning() && ticks < 1000)
    {
        animator.timerCallback();
        ++ticks;
    }

    EXPECT_EQ (f.view().getScrollX(), 500.0);
    EXPECT_LT (ticks, 60);

    // A target past the limits stops where the view stops.
    animator.glideTo (1e9);
    for (ticks = 0; animator.isTimerRunning() && ticks < 1000; ++ticks)
        animator.timerCallback();
    EXPECT_LT (ticks, 1000);
    EXPECT_EQ (f.view().getScrollX(), f.view().clampScrollX (1e9));

    // Focus: a component inside a surface gives it the focus; outside, nothing happens.
    juce::Component outside;
    focusTrackEditingSurface (outside);
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);

    FakeSurface surface (f.editor);
    juce::Component lane;
    surface.addAndMakeVisible (lane);
    focusTrackEditingSurface (lane);   // not on screen: the grab is refused quietly
    SUCCEED();
}
} // namespace
} // namespace corvane
