#pragma once
#include "model/ProjectChangeListener.h"
#include "timeline/AudioRowDisplay.h"
#include "timeline/TrackDisplayBase.h"

namespace corvane
{
/** The track display of the project's sound tracks, with the playhead over their lanes. It
    rebuilds its rows when tracks are added, removed or collapsed. */
class AudioTrackDisplay : public TrackDisplayBase,
                          public ProjectChangeListener
{
public:
    AudioTrackDisplay (TrackEditor& editor, ProjectContext& project, const TrackTabOptions& options);
    ~AudioTrackDisplay() override;

    TrackRowDisplayBase* createRow (TrackBase& track) override;
    void addTrack() override;
    bool acceptsDrag (const SourceDetails&) override;
    void dropBelowTracks (const SourceDetails&) override;

    void projectChanged (int kind) override;

    AudioRowDisplay* getAudioRow (int index) const { return dynamic_cast<AudioRowDisplay*> (getRow (index)); }

protected:
    TrackEditor& soundEditor;
    ProjectContext& project;
};
} // namespace corvane
