// The save's side threads are kept between saves; each piece of work still gets a thread of its
// own at once, since the save's pieces of work wait for one another.
#include "files/KeptThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace corvane
{

namespace
{
    std::thread::id runAndJoin()
    {
        std::thread::id ranOn;
        KeptThread thread ([&ranOn] { ranOn = std::this_thread::get_id(); });
        thread.join();
        return ranOn;
    }
}

TEST (KeptThread, JoinWaitsForTheWorkAndTheThreadServesTheNextWork)
{
    std::atomic<bool> ended { false };
    KeptThread slow ([&ended]
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
        ended = true;
    });

    EXPECT_TRUE (slow.joinable());
    slow.join();
    EXPECT_TRUE (ended);
    EXPECT_FALSE (slow.joinable());

    // One after another, the work goes to the thread that was parked.
    const auto first = runAndJoin();
    EXPECT_NE (first, std::this_thread::get_id());
    EXPECT_EQ (runAndJoin(), first);
}

// Work that only ends once all the others have begun: a queue behind busy threads would hang.
TEST (KeptThread, EveryWorkRunsAtOnceHoweverManyAreBusy)
{
    constexpr int count = 20;
    std::mutex lock;
    std::condition_variable changed;
    int begun = 0;
    std::set<std::thread::id> threads;
    std::vector<KeptThread> running;

    for (int i = 0; i < count; ++i)
        running.emplace_back ([&]
        {
            std::unique_lock<std::mutex> guard (lock);
            ++begun;
            threads.insert (std::this_thread::get_id());
            changed.notify_all();
            changed.wait_for (guard, std::chrono::seconds (10), [&] { return begun == count; });
        });

    {
        std::unique_lock<std::mutex> guard (lock);
        EXPECT_TRUE (changed.wait_for (guard, std::chrono::seconds (10), [&] { return begun == count; }));
    }

    running.clear(); // joins each
    EXPECT_EQ (threads.size(), (size_t) count);

    // Those let go and those parked alike serve later work.
    for (int i = 0; i < 3; ++i)
        EXPECT_NE (runAndJoin(), std::this_thread::get_id());
}

TEST (KeptThread, MovingHandsTheWorkOverAndDestroyingJoinsIt)
{
    std::atomic<int> ended { 0 };
    const auto work = [&ended]
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
        ++ended;
    };

    {
        KeptThread a (work);
        KeptThread b (std::move (a));
        EXPECT_FALSE (a.joinable());
        EXPECT_TRUE (b.joinable());

        KeptThread c (work);
        c = std::move (b); // the work c held is joined first
        EXPECT_GE (ended.load(), 1);
        EXPECT_TRUE (c.joinable());
    }

    EXPECT_EQ (ended.load(), 2);
}

} // namespace corvane
