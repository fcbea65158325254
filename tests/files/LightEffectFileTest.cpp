/*
 * Tests writing and reading single light effect files in a temporary folder. The fixture helpers
 * write text or raw bytes, then read a file back while checking its status. They also check that
 * an effect comes back exactly when the status is lightEffectFileRead. The tests cover the export
 * layout, fresh ids on import, shared and cyclic placed effects, and every read status for broken
 * input. They also cover defaults for damaged values, older versions with their file references,
 * failed exports and the base-name helper.
 */
#include "files/LightContentTree.h"
#include "files/LightEffectFile.h"
#include "files/LightTestEffects.h"
#include "model/ModelIds.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace corvane
{
namespace
{

// tempFolder comes from TempFolderTest, and every file written here goes inside it.
class LightEffectFileTest : public test::TempFolderTest
{
protected:
    juce::File write (const juce::String& name, const juce::String& text)
    {
        auto file = tempFolder.getChildFile (name);
        file.replaceWithText (text);
        return file;
    }

    // Writes the bytes exactly as given, without any text conversion, up to the first NUL. This
    // lets tests feed incomplete references and invalid UTF-8 to the reader.
    juce::File writeBytes (const juce::String& name, const char* bytes)
    {
        auto file = tempFolder.getChildFile (name);
        file.replaceWithData (bytes, std::strlen (bytes));
        return file;
    }

    // status starts at -1, so a reader that never sets it fails the comparison. The second check
    // ties a non-null result to lightEffectFileRead, so a failing status with an effect, or
    // success without one, is reported.
    std::unique_ptr<LightEffect> read (const juce::File& file, int expectedStatus = lightEffectFileRead)
    {
        int status = -1;
        auto effect = readLightEffectFile (file, status);
        EXPECT_EQ (status, expectedStatus) << file.getFullPathName();
        EXPECT_EQ (effect != nullptr, expectedStatus == lightEffectFileRead);
        return effect;
    }

    // Counts, recursively, every node in the tree that holds a song colour link.
    static int countSongColourLinks (const juce::ValueTree& node)
    {
        int count = node.hasProperty (ModelIds::songColour) ? 1 : 0;

        for (const auto& child : node)
            count += countSongColourLinks (child);

        return count;
    }
};

TEST_F (LightEffectFileTest, ExportIsSelfContainedAndImportGetsFreshIds)
{
    auto library = test::makeSimpleEffect ("Library");
    auto effect = test::makeRichEffect (library.get());
    // Adds a song colour link to slot 0 and a tag to sub-effect 0, so the file can be checked for
    // what export drops and what it keeps.
    effect->palette.getReference (0).songColour = juce::Uuid();
    effect->subEffects[0]->setTags ({ juce::Uuid() });

    const auto file = tempFolder.getChildFile ("Glow.corv");
    ASSERT_TRUE (writeLightEffectFile (*effect, file));

    const auto text = file.loadFileAsString();
    // The file starts with the XML declaration, then a blank line using CRLF endings; the next
    // check finds no bare LF anywhere.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<LightEffect"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

    const auto stored = juce::ValueTree::fromXml (text);
    EXPECT_EQ ((int) stored[ModelIds::version], 14);
    // The top effect's tags are left out of the file, while the sub-effect keeps its tag list.
    EXPECT_FALSE (stored.getChildWithName (ModelIds::LightTagList).isValid());
    EXPECT_TRUE (stored.getChildWithName (ModelIds::LightChildList).getChild (0)
                     .getChildWithName (ModelIds::LightTagList).isValid());
    EXPECT_EQ (countSongColourLinks (stored), 0);
    // The child list holds the sub-effect and the placed library effect, which makes the file
    // self-contained.
    EXPECT_EQ (stored.getChildWithName (ModelIds::LightChildList).getNumChildren(), 2); // sub-effect, library effect

    // Reading the same file twice gives two different ids, and neither matches the exported
    // effect.
    auto first = read (file);
    auto second = read (file);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    EXPECT_NE (first->id, effect->id);
    EXPECT_NE (first->id, second->id);
    EXPECT_TRUE (first->tags.isEmpty());
    // The imported name comes from the file name "Glow.corv", not from the exported effect.
    EXPECT_EQ (first->name, "Glow");
    EXPECT_TRUE (first->palette[0].songColour.isNull());

    ASSERT_EQ (first->subEffects.size(), 2);
    // The sub-effect's tags were written to the file but are empty after import.
    EXPECT_TRUE (first->subEffects[0]->tags.isEmpty());
    EXPECT_NE (first->subEffects[0]->id, effect->subEffects[0]->id);
    // Placements on the second track resolve to the imported sub-effects, in the order they were
    // written.
    EXPECT_EQ (first->tracks.tracks[1]->clips[0]->placement.content, first->subEffects[0]);
    EXPECT_EQ (first->tracks.tracks[1]->clips[1]->placement.content, first->subEffects[1]);
    EXPECT_EQ (first->subEffects[1]->name, "Library");
    EXPECT_EQ (first->tracks.tracks[1]->clips[0]->placement.parameters.bindings[1].bindingColour.loopTimes, 3.5);
}

TEST_F (LightEffectFileTest, SharedPlacedEffectIsWrittenOncePerList)
{
    auto library = test::makeSimpleEffect ("Shared");
    auto effect = test::makeSimpleEffect ("Outer");
    auto inner = test::makeSimpleEffect ("Inner");
    // The inner effect shows the shared effect twice and the outer effect shows it once more, so
    // it is reached from two lists.
    inner->tracks.tracks[0]->createClip (library.get(), 1.0, 1.0);
    inner->tracks.tracks[0]->createClip (library.get(), 2.0, 1.0);
    auto* sub = effect->addSubEffect (std::move (inner));
    effect->tracks.tracks[0]->createClip (sub, 1.0, 3.0);
    effect->tracks.tracks[0]->createClip (library.get(), 4.0, 1.0);

    // The set must be empty again after writing, whatever was put in it along the way.
    std::unordered_set<const LightEffect*> beingWritten;
    const auto tree = lightEffectToTreeWithDependencies (*effect, beingWritten);
    EXPECT_TRUE (beingWritten.empty());

    const auto outerList = tree.getChildWithName (ModelIds::LightChildList);
    // The outer list holds the inner sub-effect and one shared copy. The inner list holds one
    // shared copy despite its two clips.
    ASSERT_EQ (outerList.getNumChildren(), 2);
    EXPECT_EQ (outerList.getChild (1)[ModelIds::effectName].toString(), "Shared");
    const auto innerList = outerList.getChild (0).getChildWithName (ModelIds::LightChildList);
    ASSERT_EQ (innerList.getNumChildren(), 1);

    const auto file = tempFolder.getChildFile ("Outer.corv");
    ASSERT_TRUE (writeLightEffectFile (*effect, file));
    auto imported = read (file);
    ASSERT_NE (imported, nullptr);
    auto* importedInner = imported->subEffects[0];
    EXPECT_EQ (imported->tracks.tracks[0]->clips[2]->placement.content, imported->subEffects[1]);
    // After import, both of the inner effect's added clips point to the same single sub-effect.
    EXPECT_EQ (importedInner->tracks.tracks[0]->clips[1]->placement.content, importedInner->subEffects[0]);
    EXPECT_EQ (importedInner->tracks.tracks[0]->clips[2]->placement.content, importedInner->subEffects[0]);
}

TEST_F (LightEffectFileTest, CyclesEndAndDuplicateCopies)
{
    auto a = test::makeSimpleEffect ("A");
    auto b = test::makeSimpleEffect ("B");
    // A and B show each other.
    a->tracks.tracks[0]->createClip (b.get(), 1.0, 1.0);
    b->tracks.tracks[0]->createClip (a.get(), 1.0, 1.0);

    const auto file = tempFolder.getChildFile ("A.corv");
    ASSERT_TRUE (writeLightEffectFile (*a, file));
    auto imported = read (file);
    ASSERT_NE (imported, nullptr);
    // On import, B becomes A's only sub-effect, and B's clip back to A has no content, so the
    // cycle ends after one step.
    ASSERT_EQ (imported->subEffects.size(), 1);
    EXPECT_EQ (imported->tracks.tracks[0]->clips[1]->placement.content, imported->subEffects[0]);
    EXPECT_EQ (imported->subEffects[0]->tracks.tracks[0]->clips[1]->placement.content, nullptr);

    auto copy = duplicateLightEffect (*a);
    ASSERT_NE (copy, nullptr);
    EXPECT_NE (copy->id, a->id);
    EXPECT_EQ (copy->name, "A");
    // A direct duplicate gets a new id, keeps its name and ends the cycle by resolving its clip to
    // its own sub-effect.
    EXPECT_EQ (copy->tracks.tracks[0]->clips[1]->placement.content, copy->subEffects[0]);
}

TEST_F (LightEffectFileTest, ReadStatuses)
{
    const auto folder = tempFolder.getChildFile ("folder");
    folder.createDirectory();
    juce::String deep;

    // 600 nested opening tags with none closed.
    for (int i = 0; i < 600; ++i)
        deep << "<LightEffect>";

    struct Case { juce::File file; int status; };
    // The cases are a null file, a folder, a missing file, plain text, an empty file, a library
    // root, truncated XML, a self-referencing DTD entity, the deep nesting, a comment and CDATA
    // mix, a character reference cut off at the end of the file, an unknown named entity and a
    // code point above U+10FFFF. All of these are unreadable. Valid references are read, version
    // 15 is too new, and the current version and invalid UTF-8 both read.
    const Case cases[] = {
        { juce::File(), lightEffectFileUnreadable },
        { folder, lightEffectFileUnreadable },
        { tempFolder.getChildFile ("missing.corv"), lightEffectFileUnreadable },
        { write ("text.corv", "just some words"), lightEffectFileUnreadable },
        { write ("empty.corv", ""), lightEffectFileUnreadable },
        { write ("library.corv", "<LightEffects version=\"14\"/>"), lightEffectFileUnreadable },
        { write ("truncated.corv", "<LightEffect version=\"14\"><LightPalette>"), lightEffectFileUnreadable },
        { write ("dtd.corv", "<?xml version=\"1.0\"?><!DOCTYPE LightEffect [<!ENTITY a \"&a;\">]><LightEffect effectName=\"&a;\"/>"),
          lightEffectFileUnreadable },
        { write ("deep.corv", deep), lightEffectFileUnreadable },
        { write ("instruction.corv", "<!--><LightEffect version=\"14\"><![CDATA[--><LightEffect version=\"14\"><?x?>t</LightEffect>]]></LightEffect>"),
          lightEffectFileUnreadable },
        { writeBytes ("reference-at-end.corv", "<LightEffect effectName=\"a&#x"), lightEffectFileUnreadable },
        { writeBytes ("unknown-reference.corv", "<LightEffect effectName=\"&nbsp;\"/>"), lightEffectFileUnreadable },
        { writeBytes ("huge-reference.corv", "<LightEffect effectName=\"&#x110000;\"/>"), lightEffectFileUnreadable },
        { writeBytes ("references.corv", "<LightEffect version=\"14\" effectName=\"&amp;&#65;&#x42;&lt;\"/>"), lightEffectFileRead },
        { write ("newer.corv", "<LightEffect version=\"15\"/>"), lightEffectFileTooNew },
        { write ("current.corv", "<LightEffect version=\"14\" effectName=\"Kept\"/>"), lightEffectFileRead },
        { writeBytes ("badutf8.corv", "<LightEffect effectName=\"\xc3\"/>\xf4"), lightEffectFileRead },
    };

    for (const auto& c : cases)
        read (c.file, c.status);

    // Rereading checks the decoded values: "&amp;&#65;&#x42;&lt;" becomes "&AB<".
    EXPECT_EQ (read (tempFolder.getChildFile ("current.corv"))->name, "Kept");
    EXPECT_EQ (read (tempFolder.getChildFile ("references.corv"))->name, "&AB<");
}

TEST_F (LightEffectFileTest, DamagedContentStillReads)
{
    // Values that cannot be used include a NaN duration, a negative press origin, an unparsable
    // slot colour, an unknown element, a pixel outside the layout, stray text, an invalid id, an
    // infinite start, a negative duration and a negative repeat count.
    const auto file = write ("damaged.corv", R"(<LightEffect version="14" effectDuration="nan" pressOriginX="-7">
        <LightPalette><LightPaletteSlot slotColour="zz"/><Junk/></LightPalette>
        <LightFrameList><LightFrame><LightPixelList><LightPixel x="40" y="2"/></LightPixelList></LightFrame></LightFrameList>
        some text that a value tree cannot hold
        <LightTrackList><LightTrack blendMode="42">
          <LightPlacement effectId="not an id" start="inf" duration="-3" repeatTimes="-9"/>
        </LightTrack></LightTrackList></LightEffect>)");

    auto effect = read (file);
    ASSERT_NE (effect, nullptr);
    // Bad values take the reader's defaults: press origin 1, clip start 0, repeat count 1. The bad
    // slot is kept, and the misplaced pixel is dropped.
    EXPECT_EQ (effect->pressOriginX, 1);
    EXPECT_EQ (effect->palette.size(), 1);
    EXPECT_TRUE (effect->frames[0]->pixels.isEmpty());
    EXPECT_EQ (effect->tracks.tracks[0]->clips[0]->start, 0.0);
    EXPECT_EQ (effect->tracks.tracks[0]->clips[0]->placement.parameters.repeatTimes, 1);
}

TEST_F (LightEffectFileTest, Version13ColourEffectsSpanOnlyWhenSaid)
{
    // The same two rainbow slots, the second one flagged spansEffect, are read under version 13
    // and version 14.
    const auto colours = R"(<LightPalette>
        <LightPaletteSlot slotId="50000000-0000-0000-0000-000000000001">
          <ColourEffect source="rainbow" sourceColour="ffff0000"/></LightPaletteSlot>
        <LightPaletteSlot slotId="50000000-0000-0000-0000-000000000002">
          <ColourEffect source="rainbow" sourceColour="ffff0000" spansEffect="1"/></LightPaletteSlot>
        </LightPalette>)";

    const auto old = read (write ("old.corv", juce::String ("<LightEffect version=\"13\" effectName=\"Old\">") + colours + "</LightEffect>"));
    const auto current = read (write ("current.corv", juce::String ("<LightEffect version=\"14\">") + colours + "</LightEffect>"));
    ASSERT_NE (old, nullptr);
    ASSERT_NE (current, nullptr);
    // Under version 13 only the flagged slot spans the effect. Under version 14 the unflagged slot
    // spans it as well.
    EXPECT_FALSE (old->palette[0].effect.spansEffect);
    EXPECT_TRUE (old->palette[1].effect.spansEffect);
    EXPECT_TRUE (current->palette[0].effect.spansEffect);
    EXPECT_EQ (old->name, "Old"); // version 7 and up keep their name
}

TEST_F (LightEffectFileTest, Version6FileReferencesAreLoadedOnce)
{
    const auto a = tempFolder.getChildFile ("Rain.corv");
    const auto b = tempFolder.getChildFile ("Drops.v2.corv");
    const auto newer = tempFolder.getChildFile ("Future.corv");

    // Builds an old-style placement that names its target by full path and sets the reverse flag.
    const auto placement = [] (const juce::File& target, double start)
    {
        return "<LightPlacement effectFile=\"" + target.getFullPathName() + "\" start=\"" + juce::String (start)
               + "\" duration=\"1\" reverse=\"1\"/>";
    };

    // A has no version. It names B twice and the too-new file once, then a relative path and an
    // absolute path that does not exist, on clips starting at 0 to 4.
    write (a.getFileName(), "<LightEffect effectName=\"Stored name\"><LightTrackList><LightTrack>"
                                + placement (b, 0) + placement (b, 1) + placement (newer, 2)
                                + R"(<LightPlacement effectFile="effects\x.corv" start="3" duration="1"/>)"
                                + R"(<LightPlacement effectFile="C:\Effects\Gone.corv" start="4" duration="1"/>)"
                                + "</LightTrack></LightTrackList></LightEffect>");
    // B is version 6. It has one rainbow slot and names A back.
    write (b.getFileName(), "<LightEffect version=\"6\"><LightPalette><LightPaletteSlot>"
                            "<ColourEffect source=\"rainbow\"/></LightPaletteSlot></LightPalette>"
                            "<LightTrackList><LightTrack>" + placement (a, 0) + "</LightTrack></LightTrackList></LightEffect>");
    write (newer.getFileName(), "<LightEffect version=\"15\"/>");

    auto effect = read (a);
    ASSERT_NE (effect, nullptr);
    EXPECT_EQ (effect->name, "Rain"); // no version counts as 1: the file name replaces the stored name
    // B is loaded once even though two clips name it.
    ASSERT_EQ (effect->subEffects.size(), 1);

    auto* drops = effect->subEffects[0];
    EXPECT_EQ (drops->name, "Drops.v2");
    // A version 6 rainbow slot without the flag does not span the effect.
    EXPECT_FALSE (drops->palette[0].effect.spansEffect);
    EXPECT_TRUE (drops->subEffects.isEmpty());
    EXPECT_EQ (drops->tracks.tracks[0]->clips[0]->placement.content, nullptr); // refers back to the file being read

    const auto& clips = effect->tracks.tracks[0]->clips;
    ASSERT_EQ (clips.size(), 5);
    EXPECT_EQ (clips[0]->placement.content, drops);
    EXPECT_EQ (clips[1]->placement.content, drops);
    EXPECT_TRUE (clips[1]->placement.parameters.reverse);

    // The too-new file, the relative path and the missing path each leave a clip with no content
    // that still keeps its start.
    for (int i = 2; i < 5; ++i)
    {
        EXPECT_EQ (clips[i]->placement.content, nullptr);
        EXPECT_EQ (clips[i]->start, (double) i);
    }

    // Reading changes nothing on disk.
    EXPECT_TRUE (a.loadFileAsString().contains ("effectFile"));
}

// A file reached again from another place is read once but loaded as it would be from there:
// what it may name back (a file being loaded further up) depends on the way it was reached.
TEST_F (LightEffectFileTest, AFileReachedTwiceLoadsByTheWayItWasReached)
{
    const auto a = tempFolder.getChildFile ("A.corv");
    const auto b = tempFolder.getChildFile ("B.corv");
    const auto c = tempFolder.getChildFile ("C.corv");

    // Writes a version 6 effect with one clip per given file, each starting at 0.
    const auto naming = [] (std::initializer_list<juce::File> files)
    {
        juce::String text ("<LightEffect version=\"6\"><LightTrackList><LightTrack>");
        for (const auto& file : files)
            text << "<LightPlacement effectFile=\"" << file.getFullPathName() << "\" start=\"0\" duration=\"1\"/>";
        return text + "</LightTrack></LightTrackList></LightEffect>";
    };

    // A names B and C, B names C, and C names B.
    write (a.getFileName(), naming ({ b, c }));
    write (b.getFileName(), naming ({ c }));
    write (c.getFileName(), naming ({ b }));

    const auto effect = read (a);
    ASSERT_NE (effect, nullptr);
    ASSERT_EQ (effect->subEffects.size(), 2);

    const auto shape = [] (const LightEffect& e)
    {
        juce::String text = e.name;
        for (auto* sub : e.subEffects)
        {
            text << "(" << sub->name;
            for (auto* inner : sub->subEffects)
                text << "(" << inner->name << ":" << inner->subEffects.size() << ")";
            text << ")";
        }
        return text;
    };

    // Through B, C may not name B again; through A directly, C names B, which may not name C.
    EXPECT_EQ (shape (*effect), "A(B(C:0))(C(B:0))");
    // The C reached through B and the C placed directly under A are distinct objects, because each
    // was loaded by a different way.
    EXPECT_NE (effect->subEffects[0]->subEffects[0], effect->subEffects[1]);
}

TEST_F (LightEffectFileTest, FailedExportLeavesTargetAlone)
{
    auto effect = test::makeSimpleEffect ("E");

    // Writing into a folder that does not exist fails without creating it.
    EXPECT_FALSE (writeLightEffectFile (*effect, tempFolder.getChildFile ("no/such/folder/E.corv")));
    EXPECT_FALSE (tempFolder.getChildFile ("no").exists());

    const auto folder = tempFolder.getChildFile ("E.corv");
    folder.createDirectory();
    // A folder that has the target's name fails the write and is left in place.
    EXPECT_FALSE (writeLightEffectFile (*effect, folder));
    EXPECT_TRUE (folder.isDirectory());

    const auto existing = write ("Old.corv", "old content");
    ASSERT_TRUE (writeLightEffectFile (*effect, existing));
    EXPECT_TRUE (existing.loadFileAsString().contains ("effectName=\"E\""));
    // Overwriting an existing file works and leaves exactly one file in the folder: only files are
    // counted, so the E.corv folder does not appear.
    EXPECT_EQ (tempFolder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no).size(), 1);
}

TEST (LightEffectFileName, BaseName)
{
    // Both separators end the folder part and only the last extension goes. A name that is nothing
    // but ".corv" is kept whole, and a name without an extension is unchanged.
    EXPECT_EQ (effectFileBaseName ("C:\\Effects\\Rain.corv"), "Rain");
    EXPECT_EQ (effectFileBaseName ("/home/u/a.b.corv"), "a.b");
    EXPECT_EQ (effectFileBaseName ("C:\\x.y\\noext"), "noext");
    EXPECT_EQ (effectFileBaseName ("\\.corv"), ".corv");
    EXPECT_EQ (effectFileBaseName ("plain"), "plain");
}

} // namespace
} // namespace corvane
