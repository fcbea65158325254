/*
 * Mixes on-demand clip voices into the output and passes the mix to a recorder. play builds a
 * SoundVoice on the calling thread: a prepared source, a read position at the clip's file start
 * plus the offset, an end in output samples with an optional tail, and fades clamped to fit. It
 * then inserts the voice under voiceLock with a fresh id and wakes the output. getNextAudioBlock,
 * under the same lock, renders each voice at the shared speed, applies its gain or a per-sample
 * envelope, advances its position and erases voices that have finished. findVoice, forEachVoice
 * and fadeOutVoice take no lock themselves, so callers hold getVoiceLock.
 */
#include "engine/SoundClipPlayer.h"

#include "model/SoundClip.h"

#include <cmath>

namespace corvane
{

// Example: with fadeIn 100, fadeOut 200 and endSample 1000, p = 50 gives 0.5, and p = 900 (100
// left) gives 100 / 200 = 0.5.
float SoundVoice::getEnvelope (double p) const noexcept
{
    double e = 1.0;

    if (fadeInLength > 0.0 && p < fadeInLength)
        e = p / fadeInLength;

    if (fadeOutLength > 0.0 && fadeOutLength > (double) endSample - p)
        e *= ((double) endSample - p) / fadeOutLength;

    // The clamp covers positions past endSample or before 0.
    return (float) juce::jlimit (0.0, 1.0, e);
}

SoundClipPlayer::SoundClipPlayer()
{
    attachToDevice();
}

SoundClipPlayer::~SoundClipPlayer()
{
    detachFromDevice();

    const juce::ScopedLock sl (voiceLock);
    voices.clear();
}

juce::uint64 SoundClipPlayer::play (const SoundClip& clip, const ClipPlayParams& params)
{
    const auto rate = getSampleRate();
    // The voice holds its own shared reference, so the audio stays alive while the voice plays
    // even if the clip takes new audio.
    const std::shared_ptr<const AudioFileData> audio = clip.audio;

    auto voice = std::make_unique<SoundVoice> (audio);
    auto& source = voice->source;
    source.prepare (getBlockSize(), rate);
    source.pitch = (double) params.pitch;

    const auto length = clip.getLength();
    // A negative offset starts at the clip's beginning; an offset past the end clamps to the
    // length, which leaves only the tail to play.
    const auto start = params.startOffset < 0.0 ? 0.0 : juce::jmin (length, params.startOffset);

    // Example: a clip starting 2 s into a 44.1 kHz file, played from 0.5 s, reads from 2.5 * 44100
    // = 110250.
    source.setReadPosition ((juce::int64) ((start + clip.start) * source.sourceRate));
    voice->gain = params.gain;

    double audioSeconds = 0.0;
    if (audio != nullptr && audio->sampleRate > 0.0)
        audioSeconds = (double) audio->lengthInSamples / audio->sampleRate;

    // The tail is limited by the audio left after the clip's end; missing audio or a zero rate
    // leaves no tail.
    const auto available = juce::jmax (audioSeconds - clip.end, 0.0);
    const auto tail = params.extendMs < 0.0 ? 0.0 : juce::jmin (available, params.extendMs * 0.001);

    // Example: a 3 s clip from 1 s with a 0.2 s tail at 48 kHz ends after (3 - 1 + 0.2) * 48000 =
    // 105600 samples.
    voice->endSample = (juce::int64) ((length - start + tail) * rate);
    voice->position = 0.0;

    const auto end = (double) juce::jmax ((juce::int64) 0, voice->endSample);
    // Fade in is clamped to the voice and fade out to what fade in leaves, so the two start out
    // not overlapping. Example: end 1000, fade in 800 and fade out 400 gives a fade out of 200.
    voice->fadeInLength = juce::jmin (juce::jmax (0.0, params.fadeInMs * 0.001 * rate), end);
    voice->fadeOutLength = juce::jmin (juce::jmax (0.0, params.fadeOutMs * 0.001 * rate), end - voice->fadeInLength);

    // The atomic increment gives calls from any thread distinct ids, starting at 1.
    const auto id = (juce::uint64) ++lastVoiceId;
    voice->id = id;

    {
        const juce::ScopedLock sl (voiceLock);
        // The voice is complete before it goes in, so the audio thread never sees one half built.
        voices[id] = std::move (voice);
    }

    wakeOutput();
    return id;
}

bool SoundClipPlayer::hasSomethingToPlay() const
{
    // An active recording keeps the output busy even with no voices.
    if (recorder.isRecording() && ! recorder.isPaused())
        return true;

    const juce::ScopedLock sl (voiceLock);
    return ! voices.empty();
}

bool SoundClipPlayer::isVoiceActive (juce::uint64 voiceId) const
{
    const juce::ScopedLock sl (voiceLock);
    return voices.find (voiceId) != voices.end();
}

void SoundClipPlayer::removeVoice (juce::uint64 voiceId)
{
    const juce::ScopedLock sl (voiceLock);
    voices.erase (voiceId);
}

void SoundClipPlayer::removeAllVoices()
{
    const juce::ScopedLock sl (voiceLock);
    voices.clear();
}

SoundVoice* SoundClipPlayer::findVoice (juce::uint64 voiceId)
{
    auto it = voices.find (voiceId);
    return it != voices.end() ? it->second.get() : nullptr;
}

void SoundClipPlayer::forEachVoice (const std::function<void (SoundVoice&)>& fn)
{
    for (auto& [id, voice] : voices)
        fn (*voice);
}

int SoundClipPlayer::getNumVoices() const
{
    const juce::ScopedLock sl (voiceLock);
    return (int) voices.size();
}

void SoundClipPlayer::fadeOutVoice (SoundVoice& voice, double fadeMs)
{
    const auto len = juce::jmax (fadeMs * 0.001 * getSampleRate(), 1.0);
    const auto newEnd = (juce::int64) (voice.position + len);

    // This only shortens: a voice that already ends within the fade keeps its own end and fades.
    if (newEnd >= voice.endSample)
        return;

    // Example: at level g = 0.5 with len 480, the fade out becomes 960, so the envelope starts at
    // 480 / 960 = 0.5 and reaches 0 at the new end.
    const auto g = (voice.fadeInLength > 0.0 || voice.fadeOutLength > 0.0) ? voice.getEnvelope (voice.position) : 1.0f;

    voice.endSample = newEnd;
    voice.fadeInLength = 0.0;

    if (g <= 0.0f)
    {
        voice.fadeOutLength = 0.0;
        // Already silent: it ends at its position and is erased on the next block without
        // rendering.
        voice.endSample = (juce::int64) voice.position;
    }
    else
    {
        // Continue from the current level and reach silence exactly at the new end.
        voice.fadeOutLength = len / (double) g;
    }
}

void SoundClipPlayer::releaseResources()
{
    removeAllVoices();
}

void SoundClipPlayer::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    auto& out = *info.buffer;
    const auto numSamples = info.numSamples;
    const auto numOut = out.getNumChannels();

    // Stored so that getOutputChannels reports the last block's width.
    outputChannels = numOut;
    info.clearActiveBufferRegion();

    // The speed is read once per block, so every voice in the block plays at the same rate.
    const auto s = speed.load();

    {
        const juce::ScopedLock sl (voiceLock);

        if (! voices.empty() && numSamples > 0)
        {
            const auto mixChannels = juce::jmax (1, numOut);
            // At least one channel, so a mono or empty output still has a buffer to mix into; the
            // final true keeps existing memory when it is big enough.
            mixBuffer.setSize (mixChannels, numSamples, false, false, true);
            gainBuffer.setSize (1, numSamples, false, false, true);

            for (auto it = voices.begin(); it != voices.end();)
            {
                auto& v = *it->second;
                const auto remaining = (double) v.endSample - v.position;

                if (remaining <= 0.0)
                {
                    it = voices.erase (it);
                    continue;
                }

                // Positions count speed-1 samples, so output samples are remaining / s. Example:
                // 100 left at speed 1.5 gives ceil(66.7) = 67, and the rest of the block gets
                // nothing from this voice.
                const auto n = (int) juce::jmin (std::ceil (remaining / s), (double) numSamples);

                mixBuffer.clear();
                v.source.render (mixBuffer, n, s);

                if (v.fadeInLength > 0.0 || v.fadeOutLength > 0.0)
                {
                    auto* gains = gainBuffer.getWritePointer (0);
                    // Each output sample takes the envelope at the position it reads, which moves
                    // on by s per sample.
                    for (int i = 0; i < n; ++i)
                        gains[i] = v.getEnvelope (v.position + i * s) * v.gain;

                    // Output channels beyond the mix's channels reuse them in turn through c %
                    // mixChannels.
                    for (int c = 0; c < numOut; ++c)
                        juce::FloatVectorOperations::addWithMultiply (out.getWritePointer (c, info.startSample),
                                                                      mixBuffer.getReadPointer (c % mixChannels),
                                                                      gains, n);
                }
                else
                {
                    for (int c = 0; c < numOut; ++c)
                        out.addFrom (c, info.startSample, mixBuffer, c % mixChannels, 0, n, v.gain);
                }

                v.position += n * s;

                // A voice that reached its end is erased at once instead of waiting for the next
                // block.
                if (v.position >= (double) v.endSample)
                    it = voices.erase (it);
                else
                    ++it;
            }
        }
    }

    // The recorder gets the whole mix after every voice has been added; a paused recording is
    // skipped.
    if (recorder.isRecording() && ! recorder.isPaused())
        recorder.writeBlock (out, info.startSample, numSamples);
}

} // namespace corvane
