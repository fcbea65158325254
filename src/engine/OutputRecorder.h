#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <memory>

namespace corvane
{

/** Records a player's output into a 16-bit WAV file held in memory. The audio thread hands over
    blocks; "Recording Thread" encodes them, so the audio thread never waits for the encoder. */
class OutputRecorder
{
public:
    OutputRecorder();
    ~OutputRecorder();

    /** Starts a new recording unless one runs; the previous data is dropped. */
    void start (double sampleRate, int numChannels);

    /** Audio thread. Passes the region on while recording and not paused. */
    void writeBlock (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples);

    void pause();
    void resume();

    /** Finishes the WAV file; the data stays for saving. */
    void stop();

    /** As stop, then the data is freed. */
    void cancel();

    bool isRecording() const noexcept { return recording.load(); }
    bool isPaused() const noexcept { return paused.load(); }

    /** The WAV file; complete after stop. */
    const juce::MemoryBlock& getRecordedData() const noexcept { return recordedData; }

private:
    void finish();

    juce::MemoryBlock recordedData;
    std::unique_ptr<juce::MemoryOutputStream> stream;
    std::unique_ptr<juce::WavAudioFormat> format;
    std::unique_ptr<juce::AudioFormatWriter::ThreadedWriter> writer;
    juce::TimeSliceThread thread { "Recording Thread" };
    std::atomic<bool> recording { false };
    std::atomic<bool> paused { false };

    // Held briefly by the message thread to hand the writer over or take it away; the audio
    // thread only tries it, so it never waits.
    juce::SpinLock writerLock;
    int writerChannels = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputRecorder)
};

} // namespace corvane
