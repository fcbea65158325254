/*
 * Keeps the recent projects list and their titles in the user settings file. Paths are joined with
 * '|' under one key, quoted where needed, and titles form a JSON object keyed by full path under
 * another key. AppSettings reads both when constructed and holds them in memory. Its store methods
 * write them back into the properties, and its save methods also flush them to disk. Titles are
 * written only for files still in the list, so the list must be stored with the new file in it
 * first. The free functions read the same file through their own ApplicationProperties.
 */
#include "files/AppSettings.h"

#include "files/ProjectContainer.h"
#include "files/ProjectSaveLoad.h"
#include "model/ModelIds.h"
#include "model/ProjectContext.h"
#include "platform/Platform.h"
#include "platform/SafeXml.h"

#include <algorithm>
#include <string>

namespace corvane
{

namespace
{
// The extension is forced onto every file that saveProjectAs writes.
const juce::String recentProjectsKey { "recentProjects" };
const juce::String recentProjectTitlesKey { "recentProjectTitles" };
const juce::String projectExtension { ".corvproj" };

// A path kept in the recent list must stand on its own: a relative one would silently resolve
// against whatever folder the program was started in.
bool isRecentProjectFile (const juce::String& path)
{
    // Empty tokens and files that no longer exist are also dropped, so a deleted project leaves
    // the list at the next load.
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}

RecentProject readTitleFromProject (const juce::File& file)
{
    auto tree = readProjectTree (file);

    // Any other tree, or an unreadable file, still yields an entry for the file, with an empty
    // name and artist.
    if (tree.isValid() && tree.hasType (ModelIds::DaredorAzazect))
        return { file, tree[ModelIds::songName].toString(), tree[ModelIds::songArtist].toString() };

    return { file, {}, {} };
}

// The framework's JSON parser descends recursively; titles are two levels deep, so text nested
// far deeper is damaged and is not handed to it.
juce::var parseTitles (const juce::String& text)
{
    constexpr int maxDepth = 32;
    int depth = 0;
    bool inString = false;

    // Brackets inside strings are not counted. Example: {"a":{"name":"x"}} reaches depth 2.
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        auto c = *p;

        if (inString)
        {
            if (c == '\\')
            {
                // The escaped character is skipped so that \" does not end the string. A backslash
                // as the last character ends the scan.
                if ((++p).isEmpty())
                    break;
            }
            else if (c == '"')
            {
                inString = false;
            }
        }
        else if (c == '"')
        {
            inString = true;
        }
        else if ((c == '[' || c == '{') && ++depth > maxDepth)
        {
            // An empty var has no dynamic object, so callers read no titles at all.
            return {};
        }
        else if (c == ']' || c == '}')
        {
            --depth;
        }
    }

    return juce::JSON::parse (text);
}

// "name" and "artist" as text; a nested object or array is no title.
juce::String memberString (const juce::var& object, const char* name)
{
    if (auto* dynamic = object.getDynamicObject())
    {
        const auto& value = dynamic->getProperty (name);
        // A missing member gives a void var, whose text is empty. A number becomes its text.
        if (! value.isObject() && ! value.isArray())
            return value.toString();
    }
    return {};
}
} // namespace

juce::PropertiesFile::Options getSettingsFileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Corvane";
    options.filenameSuffix = "settings";
    // The framework would put the file in ~/Corvane here; an absolute folder name puts it in the
    // application data folder beside the other settings files.
   #if JUCE_WINDOWS || JUCE_MAC
    options.folderName = "Corvane";
   #else
    options.folderName = platform::getAppDataFolder().getFullPathName();
   #endif
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    // setValue schedules a write three seconds later; saveSettings calls saveIfNeeded to write
    // sooner.
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

juce::StringArray splitRecentProjectPaths (const juce::String& text)
{
    // Read as UTF-8 bytes ('|' and '"' never occur inside a longer sequence), each path made once
    // from its bytes: a juce::String grown a character at a time costs the square of its length.
    juce::StringArray paths;
    const auto* p = text.toRawUTF8();
    const auto* const end = p + text.getNumBytesAsUTF8();
    std::string token;

    // Examples: a|"b|c"|"d""e" gives a, b|c and d"e. Empty text gives no paths.
    while (p != end)
    {
        token.clear();

        if (*p == '"')
        {
            for (++p; p != end; ++p)
            {
                if (*p == '"')
                {
                    // A doubled quote stands for one quote: the first is stepped over here, and
                    // the second is appended below.
                    if (p + 1 == end || p[1] != '"')
                    {
                        ++p;
                        break;
                    }
                    ++p;
                }
                token += *p;
            }

            // Anything between the closing quote and the separator belongs to no path.
            p = std::find (p, end, '|');
        }
        else
        {
            const auto* separator = std::find (p, end, '|');
            token.assign (p, separator);
            p = separator;
        }

        paths.add (juce::String::fromUTF8 (token.data(), (int) token.size()));

        if (p != end)
        {
            ++p;
            // A trailing separator stands for one more, empty path. For example, a| gives a and an
            // empty string.
            if (p == end)
                paths.add ({});
        }
    }

    return paths;
}

juce::String joinRecentProjectPaths (const juce::StringArray& paths)
{
    juce::StringArray written;

    for (auto& path : paths)
    {
        // Only a leading quote or a '|' would be misread by splitRecentProjectPaths, so other
        // paths are written raw. Quotes inside are doubled so the two functions round-trip.
        if (path.containsChar ('|') || path.startsWithChar ('"'))
            written.add ("\"" + path.replace ("\"", "\"\"") + "\"");
        else
            written.add (path);
    }

    return written.joinIntoString ("|");
}

juce::Array<juce::File> readRecentProjectPaths (juce::ApplicationProperties& properties)
{
    juce::Array<juce::File> files;

    // Applies the same filter as loadRecentProjects, but reads from the properties it is given.
    if (auto* settings = properties.getUserSettings())
        for (auto& path : splitRecentProjectPaths (settings->getValue (recentProjectsKey)))
            if (isRecentProjectFile (path))
                files.add (juce::File (path));

    return files;
}

juce::StringPairArray openSettingsFile()
{
    juce::ApplicationProperties properties;
    const auto options = getSettingsFileOptions();
    xml::openProperties (properties, options);

    juce::StringPairArray titles;

    if (auto* settings = properties.getUserSettings())
    {
        // Only the name is kept; the artist is not read here.
        auto parsed = parseTitles (settings->getValue (recentProjectTitlesKey));

        if (auto* object = parsed.getDynamicObject())
            for (auto& member : object->getProperties())
                titles.set (member.name.toString(), memberString (member.value, "name"));
    }

    // The settings file is opened and closed again on every call, so each title lookup rereads it.
    properties.closeFiles();
    return titles;
}

juce::String getRecentProjectTitle (const juce::File& file)
{
    // A missing key yields an empty string, and so does a stored empty name. Both fall back to
    // reading the project file.
    auto stored = openSettingsFile()[file.getFullPathName()];

    if (stored.isNotEmpty())
        return stored;

    return readTitleFromProject (file).name;
}

//==============================================================================
AppSettings::AppSettings()
{
    // The properties must be open before loading, or getUserSettings has nothing to read from.
    xml::openProperties (*this, getSettingsFileOptions());
    loadRecentProjects();
    loadRecentProjectTitles();
}

AppSettings::~AppSettings() = default;

void AppSettings::loadRecentProjects()
{
    if (auto* settings = getUserSettings())
        for (auto& path : splitRecentProjectPaths (settings->getValue (recentProjectsKey)))
            if (isRecentProjectFile (path))
                recentProjects.add (juce::File (path));
}

void AppSettings::storeRecentProjects()
{
    if (auto* settings = getUserSettings())
    {
        juce::StringArray paths;
        for (auto& file : recentProjects)
            paths.add (file.getFullPathName());

        // This only changes the in-memory properties; saveSettings writes them to disk.
        settings->setValue (recentProjectsKey, joinRecentProjectPaths (paths));
    }
}

void AppSettings::saveRecentProjects()
{
    storeRecentProjects();
    saveSettings();
}

void AppSettings::saveSettings()
{
    if (auto* settings = getUserSettings())
        settings->saveIfNeeded();
}

void AppSettings::putFirstInRecentProjects (const juce::File& file)
{
    // Example: with [A, B, C] and file B, the list becomes [B, A, C], then is trimmed to
    // maxRecentProjects from the end.
    recentProjects.removeAllInstancesOf (file);
    recentProjects.insert (0, file);

    while (recentProjects.size() > maxRecentProjects)
        recentProjects.removeLast();
}

void AppSettings::addRecentProject (const juce::File& file)
{
    putFirstInRecentProjects (file);
    saveRecentProjects();
}

void AppSettings::addRecentProject (const juce::File& file, const juce::String& name, const juce::String& artist)
{
    recordRecentProject (file, name, artist);
    // One write (and one sync to the disk) for both.
    saveSettings();
}

void AppSettings::recordRecentProject (const juce::File& file, const juce::String& name, const juce::String& artist)
{
    putFirstInRecentProjects (file);
    putRecentProjectTitle (file.getFullPathName(), name, artist);
    // Titles are stored after the list so that only files still listed are written.
    storeRecentProjects();
    storeRecentProjectTitles();
}

void AppSettings::loadRecentProjectTitles()
{
    auto* settings = getUserSettings();
    if (settings == nullptr)
        return;

    auto parsed = parseTitles (settings->getValue (recentProjectTitlesKey));

    if (auto* object = parsed.getDynamicObject())
    {
        for (auto& member : object->getProperties())
        {
            auto path = member.name.toString();

            // A title is only ever looked up by an existing file's full path.
            if (! juce::File::isAbsolutePath (path))
                continue;

            // A path that appears twice keeps its last entry.
            recentProjectTitles[path] = { juce::File (path), memberString (member.value, "name"),
                                          memberString (member.value, "artist") };
        }
    }
}

void AppSettings::storeRecentProjectTitles()
{
    auto* settings = getUserSettings();
    if (settings == nullptr)
        return;

    auto object = std::make_unique<juce::DynamicObject>();

    // Titles of files that left the list are not written, so they are gone after the next load.
    for (auto& file : recentProjects)
    {
        auto found = recentProjectTitles.find (file.getFullPathName());
        if (found == recentProjectTitles.end())
            continue;

        auto title = std::make_unique<juce::DynamicObject>();
        title->setProperty ("name", found->second.name);
        title->setProperty ("artist", found->second.artist);
        // The var takes over the released object.
        object->setProperty (found->first, juce::var (title.release()));
    }

    settings->setValue (recentProjectTitlesKey, juce::JSON::toString (juce::var (object.release())));
}

void AppSettings::saveRecentProjectTitles()
{
    storeRecentProjectTitles();
    saveSettings();
}

bool AppSettings::putRecentProjectTitle (const juce::String& path, const juce::String& name,
                                         const juce::String& artist)
{
    // A relative path is rejected, and nothing is saved.
    if (! juce::File::isAbsolutePath (path))
        return false;

    recentProjectTitles[path] = { juce::File (path), name, artist };
    return true;
}

void AppSettings::setRecentProjectTitle (const juce::String& path, const juce::String& name,
                                         const juce::String& artist)
{
    if (putRecentProjectTitle (path, name, artist))
        saveRecentProjectTitles();
}

std::vector<RecentProject> AppSettings::getRecentProjects()
{
    std::vector<RecentProject> result;
    bool addedTitle = false;

    for (auto& file : recentProjects)
    {
        auto key = file.getFullPathName();
        auto found = recentProjectTitles.find (key);

        if (found != recentProjectTitles.end())
        {
            result.push_back ({ file, found->second.name, found->second.artist });
            continue;
        }

        // The title read from the file is cached even when empty, so each file is opened at most
        // once. Everything found is saved together after the loop.
        auto title = readTitleFromProject (file);
        recentProjectTitles[key] = title;
        addedTitle = true;
        result.push_back (title);
    }

    if (addedTitle)
        saveRecentProjectTitles();

    return result;
}

bool AppSettings::saveProjectToItsFile (ProjectContext& project)
{
    // A project without an existing file at an absolute path returns false, leaving the choice of
    // a file to saveProjectAs.
    if (project.filePath.isEmpty() || ! juce::File::isAbsolutePath (project.filePath))
        return false;

    juce::File file (project.filePath);
    if (! file.existsAsFile())
        return false;

    return saveProjectAs (project, file);
}

bool AppSettings::saveProjectAs (ProjectContext& project, juce::File target)
{
    // Example: song becomes song.corvproj and song.txt becomes song.corvproj.
    if (! target.hasFileExtension (projectExtension))
        target = target.withFileExtension (projectExtension);

    // filePath is set before saving, and it keeps the new path even when saving fails.
    project.filePath = target.getFullPathName();

    if (saveProject (project) != saveResult::saved)
        return false;

    // Only a successful save puts the file first in the recent list, with its title, in a single
    // write to disk.
    addRecentProject (target, project.songName, project.songArtist);
    return true;
}

} // namespace corvane
