/*
 * Keeps one process-wide ComposerServices instance and draws the composer's dashed time line, with
 * a 3 px dash every 7 px.
 */
#include "timeline/composer/ComposerServices.h"

namespace corvane
{
ComposerServices& ComposerServices::get()
{
    static ComposerServices services;
    return services;
}

void drawDashedTimeLine (juce::Graphics& g, float x, float top, float bottom, juce::Colour colour)
{
    g.setColour (colour);

    for (float y = top; y < bottom; y += 7.0f)
        g.fillRect (x - 0.5f, y, 1.0f, juce::jmin (3.0f, bottom - y));
}
} // namespace corvane
