/*
 * Checks that light effects, their colour effects, palettes, placement parameters and whole
 * collections are written to juce::ValueTree nodes and read back by the files/ serialisation
 * functions. Most tests either build a tree in code or state stored input as XML text through
 * parse, read it with the matching from-tree function, and compare fields. Round-trip tests then
 * write the result again and require a tree equivalent to the first. Damaged input pins down the
 * reading rules: clamping, defaulting, skipping stray children, dropping duplicate ids, and
 * resolving references only where the reader can see their targets.
 */
#include "files/ColourSerialisation.h"
#include "files/LightContentCollection.h"
#include "files/LightContentTree.h"
#include "files/LightPlacementParams.h"
#include "files/LightTestEffects.h"
#include "files/ProjectFormat.h"
#include "model/ModelIds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvane
{
namespace
{

juce::ValueTree parse (const char* xml)
{
    return juce::ValueTree::fromXml (juce::String (xml));
}

// Reads the node into a freshly constructed LightEffect. With no collection, a placement can only
// resolve to frames and sub-effects read from the node itself; EffectRoundTripsUnchanged passes a
// collection so that a placement can reach an effect held there.
std::unique_ptr<LightEffect> readEffect (const juce::ValueTree& node, LightEffectCollection* collection = nullptr)
{
    auto effect = std::make_unique<LightEffect>();
    lightContentFromTree (node, *effect, collection);
    return effect;
}

//==============================================================================
TEST (ColourSerialisation, ColourTextReadsHexDigitsOnly)
{
    struct Case { const char* text; juce::uint32 argb; };
    // Only hex digits are read, and only the last eight of them. "#ff-00:zz00.ff" keeps
    // f,f,0,0,0,0,f,f, which gives 0xff0000ff. "12ffff0000" has ten digits, and its last eight
    // give 0xffff0000. Short text fills from the low digits, so six digits leave the alpha byte at
    // zero.
    const Case cases[] = {
        { "ffff0000", 0xffff0000u },
        { "FF00ff00", 0xff00ff00u },
        { "00ff00", 0x0000ff00u },            // six digits: alpha 0
        { "12ffff0000", 0xffff0000u },        // only the last eight count
        { "#ff-00:zz00.ff", 0xff0000ffu },    // other characters skipped
        { "", 0u },
    };

    for (const auto& c : cases)
        EXPECT_EQ (colourFromText (c.text).getARGB(), c.argb) << c.text;

    // Writing drops leading zeros instead of padding, so 0x00000abc becomes "abc" and zero becomes
    // "0". Because short text fills from the low digits, these forms read back to the same values.
    EXPECT_EQ (colourToText (juce::Colour (0xffff0000u)), "ffff0000");
    EXPECT_EQ (colourToText (juce::Colour (0x00000abcu)), "abc");
    EXPECT_EQ (colourToText (juce::Colour ((juce::uint32) 0)), "0");
}

TEST (ColourSerialisation, WordsAndUnknownWords)
{
    // A code outside the known sources writes "static". Reading matches exact, case-sensitive
    // words, and a word that is not a name falls back: "Gradient" gives static_, "fade" gives
    // fadeIn, and "" gives linear. An out-of-range curve code writes "linear".
    EXPECT_EQ (colourSourceFromName (colourSourceToName (ColourEffect::rainbow)), ColourEffect::rainbow);
    EXPECT_EQ (colourSourceToName (7), "static");
    EXPECT_EQ (colourSourceFromName ("Gradient"), ColourEffect::static_); // case-sensitive
    EXPECT_EQ (modifierFromName ("fadeOut"), ColourModifier::fadeOut);
    EXPECT_EQ (modifierFromName ("fade"), ColourModifier::fadeIn);
    EXPECT_EQ (curveFromName ("easeOut"), ColourModifier::easeOut);
    EXPECT_EQ (curveFromName (""), ColourModifier::linear);
    EXPECT_EQ (curveToName (-1), "linear");
}

TEST (ColourSerialisation, PropertyFormLosesWhatItCannotHold)
{
    // A plain static colour fits the single-text property form. The expectations show that
    // loopTimes, spansEffect false and the added stop are not stored that way; reading gives 1.0,
    // true and no stops.
    ColourEffect flat (juce::Colour (0xff102030u), false);
    flat.loopTimes = 5.0;
    flat.stops.add ({ 0.5, juce::Colours::white });

    juce::ValueTree node (ModelIds::LightPaletteSlot);
    writeColourEffectProperty (node, flat, ModelIds::slotColour);
    EXPECT_EQ (node.getNumChildren(), 0);
    EXPECT_EQ (node[ModelIds::slotColour].toString(), "ff102030");

    const auto read = readColourEffectProperty (node, ModelIds::slotColour);
    EXPECT_EQ (read.sourceColour.getARGB(), 0xff102030u);
    EXPECT_EQ (read.loopTimes, 1.0);
    EXPECT_TRUE (read.spansEffect);
    EXPECT_TRUE (read.stops.isEmpty());
}

TEST (ColourSerialisation, ChildFormKeepsEachSourceItsFields)
{
    // The modifier is what keeps this static colour out of the property form, so it goes to a
    // child like the other two. Its loopTimes of 9.0 is not expected back.
    auto fadedStatic = ColourEffect (juce::Colour (0xff0000ffu), false);
    fadedStatic.loopTimes = 9.0;
    fadedStatic.modifiers.add ({ ColourModifier::fadeIn, 0.3, ColourModifier::easeIn });

    auto rainbow = ColourEffect (juce::Colour (0xffff0000u), true);
    rainbow.source = ColourEffect::rainbow;
    rainbow.loopTimes = 2.5;

    const auto gradient = test::makeGradientColour();

    // For every source the child form replaces the property, and modifiers and spansEffect
    // survive. Only the fields a source uses come back: stops only for gradient, and loopTimes
    // only for rainbow, which is otherwise read as 1.0.
    for (const auto& original : { fadedStatic, rainbow, gradient })
    {
        juce::ValueTree node (ModelIds::LightBinding);
        writeColourEffectProperty (node, original, ModelIds::bindingColour);
        ASSERT_FALSE (node.hasProperty (ModelIds::bindingColour));
        ASSERT_EQ (node.getNumChildren(), 1);

        const auto read = readColourEffectProperty (test::throughXml (node), ModelIds::bindingColour);
        EXPECT_EQ (read.source, original.source);
        EXPECT_EQ (read.sourceColour, original.sourceColour);
        EXPECT_EQ (read.spansEffect, original.spansEffect);
        EXPECT_EQ (read.modifiers, original.modifiers);
        EXPECT_EQ (read.stops, original.source == ColourEffect::gradient ? original.stops : juce::Array<ColourStop>());
        EXPECT_EQ (read.loopTimes, original.source == ColourEffect::rainbow ? original.loopTimes : 1.0);
    }
}

TEST (ColourSerialisation, ReadingNormalisesAndDefaultsDamagedValues)
{
    // The stray property, the unknown child and the half-empty modifier show what reading repairs
    // instead of rejecting, while the child ColourEffect supplies the result.
    const auto node = parse (R"(<X slotColour="ff00ff00">
        <ColourEffect source="gradient" sourceColour="ff0000ff" loopTimes="nonsense" spansEffect="0">
          <ColourStop position="0.8" stopColour="ffffffff"/>
          <Unknown position="0.1"/>
          <ColourModifier modifier="fadeOut" length="0" curve="sideways"/>
          <ColourModifier/>
        </ColourEffect></X>)");

    // The child wins over the property.
    const auto read = readColourEffectProperty (node, ModelIds::slotColour);
    EXPECT_EQ (read.source, ColourEffect::gradient);
    EXPECT_FALSE (read.spansEffect);
    // A gradient stored with one stop comes back with two. The stored colour is moved from 0.8 to
    // position 0.0, and defaultGradientEnd is added at 1.0. The Unknown child is not counted as a
    // stop.
    ASSERT_EQ (read.stops.size(), 2);
    EXPECT_EQ (read.stops[0].position, 0.0);
    EXPECT_EQ (read.stops[0].stopColour.getARGB(), 0xffffffffu);
    EXPECT_EQ (read.stops[1].position, 1.0);
    EXPECT_EQ (read.stops[1].stopColour.getARGB(), ColourEffect::defaultGradientEnd);
    // A zero length is raised to 0.01, and the unknown curve "sideways" becomes linear. A modifier
    // child with no attributes still counts and gets length 0.25.
    ASSERT_EQ (read.modifiers.size(), 2);
    EXPECT_EQ (read.modifiers[0].length, 0.01);
    EXPECT_EQ (read.modifiers[0].curve, ColourModifier::linear);
    EXPECT_EQ (read.modifiers[1].length, 0.25);

    // These values are set as doubles in memory rather than parsed from text, so non-finite
    // numbers are handled on this path too. A NaN loopTimes becomes 1.0, and an infinite stop
    // position becomes 0.0.
    juce::ValueTree nonFinite (ModelIds::ColourEffect);
    nonFinite.setProperty (ModelIds::loopTimes, std::numeric_limits<double>::quiet_NaN(), nullptr);
    juce::ValueTree stop (ModelIds::ColourStop);
    stop.setProperty (ModelIds::position, std::numeric_limits<double>::infinity(), nullptr);
    nonFinite.appendChild (stop, nullptr);
    const auto defaulted = colourEffectFromTree (nonFinite);
    EXPECT_EQ (defaulted.loopTimes, 1.0);
    EXPECT_EQ (defaulted.stops[0].position, 0.0);
}

TEST (ColourSerialisation, PaletteSlotsKeepOrderIdsAndLinks)
{
    // The Stray child is skipped, so three slots are read. The first slot's empty id is replaced
    // by a fresh id, and the two later slots keep their repeated id as it stands. A song link that
    // reads as null stays null.
    const auto node = parse (R"(<LightPalette>
        <LightPaletteSlot slotId="" slotColour="ffff0000"/>
        <LightPaletteSlot slotId="11111111-2222-3333-4444-555555555555" songColour="00000000-0000-0000-0000-000000000000"/>
        <Stray/>
        <LightPaletteSlot slotId="11111111-2222-3333-4444-555555555555" songColour="abcdefab-2222-3333-4444-555555555555"/>
        </LightPalette>)");

    const auto first = readPaletteSlots (node);
    const auto second = readPaletteSlots (node);
    ASSERT_EQ (first.size(), 3);
    EXPECT_FALSE (first[0].slotId.isNull());
    EXPECT_NE (first[0].slotId, second[0].slotId); // an empty id is new at every read
    EXPECT_EQ (first[1].slotId, first[2].slotId);
    EXPECT_TRUE (first[1].songColour.isNull());
    EXPECT_EQ (first[2].songColour.toDashedString(), "abcdefab-2222-3333-4444-555555555555");
    // An invalid tree reads as an empty list and does not fail.
    EXPECT_TRUE (readPaletteSlots ({}).isEmpty());

    // The tree type is chosen by the caller. A null song link writes no songColour property, while
    // a set one is written.
    const auto written = writePaletteSlots (ModelIds::SongPalette, first);
    EXPECT_TRUE (written.hasType (ModelIds::SongPalette));
    EXPECT_FALSE (written.getChild (1).hasProperty (ModelIds::songColour));
    EXPECT_TRUE (written.getChild (2).hasProperty (ModelIds::songColour));
}

//==============================================================================
TEST (LightPlacementParams, DefaultsWriteNothing)
{
    // Every field at its default is omitted, so an empty node and default LightParameters map to
    // each other in both directions.
    juce::ValueTree node (ModelIds::LightPlacement);
    lightPlacementParamsToTree (node, LightParameters());
    EXPECT_EQ (node.getNumProperties(), 0);
    EXPECT_EQ (node.getNumChildren(), 0);
    EXPECT_EQ (lightPlacementParamsFromTree (node), LightParameters());
}

TEST (LightPlacementParams, NonDefaultsRoundTripThroughText)
{
    LightParameters p;
    p.trimStart = 0.125;
    p.trimEnd = 0.875;
    p.repeatTimes = 4;
    p.reverse = true;
    p.offsetX = 3;
    p.offsetY = -1;
    p.rotationQuarters = 2;
    p.mirrorX = true;
    p.mirrorY = true;
    p.brightness = 0.7f;

    juce::ValueTree node (ModelIds::LightPlacement);
    lightPlacementParamsToTree (node, p);
    // Ten fields were changed from their defaults, so ten properties are written, and the node
    // gets no children because there are no bindings.
    EXPECT_EQ (node.getNumProperties(), 10);
    // Brightness is a float widened to double, so the stored value equals (double) 0.7f, about
    // 0.69999999. A comparison with the literal 0.7 would fail.
    EXPECT_EQ ((double) node[ModelIds::brightness], (double) 0.7f);
    EXPECT_EQ (lightPlacementParamsFromTree (test::throughXml (node)), p);
}

TEST (LightPlacementParams, StoredValuesAreNormalised)
{
    struct Case { const char* xml; double trimStart, trimEnd; int repeat, rotation; float brightness; };
    // Traced rules: rotationQuarters wraps, so 5 gives 1 and -1 gives 3. repeatTimes is held in
    // 1..64, so 0 gives 1 and 100 gives 64. Brightness is held at 0 or above, and non-finite
    // brightness is replaced by 1.0. Trims keep start at least 0.001 below end: 0.9995 gives
    // 0.999, equal trims of 0.5 move the start to 0.499, and two zeros raise the end to 0.001. NaN
    // and out-of-range text fall back to the defaults.
    const Case cases[] = {
        { R"(<P rotationQuarters="5" repeatTimes="0"/>)", 0.0, 1.0, 1, 1, 1.0f },
        { R"(<P rotationQuarters="-1" repeatTimes="100" brightness="-2"/>)", 0.0, 1.0, 64, 3, 0.0f },
        { R"(<P trimStart="0.9995"/>)", 0.999, 1.0, 1, 0, 1.0f },
        { R"(<P trimStart="0.5" trimEnd="0.5"/>)", 0.499, 0.5, 1, 0, 1.0f },
        { R"(<P trimStart="0" trimEnd="0"/>)", 0.0, 0.001, 1, 0, 1.0f },
        { R"(<P trimStart="nan" trimEnd="1e999" repeatTimes="99999999999999" brightness="inf"/>)", 0.0, 1.0, 64, 0, 1.0f },
    };

    for (const auto& c : cases)
    {
        const auto p = lightPlacementParamsFromTree (parse (c.xml));
        EXPECT_NEAR (p.trimStart, c.trimStart, 1e-12) << c.xml;
        EXPECT_NEAR (p.trimEnd, c.trimEnd, 1e-12) << c.xml;
        EXPECT_EQ (p.repeatTimes, c.repeat) << c.xml;
        EXPECT_EQ (p.rotationQuarters, c.rotation) << c.xml;
        EXPECT_EQ (p.brightness, c.brightness) << c.xml;
    }

    // A double too large for int is clamped to the int maximum rather than cast. The NaN trimEnd
    // takes its default, 1.0.
    juce::ValueTree inMemory (ModelIds::LightPlacement);
    inMemory.setProperty (ModelIds::trimEnd, std::numeric_limits<double>::quiet_NaN(), nullptr);
    inMemory.setProperty (ModelIds::offsetX, 1.0e300, nullptr);
    const auto p = lightPlacementParamsFromTree (inMemory);
    EXPECT_EQ (p.trimEnd, 1.0);
    EXPECT_EQ (p.offsetX, std::numeric_limits<int>::max());
}

TEST (LightPlacementParams, Bindings)
{
    // Five LightBinding children give two bindings. The ones with empty and null child slots are
    // dropped, and the last child repeats the first one's child slot.
    const auto node = parse (R"(<P>
        <LightBinding childSlot="aaaaaaaa-0000-0000-0000-000000000001" bindingColour="ff00ff00"/>
        <LightBinding childSlot="aaaaaaaa-0000-0000-0000-000000000002" parentSlot="bbbbbbbb-0000-0000-0000-000000000001"
                      bindingColour="ffffffff" songColour="cccccccc-0000-0000-0000-000000000001"/>
        <LightBinding childSlot="" bindingColour="ffffffff"/>
        <LightBinding childSlot="00000000-0000-0000-0000-000000000000" bindingColour="ffffffff"/>
        <LightBinding childSlot="aaaaaaaa-0000-0000-0000-000000000001" bindingColour="ff0000ff"
                      songColour="cccccccc-0000-0000-0000-000000000002"/>
        </P>)");

    const auto p = lightPlacementParamsFromTree (node);
    ASSERT_EQ (p.bindings.size(), 2);

    // The later duplicate wins in the first one's place.
    EXPECT_EQ (p.bindings[0].childSlot.toDashedString(), "aaaaaaaa-0000-0000-0000-000000000001");
    EXPECT_EQ (p.bindings[0].bindingColour.sourceColour.getARGB(), 0xff0000ffu);
    EXPECT_EQ (p.bindings[0].songColour.toDashedString(), "cccccccc-0000-0000-0000-000000000002");

    // A parent slot means nothing else is read.
    EXPECT_EQ (p.bindings[1].parentSlot.toDashedString(), "bbbbbbbb-0000-0000-0000-000000000001");
    // Although this child stores a colour and a song link, both come back empty once a parent slot
    // is present.
    EXPECT_EQ (p.bindings[1].bindingColour.sourceColour.getARGB(), 0u);
    EXPECT_TRUE (p.bindings[1].songColour.isNull());

    // Writing mirrors reading. The first binding writes its surviving colour and its song link,
    // and the parent-linked binding writes neither.
    juce::ValueTree written (ModelIds::LightPlacement);
    lightPlacementParamsToTree (written, p);
    EXPECT_EQ (written.getChild (0)[ModelIds::bindingColour].toString(), "ff0000ff");
    EXPECT_TRUE (written.getChild (0).hasProperty (ModelIds::songColour));
    EXPECT_FALSE (written.getChild (1).hasProperty (ModelIds::bindingColour));
    EXPECT_FALSE (written.getChild (1).hasProperty (ModelIds::songColour));
}

//==============================================================================
TEST (LightContentTree, EffectRoundTripsUnchanged)
{
    auto library = test::makeSimpleEffect ("Library");
    auto original = test::makeRichEffect (library.get());
    const auto first = lightContentToTree (*original);

    // The thumbnail text is 600 characters because each of the frame's LEDs takes six hex digits;
    // ThumbnailText checks that rule.
    EXPECT_EQ (first.getNumChildren(), 5);
    EXPECT_TRUE (first.getChildWithName (ModelIds::LightTagList).isValid());
    EXPECT_EQ (first[ModelIds::thumbnail].toString().length(), 600);

    LightEffectCollection collection;
    // The library effect is moved into the collection, so the clip that uses it can resolve only
    // through the collection pointer passed to readEffect.
    collection.insertEffect (std::move (library), 0);

    // The same checks run on the tree as built and after test::throughXml. A second write must
    // then give a tree equivalent to the first, and on failure both XML forms are printed.
    for (const auto& stored : { first, test::throughXml (first) })
    {
        auto read = readEffect (stored, &collection);
        EXPECT_EQ (read->tracks.tracks[1]->clips[1]->placement.content, collection.getEffect (0));
        EXPECT_EQ (read->tracks.tracks[1]->clips[0]->placement.content, read->subEffects[0]);
        EXPECT_EQ (read->subEffects[0]->parent, read.get());

        const auto second = lightContentToTree (*read);
        EXPECT_TRUE (first.isEquivalentTo (second)) << first.toXmlString() << "\n--- became ---\n" << second.toXmlString();
    }
}

TEST (LightContentTree, OptionalPartsAreLeftOut)
{
    auto effect = test::makeSimpleEffect ("Plain");
    const auto tree = lightContentToTree (*effect);
    // None of these optional parts are written for a plain effect, while the version is always
    // stamped with currentFormatVersion.
    EXPECT_FALSE (tree.hasProperty (ModelIds::originId));
    EXPECT_FALSE (tree.hasProperty (ModelIds::pinnedEnd));
    EXPECT_FALSE (tree.getChildWithName (ModelIds::LightTagList).isValid());
    EXPECT_EQ ((int) tree[ModelIds::version], currentFormatVersion);

    // This is the first placement of the first track. Only the frame reference and the timing are
    // written; parameters at their defaults add nothing.
    const auto placement = tree.getChildWithName (ModelIds::LightTrackList).getChild (0).getChild (0);
    EXPECT_EQ (placement.getNumProperties(), 3); // frameId, start, duration
}

TEST (LightContentTree, EmptyNodeGivesDefaultsAndKeepsTheId)
{
    LightEffect effect ("Old name");
    effect.addPaletteSlot();
    const auto id = effect.id;
    // Reading overwrites the existing effect instead of merging. The name, palette and pinned end
    // are cleared, and the press origin and duration take their defaults, but a node with no
    // effectId leaves the id unchanged.
    lightContentFromTree (juce::ValueTree (ModelIds::LightEffect), effect, nullptr);

    EXPECT_EQ (effect.id, id);
    EXPECT_EQ (effect.name, "");
    EXPECT_TRUE (effect.palette.isEmpty());
    EXPECT_FALSE (effect.pinnedEnd.has_value());
    EXPECT_EQ (effect.pressOriginX, 5);
    EXPECT_EQ (effect.duration, 2.0);
}

TEST (LightContentTree, ScalarPropertiesAreClampedOrDefaulted)
{
    // The press origin is held in 1..8, so 0 gives 1 and 12 gives 8. A negative pinnedEnd is read
    // as absent, and a negative duration falls back to 2.0.
    const auto effect = readEffect (parse (R"(<LightEffect effectId="" pressOriginX="0" pressOriginY="12"
                                                   pinnedEnd="-1" effectDuration="-5" sideButtonsLinked="1"/>)"));
    EXPECT_EQ (effect->pressOriginX, 1);
    EXPECT_EQ (effect->pressOriginY, 8);
    EXPECT_FALSE (effect->pinnedEnd.has_value());
    EXPECT_TRUE (effect->sideButtonsLinked);
    EXPECT_EQ (effect->duration, 2.0);
}

TEST (LightContentTree, PlacementsResolveOrKeepTheirReference)
{
    // Two frames share one id, and the first sub-effect's placement points to its sibling. Further
    // placements point to a missing frame, to a missing effect, or to nothing.
    const auto node = parse (R"(<LightEffect>
        <LightFrameList>
          <LightFrame frameId="f0000000-0000-0000-0000-000000000001" frameName="A"/>
          <LightFrame frameId="f0000000-0000-0000-0000-000000000001" frameName="B"/>
        </LightFrameList>
        <LightChildList>
          <LightEffect effectId="e0000000-0000-0000-0000-000000000001">
            <LightTrackList><LightTrack>
              <LightPlacement effectId="e0000000-0000-0000-0000-000000000002" start="0" duration="1"/>
            </LightTrack></LightTrackList>
          </LightEffect>
          <LightEffect effectId="e0000000-0000-0000-0000-000000000002"/>
        </LightChildList>
        <LightTrackList>
          <LightTrack trackName="" blendMode="colourAdd">
            <LightPlacement frameId="f0000000-0000-0000-0000-000000000001" effectId="e0000000-0000-0000-0000-000000000001" start="0" duration="1"/>
            <LightPlacement effectId="e0000000-0000-0000-0000-000000000002" start="1" duration="1"/>
            <LightPlacement frameId="f0000000-0000-0000-0000-00000000dead" start="2" duration="1"/>
            <LightPlacement effectId="e0000000-0000-0000-0000-00000000dead" start="3" duration="1"/>
            <LightPlacement start="4" duration="1"/>
            <NotAPlacement/>
          </LightTrack>
        </LightTrackList></LightEffect>)");

    auto effect = readEffect (node);
    auto* track = effect->tracks.tracks[0];
    // NotAPlacement is skipped, so five clips are read.
    ASSERT_EQ (track->clips.size(), 5);
    EXPECT_EQ (track->name, "Track 1");
    // "colourAdd" is not the stored word "colorAdd", so the track falls back to overlay. The empty
    // name is replaced by "Track 1".
    EXPECT_EQ (track->blendMode, LightTrack::overlay);
    EXPECT_EQ (track->clips[0]->placement.content, effect->frames[0]); // a frame reference wins; first frame
    EXPECT_EQ (track->clips[1]->placement.content, effect->subEffects[1]);
    EXPECT_EQ (effect->subEffects[0]->tracks.tracks[0]->clips[0]->placement.content, nullptr); // siblings do not resolve
    // No effectDuration is stored, yet the duration reads as 5.0, which is where the last
    // placement ends (start 4 plus duration 1).
    EXPECT_EQ (effect->duration, 5.0);

    for (int i = 2; i < 5; ++i)
        EXPECT_EQ (track->clips[i]->placement.content, nullptr);

    // Unresolved references are written back as they were read.
    const auto written = lightContentToTree (*effect).getChildWithName (ModelIds::LightTrackList).getChild (0);
    // The reference is written back as it was read even though it resolved to nothing. A placement
    // that had no reference writes the null uuid as its effectId.
    EXPECT_EQ (written.getChild (2)[ModelIds::frameId].toString(), "f0000000-0000-0000-0000-00000000dead");
    EXPECT_EQ (written.getChild (3)[ModelIds::effectId].toString(), "e0000000-0000-0000-0000-00000000dead");
    EXPECT_EQ (written.getChild (4)[ModelIds::effectId].toString(), juce::Uuid::null().toDashedString());
}

TEST (LightContentTree, PixelsAndTagsAreDeduplicatedAndBounded)
{
    // Two tag references repeat an id and one is null. Three pixels share x 3 and y 4, and three
    // more have out-of-range coordinates.
    const auto node = parse (R"(<LightEffect>
        <LightTagList>
          <LightTagRef tagId="a0000000-0000-0000-0000-000000000001"/>
          <LightTagRef tagId="00000000-0000-0000-0000-000000000000"/>
          <LightTagRef tagId="a0000000-0000-0000-0000-000000000001"/>
          <LightTagRef tagId="a0000000-0000-0000-0000-000000000002"/>
        </LightTagList>
        <LightFrameList><LightFrame><LightPixelList>
          <LightPixel x="3" y="4" slotId="50000000-0000-0000-0000-000000000001"/>
          <LightPixel x="3" y="4" slotId="50000000-0000-0000-0000-000000000002" onBorder="0"/>
          <LightPixel x="3" y="4" slotId="50000000-0000-0000-0000-000000000003" onBorder="1"/>
          <LightPixel x="10" y="4"/><LightPixel x="-1" y="4"/><LightPixel x="2" y="99999999999"/>
        </LightPixelList></LightFrame></LightFrameList></LightEffect>)");

    const auto effect = readEffect (node);
    // The repeated tag id and the null one are dropped, leaving two tags.
    EXPECT_EQ (effect->tags.size(), 2);
    const auto& pixels = effect->frames[0]->pixels;
    // Among pixels at the same spot and with the same border flag, the later one wins (slot
    // ...0002, since a missing onBorder reads as off). The onBorder pixel at that spot is kept
    // separately, and the out-of-range coordinates are dropped.
    ASSERT_EQ (pixels.size(), 2);
    EXPECT_EQ (pixels[0].slotId.toDashedString(), "50000000-0000-0000-0000-000000000002");
    EXPECT_TRUE (pixels[1].onBorder);
}

TEST (LightContentTree, NestingBeyondTheLimitIsNotRead)
{
    juce::ValueTree root (ModelIds::LightEffect);
    auto level = root;

    // The chain is built 30 levels deeper than maxLightEffectNesting, so reading must stop at the
    // limit rather than follow the whole tree.
    for (int i = 0; i < maxLightEffectNesting + 30; ++i)
    {
        juce::ValueTree list (ModelIds::LightChildList);
        juce::ValueTree child (ModelIds::LightEffect);
        list.appendChild (child, nullptr);
        level.appendChild (list, nullptr);
        level = child;
    }

    // Following the first sub-effect at each level counts exactly maxLightEffectNesting levels
    // below the root.
    const auto effect = readEffect (root);
    int depth = 0;

    for (auto* e = effect.get(); ! e->subEffects.isEmpty(); e = e->subEffects[0])
        ++depth;

    EXPECT_EQ (depth, maxLightEffectNesting);
}

TEST (LightContentTree, BlendModeWords)
{
    // Codes 0 to 9 map to these words in order, and reading is exact. A code outside that range, a
    // word with a different case, or a word with a trailing space gives overlay.
    const char* words[] = { "clear", "overtake", "overtakeGrid", "overtakeBorder", "overlay",
                            "colorMix", "colorAdd", "colorMultiply", "colorBurn", "overlayClear" };

    for (int code = 0; code < 10; ++code)
    {
        EXPECT_EQ (blendModeToName (code), words[code]);
        EXPECT_EQ (blendModeFromName (words[code]), code);
    }

    EXPECT_EQ (blendModeToName (10), "overlay");
    EXPECT_EQ (blendModeToName (-1), "overlay");
    EXPECT_EQ (blendModeFromName ("Overlay"), LightTrack::overlay);
    EXPECT_EQ (blendModeFromName ("colorBurn "), LightTrack::overlay);
}

TEST (LightContentTree, ThumbnailText)
{
    LedFrame frame;
    frame.valid = true;
    // The highest LED index used is 99, and 600 characters at six digits each means 100 LEDs.
    // 0xff123456 writes "123456" because the alpha byte is dropped, and 0x00000001 writes "000001"
    // at the end.
    frame.colours[0] = 0xff123456u;
    frame.colours[99] = 0x00000001u;
    const auto text = ledFrameToHexText (frame);
    EXPECT_EQ (text.length(), 600);
    EXPECT_TRUE (text.startsWith ("123456000000"));
    EXPECT_TRUE (text.endsWith ("000001"));

    // Every LED as toHexString padded to six digits writes it, alpha dropped.
    juce::Random random (5);

    // A fixed seed gives the same random colours on every run. The expected text is built
    // separately from the function under test, with alpha masked off and each LED padded to six
    // digits.
    for (auto& colour : frame.colours)
        colour = (std::uint32_t) random.nextInt64();

    juce::String expected;

    for (auto colour : frame.colours)
        expected << juce::String::toHexString ((int) (colour & 0xffffffu)).paddedLeft ('0', 6);

    EXPECT_EQ (ledFrameToHexText (frame), expected);
}

TEST (LightContentTree, FormatVersion)
{
    // A node with no version reads as 1, text that is not a number reads as 0, and a stored number
    // is returned as it stands.
    EXPECT_EQ (getFormatVersion (juce::ValueTree (ModelIds::LightEffect)), 1);
    EXPECT_EQ (getFormatVersion (parse (R"(<LightEffect version="abc"/>)")), 0);
    EXPECT_EQ (getFormatVersion (parse (R"(<LightEffect version="13"/>)")), 13);
}

//==============================================================================
TEST (LightContentCollection, RoundTripsTagGroupsSongPaletteAndEffects)
{
    LightEffectCollection collection (true);
    LightTagGroup colours { juce::Uuid(), "Colours", false, {} };
    colours.tags.add ({ juce::Uuid(), "Red" });
    colours.tags.add ({ juce::Uuid(), "Blue" });
    LightTagGroup permanent { juce::Uuid(), "Mine", true, {} };
    collection.setTagGroups ({ colours, permanent });

    PaletteSlot songRed;
    songRed.effect = ColourEffect (juce::Colours::red);
    PaletteSlot songFade;
    songFade.effect = test::makeGradientColour();
    collection.setSongColours ({ songRed, songFade });

    auto later = test::makeSimpleEffect ("Stored later");
    auto first = test::makeRichEffect (later.get());
    // The rich effect's first palette slot links to a song colour, so the song palette must
    // survive for the rewrite to match.
    first->palette.getReference (0).songColour = songRed.slotId;
    collection.insertEffect (std::move (first), 0);
    collection.insertEffect (std::move (later), 1);

    const auto stored = test::throughXml (lightEffectCollectionToTree (collection));
    EXPECT_EQ (stored.getChild (0).getType(), ModelIds::LightTagGroups);
    EXPECT_EQ (stored.getChild (1).getType(), ModelIds::SongPalette);

    // The collection already holds one effect. loadSongEffects replaces the contents instead of
    // appending to them, which is why two effects are expected.
    LightEffectCollection loaded (true);
    loaded.insertEffect (test::makeSimpleEffect ("Already there"), 0);
    loadSongEffects (stored, loaded);

    ASSERT_EQ (loaded.getNumEffects(), 2);
    EXPECT_EQ (loaded.tagGroups, collection.tagGroups);
    EXPECT_EQ (loaded.songColours, collection.songColours);
    // The clip in the first effect resolves to the effect stored after it, so references between
    // effects of one collection resolve on load.
    EXPECT_EQ (loaded.getEffect (0)->tracks.tracks[1]->clips[1]->placement.content, loaded.getEffect (1));

    const auto rewritten = lightEffectCollectionToTree (loaded);
    EXPECT_TRUE (lightEffectCollectionToTree (collection).isEquivalentTo (rewritten));
}

TEST (LightContentCollection, DuplicateAndMissingIdsGetFreshOnes)
{
    const auto node = parse (R"(<LightEffects>
        <LightTagGroups><LightTagGroup groupName="Shapes"><LightTag tagName="Square"/></LightTagGroup></LightTagGroups>
        <LightEffect effectId="e0000000-0000-0000-0000-000000000001" effectName="First">
          <LightTrackList><LightTrack>
            <LightPlacement effectId="e0000000-0000-0000-0000-000000000001" start="0" duration="1"/>
          </LightTrack></LightTrackList>
        </LightEffect>
        <LightEffect effectId="e0000000-0000-0000-0000-000000000001" effectName="Second"/>
        <LightEffect effectName="Third"/>
        <SongPalette><LightPaletteSlot slotId="50000000-0000-0000-0000-000000000001" slotColour="ff00ff00"
                      songColour="50000000-0000-0000-0000-000000000009"/></SongPalette>
        </LightEffects>)");

    // Three effects are read even though the first two share an id and the third has none.
    LightEffectCollection collection (true);
    loadSongEffects (node, collection);
    ASSERT_EQ (collection.getNumEffects(), 3);

    auto* first = collection.getEffect (0);
    EXPECT_EQ (first->id.toDashedString(), "e0000000-0000-0000-0000-000000000001");
    // The first effect keeps the stored id, the later duplicate gets a fresh one, and the missing
    // id is filled. The self-reference resolves to the effect that kept the id.
    EXPECT_NE (collection.getEffect (1)->id, first->id);
    EXPECT_FALSE (collection.getEffect (2)->id.isNull());
    EXPECT_EQ (first->tracks.tracks[0]->clips[0]->placement.content, first); // resolves to the first

    // The group read is not permanent, so the permanent "Tags" group is added.
    ASSERT_EQ (collection.tagGroups.size(), 2);
    EXPECT_EQ (collection.tagGroups.getReference (1).tags[0].tagName, "Square");
    // The permanent group is put in front, so the group read from the file sits at index 1. The
    // song colour link points to no slot in the collection, so it reads as null, and the slot is
    // given number 1.
    ASSERT_EQ (collection.songColours.size(), 1);
    EXPECT_TRUE (collection.songColours[0].songColour.isNull());
    EXPECT_EQ (collection.songColours[0].number, 1);

    // Loading an invalid tree empties the collection except for the permanent tag group. An empty
    // song palette is then left out of the written tree.
    loadSongEffects ({}, collection);
    EXPECT_EQ (collection.getNumEffects(), 0);
    ASSERT_EQ (collection.tagGroups.size(), 1);
    EXPECT_TRUE (collection.tagGroups[0].permanent);
    EXPECT_FALSE (lightEffectCollectionToTree (collection).getChildWithName (ModelIds::SongPalette).isValid());
}

} // namespace
} // namespace corvane
