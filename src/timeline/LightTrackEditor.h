#pragma once

#include "actions/light/LightEditingOperations.h"
#include "model/ProjectChangeListener.h"
#include "timeline/TrackEditorBase.h"

#include <functional>
#include <optional>

namespace corvane
{
class LightEffect;
class LightTrackList;

/** The track editor of the light composer: the light tracks of one light effect. It turns the
    lanes' presses and drags into selections, placement drags and stretches, and keeps the
    placement clipboard. Its operations share the base's selection, view, snapper and
    listeners, so lanes and commands see one of each. Always in the Lights mode. */
class LightTrackEditor : public TrackEditorBase, private ProjectChangeListener
{
public:
    LightTrackEditor (LightEffect& effect, ProjectContext& project, SavedTrackEditorState& savedState,
                      const TrackTabOptions& options, LightDragPayload& payload);
    ~LightTrackEditor() override;

    void deleteSelection() override { deleteSelectedPlacements(); }
    void itemPressed (TrackBase& track, LaneHit hit, double time, int mods) override;
    void itemClicked (TrackBase& track, LaneHit hit, double time, int mods) override;
    void dragStarted (TrackBase& track, LaneHit hitAtPress, double pressTime, int mods) override;
    void dragMoved (TrackBase& track, double time) override;
    void dragEnded (TrackBase& track, double time) override;

    void projectChanged (int kind) override;

    LightEffect& getEffect() const noexcept { return effect; }
    LightTrackList& getLightTracks() const noexcept;
    LightTrackEditorOperations& getOperations() noexcept { return operations; }
    LightDragPayload& getLightPayload() noexcept { return lightPayload; }

    /** The selected placements still on their tracks, in selection order. */
    LightPlacementPairs getSelectedPlacements() const { return operations.getSelectedPlacements(); }

    struct SelectionBounds
    {
        double start = 0.0;
        double end = 0.0;
        int firstTrack = 0;
        int lastTrack = 0;
    };

    /** Over the selected placements; empty when none is selected. The stretch brackets use it. */
    std::optional<SelectionBounds> getSelectionBounds() const;

    // Clipboard
    void copySelection();
    void cutSelection();
    bool canPaste() const;
    /** At the edit cursor, or else after the copies laid end to end by the paste count. */
    void paste();

    // Drops
    double snapDropTime (double time) const { return operations.snapDropTime (time); }
    bool canAcceptDrop() const { return operations.canAcceptDrop(); }
    void updateDropPreview (LightTrack& track, double time) { operations.showDropIndicator (track, time); }
    void clearDropPreview() { operations.hideDropIndicator(); }
    void dropOntoTrack (LightTrack& track, double time) { operations.dropOntoTrack (track, time); }
    void dropOntoNewTrack() { operations.dropOntoNewTrack(); }
    /** Fills the payload with the selection, offsets relative to the pressed placement. */
    void beginDragSelection (LightTrack& track, LightClip& placement, double pressTime);

    // Stretch: live without undo until it ends
    bool isStretching() const noexcept { return operations.getStretchDrag().inProgress; }
    bool isBeingStretched (const LightClip* placement) const { return operations.isBeingStretched (placement); }

    // Editing commands
    void deleteSelectedPlacements() { operations.deleteSelectedPlacements(); }
    bool canMakePrivateCopy() const { return operations.canMakePrivateCopy(); }
    void makePrivateCopyOfSelection() { operations.makePrivateCopyOfSelection(); }
    bool canMakeEffectFromSelection() const { return operations.canMakeEffectFromSelection(); }
    LightEffect* newEffectFromSelection() { return operations.newEffectFromSelection(); }
    LightEffect* addSubEffect (LightTrack& track, double start, double length)
    {
        return operations.addSubEffect (track, start, length);
    }
    void replacePlacementContent (const LightPlacementPairs& pairs, LightEffectRef ref)
    {
        operations.replacePlacementContent (pairs, ref);
    }
    void copyLightPalette (const LightPlacementPairs& pairs, const juce::Array<PaletteSlot>& palette)
    {
        operations.copyLightPalette (pairs, palette);
    }
    void changePlacementParameters (const LightPlacementPairs& pairs, const std::vector<LightParameters>& before,
                                    const std::vector<LightParameters>& after)
    {
        operations.changePlacementParameters (pairs, before, after);
    }
    void applyPlacementParameters (const LightPlacementPairs& pairs, const std::vector<LightParameters>& parameters)
    {
        operations.applyPlacementParameters (pairs, parameters);
    }
    void addLightTrack() { operations.addLightTrack(); }
    void removeLightTrack (LightTrack& track) { operations.removeLightTrack (track); }
    void renameLightTrack (LightTrack& track, const juce::String& name) { operations.renameLightTrack (track, name); }
    void recolourLightTrack (LightTrack& track, juce::Colour before, juce::Colour chosen)
    {
        operations.recolourLightTrack (track, before, chosen);
    }
    void previewLightTrackColour (LightTrack& track, juce::Colour colour)
    {
        operations.previewLightTrackColour (track, colour);
    }
    void setLightTrackBlendMode (LightTrack& track, juce::int32 blendMode)
    {
        operations.setLightTrackBlendMode (track, blendMode);
    }

    std::function<void (LightEffect&)> onOpenEffect;
    std::function<void (LightEffect&)> onShowInLibrary;

    // The end marker's live state, written by the marker and drawn by the lanes.
    std::optional<double> draggedEnd;
    std::optional<double> syncedClipLength;
    bool endMarkerHot = false;

private:
    LightClip* placementFor (TrackBase& track, LaneHit hit, double time) const;

    LightEffect& effect;
    LightDragPayload& lightPayload;
    LightTrackEditorOperations operations;
};

} // namespace corvane
