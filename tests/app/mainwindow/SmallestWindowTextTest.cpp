#include "app/mainwindow/MainComponent.h"
#include "app/startup/AppWindows.h"
#include "app/startup/EntryComponent.h"
#include "model/ProjectContext.h"
#include "modes/play/PlayTab.h"
#include "support/TestSupport.h"
#include "ui/TextFit.h"

namespace corvane
{
namespace
{

// The texts that views cut at their present size, each with the path of names that leads to it.
void collectCutTexts (juce::Component& component, const juce::String& path, juce::StringArray& cut)
{
    if (! component.isVisible())
        return;

    for (const auto& text : findCutTexts (component))
        cut.add (path + ": \"" + text + "\" in " + component.getBounds().toString());

    for (auto* child : component.getChildren())
        collectCutTexts (*child, path + "/" + (child->getName().isNotEmpty() ? child->getName()
                                                                              : juce::String (typeid (*child).name())),
                         cut);
}

PlayTab& playPage (MainComponent& main)
{
    return *dynamic_cast<PlayTab*> (main.getPage (4));
}

// Every page laid out in the smallest window the app allows: no button, switch or painted caption
// is cut ("0." for "0.75x", a cut "Light Up Pressed Button"). With the pressed buttons lit, the
// caption shares its row with the colour source switch and is shortened as at any size.
TEST (SmallestWindow, EveryPageShowsItsTextsWhole)
{
    ProjectContext project;
    auto owned = std::make_unique<MainComponent> (project);
    auto& main = *owned;
    UIScaledContent content (std::move (owned));
    content.setSize (MainWindow::minimumWidth, MainWindow::minimumHeight);
    ASSERT_LT (content.getScale(), 1.0);

    // Pictures for a look by eye, in "corvane-shots" under the temp folder.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane-shots");
    folder.createDirectory();
    auto save = [&folder] (juce::Component& c, const juce::String& name)
    {
        EXPECT_TRUE (test::saveImageAsPng (test::paintComponent (c), folder.getChildFile ("smallest-" + name + ".png")));
    };

    struct Case
    {
        const char* name;
        const char* picture;
        std::function<void()> show;
    };

    auto mode = [&main] (int m) { return [&main, m] { main.switchMode (m); }; };
    auto settings = [&main] (int page) { return [&main, page] { main.openSettings (page); }; };

    const Case cases[] = {
        { "Sample", "sample", mode (0) },
        { "Lights", "lights", mode (1) },
        { "Create", "create", mode (2) },
        { "Learn", "learn", mode (3) },
        { "Play", "play", mode (4) },
        { "Play, Cheats open", "play-cheats", [&] { playPage (main).getLaunchpadTab().getLeftPanel().cheatsButton.triggerClick(); } },
        { "Settings: Project", "settings-project", settings (SettingsOverlay::projectPage) },
        { "Settings: Launchpad", "settings-launchpad", settings (SettingsOverlay::launchpadPage) },
        { "Settings: Audio", "settings-audio", settings (SettingsOverlay::audioPage) },
        { "Settings: Keyboard", "settings-keyboard", settings (SettingsOverlay::keyboardPage) },
        { "Settings: About", "settings-about", settings (SettingsOverlay::aboutPage) },
    };

    for (const auto& c : cases)
    {
        c.show();
        test::pumpMessages (10);
        juce::StringArray cut;
        collectCutTexts (main, "main", cut);
        EXPECT_TRUE (cut.isEmpty()) << c.name << ":\n" << cut.joinIntoString ("\n");
        save (content, c.picture);
    }

    // The launcher's window has one size.
    EntryComponent launcher (false);
    launcher.setRecentProjects ({ { juce::File ("/music/covers/Song.corvproj"), "Song", "Artist" } });
    juce::StringArray cut;
    collectCutTexts (launcher, "launcher", cut);
    EXPECT_TRUE (cut.isEmpty()) << cut.joinIntoString ("\n");
    save (launcher, "launcher");
}

} // namespace
} // namespace corvane
