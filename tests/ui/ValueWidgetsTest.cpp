/*
 * Drives the value widgets through their public hooks the way a user would. It covers
 * NumberField's formatting, parsing, clamping and mixed state, TextField's length limit, trimming
 * and placeholder, and SnapSlider's snapping while dragging. It also covers PlayingSpeedControl's
 * presets and layout, and ColorPicker's hex parsing and deferred change broadcasts. Typed edits go
 * through each label's real editor via typeAndCommit, and painting checks compare pixels from
 * renderOn against the theme's colours.
 */
#include "support/TestSupport.h"
#include "ui/Theme.h"
#include "ui/UiTestHelpers.h"
#include "ui/ValueWidgets.h"

namespace corvane
{

namespace
{
    // Types a text into a label's editor and commits it, as the user does with Return.
    void typeAndCommit (juce::Label& label, const juce::String& text)
    {
        // The editor must be open before there is a TextEditor to type into; the assertion below
        // ends the case early if the label gives none.
        label.showEditor();
        auto* editor = label.getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        editor->setText (text, false);
        // Passing false hides the editor without discarding its text, which commits the typed text
        // the same way Return does.
        label.hideEditor (false);
    }
}

TEST (NumberField, ShowsValuesWithoutTrailingZerosAndMixedAsDash)
{
    struct Case { double value; const char* text; };
    // 0.0001 shows as 0 and 10.1004 as 10.1 while 0.125 keeps three digits, so values are rounded
    // to three decimals before trailing zeros and a bare point are stripped.
    const Case cases[] = { { 1.5, "1.5" }, { 2.0, "2" }, { 0.125, "0.125" }, { 1000.0, "1000" },
                           { 0.0001, "0" }, { -3.25, "-3.25" }, { 10.1004, "10.1" } };

    for (auto& c : cases)
        EXPECT_EQ (NumberField::formatValue (c.value), c.text) << c.value;

    NumberField field ("fade", "ms");
    field.setValue (2.5);
    EXPECT_EQ (field.getText(), "2.5");
    // mixed is a plain public flag; the text only changes to the dash once refreshText is called.
    field.mixed = true;
    field.refreshText();
    EXPECT_EQ (field.getText(), "-");
}

TEST (NumberField, CommitsClampAndParseAndIgnoreEmptyEntries)
{
    struct Case { const char* typed; bool reports; double value; const char* shown; };
    // The clamping seen here puts the field's bounds at 0 and 1000: 1500 commits as 1000 and -3 as
    // 0. Text with no number commits 0, a unit after the number is ignored, and surrounding spaces
    // are skipped. A lone dash, an empty entry or a blank one commits nothing.
    const Case cases[] = {
        { "1500", true, 1000.0, "1000" },
        { "-3", true, 0.0, "0" },
        { "word", true, 0.0, "0" },
        { "12.5ms", true, 12.5, "12.5" },
        { "  250 ", true, 250.0, "250" },
        { "-", false, 42.0, "42" },
        { "", false, 42.0, "42" },
        { "   ", false, 42.0, "42" },
    };

    for (auto& c : cases)
    {
        NumberField field ("fade", "ms");
        field.setValue (42.0);
        // Each case starts mixed at 42, so the case can tell whether the commit cleared mixed and
        // whether the value moved.
        field.mixed = true;

        std::vector<double> reported;
        field.onValueChange = [&] (double v) { reported.push_back (v); };
        typeAndCommit (field, c.typed);

        EXPECT_EQ (reported.size(), c.reports ? 1u : 0u) << c.typed;
        EXPECT_EQ (field.value, c.value) << c.typed;
        // Only a reported value clears mixed; an ignored entry leaves the field mixed.
        EXPECT_EQ (field.mixed, ! c.reports) << "a number clears mixed: " << c.typed;
        if (c.reports)
        {
            EXPECT_EQ (reported.front(), c.value);
        }
        // After an ignored entry the field keeps showing the dash, not the stored 42.
        EXPECT_EQ (field.getText(), c.reports ? juce::String (c.shown) : juce::String ("-")) << c.typed;
    }
}

TEST (NumberField, DrawsItsSuffixInMutedTextAtTheRight)
{
    NumberField field ("fade", "ms");
    field.setBounds (0, 0, 100, 24);
    field.setValue (2.5);

    // Over a black background, pixels in x 70 to 93 and y 4 to 19 are counted when every channel
    // is within 40 of mutedText; more than three such pixels show the "ms" suffix is painted there
    // in that colour.
    auto image = test::renderOn (field, Theme::black);
    int muted = 0;
    for (int x = 70; x < 94; ++x)
        for (int y = 4; y < 20; ++y)
            muted += test::near (image.getPixelAt (x, y), Theme::mutedText, 40) ? 1 : 0;
    EXPECT_GT (muted, 3);
}

TEST (TextField, LimitsLengthTrimsCommitsAndShowsItsPlaceholder)
{
    // The second argument is the placeholder text drawn while the field is empty.
    TextField field ("name", "Untitled");
    field.setBounds (0, 0, 160, 24);
    field.maxLength = 32;

    juce::StringArray commits;
    field.onCommit = [&] (const juce::String& t) { commits.add (t); };

    field.showEditor();
    auto* editor = field.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    // Inserting 33 characters through the caret, as typing does, must stop at the 32-character
    // maxLength.
    editor->insertTextAtCaret (juce::String::repeatedString ("a", 33));
    EXPECT_EQ (editor->getText().length(), 32);
    // true discards this edit, so it fires no onCommit; commits therefore ends up holding only the
    // next entry.
    field.hideEditor (true);

    typeAndCommit (field, "  My Song  ");
    // Spaces on both sides are trimmed from the committed text.
    EXPECT_EQ (commits, juce::StringArray ("My Song"));

    TextField empty ("name", "Untitled");
    empty.setBounds (0, 0, 160, 24);
    // Two empty fields differ only in having a placeholder; any differing pixel along row 12 shows
    // the placeholder text is drawn.
    auto placeholder = test::renderOn (empty, Theme::black);
    TextField blank ("name", {});
    blank.setBounds (0, 0, 160, 24);
    auto nothing = test::renderOn (blank, Theme::black);

    int differing = 0;
    for (int x = 6; x < 60; ++x)
        differing += placeholder.getPixelAt (x, 12) != nothing.getPixelAt (x, 12) ? 1 : 0;
    EXPECT_GT (differing, 0);
}

TEST (SnapSlider, SnapsOnlyWhileDragging)
{
    SnapSlider slider;
    slider.snapTarget = 1.0;
    // Values within 0.02 of 1.0 are the ones that may snap.
    slider.snapDistance = 0.02;

    // snapEnabled starts false, so even a drag close to the target comes back unchanged.
    EXPECT_EQ (slider.snapValue (1.01, juce::Slider::absoluteDrag), 1.01) << "off by default";
    slider.snapEnabled = true;

    struct Case { double attempted; juce::Slider::DragMode mode; double result; };
    // 1.01 and 0.985 both lie within 0.02 of the target and snap in either drag mode; 1.02, at the
    // snap distance, is kept; with notDragging nothing snaps.
    const Case cases[] = {
        { 1.01, juce::Slider::absoluteDrag, 1.0 },
        { 0.985, juce::Slider::velocityDrag, 1.0 },
        { 1.02, juce::Slider::absoluteDrag, 1.02 },
        { 1.01, juce::Slider::notDragging, 1.01 },
    };

    for (auto& c : cases)
        EXPECT_DOUBLE_EQ (slider.snapValue (c.attempted, c.mode), c.result) << c.attempted;
}

TEST (PlayingSpeedControl, PresetsReportAtOnceAndProgramChangesReportNothing)
{
    PlayingSpeedControl control;
    control.setBounds (0, 0, 300, 80);

    std::vector<double> reported;
    control.onSpeedChanged = [&] (double s) { reported.push_back (s); };

    // setSpeed is a change made by the program and must not fire onSpeedChanged.
    control.setSpeed (1.5);
    EXPECT_TRUE (reported.empty());
    EXPECT_DOUBLE_EQ (control.getSpeed(), 1.5);

    // Calling the pill's onClick directly reports its preset at once; pill 1 is the 0.75 preset.
    control.getPresetPill (1).onClick();
    EXPECT_EQ (reported, (std::vector<double> { 0.75 }));
    EXPECT_EQ (control.getPresetPill (1).getName(), "speed-preset");
    EXPECT_EQ (control.getPresetPill (2).getButtonText(), "1.00x");

    // Typed values follow the 0.05 step; dragged values snap to 1.0.
    auto& slider = control.getSlider();
    // A value set on the slider goes through its 0.05 step, so 1.01 becomes 1.00, while snapValue
    // below handles the snap that dragging applies.
    slider.setValue (1.01, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (control.getSpeed(), 1.0);
    EXPECT_DOUBLE_EQ (slider.snapValue (1.01, juce::Slider::absoluteDrag), 1.0);

    // Four pills share the 300 px width: each is 69 px wide at a 77 px pitch, so 77 × 3 + 69 =
    // 300, leaving 8 px between pills.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (control.getPresetPill (i).getBounds(), juce::Rectangle<int> (77 * i, 0, 69, 30)) << i;
    // The slider sits below the 30 px pills, at y 42 and 26 px tall.
    EXPECT_EQ (slider.getBounds(), juce::Rectangle<int> (0, 42, 300, 26));
}

TEST (ColorPicker, ParsesHexCodes)
{
    struct Case { const char* text; bool ok; juce::uint32 argb; };
    // A leading #, even doubled, surrounding whitespace and either letter case are accepted, and
    // alpha is always full. Three digits expand by doubling each, so 5b8 becomes 55bb88. Eight
    // digits, five digits, non-hex letters, empty text and inner spaces are rejected.
    const Case cases[] = {
        { "#5B8DEF", true, 0xff5b8def }, { "5b8def", true, 0xff5b8def }, { "##5b8def", true, 0xff5b8def },
        { " 5b8def\n", true, 0xff5b8def }, { "5b8", true, 0xff55bb88 }, { "#000", true, 0xff000000 },
        { "5b8defaa", false, 0 }, { "5b8de", false, 0 }, { "zzzzzz", false, 0 }, { "", false, 0 },
        { "5b 8def", false, 0 },
    };

    for (auto& c : cases)
    {
        auto parsed = ColorPicker::parseHex (c.text);
        EXPECT_EQ (parsed.has_value(), c.ok) << c.text;
        if (parsed)
        {
            EXPECT_EQ (parsed->getARGB(), c.argb) << c.text;
        }
    }
}

TEST (ColorPicker, HexEntriesSetOrRevertAndEveryChangeIsBroadcastLater)
{
    // Counts each change broadcast the picker delivers.
    struct Counter : juce::ChangeListener
    {
        int count = 0;
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    } counter;

    ColorPicker picker;
    picker.setBounds (0, 0, 200, 200);
    picker.addChangeListener (&counter);
    picker.setCurrentColour (juce::Colour (0xff112233));
    EXPECT_EQ (picker.getHexField().getText(), "#112233");
    // pumpMessages lets any pending asynchronous broadcast arrive; none does for a colour set by
    // the program.
    test::pumpMessages (10);
    EXPECT_EQ (counter.count, 0) << "a colour set by the program is not broadcast";

    // A committed hex entry sets the colour at once, but the broadcast only arrives once the
    // message loop runs.
    typeAndCommit (picker.getHexField(), "#5B8DEF");
    EXPECT_EQ (picker.getCurrentColour().getARGB(), 0xff5b8defu);
    EXPECT_EQ (counter.count, 0) << "asynchronous";
    test::pumpMessages (10);
    EXPECT_EQ (counter.count, 1);

    // An invalid entry leaves the colour as it was and rewrites the field with the current colour
    // in upper case.
    typeAndCommit (picker.getHexField(), "5b8defaa");
    EXPECT_EQ (picker.getCurrentColour().getARGB(), 0xff5b8defu);
    EXPECT_EQ (picker.getHexField().getText(), "#5B8DEF");

    // In a 200 × 200 picker the selector fills the top 170 px, and the 100 × 24 hex field sits 6
    // px below it, centred with 50 px on each side.
    EXPECT_EQ (picker.getHexField().getBounds(), juce::Rectangle<int> (50, 176, 100, 24));
    EXPECT_EQ (picker.getSelector().getBounds(), juce::Rectangle<int> (0, 0, 200, 170));
    // counter is a local of this test, so it is unregistered before the test returns.
    picker.removeChangeListener (&counter);
}

} // namespace corvane
