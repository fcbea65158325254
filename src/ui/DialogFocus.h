#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace corvane
{

/** Notes where the keyboard focus is when a dialog or a file chooser opens and gives it back when
    that closes. A window focused as a whole passes no key to the views inside it, so the key map
    would stay deaf: the focus goes back to the view that had it, or, when that has gone, into the
    window's content. */
class KeyboardFocusReturn
{
public:
    /** Notes the focused view and its window (the active or front window when nothing is focused). */
    KeyboardFocusReturn();

    /** Brings the window to the front and focuses the noted view, or the window's content. Does
        nothing when the window has gone or is hidden. */
    void restore() const;

    juce::Component* getWindow() const noexcept { return window.getComponent(); }

private:
    juce::Component::SafePointer<juce::Component> focused, window;
};

/** Gives the component the keyboard focus, and gives it again whenever its window, taking the
    focus back, hands it to the view that had it before, while the component is shown (up to ten
    seconds). Right after a menu or another window closes, its window gets the focus later: a field
    opened by a menu's action would lose it at once, and the keys would go to that view. */
void grabKeyboardFocusToStay (juce::Component& component);

/** The window a dialog belongs to: the active one, else the front one shown; null for none. */
juce::Component* findDialogOwnerWindow();

/** Every file chooser of the app opens here. The chooser replaces the one in the holder and stays
    there until the next one; when it ends, the windows it covered are repainted, the keyboard focus
    goes back to where it was, and then onDone runs with the ended chooser. */
void launchFileChooser (std::unique_ptr<juce::FileChooser>& holder, std::unique_ptr<juce::FileChooser> chooser,
                        int flags, std::function<void (const juce::FileChooser&)> onDone);

} // namespace corvane
