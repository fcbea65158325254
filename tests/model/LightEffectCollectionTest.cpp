/*
 * Checks the behaviour of LightEffectCollection that other code relies on. A collection always
 * keeps a permanent tag group, finds tags and groups by id, filters effects by the selected tags,
 * and inserts, finds and removes effects with index clamping and searches through sub-effects. It
 * also walks effects in pre-order, counts placements, normalises song colours and builds colour
 * substitutions. Two helpers build tag groups with fresh ids and append effects, and each test
 * builds its own collection, so no state passes between tests.
 */
#include "model/LightEffectCollection.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{
    // Each call to juce::Uuid() makes a new id, so every group and tag built here is distinct even
    // when two share a name; permanent defaults to false so the group counts as user-made.
    LightTagGroup makeGroup (const juce::String& name, std::initializer_list<const char*> tags, bool permanent = false)
    {
        LightTagGroup group;
        group.groupId = juce::Uuid();
        group.groupName = name;
        group.permanent = permanent;
        for (auto* t : tags)
            group.tags.add ({ juce::Uuid(), t });
        return group;
    }

    // Inserting at getNumEffects() appends at the end; the returned raw pointer stays owned by the
    // collection.
    LightEffect* addEffect (LightEffectCollection& c, const juce::String& name)
    {
        return c.insertEffect (std::make_unique<LightEffect> (name), c.getNumEffects());
    }

    TEST (LightEffectCollection, AlwaysHoldsAPermanentGroup)
    {
        LightEffectCollection collection;
        // A fresh collection holds exactly one group, the permanent "Tags" one, and is not a song
        // collection.
        ASSERT_EQ (collection.tagGroups.size(), 1);
        EXPECT_TRUE (collection.tagGroups[0].permanent);
        EXPECT_EQ (collection.tagGroups[0].groupName, "Tags");
        EXPECT_FALSE (collection.isSongCollection);

        // The supplied list has no permanent group, so the existing one stays in front: two groups
        // in gives three, with the new ones from index 1 on.
        collection.setTagGroups ({ makeGroup ("Colour", { "Red" }), makeGroup ("Shape", { "Square" }) });
        ASSERT_EQ (collection.tagGroups.size(), 3);
        EXPECT_TRUE (collection.tagGroups[0].permanent);
        EXPECT_EQ (collection.tagGroups[1].groupName, "Colour");

        // This list already holds a permanent group ("Mine"), so it is taken exactly as given and
        // nothing is added in front.
        const auto kept = juce::Array<LightTagGroup> { makeGroup ("A", {}), makeGroup ("Mine", {}, true) };
        collection.setTagGroups (kept);
        EXPECT_EQ (collection.tagGroups, kept);

        // clear() goes back to the single permanent group.
        collection.clear();
        EXPECT_EQ (collection.tagGroups.size(), 1);
        EXPECT_TRUE (collection.tagGroups[0].permanent);
    }

    TEST (LightEffectCollection, TagLookups)
    {
        LightEffectCollection collection;
        collection.setTagGroups ({ makeGroup ("Colour", { "Red", "Blue" }) });
        // Index 1 because setTagGroups kept the permanent group at 0; a reference lets the pointer
        // checks below show that lookups return the stored group, not a copy.
        auto& colour = collection.tagGroups.getReference (1);
        const auto blue = colour.tags[1].tagId;

        EXPECT_EQ (collection.findTag (blue)->tagName, "Blue");
        EXPECT_EQ (collection.findGroupOfTag (blue), &colour);
        EXPECT_EQ (collection.findGroup (colour.groupId), &colour);
        // A new id matches no tag, and the null id matches none within a group either.
        EXPECT_EQ (collection.findTag (juce::Uuid()), nullptr);
        EXPECT_EQ (colour.findTag (juce::Uuid::null()), nullptr);
        EXPECT_EQ (colour.findTagByName ("Red")->tagId, colour.tags[0].tagId);
        EXPECT_EQ (colour.findTagByName ("Green"), nullptr);

        auto* effect = addEffect (collection, "e");
        // A tag counts as in use only once some effect carries it.
        EXPECT_FALSE (collection.isTagInUse (blue));
        effect->setTags ({ blue });
        EXPECT_TRUE (collection.isTagInUse (blue));
    }

    // Filter rule as checked below: selected tags in one group are alternatives, every group with
    // a selection must match, ids found in no group are dropped, and with nothing left to match
    // every effect passes, including untagged ones, in collection order.
    TEST (LightEffectCollection, TagFilters)
    {
        LightEffectCollection collection;
        collection.setTagGroups ({ makeGroup ("Colour", { "Red", "Blue" }), makeGroup ("Shape", { "Square" }) });
        const auto red = collection.tagGroups[1].tags[0].tagId;
        const auto blue = collection.tagGroups[1].tags[1].tagId;
        const auto square = collection.tagGroups[2].tags[0].tagId;
        // A new id that belongs to no group, used to show unknown ids are ignored.
        const juce::Uuid stray;

        auto* redOnly = addEffect (collection, "red");
        auto* blueOnly = addEffect (collection, "blue");
        auto* redSquare = addEffect (collection, "red square");
        auto* plain = addEffect (collection, "plain");
        redOnly->setTags ({ red });
        blueOnly->setTags ({ blue });
        // The tags are given out of group order, which must not change the match.
        redSquare->setTags ({ square, red });

        struct Case { const char* name; juce::Array<juce::Uuid> selected; juce::Array<LightEffect*> expected; };
        const Case cases[] = {
            { "nothing selected",       {}, { redOnly, blueOnly, redSquare, plain } },
            { "alternatives in a group", { red, blue }, { redOnly, blueOnly, redSquare } },
            { "all groups required",    { red, square }, { redSquare } },
            { "unknown id ignored",     { stray }, { redOnly, blueOnly, redSquare, plain } },
            { "unknown plus known",     { stray, blue }, { blueOnly } },
        };

        for (auto& c : cases)
            EXPECT_EQ (filterEffectsByTags (c.selected, collection), c.expected) << c.name;
    }

    // Insert positions are clamped, so -4 puts "a" first and 99 puts "c" last, and a null effect
    // is refused with nullptr.
    TEST (LightEffectCollection, InsertFindRemoveAndContain)
    {
        LightEffectCollection collection;
        auto* b = addEffect (collection, "b");
        auto* a = collection.insertEffect (std::make_unique<LightEffect> ("a"), -4);
        auto* c = collection.insertEffect (std::make_unique<LightEffect> ("c"), 99);
        EXPECT_EQ (collection.getEffect (0), a);
        EXPECT_EQ (collection.getEffect (1), b);
        EXPECT_EQ (collection.getEffect (2), c);
        EXPECT_EQ (collection.insertEffect (nullptr, 0), nullptr);

        auto* sub = b->addSubEffect (std::make_unique<LightEffect> ("sub"));
        auto* subsub = sub->addSubEffect (std::make_unique<LightEffect> ("subsub"));
        // findEffect looks only at top-level effects, while findEffectDeep reaches sub-effects at
        // any depth.
        EXPECT_EQ (collection.findEffect (sub->id), nullptr);
        EXPECT_EQ (collection.findEffectDeep (subsub->id), subsub);
        EXPECT_EQ (collection.findEffect (juce::Uuid::null()), nullptr);
        EXPECT_EQ (collection.findEffectDeep (juce::Uuid::null()), nullptr);

        EXPECT_TRUE (collection.contains (subsub));
        LightEffect outsider;
        EXPECT_FALSE (collection.contains (&outsider));
        EXPECT_FALSE (collection.contains (nullptr));

        // Index 3 is one past the end after three inserts; out-of-range indices give nullptr
        // rather than removing anything.
        EXPECT_EQ (collection.removeEffectAt (3), nullptr);
        EXPECT_EQ (collection.removeEffectAt (-1), nullptr);
        // removeEffect hands ownership back, so b and its sub-effects stay alive through removed
        // while the collection no longer contains them.
        auto removed = collection.removeEffect (b);
        EXPECT_EQ (removed.get(), b);
        EXPECT_FALSE (collection.contains (subsub));
        EXPECT_EQ (collection.removeEffect (b), nullptr);
        EXPECT_EQ (collection.getNumEffects(), 2);
    }

    // forEachEffect visits each parent before its sub-effects, depth first, then moves to the next
    // top-level effect.
    TEST (LightEffectCollection, WalksPreOrderAndCountsPlacements)
    {
        LightEffectCollection collection;
        auto* one = addEffect (collection, "1");
        auto* oneA = one->addSubEffect (std::make_unique<LightEffect> ("1a"));
        oneA->addSubEffect (std::make_unique<LightEffect> ("1a-i"));
        one->addSubEffect (std::make_unique<LightEffect> ("1b"));
        addEffect (collection, "2");

        juce::StringArray order;
        collection.forEachEffect ([&] (LightEffect& e) { order.add (e.name); });
        EXPECT_EQ (order.joinIntoString (","), "1,1a,1a-i,1b,2");

        LightFrame frame;
        one->tracks.addNewTrack()->createClip (&frame, 0.0, 1.0);
        oneA->tracks.addNewTrack()->createClip (&frame, 0.0, 1.0);
        oneA->tracks.getTrack (0)->createClip (one, 1.0, 1.0);
        // Two clips place the frame (on "1" and on "1a"); the clip placing effect "1" is not a
        // frame placement.
        EXPECT_EQ (collection.countPlacementsOf (&frame), 2);

        std::vector<EffectPlacementRecord> found;
        // Only oneA's second clip places effect "1", so exactly one record comes back, naming oneA
        // as holder and starting at 1.0.
        collection.forEachEffect ([&] (LightEffect& e) { collectPlacementsOfEffect (e, one, found); });
        ASSERT_EQ (found.size(), 1u);
        EXPECT_EQ (found[0].holder, oneA);
        EXPECT_EQ (found[0].clip->start, 1.0);
    }

    // effectContains follows clip placements, not only owned sub-effects: root reaches leaf
    // through middle, every effect contains itself, and the middle-to-root cycle must still end.
    // leaf places nothing, so it reaches neither root nor the unrelated effect.
    TEST (LightEffectCollection, EffectContainsFollowsPlacementsAndSurvivesCycles)
    {
        LightEffect root, middle, leaf, stranger;
        root.tracks.addNewTrack()->createClip (&middle, 0.0, 1.0);
        middle.tracks.addNewTrack()->createClip (&leaf, 0.0, 1.0);
        middle.tracks.getTrack (0)->createClip (&root, 1.0, 1.0); // a cycle

        EXPECT_TRUE (effectContains (root, root));
        EXPECT_TRUE (effectContains (root, leaf));
        EXPECT_TRUE (effectContains (leaf, leaf));
        EXPECT_FALSE (effectContains (leaf, root));
        EXPECT_FALSE (effectContains (root, stranger));
    }

    // setSongColours numbers slots from 1 in list order and clears each slot's songColour link;
    // the gradient slot gains two stops and its 3.0 fade length comes down to 1.0.
    TEST (LightEffectCollection, SongColoursAreNumberedUnlinkedAndNormalised)
    {
        PaletteSlot first, second;
        first.songColour = juce::Uuid();
        second.effect.source = ColourEffect::gradient;
        second.effect.modifiers.add ({ ColourModifier::fadeOut, 3.0, ColourModifier::linear });

        LightEffectCollection collection (true);
        collection.setSongColours ({ first, second });
        EXPECT_EQ (collection.songColours[0].number, 1);
        EXPECT_EQ (collection.songColours[1].number, 2);
        EXPECT_TRUE (collection.songColours[0].songColour.isNull());
        EXPECT_EQ (collection.songColours[1].effect.stops.size(), 2);
        EXPECT_EQ (collection.songColours[1].effect.modifiers[0].length, 1.0);
    }

    // Colours map by position from the first list to the second; green has no partner and gives a
    // default juce::Colour, and a colour outside the first list passes through unchanged.
    TEST (LightEffectCollection, ColourSubstitution)
    {
        const juce::Colour red (0xffff0000u), green (0xff00ff00u), blue (0xff0000ffu), white (0xffffffffu);
        const auto swap = makeColourSubstitution ({ red, green }, { blue });
        EXPECT_EQ (swap (red), blue);
        EXPECT_EQ (swap (green), juce::Colour());
        EXPECT_EQ (swap (white), white);
    }
} // namespace
} // namespace corvane
