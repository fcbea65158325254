/*
 * Tests the actions behind the Lights page frame editor. These are adding a painted draft as a
 * frame, replacing a placed frame with the draft, setting the effect end, origin and flags,
 * changing the palette, and the pixel edits made on the draft itself. The fixture creates an
 * effect, a DraftPainter bound to it, and a display that records the draft it is shown and counts
 * refreshes. Frame actions take the painter's draft and leave the painter working on a copy. Draft
 * edits go through the painter and record undo steps without reporting project changes. The last
 * tests cover draft steps from an earlier draft generation, or from after the painter is
 * destroyed; undo and redo step over these without touching the current draft.
 */
#include "actions/light/FrameDraftActions.h"
#include "LightEffectTestHelpers.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{
using test::kindsOf;
using K = ProjectChangeKind;

// Keeps the last draft passed to showDraft and counts refreshPixels calls, so tests can check what
// the painter asked the view to do.
struct RecordingDisplay : public DraftDisplay
{
    void showDraft (LightFrame* draft) override { shown = draft; }
    void refreshPixels() override { ++refreshes; }

    LightFrame* shown = nullptr;
    int refreshes = 0;
};

struct FrameDraftActionsTest : public ::testing::Test, public test::LightEffectFixture
{
    FrameDraftActionsTest()
    {
        effect = addEffect ("Edited");
        // The first palette slot, used as the colour for every painted pixel.
        slot = effect->palette[0].slotId;
        // Held by unique_ptr so one test can destroy the painter while its steps stay in the
        // history.
        painter = std::make_unique<DraftPainter> (project);
        painter->setDisplay (&display);
        painter->setEditedEffect (effect);
    }

    LightTrack* track (int index) const { return effect->tracks.getTrack (index); }

    // As the Lights page does it: the painter hands over its draft and keeps painting a copy.
    LightClip* addDraftAsFrame (LightEffect& target, double start, double length)
    {
        // The draft is handed over through takeDraftAsFrame and always goes onto track 0 of
        // target.
        auto action = std::make_unique<AddLightFrameAction> (painter->takeDraftAsFrame(), *target.tracks.getTrack (0),
                                                             start, length, target, project);
        // raw stays valid after the move because the history now holds the action; it is only read
        // when perform succeeds.
        auto* raw = action.get();
        return history().perform (std::move (action), "Add Frame") ? raw->getPlacement() : nullptr;
    }

    bool replaceWithDraft (LightClip& old)
    {
        return history().perform (std::make_unique<ReplaceLightFrameAction> (painter->takeDraftAsFrame(), *track (0),
                                                                            old.start, old.getLength(), *effect,
                                                                            project, old),
                                  "Replace Frame");
    }
    LightFrame* draft() const { return painter->getDraft(); }
    UndoHistory& history() { return project.undoHistory; }

    // Builds one recorded pixel change; an empty optional means no pixel was there, stored as a
    // false flag with a null id.
    static DraftPixelChange change (int x, int y, std::optional<juce::Uuid> before, std::optional<juce::Uuid> after)
    {
        DraftPixelChange c;
        c.x = x;
        c.y = y;
        c.before = { before.has_value(), before.value_or (juce::Uuid::null()) };
        c.after = { after.has_value(), after.value_or (juce::Uuid::null()) };
        return c;
    }

    LightEffect* effect = nullptr;
    juce::Uuid slot;
    RecordingDisplay display;
    std::unique_ptr<DraftPainter> painter;
};

TEST_F (FrameDraftActionsTest, AddFrameNamesByCountOnceAndRedoKeepsTheName)
{
    // Three named frames exist already, so the added draft is expected to be named Frame 4.
    for (int i = 1; i <= 3; ++i)
        addFrame (*effect, "Frame " + juce::String (i));

    draft()->setPixel (1, 1, slot, false);
    const auto before = snapshot();
    takeKinds();

    auto* placement = addDraftAsFrame (*effect, 1.0, 0.2);
    ASSERT_NE (placement, nullptr);
    EXPECT_EQ (history().getUndoDescription(), "Add Frame");
    EXPECT_EQ (takeKinds(), kindsOf ({ K::lightEffectChanged }));
    auto* frame = effect->frames.getLast();
    EXPECT_EQ (frame->name, "Frame 4");
    EXPECT_EQ (placement->placement.content, frame);
    EXPECT_EQ (frame->pixels.size(), 1);
    EXPECT_NE (draft(), frame) << "the painter keeps painting a copy";
    EXPECT_NE (draft()->id, frame->id);
    EXPECT_EQ (draft()->pixels, frame->pixels);
    const auto after = snapshot();
    takeFocus();

    ASSERT_TRUE (history().undo());
    EXPECT_EQ (snapshot(), before);
    auto requests = takeFocus();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].lightEffectId, effect->id);
    EXPECT_EQ (requests[0].trackIndex, 0);
    // Undo focuses the frame's time range: start 1.0 plus length 0.2 gives the pair 1.0 to 1.2.
    EXPECT_EQ (requests[0].timeRange, std::make_pair (1.0, 1.2));

    // A new frame is added before the redo, yet redo puts the same frame back last and keeps its
    // first name instead of renaming it by the new count.
    effect->addFrame (std::make_unique<LightFrame> ("Extra"));
    ASSERT_TRUE (history().redo());
    EXPECT_EQ (effect->frames.getLast(), frame);
    EXPECT_EQ (frame->name, "Frame 4");
}

// The name a placed draft gets: by the frame count once the replaced frame has left.
TEST_F (FrameDraftActionsTest, PlacedFramesAreNamedByTheCountTheyJoin)
{
    struct Case { const char* label; int framesBefore; bool replace; bool lastFrameUsedTwice; const char* expected; };
    const Case cases[] = {
        { "first frame",                        0, false, false, "Frame 1" },
        { "after three",                        3, false, false, "Frame 4" },
        { "replacing the only use of the third", 3, true,  false, "Frame 3" },
        { "replacing one of two uses",          3, true,  true,  "Frame 4" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        track (0)->clips.clear();
        effect->frames.clear();

        for (int i = 1; i <= c.framesBefore; ++i)
            addFrame (*effect, "Frame " + juce::String (i));

        if (c.replace)
        {
            // For example, with three frames and only one use, Frame 3 leaves when replaced, so
            // the draft joins as the third and is named Frame 3; with a second use at 2.0, Frame 3
            // stays and the draft is Frame 4.
            track (0)->createClip (effect->frames.getLast(), 0.0, 1.0);
            if (c.lastFrameUsedTwice)
                track (0)->createClip (effect->frames.getLast(), 2.0, 1.0);
            // The draft replaces the clip found at 0.5, which is the one placed at 0.0.
            ASSERT_TRUE (replaceWithDraft (*track (0)->findClipAt (0.5)));
        }
        else
        {
            ASSERT_NE (addDraftAsFrame (*effect, 0.0, 0.2), nullptr);
        }

        EXPECT_EQ (effect->frames.getLast()->name, c.expected);
    }
}

TEST_F (FrameDraftActionsTest, EditingASubEffectMakesItsParentsBakesStale)
{
    auto* parent = addEffect ("Parent");
    // A non-null origin id, so the test can show that editing the sub clears it.
    parent->setOriginId (juce::Uuid());
    auto* sub = addSub (*parent, "Sub");
    auto* placed = parent->tracks.getTrack (0)->createClip (sub, 0.0, 1.0);
    // The bake is refreshed first, so bakedVersion records the state before the edit.
    placed->placement.refreshBake();
    const auto bakedAt = placed->placement.bakedVersion;

    painter->setEditedEffect (sub);
    draft()->setPixel (1, 1, sub->palette[0].slotId, false);
    ASSERT_NE (addDraftAsFrame (*sub, 0.0, 0.2), nullptr);

    // The draft goes into the sub, yet the parent's deep version rises past the bake.
    EXPECT_GT (parent->getDeepVersion(), bakedAt);
    EXPECT_TRUE (parent->originId.isNull()) << "an edited copy is no longer its origin";
    placed->placement.refreshBake();
    EXPECT_GT (placed->placement.bakedVersion, bakedAt);
}

TEST_F (FrameDraftActionsTest, ReplaceFrameTakesOutAFrameNothingElseShows)
{
    addFrame (*effect, "Frame 1");
    auto* second = addFrame (*effect, "Frame 2");
    auto* third = addFrame (*effect, "Frame 3");
    auto* onlyUse = track (0)->createClip (third, 1.0, 0.5);
    track (0)->createClip (second, 3.0, 0.5);
    auto* sharedUse = track (0)->createClip (second, 4.0, 0.5);
    settle();
    const auto before = snapshot();

    // third is placed only here, so replacing this clip is expected to take third out of the frame
    // list.
    ASSERT_TRUE (replaceWithDraft (*onlyUse));
    EXPECT_EQ (history().getUndoDescription(), "Replace Frame");
    EXPECT_EQ (effect->frames.indexOf (third), -1);
    EXPECT_EQ (effect->frames.getLast()->name, "Frame 3") << "named after the old frame left";
    auto* replacement = track (0)->findClipAt (1.2);
    ASSERT_NE (replacement, nullptr);
    EXPECT_EQ (replacement->placement.content, effect->frames.getLast());
    EXPECT_DOUBLE_EQ (replacement->getLength(), 0.5);
    const auto after = snapshot();

    ASSERT_TRUE (history().undo());
    EXPECT_EQ (snapshot(), before);
    EXPECT_EQ (effect->frames.getLast(), third) << "restored at the end of the list";
    // The restored clip comes back last on the track, but at its old start.
    EXPECT_EQ (track (0)->clips.getLast(), onlyUse);
    EXPECT_DOUBLE_EQ (onlyUse->start, 1.0);
    ASSERT_TRUE (history().redo());
    EXPECT_EQ (snapshot(), after);

    // second is also placed at 3.0, so this replacement keeps the frame and takes out only the
    // clip at 4.0.
    ASSERT_TRUE (replaceWithDraft (*sharedUse));
    EXPECT_NE (effect->frames.indexOf (second), -1) << "still shown elsewhere";
    EXPECT_EQ (track (0)->clips.indexOf (sharedUse), -1);
}

TEST_F (FrameDraftActionsTest, ReplacingTheOnlyPlacementOfASubEffectTakesItOut)
{
    auto* sub = addSub (*effect, "Sub");
    auto* placed = track (0)->createClip (sub, 0.0, 1.0);
    settle();
    const auto before = snapshot();

    // Performed directly, outside the history, with an empty new frame.
    ReplaceLightFrameAction action (std::make_unique<LightFrame>(), *track (0), 0.0, 1.0, *effect, project, *placed);
    ASSERT_TRUE (action.perform());
    EXPECT_TRUE (effect->subEffects.isEmpty());
    // Taking out the sub also clears its parent link; undo sets both back.
    EXPECT_EQ (sub->parent, nullptr);
    ASSERT_TRUE (action.undo());
    EXPECT_EQ (effect->subEffects.getLast(), sub);
    EXPECT_EQ (sub->parent, effect);
    EXPECT_EQ (snapshot(), before);
}

TEST_F (FrameDraftActionsTest, EffectEndPinsUnpinsAndSkipsNoChange)
{
    track (0)->createClip (addFrame (*effect, "Frame 1"), 0.0, 2.0);
    effect->updateDuration();
    ASSERT_DOUBLE_EQ (effect->duration, 2.0);

    // Pinning the end at 3.0 lengthens the effect past its only clip's 2.0; asking for the same
    // end again makes no step.
    ASSERT_TRUE (setEffectEnd (project, *effect, 3.0));
    EXPECT_EQ (history().getUndoDescription(), "Set Effect End");
    EXPECT_DOUBLE_EQ (effect->duration, 3.0);
    EXPECT_FALSE (setEffectEnd (project, *effect, 3.0));

    // Reset drops the pin, and the duration falls back to the 2.0 the clips span.
    ASSERT_TRUE (resetEffectEnd (project, *effect));
    EXPECT_EQ (history().getUndoDescription(), "Reset Effect End");
    EXPECT_DOUBLE_EQ (effect->duration, 2.0);
    EXPECT_FALSE (resetEffectEnd (project, *effect));

    ASSERT_TRUE (history().undo());
    EXPECT_DOUBLE_EQ (effect->duration, 3.0);
    ASSERT_TRUE (history().undo());
    EXPECT_FALSE (effect->pinnedEnd.has_value());

    // Zero and negative ends still perform, but leave no pin.
    for (double end : { 0.0, -1.0 })
    {
        SetEffectEndAction action (*effect, project, std::nullopt, end);
        ASSERT_TRUE (action.perform());
        EXPECT_FALSE (effect->pinnedEnd.has_value());
    }
}

TEST_F (FrameDraftActionsTest, OriginIsClampedAndFlagsUndoToTheirOldValue)
{
    // The test expects the origin to be clamped: x 0 becomes 1 and y 12 becomes 8.
    ASSERT_TRUE (painter->setOrigin (0, 12));
    EXPECT_EQ (history().getUndoDescription(), "Set Origin");
    EXPECT_EQ (effect->pressOriginX, 1);
    EXPECT_EQ (effect->pressOriginY, 8);
    EXPECT_FALSE (painter->setOrigin (-3, 9)) << "clamps to where it is already";
    ASSERT_TRUE (history().undo());
    // Undo brings back the origin the effect started with in this fixture.
    EXPECT_EQ (effect->pressOriginX, 5);
    EXPECT_EQ (effect->pressOriginY, 5);

    takeKinds();
    ASSERT_TRUE (painter->setSideButtonsLinked (true));
    EXPECT_EQ (history().getUndoDescription(), "Link Side Buttons");
    EXPECT_EQ (takeKinds(), kindsOf ({ K::lightEffectChanged }));
    // Setting the flag that is already set makes no step.
    EXPECT_FALSE (painter->setSideButtonsLinked (true));
    ASSERT_TRUE (history().undo());
    EXPECT_FALSE (effect->sideButtonsLinked);

    ASSERT_TRUE (painter->setRelativeToPress (true));
    EXPECT_EQ (history().getUndoDescription(), "Relative To Press");
    ASSERT_TRUE (history().undo());
    EXPECT_FALSE (effect->relativeToPress);

    // An action that sets what is already there undoes to that, not to its opposite.
    SetRelativeToPressAction same (*effect, project, false);
    ASSERT_TRUE (same.perform());
    ASSERT_TRUE (same.undo());
    EXPECT_FALSE (effect->relativeToPress);
}

TEST_F (FrameDraftActionsTest, ChangePaletteUndoesTheStripsEditAndRenumbers)
{
    const auto paletteBefore = effect->palette;
    const auto before = snapshot();

    // The strip edits in place, then reports how the palette was.
    effect->addPaletteSlot();
    effect->palette.getReference (1).number = 7;
    effect->palette.swap (0, 1);
    // After the call the slots are renumbered by position, 1 and 2, whatever numbers the strip
    // left on them.
    ASSERT_TRUE (painter->changePalette (paletteBefore));
    EXPECT_EQ (history().getUndoDescription(), "Change Palette");
    EXPECT_EQ (effect->palette[0].number, 1);
    EXPECT_EQ (effect->palette[1].number, 2);
    const auto after = snapshot();

    // Undo leaves the single original slot, and redo the two.
    expectUndoRedoRestores (before, after, [&] (bool isUndo) { EXPECT_EQ (effect->palette.size(), isUndo ? 1 : 2); });
}

TEST_F (FrameDraftActionsTest, PaintStrokeUndoRestoresEachPixelsOldState)
{
    const auto other = juce::Uuid();
    draft()->setPixel (5, 5, other, false);
    draft()->setPixel (1, 1, other, false);

    // The display has drawn the stroke already; the action records it.
    draft()->setPixel (3, 4, slot, false);
    draft()->setPixel (5, 5, slot, false);
    // Each change gives the pixel's state before and after: 3,4 was empty and 5,5 held other.
    ASSERT_TRUE (painter->paintStroke ({ change (3, 4, std::nullopt, slot), change (5, 5, other, slot) }));
    EXPECT_EQ (history().getUndoDescription(), "Paint");
    EXPECT_TRUE (takeKinds().empty()) << "the draft is not part of the project";
    const auto painted = draft()->pixels;

    const auto refreshes = display.refreshes;
    ASSERT_TRUE (history().undo());
    EXPECT_EQ (draft()->findPixel (3, 4, false), nullptr);
    ASSERT_NE (draft()->findPixel (5, 5, false), nullptr);
    EXPECT_EQ (draft()->findPixel (5, 5, false)->slotId, other);
    // 1,1 was painted second and is still at index 1 once undo has taken out 3,4 and given 5,5
    // back its old slot.
    EXPECT_EQ (draft()->pixels[1].x, 1) << "the other pixels keep their order";
    EXPECT_GT (display.refreshes, refreshes);

    ASSERT_TRUE (history().redo());
    EXPECT_EQ (draft()->pixels, painted);
    // An empty stroke makes no step.
    EXPECT_FALSE (painter->paintStroke ({}));
}

TEST_F (FrameDraftActionsTest, NudgeMovesGridPixelsWithoutClippingAndLeavesSideButtons)
{
    draft()->setPixel (9, 3, slot, false);
    // The same place twice, the second with the flag set; the nudges leave that pixel at x 9.
    draft()->setPixel (9, 3, slot, true);

    ASSERT_TRUE (painter->nudgeFrame (1, 0));
    ASSERT_TRUE (painter->nudgeFrame (1, 0));
    EXPECT_EQ (history().getUndoDescription(), "Nudge Frame");
    // Two steps right take the grid pixel from 9 to 11, without clipping it to the grid.
    EXPECT_EQ (draft()->pixels[0].x, 11);
    EXPECT_EQ (draft()->pixels[1].x, 9);

    ASSERT_TRUE (painter->nudgeFrame (-1, 0));
    ASSERT_TRUE (painter->nudgeFrame (-1, 0));
    EXPECT_EQ (draft()->pixels[0].x, 9);
    EXPECT_EQ (draft()->pixels[0].slotId, slot);

    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE (history().undo());
    EXPECT_EQ (draft()->pixels[0].x, 9);
}

TEST_F (FrameDraftActionsTest, ClearAndTurnOnlyWhenThePixelsChange)
{
    // Clearing an empty draft makes no step.
    EXPECT_FALSE (painter->clearFrame());
    draft()->setPixel (2, 3, slot, false);
    const auto pixels = draft()->pixels;

    // Turning to the same pixels makes no step; swapping the one pixel's x and y, from 2,3 to 3,2,
    // does.
    EXPECT_FALSE (painter->turnFrame (pixels));
    auto turned = pixels;
    turned.getReference (0).x = 3;
    turned.getReference (0).y = 2;
    ASSERT_TRUE (painter->turnFrame (turned));
    EXPECT_EQ (history().getUndoDescription(), "Turn Frame");
    ASSERT_TRUE (painter->clearFrame());
    EXPECT_EQ (history().getUndoDescription(), "Clear Frame");
    EXPECT_TRUE (draft()->pixels.isEmpty());

    ASSERT_TRUE (history().undo());
    EXPECT_EQ (draft()->pixels, turned);
    ASSERT_TRUE (history().undo());
    EXPECT_EQ (draft()->pixels, pixels);
}

TEST_F (FrameDraftActionsTest, DraftActionsOfAnEarlierGenerationChangeNothingButStillStepOver)
{
    draft()->setPixel (3, 3, slot, false);
    ASSERT_TRUE (painter->paintStroke ({ change (3, 3, std::nullopt, slot) }));

    auto* other = addEffect ("Other");
    // Switching the effect gives a new, empty draft named Frame and shows it on the display.
    painter->setEditedEffect (other);
    EXPECT_EQ (draft()->name, "Frame");
    EXPECT_TRUE (draft()->pixels.isEmpty());
    EXPECT_EQ (display.shown, draft());
    draft()->setPixel (3, 3, slot, false);

    // The old stroke's undo succeeds but leaves the new draft's pixel at 3,3 in place.
    ASSERT_TRUE (history().undo()) << "the history steps over it";
    EXPECT_NE (draft()->findPixel (3, 3, false), nullptr) << "the new draft is untouched";
    EXPECT_FALSE (history().canUndo());
}

TEST_F (FrameDraftActionsTest, UndoingALoadBringsBackTheOldDraftAndItsGeneration)
{
    auto* frame = addFrame (*effect, "Saved");
    frame->setPixel (7, 7, slot, false);

    draft()->setPixel (3, 3, slot, false);
    ASSERT_TRUE (painter->paintStroke ({ change (3, 3, std::nullopt, slot) }));
    // The generation before the load, so the test can check that undo brings it back.
    const auto generation = painter->getDraftGeneration();

    ASSERT_TRUE (painter->loadFrame (*frame));
    EXPECT_EQ (history().getUndoDescription(), "Load Frame");
    EXPECT_EQ (draft()->name, "Saved");
    EXPECT_EQ (draft()->pixels, frame->pixels);
    EXPECT_NE (draft()->id, frame->id);
    EXPECT_NE (painter->getDraftGeneration(), generation);
    EXPECT_EQ (display.shown, draft());
    EXPECT_FALSE (painter->loadFrame (*frame)) << "same pixels and name";

    ASSERT_TRUE (history().undo());
    EXPECT_EQ (painter->getDraftGeneration(), generation);
    EXPECT_EQ (draft()->name, "Frame");
    EXPECT_NE (draft()->findPixel (3, 3, false), nullptr);

    // The second undo reaches the stroke, which applies again because its generation is the
    // current one once more.
    ASSERT_TRUE (history().undo());
    EXPECT_EQ (draft()->findPixel (3, 3, false), nullptr) << "the paint before the load works again";

    ASSERT_TRUE (history().redo());
    ASSERT_TRUE (history().redo());
    EXPECT_EQ (draft()->name, "Saved");
}

TEST_F (FrameDraftActionsTest, DraftActionsSucceedWithoutChangesOnceThePainterIsGone)
{
    draft()->setPixel (3, 3, slot, false);
    ASSERT_TRUE (painter->paintStroke ({ change (3, 3, std::nullopt, slot) }));
    ASSERT_TRUE (painter->nudgeFrame (1, 1));
    ASSERT_TRUE (painter->clearFrame());

    // Destroying the painter leaves its three steps in the history.
    painter.reset();
    ASSERT_TRUE (history().undo());
    ASSERT_TRUE (history().undo());
    ASSERT_TRUE (history().undo());
    ASSERT_TRUE (history().redo());
    // After three undos and one redo, two steps are still there to redo.
    EXPECT_TRUE (history().canRedo());
}

} // namespace
} // namespace corvane
