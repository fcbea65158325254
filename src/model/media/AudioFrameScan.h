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

/** The frames an MP3 holds as far as its bytes go: a count its first frame's information tag
    claims cut to the share of the bytes the tag names that is present. `claimed` itself when
    there is no such tag or all its bytes are there. */
juce::int64 mp3FramesHeld (juce::InputStream& in, juce::int64 firstFrame, juce::int64 claimed);

/** The end (first sample number after it) of the last FLAC frame whose header lies in the stream's
    last `tailBytes`, checked by its CRC and channel count; a frame cut short still counts whole.
    `fixedBlockSize` turns the frame numbers of fixed-block streams into sample numbers. -1 when
    no frame header is found there. */
juce::int64 lastFlacFrameEnd (juce::InputStream& in, int numChannels, int fixedBlockSize, juce::int64 tailBytes);

} // namespace corvane::frameScan
