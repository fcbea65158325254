#pragma once

#include "timeline/TrackEditingSurface.h"

namespace corvane
{

// Play, pause and stop of a track tab's playback, as the transport commands drive it.
class TrackPlaybackControl
{
public:
    virtual ~TrackPlaybackControl() = default;
    virtual bool isPlaying() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
};

// The timeline of one mode page.
class TrackTabBase : public TrackEditingSurface
{
public:
    virtual TrackPlaybackControl& getPlayback() = 0;
};

} // namespace corvane
