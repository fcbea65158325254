#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Reading a file in time proportional to the bytes it really holds: a sparse file may claim a
// gibibyte that is almost all hole, and a hole reads as zeros without being stored anywhere.
namespace corvane::platform
{

/** Told each piece of a scan in file order: `data` with `size` bytes, or (data null) a run of
    `size` zero bytes that the file keeps as a hole and that was not read. False stops the scan. */
using ScanVisitor = std::function<bool (const char* data, juce::int64 size)>;

enum class ScanResult
{
    complete, // every byte of the range was visited
    stopped,  // the visitor returned false
    failed    // no regular file, shorter than the range, or a read failed
};

/** Visits the bytes [offset, offset + length) of a regular file, reading only what is not a hole.
    Pipes, devices and folders fail at once. */
ScanResult scanRegularFile (const juce::File& file, juce::int64 offset, juce::int64 length,
                            const ScanVisitor& visitor);

/** The bytes of a regular file of at most maxBytes bytes up to its first zero character: where
    the framework's text decoding ends, so nothing after it is read (nor the hole of a sparse
    file, which is zeros). After a UTF-16 byte order mark the text ends at the first zero 16-bit
    unit. False for anything but a regular file within the size. */
bool readTextOfFile (const juce::File& file, juce::MemoryBlock& bytes, juce::int64 maxBytes);

/** Gives room for `size` bytes, where a text is read. */
using TextRoom = std::function<char* (size_t size)>;

/** The same into the caller's room, asked once for the file's size; `length` gets the bytes
    of the text. */
bool readTextOfFile (const juce::File& file, const TextRoom& room, size_t& length, juce::int64 maxBytes);

} // namespace corvane::platform
