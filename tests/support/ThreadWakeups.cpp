#include "support/ThreadWakeups.h"

#include <cstdlib>
#include <fstream>
#include <string>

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

} // namespace corvane::test
