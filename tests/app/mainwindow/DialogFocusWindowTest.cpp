#include "app/mainwindow/MainComponent.h"
#include "app/mainwindow/SettingsOverlay.h"
#include "app/startup/AppWindows.h"
#include "model/ProjectContext.h"
#include "modes/play/PlayTab.h"
#include "support/PictureChecks.h"
#include "support/TestSupport.h"
#include "ui/CorvaneDialog.h"
#include "ui/DialogFocus.h"
#include "ui/ValueWidgets.h"

namespace corvane
{
namespace
{

// The main window in a real X window: once a dialog or a file chooser closes, the window has the
// keyboard focus again and its keys reach the key map (Ctrl+S saves) without a click first.
class DialogFocusWindowTest : public test::TempFolderTest
{
protected:
    void TearDown() override
    {
        chooser.reset();
        main.reset();
        project.reset();
        test::TempFolderTest::TearDown();
    }

    void showMain()
    {
        project = std::make_unique<ProjectContext>();
        main = std::make_unique<MainWindow> ("Corvane", *project);
        main->getMainComponent()->onSave = [this] { ++saves; };
        main->getMainComponent()->switchMode (4);
        main->toFront (true);
        test::pumpMessages (200);
    }

    // Ctrl+S as the window's peer receives it from X, which hands keys to the focused window.
    bool ctrlSSaves()
    {
        auto* peer = main->getPeer();
        if (peer == nullptr || ! peer->isFocused())
            return false;

        const auto before = saves;
        peer->handleKeyPress (juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier, 0));
        return test::pumpUntil ([&] { return saves > before; }, 1000);
    }

    static juce::FileChooserDialogBox* findChooserBox()
    {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* box = dynamic_cast<juce::FileChooserDialogBox*> (juce::Desktop::getInstance().getComponent (i)))
                return box;
        return nullptr;
    }

    static CorvaneDialog* findDialog() { return test::findOnDesktop<CorvaneDialog>(); }

    PlayTabRightPanel& recordingPanel()
    {
        return dynamic_cast<PlayTab*> (main->getMainComponent()->getPage (4))->getLaunchpadTab().getRightPanel();
    }

    std::unique_ptr<ProjectContext> project;
    std::unique_ptr<MainWindow> main;
    std::unique_ptr<juce::FileChooser> chooser;
    int saves = 0;
};

TEST_F (DialogFocusWindowTest, KeysReachTheKeyMapAgainOnceADialogOrChooserCloses)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the system's own chooser would open instead of the framework's";
    showMain();

    main->getMainComponent()->grabKeyboardFocus();
    ASSERT_TRUE (ctrlSSaves()) << "before any dialog";

    // Each case opens something over the window, closes it as the user would and reports whether it
    // ran; a framework chooser that the system replaced with its own cannot be closed here.
    struct Case
    {
        const char* name;
        std::function<bool()> openAndClose;
    };

    auto closeChooser = [] (const bool& finished)
    {
        if (! test::pumpUntil ([] { return findChooserBox() != nullptr; }, 3000))
            return false;
        test::pumpMessages (50);
        findChooserBox()->exitModalState (0);
        return test::pumpUntil ([&] { return finished; });
    };

    const Case cases[] = {
        { "the Save Recording chooser", [&]
          {
              bool finished = false;
              recordingPanel().launchSaveChooser ("Save Recording", tempFolder.getChildFile ("recording.wav"), "*.wav",
                                                  [&finished] (const juce::File&) { finished = true; });
              return closeChooser (finished);
          } },
        { "a project chooser", [&]
          {
              bool finished = false;
              launchFileChooser (chooser, makeOpenProjectChooser (tempFolder),
                                 juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                 [&finished] (const juce::FileChooser&) { finished = true; });
              return closeChooser (finished);
          } },
        { "a message", []
          {
              CorvaneDialog::showMessage ("Save Failed", "The recording could not be saved.");
              test::pumpMessages (50);
              auto* dialog = findDialog();
              if (dialog == nullptr || ! dialog->hasKeyboardFocus (true))
                  return false;
              dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
              return test::pumpUntil ([] { return findDialog() == nullptr; });
          } },
        { "a question whose asker was hidden meanwhile", [&]
          {
              auto& stop = dynamic_cast<PlayTab*> (main->getMainComponent()->getPage (4))->getLaunchpadTab().getLeftPanel().stopAllButton;
              stop.grabKeyboardFocus();
              CorvaneDialog::show (std::move (CorvaneDialog::Options (CorvaneDialog::question, "Replace File?", "Replace it?")
                                                  .withPrimaryButton ("Replace", {}).withDismissButton ("Cancel")));
              test::pumpMessages (50);
              stop.setVisible (false);
              auto* dialog = findDialog();
              if (dialog == nullptr)
                  return false;
              dialog->choose (1);
              const auto closed = test::pumpUntil ([] { return findDialog() == nullptr; });
              stop.setVisible (true);
              return closed;
          } },
    };

    for (const auto& c : cases)
    {
        if (! c.openAndClose())
        {
            ADD_FAILURE() << c.name << " did not open and close";
            continue;
        }

        test::pumpMessages (50);
        EXPECT_TRUE (ctrlSSaves()) << "after " << c.name;
    }
}

// A number field edited and closed with Return keeps the keyboard focus in its view, and a key
// press that comes to the window with no view focused still reaches the key map.
TEST_F (DialogFocusWindowTest, KeysReachTheKeyMapAfterAFieldIsEditedAndClosed)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();
    showMain();
    main->getMainComponent()->switchMode (0);
    test::pumpMessages (100);

    auto* field = test::findInside<NumberField> (*main->getMainComponent(), [] (NumberField& f)
                                                 { return f.getName() == "grid-bpm" && f.isShowing(); });
    ASSERT_NE (field, nullptr);

    field->showEditor();
    test::pumpMessages (50);
    auto* editor = field->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    ASSERT_TRUE (editor->hasKeyboardFocus (false));

    editor->setText ("121");
    main->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    test::pumpMessages (50);
    ASSERT_EQ (field->getCurrentTextEditor(), nullptr);
    EXPECT_EQ (project->bpm, 121.0);
    EXPECT_TRUE (field->hasKeyboardFocus (false)) << "the field keeps the focus in its view";

    EXPECT_TRUE (ctrlSSaves()) << "after the field closed";

    // Left by a click elsewhere, the field commits and leaves the focus where the click put it.
    field->showEditor();
    test::pumpMessages (20);
    ASSERT_NE (field->getCurrentTextEditor(), nullptr);
    field->getCurrentTextEditor()->setText ("122");
    main->getMainComponent()->grabKeyboardFocus();
    test::pumpMessages (50);
    EXPECT_EQ (field->getCurrentTextEditor(), nullptr);
    EXPECT_EQ (project->bpm, 122.0);
    EXPECT_TRUE (main->getMainComponent()->hasKeyboardFocus (false)) << "the focus stays where it went";

    // Whatever else leaves no view focused, the keys still reach the key map.
    juce::Component::unfocusAllComponents();
    test::pumpMessages (20);
    ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);
    EXPECT_TRUE (ctrlSSaves()) << "with no view focused";
}

// With the settings open, a key that comes to the window with no view focused is theirs, as when
// they have the focus: nothing behind them sees it, and Escape closes them.
TEST_F (DialogFocusWindowTest, KeysGoToTheOpenSettingsWithNoViewFocused)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();
    showMain();
    auto& mainComponent = *main->getMainComponent();
    auto& settings = mainComponent.getSettingsOverlay();
    mainComponent.openSettings (SettingsOverlay::audioPage);
    test::pumpMessages (50);
    ASSERT_TRUE (settings.isVisible());

    const auto pressWithNoViewFocused = [this] (const juce::KeyPress& key)
    {
        // Straight before the key: a late focus event from the server could focus a view again.
        test::pumpMessages (20);
        juce::Component::unfocusAllComponents();
        ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);
        main->getPeer()->handleKeyPress (key);
        test::pumpMessages (50);
    };

    const auto before = saves;
    pressWithNoViewFocused (juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_EQ (saves, before) << "the key map behind the settings does not see the key";
    EXPECT_TRUE (settings.isVisible());
    EXPECT_TRUE (settings.hasKeyboardFocus (true)) << "the settings take the focus back";

    pressWithNoViewFocused (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (test::pumpUntil ([&] { return ! settings.isVisible(); }, 1000)) << "Escape closes them";
    EXPECT_TRUE (ctrlSSaves()) << "once they are closed";
}

// While a dialog is open the keys it leaves never reach the key map behind it, whether the dialog
// has the focus or no view has: Ctrl+Z would undo, Space would play and Ctrl+S would save the
// project the dialog asks about.
TEST_F (DialogFocusWindowTest, KeysADialogLeavesDoNotReachTheKeyMapBehindIt)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();
    showMain();
    ASSERT_TRUE (ctrlSSaves()) << "before the dialog";

    CorvaneDialog::show (std::move (CorvaneDialog::Options (CorvaneDialog::question, "Unsaved Changes", "Save?")
                                        .withPrimaryButton ("Save", {}).withDismissButton ("Cancel")));
    ASSERT_TRUE (test::pumpUntil ([] { return findDialog() != nullptr; }));
    test::pumpMessages (50);

    const auto ctrlS = juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier, 0);
    const auto before = saves;

    for (bool dialogFocused : { true, false })
    {
        SCOPED_TRACE (dialogFocused ? "the dialog focused" : "no view focused");

        if (dialogFocused)
            findDialog()->grabKeyboardFocus();
        else
            juce::Component::unfocusAllComponents();

        main->getPeer()->handleKeyPress (ctrlS);
        test::pumpMessages (50);
        EXPECT_EQ (saves, before);
        EXPECT_NE (findDialog(), nullptr);
    }

    main->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (test::pumpUntil ([] { return findDialog() == nullptr; })) << "Escape still goes to the dialog";
    test::pumpMessages (50);
    EXPECT_TRUE (ctrlSSaves()) << "once it is closed";
}

// A click on the menu bar or in an open list leaves the focus on the view that had it: the Edit
// items act on that view's selection, and would be greyed out with the focus gone.
TEST_F (DialogFocusWindowTest, ClicksOnTheMenusLeaveTheFocusOnTheView)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();
    showMain();
    main->getMainComponent()->switchMode (0);
    test::pumpMessages (100);

    auto* view = test::findInside<NumberField> (*main->getMainComponent(), [] (NumberField& f) { return f.isShowing(); });
    ASSERT_NE (view, nullptr);
    view->grabKeyboardFocus();
    ASSERT_TRUE (view->hasKeyboardFocus (false));

    auto* peer = main->getPeer();
    ASSERT_NE (peer, nullptr);
    juce::int64 time = juce::Time::currentTimeMillis();

    const auto click = [&] (juce::Component& on, juce::Point<int> where)
    {
        const auto at = main->getLocalPoint (&on, where).toFloat();
        const auto source = juce::MouseInputSource::InputSourceType::mouse;
        peer->handleMouseEvent (source, at, {}, 0.0f, 0.0f, ++time);
        peer->handleMouseEvent (source, at, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, ++time);
        peer->handleMouseEvent (source, at, {}, 0.0f, 0.0f, ++time);
        test::pumpMessages (50);
    };

    auto& bar = main->getMainComponent()->getTopBar();
    const auto& menus = bar.getMenus();
    const auto edit = std::find_if (menus.begin(), menus.end(), [] (const auto& m) { return m.label == "Edit"; });
    ASSERT_NE (edit, menus.end());

    click (bar, edit->bounds.getCentre());
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), view) << "after a click on the title";

    auto* list = bar.getDropdown();
    ASSERT_TRUE (list != nullptr && list->isShowing());
    const auto* items = list->getItems();
    ASSERT_NE (items, nullptr);

    // A row whose item cannot run here, so that the click does nothing else.
    int y = CorvaneTopBar::DropdownPanel::firstRow + CorvaneTopBar::DropdownPanel::rowHeight / 2;
    for (const auto& item : *items)
    {
        if (! item.isSeparator && ! item.canRun())
            break;
        y += item.isSeparator ? CorvaneTopBar::DropdownPanel::separatorHeight : CorvaneTopBar::DropdownPanel::rowHeight;
    }

    ASSERT_GE (list->getItemIndexAt (y), 0);
    click (*list, { list->getWidth() / 2, y });
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), view) << "after a click in the list";
}

// A save chooser opens with its name field focused and the proposed name selected: a name typed
// straight away replaces it, and Return saves under that name. Escape, which the field would keep
// for itself, cancels.
TEST_F (DialogFocusWindowTest, ASaveChoosersNameFieldTakesANameReturnAndEscape)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the system's own chooser would open instead of the framework's";
    showMain();

    struct Ending { const char* typed; int key; const char* saved; };
    const Ending endings[] = { { "Cover1", juce::KeyPress::returnKey, "Cover1" },
                               { "Cover2", juce::KeyPress::escapeKey, nullptr } };

    for (const auto& ending : endings)
    {
        SCOPED_TRACE (ending.typed);
        juce::File result;
        bool finished = false;
        launchFileChooser (chooser, makeSaveProjectChooser (tempFolder.getChildFile ("Untitled Project.corvproj")),
                           juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                           [&] (const juce::FileChooser& ended) { result = ended.getResult(); finished = true; });

        ASSERT_TRUE (test::pumpUntil ([] { return findChooserBox() != nullptr; }, 3000));
        test::pumpMessages (200);

        auto* name = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
        ASSERT_NE (name, nullptr) << "the name field has the focus";
        EXPECT_TRUE (findChooserBox()->isParentOf (name));
        EXPECT_EQ (name->getHighlightedText(), name->getText()) << "the proposed name is selected";
        EXPECT_TRUE (name->getText().startsWith ("Untitled Project"));

        auto* peer = findChooserBox()->getPeer();
        ASSERT_NE (peer, nullptr);

        for (auto c : juce::String (ending.typed))
            peer->handleKeyPress (juce::KeyPress (0, {}, c));

        peer->handleKeyPress (juce::KeyPress (ending.key));
        ASSERT_TRUE (test::pumpUntil ([&] { return finished; }));
        test::pumpUntil ([] { return findChooserBox() == nullptr; }, 2000);
        EXPECT_EQ (findChooserBox(), nullptr) << "the chooser closed";

        if (ending.saved != nullptr)
        {
            EXPECT_EQ (result.getFileNameWithoutExtension(), ending.saved);
            EXPECT_EQ (result.getParentDirectory(), tempFolder);
        }
        else
        {
            EXPECT_EQ (result, juce::File()) << "cancelled";
        }
    }
}

} // namespace
} // namespace corvane
