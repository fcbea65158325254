// A copy is what writing the effect to its stored tree and reading it back gives, so this lives
// beside the serialisation even though the model declares it. The copy is made in memory: every
// step below reproduces what the writer and the reader do to a value (defaults left out, values a
// reader would refuse, texts that pick an enumeration), without the texts in between.

#include "files/LightEffectCopy.h"

#include "files/ColourSerialisation.h"
#include "files/LightContentTree.h"
#include "model/SongPalette.h"

#include <cmath>
#include <unordered_set>
#include <vector>

namespace corvane
{

namespace
{
    constexpr int layoutSide = 10;

    double finiteOr (double value, double fallback) noexcept
    {
        return std::isfinite (value) ? value : fallback;
    }

    ColourEffect storedColourEffect (const ColourEffect& source)
    {
        auto read = makeReaderColourEffect();
        read.sourceColour = source.sourceColour;

        // A static colour without fades is stored as its colour text alone.
        if (source.source == ColourEffect::static_ && source.modifiers.isEmpty())
            return read;

        read.source = (source.source == ColourEffect::gradient || source.source == ColourEffect::rainbow)
                          ? source.source : (juce::int32) ColourEffect::static_;

        if (source.source == ColourEffect::rainbow)
            read.loopTimes = finiteOr (source.loopTimes, 1.0);

        read.spansEffect = source.spansEffect;

        if (source.source == ColourEffect::gradient)
            for (const auto& stop : source.stops)
                read.stops.add ({ finiteOr (stop.position, 0.0), stop.stopColour });

        for (const auto& modifier : source.modifiers)
        {
            ColourModifier m;
            m.modifier = modifier.modifier == ColourModifier::fadeOut ? ColourModifier::fadeOut : ColourModifier::fadeIn;
            m.length = finiteOr (modifier.length, 0.25);
            m.curve = (modifier.curve == ColourModifier::easeIn || modifier.curve == ColourModifier::easeOut)
                          ? modifier.curve : (juce::int32) ColourModifier::linear;
            read.modifiers.add (m);
        }

        read.normaliseWithFades();
        return read;
    }

    juce::Array<PaletteSlot> storedPalette (const juce::Array<PaletteSlot>& source)
    {
        juce::Array<PaletteSlot> slots;
        slots.ensureStorageAllocated (source.size());

        for (const auto& slot : source)
        {
            PaletteSlot copy;

            if (! slot.slotId.isNull())
                copy.slotId = slot.slotId;

            copy.number = 0;
            copy.effect = storedColourEffect (slot.effect);
            copy.songColour = juce::Uuid::null(); // song colour links are not copied
            slots.add (copy);
        }

        return slots;
    }

    LightParameters storedParameters (const LightParameters& source)
    {
        // Only values that differ from their defaults are stored; a reader refuses non-finite ones.
        LightParameters p;
        p.trimStart = source.trimStart != 0.0 ? finiteOr (source.trimStart, 0.0) : 0.0;
        p.trimEnd = source.trimEnd != 1.0 ? finiteOr (source.trimEnd, 1.0) : 1.0;
        p.repeatTimes = source.repeatTimes;
        p.reverse = source.reverse;
        p.offsetX = source.offsetX;
        p.offsetY = source.offsetY;
        p.rotationQuarters = source.rotationQuarters;
        p.mirrorX = source.mirrorX;
        p.mirrorY = source.mirrorY;
        p.brightness = source.brightness != 1.0f ? (float) finiteOr ((double) source.brightness, 1.0) : 1.0f;

        for (const auto& binding : source.bindings)
        {
            LightBinding read;
            read.childSlot = binding.childSlot;
            read.parentSlot = binding.parentSlot;
            read.bindingColour = binding.parentSlot.isNull() ? storedColourEffect (binding.bindingColour)
                                                             : makeReaderColourEffect();
            read.songColour = juce::Uuid::null(); // song colour links are not copied

            // A later binding of the same child slot takes over the earlier one's place.
            bool merged = false;

            for (auto& existing : p.bindings)
            {
                if (existing.childSlot == read.childSlot)
                {
                    existing.parentSlot = read.parentSlot;
                    existing.bindingColour = read.bindingColour;
                    existing.songColour = read.songColour;
                    merged = true;
                    break;
                }
            }

            if (! merged)
                p.bindings.add (read);
        }

        p.normalise();
        return p;
    }

    void copyPixels (const LightFrame& source, LightFrame& copy)
    {
        // Pixels outside the layout are dropped; pixels sharing a place and layer collapse into
        // the first with the last one's slot, as setPixel does. Without such repeats (the usual
        // case) the pixels are taken over as they stand.
        bool taken[layoutSide][layoutSide][2] = {};
        bool repeats = false;

        copy.pixels.ensureStorageAllocated (source.pixels.size());

        for (const auto& pixel : source.pixels)
        {
            if (pixel.x < 0 || pixel.x >= layoutSide || pixel.y < 0 || pixel.y >= layoutSide)
                continue;

            auto& cell = taken[pixel.x][pixel.y][pixel.onBorder ? 1 : 0];

            if (cell)
            {
                repeats = true;
                break;
            }

            cell = true;
            copy.pixels.add (pixel);
        }

        if (! repeats)
            return;

        copy.pixels.clearQuick();

        for (const auto& pixel : source.pixels)
            if (pixel.x >= 0 && pixel.x < layoutSide && pixel.y >= 0 && pixel.y < layoutSide)
                copy.setPixel (pixel.x, pixel.y, pixel.slotId, pixel.onBorder);
    }

    template <typename Content>
    Content* findFirstById (const juce::OwnedArray<Content>& items, const juce::Uuid& id)
    {
        for (auto* item : items)
            if (item->id == id)
                return item;

        return nullptr;
    }

    void copyTracks (const LightEffect& source, LightEffect& copy)
    {
        for (auto* sourceTrack : source.tracks.tracks)
        {
            auto* track = copy.tracks.addNewTrack();
            track->setName (sourceTrack->name);
            track->colour = sourceTrack->colour;
            track->collapsed = sourceTrack->collapsed;
            track->blendMode = (sourceTrack->blendMode >= LightTrack::clear && sourceTrack->blendMode <= LightTrack::overlayClear)
                                   ? sourceTrack->blendMode : (juce::int32) LightTrack::overlay;

            for (auto* sourceClip : sourceTrack->clips)
            {
                // The stored reference: the shown content's id, else the kept reference.
                LightContentRef ref;
                bool namesFrame = false;
                auto* content = sourceClip->placement.content;

                if (auto* frame = dynamic_cast<const LightFrame*> (content))
                {
                    ref.frameId = frame->id;
                    namesFrame = true;
                }
                else if (auto* placed = dynamic_cast<const LightEffect*> (content))
                {
                    ref.effectId = placed->id;
                }
                else if (! sourceClip->contentRef.frameId.isNull())
                {
                    ref.frameId = sourceClip->contentRef.frameId;
                    namesFrame = true;
                }
                else
                {
                    ref.effectId = sourceClip->contentRef.effectId;
                }

                // Resolved against the copy's own frames and sub-effects only.
                LightClipContent* resolved = nullptr;

                if (namesFrame)
                    resolved = findFirstById (copy.frames, ref.frameId);
                else if (! ref.effectId.isNull())
                    resolved = findFirstById (copy.subEffects, ref.effectId);

                auto* clip = track->createClip (resolved,
                                                finiteOr (sourceClip->start, 0.0),
                                                finiteOr (sourceClip->getLength(), 0.0));
                clip->setParameters (storedParameters (sourceClip->placement.parameters));

                if (resolved == nullptr)
                    clip->contentRef = ref;
            }
        }
    }

    // Null when the effect is already being copied further up (a cycle), as the writer leaves it out.
    std::unique_ptr<LightEffect> copyAsStored (const LightEffect& source,
                                               std::unordered_set<const LightEffect*>& beingCopied, int depth)
    {
        if (! beingCopied.insert (&source).second)
            return nullptr;

        auto copy = std::make_unique<LightEffect>();

        if (! source.id.isNull())
            copy->setId (source.id);

        copy->setOriginId (source.originId);
        copy->name = source.name;
        copy->duration = juce::jmax (0.0, finiteOr (source.duration, 0.0));

        if (source.pinnedEnd.has_value())
            copy->setPinnedEnd (finiteOr (*source.pinnedEnd, 0.0));
        else
            copy->setPinnedEnd (std::nullopt);

        copy->sideButtonsLinked = source.sideButtonsLinked;
        copy->relativeToPress = source.relativeToPress;
        copy->setPressOrigin (source.pressOriginX, source.pressOriginY);

        copy->palette = storedPalette (source.palette);
        copy->renumberPaletteSlots();

        copy->frames.ensureStorageAllocated (source.frames.size());

        for (auto* sourceFrame : source.frames)
        {
            auto frame = std::make_unique<LightFrame> (sourceFrame->name);

            if (! sourceFrame->id.isNull())
                frame->setId (sourceFrame->id);

            copyPixels (*sourceFrame, *frame);
            copy->addFrame (std::move (frame));
        }

        // Sub-effects, then every other effect the tracks place, each once: the copy owns all it
        // shows. Past the nesting limit the reader would read no sub-effects.
        if (depth < maxLightEffectNesting)
        {
            for (auto* sub : source.subEffects)
                if (auto subCopy = copyAsStored (*sub, beingCopied, depth + 1))
                    copy->addSubEffect (std::move (subCopy));

            std::unordered_set<const LightEffect*> placedCopied;

            for (auto* track : source.tracks.tracks)
            {
                for (auto* clip : track->clips)
                {
                    auto* placed = dynamic_cast<const LightEffect*> (clip->placement.content);

                    if (placed == nullptr || placed->parent == &source || ! placedCopied.insert (placed).second)
                        continue;

                    if (auto placedCopy = copyAsStored (*placed, beingCopied, depth + 1))
                        copy->addSubEffect (std::move (placedCopy));
                }
            }
        }

        copyTracks (source, *copy);
        copy->updateDurationAndInvalidate();

        beingCopied.erase (&source);
        return copy;
    }
} // namespace

std::unique_ptr<LightEffect> duplicateLightEffect (LightEffect& effect)
{
    std::unordered_set<const LightEffect*> beingCopied;
    auto copy = copyAsStored (effect, beingCopied, 0);

    if (copy == nullptr)
        return nullptr;

    copy->regenerateIds();
    return copy;
}

std::unique_ptr<LightEffect> duplicateLightEffectThroughTree (LightEffect& effect)
{
    std::unordered_set<const LightEffect*> beingWritten;
    auto tree = lightEffectToTreeWithDependencies (effect, beingWritten);

    if (! tree.isValid())
        return nullptr;

    stripSongColourReferences (tree);
    auto copy = createLightEffectFromTree (tree, nullptr);
    copy->regenerateIds();
    return copy;
}

} // namespace corvane
