#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <map>
#include <vector>

namespace corvane
{

class ProjectContext;

/** One entry of the recent projects list: the file and the title shown for it. */
struct RecentProject
{
    juce::File file;
    juce::String name;
    juce::String artist;
};

/** The options of the application settings file "Corvane.settings" in the app data folder. */
juce::PropertiesFile::Options getSettingsFileOptions();

/** The recent project files stored in the user settings of `properties`: absolute paths of
    existing files only. */
juce::Array<juce::File> readRecentProjectPaths (juce::ApplicationProperties& properties);

/** The song name stored for each recent path, read from disk now. */
juce::StringPairArray openSettingsFile();

/** The song name to show for a project file: the stored one, else the project's own. */
juce::String getRecentProjectTitle (const juce::File& file);

/** The stored "recentProjects" text split into paths; a path may be quoted so that a "|" or a
    quote inside it survives (a doubled quote stands for one). */
juce::StringArray splitRecentProjectPaths (const juce::String& text);

/** The inverse of splitRecentProjectPaths; plain paths are written as they are. */
juce::String joinRecentProjectPaths (const juce::StringArray& paths);

/** The application's settings store: the recent projects list and their titles. Every change is
    written to disk at once. Message thread only. */
class AppSettings : public juce::ApplicationProperties
{
public:
    static constexpr int maxRecentProjects = 8;

    AppSettings();
    ~AppSettings();

    void loadRecentProjects();
    void saveRecentProjects();
    void addRecentProject (const juce::File& file);
    /** addRecentProject and setRecentProjectTitle in one write of the settings file. */
    void addRecentProject (const juce::File& file, const juce::String& name, const juce::String& artist);
    /** The same change without the write: saveSettings() or the store's end writes it. */
    void recordRecentProject (const juce::File& file, const juce::String& name, const juce::String& artist);
    /** Writes the settings file when anything in it changed. */
    void saveSettings();

    void loadRecentProjectTitles();
    void saveRecentProjectTitles();
    void setRecentProjectTitle (const juce::String& path, const juce::String& name,
                                const juce::String& artist);

    /** The recent list with titles; a project without a stored title is read once for it. */
    std::vector<RecentProject> getRecentProjects();

    /** Saves to the project's own file; false when it has none or the save fails. */
    bool saveProjectToItsFile (ProjectContext& project);

    /** Saves to `target` (with the extension ".corvproj") and records it in the recent list. */
    bool saveProjectAs (ProjectContext& project, juce::File target);

    juce::Array<juce::File> recentProjects;
    std::map<juce::String, RecentProject> recentProjectTitles;

private:
    void putFirstInRecentProjects (const juce::File& file);
    bool putRecentProjectTitle (const juce::String& path, const juce::String& name, const juce::String& artist);
    void storeRecentProjects();
    void storeRecentProjectTitles();

    JUCE_DECLARE_NON_COPYABLE (AppSettings)
};

} // namespace corvane
