/*
 * Tests the two clip light actions: binding or removing a light effect on a set of clips, and
 * changing each clip's light placement through a function applied per clip. A small fixture adds
 * one track, sound clips on it and a helper that performs actions through the undo history. The
 * tests check which clip fields each action writes, and that undo restores each clip's old
 * reference, length and trigger flags exactly. They also check that empty or unchanged requests
 * make no step and leave the project saved, and that a clip deleted after the action is skipped by
 * undo and redo. applyPlacementToClipLights is tested while a transaction is open, so that a bind
 * and its placement undo together.
 */
#include "actions/light/ClipLightActions.h"
#include "LightEffectTestHelpers.h"

#include <gtest/gtest.h>

#include <functional>

namespace corvane
{
namespace
{
using State = SetClipLightPlacementAction::State;

// A song with sound clips on one track and effects to bind to them.
struct ClipLightFixture : public test::LightEffectFixture
{
    ClipLightFixture() { project.tracks.addTrack(); }

    Clip* addClip (double start, double length = 2.0)
    {
        auto* sound = test::addPooledSound (project, 0.0, length);
        return project.tracks.getTrack (0)->addClip (sound, start);
    }

    // Takes the clip off its track and deletes it; its id no longer resolves.
    void deleteClip (Clip* clip) { project.tracks.getTrack (0)->removeClip (clip).reset(); }

    bool perform (std::unique_ptr<CorvaneUndoableAction> action, const juce::String& name)
    {
        // Returns what the undo history reports; the tests read it to tell whether a step was
        // made.
        return project.undoHistory.perform (std::move (action), name);
    }
};

TEST (ClipLightActions, BindingAnEffectAndUndoingItBringsBackEachClipsLightAndMissingReference)
{
    ClipLightFixture f;
    auto* old = f.addEffect ("Old");
    auto* bound = f.addEffect ("Bound");
    auto* showsOld = f.addClip (0.0);
    auto* missing = f.addClip (2.0);
    auto* none = f.addClip (4.0);
    showsOld->setLightContent (old);

    // An effect that needs a newer version: the clip shows nothing but keeps the reference.
    const juce::Uuid missingId;
    missing->lightRef.effectId = missingId;
    // The status is set so the test can show that undo restores it along with the effect id.
    missing->lightRef.status = 1;

    // The nullptr entry is there on purpose; only the three real clips are expected to be bound
    // and named in the focus request.
    ASSERT_TRUE (f.perform (std::make_unique<SetClipLightEffectAction> (f.project, std::vector<Clip*> { showsOld, nullptr, missing, none },
                                                                        bound),
                            "Bind Light Effect"));

    EXPECT_EQ (f.takeKinds(), test::kindsOf ({ ProjectChangeKind::clipsChanged }));
    EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "Bind Light Effect");

    for (auto* clip : { showsOld, missing, none })
    {
        EXPECT_EQ (clip->getLightContent(), bound);
        // Binding writes the new effect id and clears the frame id and status, so missing's old
        // status does not survive the bind.
        EXPECT_EQ (clip->lightRef, (LightContentRef { bound->id, juce::Uuid::null(), 0 }));
    }

    ASSERT_TRUE (f.project.undoHistory.undo());
    EXPECT_EQ (f.takeKinds(), test::kindsOf ({ ProjectChangeKind::clipsChanged }));
    EXPECT_EQ (showsOld->getLightContent(), old);
    EXPECT_EQ (showsOld->lightRef.effectId, old->id);
    EXPECT_EQ (missing->getLightContent(), nullptr);
    EXPECT_EQ (missing->lightRef, (LightContentRef { missingId, juce::Uuid::null(), 1 }));
    EXPECT_EQ (none->getLightContent(), nullptr);
    EXPECT_TRUE (none->lightRef.isEmpty());

    auto focus = f.takeFocus();
    ASSERT_EQ (focus.size(), 1u);
    EXPECT_EQ (focus[0].mode, AppMode::lights);
    // Undo asks for the Lights page focused on the three real clips, in the order given, without
    // the null entry.
    EXPECT_EQ (focus[0].clipIds, (std::vector<std::int64_t> { showsOld->id, missing->id, none->id }));

    ASSERT_TRUE (f.project.undoHistory.redo());
    EXPECT_EQ (missing->getLightContent(), bound);
    focus = f.takeFocus();
    ASSERT_EQ (focus.size(), 1u);
    EXPECT_EQ (focus[0].mode, AppMode::lights);
    EXPECT_EQ (focus[0].clipIds.size(), 3u);
}

TEST (ClipLightActions, RemovingTheLightClearsTheWholeReference)
{
    ClipLightFixture f;
    auto* effect = f.addEffect ("Shown");
    auto* clip = f.addClip (0.0);
    clip->setLightContent (effect);
    // A frame id is set so the test can show that removing the light clears every field of the
    // reference, not only the effect id.
    clip->lightRef.frameId = juce::Uuid();

    ASSERT_TRUE (f.perform (std::make_unique<SetClipLightEffectAction> (f.project, std::vector<Clip*> { clip }, nullptr),
                            "Remove Light"));
    EXPECT_EQ (clip->getLightContent(), nullptr);
    EXPECT_TRUE (clip->lightRef.isEmpty());

    ASSERT_TRUE (f.project.undoHistory.undo());
    EXPECT_EQ (clip->getLightContent(), effect);
    EXPECT_EQ (clip->lightRef.effectId, effect->id);
}

TEST (ClipLightActions, ActionsThatWouldChangeNothingMakeNoStepAndKeepTheProjectSaved)
{
    ClipLightFixture f;
    auto* effect = f.addEffect ("Shown");
    auto* clip = f.addClip (0.0);
    clip->setLightContent (effect);
    // Marked as saved so the loop can show that the failed attempts do not make the project look
    // modified.
    f.project.undoHistory.markSaved();
    f.takeKinds();

    // Four no-change cases: no clips, binding the effect the clip already shows, an empty clip
    // list with no function, and a function that returns each state unchanged.
    const std::function<bool()> attempts[] = {
        [&] { return f.perform (std::make_unique<SetClipLightEffectAction> (f.project, std::vector<Clip*> {}, effect), "Bind Light Effect"); },
        [&] { return f.perform (std::make_unique<SetClipLightEffectAction> (f.project, std::vector<Clip*> { clip }, effect), "Bind Light Effect"); },
        [&] { return f.perform (std::make_unique<SetClipLightPlacementAction> (f.project, std::vector<Clip*> {}, nullptr), "Light Length"); },
        [&] { return f.perform (std::make_unique<SetClipLightPlacementAction> (f.project, std::vector<Clip*> { clip, nullptr },
                                                                               [] (const Clip&, State s) { return s; }),
                                "Light Blend Mode"); },
    };

    for (size_t i = 0; i < std::size (attempts); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_FALSE (attempts[i]());
        EXPECT_FALSE (f.project.undoHistory.canUndo());
        EXPECT_FALSE (f.project.undoHistory.hasUnsavedChanges());
        EXPECT_TRUE (f.takeKinds().empty());
    }
}

TEST (ClipLightActions, PlacementChangesWriteOnlyTheLightFieldsAndUndoRestoresThem)
{
    struct Case
    {
        const char* name;
        std::function<void (State&)> change;
        std::function<void (const Clip&)> expectAfter;
    };

    // Each case changes one field of the state, and expectAfter checks where that field lands on
    // the clip; for example, the held flag lands in trigger.lightOnlyWhileHeld and a length of 0.0
    // comes out as Clip::minLightLength.
    const Case cases[] = {
        { "length 0 is stored as a millisecond", [] (State& s) { s.lightLength = 0.0; },
          [] (const Clip& c) { EXPECT_EQ (c.lightLength, std::optional<double> (Clip::minLightLength)); } },
        { "length", [] (State& s) { s.lightLength = 1.25; },
          [] (const Clip& c) { EXPECT_EQ (c.lightLength, std::optional<double> (1.25)); } },
        { "parameters", [] (State& s) { s.parameters.repeatTimes = 3; s.parameters.mirrorX = true; },
          [] (const Clip& c) { EXPECT_EQ (c.light.parameters.repeatTimes, 3); EXPECT_TRUE (c.light.parameters.mirrorX); } },
        { "while held", [] (State& s) { s.lightWhileHeld = true; },
          [] (const Clip& c) { EXPECT_TRUE (c.trigger.lightOnlyWhileHeld); } },
        { "blend mode", [] (State& s) { s.lightBlendMode = 7; },
          [] (const Clip& c) { EXPECT_EQ (c.trigger.lightBlendMode, 7); } },
        { "extend last frame", [] (State& s) { s.extendLastFrameMs = 250.0; },
          [] (const Clip& c) { EXPECT_EQ (c.trigger.lightLengthenMs, 250.0); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ClipLightFixture f;
        auto* clip = f.addClip (0.0);

        // Every other trigger setting differs from its default, to show it is left alone.
        clip->trigger.soundOnlyWhileHeld = true;
        clip->trigger.stopOtherSounds = true;
        clip->trigger.multiButtonMode = ClipTriggerSettings::all;
        clip->trigger.soundExtendMs = 11.0;
        clip->trigger.soundFadeInMs = 12.0;
        clip->trigger.soundFadeOutMs = 13.0;
        // Both are taken after the setup above, so undo is checked against the changed trigger
        // settings rather than the defaults.
        const auto triggerBefore = clip->trigger;
        const auto stateBefore = State::of (*clip);

        // The function changes its copy of the state through the case and returns it; that
        // returned state is what the action writes.
        ASSERT_TRUE (f.perform (std::make_unique<SetClipLightPlacementAction> (f.project, std::vector<Clip*> { clip },
                                                                               [&c] (const Clip&, State s) { c.change (s); return s; }),
                                "Light Settings"));
        EXPECT_EQ (f.takeKinds(), test::kindsOf ({ ProjectChangeKind::clipsChanged }));
        c.expectAfter (*clip);

        // The light fields are copied back from before, so the comparison fails only if one of the
        // sound-side trigger fields was touched.
        auto otherFields = clip->trigger;
        otherFields.lightOnlyWhileHeld = triggerBefore.lightOnlyWhileHeld;
        otherFields.lightBlendMode = triggerBefore.lightBlendMode;
        otherFields.lightLengthenMs = triggerBefore.lightLengthenMs;
        EXPECT_EQ (otherFields, triggerBefore);

        ASSERT_TRUE (f.project.undoHistory.undo());
        EXPECT_EQ (State::of (*clip), stateBefore);
        const auto focus = f.takeFocus();
        ASSERT_EQ (focus.size(), 1u);
        EXPECT_EQ (focus[0].mode, AppMode::lights);
        EXPECT_EQ (focus[0].clipIds, (std::vector<std::int64_t> { clip->id }));
        EXPECT_FALSE (clip->lightLength.has_value()); // absent comes back absent, not as the clip's length
        EXPECT_EQ (clip->trigger, triggerBefore);
    }
}

TEST (ClipLightActions, TheChangeSeesEachClipOnceAtConstruction)
{
    ClipLightFixture f;
    auto* a = f.addClip (0.0, 1.0);
    auto* b = f.addClip (1.0, 3.0);
    std::vector<juce::int64> seen;

    // Each clip's light becomes as long as the clip itself.
    auto action = std::make_unique<SetClipLightPlacementAction> (f.project, std::vector<Clip*> { a, b },
                                                                 [&] (const Clip& clip, State s)
                                                                 {
                                                                     seen.push_back (clip.id);
                                                                     s.lightLength = clip.getLength();
                                                                     return s;
                                                                 });
    // Both clips are passed to the function during construction, before perform, in list order.
    EXPECT_EQ (seen, (std::vector<juce::int64> { a->id, b->id }));
    ASSERT_EQ (action->getEntries().size(), 2u);
    // The recorded before-state keeps the clip's unset length unset, not filled in with the clip's
    // own length.
    EXPECT_FALSE (action->getEntries()[0].before.lightLength.has_value());

    ASSERT_TRUE (f.perform (std::move (action), "Light Clip Length"));
    // Perform does not call the function again; the count stays at 2.
    EXPECT_EQ (seen.size(), 2u);
    EXPECT_EQ (a->lightLength, std::optional<double> (1.0));
    // a is 1.0 long and b 3.0, so each light length matches its own clip.
    EXPECT_EQ (b->lightLength, std::optional<double> (3.0));
}

TEST (ClipLightActions, AnUnsetChangeFailsAtTheFirstClip)
{
    ClipLightFixture f;
    auto* clip = f.addClip (0.0);
    // With a null function, the constructor's call for the first clip throws
    // std::bad_function_call.
    EXPECT_THROW (SetClipLightPlacementAction (f.project, { clip }, nullptr), std::bad_function_call);
}

TEST (ClipLightActions, ADeletedClipIsSkippedByUndoAndRedoWhileTheOthersChange)
{
    ClipLightFixture f;
    auto* effect = f.addEffect ("Shown");
    auto* kept = f.addClip (0.0);
    auto* doomed = f.addClip (2.0);
    const auto doomedId = doomed->id;

    // Both actions run inside one open transaction with empty names, so a single undo reverses the
    // bind and the blend mode change together.
    f.project.undoHistory.beginNewTransaction ("Bind Light Effect");
    ASSERT_TRUE (f.perform (std::make_unique<SetClipLightEffectAction> (f.project, std::vector<Clip*> { kept, doomed }, effect), {}));
    ASSERT_TRUE (f.perform (std::make_unique<SetClipLightPlacementAction> (f.project, std::vector<Clip*> { kept, doomed },
                                                                           [] (const Clip&, State s) { s.lightBlendMode = 1; return s; }),
                            {}));
    // The clip is deleted after both actions, so their recorded entries still hold its id.
    f.deleteClip (doomed);
    EXPECT_EQ (f.project.clipIds.findClip (doomedId), nullptr);
    f.takeKinds();

    ASSERT_TRUE (f.project.undoHistory.undo());
    EXPECT_EQ (kept->getLightContent(), nullptr);
    // Undo brings back the blend mode the clip was created with, before the placement action set
    // it to 1.
    EXPECT_EQ (kept->trigger.lightBlendMode, 4);
    // One clipsChanged per action; the deleted clip is skipped without stopping the change to
    // kept.
    EXPECT_EQ (f.takeKinds(), test::kindsOf ({ ProjectChangeKind::clipsChanged, ProjectChangeKind::clipsChanged }));

    ASSERT_TRUE (f.project.undoHistory.redo());
    EXPECT_EQ (kept->getLightContent(), effect);
    EXPECT_EQ (kept->trigger.lightBlendMode, 1);
}

TEST (ClipLightActions, ApplyingABoundLightsPlacementJoinsTheOpenStep)
{
    ClipLightFixture f;
    auto* effect = f.addEffect ("Bound");
    auto* a = f.addClip (0.0);
    auto* b = f.addClip (2.0);
    a->trigger.lightBlendMode = 6;
    a->trigger.lightOnlyWhileHeld = true;
    a->trigger.lightLengthenMs = 40.0;
    b->lightLength = 0.5;

    // Nothing to apply, or no clips: no action.
    applyPlacementToClipLights (f.project, { a, b }, std::nullopt);
    applyPlacementToClipLights (f.project, {}, LightPlacementSettings {});
    EXPECT_FALSE (f.project.undoHistory.canUndo());

    LightPlacementSettings settings;
    settings.parameters.rotationQuarters = 2;
    settings.parameters.brightness = 0.5f;

    // The open transaction makes the placement applied next join the same step as the bind.
    f.project.undoHistory.beginNewTransaction ("Bind Light Effect");
    f.perform (std::make_unique<SetClipLightEffectAction> (f.project, std::vector<Clip*> { a, b }, effect), {});
    applyPlacementToClipLights (f.project, { a, b }, settings);

    for (auto* clip : { a, b })
    {
        // The settings' parameters replace each clip's own, so rotationQuarters 2 and brightness
        // 0.5 reach both clips.
        EXPECT_EQ (clip->light.parameters, settings.parameters);
        EXPECT_FALSE (clip->lightLength.has_value()); // the light carried no explicit length
    }

    // The settings' default trigger fields do not overwrite the values set on a before the apply.
    EXPECT_EQ (a->trigger.lightBlendMode, 6);
    EXPECT_TRUE (a->trigger.lightOnlyWhileHeld);
    EXPECT_EQ (a->trigger.lightLengthenMs, 40.0);

    // One step undoes both.
    ASSERT_TRUE (f.project.undoHistory.undo());
    EXPECT_FALSE (f.project.undoHistory.canUndo());
    EXPECT_EQ (a->getLightContent(), nullptr);
    EXPECT_EQ (a->light.parameters, LightParameters {});
    // b's 0.5 length, cleared by the apply, comes back with the same undo.
    EXPECT_EQ (b->lightLength, std::optional<double> (0.5));
}

} // namespace
} // namespace corvane
