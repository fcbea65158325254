/*
 * Builds the Launchpad settings page: a chooser filled from the LaunchpadDevice's list, a status
 * line, and a hidden Advanced section where a MIDI input, output and model can be added as a
 * manual Launchpad. The constructor registers the page as the device's connection listener, so
 * every connection change runs refresh. Refresh rebuilds the device list, both port lists and the
 * manual rows under the updating guard, then rewrites the status. Port lists come from a file-wide
 * backend pointer, or from midi::JuceMidiBackend's system enumeration while that pointer is null.
 */
#include "app/settings/LaunchpadSettingsPage.h"

#include "platform/midi/JuceMidiBackend.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

namespace corvane
{
namespace
{
    // Shared by every panel instance and never deleted here, so a backend passed to
    // setMidiPortSource must stay alive while it is set.
    midi::MidiBackend* portSource = nullptr;

    std::vector<midi::MidiPortInfo> listInputs()
    {
        return portSource != nullptr ? portSource->getInputs() : midi::JuceMidiBackend::listSystemInputs();
    }

    std::vector<midi::MidiPortInfo> listOutputs()
    {
        return portSource != nullptr ? portSource->getOutputs() : midi::JuceMidiBackend::listSystemOutputs();
    }

    void styleLabel (juce::Label& label, const juce::String& text, juce::Colour colour, float height = 13.5f)
    {
        label.setText (text, juce::dontSendNotification);
        label.setColour (juce::Label::textColourId, colour);
        label.setFont (makeUiFont (2, height));
        label.setJustificationType (juce::Justification::centredLeft);
        // An empty border keeps the text flush with the bounds from layoutContent, and ignoring
        // clicks lets them reach the page behind.
        label.setBorderSize ({});
        label.setInterceptsMouseClicks (false, false);
    }

    void styleChoice (juce::ComboBox& choice)
    {
        choice.setColour (juce::ComboBox::backgroundColourId, Theme::pageBackground);
        choice.setColour (juce::ComboBox::textColourId, Theme::text);
        choice.setColour (juce::ComboBox::outlineColourId, Theme::border);
        choice.setColour (juce::ComboBox::arrowColourId, Theme::mutedText);
    }

    void styleButton (juce::TextButton& button, juce::Colour background, juce::Colour text)
    {
        button.setColour (juce::TextButton::buttonColourId, background);
        button.setColour (juce::TextButton::textColourOffId, text);
        button.setColour (juce::TextButton::textColourOnId, text);
    }

    // Creates a model only to read its name; an empty result means createLaunchpadModel returned
    // null, and callers then leave that model out.
    juce::String modelName (LaunchpadModelType type, bool vexaFirmware)
    {
        if (auto model = createLaunchpadModel (type, vexaFirmware))
            return model->getName();
        return {};
    }
}

void LaunchpadSettingsPanel::setMidiPortSource (midi::MidiBackend* backend)
{
    portSource = backend;
}

LaunchpadSettingsPanel::LaunchpadSettingsPanel (LaunchpadDevice& d)
    : SettingsPanel ("Launchpad", "Plug a Launchpad in and Corvane will find it."),
      device (&d)
{
    styleLabel (hintLabel, "Corvane picks the first Launchpad it finds. Choose another one here.", Theme::mutedText);
    styleLabel (statusLabel, {}, Theme::mutedText);
    styleLabel (deviceLabel, "Launchpad", Theme::mutedText);
    styleLabel (inputLabel, "Input", Theme::mutedText);
    styleLabel (outputLabel, "Output", Theme::mutedText);
    styleLabel (modelLabel, "Model", Theme::mutedText);
    styleLabel (firmwareLabel, "Running VexaFW", Theme::mutedText);

    for (auto* choice : { &deviceChoice, &inputChoice, &outputChoice, &modelChoice })
        styleChoice (*choice);

    for (auto* button : { &refreshButton, &clearButton })
        styleButton (*button, Theme::pageBackground, Theme::text);
    styleButton (addButton, Theme::accent, juce::Colours::white);

    advancedToggle.setClickingTogglesState (true);
    firmwareSwitch.setClickingTogglesState (true);

    // Item ids are the model type plus one because a ComboBox id of 0 means no selection;
    // addClicked and modelChoiceChanged subtract the one again, so type 0 becomes id 1.
    for (auto type : LaunchpadDeviceManager::getSelectableModelTypes())
    {
        const auto name = modelName (type, false);
        if (name.isNotEmpty())
            modelChoice.addItem (name, type + 1);
    }

    deviceChoice.onChange = [this] { deviceChoiceChanged(); };
    refreshButton.onClick = [this] { refresh(); };
    clearButton.onClick = [this] { clearClicked(); };
    advancedToggle.onClick = [this] { advancedToggled(); };
    modelChoice.onChange = [this] { modelChoiceChanged(); };
    addButton.onClick = [this] { addClicked(); };

    for (auto* c : std::initializer_list<juce::Component*> { &hintLabel, &statusLabel, &deviceLabel, &deviceChoice,
                                                             &refreshButton, &clearButton, &advancedToggle })
        addAndMakeVisible (c);

    // Added hidden; applyAdvancedVisibility shows them only while the Advanced section is open.
    for (auto* c : std::initializer_list<juce::Component*> { &inputLabel, &outputLabel, &modelLabel, &inputChoice,
                                                             &outputChoice, &modelChoice, &addButton, &firmwareLabel,
                                                             &firmwareSwitch })
        addChildComponent (c);

    // Nothing is selected yet (id 0), so this disables the firmware switch and turns it off.
    modelChoiceChanged();
    // Registered before the first refresh and removed in the destructor, so the device must
    // outlive the page.
    device->addConnectionListener (this);
    refresh();
}

LaunchpadSettingsPanel::~LaunchpadSettingsPanel()
{
    device->removeConnectionListener (this);
}

void LaunchpadSettingsPanel::connectionChanged()
{
    refresh();
}

void LaunchpadSettingsPanel::refresh()
{
    // While updating is true, deviceChoiceChanged returns at once, so refilling the chooser can
    // never request a connection; the setter restores the old value when refresh returns.
    const juce::ScopedValueSetter<bool> guard (updating, true);

    const int current = device->getConnectionId();

    deviceChoice.clear (juce::dontSendNotification);
    // Entries with no name or with id 0 are skipped, because id 0 cannot be a ComboBox item.
    for (const auto& info : device->getLaunchpadList())
        if (info.displayName.isNotEmpty() && info.id != 0)
            deviceChoice.addItem (info.displayName, info.id);

    if (current != 0)
        deviceChoice.setSelectedId (current, juce::dontSendNotification);

    fillPorts (inputChoice, inputIdentifiers, listInputs());
    fillPorts (outputChoice, outputIdentifiers, listOutputs());

    rebuildManualRows();
    updateStatus();
}

void LaunchpadSettingsPanel::fillPorts (juce::ComboBox& choice, juce::StringArray& identifiers,
                                        const std::vector<midi::MidiPortInfo>& ports)
{
    // The shown port name is kept before clearing so the same port can be selected again once the
    // list is rebuilt.
    const auto remembered = choice.getText();
    choice.clear (juce::dontSendNotification);
    identifiers.clear();

    // Item ids index the identifier array, also past a nameless port that got no item.
    for (const auto& port : ports)
    {
        identifiers.add (port.identifier);
        if (port.name.isNotEmpty())
            choice.addItem (port.name, identifiers.size());
    }

    // Matching is by name, so when two ports share it the last match wins: ports A, B, A with A
    // remembered select id 3. A port that has gone away leaves nothing selected.
    if (remembered.isNotEmpty())
        for (int i = 0; i < (int) ports.size(); ++i)
            if (ports[(size_t) i].name == remembered)
                choice.setSelectedId (i + 1, juce::dontSendNotification);
}

void LaunchpadSettingsPanel::updateStatus()
{
    const int current = device->getConnectionId();
    const auto list = device->getLaunchpadList();

    if (current != 0)
    {
        for (const auto& info : list)
        {
            if (info.id == current)
            {
                statusLabel.setText ("Connected   -   " + info.displayName, juce::dontSendNotification);
                statusLabel.setColour (juce::Label::textColourId, Theme::accent);
                return;
            }
        }
        // Connected, but the id is not in the list: the label keeps whatever text it had.
        return;
    }

    // With no connection, an empty list reads "No Launchpad found" and a non-empty one "Not
    // connected".
    statusLabel.setText (list.empty() ? "No Launchpad found" : "Not connected", juce::dontSendNotification);
    statusLabel.setColour (juce::Label::textColourId, Theme::mutedText);
}

void LaunchpadSettingsPanel::rebuildManualRows()
{
    // Old row widgets are detached before the vectors free them, so the page holds no deleted
    // children.
    for (auto& label : manualRowLabels)
        removeChildComponent (label.get());
    for (auto& button : manualRemoveButtons)
        removeChildComponent (button.get());
    manualRowLabels.clear();
    manualRemoveButtons.clear();

    const auto entries = device->getManualLaunchpads();
    for (int i = 0; i < (int) entries.size(); ++i)
    {
        const auto& entry = entries[(size_t) i];
        juce::String text;
        // The first entry reads "1.   <model>   -   <input>  /  <output>"; without a model name
        // the middle part is left out.
        text << (i + 1) << ".   ";
        const auto name = modelName (entry.modelType, entry.vexaFirmware);
        if (name.isNotEmpty())
            text << name << "   -   ";
        text << entry.inputName << "  /  " << entry.outputName;

        auto label = std::make_unique<juce::Label>();
        styleLabel (*label, text, Theme::text, 12.0f);
        addChildComponent (*label);
        manualRowLabels.push_back (std::move (label));

        auto button = std::make_unique<juce::TextButton> ("Remove");
        styleButton (*button, Theme::pageBackground, Theme::text);
        // Removal refreshes the page, which deletes this button: run it after the click returns.
        button->onClick = [safe = juce::WeakReference<LaunchpadSettingsPanel> (this), i]
        {
            juce::MessageManager::callAsync ([safe, i]
            {
                // The weak reference is null if the page was deleted before the queued call runs,
                // and then nothing happens.
                if (auto* page = safe.get())
                    page->removeClicked (i);
            });
        };
        addChildComponent (*button);
        manualRemoveButtons.push_back (std::move (button));
    }

    // New rows take the current Advanced visibility; the height callback lets the container resize
    // before resized lays the rows out.
    applyAdvancedVisibility();

    if (onContentHeightChanged)
        onContentHeightChanged();
    resized();
}

void LaunchpadSettingsPanel::applyAdvancedVisibility()
{
    for (auto* c : std::initializer_list<juce::Component*> { &inputLabel, &outputLabel, &modelLabel, &inputChoice,
                                                             &outputChoice, &modelChoice, &addButton, &firmwareLabel,
                                                             &firmwareSwitch })
        c->setVisible (advancedOpen);

    for (auto& label : manualRowLabels)
        label->setVisible (advancedOpen);
    for (auto& button : manualRemoveButtons)
        button->setVisible (advancedOpen);
}

void LaunchpadSettingsPanel::deviceChoiceChanged()
{
    const int selected = deviceChoice.getSelectedId();

    // Skips changes made during refresh, an empty selection, and picking the device that is
    // already connected.
    if (updating || selected == 0 || selected == device->getConnectionId())
        return;

    // requestConnection releases the old connection first and tells the listeners (this page too).
    if (device->getManager() != nullptr && device->requestConnection (selected))
        return;

    // Reached when there is no manager or requestConnection fails; the red text stays until the
    // next refresh rewrites the status.
    statusLabel.setText (portBusyMessage, juce::dontSendNotification);
    statusLabel.setColour (juce::Label::textColourId, Theme::red);
}

void LaunchpadSettingsPanel::clearClicked()
{
    if (device->getManager() != nullptr)
        device->releaseConnection();
}

void LaunchpadSettingsPanel::advancedToggled()
{
    advancedOpen = advancedToggle.getToggleState();
    applyAdvancedVisibility();

    if (onContentHeightChanged)
        onContentHeightChanged();
    resized();
}

void LaunchpadSettingsPanel::modelChoiceChanged()
{
    const int id = modelChoice.getSelectedId();

    // The switch is usable only if a VexaFW variant of the chosen model type can be created.
    if (id != 0 && createVexaFirmwareModel (id - 1) != nullptr)
    {
        firmwareSwitch.setEnabled (true);
        return;
    }

    // Turning it off keeps a stale "on" from being read by addClicked, which also checks
    // hasVexaFirmwareModel.
    firmwareSwitch.setEnabled (false);
    firmwareSwitch.setToggleState (false, juce::dontSendNotification);
}

void LaunchpadSettingsPanel::addClicked()
{
    const int inputId = inputChoice.getSelectedId();
    const int outputId = outputChoice.getSelectedId();
    const int modelId = modelChoice.getSelectedId();

    // An id of 0 means that choice is empty; all three are required.
    if (inputId < 1 || outputId < 1 || modelId < 1)
        return;

    ManualLaunchpad entry;
    // Ids are 1-based indexes into the arrays that fillPorts built, so id 3 reads entry 2 even
    // when an earlier nameless port got no item.
    entry.inputIdentifier = inputIdentifiers[inputId - 1];
    entry.inputName = inputChoice.getText();
    entry.outputIdentifier = outputIdentifiers[outputId - 1];
    entry.outputName = outputChoice.getText();
    entry.modelType = modelId - 1;
    entry.vexaFirmware = firmwareSwitch.getToggleState() && hasVexaFirmwareModel (entry.modelType);

    // The manager ignores incomplete entries and duplicates of a port pair; it saves and connects.
    device->addManualLaunchpad (entry);
    refresh();
}

void LaunchpadSettingsPanel::removeClicked (int index)
{
    // The index is the entry's position in getManualLaunchpads when the rows were last built.
    device->removeManualLaunchpad (index);
    refresh();
}

void LaunchpadSettingsPanel::layoutContent (juce::Rectangle<int> area)
{
    const int x = area.getX();
    const int w = area.getWidth();

    // The buttons take a 32-pixel strip at the bottom before the rest is laid out from the top.
    // With w = 400, Refresh is 150 wide and Clear starts at x + 160, also 150 wide.
    auto bottom = area.removeFromBottom (32);
    refreshButton.setBounds (bottom.getX(), bottom.getY(), juce::jmin (w, 150), bottom.getHeight());
    clearButton.setBounds (x + juce::jmin (w, 150) + 10, bottom.getY(), juce::jmax (0, juce::jmin (w - 150, 150)), bottom.getHeight());

    hintLabel.setBounds (area.removeFromTop (32));
    area.removeFromTop (10);
    {
        auto row = area.removeFromTop (32);
        deviceLabel.setBounds (row.removeFromLeft (66));
        deviceChoice.setBounds (row);
    }
    area.removeFromTop (10);
    statusLabel.setBounds (area.removeFromTop (32));
    area.removeFromTop (10);
    advancedToggle.setBounds (area.removeFromTop (22));

    // While the section is closed, the advanced widgets are hidden and keep their previous bounds.
    if (! advancedOpen)
        return;

    auto portRow = [&area] (juce::Label& label, juce::ComboBox& choice)
    {
        area.removeFromTop (6);
        auto row = area.removeFromTop (26);
        label.setBounds (row.removeFromLeft (54));
        choice.setBounds (row);
    };
    portRow (inputLabel, inputChoice);
    portRow (outputLabel, outputChoice);

    area.removeFromTop (6);
    {
        auto row = area.removeFromTop (26);
        modelLabel.setBounds (row.removeFromLeft (54));
        addButton.setBounds (row.removeFromRight (74));
        row.removeFromRight (6);
        modelChoice.setBounds (row);
    }
    area.removeFromTop (6);
    {
        auto row = area.removeFromTop (26);
        // A 34×18 switch is centred in the 26-pixel row, in line with the choices at x + 54; for a
        // row at y = 200 it sits at y = 204. The label starts 10 pixels after it.
        firmwareSwitch.setBounds (x + 54, row.getY() + (row.getHeight() - 18) / 2, juce::jmin (34, juce::jmax (0, w - 54)), juce::jmin (18, row.getHeight()));
        firmwareLabel.setBounds (row.withTrimmedLeft (54 + 34 + 10));
    }
    area.removeFromTop (14);

    for (size_t i = 0; i < manualRowLabels.size(); ++i)
    {
        // Rows that no longer fit get empty bounds rather than overlapping.
        if (area.getHeight() < 24)
        {
            manualRowLabels[i]->setBounds ({});
            manualRemoveButtons[i]->setBounds ({});
            continue;
        }

        auto row = area.removeFromTop (24);
        manualRemoveButtons[i]->setBounds (row.removeFromRight (66));
        row.removeFromRight (10);
        manualRowLabels[i]->setBounds (row);
        area.removeFromTop (3);
    }
}

int LaunchpadSettingsPanel::getContentHeight (int availableWidth)
{
    juce::ignoreUnused (availableWidth);
    const int rows = (int) manualRowLabels.size();
    // The width is not used. Open with two manual rows and a description, this gives 27 * 2 + 290
    // + 148 = 492; the 27 per row matches the 24-pixel row and 3-pixel gap in layoutContent.
    return (advancedOpen ? 27 * rows + 290 : 148) + (description.isNotEmpty() ? 148 : 132);
}

} // namespace corvane
