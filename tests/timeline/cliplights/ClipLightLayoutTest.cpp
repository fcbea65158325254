/*
 * Tests ClipLightLayout::build on a one-track fixture, where each case adds clips in list order,
 * builds the layout and checks every clip's entry. An entry is checked for whether it encloses
 * later lights, for its stacking or enclosing row, for its bar's y and, where given, for its
 * group; the layout's bottom and row height are checked too. A second test covers an empty track,
 * start-order sorting with ties, lookups and the light end of unlit clips.
 */
#include "ClipLightTestHelpers.h"
#include "timeline/cliplights/ClipLightLayout.h"

#include <gtest/gtest.h>

#include <optional>

namespace corvane
{
namespace
{
// One clip of a case: its span, what light it shows ('A' or 'B' effects, 'M' missing, '-' none)
// and its explicit light length.
struct ClipCase
{
    // Start and length are in seconds on track 0.
    double start, length;
    char light;
    // nullopt leaves the clip without an explicit light length.
    std::optional<double> lightLength = std::nullopt;
};

// What the layout gives the clip: 'r' stacking row n, 'e' enclosing row n; and the bar's y.
struct Placed
{
    char kind;
    int row;
    // Stacking rows put their bars 10 apart from y 70 (row 2 is at 90); enclosing rows sit lower,
    // with row 0 at 118 and row 1 at 164.
    int y;
    // Several cases expect group 0 for every clip, so a later clip that overlaps is checked as
    // part of the first one's group.
    int group = -1; // -1: not checked
};

struct LayoutCase
{
    const char* name;
    std::vector<ClipCase> clips;
    std::vector<Placed> expected; // in item list order
    // In every case this is 40 below the lowest bar: a single light at y 70 gives 110, and an
    // enclosing bar at 164 gives 204.
    int bottom;
};

TEST (ClipLightLayout, PlacesBarsByOverlapStaircaseAndEnclosure)
{
    const std::vector<LayoutCase> cases {
        { "one light", { { 0, 1, 'A' } }, { { 'r', 0, 70, 0 } }, 110 },
        { "touching lights fall in two groups, both on row 0",
          { { 0, 1, 'A' }, { 1.0 + 5e-7, 1, 'B' } }, { { 'r', 0, 70, 0 }, { 'r', 0, 70, 1 } }, 110 },
        { "three overlapping clips of one effect step down",
          { { 0, 1, 'A', 2.5 }, { 1, 1, 'A', 2.5 }, { 2, 1, 'A', 2.5 } },
          { { 'r', 0, 70, 0 }, { 'r', 1, 80, 0 }, { 'r', 2, 90, 0 } }, 130 },
        { "a sixth step while all still play takes the lowest free row, 5",
          { { 0, 1, 'A', 5.5 }, { 1, 1, 'A', 5.5 }, { 2, 1, 'A', 5.5 }, { 3, 1, 'A', 5.5 }, { 4, 1, 'A', 5.5 }, { 5, 1, 'A', 5.5 } },
          { { 'r', 0, 70 }, { 'r', 1, 80 }, { 'r', 2, 90 }, { 'r', 3, 100 }, { 'r', 4, 110 }, { 'r', 5, 120 } }, 160 },
        { "a sixth step after the first ended takes row 0",
          { { 0, 1, 'A', 4.5 }, { 1, 1, 'A', 5.5 }, { 2, 1, 'A', 5.5 }, { 3, 1, 'A', 5.5 }, { 4, 1, 'A', 5.5 }, { 5, 1, 'A', 5.5 } },
          { { 'r', 0, 70 }, { 'r', 1, 80 }, { 'r', 2, 90 }, { 'r', 3, 100 }, { 'r', 4, 110 }, { 'r', 0, 70 } }, 150 },
        { "different effects take the lowest free row",
          { { 0, 2, 'A' }, { 1, 2, 'B' } }, { { 'r', 0, 70 }, { 'r', 1, 80 } }, 120 },
        { "a long light covering the next moves under its group",
          { { 0, 1, 'A', 5.0 }, { 1, 1, 'B' } }, { { 'e', 0, 118, 0 }, { 'r', 0, 70, 0 } }, 158 },
        { "same start: the first in the list encloses",
          { { 0, 1, 'A', 3.0 }, { 0, 1, 'B', 2.0 } }, { { 'e', 0, 118 }, { 'r', 0, 70 } }, 158 },
        { "a clip without light joins the group but never encloses nor is enclosed",
          { { 0, 1, 'A' }, { 0.5, 2, '-' }, { 2, 1, 'B' } },
          { { 'r', 0, 70, 0 }, { 'r', 1, 80, 0 }, { 'r', 0, 70, 0 } }, 120 },
        { "an unlit span is not enclosed by a long light",
          { { 0, 1, 'A', 5.0 }, { 1, 1, '-' } }, { { 'r', 0, 70 }, { 'r', 1, 80 } }, 120 },
        { "the staircase goes on for the same effect",
          { { 0, 1, 'A', 1.5 }, { 1, 1, 'A', 2.0 }, { 2, 1, 'A', 1.5 } },
          { { 'r', 0, 70 }, { 'r', 1, 80 }, { 'r', 2, 90 } }, 130 },
        { "but never for a missing effect",
          { { 0, 1, 'A', 1.5 }, { 1, 1, 'A', 2.0 }, { 2, 1, 'M', 1.5 } },
          { { 'r', 0, 70 }, { 'r', 1, 80 }, { 'r', 0, 70 } }, 120 },
        { "enclosing lights of one effect take a new row while theirs is busy",
          { { 0, 1, 'A', 10.0 }, { 1, 1, 'B' }, { 2, 1, 'A', 8.0 }, { 3, 1, 'B' } },
          { { 'e', 0, 118 }, { 'r', 0, 70 }, { 'e', 1, 164 }, { 'r', 0, 70 } }, 204 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case gets its own fixture, so clips from earlier cases never share the track.
        test::ClipLightViewFixture f (1);
        auto* a = f.addLitEffect ("A");
        auto* b = f.addLitEffect ("B");
        // This id belongs to no effect added here, so a clip given it refers to an effect the song
        // lacks.
        const juce::Uuid missingId;
        std::vector<Clip*> clips;

        for (auto& given : c.clips)
        {
            // 'M' and '-' clips both start without an effect; only 'M' then gets the dangling id.
            auto* clip = f.addClip (0, given.start, given.length, given.light == 'A' ? a : given.light == 'B' ? b : nullptr);
            if (given.light == 'M')
                clip->lightRef.effectId = missingId;
            clip->lightLength = given.lightLength;
            clips.push_back (clip);
        }

        const auto layout = ClipLightLayout::build (f.track (0));
        // Every clip gets an entry, lit or not.
        ASSERT_EQ (layout.entries.size(), clips.size());

        for (size_t i = 0; i < clips.size(); ++i)
        {
            SCOPED_TRACE (i);
            // Entries are looked up by clip because they follow start order, not the case's list
            // order.
            const auto* entry = layout.findEntry (clips[i]);
            ASSERT_NE (entry, nullptr);
            const auto& want = c.expected[i];
            EXPECT_EQ (entry->enclosesLater, want.kind == 'e');
            // An enclosing entry's row is its enclosingRow; every other entry uses row.
            EXPECT_EQ (want.kind == 'e' ? entry->enclosingRow : entry->row, want.row);
            EXPECT_EQ (entry->y, want.y);
            if (want.group >= 0)
            {
                EXPECT_EQ (entry->group, want.group);
            }
        }

        EXPECT_EQ (layout.bottom, c.bottom);
        // The row is 8 taller than the layout's bottom.
        EXPECT_EQ (layout.getRowHeight(), c.bottom + 8);
    }
}

TEST (ClipLightLayout, EntriesFollowStartOrderAndAnEmptyTrackHasTheMinimumHeight)
{
    test::ClipLightViewFixture f (1);
    const auto empty = ClipLightLayout::build (f.track (0));
    EXPECT_TRUE (empty.entries.empty());
    EXPECT_EQ (empty.groupCount, 0);
    EXPECT_EQ (empty.groupRowCounts, std::vector<int> { 1 });
    // With no clips the bottom is still 110, which gives the minimum row height 110 + 8 = 118 and
    // one group row.
    EXPECT_EQ (empty.getRowHeight(), 118);

    // Item list order is not start order; equal starts keep the list's order.
    auto* late = f.addClip (0, 4.0, 1.0);
    // Clips are added out of start order on purpose, with two sharing a start of 2.0.
    auto* early = f.addClip (0, 0.0, 1.0);
    auto* tieFirst = f.addClip (0, 2.0, 1.0);
    auto* tieSecond = f.addClip (0, 2.0, 1.0);
    const auto layout = ClipLightLayout::build (f.track (0));
    ASSERT_EQ (layout.entries.size(), 4u);
    EXPECT_EQ (layout.entries[0].clip, early);
    EXPECT_EQ (layout.entries[1].clip, tieFirst);
    EXPECT_EQ (layout.entries[2].clip, tieSecond);
    EXPECT_EQ (layout.entries[3].clip, late);
    // indexOf gives the position in the start-ordered entries, so the clip added first is last.
    EXPECT_EQ (layout.indexOf (late), 3);
    EXPECT_EQ (layout.findEntry (nullptr), nullptr);

    // Unlit clips end their light where the clip ends, whatever light length they carry.
    late->lightLength = 9.0;
    // The clip spans 4.0 to 5.0, so its light ends at 5.0 and the stored 9.0 is ignored because it
    // has no effect.
    EXPECT_DOUBLE_EQ (ClipLightLayout::build (f.track (0)).findEntry (late)->lightEnd, 5.0);
}
} // namespace
} // namespace corvane
