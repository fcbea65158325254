/*
 * Builds and runs the application's modal dialog. Options collects the title, message and buttons
 * with their callbacks. The constructor makes one button per entry, measures caption widths and
 * wraps the message to size the whole component, shadow margin included. show places the dialog in
 * a temporary window of its own or inside its owner window and makes it modal. choose closes it,
 * gives the focus back and posts the chosen callback; Escape and Return map onto choose.
 */
#include "ui/CorvaneDialog.h"

#include "ui/Buttons.h"
#include "ui/DialogFocus.h"
#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

namespace corvane
{

CorvaneDialog::Options::Options (int kind, const juce::String& titleText, const juce::String& messageText)
    : iconKind (kind), title (titleText), message (messageText)
{
}

CorvaneDialog::Options& CorvaneDialog::Options::withPrimaryButton (const juce::String& caption, std::function<void()> callback)
{
    buttons.push_back ({ caption, std::move (callback), true });
    return *this;
}

CorvaneDialog::Options& CorvaneDialog::Options::withButton (const juce::String& caption, std::function<void()> callback)
{
    buttons.push_back ({ caption, std::move (callback), false });
    return *this;
}

CorvaneDialog::Options& CorvaneDialog::Options::withDismissButton (const juce::String& caption, std::function<void()> callback)
{
    // The button's index is recorded before it is appended; a later dismiss button overwrites it.
    dismissIndex = (int) buttons.size();
    buttons.push_back ({ caption, std::move (callback), false });
    return *this;
}

//==============================================================================
CorvaneDialog::CorvaneDialog (Options optionsToUse)
    : options (std::move (optionsToUse))
{
    setWantsKeyboardFocus (true);
    setOpaque (false);

    // The caption font is used only to measure: each button is the caption width plus 48, at least
    // 96.
    auto captionFont = makeUiFont (6, 13.68f);
    int rowWidth = 0;

    for (size_t i = 0; i < options.buttons.size(); ++i)
    {
        auto& choice = options.buttons[i];
        std::unique_ptr<juce::Button> button;

        if (choice.isPrimary)
            button = std::make_unique<PrimaryButton> ("dialog-choice", choice.caption);
        else
            button = std::make_unique<SecondaryButton> ("dialog-choice", choice.caption);

        // The captured index ties each button to its Options entry; buttons and buttonWidths stay
        // parallel to options.buttons.
        button->onClick = [this, i] { choose ((int) i); };
        addAndMakeVisible (*button);
        buttons.push_back (std::move (button));

        auto width = juce::jmax (96, (int) getTextWidth (captionFont, choice.caption) + 48);
        buttonWidths.push_back (width);
        rowWidth += width;
    }

    // Buttons are 10 pixels apart, so two 96-wide buttons make a 202-wide row.
    if (! buttons.empty())
        rowWidth += 10 * ((int) buttons.size() - 1);

    // The inner width is at least 440 or the row plus 48, and the message wraps 48 narrower: a 202
    // row gives 440 and a message width of 392.
    auto innerWidth = juce::jmax (440, rowWidth + 48);
    auto messageWidth = innerWidth - 48;

    juce::AttributedString text;
    text.setJustification (juce::Justification::left);
    text.setWordWrap (juce::AttributedString::byWord);
    text.setLineSpacing (3.0f);
    text.append (options.message, makeStyleFont (2), Theme::dialog::text);
    messageLayout.createLayout (text, (float) messageWidth);
    messageHeight = messageLayout.getHeight();

    // Width adds 52, twice shadowMargin; height is the message plus 214 for the title, buttons and
    // margins, so a 40-pixel message gives 254.
    setSize (innerWidth + 52, (int) std::ceil (messageHeight) + 214);
}

CorvaneDialog::~CorvaneDialog() = default;

void repaintDesktopWindows()
{
    auto& desktop = juce::Desktop::getInstance();

    // Only windows that are showing are repainted.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); window != nullptr && window->isShowing())
            window->repaint();
}

juce::Button* CorvaneDialog::getButton (int index) const
{
    // An index outside the range gives null; getButtonWidth gives 0 likewise.
    return juce::isPositiveAndBelow (index, (int) buttons.size()) ? buttons[(size_t) index].get() : nullptr;
}

int CorvaneDialog::getButtonWidth (int index) const
{
    return juce::isPositiveAndBelow (index, (int) buttonWidths.size()) ? buttonWidths[(size_t) index] : 0;
}

void CorvaneDialog::show (Options options)
{
    auto* dialog = new CorvaneDialog (std::move (options));
    // The owner is looked up while the focus is still where it was before the dialog.
    auto* window = findDialogOwnerWindow();

    // Without a compositor a window of its own cannot be see-through: the shadow margin would be
    // black, and a bare X server leaves what it covered unpainted once it closes. There the dialog
    // sits inside the window it belongs to, which draws the shadow over its own picture and
    // repaints itself when the dialog goes.
    if (window != nullptr && ! juce::Desktop::canUseSemiTransparentWindows())
    {
        dialog->setAlwaysOnTop (true);
        window->addAndMakeVisible (dialog);
        dialog->setCentrePosition (window->getLocalBounds().getCentre());
    }
    else
    {
        juce::Rectangle<int> target;
        // The centring target falls back from the owner's screen bounds to the primary display's
        // user area, then to the dialog's own bounds. For example, a 1920×1080 target and a
        // 492×254 dialog give the top left 714, 413.
        if (window != nullptr)
            target = window->getScreenBounds();
        else if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            target = display->userArea;
        else
            target = dialog->getBounds();

        // Placed before it gets a window, so that window never shows at the screen's corner.
        dialog->setTopLeftPosition (target.getX() + target.getWidth() / 2 - dialog->getWidth() / 2,
                                    target.getY() + target.getHeight() / 2 - dialog->getHeight() / 2);
        dialog->setVisible (true);
        dialog->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    }

    // The third argument has the modal manager delete the dialog once it leaves the modal state;
    // no modal callback is given, because results go through choose.
    dialog->enterModalState (true, nullptr, true);
    dialog->toFront (true);
    dialog->grabKeyboardFocus();
}

void CorvaneDialog::showMessage (const juce::String& title, const juce::String& message)
{
    // The OK button has an empty callback, so choose posts nothing for it.
    show (std::move (Options (warning, title, message).withPrimaryButton ("OK", {})));
}

void CorvaneDialog::choose (int index)
{
    std::function<void()> callback;

    // An index outside the list, such as -1 from Escape, closes the dialog without a callback.
    if (juce::isPositiveAndBelow (index, (int) options.buttons.size()))
        callback = options.buttons[(size_t) index].onClick;

    // A dialog inside its window has the whole window repainted: repainting only its own area
    // leaves seams at its edges in a window drawn at a fractional scale.
    if (auto* parent = getParentComponent())
        parent->repaint();

    // The modal manager deletes us on a later turn; the callback is posted after that, so it
    // never runs inside the click and may safely show another dialog.
    setVisible (false);
    exitModalState (0);
    // Focus goes back to what was recorded when focusReturn was built with the dialog.
    focusReturn.restore();

    if (callback)
        juce::MessageManager::callAsync (std::move (callback));
}

bool CorvaneDialog::keyPressed (const juce::KeyPress& key)
{
    // Any Shift, Ctrl or Alt leaves the key unhandled, so shortcuts pass through.
    auto mods = key.getModifiers();
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;

    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        // Escape always closes: it presses the dismiss button if there is one, else the only
        // button, else it closes with -1 and no callback.
        auto index = options.dismissIndex >= 0 ? options.dismissIndex
                                               : (options.buttons.size() == 1 ? 0 : -1);
        choose (index);
        return true;
    }

    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        // Return presses the first primary button; with no primary, Return is left unhandled.
        for (size_t i = 0; i < options.buttons.size(); ++i)
        {
            if (options.buttons[i].isPrimary)
            {
                choose ((int) i);
                return true;
            }
        }
    }

    return false;
}

void CorvaneDialog::resized()
{
    // Buttons sit right-aligned, 50 in from the right edge and 88 up from the bottom, each 38
    // high. They are placed from last to first, so the order on screen matches Options.
    auto x = getWidth() - 50;
    auto y = getHeight() - 88;

    for (int i = (int) buttons.size(); --i >= 0;)
    {
        auto width = buttonWidths[(size_t) i];
        x -= width;
        buttons[(size_t) i]->setBounds (x, y, width, 38);
        x -= 10;
    }
}

void CorvaneDialog::paint (juce::Graphics& g)
{
    auto w = getWidth(), h = getHeight();
    // The panel is inset by shadowMargin on each side, which is why 52 is taken from each size.
    auto panel = juce::Rectangle<int> (shadowMargin, shadowMargin, juce::jmax (0, w - 52), juce::jmax (0, h - 52)).toFloat();

    juce::Path panelPath;
    panelPath.addRoundedRectangle (panel, 12.0f);
    // The shadow is drawn first and the panel filled over it, leaving the shadow visible only in
    // the margin, 10 pixels lower.
    juce::DropShadow (Theme::black.withAlpha ((juce::uint8) 140), 26, { 0, 10 }).drawForPath (g, panelPath);

    g.setColour (Theme::dialog::background);
    g.fillPath (panelPath);
    g.setColour (Theme::dialog::outline);
    g.drawRoundedRectangle (panel.reduced (0.5f), 12.0f, 1.0f);

    // Only iconKind warning (0) draws the warning badge; any other value draws the question badge.
    auto badgeColour = options.iconKind == warning ? Theme::dialog::warning : Theme::dialog::question;
    juce::Rectangle<float> badge (50.0f, 50.0f, 36.0f, 36.0f);
    g.setColour (badgeColour.withAlpha ((juce::uint8) 41));
    g.fillRoundedRectangle (badge, 10.0f);

    auto icon = options.iconKind == warning ? Icons::warning() : Icons::questionMark();
    g.setColour (badgeColour);
    g.fillPath (icon, icon.getTransformToScaleToFit (badge.reduced (8.0f), true));

    g.setColour (Theme::white);
    g.setFont (makeStyleFont (0));
    // The title starts right of the badge and is clipped to the panel.
    g.drawText (options.title, 100, 55, juce::jmax (0, w - 150), 26, juce::Justification::centredLeft, true);

    // The width w - 100 equals the messageWidth the layout was wrapped to in the constructor,
    // since w is innerWidth + 52.
    messageLayout.draw (g, { 50.0f, 102.0f, (float) juce::jmax (0, w - 100), messageHeight });
}

} // namespace corvane
