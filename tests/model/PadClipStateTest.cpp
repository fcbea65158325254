#include "model/ClipIdRegistry.h"
#include "model/PadClipState.h"
#include "model/SoundClip.h"
#include "model/Track.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace corvane
{
namespace
{
    // One page of bindings and state, with clips A (2 s), B (5 s), C (9 s) on pad (3, 4).
    struct PadClipStates : public ::testing::Test
    {
        PadClipStates()
        {
            sound.end = 1.0;
            track = tracks.addTrack();
            pages.addPage();
            state.addPage();

            for (double start : { 2.0, 5.0, 9.0 })
            {
                auto* clip = track->addClip (&sound, start);
                clips.push_back (clip);
                cell()->addClip (clip);
            }
        }

        PadBindingCell* cell() const { return pages.getCell (pad); }
        int markCount (const Clip* clip) const
        {
            return (int) std::count (clip->activePads.begin(), clip->activePads.end(), cell());
        }
        int totalMarks() const
        {
            int n = 0;
            for (auto* c : cell()->getClips())
                n += markCount (c);
            return n;
        }
        Clip* marked() const
        {
            for (auto* c : cell()->getClips())
                if (markCount (c) > 0)
                    return c;
            return nullptr;
        }

        ClipIdRegistry registry;
        TrackList tracks { &registry };
        Track* track = nullptr;
        SoundClip sound;
        PadBindingPages pages { &registry };
        PadClipState state { pages };
        const PageButton pad { 0, 3, 4 };
        std::vector<Clip*> clips;
    };

    TEST_F (PadClipStates, PlayingCyclesThroughThePadsClips)
    {
        EXPECT_EQ (state.getActiveClipIndex (pad), 0);
        EXPECT_EQ (marked(), clips[0]);

        const int expected[] = { 1, 2, 0, 1 };
        for (int next : expected)
        {
            marked()->advanceActivePads (state);
            EXPECT_EQ (state.getActiveClipIndex (pad), next);
            EXPECT_EQ (marked(), clips[(size_t) next]);
            EXPECT_EQ (totalMarks(), 1);
        }
    }

    TEST_F (PadClipStates, ClampedReadsAndOutOfRangeWrites)
    {
        state.pages[0][(size_t) PadClipState::entryIndex (3, 4)] = 5;
        EXPECT_EQ (state.getActiveClipIndex (pad), 2);
        EXPECT_EQ (state.pages[0][(size_t) PadClipState::entryIndex (3, 4)], 2);

        state.setActiveClipIndex (pad, 3); // equal to the clip count: nothing
        state.setActiveClipIndex (pad, -1);
        EXPECT_EQ (state.getActiveClipIndex (pad), 2);

        // Removing C while C is next makes B next.
        track->removeClip (clips[2]).reset();
        EXPECT_EQ (state.getActiveClipIndex (pad), 1);

        for (auto& b : { PageButton (-1, 3, 4), PageButton (1, 3, 4), PageButton (0, 0, 4), PageButton (0, 3, 9) })
            EXPECT_EQ (state.getActiveClipIndex (b), 0);
        EXPECT_EQ (state.getActiveClipIndex ({ 0, 5, 5 }), 0); // no clips
    }

    TEST_F (PadClipStates, AdvanceWrapsAndSkipsEmptyPads)
    {
        state.setActiveClipIndex (pad, 2);
        state.advance (pad);
        EXPECT_EQ (state.getActiveClipIndex (pad), 0);
        EXPECT_EQ (marked(), clips[0]);

        state.advance ({ 0, 5, 5 });
        state.advance ({ -1, 3, 4 });
        state.advance ({ 3, 3, 4 });
        EXPECT_EQ (state.getActiveClipIndex (pad), 0);
    }

    TEST_F (PadClipStates, SyncPicksTheNextClipToCome)
    {
        struct Case { double time; int index; };
        const Case cases[] = { { 0.0, 0 }, { 2.0, 0 }, { 4.0, 1 }, { 5.0, 1 }, { 5.5, 2 }, { 10.0, 2 } };

        for (auto& c : cases)
        {
            state.syncPadToTime (pad, c.time);
            EXPECT_EQ (state.getActiveClipIndex (pad), c.index) << c.time;
            EXPECT_EQ (marked(), clips[(size_t) c.index]) << c.time;
            EXPECT_EQ (totalMarks(), 1) << c.time;
        }

        state.syncAllToTime (3.0);
        EXPECT_EQ (state.getActiveClipIndex (pad), 1);
    }

    TEST_F (PadClipStates, TheMarkMovesByIdentityAfterClipsAreReordered)
    {
        // A is marked (entry 0). Moving A behind C puts B at position 0: the entry no longer names
        // the marked clip. Moving the mark must still take it off A, or A and another clip would
        // both be marked and one play would advance the pad twice.
        clips[0]->start = 20.0;
        state.setActiveClipIndex (pad, 1); // C in the new order
        EXPECT_EQ (totalMarks(), 1);
        EXPECT_EQ (marked(), clips[2]);

        // Two plays from C visit A and then B: no clip is skipped.
        clips[2]->advanceActivePads (state);
        EXPECT_EQ (marked(), clips[0]);
        clips[0]->advanceActivePads (state);
        EXPECT_EQ (marked(), clips[1]);
        EXPECT_EQ (totalMarks(), 1);
    }

    TEST_F (PadClipStates, MarksAreNeverDuplicated)
    {
        state.setActiveClipIndex (pad, 0);
        state.setActiveClipIndex (pad, 0);
        cell()->addClip (clips[0]);
        EXPECT_EQ (markCount (clips[0]), 1);

        // One play moves the pad one step.
        clips[0]->advanceActivePads (state);
        EXPECT_EQ (state.getActiveClipIndex (pad), 1);
    }

    TEST_F (PadClipStates, UnbindingTheMarkedClipDoesNotStallThePad)
    {
        // A is marked. Unbinding it (as a clip deletion does) leaves B and C unmarked; the next
        // read of the pad marks the clip it plays, so playing that clip moves the pad on.
        ClipBindingMemo memo;
        memo.unbindAndRemember (pages, clips[0]->id);
        EXPECT_EQ (totalMarks(), 0);

        EXPECT_EQ (state.getActiveClipIndex (pad), 0);
        EXPECT_EQ (marked(), clips[1]);
        clips[1]->advanceActivePads (state);
        EXPECT_EQ (marked(), clips[2]);
        EXPECT_EQ (totalMarks(), 1);
    }

    TEST_F (PadClipStates, FirstLiveClipIsMarkedEvenBehindDeadIds)
    {
        const PageButton other { 0, 6, 6 };
        auto* gone = track->addClip (&sound, 1.0);
        pages.getCell (other)->addClip (gone);
        track->removeClip (gone).reset(); // its id stays in the cell until the next read

        auto* next = track->addClip (&sound, 3.0);
        pages.getCell (other)->addClip (next);
        EXPECT_EQ (next->activePads, (std::vector<PadBindingCell*> { pages.getCell (other) }));
    }

    TEST_F (PadClipStates, PagesComeAndGo)
    {
        state.addPage();
        EXPECT_EQ (state.getNumPages(), 2);
        EXPECT_EQ (state.getActiveClipIndex ({ 1, 3, 4 }), 0);

        state.removePage (2);
        state.removePage (-1);
        EXPECT_EQ (state.getNumPages(), 2);
        state.removePage (1);
        EXPECT_EQ (state.getNumPages(), 1);
    }

    TEST_F (PadClipStates, SingleClipPadStaysOnIt)
    {
        auto* lone = track->addClip (&sound, 30.0);
        const PageButton other { 0, 8, 1 };
        pages.getCell (other)->addClip (lone);
        lone->advanceActivePads (state);
        EXPECT_EQ (state.getActiveClipIndex (other), 0);
        EXPECT_EQ (lone->activePads, (std::vector<PadBindingCell*> { pages.getCell (other) }));
    }
} // namespace
} // namespace corvane
