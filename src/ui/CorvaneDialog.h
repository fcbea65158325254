#pragma once

#include "ui/DialogFocus.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace corvane
{

/** The application's one message and question box. show() returns at once; the chosen button's
    callback runs on a later turn of the message loop, after the dialog has been deleted. */
class CorvaneDialog : public juce::Component
{
public:
    enum Icon
    {
        warning = 0,
        question = 1   // any non-zero value draws the question badge
    };

    struct Options
    {
        struct Button
        {
            juce::String caption;
            std::function<void()> onClick;
            bool isPrimary = false;
        };

        Options (int iconKind, const juce::String& title, const juce::String& message);

        /** Appends a primary button (pressed by Return). */
        Options& withPrimaryButton (const juce::String& caption, std::function<void()> callback);
        /** Appends a secondary button. */
        Options& withButton (const juce::String& caption, std::function<void()> callback);
        /** Appends a secondary button that Escape presses; the later one wins. */
        Options& withDismissButton (const juce::String& caption, std::function<void()> callback = {});

        int iconKind = warning;
        juce::String title;
        juce::String message;
        std::vector<Button> buttons;
        int dismissIndex = -1;
    };

    explicit CorvaneDialog (Options options);
    ~CorvaneDialog() override;

    /** Shows the dialog modally over the active window and returns at once. */
    static void show (Options options);

    /** A warning with one primary "OK" that only closes it. */
    static void showMessage (const juce::String& title, const juce::String& message);

    /** Closes the dialog and posts the callback of button index (none for an index outside). */
    void choose (int index);

    const Options& getOptions() const noexcept { return options; }
    int getNumButtons() const noexcept { return (int) buttons.size(); }
    juce::Button* getButton (int index) const;
    int getButtonWidth (int index) const;
    float getMessageHeight() const noexcept { return messageHeight; }

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    static constexpr int shadowMargin = 26;

private:
    Options options;
    // Noted when the dialog is made, before it takes the focus.
    KeyboardFocusReturn focusReturn;
    std::vector<std::unique_ptr<juce::Button>> buttons;
    std::vector<int> buttonWidths;
    juce::TextLayout messageLayout;
    float messageHeight = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (CorvaneDialog)
};

/** Repaints every window on the desktop. Call it when a window of the framework's own (a file
    chooser) has closed: without a compositor its picture stays on what it covered until that is
    painted again. */
void repaintDesktopWindows();

} // namespace corvane
