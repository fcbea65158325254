/*
 * Tests for the built-in light-effect library. It is a gzip-compressed XML resource, read into a
 * ValueTree by loadBuiltInEffects and parseBuiltInEffectsData, then expanded by getBuiltInEffects
 * and loadBuiltInCollection into a LightEffectCollection. In that expansion, each effect marked
 * "standard" becomes numColourVariants copies, painted with ramps from makeColourRamp and tagged
 * with each ramp's name. One fixture builds the real library once per suite for the tests that
 * only read it, while ColourVariantExpansion builds small trees of its own to pin the expansion
 * rules. The last tests check that the resource matches what the generator draws and that the
 * library's parser reads text the way the framework's parser does.
 */
#include "files/BuiltInEffectLibrary.h"
#include "files/LightContentCollection.h"
#include "files/LightTestEffects.h"
#include "model/ModelIds.h"
#include "support/TestSupport.h"

#include "effectgen/EffectLibraryGenerator.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <map>

namespace corvane
{
namespace
{

// The property on each LightEffect node that marks how it expands; the resource holds "standard",
// "rainbow" and "own".
const juce::Identifier colourVariants { "colourVariants" };

/** The library is built once for the tests that only read it. */
struct Library
{
    // Members start in declaration order, so holder exists before getBuiltInEffects fills it and
    // returns its collection.
    juce::ValueTree tree = loadBuiltInEffects();
    std::unique_ptr<LightEffectCollection> holder;
    LightEffectCollection* collection = getBuiltInEffects (holder);
};

class BuiltInEffectLibrary : public ::testing::Test
{
protected:
    // Built once before the suite's first test and freed after its last; library() is only valid
    // between the two.
    static void SetUpTestSuite() { shared = std::make_unique<Library>(); }
    static void TearDownTestSuite() { shared.reset(); }

    static const Library& library() { return *shared; }

private:
    static inline std::unique_ptr<Library> shared;
};

// Turns an effect's tag ids into tag names, skipping ids the collection does not know. The
// const_cast is there because findTag is called on a non-const collection.
juce::StringArray tagNamesOf (const LightEffect& effect, const LightEffectCollection& collection)
{
    juce::StringArray names;

    for (const auto& id : effect.tags)
        if (const auto* tag = const_cast<LightEffectCollection&> (collection).findTag (id))
            names.add (tag->tagName);

    return names;
}

// Collects only the static slot colours, in palette order; gradient and other sources are skipped.
juce::Array<juce::Colour> staticColours (const LightEffect& effect)
{
    juce::Array<juce::Colour> colours;

    for (const auto& slot : effect.palette)
        if (slot.effect.source == ColourEffect::static_)
            colours.add (slot.effect.sourceColour);

    return colours;
}

TEST_F (BuiltInEffectLibrary, ResourceHoldsTheLibraryInItsFormat)
{
    const auto& tree = library().tree;
    ASSERT_TRUE (tree.isValid());
    EXPECT_EQ (tree.getType(), ModelIds::LightEffects);
    EXPECT_EQ (tree[ModelIds::version].toString(), "13");

    std::map<juce::String, int> kinds;
    int effects = 0;

    for (const auto& child : tree)
    {
        if (! child.hasType (ModelIds::LightEffect))
            continue;

        ++effects;
        ++kinds[child[colourVariants].toString()];
        EXPECT_EQ (child[ModelIds::version].toString(), "13");
    }

    // 133 standard + 137 rainbow + 2 own = 272 effects.
    EXPECT_EQ (effects, 272);
    EXPECT_EQ (kinds["standard"], 133);
    EXPECT_EQ (kinds["rainbow"], 137);
    EXPECT_EQ (kinds["own"], 2);

    // Every colour effect says whether it spans the effect: format 13 readers would assume not.
    std::function<void (const juce::ValueTree&)> checkColourEffects = [&] (const juce::ValueTree& node)
    {
        if (node.hasType ("ColourEffect"))
        {
            EXPECT_TRUE (node.hasProperty ("spansEffect"));
        }

        for (const auto& child : node)
            checkColourEffects (child);
    };
    checkColourEffects (tree);
}

TEST_F (BuiltInEffectLibrary, CollectionHasTheTagGroupsAndVariantsInPlace)
{
    const auto& collection = *library().collection;
    // Each of the 133 standard effects becomes 10 variants, and the 139 others stay single: 1330 +
    // 139 = 1469.
    ASSERT_EQ (collection.getNumEffects(), 1469);

    const std::vector<std::pair<juce::String, juce::StringArray>> groups {
        { "Tags", {} },
        { "Shape", { "Sweep", "Fill", "Burst", "Ring", "Ripple", "Spin", "Chase", "Pulse", "Cross", "Pattern", "Bars", "Beam",
                     "Random", "Weird", "Loop" } },
        { "Colour", { "Red", "Orange", "Yellow", "Green", "Light Green", "Cyan", "Blue", "Purple", "Pink", "White", "Rainbow" } },
        { "Relative", { "Not relative", "Relative" } },
    };
    ASSERT_EQ (collection.tagGroups.size(), (int) groups.size());

    for (int g = 0; g < collection.tagGroups.size(); ++g)
    {
        const auto& group = collection.tagGroups.getReference (g);
        EXPECT_EQ (group.groupName, groups[(size_t) g].first);
        // Only the first group, "Tags", is permanent.
        EXPECT_EQ (group.permanent, g == 0);
        juce::StringArray names;
        for (const auto& tag : group.tags)
            names.add (tag.tagName);
        EXPECT_EQ (names, groups[(size_t) g].second) << group.groupName;
    }

    // Walk the resource: each standard effect became ten variants in table order; everything else
    // kept its place and its id.
    int index = 0;

    for (const auto& node : library().tree)
    {
        if (! node.hasType (ModelIds::LightEffect))
            continue;

        const auto name = node[ModelIds::effectName].toString();
        const juce::Uuid storedId (node[ModelIds::effectId].toString());

        if (node[colourVariants].toString() != "standard")
        {
            const auto* effect = collection.getEffect (index++);
            ASSERT_NE (effect, nullptr);
            EXPECT_EQ (effect->name, name);
            EXPECT_EQ (effect->id, storedId);
            continue;
        }

        // The names of the node's own tags, from its LightTagList children; each variant must
        // carry these plus the tag of its ramp.
        const auto standardTags = [&]
        {
            juce::StringArray names;
            for (const auto& ref : node.getChildWithName ("LightTagList"))
                if (const auto* tag = const_cast<LightEffectCollection&> (collection).findTag (juce::Uuid (ref["tagId"].toString())))
                    names.add (tag->tagName);
            return names;
        }();

        for (int v = 0; v < numColourVariants; ++v)
        {
            const auto* variant = collection.getEffect (index++);
            ASSERT_NE (variant, nullptr);
            EXPECT_EQ (variant->name, name);
            // Variants get fresh ids rather than the stored one.
            EXPECT_NE (variant->id, storedId);

            auto expectedTags = standardTags;
            expectedTags.add (colourVariantRamps[v].name);
            EXPECT_EQ (tagNamesOf (*variant, collection), expectedTags) << name;
        }
    }

    // Ending exactly at 1469 shows that no effects follow those made from the resource.
    EXPECT_EQ (index, 1469);
}

TEST_F (BuiltInEffectLibrary, VariantsPaintTheStandardEffectInEachRamp)
{
    const auto& collection = *library().collection;

    // The first effect of the library: its standard form's colours, from the resource.
    std::unique_ptr<LightEffect> standard;
    for (const auto& node : library().tree)
        if (node[colourVariants].toString() == "standard")
        {
            standard = createLightEffectFromTree (node, nullptr);
            break;
        }
    ASSERT_NE (standard, nullptr);

    const auto standardColours = staticColours (*standard);
    juce::Array<juce::Colour> distinct;
    // Distinct colours in order of first appearance. A colour's rank in this list picks its step
    // in a ramp with as many steps as there are distinct colours.
    for (auto c : standardColours)
        distinct.addIfNotAlreadyThere (c);

    for (int v = 0; v < numColourVariants; ++v)
    {
        const auto ramp = makeColourRamp (colourVariantRamps[v].name, distinct.size());
        // The first standard effect expands first, so its variants are effects 0 to 9 of the
        // collection.
        const auto colours = staticColours (*collection.getEffect (v));
        ASSERT_EQ (colours.size(), standardColours.size());

        for (int i = 0; i < colours.size(); ++i)
            EXPECT_EQ (colours[i], ramp[distinct.indexOf (standardColours[i])]) << colourVariantRamps[v].name;
    }
}

TEST_F (BuiltInEffectLibrary, HolderBuildsOnceAndKeepsTheCollection)
{
    std::unique_ptr<LightEffectCollection> holder;
    // The first call fills the empty holder.
    auto* first = getBuiltInEffects (holder);
    ASSERT_NE (first, nullptr);
    const auto* firstEffect = first->getEffect (0);

    // A second call with the filled holder returns the same collection, and its effects keep their
    // addresses.
    EXPECT_EQ (getBuiltInEffects (holder), first);
    EXPECT_EQ (first->getEffect (0), firstEffect);
    EXPECT_EQ (first->getNumEffects(), 1469);
}

TEST_F (BuiltInEffectLibrary, MakeColourRamp)
{
    const auto hex = [] (const juce::Array<juce::Colour>& colours)
    {
        juce::StringArray texts;
        for (auto c : colours)
            texts.add (juce::String::toHexString ((int) c.getARGB()));
        return texts.joinIntoString (" ");
    };

    struct Case { const char* name; int count; const char* expected; };
    // Count 2 gives the same first two steps as count 3. An unknown name falls back to the first
    // ramp, and zero or negative counts give no colours.
    const Case cases[] = {
        { "Red", 3, "ffff0000 ffac0000 ff580000" },
        { "Red", 2, "ffff0000 ffac0000" },          // the divisor never drops below 2
        { "Orange", 4, "ffff5e00 ffff7900 ffff9500 ffffb000" },
        { "White", 1, "ffffffff" },
        { "light green", 1, "ff80ff00" },           // any letter case
        { "Mauve", 3, "ffff0000 ffac0000 ff580000" }, // unknown: the first ramp
        { "Blue", 0, "" },
        { "Blue", -4, "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (hex (makeColourRamp (c.name, c.count)), c.expected) << c.name << " " << c.count;

    // Nearest integer (211.25 gives d3), every colour opaque.
    const auto white = makeColourRamp ("White", 5);
    EXPECT_EQ (hex (white), "ffffffff ffd3d3d3 ffa8a8a8 ff7c7c7c ff505050");
}

//==============================================================================
/** A small library tree of our own making, for the expansion rules. */
class ColourVariantExpansion : public ::testing::Test
{
protected:
    // Makes a palette slot from an ARGB colour and a source. Gradient slots get their stops
    // filled, so that tests can compare them after expansion.
    static PaletteSlot slotOf (juce::uint32 argb, int source = ColourEffect::static_)
    {
        PaletteSlot slot;
        slot.effect = ColourEffect (juce::Colour (argb));
        slot.effect.source = source;
        if (source == ColourEffect::gradient)
            slot.effect.ensureGradientStops();
        return slot;
    }

    // Builds a collection with a Shape group holding one tag and a colour group holding one tag
    // per ramp name, and tags every effect with the shape tag. It then marks the i-th LightEffect
    // child of the tree with the i-th mark, which relies on the tree listing effects in insertion
    // order.
    juce::ValueTree makeTree (const std::vector<std::pair<juce::Array<PaletteSlot>, const char*>>& effects,
                              const juce::String& colourGroupName = "Colour")
    {
        LightEffectCollection source;
        LightTagGroup shapes { juce::Uuid(), "Shape", false, { { shapeTag, "Sweep" } } };
        LightTagGroup colours { juce::Uuid(), colourGroupName, false, {} };
        for (const auto& entry : colourVariantRamps)
            colours.tags.add ({ juce::Uuid(), entry.name });
        source.setTagGroups ({ shapes, colours });

        for (size_t i = 0; i < effects.size(); ++i)
        {
            auto effect = test::makeSimpleEffect ("Effect " + juce::String ((int) i));
            effect->palette = effects[i].first;
            effect->setTags ({ shapeTag });
            source.insertEffect (std::move (effect), (int) i);
        }

        auto tree = lightEffectCollectionToTree (source);
        int i = 0;
        for (auto child : tree)
            if (child.hasType (ModelIds::LightEffect))
                child.setProperty (colourVariants, effects[(size_t) i++].second, nullptr);
        return tree;
    }

    // Loads into the fixture's one collection; each call replaces what it held, as the tests that
    // call it more than once rely on.
    LightEffectCollection& expand (const juce::ValueTree& tree)
    {
        loadBuiltInCollection (tree, collection);
        return collection;
    }

    // A fresh random id, used both for the "Sweep" tag and for each effect's tags.
    juce::Uuid shapeTag;
    LightEffectCollection collection;
};

TEST_F (ColourVariantExpansion, SlotColoursFollowTheRampAndBlackAndEffectsStay)
{
    const auto tree = makeTree ({ { { slotOf (0xffff0000u), slotOf (0x80000000u), slotOf (0xff00ff00u, ColourEffect::gradient),
                                      slotOf (0x80ff0000u), slotOf (0xffff0000u) },
                                    "standard" } });
    // One standard effect gives ten variants.
    auto& result = expand (tree);
    ASSERT_EQ (result.getNumEffects(), 10);

    for (int v = 0; v < 10; ++v)
    {
        const auto& palette = result.getEffect (v)->palette;
        // Two slot colours that differ only in alpha take two ramp steps, and the second of two
        // ends at the middle of the ramp; black (any alpha) stays; the gradient is left alone.
        const auto ramp = makeColourRamp (colourVariantRamps[v].name, 2);
        EXPECT_EQ (palette[0].effect.sourceColour, ramp[0]);
        EXPECT_EQ (palette[1].effect.sourceColour, juce::Colour (0x80000000u));
        EXPECT_EQ (palette[2].effect.source, (int) ColourEffect::gradient);
        EXPECT_EQ (palette[2].effect.stops, slotOf (0xff00ff00u, ColourEffect::gradient).effect.stops);
        EXPECT_EQ (palette[3].effect.sourceColour, ramp[1]);
        EXPECT_EQ (palette[3].effect.sourceColour.getAlpha(), 255);
        EXPECT_EQ (palette[4].effect.sourceColour, ramp[0]);
    }
}

TEST_F (ColourVariantExpansion, OnlyExactStandardMarksExpandInPlace)
{
    const auto tree = makeTree ({ { { slotOf (0xff0000ffu) }, "rainbow" },
                                  { { slotOf (0xff000000u) }, "standard" },
                                  { { slotOf (0xff0000ffu) }, "Standard" },
                                  { { slotOf (0xff0000ffu) }, "own" } });
    auto& result = expand (tree);
    // Only the lowercase "standard" mark expands: 1 + 10 + 1 + 1 = 13 effects, with the last two
    // kept in their places after the variants.
    ASSERT_EQ (result.getNumEffects(), 13);

    EXPECT_EQ (result.getEffect (0)->name, "Effect 0");
    EXPECT_EQ (result.getEffect (11)->name, "Effect 2");
    EXPECT_EQ (result.getEffect (12)->name, "Effect 3");

    // No colour above black (n = 0): the variants keep the standard colours and differ in their tag.
    for (int v = 0; v < 10; ++v)
    {
        const auto* variant = result.getEffect (1 + v);
        EXPECT_EQ (variant->name, "Effect 1");
        EXPECT_EQ (variant->palette[0].effect.sourceColour, juce::Colour (0xff000000u));
        EXPECT_EQ (tagNamesOf (*variant, result), juce::StringArray ({ "Sweep", colourVariantRamps[v].name }));
    }
}

TEST_F (ColourVariantExpansion, ColourTagsComeFromAGroupNamedColourInAnyCase)
{
    // A group named "colour" in lower case still supplies the ramp tags; the tenth variant carries
    // "White".
    auto& lower = expand (makeTree ({ { { slotOf (0xffff0000u) }, "standard" } }, "colour"));
    ASSERT_EQ (lower.getNumEffects(), 10);
    EXPECT_EQ (tagNamesOf (*lower.getEffect (9), lower), juce::StringArray ({ "Sweep", "White" }));

    auto& other = expand (makeTree ({ { { slotOf (0xffff0000u) }, "standard" } }, "Hues"));
    ASSERT_EQ (other.getNumEffects(), 10);
    // With no group named Colour, variants get no colour tag and keep only "Sweep".
    EXPECT_EQ (tagNamesOf (*other.getEffect (3), other), juce::StringArray ({ "Sweep" }));
}

TEST_F (ColourVariantExpansion, BadTreesGiveOnlyTheTagsGroup)
{
    // A version above 14, an effect node as the root, and an invalid tree are all rejected.
    auto tooNew = makeTree ({ { { slotOf (0xffff0000u) }, "standard" } });
    tooNew.setProperty (ModelIds::version, 15, nullptr);
    auto wrongRoot = makeTree ({ { { slotOf (0xffff0000u) }, "standard" } }).getChildWithName (ModelIds::LightEffect);

    for (const auto& tree : { tooNew, wrongRoot, juce::ValueTree() })
    {
        auto& result = expand (tree);
        EXPECT_EQ (result.getNumEffects(), 0);
        ASSERT_EQ (result.tagGroups.size(), 1);
        EXPECT_EQ (result.tagGroups[0].groupName, "Tags");
        // A rejected tree still leaves the collection with its one permanent "Tags" group.
        EXPECT_TRUE (result.tagGroups[0].permanent);
    }

    // Format 14 is read as it stands.
    auto current = makeTree ({ { { slotOf (0xffff0000u) }, "standard" } });
    current.setProperty (ModelIds::version, 14, nullptr);
    EXPECT_EQ (expand (current).getNumEffects(), 10);
}

TEST_F (BuiltInEffectLibrary, DamagedResourceBytesGiveNoTree)
{
    const auto gzip = [] (const juce::String& text)
    {
        juce::MemoryOutputStream out;
        {
            // A window-bits value of 31 selects zlib's gzip wrapper, the form the resource is
            // stored in. The inner scope flushes the stream before its bytes are read.
            juce::GZIPCompressorOutputStream zip (out, 9, 31);
            zip.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        }
        return out.getMemoryBlock();
    };

    // No data, plain uncompressed XML, and valid gzip holding text that is not XML all give an
    // invalid tree.
    EXPECT_FALSE (parseBuiltInEffectsData (nullptr, 0).isValid());

    const char notGzip[] = "<LightEffects version=\"13\"/>";
    EXPECT_FALSE (parseBuiltInEffectsData (notGzip, sizeof (notGzip) - 1).isValid());
    EXPECT_FALSE (parseBuiltInEffectsData (gzip ("not xml at all").getData(), gzip ("not xml at all").getSize()).isValid());

    const auto good = gzip ("<LightEffects version=\"13\"><LightTagGroups/></LightEffects>");
    EXPECT_TRUE (parseBuiltInEffectsData (good.getData(), good.getSize()).isValid());
    // Half of a good stream is cut off before its end.
    EXPECT_FALSE (parseBuiltInEffectsData (good.getData(), good.getSize() / 2).isValid());

    // One flipped bit inside the compressed data, or a cut trailer.
    auto flipped = good;
    static_cast<char*> (flipped.getData())[12] ^= 0x10;
    EXPECT_FALSE (parseBuiltInEffectsData (flipped.getData(), flipped.getSize()).isValid());
    // Cutting three bytes damages the gzip trailer, which holds the checksum and length.
    EXPECT_FALSE (parseBuiltInEffectsData (good.getData(), good.getSize() - 3).isValid());

    // A stream with bytes that are no UTF-8 never reaches the parser.
    const char badUtf8[] = { '<', 'a', ' ', 'b', '=', '"', (char) 0xf8, '"', '/', '>', 0 };
    juce::MemoryOutputStream raw;
    {
        juce::GZIPCompressorOutputStream zip (raw, 9, 31);
        zip.write (badUtf8, sizeof (badUtf8) - 1);
    }
    EXPECT_FALSE (parseBuiltInEffectsData (raw.getData(), raw.getDataSize()).isValid());
}

TEST_F (BuiltInEffectLibrary, ResourceIsWhatTheGeneratorDrawsToday)
{
    // Thumbnails depend on the baking, which may change without the library changing: they are
    // left out. Regenerate with: corvane_effectgen resources/BuiltInEffects.xml.gz
    std::function<void (juce::ValueTree)> dropThumbnails = [&] (juce::ValueTree node)
    {
        node.removeProperty (ModelIds::thumbnail, nullptr);
        for (auto child : node)
            dropThumbnails (child);
    };

    // A copy, so that stripping thumbnails leaves the shared tree intact for other tests.
    auto stored = library().tree.createCopy();
    // The generated tree is written to XML and parsed back, so both sides pass through the same
    // text form before comparing.
    auto drawnXml = juce::parseXML (effectgen::builtInEffectsToXml (effectgen::buildBuiltInEffectsTree()));
    ASSERT_NE (drawnXml, nullptr);
    auto drawn = juce::ValueTree::fromXml (*drawnXml);

    dropThumbnails (stored);
    dropThumbnails (drawn);
    EXPECT_TRUE (stored.isEquivalentTo (drawn))
        << "resources/BuiltInEffects.xml.gz is out of date: run corvane_effectgen resources/BuiltInEffects.xml.gz";
}

} // namespace
//==============================================================================
namespace
{
    // The reference reading: the framework's XML parser turned into a ValueTree, or an invalid
    // tree when parsing fails.
    juce::ValueTree throughFrameworkParser (const juce::String& text)
    {
        if (auto xml = juce::parseXML (text))
            return juce::ValueTree::fromXml (*xml);
        return {};
    }
}

TEST_F (BuiltInEffectLibrary, TheResourceReadsIntoTheSameTreeAsTheFrameworksParserGives)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource ("BuiltInEffects_xml_gz", size);
    ASSERT_NE (data, nullptr);
    // Reads the resource in place. The decompressor neither owns nor deletes this stream and
    // expects the gzip format.
    juce::MemoryInputStream compressed (data, (size_t) size, false);
    juce::GZIPDecompressorInputStream inflater (&compressed, false, juce::GZIPDecompressorInputStream::gzipFormat);
    const auto expected = throughFrameworkParser (inflater.readEntireStreamAsString());

    ASSERT_TRUE (expected.isValid());
    // The library's own parser must give a tree equivalent to the framework's reading of the same
    // resource.
    EXPECT_TRUE (library().tree.isEquivalentTo (expected));
}

TEST (BuiltInEffectLibraryText, EveryTextReadsAsTheFrameworksParserReadsIt)
{
    // Forms the library's own writer makes, and forms it never makes (which go to the framework's
    // parser): both give what the framework gives.
    const char* const texts[] = {
        "<LightEffects version=\"13\"><LightTagGroups/></LightEffects>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<A x=\"1\"\n   y = 'two' >\n  <B/>\n  <C z=\"\"></C>\n</A>\n",
        "<A name=\"R&amp;B &lt;live&gt; &quot;x&quot; &apos;y&apos; &#10;&#x41;&#233;\"/>",
        "<A name=\"caf\u00e9 \u266b\"/>",
        "<A name=\"&unknown;\"/>",
        "<A name=\"&#0;\"/>",
        "<A><!-- a comment --><B/></A>",
        "<A>text<B/></A>",
        "<A><![CDATA[x]]></A>",
        "<A x=\"1\" x=\"2\"/>",
        "<A base64:data=\"AAEC\"/>",
        "<A><B></C></A>",
        "<A><B/>",
        "<A/><B/>",
        "<A x=\"1/>",
        "<A x=\"a<b\"/>",
        "<!DOCTYPE A><A/>",
        "<A>\n<B q=\"1\"><C/><C/></B>\n</A>  \n",
    };

    for (const auto* text : texts)
    {
        // The literal is read as UTF-8, so the non-ASCII case keeps its characters.
        const juce::String xml = juce::CharPointer_UTF8 (text);
        // Compressed first, since parseBuiltInEffectsData takes gzip bytes just as the resource is
        // stored.
        const auto bytes = test::gzipText (xml);
        const auto tree = parseBuiltInEffectsData (bytes.getData(), bytes.getSize());
        const auto expected = throughFrameworkParser (xml);
        // Both readers accept or both reject each text.
        EXPECT_EQ (tree.isValid(), expected.isValid()) << text;
        EXPECT_TRUE (tree.isEquivalentTo (expected)) << text;
        if (tree.isValid())
        {
            // Only valid trees are written out; an invalid tree has no text to compare.
            EXPECT_EQ (tree.toXmlString(), expected.toXmlString()) << text;
        }
    }
}

} // namespace corvane
