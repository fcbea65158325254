/*
 * Tests how pad presses reach the sound and light outputs: a PadPressResolver hands each press and
 * release to a ClipTriggerRouter, which starts or ends a ClipSoundOutput and a ClipLightOutput.
 * The sound output plays through a SoundClipPlayer on a fake device whose blocks the fixture pumps
 * by hand. The light output drives a LightEffectPlayer whose timer is called by hand on an
 * overridden clock, so both outputs move forward only inside runOn. The cases cover the trigger
 * settings, stopping other sounds, forced presses with the list of started outputs, relative
 * lights on bound pads, and outputs that cannot start or have nothing to play.
 */
#include "engine/ClipTriggerRouter.h"
#include "engine/FakeAudioDevice.h"
#include "engine/LightEffectPlayer.h"
#include "engine/PadPressResolver.h"
#include "engine/SoundClipPlayer.h"
#include "model/ClipIdRegistry.h"
#include "model/ColourEffect.h"
#include "model/LaunchpadController.h"
#include "model/LightEffect.h"
#include "model/LightFrame.h"
#include "model/LightTrack.h"
#include "model/SoundClip.h"
#include "model/Track.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace corvane::test
{
namespace
{

const juce::Colour red (0xffff0000);

std::shared_ptr<AudioFileData> makeLevel (float level, double seconds = 2.0)
{
    auto data = std::make_shared<AudioFileData>();
    // At 48 kHz the default 2.0 s gives 96000 samples on each of the two channels.
    const auto length = (int) (48000.0 * seconds);
    data->samples.setSize (2, length);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (data->samples.getWritePointer (c), level, length);
    data->sampleRate = 48000.0;
    data->lengthInSamples = length;
    return data;
}

/** A red one-pixel effect of one frame; relative effects have their press origin on the pixel. */
std::unique_ptr<LightEffect> makeEffect (int x, int y, bool relative, bool withFrame = true)
{
    // The press origin is set even when the effect is not relative, so the same helper serves both
    // kinds.
    auto effect = std::make_unique<LightEffect> ("fx");
    effect->relativeToPress = relative;
    effect->setPressOrigin (x, y);
    auto* track = effect->tracks.addNewTrack();
    const auto slot = effect->addPaletteSlot();
    effect->setPaletteSlot (slot, juce::Uuid::null(), ColourEffect (red, false));

    // Without a frame the effect has a track but no clip, which the tests use as a light with
    // nothing to show.
    if (withFrame)
    {
        auto* frame = effect->addFrame (std::make_unique<LightFrame> ("f"));
        frame->setPixel (x, y, slot, false);
        track->createClip (frame, 0.0, 1.0);
    }

    effect->markChanged();
    return effect;
}

/** The Play page's wiring: a resolver hands presses to a router with a sound and a light output.
    The sound plays through a fake device the test pumps; the light player runs on a test clock. */
class ClipTriggerRouterTest : public AudioServicesTest
{
protected:
    void SetUp() override
    {
        // The base SetUp drops any earlier audio services, and useFakeDevices installs the fake
        // type before currentDevice creates an instance.
        AudioServicesTest::SetUp();
        useFakeDevices();
        // The clock is overridden before any light plays, so every light timestamp comes from
        // clockMs.
        platform::setClockOverride ([this] { return clockMs; });

        device = currentDevice();
        // A failed assertion here ends SetUp early, and every later use of device would be null.
        ASSERT_NE (device, nullptr);
        player = std::make_unique<SoundClipPlayer>();
        for (int i = 0; i < 4; ++i)
            pump(); // past the source player's first gain ramp

        sound.audio = makeLevel (0.5f);
        sound.end = 1.0;
        track = tracks.addTrack();

        // The output keeps using *player, so TearDown resets it before the player.
        soundOutput = std::make_unique<ClipSoundOutput> (*player);
        // The order of outputs is the order of starts; ForcedPressesAndTheListOfStarts expects the
        // sound entry first and the light second.
        router.outputs = { soundOutput.get(), &lightOutput };
        resolver.onClipPressed = [this] (const PadPress& p) { router.clipPressed (p); };
        resolver.onClipReleased = [this] (const PadPress& p) { router.clipReleased (p); };
    }

    void TearDown() override
    {
        // Resetting the sound output first means it never outlives the player it plays through.
        soundOutput.reset();
        player.reset();
        platform::setClockOverride ({});
        AudioServicesTest::TearDown();
    }

    Clip* addClip (SoundClip& source, std::vector<PageButton> pads, LightEffect* light = nullptr)
    {
        // Each clip sits at position 0.0 on the one track; a pad is given as page, x, y, and an
        // empty list leaves the clip unbound.
        auto* clip = track->addClip (&source, 0.0);
        for (const auto& pad : pads)
            controller.getCell (pad)->addClip (clip);
        clip->setLightContent (light);
        return clip;
    }

    /** One device block; returns its left channel. */
    juce::AudioBuffer<float>& pump()
    {
        // Clearing first keeps a block silent when the device has no callback, because pump then
        // returns without writing.
        block.clear();
        device->pump (block);
        return block;
    }

    /** Runs the audio and the light clock on for about 21 ms; true when the last block sounds. */
    bool runOn()
    {
        // Four blocks of 256 samples at 48 kHz are 1024 samples, about 21.3 ms, while the light
        // clock moves 4 × 5 = 20 ms.
        for (int i = 0; i < 4; ++i)
        {
            pump();
            clockMs += 5.0;
            // The light timer is ticked only while running, as the real timer would be, so a
            // stopped player is never woken.
            if (lights.isTimerRunning())
                lights.timerCallback();
        }
        // Only the last block counts, so a voice that faded out within these four blocks reads as
        // silent.
        return block.getMagnitude (0, block.getNumSamples()) > 0.0f;
    }

    bool lit (int x, int y) const { return controller.getState().getLed (x, y).lit; }

    // The clock starts at 1000 ms and only ever moves forward.
    double clockMs = 1000.0;
    FakeAudioDevice* device = nullptr;
    juce::AudioBuffer<float> block { 2, 256 };
    std::unique_ptr<SoundClipPlayer> player;

    SoundClip sound;
    ClipIdRegistry registry;
    TrackList tracks { &registry };
    Track* track = nullptr;
    LaunchpadController controller { registry };
    LightEffectPlayer lights { controller };
    std::unique_ptr<ClipSoundOutput> soundOutput;
    ClipLightOutput lightOutput { lights, controller };
    ClipTriggerRouter router { controller };
    PadPressResolver resolver { controller, registry, [] { return true; } };
};

TEST_F (ClipTriggerRouterTest, TriggerSettingsDecideWhatAPressStartsAndAReleaseEnds)
{
    // Each step presses or releases a pad, then says whether sound is heard and the light is on
    // after runOn.
    struct Step { bool press; int x, y; bool sounding, lit; };
    struct Case
    {
        const char* name;
        bool soundHeld, lightHeld;
        int mode;
        std::vector<Step> steps; // the clip is bound to (1, 1) and (2, 1) on page 0
    };

    const Case cases[] = {
        { "plays on after release", false, false, ClipTriggerSettings::any,
          { { true, 1, 1, true, true }, { false, 1, 1, true, true } } },
        { "sound while held", true, false, ClipTriggerSettings::any,
          { { true, 1, 1, true, true }, { false, 1, 1, false, true } } },
        { "light while held", false, true, ClipTriggerSettings::any,
          { { true, 1, 1, true, true }, { false, 1, 1, true, false } } },
        { "any: the last pad up ends it", true, true, ClipTriggerSettings::any,
          { { true, 1, 1, true, true }, { true, 2, 1, true, true }, { false, 1, 1, true, true }, { false, 2, 1, false, false } } },
        { "any: a page switch leaves no held pad of the clip", true, true, ClipTriggerSettings::any,
          { { true, 1, 1, true, true }, { true, 2, 1, true, true }, { true, 9, 7, true, true },
            { false, 9, 7, true, true }, { false, 1, 1, false, false }, { false, 2, 1, false, false } } },
        { "all: the second pad starts, either release ends", true, true, ClipTriggerSettings::all,
          { { true, 1, 1, false, false }, { true, 2, 1, true, true }, { false, 2, 1, false, false }, { false, 1, 1, false, false } } },
        { "all, not while held", false, false, ClipTriggerSettings::all,
          { { true, 2, 1, false, false }, { true, 1, 1, true, true }, { false, 1, 1, true, true }, { false, 2, 1, true, true } } },
        { "release without a press, press of an unbound pad", true, true, ClipTriggerSettings::any,
          { { false, 1, 1, false, false }, { true, 5, 5, false, false }, { false, 5, 5, false, false } } },
    };

    // The light is not relative and sits at (8, 8), so lit (8, 8) shows the clip's light whichever
    // bound pad started it.
    auto effect = makeEffect (8, 8, false);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Stopping everything and running on lets the previous case's voice fade and its light
        // clear before the new clip is bound.
        router.stopAllOutputs();
        lights.stopAll();
        controller.setCurrentPage (0);
        runOn();

        auto* clip = addClip (sound, { { 0, 1, 1 }, { 0, 2, 1 } }, effect.get());
        clip->trigger.soundOnlyWhileHeld = c.soundHeld;
        clip->trigger.lightOnlyWhileHeld = c.lightHeld;
        clip->trigger.multiButtonMode = c.mode;

        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            const auto& s = c.steps[i];
            SCOPED_TRACE ("step " + std::to_string (i));
            if (s.press)
                resolver.buttonPressed ({ s.x, s.y });
            else
                resolver.buttonReleased ({ s.x, s.y });

            EXPECT_EQ (runOn(), s.sounding);
            EXPECT_EQ (lit (8, 8), s.lit);
        }

        // Once the last step is a release, the router must hold no active clip.
        EXPECT_TRUE (router.activeClips.empty() || c.steps.back().press);
        // Removing the clip leaves the pads unbound, so the next case starts with only its own
        // clip.
        track->removeClip (clip).reset();
    }
}

TEST_F (ClipTriggerRouterTest, StopOtherSoundsFadesEveryVoiceButTheNewOne)
{
    SoundClip quiet;
    quiet.audio = makeLevel (0.25f);
    quiet.end = 1.0;
    auto effect = makeEffect (8, 8, false);
    // The quiet clip carries the light; the stopper has none, so the later light check sees only
    // the quiet clip's effect.
    addClip (quiet, { { 0, 1, 1 } }, effect.get());
    auto* stopper = addClip (sound, { { 0, 2, 1 } });
    stopper->trigger.stopOtherSounds = true;

    // A voice another part of the program started fades as well.
    player->play (quiet, {});
    resolver.buttonPressed ({ 1, 1 });
    runOn();
    // Two quiet voices at 0.25 each, one from the direct play and one from the press, sum to 0.5.
    EXPECT_NEAR (block.getSample (0, 100), 0.5f, 1.0e-5);

    resolver.buttonPressed ({ 2, 1 });
    const auto& out = pump();
    // At the first sample the old 0.5 and the new 0.5 still overlap, so the sum is above 0.9.
    EXPECT_GT (out.getSample (0, 0), 0.9f);                   // both old voices, still fading
    // 144 samples are 3 ms at 48 kHz, and two more samples leave a margin past the end of the
    // fade.
    EXPECT_NEAR (out.getSample (0, 144 + 2), 0.5f, 1.0e-5);   // 3 ms at 48 kHz: only the new one
    EXPECT_NEAR (out.getSample (0, 255), 0.5f, 1.0e-5);
    EXPECT_EQ (player->getNumVoices(), 1);
    EXPECT_TRUE (lit (8, 8)) << "lights are not other sounds";

    // Pressing it again restarts it alone.
    resolver.buttonReleased ({ 2, 1 });
    resolver.buttonPressed ({ 2, 1 });
    runOn();
    // The re-press fades the earlier voice of the same clip too, so a single voice at 0.5 remains.
    EXPECT_EQ (player->getNumVoices(), 1);
    EXPECT_NEAR (block.getSample (0, 200), 0.5f, 1.0e-5);
}

TEST_F (ClipTriggerRouterTest, ForcedPressesAndTheListOfStarts)
{
    auto effect = makeEffect (8, 8, false);
    auto* clip = addClip (sound, { { 0, 1, 1 }, { 0, 2, 1 } }, effect.get());
    clip->trigger.multiButtonMode = ClipTriggerSettings::all;
    clip->trigger.soundOnlyWhileHeld = true;

    std::vector<StartedOutput> started;
    PadPress press { { 1, 1 }, { 0, 1, 1 }, clip, 0.0 };
    // In the all mode one held pad of two is not enough, so an unforced press starts nothing and
    // returns false.
    EXPECT_FALSE (router.clipPressed (press, { &started, false }));
    EXPECT_TRUE (started.empty());

    // The second field forces the start, though the other pad is not held.
    EXPECT_TRUE (router.clipPressed (press, { &started, true }));
    ASSERT_EQ (started.size(), 2u);
    EXPECT_EQ (started[0].first, soundOutput.get());
    EXPECT_EQ (started[1].first, &lightOutput);
    EXPECT_TRUE (player->isVoiceActive (started[0].second));
    ASSERT_EQ (router.activeClips.count (clip->id), 1u);
    EXPECT_EQ (router.activeClips[clip->id].size(), 2u) << "the light is remembered too, though it is not while held";

    // The release ends only the while-held output.
    router.clipReleased (press);
    EXPECT_TRUE (router.activeClips.empty());
    EXPECT_FALSE (runOn());
    EXPECT_TRUE (lit (8, 8));

    // A press without a clip, and forgetting an output.
    EXPECT_FALSE (router.clipPressed ({}, {}));
    // A null list still starts the outputs; the router keeps its own record in activeClips.
    router.clipPressed (press, { nullptr, true });
    // Forgetting an output removes its start from the record, so the later release has nothing of
    // it to end.
    router.forgetOutput (soundOutput.get());
    EXPECT_EQ (router.activeClips[clip->id].size(), 1u);
    router.forgetOutput (&lightOutput);
    EXPECT_TRUE (router.activeClips.empty());
    router.clipReleased (press);
    EXPECT_TRUE (runOn()) << "a forgotten start is not released";

    router.stopAllOutputs();
    EXPECT_FALSE (runOn());
    EXPECT_FALSE (lit (8, 8));
}

TEST_F (ClipTriggerRouterTest, RelativeLightsPlayOnThePressedOrEveryBoundPad)
{
    struct Case { int mode, blendMode; std::vector<std::pair<int, int>> litPads; };
    const Case cases[] = {
        { ClipTriggerSettings::any, LightTrack::overlay, { { 3, 3 } } },
        { ClipTriggerSettings::all, LightTrack::overlay, { { 3, 3 }, { 4, 6 }, { 7, 2 } } },
        // A clearing light clears once per start and still shows on every pad.
        { ClipTriggerSettings::all, LightTrack::clear, { { 3, 3 }, { 4, 6 }, { 7, 2 } } },
    };

    // The relative effect lights its origin pad (5, 5), shifted to each pad it plays on; the other
    // effect lights (8, 8) as a background.
    auto effect = makeEffect (5, 5, true);
    auto other = makeEffect (8, 8, false);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.mode) + ", blend " + std::to_string (c.blendMode));
        lights.stopAll();
        auto* background = addClip (sound, {}, other.get());
        // The binding on page 1 stays dark in the all mode, because only the current page 0's pads
        // get a light.
        auto* clip = addClip (sound, { { 0, 3, 3 }, { 0, 4, 6 }, { 0, 7, 2 }, { 1, 1, 1 } }, effect.get());
        clip->trigger.multiButtonMode = c.mode;
        clip->trigger.lightBlendMode = c.blendMode;

        // The background starts from an empty press, so it is not tied to any pad.
        lightOutput.start ({ {}, {}, background, 0.0 });
        const auto handle = lightOutput.start ({ { 3, 3 }, { 0, 3, 3 }, clip, 0.0 });
        ASSERT_NE (handle, 0u);
        runOn();

        int numLit = 0;
        // The loop reads all 100 LEDs of the 10 × 10 grid, with i % 10 as x and i / 10 as y.
        for (int i = 0; i < 100; ++i)
            numLit += controller.getState().getLed (i % 10, i / 10).lit ? 1 : 0;

        const bool cleared = c.blendMode == LightTrack::clear;
        // For example, the any mode with overlay expects the pressed pad plus the background: 1 +
        // 1 = 2.
        EXPECT_EQ (numLit, (int) c.litPads.size() + (cleared ? 0 : 1));
        EXPECT_EQ (lit (8, 8), ! cleared);
        for (auto [x, y] : c.litPads)
            EXPECT_TRUE (lit (x, y)) << x << "," << y;

        lightOutput.stop (handle);
        // Stopping the handle also drops the instances started for the other bound pads.
        EXPECT_TRUE (lightOutput.extraInstances.empty());
        runOn();
        for (auto [x, y] : c.litPads)
            EXPECT_FALSE (lit (x, y)) << x << "," << y;

        track->removeClip (clip).reset();
        track->removeClip (background).reset();
    }

    // Bound only on another page: that page's pads.
    auto* elsewhere = addClip (sound, { { 2, 6, 6 }, { 2, 6, 7 } }, effect.get());
    elsewhere->trigger.multiButtonMode = ClipTriggerSettings::all;
    // No pad is bound on the current page, so the pads listed are the ones on page 2.
    const auto pads = boundButtonsForLight (*elsewhere, controller);
    EXPECT_EQ (pads, (std::vector<LaunchpadButtonCode> { { 6, 6 }, { 6, 7 } }));
    EXPECT_TRUE (boundButtonsForLight (*addClip (sound, {}), controller).empty());
}

TEST_F (ClipTriggerRouterTest, OutputsThatCannotStartOrHaveNothingToPlay)
{
    // The pressed pad lights instead: the light neither starts nor makes the clip while-held.
    bool lightAllowed = false;
    // The light output refuses while lightAllowed is false, so the pressed pad lights in its
    // place.
    lightOutput.canStartCallback = [&lightAllowed] { return lightAllowed; };
    auto effect = makeEffect (8, 8, false);
    auto* clip = addClip (sound, { { 0, 1, 1 } }, effect.get());
    clip->trigger.lightOnlyWhileHeld = true;

    resolver.buttonPressed ({ 1, 1 });
    EXPECT_TRUE (runOn());
    EXPECT_FALSE (lit (8, 8));
    // The light never started, so the clip is not recorded as held though its light is while held.
    EXPECT_TRUE (router.activeClips.empty());
    resolver.buttonReleased ({ 1, 1 });
    router.stopAllOutputs();
    lightAllowed = true;

    // Nothing to light (an empty effect, a frame as content, no content, a light of no length) and
    // nothing to hear (no audio, no sound at all): nothing crashes; a sound start still gives a voice.
    auto empty = makeEffect (8, 8, false, false);
    LightFrame frame ("f");
    SoundClip silent;
    silent.end = 1.0;
    ClipOutput* const sounds = soundOutput.get();
    ClipOutput* const light = &lightOutput;
    struct Case { SoundClip* source; LightClipContent* light; std::optional<double> lightLength; std::vector<ClipOutput*> started; bool sounding; };
    // Only the effect with a light length of 1.0 puts light on (8, 8); the empty effect still
    // counts as a start, and the silent clip gives a voice that makes no sound.
    const Case cases[] = { { &sound, empty.get(), {}, { sounds, light }, true },
                           { &sound, &frame, {}, { sounds }, true },
                           { &silent, nullptr, {}, { sounds }, false },
                           { nullptr, effect.get(), {}, {}, false },
                           { nullptr, effect.get(), 1.0, { light }, false } };

    for (const auto& c : cases)
    {
        auto* bad = track->addClip (c.source, 0.0);
        bad->setLightContent (c.light);
        bad->setLightLength (c.lightLength);
        controller.getCell ({ 0, 4, 4 })->addClip (bad);
        std::vector<StartedOutput> started;
        // The press reports true in every case, even when nothing starts.
        EXPECT_TRUE (router.clipPressed ({ { 4, 4 }, { 0, 4, 4 }, bad, 0.0 }, { &started, false }));
        std::vector<ClipOutput*> outputsStarted;
        for (const auto& st : started)
            outputsStarted.push_back (st.first);
        EXPECT_EQ (outputsStarted, c.started);
        EXPECT_EQ (runOn(), c.sounding);
        EXPECT_EQ (lit (8, 8), c.light == effect.get() && c.lightLength.has_value());
        router.stopAllOutputs();
        // Unbinding and removing the clip frees pad (4, 4) for the next case.
        controller.getCell ({ 0, 4, 4 })->removeClip (bad->id);
        track->removeClip (bad).reset();
    }

    // The clip goes away between press and release: the release finds no clip and ends nothing.
    clip->trigger.soundOnlyWhileHeld = true;
    resolver.buttonPressed ({ 1, 1 });
    controller.getCell ({ 0, 1, 1 })->removeClip (clip->id);
    // The clip is gone before the release, so the release finds no clip and the sound keeps
    // playing.
    track->removeClip (clip).reset();
    resolver.buttonReleased ({ 1, 1 });
    EXPECT_TRUE (runOn());
}

} // namespace
} // namespace corvane::test
