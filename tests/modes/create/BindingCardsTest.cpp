/*
 * Tests for ClipCard and ModifierCard: time and name formatting, mouse handling that tells a click
 * from a drag, the multi-button switch as one undoable step, layout, tooltips, border colours and
 * the double-click that focuses the track view. PadBindingFixture supplies the project, its undo
 * history, the clip helpers and the focus record the cards write to. Each test builds a card over
 * a clip from addClip and calls its mouse handlers directly with events from pressMovedBy.
 */
#include "actions/ClipTriggerActions.h"
#include "modes/create/BindingCards.h"
#include "modes/create/PadBindingFixture.h"
#include "model/SoundClip.h"
#include "support/TestSupport.h"
#include "ui/Theme.h"
#include "ui/UiTestHelpers.h"

namespace corvane
{
namespace
{

// Builds a mouse event whose press began at (20, 20) and whose current position is dx pixels to
// the right. It reports itself as dragged only when dx is non-zero. Example: dx 5 gives position
// (25, 20) with mouseDownPosition (20, 20).
juce::MouseEvent pressMovedBy (juce::Component& c, int dx, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                               int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> down (20.0f, 20.0f);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), down.translated ((float) dx, 0.0f), mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, down, now,
                             clicks, dx != 0);
}

// Joins gtest's Test with PadBindingFixture so the TEST_F bodies use its project, focus, addClip
// and undo helpers directly.
class BindingCardsTest : public ::testing::Test, public test::PadBindingFixture
{
};

} // namespace

TEST (ClipCardTimeTest, FormatsMinutesHoursAndRoundedMilliseconds)
{
    // Below an hour the format is m:ss.mmm, and from an hour up it is h:mm:ss.mmm. Milliseconds
    // round to the nearest, so 0.0004 gives .000 and 0.0005 gives .001. 59.9996 carries into
    // 1:00.000, and negative input shows as zero.
    const std::vector<std::pair<double, const char*>> cases {
        { 0.0, "0:00.000" },        { 75.5, "1:15.500" },        { 3725.25, "1:02:05.250" },
        { 0.0004, "0:00.000" },     { 3600.0, "1:00:00.000" },   { 59.9996, "1:00.000" },
        { -4.0, "0:00.000" },       { 0.0005, "0:00.001" },      { 36000.001, "10:00:00.001" },
    };

    for (const auto& [seconds, text] : cases)
        EXPECT_EQ (ClipCard::formatTime (seconds), text) << seconds;
}

TEST_F (BindingCardsTest, NamesComeFromTheSoundThenItsFileThenClip)
{
    auto* clip = addClip (0.0);
    auto& media = clip->getSoundClip()->media;

    // The stem is the text after the last slash or backslash, with only the last extension
    // dropped. A name that starts with a dot keeps it, and a dot in a folder name ("a.b") is not
    // read as an extension.
    const std::vector<std::pair<juce::String, juce::String>> pathCases {
        { "C:\\songs\\intro.wav", "intro" },
        { "C:\\songs\\.hidden", ".hidden" },
        { "verse.take1.wav", "verse.take1" },
        { "C:\\a.b\\file", "file" },
        { "/home/me/songs/outro.flac", "outro" },
    };

    // With a media name set, that name wins; clearing it makes the card fall back to the file stem
    // of externalPath.
    EXPECT_EQ (ClipCard::getDisplayName (*clip), "take");
    media.name = {};

    for (const auto& [path, name] : pathCases)
    {
        media.externalPath = path;
        EXPECT_EQ (ClipCard::getDisplayName (*clip), name) << path;
    }

    media.externalPath = {};
    EXPECT_EQ (ClipCard::getDisplayName (*clip), "Clip");

    // A clip added with a null sound still gets the "Clip" fallback.
    auto* silent = project.tracks.getTrack (0)->addClip (nullptr, 9.0);
    EXPECT_EQ (ClipCard::getDisplayName (*silent), "Clip");

    // With both name and path cleared the card shows "Clip". The one-second clip starting at 0
    // formats as shown.
    ClipCard card (project, *clip);
    EXPECT_EQ (card.getNameText(), "Clip");
    EXPECT_EQ (card.getDurationText(), "Duration: 0:01.000");
    EXPECT_EQ (card.getStartText(), "0:00.000");
}

TEST_F (BindingCardsTest, FivePixelsMakeADragAndNoClick)
{
    auto* clip = addClip (0.0);
    ClipCard card (project, *clip);
    card.setBounds (0, 0, 300, ClipCard::preferredHeight);

    int clicks = 0, drags = 0, presses = 0;
    card.onMouseDown = [&] (const juce::MouseEvent&) { ++presses; };
    card.onClick = [&] (const juce::MouseEvent&) { ++clicks; };
    card.onDragStart = [&] (const juce::MouseEvent&) { ++drags; };

    // Not interactive yet: the card ignores the mouse.
    card.mouseDown (pressMovedBy (card, 0));
    card.mouseUp (pressMovedBy (card, 0));
    card.mouseEnter (pressMovedBy (card, 0));
    EXPECT_EQ (presses + clicks, 0);
    EXPECT_FALSE (card.isHovered());

    // From here on the card handles the mouse, and onMouseDown fires on every press.
    card.setInteractive();
    card.mouseDown (pressMovedBy (card, 0));
    // A 4 px move stays under the drag threshold, so the release still counts as a click.
    card.mouseDrag (pressMovedBy (card, 4));
    card.mouseUp (pressMovedBy (card, 4));
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (drags, 0);

    card.mouseDown (pressMovedBy (card, 0));
    // 5 px reaches the threshold: onDragStart fires and the release no longer counts as a click.
    card.mouseDrag (pressMovedBy (card, 5));
    card.mouseDrag (pressMovedBy (card, 30));   // reported once per press
    card.mouseUp (pressMovedBy (card, 30));
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (drags, 1);
    // onMouseDown fired for both interactive presses, the one that became a drag included.
    EXPECT_EQ (presses, 2);

    // The next press is a click again.
    card.mouseDown (pressMovedBy (card, 0));
    card.mouseUp (pressMovedBy (card, 0));
    EXPECT_EQ (clicks, 2);
}

TEST_F (BindingCardsTest, MultiButtonModeIsOneNamedStepAndFollowsUndo)
{
    auto* clip = addClip (2.0);
    // A non-default fade-in lets the test show that the switch changes only the mode.
    clip->trigger.multiButtonMode = ClipTriggerSettings::all;
    clip->trigger.soundFadeInMs = 40.0;

    ClipCard card (project, *clip);
    card.setBounds (0, 0, 320, ClipCard::preferredHeight);
    // Index 0 is the segment for the "all" mode.
    EXPECT_EQ (card.multiButtonSwitch.getSelectedIndex(), 0);

    // The segment already chosen: no step.
    const auto all = card.multiButtonSwitch.getBounds().getCentre().translated (-30, 0) - card.multiButtonSwitch.getPosition();
    const auto any = card.multiButtonSwitch.getBounds().getCentre().translated (30, 0) - card.multiButtonSwitch.getPosition();
    card.multiButtonSwitch.mouseUp (test::mouseEventAt (card.multiButtonSwitch, all));
    EXPECT_EQ (undoSteps(), 0);

    card.multiButtonSwitch.mouseUp (test::mouseEventAt (card.multiButtonSwitch, any));
    EXPECT_EQ (undoSteps(), 1);
    EXPECT_EQ (project.undoHistory.getUndoDescription(), "Multi-Button Mode");
    EXPECT_EQ (clip->trigger.multiButtonMode, ClipTriggerSettings::any);
    EXPECT_EQ (clip->trigger.soundFadeInMs, 40.0);   // the other settings stay

    ASSERT_TRUE (undo());
    EXPECT_EQ (clip->trigger.multiButtonMode, ClipTriggerSettings::all);
    EXPECT_EQ (card.multiButtonSwitch.getSelectedIndex(), 0);   // refreshed by the notification
    // Undo also records focus on Create mode and on the changed clip.
    ASSERT_TRUE (focus.mode.has_value());
    EXPECT_EQ (*focus.mode, AppMode::create);
    EXPECT_EQ (std::vector<juce::int64> (focus.clipIds.begin(), focus.clipIds.end()), ids ({ clip }));

    // An action left with no clip is refused and leaves no step.
    auto keep = [] (const Clip&, ClipTriggerSettings s) { return s; };
    const auto before = undoSteps();
    // perform returns false when the action's only clip is nullptr, and the history gains no step.
    EXPECT_FALSE (project.undoHistory.perform (std::make_unique<SetClipTriggerSettingsAction> (
                                                   project, std::vector<Clip*> { nullptr }, keep, AppMode::create), "x"));
    EXPECT_EQ (undoSteps(), before);

    // A clip that is gone: the switch does nothing and the card keeps its texts.
    const auto steps = undoSteps();
    const auto name = card.getNameText();
    destroyClip (clip);
    // With the clip destroyed, choosing segment 1 adds no step and refresh leaves the old name
    // text in place.
    card.setMultiButtonMode (1);
    card.refresh();
    EXPECT_EQ (undoSteps(), steps);
    EXPECT_EQ (card.getNameText(), name);
}

TEST_F (BindingCardsTest, LayoutTooltipAndPlayingLook)
{
    auto* clip = addClip (75.5, 3725.25);
    ClipCard card (project, *clip);
    card.setBounds (0, 0, 300, ClipCard::preferredHeight);

    // At width 300 the remove button ends 12 px from the right edge, and the play button sits 4 px
    // to its left. The switch ends at the same 288 px edge.
    EXPECT_EQ (card.removeButton.getBounds(), juce::Rectangle<int> (260, 13, 28, 28));
    EXPECT_EQ (card.playButton.getBounds(), juce::Rectangle<int> (224, 11, 32, 32));
    EXPECT_EQ (card.multiButtonSwitch.getBounds(), juce::Rectangle<int> (184, 76, 104, 22));
    EXPECT_EQ (card.getStartText(), "1:15.500");
    EXPECT_EQ (card.getDurationText(), "Duration: 1:02:05.250");

    // With the remove button hidden the preview button moves to the right edge.
    card.removeButton.setVisible (false);
    card.setBounds (0, 0, 310, ClipCard::preferredHeight);
    // With the remove button hidden, the play button's x is the width minus a 12 px margin minus
    // its 32 px width.
    EXPECT_EQ (card.playButton.getX(), 310 - 44);

    // The painted "Multi-button mode" label answers with the switch's tooltip.
    test::paintComponent (card);
    // (20, 86) lies on the painted label row beside the switch; (20, 30) lies on the name row,
    // which has no tooltip.
    EXPECT_TRUE (card.getTooltipAt ({ 20, 86 }).startsWith ("Any - any pad"));
    EXPECT_EQ (card.getTooltipAt ({ 20, 30 }), juce::String());
    EXPECT_EQ (card.multiButtonSwitch.getTooltip(), card.getTooltipAt ({ 20, 86 }));

    EXPECT_EQ (card.playButton.getTooltip(), "Preview clip");
    // The border shows the playing colour while playing; otherwise it shows the selected outline
    // when selected and the plain outline when not.
    card.setPlaying (true);
    EXPECT_TRUE (card.isPlaying());
    EXPECT_EQ (card.getBorderColour(), Theme::cards::playing);
    card.setPlaying (false);
    EXPECT_EQ (card.getBorderColour(), Theme::cards::outline);
    card.setSelected (true);
    EXPECT_EQ (card.getBorderColour(), Theme::cards::selectedOutline);

    // The page index is zero-based and the label is one-based, so index 2 reads "Change page to
    // 3". setInteractive is never called on this card, so mouseEnter leaves it unhovered.
    ModifierCard modifier (2);
    EXPECT_EQ (modifier.getLabel(), "Change page to 3");
    EXPECT_EQ (modifier.getPreferredHeight(), 44);
    modifier.mouseEnter (pressMovedBy (modifier, 0));
    EXPECT_FALSE (modifier.isHovered());
}

TEST_F (BindingCardsTest, DoubleClickShowsTheClipOnTheTrackView)
{
    // A second track is added so the clip can go on track index 1.
    project.tracks.addTrack();
    auto* sound = test::addPooledSound (project, 0.0, 2.0);
    // The pooled sound runs from 0 to 2 s. Placed at 4.0, the clip covers 4 to 6 s, which is the
    // time range the double-click focuses.
    auto* clip = project.tracks.getTrack (1)->addClip (sound, 4.0);

    ClipCard card (project, *clip);
    card.mouseDoubleClick (pressMovedBy (card, 0, juce::ModifierKeys::leftButtonModifier, 2));

    ASSERT_TRUE (focus.mode.has_value());
    EXPECT_EQ (*focus.mode, AppMode::create);
    ASSERT_TRUE (focus.timeRange.has_value());
    EXPECT_DOUBLE_EQ (focus.timeRange->first, 4.0);
    EXPECT_DOUBLE_EQ (focus.timeRange->second, 6.0);
    EXPECT_EQ (focus.trackIndex, std::optional<std::int32_t> (1));
    EXPECT_EQ (std::vector<juce::int64> (focus.clipIds.begin(), focus.clipIds.end()), ids ({ clip }));

    focus.reset();
    // removeClip hands back ownership and reset destroys the clip. A double-click on a card whose
    // clip is gone leaves focus empty.
    project.tracks.getTrack (1)->removeClip (clip).reset();
    card.mouseDoubleClick (pressMovedBy (card, 0, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_TRUE (focus.isEmpty());
}

} // namespace corvane
