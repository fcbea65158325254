/*
 * Tests the helpers that build identification messages and classify replies: the identity request,
 * reading a reply as a model type, spotting the alternative-firmware and fixed-probe markers, the
 * three layout queries and their reply check, and the fixed-port probe. Messages are written in
 * hex and turned into MIDI by fromHex, and the marker bytes come from the firmware constants.
 */
#include "launchpad/LaunchpadIdentification.h"
#include "launchpad/VexaFirmwareConstants.h"
#include "launchpad/LaunchpadTestHelpers.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{
    using namespace identification;
    using test::fromHex;

    // Hex of the first four bytes of the identity marker, pasted into the replies below.
    juce::String vexaMarkerHex()
    {
        return juce::String::toHexString (VexaFirmwareBytes::identityMarker.data(), 4, 0);
    }

    // Hex of the first three bytes of the fixed probe marker.
    juce::String fixedMarkerHex()
    {
        return juce::String::toHexString (VexaFirmwareBytes::fixedProbeMarker.data(), 3, 0);
    }
}

TEST (LaunchpadIdentification, IdentityRequestBytes)
{
    EXPECT_EQ (test::toHex (createIdentityRequest()), "F07E7F0601F7");
}

TEST (LaunchpadIdentification, ParsesEveryReplyVariant)
{
    const auto vexa = vexaMarkerHex();
    const auto fixed = fixedMarkerHex();

    struct Case { juce::String hex; int type; bool vexa; bool fixedProbe; bool layoutQuery; };
    // Each row gives a reply and what all four checks must say about it; type 0 means not
    // recognised.
    const Case cases[] = {
        { "F07E000602002029130100000000F7", 8, false, false, true },         // device id not examined
        { "F07E7F0602002029130100000001020304F7", 8, false, false, true },
        { "F07E7F06020020291311000000000000F7", 0, false, false, false },    // bootloader
        { "F07E7F06020020290311000000000000F7", 0, false, false, false },
        { "F07E7F06020020292311000000000000F7", 0, false, false, false },
        { "F07E7F06020020295111000000000000F7", 6, false, false, false },
        { "F07E7F06020020290301F7", 7, false, false, false },
        { "F07E7F06020020292300F7", 9, false, false, false },
        { "F07E7F06020020292000F7", 2, false, false, false },
        { "F07E7F06020020293600F7", 3, false, false, false },
        { "F07E7F06020020296900F7", 5, false, false, false },
        { "F07E7F06020020294400F7", 0, false, false, false },                // unknown family
        { "F07E7F060200202913F7", 0, false, false, false },                  // only 8 data bytes
        { "F07E7F0602002029", 0, false, false, false },
        { "F07E7F06020047130100F7", 0, false, false, false },                // other manufacturer
        { "F07E7F06010020291301F7", 0, false, false, false },                // a request, not a reply
        { "F07D7F06020020291301F7", 0, false, false, false },
        { "90137F", 0, false, false, false },
        { "F0", 0, false, false, false },
        { "F07E7F060200202913010000" + vexa + "F7", 8, true, false, false },
        { "F07E7F060200202913010000" + vexa, 8, false, false, true },     // 16 bytes: too short for the marker
        { "F07E7F060200202903010000" + vexa + "F7", 7, true, false, false },
        { "F07E7F06020020295100000000" + fixed + "F7", 6, false, true, false },
        { "F07E7F06020020296900000000" + fixed + "F7", 5, false, false, false }, // fixed probe is the Pro's alone
        { "F07E7F06020020295100000000" + fixed, 6, false, false, false },
    };

    // Only rows read as type 8 without the firmware marker ask for a layout query; a reply with
    // the marker, or of any other type, does not.
    for (const auto& c : cases)
    {
        const auto m = fromHex (c.hex);
        EXPECT_EQ (parseIdentityReply (m), c.type) << c.hex;
        EXPECT_EQ (hasVexaFirmwareMarker (m), c.vexa) << c.hex;
        EXPECT_EQ (hasFixedProbeMarker (m), c.fixedProbe) << c.hex;
        EXPECT_EQ (needsLayoutQuery (m), c.layoutQuery) << c.hex;
    }

    // The simulator's replies are read back as what they claim.
    for (int type = 2; type <= 9; ++type)
    {
        // Types 1 and 4 are left out; neither has an alternative-firmware model.
        if (type == 4)
            continue;
        EXPECT_EQ (parseIdentityReply (createIdentityReply (type, false, false)), type);
        EXPECT_TRUE (hasVexaFirmwareMarker (createIdentityReply (type, true, false)));
    }
    // Only a type 6 reply can carry the fixed probe marker, as the table's type 5 row shows.
    EXPECT_TRUE (hasFixedProbeMarker (createIdentityReply (6, false, true)));
}

TEST (LaunchpadIdentification, LayoutQueriesAnswerOnlyTheOutstandingQuery)
{
    // The three queries differ only in their sixth byte, and each index stands for one model type:
    // 0 for 9, 1 for 8, 2 for 7.
    EXPECT_EQ (test::toHex (createLayoutQuery (0)), "F0002029020E00F7");
    EXPECT_EQ (test::toHex (createLayoutQuery (1)), "F0002029020D00F7");
    EXPECT_EQ (test::toHex (createLayoutQuery (2)), "F0002029020C00F7");
    EXPECT_EQ (getLayoutQueryModelType (0), 9);
    EXPECT_EQ (getLayoutQueryModelType (1), 8);
    EXPECT_EQ (getLayoutQueryModelType (2), 7);

    const auto answer = fromHex ("F0002029020E00F7");
    EXPECT_TRUE (isLayoutQueryReply (0, answer));
    EXPECT_FALSE (isLayoutQueryReply (1, answer));
    // Indexes outside 0 to 2 never match, even against a reply that matches index 0.
    EXPECT_FALSE (isLayoutQueryReply (-1, answer));
    EXPECT_FALSE (isLayoutQueryReply (3, answer));
    // Trailing bytes after the 00 are accepted, but a missing or non-zero byte there is not, nor
    // is a non-SysEx message.
    EXPECT_TRUE (isLayoutQueryReply (0, fromHex ("F0002029020E0001020304F7")));
    EXPECT_FALSE (isLayoutQueryReply (0, fromHex ("F0002029020EF7")));
    EXPECT_FALSE (isLayoutQueryReply (0, fromHex ("F0002029020E01F7")));
    EXPECT_FALSE (isLayoutQueryReply (2, fromHex ("B00C00")));
}

TEST (LaunchpadIdentification, FixedPortProbeAndItsReply)
{
    const auto probe = createFixedPortProbe();
    // The probe is exactly twelve bytes, opening with the same four bytes as the layout queries
    // and ending in F7.
    ASSERT_EQ (probe.getRawDataSize(), 12);
    EXPECT_EQ (test::toHex (probe).substring (0, 8), "F0002029");
    EXPECT_EQ (probe.getRawData()[11], 0xf7);

    const auto pattern = juce::String::toHexString (VexaFirmwareBytes::fixedPortProbeReplyPattern.data(), 6, 0);
    // A reply is F0, the six-byte pattern, two free bytes and F7: exactly ten bytes, so one data
    // byte more or less fails.
    EXPECT_TRUE (isFixedPortProbeReply (fromHex ("F0" + pattern + "1234F7")));
    EXPECT_FALSE (isFixedPortProbeReply (fromHex ("F0" + pattern + "12F7")));      // 9 bytes
    EXPECT_FALSE (isFixedPortProbeReply (fromHex ("F0" + pattern + "123456F7")));  // 11 bytes
    // A changed pattern byte, here 29 to 2A, also fails.
    EXPECT_FALSE (isFixedPortProbeReply (fromHex ("F0" + pattern.replace ("29", "2A") + "1234F7")));
}

} // namespace corvane
