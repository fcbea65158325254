#pragma once

#include "model/UndoFocusRequest.h"

namespace corvane
{

class TrackTabBase;

// A mode page as the main component sees it. Pages are PanelContainers that also derive from
// this; the main component reaches this side by a dynamic cast.
class ModeTab
{
public:
    virtual ~ModeTab() = default;

    // The page's timeline, or null for a page without one.
    virtual TrackTabBase* getTrackTab() { return nullptr; }

    virtual void showUndoFocus (const UndoFocusRequest&) {}

    // Called after 'active' was set, and after it was cleared (and the track playback stopped).
    virtual void modeShown() {}
    virtual void modeHidden() {}

    // Set by the main component while the page is the one shown.
    bool active = false;
};

} // namespace corvane
