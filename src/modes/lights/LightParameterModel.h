#pragma once

#include "model/LightParameters.h"
#include "model/PaletteSlot.h"
#include "model/SongPalette.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace corvane
{

/** One placement whose parameters are being edited. */
struct LightParameterEntry
{
    double placementLength = 0.0; // seconds: the explicit light length when there is one
    double contentDuration = 0.0; // seconds of the content shown; trims read as fraction x this
    LightParameters parameters;
};

/** Which placements an edit applies to and how their values are read back, previewed and
    committed. The opener fills it and sets the callbacks. */
class LightParameterTarget
{
public:
    virtual ~LightParameterTarget() = default;

    /** Fills the current values in entry order; false when the placements are gone. */
    virtual bool readCurrentValues (std::vector<LightParameters>& out);

    std::vector<LightParameterEntry> entries;
    juce::String title;    // empty: no title
    juce::String subtitle;
    juce::Array<PaletteSlot> childPaletteSlots; // only when sharesOneEffect
    std::shared_ptr<SongPaletteAccess> songPalette;
    bool sharesOneEffect = false;

    std::function<void (const std::vector<LightParameters>&)> onPreview; // live, no undo step
    std::function<void (const std::vector<LightParameters>& before, const std::vector<LightParameters>& after)> onCommit;
    std::function<bool (std::vector<LightParameters>&)> onRead;
};

/** A target for the light composer's placements, which can also bind to the palette of the
    effect holding them. */
class PlacementLightParameterTarget : public LightParameterTarget
{
public:
    /** Also re-reads the parent palette when the placements could be read. */
    bool readCurrentValues (std::vector<LightParameters>& out) override;

    juce::Array<PaletteSlot> parentPaletteSlots;
    juce::String acceptedDragDescription;
    std::function<void()> onReplaceContent;
    std::function<void()> onCopyAndBindPalette;
    std::function<juce::Array<PaletteSlot>()> onReadParentPalette;
};

/** The editing layer of the parameter popups: writes each edit into every entry, normalises,
    and commits before and after values as one change. */
class LightParameterModel
{
public:
    explicit LightParameterModel (std::unique_ptr<LightParameterTarget> target);

    /** One copy per entry, in entry order, each normalised. */
    std::vector<LightParameters> normalisedValues() const;

    /** Normalises the entries and hands the change since the last commit to the target as one
        step. Nothing is committed when no placement's values changed; a live preview is then
        put back to the committed values. */
    void commitChanges();

    void setRepeatTimes (int times);
    void setOffsetX (int offset);
    void setOffsetY (int offset);
    void setRotationQuarters (int quarters);
    void setMirrorX (bool mirrored);
    void setMirrorY (bool mirrored);
    void setReverse (bool reversed);
    void setBinding (const LightBinding& binding);

    /** Re-reads the placements after the project changed behind the model. */
    void refresh();

    /** Trim start (or end) in seconds with two decimals, and whether every entry shows the same. */
    std::pair<juce::String, bool> getTrimText (bool end) const;

    const juce::Array<PaletteSlot>& getParentPaletteSlots() const;

    /** The binding every entry has for the child slot (the default binding for none), or none
        when they differ. */
    std::optional<LightBinding> getCommonBinding (const juce::Uuid& childSlot) const;

    LightParameterTarget& getTarget() noexcept { return *target; }
    PlacementLightParameterTarget* getPlacementTarget() noexcept { return placementTarget; }
    std::vector<LightParameterEntry>& getEntries() noexcept { return target->entries; }
    const std::vector<LightParameters>& getSnapshot() const noexcept { return snapshot; }

    /** Applies the model's value rules to one value set. */
    static void normalise (LightParameters& parameters);

    std::function<void()> onValuesChanged;
    std::function<void()> onTargetChanged;

private:
    template <typename Setter>
    void setAll (Setter&& setter)
    {
        for (auto& entry : target->entries)
            setter (entry.parameters);

        commitChanges();
    }

    std::unique_ptr<LightParameterTarget> target;
    PlacementLightParameterTarget* placementTarget = nullptr;
    std::vector<LightParameters> snapshot;
};

} // namespace corvane
