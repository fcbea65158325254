#include "platform/Platform.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace corvane::platform
{
namespace
{
    std::mutex overrideLock;
    juce::File appDataOverride;
    std::function<double()> clockOverride;
    std::atomic<bool> hasClockOverride { false };
    juce::String revealOpener;

    // Starts a program found on PATH with an argument list, its standard streams on /dev/null and
    // none of our other descriptors; returns its pid, or -1 when it could not be started.
    pid_t spawnWithoutShell (const juce::StringArray& arguments)
    {
        std::vector<std::string> storage;
        for (auto& a : arguments)
            storage.push_back (a.toStdString());

        std::vector<char*> argv;
        for (auto& a : storage)
            argv.push_back (a.data());
        argv.push_back (nullptr);

        posix_spawn_file_actions_t actions;
        if (posix_spawn_file_actions_init (&actions) != 0)
            return -1;

        posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
       #if defined (__GLIBC__) && __GLIBC_PREREQ (2, 34)
        posix_spawn_file_actions_addclosefrom_np (&actions, 3);
       #endif

        // glibc reports a program that cannot be run here, and reaps that child itself.
        pid_t pid = -1;
        auto error = posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy (&actions);
        return error == 0 ? pid : -1;
    }
}

juce::StringArray getCommandLineArguments()
{
    return juce::JUCEApplicationBase::getCommandLineParameterArray();
}

juce::File getAppDataFolder()
{
    {
        std::lock_guard<std::mutex> lock (overrideLock);
        if (appDataOverride != juce::File())
            return appDataOverride;
    }

    auto base = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    if (base.getFullPathName().isEmpty())
        return juce::File::getCurrentWorkingDirectory().getChildFile ("Corvane");

    return base.getChildFile ("Corvane");
}

void setAppDataFolderOverride (const juce::File& folder)
{
    std::lock_guard<std::mutex> lock (overrideLock);
    appDataOverride = folder;
}

namespace
{
    // A desktop's own folders may be missing here (a minimal system has no ~/Music): the home
    // folder stands in, as a browser or a chooser must start in a folder that exists.
    juce::File existingOrHome (juce::File::SpecialLocationType type)
    {
        const auto folder = juce::File::getSpecialLocation (type);
        return folder.isDirectory() ? folder : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    }
}

juce::File getMusicFolder()      { return existingOrHome (juce::File::userMusicDirectory); }
juce::File getDocumentsFolder()  { return existingOrHome (juce::File::userDocumentsDirectory); }

juce::File getNearestExistingFolder (const juce::String& path)
{
    if (juce::File::isAbsolutePath (path))
    {
        const juce::File start (path);

        for (auto folder = start;; folder = folder.getParentDirectory())
        {
            if (folder.isRoot() && folder != start)
                break;

            if (folder.isDirectory())
                return folder;

            if (folder.getParentDirectory() == folder)
                break;
        }
    }

    return getMusicFolder();
}

FileAttributes getFileAttributes (const juce::File& file)
{
    FileAttributes a;
    if (file.getFullPathName().isEmpty())
        return a;

    a.exists = file.exists();
    a.isFolder = a.exists && file.isDirectory();
    a.isHidden = a.exists && file.isHidden();
    return a;
}

double getMillisecondCounterHiRes()
{
    if (hasClockOverride.load())
    {
        std::lock_guard<std::mutex> lock (overrideLock);
        if (clockOverride)
            return clockOverride();
    }
    return juce::Time::getMillisecondCounterHiRes();
}

void setClockOverride (std::function<double()> clock)
{
    std::lock_guard<std::mutex> lock (overrideLock);
    clockOverride = std::move (clock);
    hasClockOverride = (bool) clockOverride;
}

void setRevealOpenerOverride (const juce::String& program)
{
    std::lock_guard<std::mutex> lock (overrideLock);
    revealOpener = program;
}

bool revealToUser (const juce::File& file, std::function<void (bool shown)> onResult)
{
    auto report = [onResult] (bool shown)
    {
        if (onResult)
            juce::MessageManager::callAsync ([onResult, shown] { onResult (shown); });
    };

    if (! file.exists())
    {
        report (false);
        return false;
    }

    juce::String opener;
    {
        std::lock_guard<std::mutex> lock (overrideLock);
        opener = revealOpener.isNotEmpty() ? revealOpener : juce::String ("xdg-open");
    }

    auto target = file.isDirectory() ? file : file.getParentDirectory();
    auto pid = spawnWithoutShell (juce::StringArray { opener, target.getFullPathName() });

    if (pid <= 0)
    {
        report (false);
        return false;
    }

    // Someone must wait for the opener, or it stays behind as a zombie until we quit; a file
    // manager started in the foreground may run for hours, so a thread of its own does it.
    std::thread ([pid, report]
    {
        int status = 0;
        pid_t result;
        while ((result = ::waitpid (pid, &status, 0)) < 0 && errno == EINTR) {}

        // Reaped by someone else: whether it worked is unknown, so nothing is said.
        report (result != pid || (WIFEXITED (status) && WEXITSTATUS (status) == 0));
    }).detach();

    return true;
}

} // namespace corvane::platform
