#pragma once

#include <juce_core/juce_core.h>

namespace corvane::test
{

/** How often this process's threads called `threadName` went to sleep so far, summed over
    them: a thread that sleeps adds nothing. -1 when no such thread runs. The system keeps no name
    of 16 characters or more (such a thread shows the process's name). */
long long threadWakeups (const juce::String& threadName);

/** What the message loop's timer is set to: the framework's timers wake the message thread through
    it, when the first of them is due. */
struct MessageLoopTimer
{
    bool found = false;   // no such timer in the process
    bool armed = false;   // false: no timer runs
    double dueInMs = 0.0;
};

/** Reads the message loop's timer from the system (the soonest, were there several). */
MessageLoopTimer readMessageLoopTimer();

} // namespace corvane::test
