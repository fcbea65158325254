// The framework's worker threads sleep while they have nothing to do, and wake at once for work.
#include "support/TestSupport.h"
#include "support/ThreadWakeups.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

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

// Starts a 20 ms timer on another thread while the real message loop sleeps, and returns how
// long after its start it was first called (-1: not within the run).
double firstCallOfATimerStartedElsewhere()
{
    struct Stamping : public juce::Timer
    {
        void timerCallback() override { if (at == 0.0) at = juce::Time::getMillisecondCounterHiRes(); }
        double at = 0.0;
    } stamped;

    std::atomic<double> startedAt { 0.0 };
    std::thread starter ([&]
    {
        juce::Thread::sleep (150);
        startedAt = juce::Time::getMillisecondCounterHiRes();
        stamped.startTimer (20);
    });

    messageLoopWakes (700);
    starter.join();
    stamped.stopTimer();
    return stamped.at > 0.0 ? stamped.at - startedAt.load() : -1.0;
}

// The loop sleeps with no timer at all, for up to two seconds, when it comes.
TEST (IdleFrameworkThreads, ATimerStartedOnAnotherThreadWakesTheSleepingLoop)
{
    const auto delay = firstCallOfATimerStartedElsewhere();
    EXPECT_GE (delay, 0.0);
    EXPECT_LT (delay, 100.0);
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

    // No thread of their own wakes to post them, and the loop sleeps until the one timer there is
    // falls due: in a second it wakes for that timer and for the end of the run, not ten times.
    const auto wakes = messageLoopWakes (1000);
    EXPECT_EQ (threadWakeups ("JUCE Timer"), -1);
    EXPECT_EQ (slow.calls, 1);
    EXPECT_LE (wakes, 4);

    pumpMessages (2100);
    EXPECT_GE (slow.calls, 3);
    EXPECT_LE (slow.calls, 5);

    // A timer started on the message thread while a far one is pending fires on time.
    Counting fast;
    fast.startTimer (20);
    EXPECT_TRUE (pumpUntil ([&] { return fast.calls >= 5; }, 1000));
    fast.stopTimer();

    // One started on another thread while the loop sleeps towards a far timer wakes it.
    slow.startTimer (5000);
    const auto delay = firstCallOfATimerStartedElsewhere();
    EXPECT_GE (delay, 0.0);
    EXPECT_LT (delay, 100.0);
    slow.stopTimer();

    // With no timer left the loop sleeps through: only the run's own end wakes it.
    EXPECT_LE (messageLoopWakes (600), 2);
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
