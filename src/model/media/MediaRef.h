#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace corvane
{

/** Names the bytes of one audio file: a stretch of the project file (embedded) or a file outside
    the project (external). Paths are full paths; an empty path means "none".
    After a full save an embedded reference keeps its external path as well. */
struct MediaRef
{
    juce::Uuid id;              // equal ids share one decoded audio
    juce::String name;          // display name, normally the file name without extension
    juce::String containerPath; // the project file holding the bytes; empty for external audio
    juce::int64 offset = 0;     // absolute byte offset in the container file
    juce::int64 length = 0;     // byte count in the container file; 0 for external audio
    juce::String externalPath;  // the audio file outside the project; may be empty or missing

    /** True when the length is at least 1 and the container path is not empty. */
    bool isEmbedded() const noexcept;

    juce::File getContainerFile() const;
    juce::File getExternalFile() const;

    /** The audio's bytes: for embedded audio a stream over [offset, offset + length) of the
        container file, starting at the range's first byte; for external audio the file itself.
        Null when nothing can be opened (or the range is unusable). */
    std::unique_ptr<juce::InputStream> createInputStream() const;

    /** Embedded: the length. External: the file's size when it exists and is not a folder. Else 0. */
    juce::int64 getByteLength() const;
};

} // namespace corvane
