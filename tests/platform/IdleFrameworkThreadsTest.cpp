// The framework's worker threads sleep while they have nothing to do, and wake at once for work.
#include "support/TestSupport.h"
#include "support/ThreadWakeups.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <atomic>

namespace corvane::test
{
namespace
{
// Long enough for a thread that looks twice a second to wake several times.
constexpr int restMs = 1200;

TEST (IdleFrameworkThreads, PoolThreadsSleepUntilAJobComes)
{
    juce::ThreadPool pool (3, 0, juce::Thread::Priority::low);
    juce::Thread::sleep (100);

    const auto before = threadWakeups ("Pool");
    ASSERT_GE (before, 0);
    juce::Thread::sleep (restMs);
    EXPECT_LE (threadWakeups ("Pool") - before, 1);

    // Work still starts at once, on a sleeping thread, and again after the pool rested.
    for (int round = 0; round < 2; ++round)
    {
        juce::WaitableEvent ran;
        pool.addJob (std::function<void()> ([&ran] { ran.signal(); }));
        EXPECT_TRUE (ran.wait (1000));
        juce::Thread::sleep (50);
    }

    // A job that asks to run again keeps its thread busy without a wait between runs.
    std::atomic<int> runs { 0 };
    pool.addJob (std::function<juce::ThreadPoolJob::JobStatus()> ([&runs]
    {
        return ++runs < 20 ? juce::ThreadPoolJob::jobNeedsRunningAgain : juce::ThreadPoolJob::jobHasFinished;
    }));
    const auto start = juce::Time::getMillisecondCounter();

    while (runs < 20 && juce::Time::getMillisecondCounter() - start < 5000)
        juce::Thread::sleep (1);

    EXPECT_EQ (runs.load(), 20);
}

TEST (IdleFrameworkThreads, ATimeSliceThreadSleepsWithoutClientsAndServesANewOneAtOnce)
{
    struct Client : public juce::TimeSliceClient
    {
        int useTimeSlice() override
        {
            called.signal();
            return ++calls < 3 ? 10 : -1;   // a few slices, then it leaves the thread
        }

        juce::WaitableEvent called { true };
        std::atomic<int> calls { 0 };
    };

    juce::TimeSliceThread thread ("Idle slices");
    thread.startThread();
    juce::Thread::sleep (100);

    const auto before = threadWakeups ("Idle slices");
    ASSERT_GE (before, 0);
    juce::Thread::sleep (restMs);
    EXPECT_LE (threadWakeups ("Idle slices") - before, 1);

    Client client;
    thread.addTimeSliceClient (&client);
    EXPECT_TRUE (client.called.wait (1000));
    EXPECT_TRUE (pumpUntil ([&] { return client.calls >= 3; }, 2000));
    EXPECT_TRUE (pumpUntil ([&] { return thread.getNumClients() == 0; }, 2000));

    // Its last client gone, it sleeps again; stopping it still ends it promptly.
    juce::Thread::sleep (100);
    const auto afterClient = threadWakeups ("Idle slices");
    juce::Thread::sleep (restMs);
    EXPECT_LE (threadWakeups ("Idle slices") - afterClient, 1);
    EXPECT_TRUE (thread.stopThread (1000));
}

TEST (IdleFrameworkThreads, TimersWakeTheMessageLoopOnlyWhenTheFirstIsDue)
{
    struct Counting : public juce::Timer
    {
        void timerCallback() override { ++calls; }
        int calls = 0;
    };

    Counting slow;
    slow.startTimer (700);
    pumpMessages (100);

    // No thread of their own wakes to post them: the message loop's timer is set for the one
    // timer there is, not for the next tenth of a second.
    EXPECT_EQ (threadWakeups ("JUCE Timer"), -1);
    auto timer = readMessageLoopTimer();
    ASSERT_TRUE (timer.found);
    EXPECT_TRUE (timer.armed);
    EXPECT_GT (timer.dueInMs, 300.0);
    EXPECT_LE (timer.dueInMs, 700.0);

    pumpMessages (3000);
    EXPECT_GE (slow.calls, 3);
    EXPECT_LE (slow.calls, 5);

    // A timer started while the loop sleeps towards a far one still fires on time.
    Counting fast;
    fast.startTimer (20);
    EXPECT_TRUE (pumpUntil ([&] { return fast.calls >= 5; }, 1000));
    fast.stopTimer();

    // With no timer left nothing is set.
    slow.stopTimer();
    timer = readMessageLoopTimer();
    EXPECT_TRUE (timer.found);
    EXPECT_FALSE (timer.armed);
}

TEST (IdleFrameworkThreads, TheApproximateMillisecondCounterStaysCurrentWithoutTimers)
{
    // Menus and buttons compare it with the exact counter: with no timer running nothing else
    // keeps a stored value fresh.
    juce::Thread::sleep (300);
    const auto approximate = juce::Time::getApproximateMillisecondCounter();
    const auto exact = juce::Time::getMillisecondCounter();
    EXPECT_LE (exact - approximate, 20u);
}
} // namespace
} // namespace corvane::test
