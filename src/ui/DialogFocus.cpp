#include "ui/DialogFocus.h"

#include "ui/CorvaneDialog.h"

namespace corvane
{

juce::Component* findDialogOwnerWindow()
{
    if (auto* active = juce::TopLevelWindow::getActiveTopLevelWindow())
        return active;

    // A bare X server has no window manager to make a window active: take the front one shown.
    for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
        if (auto* window = dynamic_cast<juce::TopLevelWindow*> (juce::Desktop::getInstance().getComponent (i)))
            if (window->isShowing())
                return window;

    return nullptr;
}

KeyboardFocusReturn::KeyboardFocusReturn()
    : focused (juce::Component::getCurrentlyFocusedComponent())
{
    window = focused != nullptr ? focused->getTopLevelComponent() : findDialogOwnerWindow();
}

void KeyboardFocusReturn::restore() const
{
    auto* owner = window.getComponent();
    if (owner == nullptr || ! owner->isShowing())
        return;

    owner->toFront (true);

    if (focused != nullptr && focused != owner && focused->isShowing() && owner->isParentOf (focused))
    {
        focused->grabKeyboardFocus();
        return;
    }

    juce::Component* content = owner;
    if (auto* resizable = dynamic_cast<juce::ResizableWindow*> (owner))
        if (auto* c = resizable->getContentComponent())
            content = c;

    content->grabKeyboardFocus();
}

void launchFileChooser (std::unique_ptr<juce::FileChooser>& holder, std::unique_ptr<juce::FileChooser> chooser,
                        int flags, std::function<void (const juce::FileChooser&)> onDone)
{
    holder = std::move (chooser);
    holder->launchAsync (flags, [focus = KeyboardFocusReturn(), onDone = std::move (onDone)] (const juce::FileChooser& ended)
    {
        // Without a compositor the chooser's picture stays on what it covered.
        repaintDesktopWindows();
        focus.restore();

        if (onDone)
            onDone (ended);
    });
}

} // namespace corvane
