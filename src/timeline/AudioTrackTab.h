#pragma once
#include "timeline/TrackTabBase.h"

#include <memory>

namespace corvane
{
class AudioTrackDisplay;

/** The track tab of the project's sound tracks (the Sample and Create pages; the Learn page's
    tab derives from it). */
class AudioTrackTab : public TrackTabBase
{
public:
    AudioTrackTab (DragPayload& payload, ProjectContext& project, SavedTrackEditorState& savedState, AppMode mode,
                   const TrackTabOptions& options);
    ~AudioTrackTab() override;

    AudioTrackDisplay& getAudioDisplay() noexcept { return *display; }

private:
    std::unique_ptr<AudioTrackDisplay> display;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioTrackTab)
};
} // namespace corvane
