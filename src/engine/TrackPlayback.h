#pragma once

#include "engine/ClipPlayerBase.h"
#include "engine/VoiceSource.h"
#include "model/ProjectChangeListener.h"
#include "platform/OrderedListenerList.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace corvane
{

class Clip;
class ProjectContext;
class Track;

/** What playback needs of the track editor it plays for. The editor lives above the engine, so it
    implements this. */
class TrackPlaybackEditor
{
public:
    virtual ~TrackPlaybackEditor() = default;

    /** Where playback starts from stopped, in seconds (the editor's cursor). */
    virtual double getPlaybackStartPosition() const = 0;

    /** The timeline length in sixtieths of a second; playback stops at its whole second. */
    virtual int getTimelineLength() const = 0;
};

/** Play, pause and stop of a track tab's playback, as the transport commands drive it. */
class TrackPlaybackControl
{
public:
    virtual ~TrackPlaybackControl() = default;
    virtual bool isPlaying() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
};

/** One clip of the timeline as the audio thread plays it. */
struct TrackVoice
{
    TrackVoice (Clip* voiceClip, std::shared_ptr<const AudioFileData> audioData)
        : clip (voiceClip), audio (audioData.get()), source (std::make_unique<VoiceSource> (std::move (audioData))) {}

    Clip* clip = nullptr; // not owned
    const AudioFileData* audio = nullptr; // what it plays: a stand-in is replaced once decoded
    std::unique_ptr<VoiceSource> source;
    juce::int64 startSample = 0;
    juce::int64 lengthSamples = 0;
    float gain = 1.0f;
};

/** A short tick at a clip start. */
struct ClickVoice
{
    bool active = false;
    int age = 0;
    int startOffset = 0;
};

/** Plays the sound tracks of a project along the timeline: every clip sounds while the position is
    inside it, at the project's playing speed, with an optional click at each clip start. */
class TrackPlayback : public ClipPlayerBase,
                      public juce::Timer,
                      public juce::AsyncUpdater,
                      public ProjectChangeListener,
                      public TrackPlaybackControl
{
public:
    static constexpr int numClicks = 32;
    static constexpr int timerIntervalMs = 8;

    TrackPlayback (ProjectContext& projectToPlay, TrackPlaybackEditor* owningEditor);
    ~TrackPlayback() override;

    void prepareToPlay (int samplesPerBlockExpected, double newSampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

    /** The (clip, track) pairs to play, in order. */
    virtual std::vector<std::pair<Clip*, Track*>> collectClips();

    void play() override;
    void pause() override;
    void stop() override;

    /** Only while paused. */
    void seek (double seconds);

    void setClickOnClipStart (bool shouldClick) noexcept { clickOnClipStart = shouldClick; }
    bool getClickOnClipStart() const noexcept { return clickOnClipStart.load(); }

    double getPositionSeconds() const noexcept;
    double getSmoothedPosition();
    double getOutputLatencySeconds() const;
    double getAudiblePosition() const;
    double getAudibleSmoothedPosition() const;
    /** The audible position at this moment: getAudiblePosition carried on by the time passed
        since the last audio block was rendered (at most one block), so a press between two
        blocks lands where the listener is, not where the last block began. */
    double getAudiblePositionNow() const;
    bool isPlaying() const noexcept override { return playing.load(); }
    bool hasSomethingToPlay() const override { return playing.load(); }
    int getState() const noexcept { return state; }

    int getNumVoices() const;

    void timerCallback() override;
    void handleAsyncUpdate() override;
    void projectChanged (int kind) override;

    std::function<void (bool started, double seconds)> onStateChanged;

    /** Told after play, pause and stop (the end of the timeline included), so that what follows
        the playback need not poll it while nothing plays. */
    class PlayingListener
    {
    public:
        virtual ~PlayingListener() = default;
        virtual void playingChanged (bool isNowPlaying) = 0;
    };

    void addPlayingListener (PlayingListener* l)    { playingListeners.add (l); }
    void removePlayingListener (PlayingListener* l) { playingListeners.remove (l); }

protected:
    /** For subclasses whose clip list is not ready until their own constructor ran. */
    TrackPlayback (ProjectContext& projectToPlay, TrackPlaybackEditor* owningEditor, bool buildVoicesNow);

    void rebuildVoices();
    void resyncVoices();

    ProjectContext* project = nullptr;
    TrackPlaybackEditor* editor = nullptr;
    int state = 0; // 0 stopped, 1 playing, 2 paused
    std::atomic<bool> playing { false };
    std::atomic<juce::int64> position { 0 };
    double renderPosition = 0.0;                  // written only under voiceLock
    std::atomic<double> rateChangeFactor { 1.0 }; // set by prepareToPlay, applied on the message thread
    double smoothedSeconds = 0.0;
    double lastClockSeconds = 0.0;
    bool hasClockReference = false;
    juce::OwnedArray<TrackVoice> voices;
    juce::CriticalSection voiceLock;
    std::array<ClickVoice, numClicks> clicks {};
    std::atomic<bool> clickOnClipStart { false };
    std::atomic<bool> clicksReset { false };
    std::atomic<double> clickSampleRate { 44100.0 };
    double blockClockMs = -1.0;                   // when the last block was rendered; under voiceLock

private:
    void renderClicks (const juce::AudioSourceChannelInfo& info);
    void notifyState (bool started, double seconds);
    void notifyPlaying();

    OrderedListenerList<PlayingListener> playingListeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrackPlayback)
};

/** Plays one track alone. */
class SoloTrackPlayback : public TrackPlayback
{
public:
    SoloTrackPlayback (ProjectContext& projectToPlay, TrackPlaybackEditor* owningEditor);

    /** A track that is not in the project's track list counts as none. */
    void setTrack (Track* track);
    Track* getTrack() const noexcept { return soloTrack; }

    std::vector<std::pair<Clip*, Track*>> collectClips() override;
    void projectChanged (int kind) override;

private:
    bool soloTrackIsListed() const;

    Track* soloTrack = nullptr; // not owned; dropped when it leaves the track list
};

} // namespace corvane
