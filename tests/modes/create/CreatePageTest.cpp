/*
 * Drives a CreateTab built on the fixture's project through its public entry points. The tests
 * cover the split-panel layout and how Launchpad presses become pad selections under different
 * modifier keys, pages and shown states. They also check that undo brings back the changed pads,
 * that pressing a clip on a track makes its pads glow, and that leaving the mode ends previews and
 * drags. The page's modifier query reads a fixture member, so each test sets the keys directly
 * before a press. The end-to-end test binds a clip through a simulated Launchpad and a drop, then
 * hides the page and checks the clip's exact samples on the fake audio device through the
 * Play-style resolver and router.
 */
#include "engine/ClipOutputs.h"
#include "engine/ClipTriggerRouter.h"
#include "engine/FakeAudioDevice.h"
#include "engine/PadPressResolver.h"
#include "engine/SoundClipPlayer.h"
#include "launchpad/LaunchpadDeviceManager.h"
#include "launchpad/LaunchpadRig.h"
#include "model/ProjectContext.h"
#include "model/SoundClip.h"
#include "modes/create/CreateTab.h"
#include "modes/create/PadBindingFixture.h"
#include "support/TestSupport.h"

namespace corvane
{
namespace
{

// Key states assigned to `keys` to stand for held modifiers during a press.
const juce::ModifierKeys noKeys;
const juce::ModifierKeys shiftKey (juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys ctrlKey (juce::ModifierKeys::ctrlModifier);

class CreatePageTest : public ::testing::Test, public test::PadBindingFixture
{
protected:
    CreatePageTest()
    {
        page = std::make_unique<CreateTab> (project);
        page->setSize (1400, 900);
        // The lambda reads `keys` at call time, so changing `keys` between presses changes how the
        // next press is treated.
        page->currentModifiers = [this] { return keys; };
    }

    // The page is released in the destructor body, ahead of the fixture base that holds the
    // project it refers to.
    ~CreatePageTest() override { page.reset(); }

    // Sends a hardware-style button press at grid coordinates x, y.
    void press (int x, int y) { page->buttonPressed ({ x, y }); }
    // Asks the binding editor whether pad x, y on the given Launchpad page is selected.
    bool selected (int pageIndex, int x, int y) { return page->getBindingEditor().isPadSelected (pageIndex, { x, y }); }

    juce::ModifierKeys keys;
    std::unique_ptr<CreateTab> page;
};

} // namespace

TEST_F (CreatePageTest, PanelsAreLaidOutSideBySideAndStacked)
{
    EXPECT_EQ (page->getNumPanels(), 2);
    EXPECT_EQ (page->getPanel (0).component, &page->getLeftColumn());
    EXPECT_EQ (page->getPanel (1).component, &page->getLaunchpadTab());
    EXPECT_DOUBLE_EQ (page->getPanel (0).options.fraction, 0.4);
    EXPECT_DOUBLE_EQ (page->getPanel (1).options.maxFraction, 0.9);

    auto& left = page->getLeftColumn();
    EXPECT_EQ (left.getOrientation(), 1);
    ASSERT_EQ (left.getNumPanels(), 2);
    EXPECT_EQ (left.getPanel (1).component, &page->getBindingTab());
    EXPECT_DOUBLE_EQ (left.getPanel (0).options.minFraction, 0.05);
    EXPECT_DOUBLE_EQ (left.getPanel (1).options.minFraction, 0.1);

    // Side by side at 0.4 / 0.6, the tracks above the binding list.
    EXPECT_NEAR (left.getWidth(), 0.4 * (1400 - 5), 3.0);
    // The expected width is 0.4 × 1395 = 558, checked to within 3 pixels.
    EXPECT_LT (page->getTrackArea().getBottom(), page->getBindingTab().getY());
    EXPECT_GT (page->getLaunchpadTab().getX(), left.getRight());
}

TEST_F (CreatePageTest, LaunchpadPressesSelectPadsOnlyWhileShown)
{
    // Before modeShown, presses must not select anything.
    press (2, 2);
    EXPECT_FALSE (page->getBindingEditor().hasSelectedPads());

    page->modeShown();
    press (2, 2);
    press (3, 3);   // without a modifier the second press replaces the first
    EXPECT_FALSE (selected (0, 2, 2));
    EXPECT_TRUE (selected (0, 3, 3));

    struct Case { juce::ModifierKeys mods; bool adds; };
    // With Shift or Ctrl held, the earlier pad 3, 3 stays and 5, 6 is added; with no keys, 5, 6
    // replaces it.
    for (const auto& c : { Case { shiftKey, true }, Case { ctrlKey, true }, Case { noKeys, false } })
    {
        page->getBindingEditor().setSelection ({ PadRef::at (0, 3, 3) });
        keys = c.mods;
        press (5, 6);
        EXPECT_EQ (selected (0, 3, 3), c.adds);
        EXPECT_TRUE (selected (0, 5, 6));
    }

    // A border button pressed on the hardware joins the pad selection; the shown page counts.
    keys = shiftKey;
    press (9, 8);
    EXPECT_TRUE (selected (0, 9, 8));
    // The hardware border press counts as a pad selection, not as a border selection.
    EXPECT_FALSE (page->getBindingEditor().isBorderSelected());

    project.launchpad.addPage();
    // With page 1 shown, the same kind of press selects on page 1 and leaves page 0 untouched.
    page->getLaunchpadTab().setPage (1);
    keys = noKeys;
    press (4, 4);
    EXPECT_TRUE (selected (1, 4, 4));
    EXPECT_FALSE (selected (0, 4, 4));

    // Once the mode is hidden, presses are ignored again.
    page->modeHidden();
    press (7, 7);
    EXPECT_FALSE (selected (1, 7, 7));
}

TEST_F (CreatePageTest, UndoShowsThePadsItChanged)
{
    // Undo reports what it touched through this callback, and the page uses it to switch pages and
    // reselect pads.
    project.undoHistory.setFocusCallback ([this] (const UndoFocusRequest& r) { page->showUndoFocus (r); });
    auto& launchpad = page->getLaunchpadTab();
    auto& pageEditor = page->getBindingEditor();

    auto* a = addClip (0.0);
    bind (a, 0, 1, 1);
    pageEditor.setSelection ({ PadRef::at (0, 1, 1) });
    launchpad.copyPads (false);

    launchpad.setPage (2);
    pageEditor.setSelection ({ PadRef::at (2, 4, 4) });
    launchpad.pastePads();
    ASSERT_EQ (idsOn (2, 4, 4), ids ({ a }));

    // The test moves to page 0 and clears the selection, so the checks below can only pass if undo
    // brought back page 2 and pad 4, 4.
    launchpad.setPage (0);
    pageEditor.clearSelection();
    ASSERT_TRUE (undo());
    EXPECT_EQ (launchpad.getShownPage(), 2);
    EXPECT_TRUE (selected (2, 4, 4));
    EXPECT_TRUE (idsOn (2, 4, 4).empty());

    // Binding a clip to two pads, undone elsewhere: the pads come back selected with its card.
    auto* b = addClip (1.0);
    pageEditor.setSelection ({ PadRef::at (0, 2, 2), PadRef::at (0, 3, 3) });
    pageEditor.bindClipsToSelectedPads ({ b });
    pageEditor.clearSelection();
    // Undo and then redo of the bind must leave both pads selected and the binding list showing
    // only b.
    ASSERT_TRUE (undo());
    ASSERT_TRUE (redo());
    EXPECT_TRUE (selected (0, 2, 2) && selected (0, 3, 3));
    EXPECT_EQ (page->getBindingTab().getListedBindings(), ids ({ b }));
}

TEST_F (CreatePageTest, PressingAClipOnTheTracksMakesItsPadsGlow)
{
    EXPECT_EQ (page->getTrackTab(), &page->getAudioTrackTab());

    auto* a = addClip (1.0);
    auto* b = addClip (3.0);
    bind (a, 0, 2, 2);
    bind (a, 3, 5, 5);
    bind (b, 0, 7, 7);

    auto& tracks = page->getAudioTrackTab().getTrackEditor();
    auto* track = project.tracks.getTrack (0);
    auto& glow = page->getBindingEditor().getGlow();

    // Pressing the body of clip a at time 1.5 lights a's pads on pages 0 and 3, but not b's pad 7,
    // 7.
    tracks.itemPressed (*track, { TrackHitPart::body, a }, 1.5, 0);
    EXPECT_TRUE (glow.isGlowing());
    EXPECT_EQ (glow.getGlowingPads(), (PadRefSet { PadRef::at (0, 2, 2), PadRef::at (3, 5, 5) }));

    // Empty track space: no glow.
    glow.stop();
    // With the glow stopped, a press on empty track space must not start it again.
    tracks.itemPressed (*track, { TrackHitPart::none }, 9.0, 0);
    EXPECT_FALSE (glow.isGlowing());
}

TEST_F (CreatePageTest, LeavingTheModeStopsThePreviewAndDragsEndClean)
{
    auto* clip = addClip (0.0);
    // The clip gets 48000 stereo frames at 48 kHz, which is one second of audio, so its card can
    // preview it.
    clip->getSoundClip()->audio = std::make_shared<AudioFileData>();
    clip->getSoundClip()->audio->samples.setSize (2, 48000);
    clip->getSoundClip()->audio->sampleRate = 48000.0;
    clip->getSoundClip()->audio->lengthInSamples = 48000;
    bind (clip, 0, 1, 1);

    page->modeShown();
    page->getBindingEditor().setSelection ({ PadRef::at (0, 1, 1) });
    auto* card = page->getBindingTab().getCardList().findClipCard (clip->id);
    ASSERT_NE (card, nullptr);
    card->onPlay();
    ASSERT_TRUE (card->isPlaying());

    // Hiding the mode must stop the card's preview and leave the preview player with no voices.
    page->modeHidden();
    EXPECT_FALSE (card->isPlaying());
    EXPECT_EQ (page->getBindingTab().getPreview().getSoundPlayer().getNumVoices(), 0);

    DraggedClip entry;
    entry.item = clip;
    page->getDragPayload().setClips ({ entry });
    // Ending a SOUNDCLIP_DRAG must clear the payload, both its active flag and its entries.
    page->dragOperationEnded ({ "SOUNDCLIP_DRAG", nullptr, {} });
    EXPECT_FALSE (page->getDragPayload().active);
    EXPECT_TRUE (page->getDragPayload().entries.empty());
}

//==============================================================================
namespace
{
    // A sawtooth that is never zero: 0.05 at i = 0, 0.25 at i = 150, about 0.4487 at i = 299, and
    // back to 0.05 at i = 300. This makes the played clip easy to tell from silence and from the
    // other clip.
    float clipSample (int i) { return 0.05f + 0.4f * (float) (i % 300) / 300.0f; }
}

/** From an empty selection to sound: a press on the simulated Launchpad selects a pad on the
    Create page, a clip is dropped on its binding list, and once the page is left the same press,
    resolved as the Play page does, plays that clip on the audio device. */
class CreatePageEndToEndTest : public test::AudioServicesTest
{
};

TEST_F (CreatePageEndToEndTest, APadBoundOnThePagePlaysItsClipWhenPressed)
{
    auto* device = currentDevice();
    ASSERT_NE (device, nullptr);

    // The Launchpad outlives the project's controller, which is attached to it.
    midi::InMemoryMidiBackend backend;
    LaunchpadSimulator launchpad (backend, LaunchpadModelTypes::mk2, false);
    // With a manual probe timer, the scan only runs when finishScan is called below.
    LaunchpadDeviceManager manager (backend, LaunchpadDeviceManager::ProbeTimer::manual);

    ProjectContext project;
    auto* track = project.tracks.addTrack();
    std::vector<Clip*> clips;

    for (int c = 0; c < 2; ++c)
    {
        // Each clip is 2400 frames at 48 kHz, which is 0.05 s and matches the length given here.
        // Clip 0 carries the sawtooth and clip 1 a constant -0.3, at positions 0.0 and 1.0.
        auto* sound = test::addPooledSound (project, 0.0, 0.05);
        sound->audio = std::make_shared<AudioFileData>();
        sound->audio->samples.setSize (2, 2400);
        for (int i = 0; i < 2400; ++i)
            for (int ch = 0; ch < 2; ++ch)
                sound->audio->samples.setSample (ch, i, c == 0 ? clipSample (i) : -0.3f);
        sound->audio->sampleRate = 48000.0;
        sound->audio->lengthInSamples = 2400;
        clips.push_back (track->addClip (sound, c * 1.0));
    }

    CreateTab page (project);
    page.setSize (1400, 900);
    // With no modifiers, a hardware press replaces the selection.
    page.currentModifiers = [] { return juce::ModifierKeys(); };
    page.modeShown();

    project.launchpad.getDevice().attach (&manager);
    test::finishScan (manager);
    ASSERT_TRUE (project.launchpad.getDevice().hasModel());

    // The hardware selects the pad; the first clip is dropped on the binding list.
    ASSERT_TRUE (launchpad.press (3, 3));
    ASSERT_TRUE (launchpad.release (3, 3));
    // The press reaches the page through posted messages, so they are delivered before the
    // selection is checked.
    test::deliverPostedMessages();
    ASSERT_TRUE (page.getBindingEditor().isPadSelected (0, { 3, 3 }));
    // A pad is selected but nothing is bound to it yet.
    EXPECT_EQ (page.getBindingTab().getState(), LaunchpadBindingTab::noClips);

    DraggedClip dragged;
    dragged.item = clips[0];
    page.getDragPayload().setClips ({ dragged });
    auto& list = page.getBindingTab();
    ASSERT_TRUE (list.isInterestedInDragSource ({ "SOUNDCLIP_DRAG", nullptr, { 40, 80 } }));
    list.itemDropped ({ "SOUNDCLIP_DRAG", nullptr, { 40, 80 } });
    page.dragOperationEnded ({ "SOUNDCLIP_DRAG", nullptr, { 40, 80 } });
    EXPECT_EQ (list.getListedBindings(), std::vector<juce::int64> { clips[0]->id });
    // The drop must bind clip 0 to the selected pad as a single undoable edit.
    EXPECT_EQ (project.undoHistory.getEditCount(), 1);

    // Play mode's engine on the same controller.
    page.modeHidden();
    SoundClipPlayer player;
    ClipSoundOutput soundOutput { player };
    ClipTriggerRouter router { project.launchpad };
    router.outputs = { &soundOutput };
    // The resolver only acts while the Create page is hidden, so the same controller serves both
    // pages without double handling.
    PadPressResolver resolver { project.launchpad, project.clipIds, [&page] { return ! page.isShown(); } };
    resolver.onClipPressed = [&router] (const PadPress& p) { router.clipPressed (p); };
    resolver.onClipReleased = [&router] (const PadPress& p) { router.clipReleased (p); };

    juce::AudioBuffer<float> block (2, 256);
    for (int i = 0; i < 4; ++i)
        device->pump (block);   // past the source player's first gain ramp
    // Before any press, the output must be silent.
    EXPECT_EQ (block.getMagnitude (0, 256), 0.0f);

    ASSERT_TRUE (launchpad.press (3, 3));
    test::deliverPostedMessages();
    // One selected pad means the hidden page did not treat this press as a selection.
    EXPECT_EQ (page.getBindingEditor().getSelectedPads().size(), 1u);   // the hidden page ignored it

    std::vector<float> heard;
    // Ten blocks of 256 samples give 2560 samples, enough to hold the whole 2400-frame clip and
    // the sample after it.
    for (int b = 0; b < 10; ++b)
    {
        block.clear();
        device->pump (block);
        for (int i = 0; i < block.getNumSamples(); ++i)
            heard.push_back (block.getSample (0, i));
    }

    ASSERT_GE (heard.size(), 2400u);
    // Every sample must match the sawtooth to within 1e-4, starting at the first sample after the
    // press. A constant -0.3 from clip 1 would fail at once.
    for (int i = 0; i < 2400; ++i)
        ASSERT_NEAR (heard[(size_t) i], clipSample (i), 1.0e-4f) << "sample " << i;
    EXPECT_EQ (heard[2400], 0.0f);   // the clip, not the other one, and then silence

    ASSERT_TRUE (launchpad.release (3, 3));
    test::deliverPostedMessages();
    // The project's controller is detached from the manager before the locals go out of scope.
    project.launchpad.getDevice().attach (nullptr);
}

} // namespace corvane
