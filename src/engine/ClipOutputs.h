#pragma once

#include "engine/PadPressResolver.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace corvane
{

class Clip;
class LaunchpadController;
class LightEffectPlayer;
class SoundClipPlayer;

/** One thing a pressed clip sets going: its sound or its light. Handles count from 1 per
    player; 0 means nothing was started. Message thread only. */
class ClipOutput
{
public:
    virtual ~ClipOutput() = default;

    /** Starts the output for a press; returns its handle, 0 when nothing started. */
    virtual std::uint64_t start (const PadPress& press) = 0;
    /** Ends that start at once; 0 is ignored. */
    virtual void stop (std::uint64_t handle) = 0;
    /** Ends that start within the fade time. */
    virtual void release (std::uint64_t handle, double fadeMs) = 0;
    virtual bool canStart() = 0;
    /** Whether this output of the clip plays only while its pad is held. */
    virtual bool isWhileHeld (const Clip& clip) = 0;
    /** Whether starting the clip ends everything this output plays. */
    virtual bool stopsOthers (const Clip& clip) = 0;
    virtual void stopAll() = 0;
    virtual void releaseAll (double fadeMs) = 0;
};

/** Plays a clip's audio on a SoundClipPlayer with the clip's gain, pitch and trigger timings. */
class ClipSoundOutput : public ClipOutput
{
public:
    explicit ClipSoundOutput (SoundClipPlayer& playerToUse) : player (&playerToUse) {}

    std::uint64_t start (const PadPress& press) override;
    void stop (std::uint64_t handle) override;
    void release (std::uint64_t handle, double fadeMs) override;
    bool canStart() override { return true; }
    bool isWhileHeld (const Clip& clip) override;
    bool stopsOthers (const Clip& clip) override;
    void stopAll() override;
    void releaseAll (double fadeMs) override;

    SoundClipPlayer* player = nullptr; // not owned

private:
    JUCE_DECLARE_NON_COPYABLE (ClipSoundOutput)
};

/** Plays a clip's light effect on a LightEffectPlayer; a relative effect is centred on the
    pressed pad, or on every bound pad of a clip that needs all its pads held. */
class ClipLightOutput : public ClipOutput
{
public:
    ClipLightOutput (LightEffectPlayer& playerToUse, LaunchpadController& controllerToUse)
        : player (&playerToUse), controller (&controllerToUse) {}

    std::uint64_t start (const PadPress& press) override;
    void stop (std::uint64_t handle) override;
    void release (std::uint64_t handle, double fadeMs) override;
    bool canStart() override;
    bool isWhileHeld (const Clip& clip) override;
    bool stopsOthers (const Clip&) override { return false; }
    void stopAll() override;
    void releaseAll (double fadeMs) override;

    /** Empty: the light may always start. */
    std::function<bool()> canStartCallback;
    LightEffectPlayer* player = nullptr;        // not owned
    LaunchpadController* controller = nullptr;  // not owned
    /** First instance of a start -> the further instances the same start made. */
    std::unordered_map<std::uint64_t, std::vector<std::uint64_t>> extraInstances;

private:
    JUCE_DECLARE_NON_COPYABLE (ClipLightOutput)
};

/** The pads a relative light of the clip is played from: its bound pads on the current page when
    it has any there, otherwise on the page of its first binding. Empty when bound nowhere. */
std::vector<LaunchpadButtonCode> boundButtonsForLight (const Clip& clip, const LaunchpadController& controller);

} // namespace corvane
