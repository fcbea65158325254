/*
 * Declares the Launchpad settings page, which listens to a LaunchpadDevice and answers each
 * connection change with a refresh of its widgets. It keeps a raw pointer to that device, so the
 * device must outlive the page. Each port choice is paired with an array of identifiers filled in
 * the same order, and the manual-row labels and Remove buttons live in two vectors indexed alike.
 * The weak-reference declaration lets a queued Remove click find out that the page has been
 * deleted.
 */
#pragma once

#include "app/mainwindow/SettingsPanel.h"
#include "launchpad/LaunchpadDevice.h"
#include "ui/Buttons.h"

#include <memory>
#include <vector>

namespace corvane
{

// The "Launchpad" page: which connected Launchpad the project uses, its state, and the manual
// Launchpads (a port pair and a model entered by hand). Keeps no state beyond its widgets.
class LaunchpadSettingsPanel : public SettingsPanel,
                               public LaunchpadDevice::ConnectionListener
{
public:
    explicit LaunchpadSettingsPanel (LaunchpadDevice& device);
    ~LaunchpadSettingsPanel() override;

    // Where the MIDI port lists come from; null (the default) uses the framework's enumeration.
    static void setMidiPortSource (midi::MidiBackend* backend);

    void connectionChanged() override;
    void refresh() override;
    void layoutContent (juce::Rectangle<int> area) override;
    int getContentHeight (int availableWidth) override;

    // Handlers of the controls, also used by tests.
    void deviceChoiceChanged();
    void clearClicked();
    void advancedToggled();
    void modelChoiceChanged();
    void addClicked();
    void removeClicked (int index);

    juce::Label& getStatusLabel() noexcept            { return statusLabel; }
    juce::ComboBox& getDeviceChoice() noexcept        { return deviceChoice; }
    juce::TextButton& getRefreshButton() noexcept     { return refreshButton; }
    juce::TextButton& getClearButton() noexcept       { return clearButton; }
    DisclosureButton& getAdvancedToggle() noexcept    { return advancedToggle; }
    juce::ComboBox& getInputChoice() noexcept         { return inputChoice; }
    juce::ComboBox& getOutputChoice() noexcept        { return outputChoice; }
    juce::ComboBox& getModelChoice() noexcept         { return modelChoice; }
    juce::TextButton& getAddButton() noexcept         { return addButton; }
    ToggleSwitch& getFirmwareSwitch() noexcept        { return firmwareSwitch; }
    const std::vector<std::unique_ptr<juce::Label>>& getManualRowLabels() const noexcept        { return manualRowLabels; }
    const std::vector<std::unique_ptr<juce::TextButton>>& getManualRemoveButtons() const noexcept { return manualRemoveButtons; }
    bool isAdvancedOpen() const noexcept { return advancedOpen; }

    // Shown in red in the status label when there is no manager or a connection request fails.
    static constexpr const char* portBusyMessage = "Could not open that port - another program may be using it";

private:
    void fillPorts (juce::ComboBox& choice, juce::StringArray& identifiers, const std::vector<midi::MidiPortInfo>& ports);
    void rebuildManualRows();
    void updateStatus();
    void applyAdvancedVisibility();

    // Set from a reference in the constructor, so it is never null.
    LaunchpadDevice* device;
    juce::Label hintLabel, statusLabel, deviceLabel;
    juce::ComboBox deviceChoice;
    juce::TextButton refreshButton { "Refresh Devices" }, clearButton { "Clear" };
    DisclosureButton advancedToggle { "Advanced" };
    juce::Label inputLabel, outputLabel, modelLabel;
    juce::ComboBox inputChoice, outputChoice, modelChoice;
    juce::TextButton addButton { "Add" };
    juce::Label firmwareLabel;
    ToggleSwitch firmwareSwitch { "vexa-firmware" };
    // Hold the identifier of every listed port, including nameless ones without an item, so a port
    // choice's item id minus one indexes them.
    juce::StringArray inputIdentifiers, outputIdentifiers;
    // One label and one Remove button per manual entry, at the same index in both vectors.
    std::vector<std::unique_ptr<juce::Label>> manualRowLabels;
    std::vector<std::unique_ptr<juce::TextButton>> manualRemoveButtons;
    // Follows the Advanced toggle and decides the advanced widgets' visibility, the layout and the
    // content height.
    bool advancedOpen = false;
    // True only while refresh runs; deviceChoiceChanged ignores selections while it is set.
    bool updating = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (LaunchpadSettingsPanel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LaunchpadSettingsPanel)
};

} // namespace corvane
