/*
 * Tests the cache that reads light effects from other projects. getProjectEffects gives each path
 * a status: not found, unreadable, too old, too new or loaded. It keeps one entry per existing
 * file, keyed by its full path, and reads a file again only when its modification time changes. A
 * collection it replaces moves to a retired list. The fixture writes plain-XML projects into a
 * temporary folder. Further tests cover loadOtherProjectEffects and the built-in collection.
 */
#include "files/OtherSongsEffects.h"
#include "files/LightContentCollection.h"
#include "files/LightTestEffects.h"
#include "model/ModelIds.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{

class OtherSongsEffectsTest : public test::TempFolderTest
{
protected:
    /** A plain-XML project of the given format with two effects; the second has a gradient slot
        whose colour effect does not say whether it spans the effect. */
    juce::File writeProject (const juce::String& name, int version, bool withEffects = true)
    {
        // The version written here is what decides the status the cache reports for the file.
        juce::ValueTree project (ModelIds::DaredorAzazect);
        project.setProperty (ModelIds::version, version, nullptr);

        if (withEffects)
        {
            LightEffectCollection collection;
            // The one tag group, "Mood", is not permanent and holds one tag. The loaded collection
            // is expected to put a "Tags" group before it, so the two can be told apart.
            collection.setTagGroups ({ { juce::Uuid(), "Mood", false, { { juce::Uuid(), "Calm" } } } });
            collection.insertEffect (test::makeSimpleEffect ("First"), 0);
            auto second = test::makeSimpleEffect ("Second");
            // The second effect's first slot becomes a gradient, so the loader's spansEffect
            // default can be checked for each format.
            second->palette.getReference (0).effect = test::makeGradientColour();
            collection.insertEffect (std::move (second), 1);

            auto effects = lightEffectCollectionToTree (collection);
            // Stripping spansEffect leaves its value to the loader's format rules: a format 13
            // file reads it as false and a format 14 file as true.
            removeSpansEffect (effects);
            project.appendChild (effects, nullptr);
        }

        return writeText (name, project.toXmlString());
    }

    juce::File writeText (const juce::String& name, const juce::String& text)
    {
        auto file = tempFolder.getChildFile (name);
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    static void removeSpansEffect (juce::ValueTree node)
    {
        // Removes the property from this node, then depth first from every descendant.
        node.removeProperty ("spansEffect", nullptr);
        for (auto child : node)
            removeSpansEffect (child);
    }

    static void touch (const juce::File& file, juce::int64 millis)
    {
        // The time is set explicitly so the cache compares against a known value. A failed ASSERT
        // here ends only this helper, not the test.
        ASSERT_TRUE (file.setLastModificationTime (juce::Time (millis)));
    }
};

TEST_F (OtherSongsEffectsTest, StatusOfEachKindOfFile)
{
    struct Case { juce::String path; int status; };
    // Versions 6 and 1 are too old, 15 is too new, and 7 and 14 load. The bounds on both sides are
    // covered.
    const Case cases[] = {
        { {}, otherSongEffectsNotFound },
        { tempFolder.getFullPathName(), otherSongEffectsNotFound },
        { tempFolder.getChildFile ("Missing.corvproj").getFullPathName(), otherSongEffectsNotFound },
        { "relative/Song.corvproj", otherSongEffectsNotFound },
        { writeText ("Notes.corvproj", "just some text").getFullPathName(), otherSongEffectsUnreadable },
        { writeText ("Other.corvproj", "<SomethingElse version=\"14\"/>").getFullPathName(), otherSongEffectsUnreadable },
        { writeProject ("V6.corvproj", 6).getFullPathName(), otherSongEffectsTooOld },
        { writeProject ("Unversioned.corvproj", 1).getFullPathName(), otherSongEffectsTooOld },
        { writeProject ("V15.corvproj", 15).getFullPathName(), otherSongEffectsTooNew },
        { writeProject ("V7.corvproj", 7).getFullPathName(), otherSongEffectsLoaded },
        { writeProject ("V14.corvproj", 14).getFullPathName(), otherSongEffectsLoaded },
    };

    OtherSongEffectsCache cache;

    for (const auto& c : cases)
    {
        const auto result = cache.getProjectEffects (c.path);
        EXPECT_EQ (result.status, c.status) << c.path;
        EXPECT_EQ (result.effects != nullptr, c.status == otherSongEffectsLoaded) << c.path;
    }

    // Paths that name no file make no entry.
    EXPECT_EQ (cache.entries.size(), 7u);
}

TEST_F (OtherSongsEffectsTest, LoadsEffectsTagsAndUpgradesOlderFormats)
{
    OtherSongEffectsCache cache;

    // Each version writes a file with its own name, so the two passes make separate entries in the
    // same cache.
    for (const int version : { 13, 14 })
    {
        const auto result = cache.getProjectEffects (writeProject ("V" + juce::String (version) + ".corvproj", version)
                                                         .getFullPathName());
        ASSERT_EQ (result.status, otherSongEffectsLoaded);
        ASSERT_EQ (result.effects->getNumEffects(), 2);
        EXPECT_EQ (result.effects->getEffect (0)->name, "First");
        ASSERT_EQ (result.effects->tagGroups.size(), 2);
        EXPECT_EQ (result.effects->tagGroups[0].groupName, "Tags");
        EXPECT_EQ (result.effects->tagGroups[1].groupName, "Mood");

        // Format 13 colour effects without the flag never spanned the effect; 14 ones default to it.
        const auto& gradient = result.effects->getEffect (1)->palette[0].effect;
        EXPECT_EQ (gradient.source, (int) ColourEffect::gradient);
        EXPECT_EQ (gradient.spansEffect, version == 14) << version;
    }

    // A version 9 project with no effects node still yields an empty collection with one permanent
    // tag group.
    const auto empty = cache.getProjectEffects (writeProject ("Empty.corvproj", 9, false).getFullPathName());
    ASSERT_EQ (empty.status, otherSongEffectsLoaded);
    EXPECT_EQ (empty.effects->getNumEffects(), 0);
    ASSERT_EQ (empty.effects->tagGroups.size(), 1);
    EXPECT_TRUE (empty.effects->tagGroups[0].permanent);
}

TEST_F (OtherSongsEffectsTest, ReadsAgainOnlyWhenTheModificationTimeChanges)
{
    const auto file = writeProject ("Song.corvproj", 14);
    // Pinning the time lets the rewrite below restore exactly the same value.
    touch (file, 1600000000000);
    OtherSongEffectsCache cache;

    const auto first = cache.getProjectEffects (file.getFullPathName());
    ASSERT_EQ (first.status, otherSongEffectsLoaded);

    // New content under the same time is not looked at: the same collection comes back.
    writeText ("Song.corvproj", "damaged");
    touch (file, 1600000000000);
    const auto again = cache.getProjectEffects (file.getFullPathName());
    EXPECT_EQ (again.status, otherSongEffectsLoaded);
    EXPECT_EQ (again.effects, first.effects);

    // A new time reads the file again; the old collection stays alive for whoever still shows it.
    touch (file, 1600000005000);
    const auto damaged = cache.getProjectEffects (file.getFullPathName());
    EXPECT_EQ (damaged.status, otherSongEffectsUnreadable);
    EXPECT_EQ (damaged.effects, nullptr);
    ASSERT_EQ (cache.retired.size(), 1);
    EXPECT_EQ (cache.retired[0], first.effects);
    // Reading through first.effects after the reload only works because the retired list still
    // owns that collection.
    EXPECT_EQ (first.effects->getEffect (0)->name, "First");

    // A damaged file keeps its status until it changes.
    EXPECT_EQ (cache.getProjectEffects (file.getFullPathName()).status, otherSongEffectsUnreadable);

    writeProject ("Song.corvproj", 14);
    touch (file, 1600000009000);
    // A valid file under a third time is read again and loads.
    const auto repaired = cache.getProjectEffects (file.getFullPathName());
    EXPECT_EQ (repaired.status, otherSongEffectsLoaded);
    EXPECT_NE (repaired.effects, nullptr);

    // Gone: not found at once, and the entry is kept.
    ASSERT_TRUE (file.deleteFile());
    EXPECT_EQ (cache.getProjectEffects (file.getFullPathName()).status, otherSongEffectsNotFound);
    EXPECT_EQ (cache.entries.count (file.getFullPathName()), 1u);
}

TEST_F (OtherSongsEffectsTest, PathsDifferingInCaseAreSeparateEntries)
{
    const auto lower = writeProject ("song.corvproj", 14);
    const auto upper = writeProject ("SONG.corvproj", 8);

    // The test is skipped where both names lead to one file, because the second write would then
    // have replaced the first.
    if (lower.getFullPathName() == upper.getFullPathName() || ! upper.existsAsFile())
        GTEST_SKIP() << "file names are not case-sensitive here";

    OtherSongEffectsCache cache;
    const auto a = cache.getProjectEffects (lower.getFullPathName());
    const auto b = cache.getProjectEffects (upper.getFullPathName());
    ASSERT_NE (a.effects, nullptr);
    ASSERT_NE (b.effects, nullptr);
    // Each case-distinct path got its own collection and its own entry.
    EXPECT_NE (a.effects, b.effects);
    EXPECT_EQ (cache.entries.size(), 2u);
}

TEST_F (OtherSongsEffectsTest, LoaderEmptiesTheHolderFirst)
{
    auto holder = std::make_unique<LightEffectCollection>();
    // A too-new file leaves the holder null, so whatever it held before is released even when
    // loading fails.
    EXPECT_EQ (loadOtherProjectEffects (writeProject ("New.corvproj", 15).getFullPathName(), holder), otherSongEffectsTooNew);
    EXPECT_EQ (holder, nullptr);

    // Format 12 is within the accepted range, and the same holder is filled again.
    EXPECT_EQ (loadOtherProjectEffects (writeProject ("Ok.corvproj", 12).getFullPathName(), holder), otherSongEffectsLoaded);
    ASSERT_NE (holder, nullptr);
    EXPECT_EQ (holder->getNumEffects(), 2);
}

TEST_F (OtherSongsEffectsTest, CacheHoldsTheBuiltInCollection)
{
    OtherSongEffectsCache cache;
    auto* builtIn = cache.getBuiltInEffects();
    ASSERT_NE (builtIn, nullptr);
    EXPECT_EQ (builtIn, cache.builtIn.get());
    // A second call returns the same pointer, so the built-in collection is made once and kept in
    // builtIn.
    EXPECT_EQ (cache.getBuiltInEffects(), builtIn);
    EXPECT_EQ (builtIn->getNumEffects(), 1469);
}

} // namespace
} // namespace corvane
