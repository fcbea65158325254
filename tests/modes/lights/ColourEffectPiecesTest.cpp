/*
 * Checks four things: that colour effects paint as strips running left to right, that saved
 * effects and a modifier chain keep one entry per key, that a colour stop swatch clicks only on a
 * release inside it, and that the song palette view lays out its circles and buttons from the
 * number of song colours. Each test builds its own objects. The saved-effects store is read before
 * and after each save, so saves from elsewhere don't affect the counts.
 */
#include "modes/lights/ColourEffectPieces.h"
#include "modes/lights/SongPaletteComponent.h"

#include "model/ProjectContext.h"
#include "model/SongPalette.h"
#include "ui/UiTestHelpers.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{

// Paints the effect across the whole of a new image that starts fully transparent, so any pixel
// the fill misses keeps alpha 0.
juce::Image paintStrip (const ColourEffect& effect, int width, int height = 4)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    fillColourEffectRect (g, image.getBounds().toFloat(), effect);
    return image;
}

TEST (ColourEffectPieces, StripShowsTheRunFromLeftToRight)
{
    // A flat effect fills with its source colour, alpha included.
    const auto flat = paintStrip (ColourEffect (juce::Colour (0x80ff0000), true), 40);
    // Both the first and the last corner pixels of the 40 by 4 strip carry the source alpha, so
    // the fill covers the image end to end.
    EXPECT_EQ (flat.getPixelAt (0, 0).getAlpha(), 0x80);
    EXPECT_EQ (flat.getPixelAt (39, 3).getAlpha(), 0x80);

    // A static source with a fade out is not flat: it darkens towards its end.
    ColourEffect fading (juce::Colour (0xffffffff), true);
    fading.modifiers.add ({ ColourModifier::fadeOut, 1.0, ColourModifier::linear });
    EXPECT_FALSE (isFlatColourEffect (fading));
    const auto strip = paintStrip (fading, 192);
    // With a full linear fade out, column 2 of 192 is near full brightness and column 189 is near
    // black. Column 60 being brighter than column 120 shows a steady fall rather than a single
    // step.
    EXPECT_GT (strip.getPixelAt (2, 1).getBrightness(), 0.95f);
    EXPECT_LT (strip.getPixelAt (189, 1).getBrightness(), 0.05f);
    EXPECT_GT (strip.getPixelAt (60, 1).getBrightness(), strip.getPixelAt (120, 1).getBrightness());

    // A gradient goes from its first stop to its last; an area narrower than 96 columns is filled
    // without gaps.
    ColourEffect gradient (juce::Colour (0xffff0000), true);
    gradient.source = ColourEffect::gradient;
    gradient.stops.add ({ 0.0, juce::Colour (0xffff0000) });
    gradient.stops.add ({ 1.0, juce::Colour (0xff0000ff) });
    const auto narrow = paintStrip (gradient, 30);
    // test::near compares within a tolerance of 24; on failure the actual colour is printed.
    EXPECT_TRUE (test::near (narrow.getPixelAt (0, 0), juce::Colour (0xffff0000), 24)) << narrow.getPixelAt (0, 0).toDisplayString (true);
    EXPECT_TRUE (test::near (narrow.getPixelAt (29, 0), juce::Colour (0xff0000ff), 24)) << narrow.getPixelAt (29, 0).toDisplayString (true);
    // Row 2 must be fully opaque in every one of the 30 columns, which any gap left by the fill
    // would break.
    for (int x = 0; x < 30; ++x)
        EXPECT_EQ (narrow.getPixelAt (x, 2).getAlpha(), 255) << x;
}

TEST (ColourEffectPieces, SavedEffectsAndModifierChain)
{
    // The saved effects persist across calls, so the checks compare with the count taken here.
    const auto before = getSavedColourEffects().size();
    saveColourEffect (juce::Uuid::null(), ColourEffect (juce::Colour (0xff00ff00), true));
    EXPECT_EQ (getSavedColourEffects().size(), before) << "the all-zero id saves nothing";

    // A default-constructed juce::Uuid is a new random id, giving a slot that has not been saved
    // before.
    const juce::Uuid slot;
    saveColourEffect (slot, ColourEffect (juce::Colour (0xff00ff00), true));
    // Saving again under the same id replaces the entry, so the count grows by one and the stored
    // effect is the second one.
    saveColourEffect (slot, ColourEffect (juce::Colour (0xff0000ff), false));
    EXPECT_EQ (getSavedColourEffects().size(), before + 1);
    EXPECT_EQ (getSavedColourEffects().at (slot.toDashedString()), ColourEffect (juce::Colour (0xff0000ff), false));

    ColourEffect e;
    // setModifier keeps one entry per modifier kind. The first fadeOut goes to index 0 and fadeIn
    // is appended at index 1. The second fadeOut then replaces index 0 without moving it.
    e.setModifier ({ ColourModifier::fadeOut, 0.5, ColourModifier::linear });
    e.setModifier ({ ColourModifier::fadeIn, 0.3, ColourModifier::easeIn });
    e.setModifier ({ ColourModifier::fadeOut, 0.2, ColourModifier::easeOut });
    ASSERT_EQ (e.modifiers.size(), 2);
    EXPECT_EQ (e.modifiers[0], (ColourModifier { ColourModifier::fadeOut, 0.2, ColourModifier::easeOut })) << "replaced in place";
    EXPECT_EQ (e.modifiers[1].modifier, ColourModifier::fadeIn);
}

TEST (ColourEffectPieces, SwatchClicksOnlyOnAReleaseInside)
{
    ColourStopSwatch swatch;
    swatch.setSize (46, 24);
    int clicks = 0;
    swatch.onClick = [&clicks] { ++clicks; };

    // At 46 by 24, (10, 10) is inside. x 50 is past the right edge and y 24 is one past the last
    // row, so only the first release counts.
    swatch.mouseUp (test::mouseEventAt (swatch, { 10, 10 }));
    swatch.mouseUp (test::mouseEventAt (swatch, { 50, 10 }));
    swatch.mouseUp (test::mouseEventAt (swatch, { 10, 24 }));
    EXPECT_EQ (clicks, 1);
}

TEST (SongPaletteComponent, GeometryFollowsTheSongColours)
{
    ProjectContext project;
    auto palette = makeProjectSongPalette (project);
    SongPaletteComponent view (palette, 276);

    // A width of 276 holds 8 circles at a 34 pixel pitch, since 8 * 34 = 272.
    EXPECT_EQ (view.getColumns(), 8);
    EXPECT_EQ (view.getPreferredHeight(), 79) << "empty: the add circle and the hint";
    EXPECT_EQ (view.getInfoText(), "Add a colour here to reuse it across the song");

    int heightChanges = 0;
    view.onHeightChanged = [&heightChanges] { ++heightChanges; };

    juce::Array<juce::Uuid> ids;
    for (int i = 0; i < 7; ++i)
        ids.add (palette->addSongColour (ColourEffect (juce::Colour (0xff100000u * (juce::uint32) (i + 1) | 0xff000000u), true)));
    view.refresh();
    // Seven colours plus the add circle fill one row of 8. The row starts at y 21 and the circles
    // are 26 tall, so 21 + 26 = 47.
    EXPECT_EQ (view.getPreferredHeight(), 47);
    EXPECT_EQ (view.getHeight(), 47);
    // refresh resizes the view to its new preferred height and fires onHeightChanged once, for the
    // change from 79 to 47.
    EXPECT_EQ (heightChanges, 1);
    EXPECT_EQ (view.getAddCircle().getBounds(), juce::Rectangle<int> (7 * 34, 21, 26, 26));

    palette->addSongColour (ColourEffect (juce::Colour (0xff00ff00), true));
    view.refresh();
    // An eighth colour pushes the add circle to a second row 34 lower, so the height grows from 47
    // to 81.
    EXPECT_EQ (view.getPreferredHeight(), 81);
    EXPECT_EQ (view.getAddCircle().getY(), 21 + 34);

    view.setSelectedSongColour (ids[2]);
    EXPECT_TRUE (view.getCircle (2).isSelected());
    // Selecting a colour adds a 32 pixel row for the unlink and delete buttons, with delete
    // right-aligned to the view's width of 276.
    EXPECT_EQ (view.getPreferredHeight(), 81 + 32);
    EXPECT_TRUE (view.getUnlinkButton().isVisible());
    EXPECT_TRUE (view.getDeleteButton().isVisible());
    EXPECT_EQ (view.getDeleteButton().getRight(), 276);

    view.hideUnlinkButton();
    EXPECT_FALSE (view.getUnlinkButton().isVisible());
    EXPECT_EQ (view.getDeleteButton().getRight(), 276);

    juce::Uuid deleted = juce::Uuid::null();
    view.onDeleteSongColour = [&deleted] (juce::Uuid id) { deleted = id; };
    // Delete reports the selected colour's id through onDeleteSongColour.
    view.getDeleteButton().onClick();
    EXPECT_EQ (deleted, ids[2]);

    // Nothing selected: Delete does nothing; an all-zero id selects nothing.
    view.setSelectedSongColour (juce::Uuid::null());
    deleted = juce::Uuid::null();
    view.getDeleteButton().onClick();
    EXPECT_TRUE (deleted.isNull());
}

} // namespace
} // namespace corvane
