/*
 * Plays every clip of the project's tracks against one song timeline at a variable speed, and
 * reports where playback stands. Each clip gets a TrackVoice with a timeline start and length in
 * device samples. getNextAudioBlock, under voiceLock, mixes the voices that overlap the block,
 * queues clicks at clip starts and advances renderPosition, which the atomic position mirrors. On
 * the message thread, play, pause, stop and seek change state, a timer publishes a smoothed
 * position and stops at the timeline's end, and project change notifications rebuild voices or
 * update their gain and pitch. A device rate change is scaled into the position later, through an
 * async update. SoloTrackPlayback narrows the clip list to one track.
 */
#include "engine/TrackPlayback.h"

#include "engine/AudioServices.h"
#include "model/Clip.h"
#include "model/ProjectContext.h"
#include "model/SoundClip.h"
#include "model/Track.h"
#include "platform/Platform.h"

#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace corvane
{
namespace
{
    // Smoothing eases only while the audio position is within 0.05 s of the prediction, closing a
    // tenth of the gap on each call.
    constexpr double smoothingWindowSeconds = 0.05;
    constexpr double smoothingPull = 0.1;
    // Each click is a 1800 Hz sine lasting 12 ms, with a 0.8 ms linear attack and a decay of
    // exp(-40 t).
    constexpr double clickSeconds = 0.012;
    constexpr double clickAttackSeconds = 0.0008;
    constexpr double clickFrequency = 1800.0;
    constexpr double clickDecayPerSecond = 40.0;

    double nowSeconds() { return platform::getMillisecondCounterHiRes() * 0.001; }

    juce::int64 clampedReadPosition (const VoiceSource& source, double samples)
    {
        // Not finite or at most 0 gives 0, and anything past the source's length gives the length.
        if (! std::isfinite (samples) || samples <= 0.0)
            return 0;

        const auto length = source.getLengthInSamples();
        return samples >= (double) length ? length : juce::jmin (length, (juce::int64) samples);
    }

    double fileStartOf (const Clip& clip)
    {
        const auto* sound = clip.getSoundClip();
        // A clip without sound content reads from 0.
        return sound != nullptr ? sound->start : 0.0;
    }
}

//==============================================================================
TrackPlayback::TrackPlayback (ProjectContext& projectToPlay, TrackPlaybackEditor* owningEditor)
    : TrackPlayback (projectToPlay, owningEditor, true)
{
}

TrackPlayback::TrackPlayback (ProjectContext& projectToPlay, TrackPlaybackEditor* owningEditor, bool buildVoicesNow)
    : project (&projectToPlay), editor (owningEditor)
{
    attachToDevice();
    project->listeners.add (this);

    // A subclass passes false, because during this constructor rebuildVoices would call this
    // class's collectClips, not the subclass's.
    if (buildVoicesNow)
        rebuildVoices();
}

TrackPlayback::~TrackPlayback()
{
    detachFromDevice();
    stopTimer();
    cancelPendingUpdate();
    project->listeners.remove (this);

    const juce::ScopedLock sl (voiceLock);
    voices.clear();
}

//==============================================================================
void TrackPlayback::notifyState (bool started, double seconds)
{
    if (onStateChanged)
        onStateChanged (started, seconds);
}

void TrackPlayback::notifyPlaying()
{
    const bool nowPlaying = playing.load();
    // Every listener gets the same value, read once.
    playingListeners.call ([nowPlaying] (PlayingListener& l) { l.playingChanged (nowPlaying); });
}

void TrackPlayback::play()
{
    // Play while playing restarts from the editor's start position: stop sets state 0, so the
    // branch below seeks again. A paused playback (state 2) resumes where it stood.
    if (state == 1)
        stop();

    if (state == 0)
    {
        const auto start = editor != nullptr ? editor->getPlaybackStartPosition() : 0.0;
        // A start that is not finite gives 0, and a negative one is clamped. Example: 2.5 s at 48
        // kHz gives 120000.
        const auto samples = std::isfinite (start) ? (juce::int64) (juce::jmax (0.0, start) * getSampleRate()) : 0;

        {
            // A block that began before the last pause may still be finishing.
            const juce::ScopedLock sl (voiceLock);
            renderPosition = (double) samples;
            position = samples;
            // -1 marks that no block has rendered since the seek, so getAudiblePositionNow adds no
            // elapsed time.
            blockClockMs = -1.0;
        }

        hasClockReference = false;
    }

    setSpeed (ProjectContext::clampSpeed (project->playingSongSpeed));
    // Read positions are recomputed from position before playing is set, so the first block
    // renders from the right place.
    resyncVoices();

    // Clicks left over from before are cleared on the audio thread in the next renderClicks.
    clicksReset = true;
    state = 1;
    playing = true;
    wakeOutput();
    hasClockReference = false;
    startTimer (timerIntervalMs);

    // With no clock reference, the first smoothed reading takes one and returns the raw position.
    notifyState (true, getSmoothedPosition());
    notifyPlaying();
}

void TrackPlayback::pause()
{
    state = 2;
    playing = false;
    stopTimer();
    hasClockReference = false;
    // Pause reports true with the raw position; stop reports false.
    notifyState (true, getPositionSeconds());
    notifyPlaying();
}

void TrackPlayback::stop()
{
    state = 0;
    playing = false;
    stopTimer();
    hasClockReference = false;
    notifyState (false, getPositionSeconds());
    notifyPlaying();
}

void TrackPlayback::seek (double seconds)
{
    // Seeks only while paused; in any other state the call is ignored.
    if (state != 2)
        return;

    const auto samples = std::isfinite (seconds) ? (juce::int64) (juce::jmax (0.0, seconds) * getSampleRate()) : 0;

    {
        const juce::ScopedLock sl (voiceLock);
        renderPosition = (double) samples;
        position = samples;
        blockClockMs = -1.0;
    }

    hasClockReference = false;
    notifyState (true, getPositionSeconds());
}

//==============================================================================
double TrackPlayback::getPositionSeconds() const noexcept
{
    const auto rate = getSampleRate();
    // Before any rate is known this gives 0.
    return rate > 0.0 ? (double) position.load() / rate : 0.0;
}

// Example: smoothed 10.000 s, 8 ms later at speed 1, predicts 10.008; audio at 10.018 is within
// 0.05, giving 10.008 + 0.001 = 10.009. Audio at 10.2 is taken as a jump and returned as is; audio
// behind the prediction never drops the result below the last value.
double TrackPlayback::getSmoothedPosition()
{
    const auto audio = getPositionSeconds();
    const auto now = nowSeconds();
    double result = audio;

    if (! hasClockReference)
    {
        lastClockSeconds = now;
        hasClockReference = true;
    }
    else
    {
        const auto predicted = (now - lastClockSeconds) * getSpeed() + smoothedSeconds;
        lastClockSeconds = now;

        // Ease towards the audio position without ever going back; a larger gap is a jump.
        if (std::abs (audio - predicted) <= smoothingWindowSeconds)
            result = juce::jmax (predicted + (audio - predicted) * smoothingPull, smoothedSeconds);
    }

    smoothedSeconds = result;
    return result;
}

double TrackPlayback::getOutputLatencySeconds() const
{
    const auto rate = getSampleRate();
    if (rate <= 0.0)
        return 0.0;

    int deviceLatency = 0;
    if (auto* services = AudioServices::getExistingInstance())
        if (auto* device = services->getDeviceManager().getCurrentAudioDevice())
            deviceLatency = device->getOutputLatencyInSamples();

    // The block plus the device latency, turned into song seconds by the speed. Example: 512
    // samples at 48 kHz and speed 1 gives 10.67 ms.
    return (double) (getBlockSize() + deviceLatency) * getSpeed() / rate;
}

double TrackPlayback::getAudiblePosition() const
{
    return juce::jmax (getPositionSeconds() - getOutputLatencySeconds(), 0.0);
}

// Adds the wall time since the last block was rendered, capped at one block, so the reading moves
// between blocks. Example: 4 ms after a block at speed 2 adds 8 ms of song time.
double TrackPlayback::getAudiblePositionNow() const
{
    const auto rate = getSampleRate();
    double renderedSeconds = 0.0, blockMs = -1.0;

    {
        const juce::ScopedLock sl (voiceLock);
        renderedSeconds = rate > 0.0 ? (double) position.load() / rate : 0.0;
        blockMs = blockClockMs;
    }

    auto elapsed = 0.0;

    if (blockMs >= 0.0 && playing.load() && rate > 0.0)
        elapsed = juce::jlimit (0.0, getBlockSize() / rate, (platform::getMillisecondCounterHiRes() - blockMs) * 0.001);

    return juce::jmax (renderedSeconds - getOutputLatencySeconds() + elapsed * getSpeed(), 0.0);
}

// Reads the last smoothed value without updating it.
double TrackPlayback::getAudibleSmoothedPosition() const
{
    return juce::jmax (smoothedSeconds - getOutputLatencySeconds(), 0.0);
}

int TrackPlayback::getNumVoices() const
{
    const juce::ScopedLock sl (voiceLock);
    return voices.size();
}

//==============================================================================
void TrackPlayback::timerCallback()
{
    if (! playing.load())
    {
        stopTimer();
        return;
    }

    const auto p = getSmoothedPosition();
    // Without an editor there is no end, and the timer only reports the position.
    const auto endSecond = editor != nullptr ? editor->getTimelineLength() / 60 : -1;

    if (editor != nullptr && p >= (double) endSecond)
    {
        stop();
        return;
    }

    notifyState (true, p);
}

//==============================================================================
std::vector<std::pair<Clip*, Track*>> TrackPlayback::collectClips()
{
    std::vector<std::pair<Clip*, Track*>> pairs;

    for (auto* track : project->tracks.tracks)
        for (auto* clip : track->clips)
            pairs.emplace_back (clip, track);

    return pairs;
}

namespace
{
    // Audio decoded in the background takes its stand-in's place in the clip.
    bool playsStaleAudio (const TrackVoice& voice)
    {
        // Stale when the clip's current audio is no longer the one the voice was built on.
        const auto* sound = voice.clip != nullptr ? voice.clip->getSoundClip() : nullptr;
        return sound != nullptr && sound->audio.get() != voice.audio;
    }
}

void TrackPlayback::rebuildVoices()
{
    const auto pairs = collectClips();
    const auto rate = getSampleRate();
    const auto block = getBlockSize();

    std::unordered_set<const Clip*> wanted;
    for (const auto& pair : pairs)
        wanted.insert (pair.first);

    // Voices taken out under the lock are freed after it, so the audio thread waits less.
    juce::OwnedArray<TrackVoice> dropped;
    std::unordered_set<const Clip*> existing;
    std::vector<std::unique_ptr<TrackVoice>> added;

    {
        const juce::ScopedLock sl (voiceLock);

        // A voice prepared for another device rate would play at the wrong speed: it is made anew.
        for (int i = voices.size(); --i >= 0;)
        {
            auto* voice = voices.getUnchecked (i);
            // A voice is kept only if its clip is still wanted, its rate is current and its audio
            // is current.
            if (wanted.count (voice->clip) == 0 || voice->source->deviceRate != rate || playsStaleAudio (*voice))
                dropped.add (voices.removeAndReturn (i));
        }

        for (auto* voice : voices)
            existing.insert (voice->clip);
    }

    // New voices are made outside the lock: building a resampler allocates.
    for (const auto& [clip, track] : pairs)
    {
        // existing also keeps a clip that appears twice from getting two voices.
        if (existing.count (clip) != 0)
            continue;

        const auto* sound = clip->getSoundClip();
        auto voice = std::make_unique<TrackVoice> (clip, sound != nullptr ? sound->audio : nullptr);
        auto& source = *voice->source;
        source.prepare (block, rate);
        // A new voice reads from its clip's file start; when playing, resyncVoices moves it to the
        // current place.
        source.setReadPosition (clampedReadPosition (source, fileStartOf (*clip) * source.sourceRate));
        existing.insert (clip);
        added.push_back (std::move (voice));
    }

    // dropped is declared before this lock, so the removed voices are freed only after the lock is
    // released.
    const juce::ScopedLock sl (voiceLock);

    for (auto& voice : added)
        voices.add (voice.release());

    std::unordered_map<const Clip*, TrackVoice*> byClip;
    for (auto* voice : voices)
        byClip.emplace (voice->clip, voice);

    for (const auto& [clip, track] : pairs)
    {
        auto* voice = byClip[clip];
        if (voice == nullptr)
            continue;

        voice->gain = (float) track->volume;
        // Example: a clip at 1.5 s at 48 kHz starts at sample 72000.
        voice->startSample = (juce::int64) (clip->start * rate);
        voice->lengthSamples = (juce::int64) (clip->getLength() * rate);
        // Taken from the track on a rebuild; a trackMixChanged notice later uses the clip's own
        // copies.
        voice->source->pitch = track->pitch;
    }
}

void TrackPlayback::resyncVoices()
{
    const auto rate = getSampleRate();
    const juce::ScopedLock sl (voiceLock);

    for (auto* voice : voices)
    {
        auto& source = *voice->source;
        // Example: position 96000 with startSample 72000 at 48 kHz is 0.5 s into the clip; before
        // the clip's start this gives 0.
        const auto intoClip = rate > 0.0 ? (double) juce::jmax ((juce::int64) 0, position.load() - voice->startSample) / rate : 0.0;
        source.setReadPosition (clampedReadPosition (source, (intoClip + fileStartOf (*voice->clip)) * source.sourceRate));
    }
}

void TrackPlayback::projectChanged (int kind)
{
    // A mix change updates gain and pitch in place, without a rebuild.
    if (kind == toInt (ProjectChangeKind::trackMixChanged))
    {
        const juce::ScopedLock sl (voiceLock);

        // Clips carry copies of their track's volume and pitch.
        for (auto* voice : voices)
        {
            voice->gain = (float) voice->clip->getVolume();
            voice->source->pitch = voice->clip->getPitch();
        }
    }
    else if (kind == toInt (ProjectChangeKind::clipsAdded) || kind == toInt (ProjectChangeKind::clipsRemoved)
             || kind == toInt (ProjectChangeKind::clipsChanged))
    {
        rebuildVoices();

        // New voices made while playing need read positions for the current place.
        if (playing.load())
            resyncVoices();
    }
}

//==============================================================================
void TrackPlayback::prepareToPlay (int samplesPerBlockExpected, double newSampleRate)
{
    // Example: 44.1 kHz to 48 kHz, then to 96 kHz, before the update runs leaves a factor of 96000
    // / 44100.
    const auto oldRate = getSampleRate();
    ClipPlayerBase::prepareToPlay (samplesPerBlockExpected, newSampleRate);
    clickSampleRate = newSampleRate;

    // Two changes before the message thread catches up compound into one factor.
    if (oldRate > 0.0 && newSampleRate > 0.0 && oldRate != newSampleRate)
        rateChangeFactor = rateChangeFactor.load() * newSampleRate / oldRate;

    const auto needed = juce::jmax (1, samplesPerBlockExpected);
    mixBuffer.setSize (2, needed, false, false, true);

    // Voices are rebuilt for the new rate on the message thread, not on the audio thread.
    triggerAsyncUpdate();
}

void TrackPlayback::handleAsyncUpdate()
{
    // The exchange resets the factor, so each rate change is applied once.
    const auto factor = rateChangeFactor.exchange (1.0);

    if (factor != 1.0)
    {
        {
            // The audio thread moves renderPosition only under the same lock.
            const juce::ScopedLock sl (voiceLock);
            // Example: 96000 samples at 48 kHz times 2 gives 192000 at 96 kHz, the same 2 s.
            renderPosition = (double) (juce::int64) (factor * renderPosition);
            position = (juce::int64) renderPosition;
        }

        hasClockReference = false;
    }

    // The rebuild drops voices prepared for the old rate.
    rebuildVoices();

    if (playing.load())
        resyncVoices();
}

void TrackPlayback::releaseResources()
{
    juce::OwnedArray<TrackVoice> dropped;

    {
        const juce::ScopedLock sl (voiceLock);
        // The voices are freed when dropped goes out of scope, after the lock is released.
        dropped.swapWith (voices);
    }
}

//==============================================================================
void TrackPlayback::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    info.clearActiveBufferRegion();

    // While not playing the output stays silent and the position does not advance.
    if (! playing.load() || info.numSamples <= 0)
        return;

    auto& out = *info.buffer;
    const auto n = info.numSamples;
    const auto numOut = out.getNumChannels();
    const auto s = getSpeed();
    // The timeline samples this block covers: at speed 2, 512 output samples cover 1024.
    const auto advance = n * s;
    const auto clicking = clickOnClipStart.load();

    mixBuffer.setSize (juce::jmax (1, numOut), n, false, false, true);
    const auto mixChannels = mixBuffer.getNumChannels();

    {
        const juce::ScopedLock sl (voiceLock);
        const auto from = renderPosition;

        for (auto* voice : voices)
        {
            const auto start = (double) voice->startSample;
            const auto end = start + (double) voice->lengthSamples;

            // Only voices overlapping [from, from + advance) take part.
            if (start >= from + advance || from >= end)
                continue;

            // Where the clip's start falls in the output block. Example: a start 1000 timeline
            // samples ahead at speed 2 is output sample 500.
            const auto offset = (int) std::floor (juce::jmax ((start - from) / s, 0.0));

            if (clicking && from <= start && start < from + advance)
            {
                // The click goes into the first free slot; when every slot is busy, this start
                // gets no click.
                for (auto& click : clicks)
                {
                    if (! click.active)
                    {
                        click = { true, 0, offset };
                        break;
                    }
                }
            }

            // Limited by the clip's end and by what is left of the block after the offset.
            const auto count = (int) juce::jmin (std::ceil ((end - juce::jmax (start, from)) / s), (double) (n - offset));

            if (count > 0)
            {
                mixBuffer.clear();
                voice->source->render (mixBuffer, count, s);

                for (int c = 0; c < numOut; ++c)
                    out.addFrom (c, info.startSample + offset, mixBuffer, c % mixChannels, 0, count, voice->gain);
            }
        }

        // Advanced under the lock, so a rescale after a rate change never races with it.
        renderPosition = from + advance;
        position = (juce::int64) renderPosition;
        blockClockMs = platform::getMillisecondCounterHiRes();
    }

    // Clicks are added on top of the mix, outside the voice lock.
    renderClicks (info);
}

void TrackPlayback::renderClicks (const juce::AudioSourceChannelInfo& info)
{
    // play requests this reset, and it runs here on the audio thread.
    if (clicksReset.exchange (false))
        for (auto& click : clicks)
            click.active = false;

    bool any = false;
    for (const auto& click : clicks)
        any = any || click.active;

    if (! any)
        return;

    auto& out = *info.buffer;
    const auto r = clickSampleRate.load();
    // Example: at 48 kHz, a click lasts 576 samples with a 38-sample attack.
    const auto length = (int) (r * clickSeconds);
    const auto ramp = juce::jmax ((int) (r * clickAttackSeconds), 1);

    for (int i = 0; i < info.numSamples; ++i)
    {
        double sum = 0.0;

        for (auto& click : clicks)
        {
            // A click sounds from its offset in the block it was queued in; in later blocks it
            // starts from 0.
            if (! click.active || i < click.startOffset)
                continue;

            if (click.age >= length)
            {
                click.active = false;
                continue;
            }

            const auto t = (double) click.age;
            sum += std::exp (-clickDecayPerSecond * t / r) * juce::jmin (t / ramp, 1.0)
                 * std::sin (juce::MathConstants<double>::twoPi * clickFrequency * t / r);
            ++click.age;
        }

        // Every channel gets the same sample.
        if (sum != 0.0)
            for (int c = 0; c < out.getNumChannels(); ++c)
                out.addSample (c, info.startSample + i, (float) sum);
    }

    // Offsets apply only to the block in which the click was queued.
    for (auto& click : clicks)
        click.startOffset = 0;
}

//==============================================================================
SoloTrackPlayback::SoloTrackPlayback (ProjectContext& projectToPlay, TrackPlaybackEditor* owningEditor)
    : TrackPlayback (projectToPlay, owningEditor, false)
{
}

bool SoloTrackPlayback::soloTrackIsListed() const
{
    // Compares pointers only: a track that left the list may already be gone.
    return soloTrack != nullptr && project->tracks.tracks.contains (soloTrack);
}

void SoloTrackPlayback::setTrack (Track* track)
{
    soloTrack = track;

    // A track that is not in the project is refused and leaves no voices.
    if (! soloTrackIsListed())
        soloTrack = nullptr;

    rebuildVoices();
}

std::vector<std::pair<Clip*, Track*>> SoloTrackPlayback::collectClips()
{
    std::vector<std::pair<Clip*, Track*>> pairs;

    if (! soloTrackIsListed())
    {
        // A track that has left the list is dropped here, so the rebuild makes no voices for it.
        soloTrack = nullptr;
        return pairs;
    }

    for (auto* clip : soloTrack->clips)
        pairs.emplace_back (clip, soloTrack);

    return pairs;
}

void SoloTrackPlayback::projectChanged (int kind)
{
    // A removed track may be freed later by the undo history: let go of it now, with its voices.
    if (soloTrack != nullptr && ! soloTrackIsListed())
    {
        soloTrack = nullptr;
        rebuildVoices();
    }

    // The base rebuild then runs without the departed track.
    TrackPlayback::projectChanged (kind);
}

} // namespace corvane
