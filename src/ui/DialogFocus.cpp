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

namespace
{
    // Lives while the component is shown, up to a few seconds after the grab. The window may take
    // the focus back more than once meanwhile (a desktop sends it again as the menu's window
    // goes): each time it hands it to the view it had before, the focus goes back to the
    // component.
    class FocusKeeper final : private juce::FocusChangeListener,
                              private juce::Timer
    {
    public:
        explicit FocusKeeper (juce::Component& c) : kept (&c)
        {
            juce::Desktop::getInstance().addFocusChangeListener (this);
            startTimer (10000);
        }

        ~FocusKeeper() override { juce::Desktop::getInstance().removeFocusChangeListener (this); }

    private:
        void globalFocusChanged (juce::Component* focused) override
        {
            auto* c = kept.getComponent();

            // A field closed meanwhile (Escape, Return, a click elsewhere) is no longer shown.
            if (c == nullptr || ! c->isShowing())
            {
                delete this;
                return;
            }

            // Only the window's own return to its earlier view: a click elsewhere focuses what
            // was clicked.
            auto* peer = c->getPeer();

            if (focused != nullptr && focused != c && peer != nullptr && focused == peer->getLastFocusedSubcomponent())
                c->grabKeyboardFocus();
        }

        void timerCallback() override { delete this; }

        juce::Component::SafePointer<juce::Component> kept;
    };

    // The framework gives no access to the parts of its chooser: they are found by their type.
    template <typename Part, typename Match>
    Part* findPart (juce::Component& parent, const Match& matches)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* part = dynamic_cast<Part*> (child); part != nullptr && matches (*part))
                return part;

            if (auto* found = findPart<Part> (*child, matches))
                return found;
        }

        return nullptr;
    }

    // The framework's own chooser, where the desktop offers none, opens with the focus on itself
    // and gives it back to itself whenever its window is focused: a name typed straight away went
    // nowhere, and Return saved under the proposed name. As in the system's save dialog, the name
    // field has the focus, with its text selected, while the chooser is open.
    class NameFieldFocus final : private juce::FocusChangeListener
    {
    public:
        /** Null when the open chooser is not the framework's or has no name to type. */
        static std::unique_ptr<NameFieldFocus> forOpenChooser()
        {
            auto* box = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent());
            auto* browser = box != nullptr ? findPart<juce::FileBrowserComponent> (*box, [] (auto&) { return true; }) : nullptr;

            if (browser != nullptr)
                for (auto* child : browser->getChildren())
                    if (auto* name = dynamic_cast<juce::TextEditor*> (child); name != nullptr && ! name->isReadOnly())
                        return std::unique_ptr<NameFieldFocus> (new NameFieldFocus (*box, *name));

            return {};
        }

        ~NameFieldFocus() override { juce::Desktop::getInstance().removeFocusChangeListener (this); }

    private:
        NameFieldFocus (juce::Component& chooserBox, juce::TextEditor& nameField) : box (&chooserBox), name (&nameField)
        {
            juce::Desktop::getInstance().addFocusChangeListener (this);

            // The field takes Escape for itself: it would never reach the chooser's Cancel.
            name->onEscapeKey = [safeBox = box]
            {
                const auto isCancel = [] (juce::Button& b) { return b.isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::escapeKey)); };

                if (auto* cancel = safeBox != nullptr ? findPart<juce::Button> (*safeBox, isCancel) : nullptr)
                    cancel->triggerClick();
            };

            name->grabKeyboardFocus();
        }

        void globalFocusChanged (juce::Component* focused) override
        {
            if (focused != nullptr && focused == box.getComponent() && name != nullptr && name->isShowing())
                name->grabKeyboardFocus();
        }

        juce::Component::SafePointer<juce::Component> box;
        juce::Component::SafePointer<juce::TextEditor> name;
    };
}

void grabKeyboardFocusToStay (juce::Component& component)
{
    component.grabKeyboardFocus();
    new FocusKeeper (component); // deletes itself
}

void launchFileChooser (std::unique_ptr<juce::FileChooser>& holder, std::unique_ptr<juce::FileChooser> chooser,
                        int flags, std::function<void (const juce::FileChooser&)> onDone)
{
    holder = std::move (chooser);
    auto nameFocus = std::make_shared<std::unique_ptr<NameFieldFocus>>();

    holder->launchAsync (flags, [focus = KeyboardFocusReturn(), nameFocus, onDone = std::move (onDone)] (const juce::FileChooser& ended)
    {
        nameFocus->reset();

        // Without a compositor the chooser's picture stays on what it covered.
        repaintDesktopWindows();
        focus.restore();

        if (onDone)
            onDone (ended);
    });

    if ((flags & juce::FileBrowserComponent::saveMode) != 0)
        *nameFocus = NameFieldFocus::forOpenChooser();
}

} // namespace corvane
