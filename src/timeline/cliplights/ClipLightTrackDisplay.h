#pragma once

#include "model/ProjectChangeListener.h"
#include "timeline/TrackDisplayBase.h"
#include "timeline/TrackEditor.h"
#include "timeline/TrackRowDisplayBase.h"
#include "timeline/TrackTabBase.h"
#include "timeline/cliplights/ClipLightLaneDisplay.h"
#include "timeline/cliplights/ClipLightLayout.h"

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace corvane
{
class LightEffect;
class ClipLightTrackDisplay;

/** The row of one sound track in the clip-light view: the sound row's header without a fader,
    and a ClipLightLaneDisplay. */
class ClipLightRowDisplay : public TrackRowDisplayBase,
                            public ProjectChangeListener
{
public:
    ClipLightRowDisplay (Track& track, TrackEditor& editor, ProjectContext& project, const TrackTabOptions& options,
                         ClipLightTrackDisplay& owner);
    ~ClipLightRowDisplay() override;

    juce::Component* getLane() override { return &lane; }
    void rename (const juce::String& newName) override;
    void toggleCollapsed() override;
    void removeTrack() override;
    void previewColour (juce::Colour colour) override;
    void commitColour (juce::Colour before, juce::Colour chosen) override;

    void projectChanged (int kind) override;

    ClipLightLaneDisplay& getLightLane() noexcept { return lane; }

private:
    TrackEditor& soundEditor;
    ProjectContext& project;
    Track& soundTrack;
    ClipLightLaneDisplay lane;
};

/** The track display of the Lights page: the song's sound tracks, each clip with the light bound
    to it. It keeps one ClipLightLayout per track, the lights clipboard operations, moving and
    copying lights between clips, and the state of a drop over a lane. The page reacts to the
    lanes through the four callbacks. */
class ClipLightTrackDisplay : public TrackDisplayBase,
                              public ProjectChangeListener
{
public:
    ClipLightTrackDisplay (TrackEditor& editor, ProjectContext& project, const TrackTabOptions& options);
    ~ClipLightTrackDisplay() override;

    /** A click on the empty light bar of a clip. */
    std::function<void (Clip&)> onCreateLightForClip;
    /** A library effect was dropped on a clip. */
    std::function<void (Clip&)> onLibraryEffectDropped;
    /** A light was double-clicked. */
    std::function<void (LightEffect&)> onOpenEffect;
    /** A right-click on a light: the settings of these clips, next to that area of that component. */
    std::function<void (const std::vector<Clip*>&, juce::Component&, juce::Rectangle<int>)> onLightSettingsRequested;

    TrackRowDisplayBase* createRow (TrackBase& track) override;
    void addTrack() override;
    bool acceptsDrag (const SourceDetails&) override { return false; }
    void dropBelowTracks (const SourceDetails&) override {}

    void projectChanged (int kind) override;

    /** The track's layout, built on first use and kept until the clips change. */
    ClipLightLayout& getLayout (const Track& track);
    void invalidateLayouts();
    void repaintLanes();

    std::vector<Clip*> getSelectedClips() const;

    /** (track index, index of the clip's entry in its track's layout). */
    std::optional<std::pair<int, int>> getClipPosition (const Clip* clip);
    /** Lowest track, then earliest entry; the first given on a tie; null when none is placed. */
    Clip* findAnchorClip (const std::vector<Clip*>& clips);

    // The lights clipboard: the clips whose lights were copied, anchor first.
    void copyLights();
    std::vector<Clip*> getCopiedLights() const;
    bool canPasteLights();
    void pasteLights();

    using TransferPairs = std::vector<std::pair<Clip*, Clip*>>;

    std::vector<Clip*> getDraggedLightClips (Clip& clip) const;
    /** The dragged lights of source mapped onto the clips at the same offsets from target; empty
        when any of them would land outside the tracks or past the last clip of its track. */
    TransferPairs buildLightTransfer (Clip& source, Clip& target);
    void transferLights (const TransferPairs& pairs, bool copy);
    void removeLights (const std::vector<Clip*>& clips, const juce::String& transactionName);

    struct LengthChange
    {
        Clip* clip = nullptr;
        std::optional<double> before, after;
    };
    void setLightLengths (const std::vector<LengthChange>& changes);

    // The drop over a lane.
    void setDropTarget (Clip* clip, bool isLibrary);
    void clearDropTarget();
    bool isDropTarget (const Clip* clip) const;
    Clip* getDropClip() const noexcept { return dropClip; }
    bool isLibraryDrop() const noexcept { return dropIsLibrary; }
    bool hasDragSource() const noexcept { return dragSourceClipId != 0; }
    void setDragSourceClip (Clip* clip);
    Clip* takeDragSourceClip();

    TrackEditor& getSoundEditor() noexcept { return soundEditor; }
    ProjectContext& getProject() noexcept { return project; }
    ClipLightRowDisplay* getLightRow (int index) const { return dynamic_cast<ClipLightRowDisplay*> (getRow (index)); }

private:
    TransferPairs mapByAnchors (const std::vector<Clip*>& clips, Clip& sourceAnchor, Clip& targetAnchor);
    Clip* findClipById (juce::int64 id) const;

    TrackEditor& soundEditor;
    ProjectContext& project;
    std::map<const Track*, ClipLightLayout> layouts;
    Clip* dropClip = nullptr;
    bool dropIsLibrary = false;
    juce::int64 dragSourceClipId = 0;
    std::vector<Clip*> dropTargets;
};

/** The track tab of the Lights page: the sound editor over the song's tracks, shown with their
    lights. */
class ClipLightTrackTab : public TrackTabBase
{
public:
    ClipLightTrackTab (DragPayload& payload, ProjectContext& project, SavedTrackEditorState& savedState,
                       const TrackTabOptions& options);
    ~ClipLightTrackTab() override;

    ClipLightTrackDisplay& getClipLightDisplay() noexcept { return *display; }

private:
    std::unique_ptr<ClipLightTrackDisplay> display;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClipLightTrackTab)
};
} // namespace corvane
