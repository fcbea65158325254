/*
 * Routes a pad press to every clip output. In "all" mode a press is refused until every bound pad
 * is held. Outputs whose clip stops other sounds are released first. Each output that may start is
 * then started, and its handles are recorded under the clip's id whenever any output plays only
 * while held. clipReleased later releases those recorded handles. forgetOutput drops the records
 * of an output that was released as a whole, so no stale handle is released again.
 */
#include "engine/ClipTriggerRouter.h"

#include "model/Clip.h"
#include "model/LaunchpadController.h"

#include <algorithm>

namespace corvane
{

bool ClipTriggerRouter::clipPressed (const PadPress& press, ClipPressOptions options)
{
    if (press.clip == nullptr)
        return false;

    auto& clip = *press.clip;

    // In "all" mode nothing starts until every bound pad on the current page is held, unless the
    // press is forced; false tells the caller that nothing started.
    if (clip.trigger.multiButtonMode == ClipTriggerSettings::all && ! options.force && ! areAllBoundPadsHeld (clip))
        return false;

    // Others are released before the new start, so that releaseAll cannot fade the start made
    // here.
    for (auto* output : outputs)
    {
        if (output->canStart() && output->stopsOthers (clip))
        {
            output->releaseAll (releaseFadeMs);
            forgetOutput (output);
        }
    }

    // If any output is while-held, the handles from every output are recorded; clipReleased then
    // releases only those whose output is while-held.
    const bool anyWhileHeld = std::any_of (outputs.begin(), outputs.end(),
                                           [&clip] (ClipOutput* o) { return o->canStart() && o->isWhileHeld (clip); });

    for (auto* output : outputs)
    {
        if (! output->canStart())
            continue;

        const auto handle = output->start (press);

        if (handle == 0)
            continue;

        if (options.startedOutputs != nullptr)
            options.startedOutputs->push_back ({ output, handle });

        // A second press of the same clip adds its handles to the same entry, so one release ends
        // both presses.
        if (anyWhileHeld)
            activeClips[clip.id].push_back ({ output, handle });
    }

    return true;
}

void ClipTriggerRouter::clipReleased (const PadPress& press)
{
    if (press.clip == nullptr)
        return;

    auto& clip = *press.clip;
    const auto found = activeClips.find (clip.id);

    if (found == activeClips.end())
        return;

    // In "any" mode, with two bound pads held on the current page, lifting one keeps the clip
    // playing; lifting the second releases it.
    if (clip.trigger.multiButtonMode == ClipTriggerSettings::any)
    {
        const auto current = controller->getCurrentPage();

        for (const auto& b : controller->findButtonsForClip (clip.id))
            if (b.page == current && controller->getState().isPressed (b.x, b.y))
                return; // the clip plays on until its last held pad goes up
    }

    // Taken out first: a release may run code that presses or releases again.
    const auto starts = std::move (found->second);
    activeClips.erase (found);

    for (const auto& [output, handle] : starts)
        if (output->isWhileHeld (clip))
            output->release (handle, releaseFadeMs);
}

bool ClipTriggerRouter::areAllBoundPadsHeld (const Clip& clip) const
{
    const auto current = controller->getCurrentPage();
    bool anyOnPage = false;

    for (const auto& b : controller->findButtonsForClip (clip.id))
    {
        if (b.page != current)
            continue;

        if (! controller->getState().isPressed (b.x, b.y))
            return false;

        anyOnPage = true;
    }

    // This is false when the clip has no bindings on the current page, so a clip bound only on
    // other pages never starts in "all" mode.
    return anyOnPage;
}

void ClipTriggerRouter::stopAllOutputs()
{
    // The records are cleared first, so a later release finds nothing to release a second time.
    activeClips.clear();

    for (auto* output : outputs)
        output->releaseAll (releaseFadeMs);
}

void ClipTriggerRouter::forgetOutput (ClipOutput* output)
{
    for (auto it = activeClips.begin(); it != activeClips.end();)
    {
        auto& starts = it->second;
        starts.erase (std::remove_if (starts.begin(), starts.end(), [output] (const StartedOutput& s) { return s.first == output; }),
                      starts.end());
        it = starts.empty() ? activeClips.erase (it) : std::next (it);
    }
}

} // namespace corvane
