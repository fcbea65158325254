#include "engine/FakeAudioDevice.h"
#include "model/ProjectContext.h"
#include "modes/play/PlayTab.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

namespace corvane::test
{
namespace
{

/** The Play page as the main window shows it, over the mode content's background. */
struct PageHolder : juce::Component
{
    explicit PageHolder (ProjectContext& project) : page (project)
    {
        addAndMakeVisible (page);
    }

    void paint (juce::Graphics& g) override { g.fillAll (Theme::modeContentArea::background); }
    void resized() override { page.setBounds (getLocalBounds()); }

    PlayTab page;
};

} // namespace

// Pictures of the Play page at rest, while recording and with the Cheats open, for a look by
// eye; saved in "corvane-shots" under the temp folder.
class PlayPageScreenshotTest : public AudioServicesTest
{
};

TEST_F (PlayPageScreenshotTest, AtRestRecordingAndWithCheatsOpen)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();

    ProjectContext project;
    project.playHelperCorrectionMs = 50.0;
    project.lightPressedButtons = true;
    project.pressedButtonColourSource = 1;

    PageHolder holder (project);
    holder.setSize (1920, 900);
    holder.page.modeShown();

    // A few lit pads, as a running cover leaves them.
    for (int x = 1; x <= 8; ++x)
        project.launchpad.setButtonLight ({ x, x }, true, juce::Colour::fromHSV ((float) x / 8.0f, 0.9f, 1.0f, 1.0f));
    project.launchpad.setButtonLight ({ 9, 8 }, true, juce::Colour (0xff5b8def));

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane-shots");
    folder.createDirectory();
    auto save = [&] (const char* name)
    {
        pumpMessages (40);
        const auto image = holder.createComponentSnapshot (holder.getLocalBounds());
        EXPECT_TRUE (saveImageAsPng (image, folder.getChildFile (name)));
    };

    auto& tab = holder.page.getLaunchpadTab();
    save ("play-at-rest.png");

    tab.getRightPanel().recordButton.triggerClick();
    pumpMessages (10);
    EXPECT_EQ (tab.getRightPanel().getStatusText(), "Recording...");
    save ("play-recording.png");

    tab.getRightPanel().cancelButton.triggerClick();
    tab.getLeftPanel().cheatsButton.triggerClick();
    pumpMessages (10);
    EXPECT_TRUE (tab.getLeftPanel().correctionSlider.isVisible());
    save ("play-cheats-open.png");
}

} // namespace corvane::test
