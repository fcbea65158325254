/*
 * Lists every registered command with its first assigned key, grouped by category, and lets the
 * user rebind or clear it. ListContent rebuilds its groups from the command manager and key
 * mappings and lays rows out in fixed 28 px steps. It tracks a hovered and a capturing command id,
 * where 0 means none. A click starts capture and takes keyboard focus; the next key other than a
 * plain Escape is assigned through CorvaneCommands and the list is rebuilt, while a right-click
 * clears the command's keys. The panel shows the list in a viewport above a reset button and sizes
 * the list to its needed height.
 */
#include "app/settings/KeyboardSettingsPage.h"

#include "app/mainwindow/CorvaneCommands.h"
#include "app/mainwindow/KeyMap.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

#include <algorithm>

namespace corvane
{
namespace
{
    int categoryPosition (const juce::String& category)
    {
        // The listed categories come first in this order; any other category gets 1000 and so
        // sorts after them.
        static const juce::StringArray order { "File", "Edit", "Transport", "Tools", "View" };
        const int index = order.indexOf (category);
        return index >= 0 ? index : 1000;
    }

    juce::Font headingFont()
    {
        return juce::Font (11.5f, juce::Font::bold);
    }
}

//==============================================================================
KeyboardSettingsPanel::ListContent::ListContent (CorvaneCommands& c)
    : commands (c)
{
    setWantsKeyboardFocus (true);
}

void KeyboardSettingsPanel::ListContent::rebuild()
{
    groups.clear();
    // Rebuilding cancels any capture in progress.
    capturing = 0;

    auto& manager = commands.getCommandManager();
    auto& mappings = commands.getKeyMappings();

    for (int i = 0; i < manager.getNumCommands(); ++i)
    {
        const auto* info = manager.getCommandForIndex (i);
        if (info == nullptr)
            continue;

        const auto keys = mappings.getKeyPressesAssignedToCommand (info->commandID);
        // Only the first assigned key is shown, and "-" when the command has none.
        Row row { info->shortName, keys.isEmpty() ? juce::String ("-") : describeKeyPress (keys.getReference (0)),
                  info->commandID, {} };

        // Groups start in the order their categories first appear among the commands.
        auto group = std::find_if (groups.begin(), groups.end(),
                                   [info] (const Group& g) { return g.category == info->categoryName; });
        if (group == groups.end())
        {
            groups.push_back ({ info->categoryName, 0, {} });
            group = groups.end() - 1;
        }
        group->rows.push_back (row);
    }

    // stable_sort keeps unlisted categories in first-seen order, and rows inside a group stay in
    // command order.
    std::stable_sort (groups.begin(), groups.end(), [] (const Group& a, const Group& b)
    {
        return categoryPosition (a.category) < categoryPosition (b.category);
    });

    layoutRows();
    repaint();
}

void KeyboardSettingsPanel::ListContent::layoutRows()
{
    int y = 0;
    for (auto& group : groups)
    {
        // Each group starts with a 31 px heading band whose text sits 16 px down. With three rows
        // per group, the first heading is at 16 with rows at 31, 59 and 87, and the next group
        // starts at 115.
        group.headingY = y + 16;
        y += 31;
        for (auto& row : group.rows)
        {
            // Rows are inset 4 px from each side of the list.
            row.bounds = { 4, y, juce::jmax (0, getWidth() - 8), 28 };
            y += 28;
        }
    }
}

int KeyboardSettingsPanel::ListContent::getNeededHeight() const
{
    // The starting 28 px is space below the last row.
    int height = 28;
    for (const auto& group : groups)
        height += 28 * (int) group.rows.size() + 31;
    return height;
}

void KeyboardSettingsPanel::ListContent::resized()
{
    // Row widths follow the list width, so a resize re-runs the layout.
    layoutRows();
}

// The returned pointer points into groups and becomes invalid at the next rebuild.
const KeyboardSettingsPanel::Row* KeyboardSettingsPanel::ListContent::rowAt (juce::Point<int> position) const
{
    for (const auto& group : groups)
        for (const auto& row : group.rows)
            if (row.bounds.contains (position))
                return &row;
    return nullptr;
}

const KeyboardSettingsPanel::Row* KeyboardSettingsPanel::ListContent::findRow (int commandId) const
{
    for (const auto& group : groups)
        for (const auto& row : group.rows)
            if (row.commandId == commandId)
                return &row;
    return nullptr;
}

void KeyboardSettingsPanel::ListContent::mouseMove (const juce::MouseEvent& e)
{
    const auto* row = rowAt (e.getPosition());
    // The command id is stored rather than the row, so hover survives a rebuild.
    const int id = row != nullptr ? row->commandId : 0;

    if (id != hovered)
    {
        hovered = id;
        repaint();
    }
}

void KeyboardSettingsPanel::ListContent::mouseExit (const juce::MouseEvent&)
{
    if (hovered != 0)
    {
        hovered = 0;
        repaint();
    }
}

void KeyboardSettingsPanel::ListContent::mouseDown (const juce::MouseEvent& e)
{
    const auto* row = rowAt (e.getPosition());

    // A click outside every row cancels capture.
    if (row == nullptr)
    {
        capturing = 0;
        repaint();
        return;
    }

    if (e.mods.isPopupMenu())
    {
        // The id is copied first, because rebuild invalidates row.
        const int id = row->commandId;
        capturing = 0;
        commands.clearKeys (id);
        rebuild();
        return;
    }

    capturing = row->commandId;
    // Focus is needed so the next key reaches keyPressed; losing focus cancels the capture.
    grabKeyboardFocus();
    repaint();
}

void KeyboardSettingsPanel::ListContent::focusLost (FocusChangeType)
{
    if (capturing != 0)
    {
        capturing = 0;
        repaint();
    }
}

bool KeyboardSettingsPanel::ListContent::keyPressed (const juce::KeyPress& key)
{
    // Returning false when not capturing lets the key pass on to other handlers.
    if (capturing == 0)
        return false;

    const auto mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown())
    {
        capturing = 0;
        repaint();
        return true;
    }

    // Any other key is assigned, including Escape with a modifier held.
    const int id = capturing;
    capturing = 0;
    commands.assignKey (id, key);
    rebuild();
    return true;
}

juce::String KeyboardSettingsPanel::ListContent::getTooltip()
{
    // No tooltip while a capture is in progress.
    return (hovered != 0 && capturing == 0) ? juce::String ("Click to rebind\nRight-click to clear") : juce::String();
}

void KeyboardSettingsPanel::ListContent::paint (juce::Graphics& g)
{
    const auto font = headingFont();

    for (const auto& group : groups)
    {
        const auto heading = group.category.toUpperCase();
        const int textWidth = (int) getTextWidth (font, heading);

        g.setFont (font);
        g.setColour (Theme::accent);
        g.drawText (heading, 4, group.headingY, textWidth + 8, 13, juce::Justification::centredLeft, false);

        g.setColour (Theme::border);
        // The rule starts 4 px after the heading's box, which is textWidth + 8 wide from x = 4,
        // and runs to 4 px from the right edge.
        g.fillRect (textWidth + 12, group.headingY + 5, juce::jmax (0, getWidth() - 4 - (textWidth + 12)), 1);
    }

    const auto nameFont = makeUiFont (2, 13.5f);
    const auto chipFont = makeUiFont (3, 12.5f);

    for (const auto& group : groups)
    {
        for (const auto& row : group.rows)
        {
            const bool isCapturing = row.commandId == capturing;
            const auto r = row.bounds;

            if (isCapturing)
            {
                g.setColour (Theme::accent.withAlpha ((juce::uint8) 36));
                g.fillRoundedRectangle (r.toFloat(), 5.0f);
            }
            else if (row.commandId == hovered)
            {
                g.setColour (Theme::border);
                g.fillRoundedRectangle (r.toFloat(), 5.0f);
            }

            g.setFont (nameFont);
            g.setColour (Theme::text);
            g.drawText (row.name, r.getX() + 6, r.getY(), juce::jmax (0, r.getWidth() - 6), r.getHeight(),
                        juce::Justification::centredLeft, true);

            // The capturing row shows prompt in its chip in place of its key.
            const auto chipText = isCapturing ? juce::String (prompt) : row.keyText;
            const int chipWidth = (int) getTextWidth (chipFont, chipText) + 16;
            // The chip is as wide as its text plus 16 px, 20 px tall, right-aligned 6 px inside
            // the row and centred vertically.
            const juce::Rectangle<int> chip (r.getRight() - chipWidth - 6, r.getY() + r.getHeight() / 2 - 10, chipWidth, 20);

            g.setColour (isCapturing ? Theme::accent.withAlpha ((juce::uint8) 64) : Theme::pageBackground);
            g.fillRoundedRectangle (chip.toFloat(), 4.5f);

            g.setFont (chipFont);
            g.setColour (isCapturing ? Theme::text : Theme::mutedText);
            g.drawText (chipText, chip, juce::Justification::centred, false);
        }
    }
}

//==============================================================================
KeyboardSettingsPanel::KeyboardSettingsPanel (CorvaneCommands& c)
    : SettingsPanel ("Keyboard", "Click a shortcut to rebind it, right-click to clear it."),
      commands (c),
      list (c)
{
    viewport.setScrollBarsShown (true, false);
    // The viewport does not own the list member, and the destructor unhooks it.
    viewport.setViewedComponent (&list, false);
    // Rebuilt once here so the list has rows before the page is first shown.
    list.rebuild();

    resetButton.onClick = [this] { resetClicked(); };

    addAndMakeVisible (viewport);
    addAndMakeVisible (resetButton);
}

KeyboardSettingsPanel::~KeyboardSettingsPanel()
{
    viewport.setViewedComponent (nullptr, false);
}

void KeyboardSettingsPanel::refresh()
{
    list.rebuild();
    // resized runs layoutContent again, which resizes the list to its new needed height.
    resized();
    list.repaint();
}

void KeyboardSettingsPanel::resetClicked()
{
    commands.resetKeyMap();
    // The list is rebuilt from the restored key mappings.
    refresh();
}

void KeyboardSettingsPanel::layoutContent (juce::Rectangle<int> area)
{
    const int w = area.getWidth();

    auto buttonRow = area.removeFromBottom (32);
    // The reset button is at most 150 px wide at the bottom right, with a 12 px gap above it.
    resetButton.setBounds (buttonRow.removeFromRight (juce::jmin (w, 150)));
    area.removeFromBottom (12);
    viewport.setBounds (area);

    // The width leaves room for the vertical scroll bar, and the height is the list's own need;
    // setSize triggers its resized and so its row layout.
    list.setSize (juce::jmax (0, w - viewport.getScrollBarThickness()), list.getNeededHeight());
}

} // namespace corvane
