/*
 * Shades the window except the auto sampling tab, catches clicks outside the tab's control strip
 * and forwards them to onMouseDown.
 */
#include "app/mainwindow/AutoSamplingOverlay.h"

#include "modes/create/AutoSamplingTab.h"

namespace corvane
{

AutoSamplingOverlay::AutoSamplingOverlay()
{
    setAlwaysOnTop (true);
    setWantsKeyboardFocus (false);
}

void AutoSamplingOverlay::paint (juce::Graphics& g)
{
    juce::RectangleList<int> shade;

    if (getWidth() > 0 && getHeight() > 0)
        shade.add (getLocalBounds());

    // The tab's area is cut out only while the tab is showing; otherwise the whole window is
    // shaded.
    if (tab != nullptr && tab->isShowing())
        shade.subtract (getLocalArea (tab, tab->getLocalBounds()));

    g.setColour (juce::Colour (0x8c000000));
    g.fillRectList (shade);
}

bool AutoSamplingOverlay::hitTest (int x, int y)
{
    // The tab's control strip (Stop, switches, sliders) stays usable.
    if (tab != nullptr && tab->isShowing())
        return ! getLocalArea (tab, tab->getControlArea()).contains (x, y);

    // Without a showing tab, every click is caught.
    return true;
}

void AutoSamplingOverlay::mouseDown (const juce::MouseEvent& e)
{
    if (onMouseDown)
        onMouseDown (e);
}

} // namespace corvane
