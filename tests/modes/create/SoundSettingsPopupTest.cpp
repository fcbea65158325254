/*
 * Checks the sound settings popup for a clip selection: its title and subtitle text, its mixed
 * switches and number fields, and how each edit becomes one undoable clip trigger action. Each
 * test builds clips in a SoundEditFixture, selects them and opens a CountingPopup into the shared
 * open-panel holder. Selection and project broadcasts are fed in and messages pumped, because
 * closing happens only after pumping. The refresh counter shows how many reloads those broadcasts
 * cause. TearDown empties the holder and pumps again, so no popup or queued close outlives the
 * fixture it points into.
 */
#include "actions/ClipTriggerActions.h"
#include "ClickNow.h"
#include "modes/create/SoundSettingsPopup.h"
#include "../../actions/SoundEditTestHelpers.h"
#include "support/TestSupport.h"

namespace corvane::test
{
namespace
{
    const juce::String dot = juce::String (juce::CharPointer_UTF8 ("  \xc2\xb7  "));
    const juce::String dash = juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x93"));

    // A popup that counts its reloads.
    struct CountingPopup : public SoundSettingsPopup
    {
        using SoundSettingsPopup::SoundSettingsPopup;
        // Counts first, then delegates, so the base reload still runs and the count matches the
        // reloads done.
        void refresh() override { ++refreshes; SoundSettingsPopup::refresh(); }
        int refreshes = 0;
    };

    // Types as a user would: opens the field's editor, puts the text in, then closes the editor
    // without discarding its contents, so the value goes through the field's own commit path.
    void typeInto (NumberField& field, const juce::String& text)
    {
        field.showEditor();
        // ASSERT_NE in a void helper returns only from the helper; the calling test then goes on
        // with its next step.
        ASSERT_NE (field.getCurrentTextEditor(), nullptr);
        // The false sends no text-change message, so only closing the editor below triggers the
        // commit.
        field.getCurrentTextEditor()->setText (text, false);
        field.hideEditor (false);
    }
}

class SoundSettingsPopupTest : public ::testing::Test
{
protected:
    // The popup holds references into the fixture, so it is destroyed here, before the fixture
    // member is. The pump then delivers any close this test queued while its panel still exists.
    void TearDown() override
    {
        FloatingPanel::getOpenPanelHolder().reset();
        pumpMessages (5);
    }

    // Empty name and path defaults let tests reach the popup's fallbacks for naming a sound.
    Clip* addNamedClip (int track, double start, double length, const juce::String& audioName, const juce::String& path = {})
    {
        auto* clip = f.addClip (track, start, length);
        clip->getSoundClip()->media.name = audioName;
        clip->getSoundClip()->media.externalPath = path;
        return clip;
    }

    /** Opens the popup into the open-panel holder, with the clips selected as a page would. */
    CountingPopup& open (const std::vector<Clip*>& clips)
    {
        // Clears first so the selection holds exactly the given clips, each under track 0 whatever
        // track it lies on.
        f.editor.deselectAll();
        for (auto* clip : clips)
            f.editor.getSelection().select (clip, f.project.tracks.getTrack (0), true);

        // The layout test relies on this size: 406 x 292 less 40 each way gives a 366 x 252
        // content area.
        auto popup = std::make_unique<CountingPopup> (f.project, f.editor, clips);
        popup->setSize (406, 292);
        auto& ref = *popup;
        // Assigning replaces and destroys any earlier panel; the returned reference is valid only
        // while the holder still owns this popup.
        FloatingPanel::getOpenPanelHolder() = std::move (popup);
        return ref;
    }

    bool isOpen() const { return FloatingPanel::getOpenPanelHolder() != nullptr; }

    SoundEditFixture f;
};

// Traced cases: only a count of 1 is singular; a missing detail adds the dash placeholder, while
// an empty detail leaves nothing after the separator.
TEST_F (SoundSettingsPopupTest, SubtitleTable)
{
    struct Case { size_t count; std::optional<juce::String> detail; juce::String expected; };
    const Case cases[] = {
        { 1, std::nullopt, "1 clip" + dot + dash },
        { 3, juce::String ("2.50 s"), "3 clips" + dot + "2.50 s" },
        { 0, juce::String(), "0 clips" + dot },
        { 0, std::nullopt, "0 clips" + dot + dash },
        { 12, juce::String ("x"), "12 clips" + dot + "x" },
    };

    for (const auto& c : cases)
    {
        // Picks the one-argument overload when no detail is given, so the no-detail path is
        // checked too.
        const auto text = c.detail.has_value() ? ClipSettingsPopup::makeClipSelectionSubtitle (c.count, *c.detail)
                                               : ClipSettingsPopup::makeClipSelectionSubtitle (c.count);
        EXPECT_EQ (text, c.expected) << c.count;
    }
}

// Title rules as shown: one named clip gives its audio name, several clips with one shared base
// name give that name, two different names give a count, and no name or path gives "Sound". The
// 1.5 s clip shows "1.50 s"; clips of 2.0, 2.0 and 3.0 s show the dash instead.
TEST_F (SoundSettingsPopupTest, TitleAndSubtitleFollowNamesAndLengths)
{
    auto* kick = addNamedClip (0, 0.0, 1.5, "Kick");
    {
        auto& popup = open ({ kick });
        EXPECT_EQ (popup.getTitle(), "Kick");
        EXPECT_EQ (popup.getSubtitle(), "1 clip" + dot + "1.50 s");
    }

    // Without audio names the file's base name shows; juce::File finds it (dots before the last one stay).
    auto* a = addNamedClip (1, 0.0, 2.0, {}, "/songs/verse.take1.wav");
    // All three share one path, so one base name covers the whole selection.
    auto* b = addNamedClip (1, 3.0, 2.0, {}, "/songs/verse.take1.wav");
    auto* c = addNamedClip (1, 6.0, 3.0, {}, "/songs/verse.take1.wav");
    {
        auto& popup = open ({ a, b, c });
        EXPECT_EQ (popup.getTitle(), "verse.take1");
        EXPECT_EQ (popup.getSubtitle(), "3 clips" + dot + dash);
    }

    auto* snare = addNamedClip (0, 4.0, 1.5, "Snare");
    // Kick and Snare differ, so the title becomes a count of sounds.
    EXPECT_EQ (open ({ kick, snare }).getTitle(), "2 sounds");

    auto* nameless = addNamedClip (0, 8.0, 1.0, {}, {});
    EXPECT_EQ (open ({ nameless }).getTitle(), "Sound");

    // Linux names: a dot in a folder name is no extension, and case is kept.
    EXPECT_EQ (SoundSettingsPopup::getClipSoundName (*addNamedClip (0, 10.0, 1.0, {}, "/a.b/Take")), "Take");
    // The extension goes and the upper case of the base name stays.
    EXPECT_EQ (SoundSettingsPopup::getClipSoundName (*addNamedClip (0, 12.0, 1.0, {}, "/x/take.WAV")), "take");
}

// With a on and b off the switch shows mixed and reads off. One click sets both clips on in a
// single undo step, and undoing it gives each clip back its own value: a stays on, b turns off.
TEST_F (SoundSettingsPopupTest, MixedSwitchTurnsOnForAllInOneStep)
{
    auto* a = f.addClip (0, 0.0, 1.0);
    auto* b = f.addClip (0, 2.0, 1.0);
    a->trigger.stopOtherSounds = true;
    auto& popup = open ({ a, b });

    auto& toggle = popup.getStopOthersSwitch();
    EXPECT_TRUE (toggle.isMixed());
    EXPECT_FALSE (toggle.getToggleState());
    EXPECT_FALSE (popup.getWhileHeldSwitch().isMixed());

    // clickNow delivers the click at once, so the clip values can be checked on the next line.
    clickNow (toggle);
    EXPECT_FALSE (toggle.isMixed());
    EXPECT_TRUE (a->trigger.stopOtherSounds);
    EXPECT_TRUE (b->trigger.stopOtherSounds);
    EXPECT_EQ (f.project.undoHistory.getUndoManager().getUndoDescription(), "Stop Other Sounds");

    f.project.undoHistory.getUndoManager().undo();
    EXPECT_TRUE (a->trigger.stopOtherSounds);
    EXPECT_FALSE (b->trigger.stopOtherSounds);

    // Held-while switch on a single clip.
    f.project.undoHistory.getUndoManager().redo();
    // After the redo both clips share one state again; the while-held click then sets both in a
    // step of its own.
    clickNow (popup.getWhileHeldSwitch());
    EXPECT_TRUE (a->trigger.soundOnlyWhileHeld && b->trigger.soundOnlyWhileHeld);
    EXPECT_EQ (f.project.undoHistory.getUndoManager().getUndoDescription(), "Sound Trigger Mode");
}

// Fade-ins of 100 and 250 differ, so the field shows "-". Both extends hold 5000, which shows as
// 2000 while the stored value stays. Typed cases: 3000 clamps to 2000, "-" and "" commit nothing
// and leave 2000, -50 clamps to 0, and 12.5 is kept. That makes three commits, so three undos
// reach the first values.
TEST_F (SoundSettingsPopupTest, FieldCommitsClampOneStepAndUndoRestoresEachClip)
{
    auto* a = f.addClip (0, 0.0, 1.0);
    auto* b = f.addClip (0, 2.0, 1.0);
    a->trigger.soundFadeInMs = 100.0;
    b->trigger.soundFadeInMs = 250.0;
    a->trigger.soundFadeOutMs = 10.0;
    b->trigger.soundFadeOutMs = 20.0;
    a->trigger.soundExtendMs = 5000.0;   // from an old file: shown clamped, kept until edited
    b->trigger.soundExtendMs = 5000.0;
    auto& popup = open ({ a, b });

    EXPECT_EQ (popup.getFadeInField().getText(), "-");
    EXPECT_EQ (popup.getExtendField().getText(), "2000");
    EXPECT_EQ (a->trigger.soundExtendMs, 5000.0);

    auto& um = f.project.undoHistory.getUndoManager();

    struct Case { juce::String typed; bool commits; double stored; };
    const Case cases[] = {
        { "3000", true, 2000.0 },
        { "-", false, 2000.0 },
        { "", false, 2000.0 },
        { "-50", true, 0.0 },
        { "12.5", true, 12.5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        typeInto (popup.getFadeInField(), c.typed);
        EXPECT_EQ (a->trigger.soundFadeInMs, c.stored);
        EXPECT_EQ (b->trigger.soundFadeInMs, c.stored);
        // Only a commit can be checked by name; a non-commit leaves the previous step's
        // description.
        if (c.commits)
        {
            EXPECT_EQ (um.getUndoDescription(), "Sound Fade In");
        }
        // Once both clips hold one value, the field no longer shows mixed, even after a case that
        // commits nothing.
        EXPECT_FALSE (popup.getFadeInField().mixed);
    }

    // The fade-outs stayed each clip's own.
    EXPECT_EQ (a->trigger.soundFadeOutMs, 10.0);
    EXPECT_EQ (b->trigger.soundFadeOutMs, 20.0);

    // Each commit was its own step: three undos give back 100 and 250.
    um.undo(); um.undo(); um.undo();
    EXPECT_EQ (a->trigger.soundFadeInMs, 100.0);
    EXPECT_EQ (b->trigger.soundFadeInMs, 250.0);
}

// A clip list holding only null makes perform return false. An action on one real clip broadcasts
// a single project change kind and asks undo focus for sample mode and that clip's id.
TEST_F (SoundSettingsPopupTest, ActionWithoutClipsIsNotKeptAndFocusNamesTheClips)
{
    SetClipTriggerSettingsAction empty (f.project, { nullptr }, [] (const Clip&, ClipTriggerSettings s) { return s; }, AppMode::sample);
    EXPECT_FALSE (empty.perform());

    auto* a = f.addClip (0, 0.0, 1.0);
    SetClipTriggerSettingsAction action (f.project, { a }, [] (const Clip&, ClipTriggerSettings s) { s.soundExtendMs = 7; return s; },
                                         AppMode::sample);
    // Drains the kinds recorded so far, so the check below sees only what perform broadcast.
    f.takeProjectKinds();
    EXPECT_TRUE (action.perform());
    EXPECT_EQ (f.takeProjectKinds(), (std::vector<int> { 7 }));
    UndoFocusRequest request;
    action.getUndoFocus (request, true);
    EXPECT_EQ (request.mode, AppMode::sample);
    EXPECT_EQ (request.clipIds, (std::vector<std::int64_t> { a->id }));
}

// Each case reopens the popup on a, b and c. Only the same set in another order keeps it open;
// adding a clip, removing one or clearing the selection closes it.
TEST_F (SoundSettingsPopupTest, SelectionChangesKeepOrCloseThePopup)
{
    auto* a = f.addClip (0, 0.0, 1.0);
    auto* b = f.addClip (0, 2.0, 1.0);
    auto* c = f.addClip (1, 0.0, 1.0);
    auto* d = f.addClip (1, 2.0, 1.0);
    auto* track0 = f.project.tracks.getTrack (0);

    struct Case { const char* name; std::function<void()> change; bool staysOpen; };
    const std::vector<Case> cases = {
        { "same clips, other order", [&] { f.editor.getSelection().deselectAll(); for (auto* x : { c, a, b }) f.editor.getSelection().select (x, track0, true); f.editor.broadcast (TrackChangeKind::selectionChanged); }, true },
        { "a fourth clip", [&] { f.editor.getSelection().select (d, track0, true); f.editor.broadcast (TrackChangeKind::selectionChanged); }, false },
        { "one removed", [&] { f.editor.getSelection().deselect (b); f.editor.broadcast (TrackChangeKind::selectionChanged); }, false },
        { "cleared", [&] { f.editor.deselectAll(); }, false },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        // Opening replaces the previous case's popup and resets the selection, so every case
        // starts alike.
        open ({ a, b, c });
        testCase.change();
        // The close is queued, so it is seen only after messages are pumped.
        pumpMessages (5);
        EXPECT_EQ (isOpen(), testCase.staysOpen);
    }
}

TEST_F (SoundSettingsPopupTest, ProjectChangesReloadOrClose)
{
    auto* a = f.addClip (0, 0.0, 1.0);
    auto* b = f.addClip (0, 2.0, 1.0);
    auto& popup = open ({ a, b });

    // Names and colours of tracks neither reload nor close it.
    f.project.broadcastChange (ProjectChangeKind::trackNameChanged);
    f.project.broadcastChange (ProjectChangeKind::trackColourChanged);
    pumpMessages (5);
    // No refresh at all, and the popup stays open.
    EXPECT_EQ (popup.refreshes, 0);

    // Another view changes a clip: several notifications give one reload.
    a->trigger.soundExtendMs = 40.0;
    b->trigger.soundExtendMs = 40.0;
    f.project.broadcastChange (ProjectChangeKind::clipsChanged);
    f.project.broadcastChange (ProjectChangeKind::clipsChanged);
    pumpMessages (5);
    // Two clipsChanged broadcasts within one pump give a single refresh, which shows the extend
    // both clips now share.
    EXPECT_EQ (popup.refreshes, 1);
    EXPECT_EQ (popup.getExtendField().getText(), "40");

    // Its own edit reloads its controls itself, without a second reload.
    typeInto (popup.getFadeOutField(), "30");
    pumpMessages (5);
    // Still 1: the popup's own edit does not bring a reload from its broadcast.
    EXPECT_EQ (popup.refreshes, 1);

    // A clip gone: the popup closes on the next turn, without showing a reduced set.
    f.project.tracks.getTrack (0)->removeClip (b).reset();
    f.project.broadcastChange (ProjectChangeKind::clipsRemoved);
    // Still open right after the broadcast; the close waits for the message loop.
    EXPECT_TRUE (isOpen());
    pumpMessages (5);
    EXPECT_FALSE (isOpen());
}

// Two closeAsync calls on one popup end with it deleted once. A close queued for the second popup
// must not remove the third, which took its place before delivery.
TEST_F (SoundSettingsPopupTest, CloseAsyncDeletesOnceAndLeavesALaterPanelAlone)
{
    auto* a = f.addClip (0, 0.0, 1.0);
    auto& first = open ({ a });
    first.closeAsync();
    first.closeAsync();
    pumpMessages (5);
    EXPECT_FALSE (isOpen());

    auto& second = open ({ a });
    second.closeAsync();
    auto& third = open ({ a });   // opened before the close is delivered
    pumpMessages (5);
    ASSERT_TRUE (isOpen());
    EXPECT_EQ (FloatingPanel::getOpenPanelHolder().get(), &third);
}

// Traced numbers: content is 406 - 40 by 292 - 40. Row 0 sits at x 35, y 101 (33 + 68), 336 wide
// and 30 tall, and rows step 32, so row 4 starts at 229. Controls are right-aligned and centred in
// their row: the switch is 18 tall, so (30 - 18) / 2 = 6 down; the fade-out field in row 4 is 24
// tall, so 3 down.
TEST_F (SoundSettingsPopupTest, LayoutPlacesRowsAndControls)
{
    auto* a = f.addClip (0, 0.0, 1.0);
    auto& popup = open ({ a });
    popup.resized();
    EXPECT_EQ (popup.getContentWidth() + 40, 406);
    EXPECT_EQ (popup.getContentHeight() + 40, 292);

    // title 35, 2 + 12, heading 15, 4, then rows of 30 with 2 between.
    EXPECT_EQ (popup.getRowArea (0), juce::Rectangle<int> (35, 33 + 68, 336, 30));
    EXPECT_EQ (popup.getRowArea (4).getY(), 33 + 68 + 4 * 32);
    EXPECT_EQ (popup.getStopOthersSwitch().getBounds(), juce::Rectangle<int> (35 + 336 - 34, 33 + 68 + 6, 34, 18));
    EXPECT_EQ (popup.getFadeOutField().getBounds(), juce::Rectangle<int> (35 + 336 - 84, 33 + 68 + 128 + 3, 84, 24));
}
} // namespace corvane::test
