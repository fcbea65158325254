/*
 * Fills the composer's track display with one LightRowDisplay per light track. It sends "Add
 * Track" and drops below the last track to the light track editor. The display rebuilds its rows
 * whenever the project reports that the light tracks changed.
 */
#include "timeline/composer/LightTrackDisplay.h"

#include "model/ProjectContext.h"

namespace corvane
{
LightTrackDisplay::LightTrackDisplay (LightTrackEditor& e, ProjectContext& p, const TrackTabOptions& o)
    : TrackDisplayBase (e, o), lightEditor (e), project (p)
{
    project.listeners.add (this);
    finishSetup();
}

LightTrackDisplay::~LightTrackDisplay()
{
    project.listeners.remove (this);
    // Rows are destroyed here, while the project and editor they reference are still alive.
    editor.removeListener (this);
    rows.clear();
}

TrackRowDisplayBase* LightTrackDisplay::createRow (TrackBase& track)
{
    auto* lightTrack = dynamic_cast<LightTrack*> (&track);
    // This display only holds light tracks; the assertion checks that in debug builds.
    jassert (lightTrack != nullptr);
    return new LightRowDisplay (*lightTrack, lightEditor, project, options);
}

void LightTrackDisplay::addTrack()
{
    lightEditor.addLightTrack();
}

bool LightTrackDisplay::acceptsDrag (const SourceDetails& details)
{
    const auto description = details.description.toString();
    // Takes both library effects and dragged placements, but only while the editor reports that it
    // can accept a drop.
    return (description == LightLaneDisplay::libraryDragDescription
            || description == LightLaneDisplay::placementDragDescription)
           && lightEditor.canAcceptDrop();
}

void LightTrackDisplay::dropBelowTracks (const SourceDetails&)
{
    lightEditor.dropOntoNewTrack();
}

void LightTrackDisplay::projectChanged (int kind)
{
    if (kind == toInt (ProjectChangeKind::lightTracksChanged))
    {
        // After rebuilding, the rows need a fresh layout and paint.
        rebuildRows();
        resized();
        repaint();
    }
}
} // namespace corvane
