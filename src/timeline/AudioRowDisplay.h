#pragma once
#include "model/ProjectChangeListener.h"
#include "timeline/AudioLaneDisplay.h"
#include "timeline/TrackRowDisplayBase.h"
#include "ui/LookAndFeels.h"

namespace corvane
{
/** Where the right column of a sound row puts its "VOL" caption, its percentage and its fader:
    the first candidate that leaves the fader at least 22 px drops what does not fit. */
struct FaderLayout
{
    juce::Rectangle<int> label, value, fader;
};

FaderLayout computeFaderLayout (juce::Rectangle<int> area);

/** The row of a sound track: an AudioLaneDisplay, and a volume fader in the right column whose
    drag is one undo step. */
class AudioRowDisplay : public TrackRowDisplayBase,
                        public ProjectChangeListener
{
public:
    AudioRowDisplay (Track& track, TrackEditor& editor, ProjectContext& project, const TrackTabOptions& options);
    ~AudioRowDisplay() override;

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

    AudioLaneDisplay& getAudioLane() noexcept { return lane; }
    SnapSlider& getVolumeFader() noexcept { return volumeFader; }
    /** The fader's position for the track's volume, as the column prints it ("50%" for 0.25). */
    juce::String getVolumeText();

private:
    TrackEditor& soundEditor;
    ProjectContext& project;
    Track& soundTrack;
    AudioLaneDisplay lane;
    FaderLookAndFeel faderLook;
    SnapSlider volumeFader;
};
} // namespace corvane
