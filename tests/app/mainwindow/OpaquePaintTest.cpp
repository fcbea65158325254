#include "app/mainwindow/MainComponent.h"
#include "engine/FakeAudioDevice.h"
#include "files/LightTestEffects.h"
#include "model/LightEffect.h"
#include "model/ProjectContext.h"
#include "model/SoundClip.h"
#include "model/media/AudioFileData.h"
#include "timeline/TrackTabBase.h"
#include "ui/panels/ModeTab.h"
#include "support/PictureChecks.h"

#include <gtest/gtest.h>

namespace corvane::test
{
namespace
{
/** Stands for the main window: opaque, its background under everything. */
struct OpaqueWindow : juce::Component
{
    OpaqueWindow() { setOpaque (true); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff202020)); }
};

/** What a paint of `area` leaves there in a window image that held `before` (as the window's
    image holds whatever an earlier paint left). */
juce::Image paintOver (juce::Component& window, juce::Rectangle<int> area, juce::Colour before)
{
    juce::Image image (juce::Image::ARGB, window.getWidth(), window.getHeight(), false);
    image.clear (image.getBounds(), before);
    {
        juce::Graphics g (image);
        g.reduceClipRegion (area);
        window.paintEntireComponent (g, true);
    }
    return image.getClippedImage (area).createCopy();
}
} // namespace

/** The window is not cleared before it paints while nothing in it is scaled: every page must then
    cover every pixel of any area it paints, whatever the window's image held there. */
class OpaquePaintTest : public AudioServicesTest
{
protected:
    void SetUp() override
    {
        AudioServicesTest::SetUp();
        project = std::make_unique<ProjectContext>();
        project->tracks.addTrack();
        project->tracks.addTrack();

        auto effect = test::makeSimpleEffect ("Flash");
        auto* light = effect.get();
        project->lightEffects.insertEffect (std::move (effect), 0);

        for (int i = 0; i < 12; ++i)
        {
            constexpr double rate = 8000.0;
            auto audio = std::make_shared<AudioFileData>();
            audio->samples.setSize (2, (int) rate);
            for (int s = 0; s < (int) rate; ++s)
                audio->samples.setSample (0, s, (float) ((s * 37) % 200 - 100) / 200.0f);
            audio->sampleRate = rate;
            audio->lengthInSamples = (int) rate;

            auto sound = std::make_unique<SoundClip>();
            sound->media.id = juce::Uuid();
            sound->audio = std::move (audio);
            sound->end = 0.7;
            auto* clip = project->tracks.getTrack (i % 2)->addClip (project->mediaCache.addToPool (std::move (sound)), 0.6 * i);
            if (i % 3 != 2)
                clip->setLightContent (light);
            project->launchpad.getCell ({ 0, 1 + i % 8, 1 + i / 8 })->addClip (clip);
        }

        main = std::make_unique<MainComponent> (*project);
        window.setBounds (0, 0, 1920, 1080);
        window.addAndMakeVisible (*main);
        main->setBounds (window.getLocalBounds());
    }

    void TearDown() override
    {
        window.removeAllChildren();
        main.reset();
        project.reset();
        AudioServicesTest::TearDown();
    }

    std::unique_ptr<ProjectContext> project;
    std::unique_ptr<MainComponent> main;
    OpaqueWindow window;
};

TEST_F (OpaquePaintTest, EveryPageCoversEveryPixelItPaints)
{
    // The whole window, and strips such as a scrolling view repaints: the sides of the lanes,
    // a column across everything, a row through the middle.
    const juce::Rectangle<int> areas[] = {
        window.getLocalBounds(), { 0, 0, 9, 1080 }, { 1911, 0, 9, 1080 }, { 897, 0, 5, 1080 },
        { 0, 300, 1920, 7 }, { 61, 95, 300, 180 },
    };

    for (int p = 0; p < 5; ++p)
    {
        main->switchMode (p);
        ASSERT_EQ (main->getCurrentMode(), p);

        // Scrolled to an odd place, so the lanes keep and move a picture as when following a song.
        if (auto* tab = dynamic_cast<ModeTab*> (main->getPage (p))->getTrackTab())
            tab->getTrackEditor().getView().setScrollX (37.4);

        for (const auto& area : areas)
        {
            const auto onBlack = paintOver (window, area, juce::Colours::black);
            const auto onMagenta = paintOver (window, area, juce::Colours::magenta);
            EXPECT_EQ (largestDifference (onBlack, onMagenta), 0)
                << "page " << p << ", area " << area.toString() << ": what the image held shows through";
        }
    }
}
} // namespace corvane::test
