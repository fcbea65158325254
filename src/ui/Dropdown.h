#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace corvane
{

/** A compact selector showing the chosen item; a click opens the list in a call-out box. */
class Dropdown : public juce::Component,
                 public juce::TooltipClient
{
public:
    Dropdown() = default;
    Dropdown (juce::StringArray items, juce::StringArray itemTooltips = {});

    juce::StringArray items;
    juce::StringArray itemTooltips;

    int getSelectedIndex() const noexcept { return selectedIndex; }
    bool isMixed() const noexcept { return mixed; }
    bool isHovered() const noexcept { return hovered; }

    /** Ignored for an index outside the items, or for the current index unless mixed. */
    void setSelectedIndex (int index, bool notify);

    /** Marks the selector as standing for several differing choices ("–"). */
    void setMixed (bool shouldBeMixed);

    /** Opens the list, as a click does. */
    void showList();

    std::function<void (int)> onChange;

    juce::String getTooltip() override;
    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** What a choice in the list does; it holds only a weak reference to the dropdown. */
    static std::function<void (int)> makeChooser (Dropdown& dropdown);

private:
    int selectedIndex = 0;
    bool hovered = false;
    bool mixed = false;
};

/** The list shown in a drop-down's call-out, also used on its own by other menus. */
class DropdownListContent : public juce::Component,
                            public juce::TooltipClient
{
public:
    DropdownListContent (juce::StringArray labels, juce::StringArray tooltips, int selectedIndex,
                         int minimumWidth, std::function<void (int)> onChoose);

    static constexpr int rowHeight = 22;
    static constexpr int padding = 4;

    int rowAt (juce::Point<int> position) const;
    int getHoveredIndex() const noexcept { return hoveredIndex; }

    juce::String getTooltip() override;
    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    juce::StringArray labels, tooltips;
    int selectedIndex = -1;
    int hoveredIndex = -1;
    std::function<void (int)> onChoose;
};

/** A drop-down whose items carry values. */
template <typename Value>
class TypedDropdown : public Dropdown
{
public:
    struct Entry
    {
        Value value;
        juce::String label;
        juce::String tooltip;
    };

    explicit TypedDropdown (std::vector<Entry> entriesToUse)
        : entries (std::move (entriesToUse))
    {
        for (auto& entry : entries)
        {
            items.add (entry.label);
            itemTooltips.add (entry.tooltip);
        }

        onChange = [this] (int index)
        {
            if (onValueChange && index >= 0 && (size_t) index < entries.size())
                onValueChange (entries[(size_t) index].value);
        };
    }

    /** Selects the entry with this value without notifying; nothing when no entry has it. */
    void setSelectedValue (const Value& value)
    {
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].value == value)
            {
                setSelectedIndex ((int) i, false);
                return;
            }
    }

    const std::vector<Entry>& getEntries() const noexcept { return entries; }

    std::function<void (Value)> onValueChange;

private:
    std::vector<Entry> entries;
};

} // namespace corvane
