#pragma once

#include "actions/light/DraftPainter.h"
#include "launchpad/LaunchpadButtonCode.h"
#include "ui/LaunchpadDisplay.h"

#include <functional>
#include <optional>
#include <vector>

namespace corvane
{

class LaunchpadController;

/** What a pad of the paint display shows, besides its plain look. */
class LaunchpadPaintDisplayButton
{
public:
    virtual ~LaunchpadPaintDisplayButton() = default;

    bool lit = false;
    juce::Colour colour { 0xff000000 };
    bool isOrigin = false;
};

class LaunchpadPaintGridButton : public LaunchpadDisplayGridButton,
                                 public LaunchpadPaintDisplayButton
{
public:
    using LaunchpadDisplayGridButton::LaunchpadDisplayGridButton;

    void paintPad (juce::Graphics&, juce::Rectangle<float> area, bool over, bool down) override;
    juce::Colour getPadColour() override;
    juce::Colour getPadOutlineColour() override;
};

class LaunchpadPaintBorderButton : public LaunchpadDisplayBorderButton,
                                   public LaunchpadPaintDisplayButton
{
public:
    using LaunchpadDisplayBorderButton::LaunchpadDisplayBorderButton;

    juce::Colour getPadColour() override;
};

/** The painter's on-screen Launchpad. It shows the draft in its palette colours, marks the press
    origin, turns mouse strokes and hardware presses into pixel edits applied at once and reported
    per stroke, and while mirroring writes its pads into the project's Launchpad. Only pads whose
    light changed are repainted and sent, except when the whole picture is (re)sent. */
class LaunchpadPaintDisplay : public LaunchpadDisplay,
                              public DraftDisplay
{
public:
    using PixelChange = DraftPixelChange;

    /** A layer cell: the pixel list keeps at most one pixel per cell. */
    struct Cell
    {
        int x = 0, y = 0;
        bool onBorder = false;

        bool operator== (const Cell& o) const noexcept { return x == o.x && y == o.y && onBorder == o.onBorder; }
    };

    struct PadEntry
    {
        juce::Component* button = nullptr;
        LaunchpadPaintDisplayButton* cell = nullptr;
        Cell canvasCell;
        bool isBorder = false;
        LaunchpadButtonCode code;
    };

    LaunchpadPaintDisplay();
    ~LaunchpadPaintDisplay() override;

    std::function<void (std::vector<PixelChange>)> onPixelsChanged;

    void setController (LaunchpadController* newController) { controller = newController; }
    void setEffect (LightEffect* newEffect);
    void setDraft (LightFrame* newDraft);
    void setMirroring (bool shouldMirror);
    void setSelectedSlot (const juce::Uuid& slotId) { selectedSlot = slotId; }

    LightEffect* getEffect() const noexcept { return effect; }
    LightFrame* getDraft() const noexcept { return draft; }
    bool isMirroring() const noexcept { return mirroring; }
    const juce::Uuid& getSelectedSlot() const noexcept { return selectedSlot; }

    // DraftDisplay
    void showDraft (LightFrame* newDraft) override { setDraft (newDraft); }
    void refreshPixels() override;

    /** Sends every pad as it is shown (mirroring on and a controller set). */
    void mirrorAllPads();
    /** Sends every pad unlit (a controller set; mirroring need not be on). */
    void clearMirror();

    /** A press on the hardware: toggles the pad with the selected slot, or fills with Shift. */
    void paintFromLaunchpad (const LaunchpadButtonCode& code);
    void paintFromLaunchpad (const LaunchpadButtonCode& code, bool shiftHeld);

    std::vector<PadEntry> listPads() const;
    /** The pad at a point of the display, or none. */
    std::optional<PadEntry> findPadAt (juce::Point<int> position) const;
    /** The pad of a button code by its place; codes off the layout or on a corner have none. */
    std::optional<PadEntry> findPad (const LaunchpadButtonCode& code) const;

    /** The pixel the pad shows (with the border-layer fallback), or null. */
    const LightPixel* findPixelForPad (const PadEntry& pad) const;

    void fillFromPad (const PadEntry& pad);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

protected:
    std::unique_ptr<juce::Component> createGridButton (DisplayPadCode code) override;
    std::unique_ptr<juce::Component> createBorderButton (int side, int position, DisplayPadCode code) override;

private:
    bool refreshPad (const PadEntry& pad);
    void sendPads (const std::vector<PadEntry>& pads, bool unlit);
    void paintAt (juce::Point<int> position);
    void recordChange (const Cell& cell);
    void commitStroke();
    bool selectedSlotIsInPalette() const;

    LightFrame* draft = nullptr;
    LightEffect* effect = nullptr;
    LaunchpadController* controller = nullptr;
    bool mirroring = false;
    juce::Uuid selectedSlot { juce::Uuid::null() };
    bool erase = false;
    bool fillMode = false;
    Cell lastCell;
    bool lastCellValid = false;
    std::vector<PixelChange> pending;

    JUCE_DECLARE_NON_COPYABLE (LaunchpadPaintDisplay)
};

} // namespace corvane
