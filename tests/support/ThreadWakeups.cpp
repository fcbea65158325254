#include "support/ThreadWakeups.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

namespace corvane::test
{

long long threadWakeups (const juce::String& threadName)
{
    long long total = -1;

    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*",
                                                            juce::File::findDirectories))
    {
        // /proc files report no size, so they are read as streams.
        const auto task = entry.getFile().getFullPathName().toStdString();
        std::ifstream comm (task + "/comm");
        std::string name;
        std::getline (comm, name);
        if (juce::String (name) != threadName)
            continue;

        std::ifstream status (task + "/status");
        for (std::string line; std::getline (status, line);)
            // Only the times it went to sleep: a busy machine preempting it says nothing of its timers.
            if (line.rfind ("voluntary_ctxt_switches:", 0) == 0)
                total = juce::jmax (total, 0LL) + std::atoll (line.substr (line.find (':') + 1).c_str());
    }

    return total;
}

MessageLoopTimer readMessageLoopTimer()
{
    MessageLoopTimer soonest;

    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc/self/fd"), false, "*",
                                                            juce::File::findFiles | juce::File::findDirectories))
    {
        const auto fd = entry.getFile().getFileName();
        char target[64] = {};
        const auto length = ::readlink (entry.getFile().getFullPathName().toRawUTF8(), target, sizeof (target) - 1);
        if (length <= 0 || std::string (target, (size_t) length) != "anon_inode:[timerfd]")
            continue;

        std::ifstream info ("/proc/self/fdinfo/" + fd.toStdString());
        for (std::string line; std::getline (info, line);)
        {
            // "it_value: (seconds, nanoseconds)": all zero while it is not set.
            if (line.rfind ("it_value:", 0) != 0)
                continue;

            long long seconds = 0, nanoseconds = 0;
            if (std::sscanf (line.c_str(), "it_value: (%lld, %lld)", &seconds, &nanoseconds) != 2)
                continue;

            const auto dueInMs = (double) seconds * 1000.0 + (double) nanoseconds / 1.0e6;
            const bool armed = seconds != 0 || nanoseconds != 0;
            if (! soonest.found || (armed && (! soonest.armed || dueInMs < soonest.dueInMs)))
                soonest = { true, armed, dueInMs };
        }
    }

    return soonest;
}

} // namespace corvane::test
