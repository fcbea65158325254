#include "platform/FileScan.h"
#include "platform/FileIo.h"
#include "platform/MemoryPages.h"

#include <cerrno>
#include <cstring>
#include <limits>

#include <unistd.h>

namespace corvane::platform
{

namespace
{
    constexpr juce::int64 readPiece = 1 << 20;
    constexpr juce::int64 bigText = 4 << 20; // from here on read into huge pages

    struct Descriptor
    {
        explicit Descriptor (int fd) : value (fd) {}
        ~Descriptor() { if (value >= 0) ::close (value); }
        int value;
        JUCE_DECLARE_NON_COPYABLE (Descriptor)
    };

    // Where the next stored data starts at or after `position`; `end` when only hole follows.
    // File systems without hole lookup report everything as data, which is merely slower.
    juce::int64 nextData (int fd, juce::int64 position, juce::int64 end)
    {
        const auto found = ::lseek (fd, (off_t) position, SEEK_DATA);

        if (found < 0)
            return errno == ENXIO ? end : position;

        return juce::jmin ((juce::int64) found, end);
    }

    juce::int64 nextHole (int fd, juce::int64 position, juce::int64 end)
    {
        const auto found = ::lseek (fd, (off_t) position, SEEK_HOLE);
        return found < 0 ? end : juce::jmin ((juce::int64) found, end);
    }

    bool readAt (int fd, char* destination, size_t size, juce::int64 position)
    {
        while (size > 0)
        {
            const auto got = ::pread (fd, destination, size, (off_t) position);

            if (got < 0 && errno == EINTR)
                continue;

            if (got <= 0)
                return false; // the file shrank or the device failed

            destination += got;
            size -= (size_t) got;
            position += got;
        }

        return true;
    }

    ScanResult scanDescriptor (int fd, juce::int64 offset, juce::int64 end, const ScanVisitor& visitor)
    {
        juce::HeapBlock<char> buffer;
        auto position = offset;

        while (position < end)
        {
            const auto data = nextData (fd, position, end);

            if (data > position)
            {
                if (! visitor (nullptr, data - position))
                    return ScanResult::stopped;

                position = data;
                continue;
            }

            const auto dataEnd = juce::jmax (position + 1, nextHole (fd, position, end));

            if (buffer.get() == nullptr)
                buffer.malloc ((size_t) readPiece);

            while (position < dataEnd)
            {
                const auto size = juce::jmin (readPiece, dataEnd - position);

                if (! readAt (fd, buffer.get(), (size_t) size, position))
                    return ScanResult::failed;

                if (! visitor (buffer.get(), size))
                    return ScanResult::stopped;

                position += size;
            }
        }

        return ScanResult::complete;
    }

    bool isUtf16ByteOrderMark (const unsigned char* bytes)
    {
        return (bytes[0] == 0xfe && bytes[1] == 0xff) || (bytes[0] == 0xff && bytes[1] == 0xfe);
    }
}

ScanResult scanRegularFile (const juce::File& file, juce::int64 offset, juce::int64 length,
                            const ScanVisitor& visitor)
{
    juce::int64 size = 0;
    const Descriptor fd (openRegularFileDescriptor (file, size));

    if (fd.value < 0 || offset < 0 || length < 0 || offset > size || length > size - offset)
        return ScanResult::failed;

    return scanDescriptor (fd.value, offset, offset + length, visitor);
}

bool readTextOfFile (const juce::File& file, juce::MemoryBlock& bytes, juce::int64 maxBytes)
{
    size_t length = 0;
    const auto read = readTextOfFile (file, [&] (size_t size)
    {
        bytes.setSize (size, false);
        return static_cast<char*> (bytes.getData());
    }, length, maxBytes);

    if (! read)
    {
        bytes.reset();
        return false;
    }

    bytes.setSize (length, false);
    return true;
}

bool readTextOfFile (const juce::File& file, const TextRoom& room, size_t& length, juce::int64 maxBytes)
{
    length = 0;
    juce::int64 size = 0;
    const Descriptor fd (openRegularFileDescriptor (file, size));

    if (fd.value < 0 || size > maxBytes || size > std::numeric_limits<int>::max())
        return false;

    // Room for the whole file at once: only the pages written are ever touched, and a text that
    // is never copied to grow costs far less than one that is (fresh pages are dear).
    auto* const text = room ((size_t) size);

    if (size >= bigText)
        adviseHugePages (text, (size_t) size);

    size_t used = 0;
    bool utf16 = false;

    const auto append = [&] (const char* data, size_t count)
    {
        std::memcpy (text + used, data, count);
        used += count;
    };

    // Takes real bytes up to the first zero unit: one byte, or two at an even position after a
    // UTF-16 byte order mark (decided by the file's first two bytes); false once it is found.
    const auto take = [&] (const char* data, size_t count)
    {
        while (count > 0 && used < 2)
        {
            if (*data == 0)
                return false;

            append (data++, 1);
            --count;
            utf16 = used == 2 && isUtf16ByteOrderMark (reinterpret_cast<const unsigned char*> (text));
        }

        if (! utf16)
        {
            const auto* zero = static_cast<const char*> (std::memchr (data, 0, count));
            append (data, zero != nullptr ? (size_t) (zero - data) : count);
            return zero == nullptr;
        }

        // The unit's first byte is the last one taken when the text so far has an odd length.
        const auto odd = used % 2 != 0;

        for (size_t i = odd ? 0 : 1; i < count; i += 2)
        {
            const auto first = i == 0 ? text[used - 1] : data[i - 1];

            if (first == 0 && data[i] == 0)
            {
                // The text ends before the zero unit, whose first byte may be taken already.
                if (i == 0)
                    --used;
                else
                    append (data, i - 1);

                return false;
            }
        }

        append (data, count);
        return true;
    };

    const auto result = scanDescriptor (fd.value, 0, size, [&] (const char* data, juce::int64 count)
    {
        // A hole is zeros: the first four of them always hold a zero unit.
        static constexpr char zeros[4] = {};
        return data != nullptr ? take (data, (size_t) count) : take (zeros, (size_t) juce::jmin (count, (juce::int64) 4));
    });

    if (result == ScanResult::failed)
        return false;

    length = used;
    return true;
}

} // namespace corvane::platform
