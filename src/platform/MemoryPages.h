#pragma once

#include <cstddef>

// How the process's memory meets the system's pages: on this kind of machine a fresh page costs
// far more to touch than to copy into, and a freed one stays resident until asked back.
namespace corvane::platform
{

/** Asks for huge pages under a big buffer not yet written: one fault per 2 MiB instead of one
    per 4 KiB. Only advice; the whole 2 MiB pieces inside the buffer are affected, nothing else. */
void adviseHugePages (void* data, size_t size);

/** Makes the whole pages inside a buffer present and writable without writing to them, as a
    write would on first touch; what they hold is unchanged. Only advice, as above. */
void prefaultPages (void* data, size_t size);

/** Gives the whole pages of freed heap memory back to the system; what is in use stays. */
void returnFreedMemory();

} // namespace corvane::platform
