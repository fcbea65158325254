/*
 * Works out which fixed texts a view cuts at its present size. findCutTexts picks a measure from
 * the view's dynamic type: a TextFitReport answers for itself, each known button class and
 * juce::Label has its own fits() that copies that class's font and room, and a SegmentedSwitch is
 * checked segment by segment. Most measures go through iconAndTextFits, which asks fitFontToWidth
 * how far the font must shrink.
 */
#include "ui/TextFit.h"

#include "ui/Buttons.h"
#include "ui/IconButtons.h"
#include "ui/Typography.h"

namespace corvane
{

bool iconAndTextFits (juce::Rectangle<float> bounds, const juce::String& text, const juce::Font& font,
                      float iconSize, float gap, bool withIcon)
{
    // The room that drawIconAndText gives the text.
    auto avail = juce::jmax (bounds.getWidth() - 12.0f, 0.0f);
    // Measuring against 1 px less than the room leaves a pixel spare. The text then counts as
    // fitting only if the width holds and the font stayed at 80 % or more: a 15 px font must end
    // at 12 px or taller.
    auto fit = fitFontToWidth (avail - 1.0f, font, text, iconSize, gap, withIcon);
    return fit.totalWidth <= avail && fit.font.getHeight() >= 0.8f * font.getHeight();
}

namespace
{
    // Each measure follows the paintButton of its class.
    bool fits (const PrimaryButton& b)
    {
        const auto h = (float) b.getHeight();
        // The font is 0.36 of the button height, so a 40 px button measures at 14.4 px.
        return iconAndTextFits (b.getLocalBounds().toFloat(), b.getLabel(), makeUiFont (0, 0.36f * h), 0.0f, 0.0f, false);
    }

    bool fits (const SecondaryButton& b)
    {
        // A positive fontHeight overrides the height-based size of 0.34 of the button height.
        const auto font = makeUiFont (0, b.fontHeight > 0.0f ? b.fontHeight : 0.34f * (float) b.getHeight());

        if (b.maxLines < 2)
            return iconAndTextFits (b.getLocalBounds().toFloat(), b.getLabel(), font, 0.0f, 0.0f, false);

        // Wrapped in (10, 0, w - 20, h): every word must fit a line, and the lines the height.
        const auto lineWidth = (float) juce::jmax (b.getWidth() - 20, 0);
        // Splitting on spaces means a single word wider than a line fails, whatever the total
        // length.
        for (const auto& word : juce::StringArray::fromTokens (b.getLabel(), " ", {}))
            if (getTextWidth (font, word) > lineWidth)
                return false;

        // The line count is the number of font heights that fit, clamped to 1..maxLines. With
        // height 50, a 17 px font and maxLines 3 it is 2, so the text must be no wider than 1.8
        // line widths, the 0.9 leaving room for ragged wrapping.
        const auto lines = juce::jlimit (1, b.maxLines, (int) ((float) b.getHeight() / font.getHeight()));
        return getTextWidth (font, b.getLabel()) <= lineWidth * (float) lines * 0.9f;
    }

    bool fits (const TextPillButton& b)
    {
        const auto w = (float) b.getWidth(), h = (float) b.getHeight();
        // The pill's text room leaves out a quarter of the height on each side.
        return iconAndTextFits ({ h / 4.0f, 0.0f, w - h / 2.0f, h }, b.getButtonText(), makeUiFont (6, 13.0f), 0.0f, 0.0f, false);
    }

    bool fits (const DisclosureButton& b)
    {
        // 16 px of the width is kept out of the text's room, and all of the width when it is
        // narrower than 16.
        return getTextWidth (makeUiFont (4, 12.0f), b.getButtonText()) <= (float) (b.getWidth() - juce::jmin (b.getWidth(), 16));
    }

    // Laid out as the look and feel's drawLabel lays it out: a shortened text loses letters to
    // an ellipsis (squeezing it to the framework's least width is allowed).
    bool fits (const juce::Label& constLabel)
    {
        // getLookAndFeel is not const; the label is only read here.
        auto& label = const_cast<juce::Label&> (constLabel);
        const auto text = label.getText();
        // An empty or all-blank text, or a label being edited, counts as fitting.
        if (text.trim().isEmpty() || label.isBeingEdited())
            return true;

        auto& lf = label.getLookAndFeel();
        const auto font = lf.getLabelFont (label);
        const auto area = lf.getLabelBorderSize (label).subtractedFrom (label.getLocalBounds()).toFloat();
        juce::GlyphArrangement glyphs;
        // The line limit is as many font heights as the area holds, at least 1, with the label's
        // own least horizontal scale.
        glyphs.addFittedText (font, text, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                              label.getJustificationType(), juce::jmax (1, (int) (area.getHeight() / font.getHeight())),
                              label.getMinimumHorizontalScale());

        juce::String shown;
        for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
            shown << juce::String::charToString (glyphs.getGlyph (i).getCharacter());

        // Whitespace is removed on both sides, so a difference in spaces or line breaks alone is
        // not a cut, while dropped letters or an ellipsis glyph make the strings differ.
        return shown.removeCharacters (" \t\r\n") == text.removeCharacters (" \t\r\n");
    }
}

juce::StringArray findCutTexts (const juce::Component& view)
{
    // A TextFitReport is checked before the class tests, so a view that is also one of those
    // classes reports for itself.
    if (auto* report = dynamic_cast<const TextFitReport*> (&view))
        return report->getCutTexts();

    if (auto* b = dynamic_cast<const PrimaryButton*> (&view))
        return fits (*b) ? juce::StringArray() : juce::StringArray (b->getLabel());
    if (auto* b = dynamic_cast<const SecondaryButton*> (&view))
        return fits (*b) ? juce::StringArray() : juce::StringArray (b->getLabel());
    if (auto* b = dynamic_cast<const TextPillButton*> (&view))
        return fits (*b) ? juce::StringArray() : juce::StringArray (b->getButtonText());
    if (auto* b = dynamic_cast<const DisclosureButton*> (&view))
        return fits (*b) ? juce::StringArray() : juce::StringArray (b->getButtonText());
    if (auto* l = dynamic_cast<const juce::Label*> (&view))
        return fits (*l) ? juce::StringArray() : juce::StringArray (l->getText());

    juce::StringArray cut;
    if (auto* s = dynamic_cast<const SegmentedSwitch*> (&view))
    {
        const auto& labels = s->getLabels();
        // Segments share the width equally; jmax avoids a division by zero when there are no
        // labels.
        const auto segW = (float) s->getWidth() / (float) juce::jmax (1, labels.size());
        for (int i = 0; i < labels.size(); ++i)
            if (! iconAndTextFits ({ (float) i * segW, 0.0f, segW, (float) s->getHeight() }, labels[i], makeUiFont (6, 12.0f), 0.0f, 0.0f, false))
                cut.add (labels[i]);
    }
    return cut;
}

} // namespace corvane
