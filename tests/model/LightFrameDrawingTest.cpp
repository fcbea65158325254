#include "model/ColourMaths.h"
#include "model/LightBaking.h"
#include "model/LightEffect.h"

#include <gtest/gtest.h>

#include <optional>

namespace corvane
{
namespace
{
    /** What drawing one pixel gives, worked out on its own: the frame must draw every pixel so,
        however many pixels share a slot. */
    std::optional<LayerCell> drawnCell (const LightPixel& pixel, const LightEffect& holder, const LightRenderContext& context)
    {
        const auto* colourEffect = resolvePaletteSlot (pixel.slotId, holder, context.scope);

        if (colourEffect == nullptr)
            return std::nullopt;

        const auto shaded = colourEffect->getShadedColourAt (context.placementPosition, context.effectProgress);
        auto colour = shaded.toColour();

        if (context.brightness < 1.0f)
            colour = scaleColour (colour, context.brightness);

        return LayerCell { shaded.brightness > 0.0f, colour, pixel.onBorder };
    }

    FrameLayer drawPixelByPixel (const LightFrame& frame, const LightEffect& holder, const LightRenderContext& context)
    {
        FrameLayer layer;

        // Border pixels first, then the grid, each place taking the last pixel drawn there.
        for (const bool border : { true, false })
        {
            for (const auto& pixel : frame.pixels)
            {
                if (pixel.onBorder != border)
                    continue;

                const int x = pixel.x + (border ? 0 : context.offsetX);
                const int y = pixel.y + (border ? 0 : context.offsetY);

                if (! border && ! (x >= 1 && x <= 8 && y >= 1 && y <= 8))
                    continue;

                if (const auto cell = drawnCell (pixel, holder, context))
                    layer.cells[(size_t) (y * 10 + x)] = *cell;
            }
        }

        return layer;
    }
} // namespace

TEST (LightFrameDrawing, EveryPixelShowsItsOwnSlotWhateverTheSlotsItShares)
{
    LightEffect holder ("fx");
    juce::Array<juce::Uuid> slots;

    // More slots than a drawing keeps in mind, with fades and gradients that depend on the time.
    for (int i = 0; i < 21; ++i)
    {
        const auto id = holder.addPaletteSlot();
        ColourEffect effect (juce::Colour ((juce::uint8) (i * 12), (juce::uint8) (255 - i * 11), (juce::uint8) (i * 5)), i % 2 == 0);

        if (i % 3 == 0)
            effect.setModifier ({ ColourModifier::fadeIn, 0.8, ColourModifier::easeOut });

        if (i % 5 == 0)
        {
            effect.source = ColourEffect::gradient;
            effect.ensureGradientStops();
        }

        holder.setPaletteSlot (id, juce::Uuid::null(), effect);
        slots.add (id);
    }

    // A binding replaces one slot's colour from the enclosing placement.
    LightParameters parameters;
    LightBinding binding;
    binding.childSlot = slots[4];
    binding.bindingColour = ColourEffect (juce::Colour (0xff123456u), false);
    parameters.bindings.add (binding);
    const LightBindingScope scope { nullptr, &parameters, nullptr };

    LightFrame frame ("f");
    const juce::Uuid unknownSlot;
    int n = 0;

    // Runs of one slot, slots coming back after others, a slot no palette has, repeats of a place.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x, ++n)
            frame.pixels.add ({ x, y, n % 13 == 0 ? unknownSlot : slots[(n / 3) % slots.size()], isBorderCell (x, y) });

    frame.pixels.add ({ 4, 4, slots[20], false });
    frame.pixels.add ({ 0, 5, slots[1], true });

    for (const auto& [brightness, scopeToUse] : { std::pair { 1.0f, (const LightBindingScope*) nullptr },
                                                  std::pair { 0.45f, &scope } })
    {
        for (const auto position : { 0.0, 0.3, 1.0 })
        {
            LightRenderContext context;
            context.brightness = brightness;
            context.scope = scopeToUse;
            context.placementPosition = position;
            context.effectProgress = 1.0 - position;
            context.offsetX = 1;

            FrameLayer drawn;
            frame.renderInto (holder, drawn, context);
            const auto expected = drawPixelByPixel (frame, holder, context);

            for (size_t i = 0; i < drawn.cells.size(); ++i)
            {
                EXPECT_EQ (drawn.cells[i].lit, expected.cells[i].lit) << "cell " << i << " at " << position;
                EXPECT_EQ (drawn.cells[i].colour, expected.cells[i].colour) << "cell " << i << " at " << position;
                EXPECT_EQ (drawn.cells[i].fromBorder, expected.cells[i].fromBorder) << "cell " << i << " at " << position;
            }
        }
    }
}

} // namespace corvane
