#include "platform/Platform.h"

#include <atomic>
#include <mutex>

namespace corvane::platform
{
namespace
{
    std::mutex overrideLock;
    juce::File appDataOverride;
    std::function<double()> clockOverride;
    std::atomic<bool> hasClockOverride { false };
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

juce::File getMusicFolder()      { return juce::File::getSpecialLocation (juce::File::userMusicDirectory); }
juce::File getDocumentsFolder()  { return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory); }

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

bool revealToUser (const juce::File& file)
{
    if (! file.exists())
        return false;

    // xdg-open with an argument list: the path never reaches a shell.
    juce::ChildProcess process;
    auto target = file.isDirectory() ? file : file.getParentDirectory();
    return process.start (juce::StringArray { "xdg-open", target.getFullPathName() }, 0);
}

} // namespace corvane::platform
