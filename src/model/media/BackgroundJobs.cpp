/*
 * Runs queued work on a low-priority thread pool and hands each result to the message thread
 * through a shared list. Each Job records the epoch that was current when it was queued.
 * Cancelling or destroying bumps the epoch, so running work is told to stop and its result is
 * dropped on delivery. Shared lives as long as any job or posted message holds it, so a message
 * arriving after the owner is gone does nothing.
 */
#include "model/media/BackgroundJobs.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace corvane
{

struct BackgroundJobs::Shared
{
    struct Ready
    {
        int epoch;
        std::function<void()> deliver;
    };

    std::mutex lock;
    std::vector<Ready> ready;
    std::atomic<int> epoch { 0 };
    int pending = 0; // message thread

    // Message thread. A delivery may destroy the owner, which bumps the epoch: the rest is dropped.
    void deliverReady()
    {
        std::vector<Ready> taken;

        {
            const std::lock_guard<std::mutex> sl (lock);
            // Swapping the list out under the lock lets workers keep adding results while these
            // are delivered outside it.
            taken.swap (ready);
        }

        for (auto& item : taken)
        {
            --pending;

            if (item.epoch == epoch.load())
                item.deliver();
        }
    }
};

struct BackgroundJobs::Job final : public juce::ThreadPoolJob
{
    Job (std::shared_ptr<Shared> s, std::function<void (const ShouldStop&)> w, std::function<void()> d)
        : juce::ThreadPoolJob ("background job"), shared (std::move (s)), work (std::move (w)), deliver (std::move (d)),
          epoch (shared->epoch.load())
    {
    }

    JobStatus runJob() override
    {
        const ShouldStop stop = [this] { return shouldExit() || shared->epoch.load() != epoch; };

        if (! stop())
            work (stop);

        {
            const std::lock_guard<std::mutex> sl (shared->lock);
            // The result is queued even for stopped work, so the pending count still drops when
            // the result is delivered or dropped.
            shared->ready.push_back ({ epoch, std::move (deliver) });
        }

        juce::MessageManager::callAsync ([weak = std::weak_ptr<Shared> (shared)]
        {
            if (auto s = weak.lock())
                s->deliverReady();
        });

        return jobHasFinished;
    }

    std::shared_ptr<Shared> shared;
    std::function<void (const ShouldStop&)> work;
    std::function<void()> deliver;
    const int epoch;
};

BackgroundJobs::BackgroundJobs (int numThreads)
    : shared (std::make_shared<Shared>()),
      pool (juce::jmax (1, numThreads), 0, juce::Thread::Priority::low)
{
}

BackgroundJobs::~BackgroundJobs()
{
    ++shared->epoch;
    pool.removeAllJobs (true, 30000);
}

int BackgroundJobs::suggestedThreads (int most)
{
    // For example, eight CPUs with most at 4 gives 4; a single CPU gives 0, which is raised to 1.
    return juce::jlimit (1, juce::jmax (1, most), juce::SystemStats::getNumCpus() - 1);
}

void BackgroundJobs::queue (std::function<void (const ShouldStop&)> work, std::function<void()> deliver)
{
    ++shared->pending;
    pool.addJob (new Job (shared, std::move (work), std::move (deliver)), true);
}

void BackgroundJobs::cancelAll()
{
    ++shared->epoch;
}

int BackgroundJobs::getNumPending() const noexcept
{
    return shared->pending;
}

bool BackgroundJobs::finishAll (int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);

    while (pool.getNumJobs() > 0)
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        juce::Thread::sleep (1);
    }

    // Keeps Shared alive in case a delivery destroys this object partway through the loop.
    auto keep = shared;
    keep->deliverReady();
    return true;
}

} // namespace corvane
