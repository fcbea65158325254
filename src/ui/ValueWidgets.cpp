/*
 * Implements the application's editable value widgets: labels that open a text editor, a number
 * field that clamps what is typed, a text field with a placeholder, a slider that snaps while
 * dragged, a speed control built from that slider and preset pills, a colour picker and a round
 * colour swatch. The helpers in the anonymous namespace give every field one look: the label and
 * editor colours are transparent, so the rounded inset that paintFieldFrame draws shows through,
 * with an accent outline while editing. Number and text fields commit in textWasEdited and report
 * through their callbacks. The colour picker keeps its selector and hex text in step in both
 * directions and re-broadcasts each change.
 */
#include "ui/ValueWidgets.h"

#include "ui/Theme.h"
#include "ui/Typography.h"

namespace corvane
{

namespace
{
    void setUpFieldLabel (juce::Label& label, juce::Justification justification)
    {
        // Edits start on a single click or a double click, and losing the focus keeps the typed
        // text rather than discarding it.
        label.setEditable (true, true, false);
        label.setJustificationType (justification);
        label.setFont (makeUiFont (2, 12.0f));
        label.setColour (juce::Label::textColourId, Theme::text);
        // Transparent fills and outlines, so the label draws only its text over the frame that
        // paintFieldFrame paints.
        label.setColour (juce::Label::backgroundColourId, juce::Colour());
        label.setColour (juce::Label::outlineColourId, juce::Colour());
        label.setColour (juce::Label::textWhenEditingColourId, Theme::text);
        label.setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour());
        label.setColour (juce::Label::outlineWhenEditingColourId, juce::Colour());
    }

    void setUpFieldEditor (juce::TextEditor& editor)
    {
        editor.setColour (juce::TextEditor::textColourId, Theme::text);
        editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour());
        editor.setColour (juce::TextEditor::outlineColourId, juce::Colour());
        editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour());
        // The selection highlight is the accent colour at alpha 89 of 255.
        editor.setColour (juce::TextEditor::highlightColourId, Theme::accent.withAlpha ((juce::uint8) 89));
        editor.setColour (juce::CaretComponent::caretColourId, Theme::text);
    }

    void paintFieldFrame (juce::Graphics& g, juce::Rectangle<float> area, bool editing)
    {
        g.setColour (Theme::insetBackground);
        g.fillRoundedRectangle (area, 4.0f);
        g.setColour (editing ? Theme::accent : Theme::border);
        // Reducing by half a pixel centres the 1-pixel stroke inside the filled area, so the
        // outline is not clipped at the edges.
        g.drawRoundedRectangle (area.reduced (0.5f), 4.0f, 1.0f);
    }
}

void EditableLabel::editorAboutToBeHidden (juce::TextEditor* closing)
{
    // The closing editor is still a child here.
    const auto* focused = juce::Component::getCurrentlyFocusedComponent();

    // Focus is taken back only while it still sits in this label's subtree (the closing editor)
    // and the label is on screen; if the user has already focused another control, that focus is
    // left alone.
    if (focused != nullptr && isParentOf (focused) && isShowing())
        grabKeyboardFocus();

    // The base call comes after the focus has moved, while the editor is still a child.
    juce::Label::editorAboutToBeHidden (closing);
}

//==============================================================================
NumberField::NumberField (const juce::String& name, const juce::String& suffixText)
    : EditableLabel (name), suffix (suffixText)
{
    setUpFieldLabel (*this, juce::Justification::centredLeft);
    // A right border of 22 pixels keeps the text clear of the suffix, which paint draws in that
    // space; without a suffix both sides get 6.
    setBorderSize (juce::BorderSize<int> (0, 6, 0, suffix.isNotEmpty() ? 22 : 6));
    refreshText();
}

juce::String NumberField::formatValue (double v)
{
    // Example: 1.5 gives "1.500" and then "1.5"; 2.0 gives "2.000", then "2.", then "2"; -0.0001
    // gives "-0.000", then "-0", which is shown as "0". The check for a point keeps integer text
    // such as "100" from losing its zeros.
    auto text = juce::String (v, 3);

    if (text.contains ("."))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");

    return text == "-0" ? juce::String ("0") : text;
}

void NumberField::refreshText()
{
    // No notification, so refreshing the display never reaches label listeners or onValueChange.
    setText (mixed ? juce::String ("-") : formatValue (value), juce::dontSendNotification);
    repaint();
}

void NumberField::setValue (double newValue)
{
    value = newValue;
    mixed = false;
    refreshText();
}

void NumberField::textWasEdited()
{
    auto text = getText().trim();

    // An empty edit or a lone minus sign restores the previous value's text and reports nothing.
    if (text.isEmpty() || text == "-")
    {
        refreshText();
        return;
    }

    // Text that does not parse reads as 0 and is then clamped; with the default range, "1500"
    // becomes 1000 and "-5" becomes 0.
    auto number = text.getDoubleValue();
    value = number < minimum ? minimum : juce::jmin (maximum, number);
    mixed = false;
    refreshText();

    // Reached only through a user edit, after the clamped value is already shown.
    if (onValueChange)
        onValueChange (value);
}

void NumberField::editorShown (juce::TextEditor* shownEditor)
{
    // Each edit gets a new editor, so its colours are set every time one is shown.
    setUpFieldEditor (*shownEditor);
}

void NumberField::paint (juce::Graphics& g)
{
    // The frame is painted first, the label text over it, and the suffix last.
    paintFieldFrame (g, getLocalBounds().toFloat(), isBeingEdited());
    juce::Label::paint (g);

    if (suffix.isNotEmpty())
    {
        g.setColour (Theme::mutedText);
        g.setFont (makeUiFont (5, 10.0f));
        // The suffix sits right-aligned inside a 6-pixel inset; the width is kept at or above zero
        // for very narrow fields.
        g.drawText (suffix, juce::Rectangle<int> (6, 0, juce::jmax (getWidth() - 12, 0), getHeight()),
                    juce::Justification::centredRight, false);
    }
}

//==============================================================================
TextField::TextField (const juce::String& name, const juce::String& placeholderText)
    : EditableLabel (name), placeholder (placeholderText)
{
    setUpFieldLabel (*this, juce::Justification::centredLeft);
    setBorderSize (juce::BorderSize<int> (0, 6, 0, 6));
}

void TextField::editorShown (juce::TextEditor* shownEditor)
{
    setUpFieldEditor (*shownEditor);

    // A maxLength of 0 applies no restriction; otherwise the editor refuses characters beyond it.
    if (maxLength > 0)
        shownEditor->setInputRestrictions (maxLength);
}

void TextField::textWasEdited()
{
    // Only the reported text is trimmed; the label keeps the text as typed.
    if (onCommit)
        onCommit (getText().trim());
}

void TextField::paint (juce::Graphics& g)
{
    paintFieldFrame (g, getLocalBounds().toFloat(), isBeingEdited());

    // The placeholder replaces the label text only while the field is empty and not being edited;
    // the early return skips the label painting entirely.
    if (! isBeingEdited() && getText().isEmpty() && placeholder.isNotEmpty())
    {
        g.setColour (Theme::mutedText);
        g.setFont (makeUiFont (2, 12.0f));
        g.drawText (placeholder, juce::Rectangle<int> (6, 0, juce::jmax (getWidth() - 12, 0), getHeight()),
                    juce::Justification::centredLeft, true);
        return;
    }

    juce::Label::paint (g);
}

//==============================================================================
double SnapSlider::snapValue (double attemptedValue, DragMode dragMode)
{
    // Snapping happens only while dragging, so setValue, typed values and presets land exactly.
    // Example: with target 1.0 and distance 0.02, 1.015 becomes 1.0, but 1.02 stays, since the
    // comparison is strict.
    if (snapEnabled && dragMode != notDragging && std::abs (attemptedValue - snapTarget) < snapDistance)
        return snapTarget;

    return attemptedValue;
}

//==============================================================================
PlayingSpeedControl::PlayingSpeedControl()
{
    slider.setLookAndFeel (&lookAndFeel);
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setRange (0.25, 2.0, 0.05);
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 52, 24);
    slider.setTextValueSuffix ("x");
    slider.snapEnabled = true;
    slider.snapTarget = 1.0;
    slider.snapDistance = 0.02;
    // Alt plus double-click resets the speed to 1.0.
    slider.setDoubleClickReturnValue (true, 1.0, juce::ModifierKeys::altModifier);
    // The starting value is set silently, before onValueChange is assigned.
    slider.setValue (1.0, juce::dontSendNotification);
    slider.onValueChange = [this]
    {
        if (onSpeedChanged)
            onSpeedChanged (slider.getValue());
    };
    addAndMakeVisible (slider);

    // The preset count fixes the array size, so each pill below has a matching entry.
    const std::pair<const char*, double> presets[numPresets] = { { "0.5x", 0.5 }, { "0.75x", 0.75 },
                                                                 { "1.00x", 1.0 }, { "1.25x", 1.25 } };

    for (size_t i = 0; i < pills.size(); ++i)
    {
        auto speed = presets[i].second;
        pills[i] = std::make_unique<TextPillButton> ("speed-preset", presets[i].first);
        // Synchronous notification runs the slider's onValueChange at once, which forwards the
        // preset speed to onSpeedChanged.
        pills[i]->onClick = [this, speed] { slider.setValue (speed, juce::sendNotificationSync); };
        addAndMakeVisible (*pills[i]);
    }
}

PlayingSpeedControl::~PlayingSpeedControl()
{
    // The slider is detached from the member look-and-feel before the members are destroyed, and
    // the pills are released here ahead of the slider.
    slider.setLookAndFeel (nullptr);

    for (auto& pill : pills)
        pill.reset();
}

void PlayingSpeedControl::setSpeed (double speed)
{
    slider.setValue (speed, juce::dontSendNotification);
}

void PlayingSpeedControl::resized()
{
    auto w = getWidth(), h = getHeight();
    auto ph = juce::jmin (h, 30);
    const int n = numPresets;
    // Pills share the width left after 8-pixel gaps between them. Example: width 300 gives (300 -
    // 24) / 4 = 69, with pills at x = 0, 77, 154 and 231.
    auto pw = juce::jmax ((w - 8 * n + 8) / n, 0);

    int x = 0;
    for (size_t i = 0; i < pills.size(); ++i)
    {
        // Each width is limited to the space that remains, so a narrow control squeezes the later
        // pills to zero rather than overflowing.
        auto width = juce::jmin (juce::jmax (w - x, 0), pw);
        pills[i]->setBounds (x, 0, width, ph);
        x += width;

        if (i + 1 < pills.size())
            x += juce::jmin (juce::jmax (w - x, 0), 8);
    }

    // The slider sits under the pills after a gap of at most 12 pixels and is at most 26 high.
    // Example: height 80 gives pills 30 high and the slider at y = 42, 26 high; height 20 leaves
    // the slider 0 high.
    auto gap = juce::jmin (h - ph, 12);
    slider.setBounds (0, ph + gap, w, juce::jmin (h - ph - gap, 26));
}

//==============================================================================
ColorPicker::ColorPicker()
    : selector (juce::ColourSelector::showColourspace, 4, 7)
{
    selector.setColour (juce::ColourSelector::backgroundColourId, juce::Colour());
    // Drags in the colour square or hue strip arrive in changeListenerCallback.
    selector.addChangeListener (this);
    addAndMakeVisible (selector);

    setUpFieldLabel (hexField, juce::Justification::centred);
    hexField.setBorderSize (juce::BorderSize<int> (0, 6, 0, 6));
    hexField.setTooltip ("The colour as a hex code - type or paste one to set it");
    // Called when the user commits an edit; refreshHexText sets the text without notification, so
    // it does not come back here.
    hexField.onTextChange = [this] { commitHexText(); };
    // Each new editor is styled, and the repaint switches the field's frame to the editing
    // outline.
    hexField.onEditorShow = [this]
    {
        if (auto* editor = hexField.getCurrentTextEditor())
            setUpFieldEditor (*editor);
        repaint();
    };
    hexField.onEditorHide = [this] { repaint(); };
    addAndMakeVisible (hexField);

    refreshHexText();
}

ColorPicker::~ColorPicker()
{
    selector.removeChangeListener (this);
}

void ColorPicker::setCurrentColour (juce::Colour colour)
{
    selector.setCurrentColour (colour, juce::dontSendNotification);
    refreshHexText();
}

void ColorPicker::refreshHexText()
{
    // While the field is being edited, selector changes leave the typed text alone.
    if (hexField.isBeingEdited())
        return;

    // The display string is taken without alpha, then upper-cased behind a '#'.
    hexField.setText ("#" + getCurrentColour().toDisplayString (false).toUpperCase(), juce::dontSendNotification);
}

std::optional<juce::Colour> ColorPicker::parseHex (const juce::String& text)
{
    // Every '#' is removed wherever it stands, so "##abc" still parses.
    auto digits = text.trim().removeCharacters ("#");

    // Three digits double into six: "f0a" becomes "ff00aa".
    if (digits.length() == 3)
    {
        juce::String doubled;
        for (auto c : digits)
            doubled << juce::String::charToString (c) << juce::String::charToString (c);
        digits = doubled;
    }

    // Anything other than exactly six hex digits, such as "12345" or "ggg000", gives no colour.
    if (digits.length() != 6 || ! digits.containsOnly ("0123456789abcdefABCDEF"))
        return std::nullopt;

    // Alpha is forced to 0xff, so "FF00AA" becomes 0xFFFF00AA.
    return juce::Colour ((juce::uint32) (0xff000000u | (juce::uint32) digits.getHexValue32()));
}

void ColorPicker::commitHexText()
{
    // Invalid text leaves the colour as it was, and the refresh then replaces that text with the
    // current code, so bad input reverts.
    if (auto colour = parseHex (hexField.getText()))
        selector.setCurrentColour (*colour, juce::dontSendNotification);

    refreshHexText();
    // The change is broadcast even when the parse failed or the colour did not change.
    sendChangeMessage();
}

void ColorPicker::changeListenerCallback (juce::ChangeBroadcaster*)
{
    refreshHexText();
    sendChangeMessage();
}

void ColorPicker::paint (juce::Graphics& g)
{
    // Only the hex field gets a frame; the selector paints itself.
    paintFieldFrame (g, hexField.getBounds().toFloat(), hexField.isBeingEdited());
}

void ColorPicker::resized()
{
    auto w = getWidth(), h = getHeight();
    // The field is at most 100 wide, centred along the bottom 24 pixels, with the selector above
    // it after a 6-pixel gap. Example: 240 by 200 puts the field at (70, 176, 100, 24) and the
    // selector at (0, 0, 240, 170).
    auto fieldWidth = juce::jmin (w, 100);
    hexField.setBounds ((w - fieldWidth) / 2, h - 24, fieldWidth, 24);
    selector.setBounds (0, 0, w, juce::jmax (0, h - 24 - 6));
}

//==============================================================================
ColorSwatchButton::ColorSwatchButton (const juce::String& name)
    : AppButton (name)
{
}

void ColorSwatchButton::setSwatchColour (juce::Colour newColour)
{
    // Repaints only when the colour actually changes.
    if (newColour != colour)
    {
        colour = newColour;
        repaint();
    }
}

void ColorSwatchButton::paintButton (juce::Graphics& g, bool isHighlighted, bool isDown)
{
    // The circle is the largest square centred in the bounds, shrunk to 86% while pressed.
    auto size = (float) juce::jmin (getWidth(), getHeight());
    auto circle = getLocalBounds().toFloat().withSizeKeepingCentre (size, size);

    if (isDown)
        circle = circle.withSizeKeepingCentre (size * 0.86f, size * 0.86f);

    // The ring is stroked 0.75 inside its edge, so the 1.5-pixel line stays within the circle; the
    // fill is inset 3 pixels, leaving a gap between the fill and the ring.
    g.setColour (isHighlighted || isDown ? Theme::white : Theme::colourSwatch::ring);
    g.drawEllipse (circle.reduced (0.75f), 1.5f);
    g.setColour (colour);
    g.fillEllipse (circle.reduced (3.0f));
}

} // namespace corvane
