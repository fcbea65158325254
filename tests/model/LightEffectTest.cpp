/*
 * Checks LightEffect and the types it is built from: LightFrame pixels, LightTrack clips and
 * LightTrackList naming. It covers new-effect defaults, how a pinned end sets the duration, how
 * markChanged travels up the parent chain and stales the bake, and deep versions through
 * placements and cycles. It also covers caching of the whole-effect bake, frame and palette slot
 * handling, id regeneration, placement counting, clip lookup and removal by time, and track
 * renumbering. Each test builds its own objects, so nothing is shared between them.
 */
#include "model/LightEffect.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{
    // A new effect starts with one track, one palette slot numbered 1 holding opaque red across
    // the whole effect, a 2-second duration, press origin x of 5 and a non-null id.
    TEST (LightEffect, NewEffectHasOneTrackOneRedSlotAndLastsTwoSeconds)
    {
        auto effect = createNewLightEffect();
        EXPECT_EQ (effect->tracks.getNumTracks(), 1);
        ASSERT_EQ (effect->palette.size(), 1);
        EXPECT_EQ (effect->palette[0].number, 1);
        EXPECT_EQ (effect->palette[0].effect.sourceColour.getARGB(), 0xffff0000u);
        EXPECT_TRUE (effect->palette[0].effect.spansEffect);
        EXPECT_EQ (effect->duration, 2.0);
        EXPECT_EQ (effect->pressOriginX, 5);
        EXPECT_FALSE (effect->id.isNull());
        // Two new effects never share an id.
        EXPECT_NE (effect->id, createNewLightEffect()->id);
    }

    // The duration is the larger of the pin and the content end. A pin equal to the old content
    // end moves with it: pin 3, clip moved to end at 2 gives duration 2 and pin 2. Any other pin
    // stays put: pin 5, content end 4 gives 5.
    TEST (LightEffect, PinnedEndFollowsContentOnlyWhenItSatAtTheEnd)
    {
        struct Case { const char* name; std::optional<double> pin; double movedEnd, expectedDuration; std::optional<double> expectedPin; };
        const Case cases[] = {
            { "pinned at content end follows growth", 3.0, 4.0, 4.0, 4.0 },
            { "pinned at content end follows shrink",  3.0, 2.0, 2.0, 2.0 },
            { "pinned elsewhere stays",                5.0, 4.0, 5.0, 5.0 },
            { "pinned before content end",             1.0, 4.0, 4.0, 1.0 },
            { "no pin",                                std::nullopt, 4.0, 4.0, std::nullopt },
        };

        for (auto& c : cases)
        {
            LightEffect effect;
            auto* track = effect.tracks.addNewTrack();
            // The clip runs 1.0 to 3.0, and updateDuration makes the duration 3.0 before pinning,
            // so a pin of 3.0 sits exactly at the content end.
            auto* clip = track->createClip (nullptr, 1.0, 2.0);
            effect.updateDuration();
            effect.setPinnedEnd (c.pin);

            // Moving the start to movedEnd - 2 makes the 2-second clip end at movedEnd, for
            // example start 2.0 for an end of 4.0.
            clip->start = c.movedEnd - 2.0;
            // markChanged is what recomputes duration and pin here; no updateDuration call
            // follows.
            effect.markChanged();
            EXPECT_DOUBLE_EQ (effect.duration, c.expectedDuration) << c.name;
            EXPECT_EQ (effect.pinnedEnd, c.expectedPin) << c.name;
        }
    }

    TEST (LightEffect, EmptyingAPinnedEffectKeepsThePinnedDuration)
    {
        LightEffect effect;
        auto* track = effect.tracks.addNewTrack();
        auto* clip = track->createClip (nullptr, 0.0, 3.0);
        effect.setPinnedEnd (3.0);
        // With the only clip gone the content ends at 0, yet the pin of 3.0 keeps the duration at
        // 3.0.
        track->removeClip (clip);
        effect.updateDuration();
        EXPECT_EQ (effect.duration, 3.0);

        // Zero, negative, NaN and infinite pins clear the pin, and the empty effect falls back to
        // a 2.0 duration.
        for (auto bad : { 0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
        {
            effect.setPinnedEnd (bad);
            EXPECT_FALSE (effect.pinnedEnd.has_value()) << bad;
            EXPECT_EQ (effect.duration, 2.0);
        }
    }

    // markChanged on a deep effect clears originId on it and on every ancestor through the parent
    // pointers, but leaves the top's changeCounter alone. It also sets the changed effect's root
    // bakedVersion to -1, the value meaning no current bake.
    TEST (LightEffect, MarkChangedClearsOriginsUpTheParentChainAndStalesTheBake)
    {
        LightEffect top;
        auto* child = top.addSubEffect (std::make_unique<LightEffect> ("child"));
        auto* grandchild = child->addSubEffect (std::make_unique<LightEffect> ("grandchild"));
        for (auto* e : { &top, child, grandchild })
            e->setOriginId (juce::Uuid());

        // Any value other than -1 works here, so the reset is visible.
        grandchild->rootPlacement.bakedVersion = 3;
        const auto before = top.changeCounter;
        grandchild->markChanged();

        EXPECT_TRUE (top.originId.isNull());
        EXPECT_TRUE (child->originId.isNull());
        EXPECT_TRUE (grandchild->originId.isNull());
        EXPECT_EQ (top.changeCounter, before);
        EXPECT_EQ (grandchild->parent, child);
        EXPECT_EQ (grandchild->rootPlacement.bakedVersion, -1);

        // removeSubEffect returns ownership and clears the removed effect's parent; a second
        // removal of the same effect finds nothing and returns nullptr.
        auto removed = top.removeSubEffect (child);
        EXPECT_EQ (removed.get(), child);
        EXPECT_EQ (child->parent, nullptr);
        EXPECT_EQ (top.removeSubEffect (child), nullptr);
    }

    TEST (LightEffect, DeepVersionRisesWhenAnyReachedEffectChanges)
    {
        // The holder has been edited many times, the sub-effect rarely: the sub-effect's next edit
        // must still move the holder's deep version, or bakes of the holder would never refresh.
        LightEffect holder;
        // sub is both owned by holder and placed on holder's track, so holder's deep version must
        // reach it through the placement.
        auto* sub = holder.addSubEffect (std::make_unique<LightEffect> ("sub"));
        holder.tracks.addNewTrack()->createClip (sub, 0.0, 1.0);
        // Five edits put holder's own counter well above sub's.
        for (int i = 0; i < 5; ++i)
            holder.markChanged();

        const auto baked = holder.getDeepVersion();
        sub->markChanged();
        EXPECT_GT (holder.getDeepVersion(), baked);

        // Also through a library effect placed (not owned) two levels down.
        LightEffect library;
        // library has no parent; only sub's clip reaches it, two levels below holder.
        sub->tracks.addNewTrack()->createClip (&library, 0.0, 1.0);
        const auto before = holder.getDeepVersion();
        library.markChanged();
        EXPECT_GT (holder.getDeepVersion(), before);
    }

    // a and b place each other and a places itself, so the walk behind getDeepVersion must stop on
    // effects already seen. Both results equal b's counter after its latest change.
    TEST (LightEffect, DeepVersionOfACycleIsFinite)
    {
        LightEffect a, b;
        a.tracks.addNewTrack()->createClip (&b, 0.0, 1.0);
        b.tracks.addNewTrack()->createClip (&a, 0.0, 1.0);
        a.tracks.getTrack (0)->createClip (&a, 1.0, 1.0);
        b.markChanged();

        EXPECT_EQ (a.getDeepVersion(), b.changeCounter);
        EXPECT_EQ (b.getDeepVersion(), b.changeCounter);
    }

    TEST (LightEffect, WholeEffectBakeFollowsDurationAndEdits)
    {
        auto effect = createNewLightEffect();
        // getBakedShared bakes on demand: the root placement's content is the effect itself, its
        // length is the 2.0 duration, and bakedVersion records the deep version used.
        const auto first = effect->getBakedShared();
        ASSERT_NE (first, nullptr);
        EXPECT_EQ (effect->rootPlacement.content, effect.get());
        EXPECT_EQ (effect->rootPlacement.length, 2.0);
        EXPECT_EQ (effect->rootPlacement.bakedVersion, effect->getDeepVersion());
        EXPECT_EQ (effect->getBakedShared(), first); // current: not baked again

        // A 3-second clip lengthens the content, and markChanged stales the bake, so the next call
        // builds a new bake with length 3.0.
        effect->tracks.getTrack (0)->createClip (nullptr, 0.0, 3.0);
        effect->markChanged();
        const auto second = effect->getBakedShared();
        EXPECT_NE (second, first);
        EXPECT_EQ (effect->rootPlacement.length, 3.0);
        EXPECT_EQ (&effect->getBaked(), second.get());

        // A placement with no content shares the single empty bake, with no frames and an invalid
        // thumbnail.
        LightPlacement nothing;
        EXPECT_EQ (nothing.getBakedShared(), LightPlacement::getEmptyBake());
        EXPECT_TRUE (nothing.getBakedEffect().frames.empty());
        EXPECT_FALSE (nothing.getBakedEffect().thumbnail.valid);
    }

    TEST (LightEffect, FramesSlotsAndLookups)
    {
        LightEffect effect;
        effect.addFrame (std::make_unique<LightFrame> ("a"));
        effect.addFrame (std::make_unique<LightFrame> ("b"));
        // addNewFrame ignores the given name and names the frame from the count after adding, so
        // the third frame becomes "Frame 3"; addFrame keeps the names given.
        auto* third = effect.addNewFrame (std::make_unique<LightFrame> ("ignored"));
        EXPECT_EQ (third->name, "Frame 3");
        EXPECT_GT (effect.changeCounter, 0);
        EXPECT_EQ (effect.findFrameById (third->id), third);
        EXPECT_EQ (effect.addFrame (nullptr), nullptr);

        LightFrame stranger;
        // A frame the effect does not own is refused with nullptr; removing an owned frame returns
        // it and drops it from id lookups.
        EXPECT_EQ (effect.removeFrame (&stranger), nullptr);
        const auto thirdId = third->id;
        EXPECT_EQ (effect.removeFrame (third).get(), third);
        EXPECT_EQ (effect.findFrameById (thirdId), nullptr);

        const auto first = effect.addPaletteSlot();
        const auto second = effect.addPaletteSlot();
        // Slots are numbered in the order they are added, so the second one is 2.
        EXPECT_EQ (effect.findPaletteSlot (second)->number, 2);

        ColourEffect gradient (juce::Colours::green);
        gradient.source = ColourEffect::gradient;
        gradient.modifiers.add ({ ColourModifier::fadeIn, 5.0, ColourModifier::linear });
        const juce::Uuid song;
        // setPaletteSlot finds the slot by id and stores the song link and the colour effect,
        // adding two gradient stops and bringing the 5.0 fade length down to 1.0; an unknown slot
        // id returns false.
        EXPECT_TRUE (effect.setPaletteSlot (first, song, gradient));
        EXPECT_FALSE (effect.setPaletteSlot (juce::Uuid(), song, gradient));
        const auto* slot = effect.findPaletteSlot (first);
        EXPECT_EQ (slot->songColour, song);
        EXPECT_EQ (slot->effect.stops.size(), 2);
        EXPECT_EQ (slot->effect.modifiers[0].length, 1.0);

        // The press origin is clamped into 1..8, so 0 becomes 1 and 12 becomes 8.
        effect.setPressOrigin (0, 12);
        EXPECT_EQ (effect.pressOriginX, 1);
        EXPECT_EQ (effect.pressOriginY, 8);
    }

    // regenerateIds gives the effect and its sub-effects new ids and clears their tags, while
    // frame ids and palette slot ids stay the same.
    TEST (LightEffect, RegenerateIdsRenewsEffectsButKeepsSlotsAndFrames)
    {
        auto effect = createNewLightEffect();
        auto* sub = effect->addSubEffect (std::make_unique<LightEffect> ("sub"));
        auto* frame = effect->addFrame (std::make_unique<LightFrame> ("f"));
        effect->setTags ({ juce::Uuid() });
        sub->setTags ({ juce::Uuid() });
        const auto oldId = effect->id, oldSubId = sub->id, frameId = frame->id;
        const auto slotId = effect->palette[0].slotId;

        effect->regenerateIds();
        EXPECT_NE (effect->id, oldId);
        EXPECT_NE (sub->id, oldSubId);
        EXPECT_TRUE (effect->tags.isEmpty());
        EXPECT_TRUE (sub->tags.isEmpty());
        EXPECT_EQ (frame->id, frameId);
        EXPECT_EQ (effect->palette[0].slotId, slotId);
    }

    // Only clips on this effect's own tracks count: the frame placement inside other is not
    // reached, and a null target counts 0 even though an empty clip sits at 3.0.
    TEST (LightEffect, CountPlacementsOnOwnTracksOnly)
    {
        LightEffect effect, other;
        LightFrame frame;
        auto* track = effect.tracks.addNewTrack();
        track->createClip (&frame, 0.0, 1.0);
        track->createClip (&frame, 1.0, 1.0);
        track->createClip (&other, 2.0, 1.0);
        track->createClip (nullptr, 3.0, 1.0);
        other.tracks.addNewTrack()->createClip (&frame, 0.0, 1.0);

        EXPECT_EQ (effect.countPlacementsOf (&frame), 2);
        EXPECT_EQ (effect.countPlacementsOf (&other), 1);
        EXPECT_EQ (effect.countPlacementsOf (nullptr), 0);
    }

    // Pixels are keyed by x, y and the border flag. The border pixel at (3, 4) is separate from
    // the grid pixel there, and the third call replaces the grid pixel's slot, leaving two pixels.
    TEST (LightFrame, PixelsAndDuplicates)
    {
        LightFrame frame ("Frame");
        const juce::Uuid a, b;
        frame.setPixel (3, 4, a, false);
        frame.setPixel (3, 4, a, true);
        frame.setPixel (3, 4, b, false);
        ASSERT_EQ (frame.pixels.size(), 2);
        EXPECT_EQ (frame.findPixel (3, 4, false)->slotId, b);
        EXPECT_EQ (frame.findPixel (3, 4, true)->slotId, a);
        EXPECT_EQ (frame.findPixel (4, 3, false), nullptr);

        // duplicate copies the name and pixels but gives the copy a new id.
        auto copy = frame.duplicate();
        EXPECT_EQ (copy->name, "Frame");
        EXPECT_NE (copy->id, frame.id);
        EXPECT_EQ (copy->pixels, frame.pixels);

        EXPECT_TRUE (frame.removePixel (3, 4, true));
        EXPECT_FALSE (frame.removePixel (3, 4, true));
        EXPECT_EQ (frame.pixels.size(), 1);
    }

    // findClipAt covers start up to but not including the end, so at 2.0 clip a no longer matches
    // and b has not begun. At 2.6 both b and d cover the time and the first in the list wins.
    TEST (LightTrack, FindAndRemoveInRange)
    {
        LightTrack track;
        auto* a = track.createClip (nullptr, 1.0, 1.0);       // 1 .. 2
        auto* b = track.createClip (nullptr, 2.0000005, 1.0); // barely after 2
        auto* c = track.createClip (nullptr, 3.0, 1.0);
        auto* d = track.createClip (nullptr, 2.5, 1.0);

        EXPECT_EQ (track.findClipAt (1.0), a);
        EXPECT_EQ (track.findClipAt (2.0), nullptr); // a's end is not inside a
        EXPECT_EQ (track.findClipAt (2.6), b);       // first in list order

        std::vector<std::pair<LightClip*, double>> received;
        // Only b lies wholly inside 2.0 to 3.0000005. c overlaps the range's end but runs to 4.0
        // and stays, and d is kept because it is listed. The callback receives ownership and the
        // clip's start.
        track.removeClipsInRange (2.0, 3.0000005, { d },
                                  [&] (std::unique_ptr<LightClip> clip, double start) { received.emplace_back (clip.release(), start); });

        ASSERT_EQ (received.size(), 1u);
        EXPECT_EQ (received[0].first, b);
        EXPECT_EQ (received[0].second, 2.0000005);
        // The callback released the clip into a raw pointer, so the test deletes it.
        delete received[0].first;
        EXPECT_EQ (track.getNumItems(), 3); // a ends at 2, c starts at 3, d kept
        EXPECT_TRUE (track.clips.contains (c));

        // A null callback is accepted; every clip inside the range is removed all the same.
        track.removeClipsInRange (0.0, 10.0, {}, nullptr);
        EXPECT_EQ (track.getNumItems(), 0);
        EXPECT_EQ (track.getItem (0), nullptr);
    }

    // Default names come from the 1-based position, and new tracks use the overlay blend mode.
    // After removing the first track the rest are renumbered, "Track 2" becoming "Track 1" at
    // index 0, while a custom name such as "Sparkles" stays.
    TEST (LightTrackList, RenumbersNamesAndKeepsCustomOnes)
    {
        LightTrackList list;
        auto* first = list.addNewTrack();
        auto* second = list.addNewTrack();
        auto* third = list.addNewTrack();
        third->setName ("Sparkles");
        EXPECT_EQ (second->name, "Track 2");
        EXPECT_EQ (second->blendMode, LightTrack::overlay);

        auto removed = list.removeTrack (first);
        EXPECT_EQ (second->index, 0);
        EXPECT_EQ (second->name, "Track 1");
        EXPECT_EQ (third->name, "Sparkles");
        EXPECT_EQ (list.getTrack (-1), nullptr);
        EXPECT_EQ (list.getTrack (2), nullptr);

        // An insert index past the end is clamped to the end, and the default name follows the new
        // position, "Track 3".
        list.insertTrack (std::move (removed), 99);
        EXPECT_EQ (list.getTrack (2), first);
        EXPECT_EQ (first->name, "Track 3");
        EXPECT_EQ (list.removeTrack (nullptr), nullptr);
    }
} // namespace
} // namespace corvane
