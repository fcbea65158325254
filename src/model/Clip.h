#pragma once

#include "model/ClipTriggerSettings.h"
#include "model/LightPlacement.h"
#include "model/TrackBase.h"

#include <optional>
#include <vector>

namespace corvane
{

class ClipIdRegistry;
class LightEffect;
class PadBindingCell;
class PadClipState;
class SoundClip;

/** One sound clip placed on a track, with its trigger settings and the light placed on it. */
class Clip : public TrackItemBase
{
public:
    static constexpr double minLightLength = 0.001;

    Clip (SoundClip* sound, double startTime, ClipIdRegistry* idRegistry);
    ~Clip() override;

    Clip (const Clip&) = delete;
    Clip& operator= (const Clip&) = delete;

    double getLength() const override;
    SoundClip* getSoundClip() const noexcept { return soundClip; }

    double getVolume() const noexcept { return volume; }
    void setVolume (double newVolume) noexcept { volume = newVolume; }
    double getPitch() const noexcept { return pitch; }
    void setPitch (double newPitch) noexcept { pitch = newPitch; }

    /** lightLength when set, else the clip's length. */
    double getLightLength() const;
    /** A set value is kept at least 0.001 s; empty clears it. */
    void setLightLength (std::optional<double> newLength);

    /** The light placement with its length and tail brought up to date. */
    LightPlacement& getLightPlacement();

    /** Puts the content (or none) on the clip and points lightRef at it. */
    void setLightContent (LightClipContent* content);
    LightClipContent* getLightContent() const noexcept { return light.content; }
    LightEffect* getLightEffect() const noexcept { return light.getEffect(); }
    juce::Uuid getLightEffectId();

    /** Applies the parameters unchanged and marks the bake stale. */
    void setLightParameters (LightParameters parameters);

    /** Volume, pitch, trigger settings, light length, light parameters and light content. */
    void copySettingsFrom (const Clip& other);

    void addActivePad (PadBindingCell* cell);
    void removeActivePad (PadBindingCell* cell);

    /** After the clip was played: moves each pad on which it is active to the pad's next clip. */
    void advanceActivePads (PadClipState& padClipState);

    juce::int64 id = 0;
    SoundClip* soundClip = nullptr; // not owned
    LightPlacement light;
    LightContentRef lightRef;
    std::optional<double> lightLength;
    ClipTriggerSettings trigger;
    ClipIdRegistry* registry = nullptr;
    std::vector<PadBindingCell*> activePads; // not owned
    double volume = 1.0;
    double pitch = 0.0;
};

} // namespace corvane
