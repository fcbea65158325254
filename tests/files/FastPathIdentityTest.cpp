// The faster writers and readers must give exactly what the framework's own paths give: the
// project format is fixed, so every byte written and every id read stays as it was.
#include "files/BuiltInEffectLibrary.h"
#include "files/ContainerTestSupport.h"
#include "files/LightContentTree.h"
#include "files/LightContentValues.h"
#include "files/LightTestEffects.h"
#include "files/ProjectXml.h"
#include "files/TreeXmlText.h"
#include "model/LightFrame.h"
#include "model/ModelIds.h"
#include "platform/FileIo.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace corvane
{
namespace
{

// Copies the string's UTF-8 bytes into a std::string using the byte count, not a terminator, so
// any embedded zero is kept. Comparing std::strings is then a byte-for-byte check rather than a
// comparison of decoded characters.
std::string bytesOf (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

// Checks both entry points against the framework's toXmlString for the same tree:
// appendTreeXmlText, which appends to a std::string, and treeToXmlText, which returns a
// juce::String.
void expectSameTextAsFramework (const juce::ValueTree& tree)
{
    std::string ours;
    appendTreeXmlText (tree, ours);
    const auto framework = bytesOf (tree.toXmlString());
    // The lengths are asserted first so a mismatch stops this case early. The byte check uses
    // EXPECT_TRUE on == so a failure prints only the framework's text streamed after it, not two
    // long strings side by side.
    ASSERT_EQ (ours.size(), framework.size());
    EXPECT_TRUE (ours == framework) << framework;
    EXPECT_TRUE (bytesOf (treeToXmlText (tree)) == framework);
}

juce::String rawUtf8 (const char* bytes)
{
    // Reads the literal's bytes as UTF-8 through CharPointer_UTF8. The cases below use it both for
    // well-formed multi-byte names and for malformed sequences that must pass through unchanged.
    return juce::String (juce::CharPointer_UTF8 (bytes));
}

// Hands the text over in random pieces shorter than `longestPiece`, the maker hashing a few
// times (fewer than `mostHashes`) between them, as a save does while it waits.
void addInRandomPieces (ProjectContainer::HashedText& staged, const std::string& text, juce::Random& random,
                        int longestPiece, int mostHashes)
{
    // `done` advances by each piece's length until the whole text is handed over. Because nextInt
    // can return 0, empty pieces are handed over too. An empty text never enters the body, so
    // there are no add or hashSome calls at all.
    for (size_t done = 0; done < text.size();)
    {
        // The last piece is clamped to what remains. For example, with a 1000-byte text, done at
        // 900 and a draw of 150000, the piece is 100.
        const auto piece = std::min (text.size() - done, (size_t) random.nextInt (longestPiece));
        staged.add (text.data() + done, piece);
        done += piece;

        // The pre-decrement runs the body exactly the drawn number of times. A draw of 3 hashes
        // three times and a draw of 0 not at all, so there are always fewer than mostHashes calls.
        for (int i = random.nextInt (mostHashes); --i >= 0;)
            staged.hashSome();
    }
}

TEST (TreeXmlText, EdgeCasesMatchTheFrameworkWriter)
{
    // Codes 1 to 127 go into one attribute value, so every character the writer must escape or
    // keep appears at least once. The loop starts at 1, so NUL is not among them.
    juce::String everyAscii;

    for (int c = 1; c < 128; ++c)
        everyAscii += juce::String::charToString ((juce::juce_wchar) c);

    // The explicit length of 10 takes every byte of the literal, including the leading zero that a
    // terminator-based copy would stop at.
    juce::MemoryBlock binary;
    binary.append ("\x00\x01\xff binary", 10);

    // The second name is the first behind a prefix. The case below sets it to a plain string
    // beside the binary property, so both writers must agree when the names look alike.
    const juce::Identifier binaryName { "blob" }, clashingName { "base64:blob" };

    // Each case pairs its trace label with a maker, so every tree is built fresh when its case
    // runs.
    struct Case { const char* name; std::function<juce::ValueTree()> make; };
    const Case cases[] = {
        { "empty element", [] { return juce::ValueTree ("Empty"); } },
        { "nested empty elements", []
          {
              // The elements here have neither properties nor children, at two depths, so the
              // empty-element form is checked both at the root and nested.
              juce::ValueTree root ("Root");
              root.appendChild (juce::ValueTree ("A"), nullptr);
              juce::ValueTree b ("B");
              b.appendChild (juce::ValueTree ("C"), nullptr);
              root.appendChild (b, nullptr);
              return root;
          } },
        { "every ASCII character", [everyAscii]
          {
              juce::ValueTree t ("T");
              t.setProperty ("text", everyAscii, nullptr);
              return t;
          } },
        { "unicode and line ends", []
          {
              juce::ValueTree t ("T");
              t.setProperty ("name", rawUtf8 ("Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb9 \xe6\x97\xa5"), nullptr);
              t.setProperty ("lines", "one\r\ntwo\tthree\nfour", nullptr);
              t.setProperty ("quotes", "a\"b'c<d>e&f", nullptr);
              return t;
          } },
        { "malformed UTF-8 kept in strings", []
          {
              juce::ValueTree t ("T");
              t.setProperty ("lone", rawUtf8 ("a\xff" "b"), nullptr);
              t.setProperty ("cut", rawUtf8 ("x\xe2\x82"), nullptr);
              t.setProperty ("overlong", rawUtf8 ("p\xc1\x81q"), nullptr);
              t.setProperty ("overlongZero", rawUtf8 ("before\xc0\x80" "after"), nullptr);
              return t;
          } },
        { "unicode names", []
          {
              juce::ValueTree t (juce::Identifier (rawUtf8 ("\xc3\x89l\xc3\xa9ment")));
              t.setProperty (juce::Identifier (rawUtf8 ("n\xc3\xa4me")), "v", nullptr);
              t.appendChild (juce::ValueTree ("Child"), nullptr);
              return t;
          } },
        { "attribute order and wrapping", []
          {
              // Thirty attributes are set in descending name order with values growing from 0 to
              // 87 characters. The output must keep insertion order, not name order, and break
              // long start tags exactly where the framework does.
              juce::ValueTree t ("LongElementNameForWrapping");
              for (int i = 0; i < 30; ++i)
                  t.setProperty ("attribute" + juce::String (29 - i), juce::String::repeatedString ("v", i * 3), nullptr);
              juce::ValueTree child ("Child");
              // A child with twelve 10-digit attributes makes the line wrapping happen again
              // inside an indented, nested tag.
              for (int i = 0; i < 12; ++i)
                  child.setProperty ("k" + juce::String (i), "0123456789", nullptr);
              t.appendChild (child, nullptr);
              return t;
          } },
        { "value types", []
          {
              juce::ValueTree t ("T");
              // Written as -2147483647 - 1 to get the lowest 32-bit int. The literal 2147483648
              // does not fit an int, so negating it would not give an int.
              t.setProperty ("int", -2147483647 - 1, nullptr);
              // 2 to the 40th is beyond the int range, so this property is stored as a 64-bit
              // value.
              t.setProperty ("big", (juce::int64) 1 << 40, nullptr);
              t.setProperty ("yes", true, nullptr);
              t.setProperty ("no", false, nullptr);
              // The sum is not exactly 0.3 in binary, so the digits written depend on how the
              // writer rounds.
              t.setProperty ("double", 0.1 + 0.2, nullptr);
              t.setProperty ("tiny", 1.0e-9, nullptr);
              t.setProperty ("huge", 1.0e300, nullptr);
              t.setProperty ("whole", 3.0, nullptr);
              // A void var and an undefined var are both stored as properties, so the writer must
              // match the framework's text for each.
              t.setProperty ("nothing", juce::var(), nullptr);
              t.setProperty ("undefined", juce::var::undefined(), nullptr);
              t.setProperty ("empty", juce::String(), nullptr);
              return t;
          } },
        { "binary values, a name clash included", [binary, binaryName, clashingName]
          {
              juce::ValueTree t ("T");
              // The insertion order is: clashing plain string, int, binary, string. The binary
              // value therefore sits between plain properties, and any special handling of it must
              // not disturb its neighbours.
              t.setProperty (clashingName, "plain", nullptr);
              t.setProperty ("between", 1, nullptr);
              t.setProperty (binaryName, binary, nullptr);
              t.setProperty ("after", "x", nullptr);
              return t;
          } },
        { "deep nesting", []
          {
              juce::ValueTree root ("Level");
              // ValueTree copies share their data, so appending to `node` and then moving `node`
              // down builds a 300-level chain under `root`.
              auto node = root;
              for (int i = 0; i < 300; ++i)
              {
                  juce::ValueTree child ("Level");
                  child.setProperty ("depth", i, nullptr);
                  node.appendChild (child, nullptr);
                  node = child;
              }
              return root;
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        expectSameTextAsFramework (c.make());
    }

    // An invalid tree gives no text from either writer. It is not compared with toXmlString but
    // expected to be empty.
    std::string none;
    appendTreeXmlText ({}, none);
    EXPECT_TRUE (none.empty());
    EXPECT_TRUE (treeToXmlText ({}).isEmpty());
}

// Numbers are written without the framework's stream: every magnitude band, its edges, exact
// halves and awkward binary fractions must still come out as the framework writes them.
TEST (TreeXmlText, DoublesAndLongIntegersMatchTheFrameworkWriter)
{
    // Hand-picked values: both zero signs, decimal fractions inexact in binary, values either side
    // of 1e-5, 1e6, the 32-bit limits and 1e15/1e16, subnormal and largest doubles, exact binary
    // fractions, and runs of nines.
    std::vector<double> values { 0.0, -0.0, 1.0, -1.0, 0.5, 0.1, 0.2 + 0.1, 1.0 / 3.0, 2.0 / 3.0, 97.5, 120.0,
                                 999999.0, 999999.5, 1.0e6, 1.0e6 - 1.0e-9, 1.0e-5, 1.0e-5 + 1.0e-20, 9.99e-6,
                                 1.0e-4, 1.0e-3, 1.0e-2, 1.0e-1, 10.0, 100.0, 1000.0, 1.0e4, 1.0e5, 123456.789,
                                 2147483647.0, 2147483648.0, -2147483649.5, 1.0e15, 1.0e16, 1.0e300, 1.0e-300,
                                 4.9e-324, 1.7976931348623157e308, 0.00048828125, 0.125, 0.375, 12.3456789,
                                 0.999999999999999, 9.999999999999999, 0.0999999999999999, 5.0e-5, 1.5e-5 };

    // A fixed seed makes every run draw the same values, so a failure repeats.
    juce::Random random (47);

    for (int i = 0; i < 4000; ++i)
    {
        // nextDouble is in [0, 1), so the exponent spans -12 to 12 and magnitudes run from 1e-12
        // up to 1e12.
        const auto magnitude = std::pow (10.0, random.nextDouble() * 24.0 - 12.0);
        // Scaling by another draw puts the value in [0, magnitude) before the random sign is
        // applied.
        const auto value = (random.nextBool() ? -1.0 : 1.0) * magnitude * random.nextDouble();
        values.push_back (value);
        // Multiples of 1/4096 are exact doubles whose decimal expansions end in 5. For example,
        // 1/4096 is 0.000244140625, so cutting its digits meets a true tie.
        values.push_back (std::round (value * 4096.0) / 4096.0); // short binary fractions: exact ties
        // A float round trip leaves a double with only 24 significant bits, whose full decimal
        // expansion is still long.
        values.push_back ((double) (float) value);
    }

    // Every decade written with fixed decimals, densely, and the neighbours of its edges: there
    // the digits come from the exact binary value.
    for (int decade = -5; decade < 6; ++decade)
    {
        // `low` runs from 1e-5 to 1e5, one decade per round.
        const auto low = std::pow (10.0, decade);

        for (int i = 0; i < 1500; ++i)
        {
            // `value` lies in [low, 10 * low), so every draw stays inside the decade.
            const auto value = low * (1.0 + 9.0 * random.nextDouble());
            values.push_back (i % 2 == 0 ? value : -value);
            // The neighbour one unit toward zero checks that digits near the cut follow the exact
            // binary value.
            values.push_back (std::nextafter (value, 0.0));
            // For example, 0.12345678 becomes 0.123457. That decimal is not exact in binary, so
            // the stored double sits just above or below it.
            values.push_back (std::round (value * 1.0e6) / 1.0e6); // short decimals: long runs of 9s or 0s
        }

        // `edge` starts at `low` and moves up one unit each round, giving four consecutive doubles
        // from the decade's start. The pair just outside `low` is the same every round, so it
        // repeats four times under different property names.
        auto edge = low;

        for (int i = 0; i < 4; ++i)
        {
            values.insert (values.end(), { edge, -edge, std::nextafter (low, 0.0), -std::nextafter (low, 1.0e9) });
            edge = std::nextafter (edge, 1.0e9);
        }
    }

    // Values go into trees of 200 properties each. Names carry the global index, so a trace of
    // `start` plus the name locates a failing value.
    for (size_t start = 0; start < values.size(); start += 200)
    {
        juce::ValueTree t ("Numbers");

        for (size_t i = start; i < std::min (values.size(), start + 200); ++i)
            t.setProperty ("d" + juce::String ((int) i), values[i], nullptr);

        SCOPED_TRACE ((int) start);
        expectSameTextAsFramework (t);
    }

    juce::ValueTree longs ("Longs");

    // The values are zero, minus one, both 64-bit limits, 2 to the 53rd and a 13-digit value.
    // Names come from getNumProperties, which grows with each set, giving v0 to v5.
    for (auto value : { (juce::int64) 0, (juce::int64) -1, std::numeric_limits<juce::int64>::min(),
                        std::numeric_limits<juce::int64>::max(), (juce::int64) 1 << 53, (juce::int64) 1234567890123 })
        longs.setProperty ("v" + juce::String (longs.getNumProperties()), value, nullptr);

    expectSameTextAsFramework (longs);
}

TEST (TreeXmlText, RealTreesMatchTheFrameworkWriter)
{
    // The built-in effect library is a large real tree, compared as a whole.
    const auto library = loadBuiltInEffects();
    ASSERT_TRUE (library.isValid());
    expectSameTextAsFramework (library);

    int parsed = 0;
    // The fuzz corpus sits beside the test data folder. Its project, light effect and container
    // tree subfolders each hold inputs of their kind.
    const auto corpora = corvane::test::testDataFolder().getSiblingFile ("fuzz-corpus");

    for (const auto* name : { "project", "lighteffect", "containertree" })
    {
        for (const auto& input : corpora.getChildFile (name).findChildFiles (juce::File::findFiles, false))
        {
            // Inputs that do not parse give invalid trees and are skipped. Only parsed trees are
            // compared and counted.
            const auto tree = readProjectTree (input);

            if (tree.isValid())
            {
                SCOPED_TRACE (input.getFullPathName());
                expectSameTextAsFramework (tree);
                ++parsed;
            }
        }
    }

    // At least one corpus file must have parsed, so the loop cannot pass with nothing compared.
    EXPECT_GT (parsed, 0);
}

// Gives the sink the tree's elements in document order, as the writers do.
void sendTree (NodeSink& sink, const juce::ValueTree& node)
{
    // Calls follow the sink's order: begin with the type, set each property in the tree's own
    // order, send each child whole, then end.
    sink.begin (node.getType());

    for (int i = 0; i < node.getNumProperties(); ++i)
    {
        const auto name = node.getPropertyName (i);
        sink.set (name, node[name]);
    }

    for (const auto& child : node)
        sendTree (sink, child);

    sink.end();
}

// A sink that hands its text over in pieces as it goes gives the same bytes whatever the piece
// size, and hands a piece over only at the end of an element and only once it is big enough.
TEST (TreeXmlText, TextHandedOverInPiecesIsTheWholeText)
{
    const auto library = loadBuiltInEffects();
    ASSERT_TRUE (library.isValid());

    std::string whole;
    {
        // The sink is closed by its scope before `whole` is used, so all of its text is in the
        // string.
        XmlTextSink sink (whole);
        sendTree (sink, library);
    }

    // The piece sizes run from one byte to one more than the whole text. The last never reaches
    // its threshold, so nothing is handed over before the end.
    for (size_t pieceSize : { (size_t) 1, (size_t) 1000, (size_t) 65536, whole.size() + 1 })
    {
        SCOPED_TRACE (pieceSize);
        std::string scratch, joined;
        int pieces = 0;

        {
            // Each handed-over piece must be at least pieceSize long and end either with '>' or,
            // when it ends in a line break, with '\n'. It is then appended and cleared, because
            // the sink keeps writing into the same string.
            XmlTextSink sink (scratch, [&] (std::string& out)
            {
                EXPECT_GE (out.size(), pieceSize);
                EXPECT_EQ (out.back(), out.size() >= 2 && out.compare (out.size() - 2, 2, "\r\n") == 0 ? '\n' : '>');
                joined += out;
                out.clear();
                ++pieces;
            }, pieceSize);

            sendTree (sink, library);
        }

        // What is left in `scratch` after the last hand-over is shorter than a piece and is added
        // here to complete the text.
        joined += scratch;
        EXPECT_TRUE (joined == whole);
        // More than one piece is expected exactly when a piece is under half the text. With a
        // piece size of whole.size() + 1, the count stays 0 and the comparison is false on both
        // sides.
        EXPECT_EQ (pieces > 1, pieceSize < whole.size() / 2);
    }
}

// Pixel lines written straight are the framework's text for any values: ids that need escaping
// or are not an id's length among plain ones, the same id again (the same string and an equal
// one), digits out of a pad's range, and depths changing back and forth.
TEST (TreeXmlText, PixelLinesMatchTheFrameworkWriterWhateverTheirValues)
{
    // Two fresh random ids, as 36-character dashed texts.
    const juce::String plain = juce::Uuid().toDashedString(), other = juce::Uuid().toDashedString();
    // Same characters in a separate buffer. The ASSERT_NE proves the pointers differ, so a writer
    // that recognises a repeat by pointer alone would be caught.
    const juce::String equalCopy (plain.toRawUTF8()); // the same text in a string of its own
    ASSERT_NE (equalCopy.toRawUTF8(), plain.toRawUTF8());
    // Odd ids: an '&' at index 3 and a '"' at the last index, both needing escapes; ids too short
    // and one character too long; a multi-byte first character, so the byte length differs; and an
    // empty string.
    const juce::String odd[] = { plain.replaceSection (3, 1, "&"), plain.replaceSection (35, 1, "\""),
                                 "abc", plain + "0", plain.replaceSection (0, 1, rawUtf8 ("\xc3\xa9")), {} };

    const auto send = [&] (NodeSink& sink)
    {
        sink.begin (ModelIds::LightFrame);
        sink.begin (ModelIds::LightPixelList);
        sink.lightPixel (5, 1, {}, false); // before any slot text was found plain
        sink.lightPixel (1, 1, plain, false);
        sink.lightPixel (2, 1, plain, true);
        sink.lightPixel (3, 1, equalCopy, false);
        sink.lightPixel (4, 1, other, false);

        for (const auto& id : odd)
        {
            // Each odd id is written twice in a row on row 2, so a repeat of an id that needs
            // escaping is checked too.
            sink.lightPixel (5, 2, id, false);
            sink.lightPixel (6, 2, id, false);
        }

        sink.lightPixel (6, 3, plain, false);
        sink.lightPixel (10, 3, plain, false);
        // Coordinates outside 0 to 9 still go through the sink, so their digits must be written as
        // the framework writes them.
        sink.lightPixel (-1, 9, plain, false);
        sink.lightPixel (0, 0, plain, true);

        // A pixel list opened inside a pixel list, then one deeper, closed, and written to again
        // moves the depth down and back up mid-stream.
        sink.begin (ModelIds::LightPixelList);
        sink.lightPixel (7, 7, plain, false);
        sink.begin (ModelIds::LightPixelList);
        sink.lightPixel (8, 8, other, true);
        sink.end();
        sink.lightPixel (7, 8, plain, false);
        sink.end();

        sink.lightPixel (9, 9, plain, false);
        sink.end();
        sink.end();
    };

    // TreeNodeSink builds a ValueTree from the same calls. The framework's text for that tree is
    // the expected output.
    TreeNodeSink tree;
    send (tree);
    std::string streamed;
    {
        XmlTextSink sink (streamed);
        send (sink);
    }

    const auto expected = bytesOf (tree.getTree().toXmlString());
    ASSERT_EQ (streamed.size(), expected.size()) << expected;
    EXPECT_TRUE (streamed == expected) << expected;
}

// An effect's text, pixel lines and thumbnail written straight, is its tree's text: at the usual
// depth, and nested some sixty levels deep.
TEST (TreeXmlText, AnEffectsTextIsItsTreesTextAtAnyDepth)
{
    // Depth 0 is a single effect, 1 adds one sub-effect and 60 nests sixty deep.
    for (int depth : { 0, 1, 60 })
    {
        SCOPED_TRACE (depth);
        auto root = test::makeRichEffect();
        auto* innermost = root.get();

        for (int level = 0; level < depth; ++level)
        {
            auto sub = test::makeRichEffect();
            auto* frame = sub->frames.getFirst();
            // Each nested effect gets a border pixel at (9, 0) in its last palette slot, so every
            // level has its own pixel line to write.
            frame->setPixel (9, 0, sub->palette.getLast().slotId, true);
            // addSubEffect returns the added effect, which becomes the parent for the next level.
            innermost = innermost->addSubEffect (std::move (sub));
        }

        std::string streamed;
        {
            XmlTextSink sink (streamed);
            writeLightContent (sink, *root);
        }

        // The expected text comes from the framework writing the tree that lightContentToTree
        // builds from the same effect.
        const auto expected = bytesOf (lightContentToTree (*root).toXmlString());
        ASSERT_EQ (streamed.size(), expected.size());
        EXPECT_TRUE (streamed == expected);
        // The direct writer must also produce the thumbnail attribute, not only match by size.
        EXPECT_NE (streamed.find ("thumbnail=\""), std::string::npos);
    }
}

// The hash of a text handed over in pieces, hashed beside the making (by its thread and by the
// maker between pieces) or after it, is the hash of the whole text: pieces of many sizes, texts
// longer and shorter than the room made for them, an empty one, and each text after another in
// the same object.
TEST (HashedText, GivesTheHashOfTheWholeText)
{
    // `expected` is the room passed to start and `length` the text actually handed over. The cases
    // cover no room, exact room, too little, far too much for a short text, room for an empty
    // text, and a large exact fit.
    struct Case { size_t expected, length; };
    const Case cases[] = { { 0, 1000 }, { 0, 3000000 }, { 300000, 300000 }, { 300000, 5000000 },
                           { 4000000, 100 }, { 1000000, 0 }, { 1000000, 1000000 } };

    juce::Random random (11);
    // One object serves every case, so each start must drop everything left from the text before.
    ProjectContainer::HashedText hashed;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ((juce::int64) c.expected) + " " + juce::String ((juce::int64) c.length));
        std::string text (c.length, '\0');

        // Bytes are drawn from the full 0 to 255 range, zero included.
        for (auto& byte : text)
            byte = (char) random.nextInt (256);

        hashed.start (c.expected);
        addInRandomPieces (hashed, text, random, 200000, 4);

        // After hand-over, the object holds exactly the whole text, byte for byte.
        ASSERT_EQ (hashed.size(), text.size());
        EXPECT_EQ (std::memcmp (hashed.data(), text.data(), text.size()), 0);

        const auto hash = hashed.finish();
        EXPECT_EQ (hash, ProjectContainer::hashText (text.data(), text.size()));
        // A second finish must return the same hash, not hash again or reset.
        EXPECT_EQ (hashed.finish(), hash);
    }
}

// A text written into the file while it is made, handed over in uneven pieces (shorter and
// longer than the writer's pieces, ending inside one or on a boundary) with the maker hashing
// between them, lands in the file whole and current, with its hash: each text after another.
class HashedTextWrittenAlong : public test::TempFolderTest
{
protected:
    // The text of the file's current slot; empty when no slot reads whole.
    static std::string currentText (const juce::File& file)
    {
        // chooseSlot returns a negative value when no slot reads whole, 0 for slot A and otherwise
        // slot B. A negative result yields an empty block, so the text is empty.
        const auto header = ProjectContainer::readHeader (file);
        const auto current = ProjectContainer::chooseSlot (file, header);
        juce::FileInputStream in (file);
        const auto bytes = current < 0 ? juce::MemoryBlock() : ProjectContainer::readSlotText (in, current == 0 ? header.slotA : header.slotB);
        return std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
    }

    // Saves the text in place, written along while it is handed over in uneven pieces.
    static bool saveWrittenAlong (ProjectContainer::HashedText& staged, const juce::File& file,
                                  const std::string& text, juce::Random& random)
    {
        // The order matters: start sizes the staged text, writeAlongInPlace begins writing into
        // the file, the pieces arrive, and saveTextInPlace finishes the save with the staged text.
        staged.start (text.size());
        staged.writeAlongInPlace (file, {});
        addInRandomPieces (staged, text, random, 300000, 3);
        return ProjectContainer::saveTextInPlace (file, {}, staged);
    }
};

TEST_F (HashedTextWrittenAlong, PutsTheWholeTextInTheFile)
{
    // The lengths are set against 256 KiB pieces: one short text, exactly three pieces, three
    // pieces plus 7, 900000 (ending partway through the fourth), and one byte short of four.
    constexpr size_t writerPiece = 256 * 1024;
    const auto file = tempFolder.getChildFile ("Song.corvproj");
    // Nine bytes repeated 250000 times is 2.25 MB of old text.
    const auto oldText = juce::String::repeatedString ("old text ", 250000); // room for 4.5 MB
    // No media is given, and the text maker ignores the placed audio list.
    ASSERT_TRUE (ProjectContainer::write (file, {}, [&oldText] (const std::vector<PlacedAudio>&) { return oldText; }));

    juce::Random random (5);
    ProjectContainer::HashedText staged;

    for (const auto length : { (size_t) 1000, 3 * writerPiece, 3 * writerPiece + 7, (size_t) 900000, 4 * writerPiece - 1 })
    {
        SCOPED_TRACE ((juce::int64) length);
        std::string text (length, '\0');

        for (auto& byte : text)
            byte = (char) ('a' + random.nextInt (26));

        ASSERT_TRUE (saveWrittenAlong (staged, file, text, random));
        EXPECT_TRUE (currentText (file) == text);
    }
}

// The writer held back when the text is complete, still at its checks or in the middle of a
// piece: the saving thread waits for it, then writes exactly what it has not, once.
TEST_F (HashedTextWrittenAlong, TheSaverWritesWhatTheWriterHasNotWhereverItIs)
{
    struct SlowWriter final : platform::FileCalls
    {
        // `atOpen` picks where the writer is held: at opening for writing, or at the first write
        // of a full 256 KiB piece.
        bool atOpen = false;
        // exchange sets the flag and reports its old value, so only one call sleeps per test
        // round.
        std::atomic<bool> held { false };
        std::atomic<long long> bytes { 0 };

        int open (const char* path, int flags, int mode) override
        {
            // O_ACCMODE isolates the access mode, so only opens for writing are held.
            if (atOpen && (flags & O_ACCMODE) != O_RDONLY && ! held.exchange (true))
                std::this_thread::sleep_for (std::chrono::milliseconds (50));

            return FileCalls::open (path, flags, mode);
        }

        long write (int descriptor, const void* data, size_t size) override
        {
            if (! atOpen && size >= 256 * 1024 && ! held.exchange (true))
                std::this_thread::sleep_for (std::chrono::milliseconds (50));

            const auto written = FileCalls::write (descriptor, data, size);
            // A failed write returns a negative count. Clamping to zero keeps the total from
            // dropping.
            bytes += juce::jmax (0L, written);
            return written;
        }
    };

    const auto file = tempFolder.getChildFile ("Song.corvproj");
    const auto oldText = juce::String::repeatedString ("old text ", 250000);
    ASSERT_TRUE (ProjectContainer::write (file, {}, [&oldText] (const std::vector<PlacedAudio>&) { return oldText; }));

    juce::Random random (8);
    ProjectContainer::HashedText staged;

    for (const bool atOpen : { true, false })
    {
        SCOPED_TRACE (atOpen ? "at its checks" : "in a piece");
        // Three full 256 KiB pieces and a 1000-byte tail, so there is a full piece to hold the
        // writer on.
        std::string text (3 * 256 * 1024 + 1000, '\0');

        for (auto& byte : text)
            byte = (char) ('a' + random.nextInt (26));

        SlowWriter calls;
        calls.atOpen = atOpen;
        // The hook is removed right after the save and before any ASSERT, so an early return
        // cannot leave it installed.
        platform::setFileCalls (&calls);

        staged.start (text.size());
        staged.writeAlongInPlace (file, {});

        // Pieces are handed over in exactly 256 KiB steps, the last one 1000 bytes.
        for (size_t done = 0; done < text.size(); done += 256 * 1024)
            staged.add (text.data() + done, std::min ((size_t) 256 * 1024, text.size() - done));

        const bool saved = ProjectContainer::saveTextInPlace (file, {}, staged);
        platform::setFileCalls (nullptr);

        ASSERT_TRUE (saved);
        EXPECT_TRUE (calls.held);
        // Counting every written byte catches any piece of the text written twice or skipped.
        EXPECT_EQ (calls.bytes.load(), (long long) text.size() + 96) << "the text once, then the header";

        ASSERT_GE (ProjectContainer::chooseSlot (file, ProjectContainer::readHeader (file)), 0);
        EXPECT_TRUE (currentText (file) == text);
    }
}

// A save right after the last one still finds the current text damaged when anyone wrote to the
// file between them, written along or not: the new text goes over the damaged one, never over the
// older text, which is then the only whole one. Left alone, the saves take turns between the
// regions.
TEST_F (HashedTextWrittenAlong, ASlotWrittenToJustAfterASaveIsNotTakenAsWhole)
{
    const auto file = tempFolder.getChildFile ("Song.corvproj");
    // Four bytes repeated 200000 times gives 800000 bytes of old text, more than either test text.
    ASSERT_TRUE (ProjectContainer::write (file, {}, [] (const std::vector<PlacedAudio>&) { return juce::String::repeatedString ("old ", 200000); }));

    enum class Then { nothing, byteWritten, fileReplaced };
    ProjectContainer::HashedText staged;
    juce::Random random (11);
    // `round` advances on every save, so consecutive texts are made of different letters and never
    // match.
    int round = 0;

    for (bool writtenAlong : { false, true })
    {
        // Plain saves are interleaved with damage, so the turn-taking between slots is checked
        // again after each kind of damage.
        for (auto then : { Then::nothing, Then::byteWritten, Then::nothing, Then::fileReplaced, Then::byteWritten })
        {
            SCOPED_TRACE (juce::String (writtenAlong ? "written along " : "") + juce::String ((int) then));
            const auto save = [&] (const std::string& text)
            {
                return writtenAlong ? saveWrittenAlong (staged, file, text, random)
                                    : ProjectContainer::saveTextInPlace (file, {}, text.data(), text.size());
            };

            const std::string before (600000, (char) ('a' + round++ % 26));
            ASSERT_TRUE (save (before));

            const auto header = ProjectContainer::readHeader (file);
            // The slot with the higher sequence is the current one. The other holds the text
            // before it.
            const auto newer = header.slotB.sequence > header.slotA.sequence ? header.slotB : header.slotA;
            const auto older = header.slotB.sequence > header.slotA.sequence ? header.slotA : header.slotB;
            // The older slot's bytes are kept so the test can show the save after damage does not
            // touch them.
            const auto olderBytes = test::readRange (file, older.offset, older.length);

            if (then == Then::byteWritten)
            {
                // One byte changes in the middle of the current text, in place in the same file.
                test::writeBytesAt (file, newer.offset + newer.length / 2, "#", 1);
            }
            else if (then == Then::fileReplaced)
            {
                // Here the damage comes by moving a damaged copy over the path, not by writing
                // into the open file.
                const auto copy = tempFolder.getChildFile ("copy.corvproj");
                ASSERT_TRUE (file.copyFileTo (copy));
                test::writeBytesAt (copy, newer.offset + newer.length / 2, "#", 1);
                ASSERT_TRUE (copy.moveFileTo (file));
            }

            const std::string after (500000, (char) ('a' + round++ % 26));
            ASSERT_TRUE (save (after));
            EXPECT_TRUE (currentText (file) == after);

            const auto now = ProjectContainer::readHeader (file);
            const auto current = now.slotB.sequence > now.slotA.sequence ? now.slotB : now.slotA;
            // With no damage, the new text takes the older slot, so the slots alternate. After
            // damage, it goes over the damaged newer slot and leaves the older one whole.
            EXPECT_EQ (current.offset, then == Then::nothing ? older.offset : newer.offset);

            if (then != Then::nothing)
            {
                EXPECT_EQ (test::readRange (file, older.offset, older.length), olderBytes) << "the older text is kept";
            }
        }
    }
}

TEST (FastUuidText, GivesTheFrameworksIdForEveryText)
{
    // One random id serves as the base for the well-formed texts.
    const juce::Uuid sample;

    // The texts include: empty and very short texts; dashed text in lower and upper case; the
    // undashed form; braces and spaces around the id; letters beyond hex; 36 hex digits with no
    // dashes; a short dashed text; prose; and multi-byte characters before, after and inside the
    // digits.
    const juce::String texts[] = {
        {}, "0", "a", "ab", "abc",
        sample.toDashedString(), sample.toDashedString().toUpperCase(), sample.toString(),
        "{" + sample.toDashedString() + "}", " " + sample.toDashedString() + " trailing",
        "zzzzzzzz-zzzz-zzzz-zzzz-zzzzzzzzzzzz", "ghij-klmn-opqr-stuv-wxyz-GHIJ-KLMN-OPQR-STUV",
        "0123456789abcdef0123456789abcdef0123", "12-34", "not an id at all",
        juce::CharPointer_UTF8 ("\xc3\xa9" "0123456789abcdef0123456789abcdef"),
        juce::CharPointer_UTF8 ("0123456789abcdef0123456789abcdef\xc3\xa9"),
        juce::CharPointer_UTF8 ("01234567\xe2\x82\xac" "89abcdef"),
        rawUtf8 ("0\xc1\x81" "1"), // an overlong 'A' the framework decodes as a digit
    };

    for (const auto& text : texts)
        EXPECT_EQ (parseUuidText (text), juce::Uuid (text)) << text;

    // Random texts over digits, letters, dashes and a few others.
    const char alphabet[] = "0123456789abcdefABCDEFxyzXYZ-{} _";
    juce::Random random (39);

    for (int i = 0; i < 5000; ++i)
    {
        juce::String text;
        // Lengths run from 0 to 47, on both sides of an id's length.
        const auto length = random.nextInt (48);

        for (int k = 0; k < length; ++k)
            text += juce::String::charToString ((juce::juce_wchar) alphabet[random.nextInt ((int) sizeof (alphabet) - 1)]);

        ASSERT_EQ (parseUuidText (text), juce::Uuid (text)) << text;
    }

    // The round trip to text is checked for a random id, the null id, all ones and a fixed value.
    for (const auto& id : { sample, juce::Uuid::null(), juce::Uuid ("ffffffff-ffff-ffff-ffff-ffffffffffff"),
                            juce::Uuid ("0123456789abcdef0123456789abcdef") })
        EXPECT_EQ (uuidToText (id), id.toDashedString());

    juce::ValueTree node ("N");
    node.setProperty ("id", sample.toDashedString(), nullptr);
    node.setProperty ("number", 42, nullptr);
    EXPECT_EQ (readUuid (node, "id"), sample);
    // A number property is read as its text "42", which must give what the framework makes of that
    // text.
    EXPECT_EQ (readUuid (node, "number"), juce::Uuid (juce::String ("42")));
    // A missing property gives the null id.
    EXPECT_TRUE (readUuid (node, "missing").isNull());
}

TEST (FramePixelReading, GivesWhatSettingEachPixelInTurnGives)
{
    // Three fresh random ids serve as palette slots.
    const juce::Uuid a, b, c;

    // x and y are vars so a list can give them as strings, as in "4" and "5".
    struct Pixel { juce::var x, y; juce::Uuid slot; bool border; };
    using Pixels = std::vector<Pixel>;

    // The lists are: empty; three different cells; one cell set four times; out-of-range and
    // string coordinates; and two cells set back and forth.
    const Pixels lists[] = {
        {},
        { { 1, 1, a, false }, { 2, 1, a, false }, { 3, 1, b, false } },
        { { 1, 1, a, false }, { 1, 1, b, false }, { 1, 1, c, true }, { 1, 1, a, true } },
        { { -1, 0, a, false }, { 10, 3, a, false }, { 0, 9, b, true }, { 9, 0, c, false }, { "4", "5", a, false } },
        { { 5, 5, a, false }, { 6, 6, b, false }, { 5, 5, c, false }, { 6, 6, a, false }, { 5, 5, b, false } },
    };

    const auto arrayOf = [] (std::vector<LightPixel> pixels)
    {
        juce::Array<LightPixel> array;

        for (const auto& p : pixels)
            array.add (p);

        return array;
    };

    // Frames start empty or already holding pixels, one of them at (42, 42), outside the 0 to 9
    // range, so reading must add to existing pixels as setPixel does.
    const juce::Array<LightPixel> before[] = {
        {},
        arrayOf ({ { 5, 5, c, false }, { 5, 5, a, false }, { 0, 0, b, true } }),
        arrayOf ({ { 42, 42, a, false }, { 1, 1, c, false } }),
    };

    for (const auto& existing : before)
    {
        for (const auto& list : lists)
        {
            juce::ValueTree pixelList (ModelIds::LightPixelList);

            for (const auto& p : list)
            {
                juce::ValueTree node (ModelIds::LightPixel);
                node.setProperty (ModelIds::x, p.x, nullptr);
                node.setProperty (ModelIds::y, p.y, nullptr);
                node.setProperty (ModelIds::slotId, p.slot.toDashedString(), nullptr);
                node.setProperty (ModelIds::onBorder, p.border, nullptr);
                pixelList.appendChild (node, nullptr);
            }

            // A child of another type is appended. Since it is left out of `expected`, reading
            // must skip it.
            pixelList.appendChild (juce::ValueTree ("Other"), nullptr);

            LightFrame read, expected;
            read.pixels = existing;
            expected.pixels = existing;
            readFramePixels (pixelList, read);

            for (const auto& p : list)
            {
                // Coordinates go through varToIntSafely with 0 as the default, and only cells in 0
                // to 9 are set in the expected frame.
                const auto x = varToIntSafely (p.x, 0), y = varToIntSafely (p.y, 0);

                if (x >= 0 && x < 10 && y >= 0 && y < 10)
                    expected.setPixel (x, y, p.slot, p.border);
            }

            // Whole arrays are compared, so both the order of pixels and any replacement of a cell
            // must match setPixel.
            EXPECT_TRUE (read.pixels == expected.pixels);
        }
    }
}

//==============================================================================
class ContainerIdentityTest : public test::TempFolderTest
{
protected:
    void TearDown() override
    {
        // The hook objects are locals of each test, so clearing here keeps a test that stopped at
        // an ASSERT from leaving a dangling hook for the next one.
        platform::setFileCalls (nullptr);
        test::TempFolderTest::TearDown();
    }

    MediaRef external (const juce::String& name, size_t size, int seed)
    {
        // Writes seeded noise to a file in the temp folder and appends the same bytes to `media`,
        // so `media` holds every source in the order made.
        auto file = tempFolder.getChildFile (name);
        const auto bytes = test::makeNoise (size, seed);
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        media.append (bytes.getData(), bytes.getSize());

        MediaRef ref;
        // Each reference gets a fresh id and points at its file only by external path.
        ref.id = juce::Uuid();
        ref.name = name;
        ref.externalPath = file.getFullPathName();
        return ref;
    }

    // The expected media area: the sources' bytes back to back, in the order `external` was
    // called.
    juce::MemoryBlock media;
};

// Records where each write of the file at the given path ends.
class WriteEnds final : public platform::FileCalls
{
public:
    long write (int descriptor, const void* data, size_t size) override
    {
        // The position before the write is where this piece starts, and the bytes actually written
        // give its end.
        const auto start = (juce::int64) ::lseek (descriptor, 0, SEEK_CUR);
        const auto written = FileCalls::write (descriptor, data, size);

        // Only writes that stored bytes are recorded, with pieces from every descriptor.
        if (written > 0)
            pieces.push_back ({ start, start + written });

        return written;
    }

    std::vector<std::pair<juce::int64, juce::int64>> pieces;
};

TEST_F (ContainerIdentityTest, MediaWritesEndOnBoundariesAndTheBytesKeepTheirLayout)
{
    // The source sizes are 1, 3 × 64 KiB + 17, 200000 and 65535 bytes, so most sources end off a
    // 64 KiB boundary.
    const std::vector<MediaRef> refs { external ("one.wav", 1, 1), external ("two.wav", 65536 * 3 + 17, 2),
                                       external ("three.wav", 200000, 3), external ("four.wav", 65535, 4) };
    const auto tree = test::makeProjectTree (7, 5000);
    const auto target = tempFolder.getChildFile ("Song.corvproj");

    WriteEnds calls;
    platform::setFileCalls (&calls);
    ASSERT_TRUE (ProjectContainer::write (target, refs, test::textOf (tree)));
    platform::setFileCalls (nullptr);

    // Every piece of the media area but the last of each source ends on a 64 KiB boundary.
    const auto mediaEnd = ProjectContainer::headerSize + (juce::int64) media.getSize();
    // A piece inside the media area that ends off a boundary is counted. One per source, its last
    // piece, is allowed.
    int unaligned = 0;

    for (const auto& [start, end] : calls.pieces)
        if (start >= ProjectContainer::headerSize && end <= mediaEnd && end % 65536 != 0)
            ++unaligned;

    EXPECT_LE (unaligned, (int) refs.size());

    // The layout: header, the media back to back, then both text regions.
    const auto text = bytesOf (tree.toXmlString());
    // Each text region is twice the text or the minimum capacity, whichever is larger. The file is
    // the header, the media, then two such regions.
    const auto capacity = std::max ((juce::int64) text.size() * 2, ProjectContainer::minTextCapacity);
    EXPECT_EQ (target.getSize(), mediaEnd + 2 * capacity);
    // The media area must equal the sources' bytes concatenated in the order given.
    EXPECT_EQ (test::readRange (target, ProjectContainer::headerSize, (juce::int64) media.getSize()), media);

    const auto header = ProjectContainer::readHeader (target);
    ASSERT_TRUE (header.valid);
    EXPECT_EQ (header.mediaLength, (juce::int64) media.getSize());
    // Slot A starts right after the media and holds the text, with its length and its hash.
    EXPECT_EQ (header.slotA.offset, mediaEnd);
    EXPECT_EQ (header.slotA.length, (juce::int64) text.size());
    EXPECT_EQ (header.slotA.hash, ProjectContainer::hashText (text.data(), text.size()));

    const auto slotText = test::readRange (target, mediaEnd, (juce::int64) text.size());
    EXPECT_EQ (slotText.toString().toStdString(), text);
}

// The one-pass in-place save leaves the very bytes the check-then-update pair leaves, whichever
// slot is current and whether or not one is damaged.
TEST_F (ContainerIdentityTest, OnePassInPlaceSaveWritesWhatTheTwoStepUpdateWrites)
{
    auto refs = std::vector<MediaRef> { external ("song.wav", 70000, 5) };
    const auto original = tempFolder.getChildFile ("Original.corvproj");
    std::vector<ProjectContainer::Placed> placed;

    // The original is written once, and the maker records where the media was placed inside it.
    ASSERT_TRUE (ProjectContainer::write (original, refs, [&] (const auto& p)
    {
        placed = p;
        return test::makeProjectTree (1).toXmlString();
    }));

    // The reference now points into the original container at the placed offset, as a saved
    // project's media does.
    refs[0].containerPath = original.getFullPathName();
    refs[0].offset = placed[0].offset;
    refs[0].length = placed[0].length;

    // The damage can hit none of the slots, the newer one, or both.
    enum class Damage { none, newer, both };

    for (int updatesBefore : { 0, 1, 2 })
    {
        for (auto damage : { Damage::none, Damage::newer, Damage::both })
        {
            SCOPED_TRACE (juce::String (updatesBefore) + " " + juce::String ((int) damage));
            const auto one = tempFolder.getChildFile ("One.corvproj"), two = tempFolder.getChildFile ("Two.corvproj");
            ASSERT_TRUE (original.copyFileTo (one));

            // Zero, one or two in-place updates before the save vary which slot is current and how
            // many have been written.
            for (int i = 0; i < updatesBefore; ++i)
                ASSERT_TRUE (ProjectContainer::updateTextInPlace (one, test::makeProjectTree (2 + i, 100).toXmlString()));

            const auto header = ProjectContainer::readHeader (one);
            const auto newer = header.slotB.sequence > header.slotA.sequence ? header.slotB : header.slotA;
            const auto older = header.slotB.sequence > header.slotA.sequence ? header.slotA : header.slotB;

            if (damage != Damage::none)
                test::writeBytesAt (one, newer.offset, "#", 1);

            // The older slot is damaged only when it has a nonzero sequence.
            if (damage == Damage::both && older.sequence > 0)
                test::writeBytesAt (one, older.offset, "#", 1);

            // A byte copy, so both ways of saving start from identical files.
            ASSERT_TRUE (one.copyFileTo (two));

            // The same references, pointed at the file being saved.
            auto mediaOf = [&refs] (const juce::File& file)
            {
                auto r = refs;
                r[0].containerPath = file.getFullPathName();
                return r;
            };

            const auto text = test::makeProjectTree (9, 3000).toXmlString();
            // The && runs the update only when the check passes, as the two-step path is used.
            const bool stepwise = ProjectContainer::canUpdateInPlace (one, mediaOf (one), (juce::int64) text.getNumBytesAsUTF8())
                               && ProjectContainer::updateTextInPlace (one, text);
            const bool onePass = ProjectContainer::saveTextInPlace (two, mediaOf (two), text.toRawUTF8(), text.getNumBytesAsUTF8());

            EXPECT_EQ (onePass, stepwise);
            // The test expects success with no damage, or with only the newer slot damaged after
            // at least one update.
            EXPECT_EQ (onePass, damage == Damage::none || (damage == Damage::newer && updatesBefore > 0));

            juce::MemoryBlock a, b;
            ASSERT_TRUE (one.loadFileAsData (a));
            ASSERT_TRUE (two.loadFileAsData (b));
            // The two files must be byte for byte equal whether the saves succeeded or not.
            EXPECT_TRUE (a == b);

            // Both files are removed so the next round copies them fresh from the original.
            one.deleteFile();
            two.deleteFile();
        }
    }
}

} // namespace
} // namespace corvane
