/*
 * Records output audio through a ThreadedWriter: writeBlock hands regions over on the audio
 * thread, the recording thread encodes them into a MemoryOutputStream over recordedData, and
 * deleting the writer completes the WAV data. start builds the stream, format and writer and only
 * then sets recording. The message thread swaps the writer under writerLock, which the audio
 * thread only tries, so a block that meets a held lock is dropped rather than waited for. stop
 * ends a running recording and keeps the data; cancel also frees it.
 */
#include "engine/OutputRecorder.h"

#include "engine/SilentAudioDevice.h"

namespace corvane
{
namespace
{
    constexpr int bufferSamples = 32768;
    constexpr int maxChannels = 64;
}

OutputRecorder::OutputRecorder()
{
    thread.startThread();
}

OutputRecorder::~OutputRecorder()
{
    // Waits up to 2000 ms for the thread to stop.
    thread.stopThread (2000);

    {
        const juce::SpinLock::ScopedLockType lock (writerLock);
        // Cleared under the lock: a writeBlock already past its first check sees them when it
        // rechecks under the lock.
        recording = false;
        paused = false;
    }

    // The threaded writer writes what it still holds on this thread, then closes the file.
    writer.reset();
    format.reset();
    stream.reset();
    recordedData.reset();
}

void OutputRecorder::start (double sampleRate, int numChannels)
{
    if (recording.load())
        return;

    recordedData.reset();
    // False starts writing at the beginning of recordedData instead of appending to it.
    stream = std::make_unique<juce::MemoryOutputStream> (recordedData, false);
    format = std::make_unique<juce::WavAudioFormat>();

    std::unique_ptr<juce::AudioFormatWriter> wavWriter;

    // The channel limit matches the fixed-size pointer array in writeBlock.
    if (sampleRate > 0.0 && numChannels > 0 && numChannels <= maxChannels)
        wavWriter.reset (format->createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels,
                                                  16, {}, 0));

    // The writer owns the stream only when it was created; otherwise the stream is still ours.
    if (wavWriter == nullptr)
    {
        stream.reset();
        format.reset();
        return;
    }

    // Released, not reset, because the writer now deletes the stream.
    stream.release();

    auto threaded = std::make_unique<juce::AudioFormatWriter::ThreadedWriter> (wavWriter.release(), thread,
                                                                               bufferSamples);
    {
        const juce::SpinLock::ScopedLockType lock (writerLock);
        // The writer and its channel count are in place before recording turns true.
        writer = std::move (threaded);
        writerChannels = numChannels;
        paused = false;
        recording = true;
    }

    SilentAudioDevice::wakeSleepingDevices();
}

void OutputRecorder::writeBlock (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    if (! recording.load() || paused.load() || numSamples <= 0)
        return;

    // A try-lock: while the message thread holds it, this block is skipped instead of blocking the
    // audio thread.
    const juce::SpinLock::ScopedTryLockType lock (writerLock);
    if (! lock.isLocked() || writer == nullptr || ! recording.load())
        return;

    const auto bufferChannels = buffer.getNumChannels();
    if (bufferChannels <= 0 || startSample < 0 || startSample + numSamples > buffer.getNumSamples())
        return;

    // A device that changed its channel count meanwhile: missing channels repeat the last ones.
    const float* channels[maxChannels];
    // Example: a 2-channel writer fed a 1-channel buffer reads channel 0 twice; fed a 4-channel
    // buffer, it uses channels 0 and 1.
    for (int c = 0; c < writerChannels; ++c)
        channels[c] = buffer.getReadPointer (c % bufferChannels, startSample);

    writer->write (channels, numSamples);
}

void OutputRecorder::pause()
{
    if (recording.load())
        paused = true;
}

void OutputRecorder::resume()
{
    if (recording.load())
        paused = false;

    SilentAudioDevice::wakeSleepingDevices();
}

void OutputRecorder::finish()
{
    std::unique_ptr<juce::AudioFormatWriter::ThreadedWriter> oldWriter;

    {
        const juce::SpinLock::ScopedLockType lock (writerLock);
        recording = false;
        paused = false;
        // The writer is moved out under the lock and deleted outside it, so the audio thread's
        // try-lock is not held up by the flush.
        oldWriter = std::move (writer);
    }

    // Deleting it writes the buffered samples and completes the WAV header in recordedData.
    oldWriter.reset();
    format.reset();
}

void OutputRecorder::stop()
{
    if (recording.load())
        finish();
}

void OutputRecorder::cancel()
{
    stop();
    // stop first, so the writer has finished with recordedData before it is freed.
    recordedData.reset();
}

} // namespace corvane
