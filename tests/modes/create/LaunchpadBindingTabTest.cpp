/*
 * Tests for the tab that lists the clips bound to the editor's selected Launchpad pads, built over
 * the fixture's project, drag payload and editor. It checks these behaviours: which state and
 * title the tab shows for each kind of selection, clear all, card selection with modifier keys,
 * the binding clipboard, scrolling to pasted cards, deferred removal, clip drops below the header,
 * and preview playback. Several actions run only on a later message, so those tests pump the
 * message loop before they check the result. Every check reads the project's pad cells or the undo
 * history rather than the tab's cards alone.
 */
#include "modes/create/LaunchpadBindingTab.h"
#include "modes/create/LaunchpadCreateDisplay.h"
#include "modes/create/PadBindingFixture.h"
#include "model/SoundClip.h"
#include "support/TestSupport.h"
#include "ui/UiTestHelpers.h"

namespace corvane
{
namespace
{

using Source = juce::DragAndDropTarget::SourceDetails;

// Each modifier set includes the left button, so the synthesized events count as left-button
// presses.
const juce::ModifierKeys plain (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys shift (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys ctrl (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);

// The base fixture is constructed before this class's constructor body runs, so the editor and
// project already exist when the tab is made over them.
class BindingTabTest : public ::testing::Test, public test::PadBindingFixture
{
protected:
    BindingTabTest()
    {
        tab = std::make_unique<LaunchpadBindingTab> (editor);
        // Fixed bounds give the card list a real size, so card hit points, the drop header split
        // and the scroll tests have definite coordinates.
        tab->setBounds (0, 0, 360, 420);
    }

    // The tab is released before the base fixture's editor and project are destroyed; a test that
    // has already reset it leaves a null pointer, and resetting that again does nothing.
    ~BindingTabTest() override { tab.reset(); }

    // Five clips, all bound to (1, 1) and (2, 1), with (1, 1) and (2, 1) selected.
    std::vector<Clip*> fiveSharedClips()
    {
        // The clips start at 0, 2, 4, 6 and 8, so the tab's start-order listing matches their
        // index order here.
        std::vector<Clip*> clips;
        for (int i = 0; i < 5; ++i)
        {
            clips.push_back (addClip (i * 2.0));
            bind (clips.back(), 0, 1, 1);
            bind (clips.back(), 0, 2, 1);
        }
        editor.setSelection ({ PadRef::at (0, 1, 1), PadRef::at (0, 2, 1) });
        return clips;
    }

    // The card is dereferenced without a check, so the index must be within the listed cards.
    BindingCard& card (int i) { return *tab->getCardList().getCard (i); }

    // A press and a release at the same point with no drag between them count as one click on the
    // card.
    void click (int i, juce::ModifierKeys mods)
    {
        auto e = test::mouseEventAt (card (i), { 10, 10 }, mods);
        card (i).mouseDown (e);
        card (i).mouseUp (e);
    }

    // The source defaults to null; a drag whose source is the tab itself is refused, as the drop
    // test shows.
    Source clipDrag (juce::Point<int> at, juce::Component* source = nullptr)
    {
        return { DragDescriptions::soundClipDrag, source, at };
    }

    std::unique_ptr<LaunchpadBindingTab> tab;
};

} // namespace

// Covers each display state in turn, driven only by changes to the editor's selection.
TEST_F (BindingTabTest, RefreshFollowsWhatTheSelectedPadsShare)
{
    auto* a = addClip (0.0);
    auto* b = addClip (1.0);
    auto* c = addClip (2.0);

    EXPECT_EQ (tab->getState(), LaunchpadBindingTab::noPads);
    EXPECT_FALSE (tab->getViewport().isVisible());
    EXPECT_FALSE (tab->getClearButton().isVisible());
    EXPECT_EQ (tab->getTitle(), "BUTTON BINDINGS");

    // Two pads with nothing in common, and one of them empty.
    bind (a, 0, 1, 1);
    // Pad (2, 1) has nothing bound yet, so the two pads share no clip, and the state is noClips
    // rather than noPads.
    editor.setSelection ({ PadRef::at (0, 1, 1), PadRef::at (0, 2, 1) });
    EXPECT_EQ (tab->getState(), LaunchpadBindingTab::noClips);
    // The clear button stays visible because pad (1, 1) still holds a, even though no card is
    // listed.
    EXPECT_TRUE (tab->getClearButton().isVisible());
    EXPECT_FALSE (tab->getViewport().isVisible());

    // A and B on one pad, B and C on the other: only B.
    bind (b, 0, 1, 1);
    bind (b, 0, 2, 1);
    bind (c, 0, 2, 1);
    editor.setSelection ({ PadRef::at (0, 1, 1), PadRef::at (0, 2, 1) });
    // Only clips bound to every selected pad are listed: b is on both pads, a only on the first, c
    // only on the second.
    EXPECT_EQ (tab->getState(), LaunchpadBindingTab::clipCards);
    EXPECT_EQ (tab->getListedBindings(), ids ({ b }));
    EXPECT_EQ (tab->getShownCount(), 1);
    EXPECT_TRUE (tab->getViewport().isVisible());
    EXPECT_TRUE (tab->getClearButton().isVisible());
    EXPECT_EQ (tab->getCardList().getNumCards(), 1);

    // One pad: its clips in start order; the cards are rebuilt only when the list changes.
    editor.setSelection ({ PadRef::at (0, 2, 1) });
    // b starts at 1.0 and c at 2.0, so b is listed first.
    EXPECT_EQ (tab->getListedBindings(), ids ({ b, c }));
    auto* first = tab->getCardList().getCard (0);
    // Each toggle makes the tab refresh, but the list is unchanged, so the first card keeps the
    // same address.
    editor.setDropHighlight (true);   // a refresh with the same list
    editor.setDropHighlight (false);
    EXPECT_EQ (tab->getCardList().getCard (0), first);

    // The third page-select button: a modifier card.
    const auto third = *project.launchpad.getBindingPages().getPageSelectButton (2);
    // Button index 2 is the third page-select button, and its label counts pages from one: "Change
    // page to 3".
    editor.selectBorderButton (third);
    EXPECT_EQ (tab->getState(), LaunchpadBindingTab::modifierCard);
    EXPECT_EQ (tab->getTitle(), "BUTTON MODIFIERS");
    EXPECT_FALSE (tab->getClearButton().isVisible());
    auto* modifier = dynamic_cast<ModifierCard*> (tab->getCardList().getCard (0));
    ASSERT_NE (modifier, nullptr);
    EXPECT_EQ (modifier->getLabel(), "Change page to 3");
    EXPECT_TRUE (tab->getListedBindings().empty());

    // A border code that selects no page falls through with no pad selected.
    editor.selectBorderButton ({ 0, 0 });
    EXPECT_EQ (tab->getState(), LaunchpadBindingTab::noPads);
    EXPECT_EQ (tab->getTitle(), "BUTTON BINDINGS");

    // Back to clips after a modifier: cards again.
    editor.selectBorderButton (third);
    editor.setSelection ({ PadRef::at (0, 2, 1) });
    EXPECT_EQ (tab->getState(), LaunchpadBindingTab::clipCards);
    EXPECT_NE (dynamic_cast<ClipCard*> (tab->getCardList().getCard (0)), nullptr);
    // -1 means no modifier is shown once clip cards are back.
    EXPECT_EQ (tab->getShownModifier(), -1);
}

// Clearing removes every clip from both selected pads as one undoable step, and leaves unselected
// pads alone.
TEST_F (BindingTabTest, ClearAllIsOneStepOverEveryClipOfTheSelectedPads)
{
    auto* a = addClip (0.0);
    auto* b = addClip (1.0);
    auto* c = addClip (2.0);
    bind (a, 0, 1, 1);
    bind (b, 0, 1, 1);
    bind (b, 0, 2, 1);
    bind (c, 0, 2, 1);
    // Pad (5, 5) is not selected, so c's binding there must survive the clear.
    bind (c, 0, 5, 5);
    editor.setSelection ({ PadRef::at (0, 1, 1), PadRef::at (0, 2, 1) });

    const auto steps = undoSteps();
    tab->getClearButton().triggerClick();
    test::pumpMessages();   // the button's click is delivered asynchronously

    EXPECT_EQ (undoSteps(), steps + 1);
    EXPECT_TRUE (idsOn (0, 1, 1).empty());
    EXPECT_TRUE (idsOn (0, 2, 1).empty());
    EXPECT_EQ (idsOn (0, 5, 5), ids ({ c }));
    EXPECT_EQ (tab->getState(), LaunchpadBindingTab::noClips);
    // With no clips left on the selected pads, the clear button hides, unlike the noClips case
    // above where one pad still held a clip.
    EXPECT_FALSE (tab->getClearButton().isVisible());

    // Undo restores both pads, and the refreshed list is again their intersection, b alone.
    ASSERT_TRUE (undo());
    EXPECT_EQ (idsOn (0, 1, 1), ids ({ a, b }));
    EXPECT_EQ (idsOn (0, 2, 1), ids ({ b, c }));
    EXPECT_EQ (tab->getListedBindings(), ids ({ b }));
}

TEST_F (BindingTabTest, CardSelectionWithCtrlRangesAndShiftToggles)
{
    const auto clips = fiveSharedClips();
    const auto all = ids ({ clips[0], clips[1], clips[2], clips[3], clips[4] });
    ASSERT_EQ (tab->getListedBindings(), all);

    // A plain click replaces the selection and moves the anchor to the clicked card.
    click (2, plain);
    EXPECT_EQ (tab->getSelectedBindings(), ids ({ clips[2] }));
    EXPECT_TRUE (card (2).isSelected());
    EXPECT_EQ (tab->getAnchor(), 2);

    click (4, ctrl);
    // Ctrl selects the range from the anchor (2) to the clicked card (4), inclusive.
    EXPECT_EQ (tab->getSelectedBindings(), ids ({ clips[2], clips[3], clips[4] }));
    click (0, ctrl);   // the anchor stays at 2
    // The new ctrl range 0..2 replaces the old range 2..4 instead of adding to it.
    EXPECT_EQ (tab->getSelectedBindings(), ids ({ clips[0], clips[1], clips[2] }));
    EXPECT_EQ (tab->getAnchor(), 2);

    // A plain press on a selected card keeps the selection (it may start a drag).
    click (1, plain);
    EXPECT_EQ (tab->getSelectedBindings(), ids ({ clips[0], clips[1], clips[2] }));

    // Shift on a selected card takes it out on release; on another card adds it at the press.
    auto e = test::mouseEventAt (card (1), { 10, 10 }, shift);
    card (1).mouseDown (e);
    EXPECT_TRUE (tab->isBindingSelected (clips[1]->id));
    card (1).mouseUp (e);
    EXPECT_EQ (tab->getSelectedBindings(), ids ({ clips[0], clips[2] }));
    click (4, shift);
    EXPECT_EQ (tab->getSelectedBindings(), ids ({ clips[0], clips[2], clips[4] }));

    // A shift press that turns into a drag removes nothing.
    card (4).mouseDown (e);
    // A 30-pixel move with shift held turns the press into a drag, so the release that would have
    // toggled the card never removes it.
    card (4).mouseDrag (test::mouseEventAt (card (4), { 10, 10 }, shift).withNewPosition (juce::Point<float> (40.0f, 10.0f)));
    EXPECT_EQ (tab->getSelectedBindings().size(), 3u);

    // A click on the list's background deselects all; select all takes the listed cards.
    auto& list = tab->getCardList();
    // The press lands two pixels inside the list's bottom-left corner, which this test treats as
    // background.
    auto bg = test::mouseEventAt (list, { 2, list.getHeight() - 2 }, plain);
    list.mouseDown (bg);
    list.mouseUp (bg);
    EXPECT_TRUE (tab->getSelectedBindings().empty());
    EXPECT_EQ (tab->getAnchor(), -1);
    tab->selectAllBindings();
    EXPECT_EQ (tab->getSelectedBindings(), all);
    // Select all puts the anchor on the first listed card.
    EXPECT_EQ (tab->getAnchor(), 0);

    // Only clips still listed survive a refresh.
    editor.setSelection ({ PadRef::at (0, 1, 1), PadRef::at (0, 2, 1) });
    // Refreshing with the same pads keeps the whole selection.
    EXPECT_EQ (tab->getSelectedBindings(), all);
    // The removed clip's owner is reset at once, so clips[3] no longer exists when the next
    // refresh runs.
    project.tracks.getTrack (0)->removeClip (clips[3]).reset();
    editor.setSelection ({ PadRef::at (0, 1, 1) });
    // The refresh drops only the deleted clip from the selection; the others keep both their
    // selected state and their card highlight.
    EXPECT_EQ (tab->getSelectedBindings(), ids ({ clips[0], clips[1], clips[2], clips[4] }));
    EXPECT_FALSE (tab->getCardList().findClipCard (clips[4]->id) == nullptr);
    EXPECT_TRUE (tab->getCardList().findClipCard (clips[4]->id)->isSelected());
}

TEST_F (BindingTabTest, CopyPasteAndCutThroughTheBindingClipboard)
{
    const auto clips = fiveSharedClips();
    // The clipboard keeps the order given here (4 then 1), not the listed start order.
    tab->setSelectedBindings (ids ({ clips[4], clips[1] }));
    tab->copySelectedBindings();
    EXPECT_EQ (project.clipboards.copiedBindingClips, ids ({ clips[4], clips[1] }));

    editor.clearSelection();
    // With no pad selected there is nowhere to paste.
    EXPECT_FALSE (tab->canPasteBindings());

    editor.setSelection ({ PadRef::at (1, 7, 7) });
    ASSERT_TRUE (tab->canPasteBindings());
    const auto steps = undoSteps();
    tab->pasteBindings();
    EXPECT_EQ (undoSteps(), steps + 1);
    // Once pasted onto the pad, the clips are held in start order, 1 before 4.
    EXPECT_EQ (idsOn (1, 7, 7), ids ({ clips[1], clips[4] }));
    EXPECT_EQ (project.clipboards.copiedBindingClips, ids ({ clips[4], clips[1] }));   // the clipboard stays

    // A clip deleted since the copy is skipped.
    project.clipboards.copiedBindingClips.push_back (987654);
    editor.setSelection ({ PadRef::at (1, 6, 6) });
    tab->pasteBindings();
    EXPECT_EQ (idsOn (1, 6, 6), ids ({ clips[1], clips[4] }));

    // Cut: copied now, removed on the next turn of the loop from the selected pads only.
    editor.setSelection ({ PadRef::at (0, 1, 1), PadRef::at (0, 2, 1) });
    tab->setSelectedBindings (ids ({ clips[0] }));
    // The copy to the clipboard happens at once; the removal is posted and runs only when messages
    // are pumped.
    tab->cutSelectedBindings();
    EXPECT_EQ (project.clipboards.copiedBindingClips, ids ({ clips[0] }));
    EXPECT_EQ (idsOn (0, 1, 1).size(), 5u);
    test::pumpMessages();
    // Each selected pad loses clips[0], going from five clips to four, and the card selection is
    // emptied.
    EXPECT_EQ (idsOn (0, 1, 1).size(), 4u);
    EXPECT_EQ (idsOn (0, 2, 1).size(), 4u);
    EXPECT_TRUE (tab->getSelectedBindings().empty());
}

TEST_F (BindingTabTest, PastedCardsScrollIntoView)
{
    std::vector<Clip*> clips;
    for (int i = 0; i < 8; ++i)
    {
        clips.push_back (addClip (i * 1.0));
        bind (clips.back(), 0, 3, 3);
    }
    editor.setSelection ({ PadRef::at (0, 3, 3) });
    // At 300 pixels high the eight cards overflow the viewport, so scrolling is possible.
    tab->setBounds (0, 0, 360, 300);

    auto& viewport = tab->getViewport();
    EXPECT_EQ (viewport.getViewPositionY(), 0);

    tab->revealClipCards (ids ({ clips[6] }));
    const auto cardTop = tab->getCardList().getCard (6)->getY();
    // The revealed card's top is placed 8 pixels below the view's top, clamped to the furthest the
    // list can scroll.
    EXPECT_EQ (viewport.getViewPositionY(), juce::jmin (cardTop - 8, tab->getCardList().getHeight() - viewport.getViewHeight()));
    // Revealing cards scrolls only; it does not select them.
    EXPECT_TRUE (tab->getSelectedBindings().empty());

    // Copy the last one, paste onto a pad holding the first: the pasted card comes into view.
    viewport.setViewPosition (0, 0);
    project.clipboards.copiedBindingClips = ids ({ clips[7] });
    auto* other = addClip (-1.0);
    bind (other, 0, 4, 4);
    // Pad (4, 4) holds other (start -1) and clips 0 to 6, so the pasted clips[7] sorts last, below
    // the visible area.
    for (int i = 0; i < 7; ++i)
        bind (clips[(size_t) i], 0, 4, 4);
    editor.setSelection ({ PadRef::at (0, 4, 4) });
    tab->pasteBindings();
    EXPECT_EQ (tab->getListedBindings().back(), clips[7]->id);
    // The paste scrolled down from 0 to bring the new last card into view.
    EXPECT_GT (viewport.getViewPositionY(), 0);
}

TEST_F (BindingTabTest, RemovalActsOnThePadsSelectedWhenItWasAsked)
{
    const auto clips = fiveSharedClips();
    bind (clips[2], 0, 8, 8);

    // The remove button of the third card.
    auto* third = tab->getCardList().findClipCard (clips[2]->id);
    ASSERT_NE (third, nullptr);
    EXPECT_EQ (third->removeButton.getTooltip(), "Remove clip from the selected pads");
    // The removal is posted with the pads selected at this moment, (1, 1) and (2, 1).
    third->onRemove();

    // A Launchpad press changes the selection before the posted removal runs.
    editor.clickPad (0, { 8, 8 }, false);
    const auto steps = undoSteps();
    test::pumpMessages();

    EXPECT_EQ (undoSteps(), steps + 1);
    EXPECT_EQ (idsOn (0, 8, 8), ids ({ clips[2] }));
    EXPECT_EQ (idsOn (0, 1, 1), ids ({ clips[0], clips[1], clips[3], clips[4] }));
    EXPECT_EQ (idsOn (0, 2, 1), ids ({ clips[0], clips[1], clips[3], clips[4] }));

    // Delete with the selection; a tab destroyed before the message runs removes nothing.
    editor.setSelection ({ PadRef::at (0, 1, 1) });
    tab->setSelectedBindings (ids ({ clips[0] }));
    // The delete is posted and then the tab is destroyed, so when the message runs nothing is
    // removed, and pad (1, 1) keeps its four clips.
    tab->deleteSelectedBindings();
    tab.reset();
    test::pumpMessages();
    EXPECT_EQ (idsOn (0, 1, 1).size(), 4u);
}

TEST_F (BindingTabTest, DroppedClipsBindBelowTheHeaderOnly)
{
    auto* a = addClip (0.0);
    auto* b = addClip (1.0);

    // Drops are refused while no pad is selected.
    EXPECT_FALSE (tab->isInterestedInDragSource (clipDrag ({ 50, 100 })));   // no pad selected
    editor.setSelection ({ PadRef::at (0, 1, 1), PadRef::at (0, 2, 2) });
    EXPECT_TRUE (tab->isInterestedInDragSource (clipDrag ({ 50, 100 })));
    // A drag that started from the tab itself is refused.
    EXPECT_FALSE (tab->isInterestedInDragSource (clipDrag ({ 50, 100 }, tab.get())));
    // Only sound clip drags are accepted; a pad drag is refused.
    EXPECT_FALSE (tab->isInterestedInDragSource ({ DragDescriptions::padDrag, nullptr, { 50, 100 } }));

    DraggedClip da, db;
    da.item = a;
    db.item = b;
    payload.setClips ({ da, db });

    // y = 20 is inside the header, so entering there does not highlight.
    tab->itemDragEnter (clipDrag ({ 50, 20 }));
    EXPECT_FALSE (tab->isDropHighlighted());
    // Moving below the header highlights both the tab and the editor.
    tab->itemDragMove (clipDrag ({ 50, 100 }));
    EXPECT_TRUE (tab->isDropHighlighted());
    EXPECT_TRUE (editor.isDropHighlighted());
    tab->itemDragExit (clipDrag ({ 50, 500 }));
    EXPECT_FALSE (editor.isDropHighlighted());

    // y = 29 is still in the header, so nothing is bound; the next drop at y = 30 is the first row
    // that binds.
    tab->itemDropped (clipDrag ({ 50, 29 }));
    EXPECT_TRUE (idsOn (0, 1, 1).empty());

    tab->itemDropped (clipDrag ({ 50, 30 }));
    // The dropped clips are bound to every selected pad and then listed; the drop also clears the
    // highlight.
    EXPECT_EQ (idsOn (0, 1, 1), ids ({ a, b }));
    EXPECT_EQ (idsOn (0, 2, 2), ids ({ a, b }));
    EXPECT_EQ (tab->getListedBindings(), ids ({ a, b }));
    EXPECT_FALSE (tab->isDropHighlighted());
}

TEST_F (BindingTabTest, PreviewPlaysOnlyWhatTheClipHas)
{
    // This clip is added with a null sound, so it has nothing to play.
    auto* silent = project.tracks.getTrack (0)->addClip (nullptr, 0.0);
    auto* clip = addClip (1.0);
    clip->getSoundClip()->audio = std::make_shared<AudioFileData>();
    // 4800 samples at 48 kHz last 0.1 s, which matches the clip's end.
    clip->getSoundClip()->audio->samples.setSize (2, 4800);
    clip->getSoundClip()->audio->sampleRate = 48000.0;
    clip->getSoundClip()->audio->lengthInSamples = 4800;
    clip->getSoundClip()->end = 0.1;
    bind (silent, 0, 1, 1);
    bind (clip, 0, 1, 1);
    editor.setSelection ({ PadRef::at (0, 1, 1) });

    auto* silentCard = tab->getCardList().findClipCard (silent->id);
    auto* soundCard = tab->getCardList().findClipCard (clip->id);
    ASSERT_TRUE (silentCard != nullptr && soundCard != nullptr);

    auto& preview = tab->getPreview();
    // Playing a clip with no audio starts nothing: no card, no voice, no polling.
    silentCard->onPlay();
    EXPECT_EQ (preview.getCard(), nullptr);
    EXPECT_FALSE (silentCard->isPlaying());
    EXPECT_FALSE (preview.isPolling());

    soundCard->onPlay();
    EXPECT_EQ (preview.getCard(), soundCard);
    EXPECT_TRUE (soundCard->isPlaying());
    EXPECT_TRUE (preview.getSoundPlayer().isVoiceActive (preview.getVoiceId()));
    // A timer tick while the voice is still active leaves playback running.
    preview.timerCallback();
    EXPECT_TRUE (soundCard->isPlaying());

    // Its second click stops it.
    soundCard->onPlay();
    EXPECT_FALSE (soundCard->isPlaying());
    EXPECT_EQ (preview.getSoundPlayer().getNumVoices(), 0);

    // It ends by itself once the voice has gone.
    soundCard->onPlay();
    preview.getSoundPlayer().removeAllVoices();
    // Once its voice is gone, the next tick ends playback and clears the preview's card.
    preview.timerCallback();
    EXPECT_FALSE (soundCard->isPlaying());
    EXPECT_EQ (preview.getCard(), nullptr);

    // A changed list stops it.
    soundCard->onPlay();
    ASSERT_TRUE (soundCard->isPlaying());
    // The new selection changes the listed cards, which stops the preview and removes its voice.
    editor.setSelection ({ PadRef::at (0, 2, 2) });
    EXPECT_EQ (preview.getCard(), nullptr);
    EXPECT_EQ (preview.getSoundPlayer().getNumVoices(), 0);
}

} // namespace corvane
