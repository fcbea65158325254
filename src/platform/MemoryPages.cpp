/*
 * Gives the kernel advice about the pages under a buffer and returns freed heap pages, each doing
 * nothing where the platform or C library lacks the call. Both advice functions round the buffer's
 * start up and its end down, so only whole pages inside it are advised.
 */
#include "platform/MemoryPages.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

#if defined (__GLIBC__)
 #include <malloc.h>
#endif

namespace corvane::platform
{

void adviseHugePages (void* data, size_t size)
{
   #if defined (MADV_HUGEPAGE)
    constexpr std::uintptr_t hugePage = 2 * 1024 * 1024;
    // A buffer at 3 MiB + 1 byte starts at 4 MiB; the end rounds down, so less than one whole huge
    // page gets nothing.
    const auto start = (reinterpret_cast<std::uintptr_t> (data) + hugePage - 1) & ~(hugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t> (data) + size) & ~(hugePage - 1);

    // madvise's result is ignored: a refusal only leaves normal faulting.
    if (data != nullptr && end > start)
        ::madvise (reinterpret_cast<void*> (start), end - start, MADV_HUGEPAGE);
   #else
    (void) data;
    (void) size;
   #endif
}

void prefaultPages (void* data, size_t size)
{
   #if defined (__linux__)
    constexpr int populateWrite = 23; // MADV_POPULATE_WRITE, missing from older headers; older kernels refuse it
    const auto page = (std::uintptr_t) ::sysconf (_SC_PAGESIZE);
    const auto start = (reinterpret_cast<std::uintptr_t> (data) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t> (data) + size) & ~(page - 1);

    if (data != nullptr && end > start)
        ::madvise (reinterpret_cast<void*> (start), end - start, populateWrite);
   #else
    (void) data;
    (void) size;
   #endif
}

void returnFreedMemory()
{
   #if defined (__GLIBC__)
    // Argument 0 keeps no spare padding at the heap's top.
    malloc_trim (0);
   #endif
}

} // namespace corvane::platform
