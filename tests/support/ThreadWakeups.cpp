#include "support/ThreadWakeups.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <sys/resource.h>

// The framework's own step of its message loop: it blocks until a message, a descriptor or a timer
// is due, as the app's loop does (the tests' usual pump polls every millisecond instead).
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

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

int messageLoopWakes (int milliseconds)
{
    const auto switches = []
    {
        rusage usage {};
        ::getrusage (RUSAGE_THREAD, &usage);
        return (long long) usage.ru_nvcsw;
    };

    // The run is ended by a message from another thread, so that it starts no timer of its own.
    auto done = std::make_shared<std::atomic<bool>> (false);
    std::thread ender ([milliseconds, done]
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (milliseconds));
        juce::MessageManager::callAsync ([done] { done->store (true); });
    });

    const auto before = switches();

    while (! done->load())
        juce::dispatchNextMessageOnSystemQueue (false);

    const auto wakes = (int) (switches() - before);
    ender.join();
    return wakes;
}

} // namespace corvane::test
