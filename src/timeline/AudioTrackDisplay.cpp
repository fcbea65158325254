/*
 * Shows the project's sound tracks as rows, creating an AudioRowDisplay for each track and
 * rebuilding all rows when tracks or their layout change. It accepts the lanes' clip and file
 * drags, and a drop below the last track becomes a new track through the editor.
 */
#include "timeline/AudioTrackDisplay.h"

#include "model/ProjectContext.h"

namespace corvane
{
AudioTrackDisplay::AudioTrackDisplay (TrackEditor& e, ProjectContext& p, const TrackTabOptions& o)
    : TrackDisplayBase (e, o), soundEditor (e), project (p)
{
    project.listeners.add (this);
    finishSetup();
}

AudioTrackDisplay::~AudioTrackDisplay()
{
    // Listening stops before the rows are cleared, so no notification reaches a half-torn-down
    // display.
    project.listeners.remove (this);
    editor.removeListener (this);
    rows.clear();
}

TrackRowDisplayBase* AudioTrackDisplay::createRow (TrackBase& track)
{
    auto* soundTrack = dynamic_cast<Track*> (&track);
    jassert (soundTrack != nullptr);
    return new AudioRowDisplay (*soundTrack, soundEditor, project, options);
}

void AudioTrackDisplay::addTrack()
{
    soundEditor.addTrack();
}

bool AudioTrackDisplay::acceptsDrag (const SourceDetails& details)
{
    const auto description = details.description.toString();
    return description == AudioLaneDisplay::fileDragDescription || description == AudioLaneDisplay::clipDragDescription;
}

void AudioTrackDisplay::dropBelowTracks (const SourceDetails&)
{
    soundEditor.dropAsNewTrack();
}

void AudioTrackDisplay::projectChanged (int kind)
{
    if (kind == toInt (ProjectChangeKind::tracksChanged) || kind == toInt (ProjectChangeKind::trackLayoutChanged))
    {
        // Rows are rebuilt, laid out, then repainted, in that order.
        rebuildRows();
        resized();
        repaint();
    }
}
} // namespace corvane
