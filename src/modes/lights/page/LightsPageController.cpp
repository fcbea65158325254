/*
 * Drives the lights page: which effect is open in the composer and painter, the stack of parent
 * effects shown as breadcrumbs, and previews through the light player with optional sound from the
 * selected clip. Opening goes through openEffect. openChildEffect, openRootEffect and goBackTo
 * shape backStack before calling it, and refreshBreadcrumbs shows backStack plus current. attach
 * must run before any notifications arrive; project, clip-selection and composer-editor changes
 * then come back through projectChanged, clipSelectionChanged and composerEditorChanged. Frame
 * edits either become undoable actions or are forwarded to the draft painter, and every forwarder
 * is guarded by an open effect.
 */
#include "modes/lights/page/LightsPageController.h"

#include "actions/light/ClipLightActions.h"
#include "actions/light/FrameDraftActions.h"
#include "actions/light/LightEffectActions.h"
#include "engine/LightEffectPlayer.h"
#include "engine/SongLightFollower.h"
#include "engine/SoundClipPlayer.h"
#include "model/Clip.h"
#include "model/LightEffect.h"
#include "model/ProjectContext.h"
#include "modes/lights/page/LightsPageViews.h"
#include "timeline/LightTrackEditor.h"
#include "timeline/TrackTabBase.h"
#include "ui/FloatingPanel.h"

#include <algorithm>

namespace corvane
{

namespace
{
    // These match the painter mode numbers read through views.getPainterMode and set through
    // views.setPainterMode.
    constexpr int paintMode = 0;
    constexpr int previewMode = 1;
    // This is the lower bound for the preview voice's extendMs. jmax keeps the clip's own value
    // when it is larger.
    constexpr double previewSoundExtendMs = 1.0e9;

    void closeFloatingPanel()
    {
        FloatingPanel::getOpenPanelHolder().reset();
    }
} // namespace

LightsPageController::LightsPageController (ProjectContext& p, LightsPageViews& v, LightEffectPlayer& player,
                                            SongLightFollower& follower, SoundClipPlayer& sound,
                                            LightDragPayload& effectPayload)
    : project (p), views (v), lightPlayer (player), songFollower (follower), soundPlayer (sound),
      effectDragPayload (effectPayload)
{
}

LightsPageController::~LightsPageController()
{
    detach();
}

void LightsPageController::attach()
{
    // Repeated calls do nothing, so the listeners are never added twice. editorWatcher is not
    // added here; openEffect adds it to whichever composer editor is current.
    if (attached)
        return;

    attached = true;
    project.listeners.add (&projectWatcher);

    if (auto* editor = views.getClipLightEditor())
        editor->addListener (&clipSelectionWatcher);

    updateSelectedClip();
}

void LightsPageController::detach()
{
    if (! attached)
        return;

    attached = false;
    project.listeners.remove (&projectWatcher);

    if (auto* editor = views.getClipLightEditor())
        editor->removeListener (&clipSelectionWatcher);

    // This also removes editorWatcher, which openEffect may have added. The light player is left
    // running.
    if (auto* editor = views.getComposerEditor())
        editor->removeListener (&editorWatcher);

    stopPreviewSound();
}

//==============================================================================
bool LightsPageController::isFollowing() const
{
    return songFollower.isFollowing();
}

bool LightsPageController::isInProject (const LightEffect* effect) const
{
    if (effect == nullptr)
        return false;

    bool found = false;
    // found is OR-ed, so once a match is seen the result stays true for the rest of the scan.
    // isSongEffect, by contrast, only checks the list's own indexOf.
    project.lightEffects.forEachEffect ([&] (LightEffect& e) { found = found || &e == effect; });
    return found;
}

bool LightsPageController::isSongEffect (const LightEffect* effect) const
{
    return effect != nullptr && project.lightEffects.indexOf (effect) >= 0;
}

double LightsPageController::getCursorTimeOrZero() const
{
    // Falls back to 0 when there is no composer editor or the editor has no cursor.
    if (auto* editor = views.getComposerEditor(); editor != nullptr && editor->hasCursor())
        return editor->getCursorTime();

    return 0.0;
}

//==============================================================================
void LightsPageController::openEffect (LightEffect* effect)
{
    // Only a switch to a different effect stops playback and preview, so reopening the current
    // effect keeps it playing. While the song follower runs, the player is left to it.
    if (effect != current)
    {
        closeFloatingPanel();

        if (! isFollowing())
            lightPlayer.stopAll();

        previewing = false;
        stopPreviewSound();
    }

    // A detached tab editor must not keep calling back once it is replaced.
    if (auto* editor = views.getComposerEditor())
        editor->removeListener (&editorWatcher);

    current = effect;
    // An effect that isInProject cannot find opens read-only, and the painter is locked for it
    // too.
    const bool readOnly = effect != nullptr && ! isInProject (effect);

    if (effect != nullptr)
    {
        // Refreshes the duration and marks the bake stale, so later previews and stills use
        // up-to-date baked data.
        effect->updateDuration();
        effect->rootPlacement.markBakeStale();
    }

    if (readOnly != views.isComposerReadOnly())
        views.setComposerReadOnly (readOnly);

    views.setPainterLocked (readOnly);

    views.showInComposer (effect);
    views.setComposerLoop (lightPlayer.looping);

    if (views.getPainterEffect() != effect)
        views.setPainterEffect (effect);

    if (auto* editor = views.getComposerEditor())
        editor->addListener (&editorWatcher);

    // Brings everything that depends on current up to date: the frame-at-cursor flag, the clip
    // info, the preview state, the painter output and the breadcrumbs.
    updateFrameAtCursor();
    updateSelectedClip();
    onPlayerStateChanged();
    onPainterModeChanged (views.getPainterMode());
    refreshBreadcrumbs();
}

void LightsPageController::openChildEffect (LightEffect* effect)
{
    // The open effect becomes a breadcrumb before the child opens.
    if (! isInProject (effect) || effect == current)
        return;

    if (current != nullptr)
        backStack.push_back (current);

    openEffect (effect);
}

void LightsPageController::openRootEffect (LightEffect* effect)
{
    backStack.clear();

    if (effect != nullptr)
    {
        std::vector<LightEffect*> parents;

        // For example, C with parent B, whose parent is A, collects [B, A]. Reversed, the stack
        // becomes [A, B], and the breadcrumbs read A, B, C.
        for (auto* p = effect->parent; p != nullptr; p = p->parent)
            parents.push_back (p);

        backStack.assign (parents.rbegin(), parents.rend());
    }

    openEffect (effect);
}

void LightsPageController::goBackTo (int index)
{
    if (index < 0 || index >= (int) backStack.size())
        return;

    auto* entry = backStack[(size_t) index];
    // Keeps only the entries before index. For example, a stack of [A, B] with index 0 becomes
    // empty, and A opens as the only breadcrumb.
    backStack.resize ((size_t) index);

    if (isInProject (entry))
        openEffect (entry);
    else
        openRootEffect (current);
}

void LightsPageController::goBack()
{
    if (! backStack.empty())
        goBackTo ((int) backStack.size() - 1);
}

void LightsPageController::closeDeletedEffect()
{
    if (current == nullptr)
        return;

    auto* root = current;

    // The open effect stays open as long as its outermost parent is still in the song's list.
    while (root->parent != nullptr)
        root = root->parent;

    if (isSongEffect (root))
        return;

    if (! isFollowing())
        lightPlayer.stopAll();

    previewing = false;
    stopPreviewSound();

    // Falls back to the nearest breadcrumb still in the project, dropping every later entry on the
    // way. With none left, nothing is open.
    while (! backStack.empty())
    {
        auto* entry = backStack.back();
        backStack.pop_back();

        if (entry != nullptr && isInProject (entry))
        {
            openEffect (entry);
            return;
        }
    }

    openEffect (nullptr);
}

void LightsPageController::pruneBackStack()
{
    const auto sizeBefore = backStack.size();

    // Removes breadcrumbs that left the project and any duplicate of current; the breadcrumbs are
    // redrawn only when something was removed.
    backStack.erase (std::remove_if (backStack.begin(), backStack.end(),
                                     [this] (LightEffect* e) { return ! isInProject (e) || e == current; }),
                     backStack.end());

    if (backStack.size() != sizeBefore)
        refreshBreadcrumbs();
}

void LightsPageController::refreshBreadcrumbs()
{
    auto chain = backStack;

    // Adds current unless it is already the last entry.
    if (current != nullptr && (chain.empty() || chain.back() != current))
        chain.push_back (current);

    views.setBreadcrumbs (chain);
}

void LightsPageController::openClipEffect (LightEffect& effect)
{
    if (! isInProject (&effect))
        return;

    // Only effects in the song's list are revealed in the library. Either way, the effect opens
    // with its parent chain as breadcrumbs.
    if (isSongEffect (&effect))
        views.showInLibrary (effect);

    openRootEffect (&effect);
}

void LightsPageController::showEffectInLibrary (LightEffect& effect)
{
    if (isSongEffect (&effect))
        views.showInLibrary (effect);
}

//==============================================================================
Clip* LightsPageController::findSelectedClip() const
{
    auto* editor = views.getClipLightEditor();

    if (current == nullptr || editor == nullptr)
        return nullptr;

    Clip* earliest = nullptr;

    // Among the selected clips that show current, the one with the earliest start wins. On equal
    // starts, the first one seen is kept.
    for (const auto& [item, track] : editor->getSelection().getPairs())
        if (auto* clip = dynamic_cast<Clip*> (item))
            if (clip->getLightContent() == current && (earliest == nullptr || clip->start < earliest->start))
                earliest = clip;

    return earliest;
}

void LightsPageController::updateSelectedClip()
{
    auto* clip = findSelectedClip();
    const bool hasSound = clip != nullptr && clip->getSoundClip() != nullptr;
    std::optional<double> guide;

    // The clip's light length becomes the guide shown with the open effect. Without a matching
    // clip there is no guide.
    if (clip != nullptr)
        guide = clip->getLightLength();

    views.setSelectedClipInfo (hasSound, guide);

    if (previewing)
        updatePreviewSpeed();
}

void LightsPageController::revealSelectedClip()
{
    auto* clip = findSelectedClip();
    auto* surface = views.getClipLightSurface();

    if (clip == nullptr || surface == nullptr)
        return;

    UndoFocusRequest request;

    for (int i = 0; i < project.tracks.getNumTracks(); ++i)
        if (auto* track = project.tracks.getTrack (i); track != nullptr && track->clips.contains (clip))
            request.trackIndex = i;

    const auto start = clip->start, end = clip->getEnd();
    // The range is ordered with min and max, so it stays ascending even when the clip's end is
    // before its start.
    request.timeRange = std::make_pair (juce::jmin (start, end), juce::jmax (start, end));
    request.clipIds.push_back ((std::int64_t) clip->id);
    applyUndoFocus (*surface, request);
}

double LightsPageController::getPreviewSpeed() const
{
    auto* clip = findSelectedClip();

    if (current == nullptr || clip == nullptr)
        return 1.0;

    const auto duration = current->duration;
    const auto length = clip->getLightLength();

    // The negated tests also reject NaN. For example, an effect of 4 s bound to a clip whose light
    // length is 2 s previews at speed 2, matching how fast it runs in the clip.
    if (! (duration > 0.0) || ! (length > 0.0))
        return 1.0;

    return duration / length;
}

void LightsPageController::updatePreviewSpeed()
{
    lightPlayer.setSpeed (getPreviewSpeed());
}

//==============================================================================
void LightsPageController::playPreview()
{
    // The song follower is suspended for the preview. modeHidden clears this suspension.
    songFollower.suspend();

    double position = 0.0;

    // A paused preview resumes from where it stopped. Otherwise a new one starts at the composer
    // cursor with the effect's baked data.
    if (! lightPlayer.instances.empty() && lightPlayer.paused)
    {
        previewing = true;
        updatePreviewSpeed();
        lightPlayer.resume();
        position = lightPlayer.instances.empty() ? 0.0 : lightPlayer.getFirstInstancePosition();
    }
    else
    {
        if (current == nullptr)
            return;

        position = getCursorTimeOrZero();
        previewing = true;
        updatePreviewSpeed();
        lightPlayer.play (current->getBakedShared(), 0, position);
    }

    playPreviewSound (position);
}

void LightsPageController::pausePreview()
{
    if (isFollowing())
        return;

    lightPlayer.pause();
    stopPreviewSound();
}

void LightsPageController::stopPreview()
{
    if (! isFollowing())
        lightPlayer.stopAll();

    previewing = false;
    stopPreviewSound();
}

void LightsPageController::playPreviewSound (double effectTime)
{
    stopPreviewSound();

    if (! views.isPlaySoundOn())
        return;

    auto* clip = findSelectedClip();

    if (clip == nullptr || clip->getSoundClip() == nullptr)
        return;

    ClipPlayParams params;
    params.gain = (float) clip->getVolume();
    params.pitch = (float) clip->getPitch();
    // This converts effect time into sound time. For example, 3 s into the effect at speed 2
    // starts the sound 1.5 s in. A speed of zero or below counts as 1.
    params.startOffset = effectTime / (lightPlayer.speed > 0.0 ? lightPlayer.speed : 1.0);
    params.extendMs = juce::jmax (previewSoundExtendMs, clip->trigger.soundExtendMs);
    params.fadeInMs = clip->trigger.soundFadeInMs;
    params.fadeOutMs = clip->trigger.soundFadeOutMs;
    previewSoundId = soundPlayer.play (*clip->getSoundClip(), params);
}

void LightsPageController::stopPreviewSound()
{
    // An id of 0 means no preview voice is playing.
    if (previewSoundId != 0)
        soundPlayer.removeVoice (previewSoundId);

    previewSoundId = 0;
}

void LightsPageController::playSoundToggled (bool on)
{
    if (! on)
        stopPreviewSound();
}

void LightsPageController::loopToggled (bool on)
{
    lightPlayer.looping = on;
}

void LightsPageController::onPlayerStateChanged()
{
    if (! previewing)
        return;

    // A frozen instance that is not paused does not count as playing.
    const bool playing = ! lightPlayer.instances.empty() && (lightPlayer.paused || ! lightPlayer.frozen);

    // The painter mode changes only on a transition. When playback ends, the preview ends too, and
    // its sound is stopped.
    if (playing != previewWasPlaying)
    {
        previewWasPlaying = playing;
        views.setPainterMode (playing ? previewMode : paintMode);

        if (! playing)
        {
            previewing = false;
            stopPreviewSound();
        }
    }

    // The playhead is updated on every call, even when nothing changed, so it keeps pace with
    // playback.
    if (views.getComposerEditor() != nullptr)
        views.showPreviewPlayhead (playing, lightPlayer.instances.empty() ? 0.0 : lightPlayer.getFirstInstancePosition());
}

void LightsPageController::onPlayerLooped()
{
    // Each loop restarts the clip's sound from the start of the effect.
    if (previewing)
        playPreviewSound (0.0);
}

void LightsPageController::showStillAtCursor()
{
    if (current != nullptr)
        lightPlayer.showStill (current->getBakedShared(), getCursorTimeOrZero());
    else
        lightPlayer.stopAll();
}

void LightsPageController::onPainterModeChanged (int mode)
{
    // While following, the song follower decides what the lights show.
    if (isFollowing())
        return;

    if (mode == paintMode)
    {
        // Going back to paint mode clears a frozen still, but leaves a paused or running preview
        // alone.
        if (lightPlayer.frozen)
            lightPlayer.stopAll();

        return;
    }

    // Preview mode sends out the lights of a live or paused preview again. Otherwise it shows the
    // effect at the cursor as a still.
    if (! lightPlayer.instances.empty() && (lightPlayer.paused || ! lightPlayer.frozen))
        lightPlayer.sendAllLights();
    else
        showStillAtCursor();
}

void LightsPageController::followStarted()
{
    previewing = false;
    stopPreviewSound();
    // Resetting previewWasPlaying ensures the next preview start is seen as a transition and
    // switches the painter mode.
    previewWasPlaying = false;
    views.showPreviewPlayhead (false, 0.0);
    views.setPainterMode (previewMode);
}

void LightsPageController::followStopped()
{
    views.setPainterMode (paintMode);
}

//==============================================================================
void LightsPageController::newLightEffect()
{
    auto effect = createNewLightEffect();
    // The raw pointer is taken before ownership moves into the action. It is used only if perform
    // succeeds.
    auto* raw = effect.get();

    if (! project.undoHistory.perform (std::make_unique<AddLightEffectAction> (project, std::move (effect), 0,
                                                                               AppMode::lights, true),
                                       "New Light Effect"))
        return;

    views.showInLibrary (*raw);
    openRootEffect (raw);
}

void LightsPageController::newLightEffectForClip (Clip& clip)
{
    auto effect = createNewLightEffect();
    auto* raw = effect.get();
    const auto length = clip.getLightLength();
    // The new effect's end is pinned to the clip's light length when that length is positive, so
    // it fits the clip.
    effect->setPinnedEnd (length > 0.0 ? std::optional<double> (length) : std::nullopt);
    effect->updateDuration();

    auto& history = project.undoHistory;
    // Adding the effect and binding the clip share one transaction, so one undo removes both. If
    // adding fails, the clip is left unchanged.
    history.beginNewTransaction ("New Light Effect");

    if (! history.perform (std::make_unique<AddLightEffectAction> (project, std::move (effect), 0, AppMode::lights, true), {}))
        return;

    history.perform (std::make_unique<SetClipLightEffectAction> (project, std::vector<Clip*> { &clip }, raw), {});

    views.showInLibrary (*raw);
    openRootEffect (raw);
}

void LightsPageController::bindLightEffect (Clip& dropClip)
{
    if (effectDragPayload.entries.empty() || ! effectDragPayload.entries.front().effectRef.has_value())
        return;

    const auto entry = effectDragPayload.entries.front();
    std::vector<Clip*> targets;

    // Dropping on a selected clip binds every selected clip. Dropping on an unselected clip binds
    // only that clip. Only the first payload entry is used.
    if (auto* editor = views.getClipLightEditor(); editor != nullptr && editor->getSelection().isSelected (&dropClip))
    {
        for (const auto& [item, track] : editor->getSelection().getPairs())
            if (auto* clip = dynamic_cast<Clip*> (item))
                targets.push_back (clip);
    }
    else
    {
        targets.push_back (&dropClip);
    }

    auto& history = project.undoHistory;
    history.beginNewTransaction ("Bind Light Effect");

    auto ref = *entry.effectRef;
    auto* effect = importLightEffectIntoSong (project, ref);

    if (effect == nullptr)
        return;

    history.perform (std::make_unique<SetClipLightEffectAction> (project, targets, effect), {});

    // If the dragged entry carries a copied placement, its parameters are applied to every target
    // in the same transaction.
    if (entry.copiedPlacement.has_value() && ! targets.empty())
    {
        const auto parameters = entry.copiedPlacement->parameters;
        history.perform (std::make_unique<SetClipLightPlacementAction> (
                             project, targets,
                             [parameters] (const Clip&, SetClipLightPlacementAction::State state)
                             {
                                 state.parameters = parameters;
                                 return state;
                             }),
                         {});
    }
}

//==============================================================================
void LightsPageController::modeShown()
{
    // Showing the page routes the painter to the device and brings the lights back in line with
    // the preview state.
    if (! views.isPainterOnDevice())
        views.setPainterOnDevice (true);

    onPlayerStateChanged();
    onPainterModeChanged (views.getPainterMode());
    songFollower.setShown (true);
}

void LightsPageController::modeHidden()
{
    closeFloatingPanel();
    songFollower.setShown (false);
    songFollower.stop();
    // Hiding the page stops following, clears the suspension set by playPreview and ends any
    // preview.
    songFollower.clearSuspension();

    if (views.isPainterOnDevice())
        views.setPainterOnDevice (false);

    if (! isFollowing())
        lightPlayer.stopAll();

    previewing = false;
    stopPreviewSound();
}

void LightsPageController::showUndoFocus (const UndoFocusRequest& request)
{
    // A request without an effect id belongs to the clip view.
    if (! request.lightEffectId.has_value())
    {
        if (auto* surface = views.getClipLightSurface())
            applyUndoFocus (*surface, request);

        return;
    }

    if (! request.lightEffectId->isNull())
    {
        // A null id keeps the open effect. Otherwise the target effect opens, through its
        // breadcrumb when it is on the stack, so the breadcrumbs above it stay.
        if (auto* effect = project.lightEffects.findEffectDeep (*request.lightEffectId); effect != nullptr && effect != current)
        {
            const auto found = std::find (backStack.begin(), backStack.end(), effect);

            if (found != backStack.end())
                goBackTo ((int) std::distance (backStack.begin(), found));
            else
                openRootEffect (effect);
        }
    }

    if (auto* surface = views.getComposerSurface())
        applyUndoFocus (*surface, request);

    // An open parameter popup that refreshes takes the place of showing the request's parameter
    // points.
    if (views.refreshOpenParameterPopup())
        return;

    if (! request.parameterPoints.empty() && views.getComposerEditor() != nullptr)
        views.showParametersAt (request.parameterPoints);
}

void LightsPageController::composerEditorChanged (int kind)
{
    // A cursor move changes both the frame under the cursor and, in preview mode, the still shown
    // on the lights. A content change only affects the frame flag.
    if (kind == (int) TrackChangeKind::positionChanged)
    {
        updateFrameAtCursor();
        onPainterModeChanged (views.getPainterMode());
    }
    else if (kind == (int) TrackChangeKind::contentChanged)
    {
        updateFrameAtCursor();
    }
}

void LightsPageController::clipSelectionChanged (int kind)
{
    if (kind == (int) TrackChangeKind::selectionChanged)
        updateSelectedClip();
}

void LightsPageController::projectChanged (int kind)
{
    if (kind == toInt (ProjectChangeKind::clipsChanged))
    {
        updateSelectedClip();
    }
    else if (kind == toInt (ProjectChangeKind::lightLibraryChanged))
    {
        // Both library and effect changes may have removed the open effect or breadcrumbs, so
        // those are dealt with first.
        closeDeletedEffect();
        pruneBackStack();
        views.refreshTitleBar();
    }
    else if (kind == toInt (ProjectChangeKind::lightEffectChanged))
    {
        closeDeletedEffect();
        pruneBackStack();

        // An edited effect makes any running preview out of date, so it is stopped and the
        // painter, title and cursor state are refreshed.
        if (! isFollowing())
            lightPlayer.stopAll();

        previewing = false;
        stopPreviewSound();
        updateSelectedClip();
        views.refreshPainter();
        views.refreshTitleBar();
        updateFrameAtCursor();
        onPainterModeChanged (views.getPainterMode());
    }
}

//==============================================================================
std::optional<painterplacement::FramePlacement> LightsPageController::findFrameAtCursor() const
{
    auto* editor = views.getComposerEditor();

    if (current == nullptr || editor == nullptr)
        return std::nullopt;

    return painterplacement::findFrameAt (current, editor->getCursorTrack(), editor->getCursorTime());
}

void LightsPageController::updateFrameAtCursor()
{
    views.setFrameAtCursor (findFrameAtCursor().has_value());
}

void LightsPageController::addFrame()
{
    auto* editor = views.getComposerEditor();
    auto* painter = views.getDraftPainter();

    if (current == nullptr || editor == nullptr || painter == nullptr)
        return;

    // Without a cursor, the track row is taken as 0 and the time as 0.
    const auto row = juce::jmax (editor->getCursorTrack(), 0);
    const auto t = editor->hasCursor() ? editor->getCursorTime() : 0.0;
    // A row past the last track gets a new track appended. This happens outside the undo history,
    // so undoing the frame keeps the track.
    auto* track = current->tracks.getTrack (row);

    // Appended outside the undo history: undoing the frame keeps the track.
    if (track == nullptr)
    {
        track = current->tracks.addNewTrack();

        if (track == nullptr)
            return;

        current->markChanged();
        project.broadcastChange (ProjectChangeKind::lightTracksChanged);

        // The broadcast may have rebuilt the composer.
        editor = views.getComposerEditor();
        if (current == nullptr || editor == nullptr)
            return;
    }

    // The slot is a free place on the track near t, sized to the frame length there.
    const auto slot = painterplacement::findFreeSlot (*track, t, painterplacement::getFrameLengthAt (*track, t));

    // Checked before takeDraftAsFrame, which is called only when a draft exists.
    if (painter->getDraft() == nullptr)
        return;

    auto* effect = current;

    if (! project.undoHistory.perform (std::make_unique<AddLightFrameAction> (painter->takeDraftAsFrame(), *track,
                                                                              slot.start, slot.length, *effect, project),
                                       "Add Frame"))
        return;

    if (auto* after = views.getComposerEditor())
        after->setCursor (*track, slot.start + slot.length);

    if (auto* surface = views.getComposerSurface())
    {
        UndoFocusRequest request;
        request.trackIndex = track->index;
        request.timeRange = std::make_pair (slot.start, juce::jmax (slot.start + slot.length, slot.start));
        applyUndoFocus (*surface, request);
    }
}

void LightsPageController::replaceFrame()
{
    auto* painter = views.getDraftPainter();
    const auto found = findFrameAtCursor();

    if (current == nullptr || ! found.has_value() || painter == nullptr || painter->getDraft() == nullptr)
        return;

    auto* track = found->track;
    auto* placement = found->placement;
    // The new frame takes the replaced frame's start and length.
    const auto start = placement->start, length = placement->getLength();

    if (! project.undoHistory.perform (std::make_unique<ReplaceLightFrameAction> (painter->takeDraftAsFrame(), *track,
                                                                                  start, length, *current, project,
                                                                                  *placement),
                                       "Replace Frame"))
        return;

    updateFrameAtCursor();

    if (auto* surface = views.getComposerSurface())
    {
        UndoFocusRequest request;
        request.trackIndex = track->index;
        request.timeRange = std::make_pair (start, juce::jmax (start + length, start));
        applyUndoFocus (*surface, request);
    }
}

void LightsPageController::addSubEffectAtCursor()
{
    auto* editor = views.getComposerEditor();

    if (current == nullptr || editor == nullptr)
        return;

    const auto row = juce::jmax (editor->getCursorTrack(), 0);
    const auto t = editor->hasCursor() ? editor->getCursorTime() : 0.0;
    auto* effect = current;
    auto* track = effect->tracks.getTrack (row);

    if (track == nullptr)
    {
        // A missing track is added through the composer, and the last track is taken as the new
        // one. The checks afterwards also stop if another effect became current meanwhile.
        editor->addLightTrack();
        track = effect->tracks.getTrack (effect->tracks.getNumTracks() - 1);

        // Adding the track may have rebuilt the composer.
        editor = views.getComposerEditor();

        if (track == nullptr || editor == nullptr || current != effect)
            return;
    }

    const auto slot = painterplacement::findFreeSlot (*track, t, painterplacement::subEffectLength);

    // The new sub-effect opens as a child, so the effect it was added to becomes a breadcrumb.
    if (auto* sub = editor->addSubEffect (*track, slot.start, slot.length))
        openChildEffect (sub);
}

void LightsPageController::loadFrame (const LightFrame& frame)
{
    // Like this one, each painter forwarder down to changePalette does nothing when no effect is
    // open or there is no draft painter.
    if (current == nullptr)
        return;

    if (auto* painter = views.getDraftPainter())
        painter->loadFrame (frame);
}

void LightsPageController::clearFrame()
{
    if (current == nullptr)
        return;

    if (auto* painter = views.getDraftPainter())
        painter->clearFrame();
}

void LightsPageController::turnFrame (juce::Array<LightPixel> turnedPixels)
{
    if (current == nullptr)
        return;

    if (auto* painter = views.getDraftPainter())
        painter->turnFrame (std::move (turnedPixels));
}

void LightsPageController::nudgeFrame (int dx, int dy)
{
    if (current == nullptr)
        return;

    if (auto* painter = views.getDraftPainter())
        painter->nudgeFrame (dx, dy);
}

void LightsPageController::paintStroke (std::vector<DraftPixelChange> changes)
{
    // An empty stroke is not forwarded.
    if (current == nullptr || changes.empty())
        return;

    if (auto* painter = views.getDraftPainter())
        painter->paintStroke (std::move (changes));
}

void LightsPageController::setPressOrigin (int x, int y)
{
    if (current == nullptr)
        return;

    if (auto* painter = views.getDraftPainter())
        painter->setOrigin (x, y);
}

void LightsPageController::setRelativeToPress (bool value)
{
    if (current == nullptr)
        return;

    if (auto* painter = views.getDraftPainter())
        painter->setRelativeToPress (value);
}

void LightsPageController::setSideButtonsLinked (bool value)
{
    if (current == nullptr)
        return;

    if (auto* painter = views.getDraftPainter())
        painter->setSideButtonsLinked (value);
}

void LightsPageController::changePalette (juce::Array<PaletteSlot> paletteBefore)
{
    if (current == nullptr)
        return;

    if (auto* painter = views.getDraftPainter())
        painter->changePalette (std::move (paletteBefore));
}

void LightsPageController::livePaletteChanged()
{
    // Unlike the forwarders above, this runs whether or not an effect is open.
    views.refreshPainter();
}

} // namespace corvane
