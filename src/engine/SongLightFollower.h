#pragma once

#include "engine/TrackPlayback.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <utility>
#include <vector>

namespace corvane
{

class Clip;
class LaunchpadController;
class LightEffectPlayer;
class TrackList;

/** While the song plays, shows the light effects placed on its clips as if each clip had been
    pressed at its start time, following the playback's audible position. Its timer runs only while
    the page shows it and the playback plays (one more tick after that ends the following).
    Message thread only. */
class SongLightFollower : public juce::Timer,
                         private TrackPlayback::PlayingListener
{
public:
    static constexpr int timerIntervalMs = 8;

    SongLightFollower (TrackPlayback& playbackToFollow, TrackList& tracks, LightEffectPlayer& lightPlayer,
                       LaunchpadController& launchpadController);
    ~SongLightFollower() override;

    /** Ends following: the lights go dark and the player's looping flag is put back. */
    void stop();

    /** Stops and stays idle until playback has stopped once (a preview took over the player). */
    void suspend();

    /** Lets a suspended follower follow again the next time the song plays. */
    void clearSuspension() noexcept { suspended = false; }

    /** The page is shown (the timer runs whenever the playback plays) or hidden (it never runs). */
    void setShown (bool isShown);
    bool isShown() const noexcept { return shown; }

    bool isFollowing() const noexcept { return following; }
    bool isSuspended() const noexcept { return suspended; }

    void timerCallback() override;

    /** Clips whose light content is an effect, by start time; equal starts keep track and clip order. */
    std::vector<std::pair<double, Clip*>> collectClips() const;

    std::function<void()> onStarted;
    std::function<void()> onStopped;

private:
    void playingChanged (bool isNowPlaying) override;
    void resync (double t);
    void startClipLight (Clip& clip, double offset);

    TrackPlayback* playback = nullptr;
    TrackList* trackList = nullptr;
    LightEffectPlayer* player = nullptr;
    LaunchpadController* controller = nullptr;
    bool following = false;
    bool suspended = false;
    bool shown = false;
    bool savedLooping = false;
    double lastPosition = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SongLightFollower)
};

} // namespace corvane
