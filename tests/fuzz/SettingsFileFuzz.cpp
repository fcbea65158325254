// Feeds arbitrary bytes to the readers of the settings files, the way a damaged or hand-edited
// file reaches them at start: the application settings (read, written back as opening a project
// does, read again) and the list of Launchpads added by hand (read, written back, read again).

#include "files/AppSettings.h"
#include "launchpad/ManualLaunchpad.h"
#include "platform/Platform.h"

#include <cstddef>
#include <cstdint>

namespace
{
// The settings live in the application data folder: one of our own per process, gone again
// when the run ends, holding one project for the recent list.
struct Folder
{
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("corvane-settings-fuzz-" + juce::String (juce::Random::getSystemRandom().nextInt64()));
    juce::File project = folder.getChildFile ("Song.corvproj");

    Folder()
    {
        folder.createDirectory();
        project.replaceWithText ("project");
        corvane::platform::setAppDataFolderOverride (folder);
    }

    ~Folder() { folder.deleteRecursively(); }

    // A damaged file is set aside beside the settings: each input starts from an empty folder.
    void clear() const
    {
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            if (entry.getFile() != project)
                entry.getFile().deleteRecursively();
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const auto* juceInitialiser = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juceInitialiser);
    static const Folder folder;
    folder.clear();

    if (! corvane::getSettingsFileOptions().getDefaultFile().replaceWithData (data, size))
        return 0;

    {
        corvane::AppSettings settings;
        settings.addRecentProject (folder.project, "Song", "Artist");
    }

    // Whatever the file held, what was just written reads back.
    {
        corvane::AppSettings settings;
        if (settings.recentProjects.isEmpty() || settings.recentProjects.getFirst() != folder.project
            || corvane::getRecentProjectTitle (folder.project) != "Song")
            __builtin_trap();
    }

    const auto list = corvane::manuallaunchpads::getFile();

    if (! list.replaceWithData (data, size))
        return 0;

    const auto entries = corvane::manuallaunchpads::read (list);

    if (corvane::manuallaunchpads::write (list, entries) && corvane::manuallaunchpads::read (list).size() != entries.size())
        __builtin_trap();

    return 0;
}
