#include "engine/AudioServices.h"

#include "engine/ClipPlayerBase.h"
#include "engine/SilentAudioDevice.h"

#include "platform/Platform.h"
#include "platform/SafeXml.h"

#include <cmath>
#include <utility>

namespace corvane
{
namespace
{
    AudioServices* instance = nullptr;

    AudioServices::DeviceTypeFactory& deviceTypeFactory()
    {
        static AudioServices::DeviceTypeFactory factory;
        return factory;
    }

    const juce::String masterVolumeKey ("masterVolume");
    const juce::String followKey ("followSystemAudioDevice");
    const juce::String audioDeviceKey ("audioDevice");
    constexpr int followRetryMs = 250;
    constexpr int maxFollowAttempts = 6;

    float clampVolume (double v)
    {
        // A damaged file may hold "nan"; unity gain is the safe reading.
        if (std::isnan (v))
            return 1.0f;
        return (float) juce::jlimit (0.0, 1.0, v);
    }
}

AudioServices* AudioServices::getInstance()
{
    if (instance == nullptr)
        instance = new AudioServices();
    return instance;
}

AudioServices* AudioServices::getExistingInstance() noexcept
{
    return instance;
}

void AudioServices::deleteInstance()
{
    auto* old = instance;
    instance = nullptr;
    delete old;
}

void AudioServices::setDeviceTypeFactory (DeviceTypeFactory factory)
{
    deviceTypeFactory() = std::move (factory);
}

AudioServices::DeviceTypeFactory AudioServices::getDeviceTypeFactory()
{
    return deviceTypeFactory();
}

void AudioServices::DeviceManager::createAudioDeviceTypes (juce::OwnedArray<juce::AudioIODeviceType>& types)
{
    if (auto& factory = deviceTypeFactory())
    {
        factory (types);
    }
    else
    {
        juce::AudioDeviceManager::createAudioDeviceTypes (types);
        // Last, so that it is only chosen when no real output has a device that opens.
        // It sleeps while no player has anything to play; a player that starts wakes it.
        types.add (new SilentAudioDeviceType ({}, SilentAudioDevice::Driver::ownThread,
                                              [] { return ClipPlayerBase::anyHasSomethingToPlay(); }));
    }
}

juce::File AudioServices::getPreferencesFile()
{
    return platform::getAppDataFolder().getChildFile ("Corvane.preferences");
}

AudioServices::AudioServices()
{
    formatManager.registerBasicFormats();

    // The options' folder name would land in the home folder on Linux; an absolute folder path
    // puts the file where the other settings live.
    const auto folder = platform::getAppDataFolder();
    folder.createDirectory();

    juce::PropertiesFile::Options options;
    options.applicationName = "Corvane";
    options.filenameSuffix = "preferences";
    options.folderName = folder.getFullPathName();
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    xml::openProperties (preferences, options);

    std::unique_ptr<juce::XmlElement> savedDevice;

    if (auto* props = getPreferencesFileObject())
    {
        masterVolume = clampVolume (props->getDoubleValue (masterVolumeKey, 1.0));
        followSystemAudioDevice = props->getBoolValue (followKey, true);
        // The device state is XML inside the file's XML, so it gets the same check.
        savedDevice = xml::parse (props->getValue (audioDeviceKey));
    }

    const auto* setupElement = (savedDevice != nullptr && savedDevice->hasTagName ("DEVICESETUP"))
                                   ? savedDevice.get() : nullptr;

    // No device is no error here: the program then runs silently.
    deviceManager.initialise (0, 2, setupElement, true, {}, nullptr);
    openSilentOutputIfNone();

    if (followSystemAudioDevice && ! followDefaultOutput())
    {
        followAttempts = 0;
        startTimer (followRetryMs);
    }

    followedDeviceName = currentOutputName();
    lastChosenState = chosenStateText();

    listenToDeviceTypes();
    deviceManager.addChangeListener (this);
}

AudioServices::~AudioServices()
{
    stopTimer();
    deviceManager.removeChangeListener (this);

    for (auto* type : deviceManager.getAvailableDeviceTypes())
        type->removeListener (this);
}

bool AudioServices::openSilentOutputIfNone()
{
    if (deviceManager.getCurrentAudioDevice() != nullptr)
        return false;

    for (auto* type : deviceManager.getAvailableDeviceTypes())
    {
        if (type->getTypeName() == SilentAudioDeviceType::name)
        {
            // Not the user's choice: the saved device state stays as it was, so a real device
            // that opens again at the next start is used.
            deviceManager.setCurrentAudioDeviceType (SilentAudioDeviceType::name, false);
            return deviceManager.getCurrentAudioDevice() != nullptr;
        }
    }

    return false;
}

void AudioServices::listenToDeviceTypes()
{
    for (auto* type : deviceManager.getAvailableDeviceTypes())
        type->addListener (this);
}

juce::PropertiesFile* AudioServices::getPreferencesFileObject()
{
    return preferences.getUserSettings();
}

juce::String AudioServices::currentOutputName() const
{
    return deviceManager.getAudioDeviceSetup().outputDeviceName;
}

juce::String AudioServices::chosenStateText() const
{
    if (auto xml = deviceManager.createStateXml())
        return xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    return {};
}

void AudioServices::setMasterVolume (float newVolume)
{
    masterVolume = clampVolume (newVolume);

    for (auto* player : registeredPlayers)
        player->setGain (masterVolume);

    if (auto* props = getPreferencesFileObject())
    {
        props->setValue (masterVolumeKey, (double) masterVolume);
        props->saveIfNeeded();
    }
}

void AudioServices::setFollowSystemAudioDevice (bool shouldFollow)
{
    if (shouldFollow == followSystemAudioDevice)
        return;

    followSystemAudioDevice = shouldFollow;

    if (auto* props = getPreferencesFileObject())
    {
        props->setValue (followKey, shouldFollow);
        props->saveIfNeeded();
    }

    if (shouldFollow && ! followDefaultOutput())
    {
        followAttempts = 0;
        startTimer (followRetryMs);
    }

    if (onFollowChanged)
        onFollowChanged();
}

void AudioServices::addPlayer (juce::AudioSourcePlayer* player)
{
    registeredPlayers.addIfNotAlreadyThere (player);
}

void AudioServices::removePlayer (juce::AudioSourcePlayer* player)
{
    registeredPlayers.removeAllInstancesOf (player);
}

bool AudioServices::followDefaultOutput()
{
    auto* type = deviceManager.getCurrentDeviceTypeObject();
    if (type == nullptr || type->getTypeName() == "ASIO")
        return true;

    type->scanForDevices();
    const auto names = type->getDeviceNames (false);
    const auto defaultIndex = type->getDefaultDeviceIndex (false);
    if (! juce::isPositiveAndBelow (defaultIndex, names.size()))
        return true;

    const auto defaultName = names[defaultIndex];
    const auto oldSetup = deviceManager.getAudioDeviceSetup();
    if (oldSetup.outputDeviceName == defaultName)
        return true;

    auto newSetup = oldSetup;
    newSetup.outputDeviceName = defaultName;
    const auto error = deviceManager.setAudioDeviceSetup (newSetup, false);

    if (error.isEmpty() && deviceManager.getCurrentAudioDevice() != nullptr)
    {
        followedDeviceName = defaultName;
        return true;
    }

    deviceManager.setAudioDeviceSetup (oldSetup, false);
    return false;
}

bool AudioServices::deviceStoppedItself()
{
    // The manager itself only stops a device to close it or to start it again at once; a JACK
    // client is still marked open when its stop is heard.
    auto* device = deviceManager.getCurrentAudioDevice();
    return device != nullptr && ! (device->isOpen() && device->isPlaying());
}

void AudioServices::reopenIfTheDeviceStoppedItself()
{
    // A device can stop itself, as a JACK client does when its server shuts down, without any
    // change of the device list. The transport would stand still on it: it is reopened as the
    // manager reopens an unplugged device, and what cannot be opened plays silently, as when no
    // device could be opened at the start.
    if (! deviceStoppedItself())
        return;

    // One that stops again right after it was reopened is not tried over and over.
    const auto now = juce::Time::getMillisecondCounterHiRes();
    const bool stoppedJustNow = now - lastReopenMs < 2000.0;
    lastReopenMs = now;

    deviceListChangePending = true; // not the user's choice
    deviceManager.closeAudioDevice();

    if (! stoppedJustNow)
        deviceManager.restartLastAudioDevice();

    openSilentOutputIfNone();
}

void AudioServices::audioDeviceListChanged()
{
    deviceListChangePending = true;

    if (followSystemAudioDevice)
    {
        followAttempts = 0;
        startTimer (followRetryMs);
    }
}

void AudioServices::timerCallback()
{
    if (std::exchange (stoppedDevicePending, false))
        reopenIfTheDeviceStoppedItself();

    if (followSystemAudioDevice && ! followDefaultOutput())
    {
        if (++followAttempts < maxFollowAttempts)
            return;
    }

    stopTimer();
}

void AudioServices::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The thread that stopped the device may still be inside it: it is let go before the device.
    if (deviceStoppedItself() && ! stoppedDevicePending)
    {
        stoppedDevicePending = true;
        followAttempts = 0;
        startTimer (followRetryMs);
    }

    // Only a change of the explicitly chosen setup is the user's choice; the manager's own
    // reopening after a device list change, and our switches, leave that setup alone.
    const auto chosen = chosenStateText();
    const bool chosenByUser = chosen != lastChosenState && ! deviceListChangePending;
    lastChosenState = chosen;
    deviceListChangePending = false;

    if (followSystemAudioDevice && chosenByUser)
    {
        const auto name = currentOutputName();
        if (name.isNotEmpty() && name != followedDeviceName)
            setFollowSystemAudioDevice (false);
    }

    if (auto state = deviceManager.createStateXml())
    {
        if (auto* props = getPreferencesFileObject())
        {
            props->setValue (audioDeviceKey, state.get());
            props->saveIfNeeded();
        }
    }
}

} // namespace corvane
