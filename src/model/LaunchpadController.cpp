/*
 * Keeps the program's picture of a Launchpad and mirrors it to the device. LaunchpadState stores
 * LEDs, held buttons and the current page, and tells the lighting listeners about real changes.
 * LaunchpadController adds and removes binding pages in step with the pad clip state pages, and
 * forwards lights to the device when a model is present. A connection change resends all 100
 * stored LEDs.
 */
#include "model/LaunchpadController.h"

namespace corvane
{
namespace
{

const juce::Colour unlit { 0xff000000 };

LedChange makeChange (LaunchpadButtonCode button, const LedCell& cell)
{
    // Unlit cells are sent as opaque black, whatever colour they store.
    return { button.x, button.y, button.index, cell.lit ? cell.colour : unlit };
}

} // namespace

bool LaunchpadState::setLed (int x, int y, bool lit, juce::Colour colour)
{
    if (! isOnLayout (x, y))
        return false;

    auto& cell = cells[(size_t) cellIndex (x, y)];
    const LedCell wanted { lit, colour };

    // An unchanged light notifies no one and returns false.
    if (cell == wanted)
        return false;

    cell = wanted;
    const LaunchpadButtonCode button (x, y);
    lightingListeners.call ([&] (LightingListener& l) { l.lightingChanged (button); });
    return true;
}

LedCell LaunchpadState::getLed (int x, int y) const
{
    return isOnLayout (x, y) ? cells[(size_t) cellIndex (x, y)] : LedCell();
}

bool LaunchpadState::isPressed (int x, int y) const
{
    return isOnLayout (x, y) && pressed[(size_t) cellIndex (x, y)] != 0;
}

void LaunchpadState::setPressed (int x, int y, bool isDown)
{
    if (isOnLayout (x, y))
        pressed[(size_t) cellIndex (x, y)] = isDown ? 1 : 0;
}

//==============================================================================
LaunchpadController::LaunchpadController (ClipIdRegistry& registry)
    : bindingPages (&registry), state (bindingPages)
{
    // Pages are added through addPage so that each binding page gets its pad clip state page.
    // bindingPages is declared before state, which holds a reference to it.
    for (int i = 0; i < initialPages; ++i)
        addPage();

    device.addConnectionListener (this);
}

LaunchpadController::~LaunchpadController()
{
    device.removeConnectionListener (this);
}

bool LaunchpadController::addPage()
{
    // The binding page is added first, so on failure neither side grows and the page counts stay
    // equal.
    if (! bindingPages.addPage())
        return false;

    state.padClipState.addPage();
    return true;
}

void LaunchpadController::removePage (int pageIndex)
{
    if (! bindingPages.removePage (pageIndex))
        return;

    state.padClipState.removePage (pageIndex);

    // The current page keeps showing the same page when an earlier one goes, and never points
    // past the end, so no press or search reads a page that is gone.
    if (state.currentPage > pageIndex)
        --state.currentPage;

    state.currentPage = juce::jlimit (0, getNumPages() - 1, (int) state.currentPage);
}

void LaunchpadController::setCurrentPage (int pageIndex)
{
    // An index out of range is ignored.
    if (pageIndex >= 0 && pageIndex < getNumPages())
        state.currentPage = pageIndex;
}

void LaunchpadController::setButtonLight (LaunchpadButtonCode button, bool lit, juce::Colour colour)
{
    if (! LaunchpadState::isOnLayout (button.x, button.y))
        return;

    state.setLed (button.x, button.y, lit, colour);

    // Sent even when setLed found no change.
    if (device.hasModel())
        device.sendLedChanges ({ makeChange (button, { lit, colour }) });
}

void LaunchpadController::setButtonLights (const std::vector<ButtonLight>& lights)
{
    std::vector<LedChange> changes;
    changes.reserve (lights.size());

    for (const auto& light : lights)
    {
        if (! LaunchpadState::isOnLayout (light.button.x, light.button.y))
            continue;

        // Each setLed notifies the listeners separately, while the device receives one list.
        state.setLed (light.button.x, light.button.y, light.cell.lit, light.cell.colour);
        changes.push_back (makeChange (light.button, light.cell));
    }

    // Nothing is sent for an empty batch or when there is no model.
    if (device.hasModel() && ! changes.empty())
        device.sendLedChanges (changes);
}

void LaunchpadController::connectionChanged()
{
    if (! device.hasModel())
        return;

    std::vector<LedChange> changes;
    changes.reserve (100);

    // Each index from 0 to 99 is turned into a button through fromIndex, and the stored light for
    // that button is sent.
    for (int index = 0; index < 100; ++index)
    {
        const auto button = LaunchpadButtonCode::fromIndex (index);
        changes.push_back (makeChange (button, state.getLed (button.x, button.y)));
    }

    device.sendLedChanges (changes);
}

} // namespace corvane
