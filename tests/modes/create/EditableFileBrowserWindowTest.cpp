/*
 * Runs the editable browser in a real desktop window, together with a command set and a minimal
 * CommandContext. The tests check that Edit commands are routed to the browser that has keyboard
 * focus, that they report its descriptions and enablement, and that they drive copy, paste,
 * delete, undo and rename. show() builds a sample tree and a project whose undo history the
 * browser uses, then puts the browser on screen and pumps messages so it settles. Tests skip
 * without a display. save() writes snapshots to a temp folder for looking at by eye.
 */
#include "FileTreeTestSupport.h"
#include "app/mainwindow/CommandContext.h"
#include "app/mainwindow/CorvaneCommands.h"
#include "model/ProjectContext.h"
#include "modes/create/EditableFileBrowserTab.h"

namespace corvane
{
namespace
{

using test::makeFile;
using test::makeFolder;

// A context with no active track tab. blocked feeds isInputBlocked, and while it is set
// findFileBrowser returns nullptr.
struct NoContext : CommandContext
{
    TrackTabBase* getActiveTrackTab() override { return nullptr; }
    bool isInputBlocked() override { return blocked; }
    bool blocked = false;
};

// The browser in a real window: the Edit commands find it from the keyboard focus.
class EditableFileBrowserWindowTest : public test::FileTreeTest
{
protected:
    void TearDown() override
    {
        // Teardown runs in the reverse of creation: the commands first, then the browser, then the
        // project whose undo history the browser uses.
        if (commands != nullptr)
            commands.reset();
        browser.reset();
        project.reset();
        test::FileTreeTest::TearDown();
    }

    void show()
    {
        for (auto* folder : { "Drum Kits", "Loops", "Stems (final)" })
            makeFolder (root, folder);
        for (auto* file : { "intro.wav", "verse take 2.aiff", "chorus.flac", "outro.ogg", "notes", "mix.final.aiff" })
            makeFile (root, file);

        // The project must exist before the browser, which is handed its undoHistory.
        project = std::make_unique<ProjectContext>();
        browser = std::make_unique<EditableFileBrowserTab> (&memory, project->undoHistory, clipboard, AppMode::create);
        browser->setSize (460, 420);
        browser->addToDesktop (0);
        browser->setVisible (true);
        browser->openFolder (root);
        commands = std::make_unique<CorvaneCommands> (project.get(), &context);
        // The pumped messages let the new window show and lay out before the test touches it.
        test::pumpMessages (30);
    }

    void save (const char* name)
    {
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane-shots");
        folder.createDirectory();
        // Over the page background it sits on.
        juce::Image image (juce::Image::RGB, browser->getWidth(), browser->getHeight(), true);
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colour (0xff202634));
            g.drawImageAt (browser->createComponentSnapshot (browser->getLocalBounds()), 0, 0);
        }
        EXPECT_TRUE (test::saveImageAsPng (image, folder.getChildFile (name)));
    }

    juce::ApplicationCommandInfo infoFor (juce::CommandID id)
    {
        // Filled in the same way a menu would ask for it.
        juce::ApplicationCommandInfo info (id);
        commands->getCommandInfo (id, info);
        return info;
    }

    // An invocation carrying only the command id.
    void run (juce::CommandID id) { commands->perform (juce::ApplicationCommandTarget::InvocationInfo (id)); }

    NoContext context;
    FileClipboard clipboard;
    juce::String memory;
    std::unique_ptr<ProjectContext> project;
    std::unique_ptr<EditableFileBrowserTab> browser;
    std::unique_ptr<CorvaneCommands> commands;
};

TEST_F (EditableFileBrowserWindowTest, EditCommandsGoToTheFocusedBrowser)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();
    show();
    auto& list = browser->getListBox();
    // Focus is grabbed and messages pumped so the command set finds this browser from the focus.
    list.grabKeyboardFocus();
    test::pumpMessages (20);
    ASSERT_EQ (commands->findFileBrowser(), browser.get());

    // Nothing is selected and the clipboard is empty, so neither command is enabled yet.
    EXPECT_FALSE (commands->isEnabled (CorvaneCommands::deleteSelection));
    EXPECT_FALSE (commands->isEnabled (CorvaneCommands::paste));

    const auto row = browser->getEntries().indexOf (root.getChildFile ("intro.wav"));
    list.selectRow (row);

    const auto del = infoFor (CorvaneCommands::deleteSelection);
    EXPECT_EQ (del.shortName, "Delete File");
    EXPECT_EQ (del.description, "Delete the selected files");
    EXPECT_EQ (infoFor (CorvaneCommands::rename).description, "Rename the selected file");
    EXPECT_EQ (infoFor (CorvaneCommands::cut).description, "Cut the selected files");
    EXPECT_EQ (infoFor (CorvaneCommands::copy).description, "Copy the selected files");
    EXPECT_EQ (infoFor (CorvaneCommands::paste).description, "Paste into this folder");
    EXPECT_TRUE (commands->isEnabled (CorvaneCommands::rename));
    // cutAtCursor stays disabled even though a file is selected.
    EXPECT_FALSE (commands->isEnabled (CorvaneCommands::cutAtCursor));

    run (CorvaneCommands::copy);
    EXPECT_TRUE (commands->isEnabled (CorvaneCommands::paste));
    // The copy is pasted into the same folder as "intro 2.wav".
    run (CorvaneCommands::paste);
    EXPECT_TRUE (root.getChildFile ("intro 2.wav").existsAsFile());

    run (CorvaneCommands::deleteSelection);   // the pasted copy is selected
    EXPECT_FALSE (root.getChildFile ("intro 2.wav").exists());
    // Undo brings the deleted copy back from staging.
    run (CorvaneCommands::undo);
    EXPECT_TRUE (root.getChildFile ("intro 2.wav").existsAsFile());

    // Rename through the command; Escape gives the focus back to the list.
    run (CorvaneCommands::rename);
    auto* editor = browser->getRenameEditor();
    ASSERT_NE (editor, nullptr);
    test::pumpMessages (20);
    // After pumping, focus has moved into the editor, and the browser is still found through it.
    EXPECT_TRUE (editor->hasKeyboardFocus (true));
    EXPECT_EQ (commands->findFileBrowser(), browser.get());
    EXPECT_FALSE (commands->isEnabled (CorvaneCommands::deleteSelection)) << "unavailable while renaming";
    save ("file-browser-renaming.png");
    editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    // Waits up to 1000 ms for focus to return to the list.
    test::pumpUntil ([&list] { return list.hasKeyboardFocus (true); }, 1000);
    EXPECT_EQ (browser->getRenameEditor(), nullptr);
    EXPECT_TRUE (list.hasKeyboardFocus (true));
    EXPECT_TRUE (root.getChildFile ("intro 2.wav").existsAsFile());

    // Return commits.
    run (CorvaneCommands::rename);
    ASSERT_NE (browser->getRenameEditor(), nullptr);
    // The typed name has no extension; the commit adds ".wav" back.
    browser->getRenameEditor()->setText ("intro alt", false);
    browser->getRenameEditor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    test::pumpMessages (20);
    EXPECT_TRUE (root.getChildFile ("intro alt.wav").existsAsFile());

    // While input is blocked the browser is not looked for.
    context.blocked = true;
    EXPECT_EQ (commands->findFileBrowser(), nullptr);
    context.blocked = false;

    // Hover and selection, for a look by eye.
    list.selectRow (browser->getEntries().indexOf (root.getChildFile ("chorus.flac")));
    // hoveredRow is set directly so the snapshot shows a hovered row.
    list.hoveredRow = 1;
    list.repaint();
    test::pumpMessages (20);
    save ("file-browser.png");
}

} // namespace
} // namespace corvane
