#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace corvane::platform
{

/** True when the eight bytes from `at` on lie within the text and are all ASCII: texts are mostly
    ASCII, so byte-wise scanners step over such runs eight bytes at a time. */
inline bool eightAsciiBytesAt (const char* bytes, std::size_t size, std::size_t at) noexcept
{
    if (size - at < 8)
        return false;

    std::uint64_t word;
    std::memcpy (&word, bytes + at, sizeof (word));
    return (word & 0x8080808080808080ull) == 0;
}

} // namespace corvane::platform
