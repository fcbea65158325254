#pragma once
#include "model/ProjectChangeListener.h"
#include "timeline/TrackEditor.h"
#include "timeline/TrackLaneDisplayBase.h"

#include <memory>
#include <unordered_map>

namespace corvane
{
class SoundClip;
/** The lane of a sound track: clip boxes with their waveforms, trim handles for the trim tool
    and cut handles for the cut tool, the clip context menu on a right press, the drag and drop of
    the selected clips ("SOUNDCLIP_DRAG"), and drops of clips and files onto the track. It
    repaints when the media cache's thumbnails of its clips read more of their audio. */
class AudioLaneDisplay : public TrackLaneDisplayBase,
                         public ProjectChangeListener,
                         public juce::DragAndDropTarget,
                         public juce::ChangeListener
{
public:
    static constexpr const char* clipDragDescription = "SOUNDCLIP_DRAG";
    static constexpr const char* fileDragDescription = "SOUNDCLIP_FILE_DRAG";

    AudioLaneDisplay (Track& track, ProjectContext& project, TrackEditor& editor, const TrackTabOptions& options);
    ~AudioLaneDisplay() override;

    /** Listens to the thumbnails of the track's clips, and to no others. */
    void watchThumbnails();
    int getNumWatchedThumbnails() const noexcept { return (int) thumbnails.size(); }

    void drawItems (juce::Graphics& g, double pps, double scroll) override;
    void drawItemContent (juce::Graphics& g, juce::Rectangle<float> box, TrackItemBase& item, double from, double to,
                          juce::Colour trackColour) override;
    static void drawLoadingProgress (juce::Graphics& g, juce::Rectangle<float> box, double from, double to,
                                     const SoundClip& sound);
    bool showsEdgeHandles() const override;
    juce::Colour getEdgeHandleColour (const TrackItemBase& item, bool isStartEdge) override;
    void drawOverlay (juce::Graphics& g, double pps, double scroll) override;
    bool hitTestHandle (double x, TrackHitPart& part) const override;
    bool handleMouseDown (const juce::MouseEvent&) override;
    bool startItemDrag() override;
    bool tracksHover() const override;
    bool drawsBackgroundStrip() const override { return true; }
    float plainUnderlayEnd (double, double) const override { return (float) getWidth(); }

    void drawCutHandles (juce::Graphics& g, double pps, double scroll);
    static juce::Path makeCutMarker (float apexY, float direction);

    void projectChanged (int kind) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

protected:
    void forEachDraggedEntry (const EntryVisitor& visit) override;

private:
    void stopWatchingThumbnails();

    Track& soundTrack;
    TrackEditor& soundEditor;
    ProjectContext& project;
    std::unordered_map<const juce::AudioThumbnail*, std::shared_ptr<juce::AudioThumbnail>> thumbnails;
    LaneHit hoverHit;   // under the mouse, found once per paint for the handle colours
};
} // namespace corvane
