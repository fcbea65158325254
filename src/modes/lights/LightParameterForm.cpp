/*
 * Builds the popup section that edits timing, position and brightness for every entry of a
 * LightParameterModel at once. Most control callbacks write their value into all entries through
 * the model's setters, which commit immediately. Trim is the exception: it converts seconds per
 * entry before committing. Brightness previews while dragging and commits when the drag ends.
 * updateFromModel works the other way, showing each value only where all entries agree through
 * commonParameter and otherwise leaving fields blank or controls mixed; resized stores the row
 * boxes that paint later fills with headings, labels and captions.
 */
#include "modes/lights/LightParameterForm.h"

#include "modes/lights/ColourEffectPieces.h"
#include "modes/lights/LightParameterModel.h"
#include "ui/FloatingPanel.h"
#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

#include <cstdio>

namespace corvane
{

namespace
{

// Four labels, one per segment; the selected segment index is passed unchanged as the number of
// quarter turns.
juce::StringArray rotationSegmentLabels()
{
    return { juce::String (juce::CharPointer_UTF8 ("0\xc2\xb0")), juce::String (juce::CharPointer_UTF8 ("90\xc2\xb0")),
             juce::String (juce::CharPointer_UTF8 ("180\xc2\xb0")), juce::String (juce::CharPointer_UTF8 ("270\xc2\xb0")) };
}

/** The common value of a field over every entry, or none (also for no entries). */
template <typename Getter>
auto commonParameter (const std::vector<LightParameterEntry>& entries, Getter get) -> std::optional<decltype (get (entries.front().parameters))>
{
    // With no entries there is nothing in common, so an empty selection reads as mixed rather than
    // as a default value.
    if (entries.empty())
        return std::nullopt;

    const auto first = get (entries.front().parameters);

    // Comparison uses only operator==, so floats must match exactly; brightness 0.5 and 0.50001
    // count as different and show as mixed.
    for (const auto& entry : entries)
        if (! (get (entry.parameters) == first))
            return std::nullopt;

    return first;
}

juce::String trimPercentOf (double fraction)
{
    char buffer[64];
    // %g keeps six significant digits and drops trailing zeros: a fraction of 0.25 gives "25%" and
    // 0.125 gives "12.5%".
    std::snprintf (buffer, sizeof (buffer), "%g", fraction * 100.0);
    return juce::String (buffer) + "%";
}

/** A leading integer as C's atoi reads it: white space, a sign, digits; 0 when there are none.
    Out-of-range digits saturate instead of overflowing. */
int leadingIntegerOf (const juce::String& text)
{
    auto t = text.trimStart();
    bool negative = false;

    // Only one sign is taken: "--5" leaves "-5", whose first character is no digit, so the result
    // is 0.
    if (t.startsWithChar ('-') || t.startsWithChar ('+'))
    {
        negative = t[0] == '-';
        t = t.substring (1);
    }

    juce::int64 value = 0;
    // Digits are read up to the first non-digit, so "  -12px" gives -12. The running value is
    // capped at INT_MAX at each step, so "99999999999" gives 2147483647 and its negative gives
    // -2147483647.
    for (auto p = t.getCharPointer(); p.isDigit(); ++p)
        value = juce::jmin<juce::int64> (value * 10 + (*p - '0'), (juce::int64) std::numeric_limits<int>::max());

    return (int) (negative ? -value : value);
}
}

LightParameterForm::LightParameterForm (LightParameterModel& modelToEdit)
    : LightParameterSection (modelToEdit),
      rotationSwitch (rotationSegmentLabels()),
      mirrorXChip ("H", Icons::mirrorHorizontal()),
      mirrorYChip ("V", Icons::mirrorVertical())
{
    brightnessSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    brightnessSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // The slider works in whole percent from 0 to 100, while entries store brightness as a
    // fraction, so reads multiply by 100 and writes divide by 100.
    brightnessSlider.setRange (0.0, 100.0, 1.0);
    brightnessSlider.setLookAndFeel (&sliderLookAndFeel);

    for (auto* field : { &trimStartField, &trimEndField, &repeatField, &offsetXField, &offsetYField })
        addAndMakeVisible (field);

    addAndMakeVisible (rotationSwitch);
    addAndMakeVisible (mirrorXChip);
    addAndMakeVisible (mirrorYChip);
    addAndMakeVisible (reverseSwitch);
    addAndMakeVisible (brightnessSlider);

    // Each keystroke in a trim field converts and commits at once; false selects trimStart and
    // true selects trimEnd.
    trimStartField.onTextChange = [this] { onTrimTyped (false); };
    trimEndField.onTextChange = [this] { onTrimTyped (true); };

    repeatField.onTextChange = [this]
    {
        const auto text = repeatField.getText();
        // An emptied field writes nothing, so clearing it to type a new number leaves the entries
        // alone. Typed counts are clamped: "0" sets 1 and "100" sets 64.
        if (text.isNotEmpty())
            model->setRepeatTimes (juce::jlimit (1, 64, leadingIntegerOf (text)));
    };
    offsetXField.onTextChange = [this]
    {
        // Offsets are stored as typed, with no range limit; text with no leading digits, such as
        // "x", sets 0.
        if (offsetXField.getText().isNotEmpty())
            model->setOffsetX (leadingIntegerOf (offsetXField.getText()));
    };
    offsetYField.onTextChange = [this]
    {
        if (offsetYField.getText().isNotEmpty())
            model->setOffsetY (leadingIntegerOf (offsetYField.getText()));
    };

    rotationSwitch.onChange = [this] (int index)
    {
        // -1 is what updateFromModel selects for mixed rotations, so it must not be written back
        // as a value.
        if (index != -1)
            model->setRotationQuarters (index);
    };
    mirrorXChip.onClick = [this] { model->setMirrorX (mirrorXChip.getToggleState()); };
    mirrorYChip.onClick = [this] { model->setMirrorY (mirrorYChip.getToggleState()); };
    reverseSwitch.onClick = [this] { model->setReverse (reverseSwitch.getToggleState()); };

    brightnessSlider.onValueChange = [this] { onBrightnessMoved(); };
    // One undo step for the whole drag; the moves before it are previews.
    brightnessSlider.onDragEnd = [this] { model->commitChanges(); };

    // Fills every control before first display; the text and toggle updates inside use
    // dontSendNotification, so the callbacks wired above do not fire back into the model.
    updateFromModel();
}

LightParameterForm::~LightParameterForm()
{
    // sliderLookAndFeel is declared after the slider and so is destroyed before it, which means
    // the slider must stop pointing at it first.
    brightnessSlider.setLookAndFeel (nullptr);
}

void LightParameterForm::onTrimTyped (bool end)
{
    auto& field = end ? trimEndField : trimStartField;
    const auto text = field.getText();

    if (text.isEmpty())
        return;

    // getDoubleValue reads a leading number and gives 0 for text without one, so "abc" sets a trim
    // of 0.
    const auto seconds = text.getDoubleValue();

    for (auto& entry : model->getEntries())
    {
        // Each entry's fraction is the typed seconds over its own content length: 3 seconds on 12
        // seconds of content stores 0.25. Entries without a content duration are skipped and keep
        // their trim.
        if (entry.contentDuration > 0.0)
            (end ? entry.parameters.trimEnd : entry.parameters.trimStart) = seconds / entry.contentDuration;
    }

    // Trim is written into entries directly rather than through a model setter, so this commit is
    // what hands the change to the target.
    model->commitChanges();
}

void LightParameterForm::onBrightnessMoved()
{
    // A moved slider gives every entry the same value, so the caption switches from the mixed text
    // to the percentage.
    brightnessMixed = false;

    for (auto& entry : model->getEntries())
        entry.parameters.brightness = (float) (brightnessSlider.getValue() / 100.0);

    // Previews normalised copies, so what is shown matches what the drag-end commit will store.
    if (auto& preview = model->getTarget().onPreview)
        preview (model->normalisedValues());

    // Only the percentage box is redrawn here; the slider redraws itself when its value changes.
    repaint (brightnessPercentBox);
}

void LightParameterForm::updateFromModel()
{
    const auto& entries = model->getEntries();

    // Trim fields compare the two-decimal seconds text rather than the stored fractions, so
    // entries with different content lengths can still share a shown trim.
    auto [startText, startSame] = model->getTrimText (false);
    auto [endText, endSame] = model->getTrimText (true);
    trimStartField.setText (startSame ? startText : juce::String(), juce::dontSendNotification);
    trimEndField.setText (endSame ? endText : juce::String(), juce::dontSendNotification);

    auto showInt = [] (juce::Label& field, std::optional<juce::int32> value)
    {
        field.setText (value ? juce::String (*value) : juce::String(), juce::dontSendNotification);
    };
    showInt (repeatField, commonParameter (entries, [] (const LightParameters& p) { return p.repeatTimes; }));
    showInt (offsetXField, commonParameter (entries, [] (const LightParameters& p) { return p.offsetX; }));
    showInt (offsetYField, commonParameter (entries, [] (const LightParameters& p) { return p.offsetY; }));

    const auto rotation = commonParameter (entries, [] (const LightParameters& p) { return p.rotationQuarters; });
    // Mixed rotations select no segment, and the switch's onChange ignores that index.
    rotationSwitch.setSelectedIndex (rotation ? (int) *rotation : -1);

    mirrorXChip.showValue (commonParameter (entries, [] (const LightParameters& p) { return p.mirrorX; }));
    mirrorYChip.showValue (commonParameter (entries, [] (const LightParameters& p) { return p.mirrorY; }));

    const auto reverse = commonParameter (entries, [] (const LightParameters& p) { return p.reverse; });
    reverseSwitch.setToggleState (reverse.value_or (false), juce::dontSendNotification);
    reverseSwitch.setMixed (! reverse.has_value());

    const auto brightness = commonParameter (entries, [] (const LightParameters& p) { return p.brightness; });

    // With no entries the slider shows 100, the default 1.0 times 100, and is not marked mixed.
    if (brightness.has_value() || entries.empty())
    {
        brightnessMixed = false;
        brightnessSlider.setValue (brightness.value_or (1.0f) * 100.0, juce::dontSendNotification);
    }
    else
    {
        // Mixed brightness puts the slider at the lowest entry, capped at 100: entries at 0.4 and
        // 0.7 show 40 while the caption reads mixed. Moving the slider then sets every entry to
        // the new value.
        auto smallest = entries.front().parameters.brightness;
        for (const auto& entry : entries)
            smallest = juce::jmin (smallest, entry.parameters.brightness);

        brightnessMixed = true;
        brightnessSlider.setValue (juce::jmin (1.0f, smallest) * 100.0, juce::dontSendNotification);
    }

    repaint();
}

juce::String LightParameterForm::getTrimPercentText() const
{
    const auto& entries = model->getEntries();
    const auto start = commonParameter (entries, [] (const LightParameters& p) { return p.trimStart; });
    const auto end = commonParameter (entries, [] (const LightParameters& p) { return p.trimEnd; });

    // Each end falls back to the mixed text on its own: starts of 0.1 and 0.1 with ends of 0.9 and
    // 0.8 give "(10% - ", then the mixed text, then ")".
    return "(" + (start ? trimPercentOf (*start) : mixedValueText()) + " - " + (end ? trimPercentOf (*end) : mixedValueText()) + ")";
}

juce::String LightParameterForm::getRepeatCaption() const
{
    const auto repeat = commonParameter (model->getEntries(), [] (const LightParameters& p) { return p.repeatTimes; });

    if (! repeat)
        return mixedValueText();

    return *repeat == 1 ? "time (plays once)" : "times, back to back";
}

juce::String LightParameterForm::getBrightnessText() const
{
    if (brightnessMixed)
        return mixedValueText();

    // While brightnessMixed is set, the slider value is only the lowest entry, which is why the
    // mixed text is returned above instead.
    return juce::String (juce::roundToInt (brightnessSlider.getValue())) + "%";
}

void LightParameterForm::resized()
{
    const auto W = getWidth();
    // Width to the right of the 68-pixel label column, where every control starts.
    const auto A = juce::jmax (W - 68, 0);
    int y = 0;
    int left = getHeight();

    auto takeRow = [&] (int height)
    {
        // Each row or gap takes at most the height still left, so a short form squeezes and then
        // drops its lower rows to zero height instead of overlapping. The rows and gaps below add
        // up to 293 pixels.
        const auto h = juce::jmin (height, juce::jmax (left, 0));
        juce::Range<int> row (y, y + h);
        y += h;
        left -= h;
        return row;
    };
    auto gap = [&] (int g) { const auto h = juce::jmin (g, juce::jmax (left, 0)); y += h; left -= h; };

    // A control wider than what is left of the row is centred on that narrower space.
    auto place = [W] (juce::Component& c, int x, juce::Range<int> row, int w, int h)
    {
        const auto room = W - x;
        // With W 200, a 58-wide field at x 172 has 28 pixels of room, so it moves left by half the
        // 30-pixel overflow, to x 157.
        if (w > room)
            x -= (w - room) / 2;

        // A control taller than its row is cut to the row height and centred vertically in it.
        const auto height = juce::jmin (h, row.getLength());
        c.setBounds (x, row.getStart() + (row.getLength() - height) / 2, w, height);
    };
    // Boxes are only stored for paint; a negative width from a narrow form becomes 0.
    auto box = [] (int x, juce::Range<int> row, int w) { return juce::Rectangle<int> (x, row.getStart(), juce::jmax (0, w), row.getLength()); };

    auto heading = takeRow (15);
    timeHeading = box (0, heading, W);
    gap (4);

    auto trimRow = takeRow (26);
    place (trimStartField, 68, trimRow, 58, 23);
    chevronBox = box (132, trimRow, 14);
    place (trimEndField, 152, trimRow, 58, 23);
    trimPercentBox = box (220, trimRow, W - 220);
    gap (5);

    auto repeatRow = takeRow (26);
    place (repeatField, 68, repeatRow, 58, 23);
    // Starts 10 pixels after the repeat field and reaches the right edge, since 136 plus A - 68
    // equals W.
    repeatCaptionBox = box (136, repeatRow, A - 68);
    gap (5);

    auto reverseRow = takeRow (26);
    place (reverseSwitch, 68, reverseRow, 36, 19);
    gap (5 + 12);

    heading = takeRow (15);
    positionHeading = box (0, heading, W);
    gap (4);

    auto offsetRow = takeRow (26);
    xBox = box (68, offsetRow, 14);
    place (offsetXField, 88, offsetRow, 58, 23);
    yBox = box (152, offsetRow, 14);
    place (offsetYField, 172, offsetRow, 58, 23);
    gap (5);

    auto rotateRow = takeRow (26);
    place (rotationSwitch, 68, rotateRow, 172, 23);
    gap (5);

    auto mirrorRow = takeRow (26);
    place (mirrorXChip, 68, mirrorRow, 30, 26);
    place (mirrorYChip, 106, mirrorRow, 30, 26);
    gap (5 + 12);

    heading = takeRow (15);
    colourHeading = box (0, heading, W);
    gap (4);

    auto brightnessRow = takeRow (26);
    // The slider ends at 68 + A - 48, which is W - 48, leaving 10 pixels before the 38-pixel
    // percentage box at W - 38.
    place (brightnessSlider, 68, brightnessRow, juce::jmax (0, A - 48), 26);
    brightnessPercentBox = box (W - 38, brightnessRow, 38);
}

void LightParameterForm::paint (juce::Graphics& g)
{
    drawPanelSectionHeading (g, "TIME", timeHeading);
    drawPanelSectionHeading (g, "POSITION", positionHeading);
    drawPanelSectionHeading (g, "COLOUR", colourHeading);

    const auto muted = Theme::parameterField::mutedText;
    g.setColour (muted);
    g.setFont (makeUiFont (5, 12.0f));

    const std::pair<const char*, juce::Component*> labels[] = {
        { "Trim", &trimStartField },      { "Repeat", &repeatField },       { "Reverse", &reverseSwitch },
        { "Offset", &offsetXField },      { "Rotate", &rotationSwitch },    { "Mirror", &mirrorXChip },
        { "Brightness", &brightnessSlider },
    };

    for (const auto& [text, control] : labels)
    {
        // Each row label is centred on its control's vertical middle, so labels follow resized
        // without their own stored boxes.
        const auto c = control->getY() + control->getHeight() / 2;
        g.drawText (text, juce::Rectangle<int> (0, c - 13, 58, 26), juce::Justification::centredLeft, false);
    }

    auto chevron = Icons::chevronRight();
    // The icon is scaled, keeping its proportions, into a 6 by 8 area centred in the box between
    // the two trim fields.
    const auto chevronArea = juce::Rectangle<float> (6.0f, 8.0f).withCentre (chevronBox.toFloat().getCentre());
    if (! chevron.isEmpty())
        g.fillPath (chevron, chevron.getTransformToScaleToFit (chevronArea, true));

    g.setFont (makeUiFont (5, 11.5f));
    g.drawText ("x", xBox, juce::Justification::centred, false);
    g.drawText ("y", yBox, juce::Justification::centred, false);

    g.setColour (muted.withAlpha ((juce::uint8) 0xbf));
    g.setFont (makeUiFont (5, 11.0f));
    // Captions are computed from the model at paint time, so the repaint at the end of
    // updateFromModel shows the current values.
    g.drawText (getTrimPercentText(), trimPercentBox, juce::Justification::centredLeft, false);
    g.drawText (getRepeatCaption(), repeatCaptionBox, juce::Justification::centredLeft, false);

    g.setColour (Theme::parameterField::text);
    g.setFont (makeUiFont (5, 12.0f));
    g.drawText (getBrightnessText(), brightnessPercentBox, juce::Justification::centredRight, false);
}

} // namespace corvane
