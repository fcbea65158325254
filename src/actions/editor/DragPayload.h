#pragma once

#include <vector>

namespace corvane
{

/** What a drag over an editor's lanes carries besides its description: the dragged items and
    where the drop indicator stands. */
template <typename Item>
struct DragPayloadOf
{
    void clear()
    {
        items.clear();
        dropIndicatorShown = false;
        dropIndicatorTrack = -1;
        dropIndicatorTime = 0.0;
        active = false;
    }

    bool dropIndicatorShown = false;
    int dropIndicatorTrack = -1;
    double dropIndicatorTime = 0.0;
    bool active = false;
    std::vector<Item> items;
};

} // namespace corvane
