#include "platform/SafeXml.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane
{
namespace
{

// Each refused text is one the framework's parser would loop on for ever, expand without limit
// or recurse too deep on, or one that hides such text from a checker that ends a comment,
// processing instruction or CDATA section sooner than the parser does.
TEST (SafeXml, RefusesWhatTheParserCannotSurvive)
{
    const struct { const char* what; std::string text; } refused[] = {
        { "processing instruction before text in an element", "<a><?x?>b</a>" },
        { "instruction opener that looks closed", "<?>\r\n<a>x?</a><?>\r\n<b><?t>c</b>" },
        { "comment opener that looks closed", "<!--><a><![CDATA[--><r><?x?>y</r>]]></a>" },
        { "comment opener hiding the prolog", "<!--><a/>--><b><?x?>y</b>" },
        { "document type with entities", "<!DOCTYPE a [<!ENTITY e \"<b><?x?>c</b>\">]><a>&e;</a>" },
        { "nesting too deep", [] { std::string t; for (int i = 0; i <= 2000; ++i) t += "<a>"; for (int i = 0; i <= 2000; ++i) t += "</a>"; return t; }() },
        { "broken UTF-8", "<a b=\"\xc3\"/>" },
        { "empty", "" },
        { "text only", "hello" },
        { "unclosed", "<a><b></b>" },
    };

    for (const auto& c : refused)
    {
        const auto& text = c.text;
        EXPECT_FALSE (xml::isSafeToParse (text)) << c.what;
        EXPECT_EQ (xml::parse (juce::String::fromUTF8 (text.data(), (int) text.size())), nullptr) << c.what;
    }
}

// Well-formed UTF-8 is checked eight ASCII bytes at a time: a bad or cut sequence must be found
// wherever it stands against those steps, and good sequences must pass there too.
TEST (SafeXml, Utf8IsCheckedAtEveryOffset)
{
    const struct { const char* bytes; bool wellFormed; } sequences[] = {
        { "\xc3\xa9", true },           // two bytes
        { "\xe2\x99\xab", true },       // three
        { "\xf0\x9f\x8e\xb5", true },   // four
        { "\xc3", false },               // cut at the end of the text
        { "\xc3(", false },              // no continuation byte
        { "\x80", false },               // a lone continuation byte
        { "\xc0\xaf", false },           // overlong
        { "\xf8\x88\x80\x80\x80", false }, // five bytes
        { "\xff", false },
    };

    for (const auto& sequence : sequences)
    {
        for (int before = 0; before <= 17; ++before)
        {
            for (int after : { 0, 1, 9 })
            {
                const auto text = std::string ((size_t) before, 'a') + sequence.bytes + std::string ((size_t) after, 'b');
                EXPECT_EQ (isWellFormedUtf8 (text.data(), text.size()), sequence.wellFormed)
                    << "sequence " << (&sequence - sequences) << " after " << before << " bytes, " << after << " after it";

                // In two pieces cut anywhere, the same answer.
                for (size_t cut = 0; cut <= text.size(); ++cut)
                {
                    Utf8Check check;
                    check.add (text.data(), cut);
                    check.add (text.data() + cut, text.size() - cut);
                    EXPECT_EQ (check.isWellFormed(), sequence.wellFormed) << "cut at " << cut << " of " << text.size();
                }
            }
        }
    }

    EXPECT_TRUE (isWellFormedUtf8 ("", 0));

    // Zeros (a hole of a sparse file) are ASCII, but no continuation of a cut sequence.
    Utf8Check ended;
    ended.add ("a\xc3\xa9", 3);
    ended.addZeros (1 << 20);
    EXPECT_TRUE (ended.isWellFormed());

    Utf8Check cut;
    cut.add ("a\xc3", 2);
    cut.addZeros (1);
    cut.add ("\xa9", 1);
    EXPECT_FALSE (cut.isWellFormed());
}

TEST (SafeXml, ReadsWhatOurWritersProduce)
{
    juce::XmlElement root ("PROPERTIES");
    auto* value = root.createNewChildElement ("VALUE");
    value->setAttribute ("name", "title");
    value->setAttribute ("val", juce::String (juce::CharPointer_UTF8 ("Rock & \"Roll\" <live> \xc3\xa9t\xc3\xa9\r\n")));
    root.createNewChildElement ("EMPTY");
    root.addTextElement ("some text & more");

    const auto written = root.toString();
    ASSERT_TRUE (written.startsWith ("<?xml"));

    const auto read = xml::parse (written);
    ASSERT_NE (read, nullptr);
    EXPECT_TRUE (read->isEquivalentTo (&root, false));

    const struct { const char* what; const char* text; } accepted[] = {
        { "comments, CDATA and single quotes", "<?xml version='1.0'?><!-- c --><a b='1'><!-- d --><![CDATA[<?x?>]]>t</a>" },
        { "references", "<a b=\"&amp;&#65;&#x42;&lt;&gt;&quot;&apos;\"/>" },
    };

    for (const auto& c : accepted)
        EXPECT_NE (xml::parse (c.text), nullptr) << c.what;
}

class SafeXmlFiles : public test::TempFolderTest {};

TEST_F (SafeXmlFiles, AnUnsafeFileIsSetAsideWithItsBytesAndASafeOneStays)
{
    const auto file = tempFolder.getChildFile ("Corvane.settings");
    const juce::String hostile ("<PROPERTIES><?x?>b</PROPERTIES>");
    ASSERT_TRUE (file.replaceWithText (hostile));
    ASSERT_TRUE (file.getSiblingFile ("Corvane.settings.damaged").replaceWithText ("older"));

    EXPECT_EQ (xml::parseFile (file), nullptr);
    EXPECT_TRUE (xml::setAsideIfUnsafe (file));
    EXPECT_FALSE (file.exists());
    // An earlier copy set aside is kept; this one takes the next number.
    EXPECT_EQ (file.getSiblingFile ("Corvane.settings.damaged").loadFileAsString(), "older");
    EXPECT_EQ (file.getSiblingFile ("Corvane.settings.damaged.2").loadFileAsString(), hostile);

    const juce::String fine ("<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"a\" val=\"1\"/></PROPERTIES>");
    ASSERT_TRUE (file.replaceWithText (fine));
    EXPECT_FALSE (xml::setAsideIfUnsafe (file));
    EXPECT_EQ (file.loadFileAsString(), fine);
    ASSERT_NE (xml::parseFile (file), nullptr);

    // Missing and empty files are the framework's own business.
    EXPECT_FALSE (xml::setAsideIfUnsafe (tempFolder.getChildFile ("missing")));
    ASSERT_TRUE (file.replaceWithText (""));
    EXPECT_FALSE (xml::setAsideIfUnsafe (file));
    EXPECT_TRUE (file.existsAsFile());
}

} // namespace
} // namespace corvane
