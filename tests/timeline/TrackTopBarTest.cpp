/*
 * Tests how the track top bar fits its sections into a given width and how its controls drive the
 * editor, saved state, project and callbacks. The fit happens in stages: first the spacing
 * shrinks, then the control sizes, then a lone switch section turns compact, and finally whole
 * sections drop. BarFixture builds a bar over a two-track timeline fixture, with or without a
 * TrackPlayback. fit resizes and lays out the bar and returns the resulting TopBarLayout. child
 * finds controls by type and name. Clicks go through triggerClick followed by message pumping, so
 * the handlers run before the assertions.
 */
#include "TimelineTestHelpers.h"
#include "engine/TrackPlayback.h"
#include "timeline/TrackTopBar.h"
#include "support/TestSupport.h"
#include "ui/TextFit.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{
using L = TopBarLayout;

// A top bar over the Sample page's editor, with a playback (as in a track tab) or without one
// (as in the composer).
struct BarFixture : test::TimelineFixture
{
    // Options are stored before the bar is built from them. Without playback the bar receives a
    // null pointer from the empty unique_ptr, which is the composer path where the transport goes
    // through callbacks.
    explicit BarFixture (TrackTabOptions o = TrackTabOptions::forSamplePage(), bool withPlayback = true)
        : TimelineFixture (2)
    {
        options = o;
        if (withPlayback)
            playback = std::make_unique<TrackPlayback> (project, nullptr);
        bar = std::make_unique<TrackTopBar> (project, editor, options, playback.get());
    }

    // Tears down the bar first and then the playback it was handed, both before the fixture's
    // project and editor that the bar was built over.
    ~BarFixture()
    {
        bar.reset();
        playback.reset();
    }

    // resized is called explicitly because setSize does not call it when the size is unchanged,
    // and repeated fits at the same width must still lay out again.
    const TopBarLayout& fit (int width)
    {
        bar->setSize (width, bar->getPreferredHeight());
        bar->resized();
        return bar->getLayout();
    }

    template <typename T = juce::Component>
    T& child (const juce::String& name)
    {
        for (auto* c : bar->getChildren())
            if (auto* t = dynamic_cast<T*> (c); t != nullptr && c->getName() == name)
                return *t;
        // Records a non-fatal failure but still has to return a reference, so it falls back to the
        // first child and lets the test continue.
        ADD_FAILURE() << "no child " << name;
        return *dynamic_cast<T*> (bar->getChildren().getFirst());
    }

    // Types into the field's editor and commits, as Return does.
    static void type (juce::Label& label, const juce::String& text)
    {
        // setText with false sends no change message from the editor. hideEditor (false) keeps the
        // typed text and commits it to the label, which is the path a Return key takes.
        label.showEditor();
        if (auto* ed = label.getCurrentTextEditor())
            ed->setText (text, false);
        label.hideEditor (false);
    }

    void click (juce::Button& b)
    {
        // triggerClick delivers the click asynchronously, so messages are pumped before the test
        // looks at any state.
        b.triggerClick();
        test::pumpMessages (5);
    }

    std::unique_ptr<TrackPlayback> playback;
    std::unique_ptr<TrackTopBar> bar;
};

// Indices come out in ascending section order, so expected lists must be written in enum order.
std::vector<int> droppedOf (const TopBarLayout& l)
{
    std::vector<int> d;
    for (int i = 0; i < L::numSections; ++i)
        if (l.sections[(size_t) i].dropped)
            d.push_back (i);
    return d;
}

TEST (TrackTopBar, SampleBarShrinksSpacingThenControlsThenDropsSections)
{
    BarFixture f;
    EXPECT_EQ (f.bar->getPreferredHeight(), 68);

    // Metrics are in the order margin, gap, buttonSize, labelWidth, sliderWidth, matching the
    // failure message below.
    struct Case { int width; TopBarMetrics metrics; std::vector<int> dropped; };
    // At 830 everything fits at full size: 20 + 726 + 84 = 830. At 829 only the gap gives, to 13.
    // Further down, margin and gap reach floors 4 and 6, then the labels and slider shrink, and
    // below 630 a section drops. The freed width then restores the metrics to their larger values.
    const Case cases[] = {
        { 1200, { 10, 14, 26, 104, 130 }, {} },
        { 830,  { 10, 14, 26, 104, 130 }, {} },            // 2 x 10 + 726 + 6 gaps of 14
        { 829,  { 10, 13, 26, 104, 130 }, {} },            // one pixel over: the gap alone gives
        { 800,  { 10, 9, 26, 104, 130 }, {} },
        { 770,  { 4, 6, 26, 104, 130 }, {} },              // gap and margin at their floors
        { 700,  { 4, 6, 26, 86, 78 }, {} },                // then the switch labels down to their text (86 px
                                                           // for "Click on clip start"), then the slider
        { 630,  { 4, 6, 20, 86, 60 }, {} },                // every metric at its floor
        { 600,  { 4, 6, 26, 104, 114 }, { L::followClip } },// the switch pair goes first
        { 550,  { 4, 6, 26, 104, 64 }, { L::followClip } },
        { 400,  { 4, 6, 23, 104, 130 }, { L::speed, L::followClip } },
    };

    for (const auto& c : cases)
    {
        const auto& layout = f.fit (c.width);
        EXPECT_EQ (layout.metrics, c.metrics) << c.width << ": " << layout.metrics.margin << " " << layout.metrics.gap << " "
                                              << layout.metrics.buttonSize << " " << layout.metrics.labelWidth << " "
                                              << layout.metrics.sliderWidth;
        EXPECT_EQ (droppedOf (layout), c.dropped) << c.width;
        EXPECT_FALSE (layout.compact) << "a switch pair never turns compact";
        // Whatever was shrunk or dropped, the laid-out bar never exceeds the requested width.
        EXPECT_LE (layout.totalWidth(), c.width);
    }

    // Nothing fits: everything droppable goes, TOOLS and TRANSPORT stay at the floors.
    const auto& tiny = f.fit (60);
    // At 60 px only the undroppable tools and transport remain. They may overflow, so no width
    // check is made here.
    EXPECT_EQ (droppedOf (tiny), (std::vector<int> { L::speed, L::bpm, L::followClip, L::snap, L::view }));
    EXPECT_TRUE (tiny.sections[L::tools].isVisible());
    EXPECT_TRUE (tiny.sections[L::transport].isVisible());
    EXPECT_EQ (tiny.metrics.buttonSize, 20);
}

TEST (TrackTopBar, ASingleSwitchSectionTurnsCompactBeforeItIsDropped)
{
    TrackTabOptions o;
    o.tools = true;
    o.transport = true;
    o.clickOnClipStart = true;   // the click switch alone
    o.playSound = true;
    BarFixture f (o);
    // The preferred height depends on the options: 54 here against 68 for the Sample page.
    EXPECT_EQ (f.bar->getPreferredHeight(), 54);

    auto& clickLabel = f.child<juce::Label> ("clickLabel");
    auto& soundLabel = f.child<juce::Label> ("playSoundLabel");

    // This is the widest case; from here down the click switch section turns compact.
    auto layout = f.fit (454);   // 2 x 10 + 62 + 34 + 148 + 148 + 3 x 14
    EXPECT_FALSE (layout.compact);
    EXPECT_TRUE (clickLabel.isVisible());
    EXPECT_EQ (layout.sections[L::followClip].title, "");
    EXPECT_EQ (layout.sections[L::sound].title, "");

    struct Case { int width; bool compact; int buttonSize; std::vector<int> dropped; };
    // Once compact, both switch labels hide, the buttons shrink from 26 to 24 to 23 px, and only
    // at 150 px is the switch section dropped.
    for (auto c : std::initializer_list<Case> { { 300, true, 26, {} }, { 200, true, 24, {} }, { 150, true, 23, { L::followClip } } })
    {
        layout = f.fit (c.width);
        EXPECT_EQ (layout.compact, c.compact) << c.width;
        EXPECT_EQ (layout.metrics.buttonSize, c.buttonSize) << c.width;
        EXPECT_EQ (droppedOf (layout), c.dropped) << c.width;
        EXPECT_FALSE (clickLabel.isVisible());
        EXPECT_FALSE (soundLabel.isVisible());
        EXPECT_EQ (layout.sections[L::sound].title, "SOUND") << "the sound section loses its label and gains a title";
    }

    EXPECT_EQ (f.fit (200).sections[L::followClip].title, "CLIP");
    // The compact section is one 34 px switch plus 4 px inset on each side: 34 + 2 × 4 = 42.
    EXPECT_EQ (f.fit (200).sectionWidth (L::followClip), 42);
}

// The switch labels keep the width their text needs: at every width a shown label reads whole,
// the slider and buttons give way first and then whole sections.
TEST (TrackTopBar, SwitchLabelsReadWholeAtEveryWidth)
{
    TrackTabOptions single;
    single.tools = true;
    single.transport = true;
    single.clickOnClipStart = true;
    single.playSound = true;

    for (const auto& options : { TrackTabOptions::forSamplePage(), single })
    {
        BarFixture f (options);

        // Sweeps 155 widths, from 1200 down to 122.
        for (int width = 1200; width >= 120; width -= 7)
        {
            f.fit (width);
            // Only visible, non-editable labels are checked, so the editable BPM field is left
            // out.
            for (auto* c : f.bar->getChildren())
                if (auto* label = dynamic_cast<juce::Label*> (c); label != nullptr && label->isVisible() && ! label->isEditable())
                    EXPECT_TRUE (findCutTexts (*label).isEmpty()) << width << ": " << label->getText();
        }
    }
}

TEST (TrackTopBar, SectionsPlaceLeftRightAndTransportCentred)
{
    BarFixture f;
    auto layout = f.fit (1200);
    // Rows 32 px high are centred in the 46 px band starting at y 15, giving 22. That band is also
    // the one the two-row switch section fills.
    const int rowTop = (46 - 32) / 2 + 15;

    // The left group runs from margin 10 with 14 px gaps: tools 10 to 100, speed 114 to 296, bpm
    // 310 to 402.
    EXPECT_EQ (layout.sections[L::tools].bounds, juce::Rectangle<int> (10, rowTop, 90, 32));
    EXPECT_EQ (layout.sections[L::speed].bounds, juce::Rectangle<int> (114, rowTop, 182, 32));
    EXPECT_EQ (layout.sections[L::bpm].bounds, juce::Rectangle<int> (310, rowTop, 92, 32));
    // The right group packs leftward from 1190: view 1128, snap 1052, follow clip 890.
    EXPECT_EQ (layout.sections[L::view].bounds, juce::Rectangle<int> (1128, rowTop, 62, 32));
    EXPECT_EQ (layout.sections[L::snap].bounds, juce::Rectangle<int> (1052, rowTop, 62, 32));
    EXPECT_EQ (layout.sections[L::followClip].bounds, juce::Rectangle<int> (890, 15, 148, 46));
    // Centred transport: (1200 − 90) / 2 = 555.
    EXPECT_EQ (layout.sections[L::transport].bounds, juce::Rectangle<int> (555, rowTop, 90, 32));

    // Buttons sit 4 px into their section, 2 px apart; the switches in two rows.
    EXPECT_EQ (f.child ("select-mode").getBounds(), juce::Rectangle<int> (14, rowTop + 3, 26, 26));
    EXPECT_EQ (f.child ("trim-mode").getBounds(), juce::Rectangle<int> (42, rowTop + 3, 26, 26));
    // Play is the third transport button: 555 + 4 + 2 × (26 + 2) = 587.
    EXPECT_EQ (f.child ("play").getBounds(), juce::Rectangle<int> (587, rowTop + 3, 26, 26));
    EXPECT_EQ (f.child ("follow-playhead").getBounds(), juce::Rectangle<int> (894, 18, 34, 18));
    EXPECT_EQ (f.child ("click-on-clip-start").getBounds(), juce::Rectangle<int> (894, 40, 34, 18));
    // The BPM field ends 4 px inside bpm's right edge: 402 − 4 − 46 = 352. It sits 5 px down,
    // centring 22 px in 32.
    EXPECT_EQ (f.child ("grid-bpm").getBounds(), juce::Rectangle<int> (352, rowTop + 5, 46, 22));

    // The label answers with its switch's tooltip.
    EXPECT_EQ (f.bar->getTooltipAt ({ 960, 25 }), "Your screen will follow the playhead when song is playing.");
    EXPECT_EQ (f.bar->getTooltipAt ({ 960, 48 }), "Every passed start of a clip will make a click sound.");

    // Where the centre would overlap the left group, TRANSPORT starts right after it.
    layout = f.fit (830);
    // Centred, the transport would start at (830 − 90) / 2 = 370, inside the left group that ends
    // at 402.
    EXPECT_EQ (layout.sections[L::transport].bounds.getX(), 402 + 14);
}

TEST (TrackTopBar, SectionsFollowOptionsPlaybackAndReadOnly)
{
    {
        BarFixture sample;
        const auto& l = sample.fit (1400);
        for (int i : { L::loop, L::sound })
            EXPECT_FALSE (l.sections[(size_t) i].shown) << i;
        EXPECT_TRUE (sample.child ("cut-mode").isVisible());
        EXPECT_TRUE (sample.child ("pause").isVisible());
    }

    // The composer: no playback, so the transport goes through callbacks and LOOP appears.
    TrackTabOptions composer;
    composer.tools = composer.lightTracks = composer.snap = composer.fullTransport = composer.view = composer.playSound = true;
    BarFixture f (composer, false);
    auto layout = f.fit (1000);
    // Six shown sections leave five gaps. The tools section is 62 = 4 + 26 + 2 + 26 + 4, because
    // cut-mode is hidden here.
    EXPECT_EQ (layout.totalWidth(), 2 * 10 + 62 + 148 + 90 + 34 + 62 + 62 + 5 * 14);
    EXPECT_TRUE (layout.sections[L::loop].isVisible());
    EXPECT_FALSE (f.child ("cut-mode").isVisible());
    EXPECT_EQ (f.child<IconButton> ("trim-mode").getTooltip(), "Stretch mode");

    int plays = 0, pauses = 0, stops = 0;
    std::vector<bool> loops, sounds;
    f.bar->onPlay = [&] { ++plays; };
    f.bar->onPause = [&] { ++pauses; };
    f.bar->onStop = [&] { ++stops; };
    f.bar->onLoopChanged = [&] (bool on) { loops.push_back (on); };
    f.bar->onPlaySoundChanged = [&] (bool on) { sounds.push_back (on); };
    f.click (f.child<juce::Button> ("play"));
    f.click (f.child<juce::Button> ("pause"));
    f.click (f.child<juce::Button> ("stop"));
    f.click (f.child<juce::Button> ("loop"));
    f.click (f.child<juce::Button> ("loop"));
    f.click (f.child<juce::Button> ("play-sound-effect"));
    // Only the total is checked: each of the three transport clicks reaches exactly one callback.
    EXPECT_EQ (plays + pauses + stops, 3);
    EXPECT_EQ (loops, (std::vector<bool> { true, false }));
    // The sound switch starts on, so one click reports false.
    EXPECT_EQ (sounds, std::vector<bool> { false });

    f.bar->setReadOnly (true);
    // The layout is read without fit, so setReadOnly has already laid the bar out again.
    layout = f.bar->getLayout();
    for (int i = 0; i < L::numSections; ++i)
        EXPECT_EQ (layout.sections[(size_t) i].isVisible(), i == L::transport || i == L::loop) << i;
    EXPECT_FALSE (f.child ("select-mode").isVisible());
    EXPECT_FALSE (f.child ("play-sound-effect").isVisible());
}

TEST (TrackTopBar, ToolWheelSnapAndSwitchClicksWriteTheEditorAndSavedState)
{
    BarFixture f;
    f.fit (1200);
    auto& select = f.child<juce::Button> ("select-mode");
    auto& cut = f.child<juce::Button> ("cut-mode");

    // The tool buttons behave as a group: choosing cut releases select, and clicking the active
    // tool again clears to noTool.
    f.click (select);
    EXPECT_EQ (f.editor.getTool(), TrackEditorBase::selectTool);
    EXPECT_TRUE (select.getToggleState());
    f.click (cut);
    EXPECT_EQ (f.editor.getTool(), TrackEditorBase::cutTool);
    EXPECT_FALSE (select.getToggleState());
    f.click (cut);
    EXPECT_EQ (f.editor.getTool(), TrackEditorBase::noTool);
    EXPECT_FALSE (cut.getToggleState());

    // Clears the kinds recorded so far, so the check below sees only the wheel, snap and switch
    // clicks.
    f.takeEditorKinds();
    f.click (f.child<juce::Button> ("zoom-mode"));
    f.click (f.child<juce::Button> ("pan-mode"));
    EXPECT_EQ (f.editor.wheelMode, TrackEditorBase::wheelPans);
    EXPECT_FALSE (f.child<juce::Button> ("zoom-mode").getToggleState());
    f.click (f.child<juce::Button> ("grid-snap"));
    f.click (f.child<juce::Button> ("clip-snap"));
    EXPECT_TRUE (f.editor.gridSnap);
    EXPECT_FALSE (f.savedState.snapToClips);

    auto& follow = f.child<juce::Button> ("follow-playhead");
    auto& clickSwitch = f.child<juce::Button> ("click-on-clip-start");
    f.click (follow);
    f.click (clickSwitch);
    EXPECT_FALSE (f.savedState.followPlayhead);
    EXPECT_FALSE (follow.getToggleState());
    EXPECT_TRUE (f.savedState.clickOnClipStart);
    EXPECT_TRUE (clickSwitch.getToggleState());
    // Six clicks give six broadcasts in click order. The two wheel clicks share one kind, as do
    // the two snap clicks.
    EXPECT_EQ (f.takeEditorKinds(), (std::vector<int> { 10, 10, 11, 11, 12, 13 }));

    // Someone else (a command) changes the state: the buttons follow.
    f.editor.setTool (TrackEditorBase::trimTool);
    EXPECT_TRUE (f.child<juce::Button> ("trim-mode").getToggleState());
}

TEST (TrackTopBar, BpmIsOneUndoStepAndSpeedIsWrittenStraightThrough)
{
    BarFixture f;
    f.fit (1200);
    auto& field = f.child<NumberField> ("grid-bpm");
    EXPECT_EQ (field.getText(), "120");
    f.takeProjectKinds();

    // One committed value makes exactly one undo step. Undo and redo both rewrite the field's
    // text.
    f.type (field, "128");
    EXPECT_EQ (f.project.bpm, 128.0);
    EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "Change BPM");
    ASSERT_TRUE (f.project.undoHistory.undo());
    EXPECT_EQ (f.project.bpm, 120.0);
    EXPECT_EQ (field.getText(), "120");
    ASSERT_TRUE (f.project.undoHistory.redo());
    EXPECT_EQ (field.getText(), "128");
    // Typing, undo and redo each broadcast once, all of the same kind.
    EXPECT_EQ (f.takeProjectKinds(), (std::vector<int> { 10, 10, 10 }));

    // The same value again, or one clamped to the same, makes no step.
    auto edits = f.project.undoHistory.getEditCount();
    f.type (field, "128");
    EXPECT_EQ (f.project.undoHistory.getEditCount(), edits);
    // Out-of-range values clamp to 400 at most and 20 at least. A value that clamps to the current
    // BPM, such as 1000 at 400, adds no undo step.
    f.type (field, "900");
    EXPECT_EQ (f.project.bpm, 400.0);
    edits = f.project.undoHistory.getEditCount();
    f.type (field, "1000");
    EXPECT_EQ (f.project.undoHistory.getEditCount(), edits);
    f.type (field, "12.5");
    EXPECT_EQ (f.project.bpm, 20.0);

    // Speed: multiples of 0.05 up to 2, written to the project with a notification, no undo step.
    auto& slider = f.child<juce::Slider> ("");
    f.takeProjectKinds();
    const auto steps = f.project.undoHistory.getEditCount();
    // 1.234 rounds to the nearest 0.05, giving 1.25. 7.0 clamps to the 2.0 ceiling.
    slider.setValue (1.234, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (f.project.playingSongSpeed, 1.25);
    slider.setValue (7.0, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (f.project.playingSongSpeed, 2.0);
    EXPECT_EQ (f.takeProjectKinds(), (std::vector<int> { 8, 8 }));
    EXPECT_EQ (f.project.undoHistory.getEditCount(), steps);
    EXPECT_DOUBLE_EQ (slider.getDoubleClickReturnValue(), 1.0);

    // An outside speed change with its broadcast moves the slider to match.
    f.project.playingSongSpeed = 0.5;
    f.project.broadcastChange (ProjectChangeKind::speedChanged);
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.5);
}
} // namespace
} // namespace corvane
