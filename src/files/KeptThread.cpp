/*
 * Runs each piece of work on an OS thread taken from a pool of parked threads, so a save's work
 * items start without the cost of making a thread. A KeptThread holds one Worker while its work
 * runs. join waits until the worker's loop clears running, then gives the worker back to the pool,
 * which parks up to eight and ends the rest. The handle sets work and running under the worker's
 * mutex, the loop clears running under it, and only the pool sets quit on an idle worker.
 */
#include "files/KeptThread.h"

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace corvane
{

struct KeptThread::Worker
{
    std::mutex lock;
    std::condition_variable changed;
    std::function<void()> work;
    // running stays true from the hand-over until the job and everything it captured are gone;
    // quit makes an idle loop return so its thread can be joined.
    bool running = false, quit = false;
    std::thread thread;

    void loop()
    {
        std::unique_lock<std::mutex> guard (lock);

        for (;;)
        {
            changed.wait (guard, [this] { return running || quit; });

            if (! running)
                return;

            auto job = std::move (work);
            guard.unlock();
            job(); // as in a std::thread, work that throws ends the program
            // The job is destroyed before running is cleared, so whatever it captured is released
            // by the time join returns.
            job = nullptr;
            guard.lock();
            running = false;
            changed.notify_all();
        }
    }
};

namespace
{
    // More than a save uses at once are let go when joined.
    constexpr size_t maxParked = 8;

    class Workers
    {
    public:
        KeptThread::Worker* take()
        {
            {
                const std::lock_guard<std::mutex> guard (lock);

                if (! parked.empty())
                {
                    // The most recently parked worker is reused first.
                    auto* worker = parked.back().release();
                    parked.pop_back();
                    return worker;
                }
            }

            auto worker = std::make_unique<KeptThread::Worker>();
            auto* w = worker.get();
            // If the thread cannot be started, the exception leaves take and the unique_ptr
            // deletes the worker, which never had a running thread.
            worker->thread = std::thread ([w]
            {
                juce::Thread::setCurrentThreadName ("corvane-save");
                w->loop();
            }); // throws when none can be had
            return worker.release();
        }

        void give (KeptThread::Worker* worker)
        {
            std::unique_ptr<KeptThread::Worker> owned (worker);

            {
                const std::lock_guard<std::mutex> guard (lock);

                if (parked.size() < maxParked)
                {
                    parked.push_back (std::move (owned));
                    return;
                }
            }

            end (std::move (owned));
        }

    private:
        std::mutex lock;
        std::vector<std::unique_ptr<KeptThread::Worker>> parked;

        static void end (std::unique_ptr<KeptThread::Worker> worker)
        {
            {
                const std::lock_guard<std::mutex> guard (worker->lock);
                worker->quit = true;
            }

            worker->changed.notify_all();
            worker->thread.join();
        }
    };

    // Never destroyed: a save's text kept by a thread of its own may be let go after the
    // statics are, and parked threads end with the process.
    Workers& workers()
    {
        static auto* all = new Workers();
        return *all;
    }
}

KeptThread::KeptThread() noexcept = default;

KeptThread::KeptThread (std::function<void()> work)
{
    auto* w = workers().take();

    {
        const std::lock_guard<std::mutex> guard (w->lock);
        w->work = std::move (work);
        w->running = true;
    }

    w->changed.notify_all();
    worker = w;
}

KeptThread::KeptThread (KeptThread&& other) noexcept : worker (other.worker)
{
    other.worker = nullptr;
}

KeptThread& KeptThread::operator= (KeptThread&& other) noexcept
{
    if (this != &other)
    {
        // The work already held is joined first, so its worker goes back to the pool before the
        // other's is taken over.
        if (joinable())
            join();

        worker = other.worker;
        other.worker = nullptr;
    }

    return *this;
}

KeptThread::~KeptThread()
{
    if (joinable())
        join();
}

void KeptThread::join()
{
    // Joining a handle without a worker throws invalid_argument, as std::thread::join does.
    if (worker == nullptr)
        throw std::system_error (std::make_error_code (std::errc::invalid_argument));

    {
        std::unique_lock<std::mutex> guard (worker->lock);
        worker->changed.wait (guard, [this] { return ! worker->running; });
    }

    workers().give (worker);
    worker = nullptr;
}

} // namespace corvane
