#include "files/ProjectContainer.h"
#include "files/FileWriteSteps.h"
#include "files/ProjectXml.h"
#include "files/TextHash.h"
#include "model/media/ContainerLayout.h"
#include "platform/FileIo.h"
#include "platform/FileScan.h"
#include "platform/MemoryPages.h"

#include <cstring>
#include <condition_variable>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>
#include <string>
#include <thread>

namespace corvane
{

namespace
{
    using Step = fileWriting::Step;
    using platform::CheckedFileOutput;

    // FNV-1a with the standard 64-bit prime and our own offset basis.
    constexpr juce::uint64 hashBasis = 0x436f7276616e6521ULL;
    constexpr juce::uint64 hashPrime = textHash::prime;
    using textHash::hashBytes;

    // A zero byte leaves the XOR step unchanged, so a run of n of them multiplies by prime^n: a
    // hole of a gibibyte costs some thirty multiplications.
    juce::uint64 hashZeros (juce::uint64 h, juce::int64 count) noexcept
    {
        for (auto power = hashPrime; count > 0; count >>= 1, power *= power)
            if ((count & 1) != 0)
                h *= power;

        return h;
    }

    constexpr juce::int64 slotAPosition = 32;
    constexpr juce::int64 slotBPosition = 64;
    constexpr int headerFieldsSize = 96;
    constexpr int textWritePiece = 1 << 20;
    constexpr size_t hashAsideLength = 256 * 1024;
    constexpr size_t hashSomeLength = 16 * 1024;
    constexpr size_t spareWritePiece = 256 * 1024;
    constexpr size_t prefaultLength = 16 << 20;

    static_assert (ProjectContainer::headerSize == containerLayout::headerSize);

    juce::int64 readInt64 (juce::InputStream& in)
    {
        char bytes[8] = {};

        if (in.read (bytes, 8) != 8)
            return 0;

        return (juce::int64) juce::ByteOrder::littleEndianInt64 (bytes);
    }

    bool writeInt64 (juce::OutputStream& out, juce::int64 value)
    {
        return fileWriting::allowStep (Step::writeHeader) && out.writeInt64 (value);
    }

    bool seekTo (juce::OutputStream& out, juce::int64 position)
    {
        return fileWriting::allowStep (Step::seek) && out.setPosition (position)
            && out.getPosition() == position;
    }

    bool writeBytes (juce::OutputStream& out, const void* data, size_t size)
    {
        return fileWriting::allowStep (Step::writeBytes) && out.write (data, size);
    }

    std::unique_ptr<CheckedFileOutput> openForWriting (const juce::File& file, CheckedFileOutput::Open how)
    {
        return fileWriting::openChecked (file, how, ProjectContainer::streamBufferSize);
    }

    // A sequence past the range the writer ever reaches is damage, not a newer slot: trusting it
    // would make the next one overflow.
    bool isUsableSequence (juce::int64 sequence)
    {
        return sequence > 0 && sequence <= ProjectContainer::maxSequence;
    }

    juce::int64 regionAStart (const ProjectContainer::Header& h) { return ProjectContainer::headerSize + h.mediaLength; }
    juce::int64 regionBStart (const ProjectContainer::Header& h) { return regionAStart (h) + h.textCapacity; }

    // A slot only counts when it describes text inside one of the two regions.
    bool slotFitsRegions (const ProjectContainer::Header& header, const ProjectContainer::Slot& slot)
    {
        return isUsableSequence (slot.sequence)
            && (slot.offset == regionAStart (header) || slot.offset == regionBStart (header))
            && slot.length > 0 && slot.length <= header.textCapacity;
    }

    juce::int64 finishHash (juce::uint64 h) noexcept { return (juce::int64) (h & 0x7fffffffffffffffULL); }

    // The text this process last put into a slot, with that slot's record. A slot found with the
    // same record is checked by comparing its bytes with these: equal bytes have the recorded hash,
    // so only a difference costs the hashing.
    struct KnownText
    {
        std::mutex lock;
        ProjectContainer::Slot slot;
        std::string bytes;
    };

    KnownText& knownText()
    {
        static KnownText known;
        return known;
    }

    void rememberText (const ProjectContainer::Slot& slot, const char* text, size_t length)
    {
        auto& known = knownText();
        const std::lock_guard<std::mutex> guard (known.lock);
        known.slot = slot;
        known.bytes.assign (text, length);
    }

    // The same with bytes that are taken over (swapped) instead of copied.
    void rememberText (const ProjectContainer::Slot& slot, std::string& text)
    {
        auto& known = knownText();
        const std::lock_guard<std::mutex> guard (known.lock);
        known.slot = slot;
        known.bytes.swap (text);
    }

    bool sameRecord (const ProjectContainer::Slot& a, const ProjectContainer::Slot& b)
    {
        return a.sequence == b.sequence && a.offset == b.offset && a.length == b.length && a.hash == b.hash;
    }

    constexpr int slotReadPiece = 1 << 18;

    // What readSlotText accepts, read in pieces instead of whole: the slot fits the regions and
    // the stream, its bytes are all there, and they have the slot's hash.
    bool slotIsWhole (juce::InputStream& in, const ProjectContainer::Header& header, const ProjectContainer::Slot& slot)
    {
        const auto total = in.getTotalLength();

        if (! slotFitsRegions (header, slot) || slot.length > ProjectContainer::maxTextLength
            || slot.offset < ProjectContainer::headerSize || total < 0 || slot.offset > total - slot.length
            || ! in.setPosition (slot.offset))
            return false;

        auto& known = knownText();
        const std::lock_guard<std::mutex> guard (known.lock);
        const auto* expected = sameRecord (known.slot, slot) && (juce::int64) known.bytes.size() == slot.length
                                 ? known.bytes.data() : nullptr;

        juce::HeapBlock<char> buffer ((size_t) juce::jmin ((juce::int64) slotReadPiece, slot.length));
        auto h = hashBasis;
        juce::int64 done = 0;

        while (done < slot.length)
        {
            const auto piece = (int) juce::jmin ((juce::int64) slotReadPiece, slot.length - done);

            if (in.read (buffer.get(), piece) != piece)
                return false;

            if (expected != nullptr && std::memcmp (buffer.get(), expected + done, (size_t) piece) != 0)
            {
                h = hashBytes (h, expected, (size_t) done); // the equal part, hashed after all
                expected = nullptr;
            }

            if (expected == nullptr)
                h = hashBytes (h, buffer.get(), (size_t) piece);

            done += piece;
        }

        return expected != nullptr || finishHash (h) == slot.hash;
    }

    juce::String nameForPlaced (const MediaRef& ref)
    {
        if (ref.name.isNotEmpty())
            return ref.name;

        return ref.getExternalFile().getFileNameWithoutExtension();
    }

    constexpr juce::int64 copyPiece = 1 << 20;

    bool copyExactly (juce::InputStream& source, juce::OutputStream& out, juce::int64 length)
    {
        juce::HeapBlock<char> buffer ((size_t) copyPiece);

        while (length > 0)
        {
            // Large pieces that end on a piece boundary of the file (the first one shorter): the
            // page cache keeps the file in blocks as large as the pieces and as aligned as their
            // offsets, and small or straddling blocks slow every later read of it.
            const auto toBoundary = copyPiece - out.getPosition() % copyPiece;
            const auto chunk = (int) juce::jmin (length, toBoundary);
            const auto got = source.read (buffer.get(), chunk);

            if (got <= 0 || ! writeBytes (out, buffer.get(), (size_t) got))
                return false;

            length -= got;
        }

        return true;
    }

    std::unique_ptr<juce::InputStream> openSource (const MediaRef& ref)
    {
        if (! fileWriting::allowStep (Step::openFile))
            return {};

        return ref.createInputStream();
    }

    // Writes everything but the header's final placement into the temporary file.
    bool writeContainerBody (CheckedFileOutput& out, const std::vector<MediaRef>& media,
                             const std::vector<ProjectContainer::Placed>& placed,
                             const juce::String& text, const ProjectContainer::Header& header)
    {
        if (! seekTo (out, ProjectContainer::headerSize))
            return false;

        for (size_t i = 0; i < placed.size(); ++i)
        {
            const auto& entry = placed[i];

            if (entry.length <= 0)
                continue;

            auto source = openSource (media[i]);

            if (source == nullptr)
                return false;

            if (out.getPosition() != entry.offset && ! seekTo (out, entry.offset))
                return false;

            if (! copyExactly (*source, out, entry.length))
                return false;
        }

        const auto textStart = regionAStart (header);

        if (! seekTo (out, textStart)
            || ! writeBytes (out, text.toRawUTF8(), text.getNumBytesAsUTF8()))
            return false;

        const char zero = 0;

        if (! seekTo (out, regionBStart (header) + header.textCapacity - 1)
            || ! writeBytes (out, &zero, 1))
            return false;

        // The header goes last, after the rest is on the device: a file cut short before it
        // has no magic and is never mistaken for a project.
        if (! fileWriting::flushToDevice (out))
            return false;

        return ProjectContainer::writeHeader (out, header) && fileWriting::flushToDevice (out);
    }

    std::unique_ptr<juce::InputStream> openForReading (const juce::File& file)
    {
        return platform::openRegularFile (file);
    }
}

//==============================================================================
bool ProjectContainer::isContainerFile (const juce::File& file)
{
    auto in = openForReading (file);

    if (in == nullptr || in->getTotalLength() < headerSize)
        return false;

    char magic[12] = {};

    return in->read (magic, 12) == 12
        && std::memcmp (magic, containerLayout::magic, (size_t) containerLayout::magicLength) == 0;
}

ProjectContainer::Slot ProjectContainer::readSlot (juce::InputStream& in, juce::int64 position)
{
    Slot slot;

    if (! in.setPosition (position))
        return slot;

    slot.sequence = readInt64 (in);
    slot.offset = readInt64 (in);
    slot.length = readInt64 (in);
    slot.hash = readInt64 (in);
    return slot;
}

namespace
{
    // The header's fields come in one read; the sizes in them must fit the stream.
    ProjectContainer::Header readHeaderOf (juce::InputStream& stream)
    {
        char fields[headerFieldsSize] = {};
        const auto total = stream.getTotalLength();

        if (total < ProjectContainer::headerSize || ! stream.setPosition (0)
            || stream.read (fields, headerFieldsSize) != headerFieldsSize
            || std::memcmp (fields, containerLayout::magic, (size_t) containerLayout::magicLength) != 0
            || juce::ByteOrder::littleEndianInt (fields + 12) != (juce::uint32) containerLayout::version)
            return {};

        juce::MemoryInputStream in (fields, sizeof (fields), false);
        ProjectContainer::Header header;
        in.setPosition (16);
        header.mediaLength = readInt64 (in);
        header.textCapacity = readInt64 (in);

        // Sizes come from the file: they must be non-negative and fit inside it.
        const auto afterHeader = total - ProjectContainer::headerSize;

        if (header.mediaLength < 0 || header.textCapacity < 0
            || header.mediaLength > afterHeader
            || header.textCapacity > (afterHeader - header.mediaLength) / 2)
            return {};

        header.slotA = ProjectContainer::readSlot (in, slotAPosition);
        header.slotB = ProjectContainer::readSlot (in, slotBPosition);
        header.valid = true;
        return header;
    }
}

ProjectContainer::Header ProjectContainer::readHeader (const juce::File& file)
{
    auto stream = openForReading (file);
    return stream != nullptr ? readHeaderOf (*stream) : Header {};
}

juce::MemoryBlock ProjectContainer::readSlotText (juce::InputStream& in, const Slot& slot)
{
    const auto total = in.getTotalLength();

    if (! isUsableSequence (slot.sequence) || slot.length <= 0 || slot.length > maxTextLength
        || slot.offset < headerSize || total < 0 || slot.offset > total - slot.length)
        return {};

    if (! in.setPosition (slot.offset))
        return {};

    juce::MemoryBlock bytes ((size_t) slot.length);

    if (in.read (bytes.getData(), (int) slot.length) != (int) slot.length)
        return {};

    if (hashText (static_cast<const char*> (bytes.getData()), bytes.getSize()) != slot.hash)
        return {};

    return bytes;
}

int ProjectContainer::chooseSlot (const juce::File& file, const Header& header)
{
    if (! header.valid)
        return -1;

    auto in = openForReading (file);
    return in != nullptr ? chooseSlot (*in, header) : -1;
}

int ProjectContainer::chooseSlot (juce::InputStream& in, const Header& header)
{
    if (! header.valid)
        return -1;

    // The newer readable slot wins (A on a tie), so once the newer one reads whole the older one
    // need not be read at all.
    const auto readable = [&] (const Slot& slot) { return slotIsWhole (in, header, slot); };

    if (header.slotB.sequence > header.slotA.sequence)
        return readable (header.slotB) ? 1 : readable (header.slotA) ? 0 : -1;

    return readable (header.slotA) ? 0 : readable (header.slotB) ? 1 : -1;
}

bool ProjectContainer::writeSlot (juce::OutputStream& out, juce::int64 position, const Slot& slot)
{
    return seekTo (out, position)
        && writeInt64 (out, slot.sequence)
        && writeInt64 (out, slot.offset)
        && writeInt64 (out, slot.length)
        && writeInt64 (out, slot.hash);
}

bool ProjectContainer::writeHeader (juce::OutputStream& out, const Header& header)
{
    char magic[12] = {};
    std::memcpy (magic, containerLayout::magic, (size_t) containerLayout::magicLength);

    return seekTo (out, 0)
        && fileWriting::allowStep (Step::writeHeader) && out.write (magic, sizeof (magic))
        && fileWriting::allowStep (Step::writeHeader) && out.writeInt (containerLayout::version)
        && writeInt64 (out, header.mediaLength)
        && writeInt64 (out, header.textCapacity)
        && writeSlot (out, slotAPosition, header.slotA)
        && writeSlot (out, slotBPosition, header.slotB);
}

juce::String ProjectContainer::getTempFileName (const juce::File& target)
{
    return platform::hiddenSiblingName (target.getFileName(), ".writing");
}

juce::int64 ProjectContainer::hashText (const char* bytes, size_t length) noexcept
{
    return finishHash (hashBytes (hashBasis, bytes, length));
}

bool ProjectContainer::removeStaleTempFile (const juce::File& target)
{
    const auto file = platform::resolveLinks (target);

    if (file.getFullPathName().isEmpty())
        return false;

    const auto temp = file.getSiblingFile (getTempFileName (file));

    // Only while the project file itself is there: otherwise the temporary file may be the one
    // copy of the project, and the next full write puts it back. Only a regular file is ours to
    // clear; anything else at the name is left for the user (see describeSaveFailure).
    if (platform::kindOfEntry (temp) != platform::EntryKind::regularFile || ! platform::isRegularFile (file))
        return false;

    return platform::clearStaleTempFile (temp);
}

bool ProjectContainer::write (const juce::File& linkOrTarget, const std::vector<MediaRef>& media,
                              const MakeTreeText& makeTreeText)
{
    // Written to the file a link names: replacing the link itself would leave the real file
    // holding the old project.
    const auto target = platform::resolveLinks (linkOrTarget);

    if (target.getFullPathName().isEmpty() || makeTreeText == nullptr
        || platform::isReadOnlyFile (target) || target.isDirectory())
        return false;

    // 1. Place the media.
    std::vector<Placed> placed;
    placed.reserve (media.size());
    juce::int64 position = headerSize;

    for (const auto& ref : media)
    {
        const auto length = juce::jmax ((juce::int64) 0, ref.getByteLength());

        if (length > std::numeric_limits<juce::int64>::max() - position)
            return false;

        placed.push_back ({ ref.id, nameForPlaced (ref), length > 0 ? position : 0, length });
        position += length;
    }

    const auto mediaLength = position - headerSize;

    // 2. Ask for the text now that the media have their places.
    const auto text = makeTreeText (placed);
    const auto textLength = (juce::int64) text.getNumBytesAsUTF8();

    if (textLength == 0 || textLength > maxTextLength)
        return false;

    Header header;
    header.valid = true;
    header.mediaLength = mediaLength;
    header.textCapacity = juce::jmax (2 * textLength, minTextCapacity);
    header.slotA = { 1, headerSize + mediaLength, textLength, hashText (text.toRawUTF8(), (size_t) textLength) };

    if (header.textCapacity > (std::numeric_limits<juce::int64>::max() - position) / 2)
        return false;

    const auto temp = target.getSiblingFile (getTempFileName (target));
    const bool targetExisted = target.exists();
    const auto keptPermissions = platform::getPermissions (target);

    // A leftover regular file is only ever a copy of the project when the target is gone; in
    // that case keep it by putting it back in the target's place before writing anew. Anything
    // else at the name (a folder, a link, a pipe) is not ours: the save fails and leaves it be.
    switch (platform::kindOfEntry (temp))
    {
        case platform::EntryKind::missing:
            break;

        case platform::EntryKind::regularFile:
            if (! targetExisted && chooseSlot (temp, readHeader (temp)) >= 0)
            {
                if (! fileWriting::replaceFileAtomically (temp, target))
                    return false;
            }
            else if (! platform::clearStaleTempFile (temp))
            {
                return false;
            }
            break;

        case platform::EntryKind::other:
        default:
            return false;
    }

    bool written = false;

    {
        // Made new: a name someone took since the look above fails the save.
        auto out = openForWriting (temp, CheckedFileOutput::Open::freshFile);

        if (out == nullptr)
            return false;

        // The new file gets the old one's permissions before any byte of the project is in it.
        written = (keptPermissions < 0 || out->setPermissions (keptPermissions))
               && writeContainerBody (*out, media, placed, text, header);
    }

    if (written && fileWriting::replaceFileAtomically (temp, target))
    {
        rememberText (header.slotA, text.toRawUTF8(), (size_t) textLength);

        // The new file is in place either way; this only makes the rename itself durable.
        fileWriting::syncFolder (target.getParentDirectory());
        return true;
    }

    // The temporary file is not needed while the target still holds the project.
    if (! written || target.exists())
        platform::clearStaleTempFile (temp);

    return false;
}

namespace
{
    // Every embedded audio lies in this file's media area and together they fill it: the text
    // regions after it stay where they are.
    bool mediaFillArea (const juce::File& file, const ProjectContainer::Header& header,
                        const std::vector<MediaRef>& media)
    {
        const auto mediaEnd = ProjectContainer::headerSize + header.mediaLength;
        juce::int64 embeddedTotal = 0;

        for (const auto& ref : media)
        {
            if (ref.isEmbedded())
            {
                // juce::File equality follows the platform's own case rule for paths.
                if (ref.getContainerFile() != file
                    || ! containerLayout::isInsideMediaArea (ref.offset, ref.length, mediaEnd))
                    return false;

                embeddedTotal += ref.length; // each term is inside the media area: no overflow

                if (embeddedTotal > header.mediaLength)
                    return false;
            }
            else if (ref.getByteLength() != 0)
            {
                return false;
            }
        }

        return embeddedTotal == header.mediaLength;
    }

    void restoreHeader (const juce::File& file, const ProjectContainer::Header& header)
    {
        if (auto out = openForWriting (file, CheckedFileOutput::Open::existingContent))
            if (ProjectContainer::writeHeader (*out, header))
                fileWriting::flushToDevice (*out);
    }

    // A text written into the region that is not current, then made current by the header. The
    // current region stays whole until the header points away from it.
    class SpareRegionWrite
    {
    public:
        /** The checks and the opening, before any byte is written: false when the text cannot go
            into the file in place. */
        bool begin (const juce::File& fileToWrite, const ProjectContainer::Header& fileHeader, int currentSlot)
        {
            file = fileToWrite;
            header = fileHeader;
            current = currentSlot;

            // Bytes written in place would change every other name of the file too (a snapshot
            // made of hard links, say): a full write replaces this name alone.
            if (current < 0 || platform::isReadOnlyFile (file) || platform::hasOtherNames (file))
                return false;

            // Only sequences in range count (a damaged slot's may be anything); at the end of the
            // range a full write starts again from 1.
            const auto usable = [] (const ProjectContainer::Slot& slot) { return isUsableSequence (slot.sequence) ? slot.sequence : 0; };
            sequence = juce::jmax (usable (header.slotA), usable (header.slotB)) + 1;

            if (sequence > ProjectContainer::maxSequence)
                return false;

            out = openForWriting (file, CheckedFileOutput::Open::existingContent);

            if (out == nullptr)
                return false;

            offset = current == 1 ? regionAStart (header) : regionBStart (header);
            return seekTo (*out, offset);
        }

        /** The text's next bytes; false when they would not fit the region or the write fails. */
        bool write (const char* bytes, size_t count)
        {
            if ((juce::int64) count > header.textCapacity - length || ! writeBytes (*out, bytes, count))
                return false;

            length += (juce::int64) count;
            return true;
        }

        /** Lets the device start on the bytes written since the last call. */
        void startWriteBack()
        {
            out->startWriteBack (offset + writeBackFrom);
            writeBackFrom = length;
        }

        bool sync() { return length > 0 && fileWriting::flushToDevice (*out); }

        juce::int64 getLength() const noexcept { return length; }
        const juce::File& getFile() const noexcept { return file; }

        /** Once the text is on the device: the header points at it. A failure must leave the file
            holding the old project; the new header may be in the file although its write or sync
            failed, so the old one goes back (both texts stay whole either way, so the device holds
            one complete project or the other). */
        bool commit (juce::int64 hash, ProjectContainer::Slot& written)
        {
            const auto oldHeader = header;
            auto& slot = current == 1 ? header.slotA : header.slotB;
            slot = { sequence, offset, length, hash };

            if (ProjectContainer::writeHeader (*out, header) && fileWriting::flushToDevice (*out))
            {
                written = slot;
                return true;
            }

            out.reset();
            restoreHeader (file, oldHeader);
            return false;
        }

    private:
        juce::File file;
        ProjectContainer::Header header;
        int current = -1;
        juce::int64 sequence = 0, offset = 0, length = 0, writeBackFrom = 0;
        std::unique_ptr<CheckedFileOutput> out;
    };

    // Writes the text into the region that is not current and makes its slot current.
    // A staged text brings its hash, worked out while it was made.
    bool writeTextInPlace (const juce::File& file, const ProjectContainer::Header& header, int current,
                           const char* text, size_t length, ProjectContainer::HashedText* staged = nullptr,
                           ProjectContainer::Slot* written = nullptr)
    {
        SpareRegionWrite region;

        if (current < 0 || length == 0 || header.textCapacity < (juce::int64) length
            || ! region.begin (file, header, current))
            return false;

        // The hash goes only into the header, written once the text is on the device. The byte
        // by byte hash of a long text takes about as long as the device, so it runs beside the
        // write and the sync; a short one is hashed piece by piece as it is written.
        std::future<juce::uint64> hashAside;

        if (staged == nullptr && length >= hashAsideLength)
        {
            try
            {
                hashAside = std::async (std::launch::async, [text, length] { return hashBytes (hashBasis, text, length); });
            }
            catch (const std::system_error&) {} // no thread to be had: hashed here
        }

        auto h = hashBasis;

        for (size_t done = 0; done < length;)
        {
            const auto piece = juce::jmin (length - done, (size_t) textWritePiece);

            if (staged == nullptr && ! hashAside.valid())
                h = hashBytes (h, text + done, piece);

            if (! region.write (text + done, piece))
                return false;

            done += piece;
        }

        const bool synced = region.sync();

        if (hashAside.valid())
            h = hashAside.get();

        const auto hash = staged != nullptr ? staged->finish() : finishHash (h);
        ProjectContainer::Slot slot;

        if (! synced || ! region.commit (hash, slot))
            return false;

        if (staged == nullptr)
            rememberText (slot, text, length);

        if (written != nullptr)
            *written = slot;

        return true;
    }
}

bool ProjectContainer::canUpdateInPlace (const juce::File& file, const std::vector<MediaRef>& media,
                                         juce::int64 textLength)
{
    const auto header = readHeader (file);

    if (! header.valid || textLength <= 0 || header.textCapacity < textLength
        || chooseSlot (file, header) < 0)
        return false;

    return mediaFillArea (file, header, media);
}

bool ProjectContainer::updateTextInPlace (const juce::File& file, const juce::String& text)
{
    const auto header = readHeader (file);
    return writeTextInPlace (file, header, chooseSlot (file, header), text.toRawUTF8(), text.getNumBytesAsUTF8());
}

namespace
{
    // The header and the current slot, read through one opening of the file; -1 when the text
    // cannot go in place.
    int findCurrentSlot (const juce::File& file, const std::vector<MediaRef>& media, size_t length,
                         ProjectContainer::Header& header)
    {
        auto in = openForReading (file);

        if (in == nullptr)
            return -1;

        header = readHeaderOf (*in);

        if (! header.valid || length == 0 || header.textCapacity < (juce::int64) length
            || ! mediaFillArea (file, header, media))
            return -1;

        return ProjectContainer::chooseSlot (*in, header);
    }
}

bool ProjectContainer::saveTextInPlace (const juce::File& file, const std::vector<MediaRef>& media,
                                        const char* text, size_t length)
{
    Header header;
    const auto current = findCurrentSlot (file, media, length, header);
    return current >= 0 && writeTextInPlace (file, header, current, text, length);
}

struct ProjectContainer::HashedText::SpareWrite
{
    juce::File file;
    std::vector<MediaRef> media;
    SpareRegionWrite region;
    bool failed = false;       // the checks or a write; the region is not to be used
    std::exception_ptr thrown; // by the writing, passed on to the saving thread
};

bool ProjectContainer::saveTextInPlace (const juce::File& file, const std::vector<MediaRef>& media, HashedText& text)
{
    Slot written;

    if (text.spare != nullptr)
    {
        // Written along: this thread writes what is left, syncs and writes the header itself.
        // Handing those back and forth between threads would cost a wake-up each.
        const auto job = std::move (text.spare);
        const auto from = text.takeOverWriting();

        // The writer is let go: it touches the job no more, and has ended before the job does.
        const struct Joined { KeptThread& writer; ~Joined() { if (writer.joinable()) writer.join(); } } joined { text.writer };

        if (job->thrown != nullptr)
            std::rethrow_exception (job->thrown);

        jassert (job->region.getFile() == file);

        if (job->failed || job->region.getFile() != file || (juce::int64) from != job->region.getLength())
            return false;

        for (auto at = from; at < text.size(); at += spareWritePiece)
            if (! job->region.write (text.data() + at, juce::jmin (spareWritePiece, text.size() - at)))
                return false;

        if (! job->region.sync())
            return false;

        const auto hash = text.finish();

        if (job->region.getLength() != (juce::int64) text.size() || ! job->region.commit (hash, written))
            return false;
    }
    else
    {
        Header header;
        const auto current = findCurrentSlot (file, media, text.size(), header);

        if (current < 0 || ! writeTextInPlace (file, header, current, text.data(), text.size(), &text, &written))
            return false;
    }

    // The bytes themselves become the text known to be in the slot: no copy of them.
    rememberText (written, text.bytes);
    text.bytes.clear();
    return true;
}

//==============================================================================
ProjectContainer::HashedText::HashedText() = default;

ProjectContainer::HashedText::~HashedText()
{
    abandonWriting();
    finish();
}

void ProjectContainer::HashedText::start (size_t expectedLength)
{
    abandonWriting();
    spare.reset();
    finish();
    bytes.clear();
    state = hashBasis;
    base = bytes.data();
    published = hashed = written = 0;
    done = false;
    hashing = false;
    finished = false;

    hasherWanted = false;

    if (expectedLength < hashAsideLength)
        return;

    // Room for the whole text up front: growing it means waiting for the hasher first.
    bytes.reserve (expectedLength + expectedLength / 8);
    base = bytes.data();

    // Begun with the first bytes, or after the writer: of two threads woken back to back, the
    // second can be put on the core the first is about to take and wait there for a time slice,
    // and the writer has the longer way to go (the check of the current slot) before the text
    // needs it.
    hasherWanted = true;
}

void ProjectContainer::HashedText::startHasher()
{
    if (! hasherWanted)
        return;

    hasherWanted = false;

    try
    {
        hasher = KeptThread ([this] { hashPieces(); });
    }
    catch (const std::system_error&) {} // no thread to be had: hashed in finish
}

void ProjectContainer::HashedText::writeAlongInPlace (const juce::File& file, const std::vector<MediaRef>& media)
{
    jassert (! finished && ! writer.joinable());

    if (finished || writer.joinable())
        return;

    spare = std::make_unique<SpareWrite>();
    spare->file = file;
    spare->media = media;

    {
        const std::lock_guard<std::mutex> guard (lock);
        base = bytes.data();
        published = bytes.size();
        written = 0;
        writerStopped = abandoned = takenOver = false;
        writerBusy = true; // with the checks, until it first waits for the text
    }

    try
    {
        writer = KeptThread ([this, job = spare.get()] { writePieces (*job); });
    }
    catch (const std::system_error&)
    {
        spare.reset(); // no thread to be had: written once the text is made
        const std::lock_guard<std::mutex> guard (lock);
        writerBusy = false;
    }

    startHasher();
}

// The writer takes whole pieces of a fixed size, and the saving thread the rest once the text is
// complete: the writes into the file are the same however the text was handed over and however
// fast.
size_t ProjectContainer::HashedText::writable() const
{
    return published - published % spareWritePiece;
}

bool ProjectContainer::HashedText::threadsCaughtUp() const
{
    return (! hasher.joinable() || hashed == published)
        && (! writer.joinable() || writerStopped || written == writable());
}

void ProjectContainer::HashedText::add (const char* piece, size_t length)
{
    jassert (! finished);

    if (length == 0)
        return;

    startHasher();
    const bool followed = hasher.joinable() || writer.joinable();

    if (length > bytes.capacity() - bytes.size())
    {
        // The threads read only what they were handed; they must be through with it before the
        // bytes move.
        if (followed)
        {
            std::unique_lock<std::mutex> guard (lock);
            caughtUp.wait (guard, [this] { return threadsCaughtUp(); });
        }

        bytes.reserve (juce::jmax (bytes.capacity() * 2, bytes.size() + length));
    }

    bytes.append (piece, length);

    if (followed)
    {
        bool moreToWrite;

        {
            const std::lock_guard<std::mutex> guard (lock);
            const auto writableBefore = writable();
            base = bytes.data();
            published = bytes.size();
            moreToWrite = writable() != writableBefore;
        }

        // Waking a thread costs this one a system call: the writer only once a whole piece
        // is there.
        hasherWake.notify_one();

        if (moreToWrite)
            writerWake.notify_one();
    }
}

void ProjectContainer::HashedText::hashPieces()
{
    std::unique_lock<std::mutex> guard (lock);

    for (;;)
    {
        hasherWake.wait (guard, [this] { return ! hashing && (hashed < published || done); });

        if (hashed == published)
            return; // done

        hashNext (guard, published - hashed);
    }
}

// The next `count` bytes, hashed with the lock let go; `hashing` keeps the other hashing thread
// out meanwhile, so the bytes are hashed in order.
void ProjectContainer::HashedText::hashNext (std::unique_lock<std::mutex>& guard, size_t count)
{
    hashing = true;
    const auto* from = base + hashed;
    const auto before = state;
    guard.unlock();
    const auto after = hashBytes (before, from, count);
    guard.lock();
    state = after;
    hashed += count;
    hashing = false;
    hasherWake.notify_one(); // waiting for its turn after hashSome
    caughtUp.notify_all();
}

bool ProjectContainer::HashedText::hashSome()
{
    std::unique_lock<std::mutex> guard (lock);

    if (! hasher.joinable() || hashing || hashed == published)
        return false;

    // Small, so that the caller soon looks again at what it waits for.
    hashNext (guard, juce::jmin (published - hashed, hashSomeLength));
    return true;
}

void ProjectContainer::HashedText::writePieces (SpareWrite& job)
{
    try
    {
        // The text's length is not known yet: each piece is checked against the region instead.
        ProjectContainer::Header header;
        const auto current = findCurrentSlot (job.file, job.media, 1, header);
        bool ok = job.region.begin (job.file, header, current);

        std::unique_lock<std::mutex> guard (lock);

        while (ok)
        {
            writerBusy = false;
            caughtUp.notify_all();
            writerWake.wait (guard, [this] { return abandoned || takenOver || written < writable(); });

            if (abandoned || takenOver)
                break;

            // A piece at a time: the saving thread taking over waits for one piece at most.
            const auto* from = base + written;
            const auto count = spareWritePiece;
            writerBusy = true;
            guard.unlock();

            ok = job.region.write (from, count);

            guard.lock();
            written += count;

            // Caught up with the text: the device may start on what is written while the rest
            // is made. Asking it costs the writer time, so not when it has more to do.
            if (ok && ! done && written == writable())
            {
                guard.unlock();
                job.region.startWriteBack();
                guard.lock();
            }
        }

        // Once taken over (or abandoned) the job is the saving thread's: not touched here.
        if (! ok)
            job.failed = true; // still busy: the saving thread waits for this

        writerBusy = false;
        writerStopped = true;
        guard.unlock();
        caughtUp.notify_all();
    }
    catch (...)
    {
        {
            const std::lock_guard<std::mutex> guard (lock);

            // Not busy, it was waiting: the job may be the saving thread's by now.
            if (writerBusy)
            {
                job.thrown = std::current_exception();
                job.failed = true;
            }

            writerBusy = false;
            writerStopped = true;
        }

        caughtUp.notify_all();
    }
}

size_t ProjectContainer::HashedText::takeOverWriting()
{
    size_t from;

    {
        std::unique_lock<std::mutex> guard (lock);
        done = takenOver = true;

        // The writer is at most one piece from stopping: looked for rather than slept on, as a
        // wake-up costs about as long as the piece.
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds (500);

        while (writerBusy && std::chrono::steady_clock::now() < until)
        {
            guard.unlock();
            std::this_thread::yield();
            guard.lock();
        }

        caughtUp.wait (guard, [this] { return ! writerBusy; });
        from = written;
    }

    // Both end meanwhile: the hasher with what is left, the writer at once.
    hasherWake.notify_one();
    writerWake.notify_one();
    return from;
}

void ProjectContainer::HashedText::abandonWriting()
{
    if (! writer.joinable())
        return;

    {
        const std::lock_guard<std::mutex> guard (lock);
        done = true;
        abandoned = true;
    }

    writerWake.notify_one();
    hasherWake.notify_one();
    writer.join();
}

juce::int64 ProjectContainer::HashedText::finish()
{
    if (hasher.joinable())
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            done = true;
        }

        hasherWake.notify_one();
        writerWake.notify_one();
        hasher.join();
    }

    if (! finished)
    {
        state = hashBytes (state, bytes.data() + hashed, bytes.size() - hashed);
        hashed = bytes.size();
        finished = true;
    }

    return finishHash (state);
}

void ProjectContainer::HashedText::release()
{
    abandonWriting();
    spare.reset();
    finish();
    std::string().swap (bytes);
}

//==============================================================================
namespace
{
    // Hashes text that another thread is still writing, up to where that thread says it is
    // written. The byte-by-byte hash is the slowest step of reading a long slot, so it runs beside
    // the reading and the parse instead of before them.
    class HashBehind
    {
    public:
        /** Goes on from the hash `hashSoFar` of the text's first `hashedCount` bytes. */
        HashBehind (const char* textToHash, size_t hashedCount, juce::uint64 hashSoFar)
            : text (textToHash), readyCount (hashedCount), h (hashSoFar)
        {
            thread = std::thread ([this, hashedCount] { run (hashedCount); });
        }

        ~HashBehind() { finish(); }

        /** The first `count` bytes of the text are written (and stay as they are until finish). */
        void ready (size_t count)
        {
            {
                const std::lock_guard<std::mutex> guard (lock);
                readyCount = count;
            }

            wake.notify_one();
        }

        /** The hash of the bytes made ready, once the thread has hashed them all. */
        juce::uint64 finish()
        {
            {
                const std::lock_guard<std::mutex> guard (lock);
                closed = true;
            }

            wake.notify_one();

            if (thread.joinable())
                thread.join();

            return h;
        }

    private:
        const char* const text;
        std::mutex lock;
        std::condition_variable wake;
        size_t readyCount = 0;
        bool closed = false;
        juce::uint64 h = hashBasis;
        std::thread thread;

        void run (size_t done)
        {
            for (;;)
            {
                size_t upTo = 0;
                bool last = false;

                {
                    std::unique_lock<std::mutex> guard (lock);
                    wake.wait (guard, [&] { return readyCount > done || closed; });
                    upTo = readyCount;
                    last = closed;
                }

                h = hashBytes (h, text + done, upTo - done);
                done = upTo;

                if (last)
                    return;
            }
        }
    };

    // Fresh pages cost far more to fault in here than to copy into: a helper takes the faults
    // of a long text's room just ahead of the reading. It keeps no further ahead than the text
    // read so far (and a window at most), so the memory touched still follows the bytes the
    // file really holds.
    class PrefaultAhead
    {
    public:
        PrefaultAhead (char* roomToFault, size_t roomSize) : room (roomToFault), size (roomSize)
        {
            thread = std::thread ([this] { run(); });
        }

        ~PrefaultAhead() { stop(); }

        /** The reading has got this far into the room. */
        void reached (size_t position)
        {
            {
                const std::lock_guard<std::mutex> guard (lock);
                readTo = position;
            }

            wake.notify_one();
        }

        void stop()
        {
            {
                const std::lock_guard<std::mutex> guard (lock);
                stopped = true;
            }

            wake.notify_one();

            if (thread.joinable())
                thread.join();
        }

    private:
        static constexpr size_t piece = 4 << 20;
        static constexpr size_t window = 32 << 20;

        char* const room;
        const size_t size;
        std::mutex lock;
        std::condition_variable wake;
        size_t readTo = 0;
        bool stopped = false;
        std::thread thread;

        void run()
        {
            for (size_t at = 0; at < size;)
            {
                size_t limit = 0;

                {
                    std::unique_lock<std::mutex> guard (lock);
                    const auto ahead = [&] { return readTo + juce::jmin (readTo, window); };
                    wake.wait (guard, [&] { return stopped || at < ahead(); });

                    if (stopped)
                        return;

                    at = juce::jmax (at, readTo); // what the reading passed it has faulted itself
                    limit = ahead();
                }

                const auto count = juce::jmin (piece, limit - at, size - at);
                platform::prefaultPages (room + at, count);
                at += count;
            }
        }
    };

    struct ScannedSlot
    {
        ParseText text; // up to the first zero byte, where the text decoder stops
        bool complete = false;
        bool wellFormed = false;
        juce::int64 expectedHash = 0;
        juce::uint64 h = hashBasis;
        std::unique_ptr<HashBehind> hashing; // of the text, while it is being hashed aside (ends before the text)

        void settleHash()
        {
            if (hashing != nullptr)
            {
                h = hashing->finish();
                hashing.reset();
            }
        }

        bool hashMatches()
        {
            settleHash();
            return complete && finishHash (h) == expectedHash;
        }
    };

    // One pass over a slot's bytes: the hash, the UTF-8 test and the text that the parser will
    // see. Holes of a sparse file are counted, not read, and nothing past the first zero byte is
    // kept, so the time and memory follow the bytes the file really holds. A long text is hashed
    // aside and may still be hashing when this returns: hashMatches waits for it.
    ScannedSlot scanSlot (const juce::File& file, const ProjectContainer::Header& header,
                          const ProjectContainer::Slot& slot)
    {
        ScannedSlot scanned;
        scanned.expectedHash = slot.hash;

        if (! slotFitsRegions (header, slot) || slot.length > ProjectContainer::maxTextLength)
            return scanned;

        Utf8Check utf8;
        bool textEnded = false;
        size_t textLength = 0;

        // Room for the whole slot: only the pages written are touched, and the text is never
        // copied to grow.
        auto* const text = scanned.text.room ((size_t) slot.length);
        platform::adviseHugePages (text, (size_t) slot.length);

        auto& h = scanned.h;
        std::unique_ptr<PrefaultAhead> prefault;
        bool helpersStarted = false;

        // Only once the text proves long: a short one (a sparse slot's, say) is done before a
        // thread would have started.
        const auto startHelpers = [&] (size_t hashedCount)
        {
            helpersStarted = true;

            try
            {
                scanned.hashing = std::make_unique<HashBehind> (text, hashedCount, h);

                if (slot.length >= (juce::int64) prefaultLength)
                    prefault = std::make_unique<PrefaultAhead> (text, (size_t) slot.length);
            }
            catch (const std::system_error&) {} // no thread to be had: done here
        };

        // What follows the text (a hole, a zero byte and whatever comes after) is hashed here,
        // after the text's own hash.
        const auto endText = [&]
        {
            textEnded = true;
            prefault.reset();
            scanned.settleHash();
        };

        const auto result = platform::scanRegularFile (file, slot.offset, slot.length,
                                                       [&] (const char* data, juce::int64 size)
        {
            if (data == nullptr)
            {
                if (! textEnded)
                    endText();

                h = hashZeros (h, size);
                utf8.addZeros (size);
                return true;
            }

            utf8.add (data, (size_t) size);

            if (textEnded)
            {
                h = hashBytes (h, data, (size_t) size);
                return true;
            }

            const auto* zero = static_cast<const char*> (std::memchr (data, 0, (size_t) size));
            const auto count = zero != nullptr ? (size_t) (zero - data) : (size_t) size;
            std::memcpy (text + textLength, data, count);
            textLength += count;

            if (! helpersStarted && zero == nullptr && textLength >= hashAsideLength)
                startHelpers (textLength - count);

            if (prefault != nullptr)
                prefault->reached (textLength);

            if (scanned.hashing != nullptr)
                scanned.hashing->ready (textLength);
            else
                h = hashBytes (h, data, count);

            if (zero != nullptr)
            {
                endText();
                h = hashBytes (h, zero, (size_t) size - count);
            }

            return true;
        });

        prefault.reset();
        scanned.complete = result == platform::ScanResult::complete;
        scanned.wellFormed = utf8.isWellFormed();
        scanned.text.setLength (textLength);
        return scanned;
    }
}

juce::ValueTree readProjectContainerTree (const juce::File& file)
{
    const auto header = ProjectContainer::readHeader (file);

    if (! header.valid)
        return {};

    // The newer slot whose bytes match their hash wins (A on a tie), as chooseSlot decides; its
    // text comes from the same pass that checked it. A long text is parsed while its hash is
    // still being worked out, and the tree counts only once the hash matches.
    const auto newerFirst = header.slotB.sequence > header.slotA.sequence;

    for (const auto* slot : { newerFirst ? &header.slotB : &header.slotA, newerFirst ? &header.slotA : &header.slotB })
    {
        auto scanned = scanSlot (file, header, *slot);

        if (! scanned.complete)
            continue;

        if (! scanned.wellFormed || scanned.text.view().empty())
        {
            if (! scanned.hashMatches())
                continue;

            return {};
        }

        // The parse may move the text within its storage, which the hash still reads.
        scanned.text.setBeforeChange ([&scanned] { scanned.settleHash(); });
        auto tree = parseProjectXml (scanned.text);

        if (! scanned.hashMatches())
            continue;

        return tree;
    }

    return {};
}

juce::ValueTree readProjectTree (const juce::File& file)
{
    // Pipes, devices and folders are no projects: refused before anything waits on them.
    if (! platform::isRegularFile (file))
        return {};

    if (ProjectContainer::isContainerFile (file))
        return readProjectContainerTree (file);

    // The text ends at its first zero character; what lies after it (a hole, say) is not read.
    ParseText text;
    size_t length = 0;

    if (! platform::readTextOfFile (file, [&] (size_t size) { return text.room (size); }, length,
                                    ProjectContainer::maxTextLength))
        return {};

    text.setLength (length);
    return parseProjectFileText (text);
}

} // namespace corvane
