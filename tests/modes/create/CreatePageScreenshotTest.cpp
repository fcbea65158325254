/*
 * Renders the main window with the Create page active and saves PNG snapshots of it in three
 * states: nothing selected, clips bound to pads with a binding selected, and a page-select border
 * button chosen. The fixture owns both the project and the main component built from it. Each save
 * lets queued messages run first, so layout and repaints land before the snapshot is taken.
 */
#include "app/mainwindow/MainComponent.h"
#include "model/ProjectContext.h"
#include "model/SoundClip.h"
#include "modes/create/CreateTab.h"
#include "support/TestSupport.h"
#include "../../model/ModelTestHelpers.h"

namespace corvane
{
namespace
{

// Pictures of the Create page in the main window, for a look by eye; saved under the temp folder.
class CreatePageScreenshotTest : public test::TempFolderTest
{
protected:
    void TearDown() override
    {
        // MainComponent is built from *project, so it is destroyed first and then the project,
        // before the temp-folder base cleans up.
        main.reset();
        project.reset();
        test::TempFolderTest::TearDown();
    }

    void save (const char* name)
    {
        // Lets pending messages run so the window has laid out and painted before it is captured.
        test::pumpMessages (50);
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane-shots");
        folder.createDirectory();
        const auto image = main->createComponentSnapshot (main->getLocalBounds());
        EXPECT_TRUE (test::saveImageAsPng (image, folder.getChildFile (name)));
    }

    std::unique_ptr<ProjectContext> project;
    std::unique_ptr<MainComponent> main;
};

// Off while the Create page stays out of the main window (see MainComponent::buildPages).
TEST_F (CreatePageScreenshotTest, BindingsAndNothingSelected)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();

    project = std::make_unique<ProjectContext>();
    project->activeMode = AppMode::create;
    auto* track = project->tracks.addTrack();
    const char* names[] = { "Intro hit", "Verse chop", "Drop riser", "Vocal stab" };
    std::vector<Clip*> clips;

    for (int i = 0; i < 4; ++i)
    {
        auto* sound = test::addPooledSound (*project, 0.0, 1.25 + i * 0.5);
        sound->media.name = names[i];
        // Start positions step by 12.75 from 4.0: 4.0, 16.75, 29.5 and 42.25.
        clips.push_back (track->addClip (sound, 4.0 + i * 12.75));
    }

    // Clip 1 is given the multi-button mode so the bindings picture shows a clip with that
    // setting.
    clips[1]->trigger.multiButtonMode = ClipTriggerSettings::all;

    main = std::make_unique<MainComponent> (*project);
    main->setSize (1600, 900);
    main->addToDesktop (0);
    main->setVisible (true);

    // Page index 2 is taken to be the Create page; the assertion ends the test if the cast fails.
    auto* page = dynamic_cast<CreateTab*> (main->getPage (2));
    ASSERT_NE (page, nullptr);
    EXPECT_TRUE (page->isShown());
    save ("create-nothing-selected.png");

    auto& editor = page->getBindingEditor();
    editor.setSelection ({ PadRef::at (0, 2, 7), PadRef::at (0, 3, 7) });
    // Three clips go on the same two pads, and one clip goes on its own pad at 0, 5, 4.
    editor.bindClipsToSelectedPads ({ clips[0], clips[1], clips[2] });
    editor.setSelection ({ PadRef::at (0, 5, 4) });
    editor.bindClipsToSelectedPads ({ clips[3] });
    // The two shared pads are selected again and clip 1's binding is highlighted, so the second
    // picture shows both kinds of selection.
    editor.setSelection ({ PadRef::at (0, 2, 7), PadRef::at (0, 3, 7) });
    page->getBindingTab().setSelectedBindings ({ clips[1]->id });
    save ("create-with-bindings.png");

    // Choosing page-select button 2 as the border selection gives the third picture.
    editor.selectBorderButton (*project->launchpad.getBindingPages().getPageSelectButton (2));
    save ("create-page-button.png");
}

} // namespace
} // namespace corvane
