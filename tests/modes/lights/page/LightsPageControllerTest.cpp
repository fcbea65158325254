/*
 * Drives LightsPageController over FakeLightsViews with a real LightEffectPlayer,
 * SongLightFollower, SoundClipPlayer and TrackPlayback, then checks the project, its undo history,
 * the fakes' recorded state and the Launchpad state. After attach(), the fixture wires the
 * player's and the views' callbacks back into the controller, so lights sends, player restarts and
 * painter mode switches reach the page. Time comes from a clock override that reads clockMs. Tests
 * move time by adding to clockMs and then calling a timer callback or a page method. TearDown
 * destroys the page before everything it was constructed with.
 */
#include "FakeLightsViews.h"
#include "actions/light/LightEffectLibraryOperations.h"
#include "engine/FakeAudioDevice.h"
#include "engine/LightEffectPlayer.h"
#include "engine/SongLightFollower.h"
#include "engine/SoundClipPlayer.h"
#include "engine/TrackPlayback.h"
#include "model/LightEffect.h"
#include "model/SoundClip.h"
#include "modes/lights/page/LightsPageController.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

namespace corvane::test
{
namespace
{
// Sample rate used both to prepare playback and to build the silent test audio, so sample
// positions in assertions are seconds times 48000.
constexpr double rate = 48000.0;

// Playback editor whose start position is always 0 and whose timeline length is 60 * 600.
struct StartEditor : public TrackPlaybackEditor
{
    double getPlaybackStartPosition() const override { return 0.0; }
    int getTimelineLength() const override { return 60 * 600; }
};
} // namespace

/** The page's logic over plain views: a real player on the project's Launchpad state, a real
    song follower and clip sound player, real composer and clip-light editors. */
class LightsPageControllerTest : public AudioServicesTest
{
protected:
    // Order matters here: views exist before the page that takes them, and playback is prepared
    // and updated before the follower is built on it.
    void SetUp() override
    {
        AudioServicesTest::SetUp();
        // Every platform clock read returns clockMs, so elapsed time in the preview tests is
        // exactly what a test adds to it.
        platform::setClockOverride ([this] { return clockMs; });

        views = std::make_unique<FakeLightsViews> (project);
        playback = std::make_unique<TrackPlayback> (project, &startEditor);
        // Prepared with 256-sample blocks at the test rate and updated at once, so the playback is
        // ready before the follower binds to it.
        playback->prepareToPlay (256, rate);
        playback->handleUpdateNowIfNeeded();
        player = std::make_unique<LightEffectPlayer> (project.launchpad);
        follower = std::make_unique<SongLightFollower> (*playback, project.tracks, *player, project.launchpad);
        sound = std::make_unique<SoundClipPlayer>();
        page = std::make_unique<LightsPageController> (project, *views, *player, *follower, *sound, effectPayload);
        // The page is attached before the callbacks below are installed, so it is fully set up
        // when the first one calls into it.
        page->attach();

        // A lights send refreshes the page's state, a player restart tells the page the effect
        // looped, and a painter mode change from the views is handed to the page.
        player->onLightsSent = [this] { page->onPlayerStateChanged(); };
        player->onRestarted = [this] { page->onPlayerLooped(); };
        views->onModeChanged = [this] (int mode) { page->onPainterModeChanged (mode); };
    }

    // Reverse order of SetUp: the page goes first because it holds views, player, follower and
    // sound; the follower goes before the playback and player it was built on. The clock override
    // is cleared before the base teardown.
    void TearDown() override
    {
        page.reset();
        views.reset();
        sound.reset();
        follower.reset();
        player.reset();
        playback.reset();
        platform::setClockOverride ({});
        AudioServicesTest::TearDown();
    }

    // Appends a new effect named name at the end of the project's library and returns the
    // library's pointer to it.
    LightEffect* addEffect (const juce::String& name)
    {
        auto effect = createNewLightEffect();
        effect->name = name;
        return project.lightEffects.insertEffect (std::move (effect), project.lightEffects.getNumEffects());
    }

    // Adds a sub-effect to parent and places it on parent's first track from 5 s for 1 s, so tests
    // can aim a cursor at it or beside it.
    LightEffect* addSub (LightEffect& parent, const juce::String& name)
    {
        auto sub = createNewLightEffect();
        sub->name = name;
        auto* added = parent.addSubEffect (std::move (sub));
        parent.tracks.getTrack (0)->createClip (added, 5.0, 1.0);
        return added;
    }

    /** A sound clip of the given length on a new track, its audio 8 s of silence at 48 kHz. */
    Clip* addClip (double start, double length)
    {
        auto audio = std::make_shared<AudioFileData>();
        audio->samples.setSize (2, (int) (8 * rate));
        audio->samples.clear();
        audio->sampleRate = rate;
        audio->lengthInSamples = (juce::int64) (8 * rate);
        auto soundClip = std::make_unique<SoundClip>();
        soundClip->media.id = juce::Uuid();
        soundClip->audio = audio;
        // The sound plays from 1 s into the audio for length seconds. A 3 s clip therefore reads
        // samples 48000 to 192000, and the preview test relies on this 1 s offset.
        soundClip->start = 1.0;
        soundClip->end = 1.0 + length;
        // All clips go on the first project track, which is created on first use.
        auto* track = project.tracks.getNumTracks() > 0 ? project.tracks.getTrack (0) : project.tracks.addTrack();
        return track->addClip (project.mediaCache.addToPool (std::move (soundClip)), start);
    }

    // Replaces the clip editor's selection with clips, all taken as on track 0, then broadcasts
    // selectionChanged so the page reacts as it would to a user's selection.
    void select (std::vector<Clip*> clips)
    {
        auto& editor = views->clipEditor;
        editor.getSelection().deselectAll();
        for (auto* clip : clips)
            editor.getSelection().select (clip, project.tracks.getTrack (0), true);
        sendTrackChange (editor.getListeners(), TrackChangeKind::selectionChanged);
    }

    LightTrackEditor& composer() { return *views->composer; }
    LightFrame& draft() { return *views->painter.getDraft(); }
    LightTrack& track (LightEffect& e, int i) { return *e.tracks.getTrack (i); }

    // Clock reading in milliseconds for the override; tests advance it by adding to it.
    double clockMs = 1000.0;
    ProjectContext project;
    StartEditor startEditor;
    // Payload the page reads for library drops; bindLightEffect takes the effect reference from
    // the entries set on it.
    LightDragPayload effectPayload;
    std::unique_ptr<FakeLightsViews> views;
    std::unique_ptr<TrackPlayback> playback;
    std::unique_ptr<LightEffectPlayer> player;
    std::unique_ptr<SongLightFollower> follower;
    std::unique_ptr<SoundClipPlayer> sound;
    std::unique_ptr<LightsPageController> page;
};

TEST_F (LightsPageControllerTest, AddFrameTakesTheFreeSlotAndLeavesTheCursorAtItsEnd)
{
    auto* effect = addEffect ("A");
    page->openEffect (effect);
    ASSERT_NE (views->composer, nullptr);
    const auto slot = effect->palette[0].slotId;
    // One painted pixel in the draft, so each added frame has content that can be checked.
    draft().setPixel (3, 4, slot, false);

    composer().setCursor (track (*effect, 0), 2.0);
    // The new frame is 0.2 s long: its clip covers 2.0 to 2.2 and the cursor moves to 2.2, ready
    // for the next frame.
    page->addFrame();

    auto& clips = track (*effect, 0).clips;
    ASSERT_EQ (clips.size(), 1);
    EXPECT_DOUBLE_EQ (clips[0]->start, 2.0);
    EXPECT_DOUBLE_EQ (clips[0]->getLength(), 0.2);
    EXPECT_EQ (composer().getCursorTrack(), 0);
    EXPECT_DOUBLE_EQ (composer().getCursorTime(), 2.2);
    EXPECT_EQ (project.undoHistory.getUndoDescription(), "Add Frame");

    // The painter keeps a copy, so the same picture goes on right behind.
    EXPECT_EQ (draft().pixels.size(), 1);
    auto* firstFrame = dynamic_cast<LightFrame*> (clips[0]->placement.content);
    ASSERT_NE (firstFrame, nullptr);
    EXPECT_NE (firstFrame, &draft());
    page->addFrame();
    ASSERT_EQ (clips.size(), 2);
    EXPECT_DOUBLE_EQ (clips[1]->start, 2.2);
    EXPECT_DOUBLE_EQ (composer().getCursorTime(), 2.4);

    // Inside the first frame again: behind the run, with the frame's length.
    composer().setCursor (track (*effect, 0), 2.1);
    // 2.1 lies inside the 2.0–2.2 frame. The new frame goes after the run that ends at 2.4 instead
    // of overlapping it.
    page->addFrame();
    ASSERT_EQ (clips.size(), 3);
    EXPECT_DOUBLE_EQ (clips[2]->start, 2.4);
    EXPECT_DOUBLE_EQ (clips[2]->getLength(), 0.2);

    // Without a cursor: the first track at time 0.
    composer().clearCursor();
    page->addFrame();
    ASSERT_EQ (clips.size(), 4);
    EXPECT_DOUBLE_EQ (clips[3]->start, 0.0);
    EXPECT_DOUBLE_EQ (composer().getCursorTime(), 0.2);
}

TEST_F (LightsPageControllerTest, AddFrameOnAnEffectWithoutTracksAddsATrackThatUndoKeeps)
{
    auto* effect = addEffect ("A");
    // Starts from an effect with no tracks at all.
    effect->tracks.removeTrack (effect->tracks.getTrack (0));
    page->openEffect (effect);

    page->addFrame();
    ASSERT_EQ (effect->tracks.getNumTracks(), 1);
    EXPECT_EQ (track (*effect, 0).clips.size(), 1);

    // Undo removes the frame, but the track that addFrame created stays.
    ASSERT_TRUE (project.undoHistory.undo());
    EXPECT_EQ (effect->tracks.getNumTracks(), 1);
    EXPECT_EQ (track (*effect, 0).clips.size(), 0);

    // A cursor row past the tracks appends another one.
    effect->tracks.addNewTrack();
    views->composer->setCursor (track (*effect, 1), 1.0);
    // The cursor still names row 1 after its track is removed, so addFrame has to append a track
    // for that row.
    effect->tracks.removeTrack (effect->tracks.getTrack (1));
    page->addFrame();
    ASSERT_EQ (effect->tracks.getNumTracks(), 2);
    EXPECT_EQ (track (*effect, 1).clips.size(), 1);
}

TEST_F (LightsPageControllerTest, ReplaceOnlyReplacesAFrameUnderTheCursor)
{
    auto* effect = addEffect ("A");
    auto* sub = addSub (*effect, "sub");   // placed at 5 s
    auto* old = effect->addFrame (std::make_unique<LightFrame> ("old"));
    track (*effect, 0).createClip (old, 1.0, 0.5);
    page->openEffect (effect);
    draft().setPixel (2, 2, effect->palette[0].slotId, false);

    // cursor is the composer time; frame is whether a frame lies under it. 5.5 is on the
    // sub-effect clip (5 to 6), 3.0 is on empty space, and 1.2 is on the old frame (1.0 to 1.5).
    struct Case { double cursor; bool frame; };
    for (auto c : { Case { 5.5, false }, Case { 3.0, false }, Case { 1.2, true } })
    {
        SCOPED_TRACE (c.cursor);
        const auto before = project.undoHistory.getUndoDescription();
        composer().setCursor (track (*effect, 0), c.cursor);
        EXPECT_EQ (views->frameAtCursor, c.frame);
        page->replaceFrame();
        // Only the frame case adds an undo step; the other cases leave the previous description in
        // place.
        EXPECT_EQ (project.undoHistory.getUndoDescription(), c.frame ? juce::String ("Replace Frame") : before);
    }

    auto* placement = track (*effect, 0).findClipAt (1.2);
    ASSERT_NE (placement, nullptr);
    auto* now = dynamic_cast<LightFrame*> (placement->placement.content);
    ASSERT_NE (now, nullptr);
    EXPECT_EQ (now->pixels.size(), 1);
    // The replacement keeps the old placement's start and length; only its content becomes the
    // one-pixel draft.
    EXPECT_DOUBLE_EQ (placement->start, 1.0);
    EXPECT_DOUBLE_EQ (placement->getLength(), 0.5);
    EXPECT_EQ (track (*effect, 0).findClipAt (5.5)->placement.content, sub);
}

TEST_F (LightsPageControllerTest, NewSubEffectOnAnEmptyTrackOpensIt)
{
    auto* effect = addEffect ("A");
    page->openEffect (effect);

    // With no cursor, the sub-effect goes at time 0 on the first track with length 1 s, and the
    // page opens it as a child, pushing the parent.
    page->addSubEffectAtCursor();

    ASSERT_EQ (effect->subEffects.size(), 1);
    auto* sub = effect->subEffects[0];
    auto* placement = track (*effect, 0).findClipAt (0.0);
    ASSERT_NE (placement, nullptr);
    EXPECT_EQ (placement->placement.content, sub);
    EXPECT_DOUBLE_EQ (placement->getLength(), 1.0);
    EXPECT_EQ (page->getCurrentEffect(), sub);
    EXPECT_EQ (page->getBackStack(), std::vector<LightEffect*> ({ effect }));
    EXPECT_EQ (views->chain, std::vector<LightEffect*> ({ effect, sub }));
    EXPECT_EQ (views->shownEffect, sub);
    EXPECT_EQ (views->getPainterEffect(), sub);
}

TEST_F (LightsPageControllerTest, TheBackStackFollowsDeletionsAndNeverHoldsTheOpenEffect)
{
    auto* a = addEffect ("A");
    // A contains B, which contains C; D is a separate root effect.
    auto* b = addSub (*a, "B");
    auto* c = addSub (*b, "C");
    auto* d = addEffect ("D");

    // Back with an empty stack does nothing.
    page->openEffect (d);
    page->goBack();
    EXPECT_EQ (page->getCurrentEffect(), d);

    // D, then into C: the stack is D; C's own parents are not pushed by a child open.
    page->openChildEffect (c);
    EXPECT_EQ (page->getBackStack(), std::vector<LightEffect*> ({ d }));

    // C's root A leaves the song: C closes and the nearest remaining entry, D, opens.
    ASSERT_EQ (deleteLightEffects (project, { a->id }), 1);
    EXPECT_EQ (page->getCurrentEffect(), d);
    EXPECT_TRUE (page->getBackStack().empty());
    EXPECT_EQ (views->chain, std::vector<LightEffect*> ({ d }));

    // Back in the song; C opened with its parent chain, then the library loses D.
    ASSERT_TRUE (project.undoHistory.undo());
    page->openRootEffect (c);
    EXPECT_EQ (page->getBackStack(), std::vector<LightEffect*> ({ a, b }));
    page->goBack();
    EXPECT_EQ (page->getCurrentEffect(), b);
    // Opening D from B pushes B. Opening C from D then pushes D, giving A, B, D.
    page->openChildEffect (d);
    EXPECT_EQ (page->getBackStack(), std::vector<LightEffect*> ({ a, b }));
    page->openChildEffect (c);
    EXPECT_EQ (page->getBackStack(), std::vector<LightEffect*> ({ a, b, d }));

    // D is dropped from the stack while C stays open with its own chain, A, B.
    ASSERT_EQ (deleteLightEffects (project, { d->id }), 1);
    EXPECT_EQ (page->getCurrentEffect(), c);
    EXPECT_EQ (page->getBackStack(), std::vector<LightEffect*> ({ a, b }));
    EXPECT_EQ (views->chain, std::vector<LightEffect*> ({ a, b, c }));

    // Going back to an entry that left the song reopens the open effect with its parents.
    ASSERT_TRUE (project.undoHistory.undo());   // D is back, but no longer on the stack
    // From C, opening D pushes C and opening A pushes D, so the stack is A, B, C, D with A open.
    page->openChildEffect (d);
    page->openChildEffect (a);
    EXPECT_EQ (page->getBackStack(), std::vector<LightEffect*> ({ a, b, c, d }));
    // D leaves the library directly, without a change broadcast, so the stack still holds it when
    // goBackTo (3) targets it.
    auto removedD = project.lightEffects.effects.removeAndReturn (project.lightEffects.indexOf (d));
    page->goBackTo (3);
    EXPECT_EQ (page->getCurrentEffect(), a);
    EXPECT_TRUE (page->getBackStack().empty());
    // D is put back for the steps that follow.
    project.lightEffects.effects.add (removedD);

    // Out-of-range indices are ignored.
    page->goBackTo (0);
    // With the stack empty, 0 is out of range as well as -1.
    page->goBackTo (-1);
    EXPECT_EQ (page->getCurrentEffect(), a);

    // The open effect and its whole chain leave: nothing is open.
    page->openRootEffect (c);
    // C is open with its chain A, B, and all three go with A.
    ASSERT_EQ (deleteLightEffects (project, { a->id }), 1);
    EXPECT_EQ (page->getCurrentEffect(), nullptr);
    EXPECT_TRUE (page->getBackStack().empty());
    EXPECT_EQ (views->shownEffect, nullptr);
    EXPECT_EQ (views->composer, nullptr);
    EXPECT_TRUE (views->chain.empty());
}

TEST_F (LightsPageControllerTest, AnEffectFromOutsideTheSongIsReadOnlyAndClosesOnTheNextChange)
{
    // This collection is not the project's library, so an effect in it counts as outside the song.
    LightEffectCollection builtIn { false };
    auto* outside = builtIn.insertEffect (createNewLightEffect(), 0);
    auto* song = addEffect ("song");

    page->openEffect (song);
    page->openChildEffect (outside);   // refused: not in the song
    EXPECT_EQ (page->getCurrentEffect(), song);

    // openRootEffect accepts it, but the views become read-only and locked, with the painter held
    // in mode 1; a request for mode 0 is ignored.
    page->openRootEffect (outside);
    EXPECT_EQ (page->getCurrentEffect(), outside);
    EXPECT_TRUE (views->readOnly);
    EXPECT_TRUE (views->locked);
    EXPECT_EQ (views->mode, 1);
    views->setPainterMode (0);
    EXPECT_EQ (views->mode, 1);

    // Any library change closes the outside effect and unlocks the views.
    project.broadcastChange (ProjectChangeKind::lightLibraryChanged);
    EXPECT_EQ (page->getCurrentEffect(), nullptr);
    EXPECT_FALSE (views->readOnly);
    EXPECT_FALSE (views->locked);
}

TEST_F (LightsPageControllerTest, PreviewRunsAtTheSelectedClipsLightLengthWithItsSoundFromTheMatchingPoint)
{
    auto* effect = addEffect ("A");
    // The pinned end makes the effect 4 s long, matching its single 4 s frame.
    effect->setPinnedEnd (4.0);
    auto* frame = effect->addFrame (std::make_unique<LightFrame> ("f"));
    frame->setPixel (4, 4, effect->palette[0].slotId, false);
    track (*effect, 0).createClip (frame, 0.0, 4.0);
    effect->markChanged();

    // A 3 s clip at 10 s that uses the audio from 1 s; it is bound to the effect with a light
    // length of 2 s, which gives a speed of 4 / 2 = 2.
    auto* clip = addClip (10.0, 3.0);
    clip->setLightContent (effect);
    clip->setLightLength (2.0);
    auto* other = addClip (20.0, 3.0);

    page->openEffect (effect);

    // No selected clip uses the effect: speed 1, no sound.
    select ({ other });
    EXPECT_DOUBLE_EQ (page->getPreviewSpeed(), 1.0);
    EXPECT_FALSE (views->guide.has_value());
    page->playPreview();
    EXPECT_TRUE (page->isPreviewing());
    EXPECT_DOUBLE_EQ (player->speed, 1.0);
    EXPECT_EQ (page->getPreviewSoundId(), 0u);
    EXPECT_EQ (views->mode, 1) << "the painter previews while the effect plays";
    page->stopPreview();
    EXPECT_FALSE (page->isPreviewing());
    EXPECT_TRUE (player->instances.empty());

    // A 4 s effect on a clip whose light lasts 2 s: twice as fast, the sound at half the position.
    select ({ other, clip });
    EXPECT_TRUE (views->hasSound);
    ASSERT_TRUE (views->guide.has_value());
    EXPECT_DOUBLE_EQ (*views->guide, 2.0);
    EXPECT_DOUBLE_EQ (page->getPreviewSpeed(), 2.0);

    composer().setCursor (track (*effect, 0), 1.0);
    // Effect time 1.0 at speed 2 is 0.5 s into the clip. With the clip's 1 s audio offset, the
    // voice starts reading at (1.0 + 0.5) * 48000 = 72000 samples.
    page->playPreview();
    EXPECT_DOUBLE_EQ (player->speed, 2.0);
    ASSERT_NE (page->getPreviewSoundId(), 0u);
    {
        // Holds the sound player's voice lock while finding the voice and reading its position.
        const juce::ScopedLock lock (sound->getVoiceLock());
        auto* voice = sound->findVoice (page->getPreviewSoundId());
        ASSERT_NE (voice, nullptr);
        EXPECT_EQ (voice->source.preloaded.getReadPosition(), (juce::int64) ((1.0 + 0.5) * rate));
    }

    // Pause keeps the lights and stops the sound; play resumes from the paused point.
    clockMs += 500.0;
    page->pausePreview();
    EXPECT_TRUE (player->paused);
    EXPECT_EQ (page->getPreviewSoundId(), 0u);
    // The 3000 ms spent paused do not count, so play resumes at 2.0.
    clockMs += 3000.0;
    page->playPreview();
    EXPECT_FALSE (player->paused);
    EXPECT_NEAR (player->getFirstInstancePosition(), 2.0, 1.0e-6);
    EXPECT_NE (page->getPreviewSoundId(), 0u);

    // Switching the sound off stops it at once.
    page->playSoundToggled (false);
    EXPECT_EQ (page->getPreviewSoundId(), 0u);

    // The preview ends with the effect: the painter returns to Paint.
    clockMs += 5000.0;
    player->timerCallback();
    EXPECT_FALSE (page->isPreviewing());
    EXPECT_EQ (views->mode, 0);
    EXPECT_FALSE (views->playhead.first);
}

TEST_F (LightsPageControllerTest, ShowingRegistersThePainterOnceAndHidingDarkensTheLaunchpad)
{
    auto* effect = addEffect ("A");
    auto* frame = effect->addFrame (std::make_unique<LightFrame> ("f"));
    frame->setPixel (4, 4, effect->palette[0].slotId, false);
    track (*effect, 0).createClip (frame, 0.0, 1.0);
    // Frame "f" lights (4,4) from 0 to 1 s; "dark", from 1 to 2 s, lights nothing, so a cursor
    // past 1 s must turn that pad off.
    track (*effect, 0).createClip (effect->addFrame (std::make_unique<LightFrame> ("dark")), 1.0, 1.0);
    effect->markChanged();
    page->openEffect (effect);

    // Shown twice: the second call must not register the painter again.
    page->modeShown();
    page->modeShown();
    EXPECT_EQ (views->registrations, 1);
    EXPECT_TRUE (follower->isShown());
    EXPECT_FALSE (follower->isTimerRunning()) << "nothing plays";

    // Preview shows the effect at the cursor on the pads.
    views->setPainterMode (1);
    // Mode 1 freezes the player on the effect at the cursor, here lighting pad (4,4) from frame
    // "f".
    EXPECT_TRUE (player->frozen);
    EXPECT_TRUE (project.launchpad.getState().getLed (4, 4).lit);

    page->modeHidden();
    EXPECT_EQ (views->unregistrations, 1);
    EXPECT_FALSE (views->onDevice);
    EXPECT_FALSE (follower->isShown());
    EXPECT_FALSE (follower->isTimerRunning());
    EXPECT_TRUE (player->instances.empty());
    EXPECT_FALSE (project.launchpad.getState().getLed (4, 4).lit);
    // A second hide does not unregister again.
    page->modeHidden();
    EXPECT_EQ (views->unregistrations, 1);

    // Back on the page, the still shows again.
    page->modeShown();
    EXPECT_EQ (views->registrations, 2);
    EXPECT_TRUE (project.launchpad.getState().getLed (4, 4).lit);

    // The composer's cursor moves the still; Paint mode takes it off.
    composer().setCursor (track (*effect, 0), 1.5);
    EXPECT_FALSE (project.launchpad.getState().getLed (4, 4).lit);
    views->setPainterMode (0);
    EXPECT_TRUE (player->instances.empty());
    page->modeHidden();
}

TEST_F (LightsPageControllerTest, NewLightEffectForAClipIsOneStepAndBindingFollowsTheSelection)
{
    auto* first = addClip (0.0, 2.0);
    auto* second = addClip (2.0, 2.0);
    auto* third = addClip (4.0, 2.0);
    // The clip's light length of 1.5 becomes the new effect's pinned end.
    first->setLightLength (1.5);

    // One undo step creates the effect at library index 0, pins its end, binds it to first and
    // opens it. A single undo reverses all of this and closes the page.
    page->newLightEffectForClip (*first);
    auto* made = first->getLightEffect();
    ASSERT_NE (made, nullptr);
    EXPECT_EQ (project.lightEffects.indexOf (made), 0);
    ASSERT_TRUE (made->pinnedEnd.has_value());
    EXPECT_DOUBLE_EQ (*made->pinnedEnd, 1.5);
    EXPECT_EQ (page->getCurrentEffect(), made);
    EXPECT_EQ (views->libraryShown, std::vector<LightEffect*> ({ made }));
    EXPECT_EQ (project.undoHistory.getUndoDescription(), "New Light Effect");
    ASSERT_TRUE (project.undoHistory.undo());
    EXPECT_EQ (first->getLightEffect(), nullptr);
    EXPECT_EQ (project.lightEffects.getNumEffects(), 0);
    EXPECT_EQ (page->getCurrentEffect(), nullptr);

    // A library effect dropped on a selected clip binds the selection; on another clip, that one.
    auto* library = addEffect ("lib");
    // The payload carries a reference to the library effect, as a drag from the library would.
    LightDraggedItem item;
    item.effectRef = LightEffectRef { library->id, &project.lightEffects };
    effectPayload.setClips ({ item });

    // second is in the selection, so the drop binds both selected clips; third is not selected, so
    // a drop on it binds only third.
    select ({ first, second });
    page->bindLightEffect (*second);
    EXPECT_EQ (first->getLightEffect(), library);
    EXPECT_EQ (second->getLightEffect(), library);
    EXPECT_EQ (third->getLightEffect(), nullptr);
    EXPECT_EQ (project.undoHistory.getUndoDescription(), "Bind Light Effect");

    ASSERT_TRUE (project.undoHistory.undo());
    EXPECT_EQ (first->getLightEffect(), nullptr);
    EXPECT_EQ (second->getLightEffect(), nullptr);

    page->bindLightEffect (*third);
    EXPECT_EQ (first->getLightEffect(), nullptr);
    EXPECT_EQ (third->getLightEffect(), library);

    // Without a library reference nothing happens.
    effectPayload.clear();
    page->bindLightEffect (*first);
    EXPECT_EQ (first->getLightEffect(), nullptr);
}

TEST_F (LightsPageControllerTest, FollowingTheSongTakesThePlayerAndAPreviewSuspendsIt)
{
    auto* effect = addEffect ("A");
    page->openEffect (effect);
    // The follower's start and stop are routed to the page only in this test.
    follower->onStarted = [this] { page->followStarted(); };
    follower->onStopped = [this] { page->followStopped(); };

    playback->play();
    // One follower tick with the song playing starts following, and the painter switches to mode
    // 1.
    follower->timerCallback();
    ASSERT_TRUE (follower->isFollowing());
    EXPECT_EQ (views->mode, 1);

    // The composer's play stops the song's lights until the song stops.
    page->playPreview();
    EXPECT_FALSE (follower->isFollowing());
    // While the same playthrough continues, ticks leave following off; after a stop and a new
    // play, the next tick resumes it.
    follower->timerCallback();
    EXPECT_FALSE (follower->isFollowing());
    playback->stop();
    follower->timerCallback();
    playback->play();
    follower->timerCallback();
    EXPECT_TRUE (follower->isFollowing());
    playback->stop();
}

} // namespace corvane::test
