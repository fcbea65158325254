/*
 * Tests sub-effect work on the light editor in five areas: detaching shared song effects into
 * private copies, adding a new sub-effect on a track, building a new effect from a clip selection,
 * cropping spanning colour effects to a run, and baking bindings into a palette. The fixture joins
 * gtest with LightEffectFixture and adds an "Edited" effect whose tracks every action targets.
 * settle, snapshot, takeKinds and takeFocus come from that fixture. Actions run either directly
 * through perform and undo or through project.undoHistory, and snapshots before and after show
 * that undo and redo move the same objects. buildEffectFromSelection, cropToRun and
 * applyBindingsToPalette are judged by their outputs alone.
 */
#include "actions/light/SubEffectActions.h"
#include "LightEffectTestHelpers.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{
using test::kindsOf;
using K = ProjectChangeKind;

// Turns a brace list into a juce::Array, so gradient stops can be written inline.
juce::Array<ColourStop> stopsOf (std::initializer_list<ColourStop> list)
{
    juce::Array<ColourStop> stops;
    for (const auto& stop : list)
        stops.add (stop);
    return stops;
}

struct SubEffectActionsTest : public ::testing::Test, public test::LightEffectFixture
{
    SubEffectActionsTest()
    {
        // The tests reach track (3), so after these three additions the edited effect has at least
        // four tracks.
        edited = addEffect ("Edited");
        edited->tracks.addNewTrack();
        edited->tracks.addNewTrack();
        edited->tracks.addNewTrack();
    }

    // No range check here; an out-of-range index goes straight to getTrack.
    LightTrack* track (int index) const { return edited->tracks.getTrack (index); }

    // Null until the constructor sets it.
    LightEffect* edited = nullptr;
};

TEST_F (SubEffectActionsTest, PrivateCopyDetachesOnlySharedEffectsWithOneCopyPerSource)
{
    auto* shared = addEffect ("Shared");
    // An origin id and a tag are set so the test can show what the private copy keeps: the origin,
    // but not the tags.
    shared->setOriginId (juce::Uuid());
    shared->setTags ({ juce::Uuid() });
    auto* frame = addFrame (*edited, "Frame 1");
    auto* ownSub = addSub (*edited, "Own");

    auto* a1 = track (0)->createClip (shared, 0.0, 1.0);
    auto* a2 = track (1)->createClip (shared, 3.0, 1.0);
    auto* framed = track (2)->createClip (frame, 1.0, 1.0);
    auto* subbed = track (3)->createClip (ownSub, 5.0, 2.0);
    settle();
    const auto before = snapshot();

    // The list holds a null, a frame clip, an own sub-effect clip and a1 twice. Only a1 and a2
    // place the shared song effect, and both end up on one copy, so the duplicate does not make a
    // second copy.
    auto action = std::make_unique<DetachIntoCopyAction> (std::vector<LightClip*> { a1, nullptr, framed, a2, subbed, a1 },
                                                          *edited, project, AppMode::lights);
    EXPECT_TRUE (action->hasCopies());
    ASSERT_TRUE (project.undoHistory.perform (std::move (action), "Make Private Copy"));
    EXPECT_EQ (takeKinds(), kindsOf ({ K::lightEffectChanged }));

    // ownSub sits at index 0 and the new copy is appended at index 1.
    ASSERT_EQ (edited->subEffects.size(), 2);
    auto* copy = edited->subEffects[1];
    EXPECT_EQ (copy->parent, edited);
    EXPECT_NE (copy->id, shared->id);
    EXPECT_EQ (copy->name, "Shared");
    EXPECT_EQ (copy->originId, shared->originId);
    EXPECT_TRUE (copy->tags.isEmpty());
    EXPECT_EQ (copy->palette, shared->palette);
    EXPECT_EQ (a1->placement.content, copy);
    EXPECT_EQ (a2->placement.content, copy);
    EXPECT_EQ (framed->placement.content, frame);
    EXPECT_EQ (subbed->placement.content, ownSub);
    // The shared effect stays in project.lightEffects, with edited at index 0 and shared at index
    // 1.
    EXPECT_EQ (project.lightEffects.indexOf (shared), 1) << "the shared effect stays in the song";
    const auto after = snapshot();

    takeFocus();
    ASSERT_TRUE (project.undoHistory.undo());
    EXPECT_EQ (snapshot(), before);
    EXPECT_EQ (a1->placement.content, shared);
    // Undo unparents the copy, but the action keeps it, so redo can append that same object.
    EXPECT_EQ (copy->parent, nullptr);
    auto requests = takeFocus();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].lightEffectId, edited->id);
    // The range covers the clips whose content changed: a1 runs from 0 to 1 and a2 from 3 to 4,
    // giving 0 to 4. The frame and sub-effect clips are not in it.
    EXPECT_EQ (requests[0].timeRange, std::make_pair (0.0, 4.0));

    ASSERT_TRUE (project.undoHistory.redo());
    EXPECT_EQ (snapshot(), after);
    EXPECT_EQ (edited->subEffects[1], copy) << "redo appends the same copy";
    EXPECT_EQ (a2->placement.content, copy);
}

TEST_F (SubEffectActionsTest, PrivateCopyOfFramesAndOwnSubEffectsFindsNothing)
{
    auto* frame = addFrame (*edited, "Frame 1");
    auto* ownSub = addSub (*edited, "Own");
    // Neither clip places a shared song effect, so there is nothing to copy.
    DetachIntoCopyAction action ({ track (0)->createClip (frame, 0.0, 1.0), track (1)->createClip (ownSub, 0.0, 1.0) },
                                 *edited, project, AppMode::lights);
    EXPECT_FALSE (action.hasCopies());
}

TEST_F (SubEffectActionsTest, NewSubEffectBindsTheSlotsItSharesWithItsParent)
{
    // parentSlots is how many palette slots the edited effect gets. A parent with none still gives
    // a one-slot sub-effect with no bindings. Three parent slots give three sub-effect slots and
    // three bindings.
    struct Case { int parentSlots; int expectedSubSlots; int expectedBindings; };

    for (const auto& c : { Case { 0, 1, 0 }, Case { 3, 3, 3 } })
    {
        SCOPED_TRACE (c.parentSlots);
        edited->palette.clear();
        for (int i = 0; i < c.parentSlots; ++i)
            edited->addPaletteSlot();

        // The sub-effect goes on track 1, starting at 2.0 with length 1.5.
        AddSubEffectAction action (*track (1), 2.0, 1.5, *edited, project, AppMode::lights);
        ASSERT_TRUE (action.perform());
        auto* sub = action.getSubEffect();
        auto* placed = action.getPlacement();
        ASSERT_NE (sub, nullptr);
        ASSERT_NE (placed, nullptr);
        EXPECT_EQ (sub->parent, edited);
        EXPECT_EQ (sub->palette.size(), c.expectedSubSlots);
        EXPECT_EQ (sub->tracks.getNumTracks(), 1);

        const auto& bindings = placed->placement.parameters.bindings;
        ASSERT_EQ (bindings.size(), c.expectedBindings);
        // Each binding links a sub-effect slot to the parent slot with the same slot id, in
        // palette order.
        for (int i = 0; i < bindings.size(); ++i)
        {
            EXPECT_EQ (bindings[i].childSlot, edited->palette[i].slotId);
            EXPECT_EQ (bindings[i].parentSlot, edited->palette[i].slotId);
        }

        // Undoing each case removes the sub-effect again before the palette is rebuilt for the
        // next case.
        EXPECT_TRUE (action.undo());
    }
}

TEST_F (SubEffectActionsTest, NewSubEffectUndoAndRedoMoveTheSameObjects)
{
    const auto before = snapshot();
    // Length 0 at time 1.0 on track 2. With length 0 no end is pinned, yet the test expects a
    // duration of 2.0.
    auto action = std::make_unique<AddSubEffectAction> (*track (2), 1.0, 0.0, *edited, project, AppMode::lights);
    auto* raw = action.get();
    ASSERT_TRUE (project.undoHistory.perform (std::move (action), "New Sub-effect"));
    EXPECT_EQ (takeKinds(), kindsOf ({ K::lightEffectChanged }));

    auto* sub = raw->getSubEffect();
    auto* placed = raw->getPlacement();
    EXPECT_FALSE (sub->pinnedEnd.has_value()) << "length 0 pins nothing";
    EXPECT_DOUBLE_EQ (sub->duration, 2.0);
    const auto after = snapshot();
    takeFocus();

    ASSERT_TRUE (project.undoHistory.undo());
    EXPECT_EQ (snapshot(), before);
    // After undo the getters return null, yet redo below hands back the very same pointers.
    EXPECT_EQ (raw->getSubEffect(), nullptr);
    EXPECT_EQ (raw->getPlacement(), nullptr);
    auto requests = takeFocus();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].trackIndex, 2);
    // The focus range is the placement's own span, which with length 0 collapses to 1.0 to 1.0.
    EXPECT_EQ (requests[0].timeRange, std::make_pair (1.0, 1.0));

    ASSERT_TRUE (project.undoHistory.redo());
    EXPECT_EQ (snapshot(), after);
    EXPECT_EQ (raw->getSubEffect(), sub);
    EXPECT_EQ (raw->getPlacement(), placed);
    // Redo appends the placement at the end of the track's clip list.
    EXPECT_EQ (track (2)->clips.getLast(), placed);
}

TEST_F (SubEffectActionsTest, OneDefaultPlacementOfASubEffectYieldsACopyOfIt)
{
    auto* sub = addSub (*edited, "Sub");
    const auto subSlot = sub->palette[0].slotId;
    auto* placed = track (0)->createClip (sub, 1.0, 2.0);

    // The placement recolours the sub-effect's slot with a custom colour.
    LightParameters p;
    // The binding names only a child slot and carries its own colour, so it recolours that slot
    // without pointing at the parent.
    LightBinding binding;
    binding.childSlot = subSlot;
    binding.bindingColour = ColourEffect (juce::Colour (0xff00ff00), true);
    p.setBinding (binding);
    placed->setParameters (p);

    // Selecting the only placement of a sub-effect, with nothing but a binding set, gives back a
    // copy of the sub-effect itself, with a new id and the binding's colour baked into the slot.
    auto built = buildEffectFromSelection (LightSelectionPairs { { placed, track (0) } }, *edited, project);
    ASSERT_NE (built, nullptr);
    EXPECT_NE (built->id, sub->id);
    EXPECT_EQ (built->name, "Sub");
    EXPECT_EQ (built->tracks.getNumTracks(), sub->tracks.getNumTracks());
    ASSERT_NE (built->findPaletteSlot (subSlot), nullptr);
    EXPECT_EQ (built->findPaletteSlot (subSlot)->effect.sourceColour, juce::Colour (0xff00ff00));

    // Once brightness differs, the selection is wrapped instead of copied. The result has one
    // track and one clip moved to time 0, keeping the brightness and placing a private copy of the
    // sub-effect.
    auto params = placed->placement.parameters;
    params.brightness = 0.5f;
    placed->setParameters (params);
    auto wrapper = buildEffectFromSelection (LightSelectionPairs { { placed, track (0) } }, *edited, project);
    ASSERT_NE (wrapper, nullptr);
    ASSERT_EQ (wrapper->tracks.getNumTracks(), 1);
    ASSERT_EQ (wrapper->tracks.getTrack (0)->clips.size(), 1);
    auto* wrapped = wrapper->tracks.getTrack (0)->clips[0];
    EXPECT_DOUBLE_EQ (wrapped->start, 0.0);
    EXPECT_FLOAT_EQ (wrapped->placement.parameters.brightness, 0.5f);
    ASSERT_EQ (wrapper->subEffects.size(), 1);
    EXPECT_EQ (wrapped->placement.content, wrapper->subEffects[0]) << "a private copy of the sub-effect";
    EXPECT_NE (wrapper->subEffects[0]->id, sub->id);
}

TEST_F (SubEffectActionsTest, SelectionMovesToTimeZeroOnTheTracksItCameFrom)
{
    auto* shared = addEffect ("Shared");
    auto* frame = addFrame (*edited, "Frame 1");
    track (1)->setName ("Drums");
    track (1)->blendMode = LightTrack::colorAdd;
    track (3)->colour = juce::Colour (0xff123456);

    // early starts at 4.0, the earliest start in the selection. Every clip shifts back by 4.0, so
    // late moves from 6.5 to 2.5.
    auto* early = track (1)->createClip (frame, 4.0, 1.0);
    auto* late = track (3)->createClip (shared, 6.5, 2.0);
    // gone refers by id to an effect that does not exist, so its copy keeps the reference but has
    // null content.
    auto* gone = track (2)->createClip (nullptr, 5.0, 1.0);
    gone->contentRef.effectId = juce::Uuid();

    // New tracks follow the order in which their pairs first appear: track 3, then track 1, then
    // track 2. The repeated early pair is skipped.
    auto built = buildEffectFromSelection ({ { late, track (3) }, { early, track (1) }, { early, track (1) }, { gone, track (2) } },
                                           *edited, project);
    ASSERT_NE (built, nullptr);
    ASSERT_EQ (built->tracks.getNumTracks(), 3);

    auto* first = built->tracks.getTrack (0);
    ASSERT_EQ (first->clips.size(), 1);
    EXPECT_DOUBLE_EQ (first->clips[0]->start, 2.5);
    EXPECT_EQ (first->clips[0]->placement.content, shared) << "effects of the song stay shared";
    EXPECT_EQ (first->colour, juce::Colour (0xff123456));
    // The first track takes track 3's colour but keeps a default name, since track 3 was never
    // renamed.
    EXPECT_FALSE (first->hasCustomName);

    auto* second = built->tracks.getTrack (1);
    ASSERT_EQ (second->clips.size(), 1) << "a pair seen before is dropped";
    EXPECT_DOUBLE_EQ (second->clips[0]->start, 0.0);
    EXPECT_EQ (second->name, "Drums");
    EXPECT_EQ (second->blendMode, (int) LightTrack::colorAdd);
    // The frame is copied into the new effect under its old id, and the clip places that copy
    // rather than the edited effect's frame.
    ASSERT_EQ (built->frames.size(), 1);
    EXPECT_EQ (built->frames[0]->id, frame->id);
    EXPECT_EQ (second->clips[0]->placement.content, built->frames[0]);

    auto* third = built->tracks.getTrack (2);
    EXPECT_EQ (third->clips[0]->placement.content, nullptr);
    EXPECT_EQ (third->clips[0]->contentRef, gone->contentRef);
    // The duration runs from the shifted start to late's end: 6.5 + 2.0 - 4.0 = 4.5.
    EXPECT_DOUBLE_EQ (built->duration, 4.5);
}

TEST_F (SubEffectActionsTest, SelectionOutsideTheEditedEffectYieldsNothing)
{
    auto* other = addEffect ("Other");
    auto* elsewhere = other->tracks.getTrack (0)->createClip (nullptr, 0.0, 1.0);
    auto* mine = track (0)->createClip (nullptr, 0.0, 1.0);

    // Null comes back in three cases: the clip belongs to another effect, the clip is not on the
    // paired track, or the selection is empty.
    EXPECT_EQ (buildEffectFromSelection ({ { elsewhere, other->tracks.getTrack (0) } }, *edited, project), nullptr);
    EXPECT_EQ (buildEffectFromSelection ({ { mine, track (1) } }, *edited, project), nullptr) << "clip not on that track";
    EXPECT_EQ (buildEffectFromSelection ({}, *edited, project), nullptr);
}

TEST_F (SubEffectActionsTest, ASpanningGradientUsedByAFrameIsCroppedToTheSelection)
{
    edited->palette.clear();
    // A spanning gradient, a flat slot and a slot no pixel uses. The pinned end fixes the effect's
    // duration at 10.
    PaletteSlot gradient;
    gradient.effect.source = ColourEffect::gradient;
    gradient.effect.spansEffect = true;
    gradient.effect.stops = stopsOf ({ { 0.0, juce::Colour (0xff000000) }, { 0.3, juce::Colour (0xffff0000) }, { 1.0, juce::Colour (0xffffffff) } });
    PaletteSlot flat;
    flat.effect = ColourEffect (juce::Colour (0xff00ff00), true);
    PaletteSlot unused;
    edited->palette = { gradient, flat, unused };
    edited->renumberPaletteSlots();
    edited->setPinnedEnd (10.0);

    juce::Array<LightPixel> pixels;
    pixels.add ({ 1, 1, gradient.slotId, false });
    pixels.add ({ 2, 2, flat.slotId, false });
    auto* frame = addFrame (*edited, "Frame 1", pixels);
    // The clip covers 2.0 to 4.0 of a 10-second effect, which is the run 0.2 to 0.4 of the
    // gradient.
    auto* placed = track (0)->createClip (frame, 2.0, 2.0);
    edited->updateDuration();
    ASSERT_DOUBLE_EQ (edited->duration, 10.0);

    auto built = buildEffectFromSelection (LightSelectionPairs { { placed, track (0) } }, *edited, project);
    ASSERT_NE (built, nullptr);
    // Only the two slots the frame's pixels use come over; the unused slot is dropped.
    ASSERT_EQ (built->palette.size(), 2);

    EXPECT_EQ (built->palette[1].slotId, flat.slotId) << "a static slot comes over as it is";
    EXPECT_EQ (built->palette[1].effect, flat.effect);
    const auto& cropped = built->palette[0];
    EXPECT_NE (cropped.slotId, gradient.slotId) << "only the cropped slot, since no binding uses the gradient";
    EXPECT_EQ (cropped.number, 1);
    EXPECT_TRUE (cropped.songColour.isNull());
    // Within the run 0.2 to 0.4, the original stop at 0.3 lands at (0.3 - 0.2) / 0.2 = 0.5. The
    // two ends are sampled from the source gradient.
    ASSERT_EQ (cropped.effect.stops.size(), 3);
    EXPECT_EQ (cropped.effect.stops[0].stopColour, gradient.effect.getSourceColourAt (0.2));
    EXPECT_DOUBLE_EQ (cropped.effect.stops[1].position, 0.5);
    EXPECT_EQ (cropped.effect.stops[2].stopColour, gradient.effect.getSourceColourAt (0.4));

    ASSERT_EQ (built->frames.size(), 1);
    // The copied frame's pixels are repointed at the cropped slot and keep the flat slot.
    EXPECT_EQ (built->frames[0]->pixels[0].slotId, cropped.slotId);
    EXPECT_EQ (built->frames[0]->pixels[1].slotId, flat.slotId);
    EXPECT_EQ (frame->pixels[0].slotId, gradient.slotId) << "the edited effect's frame is untouched";
}

// cropToRun over the kinds of colour effect.
TEST (SubEffectCropToRun, OnlySpanningGradientsAndRainbowsChange)
{
    ColourEffect gradient;
    gradient.source = ColourEffect::gradient;
    gradient.spansEffect = true;
    gradient.stops = stopsOf ({ { 0.0, juce::Colour (0xff000000) }, { 0.5, juce::Colour (0xff808080) }, { 1.0, juce::Colour (0xffffffff) } });

    ColourEffect rainbow;
    rainbow.source = ColourEffect::rainbow;
    rainbow.spansEffect = true;
    rainbow.sourceColour = juce::Colour (0xffff0000);
    rainbow.loopTimes = 2.0;

    ColourEffect perPlacement = gradient;
    perPlacement.spansEffect = false;

    const auto flat = ColourEffect (juce::Colour (0xff00ff00), true);

    struct Case { const char* label; ColourEffect in; double from, to; bool changes; };
    const Case cases[] = {
        { "gradient",          gradient,     0.25, 0.75, true },
        { "rainbow",           rainbow,      0.25, 0.75, true },
        { "static",            flat,         0.25, 0.75, false },
        { "not spanning",      perPlacement, 0.25, 0.75, false },
        { "empty run",         gradient,     0.5,  0.5,  false },
        { "reversed run",      gradient,     0.75, 0.25, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // Across these six cases, the output differs from the input only for a spanning gradient
        // or rainbow over a non-empty, forward run. In each case the modifiers come through
        // unchanged.
        const auto out = cropToRun (c.in, c.from, c.to);
        EXPECT_EQ (out != c.in, c.changes);
        EXPECT_EQ (out.modifiers, c.in.modifiers);
    }

    // Over 0.25 to 0.75, the middle stop at 0.5 maps to (0.5 - 0.25) / 0.5 = 0.5 and keeps its
    // colour. The ends are sampled at 0.25 and 0.75.
    const auto g = cropToRun (gradient, 0.25, 0.75);
    ASSERT_EQ (g.stops.size(), 3);
    EXPECT_EQ (g.stops[0].stopColour, gradient.getSourceColourAt (0.25));
    EXPECT_DOUBLE_EQ (g.stops[1].position, 0.5);
    EXPECT_EQ (g.stops[1].stopColour, juce::Colour (0xff808080));
    EXPECT_EQ (g.stops[2].stopColour, gradient.getSourceColourAt (0.75));

    // The rainbow loops twice over the whole effect, so a half-length run keeps one loop and
    // starts from the colour at 0.25.
    const auto r = cropToRun (rainbow, 0.25, 0.75);
    EXPECT_EQ (r.sourceColour, rainbow.getSourceColourAt (0.25));
    EXPECT_DOUBLE_EQ (r.loopTimes, 1.0);
}

TEST (SubEffectBindings, BindingsBakeIntoThePaletteFromTheirColourOrTheParentSlot)
{
    LightEffect parent ("Parent");
    parent.addPaletteSlot();
    parent.palette.getReference (0).effect = ColourEffect (juce::Colour (0xff0000ff), true);
    // The parent slot has both a colour effect and a song colour, so the test can show that a link
    // copies both.
    parent.palette.getReference (0).songColour = juce::Uuid();

    LightEffect child ("Child");
    child.addPaletteSlot();
    child.addPaletteSlot();
    child.addPaletteSlot();
    // A copy of slot 2 taken before binding, used to show that a binding to a missing parent slot
    // leaves that slot as it was.
    const auto original = child.palette[2];

    LightBinding own;
    own.childSlot = child.palette[0].slotId;
    own.bindingColour = ColourEffect (juce::Colour (0xffffff00), true);
    LightBinding toParent;
    toParent.childSlot = child.palette[1].slotId;
    toParent.parentSlot = parent.palette[0].slotId;
    LightBinding toMissingParentSlot;
    toMissingParentSlot.childSlot = child.palette[2].slotId;
    toMissingParentSlot.parentSlot = juce::Uuid();

    // The three bindings cover the three routes: an own colour, a link to an existing parent slot,
    // and a link to a parent slot id that is not in the parent.
    applyBindingsToPalette (child, { own, toParent, toMissingParentSlot }, parent);
    EXPECT_EQ (child.palette[0].effect.sourceColour, juce::Colour (0xffffff00));
    EXPECT_EQ (child.palette[1].effect, parent.palette[0].effect);
    EXPECT_EQ (child.palette[1].songColour, parent.palette[0].songColour);
    EXPECT_EQ (child.palette[2], original);
}

} // namespace
} // namespace corvane
