#pragma once

#include "actions/editor/TrackCutIndex.h"
#include "timeline/TrackEditorBase.h"

namespace corvane
{

// The editor of the project's sound tracks. Its track tab may override copy, paste and
// delete (the clip-lights editor does), which is how the same commands act on lights.
class TrackEditor : public TrackEditorBase
{
public:
    virtual bool hasDeleteOverride() const = 0;
    virtual bool hasCopyOverride() const = 0;
    virtual bool hasPasteOverride() const = 0;

    virtual void copySelection() = 0;
    virtual bool canPaste() const = 0;
    virtual void paste() = 0;

    virtual TrackCutIndex& getCutIndex() = 0;
};

} // namespace corvane
