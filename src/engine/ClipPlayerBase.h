#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>

namespace corvane
{

/** An audio source that plays clips from memory through its own source player, registered on
    the shared device manager, which mixes all players. Derived constructors end with
    attachToDevice; derived destructors begin with detachFromDevice. */
class ClipPlayerBase : public juce::AudioSource
{
public:
    ClipPlayerBase() = default;
    ~ClipPlayerBase() override;

    void prepareToPlay (int samplesPerBlockExpected, double newSampleRate) override;

    /** Playing speed, clamped to 0.25 .. 4. */
    void setSpeed (double newSpeed) noexcept;
    double getSpeed() const noexcept { return speed.load(); }

    double getSampleRate() const noexcept { return sampleRate.load(); }
    int getBlockSize() const noexcept { return blockSize.load(); }
    bool isRegistered() const noexcept { return registered; }

    /** The player's own source player; its gain is the master volume. */
    juce::AudioSourcePlayer& getSourcePlayer() noexcept { return sourcePlayer; }

    /** Whether the next block has anything to play or record (a silent output sleeps while no
        player has); a player that answers false calls wakeOutput once it gets something. */
    virtual bool hasSomethingToPlay() const { return true; }

    /** Whether any player attached to the device has something to play; from any thread. */
    static bool anyHasSomethingToPlay();

protected:
    void attachToDevice();
    void detachFromDevice();

    /** Wakes an output that sleeps for want of anything to play. */
    static void wakeOutput();

    juce::AudioSourcePlayer sourcePlayer;
    juce::AudioBuffer<float> mixBuffer;
    std::atomic<double> speed { 1.0 };
    std::atomic<double> sampleRate { 44100.0 };
    std::atomic<int> blockSize { 512 };
    bool registered = false;

    JUCE_DECLARE_NON_COPYABLE (ClipPlayerBase)
};

} // namespace corvane
