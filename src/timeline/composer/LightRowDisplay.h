#pragma once
#include "model/LightTrack.h"
#include "model/ProjectChangeListener.h"
#include "timeline/TrackRowDisplayBase.h"
#include "timeline/composer/LightLaneDisplay.h"
#include "ui/Dropdown.h"

namespace corvane
{
class ProjectContext;

/** The row of one light track in the composer: the header every row has, the track's lane and,
    in the right column under "BLEND", the track's blend mode. Edits are undo steps of the light
    track editor, except collapsing, which only changes the view. */
class LightRowDisplay : public TrackRowDisplayBase,
                        public ProjectChangeListener
{
public:
    using BlendDropdown = TypedDropdown<juce::int32>;

    LightRowDisplay (LightTrack& track, LightTrackEditor& editor, ProjectContext& project, const TrackTabOptions& options);
    ~LightRowDisplay() override;

    /** The eight choosable modes in menu order; clear and overlayClear have no entry. */
    static std::vector<BlendDropdown::Entry> blendModeEntries();

    juce::Component* getLane() override { return &lane; }
    void rename (const juce::String& newName) override;
    void toggleCollapsed() override;
    void removeTrack() override;
    void previewColour (juce::Colour colour) override;
    void commitColour (juce::Colour before, juce::Colour chosen) override;
    void layoutExtras (juce::Rectangle<int> area) override;
    void paintExtras (juce::Graphics& g, juce::Rectangle<int> area) override;
    void setExtrasVisible (bool shouldBeVisible) override;

    void projectChanged (int kind) override;

    LightLaneDisplay& getLightLane() noexcept { return lane; }
    BlendDropdown& getBlendDropdown() noexcept { return blendDropdown; }

private:
    LightTrackEditor& lightEditor;
    ProjectContext& project;
    LightTrack& lightTrack;
    LightLaneDisplay lane;
    BlendDropdown blendDropdown;
};
} // namespace corvane
