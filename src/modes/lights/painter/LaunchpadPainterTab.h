#pragma once

#include "actions/light/DraftPainter.h"
#include "launchpad/LaunchpadDevice.h"
#include "modes/ControllerMirrorDisplay.h"
#include "modes/lights/painter/ColorPalette.h"
#include "modes/lights/painter/LaunchpadPaintDisplay.h"
#include "modes/lights/painter/PainterCompanions.h"
#include "ui/Buttons.h"
#include "ui/IconButtons.h"
#include "ui/ValueWidgets.h"

#include <functional>

namespace corvane
{

class ProjectContext;

/** The frame painter of the Lights page: the draft on an on-screen Launchpad, the palette to
    paint with, the draft's turns, flips and nudges, the effect's press settings, and the Paint /
    Preview switch. It changes nothing in the project by itself: every control calls a callback
    that the page answers with an undoable step (through the DraftPainter it is). In Paint mode,
    while the page is shown, the draft is mirrored to the Launchpad and pad presses paint too. */
class LaunchpadPainterTab : public juce::Component,
                            public DraftPainter,
                            public LaunchpadDevice::Listener
{
public:
    enum class Mode { paint = 0, preview = 1 };
    enum class DraftTransform { rotateLeft = 0, rotateRight = 1, mirrorX = 2, mirrorY = 3 };

    explicit LaunchpadPainterTab (ProjectContext& context);
    ~LaunchpadPainterTab() override;

    std::function<void (Mode)> onModeChanged;
    std::function<void()> onAddFrame;
    std::function<void()> onReplaceFrame;
    std::function<void()> onAddSubEffect;
    /** A palette editing session ended; the argument is the palette as it was before it (the
        effect's palette already holds the result). */
    std::function<void (const juce::Array<PaletteSlot>&)> onPaletteChanged;
    std::function<void (bool)> onSideButtonsLinkedChanged;
    std::function<void (bool)> onRelativeToPressChanged;
    std::function<void (juce::Point<int>)> onOriginChanged;
    std::function<void (juce::Point<int>)> onNudge;
    std::function<void (DraftTransform)> onTransform;
    std::function<void()> onClearFrame;

    /** Opens an effect (null: none). Another effect than before starts a new empty draft. */
    void setEffect (LightEffect* newEffect);
    /** An effect that is not the project's: previewed, never painted. */
    void setLocked (bool shouldBeLocked);
    /** Whether the composer's cursor stands on a frame placement (enables Replace). */
    void setFrameAtCursor (bool isOnFrame);
    /** The page was shown or hidden: listen to the Launchpad and mirror the draft, or leave it dark. */
    void setShowingOnDevice (bool shouldShow);

    Mode getMode() const noexcept { return mode; }
    bool isLocked() const noexcept { return locked; }
    bool isFrameAtCursor() const noexcept { return frameAtCursor; }
    bool isShowingOnDevice() const noexcept { return showingOnDevice; }
    juce::int32 getDraftSerial() const noexcept { return getDraftGeneration(); }
    juce::int32 getLastDraftSerial() const noexcept { return getLoadCounter(); }

    void setMode (Mode newMode);
    void applyMode (Mode newMode);
    void updateEnablement();
    void refreshEffectControls();

    /** Hands over the draft itself and keeps painting a copy; null without a draft. */
    std::unique_ptr<LightFrame> takeDraftFrame();

    /** The draft's pixels turned or flipped about the centre of the 10 x 10 layout. */
    static juce::Array<LightPixel> transformPixels (const juce::Array<LightPixel>& pixels, DraftTransform transform);

    void buttonPressed (LaunchpadButtonCode button) override;
    void buttonReleased (LaunchpadButtonCode) override {}

    void resized() override;

    /** The children that Paint mode shows and Preview hides. */
    juce::Array<juce::Component*> getPaintControls();

    LaunchpadPaintDisplay paintDisplay;
    ControllerMirrorDisplay previewDisplay;
    ColorPalette palette { 1 };
    PixelNudgeArrows nudgeArrows;
    SegmentedSwitch modeSwitch { { "Paint", "Preview" } };
    PrimaryButton addFrameButton;
    PrimaryButton replaceButton;
    SecondaryButton subEffectButton;
    ToggleSwitch linkSideButtonsSwitch { "linkSideButtons" };
    juce::Label linkSideButtonsCaption;
    ToggleSwitch relativeToPressSwitch { "relativeToPress" };
    juce::Label relativeToPressCaption;
    NumberField originXField { "originX", {} };
    NumberField originYField { "originY", {} };
    juce::Label originCaption;
    IconButton rotateLeftButton;
    IconButton rotateRightButton;
    IconButton mirrorXButton;
    IconButton mirrorYButton;
    SecondaryButton clearFrameButton;

private:
    void updateMirroring();
    void originCommitted();
    void setUpCaption (juce::Label& caption, const juce::String& text, const juce::String& tooltip);

    ProjectContext* context;
    bool showingOnDevice = false;
    Mode mode = Mode::paint;
    bool locked = false;
    bool frameAtCursor = false;

    JUCE_DECLARE_NON_COPYABLE (LaunchpadPainterTab)
};

/** The "New sub-effect" icon: two overlapping squares, the front one solid. */
juce::Path makeSubEffectIcon();

} // namespace corvane
