/*
 * Tests LightParameterModel against a target whose callbacks are backed by a plain vector of
 * values that act as the placements. onRead copies the vector out, or fails once it is marked
 * gone. onCommit and onPreview record what they receive and write it back, so a later refresh
 * reads whatever was last sent. Together the tests cover normalisation ranges, one commit per edit
 * carrying every entry's before and after, edits that turn out to change nothing, bindings shared
 * across entries, trim text in seconds, and refresh after an outside change or a deletion.
 */
#include "modes/lights/LightParameterModel.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvane
{
namespace
{
using Values = std::vector<LightParameters>;

// A target over plain value sets that stand in for placements, recording every callback.
struct ModelFixture
{
    // When placementTarget is true, the fixture builds the PlacementLightParameterTarget subclass,
    // which the model exposes through getPlacementTarget and which can also read a parent palette.
    explicit ModelFixture (size_t count, bool placementTarget = false)
    {
        placements.resize (count);
        auto created = placementTarget ? std::make_unique<PlacementLightParameterTarget>()
                                       : std::make_unique<LightParameterTarget>();
        // A raw pointer is kept before ownership moves into the model, so tests can replace or
        // clear callbacks later.
        target = created.get();

        for (size_t i = 0; i < count; ++i)
            created->entries.push_back ({ 2.0, 2.0, placements[i] });

        created->onCommit = [this] (const Values& before, const Values& after)
        {
            commits.push_back ({ before, after });
            // Writing the committed values back lets later reads and comparisons behave as if real
            // placements had been updated.
            placements = after;
        };
        created->onPreview = [this] (const Values& values) { previews.push_back (values); placements = values; };
        created->onRead = [this] (Values& out)
        {
            // Returning false reports that the placements can no longer be read.
            if (gone)
                return false;
            out = placements;
            return true;
        };

        model = std::make_unique<LightParameterModel> (std::move (created));
        model->onValuesChanged = [this] { ++valuesChanged; };
        model->onTargetChanged = [this] { ++targetChanged; };
    }

    // Gives mutable access to the model's own entry, so a test can set raw, unnormalised values
    // without going through a setter.
    LightParameters& entry (size_t i) { return model->getEntries()[i].parameters; }

    Values placements;
    bool gone = false;
    LightParameterTarget* target = nullptr;
    std::unique_ptr<LightParameterModel> model;
    std::vector<std::pair<Values, Values>> commits;
    std::vector<Values> previews;
    int valuesChanged = 0, targetChanged = 0;
};

LightBinding bindingFor (const juce::Uuid& child, const juce::Uuid& parent)
{
    LightBinding b;
    b.childSlot = child;
    b.parentSlot = parent;
    return b;
}

TEST (LightParameterModel, NormalisationBringsEveryValueIntoItsRange)
{
    struct Case
    {
        const char* name;
        void (*set) (LightParameters&);
        void (*check) (const LightParameters&);
    };

    // Normalisation rules: trimStart stays at least 0.001 below trimEnd, so 0.9995 becomes 0.999,
    // crossed trims of 0.7 and 0.3 become 0.299, and 0 with 0 lifts the end to 0.001. Trims clamp
    // to 0..1. Rotation wraps modulo 4, so −1 becomes 3 and 5 becomes 1. Repeat clamps to 1..64
    // and brightness to 0..1.
    const Case cases[] = {
        { "trim start too close to the end",
          [] (LightParameters& p) { p.trimStart = 0.9995; p.trimEnd = 1.0; },
          [] (const LightParameters& p) { EXPECT_DOUBLE_EQ (p.trimStart, 0.999); EXPECT_DOUBLE_EQ (p.trimEnd, 1.0); } },
        { "both trims at 0 move the end",
          [] (LightParameters& p) { p.trimStart = 0.0; p.trimEnd = 0.0; },
          [] (const LightParameters& p) { EXPECT_DOUBLE_EQ (p.trimStart, 0.0); EXPECT_DOUBLE_EQ (p.trimEnd, 0.001); } },
        { "crossed trims",
          [] (LightParameters& p) { p.trimStart = 0.7; p.trimEnd = 0.3; },
          [] (const LightParameters& p) { EXPECT_DOUBLE_EQ (p.trimStart, 0.299); EXPECT_DOUBLE_EQ (p.trimEnd, 0.3); } },
        { "trims outside 0..1",
          [] (LightParameters& p) { p.trimStart = -1.0; p.trimEnd = 3.0; },
          [] (const LightParameters& p) { EXPECT_DOUBLE_EQ (p.trimStart, 0.0); EXPECT_DOUBLE_EQ (p.trimEnd, 1.0); } },
        { "rotation -1", [] (LightParameters& p) { p.rotationQuarters = -1; },
          [] (const LightParameters& p) { EXPECT_EQ (p.rotationQuarters, 3); } },
        { "rotation 4", [] (LightParameters& p) { p.rotationQuarters = 4; },
          [] (const LightParameters& p) { EXPECT_EQ (p.rotationQuarters, 0); } },
        { "rotation 5", [] (LightParameters& p) { p.rotationQuarters = 5; },
          [] (const LightParameters& p) { EXPECT_EQ (p.rotationQuarters, 1); } },
        { "repeat 0", [] (LightParameters& p) { p.repeatTimes = 0; },
          [] (const LightParameters& p) { EXPECT_EQ (p.repeatTimes, 1); } },
        { "repeat 100", [] (LightParameters& p) { p.repeatTimes = 100; },
          [] (const LightParameters& p) { EXPECT_EQ (p.repeatTimes, 64); } },
        { "brightness 1.5", [] (LightParameters& p) { p.brightness = 1.5f; },
          [] (const LightParameters& p) { EXPECT_FLOAT_EQ (p.brightness, 1.0f); } },
        { "brightness -0.2", [] (LightParameters& p) { p.brightness = -0.2f; },
          [] (const LightParameters& p) { EXPECT_FLOAT_EQ (p.brightness, 0.0f); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ModelFixture f (1);
        c.set (f.entry (0));

        // The snapshot of normalised values leaves the entries alone...
        const auto raw = f.entry (0);
        // normalisedValues returns a normalised copy and leaves the entries untouched.
        const auto values = f.model->normalisedValues();
        EXPECT_EQ (f.entry (0), raw);
        ASSERT_EQ (values.size(), 1u);
        c.check (values[0]);

        // ...and a commit normalises them in place.
        f.model->commitChanges();
        c.check (f.entry (0));
        // After a commit, the snapshot holds the same normalised values as the entries.
        EXPECT_EQ (f.model->getSnapshot(), f.model->normalisedValues());
    }
}

TEST (LightParameterModel, OneEditOfSeveralPlacementsIsOneCommitWithEveryBeforeAndAfter)
{
    ModelFixture f (3);
    // The entry and its placement are changed together, and refresh retakes the snapshot. The
    // counter is reset so only the edit's own notification is counted.
    f.entry (1).offsetX = 2;
    f.placements[1].offsetX = 2;
    f.model->refresh();
    f.valuesChanged = 0;

    // One setter across three entries yields a single commit holding all three befores and afters.
    f.model->setOffsetX (-3);

    ASSERT_EQ (f.commits.size(), 1u);
    const auto& [before, after] = f.commits[0];
    ASSERT_EQ (before.size(), 3u);
    ASSERT_EQ (after.size(), 3u);
    EXPECT_EQ (before[0].offsetX, 0);
    EXPECT_EQ (before[1].offsetX, 2);

    for (const auto& p : after)
        EXPECT_EQ (p.offsetX, -3);

    EXPECT_EQ (f.valuesChanged, 1);
    EXPECT_EQ (f.model->getSnapshot(), after);
}

TEST (LightParameterModel, EachSetterWritesItsOneValueAndCommitsItNormalised)
{
    struct Case
    {
        const char* name;
        void (*edit) (LightParameterModel&);
        bool (*holds) (const LightParameters&);
    };

    const Case cases[] = {
        { "repeat", [] (LightParameterModel& m) { m.setRepeatTimes (99); }, [] (const LightParameters& p) { return p.repeatTimes == 64; } },
        { "offset x", [] (LightParameterModel& m) { m.setOffsetX (4); }, [] (const LightParameters& p) { return p.offsetX == 4; } },
        { "offset y", [] (LightParameterModel& m) { m.setOffsetY (-2); }, [] (const LightParameters& p) { return p.offsetY == -2; } },
        { "rotation", [] (LightParameterModel& m) { m.setRotationQuarters (-1); }, [] (const LightParameters& p) { return p.rotationQuarters == 3; } },
        { "mirror x", [] (LightParameterModel& m) { m.setMirrorX (true); }, [] (const LightParameters& p) { return p.mirrorX; } },
        { "mirror y", [] (LightParameterModel& m) { m.setMirrorY (true); }, [] (const LightParameters& p) { return p.mirrorY; } },
        { "reverse", [] (LightParameterModel& m) { m.setReverse (true); }, [] (const LightParameters& p) { return p.reverse; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ModelFixture f (2);
        c.edit (*f.model);
        ASSERT_EQ (f.commits.size(), 1u);

        for (const auto& p : f.commits[0].second)
        {
            EXPECT_TRUE (c.holds (p));
            auto others = p;
            // Resetting the fields these cases may touch back to their defaults must leave a
            // default set, which proves the setter moved only its own field.
            others.repeatTimes = 1; others.offsetX = others.offsetY = others.rotationQuarters = 0;
            others.mirrorX = others.mirrorY = others.reverse = false;
            EXPECT_EQ (others, LightParameters {}); // no other value moved
        }
    }
}

TEST (LightParameterModel, AnEditThatChangesNothingCommitsNothingAndPutsThePreviewBack)
{
    ModelFixture f (2);
    f.model->setRotationQuarters (1);
    ASSERT_EQ (f.commits.size(), 1u);

    // 5 quarter turns normalise to the 1 already committed.
    f.model->setRotationQuarters (5);
    EXPECT_EQ (f.commits.size(), 1u);
    ASSERT_EQ (f.previews.size(), 1u);
    EXPECT_EQ (f.previews[0], f.model->getSnapshot());
    EXPECT_EQ (f.valuesChanged, 2);

    // A live preview that ends where it started leaves the placements as committed.
    f.entry (0).brightness = 0.2f;
    // A live preview changes the placements directly, without changing the snapshot.
    f.target->onPreview (f.model->normalisedValues());
    f.entry (0).brightness = 1.0f;
    // Brightness is back at the committed 1.0, so this commit finds no change against the
    // snapshot. It sends the snapshot back as a preview, restoring the placements.
    f.model->commitChanges();
    EXPECT_EQ (f.commits.size(), 1u);
    EXPECT_EQ (f.placements, f.model->getSnapshot());

    // Without callbacks a commit still normalises, takes the snapshot and notifies.
    f.target->onCommit = nullptr;
    f.target->onPreview = nullptr;
    // With no callbacks, the commit still clamps repeat 0 to 1 and notifies. The count of 4
    // includes the commitChanges call above, which also notified without changing anything.
    f.model->setRepeatTimes (0);
    EXPECT_EQ (f.entry (0).repeatTimes, 1);
    EXPECT_EQ (f.valuesChanged, 4);
}

TEST (LightParameterModel, BindingsAreSetOnEveryPlacementAndEmptyOnesDisappear)
{
    ModelFixture f (2);
    const juce::Uuid child, parentA, parentB;
    f.entry (0).bindings.add (bindingFor (child, parentA));
    // A default-constructed binding is dropped at commit, leaving one binding on entry 0.
    f.entry (0).bindings.add (LightBinding {}); // all-zero child slot
    f.model->commitChanges();
    EXPECT_EQ (f.entry (0).bindings.size(), 1);

    // Bound differently: no common binding. Unbound everywhere: the default binding.
    EXPECT_FALSE (f.model->getCommonBinding (child).has_value());
    const juce::Uuid unbound;
    ASSERT_TRUE (f.model->getCommonBinding (unbound).has_value());
    EXPECT_EQ (*f.model->getCommonBinding (unbound), LightBinding {});

    // setBinding writes to every entry, replacing any binding for the same child slot rather than
    // adding a second one.
    f.model->setBinding (bindingFor (child, parentB));
    const auto common = f.model->getCommonBinding (child);
    ASSERT_TRUE (common.has_value());
    EXPECT_EQ (common->parentSlot, parentB);
    EXPECT_EQ (f.entry (0).bindings.size(), 1); // replaced, not appended
    EXPECT_EQ (f.entry (1).bindings.size(), 1);

    ModelFixture none (0);
    EXPECT_FALSE (none.model->getCommonBinding (child).has_value());
}

TEST (LightParameterModel, TrimTextComparesTheShownSeconds)
{
    ModelFixture f (2);
    f.model->getEntries()[0].contentDuration = 2.0;
    f.entry (0).trimStart = 0.5;
    f.model->getEntries()[1].contentDuration = 4.0;
    f.entry (1).trimStart = 0.25;
    // The shown start is the fraction times the content duration: 0.5 × 2 s and 0.25 × 4 s both
    // give "1.00", so they count as common.
    EXPECT_EQ (f.model->getTrimText (false), std::make_pair (juce::String ("1.00"), true));

    // Fractions that fall on the same hundredth of a second count as equal.
    f.entry (1).trimStart = 0.2501;
    // 0.2501 × 4 = 1.0004 s still prints as "1.00", while 0.26 × 4 = 1.04 s does not.
    EXPECT_EQ (f.model->getTrimText (false), std::make_pair (juce::String ("1.00"), true));
    f.entry (1).trimStart = 0.26;
    EXPECT_FALSE (f.model->getTrimText (false).second);

    f.entry (0).trimEnd = 0.75;
    f.model->getEntries().resize (1);
    // With one entry left, the end is 0.75 × 2 s = "1.50".
    EXPECT_EQ (f.model->getTrimText (true), std::make_pair (juce::String ("1.50"), true));

    ModelFixture none (0);
    // With no entries there is nothing in common.
    EXPECT_FALSE (none.model->getTrimText (false).second);
}

TEST (LightParameterModel, RefreshReadsThePlacementsOrReportsThemGone)
{
    ModelFixture f (2, true);
    auto* placementTarget = f.model->getPlacementTarget();
    ASSERT_NE (placementTarget, nullptr);

    juce::Array<PaletteSlot> parentPalette;
    parentPalette.add (PaletteSlot {});
    placementTarget->onReadParentPalette = [&] { return parentPalette; };

    // Changed behind the model (an undo): the entries follow, no commit and no preview.
    f.placements[0].repeatTimes = 9;
    f.model->refresh();
    EXPECT_EQ (f.entry (0).repeatTimes, 9);
    EXPECT_EQ (f.model->getSnapshot()[0].repeatTimes, 9);
    EXPECT_EQ (f.model->getParentPaletteSlots().size(), 1);
    EXPECT_EQ (f.valuesChanged, 1);
    EXPECT_TRUE (f.commits.empty());
    EXPECT_TRUE (f.previews.empty());

    // One of the two placements deleted: the entries stay as they were.
    f.placements.pop_back();
    f.placements[0].repeatTimes = 2;
    f.model->refresh();
    EXPECT_EQ (f.targetChanged, 1);
    EXPECT_EQ (f.entry (0).repeatTimes, 9);

    // A failed read also reports a target change and sends no values notification.
    f.gone = true;
    f.model->refresh();
    EXPECT_EQ (f.targetChanged, 2);
    EXPECT_EQ (f.valuesChanged, 1);

    // No reader: nothing at all.
    f.target->onRead = nullptr;
    f.model->refresh();
    EXPECT_EQ (f.targetChanged, 2);

    ModelFixture plain (1);
    // Only the placement target subclass is exposed, and without it the parent palette is empty.
    EXPECT_EQ (plain.model->getPlacementTarget(), nullptr);
    EXPECT_TRUE (plain.model->getParentPaletteSlots().isEmpty());
}

} // namespace
} // namespace corvane
