/*
 * Runs the right column of a sound track's row: a volume fader next to the track's
 * AudioLaneDisplay. computeFaderLayout serves both layoutExtras and paintExtras, so the fader and
 * the "VOL" caption and percentage painted around it always agree. A drag start opens a volume
 * edit in the editor, and each value change writes the track's volume. Project notifications push
 * the stored volume, name and colour back into the row without firing the fader's callbacks.
 */
#include "timeline/AudioRowDisplay.h"

#include "model/ProjectContext.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

namespace corvane
{
FaderLayout computeFaderLayout (juce::Rectangle<int> area)
{
    struct Candidate { int margin, label, value; };
    static constexpr Candidate candidates[] { { 4, 12, 14 }, { 1, 12, 14 }, { 0, 10, 12 }, { 0, 0, 12 }, { 0, 0, 0 } };

    const int h = area.getHeight();
    // Falls back to the last candidate, with no margin, caption or value, when none fits.
    auto chosen = candidates[std::size (candidates) - 1];

    for (auto& c : candidates)
    {
        // The fixed 12 comes on top of the 22, so a chosen candidate leaves the fader at least 34
        // px. Example: a height of 60 fails { 4, 12, 14 } (14) and { 1, 12, 14 } (20) but passes {
        // 0, 10, 12 } (26), giving a 38 px fader.
        if (h - 2 * c.margin - 12 - c.label - c.value >= 22)
        {
            chosen = c;
            break;
        }
    }

    FaderLayout layout;
    // Clamped at zero for areas shorter than their margins.
    int rest = juce::jmax (0, h - 2 * chosen.margin);
    int top = area.getY() + chosen.margin;
    const int x = area.getX();
    const int width = juce::jmax (0, area.getWidth());

    if (chosen.label > 0)
    {
        const int l = juce::jmin (chosen.label, rest);
        layout.label = { x, top, width, l };
        top += l;
        rest -= l;
    }

    if (chosen.value > 0)
    {
        const int v = juce::jmin (chosen.value, rest);
        // The value sits at the bottom of what is left; the fader gets the space between it and
        // the caption.
        layout.value = { x, top + rest - v, width, v };
        rest -= v;
    }

    // At least 1 px tall and 24 px wide, centred horizontally in the column.
    const int faderHeight = juce::jmax (1, rest);
    layout.fader = { x + (width - 24) / 2, top + (rest - faderHeight) / 2, 24, faderHeight };
    return layout;
}

//==============================================================================
AudioRowDisplay::AudioRowDisplay (Track& t, TrackEditor& e, ProjectContext& p, const TrackTabOptions& o)
    : TrackRowDisplayBase (t, e, o), soundEditor (e), project (p), soundTrack (t), lane (t, p, e, o)
{
    addAndMakeVisible (lane);

    volumeFader.setSliderStyle (juce::Slider::LinearVertical);
    volumeFader.setRange (0.0, 1.0);
    // Mid travel is a volume of 0.25, so the fader's position and the gain differ.
    volumeFader.setSkewFactorFromMidPoint (0.25);
    volumeFader.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // Values within 0.04 of 1.0 snap to 1.0; an alt double-click also returns to 1.0.
    volumeFader.snapEnabled = true;
    volumeFader.snapTarget = 1.0;
    volumeFader.snapDistance = 0.04;
    volumeFader.setDoubleClickReturnValue (true, 1.0, juce::ModifierKeys::altModifier);
    // The wheel over a row scrolls the view; a wheel step on the fader would also join the
    // previous edit's undo step, as no drag opened one of its own.
    volumeFader.setScrollWheelEnabled (false);
    volumeFader.setColour (juce::Slider::thumbColourId, juce::Colours::white);
    volumeFader.setColour (juce::Slider::trackColourId, soundTrack.colour);
    volumeFader.setColour (juce::Slider::backgroundColourId, Theme::trackLaneParts::faderBackground);
    volumeFader.setLookAndFeel (&faderLook);
    // No notification, so setting the initial position does not write the volume back through
    // onValueChange.
    volumeFader.setValue (soundTrack.volume, juce::dontSendNotification);
    addAndMakeVisible (volumeFader);

    // The drag start opens the edit that the value changes then write into.
    volumeFader.onDragStart = [this] { soundEditor.beginVolumeDrag(); };
    volumeFader.onValueChange = [this]
    {
        soundEditor.setTrackVolume (soundTrack, volumeFader.getValue());
        repaint();
    };

    project.listeners.add (this);
    finishSetup();
}

AudioRowDisplay::~AudioRowDisplay()
{
    // Detached before the members are destroyed, so the slider keeps no pointer to faderLook.
    volumeFader.setLookAndFeel (nullptr);
    project.listeners.remove (this);
}

void AudioRowDisplay::rename (const juce::String& newName) { soundEditor.renameTrack (soundTrack, newName); }
void AudioRowDisplay::toggleCollapsed() { soundEditor.setTrackCollapsed (soundTrack, ! soundTrack.collapsed); }
void AudioRowDisplay::removeTrack() { soundEditor.removeTrack (soundTrack); }
void AudioRowDisplay::previewColour (juce::Colour colour) { soundEditor.previewTrackColour (soundTrack, colour); }

void AudioRowDisplay::commitColour (juce::Colour before, juce::Colour chosen)
{
    soundEditor.setTrackColour (soundTrack, before, chosen);
}

void AudioRowDisplay::setExtrasVisible (bool shouldBeVisible)
{
    volumeFader.setVisible (shouldBeVisible);
}

void AudioRowDisplay::layoutExtras (juce::Rectangle<int> area)
{
    volumeFader.setBounds (computeFaderLayout (area).fader);
}

juce::String AudioRowDisplay::getVolumeText()
{
    // Prints the fader's proportion, not the gain: 0.25 gives "50%", 1.0 gives "100%".
    return juce::String (juce::roundToInt (volumeFader.valueToProportionOfLength (soundTrack.volume) * 100.0)) + "%";
}

void AudioRowDisplay::paintExtras (juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto layout = computeFaderLayout (area);

    if (! layout.label.isEmpty())
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x99));
        g.setFont (makeUiFont (4, 9.0f));
        g.drawText ("VOL", layout.label, juce::Justification::centred, false);
    }

    if (! layout.value.isEmpty())
    {
        g.setColour (Theme::text);
        g.setFont (makeUiFont (5, 10.5f));
        g.drawText (getVolumeText(), layout.value, juce::Justification::centred, false);
    }
}

void AudioRowDisplay::projectChanged (int kind)
{
    if (kind == toInt (ProjectChangeKind::trackMixChanged))
    {
        // No notification, so reflecting an outside change, such as an undo, does not record a new
        // volume edit.
        volumeFader.setValue (soundTrack.volume, juce::dontSendNotification);
        repaint();
    }
    else if (kind == toInt (ProjectChangeKind::trackNameChanged))
    {
        refreshName();
    }
    else if (kind == toInt (ProjectChangeKind::trackColourChanged))
    {
        // The fader's track colour follows the track's colour.
        volumeFader.setColour (juce::Slider::trackColourId, soundTrack.colour);
        refreshColour();
    }
}
} // namespace corvane
