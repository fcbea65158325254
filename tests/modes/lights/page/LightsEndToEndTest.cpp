#include "engine/FakeAudioDevice.h"
#include "launchpad/LaunchpadDeviceManager.h"
#include "launchpad/LaunchpadRig.h"
#include "model/LightEffect.h"
#include "model/ProjectContext.h"
#include "model/SoundClip.h"
#include "modes/create/LaunchpadBindingEditor.h"
#include "modes/lights/LightsTab.h"
#include "modes/play/PlayTab.h"
#include "platform/Platform.h"
#include "platform/midi/InMemoryMidiBackend.h"

#include <gtest/gtest.h>

namespace corvane::test
{
namespace
{
constexpr double rate = 48000.0;

/** A clip of silence on the song's first track. */
Clip* addSilentClip (ProjectContext& project, double start, double length)
{
    auto audio = std::make_shared<AudioFileData>();
    audio->samples.setSize (2, (int) (4 * rate));
    audio->samples.clear();
    audio->sampleRate = rate;
    audio->lengthInSamples = (juce::int64) (4 * rate);
    auto sound = std::make_unique<SoundClip>();
    sound->media.id = juce::Uuid();
    sound->audio = audio;
    sound->start = 0.0;
    sound->end = length;
    auto* track = project.tracks.getNumTracks() > 0 ? project.tracks.getTrack (0) : project.tracks.addTrack();
    return track->addClip (project.mediaCache.addToPool (std::move (sound)), start);
}

bool isDark (juce::Colour c) { return c.getBrightness() < 0.05f; }
bool isRed (juce::Colour c) { return c.getRed() > 200 && c.getGreen() < 60 && c.getBlue() < 60; }
} // namespace

/** As a user makes a light and plays it: on the Lights page a new effect, two frames painted on
    the Launchpad and added, the effect dropped from the library onto a clip; then in Play mode
    the clip's pad pressed on the simulated Launchpad, and the frames read back from its LEDs. */
class LightsEndToEndTest : public AudioServicesTest
{
protected:
    void TearDown() override
    {
        platform::setClockOverride ({});
        AudioServicesTest::TearDown();
    }
};

TEST_F (LightsEndToEndTest, AnEffectPaintedOnTheLaunchpadPlaysOnTheClipsPad)
{
    double clockMs = 1000.0;
    platform::setClockOverride ([&clockMs] { return clockMs; });

    ProjectContext project;
    auto* clip = addSilentClip (project, 1.0, 0.4);

    midi::InMemoryMidiBackend backend;
    LaunchpadSimulator pad (backend, LaunchpadModelTypes::mk2, false);
    LaunchpadDeviceManager manager (backend, LaunchpadDeviceManager::ProbeTimer::manual);
    DetachOnExit detachOnExit { project.launchpad.getDevice() };
    project.launchpad.getDevice().attach (&manager);
    finishScan (manager);
    ASSERT_TRUE (project.launchpad.getDevice().hasModel());

    auto tap = [&] (int x, int y)
    {
        ASSERT_TRUE (pad.press (x, y));
        ASSERT_TRUE (pad.release (x, y));
        deliverPostedMessages();
    };

    {
        // 1. The Lights page, shown; a new effect from the composer's button.
        LightsTab lights (project);
        lights.setSize (1600, 900);
        lights.modeShown();

        lights.getComposer().getCreateButton().onClick();
        auto* effect = lights.getCurrentEffect();
        ASSERT_NE (effect, nullptr);
        ASSERT_EQ (effect->palette.size(), 1);
        EXPECT_EQ (lights.getLibrary().getGrid().getSelection().size(), 1u);

        // 2. Two frames painted on the Launchpad itself: pad (2, 2), then pad (7, 7) alone.
        tap (2, 2);
        EXPECT_TRUE (isRed (pad.getLedColour (2, 2))) << "the draft is mirrored while painting";
        lights.getPainter().addFrameButton.onClick();
        tap (2, 2);
        tap (7, 7);
        lights.getPainter().addFrameButton.onClick();

        ASSERT_EQ (effect->tracks.getNumTracks(), 1);
        const auto& placed = effect->tracks.getTrack (0)->clips;
        ASSERT_EQ (placed.size(), 2);
        EXPECT_DOUBLE_EQ (placed[0]->start, 0.0);
        EXPECT_DOUBLE_EQ (placed[1]->start, 0.2);
        EXPECT_NEAR (effect->duration, 0.4, 1.0e-9);

        // 3. Dragged from the library onto the clip.
        LightDraggedItem item;
        item.effectRef = LightEffectRef { effect->id, &project.lightEffects };
        item.length = effect->duration;
        lights.getEffectDragPayload().setClips ({ item });
        lights.getClipLightTab().getClipLightDisplay().onLibraryEffectDropped (*clip);
        lights.getEffectDragPayload().clear();
        EXPECT_EQ (clip->getLightEffect(), effect);
        EXPECT_EQ (project.undoHistory.getUndoDescription(), "Bind Light Effect");

        // Leaving the page leaves the Launchpad dark.
        lights.modeHidden();
        for (int x = 0; x <= 9; ++x)
            for (int y = 0; y <= 9; ++y)
                EXPECT_TRUE (isDark (pad.getLedColour (x, y))) << x << "," << y;
    }

    // 4. The clip on pad (1, 1) of the first page.
    DragPayload createPayload;
    LaunchpadBindingEditor binding { project, createPayload };
    binding.setSelection ({ PadRef::at (0, 1, 1) });
    binding.bindClipsToSelectedPads ({ clip });

    // 5. Play mode: the pad pressed; the frames come back from the simulator's LEDs.
    auto play = std::make_unique<PlayTab> (project);
    play->setSize (1600, 900);
    play->getLaunchpadTab().isShowingOverride = [] { return true; };
    play->modeShown();

    auto pumpFor = [] (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); };
    // The player's timer waits for the next frame in real time: as much of it passes as the clock moved.
    auto advanceClock = [&] (int ms)
    {
        clockMs += ms;
        pumpFor (ms + 20);
    };

    ASSERT_TRUE (pad.press (1, 1));
    deliverPostedMessages();
    pumpFor (20);
    EXPECT_TRUE (isRed (pad.getLedColour (2, 2))) << "frame 1";
    EXPECT_TRUE (isDark (pad.getLedColour (7, 7)));

    advanceClock (250);
    EXPECT_TRUE (isDark (pad.getLedColour (2, 2))) << "frame 2";
    EXPECT_TRUE (isRed (pad.getLedColour (7, 7)));

    ASSERT_TRUE (pad.release (1, 1));
    deliverPostedMessages();
    advanceClock (500);
    EXPECT_TRUE (isDark (pad.getLedColour (7, 7))) << "the effect has ended";

    play->modeHidden();
    play.reset();
}

} // namespace corvane::test
