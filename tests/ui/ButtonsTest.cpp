/*
 * Tests the app's button widgets by rendering them onto a black backdrop and sampling pixels
 * against theme colours, and by driving clicks and key presses. The expected pixels of translucent
 * theme colours come from test::over on the backdrop, and test::near compares colours with a
 * tolerance, which some checks widen to 40. The file also covers the rule that Return passes on to
 * the key map inside the main window's content, and the size of the drag label image.
 */
#include "support/TestSupport.h"
#include "ui/Buttons.h"
#include "ui/CorvaneDialog.h"
#include "ui/IconButtons.h"
#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/UiTestHelpers.h"
#include "ui/ValueWidgets.h"

namespace corvane
{

namespace
{
    // The backdrop is opaque black, so a fill with alpha shows in the sampled pixels as its blend
    // over black.
    const juce::Colour backdrop (0xff000000);
}

TEST (PrimaryButton, DisabledInsideADisabledParentDrawsMutedWithoutTheOutline)
{
    juce::Component parent;
    PrimaryButton button ("ok", "OK");
    parent.addAndMakeVisible (button);
    parent.setSize (120, 40);
    // (60, 1) sits on the top edge, where an outline would be drawn; (10, 20) is inside the fill.
    button.setBounds (0, 0, 120, 40);

    auto enabled = test::renderOn (button, backdrop);
    EXPECT_FALSE (test::near (enabled.getPixelAt (60, 1), Theme::accent)) << "the white outline";
    EXPECT_TRUE (test::near (enabled.getPixelAt (10, 20), Theme::accent));

    // The parent is disabled, not the button, and the button must still draw as disabled.
    parent.setEnabled (false);
    auto disabled = test::renderOn (button, backdrop);
    auto fill = test::over (backdrop, Theme::primaryButton::disabledFill);
    EXPECT_TRUE (test::near (disabled.getPixelAt (10, 20), fill));
    // The edge pixel now matches the fill, so no outline is drawn over it.
    EXPECT_TRUE (test::near (disabled.getPixelAt (60, 1), fill)) << "no outline when disabled";
}

TEST (SecondaryButton, HoverOutlinesInAccentAndSeveralLinesDropTheIcon)
{
    SecondaryButton button ("open", "Open Project", Icons::folder());
    button.setBounds (0, 0, 160, 40);

    auto idle = test::renderOn (button, backdrop);
    // (80, 0) is the middle of the top border of the 160 px button.
    EXPECT_TRUE (test::near (idle.getPixelAt (80, 0), test::over (backdrop, Theme::border), 40));

    button.setState (juce::Button::buttonOver);
    auto hover = test::renderOn (button, backdrop);
    EXPECT_TRUE (test::near (hover.getPixelAt (80, 0), test::over (backdrop, Theme::accent), 40));

    // With two lines the icon is not drawn: the icon's place stays empty.
    button.setState (juce::Button::buttonNormal);
    button.maxLines = 2;
    button.setLabel ("Reset");
    auto wrapped = test::renderOn (button, backdrop);
    // The comma operator sets maxLines back to 1 before rendering, so the two images differ only
    // in the line limit.
    auto oneLine = (button.maxLines = 1, test::renderOn (button, backdrop));
    int differing = 0;
    // Columns 20 to 69 on the middle row cover the place where the one-line render draws its icon;
    // any differing pixel shows that the two-line render left the icon out.
    for (int x = 20; x < 70; ++x)
        differing += wrapped.getPixelAt (x, 20) != oneLine.getPixelAt (x, 20) ? 1 : 0;
    EXPECT_GT (differing, 0);
}

TEST (ToggleSwitch, MixedShowsACentredKnobUntilAClickChoosesASide)
{
    ToggleSwitch toggle ("snap");
    toggle.setBounds (0, 0, 40, 20);
    toggle.setMixed (true);

    auto mixed = test::renderOn (toggle, backdrop);
    // (20, 10) is the centre of the 40 × 20 switch, where the mixed knob sits.
    EXPECT_EQ (mixed.getPixelAt (20, 10), Theme::white);
    EXPECT_TRUE (test::near (mixed.getPixelAt (6, 10), Theme::insetBackground)) << "off colours while mixed";

    int clicks = 0;
    // The callback checks the mixed flag while the click runs, so the switch must clear it before
    // it calls onClick.
    toggle.onClick = [&] { ++clicks; EXPECT_FALSE (toggle.isMixed()) << "cleared before the owner's callback"; };
    toggle.triggerClick();
    // triggerClick delivers the click through the message loop; pumping lets it run.
    test::pumpMessages (10);

    EXPECT_EQ (clicks, 1);
    EXPECT_TRUE (toggle.getToggleState());
    // Back in the normal state, the render shows the plain on look: the knob is at the right, at
    // (29, 10), and the left of the track is accent.
    toggle.setState (juce::Button::buttonNormal);
    auto on = test::renderOn (toggle, backdrop);
    EXPECT_EQ (on.getPixelAt (29, 10), Theme::white);
    EXPECT_TRUE (test::near (on.getPixelAt (8, 10), Theme::accent));
}

TEST (SegmentedSwitch, SelectsOnReleaseInsideASegmentOnly)
{
    SegmentedSwitch segments ({ "Linear", "Ease in", "Ease out" });
    // Three segments across 120 px are 40 px each, so x = 40 falls in segment 1 and x = 119 in
    // segment 2.
    segments.setBounds (0, 0, 120, 24);

    std::vector<int> reported;
    segments.onChange = [&] (int i) { reported.push_back (i); };

    struct Release { juce::Point<int> at; int selected; };
    const Release releases[] = {
        { { 40, 10 }, 1 },
        { { 119, 10 }, 2 },
        { { 119, 10 }, 2 },   // already selected: no report
        { { 60, 30 }, 2 },    // below the switch
        { { 0, 0 }, 0 },
    };

    // Only a release inside the bounds selects; y = 30 is below the 24 px height and keeps segment
    // 2.
    for (auto& r : releases)
    {
        segments.mouseUp (test::mouseEventAt (segments, r.at));
        EXPECT_EQ (segments.getSelectedIndex(), r.selected) << r.at.toString();
    }

    // Three reports: the repeated release on segment 2 and the release below the switch add none.
    EXPECT_EQ (reported, (std::vector<int> { 1, 2, 0 }));

    segments.setSelectedIndex (1);
    EXPECT_EQ (reported.size(), 3u) << "setting from the program reports nothing";

    // With no segments, segmentAt gives −1 and the selection stays at 0.
    SegmentedSwitch empty ({});
    empty.setBounds (0, 0, 120, 24);
    empty.mouseUp (test::mouseEventAt (empty, { 10, 10 }));
    EXPECT_EQ (empty.getSelectedIndex(), 0);
    EXPECT_EQ (empty.segmentAt ({ 10, 10 }), -1);
}

TEST (DisclosureButton, TogglesAndANarrowButtonDrawsOnlyTheArrow)
{
    DisclosureButton disclosure ("Advanced");
    disclosure.setBounds (0, 0, 200, 20);
    EXPECT_EQ (disclosure.getButtonText(), "Advanced");

    disclosure.triggerClick();
    test::pumpMessages (10);
    EXPECT_TRUE (disclosure.getToggleState());

    // The rule runs from the end of the label to the right edge.
    auto image = test::renderOn (disclosure, backdrop);
    // (195, 9) is near the right end of the 200 px row at mid height, on the rule.
    EXPECT_TRUE (test::near (image.getPixelAt (195, 9), Theme::border));

    // At 12 px wide there is no room for the label or the rule, so the last column shows only the
    // backdrop.
    disclosure.setBounds (0, 0, 12, 20);
    auto narrow = test::renderOn (disclosure, backdrop);
    EXPECT_TRUE (test::near (narrow.getPixelAt (11, 9), backdrop));
}

TEST (IconButton, StylesColoursAndTheIconBox)
{
    IconButton loop ("loop", Icons::stop(), IconButton::toggle);
    loop.setBounds (0, 0, 40, 40);
    loop.setToggleState (true, juce::dontSendNotification);
    loop.setState (juce::Button::buttonOver);

    // On and hovered: still the on background and an accent icon.
    auto image = test::renderOn (loop, backdrop);
    // (3, 20) is near the left edge, inside the on background and away from the icon.
    EXPECT_TRUE (test::near (image.getPixelAt (3, 20), test::over (backdrop, Theme::iconButton::toggleFill)));
    EXPECT_TRUE (test::near (image.getPixelAt (20, 20), Theme::accent));

    IconButton preview ("preview-play", Icons::stop(), IconButton::filledCircle);
    preview.setBounds (0, 0, 40, 40);
    auto pressed = preview.getIconArea (true);
    // The filledCircle icon box is 0.44 of the 40 px button and shrinks by 0.86 when pressed: 40 ×
    // 0.44 × 0.86 ≈ 15.1 px, still centred at x = 20.
    EXPECT_NEAR (pressed.getWidth(), 40 * 0.44f * 0.86f, 0.001f);
    EXPECT_NEAR (pressed.getCentreX(), 20.0f, 0.001f);

    // Disabled: 35 % of the circle, a muted icon, and no shrink when pressed.
    preview.setEnabled (false);
    EXPECT_EQ (preview.getIconArea (true), preview.getIconArea (false));
    auto disabled = test::renderOn (preview, backdrop);
    // 35 % alpha is 255 × 0.35 = 89.25, rounded to 89.
    auto faded = Theme::accent.withAlpha ((juce::uint8) juce::roundToInt (255 * 0.35f));
    EXPECT_TRUE (test::near (disabled.getPixelAt (6, 20), test::over (backdrop, faded)));
    // The icon pixel is the disabled icon colour over the faded circle, which lies over the
    // backdrop.
    EXPECT_TRUE (test::near (disabled.getPixelAt (20, 20), test::over (test::over (backdrop, faded), Theme::iconButton::disabledIcon)));

    IconButton play ("play", Icons::stop(), IconButton::plain);
    play.setBounds (0, 0, 50, 40);
    auto centred = play.getIconArea (false);
    // The 0.1 offset is a fraction of the 50 px width, moving the icon 0.1 × 50 = 5 px to the
    // right, while the 0.0 leaves y unchanged.
    play.setIcon (Icons::stop(), 0.1f, 0.0f);
    EXPECT_FLOAT_EQ (play.getIconArea (false).getX(), centred.getX() + 5.0f);
    EXPECT_FLOAT_EQ (play.getIconArea (false).getY(), centred.getY());
}

TEST (TextPillButton, ContentStaysWithinAQuarterOfTheHeightOfTheEnds)
{
    TextPillButton pill ("speed-preset", "A label far too long for this pill");
    pill.setBounds (0, 0, 80, 28);
    auto image = test::renderOn (pill, backdrop);

    // A quarter of the 28 px height is 7 px. Columns 3 to 6 and 74 to 76 lie within 7 px of the
    // ends, so they must show only the fill even though the label is far too long to fit.
    for (int x : { 3, 5, 6, 74, 76 })
        EXPECT_TRUE (test::near (image.getPixelAt (x, 14), Theme::textPill::fill)) << "x = " << x;
}

// A button keeps the keyboard focus after a click. In the main window's content Return must go
// on to the key map (it is the Stop key), not click the button again; elsewhere (a dialog, a
// popup) it still clicks the focused button.
TEST (AppButton, ReturnPassesOnInTheMainWindowAndClicksElsewhere)
{
    const juce::KeyPress enter (juce::KeyPress::returnKey);

    // One button of each kind, so the Return rule is checked for every one of them.
    std::vector<std::unique_ptr<juce::Button>> buttons;
    buttons.push_back (std::make_unique<PrimaryButton> ("p", "Retry"));
    buttons.push_back (std::make_unique<SecondaryButton> ("s", "Stop all clips"));
    buttons.push_back (std::make_unique<ToggleSwitch> ("t"));
    buttons.push_back (std::make_unique<IconButton> ("i", Icons::play()));
    buttons.push_back (std::make_unique<TextPillButton> ("x", "Add Track"));
    buttons.push_back (std::make_unique<ColorSwatchButton> ("c"));

    juce::Component mainContent, view, elsewhere;
    mainContent.addAndMakeVisible (view);
    // Marks mainContent as the area where Return passes on; view is a child of it and elsewhere is
    // not.
    AppButton::leaveReturnKeyWithin (mainContent);

    // Returns how many clicks Return sets off and stores in used whether keyPressed took the key.
    // onClick is cleared afterwards so the handler does not keep a reference to the local count.
    const auto clicksOnReturn = [&enter] (juce::Button& button, bool& used)
    {
        int clicks = 0;
        button.onClick = [&clicks] { ++clicks; };
        used = static_cast<juce::Component&> (button).keyPressed (enter);
        test::pumpMessages(); // a click the key sets off comes later
        button.onClick = nullptr;
        return clicks;
    };

    for (auto& button : buttons)
    {
        SCOPED_TRACE (button->getName().toStdString());
        bool used = true;

        view.addAndMakeVisible (*button);
        EXPECT_EQ (clicksOnReturn (*button, used), 0);
        EXPECT_FALSE (used);

        // Adding the button to elsewhere takes it out of view, so the second check runs outside
        // the main content.
        elsewhere.addAndMakeVisible (*button);
        EXPECT_EQ (clicksOnReturn (*button, used), 1);
        EXPECT_TRUE (used);
    }

    AppButton::stopLeavingReturnKeyWithin (mainContent);
    // Once the area is released, the same view no longer passes Return on, and the first button
    // clicks.
    view.addAndMakeVisible (*buttons.front());
    bool used = false;
    EXPECT_EQ (clicksOnReturn (*buttons.front(), used), 1) << "once the area is let go";

    CorvaneDialog dialog (std::move (CorvaneDialog::Options (CorvaneDialog::question, "Replace File?", "Replace it?")
                                         .withPrimaryButton ("Replace", {}).withButton ("Keep Both", {})));
    ASSERT_NE (dialog.getButton (1), nullptr);
    // Button 1 is Keep Both, a secondary button; inside the dialog, Return clicks it.
    EXPECT_EQ (clicksOnReturn (*dialog.getButton (1), used), 1) << "a dialog's focused button";
}

TEST (DragLabelImage, IsTextWidthPlusSixteenBy22)
{
    // Empty text gives only the 16 px margin, by 22 px, at scale 1.
    auto empty = makeDragLabelImage ({});
    EXPECT_EQ (empty.getImage().getWidth(), 16);
    EXPECT_EQ (empty.getImage().getHeight(), 22);
    EXPECT_EQ (empty.getScale(), 1.0);

    auto label = makeDragLabelImage ("Kick.wav");
    EXPECT_GT (label.getImage().getWidth(), 40);
    // Pixel (1, 11), at mid height near the left edge, has alpha 153, which is 0.6 × 255.
    EXPECT_EQ (label.getImage().getPixelAt (1, 11).getAlpha(), 153);
}

} // namespace corvane
