/*
 * Tests the audio settings page against the shared audio services, which SetUp builds over fake
 * devices before any page exists. The volume slider sets the master gain of added players and
 * saves it to the preferences file. It snaps near full volume while dragged. The follow switch
 * stays in step with the services both ways. Selector labels carry tooltips and the page height
 * tracks the selector. A silent output is listed when no real output exists. Each test makes its
 * own page with makePage(), and TearDown drops it before the services.
 */
#include "app/settings/AudioSettingsPage.h"
#include "engine/AudioServices.h"
#include "engine/FakeAudioDevice.h"

namespace corvane
{
namespace
{
    class AudioSettingsPageTest : public test::AudioServicesTest
    {
    protected:
        void SetUp() override
        {
            AudioServicesTest::SetUp();
            services();   // made before the page, over the fake devices
        }

        void TearDown() override
        {
            // The page is reset before the base TearDown so that it never outlives the fixture's
            // services.
            page.reset();
            AudioServicesTest::TearDown();
        }

        void makePage()
        {
            page = std::make_unique<AudioSettingsPanel>();
            page->setSize (572, 700);
        }

        double savedVolume()
        {
            // Reads the preferences file afresh on each call, so a value seen here was written to
            // disk, not only held in memory. A result of -1 means the key is absent.
            juce::PropertiesFile file (AudioServices::getPreferencesFile(), {});
            return file.getDoubleValue ("masterVolume", -1.0);
        }

        std::unique_ptr<AudioSettingsPanel> page;
    };
}

TEST_F (AudioSettingsPageTest, VolumeIsAppliedToPlayersAndSavedAtOnce)
{
    juce::AudioSourcePlayer player;
    services().addPlayer (&player);
    makePage();

    auto& slider = page->getVolumeSlider();
    EXPECT_DOUBLE_EQ (slider.getValue(), 1.0);
    EXPECT_EQ (page->getValueLabel().getText(), "100%");

    // sendNotificationSync runs the slider's handler before setValue returns, so the gain, the
    // player and the saved value can be checked straight after.
    slider.setValue (0.25, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (services().getMasterVolume(), 0.25f);
    EXPECT_FLOAT_EQ (player.getGain(), 0.25f);
    EXPECT_NEAR (savedVolume(), 0.25, 1.0e-6);
    EXPECT_EQ (page->getValueLabel().getText(), "50%");   // the skewed position, not the gain

    slider.setValue (0.0, juce::sendNotificationSync);
    EXPECT_EQ (page->getValueLabel().getText(), "0%");
    EXPECT_NEAR (savedVolume(), 0.0, 1.0e-6);

    services().removePlayer (&player);
}

TEST_F (AudioSettingsPageTest, DraggingNearFullVolumeSnapsToIt)
{
    makePage();
    auto& slider = page->getVolumeSlider();
    // Only while dragging: 0.97 snaps to 1.0, but 0.95 stays as it is, so the snap threshold lies
    // between 0.95 and 0.97. The same 0.97 with notDragging is left alone.
    EXPECT_DOUBLE_EQ (slider.snapValue (0.97, juce::Slider::absoluteDrag), 1.0);
    EXPECT_DOUBLE_EQ (slider.snapValue (0.95, juce::Slider::absoluteDrag), 0.95);
    EXPECT_DOUBLE_EQ (slider.snapValue (0.97, juce::Slider::notDragging), 0.97);
}

TEST_F (AudioSettingsPageTest, FollowSwitchFollowsTheServicesBothWays)
{
    services().setFollowSystemAudioDevice (false);
    makePage();
    auto& follow = page->getFollowSwitch();
    EXPECT_FALSE (follow.getToggleState());

    // The toggle is set without a notification and followClicked() is called by hand, which stands
    // in for a user's click.
    follow.setToggleState (true, juce::dontSendNotification);
    page->followClicked();
    EXPECT_TRUE (services().getFollowSystemAudioDevice());

    // Something else turning following off (choosing a device) reaches the switch.
    services().setFollowSystemAudioDevice (false);
    EXPECT_FALSE (follow.getToggleState());

    page.reset();
    // Destroying the page must clear the services' onFollowChanged, so that no callback into the
    // freed page is left behind.
    EXPECT_FALSE ((bool) services().onFollowChanged);
}

TEST_F (AudioSettingsPageTest, SelectorRowsGetTooltipsAndTheHeightFollowsTheSelector)
{
    // Two device types, so that switching the type makes the selector rebuild its rows.
    AudioServices::deleteInstance();
    // The old instance is deleted first, so the services made from here on are built by this
    // factory and have both types.
    AudioServices::setDeviceTypeFactory ([] (juce::OwnedArray<juce::AudioIODeviceType>& types)
    {
        types.add (new test::FakeDeviceType ("Fake"));
        types.add (new test::FakeDeviceType ("Other"));
    });
    makePage();
    auto& selector = page->getDeviceSelector();
    // The type change is dispatched and messages are pumped so that the selector has rebuilt its
    // rows before they are walked.
    services().getDeviceManager().setCurrentAudioDeviceType ("Other", true);
    services().getDeviceManager().dispatchPendingMessages();
    test::pumpMessages (20);

    int tipped = 0;
    // Walks the whole selector. A label counts only when getTooltipForLabel gives it a non-empty
    // tip, and an attached component that takes tooltips must carry the same tip.
    std::function<void (juce::Component&)> visit = [&] (juce::Component& c)
    {
        if (auto* label = dynamic_cast<juce::Label*> (&c))
        {
            const auto expected = TooltippedDeviceSelector::getTooltipForLabel (label->getText());
            if (expected.isNotEmpty())
            {
                ++tipped;
                EXPECT_EQ (label->getTooltip(), expected) << label->getText();
                if (auto* attached = dynamic_cast<juce::SettableTooltipClient*> (label->getAttachedComponent()))
                {
                    EXPECT_EQ (attached->getTooltip(), expected);
                }
            }
        }
        for (auto* child : c.getChildren())
            visit (*child);
    };
    visit (selector);
    // At least one label must match, or the walk would pass having checked nothing.
    EXPECT_GT (tipped, 0);

    // At width 572 the page is a fixed 244 pixels taller than the selector.
    EXPECT_EQ (page->getContentHeight (572), 244 + selector.getHeight());

    int heightChanges = 0;
    page->onContentHeightChanged = [&] { ++heightChanges; };
    // Growing the selector by 40 pixels must fire onContentHeightChanged at least once.
    selector.setSize (selector.getWidth(), selector.getHeight() + 40);
    EXPECT_GT (heightChanges, 0);

    EXPECT_EQ (TooltippedDeviceSelector::getTooltipForLabel ("Output:"), "Where Corvane plays its sound");
    EXPECT_EQ (TooltippedDeviceSelector::getTooltipForLabel ("Audio buffer size:"), "Lower means less delay, but more risk of crackling");
    // A label without a tip gives an empty string.
    EXPECT_TRUE (TooltippedDeviceSelector::getTooltipForLabel ("Active output channels:").isEmpty());
}

TEST_F (AudioSettingsPageTest, TheSilentOutputIsListedAndShownWhenItIsInUse)
{
    AudioServices::deleteInstance();
    // This is set before useFakeDevices builds the services, so the silent output is among the
    // choices.
    withSilentOutput = true;
    useFakeDevices ("Fake", false); // no output at all: the silent one stands in
    ASSERT_NE (services().getDeviceManager().getCurrentAudioDevice(), nullptr);
    makePage();

    juce::StringArray items, shown;
    // Collects every item of every combo box and each box's shown text, so the silent output must
    // be both offered and selected.
    std::function<void (juce::Component&)> visit = [&] (juce::Component& c)
    {
        if (auto* box = dynamic_cast<juce::ComboBox*> (&c))
        {
            for (int i = 0; i < box->getNumItems(); ++i)
                items.add (box->getItemText (i));
            shown.add (box->getText());
        }
        for (auto* child : c.getChildren())
            visit (*child);
    };
    visit (page->getDeviceSelector());

    EXPECT_TRUE (items.contains ("No output (silent)")) << items.joinIntoString (", ");
    EXPECT_TRUE (shown.contains ("No output (silent)")) << shown.joinIntoString (", ");
}

} // namespace corvane
