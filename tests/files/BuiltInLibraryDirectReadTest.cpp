/*
 * Checks that reading the built-in effect library straight from its bytes gives the same
 * collection as parsing it into a value tree and loading that. Both collections are compared by
 * expectSameCollections, which writes tag groups, each effect and the whole collection back to
 * XML. It renames random ids through withNumberedIds before comparing, and compares which
 * placements found their content through describeLinks. expectSameAsThroughTree feeds the same
 * bytes to both routes, each starting from a collection with the default tag group. The tests run
 * it over the shipped resource, a small hand-written library in several versions, and damaged or
 * malformed input.
 */
#include "files/BuiltInEffectLibrary.h"
#include "files/LightContentCollection.h"
#include "files/LightContentTree.h"
#include "files/ProjectMigration.h"
#include "model/LightEffect.h"
#include "model/ModelIds.h"
#include "support/TestSupport.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace corvane
{
namespace
{
    // Colour variants take new random ids: each id becomes the number of its first appearance,
    // so two texts match when they are the same up to a consistent renaming of ids.
    std::string withNumberedIds (const juce::String& xml)
    {
        // Copies the text one character at a time, and swaps each id for '#' and its number. For
        // example, "a=X b=Y c=X" with ids X and Y becomes "a=#0 b=#1 c=#0".
        const auto text = xml.toStdString();
        std::map<std::string, int> numbers;
        std::string out;
        out.reserve (text.size());

        // Only lowercase hex digits count, so an uppercase id, like the second tag reference in
        // smallLibrary, is copied as plain text and not renumbered.
        const auto isHex = [] (char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
        // An id is the 8-4-4-4-12 layout: dashes at offsets 8, 13, 18 and 23 and hex digits
        // everywhere else. The length check comes first, so the loop never reads past the end of
        // the text.
        const auto isId = [&] (size_t at)
        {
            if (at + 36 > text.size())
                return false;

            for (size_t k = 0; k < 36; ++k)
                if ((k == 8 || k == 13 || k == 18 || k == 23) ? text[at + k] != '-' : ! isHex (text[at + k]))
                    return false;

            return true;
        };

        for (size_t i = 0; i < text.size();)
        {
            if (isId (i))
            {
                // numbers.size() is taken before the insert, so a new id gets the count of ids
                // seen so far. try_emplace leaves an id already present with its first number.
                const auto [it, added] = numbers.try_emplace (text.substr (i, 36), (int) numbers.size());
                out += '#';
                out += std::to_string (it->second);
                // The whole id is skipped, so its tail can never be read as the start of another
                // id.
                i += 36;
            }
            else
            {
                out += text[i++];
            }
        }

        return out;
    }

    // Which placements found their content, in order through every effect and sub-effect: the
    // stored form writes a found and a missing effect alike.
    void describeLinks (const LightEffect& effect, juce::String& out)
    {
        // Writes one '+' or '-' per clip, track by track, then a '(' before each sub-effect's own
        // marks. For example, a found clip, a missing clip and a sub-effect with one found clip
        // give "+-(+".
        for (const auto* track : effect.tracks.tracks)
            for (const auto* clip : track->clips)
                out << (clip->placement.content != nullptr ? '+' : '-');

        // The stream returned by out << '(' is the same string, so the recursion appends to it.
        for (const auto* child : effect.subEffects)
            describeLinks (*child, out << '(');
    }

    // Everything a collection holds, in its stored form, effect by effect.
    void expectSameCollections (const LightEffectCollection& viaTree, const LightEffectCollection& direct,
                                const juce::String& context)
    {
        // Tag groups are compared as renumbered XML. For song colours only the counts are compared
        // here.
        EXPECT_EQ (withNumberedIds (writeTagGroups (direct.tagGroups).toXmlString()),
                   withNumberedIds (writeTagGroups (viaTree.tagGroups).toXmlString())) << context;
        EXPECT_EQ (direct.songColours.size(), viaTree.songColours.size()) << context;
        // ASSERT returns from the helper when the counts differ, so the loop below never indexes
        // past the end of either effects list.
        ASSERT_EQ (direct.getNumEffects(), viaTree.getNumEffects()) << context;

        for (int i = 0; i < direct.getNumEffects(); ++i)
        {
            // a comes from the tree route and b from the direct route, matched by index, so the
            // direct reader must also keep the order of effects.
            auto& a = *viaTree.effects[i];
            auto& b = *direct.effects[i];
            // Each effect's message carries its name, so a failure points at the one effect that
            // differs.
            EXPECT_EQ (withNumberedIds (lightContentToTree (b).toXmlString()), withNumberedIds (lightContentToTree (a).toXmlString()))
                << context << ": " << a.name;

            juce::String linksA, linksB;
            describeLinks (a, linksA);
            describeLinks (b, linksB);
            // The link strings must match too, because the stored XML looks the same for a
            // placement whether or not its content was found.
            EXPECT_EQ (linksB, linksA) << context << ": " << a.name;
        }

        EXPECT_EQ (withNumberedIds (lightEffectCollectionToTree (direct).toXmlString()),
                   withNumberedIds (lightEffectCollectionToTree (viaTree).toXmlString())) << context;
    }

    // Both collections get the default tag group before loading, so for input that loads nothing
    // the two routes still start, and end, from equal tag groups. The tree route parses with
    // parseBuiltInEffectsData and the direct route reads the same bytes itself.
    void expectSameAsThroughTree (const void* data, size_t size, const juce::String& context)
    {
        LightEffectCollection viaTree, direct;
        ensureDefaultTagGroup (viaTree.tagGroups);
        ensureDefaultTagGroup (direct.tagGroups);
        loadBuiltInCollection (parseBuiltInEffectsData (data, size), viaTree);
        loadBuiltInCollectionFromData (data, size, direct);
        expectSameCollections (viaTree, direct, context);
    }

    // A small library with the forms the generator never writes: entities, repeated and
    // misplaced pixels, a gradient without "spansEffect", a placement of an effect stored later
    // and of one that does not exist, bindings, odd numbers and flags.
    juce::String smallLibrary (const juce::String& version)
    {
        // The version is spliced into the root attribute. Its standard-coloured first effect is
        // the one that later yields colour variants.
        return R"(<?xml version="1.0" encoding="UTF-8"?>
<LightEffects version=")" + version + R"(">
  <LightTagGroups>
    <LightTagGroup groupId="10ccf4f3-fcb4-48bf-bb53-773427e16088" groupName="Tags" permanent="1"/>
    <LightTagGroup groupId="aadc068b-6abd-42a5-a0a3-ef55ee2258c4" groupName="colour">
      <LightTag tagId="1392dcf0-b589-4ecc-90c0-78b91fd609ef" tagName="Red"/>
      <LightTag tagId="e7b834e3-97a9-4723-b66d-ae11e7a0787c" tagName="white"/>
    </LightTagGroup>
  </LightTagGroups>
  <SongPalette>
    <LightPaletteSlot slotId="0b0b0b0b-0000-0000-0000-000000000001" slotColour="ff112233"/>
  </SongPalette>
  <LightEffect version="13" effectId="aaaaaaaa-0000-0000-0000-000000000001" effectName="Rock &amp; Roll &#x266b;"
               effectDuration="2.5" pinnedEnd="3" relativeToPress="yes" sideButtonsLinked=" 7x"
               pressOriginX="99999999999" pressOriginY="-3" colourVariants="standard">
    <LightPalette>
      <LightPaletteSlot slotId="5105105a-0000-0000-0000-000000000001" slotColour="ffff0000"/>
      <LightPaletteSlot slotId="5105105a-0000-0000-0000-000000000002" slotColour="ff000000"/>
      <LightPaletteSlot slotId="5105105a-0000-0000-0000-000000000003" songColour="0b0b0b0b-0000-0000-0000-000000000001">
        <ColourEffect source="gradient" sourceColour="ff00ff00">
          <ColourStop position="0.5" stopColour="ff0000ff"/>
          <ColourModifier modifier="fadeIn" length="nan" curve="easeIn"/>
        </ColourEffect>
      </LightPaletteSlot>
    </LightPalette>
    <LightTagList>
      <LightTagRef tagId="1392dcf0-b589-4ecc-90c0-78b91fd609ef"/>
      <LightTagRef tagId="1392DCF0-B589-4ECC-90C0-78B91FD609EF"/>
      <LightTagRef tagId=""/>
    </LightTagList>
    <LightFrameList>
      <LightFrame frameId="f0f0f0f0-0000-0000-0000-000000000001" frameName="one">
        <LightPixelList>
          <LightPixel x="1" y="2" slotId="5105105a-0000-0000-0000-000000000001" onBorder="0"/>
          <LightPixel x="1" y="2" slotId="5105105a-0000-0000-0000-000000000003" onBorder="0"/>
          <LightPixel x="12" y="2" slotId="5105105a-0000-0000-0000-000000000001"/>
          <LightPixel x="0" y="9" slotId="5105105a-0000-0000-0000-000000000002" onBorder="true"/>
          <LightPixel x=" 3" y="4.7" slotId="5105105a-0000-0000-0000-000000000001"/>
        </LightPixelList>
      </LightFrame>
      <Unknown/>
      <LightFrame frameId="f0f0f0f0-0000-0000-0000-000000000002" frameName=""/>
    </LightFrameList>
    <LightChildList>
      <LightEffect effectId="cccccccc-0000-0000-0000-000000000001" effectName="inner" effectDuration="1">
        <LightPalette>
          <LightPaletteSlot slotId="5105105a-0000-0000-0000-000000000009" slotColour="ff00ffff"/>
        </LightPalette>
        <LightFrameList>
          <LightFrame frameId="f0f0f0f0-0000-0000-0000-000000000009" frameName="inner">
            <LightPixelList>
              <LightPixel x="4" y="4" slotId="5105105a-0000-0000-0000-000000000009" onBorder="0"/>
            </LightPixelList>
          </LightFrame>
        </LightFrameList>
        <LightTrackList>
          <LightTrack trackName="inner" trackColor="ff00ff00" trackCollapsed="0" blendMode="overtake">
            <LightPlacement frameId="f0f0f0f0-0000-0000-0000-000000000009" start="0" duration="1"/>
          </LightTrack>
        </LightTrackList>
      </LightEffect>
    </LightChildList>
    <LightTrackList>
      <LightTrack trackName="main" trackColor="ff336699" trackCollapsed="1" blendMode="colorAdd">
        <LightPlacement frameId="f0f0f0f0-0000-0000-0000-000000000001" start="0" duration="1" repeatTimes="2" mirrorX="1"/>
        <LightPlacement effectId="cccccccc-0000-0000-0000-000000000001" start="1" duration="1" brightness="0.5"/>
        <LightPlacement effectId="bbbbbbbb-0000-0000-0000-000000000001" start="2" duration="0.5" rotationQuarters="5" trimEnd="0.5">
          <LightBinding childSlot="5105105a-0000-0000-0000-000000000007" parentSlot="5105105a-0000-0000-0000-000000000001"/>
          <LightBinding childSlot="5105105a-0000-0000-0000-000000000008" bindingColour="ff445566"/>
          <LightBinding childSlot="5105105a-0000-0000-0000-000000000007" bindingColour="ff000001"/>
        </LightPlacement>
        <LightPlacement effectId="dddddddd-0000-0000-0000-000000000001" start="3" duration="1"/>
        <LightPlacement frameId="f0f0f0f0-0000-0000-0000-0000000000ff" start="4" duration="1"/>
      </LightTrack>
      <LightTrack trackName="second" blendMode="nonsense"/>
    </LightTrackList>
  </LightEffect>
  <LightEffect effectId="bbbbbbbb-0000-0000-0000-000000000001" effectName="Later" effectDuration="0.5" colourVariants="own">
    <LightPalette>
      <LightPaletteSlot slotId="5105105a-0000-0000-0000-000000000007">
        <ColourEffect source="rainbow" sourceColour="ffffffff" loopTimes="3" spansEffect="0"/>
      </LightPaletteSlot>
    </LightPalette>
    <LightFrameList/>
    <LightChildList/>
    <LightTrackList/>
  </LightEffect>
</LightEffects>
)";
    }
} // namespace

// The first request reads the library's text straight into effects: every effect, with its ids,
// frames, colours and placements, must be what the value tree route makes of it.
TEST (BuiltInLibraryDirectRead, TheWholeLibraryReadsAsThroughTheValueTree)
{
    // getNamedResource fills in size. The null check stops the test before a missing resource
    // could be read.
    int size = 0;
    const auto* data = BinaryData::getNamedResource ("BuiltInEffects_xml_gz", size);
    ASSERT_NE (data, nullptr);

    LightEffectCollection viaTree, direct;
    ensureDefaultTagGroup (viaTree.tagGroups);
    ensureDefaultTagGroup (direct.tagGroups);
    // The tree route loads an already parsed tree, while loadBuiltInEffectsInto reads and
    // decompresses the resource itself.
    loadBuiltInCollection (loadBuiltInEffects(), viaTree);
    loadBuiltInEffectsInto (direct);

    // Requiring more than 1000 effects keeps an empty or failed load from passing the comparison
    // trivially.
    ASSERT_GT (viaTree.getNumEffects(), 1000);
    expectSameCollections (viaTree, direct, "built-in library");

    // The effects as stored read as the project reader reads them, ids and all (a copier that
    // makes no variants leaves every effect but the standard ones).
    auto tree = loadBuiltInEffects();
    // The project route upgrades the tree before loading it, as the project reader does.
    upgradeLightEffectTree (tree);
    LightEffectCollection songEffects;
    loadSongEffects (tree, songEffects);

    // Counts the root's children marked "standard". These are the effects the direct reader leaves
    // out when its copier makes no variant.
    int standards = 0;

    for (const auto& child : tree)
        standards += child["colourVariants"].toString() == "standard" ? 1 : 0;

    LightEffectCollection plain;
    // The copier returns an empty pointer for every effect, so the only effects kept are those not
    // marked "standard". That is why the count must be the project route's count minus standards.
    loadBuiltInCollectionFromData (data, (size_t) size, plain, [] (LightEffect&) { return std::unique_ptr<LightEffect>(); });
    ASSERT_GT (standards, 0);
    ASSERT_EQ (plain.getNumEffects(), songEffects.getNumEffects() - standards);

    for (auto* effect : plain.effects)
    {
        // Effects are matched by id, so ids must come through the direct read unchanged. The XML
        // is compared raw here, without renumbering.
        auto* stored = songEffects.findEffect (effect->id);
        ASSERT_NE (stored, nullptr) << effect->name;
        EXPECT_EQ (lightContentToTree (*effect).toXmlString(), lightContentToTree (*stored).toXmlString()) << effect->name;
    }
}

TEST (BuiltInLibraryDirectRead, UnusualLibrariesReadAsThroughTheValueTree)
{
    // 13 upgrades (a missing "spansEffect" becomes false), 14 reads as it is, a version that is
    // no number counts as 0, no version as 1, and a newer one gives only "Tags".
    for (const auto* version : { "13", "14", "abc", "1", "15" })
    {
        // The text is gzipped so that it passes through the same decompression step as the shipped
        // resource.
        const auto bytes = test::gzipText (smallLibrary (version));
        expectSameAsThroughTree (bytes.getData(), bytes.getSize(), juce::String ("version ") + version);
    }

    // The replace must match the root tag exactly as smallLibrary("13") writes it, or the version
    // would silently stay in place.
    auto noVersion = smallLibrary ("13").replace ("<LightEffects version=\"13\">", "<LightEffects>");
    const auto bytes = test::gzipText (noVersion);
    expectSameAsThroughTree (bytes.getData(), bytes.getSize(), "no version");

    LightEffectCollection direct;
    loadBuiltInCollectionFromData (bytes.getData(), bytes.getSize(), direct);
    // Checked on the direct collection alone, after the comparison above has tied it to the tree
    // route.
    EXPECT_EQ (direct.getNumEffects(), 11); // ten variants of the standard effect, and "Later"
}

TEST (BuiltInLibraryDirectRead, DamagedBytesGiveWhatTheValueTreeRouteGives)
{
    // The bit is flipped inside the compressed stream, so decompression meets corrupted bytes
    // rather than missing ones.
    const auto good = test::gzipText (smallLibrary ("13"));
    auto flipped = good;
    static_cast<char*> (flipped.getData())[40] ^= 0x10;

    // Each text is a separate malformation: not XML, the wrong root, a cut-off element, a comment,
    // text inside a list, a repeated attribute, a missing closing root, and an effect and its
    // placement without ids. Both routes must give the same result for each.
    const juce::String texts[] = {
        "not xml at all",
        "<A/>",
        "<LightEffects version=\"13\"><LightEffect",
        smallLibrary ("13").replace ("<LightTagGroups>", "<!-- parsed by the framework --><LightTagGroups>"),
        smallLibrary ("13").replace ("<LightFrameList/>", "<LightFrameList>text</LightFrameList>"),
        smallLibrary ("13").replace ("effectName=\"Later\"", "effectName=\"Later\" effectName=\"Twice\""),
        smallLibrary ("13").replace ("</LightEffects>", ""),
        smallLibrary ("13").replace ("effectId=\"bbbbbbbb-0000-0000-0000-000000000001\" effectName=\"Later\"", "effectName=\"Later\"")
                           .replace ("<LightPlacement effectId=\"bbbbbbbb-0000-0000-0000-000000000001\"", "<LightPlacement"),
    };

    // Damage at the byte level: no data at all, plain text that is not gzip, half a stream, and a
    // flipped bit.
    expectSameAsThroughTree (nullptr, 0, "no bytes");
    expectSameAsThroughTree ("<A/>", 4, "not gzip");
    expectSameAsThroughTree (good.getData(), good.getSize() / 2, "cut in half");
    expectSameAsThroughTree (flipped.getData(), flipped.getSize(), "a flipped bit");

    // Each text is gzipped intact, so only its XML content is damaged and not the compression.
    for (int i = 0; i < (int) std::size (texts); ++i)
    {
        const auto bytes = test::gzipText (texts[i]);

        expectSameAsThroughTree (bytes.getData(), bytes.getSize(), "text " + juce::String (i));
    }
}

} // namespace corvane
