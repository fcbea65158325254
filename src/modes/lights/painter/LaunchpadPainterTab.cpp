/*
 * Builds and lays out the frame painter tab, where a paint display and a preview display share one
 * square between the left controls and the palette. Every control only forwards to a callback, and
 * the page answers it with the actual edit; the callbacks that change the draft check for an
 * effect first. The locked flag, the mode and showingOnDevice decide which display and controls
 * are visible and enabled, and updateMirroring decides whether the paint display writes to the
 * hardware. Hardware presses arrive through buttonPressed only while setShowingOnDevice (true)
 * keeps this tab listening, and they paint only in unlocked Paint mode with an effect.
 */
#include "modes/lights/painter/LaunchpadPainterTab.h"

#include "model/ProjectContext.h"
#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

namespace corvane
{

namespace
{
    const juce::String linkTooltip { "Makes the border ring part of the canvas, so pixels can spill onto it. Recommended to leave off" };
    const juce::String relativeTooltip { "Moves the whole effect so the origin pad lands on the pad you press" };
    const juce::String originTooltip { "The pad the effect is built around, and what it rotates about" };

    // Scaling x by -1 and then moving right by 1 flips an icon drawn in the 0..1 box inside that
    // same box: a point at x = 0.2 lands at 0.8. The counterclockwise button gets this flipped
    // loop.
    juce::Path mirroredLoop()
    {
        auto path = Icons::loop();
        path.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (1.0f, 0.0f));
        return path;
    }

    /** Takes n from the top (or all that is left) of the area. */
    juce::Rectangle<int> takeTop (juce::Rectangle<int>& area, int n)
    {
        // jlimit keeps n within 0..height, so a negative n takes nothing and an oversized n takes
        // the whole rest, which leaves the area empty instead of negative.
        return area.removeFromTop (juce::jlimit (0, area.getHeight(), n));
    }

    // The bottom counterpart of takeTop, with the same clamp.
    juce::Rectangle<int> takeBottom (juce::Rectangle<int>& area, int n)
    {
        return area.removeFromBottom (juce::jlimit (0, area.getHeight(), n));
    }
} // namespace

juce::Path makeSubEffectIcon()
{
    juce::Path back;
    back.addRoundedRectangle (0.3f, 0.06f, 0.64f, 0.64f, 0.12f);

    juce::Path icon;
    juce::PathStrokeType (0.1f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (icon, back);
    icon.addRoundedRectangle (0.06f, 0.3f, 0.64f, 0.64f, 0.12f);
    return icon;
}

LaunchpadPainterTab::LaunchpadPainterTab (ProjectContext& projectContext)
    : DraftPainter (projectContext),
      previewDisplay (projectContext.launchpad),
      addFrameButton ("addFrame", "Add Frame", Icons::plus()),
      replaceButton ("replaceFrame", "Replace", Icons::loop()),
      subEffectButton ("addSubEffect", "New sub-effect", makeSubEffectIcon()),
      rotateLeftButton ("rotateLeft", mirroredLoop(), IconButton::toggle),
      rotateRightButton ("rotateRight", Icons::loop(), IconButton::toggle),
      mirrorXButton ("mirrorX", Icons::mirrorHorizontal(), IconButton::toggle),
      mirrorYButton ("mirrorY", Icons::mirrorVertical(), IconButton::toggle),
      clearFrameButton ("clearFrame", "Clear Frame", Icons::trash()),
      context (&projectContext)
{
    // Segment 0 is "Paint", which matches the initial mode member.
    modeSwitch.setSelectedIndex (0);

    setUpCaption (linkSideButtonsCaption, "Link side buttons", linkTooltip);
    setUpCaption (relativeToPressCaption, "Relative to press", relativeTooltip);
    setUpCaption (originCaption, "Origin (x, y)", originTooltip);
    linkSideButtonsSwitch.setTooltip (linkTooltip);
    relativeToPressSwitch.setTooltip (relativeTooltip);

    // Both origin fields accept only 1..8. Each change goes to originCommitted, which sends only
    // when the pair differs from the effect's stored origin, so writing the effect's own values
    // back sends nothing.
    for (auto* field : { &originXField, &originYField })
    {
        field->minimum = 1.0;
        field->maximum = 8.0;
        field->value = juce::jlimit (1.0, 8.0, field->value);
        field->mixed = false;
        field->setJustificationType (juce::Justification::centred);
        field->setTooltip (originTooltip);
        field->refreshText();
        field->onValueChange = [this] (double) { originCommitted(); };
    }

    rotateLeftButton.setTooltip (juce::String (juce::CharPointer_UTF8 ("Rotate frame 90\xc2\xb0 counterclockwise")));
    rotateRightButton.setTooltip (juce::String (juce::CharPointer_UTF8 ("Rotate frame 90\xc2\xb0 clockwise")));
    mirrorXButton.setTooltip ("Flip frame horizontally");
    mirrorYButton.setTooltip ("Flip frame vertically");
    subEffectButton.setTooltip ("Adds an empty sub-effect at the cursor and opens it. A sub-effect is a small effect inside "
                                "this one: build it once, then move, copy and stretch it as one block.");
    addFrameButton.setTooltip ("Adds what you painted as a new frame, and keeps a copy here");
    replaceButton.setTooltip ("Replace the frame the cursor is on with this one");

    addAndMakeVisible (paintDisplay);
    // The preview display and the origin controls start hidden. The origin controls appear only in
    // Paint mode with relativeToPress on.
    addChildComponent (previewDisplay);
    for (auto* c : std::initializer_list<juce::Component*> { &modeSwitch, &palette, &nudgeArrows, &addFrameButton,
                                                             &replaceButton, &subEffectButton, &linkSideButtonsSwitch,
                                                             &linkSideButtonsCaption, &relativeToPressSwitch,
                                                             &relativeToPressCaption })
        addAndMakeVisible (c);
    addChildComponent (originCaption);
    addChildComponent (originXField);
    addChildComponent (originYField);
    for (auto* c : std::initializer_list<juce::Component*> { &rotateLeftButton, &rotateRightButton, &mirrorXButton,
                                                             &mirrorYButton, &clearFrameButton })
        addAndMakeVisible (c);

    // Index 1 is "Preview". While locked, a click on Paint is undone by selecting Preview again.
    // The label count check keeps the index inside the switch.
    modeSwitch.onChange = [this] (int index)
    {
        if (! locked)
        {
            applyMode (index == 1 ? Mode::preview : Mode::paint);
            return;
        }

        // A locked effect cannot be painted: the switch snaps back to Preview.
        if (modeSwitch.getLabels().size() >= 2 && modeSwitch.getSelectedIndex() != 1)
        {
            modeSwitch.setSelectedIndex (1);
            modeSwitch.repaint();
        }
    };

    nudgeArrows.onNudge = [this] (juce::Point<int> offset)
    {
        if (getEffect() != nullptr && onNudge != nullptr)
            onNudge (offset);
    };

    linkSideButtonsSwitch.onClick = [this]
    {
        if (getEffect() != nullptr && onSideButtonsLinkedChanged != nullptr)
            onSideButtonsLinkedChanged (linkSideButtonsSwitch.getToggleState());
    };
    relativeToPressSwitch.onClick = [this]
    {
        if (getEffect() != nullptr && onRelativeToPressChanged != nullptr)
            onRelativeToPressChanged (relativeToPressSwitch.getToggleState());
    };

    // Wires each transform button to onTransform with its own DraftTransform. Nothing is sent
    // without an effect.
    auto transformOn = [this] (IconButton& button, DraftTransform transform)
    {
        button.onClick = [this, transform]
        {
            if (getEffect() != nullptr && onTransform != nullptr)
                onTransform (transform);
        };
    };
    transformOn (rotateLeftButton, DraftTransform::rotateLeft);
    transformOn (rotateRightButton, DraftTransform::rotateRight);
    transformOn (mirrorXButton, DraftTransform::mirrorX);
    transformOn (mirrorYButton, DraftTransform::mirrorY);

    clearFrameButton.onClick = [this]
    {
        if (getEffect() != nullptr && onClearFrame != nullptr)
            onClearFrame();
    };
    // These three check only the callback. updateEnablement already disables them unless the
    // effect is paintable.
    addFrameButton.onClick = [this] { if (onAddFrame != nullptr) onAddFrame(); };
    replaceButton.onClick = [this] { if (onReplaceFrame != nullptr) onReplaceFrame(); };
    subEffectButton.onClick = [this] { if (onAddSubEffect != nullptr) onAddSubEffect(); };

    palette.setSongPalette (makeProjectSongPalette (projectContext));

    // Hands paintDisplay to the DraftPainter base as its draft display, then copies the palette's
    // current slot so the first stroke uses it.
    setDisplay (&paintDisplay);
    paintDisplay.setSelectedSlot (palette.selectedSlotId);
    // onPaletteEdited forwards the palette as it was before an edit, so the page can build an undo
    // step. onPaletteChanged repaints pixels because the pads show palette colours.
    palette.onPaletteEdited = [this] (const juce::Array<PaletteSlot>& before)
    {
        if (onPaletteChanged != nullptr)
            onPaletteChanged (before);
    };
    palette.onPaletteChanged = [this] { paintDisplay.refreshPixels(); };
    palette.onSelectedSlotChanged = [this] { paintDisplay.setSelectedSlot (palette.selectedSlotId); };
    paintDisplay.setController (&projectContext.launchpad);
    updateEnablement();
}

LaunchpadPainterTab::~LaunchpadPainterTab()
{
    // Stops listening and darkens the hardware while paintDisplay still has its controller. The
    // display is then detached from the base, which is destroyed after the members.
    setShowingOnDevice (false);
    palette.onPaletteEdited = nullptr;
    setDisplay (nullptr);
    paintDisplay.setDraft (nullptr);
}

void LaunchpadPainterTab::setUpCaption (juce::Label& caption, const juce::String& text, const juce::String& tooltip)
{
    caption.setText (text, juce::dontSendNotification);
    caption.setFont (makeUiFont (5, 12.5f));
    caption.setColour (juce::Label::textColourId, Theme::painterTab::caption);
    caption.setJustificationType (juce::Justification::centredTop);
    caption.setTooltip (tooltip);
}

//==============================================================================
void LaunchpadPainterTab::setEffect (LightEffect* newEffect)
{
    // Only a different effect starts a new draft, so reopening the same effect keeps what was
    // painted. The palette, display and controls are refreshed in either case.
    if (newEffect != getEffect())
        setEditedEffect (newEffect);   // a new empty draft, shown at once

    palette.setEffect (newEffect);
    paintDisplay.setEffect (newEffect);
    refreshEffectControls();
    updateEnablement();
}

// Locking forces Preview through setMode, which also moves the switch. Unlocking leaves the mode
// as it is.
void LaunchpadPainterTab::setLocked (bool shouldBeLocked)
{
    if (shouldBeLocked != locked)
    {
        locked = shouldBeLocked;

        if (locked)
            setMode (Mode::preview);
    }

    updateEnablement();
}

void LaunchpadPainterTab::setFrameAtCursor (bool isOnFrame)
{
    frameAtCursor = isOnFrame;
    updateEnablement();
}

void LaunchpadPainterTab::setShowingOnDevice (bool shouldShow)
{
    // Repeated calls return here, so the listener is never added twice.
    if (shouldShow == showingOnDevice)
        return;

    showingOnDevice = shouldShow;
    auto& device = context->launchpad.getDevice();

    if (showingOnDevice)
    {
        device.addListener (this);
        updateMirroring();
    }
    else
    {
        // The order matters when hiding. The listener goes first, then mirroring is turned off so
        // nothing new is sent, and clearMirror, which needs only a controller, sends every pad
        // unlit so the device does not keep showing the draft.
        device.removeListener (this);
        updateMirroring();
        paintDisplay.clearMirror();
    }
}

void LaunchpadPainterTab::updateMirroring()
{
    // Mirroring needs both conditions: the page is shown and the tab is in Paint mode.
    paintDisplay.setMirroring (showingOnDevice && mode == Mode::paint);
}

void LaunchpadPainterTab::setMode (Mode newMode)
{
    // A locked tab always ends in Preview, whatever was asked. The switch is only moved when it
    // shows another segment, and applyMode then does the rest.
    if (locked)
        newMode = Mode::preview;

    const int segment = newMode == Mode::paint ? 0 : 1;

    if (segment < modeSwitch.getLabels().size() && modeSwitch.getSelectedIndex() != segment)
    {
        modeSwitch.setSelectedIndex (segment);
        modeSwitch.repaint();
    }

    applyMode (newMode);
}

juce::Array<juce::Component*> LaunchpadPainterTab::getPaintControls()
{
    return { &palette, &nudgeArrows, &addFrameButton, &replaceButton, &subEffectButton, &linkSideButtonsSwitch,
             &linkSideButtonsCaption, &relativeToPressSwitch, &relativeToPressCaption, &originXField, &originYField,
             &originCaption, &rotateLeftButton, &rotateRightButton, &mirrorXButton, &mirrorYButton, &clearFrameButton };
}

void LaunchpadPainterTab::applyMode (Mode newMode)
{
    // Returning early on the same mode keeps onModeChanged from firing again for a mode already in
    // effect.
    if (newMode == mode)
        return;

    mode = newMode;
    const bool painting = mode == Mode::paint;
    paintDisplay.setVisible (painting);
    previewDisplay.setVisible (! painting);

    for (auto* c : getPaintControls())
        c->setVisible (painting);

    // The loop above has just shown the origin caption and fields with the other paint controls.
    // refreshEffectControls hides them again unless the effect is relative to press.
    if (painting)
        refreshEffectControls();

    updateEnablement();

    if (onModeChanged != nullptr)
        onModeChanged (mode);

    // Turning mirroring off sends nothing: in Preview the page's light player drives the pads.
    updateMirroring();
}

void LaunchpadPainterTab::updateEnablement()
{
    const bool hasEffect = getEffect() != nullptr;
    // Painting needs an effect, Paint mode and no lock. Replace also needs the cursor on a frame.
    // The mode switch needs only an effect, so a locked effect can still be previewed.
    const bool paintable = hasEffect && mode == Mode::paint && ! locked;

    for (auto* c : std::initializer_list<juce::Component*> { &paintDisplay, &palette, &nudgeArrows, &linkSideButtonsSwitch,
                                                             &linkSideButtonsCaption, &relativeToPressSwitch,
                                                             &relativeToPressCaption, &originXField, &originYField,
                                                             &originCaption, &addFrameButton, &subEffectButton,
                                                             &rotateLeftButton, &rotateRightButton, &mirrorXButton,
                                                             &mirrorYButton, &clearFrameButton })
        c->setEnabled (paintable);

    replaceButton.setEnabled (paintable && frameAtCursor);
    modeSwitch.setEnabled (hasEffect);

    // These draw no disabled look of their own: dim them, so they read as off like the rest.
    constexpr float dimmed = 0.4f;
    for (auto* c : std::initializer_list<juce::Component*> { &nudgeArrows, &subEffectButton, &clearFrameButton })
        c->setAlpha (paintable ? 1.0f : dimmed);
    modeSwitch.setAlpha (hasEffect ? 1.0f : dimmed);
}

void LaunchpadPainterTab::refreshEffectControls()
{
    const auto* effect = getEffect();
    // Without an effect both switches read off and the origin reads (5, 5). Stored values are
    // clamped to 1..8, so a stored 0 shows as 1. dontSendNotification keeps these writes from
    // firing the switches' onClick callbacks.
    const bool relative = effect != nullptr && effect->relativeToPress;

    linkSideButtonsSwitch.setToggleState (effect != nullptr && effect->sideButtonsLinked, juce::dontSendNotification);
    relativeToPressSwitch.setToggleState (relative, juce::dontSendNotification);

    originXField.setValue (juce::jlimit (1, 8, effect != nullptr ? (int) effect->pressOriginX : 5));
    originYField.setValue (juce::jlimit (1, 8, effect != nullptr ? (int) effect->pressOriginY : 5));

    // In Preview every paint control stays hidden.
    const bool showOrigin = relative && mode == Mode::paint;
    originCaption.setVisible (showOrigin);
    originXField.setVisible (showOrigin);
    originYField.setVisible (showOrigin);
}

void LaunchpadPainterTab::originCommitted()
{
    const auto* effect = getEffect();

    if (effect == nullptr || onOriginChanged == nullptr)
        return;

    // The field values are truncated to int. A change in either coordinate sends the whole pair.
    const int x = (int) originXField.value;
    const int y = (int) originYField.value;

    if (x != effect->pressOriginX || y != effect->pressOriginY)
        onOriginChanged ({ x, y });
}

std::unique_ptr<LightFrame> LaunchpadPainterTab::takeDraftFrame()
{
    if (getDraft() == nullptr)
        return nullptr;

    // takeDraftAsFrame is reached only when a draft exists. Without one the result is null.
    return takeDraftAsFrame();
}

juce::Array<LightPixel> LaunchpadPainterTab::transformPixels (const juce::Array<LightPixel>& pixels, DraftTransform transform)
{
    auto result = pixels;

    for (auto& p : result)
    {
        const int x = p.x, y = p.y;

        switch (transform)
        {
            case DraftTransform::rotateLeft:  p.x = 9 - y; p.y = x;     break;
            case DraftTransform::rotateRight: p.x = y;     p.y = 9 - x; break;
            case DraftTransform::mirrorX:     p.x = 9 - x;              break;
            case DraftTransform::mirrorY:                  p.y = 9 - y; break;
        }
    }

    return result;
}

void LaunchpadPainterTab::buttonPressed (LaunchpadButtonCode button)
{
    // The same three conditions as paintable in updateEnablement, so hardware presses in Preview
    // or on a locked effect do nothing.
    if (getEffect() != nullptr && mode == Mode::paint && ! locked)
        paintDisplay.paintFromLaunchpad (button);
}

//==============================================================================
void LaunchpadPainterTab::resized()
{
    const int W = getWidth(), H = getHeight();

    // Columns: the side columns narrow as the panel does.
    const int v = (int) (W * 0.38);
    const int d = juce::jlimit (0, 88, 432 - v);
    int R = 276 - juce::jmin (d, 60);
    int L = 156 - juce::jmin (juce::jmax (d - 60, 0), 28);
    L = juce::jmin (L, W);
    R = juce::jmin (R, W - L);
    const int M = W - L - R;

    // Left column.
    {
        // Sub-effect sits at the bottom and the other controls stack from the top. centre is half
        // the inner column width and sets the switches' and fields' x.
        juce::Rectangle<int> area (8, 8, juce::jmax (0, L - 16), juce::jmax (0, H - 16));
        const int centre = (L - 16) / 2;

        subEffectButton.setBounds (takeBottom (area, 28));
        takeBottom (area, 14);
        modeSwitch.setBounds (takeTop (area, 26));
        takeTop (area, 14);
        linkSideButtonsSwitch.setBounds (takeTop (area, 26).withX (centre - 16).withWidth (48));
        takeTop (area, 7);
        linkSideButtonsCaption.setBounds (takeTop (area, 34));
        takeTop (area, 12);
        relativeToPressSwitch.setBounds (takeTop (area, 26).withX (centre - 16).withWidth (48));
        takeTop (area, 7);
        relativeToPressCaption.setBounds (takeTop (area, 34));
        // The origin fields get bounds even while hidden, so they appear in place when
        // relativeToPress is turned on.
        const auto fields = takeTop (area, 24);
        originXField.setBounds (fields.withX (centre - 49).withWidth (52));
        originYField.setBounds (fields.withX (centre + 13).withWidth (52));
        takeTop (area, 6);
        originCaption.setBounds (takeTop (area, 34));
    }

    // Right column: the palette.
    juce::Rectangle<int> right (L + M + 8, 8, juce::jmax (0, R - 16), juce::jmax (0, H - 16));
    // The palette is at most 94 wide, on the right edge of the right column. P is its left x.
    palette.setBounds (right.removeFromRight (juce::jmin (94, right.getWidth())));
    const int P = palette.getX();

    // The displays, centred when there is room, else kept 106 px clear of the palette.
    const int s = juce::jmax (juce::jmin (M, H), 0);
    const int c = W / 2 - s / 2;
    const int x = c < L ? L : juce::jmin (c, juce::jmax (L, P - s - 106));
    const juce::Rectangle<int> displayBounds (x, (H - s) / 2, s, s);
    paintDisplay.setBounds (displayBounds);
    previewDisplay.setBounds (displayBounds);

    // Tools between the displays and the palette.
    const int g = juce::jmax (P - (x + s), 0);
    const int m = (x + s + P) / 2;
    juce::Rectangle<int> tools (0, 8, W, juce::jmax (0, H - 16));

    const int buttonWidth = juce::jmin (g, 150);
    // Add Frame sits at the bottom, with Replace 10 px above it, both at most 150 wide and never
    // wider than the gap.
    addFrameButton.setBounds (takeBottom (tools, 48).withX (m - buttonWidth / 2).withWidth (buttonWidth));
    takeBottom (tools, 10);
    replaceButton.setBounds (takeBottom (tools, 48).withX (m - buttonWidth / 2).withWidth (buttonWidth));

    const int arrowsWidth = juce::jmin (g, 102);
    nudgeArrows.setBounds (takeTop (tools, 102).withX (m - arrowsWidth / 2).withWidth (arrowsWidth));
    takeTop (tools, 14);
    const auto rotateRow = takeTop (tools, 44);
    // Two 44 px buttons spaced 8 px apart, from m - 48 to m - 4 and from m + 4 to m + 48, so each
    // row is symmetric about m.
    rotateLeftButton.setBounds (rotateRow.withX (m - 48).withWidth (44));
    rotateRightButton.setBounds (rotateRow.withX (m + 4).withWidth (44));
    takeTop (tools, 8);
    const auto mirrorRow = takeTop (tools, 44);
    mirrorXButton.setBounds (mirrorRow.withX (m - 48).withWidth (44));
    mirrorYButton.setBounds (mirrorRow.withX (m + 4).withWidth (44));
    takeTop (tools, 8);
    clearFrameButton.setBounds (takeTop (tools, 34).withX (m - 48).withWidth (96));
}

} // namespace corvane
