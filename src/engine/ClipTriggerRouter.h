#pragma once

#include "engine/ClipOutputs.h"

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace corvane
{

class Clip;
class LaunchpadController;

/** One start of one output. */
using StartedOutput = std::pair<ClipOutput*, std::uint64_t>;

/** How clipPressed treats a press. */
struct ClipPressOptions
{
    std::vector<StartedOutput>* startedOutputs = nullptr; // every successful start is appended
    bool force = false;                                   // skips the all-pads-held check
};

/** Applies a pressed clip's trigger settings (all or any of its pads, only while held, stop other
    sounds) and starts and ends its outputs. Message thread only. */
class ClipTriggerRouter
{
public:
    /** Fade of every release the router asks for. */
    static constexpr double releaseFadeMs = 3.0;

    explicit ClipTriggerRouter (LaunchpadController& controllerToUse) : controller (&controllerToUse) {}

    /** True when the clip's outputs were started. */
    bool clipPressed (const PadPress& press, ClipPressOptions options = {});
    void clipReleased (const PadPress& press);

    /** Whether the clip has pads on the current page and every one of them is held. */
    bool areAllBoundPadsHeld (const Clip& clip) const;

    void stopAllOutputs();

    /** Drops the output's starts from the ones a release would end. */
    void forgetOutput (ClipOutput* output);

    LaunchpadController* controller = nullptr; // not owned
    std::vector<ClipOutput*> outputs;           // not owned, in the order the owner added them
    /** Clip id -> the starts a release of the clip may have to end. */
    std::unordered_map<juce::int64, std::vector<StartedOutput>> activeClips;

private:
    JUCE_DECLARE_NON_COPYABLE (ClipTriggerRouter)
};

} // namespace corvane
