#pragma once

#include "timeline/TrackEditorBase.h"

namespace corvane
{

// The editor of one light effect's light tracks, with its own placement clipboard.
class LightTrackEditor : public TrackEditorBase
{
public:
    using TrackEditorBase::TrackEditorBase;

    virtual void copySelection() = 0;
    virtual bool canPaste() const = 0;
    virtual void paste() = 0;
};

} // namespace corvane
