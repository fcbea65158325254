#pragma once
#include <juce_core/juce_core.h>

#include <optional>

namespace corvane
{
/** How a page configures its track tab: the tab keeps a copy and lends it to its editor, view
    state, top bar, rows and lanes. The fields keep their order; other code refers to them by it. */
struct TrackTabOptions
{
    bool tools = false;              // 0: the TOOLS section; lanes allow item editing
    bool cutTool = false;            // 1
    bool lightTracks = false;        // 2: the trim tool reads "Stretch mode"
    bool snap = false;               // 3
    bool fullTransport = false;      // 4
    bool transport = false;          // 5
    bool speed = false;              // 6
    bool view = false;               // 7: zoom and pan wheel modes
    bool bpm = false;                // 8
    bool followPlayhead = false;     // 9
    bool clickOnClipStart = false;   // 10
    bool playSound = false;          // 11
    bool showDeleteButton = false;   // 12
    bool showColourButton = false;   // 13
    bool showCollapseButton = false; // 14
    bool renameOnClick = false;      // 15
    int expandedRowHeight = 84;      // 16, px
    int collapsedRowHeight = 28;     // 17, px
    int leftInset = 130;             // 18, px: the row headers
    int rightInset = 56;             // 19, px: the rows' right column
    bool useLeftInset = false;       // 20
    bool useRightInset = false;      // 21
    bool canAddTracks = false;       // 22
    bool clickSelects = false;       // 23: presses select, clicks toggle; also Select All
    bool allowDelete = false;        // 24: the Delete command on the selection
    bool allowMarquee = false;       // 25
    bool allowMove = false;          // 26
    bool acceptLaneDrops = false;    // 27
    bool clipClipboard = false;      // 28: Cut, Copy and Paste of clips
    bool showCursor = false;         // 29
    bool showCutHandles = false;     // 30
    bool editCutHandles = false;     // 31
    bool itemInteraction = false;    // 32
    std::optional<juce::String> emptyHint; // 33

    int getLeftInset() const noexcept { return useLeftInset ? leftInset : 0; }
    int getRightInset() const noexcept { return useRightInset ? rightInset : 0; }

    static TrackTabOptions forSamplePage();
    static TrackTabOptions forCreatePage();
    static TrackTabOptions forLearnPage();
    /** The clip-light view: row heights come from the light layouts, not expandedRowHeight. */
    static TrackTabOptions forLightsPage();
};
} // namespace corvane
