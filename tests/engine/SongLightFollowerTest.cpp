/*
 * Drives a SongLightFollower against a real TrackPlayback and LightEffectPlayer with a hand-moved
 * platform clock, checking which clip lights it starts for each song position. The fixture feeds
 * the playback fixed 256-sample blocks at 48 kHz and calls the follower's timerCallback after each
 * block, so every tick sees the playback one block further on. playFrom and jumpTo add the output
 * latency to the position, so the audible position lands on the time named. The tests then read
 * the player's instances, meaning which baked effects run, their offsets, origins and speed,
 * together with the started and stopped counts.
 */
#include "engine/SongLightFollower.h"
#include "engine/FakeAudioDevice.h"
#include "engine/LightEffectPlayer.h"
#include "engine/TrackPlayback.h"
#include "model/LightEffect.h"
#include "model/LightFrame.h"
#include "model/LightTrack.h"
#include "model/ProjectContext.h"
#include "model/SoundClip.h"
#include "platform/Platform.h"

namespace corvane::test
{
namespace
{
    // One block is 256 / 48000 s, about 5.333 ms; run moves the clock by that much per block, and
    // the tests' one-block tolerances use the same figure.
    constexpr int blockSize = 256;
    constexpr double rate = 48000.0;

    struct StartEditor : public TrackPlaybackEditor
    {
        // Where play() begins; playFrom sets it before each play.
        double getPlaybackStartPosition() const override { return startPosition; }
        int getTimelineLength() const override { return 60 * 600; }
        double startPosition = 0.0;
    };

    /** An effect with one lit pad shown over its whole length. */
    std::unique_ptr<LightEffect> makeEffect()
    {
        auto effect = std::make_unique<LightEffect> ("lit");
        auto* track = effect->tracks.addNewTrack();
        const auto slot = effect->addPaletteSlot();
        effect->setPaletteSlot (slot, juce::Uuid::null(), ColourEffect (juce::Colour (0xffff0000), false));
        auto frame = std::make_unique<LightFrame> ("f");
        frame->setPixel (4, 4, slot, false);
        auto* added = effect->addFrame (std::move (frame));
        track->createClip (added, 0.0, 1.0);
        effect->markChanged();
        return effect;
    }
}

// Each test puts clips on project tracks, starts playback with playFrom or jumpTo, then ticks the
// follower by hand, either once or through run.
class SongLightFollowerTest : public AudioServicesTest
{
protected:
    void SetUp() override
    {
        AudioServicesTest::SetUp();
        // The tests pull audio themselves through run rather than waiting for a device to ask for
        // it.
        useFakeDevices ("Fake", false);
        platform::setClockOverride ([this] { return clockMs; });

        effect = makeEffect();
        playback = std::make_unique<TrackPlayback> (project, &editor);
        // Prepared at the block size and rate that run uses, so each pulled block moves the
        // position by exactly 256 samples.
        playback->prepareToPlay (blockSize, rate);
        playback->handleUpdateNowIfNeeded();
        player = std::make_unique<LightEffectPlayer> (project.launchpad);
        follower = std::make_unique<SongLightFollower> (*playback, project.tracks, *player, project.launchpad);
        follower->onStarted = [this] { ++started; };
        follower->onStopped = [this] { ++stopped; };
    }

    void TearDown() override
    {
        // The follower was built on references to the playback and the player, so it goes first
        // and the playback last.
        follower.reset();
        player.reset();
        playback.reset();
        AudioServicesTest::TearDown();
    }

    /** A clip of the given length (its light as long) on the track, showing the effect. */
    Clip* addLitClip (Track& track, double start, double length, LightEffect* light)
    {
        auto sound = std::make_unique<SoundClip>();
        sound->media.id = juce::Uuid();
        // No audio is given; the clip's length comes from end alone.
        sound->end = length;
        auto* clip = track.addClip (project.mediaCache.addToPool (std::move (sound)), start);
        clip->setLightContent (light);
        return clip;
    }

    /** Starts playback so that the audible position is close after the time. */
    void playFrom (double seconds)
    {
        // The audible position lags the play position by the output latency, so starting this much
        // later puts it at the time asked: playFrom (3.0) gives an audible 3.0 within 1e-4.
        editor.startPosition = seconds + playback->getOutputLatencySeconds();
        playback->play();
    }

    /** Audio for the time, a follower tick after each block, the clock following the audio. */
    void run (double seconds)
    {
        juce::AudioBuffer<float> block (2, blockSize);
        // Rounded up to whole blocks: run (0.25) is 12000 samples, or 46.875 blocks, so 47 are
        // played, about 0.2507 s.
        const auto blocks = (int) std::ceil (seconds * rate / blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            playback->getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, blockSize));
            // The clock moves with the audio, so time and song position agree at every tick.
            clockMs += 1000.0 * blockSize / rate;
            follower->timerCallback();
        }
    }

    /** Moves a playing playback elsewhere without a tick in between. */
    void jumpTo (double seconds)
    {
        // No tick runs between these calls, so the follower sees the whole distance at once on its
        // next tick.
        playback->pause();
        playback->seek (seconds + playback->getOutputLatencySeconds());
        playback->play();
    }

    // A linear search of the player's instances by baked effect; it gives nullptr when that clip's
    // light is not running.
    const LightInstance* findInstanceOf (const BakedLightEffectPtr& baked) const
    {
        for (const auto& instance : player->instances)
            if (instance.baked == baked)
                return &instance;
        return nullptr;
    }

    BakedLightEffectPtr bakeOf (Clip* clip) { return clip->light.bake; }

    double clockMs = 1000.0;
    ProjectContext project;
    StartEditor editor;
    std::unique_ptr<LightEffect> effect;
    std::unique_ptr<TrackPlayback> playback;
    std::unique_ptr<LightEffectPlayer> player;
    std::unique_ptr<SongLightFollower> follower;
    int started = 0;
    int stopped = 0;
};

TEST_F (SongLightFollowerTest, StartingMidSongShowsOnlyTheLightsStillRunningEachAtItsPoint)
{
    auto* track = project.tracks.addTrack();
    auto* running = addLitClip (*track, 2.0, 4.0, effect.get()); // lit 2 .. 6
    addLitClip (*track, 0.5, 1.0, effect.get());                 // ended at 1.5
    auto* later = addLitClip (*track, 3.2, 1.0, effect.get());

    // Set on so the test can see the follower clear it while following and restore it on stop.
    player->looping = true;
    playFrom (3.0);
    follower->timerCallback();

    EXPECT_TRUE (follower->isFollowing());
    EXPECT_EQ (started, 1);
    EXPECT_FALSE (player->looping);
    ASSERT_EQ (player->instances.size(), 1u);
    EXPECT_EQ (player->instances[0].baked, bakeOf (running));
    // The offset is how far into the light the song already is: audible 3.0 minus the clip start
    // 2.0.
    EXPECT_DOUBLE_EQ (player->instances[0].startOffset, playback->getAudiblePosition() - 2.0);
    EXPECT_NEAR (player->instances[0].startOffset, 1.0, 1.0e-4);
    EXPECT_EQ (player->instances[0].mode, running->trigger.lightBlendMode);

    // Passing a clip start starts that light, a block's worth late at most.
    run (0.25);
    ASSERT_EQ (player->instances.size(), 2u);
    const auto* passed = findInstanceOf (bakeOf (later));
    ASSERT_NE (passed, nullptr);
    EXPECT_GE (passed->startOffset, 0.0);
    // The clip at 3.2 is passed during run, so its light starts with whatever part of a block was
    // already played past its start.
    EXPECT_LT (passed->startOffset, (double) blockSize / rate + 1.0e-9);

    // Stopping darkens what was started and gives the player its looping flag back.
    playback->stop();
    follower->timerCallback();
    EXPECT_FALSE (follower->isFollowing());
    EXPECT_EQ (stopped, 1);
    EXPECT_TRUE (player->instances.empty());
    EXPECT_TRUE (player->looping);
}

TEST_F (SongLightFollowerTest, JumpsRebuildTheLightsButSmallStepsOnlyStartWhatWasPassed)
{
    auto* track = project.tracks.addTrack();
    auto* longClip = addLitClip (*track, 0.0, 10.0, effect.get());
    addLitClip (*track, 1.0, 0.3, effect.get());

    playFrom (0.5);
    follower->timerCallback();
    ASSERT_EQ (player->instances.size(), 1u);
    const auto firstId = player->instances[0].id;

    // 0.1 s rounds up to 19 blocks, taking the audible position from 0.5 to about 0.601.
    run (0.1); // small steps: the long light carries on
    ASSERT_EQ (player->instances.size(), 1u);
    EXPECT_EQ (player->instances[0].id, firstId);

    struct Jump { double to; bool rebuilt; size_t lights; };
    // Each jump is measured from the previous position. The short clip is lit from 1.0 to 1.3, so
    // it runs at 1.1 and 1.2 and has ended at 1.7, 1.66 and 1.5.
    const Jump jumps[] = {
        { 0.9, false, 1 },  // 0.3 s ahead: an ordinary step, nothing passed
        { 1.1, false, 2 },  // passes the short clip's start
        { 1.7, true, 1 },   // 0.6 s ahead: rebuilt; the short light has ended
        { 1.66, false, 1 }, // 0.04 s back: within 0.05 s, no jump and no progress
        { 1.5, true, 1 },   // back: rebuilt
        { 1.2, true, 2 },   // back into the short clip: both again
    };

    auto lastId = firstId;
    for (const auto& jump : jumps)
    {
        SCOPED_TRACE (jump.to);
        jumpTo (jump.to);
        follower->timerCallback();
        ASSERT_EQ (player->instances.size(), jump.lights);
        const auto* longLight = findInstanceOf (bakeOf (longClip));
        ASSERT_NE (longLight, nullptr);
        // A rebuilt long light is a new instance with a new id; an ordinary step keeps the running
        // one.
        EXPECT_EQ (longLight->id != lastId, jump.rebuilt);
        if (jump.rebuilt)
        {
            // The long clip starts at 0.0, so a rebuilt light's offset is the audible position
            // itself.
            EXPECT_DOUBLE_EQ (longLight->startOffset, playback->getAudiblePosition());
        }
        lastId = longLight->id;
    }
}

TEST_F (SongLightFollowerTest, EqualStartsKeepTrackOrderWhichIsTheCompositingOrder)
{
    auto* first = project.tracks.addTrack();
    auto* second = project.tracks.addTrack();
    auto* late = addLitClip (*first, 2.0, 1.0, effect.get());
    auto* a = addLitClip (*first, 1.0, 1.0, effect.get());
    auto* b = addLitClip (*second, 1.0, 1.0, effect.get());
    // A clip with no light content is left out of the follower's list.
    auto* unlit = addLitClip (*second, 0.5, 1.0, nullptr);
    juce::ignoreUnused (unlit);

    // Sorted by start time: a and b both start at 1.0 and keep track order, ahead of late at 2.0.
    const auto list = follower->collectClips();
    ASSERT_EQ (list.size(), 3u);
    EXPECT_EQ (list[0].second, a);
    EXPECT_EQ (list[1].second, b);
    EXPECT_EQ (list[2].second, late);

    // At 1.5, a and b are lit and late has not begun, so there are two instances in the list's
    // order.
    playFrom (1.5);
    follower->timerCallback();
    ASSERT_EQ (player->instances.size(), 2u);
    EXPECT_EQ (player->instances[0].baked, bakeOf (a));
    EXPECT_EQ (player->instances[1].baked, bakeOf (b));
}

TEST_F (SongLightFollowerTest, ARelativeLightPlaysFromTheBoundPadsOfItsMultiButtonMode)
{
    // Each origin is the bound pad minus this press origin: pad (2, 3) gives (-3, -2), (4, 1)
    // gives (-1, -4) and (7, 8) gives (2, 3).
    effect->relativeToPress = true;
    effect->pressOriginX = 5;
    effect->pressOriginY = 5;
    effect->sideButtonsLinked = true;
    auto* clip = addLitClip (*project.tracks.addTrack(), 0.0, 5.0, effect.get());

    for (const auto& pad : { PageButton (0, 2, 3), PageButton (0, 4, 1), PageButton (0, 7, 8) })
        project.launchpad.getCell (pad)->addClip (clip);

    struct Case { juce::int32 mode; std::vector<std::pair<int, int>> origins; };
    // In any mode only the first bound pad gives a light; in all mode every bound pad does, in
    // binding order.
    const Case cases[] = {
        { ClipTriggerSettings::all, { { -3, -2 }, { -1, -4 }, { 2, 3 } } },
        { ClipTriggerSettings::any, { { -3, -2 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        clip->trigger.multiButtonMode = c.mode;
        playFrom (1.0);
        follower->timerCallback();

        ASSERT_EQ (player->instances.size(), c.origins.size());
        for (size_t i = 0; i < c.origins.size(); ++i)
        {
            EXPECT_EQ (player->instances[i].originX, c.origins[i].first);
            EXPECT_EQ (player->instances[i].originY, c.origins[i].second);
            EXPECT_TRUE (player->instances[i].sideButtonsLinked);
        }

        // Stopping and then ticking clears the instances before the next mode is tried.
        playback->stop();
        follower->timerCallback();
    }

    // Bound nowhere: one light at the effect's own place.
    for (const auto& pad : { PageButton (0, 2, 3), PageButton (0, 4, 1), PageButton (0, 7, 8) })
        project.launchpad.getCell (pad)->removeClip (clip->id);
    playFrom (1.0);
    follower->timerCallback();
    ASSERT_EQ (player->instances.size(), 1u);
    EXPECT_EQ (player->instances[0].originX, 0);
    EXPECT_EQ (player->instances[0].originY, 0);
}

TEST_F (SongLightFollowerTest, SpeedChangesReachTheLightPlayerWithinOneTick)
{
    addLitClip (*project.tracks.addTrack(), 0.0, 5.0, effect.get());
    // A song speed set before play reaches the player on the first tick.
    project.playingSongSpeed = 2.0;
    playFrom (0.0);
    follower->timerCallback();
    EXPECT_EQ (player->speed, 2.0);

    playback->setSpeed (0.5);
    // One block's time rounds to exactly one block, so a single tick runs after the change.
    run ((double) blockSize / rate);
    EXPECT_EQ (player->speed, 0.5);
}

TEST_F (SongLightFollowerTest, ASuspendedFollowerWaitsForPlaybackToStopOnce)
{
    addLitClip (*project.tracks.addTrack(), 0.0, 5.0, effect.get());
    follower->suspend(); // not following: nothing to suspend
    EXPECT_FALSE (follower->isSuspended());

    playFrom (0.0);
    follower->timerCallback();
    // Suspending a follower that is following ends the following at once and fires onStopped.
    follower->suspend();
    EXPECT_TRUE (follower->isSuspended());
    EXPECT_FALSE (follower->isFollowing());
    EXPECT_EQ (stopped, 1);

    // While suspended, the ticks start nothing even though the song plays.
    run (0.1);
    EXPECT_FALSE (follower->isFollowing());
    EXPECT_TRUE (player->instances.empty());

    // Once playback has stopped, the next tick ends the suspension, so the next play is followed
    // again.
    playback->stop();
    follower->timerCallback();
    EXPECT_FALSE (follower->isSuspended());
    EXPECT_EQ (stopped, 1); // stopping an idle follower tells nobody

    playFrom (0.0);
    follower->timerCallback();
    EXPECT_TRUE (follower->isFollowing());
    EXPECT_EQ (started, 2);
}

} // namespace corvane::test
