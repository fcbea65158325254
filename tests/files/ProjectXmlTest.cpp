#include "files/ProjectXml.h"
#include "platform/FileScan.h"
#include "support/TestSupport.h"

namespace corvane
{
namespace
{

class ProjectXmlTest : public test::TempFolderTest {};

// What a project's text read as before its tree was built from the bytes: the same guards, then
// the framework's parser and its XML-to-tree conversion.
struct FrameworkRead
{
    juce::ValueTree tree;
    juce::String error; // the parser's last complaint, even one it read on after
    bool unbackedBinary = false; // not converted: see declaresUnbackedBinary
};

// Whether the framework would be asked to make room for a binary value's unbacked size.
bool declaresUnbackedBinary (const juce::XmlElement& element)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (element.getAttributeName (i).startsWith ("base64:") && declaresUnbackedBinarySize (element.getAttributeValue (i)))
            return true;

    for (auto* child : element.getChildIterator())
        if (declaresUnbackedBinary (*child))
            return true;

    return false;
}

FrameworkRead frameworkRead (const juce::String& text)
{
    if (text.containsIgnoreCase ("<!DOCTYPE")
        || ! xml::isSafeToParse (std::string_view (text.toRawUTF8(), text.getNumBytesAsUTF8()), maxProjectXmlDepth))
        return {};

    juce::XmlDocument document (text);
    const auto xml = document.getDocumentElement();

    if (xml != nullptr && declaresUnbackedBinary (*xml))
        return { {}, {}, true };

    return { xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree(), document.getLastParseError() };
}

juce::ValueTree frameworkTree (const juce::String& text) { return frameworkRead (text).tree; }

FrameworkRead frameworkFileRead (const juce::MemoryBlock& bytes)
{
    juce::MemoryBlock padded (bytes);
    padded.setSize (bytes.getSize() + 4, true);
    return frameworkRead (juce::String::createStringFromData (padded.getData(), (int) bytes.getSize()));
}

juce::ValueTree frameworkFileTree (const juce::MemoryBlock& bytes) { return frameworkFileRead (bytes).tree; }

// Stricter than isEquivalentTo: property order, value types and the exact bytes of every text.
juce::String differenceBetween (const juce::ValueTree& a, const juce::ValueTree& b, const juce::String& path = "/")
{
    if (a.isValid() != b.isValid())
        return path + (a.isValid() ? " built, framework refused" : " refused, framework built");

    if (! a.isValid())
        return {};

    if (a.getType() != b.getType())
        return path + " type " + a.getType().toString() + " vs " + b.getType().toString();

    if (a.getNumProperties() != b.getNumProperties())
        return path + " property count " + juce::String (a.getNumProperties()) + " vs " + juce::String (b.getNumProperties());

    for (int i = 0; i < a.getNumProperties(); ++i)
    {
        const auto name = a.getPropertyName (i);
        const auto& va = a[name];
        const auto& vb = b[b.getPropertyName (i)];

        if (name != b.getPropertyName (i) || va.isBinaryData() != vb.isBinaryData() || va.isString() != vb.isString()
            || (va.isBinaryData() ? *va.getBinaryData() != *vb.getBinaryData()
                                  : std::strcmp (va.toString().toRawUTF8(), vb.toString().toRawUTF8()) != 0))
            return path + " property " + juce::String (i) + " " + name.toString() + "=\"" + va.toString()
                 + "\" vs " + b.getPropertyName (i).toString() + "=\"" + vb.toString() + "\"";
    }

    if (a.getNumChildren() != b.getNumChildren())
        return path + " child count " + juce::String (a.getNumChildren()) + " vs " + juce::String (b.getNumChildren());

    for (int i = 0; i < a.getNumChildren(); ++i)
    {
        const auto difference = differenceBetween (a.getChild (i), b.getChild (i), path + juce::String (i) + "/");

        if (difference.isNotEmpty())
            return difference;
    }

    return {};
}

juce::String utf8 (const char* bytes) { return juce::String (juce::CharPointer_UTF8 (bytes)); }

// Texts the framework reads in its own particular ways, each read to the same tree (or refused
// alike) from the bytes.
TEST_F (ProjectXmlTest, TheTreeBuiltFromTheBytesIsTheFrameworksTree)
{
    juce::ValueTree written ("CorvaneProject");
    written.setProperty ("songName", utf8 ("Rock & \"Roll\" <live> 'at' \xc3\xa9t\xc3\xa9 \xe6\xbc\xa2 \xf0\x9f\x98\x80"), nullptr);
    written.setProperty ("lines", "one\r\ntwo\tthree\n\x01", nullptr);
    written.setProperty ("empty", "", nullptr);
    written.appendChild (juce::ValueTree ("Track").setProperty ("name", "A", nullptr), nullptr);
    written.appendChild (juce::ValueTree ("Track"), nullptr);
    written.getChild (1).appendChild (juce::ValueTree ("Clip").setProperty ("start", 1.5, nullptr), nullptr);

    const struct { const char* what; juce::String text; } cases[] = {
        { "what the writer produces", written.toXmlString() },
        { "named references in any case", "<p a=\"x &amp; &AMP; &Amp;&quot;&QUOT;&apos;&lt;&GT; y\"/>" },
        { "character references", "<p a=\"&#233;&#x1F600;&#X41;&#65;&#x0041;\"/>" },
        { "odd character references", "<p a=\"&#0;|&#x;|&#xZZ;|&#1a;|&#1234567890123;|&#x123456789;|&#;|&#a;|&#x110000;\"/>" },
        { "unknown names", utf8 ("<p a=\"&nbsp;&foo;&a#b;&ampx;&amp\xc3\xa9;\"/>") },
        { "quotes of the other kind", "<p a='say \"hi\"' b=\"it's\" c='&apos;&quot;'/>" },
        { "space around the equals sign", "<p a = \"1\"\n\tb\r\n=\r\n'2'/>" },
        { "raw line breaks and tabs in values", "<p a=\"one\r\ntwo\rthree\n\tfour\"/>" },
        { "text, comments and CDATA between elements",
          "<p a=\"1\">text &amp; <!-- <c x=\"0\"/> --><![CDATA[<c x=\"1\"/>]]>more<c b=\"2\"/>tail&lt;<d/></p>" },
        { "a prolog and what follows the root",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- c -->\n<?pi x?>\n<p a=\"1\"/>\n<q/>garbage" },
        { "a byte order mark", utf8 ("\xef\xbb\xbf<p a=\"1\"/>") },
        { "close tags with space", "<p><c></c ><d/></p >" },
        { "nesting and sibling order", "<p><a n=\"1\"><b n=\"2\"><c n=\"3\"/></b><b n=\"4\"/></a><a n=\"5\"/></p>" },
        { "names and values outside ASCII", utf8 ("<P\xc3\xa9 \xc3\xa9t\xc3\xa9=\"\xc3\xbc\xe6\xbc\xa2\"><\xe6\xbc\xa2/></P\xc3\xa9>") },
        { "a name that goes on with a sign", utf8 ("<p a\xc3\x97" "b=\"1\"/>") },
        { "a tag name that goes on with a sign", utf8 ("<p\xc3\x97 a=\"1\"/>") },
        { "a child tag of a sign", utf8 ("<p><\xc3\x97/></p>") },
        { "binary values", "<p base64:data=\"" + juce::MemoryBlock ("hello", 5).toBase64Encoding()
                               + "\" base64:bad=\"***\" base64:=\"1.a\" plain=\"aGk=\"/>" },
        { "a binary value with a reference", "<p base64:data=\"aGVs&#98;G8=\"/>" },
        { "a document type in a comment", "<!-- <!DOCTYPE p> --><p/>" },
        { "malformed", "<p a=\"1\"><c></p>" },
        { "empty", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto expected = frameworkTree (c.text);
        EXPECT_EQ (differenceBetween (parseProjectXml (c.text), expected), "");

        // As a plain project file's text: the same tree from the file's bytes.
        const juce::MemoryBlock bytes (c.text.toRawUTF8(), c.text.getNumBytesAsUTF8());
        EXPECT_EQ (differenceBetween (parseProjectFileText (bytes), frameworkFileTree (bytes)), "");
    }

    EXPECT_TRUE (parseProjectXml (written.toXmlString()).isEquivalentTo (written));
}

TEST_F (ProjectXmlTest, ABinaryValueIsOnlyAsLongAsItsCharactersCanFill)
{
    // The size before the dot is the file's word; the framework would make room for any size,
    // and fail on a negative one. Such a value stays text under its whole name.
    const struct { const char* value; int bytes; } cases[] = {
        { "5.aGVsbG8", 5 },                // as written
        { "6.aGVsbG8", 6 },                // the last character's bits reach into a sixth byte
        { "7.aGVsbG8", -1 },
        { "-1.AAAA", -1 },
        { "2000000000.AAAA", -1 },
        { "99999999999999999999.AAAA", -1 },
        { "+99999999999999999999.AAAA", -1 }, // read by the framework as -1
        { " +2.aGVsbG8", 2 },
        { "4294967298.AAAA", -1 },
        { "0.", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        const auto tree = parseProjectXml (juce::String ("<p base64:data=\"") + c.value + "\"/>");
        ASSERT_TRUE (tree.isValid());

        if (c.bytes < 0)
        {
            EXPECT_FALSE (tree.hasProperty ("data"));
            EXPECT_EQ (tree["base64:data"].toString(), juce::String (c.value));
        }
        else
        {
            const auto* block = tree["data"].getBinaryData();
            ASSERT_NE (block, nullptr);
            EXPECT_EQ ((int) block->getSize(), c.bytes);
        }
    }
}

TEST_F (ProjectXmlTest, ARepeatedAttributeAnswersWithItsFirstValueAsBefore)
{
    // The framework keeps both and its tree answers with the first; the built tree keeps the first.
    const auto binary = juce::MemoryBlock ("hi", 2).toBase64Encoding();
    const struct { juce::String text; int properties; } cases[] = {
        { "<p a=\"1\" b=\"x\" a=\"2\"/>", 2 },
        { "<p base64:a=\"" + binary + "\" a=\"2\"/>", 1 },
        { "<p a=\"2\" base64:a=\"" + binary + "\"/>", 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto built = parseProjectXml (c.text);
        ASSERT_TRUE (built.isValid());
        EXPECT_EQ (built["a"], frameworkTree (c.text)["a"]);
        EXPECT_EQ (built.getNumProperties(), c.properties);
    }
}

// A file's bytes are decoded as before: UTF-16 after its mark, Windows-1252 when they are no
// UTF-8 in the framework's eyes, UTF-8 otherwise.
TEST_F (ProjectXmlTest, PlainFileTextIsDecodedAsTheFrameworkDecodesIt)
{
    const auto utf16 = [] (const juce::String& text, bool bigEndian)
    {
        juce::MemoryOutputStream out;
        out.writeByte (bigEndian ? (char) 0xfe : (char) 0xff);
        out.writeByte (bigEndian ? (char) 0xff : (char) 0xfe);

        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
            bigEndian ? out.writeShortBigEndian ((short) *p) : out.writeShort ((short) *p);

        return out.getMemoryBlock();
    };

    const auto bytesOf = [] (const char* text) { return juce::MemoryBlock (text, std::strlen (text)); };
    const juce::String project (utf8 ("<p a=\"caf\xc3\xa9\"/>"));

    // The value read, or null for a refused text.
    const struct { const char* what; juce::MemoryBlock bytes; const char* value; } cases[] = {
        { "UTF-8", bytesOf ("<p a=\"caf\xc3\xa9\"/>"), "caf\xc3\xa9" },
        { "UTF-8 after its mark", bytesOf ("\xef\xbb\xbf<p a=\"caf\xc3\xa9\"/>"), "caf\xc3\xa9" },
        { "UTF-16 little-endian", utf16 (project, false), "caf\xc3\xa9" },
        { "UTF-16 big-endian", utf16 (project, true), "caf\xc3\xa9" },
        { "Windows-1252", bytesOf ("<p a=\"caf\xe9 \x80\"/>"), "caf\xc3\xa9 \xe2\x82\xac" },
        { "beyond U+10FFFF, so Windows-1252", bytesOf ("<p a=\"\xf4\x90\"/>"), "\xc3\xb4\x07" },
        { "an overlong zero", bytesOf ("<p a=\"\xc0\x80\"/>"), nullptr },
        { "one byte", bytesOf ("<"), nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto tree = parseProjectFileText (c.bytes);
        EXPECT_EQ (differenceBetween (tree, frameworkFileTree (c.bytes)), "");
        EXPECT_EQ (tree.isValid(), c.value != nullptr);

        if (c.value != nullptr)
        {
            EXPECT_EQ (tree["a"].toString(), utf8 (c.value));
        }
    }
}

// A value that is most of the text takes the text's storage over instead of being copied: the
// tree is still the framework's, whatever stands before and after the value.
TEST_F (ProjectXmlTest, AValueThatIsMostOfTheTextTakesTheTextsStorageOver)
{
    const auto big = juce::String::repeatedString (utf8 ("ab\xc3\xa9 \xe6\xbc\xa2!"), 600 * 1000); // 6 MB
    const auto binary = juce::MemoryBlock (big.toRawUTF8(), 4 * 1000 * 1000).toBase64Encoding();
    const juce::String bom (utf8 ("\xef\xbb\xbf"));

    const struct { const char* what; juce::String text; bool takesOver; } cases[] = {
        { "between other attributes and before children",
          "<?xml version=\"1.0\"?><p before=\"1\" aRatherLongAttributeName=\"" + big + "\" after=\"&amp;2\"><c x=\"3\"/></p>", true },
        { "after a byte order mark", bom + "<p v='" + big + "'/>", true },
        { "a binary value", "<p base64:data=\"" + binary + "\" n=\"1\"/>", true },
        { "with a reference inside", "<p v=\"" + big + "&amp;" + big + "\"/>", false },
        { "one of two big values", "<p a=\"" + big + "\" b=\"" + big + "\"/>", false },
        { "malformed after the value", "<p v=\"" + big + "\"><c></p>", true },
        { "a repeated name, so dropped", "<p v=\"1\" v=\"" + big + "\"><c x=\"3\"/></p>", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const juce::MemoryBlock bytes (c.text.toRawUTF8(), c.text.getNumBytesAsUTF8());

        ParseText text;
        auto* const room = text.room (bytes.getSize());
        std::memcpy (room, bytes.getData(), bytes.getSize());
        text.setLength (bytes.getSize());

        const auto tree = parseProjectFileText (text);

        // The framework keeps a repeated name twice; the first value stands (see above).
        if (c.text.contains ("v=\"1\" v="))
        {
            EXPECT_EQ (tree["v"].toString(), "1");
            EXPECT_EQ (tree.getNumProperties(), 1);
            EXPECT_EQ (tree.getChild (0)["x"].toString(), "3");
        }
        else
        {
            EXPECT_EQ (differenceBetween (tree, frameworkFileTree (bytes)), "");
        }

        bool tookOver = false;

        for (int i = 0; i < tree.getNumProperties(); ++i)
            if (const auto& value = tree[tree.getPropertyName (i)]; value.isString())
                tookOver = tookOver || value.toString().toRawUTF8() == room;

        // A binary value's text is let go once decoded, while the rest of the text is read.
        EXPECT_EQ (tookOver, c.takesOver && tree.isValid() && ! c.text.contains ("base64:"));
    }

    // As a container slot's text, without a file's byte order mark.
    ParseText text;
    const juce::String plain ("<p v=\"" + big + "\"/>");
    std::memcpy (text.room ((size_t) plain.getNumBytesAsUTF8()), plain.toRawUTF8(), plain.getNumBytesAsUTF8());
    text.setLength (plain.getNumBytesAsUTF8());
    EXPECT_EQ (parseProjectXml (text)["v"].toString(), big);
}

// Every input the fuzzers kept, read from its file as a plain project is: the same tree as the
// framework's, or refused alike. One difference is allowed: the framework's parser forgets a
// fatal error (a tag name it cannot read, say) once a later harmless one (an unknown reference)
// is reported, and gives the tree it made of the rest; such text is refused.
TEST_F (ProjectXmlTest, EveryKeptFuzzInputGivesTheFrameworksTree)
{
    const auto corpora = corvane::test::testDataFolder().getSiblingFile ("fuzz-corpus");
    int compared = 0, built = 0;

    for (const auto* name : { "project", "container", "containertree", "lighteffect" })
    {
        for (const auto& input : corpora.getChildFile (name).findChildFiles (juce::File::findFiles, false))
        {
            SCOPED_TRACE (input.getFullPathName());
            juce::MemoryBlock bytes;

            if (! platform::readTextOfFile (input, bytes, (juce::int64) 1 << 26))
                continue;

            const auto tree = parseProjectFileText (bytes);
            const auto before = frameworkFileRead (bytes);
            ++compared;
            built += tree.isValid() ? 1 : 0;

            // Having answered at all is what counts there.
            if (before.unbackedBinary)
                continue;

            if (! tree.isValid() && before.tree.isValid() && before.error.isNotEmpty())
                continue;

            EXPECT_EQ (differenceBetween (tree, before.tree), "");
        }
    }

    EXPECT_GT (compared, 100);
    EXPECT_GT (built, 0);
}

} // namespace
} // namespace corvane
