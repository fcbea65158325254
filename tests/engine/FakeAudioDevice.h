#pragma once

#include "engine/AudioServices.h"
#include "engine/SilentAudioDevice.h"
#include "support/TestSupport.h"

#include <juce_audio_devices/juce_audio_devices.h>

namespace corvane::test
{

/** An output device without a thread: the test drives its callback block by block. */
class FakeAudioDevice : public juce::AudioIODevice
{
public:
    FakeAudioDevice (const juce::String& deviceName, const juce::String& deviceType, bool failsToOpen)
        : juce::AudioIODevice (deviceName, deviceType), fails (failsToOpen) {}

    ~FakeAudioDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override { return { "Left", "Right" }; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return { 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 256 }; }
    int getDefaultBufferSize() override { return 256; }

    juce::String open (const juce::BigInteger&, const juce::BigInteger&, double, int) override
    {
        if (fails)
            return "cannot open " + getName();
        opened = true;
        return {};
    }

    void close() override { stop(); opened = false; }
    bool isOpen() override { return opened; }

    void start (juce::AudioIODeviceCallback* cb) override
    {
        if (cb != nullptr)
            cb->audioDeviceAboutToStart (this);
        callback = cb;
    }

    void stop() override
    {
        if (auto* cb = std::exchange (callback, nullptr))
            cb->audioDeviceStopped();
    }

    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return 256; }
    double getCurrentSampleRate() override { return 48000.0; }
    int getCurrentBitDepth() override { return 16; }
    juce::BigInteger getActiveOutputChannels() const override { return juce::BigInteger (3); }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    /** Runs one block through the callback into the given stereo buffer. */
    void pump (juce::AudioBuffer<float>& out)
    {
        if (callback == nullptr)
            return;
        juce::AudioIODeviceCallbackContext context;
        callback->audioDeviceIOCallbackWithContext (nullptr, 0, out.getArrayOfWritePointers(),
                                                    out.getNumChannels(), out.getNumSamples(), context);
    }

private:
    bool fails = false;
    bool opened = false;
    juce::AudioIODeviceCallback* callback = nullptr;
};

/** A device type whose list, default and broken devices a test sets. */
class FakeDeviceType : public juce::AudioIODeviceType
{
public:
    explicit FakeDeviceType (const juce::String& name = "Fake") : juce::AudioIODeviceType (name) {}

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool wantInputNames) const override
    {
        return wantInputNames ? juce::StringArray() : devices;
    }
    int getDefaultDeviceIndex (bool forInput) const override { return forInput ? -1 : defaultIndex; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override
    {
        return (device == nullptr || asInput) ? -1 : devices.indexOf (device->getName());
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }

    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String&) override
    {
        if (! devices.contains (outputName))
            return nullptr;
        lastCreated = new FakeAudioDevice (outputName, getTypeName(), broken.contains (outputName));
        return lastCreated;
    }

    /** Changes the list and tells the listeners, as a plugged or unplugged device would. */
    void setDevices (const juce::StringArray& names, int newDefault)
    {
        devices = names;
        defaultIndex = newDefault;
        callDeviceChangeListeners();
    }

    juce::StringArray devices { "A", "B" };
    juce::StringArray broken;
    int defaultIndex = 0;
    FakeAudioDevice* lastCreated = nullptr; // owned by the device manager
};

/** Each test gets fresh audio services over fake devices, with preferences in a temp folder. */
class AudioServicesTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        previousFactory = AudioServices::getDeviceTypeFactory();
        AudioServices::deleteInstance();
        useFakeDevices();
    }

    void TearDown() override
    {
        AudioServices::deleteInstance();
        AudioServices::setDeviceTypeFactory (previousFactory);
        TempFolderTest::TearDown();
    }

    /** Instances created afterwards see one fake type; withDevices false gives no device at all
        (apart from the silent output when the test asks for it). */
    void useFakeDevices (const juce::String& typeName = "Fake", bool withDevices = true)
    {
        fakeType = nullptr;
        AudioServices::setDeviceTypeFactory ([this, typeName, withDevices] (juce::OwnedArray<juce::AudioIODeviceType>& types)
        {
            if (withDevices)
            {
                fakeType = new FakeDeviceType (typeName);
                fakeType->devices = initialDevices;
                fakeType->defaultIndex = initialDefault;
                fakeType->broken = initialBroken;
                types.add (fakeType);
            }

            // Driven by the test through processDueBlocks, never by a thread of its own.
            if (withSilentOutput)
                types.add (new SilentAudioDeviceType ({}, SilentAudioDevice::Driver::manual));
        });
    }

    AudioServices& services() { return *AudioServices::getInstance(); }

    FakeAudioDevice* currentDevice()
    {
        return dynamic_cast<FakeAudioDevice*> (services().getDeviceManager().getCurrentAudioDevice());
    }

    /** Delivers the device manager's change messages now, as the message loop would. */
    void deliverChanges() { services().getDeviceManager().dispatchPendingMessages(); }

    AudioServices::DeviceTypeFactory previousFactory;
    FakeDeviceType* fakeType = nullptr;
    juce::StringArray initialDevices { "A", "B" };
    juce::StringArray initialBroken;
    int initialDefault = 0;
    bool withSilentOutput = false; // the silent output type after the fake one
};

} // namespace corvane::test
