#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <functional>

namespace corvane
{

/** When blocks fall due at a fixed rate on a clock: the first at once on start, then one every
    block length. A stall of more than a few blocks (a suspended machine) is not made up in a
    burst; the pace starts again from then. */
class BlockPacer
{
public:
    static constexpr int maxCatchUpBlocks = 8;

    BlockPacer (double sampleRate, int blockSize) noexcept;

    void start (double nowMs) noexcept;

    /** The blocks due by now that were not taken yet (0 when none), counted as taken. */
    int takeDueBlocks (double nowMs) noexcept;

    /** When the next block falls due. */
    double getNextDueMs() const noexcept;

    juce::int64 getBlocksTaken() const noexcept { return taken; }

private:
    double blockMs;
    double anchorMs = 0.0;
    juce::int64 taken = 0;
};

/** An output device without sound: its own thread calls the audio callback at the pace of the
    clock (48 kHz, 512-sample blocks) and throws the output away. It stands in when no real output
    opens, so playback and everything driven by the audio callback runs on. Given a way to ask
    whether anything is to be played, its thread sleeps while nothing is, until woken by
    wakeSleepingDevices; the first block then runs at once. */
class SilentAudioDevice : public juce::AudioIODevice,
                          private juce::Thread
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    enum class Driver { ownThread, manual };

    /** The clock gives milliseconds (the platform clock by default); a manual device has no thread
        and runs only what processDueBlocks finds due. `hasWork` tells the thread whether anything
        is to be played (always, when empty). */
    SilentAudioDevice (const juce::String& deviceName, const juce::String& deviceTypeName,
                       std::function<double()> clockMs, Driver driver,
                       std::function<bool()> hasWork = {});
    ~SilentAudioDevice() override;

    juce::StringArray getOutputChannelNames() override { return { "Left", "Right" }; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return { sampleRate }; }
    juce::Array<int> getAvailableBufferSizes() override { return { blockSize }; }
    int getDefaultBufferSize() override { return blockSize; }

    juce::String open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                       double requestedRate, int requestedBlockSize) override;
    void close() override;
    bool isOpen() override { return opened; }
    void start (juce::AudioIODeviceCallback* callback) override;
    void stop() override;
    bool isPlaying() override;
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return blockSize; }
    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    /** Runs the callback once for each block due by the clock; returns how many ran. */
    int processDueBlocks();

    /** Wakes every running device that sleeps for want of work; call when something starts. */
    static void wakeSleepingDevices();

    /** True while the thread sleeps for want of work. */
    bool isSleeping() const noexcept { return sleeping.load(); }

private:
    void run() override;
    void renderBlock();

    std::function<double()> clock;
    const Driver driver;
    std::function<bool()> hasWork;
    std::atomic<bool> sleeping { false };
    BlockPacer pacer { sampleRate, blockSize };
    juce::AudioBuffer<float> scratch { 2, blockSize };
    juce::BigInteger activeOutputs;
    juce::CriticalSection callbackLock;
    juce::AudioIODeviceCallback* callback = nullptr;
    bool opened = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SilentAudioDevice)
};

/** The device type with the one silent output, "No output (silent)". Put after every real type,
    so that it is chosen only when no real output can be opened. */
class SilentAudioDeviceType : public juce::AudioIODeviceType
{
public:
    static const juce::String name;

    SilentAudioDeviceType();
    SilentAudioDeviceType (std::function<double()> clockMs, SilentAudioDevice::Driver driver,
                           std::function<bool()> hasWork = {});

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool wantInputNames) const override;
    int getDefaultDeviceIndex (bool forInput) const override { return forInput ? -1 : 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String& outputDeviceName, const juce::String& inputDeviceName) override;

private:
    std::function<double()> clock;
    SilentAudioDevice::Driver driver;
    std::function<bool()> hasWork;
};

} // namespace corvane
