/*
 * Builds the fixed track tab configurations of four pages from two strings of '0' and '1'
 * characters, plus row heights and insets. make applies the top-bar string, the four sizes and
 * then the lane string. A page may then add a hint for empty lanes.
 */
#include "actions/editor/TrackTabOptions.h"

namespace corvane
{
namespace
{
void setTopBar (TrackTabOptions& o, const char* bits)
{
    // Character i sets the i-th flag of this list: '1' gives true and any other character false. A
    // string starting "10" therefore turns tools on and cutTool off. The string must hold at least
    // 16 characters.
    bool* flags[] = { &o.tools, &o.cutTool, &o.lightTracks, &o.snap, &o.fullTransport, &o.transport,
                      &o.speed, &o.view, &o.bpm, &o.followPlayhead, &o.clickOnClipStart, &o.playSound,
                      &o.showDeleteButton, &o.showColourButton, &o.showCollapseButton, &o.renameOnClick };
    for (size_t i = 0; i < std::size (flags); ++i)
        *flags[i] = bits[i] == '1';
}

void setLaneFlags (TrackTabOptions& o, const char* bits)
{
    // The same rule applies to these 13 lane flags, starting with useLeftInset, so the string
    // needs at least 13 characters.
    bool* flags[] = { &o.useLeftInset, &o.useRightInset, &o.canAddTracks, &o.clickSelects, &o.allowDelete,
                      &o.allowMarquee, &o.allowMove, &o.acceptLaneDrops, &o.clipClipboard, &o.showCursor,
                      &o.showCutHandles, &o.editCutHandles, &o.itemInteraction };
    for (size_t i = 0; i < std::size (flags); ++i)
        *flags[i] = bits[i] == '1';
}

TrackTabOptions make (const char* topBar, int expanded, int collapsed, int left, int right, const char* lanes)
{
    TrackTabOptions o;
    setTopBar (o, topBar);
    o.expandedRowHeight = expanded;
    o.collapsedRowHeight = collapsed;
    o.leftInset = left;
    o.rightInset = right;
    setLaneFlags (o, lanes);
    return o;
}
} // namespace

TrackTabOptions TrackTabOptions::forSamplePage()
{
    auto o = make ("1101101111101111", 110, 28, 180, 84, "1111111111111");
    o.emptyHint = juce::String ("Drop sound clips here or onto tracks added above, from the file browser on the left");
    return o;
}

TrackTabOptions TrackTabOptions::forCreatePage()
{
    return make ("0100101101100010", 84, 28, 130, 56, "1101011001111");
}

TrackTabOptions TrackTabOptions::forLightsPage()
{
    return make ("0101101101100000", 118, 22, 84, 56, "1001010001111");
}

TrackTabOptions TrackTabOptions::forLearnPage()
{
    return make ("0100101100100000", 56, 24, 180, 84, "1100000001111");
}
} // namespace corvane
