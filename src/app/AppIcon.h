#pragma once

#include <juce_graphics/juce_graphics.h>

namespace corvane
{

/** The application icon scaled to a square of `size` pixels; cached per size. An invalid image
    when the embedded icon is missing or the size is not positive. Message thread only. */
juce::Image getAppIconImage (int size);

/** The embedded icon at its own size (not cached here: the image cache holds it). */
juce::Image getAppIconSourceImage();

/** Empties the cache of scaled icons; the application calls it last at shutdown. */
void clearAppIconCache();

/** The number of scaled sizes cached now. */
int getAppIconCacheSize();

} // namespace corvane
