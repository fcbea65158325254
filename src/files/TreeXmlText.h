#pragma once

#include "files/NodeSink.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <string>
#include <vector>

namespace corvane
{

/** Appends the tree's XML text to `out`: byte for byte what juce::ValueTree::toXmlString() gives
    with its default format (header, CRLF line ends, two-space indent, attributes wrapped past 60
    bytes, everything outside plain ASCII written as a character reference), written straight from
    the tree without the element tree in between. Nothing is appended for an invalid tree. */
void appendTreeXmlText (const juce::ValueTree& tree, std::string& out);

/** Appends the XML text of the elements it is given to `out` as they come, byte for byte what
    appendTreeXmlText gives for the tree they would build: the writers stream the project without
    building its tree. */
class XmlTextSink final : public NodeSink
{
public:
    explicit XmlTextSink (std::string& out);

    /** Called at the end of an element once `out` holds `pieceSize` bytes or more: it takes
        them and leaves `out` empty. What is left at the end is the caller's to take. */
    using PieceHandler = std::function<void (std::string& out)>;

    XmlTextSink (std::string& out, PieceHandler onPiece, size_t pieceSize);

    /** For elements made apart from their document: they go inside an element `depth` levels
        down that already has children, and come out as they would there. */
    XmlTextSink (std::string& out, size_t depth);

    ~XmlTextSink() override;

    /** Appends elements made apart (by a sink of the depth of the element open here) as though
        they were made here. The text may be taken (and left empty) with the pieces. */
    void appendElements (std::string& text);

    void begin (const juce::Identifier& type) override;
    void set (const juce::Identifier& name, const juce::var& value) override;
    void end() override;
    void setUuid (const juce::Identifier& name, const juce::Uuid& id) override;
    void setText (const juce::Identifier& name, const juce::String& text) override;
    void setPlainText (const juce::Identifier& name, const char* text, size_t length) override;
    void setNumber (const juce::Identifier& name, int value) override;
    void setNumber (const juce::Identifier& name, juce::int64 value) override;
    void setNumber (const juce::Identifier& name, double value) override;
    void lightPixel (int x, int y, const juce::String& slotText, bool onBorder) override;

private:
    struct Element
    {
        size_t nameStart = 0, nameLength = 0; // in `names`
        size_t attributeIndent = 0;
        int lineLength = 0;
        bool hasChildren = false;
    };

    std::string& out;
    std::vector<Element> open;
    std::string names; // of the open elements, one after the other
    PieceHandler onPiece;
    size_t pieceSize = 0;

    // The usual light pixel's whole line at one depth, its digits and id filled in per pixel.
    struct PixelLine
    {
        std::string text;
        size_t depth = 0, x = 0, y = 0, slot = 0, border = 0; // where each goes in `text`
    };

    PixelLine pixelLine;

    // The last slot text found plain. Held here, its bytes cannot change (a shared string is
    // copied before it is changed): the same text again needs no new scan.
    juce::String plainSlot;

    // Wraps the line when it is long, then writes ` name="`; returns where the attribute began.
    size_t beginAttribute (const char* prefix, const juce::Identifier& name);
    void endAttribute (size_t start);
    // The open element's start tag, ended when its first child comes.
    void endStartTagOfParent();
    // Hands `out` on once it holds a piece's bytes, between elements.
    void handOnFullPiece();
};

/** The same text as juce::ValueTree::toXmlString(). */
juce::String treeToXmlText (const juce::ValueTree& tree);

} // namespace corvane
