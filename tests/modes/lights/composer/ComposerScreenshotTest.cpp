/*
 * Renders the light composer area into PNG files to be checked by eye; the tests assert nothing
 * about the layout. The fixture places a backdrop on the desktop that paints the page background
 * and holds a LightTrackTabArea filling it. SetUp skips the test when there is no display, and
 * TearDown clears the shown effect before removing the backdrop. Helpers build palette slots, 8 by
 * 8 pattern frames and a three-track effect with a nested sub-effect and a linked effect. save
 * pumps messages before taking the snapshot.
 */
#include "modes/lights/composer/LightTrackTabArea.h"

#include "../../../actions/light/LightEffectTestHelpers.h"
#include "support/TestSupport.h"
#include "ui/LookAndFeels.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{
// Pictures of the composer for a look by eye; saved in "corvane-shots" under the temp folder.
class ComposerScreenshots : public ::testing::Test,
                            public test::LightEffectFixture
{
protected:
    struct Backdrop : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (Theme::pageBackground); }
    };

    void SetUp() override
    {
        if (! test::hasDisplay())
            GTEST_SKIP() << "needs a display";

        // A fixed size gives every picture the same dimensions.
        backdrop.setBounds (0, 0, 1400, 560);
        backdrop.addAndMakeVisible (area);
        area.setBounds (backdrop.getLocalBounds());
        backdrop.addToDesktop (0);
        backdrop.setVisible (true);
    }

    void TearDown() override
    {
        // The effect is cleared before the backdrop leaves the desktop, so no tab is still showing
        // an effect when that happens.
        area.showEffect (nullptr);
        backdrop.removeFromDesktop();
    }

    void save (const char* name)
    {
        // Pumping lets pending repaints and deferred work finish before the snapshot is taken.
        test::pumpMessages (60);
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane-shots");
        // Fails the test if the PNG cannot be written to the folder.
        EXPECT_TRUE (test::saveImageAsPng (backdrop.createComponentSnapshot (backdrop.getLocalBounds()),
                                           folder.getChildFile (name)));
    }

    /** A slot of the colour, appended to the effect's palette. */
    static juce::Uuid slot (LightEffect& effect, juce::Colour colour)
    {
        const auto id = effect.addPaletteSlot();
        // Only the new slot's source colour is set; its other fields stay as addPaletteSlot left
        // them.
        effect.findPaletteSlot (id)->effect.sourceColour = colour;
        return id;
    }

    /** A frame of a ring or a cross in the colour. */
    LightFrame* pattern (LightEffect& effect, const juce::String& name, juce::Colour colour, int kind)
    {
        const auto id = slot (effect, colour);
        juce::Array<LightPixel> pixels;
        for (int y = 1; y <= 8; ++y)
            for (int x = 1; x <= 8; ++x)
            {
                // Pixels run from 1 to 8. Kind 0 lights the border. Kind 1 lights both diagonals,
                // where x equals y or x plus y is 9, so (3, 6) is lit. Kind 2 lights cells whose
                // coordinate sum is a multiple of 3. Any other kind lights nothing.
                const bool ring = x == 1 || x == 8 || y == 1 || y == 8;
                const bool cross = x == y || x == 9 - y;
                const bool block = (x + y) % 3 == 0;
                if ((kind == 0 && ring) || (kind == 1 && cross) || (kind == 2 && block))
                    pixels.add ({ x, y, id, false });
            }
        return addFrame (effect, name, pixels);
    }

    LightEffect* threeTrackEffect()
    {
        auto* effect = addEffect ("Drop Build");
        // Two more tracks on top of the one the effect already has give tracks 0 to 2.
        effect->tracks.addNewTrack();
        effect->tracks.addNewTrack();
        effect->tracks.getTrack (0)->name = "Ring";
        effect->tracks.getTrack (1)->name = "Cross";
        effect->tracks.getTrack (2)->name = "Sparkle";
        effect->tracks.getTrack (1)->colour = juce::Colour (0xffe08a3c);
        effect->tracks.getTrack (2)->colour = juce::Colour (0xff4fc27a);
        effect->tracks.getTrack (1)->blendMode = LightTrack::colorAdd;

        auto* ring = pattern (*effect, "Ring", juce::Colour (0xff3aa0ff), 0);
        auto* cross = pattern (*effect, "Cross", juce::Colour (0xffff8a2b), 1);
        // Four half-second ring clips placed back to back cover 0 to 2 seconds.
        for (int i = 0; i < 4; ++i)
            effect->tracks.getTrack (0)->createClip (ring, i * 0.5, 0.5);

        auto* sub = addSub (*effect, "Sparkle burst");
        auto* dots = pattern (*sub, "Dots", juce::Colour (0xff4fc27a), 2);
        sub->tracks.getTrack (0)->createClip (dots, 0.0, 1.0);
        // Updated after its clip is placed so the sub-effect's length covers that clip.
        sub->updateDuration();

        effect->tracks.getTrack (1)->createClip (cross, 0.25, 1.0);
        effect->tracks.getTrack (2)->createClip (sub, 0.5, 1.25);

        auto* linked = addEffect ("Strobe");
        auto* flash = pattern (*linked, "Flash", juce::Colour (0xffffffff), 1);
        linked->tracks.getTrack (0)->createClip (flash, 0.0, 0.5);
        linked->updateDuration();
        // A separate top-level effect placed as a clip on track 1 at 1.5 seconds.
        effect->tracks.getTrack (1)->createClip (linked, 1.5, 0.5);

        effect->setPinnedEnd (2.5);
        settle();
        return effect;
    }

    Backdrop backdrop;
    LightDragPayload payload;
    LightTrackTabArea area { project, payload };
};

TEST_F (ComposerScreenshots, ThreeTrackEffect)
{
    auto* effect = threeTrackEffect();
    // Set on the area before the tab is built and copied to the title bar afterwards, so both show
    // 2.25.
    area.syncedClipLength = 2.25;
    area.showEffect (effect);
    auto& editor = area.getTab()->getLightEditor();
    auto* sub = effect->tracks.getTrack (2)->clips[0];
    editor.getSelection().select (sub, effect->tracks.getTrack (2), false);
    editor.setCursor (*effect->tracks.getTrack (0), 0.75);
    area.getTitleBar().syncedClipLength = area.syncedClipLength;
    area.getTitleBar().repaint();
    save ("composer-three-tracks.png");

    // The empty area offers a new effect.
    area.showEffect (nullptr);
    save ("composer-empty.png");
}

TEST_F (ComposerScreenshots, SubEffectThroughTheBreadcrumb)
{
    auto* effect = threeTrackEffect();
    auto* sub = effect->subEffects[0];
    area.showEffect (sub);
    area.getTitleBar().setChain ({ effect, sub });
    save ("composer-sub-effect.png");
}

TEST_F (ComposerScreenshots, ReadOnlyLibraryEffect)
{
    // An effect of the built-in library: not in the song.
    auto outside = createNewLightEffect();
    outside->name = "Rainbow Sweep";
    outside->relativeToPress = true;
    auto* frame = pattern (*outside, "Sweep", juce::Colour (0xffb06bff), 0);
    outside->tracks.getTrack (0)->createClip (frame, 0.0, 1.5);
    outside->updateDuration();

    area.readOnly = true;
    area.showEffect (outside.get());
    save ("composer-read-only.png");
    // Cleared here as well because outside is destroyed at the end of the test body, which happens
    // before TearDown runs.
    area.showEffect (nullptr);
}
} // namespace
} // namespace corvane
