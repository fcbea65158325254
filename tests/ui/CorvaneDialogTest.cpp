/*
 * Tests CorvaneDialog, a modal dialog built from Options that hold its icon kind, title, message
 * and buttons. Most tests build dialogs headless: openHeadless makes a dialog modal and
 * self-deleting without a window, and a SafePointer to it turns null once it is gone, which is how
 * the tests see it close. Button callbacks run from the message loop after the dialog is deleted,
 * so the tests pump messages before they check them. The last test needs a display to check show()
 * and showMessage on the desktop.
 */
#include "support/TestSupport.h"
#include "ui/Buttons.h"
#include "ui/CorvaneDialog.h"
#include "ui/Typography.h"

namespace corvane
{

namespace
{
    using Safe = juce::Component::SafePointer<CorvaneDialog>;

    const juce::KeyPress escape (juce::KeyPress::escapeKey);
    const juce::KeyPress enter (juce::KeyPress::returnKey);

    // A dialog that is modal and deletes itself when dismissed, as show() makes it, but without a
    // window, so the test never needs a display or a modal loop.
    Safe openHeadless (CorvaneDialog::Options options)
    {
        // The third argument of enterModalState asks for deletion on dismissal, so the modal
        // state, not the caller, owns the dialog from here.
        auto* dialog = new CorvaneDialog (std::move (options));
        dialog->enterModalState (false, nullptr, true);
        return Safe (dialog);
    }

    CorvaneDialog* findShownDialog()
    {
        // Scans the desktop's top-level components for the first CorvaneDialog and gives null when
        // none is shown.
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* d = dynamic_cast<CorvaneDialog*> (juce::Desktop::getInstance().getComponent (i)))
                return d;
        return nullptr;
    }
}

TEST (CorvaneDialog, OptionsKeepButtonOrderAndTheLastDismissButton)
{
    CorvaneDialog::Options options (CorvaneDialog::question, "Unsaved Changes", "Save?");
    // The with… calls chain on the same options; dismissIndex records the position of the dismiss
    // button.
    options.withPrimaryButton ("Save", [] {}).withButton ("Don't Save", [] {}).withDismissButton ("Cancel");

    ASSERT_EQ (options.buttons.size(), 3u);
    EXPECT_EQ (options.buttons[0].caption, "Save");
    EXPECT_TRUE (options.buttons[0].isPrimary);
    EXPECT_FALSE (options.buttons[1].isPrimary);
    EXPECT_EQ (options.dismissIndex, 2);
    // The dismiss button has no callback of its own.
    EXPECT_FALSE (options.buttons[2].onClick);

    // A second dismiss button is appended and takes over, so the index moves to 3.
    options.withDismissButton ("Keep it");
    EXPECT_EQ (options.dismissIndex, 3);

    // A copy keeps the buttons and the title.
    auto copy = options;
    EXPECT_EQ (copy.buttons.size(), 4u);
    EXPECT_EQ (copy.title, "Unsaved Changes");
}

TEST (CorvaneDialog, NarrowButtonsKeepTheMinimumWidthAndLayOutRightAligned)
{
    CorvaneDialog dialog (std::move (CorvaneDialog::Options (CorvaneDialog::question, "Unsaved Changes", "One line.")
                                         .withPrimaryButton ("Save", {}).withButton ("No", {}).withDismissButton ("Cancel")));

    // Short captions are raised to the 96 px minimum width.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (dialog.getButtonWidth (i), 96);

    // The row here is 3 × 96 + 2 × 10 = 308 px, under the 392 px a row may take before it widens
    // the dialog, so the width stays at 492.
    EXPECT_EQ (dialog.getWidth(), 492);
    // The height is the message height rounded up plus 214 px of fixed parts.
    EXPECT_EQ (dialog.getHeight(), (int) std::ceil (dialog.getMessageHeight()) + 214);

    auto w = dialog.getWidth(), h = dialog.getHeight();
    // Buttons are right-aligned 50 px from the right edge and 88 px above the bottom, laid out
    // from the last one, each next button 96 + 10 px further left.
    EXPECT_EQ (dialog.getButton (2)->getBounds(), juce::Rectangle<int> (w - 50 - 96, h - 88, 96, 38));
    EXPECT_EQ (dialog.getButton (1)->getBounds(), juce::Rectangle<int> (w - 50 - 96 * 2 - 10, h - 88, 96, 38));
    EXPECT_EQ (dialog.getButton (0)->getBounds(), juce::Rectangle<int> (w - 50 - 96 * 3 - 20, h - 88, 96, 38));

    EXPECT_NE (dynamic_cast<PrimaryButton*> (dialog.getButton (0)), nullptr);
    EXPECT_NE (dynamic_cast<SecondaryButton*> (dialog.getButton (1)), nullptr);
    EXPECT_NE (dynamic_cast<SecondaryButton*> (dialog.getButton (2)), nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (dialog.getButton (i)->getName(), "dialog-choice");
}

TEST (CorvaneDialog, AWideButtonRowWidensTheDialogAndAWrappedMessageMakesItTaller)
{
    const juce::String longCaption ("Update the project to the current format and open it now");
    auto font = makeUiFont (6, 13.68f);
    // A long caption's button is its text width in the button font plus 48 px of padding.
    auto captionWidth = (int) getTextWidth (font, longCaption) + 48;
    // The row is the long button, a 10 px gap and the 96 px Cancel button; it must pass 392 (492 −
    // 100) for the dialog to widen.
    auto row = captionWidth + 10 + 96;
    ASSERT_GT (row, 392);

    CorvaneDialog wide (std::move (CorvaneDialog::Options (CorvaneDialog::question, "Update", "Short.")
                                       .withPrimaryButton (longCaption, {}).withDismissButton ("Cancel")));
    EXPECT_EQ (wide.getButtonWidth (0), captionWidth);
    // The dialog is the row plus 100 px of margins.
    EXPECT_EQ (wide.getWidth(), row + 100);

    CorvaneDialog oneLine (CorvaneDialog::Options (CorvaneDialog::warning, "Save Failed", "Short."));
    CorvaneDialog wrapped (CorvaneDialog::Options (CorvaneDialog::warning, "Save Failed",
                                                   juce::String::repeatedString ("The project could not be written. ", 8)));
    EXPECT_EQ (oneLine.getWidth(), 492);
    EXPECT_GT (oneLine.getHeight(), 214);
    // Eight repeats of the sentence wrap onto several lines, so the height grows by more than 20
    // px while the width stays at 492.
    EXPECT_GT (wrapped.getHeight(), oneLine.getHeight() + 20);
    EXPECT_EQ (wrapped.getWidth(), 492) << "the message wraps instead of widening";
}

TEST (CorvaneDialog, KeysChooseTheRightButtonOnlyWithoutModifiers)
{
    struct Case
    {
        const char* name;
        CorvaneDialog::Options options;
        juce::KeyPress key;
        bool handled;
        juce::String ran;  // the caption whose callback runs, empty for none
        bool closed;
    };

    // Builds a Save / Don't Save / Cancel dialog whose callbacks write their caption into log.
    auto saveDontCancel = [] (juce::String& log)
    {
        return std::move (CorvaneDialog::Options (CorvaneDialog::question, "Unsaved Changes", "Save?")
                              .withPrimaryButton ("Save", [&log] { log = "Save"; })
                              .withButton ("Don't Save", [&log] { log = "Don't Save"; })
                              .withDismissButton ("Cancel"));
    };

    juce::String log;
    // Opens the options headless, sends one key, checks that nothing runs inside keyPressed, then
    // pumps messages and checks which callback ran and whether the dialog deleted itself. A dialog
    // still open is dismissed so that its modal state does not leak into the next case.
    auto run = [&] (CorvaneDialog::Options options, juce::KeyPress key, bool handled, const juce::String& ran, bool closed)
    {
        log.clear();
        auto dialog = openHeadless (std::move (options));
        EXPECT_EQ (dialog->keyPressed (key), handled) << key.getTextDescription();
        EXPECT_TRUE (log.isEmpty()) << "never inside the key press";
        test::pumpMessages (20);
        EXPECT_EQ (log, ran) << key.getTextDescription();
        EXPECT_EQ (dialog == nullptr, closed) << key.getTextDescription();

        if (dialog != nullptr)
        {
            dialog->exitModalState (0);
            test::pumpMessages (10);
        }
    };

    // Escape takes the dismiss button, Cancel, which has no callback; Return takes the primary
    // Save. Any modifier, or another key, is not handled and leaves the dialog open.
    run (saveDontCancel (log), escape, true, {}, true);
    run (saveDontCancel (log), enter, true, "Save", true);
    run (saveDontCancel (log), juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0), false, {}, false);
    run (saveDontCancel (log), juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0), false, {}, false);
    run (saveDontCancel (log), juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::altModifier, 0), false, {}, false);
    run (saveDontCancel (log), juce::KeyPress ('x'), false, {}, false);

    // Two buttons, none named for Escape: Escape closes and runs nothing; no primary: Return is not handled.
    auto twoPlain = [&log]
    {
        return std::move (CorvaneDialog::Options (CorvaneDialog::question, "Delete light effect?", "")
                              .withButton ("Delete", [&log] { log = "Delete"; })
                              .withButton ("Keep it", [&log] { log = "Keep it"; }));
    };
    run (twoPlain(), escape, true, {}, true);
    run (twoPlain(), enter, false, {}, false);

    // With a single button, Escape presses it.
    run (std::move (CorvaneDialog::Options (CorvaneDialog::warning, "Save Failed", "")
                        .withPrimaryButton ("OK", [&log] { log = "OK"; })), escape, true, "OK", true);

    // A dialog without buttons closes only with Escape.
    run (CorvaneDialog::Options (CorvaneDialog::warning, "No buttons", ""), escape, true, {}, true);
}

TEST (CorvaneDialog, TheChosenCallbackRunsAfterTheDialogIsDeleted)
{
    bool dialogGoneWhenRun = false;
    int runs = 0;
    Safe dialog;

    // The callback records whether the SafePointer is already null when it runs.
    dialog = openHeadless (std::move (CorvaneDialog::Options (CorvaneDialog::question, "Unsaved Changes", "")
                                          .withPrimaryButton ("Save", [&] { ++runs; dialogGoneWhenRun = dialog == nullptr; })
                                          .withDismissButton ("Cancel")));

    dialog->getButton (0)->triggerClick();
    // The click only schedules the choice; nothing runs until the message loop is pumped.
    EXPECT_EQ (runs, 0);
    test::pumpMessages (50);
    EXPECT_EQ (runs, 1);
    EXPECT_TRUE (dialogGoneWhenRun);
}

TEST (CorvaneDialog, ShowIsAsynchronousAndCentresAWindowOnTheScreen)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();

    juce::StringArray log;
    CorvaneDialog::show (std::move (CorvaneDialog::Options (CorvaneDialog::question, "Unsaved Changes", "Save your changes?")
                                        .withPrimaryButton ("Save", [&] { log.add ("save"); log.add (findShownDialog() == nullptr ? "gone" : "shown"); })
                                        .withDismissButton ("Cancel")));

    // show() returns at once with the dialog already on the desktop and modal.
    auto* dialog = findShownDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->isOnDesktop());
    EXPECT_TRUE (dialog->isCurrentlyModal());

    auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // The dialog's centre is within 1 px of the centre of the primary display's user area.
    EXPECT_NEAR (dialog->getScreenBounds().getCentreX(), area.getCentreX(), 1);

    EXPECT_TRUE (dialog->keyPressed (enter));
    EXPECT_TRUE (log.isEmpty());
    ASSERT_TRUE (test::pumpUntil ([&] { return log.size() == 2; }));
    // "gone" shows that the callback ran after the dialog had left the desktop.
    EXPECT_EQ (log.joinIntoString (","), "save,gone");

    // showMessage makes a warning with a single primary OK button; as the only button, it is
    // pressed by Escape, which closes the dialog.
    CorvaneDialog::showMessage ("Save Failed", "The file is read-only.");
    dialog = findShownDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getOptions().iconKind, CorvaneDialog::warning);
    ASSERT_EQ (dialog->getNumButtons(), 1);
    EXPECT_TRUE (dialog->getOptions().buttons[0].isPrimary);
    EXPECT_EQ (dialog->getOptions().buttons[0].caption, "OK");
    EXPECT_TRUE (dialog->keyPressed (escape));
    EXPECT_TRUE (test::pumpUntil ([] { return findShownDialog() == nullptr; }));
}

} // namespace corvane
