/*
 * Declares the Keyboard settings panel: a SettingsPanel that owns a viewport, a list component and
 * a reset button, and exposes each of them through accessors. The list keeps its commands as
 * groups of rows, each group with a heading position. ListContent's constructor takes a
 * CorvaneCommands reference and stores it as a reference member, so that object must outlive the
 * list.
 */
#pragma once

#include "app/mainwindow/SettingsPanel.h"
#include "ui/Buttons.h"

#include <vector>

namespace corvane
{

class CorvaneCommands;

// The "Keyboard" page: every command by category with its shortcut. Click a row and press a key
// to rebind it, right-click to clear it; each change is saved to the key map at once.
class KeyboardSettingsPanel : public SettingsPanel
{
public:
    // One command's entry in the list: the text shown for it, its key text, its command id and the
    // area it takes up.
    struct Row
    {
        juce::String name;
        juce::String keyText;
        int commandId = 0;
        juce::Rectangle<int> bounds;
    };

    // One category of commands, with the y position of its heading and its rows in the order they
    // are stored.
    struct Group
    {
        juce::String category;
        int headingY = 0;
        std::vector<Row> rows;
    };

    class ListContent : public juce::Component,
                        public juce::TooltipClient
    {
    public:
        explicit ListContent (CorvaneCommands& commands);

        void rebuild();
        int getNeededHeight() const;

        void mouseMove (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;
        bool keyPressed (const juce::KeyPress&) override;
        void focusLost (FocusChangeType) override;
        void resized() override;
        juce::String getTooltip() override;

        const std::vector<Group>& getGroups() const noexcept { return groups; }
        const Row* findRow (int commandId) const;
        int getHovered() const noexcept   { return hovered; }
        int getCapturing() const noexcept { return capturing; }

        static constexpr const char* prompt = "Press a key...";

    private:
        const Row* rowAt (juce::Point<int> position) const;
        void layoutRows();

        CorvaneCommands& commands;
        std::vector<Group> groups;
        // Both start at 0, the same value that Row::commandId defaults to.
        int hovered = 0;
        int capturing = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListContent)
    };

    explicit KeyboardSettingsPanel (CorvaneCommands& commands);
    ~KeyboardSettingsPanel() override;

    void refresh() override;
    void layoutContent (juce::Rectangle<int> area) override;

    void resetClicked();

    ListContent& getList() noexcept           { return list; }
    juce::Viewport& getViewport() noexcept    { return viewport; }
    SecondaryButton& getResetButton() noexcept { return resetButton; }

private:
    CorvaneCommands& commands;
    juce::Viewport viewport;
    // Declared after viewport, so it is constructed after the viewport and destroyed before it.
    ListContent list;
    SecondaryButton resetButton { "resetKeymap", "Reset to Defaults" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardSettingsPanel)
};

} // namespace corvane
