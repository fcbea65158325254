#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace corvane
{

/** Runs work on background threads and hands each result back as a message on the message
    thread, so the window never waits on the disk or a decoder. A result comes only while this
    object lives and only for work not cancelled since it was queued: a late one is dropped.
    Queue, cancel, finish and destroy on the message thread. */
class BackgroundJobs
{
public:
    /** True once the work's result is no longer wanted; long work asks it now and then. */
    using ShouldStop = std::function<bool()>;

    explicit BackgroundJobs (int numThreads = 1);
    ~BackgroundJobs();

    template <typename Result>
    void run (std::function<Result (const ShouldStop&)> work, std::function<void (Result)> deliver)
    {
        auto result = std::make_shared<Result>();
        queue ([work = std::move (work), result] (const ShouldStop& stop) { *result = work (stop); },
               [deliver = std::move (deliver), result] { deliver (std::move (*result)); });
    }

    /** Tells the work queued so far to stop; its results are dropped. */
    void cancelAll();

    /** Work queued whose result has been neither delivered nor dropped yet. */
    int getNumPending() const noexcept;

    /** Waits for the queued work and delivers its results now, for callers that need the
        results before going on (tests, benchmarks, a move). False when it did not finish in time. */
    bool finishAll (int timeoutMs = 120000);

    /** A thread count that leaves a core to the message thread. */
    static int suggestedThreads (int most);

private:
    struct Shared;
    struct Job;

    void queue (std::function<void (const ShouldStop&)> work, std::function<void()> deliver);

    std::shared_ptr<Shared> shared;
    juce::ThreadPool pool;

    JUCE_DECLARE_NON_COPYABLE (BackgroundJobs)
};

} // namespace corvane
