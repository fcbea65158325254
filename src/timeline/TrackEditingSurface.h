#pragma once

namespace corvane
{

class TrackEditorBase;

// A component that hosts a track editor; the commands find it by walking up from the focus.
class TrackEditingSurface
{
public:
    virtual ~TrackEditingSurface() = default;
    virtual TrackEditorBase& getTrackEditor() = 0;
};

} // namespace corvane
