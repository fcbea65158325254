/*
 * Implements the Play page's settings column. Each control's callback writes one project setting
 * through changeSetting with a change kind. The project then notifies its listeners, and
 * projectChanged pulls the values back into the controls with dontSendNotification, so nothing
 * echoes back. resized stacks the rows in a centred column, shrinking gaps first when the panel is
 * short. getPaintedTexts builds one list of captions that both paint and getCutTexts use. The
 * colour call-out writes back through applyPickedColour only while a SafePointer still finds the
 * panel.
 */
#include "modes/play/PlayTabLeftPanel.h"

#include "model/ProjectContext.h"
#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

#include <algorithm>
#include <cmath>

namespace corvane
{

namespace
{
    // Target heights for getPreferredHeight; resized measures its shortfall against them before
    // shrinking gaps.
    constexpr int closedHeight = 414;
    constexpr int openHeight = 546;
    const juce::Colour titleColour { 0xffdce1ec };
    const juce::Colour helperCaptionColour { 0xff5b8def };

    juce::Colour labelColour() { return Theme::labelEnabled::text; }
}

//==============================================================================
PlayTabLeftPanel::PickerContent::PickerContent (PlayTabLeftPanel& owner)
    : panel (&owner)
{
    // The picker opens on the project's current colour, with its hex text brought in line before
    // it is shown.
    picker.setCurrentColour (owner.project->pressedButtonColour);
    picker.refreshHexText();
    // Removed again in the destructor, so the picker never calls into freed content.
    picker.addChangeListener (this);
    addAndMakeVisible (picker);
    // The call-out box sizes itself to this content.
    setSize (220, 230);
}

PlayTabLeftPanel::PickerContent::~PickerContent()
{
    picker.removeChangeListener (this);
}

void PlayTabLeftPanel::PickerContent::resized()
{
    picker.setBounds (getLocalBounds());
}

void PlayTabLeftPanel::PickerContent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The page may have gone while the call-out stayed open.
    if (auto* p = panel.getComponent())
        p->applyPickedColour (picker.getCurrentColour());
}

//==============================================================================
PlayTabLeftPanel::PlayTabLeftPanel (ProjectContext* p)
    : retryButton ("retry", "Retry", Icons::loop()),
      stopAllButton ("stop-all", "Stop all clips", Icons::stop()),
      lightToggle ("light-pressed-button"),
      colourSwatch ("pressed-button-colour"),
      dontAdvanceToggle ("dont-advance-on-mistake"),
      colourSourceSwitch ({ "Track colour", "Custom" }),
      cheatsButton ("Cheats"),
      project (p)
{
    retryButton.setTooltip ("Rewind every pad to the start of the song");
    stopAllButton.setTooltip ("Immediately stop every clip that is playing");
    lightToggle.setTooltip ("Light the pad you press instead of running clips' light effects");
    dontAdvanceToggle.setTooltip ("A pad that isn't the next expected one still plays, but stays on the same sample, "
                                  "and leaves your place in the song where it was");

    correctionSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    correctionSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // Steps of 5 across 0 to 200 snap the correction to multiples of 5; the top value 200 falls in
    // the "Very easy" band of getHelpLevel.
    correctionSlider.setRange (0.0, 200.0, 5.0);
    // The destructor clears this again before the member look-and-feel is destroyed.
    correctionSlider.setLookAndFeel (&sliderLookAndFeel);
    correctionSlider.setTooltip ("Absorb up to this much timing error: an early press waits for the beat, "
                                 "and a late one finds the note already playing");

    addAndMakeVisible (retryButton);
    addAndMakeVisible (speedControl);
    addAndMakeVisible (stopAllButton);
    addAndMakeVisible (lightToggle);
    // These start hidden; refreshFromProject and setCheatsOpen decide when they are visible.
    addChildComponent (colourSwatch);
    addChildComponent (colourSourceSwitch);
    addChildComponent (dontAdvanceToggle);
    addAndMakeVisible (cheatsButton);
    addChildComponent (correctionSlider);

    // Retry only announces the request; listeners of playRetryRequested do the rewinding.
    retryButton.onClick = [this] { project->broadcastChange (ProjectChangeKind::playRetryRequested); };

    speedControl.onSpeedChanged = [this] (double speed)
    {
        // The speedChanged kind makes projectChanged push the stored speed back into speedControl.
        project->changeSetting (project->playingSongSpeed, speed, ProjectChangeKind::speedChanged);
    };

    stopAllButton.onClick = [this]
    {
        // With no handler set, pressing the button does nothing.
        if (onStopAllClips)
            onStopAllClips();
    };

    lightToggle.onClick = [this]
    {
        project->changeSetting (project->lightPressedButtons, lightToggle.getToggleState(), ProjectChangeKind::playSettingsChanged);
    };

    colourSourceSwitch.onChange = [this] (int index)
    {
        // Index 1 stores 1 (custom colour), and any other index stores 0.
        project->changeSetting (project->pressedButtonColourSource, index == 1 ? 1 : 0, ProjectChangeKind::playSettingsChanged);
    };

    colourSwatch.onClick = [this] { openPressedButtonColourPicker(); };

    dontAdvanceToggle.onClick = [this]
    {
        project->changeSetting (project->dontAdvanceOnMistake, dontAdvanceToggle.getToggleState(), ProjectChangeKind::playSettingsChanged);
    };

    correctionSlider.onValueChange = [this]
    {
        project->changeSetting (project->playHelperCorrectionMs, correctionSlider.getValue(), ProjectChangeKind::playSettingsChanged);
        // The correction value and help level are painted texts, not child components, so they
        // need a repaint to follow the slider.
        repaint();
    };

    // The disclosure button's own toggle state decides whether the section opens.
    cheatsButton.onClick = [this] { setCheatsOpen (cheatsButton.getToggleState()); };

    // Initial sync from the project; dontSendNotification keeps these calls from writing settings
    // back.
    refreshFromProject();
    speedControl.setSpeed (project->playingSongSpeed);
    correctionSlider.setValue (project->playHelperCorrectionMs, juce::dontSendNotification);
    dontAdvanceToggle.setToggleState (project->dontAdvanceOnMistake, juce::dontSendNotification);

    // Removed in the destructor, so the project must outlive the panel.
    project->listeners.add (this);
}

PlayTabLeftPanel::~PlayTabLeftPanel()
{
    correctionSlider.setLookAndFeel (nullptr);
    project->listeners.remove (this);
}

int PlayTabLeftPanel::getPreferredHeight() const noexcept
{
    return cheatsOpen ? openHeight : closedHeight;
}

void PlayTabLeftPanel::setCheatsOpen (bool shouldBeOpen)
{
    // Only the slider and the toggle are child components; the Cheats captions follow cheatsOpen
    // through getPaintedTexts.
    cheatsOpen = shouldBeOpen;
    cheatsButton.setToggleState (cheatsOpen, juce::dontSendNotification);
    correctionSlider.setVisible (cheatsOpen);
    dontAdvanceToggle.setVisible (cheatsOpen);

    // The page gives the panel its new height first.
    if (auto* parent = getParentComponent())
        parent->resized();

    // Called directly as well, because when the parent leaves the bounds unchanged JUCE does not
    // call resized, and the layout still depends on cheatsOpen.
    resized();
    repaint();
}

void PlayTabLeftPanel::projectChanged (int kind)
{
    if (kind == toInt (ProjectChangeKind::speedChanged))
    {
        // A speed change touches only the speed control.
        speedControl.setSpeed (project->playingSongSpeed);
    }
    else if (kind == toInt (ProjectChangeKind::playSettingsChanged))
    {
        refreshFromProject();
        // refreshFromProject leaves this toggle alone, so it is synced here and in the
        // constructor.
        dontAdvanceToggle.setToggleState (project->dontAdvanceOnMistake, juce::dontSendNotification);

        // Only a differing value is written back, and without notification, so the slider's own
        // edit does not run changeSetting a second time.
        if (correctionSlider.getValue() != project->playHelperCorrectionMs)
            correctionSlider.setValue (project->playHelperCorrectionMs, juce::dontSendNotification);
    }
}

void PlayTabLeftPanel::refreshFromProject()
{
    lightToggle.setToggleState (project->lightPressedButtons, juce::dontSendNotification);

    const auto source = project->pressedButtonColourSource;
    // Only -1, 0 and 1 are passed to the switch; any other stored value leaves its selection as it
    // was.
    if ((source == -1 || source == 0 || source == 1) && source != colourSourceSwitch.getSelectedIndex())
    {
        colourSourceSwitch.setSelectedIndex (source);
        colourSourceSwitch.repaint();
    }

    // The source switch shows only with lighting on, and the swatch only when, in addition, the
    // source is 1 (custom).
    colourSourceSwitch.setVisible (project->lightPressedButtons);
    colourSwatch.setSwatchColour (project->pressedButtonColour);
    colourSwatch.repaint();
    colourSwatch.setVisible (project->lightPressedButtons && source == 1);

    // The light row's layout depends on lightPressedButtons, so it is laid out again.
    resized();
    repaint();
}

void PlayTabLeftPanel::openPressedButtonColourPicker()
{
    // The swatch's screen rectangle is where the call-out points.
    const auto screenArea = colourSwatch.getScreenBounds();

    auto content = std::make_unique<PickerContent> (*this);
    // The call-out box owns the content; this SafePointer turns null once the box closes and
    // deletes it.
    openPicker = content.get();
    // With a null parent, the call-out goes onto the desktop.
    juce::CallOutBox::launchAsynchronously (std::move (content), screenArea, nullptr);
}

void PlayTabLeftPanel::applyPickedColour (juce::Colour colour)
{
    // The picker edits opaque colours only.
    project->changeSetting (project->pressedButtonColour, colour.withAlpha ((juce::uint8) 255), ProjectChangeKind::playSettingsChanged);
}

PlayTabLeftPanel::HelpLevel PlayTabLeftPanel::getHelpLevel (double ms)
{
    // Each bound is inclusive: 20 gives "Hard", 21 gives "Medium", 100 gives "Easy", 105 gives
    // "Very easy", and any value up to 0 gives "No help".
    if (ms <= 0.0)   return { "No help",   juce::Colour (0xfff2f4f8) };
    if (ms <= 20.0)  return { "Hard",      juce::Colour (0xffe86b6b) };
    if (ms <= 50.0)  return { "Medium",    juce::Colour (0xffffd23f) };
    if (ms <= 100.0) return { "Easy",      juce::Colour (0xff4fc27a) };
    return { "Very easy", juce::Colour (0xff5b8def) };
}

int PlayTabLeftPanel::getMinimumWidth()
{
    // The speed presets share the column equally (8 apart), and a pill of height 30 sets its text
    // in its width less 15 + 12.
    const auto pillFont = makeUiFont (6, 13.0f);
    // For example, a widest text of 30.2 px makes each pill 31 + 29 = 60 wide, so n presets need
    // 60n plus 8 for each of the n - 1 gaps.
    float widestPill = 0.0f;
    for (int i = 0; i < PlayingSpeedControl::numPresets; ++i)
        widestPill = juce::jmax (widestPill, getTextWidth (pillFont, speedControl.getPresetPill (i).getButtonText()));
    const int presets = ((int) std::ceil (widestPill) + 29) * PlayingSpeedControl::numPresets + 8 * (PlayingSpeedControl::numPresets - 1);

    // The column is the panel less 44 and at most 400 wide; a caption row starts after the toggle.
    const int captionStart = 44 + 10;
    const auto captionFont = makeUiFont (5, 14.0f);
    // The correction caption has no toggle before it, so it starts at the column's edge.
    const auto column = std::max ({ presets,
                                   captionStart + (int) std::ceil (getTextWidth (captionFont, "Light Up Pressed Button")),
                                   captionStart + (int) std::ceil (getTextWidth (captionFont, "Don't Advance On Mistake")),
                                   (int) std::ceil (getTextWidth (makeUiFont (4, 14.0f), "Correction milliseconds")) });
    // 44 is the margin, 22 on each side of the centred column. For example, a column of 350 gives
    // 394, and a column of 500 is capped to 400 and gives 444.
    return juce::jmin (column, 400) + 44;
}

//==============================================================================
void PlayTabLeftPanel::resized()
{
    const int W = getWidth();
    const int H = getHeight();

    // A panel with no area gets no layout; areas keep what the last layout gave them.
    if (W <= 0 || H <= 0)
        return;

    // For example, W = 300 gives 256, W = 500 gives 400, and W = 30 gives 0, never a negative
    // width.
    const int cw = juce::jmax (0, juce::jmin (W - 44, 400));
    const int x0 = W / 2 - cw / 2;

    // Gaps and button heights give up space in this order when the panel is short.
    int a = 26, b = 24, c = 22, d = 22, e = 18, f = 14, g = 10, retry = 54, stop = 42;
    struct Shrinkable { int* value; int limit; };
    const Shrinkable order[] = { { &a, 20 }, { &b, 18 }, { &c, 16 }, { &d, 16 }, { &e, 12 },
                                 { &f, 8 }, { &g, 4 }, { &retry, 16 }, { &stop, 10 } };

    // For example, closed at H = 380 the deficit is 34: a gives 20 and drops to 6, then b gives
    // the other 14 and drops to 10.
    int deficit = (cheatsOpen ? openHeight : closedHeight) - H;
    for (const auto& item : order)
    {
        if (deficit <= 0)
            break;
        const auto give = juce::jmin (item.limit, deficit);
        *item.value -= give;
        deficit -= give;
    }

    // Cleared first, so texts that are not shown keep empty rectangles.
    areas = {};
    areas.title = { 0, f, W, 32 };
    const int top = f + 32 + e;

    // The fixed rows add up to 136 (speed caption 20, speed control 68, light row 26, Cheats
    // button 22), plus 132 more for the Cheats rows.
    const int ch = (cheatsOpen ? 268 : 136) + stop + retry + b + d + c + g + a;
    // For example, closed at H = 414: top = 64 and ch = 336, and since 336 fits in 350, y = 64 +
    // 175 - 168 = 71. Content taller than the space below the title starts right at top instead.
    int y = ch <= H - top ? top + (H - top) / 2 - ch / 2 : top;
    int left = ch;

    // Each row takes its height, cut to what is left of the content height.
    auto take = [&] (int height)
    {
        // Once left reaches 0, the remaining rows come back with height 0 rather than spilling
        // past the content.
        const auto h = juce::jlimit (0, juce::jmax (0, left), height);
        const juce::Rectangle<int> row { x0, y, cw, h };
        y += h;
        left -= h;
        return row;
    };

    retryButton.setBounds (take (retry));
    take (a);
    areas.speedCaption = take (20);
    take (g);
    speedControl.setBounds (take (68));
    take (c);
    stopAllButton.setBounds (take (stop));
    take (d);
    const auto lightRow = take (26);
    take (b);
    cheatsButton.setBounds (take (22));

    // Light row: toggle, caption; with the lighting on, the source switch and the swatch at the right.
    const int tw = juce::jmin (cw, 44);
    auto row = lightRow;
    lightToggle.setBounds (row.removeFromLeft (tw));
    row.removeFromLeft (10);
    const int captionX = row.getX();
    const int captionWidth = row.getWidth();

    if (project->lightPressedButtons)
    {
        const auto swatchArea = row.removeFromRight (22);
        colourSwatch.setBounds (swatchArea.withSizeKeepingCentre (22, 22));
        row.removeFromRight (10);

        const auto font = makeUiFont (6, 12.0f);
        float widest = 0.0f;
        for (const auto& label : colourSourceSwitch.getLabels())
            widest = juce::jmax (widest, getTextWidth (font, label));

        // Two equal segments, each the widest label plus 24. For example, 70.3 px gives 190, which
        // a row of 250 cuts to 250 - 88 = 162, so the caption keeps at least 88 px.
        auto switchWidth = ((int) std::ceil (widest) + 24) * 2;
        switchWidth = juce::jmax (0, juce::jmin (switchWidth, row.getWidth() - 88));
        colourSourceSwitch.setBounds (row.removeFromRight (switchWidth));
        row.removeFromRight (10);
    }

    // The caption takes whatever the toggle, switch and swatch leave.
    areas.lightCaption = row;

    if (cheatsOpen)
    {
        // The Cheats rows continue below the Cheats button from the same running y and left.
        take (16);
        areas.helperCaption = take (18);
        take (10);
        areas.correctionCaption = take (18);
        take (6);
        auto sliderRow = take (24);
        take (14);
        const auto dontRow = take (26);

        // From the right: help level up to 84, an 8 gap, the 46-wide value, a 12 gap, and the
        // slider takes the rest.
        areas.helpLevel = sliderRow.removeFromRight (juce::jmin (cw, 84));
        sliderRow.removeFromRight (8);
        areas.correctionValue = sliderRow.removeFromRight (46);
        sliderRow.removeFromRight (12);
        correctionSlider.setBounds (sliderRow);

        dontAdvanceToggle.setBounds (dontRow.withWidth (tw));
        // This caption reuses the light caption's x and width, so both captions line up.
        areas.dontAdvanceCaption = { captionX, dontRow.getY(), captionWidth, dontRow.getHeight() };
    }
}

std::vector<PlayTabLeftPanel::PaintedText> PlayTabLeftPanel::getPaintedTexts() const
{
    const auto left = juce::Justification::centredLeft;
    // Only the captions with ellipsis true are allowed to be cut off with dots.
    std::vector<PaintedText> texts {
        { "Playing", makeUiFont (1, 24.0f), titleColour, areas.title, juce::Justification::centred, false },
        { "Playing speed", makeUiFont (4, 14.0f), labelColour(), areas.speedCaption, left, false },
        { "Light Up Pressed Button", makeUiFont (5, 14.0f), labelColour(), areas.lightCaption, left, true },
    };

    if (! cheatsOpen)
        return texts;

    // A value from a damaged file must not overflow the conversion.
    const auto ms = std::isfinite (project->playHelperCorrectionMs) ? project->playHelperCorrectionMs : 0.0;
    const auto level = getHelpLevel (ms);

    texts.push_back ({ "Don't Advance On Mistake", makeUiFont (5, 14.0f), labelColour(), areas.dontAdvanceCaption, left, true });
    texts.push_back ({ juce::String ("Play Helper").toUpperCase(), makeUiFont (4, 12.0f), helperCaptionColour, areas.helperCaption, left, false });
    texts.push_back ({ "Correction milliseconds", makeUiFont (4, 14.0f), labelColour(), areas.correctionCaption, left, true });
    // Clamped before the int64 cast, so for example 35.0 paints as "35MS".
    texts.push_back ({ juce::String ((juce::int64) juce::jlimit (-1.0e9, 1.0e9, ms)) + "MS", makeUiFont (5, 12.0f), titleColour,
                       areas.correctionValue, juce::Justification::centredRight, false });
    texts.push_back ({ level.text.toUpperCase(), makeUiFont (4, 12.0f), level.colour, areas.helpLevel, left, false });
    return texts;
}

void PlayTabLeftPanel::paint (juce::Graphics& g)
{
    // This uses the same list getCutTexts checks, so what is reported as cut is exactly what is
    // drawn.
    for (const auto& text : getPaintedTexts())
    {
        g.setColour (text.colour);
        g.setFont (text.font);
        g.drawText (text.text, text.area, text.justification, text.ellipsis);
    }
}

juce::StringArray PlayTabLeftPanel::getCutTexts() const
{
    juce::StringArray cut;

    for (const auto& text : getPaintedTexts())
        if (getTextWidth (text.font, text.text) > (float) text.area.getWidth())
            cut.add (text.text);

    return cut;
}

} // namespace corvane
