#pragma once

namespace corvane
{

class TrackTabBase;

// What the command set asks the main component about the window's state.
class CommandContext
{
public:
    virtual ~CommandContext() = default;

    // The shown page's timeline, or null.
    virtual TrackTabBase* getActiveTrackTab() = 0;

    // True while auto sampling runs or the settings overlay is open.
    virtual bool isInputBlocked() = 0;
};

} // namespace corvane
