#pragma once

#include "launchpad/LaunchpadButtonCode.h"
#include "launchpad/LaunchpadDevice.h"
#include "launchpad/LedChange.h"
#include "model/PadBindingPages.h"
#include "model/PadClipState.h"
#include "platform/OrderedListenerList.h"

#include <array>
#include <cstdint>
#include <vector>

namespace corvane
{

class ClipIdRegistry;

// The light of one LED: unlit cells carry opaque black.
struct LedCell
{
    bool lit = false;
    juce::Colour colour { 0xff000000 };

    bool operator== (const LedCell& other) const noexcept { return lit == other.lit && colour == other.colour; }
    bool operator!= (const LedCell& other) const noexcept { return ! operator== (other); }
};

// One requested light of a batch.
struct ButtonLight
{
    LaunchpadButtonCode button;
    LedCell cell;
};

// The Launchpad as the program believes it looks: current page, LEDs, held buttons and the
// active clip of every pad. Per-pad arrays are column-major: (x, y) at x * 10 + y.
class LaunchpadState
{
public:
    class LightingListener
    {
    public:
        virtual ~LightingListener() = default;
        virtual void lightingChanged (LaunchpadButtonCode button) = 0;
    };

    explicit LaunchpadState (PadBindingPages& bindingPages) : padClipState (bindingPages) {}

    static int cellIndex (int x, int y) noexcept { return x * 10 + y; }
    static bool isOnLayout (int x, int y) noexcept { return x >= 0 && x <= 9 && y >= 0 && y <= 9; }

    // Stores the light and tells the listeners when it changed; sends nothing. Returns whether
    // it changed. Positions outside the 10 x 10 layout are ignored.
    bool setLed (int x, int y, bool lit, juce::Colour colour);
    LedCell getLed (int x, int y) const;

    bool isPressed (int x, int y) const;
    void setPressed (int x, int y, bool isDown);

    juce::int32 currentPage = 0;
    std::array<LedCell, 100> cells {};
    std::array<std::uint8_t, 100> pressed {};
    PadClipState padClipState;
    OrderedListenerList<LightingListener> lightingListeners;
};

// A project's binding pages, its Launchpad state and the one device through which it lights
// pads. Every light of the program goes through here.
class LaunchpadController : public LaunchpadDevice::ConnectionListener
{
public:
    static constexpr int initialPages = 8;

    explicit LaunchpadController (ClipIdRegistry& registry);
    ~LaunchpadController() override;

    // A binding page together with its pad clip state page; false at 32 pages.
    bool addPage();
    // Only with at least 2 pages and a valid index; the current page follows its page and is
    // clamped into the pages that are left.
    void removePage (int pageIndex);

    int getNumPages() const noexcept { return bindingPages.getNumPages(); }
    PadBindingPage* getPage (int pageIndex) const noexcept { return bindingPages.getPage (pageIndex); }
    PadBindingCell* getCell (const PageButton& pad) const noexcept { return bindingPages.getCell (pad); }
    std::vector<PageButton> findButtonsForClip (juce::int64 clipId) const { return bindingPages.findButtonsForClip (clipId); }

    PadBindingPages& getBindingPages() noexcept { return bindingPages; }
    const PadBindingPages& getBindingPages() const noexcept { return bindingPages; }

    int getCurrentPage() const noexcept { return state.currentPage; }
    void setCurrentPage (int pageIndex);

    // Stores the light (listeners hear a change) and, with a model, sends it even when unchanged.
    void setButtonLight (LaunchpadButtonCode button, bool lit, juce::Colour colour);
    // The same for a batch, sent as one list.
    void setButtonLights (const std::vector<ButtonLight>& lights);

    LaunchpadState& getState() noexcept { return state; }
    const LaunchpadState& getState() const noexcept { return state; }
    LaunchpadDevice& getDevice() noexcept { return device; }

    void addLightingListener (LaunchpadState::LightingListener* l)    { state.lightingListeners.add (l); }
    void removeLightingListener (LaunchpadState::LightingListener* l) { state.lightingListeners.remove (l); }

    // A (new) connection or model: the whole LED state is sent again.
    void connectionChanged() override;

private:
    PadBindingPages bindingPages;
    LaunchpadState state;
    LaunchpadDevice device;

    JUCE_DECLARE_NON_COPYABLE (LaunchpadController)
};

} // namespace corvane
