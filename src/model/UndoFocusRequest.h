#pragma once

#include "model/AppMode.h"
#include "platform/JuceHeaders.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace corvane
{

// What the UI should show after an undo or a redo.
struct UndoFocusRequest
{
    struct Pad
    {
        std::int32_t page = 0, x = 0, y = 0, index = 0;
        bool operator== (const Pad&) const = default;
    };

    struct ParameterPoint
    {
        std::int32_t trackIndex = 0;
        double time = 0.0;
        bool operator== (const ParameterPoint&) const = default;
    };

    std::optional<AppMode> mode;
    std::optional<juce::Uuid> lightEffectId;
    std::optional<std::int32_t> trackIndex;
    std::optional<std::pair<double, double>> timeRange;   // start, end in seconds
    std::vector<std::int64_t> clipIds;
    std::vector<Pad> pads;                                 // the first pad's page becomes current
    juce::String revealPath;
    juce::String openFolder;
    std::vector<ParameterPoint> parameterPoints;

    bool isEmpty() const noexcept
    {
        return ! mode.has_value() && ! lightEffectId.has_value() && ! trackIndex.has_value()
            && ! timeRange.has_value() && clipIds.empty() && pads.empty()
            && revealPath.isEmpty() && openFolder.isEmpty() && parameterPoints.empty();
    }

    void reset() { *this = UndoFocusRequest(); }

    // A span with a negative length counts from its smaller end.
    void widenTimeRange (double a, double b)
    {
        if (b < a)
            std::swap (a, b);

        if (timeRange.has_value())
            timeRange = std::make_pair (juce::jmin (timeRange->first, a), juce::jmax (timeRange->second, b));
        else
            timeRange = std::make_pair (a, b);
    }
};

} // namespace corvane
