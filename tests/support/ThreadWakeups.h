#pragma once

#include <juce_core/juce_core.h>

namespace corvane::test
{

/** How often this process's threads called `threadName` went to sleep so far, summed over
    them: a thread that sleeps adds nothing. -1 when no such thread runs. The system keeps no name
    of 16 characters or more (such a thread shows the process's name). */
long long threadWakeups (const juce::String& threadName);

} // namespace corvane::test
