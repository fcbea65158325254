/*
 * Shared fixture for painter tests, built on LightEffectFixture. It adds an effect with red, blue
 * and green slots and a LaunchpadPainterTab whose callbacks are wired back to the tab's own draft
 * operations. Each finished stroke is recorded in strokes before it is applied. The helpers drive
 * the on-screen pad display with synthetic mouse events and read back what a pad shows or which
 * pixel the draft holds.
 */
#pragma once

#include "actions/light/LightEffectTestHelpers.h"
#include "modes/lights/painter/LaunchpadPainterTab.h"
#include "support/TestSupport.h"
#include "ui/UiTestHelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace corvane::test
{

/** A pixel list written as braces. */
inline juce::Array<LightPixel> pixelList (std::initializer_list<LightPixel> pixels)
{
    // Copies the braced list into a juce::Array, the type setPixels and the fixture's helpers use.
    juce::Array<LightPixel> list;
    for (const auto& p : pixels)
        list.add (p);
    return list;
}

// These are the colours tests expect on the pads, and blue and green are assigned to their slots
// from them below.
inline const juce::Colour paintRed { 0xffff0000 };
inline const juce::Colour paintBlue { 0xff0000ff };
inline const juce::Colour paintGreen { 0xff00ff00 };

/** A song effect with red, blue and green slots open in a painter that is wired to the draft
    steps as the Lights page wires it. Every finished stroke is kept. */
struct PainterFixture : public LightEffectFixture
{
    PainterFixture()
    {
        effect = addEffect ("Painted");
        // Red reuses the first slot the effect already has, while blue and green are new slots.
        red = effect->palette[0].slotId;
        blue = effect->addPaletteSlot();
        // A null Uuid leaves the slot tied to no song colour.
        effect->setPaletteSlot (blue, juce::Uuid::null(), ColourEffect (paintBlue, true));
        green = effect->addPaletteSlot();
        effect->setPaletteSlot (green, juce::Uuid::null(), ColourEffect (paintGreen, true));

        painter = std::make_unique<LaunchpadPainterTab> (project);
        painter->setBounds (0, 0, 1200, 640);
        // The changes are copied into strokes before being moved into paintStroke. Reversing the
        // order would record an empty stroke.
        painter->paintDisplay.onPixelsChanged = [this] (std::vector<LaunchpadPaintDisplay::PixelChange> changes)
        {
            strokes.push_back (changes);
            painter->paintStroke (std::move (changes));
        };
        painter->onPaletteChanged = [this] (const juce::Array<PaletteSlot>& before) { painter->changePalette (before); };
        painter->onNudge = [this] (juce::Point<int> offset) { painter->nudgeFrame (offset.x, offset.y); };
        painter->onTransform = [this] (LaunchpadPainterTab::DraftTransform t)
        {
            // The transform is computed from the current draft pixels and the result replaces the
            // frame.
            painter->turnFrame (LaunchpadPainterTab::transformPixels (draft().pixels, t));
        };
        painter->onClearFrame = [this] { painter->clearFrame(); };
        // The effect is set last, once every callback is wired.
        painter->setEffect (effect);
    }

    // The painter is destroyed in the body, before strokes and the base's project, which its
    // callbacks and constructor refer to.
    ~PainterFixture() { painter.reset(); }

    LaunchpadPaintDisplay& display() { return painter->paintDisplay; }
    LightFrame& draft() { return *painter->getDraft(); }

    void select (const juce::Uuid& slot) { painter->palette.setSelectedSlot (slot); }

    juce::Point<int> padCentre (int x, int y)
    {
        // The centre of the pad's button, in display coordinates, where the synthetic mouse events
        // land.
        return display().getButton (x, y)->getBounds().getCentre();
    }

    /** A mouse stroke over the pads, in order. */
    void stroke (std::vector<juce::Point<int>> pads, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        // pads must not be empty. There is a down on the first pad, a drag to each later pad and
        // an up on the last, so a single pad gives a click.
        auto& d = display();
        d.mouseDown (mouseEventAt (d, padCentre (pads.front().x, pads.front().y), mods));
        for (size_t i = 1; i < pads.size(); ++i)
            d.mouseDrag (mouseEventAt (d, padCentre (pads[i].x, pads[i].y), mods));
        d.mouseUp (mouseEventAt (d, padCentre (pads.back().x, pads.back().y), mods));
    }

    /** What a pad of the display shows: its colour, or none when unlit. */
    std::optional<juce::Colour> shown (int x, int y)
    {
        auto* cell = dynamic_cast<LaunchpadPaintDisplayButton*> (display().getButton (x, y));
        // Returns nullopt both for a pad that is not a paint button and for an unlit one.
        if (cell == nullptr || ! cell->lit)
            return std::nullopt;
        return cell->colour;
    }

    // When onBorder is true, the search is in the side layer.
    const LightPixel* pixelAt (int x, int y, bool onBorder) { return std::as_const (draft()).findPixel (x, y, onBorder); }

    LightEffect* effect = nullptr;
    juce::Uuid red, blue, green;
    std::unique_ptr<LaunchpadPainterTab> painter;
    std::vector<std::vector<LaunchpadPaintDisplay::PixelChange>> strokes;
};

} // namespace corvane::test
