#include "ClipLightTestHelpers.h"
#include "actions/light/ClipLightActions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{
using State = SetClipLightPlacementAction::State;

// Two tracks: five clips on the first (lit ones at 1 and 3), four unlit ones on the second.
struct PasteFixture : test::ClipLightViewFixture
{
    PasteFixture()
    {
        red = addLitEffect ("Red");
        blue = addLitEffect ("Blue", juce::Colours::blue);
        for (int i = 0; i < 5; ++i)
            first.push_back (addClip (0, i * 3.0, 2.0, i == 1 ? red : i == 3 ? blue : nullptr));
        for (int i = 0; i < 4; ++i)
            second.push_back (addClip (1, i * 3.0, 2.0));
    }

    LightEffect* red = nullptr;
    LightEffect* blue = nullptr;
    std::vector<Clip*> first, second;
};

TEST (ClipLightTrackView, PasteKeepsTheArrangementFromTheAnchorOrPastesNothing)
{
    PasteFixture f;
    f.select ({ f.first[3], f.first[1], f.first[0] });
    f.display->copyLights();
    // Only lit clips are copied, the anchor (lowest track, earliest clip) first.
    EXPECT_EQ (f.project.clipboards.copiedClipLights, (std::vector<juce::int64> { f.first[1]->id, f.first[3]->id }));

    f.select ({ f.second[0] });
    ASSERT_TRUE (f.display->canPasteLights());
    const int steps = f.undoSteps();
    f.display->pasteLights();
    EXPECT_EQ (f.undoSteps(), steps + 1);
    EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "Copy Lights");
    EXPECT_EQ (f.second[0]->getLightEffect(), f.red);
    EXPECT_EQ (f.second[1]->getLightEffect(), nullptr);
    EXPECT_EQ (f.second[2]->getLightEffect(), f.blue);
    EXPECT_EQ (f.first[1]->getLightEffect(), f.red); // copies leave the sources lit

    struct Case
    {
        const char* name;
        Clip* target;
    };

    f.project.undoHistory.undo();
    const int before = f.undoSteps();
    // Clip 3 of the second track would put the second light past its last clip.
    for (auto c : { Case { "past the last clip", f.second[2] }, Case { "onto the copied clips", f.first[1] } })
    {
        SCOPED_TRACE (c.name);
        f.select ({ c.target });
        f.display->pasteLights();
        EXPECT_EQ (f.undoSteps(), before);
        for (auto* clip : f.second)
            EXPECT_EQ (clip->getLightEffect(), nullptr);
    }

    // Copying a selection without any lit clip leaves the clipboard as it was.
    f.select ({ f.second[1], f.first[2] });
    f.display->copyLights();
    EXPECT_EQ (f.project.clipboards.copiedClipLights.size(), 2u);
}

TEST (ClipLightTrackView, ATargetBeforeTheFirstClipOfATrackIsOutsideIt)
{
    PasteFixture f;
    // A lit clip at index 0 of the second track, copied with the first track's index 3.
    f.second[0]->setLightContent (f.red);
    f.select ({ f.second[0], f.first[3] });
    f.display->copyLights();
    ASSERT_EQ (f.project.clipboards.copiedClipLights.front(), f.first[3]->id);

    // Anchored on the first track's clip 1, the second light would go to index -2.
    f.select ({ f.first[1] });
    ASSERT_TRUE (f.display->canPasteLights());
    const int steps = f.undoSteps();
    f.display->pasteLights();
    EXPECT_EQ (f.undoSteps(), steps);
    EXPECT_EQ (f.first[0]->getLightEffect(), nullptr);
    EXPECT_EQ (f.first[1]->getLightEffect(), f.red);

    // The same for a drag: the selected light at index 1 would land before clip 0.
    f.select ({ f.first[1], f.first[3] });
    EXPECT_TRUE (f.display->buildLightTransfer (*f.first[3], *f.first[0]).empty());
    EXPECT_TRUE (f.display->buildLightTransfer (*f.first[3], *f.second[1]).empty());

    // Shifted the other way both land.
    const auto pairs = f.display->buildLightTransfer (*f.first[3], *f.first[4]);
    ASSERT_EQ (pairs.size(), 2u);
    EXPECT_EQ (pairs[0], std::make_pair (f.first[1], f.first[2]));
    EXPECT_EQ (pairs[1], std::make_pair (f.first[3], f.first[4]));
}

TEST (ClipLightTrackView, MovingALightTakesItsSettingsAndClearsTheSourceInOneStep)
{
    test::ClipLightViewFixture f (1);
    auto* effect = f.addLitEffect ("Red");
    auto* source = f.addClip (0, 0.0, 2.0, effect);
    auto* sameLength = f.addClip (0, 3.0, 3.0);
    auto* other = f.addClip (0, 7.0, 2.0);
    source->light.parameters.repeatTimes = 2;
    source->trigger.lightOnlyWhileHeld = true;
    source->trigger.lightBlendMode = 6;
    source->trigger.lightLengthenMs = 100.0;
    source->trigger.soundExtendMs = 40.0;
    source->lightLength = 3.0;
    const auto sourceState = State::of (*source);

    f.display->transferLights (f.display->buildLightTransfer (*source, *sameLength), false);
    EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "Move Light");
    EXPECT_EQ (sameLength->getLightEffect(), effect);
    // As long as the target clip: it follows that clip's length from now on.
    EXPECT_FALSE (sameLength->lightLength.has_value());
    auto moved = State::of (*sameLength);
    EXPECT_EQ (moved.parameters.repeatTimes, 2);
    EXPECT_TRUE (moved.lightWhileHeld);
    EXPECT_EQ (moved.lightBlendMode, 6);
    EXPECT_DOUBLE_EQ (moved.extendLastFrameMs, 100.0);
    EXPECT_EQ (source->getLightEffect(), nullptr);
    EXPECT_EQ (State::of (*source), State());
    EXPECT_DOUBLE_EQ (source->trigger.soundExtendMs, 40.0); // sound settings stay

    ASSERT_TRUE (f.project.undoHistory.undo());
    EXPECT_EQ (source->getLightEffect(), effect);
    EXPECT_EQ (State::of (*source), sourceState);
    EXPECT_EQ (sameLength->getLightEffect(), nullptr);

    // Any other length is stored on the target; a copy leaves the source as it is.
    f.display->transferLights ({ { source, other } }, true);
    EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "Copy Light");
    EXPECT_EQ (other->lightLength, std::optional<double> (3.0));
    EXPECT_EQ (source->getLightEffect(), effect);
}

TEST (ClipLightTrackView, DroppingASelectedLightMovesEverySelectedLight)
{
    PasteFixture f;
    auto* lane = &f.lane (0);
    f.first[0]->setLightContent (f.blue);
    f.select ({ f.first[0], f.first[1], f.first[3] });
    EXPECT_EQ (f.display->getDraggedLightClips (*f.first[1]),
               (std::vector<Clip*> { f.first[0], f.first[3], f.first[1] }));

    // The drag of clip 1's light over clip 1 of the second track, then the drop there.
    f.display->setDragSourceClip (f.first[1]);
    auto& targetLane = f.lane (1);
    const juce::DragAndDropTarget::SourceDetails drop ("CLIP_LIGHT_DRAG", lane, { 180 + 5, 90 });
    targetLane.itemDragMove (drop);
    EXPECT_EQ (f.display->getDropClip(), f.second[1]);
    for (auto* clip : { f.second[0], f.second[1], f.second[3] })
        EXPECT_TRUE (f.display->isDropTarget (clip));

    targetLane.itemDropped (drop);
    EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "Move Lights");
    EXPECT_EQ (f.second[0]->getLightEffect(), f.blue);
    EXPECT_EQ (f.second[1]->getLightEffect(), f.red);
    EXPECT_EQ (f.second[3]->getLightEffect(), f.blue);
    for (auto* clip : { f.first[0], f.first[1], f.first[3] })
        EXPECT_EQ (clip->getLightEffect(), nullptr);
    EXPECT_EQ (f.display->getDropClip(), nullptr);
    EXPECT_FALSE (f.display->hasDragSource());

    // Without a source the drop does nothing.
    const int steps = f.undoSteps();
    targetLane.itemDropped (drop);
    EXPECT_EQ (f.undoSteps(), steps);
}

TEST (ClipLightTrackView, RemovingTheOnlyUseOfAnEmptyEffectRemovesTheEffectToo)
{
    test::ClipLightViewFixture f (1);
    auto* fresh = f.addEffect ("Fresh");         // no light clips yet
    auto* shared = f.addEffect ("Shared");
    auto* lit = f.addLitEffect ("Lit");
    auto* a = f.addClip (0, 0.0, 2.0, fresh);
    auto* b = f.addClip (0, 3.0, 2.0, shared);
    auto* c = f.addClip (0, 6.0, 2.0, shared);
    juce::ignoreUnused (c);
    auto* d = f.addClip (0, 9.0, 2.0, lit);
    auto* missing = f.addClip (0, 12.0, 2.0);
    f.makeMissing (*missing);
    a->lightLength = 1.0;

    f.display->removeLights ({ a, b, d, missing }, "Remove Lights");
    EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "Remove Lights");
    EXPECT_EQ (f.project.lightEffects.indexOf (fresh), -1);
    EXPECT_GE (f.project.lightEffects.indexOf (shared), 0); // still on c
    EXPECT_GE (f.project.lightEffects.indexOf (lit), 0);    // has content
    for (auto* clip : { a, b, d, missing })
    {
        EXPECT_EQ (clip->getLightContent(), nullptr);
        EXPECT_TRUE (clip->lightRef.isEmpty());
        EXPECT_EQ (State::of (*clip), State());
    }

    ASSERT_TRUE (f.project.undoHistory.undo());
    EXPECT_GE (f.project.lightEffects.indexOf (fresh), 0);
    EXPECT_EQ (a->getLightEffect(), fresh);
    EXPECT_EQ (a->lightLength, std::optional<double> (1.0));
    EXPECT_FALSE (missing->lightRef.isEmpty());

    // Clips without a light: nothing at all.
    const int steps = f.undoSteps();
    f.display->removeLights ({ f.addClip (0, 20.0, 1.0) }, "Remove Lights");
    EXPECT_EQ (f.undoSteps(), steps);
}

//==============================================================================
struct LaneFixture : test::ClipLightViewFixture
{
    LaneFixture() : test::ClipLightViewFixture (1)
    {
        effect = addLitEffect ("Red");
        lit = addClip (0, 0.0, 2.0, effect);        // bar x 1..119, y 70
        lit2 = addClip (0, 3.0, 2.0, effect);       // bar x 181..299
        empty = addClip (0, 6.0, 2.0);              // bar x 361..479
        display->onCreateLightForClip = [this] (Clip& clip) { created.push_back (&clip); };
        display->onLightSettingsRequested = [this] (const std::vector<Clip*>& clips, juce::Component&, juce::Rectangle<int>)
        { settingsFor = clips; };
        display->onOpenEffect = [this] (LightEffect& e) { opened.push_back (&e); };
    }

    ClipLightLaneDisplay& l() { return lane (0); }

    LightEffect* effect = nullptr;
    Clip *lit = nullptr, *lit2 = nullptr, *empty = nullptr;
    std::vector<Clip*> created, settingsFor;
    std::vector<LightEffect*> opened;
};

TEST (ClipLightLane, HitTestsFindEachPartOfAClipAndItsLight)
{
    LaneFixture f;
    struct Case
    {
        float x, y;
        ClipLightHitPart part;
        Clip* clip;
    };

    const std::vector<Case> unselected {
        { 60, 30, ClipLightHitPart::clipBlock, f.lit },
        { 60, 90, ClipLightHitPart::lightBar, f.lit },
        { 115, 90, ClipLightHitPart::lightBar, f.lit },     // no handle without selection
        { 420, 90, ClipLightHitPart::emptyLight, f.empty },
        { 150, 90, ClipLightHitPart::none, nullptr },
        { 60, 64, ClipLightHitPart::none, nullptr },
    };
    for (auto& c : unselected)
    {
        const auto hit = f.l().hitTest ({ c.x, c.y });
        EXPECT_EQ (hit.part, c.part) << c.x << "," << c.y;
        EXPECT_EQ (hit.clip, c.clip) << c.x << "," << c.y;
        EXPECT_EQ (f.l().hitPartAt ({ c.x, c.y }).part, c.clip != nullptr ? TrackHitPart::body : TrackHitPart::none);
    }

    // Selected: the handle is at the light's end; the remove cross shows only while hovered.
    f.select ({ f.lit });
    EXPECT_EQ (f.l().hitTest ({ 115, 90 }).part, ClipLightHitPart::lengthHandle);
    EXPECT_EQ (f.l().hitTest ({ 121, 90 }).part, ClipLightHitPart::lengthHandle);
    const auto g = f.l().computeGeometry (*f.display->getLayout (f.track (0)).findEntry (f.lit), 60.0, 0.0, true);
    EXPECT_TRUE (g.showRemoveButton);
    EXPECT_EQ (g.removeButton, juce::Rectangle<float> (89.0f, 74.0f, 16.0f, 16.0f));
    EXPECT_EQ (f.l().hitTest ({ 97, 82 }).part, ClipLightHitPart::removeButton);

    // A narrow light leaves no room for a cross.
    f.lit2->lightLength = 0.3;
    f.display->invalidateLayouts();
    const auto narrow = f.l().computeGeometry (*f.display->getLayout (f.track (0)).findEntry (f.lit2), 60.0, 0.0, false);
    EXPECT_FALSE (narrow.showRemoveButton);
}

TEST (ClipLightLane, ClicksCreateRemoveAndOpenLights)
{
    LaneFixture f;
    test::MouseDriver mouse (f.l());

    // A drag on an empty bar does nothing; a click asks for a light.
    mouse.press (420, 90);
    mouse.drag (470, 90);
    mouse.release (470, 90);
    EXPECT_TRUE (f.created.empty());
    mouse.click (420, 90);
    EXPECT_EQ (f.created, std::vector<Clip*> { f.empty });

    // Hover over the bar, then release on its cross.
    f.l().mouseMove (mouse.event ({ 60, 90 }, 0, false));
    EXPECT_EQ (f.l().getHoveredPart(), ClipLightHitPart::lightBar);
    mouse.click (107, 82);
    EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "Remove Light");
    EXPECT_EQ (f.lit->getLightEffect(), nullptr);
    f.project.undoHistory.undo();

    // Double-click on a light opens its effect after the click's own handling.
    f.l().mouseDoubleClick (mouse.event ({ 200, 90 }, 0, false));
    EXPECT_TRUE (f.opened.empty());
    test::pumpUntil ([&f] { return ! f.opened.empty(); }, 500);
    EXPECT_EQ (f.opened, std::vector<LightEffect*> { f.effect });
}

TEST (ClipLightLane, RightClickOpensSettingsForTheSelectedLitClipsOnly)
{
    LaneFixture f;
    test::MouseDriver mouse (f.l());
    f.select ({ f.lit2, f.empty });
    constexpr int right = juce::ModifierKeys::rightButtonModifier;

    // Not selected: selected alone, then the settings of the selected lit clips.
    mouse.click (60, 90, right);
    EXPECT_EQ (f.settingsFor, std::vector<Clip*> { f.lit });
    EXPECT_EQ (f.display->getSelectedClips(), std::vector<Clip*> { f.lit });

    f.select ({ f.lit2, f.lit, f.empty });
    mouse.click (200, 90, right);
    EXPECT_EQ (f.settingsFor, (std::vector<Clip*> { f.lit2, f.lit }));

    // Elsewhere the press is the sound lane's: the edit cursor goes.
    f.settingsFor.clear();
    f.editor.setCursor (f.track (0), 1.0);
    mouse.click (420, 90, right);
    EXPECT_TRUE (f.settingsFor.empty());
    EXPECT_FALSE (f.editor.hasCursor());
}

TEST (ClipLightLane, LengthDragMovesEverySelectedLightAndEscapeCancels)
{
    LaneFixture f;
    test::MouseDriver mouse (f.l());
    f.select ({ f.lit2, f.lit });

    // Grab the first light's handle (its end at x 120) and drag 30 px right.
    mouse.press (117, 90);
    EXPECT_EQ (f.display->getSelectedClips(), (std::vector<Clip*> { f.lit2, f.lit }));
    mouse.drag (132, 90);
    mouse.drag (147, 90);
    ASSERT_TRUE (f.l().isLengthDragActive());
    EXPECT_NEAR (f.lit->getLightLength(), 2.5, 1e-9);
    EXPECT_NEAR (f.lit2->getLightLength(), 2.5, 1e-9);

    // Far left: nothing gets shorter than 1 ms.
    mouse.drag (-400, 90);
    EXPECT_NEAR (f.lit->getLightLength(), 0.001, 1e-12);
    EXPECT_NEAR (f.lit2->getLightLength(), 0.001, 1e-12);

    // Escape puts every length back, and the release does nothing.
    const int steps = f.undoSteps();
    EXPECT_TRUE (f.l().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), nullptr));
    EXPECT_FALSE (f.l().isLengthDragActive());
    EXPECT_FALSE (f.lit->lightLength.has_value());
    EXPECT_FALSE (f.lit2->lightLength.has_value());
    mouse.release (147, 90);
    EXPECT_EQ (f.undoSteps(), steps);
    EXPECT_FALSE (f.l().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), nullptr));

    // A committed drag is one "Light Length" step; undo brings back "no explicit length".
    mouse.press (117, 90);
    mouse.drag (147, 90);
    mouse.release (147, 90);
    EXPECT_EQ (f.undoSteps(), steps + 1);
    EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "Light Length");
    EXPECT_NEAR (*f.lit->lightLength, 2.5, 1e-9);
    EXPECT_NEAR (*f.lit2->lightLength, 2.5, 1e-9);
    ASSERT_TRUE (f.project.undoHistory.undo());
    EXPECT_FALSE (f.lit->lightLength.has_value());
    EXPECT_FALSE (f.lit2->lightLength.has_value());
    ASSERT_TRUE (f.project.undoHistory.redo());

    // Dragged back onto the clip's end (it snaps there): no explicit length is stored.
    const int afterRedo = f.undoSteps();
    mouse.press (147, 90);
    mouse.drag (124, 90);
    mouse.release (124, 90);
    EXPECT_EQ (f.undoSteps(), afterRedo + 1);
    EXPECT_FALSE (f.lit->lightLength.has_value());
    EXPECT_FALSE (f.lit2->lightLength.has_value());

    // A double-click on a handle removes explicit lengths in one step.
    f.lit->lightLength = 3.0;
    f.display->invalidateLayouts();
    f.l().mouseDoubleClick (mouse.event ({ 177, 90 }, 0, false));
    EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "Light Length");
    EXPECT_FALSE (f.lit->lightLength.has_value());
}

TEST (ClipLightLane, RowHeightsFollowTheLayouts)
{
    LaneFixture f;
    auto& view = f.editor.getView();
    EXPECT_EQ (view.getRowHeight (f.track (0)), 118);

    // A light over the next one fans the lane deeper, and the row grows with the change.
    f.display->getLayout (f.track (0));
    f.lit->lightLength = 4.0;
    f.project.broadcastChange (ProjectChangeKind::clipsChanged);
    EXPECT_EQ (view.getRowHeight (f.track (0)), 128);
    EXPECT_EQ (f.display->getLightRow (0)->getHeight(), 128);

    f.track (0).collapsed = true;
    EXPECT_EQ (view.getRowHeight (f.track (0)), 22);
    EXPECT_EQ (f.l().hitTest ({ 60, 90 }).part, ClipLightHitPart::none);
}
} // namespace
} // namespace corvane

namespace corvane
{
namespace
{
TEST (ClipLightLane, DropsFollowTheOptionsRecordsOwnFlags)
{
    test::ClipLightViewFixture f (1);
    EXPECT_TRUE (f.options.allowMarquee);
    EXPECT_FALSE (f.options.allowMove);
    EXPECT_FALSE (f.options.acceptLaneDrops);
    EXPECT_TRUE (f.options.itemInteraction);
    EXPECT_EQ (f.options.getLeftInset(), 84);
    EXPECT_EQ (f.options.getRightInset(), 0);

    auto& lane = f.lane (0);
    const auto details = [&lane] (const char* description)
    { return juce::DragAndDropTarget::SourceDetails (juce::String (description), &lane, { 10, 10 }); };

    EXPECT_TRUE (lane.isInterestedInDragSource (details ("LIBRARY_EFFECT_DRAG")));
    EXPECT_TRUE (lane.isInterestedInDragSource (details ("CLIP_LIGHT_DRAG")));
    EXPECT_FALSE (lane.isInterestedInDragSource (details ("SOUNDCLIP_DRAG")));
    EXPECT_FALSE (lane.isInterestedInDragSource (details ("SOUNDCLIP_FILE_DRAG")));
    EXPECT_FALSE (lane.isInterestedInDragSource (details ("SOMETHING_ELSE")));

    // The lane reads the live record, so a page that accepts sound drops gets them.
    f.options.acceptLaneDrops = true;
    EXPECT_TRUE (lane.isInterestedInDragSource (details ("SOUNDCLIP_DRAG")));
    EXPECT_FALSE (f.display->isInterestedInDragSource (details ("SOUNDCLIP_DRAG")));
}
} // namespace
} // namespace corvane
