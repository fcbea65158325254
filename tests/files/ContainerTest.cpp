/*
 * Tests the project container: a 512-byte header, embedded media copied back to back from offset
 * 512, then two text regions of equal capacity. A full write builds the file under a temporary
 * name through a callback that gets the media placements and returns the XML text. An in-place
 * update writes the next sequence into whichever slot is not current. Readers pick the slot with
 * the higher sequence whose hash matches and fall back to the other one. The tests cover layout,
 * capacity sizing, eligibility for in-place updates, damaged text and headers, plain-XML projects,
 * and saves interrupted at every step of the file-writing layer.
 */
#include "files/ContainerTestSupport.h"
#include "files/FileWriteSteps.h"
#include "files/ProjectXml.h"
#include "support/TestSupport.h"

#include <limits>

namespace corvane
{
namespace
{

using test::makeProjectTree;
using test::revisionOf;
using test::textOf;

// Fixture whose files all live in the temporary folder. The target and its temporary name are
// fixed, so tests that look for a leftover temporary file can check by name.
class ContainerTest : public test::TempFolderTest
{
protected:
    void TearDown() override
    {
        // Clears any step hook a test installed, so a failed assertion cannot leave later tests
        // with interrupted writes.
        fileWriting::setStepHook ({});
        test::TempFolderTest::TearDown();
    }

    juce::File target() const { return tempFolder.getChildFile ("Song.corvproj"); }
    // Must match ProjectContainer::getTempFileName for the target; TempFileNameAndHash checks that
    // name.
    juce::File tempFile() const { return tempFolder.getChildFile (".Song.corvproj.writing"); }

    // Writes seeded noise, so a later readRange of the embedded bytes can be compared with
    // makeNoise(size, seed).
    juce::File makeExternal (const juce::String& name, size_t size, int seed) const
    {
        auto file = tempFolder.getChildFile (name);
        const auto bytes = test::makeNoise (size, seed);
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        return file;
    }

    // A fresh id plus the file's name and full path; no container path, so a write has to copy the
    // bytes from the external file.
    static MediaRef externalRef (const juce::File& file)
    {
        MediaRef ref;
        ref.id = juce::Uuid();
        ref.name = file.getFileNameWithoutExtension();
        ref.externalPath = file.getFullPathName();
        return ref;
    }

    /** Full write of the given media; the refs come back embedded in the new file. */
    std::vector<MediaRef> writeWithMedia (std::vector<MediaRef> media, int revision)
    {
        // Filled by the text callback, one entry per media ref in the same order.
        std::vector<ProjectContainer::Placed> placed;
        const auto tree = makeProjectTree (revision);

        EXPECT_TRUE (ProjectContainer::write (target(), media, [&] (const auto& p)
        {
            placed = p;
            return tree.toXmlString();
        }));

        for (size_t i = 0; i < media.size(); ++i)
        {
            // A zero length marks an item that was not embedded, such as a missing external file;
            // its ref is left unchanged.
            if (placed[i].length > 0)
            {
                // Ties the ref to the new file and keeps its external path. canUpdateInPlace later
                // accepts only refs that sit exactly where the container put them.
                media[i].containerPath = target().getFullPathName();
                media[i].offset = placed[i].offset;
                media[i].length = placed[i].length;
            }
        }

        return media;
    }
};

TEST_F (ContainerTest, FullWriteWithoutAudioHasTheDocumentedLayout)
{
    const auto tree = makeProjectTree (1);
    const auto text = tree.toXmlString();
    ASSERT_TRUE (ProjectContainer::write (target(), {}, textOf (tree)));

    const auto header = ProjectContainer::readHeader (target());
    ASSERT_TRUE (header.valid);
    EXPECT_EQ (header.mediaLength, 0);
    // No text is anywhere near half a mebibyte, so the capacity stays at its minimum of 1048576.
    EXPECT_EQ (header.textCapacity, 1048576);
    // The header, no media, then two text regions: 512 + 2 × 1048576 = 2097664 bytes.
    EXPECT_EQ (target().getSize(), 512 + 2 * 1048576);
    EXPECT_EQ (header.slotA.sequence, 1);
    // With no media, region A starts right after the 512-byte header.
    EXPECT_EQ (header.slotA.offset, 512);
    EXPECT_EQ (header.slotA.length, (juce::int64) text.getNumBytesAsUTF8());
    EXPECT_EQ (header.slotA.hash, ProjectContainer::hashText (text.toRawUTF8(), text.getNumBytesAsUTF8()));
    // Slot B is all zeros until the first in-place update writes into it.
    EXPECT_EQ (header.slotB.sequence, 0);
    EXPECT_EQ (header.slotB.offset, 0);
    EXPECT_EQ (header.slotB.hash, 0);

    const auto head = test::readRange (target(), 0, 512);
    // The fixed 16 leading bytes; bytes 12 to 15 hold the version field, which DamagedHeaders
    // rewrites.
    EXPECT_EQ (std::memcmp (head.getData(), "DAREDORAZAZ\0\1\0\0\0", 16), 0);
    // Bytes from 96 up are past the two 32-byte slot records at 32 and 64, and must stay zero.
    for (size_t i = 96; i < 512; ++i)
        ASSERT_EQ (head[i], 0) << "reserved byte " << i;

    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (readProjectTree (target()).isEquivalentTo (tree));
    // A successful write leaves no temporary file.
    EXPECT_FALSE (tempFile().exists());
}

TEST_F (ContainerTest, TextCapacityIsTwiceTheTextButAtLeastOneMebibyte)
{
    // The capacity is the larger of 1 MiB and twice the text length. For example, 524289 bytes
    // give 1048578, and 600000 give 1200000.
    const struct { int textBytes; juce::int64 capacity; } cases[] = {
        { 1, 1048576 }, { 524288, 1048576 }, { 524289, 1048578 }, { 600000, 1200000 },
    };

    for (const auto& c : cases)
    {
        const auto text = juce::String::repeatedString ("a", c.textBytes);
        ASSERT_TRUE (ProjectContainer::write (target(), {}, [&] (const auto&) { return text; }));
        EXPECT_EQ (ProjectContainer::readHeader (target()).textCapacity, c.capacity) << c.textBytes;
        EXPECT_EQ (target().getSize(), 512 + 2 * c.capacity);
    }
}

TEST_F (ContainerTest, FullWritePlacesMediaBackToBackAndCopiesTheirBytes)
{
    const auto first = makeExternal ("first.wav", 1000, 1);
    const auto second = makeExternal ("second.wav", 70000, 2);

    // An already-embedded item is copied from its own container.
    const auto older = tempFolder.getChildFile ("Older.corvproj");
    auto olderRef = externalRef (second);
    {
        std::vector<ProjectContainer::Placed> placed;
        ASSERT_TRUE (ProjectContainer::write (older, { olderRef }, [&] (const auto& p)
                     { placed = p; return makeProjectTree (0).toXmlString(); }));
        // Turns the ref into an embedded one. Clearing its path, name and id shows the copy is
        // driven by the container range alone.
        olderRef.containerPath = older.getFullPathName();
        olderRef.offset = placed[0].offset;
        olderRef.length = placed[0].length;
        olderRef.externalPath = {};
        olderRef.name = {};
        olderRef.id = juce::Uuid();
    }

    // This file is never created, so the write has to skip it without failing.
    auto missing = externalRef (tempFolder.getChildFile ("gone.wav"));
    auto unnamed = externalRef (first);
    // With no name, the placement below still reports "first", so the name is taken from the
    // external file.
    unnamed.name = {};

    std::vector<ProjectContainer::Placed> placed;
    ASSERT_TRUE (ProjectContainer::write (target(), { externalRef (first), missing, olderRef, unnamed },
                                          [&] (const auto& p) { placed = p; return makeProjectTree (1).toXmlString(); }));

    ASSERT_EQ (placed.size(), 4u);
    EXPECT_EQ (placed[0].offset, 512);
    EXPECT_EQ (placed[0].length, 1000);
    EXPECT_EQ (placed[0].name, "first");
    // The missing item gets a zero range but keeps its id, so the caller can still match it.
    EXPECT_EQ (placed[1].offset, 0);
    EXPECT_EQ (placed[1].length, 0);
    EXPECT_EQ (placed[1].id, missing.id);
    // Items follow each other with no gaps: 512 + 1000 = 1512, then 1512 + 70000 = 71512.
    EXPECT_EQ (placed[2].offset, 1512);
    EXPECT_EQ (placed[2].length, 70000);
    EXPECT_EQ (placed[3].offset, 71512);
    EXPECT_EQ (placed[3].name, "first");

    const auto header = ProjectContainer::readHeader (target());
    // 1000 + 70000 + 1000 bytes; the missing file adds nothing.
    EXPECT_EQ (header.mediaLength, 72000);
    EXPECT_EQ (target().getSize(), 512 + 72000 + 2 * header.textCapacity);
    EXPECT_EQ (test::readRange (target(), 512, 1000), test::makeNoise (1000, 1));
    EXPECT_EQ (test::readRange (target(), 1512, 70000), test::makeNoise (70000, 2));
    EXPECT_EQ (test::readRange (target(), 71512, 1000), test::makeNoise (1000, 1));
    EXPECT_EQ (revisionOf (target()), 1);
}

TEST_F (ContainerTest, FailedFullWritesLeaveTheTargetAsItWas)
{
    ASSERT_TRUE (ProjectContainer::write (target(), {}, textOf (makeProjectTree (1))));
    const auto before = test::readRange (target(), 0, target().getSize());

    // An embedded range longer than its container.
    MediaRef shortSource;
    shortSource.id = juce::Uuid();
    shortSource.containerPath = target().getFullPathName();
    shortSource.offset = 512;
    // 16 MiB from offset 512 runs far past the end of the target, so the copy must fail.
    shortSource.length = 1 << 24;

    int callbacks = 0;
    EXPECT_FALSE (ProjectContainer::write (target(), { shortSource },
                                           [&] (const auto&) { ++callbacks; return makeProjectTree (2).toXmlString(); }));
    // The text callback still runs once before the write fails.
    EXPECT_EQ (callbacks, 1);
    // An empty text counts as a failure, and so does a null callback on the next line.
    EXPECT_FALSE (ProjectContainer::write (target(), {}, [] (const auto&) { return juce::String(); }));
    EXPECT_FALSE (ProjectContainer::write (target(), {}, {}));

    // The target is compared byte for byte with its state before the three failed writes.
    EXPECT_EQ (test::readRange (target(), 0, target().getSize()), before);
    EXPECT_FALSE (tempFile().exists());
}

TEST_F (ContainerTest, AStaleTemporaryFileIsReplacedButNeverLostWhenItIsTheOnlyCopy)
{
    // Left over from an interrupted save while the target exists: simply replaced.
    ASSERT_TRUE (ProjectContainer::write (target(), {}, textOf (makeProjectTree (1))));
    // Leftover junk under the temporary name while the target exists.
    ASSERT_TRUE (tempFile().replaceWithText ("half a file"));
    ASSERT_TRUE (ProjectContainer::write (target(), {}, textOf (makeProjectTree (2))));
    EXPECT_EQ (revisionOf (target()), 2);
    EXPECT_FALSE (tempFile().exists());

    // A complete project under the temporary name with no target is the only copy: the write
    // must never delete it unless the new file has taken its place.
    ASSERT_TRUE (target().moveFileTo (tempFile()));
    // The hook is asked before each step; returning false at flush makes that step fail.
    fileWriting::setStepHook ([] (fileWriting::Step s) { return s != fileWriting::Step::flush; });
    EXPECT_FALSE (ProjectContainer::write (target(), {}, textOf (makeProjectTree (3))));
    fileWriting::setStepHook ({});
    // Revision 2 is back under the target name after the write failed, so the file held under the
    // temporary name was restored, not deleted.
    EXPECT_EQ (revisionOf (target()), 2);
    EXPECT_FALSE (tempFile().exists());

    ASSERT_TRUE (ProjectContainer::write (target(), {}, textOf (makeProjectTree (3))));
    EXPECT_EQ (revisionOf (target()), 3);
}

TEST_F (ContainerTest, InPlaceUpdatesAlternateRegionsAndLeaveTheMediaAlone)
{
    const auto audio = makeExternal ("a.wav", 50000, 3);
    const auto media = writeWithMedia ({ externalRef (audio) }, 1);
    const auto sizeBefore = target().getSize();
    const auto header1 = ProjectContainer::readHeader (target());

    // Eligibility is asked first, as a caller would; 100 is only a text length well under the
    // capacity.
    ASSERT_TRUE (ProjectContainer::canUpdateInPlace (target(), media, 100));
    ASSERT_TRUE (ProjectContainer::updateTextInPlace (target(), makeProjectTree (2).toXmlString()));
    EXPECT_EQ (revisionOf (target()), 2);
    // The padding of 5000 makes the text larger but still within the capacity.
    ASSERT_TRUE (ProjectContainer::updateTextInPlace (target(), makeProjectTree (3, 5000).toXmlString()));
    EXPECT_EQ (revisionOf (target()), 3);

    const auto header = ProjectContainer::readHeader (target());
    // The three sequences alternate: 1 goes to A (full write), 2 to B and 3 to A again. Region A
    // starts after the 50000 media bytes, and region B one capacity later.
    EXPECT_EQ (header.slotA.sequence, 3);
    EXPECT_EQ (header.slotA.offset, 512 + 50000);
    EXPECT_EQ (header.slotB.sequence, 2);
    EXPECT_EQ (header.slotB.offset, 512 + 50000 + header1.textCapacity);
    // Index 0 means slot A, which holds the higher sequence.
    EXPECT_EQ (ProjectContainer::chooseSlot (target(), header), 0);
    // In-place updates never change the file size.
    EXPECT_EQ (target().getSize(), sizeBefore);
    EXPECT_EQ (test::readRange (target(), 512, 50000), test::makeNoise (50000, 3));

    // Sequence 4 goes to region B again; a long text is hashed beside its write, to the same hash.
    const auto longText = makeProjectTree (4, 600000).toXmlString();
    ASSERT_TRUE (ProjectContainer::updateTextInPlace (target(), longText));
    EXPECT_EQ (ProjectContainer::readHeader (target()).slotB.sequence, 4);
    EXPECT_EQ (ProjectContainer::readHeader (target()).slotB.hash,
               ProjectContainer::hashText (longText.toRawUTF8(), longText.getNumBytesAsUTF8()));
    EXPECT_EQ (revisionOf (target()), 4);

    // One byte more than a region holds is refused; the capacity is not changed in place.
    const auto tooLong = juce::String::repeatedString ("b", (int) header1.textCapacity + 1);
    EXPECT_FALSE (ProjectContainer::updateTextInPlace (target(), tooLong));
    // Like a full write, an update with empty text fails, and the current revision stays readable.
    EXPECT_FALSE (ProjectContainer::updateTextInPlace (target(), {}));
    EXPECT_EQ (revisionOf (target()), 4);
}

TEST_F (ContainerTest, InPlaceEligibility)
{
    const auto audio = makeExternal ("a.wav", 4000, 4);
    const auto other = makeExternal ("b.wav", 10, 5);
    const auto media = writeWithMedia ({ externalRef (audio) }, 1);
    const auto capacity = ProjectContainer::readHeader (target()).textCapacity;

    // Copies the embedded ref with a chosen range, to probe how canUpdateInPlace checks the range
    // against the media area.
    auto withRange = [&] (juce::int64 offset, juce::int64 length)
    {
        auto ref = media[0];
        ref.offset = offset;
        ref.length = length;
        return std::vector<MediaRef> { ref };
    };

    auto elsewhere = media;
    // The path differs from the target only by letter case, and the ref still counts as embedded
    // elsewhere.
    elsewhere[0].containerPath = tempFolder.getChildFile ("song.corvproj").getFullPathName();

    auto missingExternal = media;
    // A missing external file adds nothing to copy, so it does not block an in-place update (case
    // below).
    missingExternal.push_back (externalRef (tempFolder.getChildFile ("missing.wav")));

    // In-place updates are allowed only if no bytes need copying and every embedded ref covers
    // exactly the target's media range starting at 512. The text must fit the current capacity,
    // which it may fill completely.
    const struct { const char* what; std::vector<MediaRef> media; juce::int64 textLength; bool expected; } cases[] = {
        { "unchanged", media, 100, true },
        { "text fills the capacity", media, capacity, true },
        { "text beyond the capacity", media, capacity + 1, false },
        { "an external file with bytes to copy", { media[0], externalRef (other) }, 100, false },
        { "an external file that is missing", missingExternal, 100, true },
        { "embedded in another file", elsewhere, 100, false },
        { "media removed", {}, 100, false },
        { "range before the media area", withRange (511, 4000), 100, false },
        { "range past the media area", withRange (513, 4000), 100, false },
        { "range that overflows", withRange (std::numeric_limits<juce::int64>::max() - 10, 4000), 100, false },
        { "negative offset", withRange (-4000, 4000), 100, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ProjectContainer::canUpdateInPlace (target(), c.media, c.textLength), c.expected) << c.what;

    // A target that does not exist can never be updated in place.
    EXPECT_FALSE (ProjectContainer::canUpdateInPlace (tempFolder.getChildFile ("none.corvproj"), media, 100));
}

TEST_F (ContainerTest, DamagedTextFallsBackToTheOtherSlotOrIsUnreadable)
{
    ASSERT_TRUE (ProjectContainer::write (target(), {}, textOf (makeProjectTree (1))));
    const auto pristine = test::readRange (target(), 0, target().getSize());

    // Flips the lowest bit of the middle byte of one slot's text. The header is left alone, so
    // only the hash check can catch it.
    auto flipByteOfSlot = [this] (bool slotB)
    {
        const auto header = ProjectContainer::readHeader (target());
        const auto& slot = slotB ? header.slotB : header.slotA;
        auto byte = test::readRange (target(), slot.offset + slot.length / 2, 1);
        byte[0] = (char) (byte[0] ^ 0x01);
        test::writeBytesAt (target(), slot.offset + slot.length / 2, byte.getData(), 1);
    };

    // Right after a full write slot B is empty: damage to A leaves nothing.
    flipByteOfSlot (false);
    // -1 is revisionOf's result for a file with no readable tree.
    EXPECT_EQ (revisionOf (target()), -1);

    ASSERT_TRUE (target().replaceWithData (pristine.getData(), pristine.getSize()));
    ASSERT_TRUE (ProjectContainer::updateTextInPlace (target(), makeProjectTree (2).toXmlString()));
    flipByteOfSlot (true);
    // Slot B (sequence 2) fails its hash, so the reader falls back to slot A's revision 1.
    EXPECT_EQ (revisionOf (target()), 1);

    // The damaged slot is not current any more: the next update writes over it.
    ASSERT_TRUE (ProjectContainer::updateTextInPlace (target(), makeProjectTree (3).toXmlString()));
    // Sequence 3 goes to region B, which was not chosen, replacing the damaged text.
    EXPECT_EQ (revisionOf (target()), 3);

    flipByteOfSlot (true);
    flipByteOfSlot (false);
    EXPECT_EQ (revisionOf (target()), -1);
    EXPECT_EQ (ProjectContainer::chooseSlot (target(), ProjectContainer::readHeader (target())), -1);
    // With no valid current slot, an in-place update refuses to write.
    EXPECT_FALSE (ProjectContainer::updateTextInPlace (target(), makeProjectTree (4).toXmlString()));
}

// A long text is hashed beside its reading and its parse (a huge value even takes the text's
// storage over meanwhile): the tree counts only once the hash matches, and damage anywhere in it
// falls back to the other slot as it does for a short text.
TEST_F (ContainerTest, ALongSlotWhoseHashFailsFallsBackToTheOtherSlot)
{
    enum class Damage { none, flipFirst, flipMiddle, flipLast, zeroInMiddle, bothSlots };

    struct Case
    {
        const char* what;
        int padding;
        Damage damage;
        int expectedRevision;
    };

    const Case cases[] = {
        { "whole long slot",                    600000,  Damage::none,         2 },
        { "first byte",                         600000,  Damage::flipFirst,    1 },
        { "byte inside a value",                600000,  Damage::flipMiddle,   1 },
        { "last byte",                          600000,  Damage::flipLast,     1 },
        { "zero byte inside a value",           600000,  Damage::zeroInMiddle, 1 },
        { "both slots",                         600000,  Damage::bothSlots,   -1 },
        { "whole slot of a huge value",         6000000, Damage::none,         2 },
        { "byte inside a huge value",           6000000, Damage::flipMiddle,   1 },
        { "zero byte inside a huge value",      6000000, Damage::zeroInMiddle, 1 },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (ProjectContainer::write (target(), {}, textOf (makeProjectTree (1, c.padding)))) << c.what;
        ASSERT_TRUE (ProjectContainer::updateTextInPlace (target(), makeProjectTree (2, c.padding).toXmlString())) << c.what;

        const auto header = ProjectContainer::readHeader (target());
        // The texts are at least 256 KiB, so these cases reach the long-text path described above.
        ASSERT_GE (header.slotB.length, 256 * 1024) << c.what;

        const auto damage = [&] (const ProjectContainer::Slot& slot, juce::int64 at, bool zero)
        {
            auto byte = test::readRange (target(), slot.offset + at, 1);
            byte[0] = zero ? (char) 0 : (char) (byte[0] ^ 0x01);
            test::writeBytesAt (target(), slot.offset + at, byte.getData(), 1);
        };

        const auto& slot = header.slotB;

        switch (c.damage)
        {
            case Damage::none:         break;
            case Damage::flipFirst:    damage (slot, 0, false); break;
            case Damage::flipMiddle:   damage (slot, slot.length / 2, false); break;
            case Damage::flipLast:     damage (slot, slot.length - 1, false); break;
            case Damage::zeroInMiddle: damage (slot, slot.length / 2, true); break;
            case Damage::bothSlots:    damage (slot, slot.length / 2, false); damage (header.slotA, header.slotA.length / 2, false); break;
        }

        const auto tree = readProjectTree (target());
        EXPECT_EQ (tree.isValid() ? (int) tree.getProperty ("revision", -1) : -1, c.expectedRevision) << c.what;

        if (tree.isValid())
        {
            EXPECT_EQ (tree.getProperty ("padding").toString(), juce::String::repeatedString ("x", c.padding)) << c.what;
        }

        // Revision 2 lives in slot B (index 1), and revision 1 in slot A (index 0).
        EXPECT_EQ (ProjectContainer::chooseSlot (target(), header), c.expectedRevision == 2 ? 1 : c.expectedRevision == 1 ? 0 : -1) << c.what;
    }
}

TEST_F (ContainerTest, MalformedUtf8InASlotIsUnreadableEvenWithTheRightHash)
{
    ASSERT_TRUE (ProjectContainer::write (target(), {}, textOf (makeProjectTree (1))));
    // The trailing 0xff byte can never appear in valid UTF-8.
    const char text[] = "<?xml version=\"1.0\"?><p revision=\"2\"/>\xff";
    const auto length = (juce::int64) sizeof (text) - 1;
    test::writeBytesAt (target(), 512, text, (size_t) length);
    // Slot A's record is at 32; the length is at +16 and the hash at +24. Both are set to the new
    // text, so the hash check passes.
    test::writeInt64At (target(), 32 + 16, length);
    test::writeInt64At (target(), 32 + 24, ProjectContainer::hashText (text, (size_t) length));

    // chooseSlot still picks slot A on its header and hash alone.
    EXPECT_EQ (ProjectContainer::chooseSlot (target(), ProjectContainer::readHeader (target())), 0);
    // The content is checked after the hash, so the malformed text still gives no tree.
    EXPECT_EQ (revisionOf (target()), -1);
}

TEST_F (ContainerTest, EqualSequencesChooseSlotA)
{
    ASSERT_TRUE (ProjectContainer::write (target(), {}, textOf (makeProjectTree (1))));
    ASSERT_TRUE (ProjectContainer::updateTextInPlace (target(), makeProjectTree (2).toXmlString()));
    // With both sequences equal to 1, the tie goes to slot A, which holds revision 1.
    test::writeInt64At (target(), 64, 1); // slot B's sequence down to slot A's
    EXPECT_EQ (revisionOf (target()), 1);
}

TEST_F (ContainerTest, DamagedHeadersGiveTheUnreadableResult)
{
    ASSERT_TRUE (ProjectContainer::write (target(), {}, textOf (makeProjectTree (1))));
    ASSERT_TRUE (ProjectContainer::updateTextInPlace (target(), makeProjectTree (2).toXmlString()));
    const auto pristine = test::readRange (target(), 0, target().getSize());
    const auto size = (juce::int64) pristine.getSize();
    const auto max = std::numeric_limits<juce::int64>::max();
    const auto min = std::numeric_limits<juce::int64>::min();

    // Slot A (at 32) holds revision 1 with sequence 1, slot B (at 64) revision 2 with sequence 2.
    const struct { const char* what; juce::int64 position; juce::int64 value; int expectedRevision; } cases[] = {
        { "media length huge", 16, max, -1 },
        { "media length negative", 16, -1, -1 },
        { "media length most negative", 16, min, -1 },
        { "media length one too many", 16, 1, -1 },
        { "capacity huge", 24, max, -1 },
        { "capacity negative", 24, -512, -1 },
        { "capacity just over half of max", 24, max / 2 + 1, -1 },
        { "current slot length huge", 64 + 16, max, 1 },
        { "current slot length negative", 64 + 16, -5, 1 },
        { "current slot length beyond the capacity", 64 + 16, 1048577, 1 },
        { "current slot offset huge", 64 + 8, max, 1 },
        { "current slot offset most negative", 64 + 8, min, 1 },
        { "current slot offset inside its region", 64 + 8, 512 + 1048576 + 1, 1 },
        { "current slot sequence zero", 64, 0, 1 },
        { "other slot length huge", 32 + 16, max, 2 },
        { "other slot offset before the text", 32 + 8, 100, 2 },
        { "other slot sequence most negative", 32, min, 2 },
        { "other slot sequence above the current", 32, 5, 1 },
    };

    // Each case starts from a fresh copy of the file and rewrites a single 8-byte field. Broken
    // header totals make the file unreadable, while a bad slot record only disqualifies that slot.
    // Raising slot A's sequence to 5 makes it current instead.
    for (const auto& c : cases)
    {
        ASSERT_TRUE (target().replaceWithData (pristine.getData(), pristine.getSize()));
        test::writeInt64At (target(), c.position, c.value);
        EXPECT_EQ (revisionOf (target()), c.expectedRevision) << c.what;
    }

    auto withBytes = [&] (juce::int64 length, const char* version)
    {
        // Copies only the first `length` bytes, which truncates the file, then optionally
        // overwrites the version field at 12.
        ASSERT_TRUE (target().replaceWithData (pristine.getData(), (size_t) length));
        if (version != nullptr)
            test::writeBytesAt (target(), 12, version, 4);
    };

    withBytes (size - 1, nullptr);
    EXPECT_EQ (revisionOf (target()), -1) << "truncated";
    withBytes (size, "\2\0\0\0");
    EXPECT_EQ (revisionOf (target()), -1) << "version 2";
    withBytes (size, "\xff\xff\xff\xff");
    EXPECT_EQ (revisionOf (target()), -1) << "version -1";
    // Shorter than the 512-byte header, so the file is not even recognised as a container.
    withBytes (511, nullptr);
    EXPECT_FALSE (ProjectContainer::isContainerFile (target()));
    EXPECT_FALSE (ProjectContainer::readHeader (target()).valid);
    EXPECT_EQ (revisionOf (target()), -1) << "511 bytes";
    // A bare header with no text regions still gives no tree.
    withBytes (512, nullptr);
    EXPECT_EQ (revisionOf (target()), -1) << "header only";
}

TEST_F (ContainerTest, ReadsPlainXmlProjectsAndRefusesWhatIsNotAProject)
{
    const auto plain = tempFolder.getChildFile ("Old.corvproj");
    ASSERT_TRUE (plain.replaceWithText (makeProjectTree (7).toXmlString()));
    EXPECT_EQ (revisionOf (plain), 7);

    // Each of these must give no tree. The cases cover malformed markup, entity declarations
    // (recursive or external), a processing instruction in the wrong place, and nesting one level
    // deeper than maxProjectXmlDepth.
    const struct { const char* what; juce::String content; } refused[] = {
        { "empty", "" },
        { "not XML", "hello" },
        { "magic but short", "DAREDORAZAZ" + juce::String::repeatedString (" ", 500) },
        { "recursive entity", "<!DOCTYPE p [<!ENTITY a \"&a;&a;\">]><p revision=\"&a;\"/>" },
        { "external entity", "<!DOCTYPE p SYSTEM \"/etc/passwd\"><p revision=\"&x;\"/>" },
        { "tag left open", "<p revision=\"1\"><c>" },
        { "mismatched close tag", "<p revision=\"1\"><c></d></p>" },
        { "unquoted attribute", "<p revision=1/>" },
        { "tag inside a tag", "<p revision=\"1\"><c<d/></p>" },
        { "declaration inside an element", "<p revision=\"1\"><?xml version=\"1.0\"?></p>" },
        { "instruction opener that looks closed", "<?>\n<p revision=\"1\"/>?>\n<p revision=\"1\"><?t>c</p>" },
        { "nesting too deep", juce::String::repeatedString ("<a>", maxProjectXmlDepth + 1)
                                  + juce::String::repeatedString ("</a>", maxProjectXmlDepth + 1) },
    };

    for (const auto& c : refused)
    {
        ASSERT_TRUE (plain.replaceWithText (c.content));
        EXPECT_FALSE (readProjectTree (plain).isValid()) << c.what;
    }

    // A default file, a folder and a missing path all give no tree.
    EXPECT_FALSE (readProjectTree ({}).isValid());
    EXPECT_FALSE (readProjectTree (tempFolder).isValid());
    EXPECT_FALSE (readProjectTree (tempFolder.getChildFile ("missing.corvproj")).isValid());

    // Deep but sane nesting still reads.
    const auto deep = juce::String::repeatedString ("<a x='>'>", 100) + juce::String::repeatedString ("</a>", 100);
    ASSERT_TRUE (plain.replaceWithText (deep));
    EXPECT_TRUE (readProjectTree (plain).isValid());
}

TEST_F (ContainerTest, EveryTreeTheWriterProducesReadsBack)
{
    juce::ValueTree tree ("CorvaneProject");
    tree.setProperty ("songName", juce::String (juce::CharPointer_UTF8 (
        "Rock & \"Roll\" <live> 'at' \xc3\xa9t\xc3\xa9 \xe6\xbc\xa2\xe5\xad\x97 \xf0\x9f\x98\x80")), nullptr);
    tree.setProperty ("lines", "one\r\ntwo\tthree\n", nullptr);
    tree.setProperty ("empty", "", nullptr);
    // A very small double must survive the text round trip unchanged.
    tree.setProperty ("number", 1.0e-300, nullptr);

    auto parent = tree;
    // Builds a 60-level chain with a sibling at each level, so nesting and sibling order are both
    // checked.
    for (int depth = 0; depth < 60; ++depth)
    {
        juce::ValueTree child ("Level");
        child.setProperty ("depth", depth, nullptr);
        child.setProperty ("ampersands", "&&;&amp;&#", nullptr);
        parent.appendChild (child, nullptr);
        parent.appendChild (juce::ValueTree ("Sibling"), nullptr);
        parent = child;
    }

    ASSERT_TRUE (ProjectContainer::write (target(), {}, textOf (tree)));
    EXPECT_TRUE (readProjectTree (target()).isEquivalentTo (tree));

    const auto plain = tempFolder.getChildFile ("Plain.corvproj");
    ASSERT_TRUE (plain.replaceWithText (tree.toXmlString()));
    EXPECT_TRUE (readProjectTree (plain).isEquivalentTo (tree));
}

TEST_F (ContainerTest, TempFileNameAndHash)
{
    EXPECT_EQ (ProjectContainer::getTempFileName (target()), ".Song.corvproj.writing");

    // FNV-1a: the empty text hashes to the offset basis; the top bit is always clear.
    const auto empty = ProjectContainer::hashText ("", 0);
    EXPECT_GE (empty, 0);
    EXPECT_NE (ProjectContainer::hashText ("a", 1), ProjectContainer::hashText ("b", 1));

    juce::Random random (9);
    for (int i = 0; i < 200; ++i)
    {
        // Random lengths from 0 to 63, so the empty input and short inputs are covered too.
        const auto bytes = test::makeNoise ((size_t) random.nextInt (64), i);
        EXPECT_GE (ProjectContainer::hashText (static_cast<const char*> (bytes.getData()), bytes.getSize()), 0);
    }
}

//==============================================================================
// Interrupting a save at every step of the file-writing layer.

struct SimulatedCrash {};

// Repeats each save while making step k of the file-writing layer fail or throw, for every k the
// save takes.
class ContainerInterruptionTest : public ContainerTest
{
protected:
    /** Counts the steps a save takes. */
    int countSteps (const std::function<void()>& save)
    {
        // Every call of the hook is one step, and the hook lets each step go ahead.
        int steps = 0;
        fileWriting::setStepHook ([&] (fileWriting::Step) { ++steps; return true; });
        save();
        fileWriting::setStepHook ({});
        return steps;
    }

    /** Interrupts `save` at step `k`, by failure or by a crash that skips all clean-up. */
    static void interrupt (const std::function<void()>& save, int k, bool crash)
    {
        int step = 0;
        fileWriting::setStepHook ([&] (fileWriting::Step)
        {
            // Only the k-th call of the hook acts; every other step goes ahead.
            if (step++ != k)
                return true;
            if (crash)
                throw SimulatedCrash();
            return false;
        });

        // The throw runs through the save and is caught here, like a process that stops halfway.
        try { save(); } catch (const SimulatedCrash&) {}

        fileWriting::setStepHook ({});
    }

    void checkEveryStep (const juce::MemoryBlock& original, const std::function<void()>& save)
    {
        const auto steps = countSteps (save);
        // More than 8 steps shows the hook really sees the save's work.
        ASSERT_GT (steps, 8);

        for (const bool crash : { false, true })
        {
            for (int k = 0; k < steps; ++k)
            {
                // Restores the saved bytes and removes any leftover temporary file before each
                // run, so every k starts from the same state.
                ASSERT_TRUE (target().replaceWithData (original.getData(), original.getSize()));
                tempFile().deleteFile();
                interrupt (save, k, crash);

                const auto revision = revisionOf (target());
                // Revision 1 is the old project and revision 2 the new one; anything else means
                // the project was lost or mixed.
                EXPECT_TRUE (revision == 1 || revision == 2) << (crash ? "crash" : "failure") << " at step " << k;

                // Whatever happened, the next save works and leaves no temporary file behind.
                ASSERT_TRUE (ProjectContainer::write (target(), media, textOf (makeProjectTree (3))));
                EXPECT_EQ (revisionOf (target()), 3);
                EXPECT_FALSE (tempFile().exists());
            }
        }
    }

    // Set by each test before checkEveryStep, which reuses it for the recovery write.
    std::vector<MediaRef> media;
};

TEST_F (ContainerInterruptionTest, FullWriteLeavesTheOldOrTheNewProject)
{
    // A large external file gives the media copy several steps to interrupt.
    const auto audio = makeExternal ("a.wav", 200000, 6);
    media = { externalRef (audio) };
    ASSERT_TRUE (ProjectContainer::write (target(), media, textOf (makeProjectTree (1))));
    const auto original = test::readRange (target(), 0, target().getSize());

    checkEveryStep (original, [this] { ProjectContainer::write (target(), media, textOf (makeProjectTree (2))); });
}

TEST_F (ContainerInterruptionTest, InPlaceUpdateLeavesTheOldOrTheNewProject)
{
    const auto audio = makeExternal ("a.wav", 3000, 7);
    // Revision 0 fills slot A; the update to revision 1 below fills slot B.
    media = writeWithMedia ({ externalRef (audio) }, 0);

    // Both slots hold text, so an interrupted update has a previous slot to fall back on.
    ASSERT_TRUE (ProjectContainer::updateTextInPlace (target(), makeProjectTree (1).toXmlString()));
    const auto original = test::readRange (target(), 0, target().getSize());

    checkEveryStep (original, [this] { ProjectContainer::updateTextInPlace (target(), makeProjectTree (2).toXmlString()); });
}

} // namespace
} // namespace corvane
