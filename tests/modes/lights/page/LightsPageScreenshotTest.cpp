/*
 * Builds a song of four sound clips and a light effect of four frames plus a sub-effect. It then
 * shows the whole Lights page on the desktop and takes three snapshots: with nothing open, with
 * the effect open and a painted draft, and inside the sub-effect. The only assertions are that
 * each PNG file was written.
 */
#include "engine/FakeAudioDevice.h"
#include "model/LightEffect.h"
#include "model/ProjectContext.h"
#include "model/SoundClip.h"
#include "modes/lights/LightsTab.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

namespace corvane::test
{
namespace
{

/** The Lights page as the main window shows it, over the mode content's background. */
struct PageHolder : juce::Component
{
    // The tab fills the holder, and the holder paints the mode area's background behind it.
    explicit PageHolder (ProjectContext& project) : page (project) { addAndMakeVisible (page); }

    void paint (juce::Graphics& g) override { g.fillAll (Theme::modeContentArea::background); }
    void resized() override { page.setBounds (getLocalBounds()); }

    LightsTab page;
};

/** A song of four clips, two with lights, and an effect of a few coloured frames with a sub-effect. */
LightEffect* makeSong (ProjectContext& project)
{
    auto audio = std::make_shared<AudioFileData>();
    audio->samples.setSize (2, 48000 * 12);
    // Fills 12 s of stereo audio with a sine whose amplitude steps through 0, 0.25 and 0.5 every
    // 12000 samples (0.25 s), so the waveform shows visible steps.
    for (int i = 0; i < audio->samples.getNumSamples(); ++i)
        for (int c = 0; c < 2; ++c)
            audio->samples.setSample (c, i, 0.5f * std::sin ((float) i * 0.01f) * (float) ((i / 12000) % 3) / 2.0f);
    audio->sampleRate = 48000.0;
    audio->lengthInSamples = audio->samples.getNumSamples();

    auto* track = project.tracks.addTrack();
    track->name = "Song";
    std::vector<Clip*> clips;
    for (int k = 0; k < 4; ++k)
    {
        auto sound = std::make_unique<SoundClip>();
        sound->media.id = juce::Uuid();
        sound->audio = audio;
        // Clip k sits at 2k s on the timeline and uses audio from 2k to 2k + 1.5 s, so the four
        // clips leave 0.5 s gaps between them.
        sound->start = 2.0 * k;
        sound->end = 2.0 * k + 1.5;
        clips.push_back (track->addClip (project.mediaCache.addToPool (std::move (sound)), 2.0 * k));
    }

    auto effect = createNewLightEffect();
    effect->name = "Sunrise";
    const auto red = effect->palette[0].slotId;
    const auto blue = effect->addPaletteSlot();
    // A second palette slot with a fixed colour, so the frames use two slots.
    effect->setPaletteSlot (blue, juce::Uuid::null(), ColourEffect (juce::Colour (0xff3060ff), true));

    for (int f = 0; f < 4; ++f)
    {
        auto frame = std::make_unique<LightFrame> ("Frame " + juce::String (f + 1));
        for (int x = 1; x <= 8; ++x)
            frame->setPixel (x, 1 + (x + f) % 8, x % 2 == 0 ? red : blue, false);
        auto* added = effect->addFrame (std::move (frame));
        effect->tracks.getTrack (0)->createClip (added, 0.25 * f, 0.25);
    }

    auto* second = effect->tracks.addNewTrack();
    auto sub = createNewLightEffect();
    sub->name = "Sparkle";
    auto* subEffect = effect->addSubEffect (std::move (sub));
    // The sub-effect goes on a second track from 0.5 to 1.25 s.
    second->createClip (subEffect, 0.5, 0.75);
    effect->markChanged();

    auto* added = project.lightEffects.insertEffect (std::move (effect), 0);
    // Only clips 0 and 2 get the effect, so the song shows clips both with and without lights.
    clips[0]->setLightContent (added);
    clips[2]->setLightContent (added);
    return added;
}

} // namespace

// Pictures of the whole Lights page, for a look by eye; saved in "corvane-shots" under the temp folder.
class LightsPageScreenshotTest : public AudioServicesTest
{
};

TEST_F (LightsPageScreenshotTest, WithAnEffectOpenAndInsideASubEffect)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();

    ProjectContext project;
    auto* effect = makeSong (project);

    PageHolder holder (project);
    holder.setSize (1920, 900);
    // Put on the desktop with no style flags so the page gets a window peer to lay out and paint
    // in.
    holder.addToDesktop (0);
    holder.setVisible (true);
    // Shown as the main window would show it; modeHidden at the end reverses this.
    holder.page.modeShown();

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane-shots");
    folder.createDirectory();
    auto save = [&] (const char* name)
    {
        // Pumps the message loop (argument 60) so pending layout and repaints run before each
        // snapshot.
        pumpMessages (60);
        const auto image = holder.createComponentSnapshot (holder.getLocalBounds());
        EXPECT_TRUE (saveImageAsPng (image, folder.getChildFile (name)));
    };

    save ("lights-empty.png");

    holder.page.openRootEffect (effect);
    // Two pixels in different palette slots go into the draft, and the paint display is refreshed
    // so the snapshot shows them.
    holder.page.getPainter().getDraft()->setPixel (4, 5, effect->palette[0].slotId, false);
    holder.page.getPainter().getDraft()->setPixel (5, 5, effect->palette[1].slotId, false);
    holder.page.getPainter().paintDisplay.refreshPixels();
    save ("lights-effect-open.png");

    holder.page.openChildEffect (effect->subEffects[0]);
    save ("lights-sub-effect.png");

    holder.page.modeHidden();
}

} // namespace corvane::test
