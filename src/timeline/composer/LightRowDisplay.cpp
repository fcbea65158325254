/*
 * Builds the composer row of one light track: the shared row header, the track's lane, and a
 * blend-mode dropdown under a painted "BLEND" label in the right column. Header actions such as
 * rename, collapse, remove and recolour are passed to the light track editor. The row subscribes
 * to project notifications in the constructor and unsubscribes in the destructor. A light effect
 * change re-syncs the dropdown with the track, empties the lane's thumbnail cache and repaints the
 * lane.
 */
#include "timeline/composer/LightRowDisplay.h"

#include "model/LightEffect.h"
#include "model/ProjectContext.h"
#include "ui/Typography.h"

namespace corvane
{
// Each entry pairs a LightTrack mode value with its menu label and tooltip text, and the vector's
// order is the order of the menu.
std::vector<LightRowDisplay::BlendDropdown::Entry> LightRowDisplay::blendModeEntries()
{
    return {
        { LightTrack::overtake, "Overtake",
          "Cannot be shown together with the tracks below - they are hidden completely, even on pads this track leaves unlit." },
        { LightTrack::overtakeGrid, "Overtake grid",
          "Cannot be shown together with the tracks below on the 8x8 grid, even on unlit pads. The border ring still shows them." },
        { LightTrack::overtakeBorder, "Overtake border",
          "Cannot be shown together with the tracks below on the border ring, even on unlit pads. The 8x8 grid still shows them." },
        { LightTrack::overlay, "Overlay",
          "Can be shown together with the tracks below - it only covers them on the pads it actually lights." },
        { LightTrack::colorMix, "Color Mix", "Averages this track's colour with the one below" },
        { LightTrack::colorAdd, "Color Add", "Adds this track's colour to the one below - brighter" },
        { LightTrack::colorMultiply, "Color Multiply", "Multiplies this track's colour with the one below - darker" },
        { LightTrack::colorBurn, "Color Burn", "Burns this track's colour into the one below - darkens hard" },
    };
}

LightRowDisplay::LightRowDisplay (LightTrack& t, LightTrackEditor& e, ProjectContext& p, const TrackTabOptions& o)
    : TrackRowDisplayBase (t, e, o), lightEditor (e), project (p), lightTrack (t), lane (t, e, o),
      blendDropdown (blendModeEntries())
{
    addAndMakeVisible (lane);
    addAndMakeVisible (blendDropdown);
    blendDropdown.setComponentID ("blend-mode");
    // Shows the track's current mode before the change callback below is attached.
    blendDropdown.setSelectedValue (lightTrack.blendMode);

    blendDropdown.onValueChange = [this] (juce::int32 mode)
    {
        // The editor makes no step for the mode the track already has.
        lightEditor.setLightTrackBlendMode (lightTrack, mode);
    };

    // Must be matched by the removal in the destructor, since the project keeps a pointer to this
    // row.
    project.listeners.add (this);
    finishSetup();
}

LightRowDisplay::~LightRowDisplay()
{
    project.listeners.remove (this);
    // Clears the callback while the row is still whole, so the dropdown, destroyed after this
    // body, cannot reach the editor through a row being torn down.
    blendDropdown.onValueChange = nullptr;
}

void LightRowDisplay::rename (const juce::String& newName) { lightEditor.renameLightTrack (lightTrack, newName); }

void LightRowDisplay::toggleCollapsed()
{
    // The display rebuilds its rows from this notification: this row is gone once it returns.
    lightEditor.getOperations().setLightTrackCollapsed (lightTrack, ! lightTrack.collapsed);
}

void LightRowDisplay::removeTrack() { lightEditor.removeLightTrack (lightTrack); }

void LightRowDisplay::previewColour (juce::Colour colour)
{
    lightEditor.previewLightTrackColour (lightTrack, colour);
    // Refreshes the header straight after the editor call, so the preview colour shows at once.
    refreshColour();
}

void LightRowDisplay::commitColour (juce::Colour before, juce::Colour chosen)
{
    lightEditor.recolourLightTrack (lightTrack, before, chosen);
    refreshColour();
}

void LightRowDisplay::layoutExtras (juce::Rectangle<int> area)
{
    // Leaves a 6 px margin on each side, or collapses to zero width when the area is narrower than
    // 13 px; for example, a width of 100 gives a dropdown 88 wide at x + 6.
    const int width = area.getWidth() < 13 ? 0 : area.getWidth() - 12;
    // Centres the 20 px dropdown in the space below the 16 px label strip (16 + 20 = 36). For
    // example, a height of 88 gives y = top + 16 + 26 = top + 42, and a height of 28 gives top +
    // 12.
    const int y = area.getHeight() >= 17 ? area.getY() + 16 + (area.getHeight() - 36) / 2 : area.getY() + 6;
    blendDropdown.setBounds (area.getX() + 6, y, width, 20);
}

void LightRowDisplay::paintExtras (juce::Graphics& g, juce::Rectangle<int> area)
{
    // The label fills a 12 px strip starting 4 px below the top, inside the 16 px that
    // layoutExtras keeps free above the dropdown.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x99));
    g.setFont (makeUiFont (4, 9.0f));
    g.drawText ("BLEND", juce::Rectangle<int> (area.getX(), area.getY() + 4, area.getWidth(), 12),
                juce::Justification::centred, false);
}

void LightRowDisplay::setExtrasVisible (bool shouldBeVisible)
{
    blendDropdown.setVisible (shouldBeVisible);
}

void LightRowDisplay::projectChanged (int kind)
{
    // The notification carries only a kind, not the changed track, so each row refreshes its own
    // state whenever that kind arrives.
    if (kind == toInt (ProjectChangeKind::trackNameChanged))
    {
        refreshName();
    }
    else if (kind == toInt (ProjectChangeKind::trackColourChanged))
    {
        refreshColour();
    }
    else if (kind == toInt (ProjectChangeKind::lightEffectChanged))
    {
        // The track's mode may have changed without the dropdown, as through undo, so the dropdown
        // is re-synced from the track. Stale thumbnails are then dropped so the repaint rebuilds
        // them.
        blendDropdown.setSelectedValue (lightTrack.blendMode);
        lane.getThumbnailCache().clear();
        lane.repaint();
    }
}
} // namespace corvane
