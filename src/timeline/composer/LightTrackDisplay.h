#pragma once
#include "model/ProjectChangeListener.h"
#include "timeline/TrackDisplayBase.h"
#include "timeline/composer/LightRowDisplay.h"

namespace corvane
{
/** The composer's track display: one LightRowDisplay per light track of the edited effect,
    "Add Track", drops of light effects below the last track, and the preview playhead. */
class LightTrackDisplay : public TrackDisplayBase,
                          public ProjectChangeListener
{
public:
    LightTrackDisplay (LightTrackEditor& editor, ProjectContext& project, const TrackTabOptions& options);
    ~LightTrackDisplay() override;

    TrackRowDisplayBase* createRow (TrackBase& track) override;
    void addTrack() override;
    bool acceptsDrag (const SourceDetails&) override;
    void dropBelowTracks (const SourceDetails&) override;

    void projectChanged (int kind) override;

    LightRowDisplay* getLightRow (int index) const { return dynamic_cast<LightRowDisplay*> (getRow (index)); }

private:
    LightTrackEditor& lightEditor;
    ProjectContext& project;
};
} // namespace corvane
