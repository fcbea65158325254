/*
 * Tests the pad binding model. PadBindingPages holds up to 32 pages of 8×8 cells plus the fixed
 * ring of page-select buttons. Each PadBindingCell stores clip ids and resolves them through a
 * ClipIdRegistry, which is shared with the TrackList that owns the clips. A clip's activePads
 * lists the cells on which it is the marked clip. The tests also cover ClipBindingMemo, which
 * unbinds a clip and later rebinds it, CopiedClip, which carries a clip's settings, light and pads
 * into another clip, and the span arithmetic in ProjectClipboards.
 */
#include "model/ClipIdRegistry.h"
#include "model/CopiedClip.h"
#include "model/LightEffectCollection.h"
#include "model/PadBindingPages.h"
#include "model/ProjectClipboards.h"
#include "model/SoundClip.h"
#include "model/Track.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace corvane
{
namespace
{
    bool isActiveOn (const Clip* clip, const PadBindingCell* cell)
    {
        // Counts exact occurrences, so a cell listed twice in activePads fails the check just as a
        // missing cell does.
        return std::count (clip->activePads.begin(), clip->activePads.end(), cell) == 1;
    }

    // Clips are created by the track and bound to cells by id, so both the track list and the
    // pages take the same registry to resolve those ids.
    struct PadBindings : public ::testing::Test
    {
        PadBindings()
        {
            sound.end = 1.0;
            track = tracks.addTrack();
            // Two pages, so page indices 0 and 1 are valid in every fixture test.
            pages.addPage();
            pages.addPage();
        }

        // Every clip plays the same SoundClip. Only its timeline start differs, which is what
        // orders a cell's clips.
        Clip* addClip (double start) { return track->addClip (&sound, start); }

        // Declared before tracks and pages because members are built in declaration order and both
        // take its address. It is also destroyed after them.
        ClipIdRegistry registry;
        TrackList tracks { &registry };
        Track* track = nullptr;
        SoundClip sound;
        PadBindingPages pages { &registry };
    };

    // A new PadBindingPages has no pages. Removal is refused while there is zero or one page, and
    // addPage returns false once the count reaches 32.
    TEST (PadBindingPages, PageCountStaysWithinOneToThirtyTwo)
    {
        PadBindingPages pages (nullptr);
        EXPECT_FALSE (pages.removePage (0));
        pages.addPage();
        EXPECT_FALSE (pages.removePage (0)); // the only page

        for (int i = 1; i < 32; ++i)
            EXPECT_TRUE (pages.addPage());
        EXPECT_FALSE (pages.addPage());
        EXPECT_EQ (pages.getNumPages(), 32);
        // Cell coordinates run from 1 to 8, so (8, 8) on page 31 is the last cell of the last
        // page.
        EXPECT_EQ (pages.getCell (31, 8, 8)->page, 31);

        EXPECT_FALSE (pages.removePage (32));
        EXPECT_FALSE (pages.removePage (-1));
        EXPECT_TRUE (pages.removePage (31));
        EXPECT_EQ (pages.getNumPages(), 31);
    }

    TEST (PadBindingPages, CellLookups)
    {
        PadBindingPages pages (nullptr);
        pages.addPage();
        pages.addPage();

        // Valid cells have x and y from 1 to 8 on an existing page. The value 0 or 9 on either
        // axis, page -1, and page 2 with only two pages each return null.
        struct Case { int page, x, y; bool found; };
        const Case cases[] = {
            { 0, 1, 1, true }, { 1, 8, 8, true }, { 1, 3, 2, true },
            { 0, 0, 4, false }, { 0, 9, 4, false }, { 0, 4, 0, false }, { 0, 4, 9, false },
            { -1, 4, 4, false }, { 2, 4, 4, false },
        };

        for (auto& c : cases)
        {
            auto* cell = pages.getCell (PageButton (c.page, c.x, c.y));
            ASSERT_EQ (cell != nullptr, c.found) << c.page << " " << c.x << " " << c.y;
            if (cell != nullptr)
            {
                EXPECT_EQ (cell->page, c.page);
                EXPECT_EQ (cell->x, c.x);
                EXPECT_EQ (cell->y, c.y);
                // index is the button number 10·y + x. For example, (3, 2) gives 23, the same
                // numbering that LaunchpadButtonCode uses.
                EXPECT_EQ (cell->index, 10 * c.y + c.x);
                // Inside a page the cells are stored column by column at (x−1)·8 + (y−1). For
                // example, x 3, y 2 lands at slot 17.
                EXPECT_EQ (&pages.getPage (c.page)->cells[(size_t) ((c.x - 1) * 8 + c.y - 1)], cell);
            }
        }
    }

    TEST (PadBindingPages, PageSelectButtons)
    {
        const auto list = PadBindingPages::makePageButtonList();
        // There is one page-select button per possible page, whatever number of pages currently
        // exists.
        ASSERT_EQ (list.size(), 32u);

        struct Case { int page, index; };
        // The 32 buttons run along the border in four runs of eight: pages 0–7 step by −10 from 89
        // to 19, pages 8–15 by +1 from 91 to 98, pages 16–23 by −10 from 80 to 10, and pages 24–31
        // by +1 from 1 to 8.
        const Case cases[] = {
            { 0, 89 }, { 7, 19 }, { 8, 91 }, { 15, 98 }, { 16, 80 }, { 23, 10 }, { 24, 1 }, { 31, 8 },
        };
        for (auto& c : cases)
        {
            EXPECT_EQ (list[(size_t) c.page].button.index, c.index) << c.page;
            EXPECT_EQ (list[(size_t) c.page].page, c.page);
        }

        for (auto& entry : list)
            EXPECT_TRUE (PadBindingPages::isBorderButton (entry.button));

        // The corners (0,0), (9,9) and (0,9) and any inner pad, such as (4,4) or (1,1), are not
        // page-select buttons.
        for (auto code : { LaunchpadButtonCode (0, 0), LaunchpadButtonCode (9, 9), LaunchpadButtonCode (0, 9),
                           LaunchpadButtonCode (4, 4), LaunchpadButtonCode (1, 1) })
            EXPECT_FALSE (PadBindingPages::isBorderButton (code)) << code.index;

        PadBindingPages pages (nullptr);
        pages.addPage();
        pages.addPage();
        // Page 8 has a button (91) even though only two pages exist. Only indices outside 0–31
        // give no button.
        EXPECT_EQ (pages.getPageSelectButton (8)->index, 91);
        EXPECT_FALSE (pages.getPageSelectButton (32).has_value());
        EXPECT_FALSE (pages.getPageSelectButton (-1).has_value());
        // Code (0, 7) is button 70, the second step of the run from 80, so it selects page 17. The
        // inner pad (5, 5) selects none.
        EXPECT_EQ (pages.findPageSelectButton (LaunchpadButtonCode (0, 7))->page, 17);
        EXPECT_EQ (pages.findPageSelectButton (LaunchpadButtonCode (5, 5)), nullptr);

        int current = 0;
        // Button 79 belongs to page 1, which exists among the two pages, so selectPage succeeds
        // and writes 1 into current. Button 69 belongs to page 2, which is beyond the count, so
        // selectPage returns false and current stays 1.
        EXPECT_TRUE (pages.findPageSelectButton (LaunchpadButtonCode (9, 7))->selectPage (pages.getNumPages(), current));
        EXPECT_EQ (current, 1);
        EXPECT_FALSE (pages.findPageSelectButton (LaunchpadButtonCode (9, 6))->selectPage (pages.getNumPages(), current));
        EXPECT_EQ (current, 1);
    }

    TEST_F (PadBindings, BindingRulesAndTheActiveClip)
    {
        auto* a = addClip (5.0);
        auto* b = addClip (2.0);
        auto* cell = pages.getCell (0, 4, 4);

        // A repeat of a clip, by pointer or by id, is ignored, and so are id 0 and a null clip.
        // Only a and b end up bound.
        cell->addClip (a);
        cell->addClip (b->id);
        cell->addClip (a->id);
        cell->addClip ((juce::int64) 0);
        cell->addClip ((Clip*) nullptr);

        EXPECT_EQ (cell->clipIds, (std::vector<juce::int64> { a->id, b->id }));
        // The mark goes to the clip bound into the empty cell. b, bound later, does not take it,
        // even though b starts earlier.
        EXPECT_TRUE (isActiveOn (a, cell));
        EXPECT_TRUE (b->activePads.empty());
        // clipIds keeps binding order, but getClips sorts by start, so b at 2.0 comes before a at
        // 5.0.
        EXPECT_EQ (cell->getClips(), (std::vector<Clip*> { b, a })); // by start time

        cell->removeClip (a->id);
        // Unbinding a takes the cell out of a's activePads.
        EXPECT_TRUE (a->activePads.empty());
        EXPECT_EQ (cell->clipIds, (std::vector<juce::int64> { b->id }));

        cell->addClip (a);
        cell->clear();
        EXPECT_TRUE (cell->clipIds.empty());
        // clear unbinds every clip and also drops the mark it held.
        EXPECT_TRUE (a->activePads.empty());

        // A cell without a registry stores ids but resolves none.
        PadBindingCell loose;
        loose.addClip (a->id);
        EXPECT_TRUE (loose.contains (a->id));
        // With no registry, the stored id resolves to no clip, so the cell reads as empty even
        // though contains still finds the id.
        EXPECT_TRUE (loose.isEmpty());
        EXPECT_TRUE (loose.clipIds.empty()); // pruned
    }

    TEST_F (PadBindings, DeletedClipsArePrunedOnRead)
    {
        auto* a = addClip (0.0);
        auto* b = addClip (3.0);
        auto* cell = pages.getCell (1, 1, 1);
        cell->addClip (a);
        cell->addClip (b);
        const auto bId = b->id;

        // removeClip hands back ownership, and reset destroys a. The cell still holds a's id until
        // its next read.
        track->removeClip (a).reset();
        // Reading resolves each id, drops the one that no longer finds a clip, and returns only b.
        // The stored ids shrink to match.
        EXPECT_EQ (cell->getClips(), (std::vector<Clip*> { b }));
        EXPECT_EQ (cell->clipIds, (std::vector<juce::int64> { bId }));
        EXPECT_FALSE (cell->isEmpty());
    }

    TEST_F (PadBindings, EqualStartsKeepTheirBindingOrder)
    {
        std::vector<Clip*> clips;
        auto* cell = pages.getCell (0, 2, 2);
        for (int i = 0; i < 12; ++i)
        {
            clips.push_back (addClip (1.0));
            cell->addClip (clips.back());
        }

        // All twelve clips start at 1.0, so sorting by start must be stable and keep them in the
        // order they were bound.
        EXPECT_EQ (cell->getClips(), clips);
    }

    TEST_F (PadBindings, FindButtonsAndTheMemoRoundTrip)
    {
        auto* clip = addClip (0.0);
        pages.getCell (1, 3, 2)->addClip (clip);
        pages.getCell (0, 1, 7)->addClip (clip);

        const auto found = pages.findButtonsForClip (clip->id);
        ASSERT_EQ (found.size(), 2u);
        // Results come in page order, not binding order: the page-0 binding made second is listed
        // first. Its index is 10·7 + 1 = 71.
        EXPECT_EQ (found[0], PageButton (0, 1, 7));
        EXPECT_EQ (found[0].index, 71);
        EXPECT_EQ (found[1], PageButton (1, 3, 2));
        EXPECT_EQ (found[1].index, 23);

        auto* other = addClip (4.0);
        pages.getCell (1, 3, 2)->addClip (other);

        ClipBindingMemo memo;
        // Unbinds the clip from every cell and remembers each page and pad so that rebind can
        // restore them.
        memo.unbindAndRemember (pages, clip->id);
        EXPECT_TRUE (pages.findButtonsForClip (clip->id).empty());
        EXPECT_TRUE (clip->activePads.empty());

        // rebind consumes what it remembered, leaving the memo empty.
        memo.rebind (pages);
        EXPECT_TRUE (memo.pads.empty());
        // Rebinding appends clip after other, which stays first in the shared cell.
        EXPECT_EQ (pages.getCell (1, 3, 2)->clipIds, (std::vector<juce::int64> { other->id, clip->id }));
        EXPECT_TRUE (isActiveOn (clip, pages.getCell (0, 1, 7))); // that cell had been emptied
        // other already occupied (1, 3, 2), so clip is not the marked clip there.
        EXPECT_FALSE (isActiveOn (clip, pages.getCell (1, 3, 2)));

        // A remembered page that is gone by the undo is skipped.
        memo.unbindAndRemember (pages, clip->id);
        // Page 1 is removed after the memo recorded it, so rebind restores only the page-0 pad.
        pages.removePage (1);
        memo.rebind (pages);
        EXPECT_EQ (pages.findButtonsForClip (clip->id), (std::vector<PageButton> { PageButton (0, 1, 7) }));
    }

    // Removing a middle page must drop its cells from every clip's activePads, and must leave the
    // cells of later pages valid under their new index.
    TEST_F (PadBindings, RemovingAPageLeavesNoClipPointingIntoIt)
    {
        pages.addPage();
        auto* a = addClip (0.0);
        auto* b = addClip (1.0);
        pages.getCell (0, 1, 1)->addClip (a);
        pages.getCell (1, 2, 2)->addClip (a);
        pages.getCell (1, 3, 3)->addClip (b);
        pages.getCell (2, 4, 4)->addClip (b);

        EXPECT_TRUE (pages.removePage (1)); // a page in the middle
        EXPECT_EQ (a->activePads, (std::vector<PadBindingCell*> { pages.getCell (0, 1, 1) }));
        // b was marked on (1,3,3) and (2,4,4). Only the second survives, now on page 1.
        EXPECT_EQ (b->activePads, (std::vector<PadBindingCell*> { pages.getCell (1, 4, 4) }));

        // The page that moved down answers to its new index.
        EXPECT_EQ (pages.getCell (1, 4, 4)->page, 1);
        EXPECT_EQ (pages.findButtonsForClip (b->id), (std::vector<PageButton> { PageButton (1, 4, 4) }));
    }

    TEST_F (PadBindings, CopiedClipCarriesSettingsLightAndPads)
    {
        LightEffectCollection collection (true);
        auto* effect = collection.insertEffect (createNewLightEffect(), 0);

        sound.start = 0.5;
        sound.end = 2.5;
        sound.media.name = "song";
        auto* clip = addClip (3.0);
        clip->setLightContent (effect);
        clip->setLightLength (0.75);
        clip->trigger.multiButtonMode = ClipTriggerSettings::all;
        clip->volume = 0.5;
        LightParameters params;
        params.reverse = true;
        clip->setLightParameters (params);

        for (int p = 2; p < 6; ++p)
            pages.addPage();
        pages.getCell (5, 2, 2)->addClip (clip);
        pages.getCell (0, 6, 6)->addClip (clip);

        // The copy takes the trim from the sound's start and end (0.5 and 2.5), the clip's start
        // of 3.0, the effect's id rather than the effect, and both bound pads.
        const auto copy = makeCopiedClip (*clip, 0, pages);
        EXPECT_EQ (copy.media.name, "song");
        EXPECT_EQ (copy.trimStart, 0.5);
        EXPECT_EQ (copy.trimEnd, 2.5);
        EXPECT_EQ (copy.startPosition, 3.0);
        EXPECT_EQ (copy.lightContent.effectId, effect->id);
        EXPECT_EQ (copy.boundPads.size(), 2u);

        // Page 5 is gone before the paste, so restoreBindings can only restore the page-0 pad.
        pages.removePage (5);
        auto* pasted = addClip (10.0);
        // applyTo looks the effect id up in the given collection to reattach the effect itself.
        copy.applyTo (*pasted, collection);
        copy.restoreBindings (*pasted, pages);

        EXPECT_EQ (pasted->getLightEffect(), effect);
        EXPECT_TRUE (pasted->light.parameters.reverse);
        EXPECT_EQ (pasted->lightLength, 0.75);
        EXPECT_EQ (pasted->volume, 0.5);
        // The trigger settings compare equal as a whole, multi-button mode included.
        EXPECT_EQ (pasted->trigger, clip->trigger);
        EXPECT_EQ (pages.findButtonsForClip (pasted->id), (std::vector<PageButton> { PageButton (0, 6, 6) }));

        // An effect the collection does not hold is kept as a reference only.
        LightEffectCollection empty;
        auto* elsewhere = addClip (20.0);
        // With no match in the collection, the pasted clip has no effect object but still holds
        // the copied id.
        copy.applyTo (*elsewhere, empty);
        EXPECT_EQ (elsewhere->getLightEffect(), nullptr);
        EXPECT_EQ (elsewhere->getLightEffectId(), effect->id);
    }

    TEST (ProjectClipboards, SpansAndPasteCounts)
    {
        // Each clip's length is trimEnd − trimStart, so the clip ends at its start plus length on
        // the timeline.
        const auto clipAt = [] (int track, double start, double length)
        {
            CopiedClip c;
            c.trackIndex = track;
            c.startPosition = start;
            c.trimStart = 1.0;
            c.trimEnd = 1.0 + length;
            return c;
        };

        ProjectClipboards clipboards;
        EXPECT_EQ (clipboards.getCopiedClipsSpan(), 0.0);

        clipboards.clipPasteCount = 3;
        clipboards.setCopiedClips ({ clipAt (0, 0.0, 2.0), clipAt (0, 10.0, 1.0), clipAt (1, 4.0, 3.0) });
        // Setting new clips resets the paste count to 0.
        EXPECT_EQ (clipboards.clipPasteCount, 0);
        // The span runs from the earliest start to the latest end across all tracks: the clips at
        // 0–2, 10–11 and 4–7 give 11 − 0 = 11.
        EXPECT_DOUBLE_EQ (clipboards.getCopiedClipsSpan(), 11.0);

        clipboards.setCopiedClips ({ clipAt (2, 5.0, -4.0) }); // an end below the start counts as the start
        EXPECT_EQ (clipboards.getCopiedClipsSpan(), 0.0);

        CopiedLightPlacement a, b;
        a.start = 1.0; a.length = 1.0; a.trackIndex = 0;
        b.start = 2.0; b.length = 2.5; b.trackIndex = 0;
        clipboards.lightPlacementPasteCount = 2;
        clipboards.setCopiedLightPlacements ({ a, b });
        EXPECT_EQ (clipboards.lightPlacementPasteCount, 0);
        // The placements at 1–2 and 2–4.5 give 4.5 − 1 = 3.5, and setting them resets that paste
        // count too.
        EXPECT_DOUBLE_EQ (clipboards.getCopiedLightPlacementsSpan(), 3.5);
    }
} // namespace
} // namespace corvane
