#include "TrackViewTestHelpers.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{
using test::DisplayFixture;
using test::MouseDriver;
using Hit = TrackHitPart;

constexpr int shift = juce::ModifierKeys::shiftModifier;
constexpr int ctrl = juce::ModifierKeys::ctrlModifier;
constexpr int right = juce::ModifierKeys::rightButtonModifier;

// Track 0 holds A [1, 3] s and B [4, 5] s, cut from a 10 s audio: at 60 px per second A spans
// lane x 60..180 and B 240..300. The lanes are those of an unattached display.
struct LaneFixture : DisplayFixture
{
    LaneFixture()
    {
        savedState.snapToClips = false;
        a = addAudioClip (0, 1.0, 0.0, 2.0, 10.0);
        b = addAudioClip (0, 4.0, 5.0, 1.0, 10.0);
        view().updateContentLength();
    }

    bool selected (const Clip* clip) const { return editor.getSelection().isSelected (clip); }
    int steps() const { return project.undoHistory.getEditCount(); }

    Clip* a = nullptr;
    Clip* b = nullptr;
};

TEST (TrackLaneGestures, PressesSelectClicksToggleAndAShortDragIsAClick)
{
    LaneFixture f;
    MouseDriver mouse (f.lane (0));

    mouse.click (100, 40);
    EXPECT_TRUE (f.selected (f.a));
    EXPECT_EQ (f.editor.getCursorTrack(), 0);
    EXPECT_NEAR (f.editor.getCursorTime(), 100.0 / 60.0, 1e-9);

    mouse.click (260, 40, shift);   // Shift adds
    EXPECT_TRUE (f.selected (f.a));
    EXPECT_TRUE (f.selected (f.b));

    // A 4 px wiggle is still a click: a Shift click on a selected clip takes it out.
    mouse.press (102, 40, shift);
    mouse.drag (106, 40, shift);
    EXPECT_FALSE (f.payload.active);
    mouse.release (106, 40, shift);
    EXPECT_FALSE (f.selected (f.a));
    EXPECT_TRUE (f.selected (f.b));

    // A press on empty lane moves the cursor there and deselects.
    mouse.click (600, 40);
    EXPECT_TRUE (f.editor.getSelection().isEmpty());
    EXPECT_NEAR (f.editor.getCursorTime(), 10.0, 1e-9);
    EXPECT_EQ (f.steps(), 0);
}

TEST (TrackLaneGestures, BodyDragFillsThePayloadAndCtrlDragIsAMarqueeEvenWhenItComesBack)
{
    LaneFixture f;
    MouseDriver mouse (f.lane (0));

    // Without a drag container no drag and drop starts; the payload holds the pressed clip.
    mouse.press (100, 40);
    mouse.drag (130, 40);
    ASSERT_TRUE (f.payload.active);
    ASSERT_EQ (f.payload.entries.size(), 1u);
    EXPECT_EQ (f.payload.entries[0].item, f.a);
    EXPECT_NEAR (f.payload.entries[0].timeOffset, 1.0 - 100.0 / 60.0, 1e-9);
    mouse.release (130, 40);
    EXPECT_DOUBLE_EQ (f.a->start, 1.0);   // the lane itself moves nothing
    f.payload.clear();

    // Ctrl on a body: no drag and drop, the gesture is a marquee over both clips.
    mouse.press (400, 40, ctrl);
    mouse.drag (30, 40, ctrl);
    EXPECT_FALSE (f.payload.active);
    ASSERT_TRUE (f.editor.getMarquee().active);
    EXPECT_TRUE (f.selected (f.a) && f.selected (f.b));

    // Back inside the 5 px circle the editor hears nothing, but the release still ends the drag.
    mouse.drag (398, 42, ctrl);
    EXPECT_NEAR (f.editor.getMarquee().endTime, 0.5, 1e-9);
    mouse.release (398, 42, ctrl);
    EXPECT_FALSE (f.editor.getMarquee().active);
    EXPECT_TRUE (f.editor.getSelection().isEmpty());   // [398, 400] px covers no clip
}

TEST (TrackLaneGestures, TrimHandlesMoveEitherEdgeAsOneUndoStepEach)
{
    LaneFixture f;
    f.editor.setTool (TrackEditorBase::trimTool);
    auto& lane = f.lane (0);
    MouseDriver mouse (lane);

    // Within 10 px inside an edge the handle wins over the body.
    EXPECT_EQ (lane.findHit (63).part, Hit::startEdge);
    EXPECT_EQ (lane.findHit (175).part, Hit::endEdge);
    EXPECT_EQ (lane.findHit (120).part, Hit::body);
    EXPECT_EQ (lane.findHit (120).item, f.a);

    mouse.press (63, 40);
    mouse.drag (123, 40);
    EXPECT_NEAR (f.a->start, 2.0, 1e-9);
    EXPECT_NEAR (f.a->getEnd(), 3.0, 1e-9);
    EXPECT_EQ (lane.getEdgeHandleColour (*f.a, true), Theme::trackLaneParts::activeHandle);
    EXPECT_EQ (lane.getEdgeHandleColour (*f.a, false), Theme::trackLaneParts::edgeHandle);
    EXPECT_EQ (f.steps(), 0);   // live until the release
    mouse.release (123, 40);
    EXPECT_EQ (f.steps(), 1);
    EXPECT_FALSE (f.editor.isTrimming());

    // The end edge, now at x 180.
    mouse.press (178, 40);
    mouse.drag (208, 40);
    EXPECT_NEAR (f.a->getEnd(), 3.5, 1e-9);
    mouse.release (208, 40);
    EXPECT_EQ (f.steps(), 2);

    ASSERT_TRUE (f.project.undoHistory.undo());
    EXPECT_NEAR (f.a->getEnd(), 3.0, 1e-9);
    ASSERT_TRUE (f.project.undoHistory.undo());
    EXPECT_NEAR (f.a->start, 1.0, 1e-9);
    EXPECT_NEAR (f.a->getEnd(), 3.0, 1e-9);

    // Without the trim tool there are no handles: the same press is on the body.
    f.editor.setTool (TrackEditorBase::noTool);
    EXPECT_EQ (lane.findHit (63).part, Hit::body);
}

TEST (TrackLaneGestures, CutToolSplitsDragsTheBoundaryAndARightPressJoins)
{
    DisplayFixture f (1);
    f.savedState.snapToClips = false;
    const juce::Uuid media;
    auto* left = f.addAudioClip (0, 0.0, 0.0, 2.0, 4.0, media);
    auto* rightClip = f.addAudioClip (0, 2.0, 2.0, 2.0, 4.0, media);
    rightClip->getSoundClip()->audio = left->getSoundClip()->audio;
    f.view().updateContentLength();
    f.editor.setTool (TrackEditorBase::cutTool);   // builds the cut index: one cut at 2 s, x 120

    auto& lane = f.lane (0);
    MouseDriver mouse (lane);
    EXPECT_EQ (lane.findHit (129).part, Hit::cutHandle);
    EXPECT_EQ (lane.findHit (129).item, nullptr);
    EXPECT_EQ (lane.findHit (131).part, Hit::body);

    // Dragging the boundary moves both clips' audio pieces, one undo step on release.
    mouse.press (122, 40);
    mouse.drag (152, 40);
    EXPECT_NEAR (left->getEnd(), 2.5, 1e-9);
    EXPECT_NEAR (rightClip->start, 2.5, 1e-9);
    mouse.release (152, 40);
    EXPECT_EQ (f.project.undoHistory.getEditCount(), 1);
    ASSERT_TRUE (f.project.undoHistory.undo());
    EXPECT_NEAR (left->getEnd(), 2.0, 1e-9);
    EXPECT_NEAR (rightClip->start, 2.0, 1e-9);

    // A press on a body splits the clip there; a right press on the new cut joins it again.
    mouse.click (60, 40);
    ASSERT_EQ (f.track (0).getNumItems(), 3);
    EXPECT_EQ (lane.findHit (60).part, Hit::cutHandle);
    mouse.click (60, 40, right);
    EXPECT_EQ (f.track (0).getNumItems(), 2);
    EXPECT_NEAR (f.track (0).findClipAt (0.5)->getEnd(), 2.0, 1e-9);
}

// The lanes leave the wheel to the tab, which hands it to the editor in its own coordinates.
struct WheelHost : juce::Component
{
    explicit WheelHost (TrackEditorBase& e) : editor (e) {}

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override
    {
        editor.handleWheel (e.x, wheel.deltaX, wheel.deltaY, e.mods.getRawFlags());
    }

    TrackEditorBase& editor;
};

TEST (TrackLaneGestures, TheWheelPassesThroughLanesAndFadersToTheTab)
{
    DisplayFixture f (6);   // taller than the view, so it can scroll down
    WheelHost host (f.editor);
    host.setBounds (0, 0, DisplayFixture::width, 600);
    host.addAndMakeVisible (*f.display);
    auto& view = f.view();

    const auto wheel = [&] (juce::Component& target, float x, float deltaY, int mods)
    {
        MouseDriver mouse (target);
        juce::MouseWheelDetails details { 0.0f, deltaY, false, false, false };
        target.mouseWheelMove (mouse.event ({ x, 30.0f }, mods, false), details);
    };

    // Plain: one notch down scrolls the rows up by 50/256 of 60 px.
    wheel (f.lane (1), 300, -test::x11WheelNotch, 0);
    EXPECT_NEAR (view.getScrollY(), 60.0 * 50.0 / 256.0, 1e-4);
    EXPECT_EQ (f.row (0).getY(), -(int) view.getScrollY());

    // Over a fader too, and its volume stays.
    wheel (f.row (0).getVolumeFader(), 5, -test::x11WheelNotch, 0);
    EXPECT_NEAR (view.getScrollY(), 2 * 60.0 * 50.0 / 256.0, 1e-4);
    EXPECT_DOUBLE_EQ (f.track (0).volume, 1.0);

    // Shift: the notch pans the time axis.
    wheel (f.lane (0), 300, -test::x11WheelNotch, juce::ModifierKeys::shiftModifier);
    EXPECT_NEAR (view.getScrollX(), 60.0 * 50.0 / 256.0, 1e-4);

    // Ctrl: zooms by a quarter of the notch around the pointer; the time under it stays.
    const double before = f.lane (2).timeAtX (300);
    wheel (f.lane (2), 300, test::x11WheelNotch, juce::ModifierKeys::ctrlModifier);
    EXPECT_NEAR (view.getZoom(), 1.0 + 0.25 * 50.0 / 256.0, 1e-6);
    EXPECT_NEAR (f.lane (2).timeAtX (300), before, 1e-6);

    host.removeChildComponent (f.display.get());
}

TEST (TrackLaneGestures, ARightPressOpensTheMenuForTheSelectionAndIsConsumed)
{
    LaneFixture f;
    std::vector<Clip*> menuClips;
    juce::Rectangle<int> anchor;
    f.editor.onClipContextMenu = [&] (const std::vector<Clip*>& clips, juce::Component&, juce::Rectangle<int> at)
    {
        menuClips = clips;
        anchor = at;
    };
    MouseDriver mouse (f.lane (0));

    mouse.click (260, 40);   // B selected, cursor at B
    const double cursor = f.editor.getCursorTime();

    // On an unselected clip: that clip alone.
    mouse.press (100, 20, right);
    EXPECT_EQ (menuClips, std::vector<Clip*> { f.a });
    EXPECT_EQ (anchor, juce::Rectangle<int> (100, 20, 1, 1));
    EXPECT_FALSE (f.selected (f.b));
    mouse.release (100, 20, right);
    EXPECT_DOUBLE_EQ (f.editor.getCursorTime(), cursor);   // consumed: the editor heard nothing

    // On a selected clip: the whole selection, in its order.
    mouse.click (260, 40, shift);
    mouse.press (270, 20, right);
    EXPECT_EQ (menuClips, (std::vector<Clip*> { f.a, f.b }));
    mouse.release (270, 20, right);

    // On empty lane the press goes to the editor: it clears the cursor.
    menuClips.clear();
    mouse.click (700, 20, right);
    EXPECT_TRUE (menuClips.empty());
    EXPECT_FALSE (f.editor.hasCursor());
}

TEST (TrackLaneGestures, DropsOntoALaneShowThePreviewEverywhereAndMakeOneStep)
{
    LaneFixture f;
    f.payload.setClips ({ { {}, 0.0, f.b, &f.track (0), 0.0, 0 } });
    const juce::DragAndDropTarget::SourceDetails over1 { juce::var ("SOUNDCLIP_DRAG"), nullptr, { 600, 10 } };

    auto& lane1 = f.lane (1);
    ASSERT_TRUE (lane1.isInterestedInDragSource (over1));
    EXPECT_FALSE (lane1.isInterestedInDragSource ({ juce::var ("LIBRARY_EFFECT_DRAG"), nullptr, {} }));

    lane1.itemDragEnter (over1);
    EXPECT_TRUE (f.payload.previewShown);
    EXPECT_EQ (f.payload.previewTrackIndex, 1);
    EXPECT_NEAR (f.payload.previewTime, 10.0, 1e-9);

    lane1.itemDragExit (over1);
    EXPECT_FALSE (f.payload.previewShown);

    lane1.itemDropped (over1);
    EXPECT_FALSE (f.payload.previewShown);
    EXPECT_EQ (f.project.undoHistory.getEditCount(), 1);
    EXPECT_EQ (f.track (1).findClipAt (10.5), f.b);
}
} // namespace
} // namespace corvane
