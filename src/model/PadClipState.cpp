#include "model/PadClipState.h"

#include "model/Clip.h"

#include <algorithm>

namespace corvane
{

void PadClipState::addPage()
{
    pages.push_back (StatePage {});
}

void PadClipState::removePage (int pageIndex)
{
    if (pageIndex >= 0 && pageIndex < getNumPages())
        pages.erase (pages.begin() + pageIndex);
}

int PadClipState::getActiveClipIndex (const PageButton& pad)
{
    if (pad.page < 0 || pad.page >= getNumPages())
        return 0;

    auto* cell = bindingPages.getCell (pad);
    if (cell == nullptr)
        return 0;

    const auto clips = cell->getClips();
    const auto n = (int) clips.size();
    if (n == 0)
        return 0;

    auto& entry = pages[(size_t) pad.page][(size_t) entryIndex (pad.x, pad.y)];
    entry = std::clamp (entry, 0, n - 1);

    // The marked clip may have been unbound or deleted since: mark the clip this pad plays now,
    // or playing it would never move the pad on.
    const auto* active = clips[(size_t) entry];
    const auto marks = std::count_if (clips.begin(), clips.end(), [cell] (const Clip* c)
    {
        return std::find (c->activePads.begin(), c->activePads.end(), cell) != c->activePads.end();
    });

    if (marks != 1 || std::find (active->activePads.begin(), active->activePads.end(), cell) == active->activePads.end())
        setActiveClipIndex (pad, entry);

    return entry;
}

void PadClipState::setActiveClipIndex (const PageButton& pad, int clipIndex)
{
    auto* cell = bindingPages.getCell (pad);
    if (cell == nullptr)
        return;

    const auto clips = cell->getClips();
    if (clipIndex < 0 || clipIndex >= (int) clips.size())
        return;

    // The mark moves by identity: whichever clip holds it loses it, even when the stored entry no
    // longer points at that clip, so only one clip of the pad is ever marked.
    for (auto* clip : clips)
        clip->removeActivePad (cell);

    if (pad.page < getNumPages())
        pages[(size_t) pad.page][(size_t) entryIndex (pad.x, pad.y)] = clipIndex;

    clips[(size_t) clipIndex]->addActivePad (cell);
}

void PadClipState::advance (const PageButton& pad)
{
    if (pad.page < 0)
        return;

    auto* cell = bindingPages.getCell (pad);
    if (cell == nullptr)
        return;

    const auto n = (int) cell->getClips().size();
    if (n == 0)
        return;

    const auto entry = pad.page < getNumPages() ? pages[(size_t) pad.page][(size_t) entryIndex (pad.x, pad.y)] : 0;
    setActiveClipIndex (pad, (int) (((juce::int64) entry + 1) % n + n) % n);
}

void PadClipState::syncPadToTime (const PageButton& pad, double time)
{
    auto* cell = bindingPages.getCell (pad);
    if (cell == nullptr)
        return;

    const auto clips = cell->getClips();
    if (clips.empty())
        return;

    auto chosen = (int) clips.size() - 1;
    for (int i = 0; i < (int) clips.size(); ++i)
    {
        if (clips[(size_t) i]->start >= time)
        {
            chosen = i;
            break;
        }
    }

    setActiveClipIndex (pad, chosen);
}

void PadClipState::syncAllToTime (double time)
{
    for (int page = 0; page < getNumPages(); ++page)
        for (int x = 1; x <= 8; ++x)
            for (int y = 1; y <= 8; ++y)
                syncPadToTime ({ page, x, y }, time);
}

} // namespace corvane
