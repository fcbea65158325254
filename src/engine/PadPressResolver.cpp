/*
 * Turns button events into page switches and clip presses. Each press marks the pad as held; a
 * page-select button then sets the page, and any other button is resolved to a clip on the current
 * page and remembered by button index with the clip's id. The release looks that record up, so it
 * reports the cell of the press even after a page change, and it finds the clip again by id. The
 * isActive test gates presses only; releases of unrecorded presses update the held flag and
 * nothing else.
 */
#include "engine/PadPressResolver.h"

#include "model/Clip.h"
#include "model/ClipIdRegistry.h"
#include "model/LaunchpadController.h"

namespace corvane
{

PadPressResolver::PadPressResolver (LaunchpadController& controllerToUse, ClipIdRegistry& registry,
                                    std::function<bool()> isActiveTest)
    : controller (&controllerToUse), clipRegistry (&registry), isActive (std::move (isActiveTest))
{
    controller->getDevice().addListener (this);
}

PadPressResolver::~PadPressResolver()
{
    controller->getDevice().removeListener (this);
}

void PadPressResolver::buttonPressed (LaunchpadButtonCode button)
{
    // The held flag follows the hardware even while the page ignores presses.
    controller->getState().setPressed (button.x, button.y, true);

    // Presses ignored here are not recorded, so their releases report nothing.
    if (isActive && ! isActive())
        return;

    for (const auto& entry : controller->getBindingPages().getPageSelectButtons())
    {
        if (entry.button.index != button.index)
            continue;

        if (entry.page < controller->getNumPages())
        {
            controller->setCurrentPage (entry.page);

            if (onPageChanged)
                onPageChanged (entry.page);
        }

        // A page-select button is consumed even when its page does not exist; it is not recorded,
        // so its release is not reported.
        return;
    }

    PageButton cell (controller->getCurrentPage(), button.x, button.y);
    cell.index = button.index;

    auto* clip = resolveClip (cell);
    // Recorded even without a clip (id 0), so the release is still reported, with no clip.
    activePresses[button.index] = { cell, clip != nullptr ? clip->id : 0 };

    if (onClipPressed)
        onClipPressed ({ button, cell, clip, 0.0 });
}

void PadPressResolver::buttonReleased (LaunchpadButtonCode button)
{
    controller->getState().setPressed (button.x, button.y, false);

    const auto found = activePresses.find (button.index);

    if (found == activePresses.end())
        return;

    const auto press = found->second;
    activePresses.erase (found);

    if (onClipReleased)
        onClipReleased ({ button, press.cell, clipRegistry->findClip (press.clipId), 0.0 });
}

Clip* PadPressResolver::resolveClip (const PageButton& cell) const
{
    if (cell.page < 0 || cell.page >= controller->getNumPages() || controller->getPage (cell.page) == nullptr)
        return nullptr;

    // Only the inner 8 by 8 pads hold clips; border buttons resolve to null.
    if (cell.x < 1 || cell.x > 8 || cell.y < 1 || cell.y > 8)
        return nullptr;

    auto* bindingCell = controller->getCell (cell);

    if (bindingCell == nullptr)
        return nullptr;

    const auto clips = bindingCell->getClips();

    if (clips.empty())
        return nullptr;

    const auto index = controller->getState().padClipState.getActiveClipIndex (cell);
    // Clamped so any stored index picks a clip. Example: with 3 clips, index 5 picks clips[2] and
    // index -1 picks clips[0].
    return clips[(size_t) juce::jlimit (0, (int) clips.size() - 1, index)];
}

} // namespace corvane
