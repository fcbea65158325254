#pragma once

#include "files/KeptThread.h"
#include "model/media/MediaRef.h"
#include "model/media/PlacedAudio.h"

#include <juce_data_structures/juce_data_structures.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace corvane
{

/** The project file: a 512-byte header, the verbatim bytes of every embedded audio file, then two
    equal text regions of which the header's two slots say which one holds the current tree text.

    Every number read from a file is checked before it is used; a header whose sizes do not fit
    the file is invalid, and a slot that does not describe one of the two regions is unreadable. */
class ProjectContainer
{
public:
    struct Slot
    {
        juce::int64 sequence = 0; // 0 or less: empty
        juce::int64 offset = 0;
        juce::int64 length = 0;
        juce::int64 hash = 0;
    };

    struct Header
    {
        bool valid = false;
        juce::int64 mediaLength = 0;
        juce::int64 textCapacity = 0;
        Slot slotA, slotB;
    };

    /** A text handed over piece by piece while it is made. One expected to be long is hashed on
        a thread of its own as the pieces come (and by a maker waiting for its next piece, see
        hashSome), so its hash is ready about when the text is. */
    class HashedText
    {
    public:
        HashedText();
        ~HashedText();

        /** Begins a new text (empty) of about `expectedLength` bytes. */
        void start (size_t expectedLength);

        /** Appends a copy of the bytes. */
        void add (const char* bytes, size_t length);

        /** After start: the text also goes, piece by piece as it is added, into the spare region
            of `file` when it can go in place there, on a thread of its own; saveTextInPlace with
            the same file then has only the last piece, the syncing and the header left. */
        void writeAlongInPlace (const juce::File& file, const std::vector<MediaRef>& media);

        /** For a thread that would otherwise wait while the text is made: hashes a little of
            what was added and is not hashed yet, unless the hasher is at it. True when it did. */
        bool hashSome();

        /** Waits for the hash of all the bytes added (ProjectContainer::hashText of them). */
        juce::int64 finish();

        const char* data() const noexcept { return bytes.data(); }
        size_t size() const noexcept { return bytes.size(); }
        size_t capacity() const noexcept { return bytes.capacity(); }

        /** Lets the room go. */
        void release();

    private:
        friend class ProjectContainer;

        std::string bytes;
        std::mutex lock;
        std::condition_variable hasherWake, writerWake, caughtUp; // each wakes whom it names
        const char* base = nullptr; // of the bytes, as last handed to the hasher and the writer
        size_t published = 0, hashed = 0, written = 0;
        juce::uint64 state = 0;
        bool done = false, finished = true;
        bool hashing = false; // by the hasher or by hashSome, one at a time
        bool writerStopped = false, abandoned = false, takenOver = false;
        bool writerBusy = false; // checking or writing: the region is the writer's meanwhile
        bool hasherWanted = false; // a long text's, not begun yet
        KeptThread hasher, writer;

        struct SpareWrite;
        std::unique_ptr<SpareWrite> spare; // of writeAlongInPlace

        void startHasher();
        void hashPieces();
        void hashNext (std::unique_lock<std::mutex>& guard, size_t count);
        void writePieces (SpareWrite& job);
        size_t writable() const;
        bool threadsCaughtUp() const;
        /** The text is complete: once the writer is through with what it is at, the region is
            the caller's, holding the bytes before the returned position. */
        size_t takeOverWriting();
        void abandonWriting();

        JUCE_DECLARE_NON_COPYABLE (HashedText)
    };

    using Placed = PlacedAudio;
    using MakeTreeText = std::function<juce::String (const std::vector<Placed>&)>;

    static constexpr juce::int64 headerSize = 512;
    static constexpr juce::int64 minTextCapacity = 1048576;
    /** Largest tree text read or written; keeps a damaged length from asking for absurd memory. */
    static constexpr juce::int64 maxTextLength = (juce::int64) 1 << 30;
    static constexpr int streamBufferSize = 16384;
    /** Highest slot sequence a file may hold; a larger one marks the slot as damaged. */
    static constexpr juce::int64 maxSequence = (juce::int64) 1 << 62;

    static bool isContainerFile (const juce::File& file);
    static Header readHeader (const juce::File& file);
    static Slot readSlot (juce::InputStream& in, juce::int64 position);

    /** The slot's text, or an empty block when the slot is empty, out of the stream's range,
        cannot be read in full or fails its hash. */
    static juce::MemoryBlock readSlotText (juce::InputStream& in, const Slot& slot);

    /** 0 for slot A, 1 for slot B, -1 when neither is readable (or the header is invalid). */
    static int chooseSlot (const juce::File& file, const Header& header);
    static int chooseSlot (juce::InputStream& in, const Header& header);

    static bool writeHeader (juce::OutputStream& out, const Header& header);
    static bool writeSlot (juce::OutputStream& out, juce::int64 position, const Slot& slot);

    /** Writes the whole container to a temporary file beside the target and then puts it in the
        target's place. `makeTreeText` is called once, after the media are placed and before
        anything is written; an empty text fails without touching any file. A symbolic link is
        followed to its file, whose permissions the new file keeps; a read-only file is refused. */
    static bool write (const juce::File& target, const std::vector<MediaRef>& media,
                       const MakeTreeText& makeTreeText);

    static bool canUpdateInPlace (const juce::File& file, const std::vector<MediaRef>& media,
                                  juce::int64 textLength);

    /** Writes the text into the spare region and makes its slot current. */
    static bool updateTextInPlace (const juce::File& file, const juce::String& text);

    /** canUpdateInPlace and updateTextInPlace in one: the header is read once, the current slot
        is found reading each slot at most once, and the text is hashed once. */
    static bool saveTextInPlace (const juce::File& file, const std::vector<MediaRef>& media,
                                 const char* text, size_t length);

    /** The same for a complete HashedText, whose hash the header gets. Its bytes are kept as
        the text last written when the save succeeds (the text is left empty then). A text written
        along (writeAlongInPlace) is not written again: this takes over from the writer, writes
        what it has not and syncs; its checks or a write failing fail the save as here. */
    static bool saveTextInPlace (const juce::File& file, const std::vector<MediaRef>& media, HashedText& text);

    static juce::String getTempFileName (const juce::File& target);

    /** Deletes the temporary file a crashed full write left beside the (existing) target. */
    static bool removeStaleTempFile (const juce::File& target);
    static juce::int64 hashText (const char* bytes, size_t length) noexcept;
};

/** The tree of a container's current slot, or an invalid tree. */
juce::ValueTree readProjectContainerTree (const juce::File& file);

/** The project tree of a container or of an older plain-XML project; an invalid tree otherwise. */
juce::ValueTree readProjectTree (const juce::File& file);

} // namespace corvane
