#pragma once

#include <juce_core/juce_core.h>

#include <unistd.h>

namespace corvane::test
{

/** How many children of this process have ended without being waited for (zombies). */
inline int countZombieChildren()
{
    int count = 0;

    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        auto stat = entry.getFile().getChildFile ("stat").loadFileAsString();

        // "pid (name) state ppid ...": the name may hold spaces and brackets, so read after the last ')'.
        auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), true);
        if (fields.size() >= 2 && fields[0] == "Z" && fields[1].getIntValue() == (int) getpid())
            ++count;
    }

    return count;
}

} // namespace corvane::test
