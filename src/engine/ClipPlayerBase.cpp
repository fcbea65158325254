#include "engine/ClipPlayerBase.h"

#include "engine/AudioServices.h"
#include "engine/SilentAudioDevice.h"

#include <cmath>

namespace corvane
{

namespace
{
    // The attached players, asked from the output's thread whether they have anything to play.
    juce::CriticalSection& attachedLock()
    {
        static juce::CriticalSection lock;
        return lock;
    }

    juce::Array<const ClipPlayerBase*>& attachedPlayers()
    {
        static juce::Array<const ClipPlayerBase*> players;
        return players;
    }
}

bool ClipPlayerBase::anyHasSomethingToPlay()
{
    const juce::ScopedLock lock (attachedLock());
    for (auto* player : attachedPlayers())
        if (player->hasSomethingToPlay())
            return true;
    return false;
}

void ClipPlayerBase::wakeOutput()
{
    SilentAudioDevice::wakeSleepingDevices();
}

ClipPlayerBase::~ClipPlayerBase()
{
    // Derived destructors detach first; this only catches a forgotten one.
    jassert (! registered);
}

void ClipPlayerBase::prepareToPlay (int samplesPerBlockExpected, double newSampleRate)
{
    blockSize = samplesPerBlockExpected;
    sampleRate = newSampleRate;
}

void ClipPlayerBase::setSpeed (double newSpeed) noexcept
{
    speed = std::isnan (newSpeed) ? 1.0 : juce::jlimit (0.25, 4.0, newSpeed);
}

void ClipPlayerBase::attachToDevice()
{
    sourcePlayer.setSource (this);

    auto* services = AudioServices::getInstance();
    services->addPlayer (&sourcePlayer);
    sourcePlayer.setGain (services->getMasterVolume());
    services->getDeviceManager().addAudioCallback (&sourcePlayer);
    registered = true;

    {
        const juce::ScopedLock lock (attachedLock());
        attachedPlayers().addIfNotAlreadyThere (this);
    }
    wakeOutput();
}

void ClipPlayerBase::detachFromDevice()
{
    if (! registered)
        return;

    {
        // Before the derived part goes: it answers whether it has something to play.
        const juce::ScopedLock lock (attachedLock());
        attachedPlayers().removeFirstMatchingValue (this);
    }

    // After shutdown the services are gone, and with them the device that called us.
    if (auto* services = AudioServices::getExistingInstance())
    {
        services->getDeviceManager().removeAudioCallback (&sourcePlayer);
        services->removePlayer (&sourcePlayer);
    }

    sourcePlayer.setSource (nullptr);
    registered = false;
}

} // namespace corvane
