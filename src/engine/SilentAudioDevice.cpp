/*
 * Drives an audio callback with no real hardware, at the pace of a millisecond clock, and throws
 * the output away. BlockPacer turns the time since its anchor into a count of due blocks.
 * SilentAudioDevice holds the callback under callbackLock and, for each due block, renders into a
 * scratch buffer that is then discarded. With Driver::ownThread, a high-priority thread loops over
 * processDueBlocks and short waits, and sleeps without limit while hasWork reports nothing to
 * play; a process-wide list of running devices lets wakeSleepingDevices notify those threads.
 * SilentAudioDeviceType offers the single output name and creates devices that share its clock,
 * driver and work query.
 */
#include "engine/SilentAudioDevice.h"

#include "platform/Platform.h"

#include <cmath>
#include <utility>

namespace corvane
{

// At 48 kHz with 512-sample blocks this gives 1000 * 512 / 48000 = 10.67 ms per block.
BlockPacer::BlockPacer (double sampleRate, int blockSize) noexcept
    : blockMs (1000.0 * blockSize / sampleRate)
{
}

void BlockPacer::start (double nowMs) noexcept
{
    // Taking from zero means the block at the anchor itself falls due at once, because
    // takeDueBlocks counts floor(elapsed / blockMs) + 1.
    anchorMs = nowMs;
    taken = 0;
}

int BlockPacer::takeDueBlocks (double nowMs) noexcept
{
    // A clock that is not finite or that runs backwards gives nothing and leaves the count as it
    // was, so no block is rendered or lost.
    if (! std::isfinite (nowMs) || nowMs < anchorMs)
        return 0;

    // The small allowance keeps a block that falls due exactly now from slipping to the next turn.
    const auto dueByNow = (juce::int64) std::floor ((nowMs - anchorMs) / blockMs + 1.0e-9) + 1;
    // Example: 25 ms after the anchor with 10.67 ms blocks, dueByNow = floor(2.34) + 1 = 3; with 1
    // block taken, 2 are due now.
    auto due = dueByNow - taken;

    if (due <= 0)
        return 0;

    // Example: after a 100 ms stall with 1 block taken, dueByNow is 10 and 9 are due, which is
    // more than 8, so the anchor is moved back.
    if (due > maxCatchUpBlocks)
    {
        // Too far behind to catch up unheard: one block now, the next a block length later.
        anchorMs = nowMs - (double) taken * blockMs;
        due = 1;
    }

    // The count is always measured from one fixed anchor rather than added up step by step, so
    // rounding never builds into drift.
    taken += due;
    return (int) due;
}

double BlockPacer::getNextDueMs() const noexcept
{
    return anchorMs + (double) taken * blockMs;
}

//==============================================================================
namespace
{
    // The devices whose thread runs, so that a player starting anywhere can wake them.
    juce::CriticalSection& runningDevicesLock()
    {
        // Function-local statics are built on first use, and C++ makes that first build
        // thread-safe.
        static juce::CriticalSection lock;
        return lock;
    }

    juce::Array<juce::Thread*>& runningDevices()
    {
        static juce::Array<juce::Thread*> devices;
        return devices;
    }
}

SilentAudioDevice::SilentAudioDevice (const juce::String& deviceName, const juce::String& deviceTypeName,
                                      std::function<double()> clockMs, Driver driverToUse,
                                      std::function<bool()> hasWorkToDo)
    : juce::AudioIODevice (deviceName, deviceTypeName),
      juce::Thread ("Silent output"),   // under 16 characters, so the system shows it
      clock (clockMs ? std::move (clockMs) : std::function<double()> (&platform::getMillisecondCounterHiRes)),
      driver (driverToUse),
      hasWork (std::move (hasWorkToDo))
{
}

void SilentAudioDevice::wakeSleepingDevices()
{
    // stop takes a device off the list under this same lock before it stops the thread, so a
    // device is only notified while its thread is still running.
    const juce::ScopedLock lock (runningDevicesLock());
    for (auto* device : runningDevices())
        device->notify();
}

SilentAudioDevice::~SilentAudioDevice()
{
    // close also stops the thread and sends audioDeviceStopped before the members are destroyed.
    close();
}

juce::String SilentAudioDevice::open (const juce::BigInteger&, const juce::BigInteger& outputChannels, double, int)
{
    close();
    activeOutputs = outputChannels;
    // Only bits 0 and 1 (Left, Right) are kept. Example: 0b1111 has highest bit 3, so two bits
    // from index 2 are cleared, leaving 0b0011. The requested rate and block size are ignored,
    // because the fixed 48 kHz and 512 always apply.
    activeOutputs.setRange (2, juce::jmax (0, activeOutputs.getHighestBit() + 1 - 2), false);
    opened = true;
    return {};
}

void SilentAudioDevice::close()
{
    stop();
    opened = false;
}

void SilentAudioDevice::start (juce::AudioIODeviceCallback* newCallback)
{
    if (! opened || newCallback == nullptr)
        return;

    // The previous callback receives audioDeviceStopped before the new one is told it is about to
    // start.
    stop();
    newCallback->audioDeviceAboutToStart (this);

    {
        const juce::ScopedLock lock (callbackLock);
        callback = newCallback;
        // The pacer restarts under the lock that processDueBlocks takes, so the first block is due
        // on the next check.
        pacer.start (clock());
    }

    if (driver == Driver::ownThread)
    {
        // Listed first, so that no wake is lost while the thread starts.
        {
            const juce::ScopedLock lock (runningDevicesLock());
            runningDevices().addIfNotAlreadyThere (this);
        }
        // A manual device starts no thread, and nothing renders until its owner calls
        // processDueBlocks.
        startThread (juce::Thread::Priority::high);
    }
}

void SilentAudioDevice::stop()
{
    if (driver == Driver::ownThread)
    {
        {
            const juce::ScopedLock lock (runningDevicesLock());
            runningDevices().removeFirstMatchingValue (this);
        }
        // Waits up to two seconds for run to return.
        stopThread (2000);
    }

    juce::AudioIODeviceCallback* old = nullptr;

    {
        const juce::ScopedLock lock (callbackLock);
        // The callback is swapped out under the lock, but audioDeviceStopped runs outside it; once
        // callback is null, processDueBlocks renders nothing more.
        old = std::exchange (callback, nullptr);
    }

    if (old != nullptr)
        old->audioDeviceStopped();
}

bool SilentAudioDevice::isPlaying()
{
    const juce::ScopedLock lock (callbackLock);
    return callback != nullptr;
}

int SilentAudioDevice::processDueBlocks()
{
    // The lock is held across the whole batch, so start and stop cannot swap the callback in the
    // middle of it.
    const juce::ScopedLock lock (callbackLock);

    if (callback == nullptr)
        return 0;

    const auto due = pacer.takeDueBlocks (clock());

    for (int i = 0; i < due; ++i)
        renderBlock();

    return due;
}

void SilentAudioDevice::renderBlock()
{
    // The callback gets no inputs and two cleared output channels of 512 samples each.
    scratch.clear();
    juce::AudioIODeviceCallbackContext context;
    callback->audioDeviceIOCallbackWithContext (nullptr, 0, scratch.getArrayOfWritePointers(),
                                                scratch.getNumChannels(), blockSize, context);
}

void SilentAudioDevice::run()
{
    while (! threadShouldExit())
    {
        // An empty hasWork counts as always having work.
        if (hasWork && ! hasWork())
        {
            // Nothing to play: sleep until something starts (a wake that came first ends the
            // wait at once), then pace afresh from now, so the first block runs without delay.
            sleeping = true;
            wait (-1);
            sleeping = false;

            const juce::ScopedLock lock (callbackLock);
            pacer.start (clock());
            continue;
        }

        // With no callback this renders nothing, but the loop still waits below.
        processDueBlocks();

        // Example: a next block 7.3 ms ahead waits 8 ms, an overdue one waits 1 ms, and anything
        // past 20 ms is cut to 20 ms.
        double waitMs = 0.0;
        {
            const juce::ScopedLock lock (callbackLock);
            waitMs = pacer.getNextDueMs() - clock();
        }

        // Short waits keep the pace close without spinning; a clock that jumps is caught next turn.
        wait (juce::jlimit (1, 20, (int) std::ceil (waitMs)));
    }
}

//==============================================================================
const juce::String SilentAudioDeviceType::name ("No output (silent)");

// The default type uses the platform clock, its own thread and no work query.
SilentAudioDeviceType::SilentAudioDeviceType()
    : SilentAudioDeviceType ({}, SilentAudioDevice::Driver::ownThread)
{
}

SilentAudioDeviceType::SilentAudioDeviceType (std::function<double()> clockMs, SilentAudioDevice::Driver driverToUse,
                                              std::function<bool()> hasWorkToDo)
    : juce::AudioIODeviceType (name), clock (std::move (clockMs)), driver (driverToUse), hasWork (std::move (hasWorkToDo))
{
}

juce::StringArray SilentAudioDeviceType::getDeviceNames (bool wantInputNames) const
{
    return wantInputNames ? juce::StringArray() : juce::StringArray (name);
}

int SilentAudioDeviceType::getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const
{
    // Matches by name alone, so any output device with this name is index 0.
    return (device != nullptr && ! asInput && device->getName() == name) ? 0 : -1;
}

juce::AudioIODevice* SilentAudioDeviceType::createDevice (const juce::String& outputDeviceName, const juce::String&)
{
    // Any other name gives nullptr; as with any AudioIODeviceType, the caller owns the returned
    // device.
    if (outputDeviceName != name)
        return nullptr;

    return new SilentAudioDevice (name, name, clock, driver, hasWork);
}

} // namespace corvane
