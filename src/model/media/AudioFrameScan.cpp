/*
 * Reads MPEG audio and FLAC frame headers straight from a stream, without decoding, to learn where
 * frames start, how long they are and how many samples they hold. findMpegFrames and
 * followMpegFrames both rest on mpegFrameLength to check a header and step to the next one.
 * mp3SamplesHeld prefers the count in an encoder's tag found by infoTagOffset and otherwise falls
 * back on followMpegFrames. findLastFlacFrame scans a stream's tail backwards for a header that
 * its CRC-8 confirms.
 */
#include "model/media/AudioFrameScan.h"

#include <cstring>

namespace corvane::frameScan
{

// Checks the sync bits, then rejects the reserved version, layer and rate codes and bitrate
// indexes 0 and 15. For example, layer III MPEG-1 at 128 kbps and 44100 Hz gives 144 * 128000 /
// 44100 = 417 bytes, or 418 with the padding byte.
int mpegFrameLength (const unsigned char* h) noexcept
{
    if (h[0] != 0xff || (h[1] & 0xe0) != 0xe0)
        return 0;

    const int version = (h[1] >> 3) & 3;   // 0: 2.5, 1: reserved, 2: 2, 3: 1
    const int layer = 3 - ((h[1] >> 1) & 3); // 0: I, 1: II, 2: III, 3: reserved
    const int bitrateIndex = h[2] >> 4;
    const int rateIndex = (h[2] >> 2) & 3;
    const int padding = (h[2] >> 1) & 1;

    if (version == 1 || layer == 3 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return 0;

    static constexpr int kbps[2][3][15] = {
        { { 0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448 },
          { 0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384 },
          { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 } },
        { { 0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256 },
          { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 },
          { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 } } };
    static constexpr int rates[3] = { 44100, 48000, 32000 };

    const bool mpeg1 = version == 3;
    // MPEG-2 halves the base rate and MPEG-2.5 quarters it, so rate index 0 gives 44100, 22050 or
    // 11025 Hz.
    const int rate = rates[rateIndex] >> (mpeg1 ? 0 : (version == 2 ? 1 : 2));
    const int bitrate = kbps[mpeg1 ? 0 : 1][layer][bitrateIndex] * 1000;

    if (layer == 0)
        return (12 * bitrate / rate + padding) * 4;

    return (layer == 2 && ! mpeg1 ? 72 : 144) * bitrate / rate + padding;
}

int samplesPerFrame (const unsigned char* h) noexcept
{
    const bool mpeg1 = ((h[1] >> 3) & 3) == 3;
    const int layer = 3 - ((h[1] >> 1) & 3);

    // Layer III holds one granule of 576 per channel below 32 kHz (MPEG-2 and 2.5), two above.
    return layer == 0 ? 384 : (layer == 2 && ! mpeg1 ? 576 : 1152);
}

juce::int64 findMpegFrames (juce::InputStream& in, juce::int64 start, int slack)
{
    // Room for every start within the slack plus its header, a frame of up to 2048 bytes and the
    // header after it; bytes past what was read stay zero and never pass as a header.
    const auto size = slack + 4 + 2048 + 4;
    juce::HeapBlock<unsigned char> bytes ((size_t) size, true);

    if (! in.setPosition (start))
        return -1;

    const auto total = in.getTotalLength();
    const auto got = in.read (bytes, size);

    for (int at = 0; at <= slack && at + 4 <= got; ++at)
    {
        const auto length = mpegFrameLength (bytes + at);

        if (length <= 0)
            continue;

        const auto next = at + length;

        // A candidate counts when its frame ends exactly at the stream's end, or when the next
        // header is valid and matches it in version, layer and sample-rate bits; a frame whose
        // successor lies past the buffer is passed over.
        if (start + next == total
            || (next + 4 <= got && mpegFrameLength (bytes + next) > 0
                && (bytes[next + 1] & 0xfe) == (bytes[at + 1] & 0xfe)
                && (bytes[next + 2] & 0x0c) == (bytes[at + 2] & 0x0c)))
            return start + at;
    }

    return -1;
}

juce::int64 infoTagOffset (juce::InputStream& in, juce::int64 firstFrame)
{
    unsigned char frame[40] = {};

    if (! in.setPosition (firstFrame) || in.read (frame, (int) sizeof (frame)) != (int) sizeof (frame))
        return -1;

    const bool mpeg1 = ((frame[1] >> 3) & 3) == 3;
    const bool mono = (frame[3] >> 6) == 3;
    // The tag follows the side information, whose size depends on version and a mono channel mode:
    // 17 or 32 bytes for MPEG-1, 9 or 17 for MPEG-2 and 2.5, after the four-byte header.
    const auto at = 4 + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));

    return std::memcmp (frame + at, "Xing", 4) == 0 || std::memcmp (frame + at, "Info", 4) == 0 ? firstFrame + at : -1;
}

juce::int64 mp3SamplesHeld (juce::InputStream& in, juce::int64 firstFrame)
{
    const auto tagAt = infoTagOffset (in, firstFrame);
    unsigned char header[4] = {}, tag[16] = {};

    // An encoder's count is taken as it is only when every byte it names is there: a file cut
    // short, or one without the count, has its whole frames counted instead.
    if (tagAt >= 0 && in.setPosition (firstFrame) && in.read (header, 4) == 4
        && in.setPosition (tagAt) && in.read (tag, 16) == 16
        && (juce::ByteOrder::bigEndianInt (tag + 4) & 3) == 3)
    {
        // For example, 1000 frames named by an MPEG-1 layer III tag give 1000 * 1152 = 1152000
        // samples per channel.
        const auto framesNamed = (juce::int64) juce::ByteOrder::bigEndianInt (tag + 8);
        const auto bytesNamed = (juce::int64) juce::ByteOrder::bigEndianInt (tag + 12);

        if (framesNamed > 0 && bytesNamed > 0 && in.getTotalLength() - firstFrame >= bytesNamed)
            return framesNamed * samplesPerFrame (header);
    }

    const auto chain = followMpegFrames (in, firstFrame);
    return chain.frames * chain.samplesPerFrame;
}

MpegChain followMpegFrames (juce::InputStream& in, juce::int64 start)
{
    // A window of 64 KiB, or less for a stream that is shorter.
    const auto total = in.getTotalLength();
    const auto windowSize = (int) juce::jlimit ((juce::int64) 4, (juce::int64) 64 * 1024, total - start);
    juce::HeapBlock<unsigned char> window ((size_t) windowSize);
    juce::int64 windowStart = 0;
    int windowFill = 0;
    unsigned char first[4] = {};
    MpegChain chain;
    chain.end = start;

    while (chain.end + 4 <= total)
    {
        // Refills the window from the current frame whenever its header is not wholly inside. The
        // stream is thus read window by window, and a frame longer than the window still has its
        // header read.
        if (chain.end < windowStart || chain.end + 4 > windowStart + windowFill)
        {
            windowStart = chain.end;
            windowFill = in.setPosition (chain.end) ? in.read (window, windowSize) : 0;

            if (windowFill < 4)
                break;
        }

        const auto* header = window + (chain.end - windowStart);
        const auto length = mpegFrameLength (header);

        if (chain.frames == 0)
            std::memcpy (first, header, 4);

        // The chain stops at the first header that is invalid or differs from the first frame in
        // version, layer or sample rate, or at a frame that would run past the stream's end.
        if (length <= 0 || (header[1] & 0xfe) != (first[1] & 0xfe) || (header[2] & 0x0c) != (first[2] & 0x0c)
            || length > total - chain.end)
            break;

        chain.end += length;
        ++chain.frames;
    }

    if (chain.frames > 0)
    {
        chain.samplesPerFrame = samplesPerFrame (first);

        // An encoder's information frame ("Xing" or "Info") holds no audio.
        if (infoTagOffset (in, start) >= 0)
            --chain.frames;
    }

    return chain;
}

FlacFrame findLastFlacFrame (juce::InputStream& in, int numChannels, int fixedBlockSize, juce::int64 tailBytes)
{
    const auto total = in.getTotalLength();
    const auto start = juce::jmax ((juce::int64) 0, total - tailBytes);
    const auto size = (int) (total - start);
    juce::HeapBlock<unsigned char> bytes ((size_t) size + 16, true);

    if (size <= 0 || ! in.setPosition (start) || in.read (bytes, size) != size)
        return {};

    const auto crc8 = [] (const unsigned char* data, int length)
    {
        unsigned int crc = 0;

        for (int i = 0; i < length; ++i)
        {
            crc ^= data[i];

            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 0x80) != 0 ? ((crc << 1) ^ 0x07) & 0xff : (crc << 1) & 0xff;
        }

        return crc;
    };

    // Scans backwards, so the first valid header found is the last one in the tail; at least six
    // bytes must remain for a header.
    for (int at = size - 6; at >= 0; --at)
    {
        const auto* h = bytes + at;

        if (h[0] != 0xff || (h[1] & 0xfe) != 0xf8)
            continue;

        const int blockCode = h[2] >> 4, rateCode = h[2] & 15, channelCode = h[3] >> 4;
        const int channels = channelCode < 8 ? channelCode + 1 : (channelCode <= 10 ? 2 : 0);

        if (blockCode == 0 || rateCode == 15 || channels != numChannels || (h[3] & 1) != 0 || ((h[3] >> 1) & 7) == 3)
            continue;

        // The frame or sample number, coded like UTF-8 up to 36 bits.
        int pos = 4, extra = 0;
        juce::uint64 number = h[pos];

        if ((number & 0x80) != 0)
        {
            // Counts the one bits after the top bit to learn how many continuation bytes follow.
            // For example, a first byte of 0xE0 gives two, and its low four bits, here 0, become
            // the number's top bits.
            while (extra < 7 && (h[pos] & (0x40 >> extra)) != 0)
                ++extra;

            if (extra == 0 || extra > 6 || at + pos + extra + 4 > size)
                continue;

            number &= (juce::uint64) (0x3f >> extra);
        }

        bool coded = true;

        for (int i = 1; i <= extra; ++i)
        {
            if ((h[pos + i] & 0xc0) != 0x80)
                coded = false;

            number = (number << 6) | (h[pos + i] & 0x3f);
        }

        pos += 1 + extra;

        if (! coded || at + pos + 5 > size)
            continue;

        juce::int64 blockSize = 0;

        // For example, code 3 gives 576 << 1 = 1152 and code 12 gives 256 << 4 = 4096. Codes 6 and
        // 7 instead read the size, less one, from one or two bytes after the number.
        if (blockCode == 1)        blockSize = 192;
        else if (blockCode <= 5)   blockSize = (juce::int64) 576 << (blockCode - 2);
        else if (blockCode == 6)   blockSize = h[pos++] + 1;
        else if (blockCode == 7)   { blockSize = ((h[pos] << 8) | h[pos + 1]) + 1; pos += 2; }
        else                       blockSize = (juce::int64) 256 << (blockCode - 8);

        if (rateCode == 12)                    pos += 1;
        else if (rateCode == 13 || rateCode == 14) pos += 2;

        if (at + pos + 1 > size || crc8 (h, pos) != h[pos])
            continue;

        const bool variable = (h[1] & 1) != 0;
        // A variable-block stream codes the sample number itself; a fixed-block one codes a frame
        // number, so frame 10 with a fixed block of 4096 starts at sample 40960.
        const auto first = variable ? (juce::int64) number : (juce::int64) number * (juce::int64) fixedBlockSize;
        return { start + at, first, blockSize };
    }

    return {};
}

} // namespace corvane::frameScan
