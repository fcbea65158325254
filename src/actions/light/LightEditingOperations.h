#pragma once
#include "actions/editor/TrackEditorEnvironment.h"
#include "actions/light/LightPlacementActions.h"

#include <unordered_set>
#include <vector>

namespace corvane
{
class LightEffect;
class LightTrack;
class ProjectContext;

/** The light composer's track editor operations over the model and the editor's state:
    drops, deletes, parameter and palette edits, and the track rows. The timeline's light
    editor owns one for the effect it was built for and lends it its selection, view, snapper
    and listeners through the environment, so lanes and operations share one of each. */
class LightTrackEditorOperations
{
public:
    LightTrackEditorOperations (const TrackEditorEnvironment& environment, ProjectContext& project,
                                LightEffect& editedEffect, LightDragPayload& payload);

    LightEffect& getEffect() const noexcept { return effect; }
    AppMode getMode() const noexcept { return mode; }
    TrackChangeListeners& getListeners() const noexcept { return *environment.listeners; }
    TrackItemSelection& getSelection() const noexcept { return *environment.selection; }
    TrackViewState& getView() const noexcept { return *environment.view; }
    TrackSnapper& getSnapper() const noexcept { return *environment.snapper; }
    LightDragPayload& getPayload() const noexcept { return payload; }

    // Drops
    /** Snaps the drop time for the payload's items as one group, the earliest at 0 or later. */
    double snapDropTime (double time) const;
    bool canAcceptDrop() const;
    void dropOntoTrack (LightTrack& track, double time);
    void dropOntoNewTrack();
    void showDropIndicator (LightTrack& track, double time);
    void hideDropIndicator();
    /** Points effect references of other collections at the song's copies, importing them. */
    void importDroppedEffects (std::vector<LightDraggedItem>& items);
    /** Places the light placement clipboard's copies, the earliest at the time. */
    void paste (double time, int trackIndex);

    // Selection
    /** The selected placements still on their tracks, in selection order. */
    LightPlacementPairs getSelectedPlacements() const;
    void deleteSelectedPlacements();
    /** Whether a selected placement shows an effect shared through the song. */
    bool canMakePrivateCopy() const;
    void makePrivateCopyOfSelection();
    bool canMakeEffectFromSelection() const;
    /** The new song effect, or null when none was made. */
    LightEffect* newEffectFromSelection();
    /** A new empty sub-effect placed on the track, which becomes the selection. */
    LightEffect* addSubEffect (LightTrack& track, double start, double length);

    // Placement edits
    void replacePlacementContent (const LightPlacementPairs& pairs, LightEffectRef ref);
    void copyLightPalette (const LightPlacementPairs& pairs, const juce::Array<PaletteSlot>& sourcePalette);
    void changePlacementParameters (const LightPlacementPairs& pairs, const std::vector<LightParameters>& before,
                                    const std::vector<LightParameters>& after);
    /** The live edit of the parameter popup: no undo step. */
    void applyPlacementParameters (const LightPlacementPairs& pairs, const std::vector<LightParameters>& parameters);

    // Track rows
    void addLightTrack();
    void removeLightTrack (LightTrack& track);
    void renameLightTrack (LightTrack& track, const juce::String& name);
    /** While the colour picker is open: no undo step. */
    void previewLightTrackColour (LightTrack& track, juce::Colour colour);
    void recolourLightTrack (LightTrack& track, juce::Colour before, juce::Colour after);
    void setLightTrackBlendMode (LightTrack& track, juce::int32 blendMode);
    void setLightTrackCollapsed (LightTrack& track, bool collapsed);

    // Stretch drag: live without undo until it ends
    struct StretchSnapshot
    {
        LightClip* placement = nullptr;
        LightTrack* track = nullptr;
        double start = 0.0;
        double length = 0.0;
    };

    struct StretchDrag
    {
        std::vector<StretchSnapshot> snapshots;
        bool grabbedEnd = false;   // the group's end edge, else its start edge
        double anchorTime = 0.0;   // the fixed edge
        double grabbedEdgeTime = 0.0;
        double pressTime = 0.0;
        double minFactor = 0.0;
        double maxFactor = 0.0;
        bool inProgress = false;
    };

    static constexpr double maxStretchFactor = 1000.0;

    /** Captures the placements; grabbedEnd picks the group's end edge, else its start edge. */
    void beginStretchDrag (const LightPlacementPairs& pairs, bool grabbedEnd, double time);
    void dragStretch (double time);
    void endStretchDrag();
    bool isBeingStretched (const LightClip* placement) const;
    const StretchDrag& getStretchDrag() const noexcept { return stretch; }

private:
    void tell (TrackChangeKind kind);
    void performDrop (std::vector<LightDraggedItem> items, double time, int trackIndex);
    /** Whether the drop would find content for the copy. */
    bool canPlaceCopy (const CopiedLightPlacement& copy) const;

    const TrackEditorEnvironment environment;
    ProjectContext& project;
    LightEffect& effect;
    LightDragPayload& payload;
    const AppMode mode;
    StretchDrag stretch;
};

} // namespace corvane
