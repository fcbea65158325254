/*
 * Draws a plain panel that carries only the mode's name, centred in muted text over the panel's
 * own painting.
 */
#include "modes/PlaceholderModeTab.h"

#include "model/ProjectContext.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

namespace corvane
{

PlaceholderModeTab::PlaceholderModeTab (ProjectContext& p, AppMode m)
    : PanelContainer (0, 5, 1.0f), project (p), mode (m)
{
    juce::ignoreUnused (project);
}

juce::String PlaceholderModeTab::getModeName (AppMode m)
{
    switch (m)
    {
        case AppMode::sample: return "Sample";
        case AppMode::lights: return "Lights";
        case AppMode::create: return "Create";
        case AppMode::learn:  return "Learn";
        case AppMode::play:   return "Play";
    }

    // Reached for any value the switch does not list; the page then draws no text.
    return {};
}

void PlaceholderModeTab::paint (juce::Graphics& g)
{
    // The panel's background is painted first so that the name lands on top of it.
    PanelContainer::paint (g);
    g.setColour (Theme::mutedText);
    g.setFont (makeUiFont (0, 28.0f));
    g.drawText (getModeName (mode), getLocalBounds(), juce::Justification::centred, false);
}

} // namespace corvane
