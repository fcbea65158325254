/*
 * Exercises LightParameterForm through a LightEditingFixture, which builds a model over the given
 * parameter sets and content durations and records every commit as a before and after pair, along
 * with previews and the resulting placements. The form reads the model once at construction. The
 * model's change hook then reloads the form after each commit, so field text always shows the
 * normalised values rather than what was typed. Each test drives the form the way a user would, by
 * typing into labels, clicking chips and switches, or dragging the slider, and then checks both
 * the recorded commits and what the form shows.
 */
#include "modes/lights/LightParameterForm.h"

#include "modes/lights/ColourEffectPieces.h"
#include "modes/lights/LightEditingFixture.h"
#include "support/TestSupport.h"
#include "ui/UiTestHelpers.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{

// Starts from default LightParameters and lets the lambda set only the fields a case needs, so
// every case reads as a list of differences from the defaults.
LightParameters params (std::function<void (LightParameters&)> set)
{
    LightParameters p;
    set (p);
    return p;
}

struct FormFixture : test::LightEditingFixture
{
    explicit FormFixture (std::vector<LightParameters> values, std::vector<double> durations = {})
        : LightEditingFixture (std::move (values), std::move (durations))
    {
        // The form is built before the change hook is set, so it must load its first look from the
        // model itself.
        form = std::make_unique<LightParameterForm> (makeModel());
        form->setSize (336, LightParameterForm::preferredHeight);
        // Without this hook a commit would update the placements but leave the fields showing raw
        // typed text. The tests that expect clamped or corrected text, such as "64" after typing
        // "99", depend on it.
        model->onValuesChanged = [this] { form->updateFromModel(); };
    }

    // A synchronous notification runs the label's change handler, and with it any commit, before
    // this returns, so the tests can check commits with no message pumping.
    void type (juce::Label& field, const juce::String& text) { field.setText (text, juce::sendNotificationSync); }

    std::unique_ptr<LightParameterForm> form;
};

// Values that differ across the two sets show as mixed: an empty field, a mixed caption, an
// unselected rotation (-1), or a chip that is mixed but off. Values that agree, such as offsetX 2
// in both, show normally. The brightness slider still sits at the first value, 30, while its text
// says mixed.
TEST (LightParameterForm, DifferingValuesShowTheirMixedLook)
{
    FormFixture f ({ params ([] (LightParameters& p) { p.repeatTimes = 1; p.mirrorX = true; p.rotationQuarters = 1;
                                                        p.brightness = 0.3f; p.reverse = true; p.offsetX = 2; p.trimStart = 0.25; }),
                     params ([] (LightParameters& p) { p.repeatTimes = 3; p.rotationQuarters = 2; p.brightness = 0.7f;
                                                        p.offsetX = 2; p.offsetY = 1; }) });
    auto& form = *f.form;

    EXPECT_EQ (form.repeatField.getText(), "");
    EXPECT_EQ (form.getRepeatCaption(), mixedValueText());
    EXPECT_EQ (form.offsetXField.getText(), "2");
    EXPECT_EQ (form.offsetYField.getText(), "");
    EXPECT_EQ (form.trimStartField.getText(), "");
    EXPECT_EQ (form.trimEndField.getText(), "2.00");
    EXPECT_EQ (form.getTrimPercentText(), "(" + mixedValueText() + " - 100%)");
    EXPECT_EQ (form.rotationSwitch.getSelectedIndex(), -1);
    EXPECT_TRUE (form.mirrorXChip.mixed);
    EXPECT_FALSE (form.mirrorXChip.getToggleState());
    EXPECT_FALSE (form.mirrorYChip.mixed);
    EXPECT_TRUE (form.reverseSwitch.isMixed());
    EXPECT_TRUE (form.isBrightnessMixed());
    EXPECT_DOUBLE_EQ (form.brightnessSlider.getValue(), 30.0);
    EXPECT_EQ (form.getBrightnessText(), mixedValueText());
    // Loading values into the controls must not echo back as an edit.
    EXPECT_TRUE (f.commits.empty());
}

TEST (LightParameterForm, EachTypedEditIsOneCommitForEveryPlacement)
{
    FormFixture f ({ params ([] (LightParameters& p) { p.repeatTimes = 1; }),
                     params ([] (LightParameters& p) { p.repeatTimes = 3; }) });
    auto& form = *f.form;

    struct Case { const char* typed; int expected; };
    // Typed text is normalised before it is committed: "0" rises to 1, "99" is capped at 64, and
    // "7x" keeps its leading digits and becomes 7.
    const Case cases[] = { { "2", 2 }, { "0", 1 }, { "99", 64 }, { "7x", 7 } };

    for (const auto& c : cases)
    {
        const auto before = f.commits.size();
        f.type (form.repeatField, c.typed);
        // One commit per typed edit, no matter how many placements it covers.
        ASSERT_EQ (f.commits.size(), before + 1) << c.typed;
        for (const auto& p : f.commits.back().second)
            EXPECT_EQ (p.repeatTimes, c.expected) << c.typed;
        // The field shows the committed, normalised value, because the commit triggers
        // updateFromModel.
        EXPECT_EQ (form.repeatField.getText(), juce::String (c.expected));
    }

    // After the last case the repeat count is 7, so the caption takes its plural form.
    EXPECT_EQ (form.getRepeatCaption(), "times, back to back");

    const auto before = f.commits.size();
    f.type (form.repeatField, "");
    EXPECT_EQ (f.commits.size(), before) << "an empty text changes nothing";

    // Each offset field commits on its own, so two edits give exactly two commits.
    f.type (form.offsetXField, "-3");
    f.type (form.offsetYField, "12");
    ASSERT_EQ (f.commits.size(), before + 2);
    for (const auto& p : f.placements)
    {
        EXPECT_EQ (p.offsetX, -3);
        EXPECT_EQ (p.offsetY, 12);
    }
}

TEST (LightParameterForm, TypedTrimSecondsBecomeEachPlacementsOwnFraction)
{
    // Typing "1" second is divided by each content duration: 1/2.0 gives 0.5 and 1/4.0 gives 0.25.
    // The zero-duration placement cannot be converted, so its trim stays at 0.
    FormFixture f ({ {}, {}, {} }, { 2.0, 4.0, 0.0 });
    auto& form = *f.form;

    f.type (form.trimStartField, "1");
    ASSERT_EQ (f.commits.size(), 1u);
    EXPECT_DOUBLE_EQ (f.placements[0].trimStart, 0.5);
    EXPECT_DOUBLE_EQ (f.placements[1].trimStart, 0.25);
    EXPECT_DOUBLE_EQ (f.placements[2].trimStart, 0.0) << "no content duration: trim unchanged";

    // Beyond the end: the commit moves it, and the field shows the corrected value.
    FormFixture g ({ params ([] (LightParameters& p) { p.trimEnd = 0.5; }) }, { 2.0 });
    // The end is at 0.5 × 2 s = 1 s. Typing 1.5 s asks for a start of 0.75, past the end, so
    // normalisation pulls it to 0.5 − 0.001 = 0.499. The field then shows 0.499 × 2 = 0.998 s,
    // rounded to "1.00".
    g.type (g.form->trimStartField, "1.5");
    ASSERT_EQ (g.commits.size(), 1u);
    EXPECT_NEAR (g.placements[0].trimStart, 0.499, 1e-9);
    EXPECT_EQ (g.form->trimStartField.getText(), "1.00");
}

TEST (LightParameterForm, BrightnessDragPreviewsThenCommitsOnce)
{
    FormFixture f ({ params ([] (LightParameters& p) { p.brightness = 0.3f; }),
                     params ([] (LightParameters& p) { p.brightness = 0.7f; }) });
    auto& slider = f.form->brightnessSlider;
    slider.setBounds (68, 267, 220, 26);

    // Maps a slider value to a pixel inside the slider, using 0 when the position is not right of
    // the left edge. The y of 13 is the middle of the 26-pixel-high bounds set above.
    auto at = [&slider] (double value) { return juce::Point<int> (slider.getPositionOfValue (value) > 0 ? (int) std::round (slider.getPositionOfValue (value)) : 0, 13); };

    slider.mouseDown (test::mouseEventAt (slider, at (50.0)));
    slider.mouseDrag (test::mouseEventAt (slider, at (60.0)));
    slider.mouseDrag (test::mouseEventAt (slider, at (80.0)));

    // Drag moves send previews only; nothing reaches the commit list until the mouse is released.
    EXPECT_TRUE (f.commits.empty()) << "moves preview only";
    EXPECT_GE (f.previews.size(), 2u);
    EXPECT_FALSE (f.form->isBrightnessMixed());
    EXPECT_EQ (f.form->getBrightnessText(), juce::String (juce::roundToInt (slider.getValue())) + "%");
    // While dragging, both placements share the dragged value, so the brightness is no longer
    // mixed.
    EXPECT_FLOAT_EQ (f.placements[0].brightness, f.placements[1].brightness);

    slider.mouseUp (test::mouseEventAt (slider, at (80.0)));
    ASSERT_EQ (f.commits.size(), 1u);
    // The before half of the single commit holds the values from before the drag began (0.3 and
    // 0.7), not the last preview.
    EXPECT_FLOAT_EQ (f.commits[0].first[0].brightness, 0.3f) << "before is the value before the drag";
    EXPECT_FLOAT_EQ (f.commits[0].first[1].brightness, 0.7f);
    EXPECT_NEAR (f.commits[0].second[0].brightness, slider.getValue() / 100.0, 1e-6);
    EXPECT_EQ (f.commits[0].second[0].brightness, f.commits[0].second[1].brightness);
}

TEST (LightParameterForm, ChipsSwitchesAndSegmentsSetEveryPlacement)
{
    FormFixture f ({ params ([] (LightParameters& p) { p.mirrorX = true; p.rotationQuarters = 3; }),
                     params ([] (LightParameters& p) { p.reverse = true; }) });
    auto& form = *f.form;

    // A mixed chip shows off; clicking it turns the mirror on for both.
    form.mirrorXChip.triggerClick();
    // triggerClick delivers the click through the message loop, so the test pumps until the commit
    // arrives.
    test::pumpUntil ([&] { return ! f.commits.empty(); });
    ASSERT_EQ (f.commits.size(), 1u);
    EXPECT_TRUE (f.placements[0].mirrorX && f.placements[1].mirrorX);
    // A mixed chip shows as off, and clicking it sets the flag on for every placement. Afterwards
    // the values agree, so the chip is no longer mixed.
    EXPECT_FALSE (form.mirrorXChip.mixed);
    EXPECT_TRUE (form.mirrorXChip.getToggleState());

    form.reverseSwitch.triggerClick();
    test::pumpUntil ([&] { return f.commits.size() == 2; });
    ASSERT_EQ (f.commits.size(), 2u);
    EXPECT_TRUE (f.placements[0].reverse && f.placements[1].reverse);
    EXPECT_FALSE (form.reverseSwitch.isMixed());

    auto& rotation = form.rotationSwitch;
    // The rotation switch is split into four equal segments, one per quarter turn. Releasing the
    // mouse in the middle of the second segment picks index 1.
    const auto segment = rotation.getWidth() / 4;
    rotation.mouseUp (test::mouseEventAt (rotation, { segment + segment / 2, rotation.getHeight() / 2 }));
    ASSERT_EQ (f.commits.size(), 3u);
    EXPECT_EQ (f.placements[0].rotationQuarters, 1);
    EXPECT_EQ (f.placements[1].rotationQuarters, 1);
    EXPECT_EQ (rotation.getSelectedIndex(), 1);
}

TEST (LightParameterForm, NumberFieldsTakeNineCharactersOfDigitsPointAndMinus)
{
    FormFixture f (std::vector<LightParameters> (1));
    auto& field = f.form->offsetXField;
    field.showEditor();
    auto* editor = field.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);

    editor->setText ({});
    // Only digits, '.' and '-' are kept, and the text is cut at nine characters.
    // "1a2-b3.4x5678901" filters to "12-3.45678901", then truncates to "12-3.4567".
    editor->insertTextAtCaret ("1a2-b3.4x5678901");
    EXPECT_EQ (editor->getText(), "12-3.4567");
    // Passing true discards the editor's text instead of committing it.
    field.hideEditor (true);
}

TEST (LightParameterForm, LaysOutItsRowsAtThePopupWidth)
{
    FormFixture f (std::vector<LightParameters> (1));
    auto& form = *f.form;
    // At the popup width of 336, each row sits at fixed bounds that the popup tests also rely on.
    form.resized();

    const std::pair<juce::Component*, juce::Rectangle<int>> expected[] = {
        { &form.trimStartField, { 68, 20, 58, 23 } },  { &form.trimEndField, { 152, 20, 58, 23 } },
        { &form.repeatField, { 68, 51, 58, 23 } },     { &form.reverseSwitch, { 68, 84, 36, 19 } },
        { &form.offsetXField, { 88, 144, 58, 23 } },   { &form.offsetYField, { 172, 144, 58, 23 } },
        { &form.rotationSwitch, { 68, 175, 172, 23 } }, { &form.mirrorXChip, { 68, 205, 30, 26 } },
        { &form.mirrorYChip, { 106, 205, 30, 26 } },   { &form.brightnessSlider, { 68, 267, 220, 26 } },
    };

    for (const auto& [component, bounds] : expected)
        EXPECT_EQ (component->getBounds(), bounds) << component->getName();

    // A single default set gives the full trim range, a single play and full brightness.
    EXPECT_EQ (form.getTrimPercentText(), "(0% - 100%)");
    EXPECT_EQ (form.getRepeatCaption(), "time (plays once)");
    EXPECT_EQ (form.getBrightnessText(), "100%");
}

TEST (LightParameterDisclosure, ClicksWithAnyButtonButTheRightOneInside)
{
    LightParameterDisclosure disclosure;
    disclosure.setSize (200, 28);
    int clicks = 0;
    disclosure.onClick = [&clicks] { ++clicks; };

    // Only the first release counts. The second uses the right button, and the third lands at x
    // 220, outside the 200-wide disclosure.
    disclosure.mouseUp (test::mouseEventAt (disclosure, { 20, 10 }));
    disclosure.mouseUp (test::mouseEventAt (disclosure, { 20, 10 }, juce::ModifierKeys::rightButtonModifier));
    disclosure.mouseUp (test::mouseEventAt (disclosure, { 220, 10 }));
    EXPECT_EQ (clicks, 1);
}

} // namespace
} // namespace corvane
