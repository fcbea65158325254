/*
 * Builds light effects and colour effects for tests that save, load and compare them.
 * makeRichEffect sets nearly every part of an effect at once: palette slots, tags, press origin,
 * frames, a sub-effect, two tracks and clip parameters with bindings. makeSimpleEffect and
 * makeGradientColour supply its smaller pieces, and other tests use them on their own. throughXml
 * sends a tree through XML text and back.
 */
#include "files/LightTestEffects.h"

namespace corvane::test
{

ColourEffect makeGradientColour()
{
    ColourEffect colour (juce::Colour (0xff00ff00u), false);
    colour.source = ColourEffect::gradient;
    colour.stops.add ({ 0.0, juce::Colour (0xffff0000u) });
    colour.stops.add ({ 0.75, juce::Colour (0x800000ffu) });
    ColourModifier fade;
    fade.modifier = ColourModifier::fadeOut;
    fade.length = 0.5;
    fade.curve = ColourModifier::easeOut;
    colour.modifiers.add (fade);
    return colour;
}

std::unique_ptr<LightEffect> makeSimpleEffect (const juce::String& name)
{
    auto effect = std::make_unique<LightEffect> (name);
    // The slot id that addPaletteSlot returns is what the pixel at (4, 4) names, so the frame
    // draws with that palette entry.
    const auto slot = effect->addPaletteSlot();
    auto* frame = effect->addFrame (std::make_unique<LightFrame> ("Frame 1"));
    frame->setPixel (4, 4, slot, false);
    // The frame's clip starts at 0 with length 1. updateDuration is called after every clip
    // exists, so the effect's duration takes the clip into account.
    effect->tracks.addNewTrack()->createClip (frame, 0.0, 1.0);
    effect->updateDuration();
    return effect;
}

std::unique_ptr<LightEffect> makeRichEffect (LightEffect* libraryEffect)
{
    auto effect = std::make_unique<LightEffect> ("Glow");
    const auto red = effect->addPaletteSlot();
    const auto shade = effect->addPaletteSlot();
    effect->setPaletteSlot (shade, juce::Uuid(), makeGradientColour());
    effect->setTags ({ juce::Uuid(), juce::Uuid() });
    effect->setOriginId (juce::Uuid());
    effect->sideButtonsLinked = true;
    effect->relativeToPress = true;
    effect->setPressOrigin (3, 7);

    auto* first = effect->addFrame (std::make_unique<LightFrame> ("Frame 1"));
    first->setPixel (1, 1, red, false);
    first->setPixel (8, 8, shade, false);
    // This pixel passes true as the last argument, unlike the others, so both settings of that
    // flag go through a round trip.
    first->setPixel (0, 5, shade, true);
    auto* second = effect->addFrame (std::make_unique<LightFrame> ("Frame 2"));
    second->setPixel (2, 3, red, false);

    auto sub = makeSimpleEffect ("Sparkle");
    // The sub-effect's first slot id is read before the move, because sub must not be used after
    // std::move hands it to addSubEffect.
    const auto subSlot = sub->palette.getFirst().slotId;
    auto* subEffect = effect->addSubEffect (std::move (sub));

    auto* lower = effect->tracks.addNewTrack();
    lower->setName ("Base");
    lower->blendMode = LightTrack::colorAdd;
    lower->collapsed = true;
    // The two frame clips sit back to back on the lower track, from 0 to 0.5 and from 0.5 to 0.75.
    lower->createClip (first, 0.0, 0.5);
    lower->createClip (second, 0.5, 0.25);

    auto* upper = effect->tracks.addNewTrack();
    // The sub-effect's clip on the upper track runs from 0.25 to 2.25, so it overlaps both frame
    // clips below.
    auto* subClip = upper->createClip (subEffect, 0.25, 2.0);

    LightParameters parameters;
    parameters.trimStart = 0.25;
    parameters.repeatTimes = 3;
    parameters.reverse = true;
    parameters.offsetX = -2;
    parameters.rotationQuarters = 1;
    parameters.mirrorY = true;
    parameters.brightness = 0.7f;
    // toParent maps the sub-effect's first slot onto this effect's gradient slot (shade). custom
    // instead gives a fresh child slot its own rainbow colour and a song colour id.
    LightBinding toParent;
    toParent.childSlot = subSlot;
    toParent.parentSlot = shade;
    parameters.bindings.add (toParent);
    LightBinding custom;
    custom.childSlot = juce::Uuid();
    custom.bindingColour = ColourEffect (juce::Colour (0xff123456u));
    custom.bindingColour.source = ColourEffect::rainbow;
    custom.bindingColour.loopTimes = 3.5;
    custom.songColour = juce::Uuid();
    parameters.bindings.add (custom);
    subClip->setParameters (parameters);

    // The library clip from 3 to 4 is added only when a library effect is passed, so callers can
    // test with and without an outside reference.
    if (libraryEffect != nullptr)
        upper->createClip (libraryEffect, 3.0, 1.0);

    // The pinned end of 6 lies beyond the last clip end, which is 4 with the library clip and 2.25
    // without it.
    effect->setPinnedEnd (6.0);
    effect->updateDuration();
    return effect;
}

juce::ValueTree throughXml (const juce::ValueTree& tree)
{
    return juce::ValueTree::fromXml (tree.toXmlString());
}

} // namespace corvane::test
