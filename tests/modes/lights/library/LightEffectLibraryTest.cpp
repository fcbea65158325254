/*
 * Tests the light effect library panel against a real project, with each outside hook replaced by
 * a recorder. The fixture swaps the file chooser, dialog, message and recent-song hooks for
 * lambdas that push each request into vectors. A test can then inspect what was asked, and later
 * call the stored chooser callback or a dialog button's action itself, even after the library is
 * destroyed. Tests switch between the song, built-in and other-song collections. They check
 * layout, tag filtering, import, export, delete, rename, menus, drags and other-song loading
 * through the grid, the undo history and the recorded messages.
 */
#include "modes/lights/library/LightEffectLibrary.h"

#include "actions/light/LightEffectLibraryOperations.h"
#include "files/AppSettings.h"
#include "files/LightContentCollection.h"
#include "files/LightEffectFile.h"
#include "model/ModelIds.h"
#include "model/ProjectContext.h"
#include "modes/lights/library/LibraryTestSupport.h"
#include "modes/lights/library/LightEffectTagPopup.h"
#include "support/PictureChecks.h"
#include "support/TestSupport.h"
#include "ui/Dropdown.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace corvane
{
namespace
{

// Collects the items' labels so a whole menu can be compared with one StringArray.
juce::StringArray labelsOf (const std::vector<LightLibraryMenu::Item>& items)
{
    juce::StringArray labels;
    for (const auto& item : items)
        labels.add (item.label);
    return labels;
}

/** A component that can host drags, as the Lights page does. */
struct DragHost : public juce::Component, public juce::DragAndDropContainer {};

class LightEffectLibraryTest : public test::TempFolderTest
{
protected:
    void SetUp() override
    {
        test::TempFolderTest::SetUp();
        library = std::make_unique<LightEffectLibrary> (project, payload);
        // The chooser is never shown. The request and its result callback are stored, and the test
        // decides when to answer and with which files.
        library->launchChooser = [this] (const LibraryChooserRequest& request,
                                         std::function<void (const juce::Array<juce::File>&)> onResult)
        {
            requests.push_back (request);
            chooserResults.push_back (std::move (onResult));
        };
        library->showDialog = [this] (CorvaneDialog::Options options) { dialogs.push_back (std::move (options)); };
        library->showMessage = [this] (const juce::String& title, const juce::String& text) { messages.push_back ({ title, text }); };
        // Recent songs come from the test's own vector, so each test sets what the other-song menu
        // sees.
        library->readRecentSongs = [this] { return recent; };
        // 320 by 600 is the size the layout test's numbers are worked from.
        library->setBounds (0, 0, 320, 600);
    }

    void TearDown() override
    {
        // Closes any open floating panel and destroys the library. It then pumps ten rounds of
        // messages so anything they queued runs before the temporary folder is removed.
        FloatingPanel::getOpenPanelHolder().reset();
        library.reset();
        test::pumpMessages (10);
        test::TempFolderTest::TearDown();
    }

    /** A ".corv" file holding one effect with that name. */
    juce::File writeEffectFile (const juce::String& fileName, const juce::String& effectName)
    {
        auto effect = test::makeSimpleEffect (effectName);
        const auto file = tempFolder.getChildFile (fileName);
        // EXPECT_TRUE records a failure without stopping, so the test still gets the path back.
        EXPECT_TRUE (writeLightEffectFile (*effect, file));
        return file;
    }

    juce::File writeText (const juce::String& fileName, const juce::String& text)
    {
        const auto file = tempFolder.getChildFile (fileName);
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    /** A plain-XML project of a format version with two tagged effects. */
    juce::File writeProject (const juce::String& fileName, int version, const juce::String& songName = {})
    {
        // The root is ModelIds::DaredorAzazect with a version property. Tests pass 14 for a
        // readable project, 6 for one too old and 999 for one too new.
        juce::ValueTree tree (ModelIds::DaredorAzazect);
        tree.setProperty (ModelIds::version, version, nullptr);
        if (songName.isNotEmpty())
            tree.setProperty (ModelIds::songName, songName, nullptr);

        LightEffectCollection effects;
        // Two effects with the TaggedCollection groups, only the first tagged Warm. A loaded song
        // therefore has both effects and a non-empty tag bar.
        test::TaggedCollection tagged (effects, 2);
        tagged.effect (0)->setTags ({ tagged.warm });
        tree.appendChild (lightEffectCollectionToTree (effects), nullptr);
        return writeText (fileName, tree.toXmlString());
    }

    std::vector<LightEffect*> songEffects() const
    {
        std::vector<LightEffect*> list;
        // Copies the song's effects in collection order, the order grid().getShownEffects() is
        // compared against.
        for (auto* e : project.lightEffects.effects)
            list.push_back (e);
        return list;
    }

    LightLibraryGrid& grid() { return library->getGrid(); }

    ProjectContext project;
    LightDragPayload payload;
    std::unique_ptr<LightEffectLibrary> library;
    std::vector<LibraryChooserRequest> requests;
    std::vector<std::function<void (const juce::Array<juce::File>&)>> chooserResults;
    std::vector<CorvaneDialog::Options> dialogs;
    std::vector<std::pair<juce::String, juce::String>> messages;
    std::vector<LightEffectLibrary::RecentSong> recent;
};

//==============================================================================
TEST_F (LightEffectLibraryTest, LayoutOfTheRowsAndTheTagArea)
{
    // An empty song: switch and import button, no tag toggle, the grid down to the hint line.
    EXPECT_EQ (library->getImportButton().getBounds(), juce::Rectangle<int> (288, 6, 26, 26));
    // Traced with 6 px margins and 26 px rows. The import button sits at 320 - 6 - 26 = 288, and
    // the switch fills 6..282. The grid starts at 6 + 26 + 6 = 38 and stops 6 above an 18 px hint
    // line.
    EXPECT_EQ (library->getCollectionSwitch().getBounds(), juce::Rectangle<int> (6, 6, 276, 26));
    EXPECT_FALSE (library->getTagToggleButton().isVisible());
    EXPECT_FALSE (library->getPicker().isVisible());
    EXPECT_EQ (grid().getBounds(), juce::Rectangle<int> (6, 38, 308, 600 - 38 - 6 - 18));
    EXPECT_EQ (library->getImportButton().getComponentID(), "importEffects");
    EXPECT_EQ (library->getImportButton().getTooltip(), "Import light effect files");

    // Tagged effects bring the tag toggle and the tag bar, which gets at most 0.4 of the rest.
    test::TaggedCollection tags (project.lightEffects);
    tags.effect (0)->setTags ({ tags.warm, tags.fast });
    library->refresh();
    auto& toggle = library->getTagToggleButton();
    EXPECT_TRUE (toggle.isVisible());
    EXPECT_EQ (toggle.getComponentID(), "toggleTags");
    // The toggle takes the 26 px slot left of the import button with a 6 px gap (288 - 6 - 26 =
    // 256). The switch shrinks by 32 to 244.
    EXPECT_EQ (toggle.getBounds(), juce::Rectangle<int> (256, 6, 26, 26));
    EXPECT_EQ (library->getCollectionSwitch().getWidth(), 244);
    EXPECT_EQ (toggle.getTooltip(), "Hide the tag filters");

    auto& tagView = library->getTagViewport();
    // chips is the tag bar's natural height at the 308 px content width. With room to spare, the
    // viewport gets all of it and the grid starts 6 below.
    const int chips = library->getTagBar().getHeightForWidth (308);
    ASSERT_GT (chips, 26);
    EXPECT_TRUE (tagView.isVisible());
    EXPECT_EQ (tagView.getBounds(), juce::Rectangle<int> (6, 38, 308, chips));
    EXPECT_EQ (grid().getY(), 38 + chips + 6);

    // In a short panel the bar scrolls: the view is cut to 0.4 of what is left.
    library->setSize (320, 120);
    // d is the height below the first row. The expected height is at least 26 and at most 0.4 of d
    // minus 24, but never above the natural height. Here d = 76, and (76 - 24) * 0.4 = 20.8, which
    // truncates to 20 and is raised to 26.
    const int d = 120 - 6 - 38;
    EXPECT_EQ (tagView.getHeight(), juce::jmin (chips, juce::jmax (26, (int) ((d - 24) * 0.4))));

    // Hiding the tags gives their room to the grid.
    library->setSize (320, 600);
    // triggerClick runs its action through the message queue, hence the pump before checking.
    toggle.triggerClick();
    test::pumpMessages (10);
    EXPECT_TRUE (library->areTagsHidden());
    EXPECT_FALSE (tagView.isVisible());
    EXPECT_EQ (grid().getY(), 38);
    EXPECT_EQ (toggle.getTooltip(), "Show the tag filters");
}

TEST_F (LightEffectLibraryTest, EachCollectionShowsItsTilesOrItsMessage)
{
    // Song: "New effect" tile and the empty-song message.
    EXPECT_TRUE (grid().showsNewEffectTile());
    EXPECT_EQ (grid().getEmptyMessage(), "No effects in this song yet");

    // Built-in: its effects, no tile, no import; kind 15 while it shows does not refresh.
    library->getCollectionSwitch().onChange (1);
    EXPECT_EQ (library->getCollection(), LightEffectLibrary::builtIn);
    EXPECT_FALSE (grid().showsNewEffectTile());
    EXPECT_FALSE (library->getImportButton().isVisible());
    EXPECT_GT (grid().getShownEffects().size(), 10u);
    EXPECT_TRUE (grid().getEmptyMessage().isEmpty());
    const auto* builtIn = library->getShownCollection();
    EXPECT_FALSE (builtIn->isSongCollection);

    // Adding a song effect while built-in shows must leave the shown collection pointer and its
    // effect count unchanged.
    newLightEffect (project);
    EXPECT_EQ (library->getShownCollection(), builtIn);
    EXPECT_EQ (grid().getShownEffects().size(), (size_t) builtIn->getNumEffects());

    // Other songs without a pick.
    library->getCollectionSwitch().onChange (7); // clamped
    EXPECT_EQ (library->getCollection(), LightEffectLibrary::otherSongs);
    EXPECT_TRUE (library->getPicker().isVisible());
    EXPECT_EQ (library->getPicker().label, "Pick a song");
    EXPECT_EQ (library->getShownCollection(), nullptr);
    EXPECT_EQ (grid().getEmptyMessage(), "Pick a song above to see its effects");

    // Back to the song, which now has the new effect.
    library->setCollection (LightEffectLibrary::song);
    EXPECT_EQ (grid().getShownEffects(), songEffects());
    EXPECT_TRUE (grid().getEmptyMessage().isEmpty());
}

TEST_F (LightEffectLibraryTest, TagFilterNeedsOneChosenTagOfEachGroup)
{
    test::TaggedCollection tags (project.lightEffects);
    // Effect 0 has Warm and Fast, 1 has Cold, 2 has Warm, and 3 has none. With any tag matching
    // within a group and every group required, Warm gives {0, 2}, adding Cold gives {0, 1, 2}, and
    // adding Fast gives {0}.
    tags.effect (0)->setTags ({ tags.warm, tags.fast });
    tags.effect (1)->setTags ({ tags.cold });
    tags.effect (2)->setTags ({ tags.warm });
    library->refresh();

    auto& bar = library->getTagBar();
    // Clicks the centre of the chip for a tag, skipping group captions in the same chip list. A
    // missing chip is a test failure, not a silent no-op.
    auto clickTag = [&bar] (const juce::Uuid& id)
    {
        for (const auto& chip : bar.getChips())
            if (chip.tagId == id && ! chip.isGroupCaption)
                return test::libraryClick (bar, chip.bounds.getCentre());
        ADD_FAILURE() << "no chip";
    };

    clickTag (tags.warm);
    EXPECT_EQ (grid().getShownEffects(), std::vector<LightEffect*> ({ tags.effect (0), tags.effect (2) }));
    clickTag (tags.cold); // any within a group
    EXPECT_EQ (grid().getShownEffects().size(), 3u);
    clickTag (tags.fast); // all groups together
    EXPECT_EQ (grid().getShownEffects(), std::vector<LightEffect*> ({ tags.effect (0) }));

    // Nothing matches: the song is not empty, so the message says so.
    tags.effect (0)->setTags ({ tags.fast });
    library->refresh();
    EXPECT_EQ (bar.getSelectedTags().size(), 3);
    EXPECT_TRUE (grid().getShownEffects().empty());
    EXPECT_EQ (grid().getEmptyMessage(), "Nothing has all the chosen tags");

    // A change of collection clears the filter.
    library->setCollection (LightEffectLibrary::builtIn);
    library->setCollection (LightEffectLibrary::song);
    EXPECT_TRUE (bar.getSelectedTags().isEmpty());
    EXPECT_EQ (grid().getShownEffects().size(), 4u);
}

//==============================================================================
TEST_F (LightEffectLibraryTest, ImportReportsBadFilesAndAddsTheRestAsOneStep)
{
    // Starting from built-in checks that an import switches the library back to the song.
    library->setCollection (LightEffectLibrary::builtIn);

    // Damaged, newer and huge files among good ones.
    const auto first = writeEffectFile ("First.corv", "First");
    const auto damaged = writeText ("Damaged.corv", "<LightEffect version=\"3\"><LightTrackList><");
    const auto second = writeEffectFile ("Second.corv", "Second");
    auto newerTree = juce::parseXML (second.loadFileAsString());
    newerTree->setAttribute ("version", 999);
    const auto newer = writeText ("Newer.corv", newerTree->toString());
    const auto huge = tempFolder.getChildFile ("Huge.corv");
    ASSERT_TRUE (huge.create().wasOk());
    // truncate grows the empty file to one byte past 1 GiB without writing data, so the import
    // reports it as unreadable.
    ASSERT_EQ (::truncate (huge.getFullPathName().toRawUTF8(), (off_t) ((juce::int64) 1 << 30) + 1), 0);

    // first appears twice. Each read gives its own effect with a new id, as the checks on indices
    // 0 and 2 show.
    library->importFiles ({ first.getFullPathName(), damaged.getFullPathName(), second.getFullPathName(),
                            newer.getFullPathName(), huge.getFullPathName(), first.getFullPathName() });

    // Three effects at the front in file order, the same file twice as two effects.
    ASSERT_EQ (project.lightEffects.getNumEffects(), 3);
    EXPECT_EQ (project.lightEffects.getEffect (0)->name, "First");
    EXPECT_EQ (project.lightEffects.getEffect (1)->name, "Second");
    EXPECT_EQ (project.lightEffects.getEffect (2)->name, "First");
    EXPECT_NE (project.lightEffects.getEffect (0)->id, project.lightEffects.getEffect (2)->id);
    // All three additions share one undo step, so one undo empties the collection and leaves
    // nothing more to undo.
    EXPECT_EQ (project.undoHistory.getUndoDescription(), "Add Light Effects");

    // The library went back to the song, and one message names the failures.
    EXPECT_EQ (library->getCollection(), LightEffectLibrary::song);
    EXPECT_EQ (grid().getShownEffects(), songEffects());
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages[0].first, "Some effects were not imported");
    // Failures are listed in file order, one line each, joined by newlines with none after the
    // last.
    EXPECT_EQ (messages[0].second, "Damaged.corv could not be read.\n"
                                   "Newer.corv was made by a newer version of Corvane.\n"
                                   "Huge.corv could not be read.");

    ASSERT_TRUE (project.undoHistory.undo());
    EXPECT_EQ (project.lightEffects.getNumEffects(), 0);
    EXPECT_FALSE (project.undoHistory.canUndo());

    // Only failures: no step, just the message.
    library->importFiles ({ damaged.getFullPathName() });
    EXPECT_EQ (project.lightEffects.getNumEffects(), 0);
    EXPECT_EQ (messages.size(), 2u);
    EXPECT_FALSE (project.undoHistory.canUndo());
}

TEST_F (LightEffectLibraryTest, DropsTakeOnlyEffectFilesAndTheChooserImportsLater)
{
    // The upper-case extension still counts as an effect file.
    const auto good = writeEffectFile ("Good.CORV", "Good");
    const auto other = writeText ("Notes.txt", "hello");

    // One effect file among others is enough for the drag to be wanted. A relative path alone is
    // refused, even with the extension.
    EXPECT_TRUE (library->isInterestedInFileDrag ({ other.getFullPathName(), good.getFullPathName() }));
    EXPECT_FALSE (library->isInterestedInFileDrag ({ other.getFullPathName() }));
    EXPECT_FALSE (library->isInterestedInFileDrag ({ "relative/Good.corv" }));

    library->filesDropped ({ other.getFullPathName(), good.getFullPathName() }, 10, 10);
    EXPECT_EQ (project.lightEffects.getNumEffects(), 1);
    EXPECT_TRUE (messages.empty());

    // The import button asks for files; the answer comes later, and is dropped with the library.
    library->getImportButton().triggerClick();
    test::pumpMessages (10);
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].title, "Import light effects");
    EXPECT_EQ (requests[0].pattern, "*.corv");
    EXPECT_NE (requests[0].flags & juce::FileBrowserComponent::canSelectMultipleItems, 0);
    chooserResults[0] ({ good });
    EXPECT_EQ (project.lightEffects.getNumEffects(), 2);

    // A second request is left pending while the library is destroyed. Answering it afterwards
    // must add nothing.
    library->chooseFilesToImport();
    library.reset();
    chooserResults[1] ({ good });
    EXPECT_EQ (project.lightEffects.getNumEffects(), 2);
}

TEST_F (LightEffectLibraryTest, ExportAddsTheExtensionAndNeverOverwritesSilently)
{
    newLightEffect (project);
    auto* effect = project.lightEffects.getEffect (0);
    // The slash in the name must not reach the suggested file name, as the checks on start show.
    renameLightEffect (project, *effect, "Sun/rise");
    library->refresh();
    grid().setSelection ({ effect });

    library->exportSelected();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].title, "Export light effect");
    EXPECT_EQ (requests[0].pattern, "*.corv");
    EXPECT_TRUE (requests[0].start.getFileName().endsWith (".corv"));
    EXPECT_FALSE (requests[0].start.getFileName().containsChar ('/'));
    EXPECT_NE (requests[0].flags & juce::FileBrowserComponent::warnAboutOverwriting, 0);

    // A name without the extension gets it.
    chooserResults[0] ({ tempFolder.getChildFile ("lights") });
    const auto written = tempFolder.getChildFile ("lights.corv");
    ASSERT_TRUE (written.existsAsFile());
    int status = -1;
    EXPECT_NE (readLightEffectFile (written, status), nullptr);

    // The extension names a file that exists: ask first; "Cancel" leaves it, "Replace" writes.
    ASSERT_TRUE (written.replaceWithText ("keep me"));
    // Called directly with the same extensionless name, whose .corv file now exists. A
    // Replace/Cancel dialog appears with Cancel as the dismiss choice, and the file stays
    // untouched until Replace runs.
    library->finishExport (tempFolder.getChildFile ("lights"), effect->id, &project.lightEffects);
    ASSERT_EQ (dialogs.size(), 1u);
    EXPECT_EQ (dialogs[0].title, "Replace File?");
    EXPECT_EQ (written.loadFileAsString(), "keep me");
    ASSERT_EQ (dialogs[0].buttons.size(), 2u);
    EXPECT_EQ (dialogs[0].buttons[0].caption, "Replace");
    EXPECT_EQ (dialogs[0].buttons[1].caption, "Cancel");
    EXPECT_EQ (dialogs[0].dismissIndex, 1);
    dialogs[0].buttons[0].onClick();
    EXPECT_NE (written.loadFileAsString(), "keep me");

    // The name the user confirmed in the dialog itself is written without a second question.
    library->finishExport (written, effect->id, &project.lightEffects);
    EXPECT_EQ (dialogs.size(), 1u);

    // Cancelled: nothing. Gone effect or a folder: "Export failed" with the path.
    library->finishExport ({}, effect->id, &project.lightEffects);
    library->finishExport (tempFolder.getChildFile ("gone.corv"), juce::Uuid(), &project.lightEffects);
    const auto folder = tempFolder.getChildFile ("folder.corv");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    library->finishExport (folder, effect->id, &project.lightEffects);
    ASSERT_EQ (messages.size(), 2u);
    EXPECT_EQ (messages[0].first, "Export failed");
    EXPECT_EQ (messages[0].second, "The effect could not be written to " + tempFolder.getChildFile ("gone.corv").getFullPathName());
    EXPECT_EQ (messages[1].second, "The effect could not be written to " + folder.getFullPathName());
    // A failed export leaves no file behind at the chosen path.
    EXPECT_FALSE (tempFolder.getChildFile ("gone.corv").exists());

    // Several selected: no export.
    newLightEffect (project);
    grid().setSelection (songEffects());
    // Only a single selection exports, so the request count stays at 1.
    library->exportSelected();
    EXPECT_EQ (requests.size(), 1u);
}

TEST_F (LightEffectLibraryTest, ExportReplacesAnyOtherExtensionOfTheChosenName)
{
    newLightEffect (project);
    auto* effect = project.lightEffects.getEffect (0);
    library->refresh();
    grid().setSelection ({ effect });

    struct Case { const char* typed; const char* written; };
    // Each typed name loses what follows its last dot and gets .corv, unless it already ends in
    // .corv in any case. A leading dot stays part of the name and a trailing dot is dropped:
    // set.2.wav becomes set.2.corv, .hidden becomes .hidden.corv, and dots. becomes dots.corv.
    const Case cases[] = {
        { "lights.txt", "lights.corv" }, { "set.2.wav", "set.2.corv" }, { "plain", "plain.corv" },
        { "Loud.CORV", "Loud.CORV" }, { ".hidden", ".hidden.corv" }, { "dots.", "dots.corv" },
    };

    for (const auto& c : cases)
    {
        library->exportSelected();
        ASSERT_FALSE (chooserResults.empty());
        // Answers the newest request, since each exportSelected adds one.
        chooserResults.back() ({ tempFolder.getChildFile (c.typed) });

        const auto written = tempFolder.getChildFile (c.written);
        int status = -1;
        EXPECT_NE (readLightEffectFile (written, status), nullptr) << c.typed;
        // When the written name differs from the typed one, nothing is written under the typed
        // name.
        if (juce::String (c.typed) != c.written)
        {
            EXPECT_FALSE (tempFolder.getChildFile (c.typed).exists()) << c.typed;
        }
    }

    // No file gets .corv added after its old extension. No overwrite dialog or error appears,
    // since every target is new.
    EXPECT_FALSE (tempFolder.getChildFile ("lights.txt.corv").exists());
    EXPECT_TRUE (dialogs.empty());
    EXPECT_TRUE (messages.empty());
}

TEST_F (LightEffectLibraryTest, DeleteAsksOnlyWhenTheSongUsesTheEffects)
{
    for (int i = 0; i < 3; ++i)
        newLightEffect (project);
    // Effect 2 holds the tracks whose clips use effect 1; effect 0 is used by nobody.
    auto* holder = project.lightEffects.getEffect (2);
    auto* used = project.lightEffects.getEffect (1);
    auto* unused = project.lightEffects.getEffect (0);

    // Unused: deleted at once, one step.
    grid().setSelection ({ unused });
    library->deleteSelected();
    EXPECT_TRUE (dialogs.empty());
    EXPECT_EQ (project.lightEffects.indexOf (unused), -1);
    EXPECT_EQ (project.undoHistory.getUndoDescription(), "Delete Light Effects");
    ASSERT_TRUE (project.undoHistory.undo());

    struct Case { int uses; juce::String message; };
    // The wording switches between singular and plural with the number of clips using the
    // selection.
    const Case cases[] = {
        { 1, "1 place in this song uses it. It will show as missing there." },
        { 3, "3 places in this song use it. They will show as missing." },
    };

    int placed = 0;
    for (const auto& c : cases)
    {
        // placed carries over between cases, so the second case adds two clips for three in all.
        for (; placed < c.uses; ++placed)
            holder->tracks.addNewTrack()->createClip (used, 0.0, 1.0);

        dialogs.clear();
        grid().setSelection ({ used, unused });
        library->deleteSelected();
        ASSERT_EQ (dialogs.size(), 1u);
        EXPECT_EQ (dialogs[0].title, "Delete light effect?");
        EXPECT_EQ (dialogs[0].message, c.message);
        EXPECT_EQ (dialogs[0].iconKind, CorvaneDialog::question);
        ASSERT_EQ (dialogs[0].buttons.size(), 2u);
        EXPECT_EQ (dialogs[0].buttons[0].caption, "Delete");
        EXPECT_EQ (dialogs[0].buttons[1].caption, "Keep it");
        // Until a button is pressed, nothing is deleted.
        EXPECT_EQ (project.lightEffects.getNumEffects(), 3);
    }

    // "Delete" removes both in one step; one undo brings both back.
    dialogs[0].buttons[0].onClick();
    EXPECT_EQ (project.lightEffects.getNumEffects(), 1);
    ASSERT_TRUE (project.undoHistory.undo());
    EXPECT_EQ (project.lightEffects.getNumEffects(), 3);

    // Not in the built-in collection, and not once the library is gone.
    library->setCollection (LightEffectLibrary::builtIn);
    grid().setSelection ({ grid().getShownEffects()[0] });
    dialogs.clear();
    // In built-in, deleteSelected shows no dialog and leaves the song as it was.
    library->deleteSelected();
    EXPECT_TRUE (dialogs.empty());
    EXPECT_EQ (project.lightEffects.getNumEffects(), 3);

    library->setCollection (LightEffectLibrary::song);
    grid().setSelection ({ used });
    library->deleteSelected();
    // The dialog's Delete action is kept and run after the library is destroyed; it must delete
    // nothing.
    auto deleteLater = dialogs.back().buttons[0].onClick;
    library.reset();
    deleteLater();
    EXPECT_EQ (project.lightEffects.getNumEffects(), 3);
}

// "Add name" chosen from the tile's menu in real windows: the name box has the keyboard focus
// once the menu has gone, so that the name typed goes into it and not to the grid (where
// Backspace would delete the effect).
TEST_F (LightEffectLibraryTest, ANameBoxOpenedFromTheMenuTakesTheKeys)
{
    // Skipped where no display is available, since the test opens real windows.
    CORVANE_SKIP_WITHOUT_DISPLAY();
    newLightEffect (project);
    auto* effect = project.lightEffects.getEffect (0);
    library->setTopLeftPosition (100, 100);
    library->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    library->setVisible (true);

    // A window takes the focus only once the server shows it.
    const auto focusedAtLast = [] (juce::Component& window)
    {
        // Keeps bringing the window to the front until its peer reports focus, for up to 3000 ms.
        return test::pumpUntil ([&window]
        {
            window.toFront (true);
            return window.getPeer() != nullptr && window.getPeer()->isFocused();
        }, 3000);
    };

    ASSERT_TRUE (focusedAtLast (*library));

    grid().setSelection ({ effect });
    auto& content = grid().getContent();
    content.grabKeyboardFocus();
    ASSERT_TRUE (content.hasKeyboardFocus (false));

    // The pointer over the window, as after the right-click that opens the menu.
    juce::Desktop::getInstance().getMainMouseSource().setScreenPosition (library->getScreenBounds().getCentre().toFloat());
    // The menu appears as a CallOutBox on the desktop. The test finds it and waits until it holds
    // the focus.
    library->showContextMenu (grid().getScreenBounds().withSize (80, 80));
    auto* box = test::findOnDesktop<juce::CallOutBox>();
    ASSERT_NE (box, nullptr);
    ASSERT_TRUE (focusedAtLast (*box));

    // What the server tells the library's window, in the order a desktop tells it, though a bare
    // server may not: it lost the focus to the menu, and gets it back once the menu has gone.
    auto* windowPeer = library->getPeer();
    windowPeer->handleFocusLoss();

    // A click on the row, as the menu's window gets it.
    auto* list = test::findInside<DropdownListContent> (*box, [] (auto&) { return true; });
    ASSERT_NE (list, nullptr);
    // Aims at the middle of the second row, index 1: padding plus one and a half row heights,
    // converted to the box's space. For an unnamed effect, that row is "Add name" in the song
    // menu, and rowAt confirms the target before clicking.
    const auto row = box->getLocalPoint (list, juce::Point<int> (20, DropdownListContent::padding + DropdownListContent::rowHeight * 3 / 2));
    ASSERT_EQ (list->rowAt (list->getLocalPoint (box, row)), 1);
    auto* peer = box->getPeer();
    ASSERT_NE (peer, nullptr);
    juce::int64 time = juce::Time::currentTimeMillis();
    const auto source = juce::MouseInputSource::InputSourceType::mouse;
    // A move, a press and a release with rising timestamps, sent through the box's own peer.
    peer->handleMouseEvent (source, row.toFloat(), {}, 0.0f, 0.0f, ++time);
    peer->handleMouseEvent (source, row.toFloat(), juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, ++time);
    peer->handleMouseEvent (source, row.toFloat(), {}, 0.0f, 0.0f, ++time);

    // Waits until the box has closed and the tile's rename has started on the effect.
    ASSERT_TRUE (test::pumpUntil ([&] { return test::findOnDesktop<juce::CallOutBox>() == nullptr && content.getRenamingEffect() == effect; }, 3000));
    windowPeer->handleFocusGain();

    // The server's own focus events may come on top of these: the box ends up with the focus.
    auto& nameBox = content.getRenameEditor();
    ASSERT_TRUE (test::pumpUntil ([&] { return nameBox.hasKeyboardFocus (false); }, 3000));
    // The extra 100 rounds let late focus events arrive; the box must still have the focus after
    // them.
    test::pumpMessages (100);
    ASSERT_TRUE (nameBox.hasKeyboardFocus (false));

    // The keys go through the window's peer, so they reach whichever component holds the focus.
    for (auto c : juce::String ("Sparkle"))
        windowPeer->handleKeyPress (juce::KeyPress (0, {}, c));
    EXPECT_EQ (nameBox.getText(), "Sparkle");
    windowPeer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    test::pumpMessages (50);

    // Return commits the name; a count of one shows no key deleted the effect.
    EXPECT_EQ (effect->name, "Sparkle");
    EXPECT_EQ (project.lightEffects.getNumEffects(), 1);
    library->removeFromDesktop();
}

TEST_F (LightEffectLibraryTest, RenameGoesThroughTheTileEditorAsOneStep)
{
    newLightEffect (project);
    auto* effect = project.lightEffects.getEffect (0);
    grid().setSelection ({ effect });

    library->renameSelected();
    auto& content = grid().getContent();
    ASSERT_EQ (content.getRenamingEffect(), effect);
    // The spaces around the typed name are trimmed on commit.
    content.getRenameEditor().setText (" Sparkle ");
    content.endRename (true);
    EXPECT_EQ (effect->name, "Sparkle");
    EXPECT_EQ (project.undoHistory.getUndoDescription(), "Rename Light Effect");

    // The same name performs nothing; an empty one is accepted; undo restores.
    const auto steps = project.undoHistory.getEditCount();
    // An unchanged name adds no edit to the history. An empty name is a real change and can be
    // undone.
    library->commitRename (effect, "Sparkle");
    EXPECT_EQ (project.undoHistory.getEditCount(), steps);
    library->commitRename (effect, "");
    EXPECT_EQ (effect->name, "");
    ASSERT_TRUE (project.undoHistory.undo());
    EXPECT_EQ (effect->name, "Sparkle");

    // An effect that left the song meanwhile is not renamed.
    deleteLightEffects (project, { effect->id });
    // The effect has left the song, so this rename is ignored.
    library->commitRename (effect, "Ghost");
    EXPECT_EQ (effect->name, "Sparkle");

    // Built-in effects are not renamed.
    library->setCollection (LightEffectLibrary::builtIn);
    grid().setSelection ({ grid().getShownEffects()[0] });
    library->renameSelected();
    // In built-in, renameSelected starts no editor.
    EXPECT_EQ (content.getRenamingEffect(), nullptr);
}

TEST_F (LightEffectLibraryTest, ContextMenuOffersWhatTheCollectionAllows)
{
    newLightEffect (project);
    newLightEffect (project);
    renameLightEffect (project, *project.lightEffects.getEffect (1), "Named");

    grid().setSelection ({ project.lightEffects.getEffect (0) });
    // The second item reads "Add name" for an unnamed effect and "Rename" for a named one. A
    // selection of several keeps only Tags and Delete.
    EXPECT_EQ (labelsOf (library->makeContextMenuItems()), juce::StringArray ("Tags...", "Add name", "Export...", "Delete"));
    grid().setSelection ({ project.lightEffects.getEffect (1) });
    EXPECT_EQ (labelsOf (library->makeContextMenuItems()), juce::StringArray ("Tags...", "Rename", "Export...", "Delete"));
    grid().setSelection (songEffects());
    EXPECT_EQ (labelsOf (library->makeContextMenuItems()), juce::StringArray ("Tags...", "Delete"));

    library->setCollection (LightEffectLibrary::builtIn);
    grid().setSelection ({ grid().getShownEffects()[0] });
    // Built-in offers only Export, and only for one effect; several or none give an empty menu.
    EXPECT_EQ (labelsOf (library->makeContextMenuItems()), juce::StringArray ("Export..."));
    grid().setSelection ({ grid().getShownEffects()[0], grid().getShownEffects()[1] });
    EXPECT_TRUE (library->makeContextMenuItems().empty());
    grid().setSelection ({});
    EXPECT_TRUE (library->makeContextMenuItems().empty());
}

TEST_F (LightEffectLibraryTest, TagsOpenThePopupAtTheTileForTheSelection)
{
    // The popup is placed into the host, which the check on its parent confirms.
    DragHost host;
    host.setSize (800, 700);
    host.addAndMakeVisible (*library);
    newLightEffect (project);
    newLightEffect (project);
    grid().setSelection (songEffects());

    library->editTagsOfSelected();
    // The popup is the panel held by FloatingPanel's shared holder, and a cast finds it there.
    auto* popup = dynamic_cast<LightEffectTagPopup*> (FloatingPanel::getOpenPanelHolder().get());
    ASSERT_NE (popup, nullptr);
    EXPECT_EQ (popup->getEffects(), songEffects());
    EXPECT_EQ (popup->getAnchor(), &grid());
    EXPECT_EQ (popup->getParentComponent(), &host);

    // The library going closes the popup anchored on its grid.
    host.removeChildComponent (library.get());
    // Destroying the library alone closes the popup; no other call is made.
    library.reset();
    EXPECT_EQ (FloatingPanel::getOpenPanelHolder(), nullptr);
}

TEST_F (LightEffectLibraryTest, DragCarriesTheEffectsBackToBack)
{
    newLightEffect (project);
    newLightEffect (project);
    newLightEffect (project);
    auto* a = project.lightEffects.getEffect (0);
    auto* b = project.lightEffects.getEffect (1);
    // The pinned ends set the lengths carried: 3.5 for b and 1.25 for a.
    b->setPinnedEnd (3.5);
    a->setPinnedEnd (1.25);

    // Without a drag container nothing is carried.
    grid().setSelection ({ b, a });
    // Without a DragAndDropContainer among its parents, the payload stays inactive.
    library->startDrag();
    EXPECT_FALSE (payload.active);

    DragHost host;
    host.setSize (800, 700);
    host.addAndMakeVisible (*library);
    library->startDrag();
    ASSERT_TRUE (payload.active);
    ASSERT_EQ (payload.entries.size(), 2u);
    // Selection order b, a becomes payload order. b starts at 0 for 3.5, and a starts at 3.5 for
    // 1.25, on the same relative track.
    EXPECT_EQ (payload.entries[0].effectRef->effectId, b->id);
    EXPECT_EQ (payload.entries[0].effectRef->collection, &project.lightEffects);
    EXPECT_DOUBLE_EQ (payload.entries[0].length, 3.5);
    EXPECT_DOUBLE_EQ (payload.entries[0].relativeStart, 0.0);
    EXPECT_DOUBLE_EQ (payload.entries[1].relativeStart, 3.5);
    EXPECT_DOUBLE_EQ (payload.entries[1].length, 1.25);
    EXPECT_EQ (payload.entries[1].relativeTrack, 0);
    // An unnamed effect carries an empty name.
    EXPECT_TRUE (payload.entries[1].name.isEmpty());

    // Labels: the name, "1 effect" without one, the count for several.
    EXPECT_EQ (LightEffectLibrary::makeDragLabel ({ a }), "1 effect");
    renameLightEffect (project, *a, "Strobe");
    EXPECT_EQ (LightEffectLibrary::makeDragLabel ({ a }), "Strobe");
    // Three song effects give "3 effects".
    EXPECT_EQ (LightEffectLibrary::makeDragLabel (songEffects()), "3 effects");

    // A built-in effect is carried with its own collection.
    payload.clear();
    library->setCollection (LightEffectLibrary::builtIn);
    grid().setSelection ({ grid().getShownEffects()[2] });
    library->startDrag();
    ASSERT_EQ (payload.entries.size(), 1u);
    EXPECT_EQ (payload.entries[0].effectRef->collection, library->getShownCollection());
    host.removeChildComponent (library.get());
}

//==============================================================================
TEST_F (LightEffectLibraryTest, OtherSongLabelsAndMenu)
{
    struct Case { juce::String path, title, label; };
    const Case cases[] = {
        { "/songs/My Song.corvproj", "Titled", "Titled" },
        { "/songs/My Song.corvproj", {}, "My Song" },
        { "/songs/v1.2/Song", {}, "Song" },
        { "C:\\Covers\\Old.Song.corvproj", {}, "Old.Song" },
        { "noextension", {}, "noextension" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (LightEffectLibrary::makeOtherSongLabel (c.path, c.title), c.label) << c.path;

    // No recent songs besides this one: only "Browse...".
    const auto own = writeProject ("Own.corvproj", 14);
    project.filePath = own.getFullPathName();
    // The only recent entry is this song itself, so it is left out.
    recent = { { own.getFullPathName(), "Own" } };
    EXPECT_EQ (labelsOf (library->makeOtherSongMenuItems()), juce::StringArray ("Browse..."));

    // Recent songs in order, missing files and this song left out, names without titles
    // from the file name.
    const auto titled = writeProject ("Titled.corvproj", 14);
    const auto plain = writeProject ("Plain Song.corvproj", 14);
    // A missing file, the upper-cased copy of this song's path and a folder are all left out.
    // Titles win over file names, and order is kept.
    recent = { { titled.getFullPathName(), "Summer Cover" },
               { tempFolder.getChildFile ("Missing.corvproj").getFullPathName(), "Missing" },
               { own.getFullPathName().toUpperCase(), {} },
               { plain.getFullPathName(), {} },
               { tempFolder.getFullPathName(), "A folder" } };
    auto items = library->makeOtherSongMenuItems();
    EXPECT_EQ (labelsOf (items), juce::StringArray ("Summer Cover", "Plain Song", "Browse..."));

    // Choosing an item shows that song with its label; the actions die with the library.
    items[1].action();
    EXPECT_EQ (library->getCollection(), LightEffectLibrary::otherSongs);
    EXPECT_EQ (library->getPicker().label, "Plain Song");
    EXPECT_EQ (grid().getShownEffects().size(), 2u);
    EXPECT_FALSE (grid().showsNewEffectTile());

    // Browse asks for project files, starting in the temporary folder where this song lives.
    items[2].action();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].title, "Show the effects of another song");
    EXPECT_EQ (requests[0].pattern, "*.corvproj");
    EXPECT_EQ (requests[0].start, tempFolder);

    // Browsing to this song's own file shows the song and keeps the pick.
    chooserResults[0] ({ own });
    EXPECT_EQ (library->getCollection(), LightEffectLibrary::song);
    EXPECT_EQ (library->getOtherSongPath(), plain.getFullPathName());
    library->setCollection (LightEffectLibrary::otherSongs);
    EXPECT_EQ (library->getPicker().label, "Plain Song");
}

TEST_F (LightEffectLibraryTest, RecentSongsComeFromTheSettingsFile)
{
    const auto a = writeProject ("A.corvproj", 14);
    const auto b = writeProject ("B.corvproj", 14);
    {
        // Scoped so the settings object is gone before the static reader runs.
        AppSettings settings;
        settings.addRecentProject (a);
        settings.addRecentProject (b);
        settings.setRecentProjectTitle (b.getFullPathName(), "Bee", {});
    }

    const auto songs = LightEffectLibrary::readRecentSongsFromSettings();
    ASSERT_EQ (songs.size(), 2u);
    // Most recent first: b was added last and comes back at index 0 with its title, while a has
    // none.
    EXPECT_EQ (songs[0].path, b.getFullPathName());
    EXPECT_EQ (songs[0].title, "Bee");
    EXPECT_EQ (songs[1].path, a.getFullPathName());
    EXPECT_EQ (songs[1].title, "");
}

TEST_F (LightEffectLibraryTest, OtherSongTitleComesFromTheRecentListThenTheFile)
{
    const auto named = writeProject ("Named.corvproj", 14, "Night Drive");
    // With no recent entry, the label comes from the songName stored in the file.
    library->setOtherSong (named.getFullPathName());
    EXPECT_EQ (library->getOtherSongLabel(), "Night Drive");

    // A title in the recent list takes precedence over the file's own.
    recent = { { named.getFullPathName(), "Stored Title" } };
    library->setOtherSong (named.getFullPathName());
    EXPECT_EQ (library->getOtherSongLabel(), "Stored Title");

    // The other song's tags filter its own effects.
    ASSERT_GT (library->getTagBar().getHeightForWidth (308), 0);
    EXPECT_EQ (grid().getShownEffects().size(), 2u);
}

TEST_F (LightEffectLibraryTest, OtherSongThatCannotBeShownGivesOnlyItsMessage)
{
    struct Case { juce::String path; juce::String message; };
    // Each failure leaves otherSongs showing with no collection. The reason goes into the grid's
    // empty message, not into a message box or dialog.
    const Case cases[] = {
        { tempFolder.getChildFile ("Missing.corvproj").getFullPathName(), "That song could not be found" },
        { writeText ("Damaged.corvproj", "<DaredorAzazect version=\"14\"><Light").getFullPathName(), "That song could not be read" },
        { writeText ("Random.corvproj", juce::String::repeatedString ("\x01\x02 binary ", 200)).getFullPathName(), "That song could not be read" },
        { writeProject ("Old.corvproj", 6).getFullPathName(), "Open that song once to update it, then its effects show up here" },
        { writeProject ("Newer.corvproj", 999).getFullPathName(), "That song was made by a newer version of Corvane" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        library->setOtherSong (c.path);
        EXPECT_EQ (library->getCollection(), LightEffectLibrary::otherSongs);
        EXPECT_EQ (library->getShownCollection(), nullptr);
        EXPECT_TRUE (grid().getShownEffects().empty());
        EXPECT_EQ (grid().getEmptyMessage(), c.message);
        EXPECT_FALSE (library->getTagToggleButton().isVisible());
        EXPECT_TRUE (library->getPicker().isVisible());
        EXPECT_TRUE (messages.empty());
        EXPECT_TRUE (dialogs.empty());
    }

    // A file that was mended meanwhile shows up on the next refresh.
    const juce::File damaged (cases[1].path);
    library->setOtherSong (damaged.getFullPathName());
    EXPECT_EQ (grid().getEmptyMessage(), "That song could not be read");
    writeProject ("Damaged.corvproj", 14);
    // The file is rewritten under the same name with its modification time set 5 s ahead, and the
    // next refresh loads it.
    ASSERT_TRUE (damaged.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (5)));
    library->refresh();
    EXPECT_EQ (grid().getShownEffects().size(), 2u);
    EXPECT_TRUE (grid().getEmptyMessage().isEmpty());
}

TEST_F (LightEffectLibraryTest, ShowEffectReturnsToTheSongWithItSelected)
{
    for (int i = 0; i < 30; ++i)
        newLightEffect (project);
    auto* last = project.lightEffects.getEffect (5); // a row the view can bring to its top

    library->setCollection (LightEffectLibrary::builtIn);
    // Called while built-in shows: the library switches to the song, selects the effect and
    // scrolls to it.
    library->showEffect (last);
    EXPECT_EQ (library->getCollection(), LightEffectLibrary::song);
    EXPECT_EQ (grid().getSelection(), std::vector<LightEffect*> ({ last }));
    // The tile sits at y 6, the top of the scrolled view.
    EXPECT_EQ (grid().getTileBounds (last).getY(), 6);

    // Null changes nothing, and the selection stays.
    library->showEffect (nullptr);
    EXPECT_EQ (grid().getSelection(), std::vector<LightEffect*> ({ last }));
}

} // namespace
} // namespace corvane
