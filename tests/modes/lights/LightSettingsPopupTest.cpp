/*
 * Tests LightSettingsPopup over clips in a ClipLightViewFixture project. The popup shows each
 * setting as a shared value or as mixed across the selected clips. Each change is written to every
 * clip as one undo step with its own description, and commits that change nothing leave both the
 * undo history and the saved state alone. The tests also cover the layout and the blend mode
 * order, live parameter previews that commit once, header text and images, and dropping clips
 * whose light content changed.
 */
#include "../../timeline/cliplights/ClipLightTestHelpers.h"
#include "modes/lights/LightSettingsPopup.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{
// Separators used to build the expected header subtitles, given as UTF-8 bytes.
const juce::String dot (juce::CharPointer_UTF8 ("  \xc2\xb7  "));
const juce::String dash (juce::CharPointer_UTF8 ("\xe2\x80\x93"));

struct PopupFixture : test::ClipLightViewFixture
{
    PopupFixture() : test::ClipLightViewFixture (1)
    {
        // Red lasts 1.5 s and Blue 2 s, which the header and length tests rely on.
        red = addLitEffect ("Red", juce::Colours::red, 1.5);
        blue = addLitEffect ("Blue", juce::Colours::blue, 2.0);
    }

    std::unique_ptr<LightSettingsPopup> open (std::vector<Clip*> clips)
    {
        auto popup = std::make_unique<LightSettingsPopup> (project, editor, clips);
        popup->setSize (popup->getContentWidth() + 40, popup->getContentHeight() + 40);
        return popup;
    }

    LightEffect* red = nullptr;
    LightEffect* blue = nullptr;
};

TEST (LightSettingsPopup, LaysOutItsRowsAndOffersTheBlendModesInOrder)
{
    PopupFixture f;
    auto popup = f.open ({ f.addClip (0, 0.0, 1.5, f.red) });
    EXPECT_EQ (popup->getWidth(), 406);
    EXPECT_EQ (popup->getContentHeight(), 298);
    EXPECT_EQ (popup->getBlendModeDropdown().getBounds(), juce::Rectangle<int> (221, 129, 150, 24));
    EXPECT_EQ (popup->getWhileHeldSwitch().getBounds(), juce::Rectangle<int> (337, 164, 34, 18));
    EXPECT_EQ (popup->getExtendLastFrameField().getBounds(), juce::Rectangle<int> (287, 193, 84, 24));
    EXPECT_EQ (popup->getEffectLengthButton().getBounds(), juce::Rectangle<int> (39, 232, 160, 27));
    EXPECT_EQ (popup->getClipLengthButton().getBounds(), juce::Rectangle<int> (207, 232, 160, 27));
    EXPECT_EQ (popup->getParametersDisclosure().getBounds(), juce::Rectangle<int> (35, 271, 336, 34));
    EXPECT_FALSE (popup->getParameterForm().isVisible());

    std::vector<int> values;
    for (auto& entry : LightSettingsPopup::makeBlendModeOptions())
        values.push_back ((int) entry.value);
    // Menu order differs from the stored values: value 9 sits at menu index 5, labelled "Overlay
    // Clear". Code must map between index and value instead of assuming they are equal.
    EXPECT_EQ (values, (std::vector<int> { 0, 1, 2, 3, 4, 9, 5, 6, 7, 8 }));
    EXPECT_EQ (popup->getBlendModeDropdown().items[5], "Overlay Clear");

    // Expanded: the sections show and the panel grows, kept inside its parent.
    juce::Component parent;
    parent.setSize (800, 600);
    parent.addAndMakeVisible (*popup);
    popup->setTopLeftPosition (10, 250);
    // Expanding shows the parameter sections and grows the content to 306 plus each section's
    // preferred height. Placed at y 250 inside a 600-high parent, the popup moves up so its
    // content's bottom edge, 20 pixels inside its bounds, stays within the parent.
    popup->toggleParameters();
    EXPECT_TRUE (popup->getParameterForm().isVisible());
    EXPECT_TRUE (popup->getBindingGrid().isVisible());
    const int grown = 306 + popup->getParameterForm().getPreferredHeight() + popup->getBindingGrid().getPreferredHeight();
    EXPECT_EQ (popup->getContentHeight(), grown);
    EXPECT_EQ (popup->getHeight(), grown + 40);
    EXPECT_EQ (popup->getY() + 20, juce::jmax (600 - grown, 0));
    parent.removeChildComponent (popup.get());
}

TEST (LightSettingsPopup, ControlsShowSharedValuesOrMixedAndCommitToEveryClip)
{
    PopupFixture f;
    auto* a = f.addClip (0, 0.0, 2.0, f.red);
    auto* b = f.addClip (0, 3.0, 2.0, f.blue);
    auto* c = f.addClip (0, 6.0, 2.0, f.red);
    // Clips a and c share mode 4 and b has 6, so the dropdown is mixed. Only b holds and only a
    // extends, so those controls are mixed too, and the mixed switch shows as off.
    a->trigger.lightBlendMode = 4;
    b->trigger.lightBlendMode = 6;
    c->trigger.lightBlendMode = 4;
    b->trigger.lightOnlyWhileHeld = true;
    a->trigger.lightLengthenMs = 50.0;
    auto popup = f.open ({ a, b, c });

    EXPECT_TRUE (popup->getBlendModeDropdown().isMixed());
    EXPECT_TRUE (popup->getWhileHeldSwitch().isMixed());
    EXPECT_FALSE (popup->getWhileHeldSwitch().getToggleState());
    EXPECT_TRUE (popup->getExtendLastFrameField().mixed);

    // "Color Burn" for all three, one step.
    const int steps = f.undoSteps();
    // Following the option order, menu index 9 holds value 8, "Color Burn". One selection writes
    // all three clips in a single undo step.
    popup->getBlendModeDropdown().setSelectedIndex (9, true);
    EXPECT_EQ (f.undoSteps(), steps + 1);
    EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "Light Blend Mode");
    for (auto* clip : { a, b, c })
        EXPECT_EQ (clip->trigger.lightBlendMode, 8);
    EXPECT_FALSE (popup->getBlendModeDropdown().isMixed());
    EXPECT_EQ (popup->getBlendModeDropdown().items[popup->getBlendModeDropdown().getSelectedIndex()], "Color Burn");

    // The mixed switch turns the flag on for all three.
    popup->getWhileHeldSwitch().triggerClick();
    // The switch click arrives through the message loop, so messages are pumped before checking.
    test::pumpMessages (5);
    EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "Light Trigger Mode");
    for (auto* clip : { a, b, c })
        EXPECT_TRUE (clip->trigger.lightOnlyWhileHeld);
    EXPECT_FALSE (popup->getWhileHeldSwitch().isMixed());

    // Typed past the range: stored clamped.
    popup->getExtendLastFrameField().onValueChange (20000.0);
    EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "Extend Last Frame");
    for (auto* clip : { a, b, c })
        EXPECT_DOUBLE_EQ (clip->trigger.lightLengthenMs, 10000.0);

    // Sound settings are never touched.
    EXPECT_DOUBLE_EQ (a->trigger.soundExtendMs, 0.0);
}

TEST (LightSettingsPopup, ACommitThatChangesNothingMakesNoStepAndNoUnsavedChange)
{
    PopupFixture f;
    auto* a = f.addClip (0, 0.0, 1.5, f.red);
    auto* b = f.addClip (0, 3.0, 2.5, f.blue);
    a->trigger.lightBlendMode = 6;
    b->trigger.lightBlendMode = 6;
    // b's 2.0004 s counts as already matching Blue's 2 s, so setToEffectLength finds nothing to
    // change and keeps the stored value.
    b->lightLength = 2.0004; // within half a millisecond of the effect's 2 s
    auto popup = f.open ({ a, b });
    f.project.undoHistory.markSaved();
    const int steps = f.undoSteps();

    // Each call sets a value the clips already hold, so none of them adds an undo step or marks
    // the project unsaved.
    popup->applyStateChange ("Light Blend Mode", [] (LightSettingsPopup::State& s) { s.lightBlendMode = 6; });
    popup->getExtendLastFrameField().onValueChange (0.0);
    popup->setToEffectLength();
    popup->getModel().setRepeatTimes (1);

    EXPECT_EQ (f.undoSteps(), steps);
    EXPECT_FALSE (f.project.undoHistory.isUnsaved());
    EXPECT_EQ (b->lightLength, std::optional<double> (2.0004));

    // "Set to clip length" changes only b; then nothing is left to change.
    popup->setToClipLength();
    EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "Light Clip Length");
    EXPECT_FALSE (b->lightLength.has_value());
    EXPECT_TRUE (popup->getHeaderSubtitle().endsWith ("clip length"));
    const int afterClip = f.undoSteps();
    popup->setToClipLength();
    EXPECT_EQ (f.undoSteps(), afterClip);
}

TEST (LightSettingsPopup, ParameterEditsPreviewLiveAndCommitAsOneStep)
{
    PopupFixture f;
    auto* a = f.addClip (0, 0.0, 1.5, f.red);
    auto* b = f.addClip (0, 3.0, 2.0, f.red);
    auto popup = f.open ({ a, b });
    auto& slider = popup->getParameterForm().brightnessSlider;

    // Slider moves are applied to the clips live, without an undo step, until the model commits.
    slider.setValue (40.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (a->light.parameters.brightness, 0.4f);
    const int steps = f.undoSteps();
    slider.setValue (30.0, juce::sendNotificationSync);
    EXPECT_EQ (f.undoSteps(), steps); // live, no step yet
    popup->getModel().commitChanges();
    EXPECT_EQ (f.undoSteps(), steps + 1);
    EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "Light Effect Parameters");
    EXPECT_FLOAT_EQ (b->light.parameters.brightness, 0.3f);

    // The step's before values are those from before the first live move, so undo returns both
    // clips to full brightness rather than to 0.4.
    ASSERT_TRUE (f.project.undoHistory.undo());
    EXPECT_FLOAT_EQ (a->light.parameters.brightness, 1.0f);
    EXPECT_FLOAT_EQ (b->light.parameters.brightness, 1.0f);
}

TEST (LightSettingsPopup, HeaderNamesTheLightsTheirLengthAndWhichLengthTheyFollow)
{
    PopupFixture f;
    struct Case
    {
        const char* name;
        std::function<std::vector<Clip*>()> make;
        juce::String title, subtitle;
        size_t images;
    };

    auto* green = f.addLitEffect ("Green", juce::Colours::green);
    auto* white = f.addLitEffect ("White", juce::Colours::white);
    // The title is the effect name when all clips share one effect, otherwise a light count. The
    // subtitle shows a single length with the rule it follows, or a dash when lengths differ. The
    // number of header images goes by distinct effects, so four identical clips give one image and
    // four effects give three.
    const std::vector<Case> cases {
        { "one clip as long as its effect",
          [&f] { return std::vector<Clip*> { f.addClip (0, 0.0, 1.5, f.red) }; },
          "Red", "1 clip" + dot + "1.50 s" + dot + "effect length", 1 },
        { "different effects and lengths",
          [&f]
          {
              auto* a = f.addClip (0, 0.0, 1.0, f.red);
              auto* b = f.addClip (0, 3.0, 1.0, f.blue);
              a->lightLength = 1.2;
              b->lightLength = 1.7;
              return std::vector<Clip*> { a, b };
          },
          "2 lights", "2 clips" + dot + dash, 2 },
        { "four clips of one effect show one picture",
          [&f]
          {
              std::vector<Clip*> clips;
              for (int i = 0; i < 4; ++i)
                  clips.push_back (f.addClip (0, i * 3.0, 1.0, f.blue));
              return clips;
          },
          "Blue", "4 clips" + dot + "1.00 s" + dot + "clip length", 1 },
        { "four effects show three pictures",
          [&f, green, white]
          {
              return std::vector<Clip*> { f.addClip (0, 0.0, 1.0, f.red), f.addClip (0, 3.0, 1.0, f.blue),
                                          f.addClip (0, 6.0, 1.0, green), f.addClip (0, 9.0, 1.0, white) };
          },
          "4 lights", "4 clips" + dot + "1.00 s" + dot + "clip length", 3 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto popup = f.open (c.make());
        EXPECT_EQ (popup->getHeaderTitle(), c.title);
        EXPECT_EQ (popup->getHeaderSubtitle(), c.subtitle);
        EXPECT_EQ (popup->getHeaderImages().size(), c.images);
    }

    auto popup = f.open ({ f.addClip (0, 20.0, 1.0, f.blue), f.addClip (0, 23.0, 1.0, f.blue) });
    // One effect on both clips and a mix of two effects give different colour families.
    EXPECT_EQ (popup->getColourFamily(), 5);
    auto mixed = f.open ({ f.addClip (0, 30.0, 1.0, f.blue), f.addClip (0, 33.0, 1.0, f.red) });
    EXPECT_EQ (mixed->getColourFamily(), 8);
}

TEST (LightSettingsPopup, ClipsThatNoLongerShowTheirEffectAreNoTargets)
{
    PopupFixture f;
    auto* a = f.addClip (0, 0.0, 1.5, f.red);
    auto* b = f.addClip (0, 3.0, 2.0, f.red);
    auto popup = f.open ({ a, b });
    // Only light effect and light library changes make the popup refresh. A tempo change does not.
    EXPECT_TRUE (popup->isRelevantChange (toInt (ProjectChangeKind::lightEffectChanged)));
    EXPECT_TRUE (popup->isRelevantChange (toInt (ProjectChangeKind::lightLibraryChanged)));
    EXPECT_FALSE (popup->isRelevantChange (toInt (ProjectChangeKind::bpmChanged)));

    // b now shows a different effect, so it stops being a target. After refresh, the header
    // describes only a.
    b->setLightContent (f.blue);
    EXPECT_EQ (popup->getTargetClips(), std::vector<Clip*> { a });
    popup->refresh();
    EXPECT_EQ (popup->getHeaderTitle(), "Red");
    EXPECT_TRUE (popup->getHeaderSubtitle().startsWith ("1 clip"));
}
} // namespace
} // namespace corvane
