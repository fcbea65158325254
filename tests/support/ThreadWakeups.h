#pragma once

#include <juce_core/juce_core.h>

namespace corvane::test
{

/** How often this process's threads called `threadName` went to sleep so far, summed over
    them: a thread that sleeps adds nothing. -1 when no such thread runs. The system keeps no name
    of 16 characters or more (such a thread shows the process's name). */
long long threadWakeups (const juce::String& threadName);

/** Runs the real message loop, the one that blocks until something is due, on this (the message)
    thread for about `milliseconds`, and returns how often it went to sleep meanwhile: a loop that
    sleeps until its first timer is due wakes once for it, one that ticks wakes every tick. The
    run is ended by a message posted from another thread (one wake). */
int messageLoopWakes (int milliseconds);

} // namespace corvane::test
