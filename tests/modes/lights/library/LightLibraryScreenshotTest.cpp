/*
 * Puts a LightEffectLibrary on a page on the desktop, drives it through its states and saves a PNG
 * snapshot of each. SetUp fills the project's song with tagged copies of built-in effects and
 * writes a second song file to the temp folder for the other-songs view. Each test then picks a
 * collection, clicks tag chips, selects effects, hovers tiles or opens the tag popup before
 * calling save. Only the success of writing each picture is checked, not what it looks like.
 */
#include "modes/lights/library/LightEffectLibrary.h"
#include "modes/lights/library/LightEffectTagPopup.h"

#include "files/BuiltInEffectLibrary.h"
#include "files/LightContentCollection.h"
#include "model/ModelIds.h"
#include "model/ProjectContext.h"
#include "modes/lights/library/LibraryTestSupport.h"
#include "support/TestSupport.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{

// Pictures of the library on each collection with tags chosen, and of the tag popup, for a
// look by eye; saved in "corvane-shots" under the temp folder.
struct Page : public juce::Component, public juce::DragAndDropContainer
{
    void paint (juce::Graphics& g) override { g.fillAll (Theme::panelBackground); }
};

class LightLibraryScreenshots : public test::TempFolderTest
{
protected:
    void SetUp() override
    {
        test::TempFolderTest::SetUp();

        // The song: built-in effects copied in and tagged by the song's own groups.
        std::unique_ptr<LightEffectCollection> holder;
        // The loops below read effects up to index 30 of this collection, with i * 3 for the song
        // and i * 5 + 1 for the other song.
        auto* builtIn = getBuiltInEffects (holder);
        ASSERT_GT (builtIn->getNumEffects(), 12);

        test::TaggedCollection tags (project.lightEffects, 0);
        // Tags follow i: 0 gets warm and cold, 1 fast, 2 warm, 3 cold, 4 warm, 5 fast and
        // favourite, 6 warm and cold, 7 none, 8 warm, 9 cold and fast, 10 warm. Effects 2 and 7
        // are also relative to the press.
        for (int i = 0; i < 11; ++i)
        {
            auto copy = duplicateLightEffect (*builtIn->getEffect (i * 3));
            // The name is set from the source after duplicating, so the copy keeps the built-in
            // name whatever duplicateLightEffect gives it.
            copy->name = builtIn->getEffect (i * 3)->name;
            copy->relativeToPress = i == 2 || i == 7;
            juce::Array<juce::Uuid> t;
            if (i % 2 == 0) t.add (tags.warm);
            if (i % 3 == 0) t.add (tags.cold);
            if (i % 4 == 1) t.add (tags.fast);
            if (i == 5) t.add (tags.favourite);
            copy->setTags (t);
            project.lightEffects.insertEffect (std::move (copy), i);
        }
        // The ids are kept in members because `tags` goes out of scope when SetUp ends, and the
        // tests choose these chips by id.
        warm = tags.warm;
        fast = tags.fast;
        // One song effect is left without a name, so the song pictures include an unnamed tile.
        project.lightEffects.getEffect (4)->name = {};

        // Another song with a few effects of its own.
        juce::ValueTree tree (ModelIds::DaredorAzazect);
        tree.setProperty (ModelIds::version, 14, nullptr);
        tree.setProperty (ModelIds::songName, "Midnight Cover", nullptr);
        LightEffectCollection other;
        test::TaggedCollection otherTags (other, 0);
        for (int i = 0; i < 6; ++i)
        {
            auto copy = duplicateLightEffect (*builtIn->getEffect (i * 5 + 1));
            copy->name = builtIn->getEffect (i * 5 + 1)->name;
            // The first four effects get cold and the last two fast, so the other song has two tag
            // chips to choose from.
            copy->setTags (i < 4 ? juce::Array<juce::Uuid> { otherTags.cold } : juce::Array<juce::Uuid> { otherTags.fast });
            other.insertEffect (std::move (copy), i);
        }
        tree.appendChild (lightEffectCollectionToTree (other), nullptr);
        otherSong = tempFolder.getChildFile ("Midnight.corvproj");
        // The test stops here if the file cannot be written, because later steps point the library
        // at it through setOtherSong.
        ASSERT_TRUE (otherSong.replaceWithText (tree.toXmlString()));

        page.setBounds (0, 0, 760, 720);
        page.addToDesktop (0);
        page.setVisible (true);
        library = std::make_unique<LightEffectLibrary> (project, payload);
        // An empty recent-songs list keeps the other-songs view free of songs found on the
        // machine.
        library->readRecentSongs = [] { return std::vector<LightEffectLibrary::RecentSong>(); };
        library->setBounds (10, 10, 340, 700);
        page.addAndMakeVisible (*library);
    }

    void TearDown() override
    {
        // Any open floating panel, such as the tag popup, is closed and its messages pumped before
        // the library it points into is destroyed.
        FloatingPanel::getOpenPanelHolder().reset();
        test::pumpMessages (30);
        library.reset();
        page.removeFromDesktop();
        test::TempFolderTest::TearDown();
    }

    // Clicks the first chip with this tag id that is not a group caption. Nothing is clicked if
    // the tag has no chip, for example when no shown effect uses it.
    void chooseTag (const juce::Uuid& id)
    {
        auto& bar = library->getTagBar();
        for (const auto& chip : bar.getChips())
            if (chip.tagId == id && ! chip.isGroupCaption)
                return test::libraryClick (bar, chip.bounds.getCentre());
    }

    // Clicks whatever chip sits at this index, which may be a caption. An index past the end
    // clicks nothing.
    void chooseFirstTagOfGroup (int chipIndex)
    {
        auto& bar = library->getTagBar();
        if (chipIndex < (int) bar.getChips().size())
            test::libraryClick (bar, bar.getChips()[(size_t) chipIndex].bounds.getCentre());
    }

    void hoverTile (int index)
    {
        auto& content = library->getGrid().getContent();
        content.mouseMove (test::libraryMouse (content, content.getCellBounds (index).getCentre()));
    }

    // Pumping messages first lets pending repaints and async updates reach the page before the
    // snapshot is taken.
    void save (const char* name)
    {
        test::pumpMessages (60);
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane-shots");
        folder.createDirectory();
        EXPECT_TRUE (test::saveImageAsPng (page.createComponentSnapshot (page.getLocalBounds()), folder.getChildFile (name)));
    }

    ProjectContext project;
    LightDragPayload payload;
    Page page;
    std::unique_ptr<LightEffectLibrary> library;
    juce::File otherSong;
    juce::Uuid warm, fast;
};

TEST_F (LightLibraryScreenshots, EachCollectionWithTagsChosen)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();

    chooseTag (warm);
    // Selects the second effect the grid shows after the warm filter, not the second effect of the
    // song.
    library->getGrid().setSelection ({ library->getGrid().getShownEffects()[1] });
    hoverTile (3);
    save ("library-song-tags.png");

    library->setCollection (LightEffectLibrary::builtIn);
    chooseFirstTagOfGroup (1);
    chooseFirstTagOfGroup (4);
    hoverTile (0);
    save ("library-builtin-tags.png");

    library->setCollection (LightEffectLibrary::otherSongs);
    save ("library-other-unpicked.png");

    library->setOtherSong (otherSong.getFullPathName());
    chooseFirstTagOfGroup (1);
    save ("library-other-tags.png");

    // This path names a file that does not exist, to picture the missing-song state.
    library->setOtherSong (tempFolder.getChildFile ("Gone.corvproj").getFullPathName());
    save ("library-other-missing.png");
}

TEST_F (LightLibraryScreenshots, TagPopupOverTheGrid)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();

    auto& grid = library->getGrid();
    // Effects 0, 1 and 3 are picked so that the popup shows tags carried by some, but not all, of
    // them.
    grid.setSelection ({ project.lightEffects.getEffect (0), project.lightEffects.getEffect (1), project.lightEffects.getEffect (3) });
    library->editTagsOfSelected();
    auto* popup = dynamic_cast<LightEffectTagPopup*> (FloatingPanel::getOpenPanelHolder().get());
    ASSERT_NE (popup, nullptr);

    // Hover a chip that none of them carries, and type a new tag.
    for (int i = 0; i < (int) popup->getItems().size(); ++i)
        if (popup->getItems()[(size_t) i].text == "Fast")
            popup->mouseMove (test::libraryMouse (*popup, popup->getItems()[(size_t) i].getBounds().getCentre()));

    // Starts a new-tag edit on the add chip of the song's second tag group. The name is then set
    // without notifying listeners, so the editor only shows it.
    for (const auto& item : popup->getItems())
        if (item.kind == TagPopupItem::addTagChip && item.groupId == project.lightEffects.tagGroups[1].groupId)
        {
            popup->beginEdit (tagEditNewTag, item);
            break;
        }
    popup->getNameEditor().setText ("Dream", false);
    save ("library-tag-popup.png");
}

TEST_F (LightLibraryScreenshots, NarrowAndEmptySong)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();

    library->setSize (180, 500);
    save ("library-narrow.png");

    // The song is emptied after the narrow shot, and refresh makes the library rebuild from the
    // now empty collection.
    project.lightEffects.clear();
    library->setSize (340, 700);
    library->refresh();
    save ("library-empty-song.png");
}

} // namespace
} // namespace corvane
