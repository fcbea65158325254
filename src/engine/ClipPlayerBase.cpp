#include "engine/ClipPlayerBase.h"

#include "engine/AudioServices.h"

#include <cmath>

namespace corvane
{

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
}

void ClipPlayerBase::detachFromDevice()
{
    if (! registered)
        return;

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
