#pragma once

#include "engine/ClipPlayerBase.h"
#include "engine/OutputRecorder.h"
#include "engine/VoiceSource.h"

#include <functional>
#include <memory>
#include <unordered_map>

namespace corvane
{

class SoundClip;

/** How play starts a voice. */
struct ClipPlayParams
{
    float gain = 1.0f;
    float pitch = 0.0f;
    double startOffset = 0.0; // seconds into the clip
    double extendMs = 0.0;    // played on past the clip's end, as far as the file goes
    double fadeInMs = 0.0;
    double fadeOutMs = 0.0;
};

/** One playing clip. Lengths and positions are output samples at speed 1. */
struct SoundVoice
{
    explicit SoundVoice (std::shared_ptr<const AudioFileData> audio) : source (std::move (audio)) {}

    /** The fade gain at a position, 0 .. 1; overlapping fades multiply. */
    float getEnvelope (double p) const noexcept;

    juce::uint64 id = 0;
    VoiceSource source;
    float gain = 1.0f;
    juce::int64 endSample = 0;
    double position = 0.0;
    double fadeInLength = 0.0;
    double fadeOutLength = 0.0;
};

/** Plays single clips on demand: pad presses and previews. Also records what it plays. */
class SoundClipPlayer : public ClipPlayerBase
{
public:
    SoundClipPlayer();
    ~SoundClipPlayer() override;

    /** Starts a voice; returns its id (from 1, never reused by this player). */
    juce::uint64 play (const SoundClip& clip, const ClipPlayParams& params);

    bool isVoiceActive (juce::uint64 voiceId) const;
    void removeVoice (juce::uint64 voiceId);
    void removeAllVoices();

    /** The caller holds the voice lock. Ends the voice within the time, from its current level. */
    void fadeOutVoice (SoundVoice& voice, double fadeMs);

    /** The caller holds the voice lock. Null when there is no such voice. */
    SoundVoice* findVoice (juce::uint64 voiceId);

    /** The caller holds the voice lock. */
    void forEachVoice (const std::function<void (SoundVoice&)>& fn);

    const juce::CriticalSection& getVoiceLock() const noexcept { return voiceLock; }

    int getNumVoices() const;

    /** While a voice plays or the recorder takes the output. */
    bool hasSomethingToPlay() const override;

    /** Channel count of the last output block (2 before the first). */
    int getOutputChannels() const noexcept { return outputChannels.load(); }

    OutputRecorder& getRecorder() noexcept { return recorder; }

    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

private:
    OutputRecorder recorder;
    juce::CriticalSection voiceLock;
    std::unordered_map<juce::uint64, std::unique_ptr<SoundVoice>> voices;
    std::atomic<juce::int64> lastVoiceId { 0 };
    std::atomic<int> outputChannels { 2 };
    juce::AudioBuffer<float> gainBuffer; // per-sample fade gains of one voice, reused like mixBuffer

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SoundClipPlayer)
};

} // namespace corvane
