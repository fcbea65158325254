// Pictures of the painter and the palette strips for the eye, saved in "corvane-shots" under the
// temp folder. Checks here only guard against blank pictures; the looks are judged by viewing them.

#include "PainterTestFixture.h"
#include "support/TestSupport.h"
#include "ui/Theme.h"

namespace corvane
{
namespace
{

struct PainterScreenshots : public ::testing::Test, public test::PainterFixture
{
    void save (juce::Component& c, const char* name)
    {
        test::pumpMessages (40);
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane-shots");
        juce::Image image (juce::Image::RGB, c.getWidth(), c.getHeight(), true);
        {
            juce::Graphics g (image);
            g.fillAll (Theme::pageBackground);
            c.paintEntireComponent (g, true);
        }
        EXPECT_TRUE (test::saveImageAsPng (image, folder.getChildFile (name)));
    }

    /** A few more colours: an orange, a rainbow effect and a slot following a song colour. */
    void addColours()
    {
        const auto orange = effect->addPaletteSlot();
        effect->setPaletteSlot (orange, juce::Uuid::null(), ColourEffect (juce::Colour (0xffff8a2b), true));
        ColourEffect rainbow (juce::Colour (0xffff3030), true);
        rainbow.source = ColourEffect::rainbow;
        rainbow.loopTimes = 1.0;
        rainbowSlot = effect->addPaletteSlot();
        effect->setPaletteSlot (rainbowSlot, juce::Uuid::null(), rainbow);

        auto song = makeProjectSongPalette (project);
        const auto songId = song->addSongColour (ColourEffect (juce::Colour (0xffff4fa0), true));
        const auto linked = effect->addPaletteSlot();
        effect->setPaletteSlot (linked, songId, ColourEffect (juce::Colour (0xffff4fa0), true));
        painter->palette.setSongPalette (song);
        painter->palette.rebuildSlots();
    }

    juce::Uuid rainbowSlot;
};

TEST_F (PainterScreenshots, PainterWithAHalfPaintedDraft)
{
    addColours();
    effect->relativeToPress = true;
    effect->pressOriginX = 4;
    effect->pressOriginY = 4;
    painter->refreshEffectControls();

    // The lower half painted: a red and blue checker, a green row, the side layer on the left.
    juce::Array<LightPixel> pixels;
    for (int y = 1; y <= 4; ++y)
        for (int x = 1; x <= 8; ++x)
            pixels.add ({ x, y, y == 4 ? green : ((x + y) % 2 == 0 ? red : blue), false });
    pixels.add ({ 0, 2, rainbowSlot, true });
    pixels.add ({ 0, 3, green, true });
    pixels.add ({ 4, 0, red, true });
    draft().setPixels (pixels);
    painter->refreshPixels();
    select (blue);

    painter->setBounds (0, 0, 1200, 640);
    save (*painter, "painter-half-painted.png");
    EXPECT_EQ (shown (2, 2), test::paintRed);

    painter->setBounds (0, 0, 895, 560);
    save (*painter, "painter-narrow.png");

    painter->setMode (LaunchpadPainterTab::Mode::preview);
    save (*painter, "painter-preview.png");
}

TEST_F (PainterScreenshots, PaletteStrips)
{
    addColours();

    ColorPalette row (0);
    row.setSongPalette (makeProjectSongPalette (project));
    row.setEffect (effect);
    row.setBounds (0, 0, 560, 100);
    row.setSelectedSlot (effect->palette[2].slotId);
    save (row, "palette-strip-horizontal.png");

    ColorPalette compact (0);
    compact.makeCompact();
    compact.disableSelection();
    compact.setEffect (effect);
    compact.setBounds (0, 0, 300, 32);
    save (compact, "palette-strip-compact.png");

    ColorPalette column (1);
    column.setEffect (effect);
    column.setBounds (0, 0, 94, 420);
    save (column, "palette-strip-vertical.png");
    EXPECT_EQ (column.getSlotButtons().size(), 6);
}

} // namespace
} // namespace corvane
