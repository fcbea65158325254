#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <functional>
#include <memory>

namespace corvane
{

/** The one process-wide audio object: the device manager every clip player plays through, the
    format manager and thumbnail cache for sound files, and the audio preferences file. Created on
    first use on the message thread, deleted by the application at shutdown. */
class AudioServices : public juce::AudioIODeviceType::Listener,
                      public juce::ChangeListener,
                      public juce::Timer
{
public:
    static AudioServices* getInstance();
    static void deleteInstance();

    /** The instance when one exists; never creates it (for players going away after shutdown). */
    static AudioServices* getExistingInstance() noexcept;

    /** Supplies the device types of instances created afterwards; an empty function restores the
        platform's own. Tests use it so that no real device is ever opened by accident. */
    using DeviceTypeFactory = std::function<void (juce::OwnedArray<juce::AudioIODeviceType>&)>;
    static void setDeviceTypeFactory (DeviceTypeFactory factory);
    static DeviceTypeFactory getDeviceTypeFactory();

    virtual ~AudioServices() override;

    void setMasterVolume (float newVolume);
    float getMasterVolume() const noexcept { return masterVolume; }

    void setFollowSystemAudioDevice (bool shouldFollow);
    bool getFollowSystemAudioDevice() const noexcept { return followSystemAudioDevice; }

    void addPlayer (juce::AudioSourcePlayer* player);
    void removePlayer (juce::AudioSourcePlayer* player);

    juce::AudioDeviceManager& getDeviceManager() noexcept { return deviceManager; }
    juce::AudioFormatManager& getFormatManager() noexcept { return formatManager; }
    juce::AudioThumbnailCache& getThumbnailCache() noexcept { return thumbnailCache; }

    /** The preferences file in the application data folder. */
    static juce::File getPreferencesFile();

    /** Called after the follow setting changed, also when choosing a device switched it off. */
    std::function<void()> onFollowChanged;

private:
    AudioServices();

    class DeviceManager : public juce::AudioDeviceManager
    {
    public:
        void createAudioDeviceTypes (juce::OwnedArray<juce::AudioIODeviceType>& types) override;
    };

public:
    void audioDeviceListChanged() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;

private:
    bool followDefaultOutput();
    /** Opens the silent output when no device is open and the device types offer it. */
    bool openSilentOutputIfNone();
    bool deviceStoppedItself();
    void reopenIfTheDeviceStoppedItself();
    void listenToDeviceTypes();
    juce::String currentOutputName() const;
    juce::String chosenStateText() const;
    juce::PropertiesFile* getPreferencesFileObject();

    juce::AudioFormatManager formatManager;
    juce::AudioThumbnailCache thumbnailCache { 128 };
    DeviceManager deviceManager;
    juce::ApplicationProperties preferences;
    juce::Array<juce::AudioSourcePlayer*> registeredPlayers;
    float masterVolume = 1.0f;
    bool followSystemAudioDevice = true;
    juce::String followedDeviceName;
    int followAttempts = 0;

    // What the device manager last held as the user's explicit choice, and whether a device list
    // change is pending: the manager reopens devices by itself then, which is no choice of the user.
    juce::String lastChosenState;
    bool deviceListChangePending = false;
    bool stoppedDevicePending = false; // a device stopped itself: reopened at the next tick
    double lastReopenMs = -1.0e9;      // when a device that stopped itself was last reopened

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioServices)
};

} // namespace corvane
