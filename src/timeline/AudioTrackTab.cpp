#include "timeline/AudioTrackTab.h"

#include "timeline/AudioTrackDisplay.h"
#include "timeline/TrackPlayhead.h"

namespace corvane
{
AudioTrackTab::AudioTrackTab (DragPayload& payload, ProjectContext& p, SavedTrackEditorState& saved, AppMode mode,
                              const TrackTabOptions& o)
    : TrackTabBase (payload, p, saved, mode, o)
{
    display = std::make_unique<AudioTrackDisplay> (getSoundEditor(), p, getTabOptions());
    setDisplay (display.get(), &display->getPlayhead());
}

AudioTrackTab::~AudioTrackTab()
{
    // No playback report may reach the playhead once it is gone.
    setDisplay (nullptr, nullptr);
    display.reset();
}
} // namespace corvane
