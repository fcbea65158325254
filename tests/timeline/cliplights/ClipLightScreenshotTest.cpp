#include "ClipLightTestHelpers.h"
#include "modes/lights/LightSettingsPopup.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{
// Pictures of the clip-light view and the light settings popup for a look by eye, saved under
// the temp folder in "corvane-shots".
struct ClipLightShots : test::ClipLightViewFixture
{
    ClipLightShots() : test::ClipLightViewFixture (3)
    {
        const char* names[] { "Drums", "Bass", "Vocals" };
        const juce::uint32 colours[] { 0xffe5676b, 0xff6a9cf2, 0xff5fcf7f };
        for (int i = 0; i < 3; ++i)
        {
            track (i).setName (names[i]);
            track (i).colour = juce::Colour (colours[i]);
        }

        auto* red = addLitEffect ("Kick flash", juce::Colours::red);
        auto* blue = addLitEffect ("Blue wave", juce::Colour (0xff3060ff));
        auto* green = addLitEffect ("Green rise", juce::Colours::limegreen);
        auto* violet = addLitEffect ("Violet sweep", juce::Colour (0xff9040ff));

        // A ring and a cross of pads, so the pictures read at a glance.
        for (auto* effect : { red, blue, green, violet })
        {
            juce::Array<LightPixel> pixels;
            const auto slot = effect->palette[0].slotId;
            for (int i = 1; i <= 8; ++i)
            {
                pixels.add ({ i, 1, slot, false });
                pixels.add ({ i, 8, slot, false });
                pixels.add ({ 1, i, slot, false });
                pixels.add ({ 8, i, slot, false });
                pixels.add ({ i, i, slot, false });
            }
            effect->frames[0]->setPixels (pixels);
            effect->markChanged();
        }
        settle();

        // Drums: a staircase of one effect, then a long light covering the next.
        for (int i = 0; i < 4; ++i)
        {
            auto* clip = addToneClip (0, i * 1.0, 0.8, red);
            clip->lightLength = 2.4;
        }
        auto* wide = addToneClip (0, 5.0, 1.0, violet);
        wide->lightLength = 6.0;
        addToneClip (0, 6.5, 1.0, green);
        addToneClip (0, 12.0, 1.5);

        // Bass: unlit clips, a missing effect and one from a newer version.
        addToneClip (1, 0.5, 2.0);
        missing = addToneClip (1, 3.0, 3.0);
        makeMissing (*missing);
        auto* newer = addToneClip (1, 7.0, 3.0);
        makeMissing (*newer, 1);
        addToneClip (1, 11.0, 0.1);
        selectedLit = addToneClip (1, 12.0, 2.5, blue);

        // Vocals: a long lit clip with repeating pictures, a narrow light, an empty one.
        auto* longClip = addToneClip (2, 0.5, 9.0, blue);
        juce::ignoreUnused (longClip);
        addToneClip (2, 10.0, 0.12, green);
        addToneClip (2, 11.0, 2.0);
        hoveredClip = addToneClip (2, 14.0, 3.0, violet);

        editor.getView().updateContentLength();
        project.broadcastChange (ProjectChangeKind::tracksChanged); // rows with the new names
        display->invalidateLayouts();
        height = 40;
        for (int i = 0; i < 3; ++i)
            height += editor.getView().getRowHeight (track (i)) + TrackViewState::rowGap;
        display->setBounds (0, 0, width, height);
    }

    Clip* addToneClip (int trackIndex, double start, double length, LightEffect* effect = nullptr)
    {
        return addClipOf (audio, trackIndex, start, length, effect);
    }

    void save (juce::Component& c, const char* name)
    {
        test::pumpMessages (20);
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane-shots");
        folder.createDirectory();
        EXPECT_TRUE (test::saveImageAsPng (c.createComponentSnapshot (c.getLocalBounds()), folder.getChildFile (name)));
    }

    std::shared_ptr<AudioFileData> audio = test::makeToneAudio (30.0);
    Clip* missing = nullptr;
    Clip* selectedLit = nullptr;
    Clip* hoveredClip = nullptr;
    int height = 0;
};

TEST (ClipLightScreenshots, TimelineWithLitUnlitAndMissingLights)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();
    ClipLightShots s;
    s.select ({ s.selectedLit });

    // The mouse over the last vocal light, so its remove cross shows.
    auto& vocals = s.lane (2);
    test::MouseDriver mouse (vocals);
    vocals.mouseMove (mouse.event ({ (float) (14.0 * 60.0 + 60.0), 90.0f }, 0, false));
    ASSERT_EQ (vocals.getHoveredPart(), ClipLightHitPart::lightBar);

    s.display->addToDesktop (0);
    s.display->setVisible (true);
    s.save (*s.display, "clip-lights-timeline.png");

    s.editor.getView().setZoom (4.0);
    s.display->repaintLanes();
    s.save (*s.display, "clip-lights-zoomed.png");
    s.display->removeFromDesktop();
}

TEST (ClipLightScreenshots, LightSettingsPopup)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();
    ClipLightShots s;
    auto* blue = s.selectedLit->getLightEffect();
    auto* other = s.addToneClip (1, 16.0, 1.0, blue);
    other->trigger.lightBlendMode = 6;

    LightSettingsPopup popup (s.project, s.editor, { s.selectedLit, other });
    popup.setSize (popup.getContentWidth() + 40, popup.getContentHeight() + 40);
    popup.addToDesktop (0);
    popup.setVisible (true);
    s.save (popup, "light-settings-popup.png");

    popup.toggleParameters();
    s.save (popup, "light-settings-popup-expanded.png");
    popup.removeFromDesktop();
}
} // namespace
} // namespace corvane
