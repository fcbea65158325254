/*
 * Finds the next beat the player is expected to play, in two passes over every binding page's 8 x
 * 8 pads. The first pass picks the earliest start among unplayed clips at or after the progress
 * time. The second collects each unplayed clip within sameBeatTolerance of that start, the current
 * page's pads that hold one, and the select button of the first other page holding one.
 */
#include "modes/play/NextExpectedButtons.h"

#include "model/Clip.h"
#include "model/LaunchpadController.h"

#include <cmath>

namespace corvane
{

NextExpectedButtons findNextExpectedButtons (const LaunchpadController& controller, int currentPage,
                                             const LearnProgress& progress)
{
    const auto& pages = controller.getBindingPages();
    const auto numPages = pages.getNumPages();
    const auto isPlayed = [&progress] (const Clip* c) { return progress.playedClipIds.count (c->id) != 0; };

    auto best = std::numeric_limits<double>::max();
    bool found = false;

    for (int page = 0; page < numPages; ++page)
        for (int x = 1; x <= 8; ++x)
            for (int y = 1; y <= 8; ++y)
                if (auto* cell = pages.getCell (page, x, y))
                    for (auto* clip : cell->getClips())
                        if (! isPlayed (clip) && clip->start >= progress.time && clip->start < best)
                        {
                            best = clip->start;
                            found = true;
                        }

    NextExpectedButtons result;

    if (! found)
        return result;

    result.found = true;
    result.time = best;

    std::unordered_set<juce::int64> listed;
    int firstOtherPage = -1;

    for (int page = 0; page < numPages; ++page)
    {
        bool pageHasOne = false;

        for (int x = 1; x <= 8; ++x)
        {
            for (int y = 1; y <= 8; ++y)
            {
                auto* cell = pages.getCell (page, x, y);
                if (cell == nullptr)
                    continue;

                bool counts = false;

                for (auto* clip : cell->getClips())
                {
                    // Starts are compared by distance, not equality, so starts a rounding error
                    // apart form one beat.
                    if (isPlayed (clip) || std::abs (clip->start - best) >= sameBeatTolerance)
                        continue;

                    counts = true;
                    // A clip bound to several pads is listed once, but every such pad on the
                    // current page still adds its button.
                    if (listed.insert (clip->id).second)
                        result.clips.push_back (clip);
                }

                if (! counts)
                    continue;

                pageHasOne = true;
                if (page == currentPage)
                    result.buttons.push_back (LaunchpadButtonCode (x, y));
            }
        }

        // Only the lowest-numbered other page is kept, and its button is added only if the
        // select-button list reaches that index.
        if (pageHasOne && page != currentPage && firstOtherPage < 0)
            firstOtherPage = page;
    }

    const auto& selectButtons = pages.getPageSelectButtons();

    if (firstOtherPage >= 0 && firstOtherPage < (int) selectButtons.size())
        result.buttons.push_back (selectButtons[(size_t) firstOtherPage].button);

    return result;
}

} // namespace corvane
