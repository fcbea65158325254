#pragma once

#include <juce_core/juce_core.h>

/** Where the audio frames of a compressed stream lie, told from their headers alone without
    decoding them: so a format is recognised by more than a sync word, and a decoder is never
    handed the garbage or the tag after a stream's last frame. */
namespace corvane::frameScan
{

/** Length in bytes of the MPEG audio frame whose header these four bytes are; 0 when they are
    no header (free-format streams included). */
int mpegFrameLength (const unsigned char* header) noexcept;

/** The samples one MPEG audio frame decodes to, per channel, from its header: 384 for layer I,
    576 for layer III of MPEG-2 and 2.5, 1152 otherwise. */
int samplesPerFrame (const unsigned char* header) noexcept;

/** Where MPEG audio starts at `start` or within `slack` bytes after it, or -1: a frame header
    followed by a second one of the same kind where the first ends (or the stream's end), so that
    text or noise that merely begins with a sync word is not taken for audio. */
juce::int64 findMpegFrames (juce::InputStream& in, juce::int64 start, int slack);

/** Where the first MPEG frame's information tag ("Xing" or "Info", as encoders write it) starts,
    or -1 when that frame has none. */
juce::int64 infoTagOffset (juce::InputStream& in, juce::int64 firstFrame);

/** The chain of whole MPEG frames that starts at `start`, each header where the frame before it
    ends: what follows the last whole frame (a frame cut short, a tag, garbage) is left out. */
struct MpegChain
{
    juce::int64 end = 0;      // the byte after the last whole frame
    juce::int64 frames = 0;   // frames of audio (an information frame not counted)
    int samplesPerFrame = 0;  // what each frame decodes to
};

/** Follows the chain's headers, reading its bytes once. */
MpegChain followMpegFrames (juce::InputStream& in, juce::int64 start);

/** The samples an MP3 decodes to, told before decoding it: the frame count its first frame's
    information tag claims when every byte the tag names is there, else its whole frames counted,
    each holding what its MPEG version and layer decode to. */
juce::int64 mp3SamplesHeld (juce::InputStream& in, juce::int64 firstFrame);

/** A FLAC frame found from its header: where the header starts, the first sample number it
    holds and how many samples it holds. */
struct FlacFrame
{
    juce::int64 position = -1;   // -1: no frame found
    juce::int64 firstSample = 0;
    juce::int64 blockSize = 0;
};

/** The last FLAC frame whose header lies in the stream's last `tailBytes`, checked by its CRC and
    channel count. Whether the frame itself is whole is not told: only decoding it tells.
    `fixedBlockSize` turns the frame numbers of fixed-block streams into sample numbers. */
FlacFrame findLastFlacFrame (juce::InputStream& in, int numChannels, int fixedBlockSize, juce::int64 tailBytes);

} // namespace corvane::frameScan
