#pragma once

#include <functional>
#include <memory>

namespace corvane
{

/** A thread for the save's side work (hashing, writing along, making sections), used as a
    std::thread is: it runs the work given and is joined. Starting a thread costs about what a
    small section of work does, so a finished one waits, parked, for the next save instead of
    ending. The work gets a thread of its own at once (a parked one or a new one), never a place
    in a queue: the save's pieces of work wait for each other. */
class KeptThread
{
public:
    KeptThread() noexcept;

    /** Throws std::system_error, as std::thread does, when no thread can be had. */
    explicit KeptThread (std::function<void()> work);

    KeptThread (KeptThread&& other) noexcept;
    KeptThread& operator= (KeptThread&& other) noexcept;

    /** Joins work still running. */
    ~KeptThread();

    bool joinable() const noexcept { return worker != nullptr; }

    /** Waits for the work to end; the thread is then parked for the next. */
    void join();

    struct Worker;

private:
    Worker* worker = nullptr;
};

} // namespace corvane
