/*
 * Loads the embedded icon and hands out square rescaled versions, memoised per pixel size in a
 * function-local map that lasts until clearAppIconCache empties it.
 */
#include "app/AppIcon.h"

#include <BinaryData.h>

#include <map>

namespace corvane
{
namespace
{
    std::map<int, juce::Image>& iconCache()
    {
        static std::map<int, juce::Image> cache;
        return cache;
    }
}

juce::Image getAppIconSourceImage()
{
    int dataSize = 0;
    if (auto* data = BinaryData::getNamedResource ("CorvaneIcon_png", dataSize); data != nullptr && dataSize > 0)
        return juce::ImageCache::getFromMemory (data, dataSize);
    return {};
}

juce::Image getAppIconImage (int size)
{
    // Non-positive sizes return an empty image and are never cached.
    if (size <= 0)
        return {};

    auto& cache = iconCache();
    if (auto found = cache.find (size); found != cache.end())
        return found->second;

    auto source = getAppIconSourceImage();
    // A missing icon is not cached, so each later call tries to load it again.
    if (! source.isValid())
        return {};

    // An icon already at the requested size is reused without resampling.
    auto scaled = source.getWidth() == size && source.getHeight() == size
                    ? source
                    : source.rescaled (size, size, juce::Graphics::highResamplingQuality);
    cache[size] = scaled;
    return scaled;
}

void clearAppIconCache()
{
    iconCache().clear();
}

int getAppIconCacheSize()
{
    return (int) iconCache().size();
}

} // namespace corvane
