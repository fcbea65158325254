/*
 * Holds a LightParameterTarget and turns edits into commits. Each setter writes one field into
 * every entry and commits. commitChanges compares the normalised entries with the snapshot from
 * the last commit or read: a change goes to the target's onCommit as a before and after pair, and
 * no change sends a preview of the committed values instead. refresh reloads entries from the
 * target and resets the snapshot, or reports through onTargetChanged that they cannot be read. The
 * remaining methods derive shared values for the sections from the entries.
 */
#include "modes/lights/LightParameterModel.h"

namespace corvane
{

bool LightParameterTarget::readCurrentValues (std::vector<LightParameters>& out)
{
    // Without onRead this returns false, the same result as a failed read.
    return onRead != nullptr && onRead (out);
}

bool PlacementLightParameterTarget::readCurrentValues (std::vector<LightParameters>& out)
{
    if (! LightParameterTarget::readCurrentValues (out))
        return false;

    // The parent palette is reloaded only after the placements were read, so a failed read keeps
    // the old slots.
    if (onReadParentPalette != nullptr)
        parentPaletteSlots = onReadParentPalette();

    return true;
}

//==============================================================================
LightParameterModel::LightParameterModel (std::unique_ptr<LightParameterTarget> targetToOwn)
    : target (std::move (targetToOwn))
{
    jassert (target != nullptr);

    // A null target is replaced by a default one with no entries and no callbacks, so every later
    // target-> access has an object.
    if (target == nullptr)
        target = std::make_unique<LightParameterTarget>();

    // Null unless the target is a placement target; placement-only features check it before use.
    placementTarget = dynamic_cast<PlacementLightParameterTarget*> (target.get());
    // These starting values are the baseline the first commit compares against.
    snapshot = normalisedValues();
}

void LightParameterModel::normalise (LightParameters& parameters)
{
    // The array gives back its storage by itself once removals leave it mostly unused.
    parameters.normalise();
}

std::vector<LightParameters> LightParameterModel::normalisedValues() const
{
    std::vector<LightParameters> values;
    values.reserve (target->entries.size());

    for (const auto& entry : target->entries)
    {
        values.push_back (entry.parameters);
        normalise (values.back());
    }

    return values;
}

void LightParameterModel::commitChanges()
{
    // Entries are normalised in place first, so the stored values and the values sent to the
    // target agree.
    for (auto& entry : target->entries)
        normalise (entry.parameters);

    auto after = normalisedValues();

    // An edit that changes nothing is no undo step; the placements keep the committed values.
    if (after != snapshot)
    {
        if (target->onCommit != nullptr)
            target->onCommit (snapshot, after);
    }
    else if (target->onPreview != nullptr)
    {
        // Also covers a drag that ends where it began: its previews are replaced by the unchanged
        // values.
        target->onPreview (after);
    }

    // The snapshot advances after every commit, changed or not, so the next commit's before is
    // these values.
    snapshot = std::move (after);

    if (onValuesChanged != nullptr)
        onValuesChanged();
}

void LightParameterModel::setRepeatTimes (int times)
{
    // Each setter call commits on its own, so every typed or clicked value becomes a separate
    // change.
    setAll ([times] (LightParameters& p) { p.repeatTimes = times; });
}

void LightParameterModel::setOffsetX (int offset)
{
    setAll ([offset] (LightParameters& p) { p.offsetX = offset; });
}

void LightParameterModel::setOffsetY (int offset)
{
    setAll ([offset] (LightParameters& p) { p.offsetY = offset; });
}

void LightParameterModel::setRotationQuarters (int quarters)
{
    setAll ([quarters] (LightParameters& p) { p.rotationQuarters = quarters; });
}

void LightParameterModel::setMirrorX (bool mirrored)
{
    setAll ([mirrored] (LightParameters& p) { p.mirrorX = mirrored; });
}

void LightParameterModel::setMirrorY (bool mirrored)
{
    setAll ([mirrored] (LightParameters& p) { p.mirrorY = mirrored; });
}

void LightParameterModel::setReverse (bool reversed)
{
    setAll ([reversed] (LightParameters& p) { p.reverse = reversed; });
}

void LightParameterModel::setBinding (const LightBinding& binding)
{
    setAll ([&binding] (LightParameters& p) { p.setBinding (binding); });
}

void LightParameterModel::refresh()
{
    // Without a reader the model keeps its entries and neither notifies nor reports a changed
    // target.
    if (target->onRead == nullptr)
        return;

    std::vector<LightParameters> values;

    // Values are copied by index, so they are taken only from a successful read that returns
    // exactly one value per entry.
    if (target->readCurrentValues (values) && values.size() == target->entries.size())
    {
        for (size_t i = 0; i < values.size(); ++i)
            target->entries[i].parameters = values[i];

        // The snapshot is reset without a commit, so a change made elsewhere is not reported again
        // as an edit here.
        snapshot = normalisedValues();

        if (onValuesChanged != nullptr)
            onValuesChanged();

        return;
    }

    // A failed read or a different count means the edited placements no longer match the entries.
    if (onTargetChanged != nullptr)
        onTargetChanged();
}

std::pair<juce::String, bool> LightParameterModel::getTrimText (bool end) const
{
    const auto& entries = target->entries;

    if (entries.empty())
        return { {}, false };

    juce::String first;

    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& p = entries[i].parameters;
        // Fraction times content length, to two decimals: trimStart 0.1 on 12 seconds gives
        // "1.20". Entries compare by this text, so values that round alike count as the same.
        const auto text = juce::String ((end ? p.trimEnd : p.trimStart) * entries[i].contentDuration, 2);

        if (i == 0)
            first = text;
        else if (text != first)
            return { {}, false };
    }

    return { first, true };
}

const juce::Array<PaletteSlot>& LightParameterModel::getParentPaletteSlots() const
{
    // Targets that are not placement targets get a shared empty array, so the returned reference
    // stays valid.
    static const juce::Array<PaletteSlot> none;
    return placementTarget != nullptr ? placementTarget->parentPaletteSlots : none;
}

std::optional<LightBinding> LightParameterModel::getCommonBinding (const juce::Uuid& childSlot) const
{
    std::optional<LightBinding> common;

    for (const auto& entry : target->entries)
    {
        // An entry with no binding for the slot contributes a default-constructed binding, which
        // is then compared like any other.
        LightBinding binding;

        for (const auto& b : entry.parameters.bindings)
        {
            if (b.childSlot == childSlot)
            {
                binding = b;
                break;
            }
        }

        if (! common.has_value())
            common = binding;
        else if (*common != binding)
            return std::nullopt;
    }

    // With no entries the loop never sets common, so the result is none.
    return common;
}

} // namespace corvane
