/*
 * Checks the audio services singleton. It saves master volume, device choice and the "follow
 * system device" flag to a preferences file, and reads them back after being recreated. Volume is
 * clamped and passed to every clip player. While following is on, a change of the default device
 * is retried on a timer, up to six attempts. The tests use the fixture's fake device type and
 * trigger its notifications and timer callbacks by hand. `deleteInstance` followed by `services()`
 * stands in for a restart that rereads the saved file.
 */
#include "engine/AudioServices.h"
#include "engine/SoundClipPlayer.h"
#include "engine/FakeAudioDevice.h"
#include "model/SoundClip.h"

namespace corvane::test
{
namespace
{
    // Opens the preferences file as a separate XML properties object. Its values are therefore
    // those on disk, not those held by the services.
    juce::PropertiesFile readPreferences()
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        return juce::PropertiesFile (AudioServices::getPreferencesFile(), options);
    }

    // Copies the current setup and changes only the output name, so the other device settings stay
    // as they are.
    juce::AudioDeviceManager::AudioDeviceSetup setupWithOutput (juce::AudioDeviceManager& dm, const juce::String& name)
    {
        auto setup = dm.getAudioDeviceSetup();
        setup.outputDeviceName = name;
        return setup;
    }
}

TEST_F (AudioServicesTest, OpensTheDefaultDeviceAndKeepsSettingsAcrossRuns)
{
    ASSERT_NE (currentDevice(), nullptr);
    EXPECT_EQ (currentDevice()->getName(), "A");
    EXPECT_FLOAT_EQ (services().getMasterVolume(), 1.0f);
    EXPECT_TRUE (services().getFollowSystemAudioDevice());

    services().setMasterVolume (0.25f);
    services().setFollowSystemAudioDevice (false);
    auto& dm = services().getDeviceManager();
    // An empty string from setAudioDeviceSetup means the device manager reported no error.
    ASSERT_TRUE (dm.setAudioDeviceSetup (setupWithOutput (dm, "B"), true).isEmpty());
    deliverChanges();

    {
        auto saved = readPreferences();
        EXPECT_DOUBLE_EQ (saved.getDoubleValue ("masterVolume"), 0.25);
        EXPECT_FALSE (saved.getBoolValue ("followSystemAudioDevice", true));
        auto device = saved.getXmlValue ("audioDevice");
        ASSERT_NE (device, nullptr);
        EXPECT_TRUE (device->hasTagName ("DEVICESETUP"));
        EXPECT_EQ (device->getStringAttribute ("audioOutputDeviceName"), "B");
    }

    // The instance created after deletion must come back with volume 0.25, following off and
    // device B, all read from the saved file.
    AudioServices::deleteInstance();
    EXPECT_FLOAT_EQ (services().getMasterVolume(), 0.25f);
    EXPECT_FALSE (services().getFollowSystemAudioDevice());
    ASSERT_NE (currentDevice(), nullptr);
    EXPECT_EQ (currentDevice()->getName(), "B");
}

TEST_F (AudioServicesTest, DamagedOrOddPreferencesGiveSafeValues)
{
    struct Case
    {
        const char* what;
        juce::String fileText;
        float volume;
        bool follow;
        juce::String device;
    };

    const juce::String head ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>");
    const juce::String noFollow ("<VALUE name=\"followSystemAudioDevice\" val=\"0\"/>");
    const juce::String chooseB ("deviceType=\"Fake\" audioOutputDeviceName=\"B\" audioInputDeviceName=\"\"");

    // Each row is the raw text of the preferences file and the values expected after loading it.
    // Out-of-range volumes are clamped and NaN gives 1. Unreadable or truncated files give the
    // defaults. A device element other than DEVICESETUP, or one naming an absent device "Z",
    // leaves device A, while a saved "no follow" still holds.
    const Case cases[] = {
        { "volume above 1", head + "<VALUE name=\"masterVolume\" val=\"1.7\"/></PROPERTIES>", 1.0f, true, "A" },
        { "volume below 0", head + "<VALUE name=\"masterVolume\" val=\"-0.2\"/></PROPERTIES>", 0.0f, true, "A" },
        { "volume not a number", head + "<VALUE name=\"masterVolume\" val=\"nan\"/></PROPERTIES>", 1.0f, true, "A" },
        { "not XML at all", "\x01\x02garbage <<< PROPERTIES", 1.0f, true, "A" },
        { "truncated XML", head + "<VALUE name=\"masterVol", 1.0f, true, "A" },
        { "saved device used", head + noFollow + "<VALUE name=\"audioDevice\"><DEVICESETUP " + chooseB + "/></VALUE></PROPERTIES>", 1.0f, false, "B" },
        { "device element of another kind", head + noFollow + "<VALUE name=\"audioDevice\"><OTHER " + chooseB + "/></VALUE></PROPERTIES>", 1.0f, false, "A" },
        { "instruction inside an element", head + "<?x?>t</PROPERTIES>", 1.0f, true, "A" },
        { "saved device text the parser would loop on", head + noFollow
              + "<VALUE name=\"audioDevice\" val=\"&lt;DEVICESETUP " + chooseB.replace ("\"", "&quot;")
              + "&gt;&lt;?x?&gt;t&lt;/DEVICESETUP&gt;\"/></PROPERTIES>", 1.0f, false, "A" },
        { "a foreign value the parser would loop on", head + noFollow
              + "<VALUE name=\"fromAnotherVersion\" val=\"&lt;a&gt;&lt;?x?&gt;t&lt;/a&gt;\"/></PROPERTIES>", 1.0f, false, "A" },
        { "saved device missing", head + noFollow + "<VALUE name=\"audioDevice\"><DEVICESETUP deviceType=\"Fake\" audioOutputDeviceName=\"Z\"/></VALUE></PROPERTIES>", 1.0f, false, "A" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The instance is dropped before the file is replaced, so the next `services()` call reads
        // this case's text.
        AudioServices::deleteInstance();
        appDataFolder.createDirectory();
        ASSERT_TRUE (AudioServices::getPreferencesFile().replaceWithText (c.fileText));

        EXPECT_FLOAT_EQ (services().getMasterVolume(), c.volume);
        EXPECT_EQ (services().getFollowSystemAudioDevice(), c.follow);
        ASSERT_NE (currentDevice(), nullptr);
        EXPECT_EQ (currentDevice()->getName(), c.device);

        // The next write neither stalls on what was read nor loses what was set.
        services().setMasterVolume (0.5f);
        // A default of 9.0 would show that the key was missing, so 0.5 proves the write happened.
        EXPECT_DOUBLE_EQ (readPreferences().getDoubleValue ("masterVolume", 9.0), 0.5);
    }
}

TEST_F (AudioServicesTest, WithoutAnyUsableDeviceEverythingStillWorks)
{
    for (const bool devicesListed : { false, true })
    {
        // The two passes differ in whether any devices are listed at all or only ones that cannot
        // be opened. Neither pass yields a current device.
        SCOPED_TRACE (devicesListed ? "devices that cannot be opened" : "no devices");
        AudioServices::deleteInstance();
        initialBroken = { "A", "B" };
        useFakeDevices ("Fake", devicesListed);
        EXPECT_EQ (services().getDeviceManager().getCurrentAudioDevice(), nullptr);

        // Following keeps trying a while, then gives up quietly.
        for (int i = 0; i < 6; ++i)
            services().timerCallback();
        EXPECT_FALSE (services().isTimerRunning());

        SoundClipPlayer player;
        services().setMasterVolume (0.5f);
        EXPECT_FLOAT_EQ (player.getSourcePlayer().getGain(), 0.5f);
        EXPECT_TRUE (readPreferences().containsKey ("masterVolume"));
        // Even with no device, master volume reaches the player and is saved, and a play request
        // still returns a non-zero value.
        EXPECT_NE (player.play ({}, {}), 0u);
    }
}

TEST_F (AudioServicesTest, MasterVolumeIsClampedAndReachesEveryPlayer)
{
    SoundClipPlayer first;
    services().setMasterVolume (0.3f);
    SoundClipPlayer second;

    // A player created before the volume change and one created after it both carry the same gain.
    EXPECT_FLOAT_EQ (first.getSourcePlayer().getGain(), 0.3f);
    EXPECT_FLOAT_EQ (second.getSourcePlayer().getGain(), 0.3f);

    services().setMasterVolume (2.0f);
    EXPECT_FLOAT_EQ (services().getMasterVolume(), 1.0f);
    EXPECT_FLOAT_EQ (second.getSourcePlayer().getGain(), 1.0f);

    // NaN leaves the volume at 1.0 here.
    services().setMasterVolume (std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (services().getMasterVolume(), 1.0f);

    services().setMasterVolume (-1.0f);
    EXPECT_FLOAT_EQ (first.getSourcePlayer().getGain(), 0.0f);
    // -1 clamps to 0, which is also what is saved.
    EXPECT_DOUBLE_EQ (readPreferences().getDoubleValue ("masterVolume", 9.0), 0.0);
}

TEST_F (AudioServicesTest, ChoosingAnotherDeviceSwitchesFollowingOff)
{
    int notified = 0;
    services().onFollowChanged = [&] { ++notified; };
    auto& dm = services().getDeviceManager();

    // Picking a device through the manager itself turns following off, notifies once and saves the
    // flag.
    ASSERT_TRUE (dm.setAudioDeviceSetup (setupWithOutput (dm, "B"), true).isEmpty());
    deliverChanges();

    EXPECT_FALSE (services().getFollowSystemAudioDevice());
    EXPECT_EQ (notified, 1);
    EXPECT_FALSE (readPreferences().getBoolValue ("followSystemAudioDevice", true));
    EXPECT_EQ (currentDevice()->getName(), "B");
}

TEST_F (AudioServicesTest, TheManagersOwnReopeningKeepsFollowing)
{
    auto& dm = services().getDeviceManager();

    // The user once chose B; following back on returns to the default A.
    ASSERT_TRUE (dm.setAudioDeviceSetup (setupWithOutput (dm, "B"), true).isEmpty());
    deliverChanges();
    services().setFollowSystemAudioDevice (true);
    deliverChanges();
    ASSERT_TRUE (services().getFollowSystemAudioDevice());
    ASSERT_EQ (currentDevice()->getName(), "A");

    // A is unplugged: the manager reopens the last chosen device by itself.
    fakeType->setDevices ({ "B" }, 0);
    deliverChanges();

    ASSERT_NE (currentDevice(), nullptr);
    EXPECT_EQ (currentDevice()->getName(), "B");
    EXPECT_TRUE (services().getFollowSystemAudioDevice());
    EXPECT_TRUE (readPreferences().getBoolValue ("followSystemAudioDevice", false));

    // The list change starts the follow timer. A single callback stops it, with B kept.
    EXPECT_TRUE (services().isTimerRunning());
    services().timerCallback();
    EXPECT_FALSE (services().isTimerRunning());
}

TEST_F (AudioServicesTest, AnAsioDeviceIsNeverSwitched)
{
    // With the fake type called "ASIO", following never starts the timer and never leaves device
    // A, even when the default index points elsewhere.
    useFakeDevices ("ASIO");
    ASSERT_EQ (currentDevice()->getName(), "A");

    services().setFollowSystemAudioDevice (false);
    fakeType->defaultIndex = 1;
    services().setFollowSystemAudioDevice (true);
    EXPECT_FALSE (services().isTimerRunning());

    services().audioDeviceListChanged();
    services().timerCallback();
    EXPECT_FALSE (services().isTimerRunning());
    EXPECT_EQ (currentDevice()->getName(), "A");
}

TEST_F (AudioServicesTest, ABrokenDefaultDeviceIsRetriedSixTimesAndTheOldOneKept)
{
    ASSERT_EQ (currentDevice()->getName(), "A");
    fakeType->broken = { "B" };
    fakeType->setDevices ({ "A", "B" }, 1);
    ASSERT_TRUE (services().isTimerRunning());

    // The timer keeps running after attempts 1 to 5 and stops after the sixth. Device A stays
    // current and open throughout.
    for (int attempt = 1; attempt <= 6; ++attempt)
    {
        services().timerCallback();
        EXPECT_EQ (services().isTimerRunning(), attempt < 6) << "attempt " << attempt;
        ASSERT_NE (currentDevice(), nullptr);
        EXPECT_EQ (currentDevice()->getName(), "A");
        EXPECT_TRUE (currentDevice()->isOpen());
    }

    deliverChanges();
    EXPECT_TRUE (services().getFollowSystemAudioDevice());

    // Once the default works, the next list change switches to it.
    fakeType->broken.clear();
    fakeType->setDevices ({ "A", "B" }, 1);
    services().timerCallback();
    EXPECT_FALSE (services().isTimerRunning());
    EXPECT_EQ (currentDevice()->getName(), "B");
    deliverChanges();
    EXPECT_TRUE (services().getFollowSystemAudioDevice());
}

TEST_F (AudioServicesTest, FollowingOnWhileTheDefaultIsInUseChangesNothing)
{
    services().setFollowSystemAudioDevice (false);
    auto* before = currentDevice();
    int notified = 0;
    services().onFollowChanged = [&] { ++notified; };

    // Turning following on twice notifies only once. The default is already in use, so no timer
    // starts and the device object is unchanged.
    services().setFollowSystemAudioDevice (true);
    services().setFollowSystemAudioDevice (true);

    EXPECT_EQ (notified, 1);
    EXPECT_FALSE (services().isTimerRunning());
    EXPECT_EQ (currentDevice(), before);
}

} // namespace corvane::test

namespace corvane::test
{

// The services are deleted while a registered player still exists. Destroying that player
// afterwards must not bring the singleton back.
TEST_F (AudioServicesTest, APlayerOutlivingTheServicesDetachesSafely)
{
    auto player = std::make_unique<SoundClipPlayer>();
    ASSERT_TRUE (player->isRegistered());
    AudioServices::deleteInstance();
    EXPECT_EQ (AudioServices::getExistingInstance(), nullptr);
    player.reset();
    EXPECT_EQ (AudioServices::getExistingInstance(), nullptr);
}

} // namespace corvane::test
