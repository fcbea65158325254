/*
 * Holds placements as plain LightParameters values behind a target whose callbacks write into
 * them. A test can then inspect each commit and preview and see the values a model would read
 * back. The target is built first; makeModel or takeTarget then moves it to its owner, while raw
 * keeps pointing at it.
 */
#pragma once

#include "modes/lights/LightParameterModel.h"

#include <memory>
#include <vector>

namespace corvane::test
{

/** Placements as plain value sets behind a parameter target that records every commit and
    preview; the owner of the model is the test (or a popup, via takeTarget). */
struct LightEditingFixture
{
    using Values = std::vector<LightParameters>;

    explicit LightEditingFixture (std::vector<LightParameters> values, std::vector<double> durations = {},
                                  bool placementTarget = true)
    {
        placements = std::move (values);
        auto created = placementTarget ? std::unique_ptr<LightParameterTarget> (std::make_unique<PlacementLightParameterTarget>())
                                       : std::make_unique<LightParameterTarget>();

        for (size_t i = 0; i < placements.size(); ++i)
            created->entries.push_back ({ 2.0, i < durations.size() ? durations[i] : 2.0, placements[i] });

        created->onCommit = [this] (const Values& before, const Values& after)
        {
            commits.push_back ({ before, after });
            // A commit logs before and after, then adopts after, so later reads see the committed
            // values.
            placements = after;
        };
        // A preview also replaces the placements, so reads during a live edit return the previewed
        // values.
        created->onPreview = [this] (const Values& v) { previews.push_back (v); placements = v; };
        created->onRead = [this] (Values& out)
        {
            // Setting gone makes every read fail, as if the placements no longer existed.
            if (gone)
                return false;
            out = placements;
            return true;
        };

        target = std::move (created);
        raw = target.get();
    }

    std::unique_ptr<LightParameterTarget> takeTarget() { return std::move (target); }

    LightParameterModel& makeModel()
    {
        model = std::make_unique<LightParameterModel> (takeTarget());
        return *model;
    }

    // Returns null when the fixture was built with a plain target.
    PlacementLightParameterTarget* placementTarget() const { return dynamic_cast<PlacementLightParameterTarget*> (raw); }

    Values placements;
    bool gone = false;
    std::unique_ptr<LightParameterTarget> target;
    LightParameterTarget* raw = nullptr;
    std::unique_ptr<LightParameterModel> model;
    std::vector<std::pair<Values, Values>> commits;
    std::vector<Values> previews;
};

inline PaletteSlot makeSlot (int number, juce::Colour colour)
{
    PaletteSlot slot;
    slot.number = number;
    slot.effect = ColourEffect (colour, true);
    return slot;
}

} // namespace corvane::test
