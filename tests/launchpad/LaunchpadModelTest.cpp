/*
 * Checks the model factory and the three model families against exact MIDI bytes: the name and
 * port each type and firmware choice gives, which of the 100 cells (index 10 × y + x) hold
 * buttons, how LED changes become note, controller or SysEx messages, the setup and close bytes,
 * and how incoming messages become button events. The last test feeds random bytes to every model
 * to check that parsing only ever reports existing buttons.
 */
#include "launchpad/LegacyRgbModel.h"
#include "launchpad/ModernRgbModel.h"
#include "launchpad/RedGreenModel.h"
#include "launchpad/LaunchpadTestHelpers.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{
    using test::fromHex;
    using test::toHex;

    // Shorthand for an LED change at grid position (x, y) with a packed ARGB colour.
    LedChange change (int x, int y, juce::uint32 argb)
    {
        return LedChange::forButton (LaunchpadButtonCode::fromXY (x, y), juce::Colour (argb));
    }

    // Renders a parsed event as text such as "press 8,1 #18", or "none", so each parse case
    // compares a single string.
    juce::String describe (const std::optional<LaunchpadButtonEvent>& e)
    {
        if (! e.has_value())
            return "none";
        return juce::String (e->pressed ? "press " : "release ") + juce::String (e->button.x) + ","
             + juce::String (e->button.y) + " #" + juce::String (e->button.index);
    }

    // One row of a parse table: the model to build, the incoming message in hex and the expected
    // describe text.
    struct ParseCase
    {
        LaunchpadModelType type;
        bool vexa;
        const char* message;
        const char* expected;
    };
}

TEST (LaunchpadModelFactory, BuildsEveryModelWithItsNameAndPort)
{
    struct Case { LaunchpadModelType type; bool vexa; const char* name; int port; bool probe; };
    // Only the stock type 6 offers a variant probe; asking for the firmware variant of types 1 and
    // 4 gives their plain names and ports, and type 9 keeps port 0 either way.
    const Case cases[] = {
        { 1, false, "Launchpad", 0, false },          { 2, false, "Launchpad S", 0, false },
        { 3, false, "Launchpad Mini", 0, false },     { 4, false, "Launchpad Mini MK2", 0, false },
        { 5, false, "Launchpad MK2", 0, false },      { 6, false, "Launchpad Pro", 1, true },
        { 7, false, "Launchpad X", 1, false },        { 8, false, "Launchpad Mini MK3", 1, false },
        { 9, false, "Launchpad Pro MK3", 0, false },
        { 1, true, "Launchpad", 0, false },           { 4, true, "Launchpad Mini MK2", 0, false },
        { 2, true, "Launchpad S (VexaFW)", 1, false },  { 3, true, "Launchpad Mini (VexaFW)", 1, false },
        { 5, true, "Launchpad MK2 (VexaFW)", 1, false }, { 6, true, "Launchpad Pro (VexaFW)", 1, false },
        { 7, true, "Launchpad X (VexaFW)", 1, false },   { 8, true, "Launchpad Mini MK3 (VexaFW)", 1, false },
        { 9, true, "Launchpad Pro MK3 (VexaFW)", 0, false },
    };

    for (const auto& c : cases)
    {
        auto model = createLaunchpadModel (c.type, c.vexa);
        ASSERT_NE (model, nullptr) << c.name;
        EXPECT_EQ (model->getModelType(), c.type) << c.name;
        EXPECT_EQ (model->getName(), c.name);
        EXPECT_EQ (model->getPreferredPortIndex(), c.port) << c.name;
        EXPECT_EQ (model->createVariantProbe().has_value(), c.probe) << c.name;
        // hasVexaFirmwareModel must agree with whether the firmware-only factory returns a model.
        EXPECT_EQ (hasVexaFirmwareModel (c.type), createVexaFirmwareModel (c.type) != nullptr) << c.name;
    }

    // Types outside 1 to 9 build nothing, with or without the firmware flag.
    for (auto type : { -1, 0, 10 })
        for (auto vexa : { false, true })
            EXPECT_EQ (createLaunchpadModel (type, vexa), nullptr);

    EXPECT_FALSE (hasVexaFirmwareModel (1));
    EXPECT_FALSE (hasVexaFirmwareModel (4));
}

TEST (LaunchpadModelFactory, ButtonLayoutsFollowTheBorderFlags)
{
    auto countButtons = [] (const LaunchpadModel& m)
    {
        int n = 0;
        for (int i = 0; i < 100; ++i)
            n += m.hasButton (LaunchpadButtonCode::fromIndex (i)) ? 1 : 0;
        return n;
    };

    auto mk2 = createLaunchpadModel (5, false);
    // Type 5 lacks the bottom row and the left column from 1 to 8, but has the right column and
    // the top row.
    for (int i = 1; i <= 8; ++i)
    {
        EXPECT_FALSE (mk2->hasButton (LaunchpadButtonCode::fromXY (i, 0)));
        EXPECT_FALSE (mk2->hasButton (LaunchpadButtonCode::fromXY (0, i)));
    }
    EXPECT_TRUE (mk2->hasButton (LaunchpadButtonCode::fromXY (9, 5)));
    EXPECT_TRUE (mk2->hasButton (LaunchpadButtonCode::fromXY (3, 9)));

    // Type 5 counts 64 inner cells plus 8 in the top row and 8 in the right column, 80; the Pro
    // layouts have every cell but the four corners, 96.
    EXPECT_EQ (countButtons (*createLaunchpadModel (1, false)), 80);
    EXPECT_EQ (countButtons (*mk2), 80);
    EXPECT_EQ (countButtons (*createLaunchpadModel (6, false)), 96);
    EXPECT_EQ (countButtons (*createLaunchpadModel (9, true)), 96);
    for (auto corner : { 0, 9, 90, 99 })
        EXPECT_FALSE (createLaunchpadModel (9, false)->hasButton (LaunchpadButtonCode::fromIndex (corner)));
    // Out of the layout altogether.
    EXPECT_FALSE (createLaunchpadModel (6, false)->hasButton ({ 10, 5, 60 }));
    // Codes with x of 10 or -1 lie outside the grid and report no button.
    EXPECT_FALSE (createLaunchpadModel (2, false)->hasButton ({ -1, 5, 49 }));
}

TEST (LaunchpadModelFactory, AlternativeFirmwareNoteLayoutIsOneTableBothWays)
{
    // Notes 26 and 27 land on corner cells 90 and 99; index 100 and notes 128 and -5 give -1.
    EXPECT_EQ (applyMapping (LaunchpadMapping::vexaFirmwareIn, 26), 90);
    EXPECT_EQ (applyMapping (LaunchpadMapping::vexaFirmwareIn, 27), 99);
    EXPECT_EQ (applyMapping (LaunchpadMapping::vexaFirmwareOut, 0), -1);
    EXPECT_EQ (applyMapping (LaunchpadMapping::vexaFirmwareOut, 100), -1);
    EXPECT_EQ (applyMapping (LaunchpadMapping::vexaFirmwareIn, 128), -1);
    EXPECT_EQ (applyMapping (LaunchpadMapping::vexaFirmwareIn, -5), -1);
    EXPECT_EQ (applyMapping (LaunchpadMapping::vexaFirmwareIn, 5), -1);  // no cell holds it

    // Every index except 0 and 9 has a note, and mapping that note back returns the same index, so
    // one table serves both directions.
    for (int index = 0; index < 100; ++index)
    {
        const int note = applyMapping (LaunchpadMapping::vexaFirmwareOut, index);
        if (index == 0 || index == 9)
            EXPECT_EQ (note, -1);
        else
            EXPECT_EQ (applyMapping (LaunchpadMapping::vexaFirmwareIn, note), index) << index;
    }

    // The corners' notes map to corners, which no model has: never an event.
    auto mini = createLaunchpadModel (3, true);
    EXPECT_FALSE (mini->parseInput (fromHex ("901A7F")).has_value());
    EXPECT_FALSE (mini->parseInput (fromHex ("901B7F")).has_value());
}

TEST (RedGreenModel, VelocityFoldsColoursOntoRedAndGreenLevels)
{
    // Each expected velocity equals 12 plus the red level plus 16 times the green level, levels 0
    // to 3: 0xff555555 gives 12 + 1 + 16 = 29, and 0xffff8000 gives 12 + 3 + 32 = 47. Zero alpha
    // gives 12 whatever the colour, half alpha still gives full red, and pure blue gives 63 like
    // white.
    const std::pair<juce::uint32, int> cases[] = {
        { 0xffff0000, 15 }, { 0xff00ff00, 60 }, { 0xffffff00, 63 }, { 0xffffffff, 63 },
        { 0xff800000, 14 }, { 0xff000000, 12 }, { 0x00ffffff, 12 }, { 0x00ff0000, 12 },
        { 0xff555555, 29 }, { 0xff0000ff, 63 }, { 0xffff8000, 63 - 16 }, { 0x80ff0000, 15 },
    };
    for (auto [argb, velocity] : cases)
        EXPECT_EQ ((int) makeRedGreenVelocity (juce::Colour (argb)), velocity) << juce::String::toHexString ((int) argb);
}

TEST (RedGreenModel, LightsEachButtonWithItsOwnNoteOrController)
{
    auto s = createLaunchpadModel (2, false);
    const auto red = 0xffff0000u;
    // Of the seven changes, (0, 4), (5, 0) and (9, 9) have no button and send nothing; top-row (4,
    // 9) goes out as a controller message, the rest as note-ons, black at velocity 12.
    auto messages = s->createLightingMessages ({ change (1, 8, red), change (9, 1, red), change (4, 9, 0xff00ff00),
                                                  change (0, 4, red), change (5, 0, red), change (9, 9, red),
                                                  change (8, 1, 0xff000000) });
    EXPECT_EQ (test::toHex (messages), juce::StringArray ({ "90000F", "90780F", "B06B3C", "90770C" }));
    // The model remembers the last colour per index: (1, 8) is index 81.
    EXPECT_EQ (s->getLastColour (81), juce::Colour (red));
    EXPECT_EQ (s->getLastColour (4), juce::Colour (0xff000000));  // skipped

    auto mapped = createLaunchpadModel (3, true);
    // With the alternative firmware the same positions use the firmware's note table, and the top
    // row is sent as a note too.
    EXPECT_EQ (test::toHex (mapped->createLightingMessages ({ change (1, 1, red), change (5, 8, red), change (4, 9, red),
                                                              change (9, 1, red) })),
               juce::StringArray ({ "90240F", "90600F", "901F0F", "906B0F" }));

    EXPECT_EQ (test::toHex (s->createSetupMessages()), juce::StringArray ({ "B00001" }));
    EXPECT_EQ (test::toHex (s->createCloseMessages()), juce::StringArray ({ "B00000" }));
    // The firmware variant needs no setup; its close turns off each of its 80 buttons with a
    // velocity 0 note, in index order.
    EXPECT_TRUE (mapped->createSetupMessages().empty());

    const auto close = mapped->createCloseMessages();
    ASSERT_EQ (close.size(), 80u);
    EXPECT_EQ (toHex (close.front()), "902400");  // (1, 1), the lowest index
    EXPECT_EQ (toHex (close.back()), "902300");   // (8, 9)
}

TEST (RedGreenModel, ParsesPressesAndReleases)
{
    // A note-on with velocity 0 is a release and the channel nibble is ignored; controllers 0x68
    // to 0x6F are the top row, while aftertouch, short messages, SysEx and invalid data bytes give
    // no event. On the alternative firmware, controller messages give nothing.
    const ParseCase cases[] = {
        { 2, false, "90777F", "press 8,1 #18" },   { 2, false, "807740", "release 8,1 #18" },
        { 2, false, "907700", "release 8,1 #18" }, { 2, false, "93777F", "press 8,1 #18" },
        { 2, false, "90787F", "press 9,1 #19" },   { 2, false, "90097F", "none" },
        { 2, false, "90807F", "none" },            { 2, false, "B0687F", "press 1,9 #91" },
        { 2, false, "B06800", "release 1,9 #91" }, { 2, false, "B0707F", "none" },
        { 2, false, "B06F01", "press 8,9 #98" },   { 2, false, "A0777F", "none" },
        { 2, false, "9077", "none" },              { 2, false, "90", "none" },
        { 2, false, "F07E7F0601F7", "none" },      { 2, false, "90F77F", "none" },
        { 3, true, "90247F", "press 1,1 #11" },    { 3, true, "802400", "release 1,1 #11" },
        { 3, true, "906B7F", "press 9,1 #19" },    { 3, true, "901C7F", "press 1,9 #91" },
        { 3, true, "B0687F", "none" },             { 3, true, "90747F", "none" },  // bottom row
        { 3, true, "907F7F", "none" },             { 3, true, "9024", "none" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (describe (createLaunchpadModel (c.type, c.vexa)->parseInput (fromHex (c.message))), c.expected)
            << c.message << (c.vexa ? " (alternative firmware)" : "");
}

TEST (LegacyRgbModel, LightsWithSixBitComponentsInRunsOfTheModelsLimit)
{
    auto mk2 = createLaunchpadModel (5, false);
    // Each LED takes four bytes, an address and three components scaled to 0 to 63: 0x40, 0x80,
    // 0xc0 become 0x10, 0x20, 0x30. Top-row (3, 9) is addressed as 0x6A, while (5, 5) uses its
    // index 55, 0x37.
    EXPECT_EQ (test::toHex (mk2->createLightingMessages ({ change (3, 9, 0xff4080c0) })),
               juce::StringArray ({ "F000202902180B6A102030F7" }));
    EXPECT_EQ (test::toHex (mk2->createLightingMessages ({ change (5, 5, 0xff4080c0) })),
               juce::StringArray ({ "F000202902180B37102030F7" }));
    // Changes that only touch cells without buttons produce no message at all.
    EXPECT_TRUE (mk2->createLightingMessages ({ change (0, 5, 0xffffffff), change (9, 0, 0xffffffff) }).empty());

    auto all = mk2->createLightingMessages (test::allCells (juce::Colours::white));
    ASSERT_EQ (all.size(), 1u);
    // A full picture fits one message: 8 bytes of framing plus 4 per LED for all 80 buttons, 328
    // bytes.
    EXPECT_EQ (all[0].getRawDataSize(), 8 + 4 * 80);

    auto moreThanALoad = test::allCells (juce::Colours::white);
    moreThanALoad.push_back (change (5, 5, 0xff000000));  // 81 accepted: one more than a message holds
    auto split = mk2->createLightingMessages (moreThanALoad);
    ASSERT_EQ (split.size(), 2u);
    EXPECT_EQ (split[0].getRawDataSize(), 8 + 4 * 80);
    // Duplicates are not merged: the 81st change, a second write to (5, 5), starts a second
    // message holding that one LED.
    EXPECT_EQ (toHex (split[1]), "F000202902180B37000000F7");
}

TEST (LegacyRgbModel, ProSendsOneFullGridMessageAboveItsLimit)
{
    auto pro = createLaunchpadModel (6, false);
    // This call leaves (4, 4) red in the model's remembered colours, which the grid message below
    // repeats.
    pro->createLightingMessages ({ change (4, 4, 0xffff0000) });

    std::vector<LedChange> changes;
    // Collects the first 79 existing buttons other than (4, 4), all green.
    for (int i = 0; i < 100 && changes.size() < 79; ++i)
        if (pro->hasButton (LaunchpadButtonCode::fromIndex (i)) && i != 44)
            changes.push_back (LedChange::forButton (LaunchpadButtonCode::fromIndex (i), juce::Colour (0xff00ff00)));

    std::vector<LedChange> seventyEight (changes.begin(), changes.begin() + 78);
    auto runs = pro->createLightingMessages (seventyEight);
    ASSERT_EQ (runs.size(), 1u);
    // 78 changes still go out as one run of 4 bytes per LED.
    EXPECT_EQ (runs[0].getRawDataSize(), 8 + 4 * 78);

    auto grid = pro->createLightingMessages (changes);
    ASSERT_EQ (grid.size(), 1u);
    // At 79 changes the Pro sends one grid message instead: 8 header bytes, 3 bytes for each of
    // the 100 cells, and F7, so 8 + 300 + 1 = 309.
    ASSERT_EQ (grid[0].getRawDataSize(), 309);
    const auto* bytes = grid[0].getRawData();
    EXPECT_EQ (toHex (grid[0]).substring (0, 16), "F000202902100F00");
    // Cell n's colour starts at byte 8 + 3 × n, so cell 44 starts at byte 140.
    auto cell = [&] (int position) { return juce::String::toHexString (bytes + 8 + 3 * position, 3, 0).toUpperCase(); };
    EXPECT_EQ (cell (44), "3F0000");  // kept from the earlier change
    EXPECT_EQ (cell (changes[0].index), "003F00");
    EXPECT_EQ (cell (0), "000000");   // corner
    EXPECT_EQ (bytes[308], 0xf7);
}

TEST (LegacyRgbModel, SetupCloseAndPortProbeBytes)
{
    auto pro = createLaunchpadModel (6, false);
    // Setup and close are fixed byte strings; the probe's reply must match byte for byte, with
    // nothing more or less, and type 5 accepts no reply at all.
    EXPECT_EQ (test::toHex (pro->createSetupMessages()),
               juce::StringArray ({ "F00020290210210" "1F7", "F000202902102C03F7", "F000202902100B63000000F7" }));
    EXPECT_EQ (test::toHex (pro->createCloseMessages()), juce::StringArray ({ "F000202902102C00F7", "F000202902100E00F7" }));
    EXPECT_EQ (toHex (*pro->createVariantProbe()), "F000202902102101F7");

    EXPECT_TRUE (pro->isVariantProbeReply (fromHex ("F000202902102D01F7")));
    for (auto bad : { "F000202902102D02F7", "F000202902102D0100F7", "F000202902102DF7", "F0002029021A2D01F7",
                      "90000F", "F0", "F000202902102D01" })
        EXPECT_FALSE (pro->isVariantProbeReply (fromHex (bad))) << bad;
    EXPECT_FALSE (createLaunchpadModel (5, false)->isVariantProbeReply (fromHex ("F000202902182D01F7")));

    EXPECT_EQ (test::toHex (createLaunchpadModel (5, false)->createSetupMessages()), juce::StringArray ({ "F000202902182200F7" }));
    // The type 5 firmware variant sends two setup messages, and its close is one 80-LED message
    // starting at 0x0B, cell (1, 1), with all components zero.
    auto vexaMk2 = createLaunchpadModel (5, true);
    EXPECT_EQ (test::toHex (vexaMk2->createSetupMessages()), juce::StringArray ({ "F000202902182201F7", "F000202902180B00F7" }));
    const auto close = vexaMk2->createCloseMessages();
    ASSERT_EQ (close.size(), 1u);
    EXPECT_EQ (close[0].getRawDataSize(), 8 + 4 * 80);
    EXPECT_EQ (toHex (close[0]).substring (0, 22), "F000202902180B0B000000");
}

TEST (LegacyRgbModel, ParsesPressesThroughTheInputMapping)
{
    const ParseCase cases[] = {
        { 5, false, "B0687F", "press 1,9 #91" },  { 5, false, "B06F00", "release 8,9 #98" },
        { 5, false, "900B7F", "press 1,1 #11" },  { 5, false, "90597F", "press 9,8 #89" },
        { 5, false, "90017F", "none" },           { 5, false, "900A7F", "none" },
        { 5, false, "B0707F", "none" },           { 5, false, "F000202902180B0B000000F7", "none" },
        { 6, false, "90017F", "press 1,0 #1" },   { 6, false, "B00A7F", "press 0,1 #10" },
        { 6, false, "B0687F", "none" },           { 6, false, "90637F", "none" },
        { 6, false, "8F2C00", "release 4,4 #44" },
        { 6, true, "90247F", "press 1,1 #11" },   { 6, true, "90747F", "press 1,0 #1" },  { 6, true, "90727F", "press 0,2 #20" },
        { 5, true, "90747F", "none" },            { 5, true, "901C7F", "press 1,9 #91" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (describe (createLaunchpadModel (c.type, c.vexa)->parseInput (fromHex (c.message))), c.expected)
            << c.message << (c.vexa ? " (alternative firmware)" : "");
}

TEST (ModernRgbModel, LightsWithScaledComponentsAndTheExtraRow)
{
    // Five bytes per LED. Stock type 7 halves components to 0 to 127, so 0xff, 0x80, 0x01 become
    // 0x7F, 0x40, 0x00; its firmware variant quarters them to 0 to 63, giving 0x3F, 0x20, 0x00.
    EXPECT_EQ (test::toHex (createLaunchpadModel (7, false)->createLightingMessages ({ change (1, 1, 0xffff8001) })),
               juce::StringArray ({ "F0002029020C03030B7F4000F7" }));
    EXPECT_EQ (test::toHex (createLaunchpadModel (7, true)->createLightingMessages ({ change (1, 1, 0xffff8001) })),
               juce::StringArray ({ "F0002029020C03030B3F2000F7" }));
    // On type 9 a bottom-row cell lights two LEDs, its own index and 100 + x, so (4, 0) adds 0x68
    // and (8, 0) adds 0x6C.
    EXPECT_EQ (test::toHex (createLaunchpadModel (9, false)->createLightingMessages ({ change (4, 0, 0xff0000ff) })),
               juce::StringArray ({ "F0002029020E03030400007F0368" "00007FF7" }));
    EXPECT_EQ (test::toHex (createLaunchpadModel (9, true)->createLightingMessages ({ change (8, 0, 0xff0000ff) })),
               juce::StringArray ({ "F0002029020E03030800003F036C00003FF7" }));
    // Type 8 has no bottom row, so (4, 0) sends nothing.
    EXPECT_TRUE (createLaunchpadModel (8, false)->createLightingMessages ({ change (4, 0, 0xffffffff) }).empty());

    struct Case { LaunchpadModelType type; std::vector<int> sizes; };
    // Full pictures hold 80 LEDs for types 7 and 8, and for type 9 its 96 buttons plus 8 second
    // bottom-row LEDs, 104.
    const Case fullChanges[] = { { 7, { 8 + 5 * 80 } }, { 8, { 8 + 5 * 80 } }, { 9, { 8 + 5 * 104 } } };
    for (const auto& c : fullChanges)
    {
        std::vector<int> sizes;
        for (const auto& m : createLaunchpadModel (c.type, false)->createLightingMessages (test::allCells (juce::Colours::red)))
            sizes.push_back (m.getRawDataSize());
        EXPECT_EQ (sizes, c.sizes) << c.type;
    }

    // Two full pictures in one list: the limit splits runs, extra LEDs count like any other.
    auto twice = test::allCells (juce::Colours::red);
    auto again = test::allCells (juce::Colours::blue);
    twice.insert (twice.end(), again.begin(), again.end());
    std::vector<int> sizes;
    for (const auto& m : createLaunchpadModel (9, false)->createLightingMessages (twice))
        sizes.push_back (m.getRawDataSize());
    // 208 LED entries in all, 2 × 104, split into messages of 106 and 102.
    EXPECT_EQ (sizes, (std::vector<int> { 8 + 5 * 106, 8 + 5 * 102 }));
}

TEST (ModernRgbModel, SetupAndCloseBytes)
{
    EXPECT_EQ (test::toHex (createLaunchpadModel (7, false)->createSetupMessages()), juce::StringArray ({ "F0002029020C0E01F7" }));
    EXPECT_EQ (test::toHex (createLaunchpadModel (7, false)->createCloseMessages()), juce::StringArray ({ "F0002029020C0E00F7" }));
    EXPECT_EQ (test::toHex (createLaunchpadModel (9, true)->createSetupMessages()),
               juce::StringArray ({ "F0002029020E00140000F7", "F0002029020E0300F7" }));
    EXPECT_EQ (test::toHex (createLaunchpadModel (8, true)->createSetupMessages()),
               juce::StringArray ({ "F0002029020D007EF7", "F0002029020D0300F7" }));

    // The firmware variant's close is one message clearing all 80 LEDs, starting with (1, 1) at
    // 0x0B.
    const auto xClose = createLaunchpadModel (7, true)->createCloseMessages();
    ASSERT_EQ (xClose.size(), 1u);
    EXPECT_EQ (xClose[0].getRawDataSize(), 8 + 5 * 80);
    EXPECT_EQ (toHex (xClose[0]).substring (0, 26), "F0002029020C03030B00000003");

    const auto proClose = createLaunchpadModel (9, true)->createCloseMessages();
    ASSERT_EQ (proClose.size(), 1u);
    // Type 9's close covers its 96 buttons plus the 8 second bottom-row LEDs, ending with the last
    // of them, 0x6C.
    EXPECT_EQ (proClose[0].getRawDataSize(), 8 + 5 * (96 + 8));
    EXPECT_TRUE (toHex (proClose[0]).endsWith ("036C000000F7"));
}

TEST (ModernRgbModel, ParsesPressesAndFoldsTheSecondBottomRow)
{
    // Type 9 folds controllers 1 to 8 and 101 to 108 onto the bottom row, while 100 and 9 give
    // nothing; its firmware variant uses controllers 12 to 19 there. Types 7 and 8 read the grid
    // as notes and some edge buttons as controllers, and the type 7 firmware variant ignores
    // controllers.
    const ParseCase cases[] = {
        { 9, false, "B0657F", "press 1,0 #1" },   { 9, false, "B00100", "release 1,0 #1" },
        { 9, false, "B06C7F", "press 8,0 #8" },   { 9, false, "B0647F", "none" },
        { 9, false, "B0097F", "none" },           { 9, false, "900A7F", "press 0,1 #10" },
        { 7, false, "B0637F", "none" },           { 7, false, "900B00", "release 1,1 #11" },
        { 7, false, "900B7F", "press 1,1 #11" },  { 7, false, "B05B7F", "press 1,9 #91" },
        { 7, false, "90017F", "none" },           { 7, false, "F0002029020C0E01F7", "none" },
        { 8, false, "B0137F", "press 9,1 #19" },  { 8, false, "B013", "none" },
        { 9, true, "B00C7F", "press 1,0 #1" },    { 9, true, "B0137F", "press 8,0 #8" },
        { 9, true, "90247F", "press 1,1 #11" },   { 9, true, "90727F", "press 0,2 #20" },
        { 7, true, "90247F", "press 1,1 #11" },   { 7, true, "90747F", "none" },
        { 7, true, "B00C7F", "none" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (describe (createLaunchpadModel (c.type, c.vexa)->parseInput (fromHex (c.message))), c.expected)
            << c.message << (c.vexa ? " (alternative firmware)" : "");
}

TEST (LaunchpadModel, ArbitraryBytesNeverMakeAnythingButPressesOfExistingButtons)
{
    // A fixed seed keeps the 36,000 random messages the same on every run: 9 types, both firmware
    // flags, 2000 rounds each.
    juce::Random random (1234);
    for (int type = 1; type <= 9; ++type)
        for (auto vexa : { false, true })
        {
            auto model = createLaunchpadModel (type, vexa);
            for (int round = 0; round < 2000; ++round)
            {
                juce::uint8 bytes[6];
                // Lengths run from 1 to 6; only the first size bytes of the filled array form the
                // message.
                const int size = 1 + random.nextInt (6);
                for (auto& b : bytes)
                    b = (juce::uint8) random.nextInt (256);
                const auto event = model->parseInput (juce::MidiMessage (bytes, size));
                if (event.has_value())
                {
                    // Any reported event must come from at least three bytes, name a button the
                    // model has, and keep index = 10 × y + x.
                    EXPECT_GE (size, 3);
                    EXPECT_TRUE (model->hasButton (event->button));
                    EXPECT_EQ (event->button.index, 10 * event->button.y + event->button.x);
                }
                // A probe reply is only ever recognised in a message starting with F0.
                EXPECT_FALSE (model->isVariantProbeReply (juce::MidiMessage (bytes, size)) && bytes[0] != 0xf0);
            }
        }
}

} // namespace corvane
