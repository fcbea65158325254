#pragma once

#include "model/LightEffectCollection.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace corvane
{

/** The embedded "BuiltInEffects.xml.gz" inflated and parsed; an invalid tree when the resource is
    missing or cannot be inflated or parsed. */
juce::ValueTree loadBuiltInEffects();

/** The same for any gzip-compressed library bytes (null or empty gives an invalid tree). */
juce::ValueTree parseBuiltInEffectsData (const void* data, size_t size);

/** The built-in collection of the holder, built on the first call and kept. Never null. */
LightEffectCollection* getBuiltInEffects (std::unique_ptr<LightEffectCollection>& holder);

/** How a colour variant is copied from its standard effect: duplicateLightEffect, or for
    comparison the copy through the stored tree. */
using LightEffectCopier = std::unique_ptr<LightEffect> (*) (LightEffect&);

/** Fills a collection from a parsed library tree: its effects with every "standard" effect
    replaced by its colour variants. A missing, damaged or too new tree leaves only "Tags"; an
    older tree is upgraded in place first. */
void loadBuiltInCollection (juce::ValueTree tree, LightEffectCollection& collection,
                            LightEffectCopier copier = &duplicateLightEffect);

/** Fills a collection from gzip-compressed library bytes: the same collection as
    loadBuiltInCollection (parseBuiltInEffectsData (data, size)), read from the text straight into
    effects without a value tree. */
void loadBuiltInCollectionFromData (const void* data, size_t size, LightEffectCollection& collection,
                                    LightEffectCopier copier = &duplicateLightEffect);

/** The same for the embedded resource, as the first request reads it. */
void loadBuiltInEffectsInto (LightEffectCollection& collection, LightEffectCopier copier = &duplicateLightEffect);

/** Replaces each effect the tree marks "standard" by its ten colour variants, in its place. */
void expandColourVariants (const juce::ValueTree& tree, LightEffectCollection& collection,
                           LightEffectCopier copier = &duplicateLightEffect);

/** n opaque colours from the named ramp's start towards its end (the first ramp for an unknown
    name). */
juce::Array<juce::Colour> makeColourRamp (const juce::String& colourName, int count);

/** The variant colours: name, ramp start and ramp end, in the order variants are made. */
struct ColourVariantRamp
{
    const char* name;
    juce::uint32 start;
    juce::uint32 end;
};

constexpr int numColourVariants = 10;
extern const ColourVariantRamp colourVariantRamps[numColourVariants];

/** The resource's file name and the "colourVariants" marks of its effects. */
inline constexpr const char* builtInEffectsFileName = "BuiltInEffects.xml.gz";
inline constexpr const char* colourVariantsStandard = "standard";
inline constexpr const char* colourVariantsRainbow = "rainbow";
inline constexpr const char* colourVariantsOwn = "own";

} // namespace corvane
