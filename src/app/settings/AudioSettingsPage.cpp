/*
 * Builds the audio page around the process-wide AudioServices. A skewed volume slider and a follow
 * switch write straight into the services, and the framework's device selector edits their device
 * manager. TooltippedDeviceSelector puts its tooltips back by walking its child tree for labels
 * with known text, on a deferred call after each change to its children. The page reserves fixed
 * rows above the selector and reports the selector's own height in its content height, so the
 * overlay refits the page whenever the selector changes height.
 */
#include "app/settings/AudioSettingsPage.h"

#include "engine/AudioServices.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

namespace corvane
{

const juce::String AudioSettingsPanel::volumeTooltip ("How loud Corvane is overall. Kept for every project, and not saved into one");
const juce::String AudioSettingsPanel::followTooltip ("Move with Windows when you switch speakers or headphones. Choosing a device below turns this off. Has no effect with ASIO");

//==============================================================================
TooltippedDeviceSelector::TooltippedDeviceSelector (juce::AudioDeviceManager& manager)
    : juce::AudioDeviceSelectorComponent (manager, 0, 0, 1, 2, false, false, true, false)
{
}

// Prefix matches, tried in this order, so a label whose text carries extra characters after the
// known words still gets its tip.
juce::String TooltippedDeviceSelector::getTooltipForLabel (const juce::String& text)
{
    if (text.startsWith ("Audio device type"))
        return "Which audio system to use. On Windows, pick ASIO if your audio interface has its own driver";
    if (text.startsWith ("Output") || text.startsWith ("Device"))
        return "Where Corvane plays its sound";
    if (text.startsWith ("Sample rate"))
        return "How finely audio is measured. Leave it unless you have a reason to change it";
    if (text.startsWith ("Audio buffer size"))
        return "Lower means less delay, but more risk of crackling";
    return {};
}

void TooltippedDeviceSelector::childrenChanged()
{
    juce::AudioDeviceSelectorComponent::childrenChanged();

    // Deferred so the tips are applied after the framework has finished rebuilding its rows; the
    // weak reference drops the call if the selector is destroyed first.
    juce::MessageManager::callAsync ([safe = juce::WeakReference<TooltippedDeviceSelector> (this)]
    {
        if (auto* selector = safe.get())
            selector->applyRowTooltips();
    });
}

void TooltippedDeviceSelector::applyRowTooltips()
{
    // A recursive walk, so labels nested at any depth are found; the control attached to a label
    // gets the same tip.
    std::function<void (juce::Component&)> visit = [&visit] (juce::Component& c)
    {
        if (auto* label = dynamic_cast<juce::Label*> (&c))
        {
            const auto tip = getTooltipForLabel (label->getText());
            if (tip.isNotEmpty())
            {
                label->setTooltip (tip);
                if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (label->getAttachedComponent()))
                    client->setTooltip (tip);
            }
        }

        for (auto* child : c.getChildren())
            visit (*child);
    };

    for (auto* child : getChildren())
        visit (*child);
}

//==============================================================================
namespace
{
    void styleLabel (juce::Label& label, const juce::String& text, juce::Colour colour, juce::Justification justification)
    {
        label.setText (text, juce::dontSendNotification);
        label.setColour (juce::Label::textColourId, colour);
        label.setFont (makeUiFont (2, 13.5f));
        label.setJustificationType (justification);
        label.setBorderSize ({});
    }
}

AudioSettingsPanel::AudioSettingsPanel()
    : SettingsPanel ("Audio", "Set the overall volume and choose the output device.")
{
    auto& services = *AudioServices::getInstance();

    styleLabel (volumeLabel, "Volume", Theme::mutedText, juce::Justification::centredLeft);
    styleLabel (valueLabel, {}, Theme::text, juce::Justification::centredRight);
    styleLabel (followLabel, "Follow the system device", Theme::mutedText, juce::Justification::centredLeft);
    volumeLabel.setTooltip (volumeTooltip);
    followLabel.setTooltip (followTooltip);

    volumeSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    volumeSlider.setLookAndFeel (&sliderLook);
    volumeSlider.setRange (0.0, 1.0, 0.0);
    // With the midpoint at 0.25, the middle of the track is a gain of 0.25.
    volumeSlider.setSkewFactorFromMidPoint (0.25);
    volumeSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // Values within 0.04 of 1.0 snap to 1.0, and an Alt double-click resets the slider to 1.0.
    volumeSlider.snapEnabled = true;
    volumeSlider.snapTarget = 1.0;
    volumeSlider.snapDistance = 0.04;
    volumeSlider.setDoubleClickReturnValue (true, 1.0, juce::ModifierKeys::altModifier);
    volumeSlider.setTooltip (volumeTooltip);
    // Loaded without notification so that reading the stored value does not write it back.
    volumeSlider.setValue (services.getMasterVolume(), juce::dontSendNotification);
    volumeSlider.onValueChange = [this] { volumeChanged(); };
    updateValueLabel();

    followSwitch.setClickingTogglesState (true);
    followSwitch.setTooltip (followTooltip);
    followSwitch.setToggleState (services.getFollowSystemAudioDevice(), juce::dontSendNotification);
    followSwitch.onClick = [this] { followClicked(); };

    // The services hold a single handler; it keeps the switch in step when the services report a
    // change of the follow setting, and the destructor clears it.
    services.onFollowChanged = [this]
    {
        if (auto* s = AudioServices::getExistingInstance())
            followSwitch.setToggleState (s->getFollowSystemAudioDevice(), juce::dontSendNotification);
    };

    for (auto* c : std::initializer_list<juce::Component*> { &volumeLabel, &valueLabel, &followLabel, &volumeSlider, &followSwitch })
        addAndMakeVisible (c);

    deviceSelector = std::make_unique<TooltippedDeviceSelector> (services.getDeviceManager());
    addAndMakeVisible (*deviceSelector);
    // Applied now as well as after child changes, so the tips are there before any deferred call
    // runs.
    deviceSelector->applyRowTooltips();
}

AudioSettingsPanel::~AudioSettingsPanel()
{
    // Clears the handler so the services cannot call into a destroyed panel.
    if (auto* services = AudioServices::getExistingInstance())
        services->onFollowChanged = nullptr;

    // The slider is detached from sliderLook, and the selector is destroyed before the remaining
    // members.
    volumeSlider.setLookAndFeel (nullptr);
    deviceSelector.reset();
}

void AudioSettingsPanel::refresh()
{
    auto& services = *AudioServices::getInstance();
    // Re-read on every show, because these values can change while the page is hidden.
    volumeSlider.setValue (services.getMasterVolume(), juce::dontSendNotification);
    updateValueLabel();
    followSwitch.setToggleState (services.getFollowSystemAudioDevice(), juce::dontSendNotification);
    deviceSelector->applyRowTooltips();
}

void AudioSettingsPanel::volumeChanged()
{
    // The services store the gain into every registered player and save the preferences at once.
    AudioServices::getInstance()->setMasterVolume ((float) juce::jlimit (0.0, 1.0, volumeSlider.getValue()));
    updateValueLabel();
}

void AudioSettingsPanel::followClicked()
{
    AudioServices::getInstance()->setFollowSystemAudioDevice (followSwitch.getToggleState());
}

void AudioSettingsPanel::updateValueLabel()
{
    // The skewed track position, not the gain: 0.25 reads as 50%.
    const auto percent = juce::roundToInt (100.0 * volumeSlider.valueToProportionOfLength (volumeSlider.getValue()));
    // A gain of 0.25 shows 50% and a gain of 1.0 shows 100%.
    valueLabel.setText (juce::String (percent) + "%", juce::dontSendNotification);
}

void AudioSettingsPanel::childBoundsChanged (juce::Component* child)
{
    // The selector resizes itself when its rows change; this passes that on so the overlay can
    // refit the page.
    if (child == deviceSelector.get() && onContentHeightChanged)
        onContentHeightChanged();
}

void AudioSettingsPanel::layoutContent (juce::Rectangle<int> area)
{
    const int x = area.getX();
    const int w = area.getWidth();

    // Space for the "Output" heading that paint draws, then a 10 px gap.
    area.removeFromTop (18);
    area.removeFromTop (10);
    {
        auto row = area.removeFromTop (32);
        // The label takes the first 66 px and the value the last 46, and the slider fills the rest
        // minus a 12 px gap.
        volumeLabel.setBounds (row.withWidth (juce::jmin (66, w)));
        valueLabel.setBounds (row.removeFromRight (46));
        volumeSlider.setBounds (x + 66, row.getY(), juce::jmax (0, w - 66 - 46 - 12), row.getHeight());
    }
    // A gap, the "Device" heading and another gap; paint places that heading 78 px below the
    // first, which is 18 + 10 + 32 + 18.
    area.removeFromTop (18);
    area.removeFromTop (18);
    area.removeFromTop (10);
    {
        auto row = area.removeFromTop (32);
        // The 34 x 18 switch is centred vertically in the 32 px row, 7 px from its top.
        followSwitch.setBounds (x, row.getY() + (row.getHeight() - 18) / 2, juce::jmin (34, w), juce::jmin (18, row.getHeight()));
        followLabel.setBounds (row.withTrimmedLeft (34 + 10));
    }
    area.removeFromTop (10);

    if (deviceSelector != nullptr)
        deviceSelector->setBounds (x, area.getY(), w, juce::jmax (1, deviceSelector->getHeight()));
}

int AudioSettingsPanel::getContentHeight (int availableWidth)
{
    juce::ignoreUnused (availableWidth);
    const int selectorHeight = deviceSelector != nullptr ? deviceSelector->getHeight() : 0;
    // A fixed part plus the selector's height, 16 less without a description to match the shorter
    // header.
    return 244 + selectorHeight - (description.isEmpty() ? 16 : 0);
}

void AudioSettingsPanel::paint (juce::Graphics& g)
{
    SettingsPanel::paint (g);

    // Heading tops follow getContentArea's header: 22 + 62 = 84 with a description, 22 + 46 = 68
    // without.
    const int top = description.isNotEmpty() ? 84 : 68;
    drawSettingsSectionHeading (g, "Output", { 26, top, juce::jmax (0, getWidth() - 52), 18 });
    drawSettingsSectionHeading (g, "Device", { 26, top + 78, juce::jmax (0, getWidth() - 52), 18 });
}

} // namespace corvane
