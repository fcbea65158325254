#pragma once

#include <cstdint>

namespace corvane
{

// The code passed to ProjectChangeListener::projectChanged.
enum class ProjectChangeKind : std::int32_t
{
    tracksChanged       = 0,
    trackLayoutChanged  = 1,
    trackMixChanged     = 2,
    trackNameChanged    = 3,
    trackColourChanged  = 4,
    clipsAdded          = 5,
    clipsRemoved        = 6,
    clipsChanged        = 7,
    speedChanged        = 8,
    checkpointsChanged  = 9,
    bpmChanged          = 10,
    playSettingsChanged = 11,
    playRewound         = 12,
    lightEffectChanged  = 13,
    lightTracksChanged  = 14,
    lightLibraryChanged = 15,

    // Other names the Play page code uses for the retry request.
    playDisplayChanged  = playRewound,
    playRetryRequested  = playRewound
};

constexpr int numProjectChangeKinds = 16;

constexpr int toInt (ProjectChangeKind kind) noexcept { return static_cast<int> (kind); }

class ProjectChangeListener
{
public:
    virtual ~ProjectChangeListener() = default;

    // kind is a ProjectChangeKind value; compare with toInt (ProjectChangeKind::...).
    virtual void projectChanged (int kind) = 0;
};

} // namespace corvane
