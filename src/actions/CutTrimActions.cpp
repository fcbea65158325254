/*
 * Implements undoable edits of clip edges on a track: cutting a clip in two, deleting a cut by
 * extending the left clip over the right, moving the handle between two clips, and trimming one
 * clip. A clip taken off its track stays alive in a unique_ptr inside the action so that a later
 * step can append it again, and a ClipBindingMemo keeps its pad bindings meanwhile. Before a
 * clip's audio range changes, makeSoundClipUnshared gives it its own SoundClip if another
 * registered clip plays the same one. Every step rebuilds the track's cut index when there is one
 * and broadcasts the change.
 */
#include "actions/CutTrimActions.h"

#include "actions/editor/TrackCutIndex.h"
#include "model/ProjectContext.h"
#include "model/SoundClip.h"

namespace corvane
{
namespace
{
void appendClip (Track& track, std::unique_ptr<Clip> clip)
{
    // Ownership passes to the track, and the clip is added to the end of its clip list.
    track.clips.add (clip.release());
}

void rebuild (TrackCutIndex* index, Track* track)
{
    // Either pointer may be null, and actions built without a cut index skip the rebuild.
    if (index != nullptr && track != nullptr)
        index->rebuildTrack (*track);
}
} // namespace

ClipExtent ClipExtent::of (const Clip& clip)
{
    auto* sound = clip.getSoundClip();
    // A clip without a SoundClip gives a zero audio range and a null sound.
    return { sound != nullptr ? sound->start : 0.0, sound != nullptr ? sound->end : 0.0, clip.start, sound };
}

void ClipExtent::applyTo (Clip& clip) const
{
    // A null sound leaves the clip's current SoundClip in place, so only extents taken from a clip
    // with audio point it somewhere else.
    if (sound != nullptr)
        clip.soundClip = sound;

    // The range goes into whichever SoundClip the clip uses after the repointing above, so the
    // copy and the original each keep their own range.
    if (auto* s = clip.getSoundClip())
    {
        s->start = audioStart;
        s->end = audioEnd;
    }

    clip.start = start;
}

void makeSoundClipUnshared (ProjectContext& project, Clip& clip)
{
    auto* sound = clip.getSoundClip();
    if (sound == nullptr)
        return;

    // Every live clip is registered, also those that undo steps hold off the tracks.
    bool shared = false;
    for (auto& [id, other] : project.clipIds.clips)
        if (other != &clip && other != nullptr && other->getSoundClip() == sound)
            shared = true;

    // The copy goes into the media cache's pool and this clip uses it from now on, while the other
    // clips keep the original.
    if (shared)
        clip.soundClip = project.mediaCache.addToPool (std::make_unique<SoundClip> (*sound));
}

Clip* splitClipAt (Track& track, double time, MediaCache& mediaCache, PadBindingPages& bindingPages)
{
    // Only the clip under the time is split, and only if it has audio.
    auto* clip = track.findClipAt (time);
    if (clip == nullptr || clip->getSoundClip() == nullptr)
        return nullptr;

    const double offset = time - clip->start;
    // The bounds are strict, so a cut at either edge (offset 0, or offset equal to the length)
    // returns null.
    if (offset <= 0.0 || offset >= clip->getLength())
        return nullptr;

    auto* leftSound = clip->getSoundClip();
    // The right part gets a new SoundClip on the same media that starts offset into the left's
    // audio. For example, left audio 2..10 cut at offset 3 gives a right part of 5..10, and the
    // left then ends at 5.
    auto* sound = mediaCache.createSoundClip (MediaRef (leftSound->media));
    sound->start = leftSound->start + offset;
    sound->end = leftSound->end;

    auto* right = track.addClip (sound, time);
    right->copySettingsFrom (*clip);

    // Every pad bound to the left clip is bound to the right part as well.
    for (auto& pad : bindingPages.findButtonsForClip (clip->id))
        if (auto* cell = bindingPages.getCell (pad))
            cell->addClip (right->id);

    // The left is shortened last, after its audio start has been read for the right part.
    leftSound->end = leftSound->start + offset;
    return right;
}

//==============================================================================
CutClipAction::CutClipAction (Track& t, double cutTime, Clip& clip, TrackEditorEnvironment c,
                              ProjectContext& p, TrackCutIndex* index)
    : CorvaneUndoableAction (c.mode), track (&t), time (cutTime), context (c), project (&p), leftClip (&clip),
      leftAudioEndBefore (clip.getSoundClip() != nullptr ? clip.getSoundClip()->end : 0.0),
      leftSoundBefore (clip.getSoundClip()), cutIndex (index)
{
}

CutClipAction::~CutClipAction() = default;

void CutClipAction::setLeftAudioEnd (double end, SoundClip* sound)
{
    if (sound != nullptr)
        leftClip->soundClip = sound;

    if (auto* s = leftClip->getSoundClip())
        s->end = end;
}

bool CutClipAction::perform()
{
    // The first perform splits the clip. Each later redo instead appends the detached right clip
    // again and restores the recorded left SoundClip and end, so the right clip keeps its id and
    // pad bindings.
    if (! performed)
    {
        performed = true;

        const double offset = time - leftClip->start;
        // These are the same conditions splitClipAt checks, so a cut that cannot split does not
        // copy the SoundClip.
        if (track->findClipAt (time) == leftClip && offset > 0.0 && offset < leftClip->getLength())
            makeSoundClipUnshared (*project, *leftClip);

        rightClip = splitClipAt (*track, time, project->mediaCache, project->launchpad.getBindingPages());
        // This is recorded after the split because the left may now use a fresh copy, and redo
        // must point it back at that copy.
        leftSoundAfter = leftClip->getSoundClip();
        leftAudioEndAfter = leftSoundAfter != nullptr ? leftSoundAfter->end : 0.0;

        // If the split failed, rightClip stays null, and undo then only rebuilds and broadcasts.
        if (rightClip != nullptr)
            rightStart = rightClip->start;
    }
    else if (rightDetached != nullptr)
    {
        setLeftAudioEnd (leftAudioEndAfter, leftSoundAfter);
        rightDetached->start = rightStart;
        rightClip = rightDetached.get();
        appendClip (*track, std::move (rightDetached));
        rightBindings.rebind (project->launchpad.getBindingPages());
    }

    rebuild (cutIndex, track);
    project->broadcastChange (ProjectChangeKind::clipsChanged);
    project->broadcastChange (ProjectChangeKind::clipsAdded);
    return true;
}

bool CutClipAction::undo()
{
    if (rightClip != nullptr)
    {
        // The right clip's bindings are remembered before it leaves the track, so redo can bind
        // them again.
        rightBindings.unbindAndRemember (project->launchpad.getBindingPages(), rightClip->id);
        rightDetached = track->removeClip (rightClip);
        rightClip = nullptr;
        // Pointing the left back at its earlier SoundClip undoes any copy made by
        // makeSoundClipUnshared, and the old end is restored on it.
        setLeftAudioEnd (leftAudioEndBefore, leftSoundBefore);
    }

    rebuild (cutIndex, track);
    project->broadcastChange (ProjectChangeKind::clipsChanged);
    project->broadcastChange (ProjectChangeKind::clipsRemoved);
    return true;
}

void CutClipAction::getUndoFocus (UndoFocusRequest& request, bool) const
{
    request.mode = mode;
    request.trackIndex = track->index;
    request.widenTimeRange (time, time);
}

//==============================================================================
DeleteCutAction::DeleteCutAction (Track& t, Clip& left, Clip& right, TrackEditorEnvironment c,
                                  ProjectContext& p, TrackCutIndex* index)
    : CorvaneUndoableAction (c.mode), track (&t), leftClip (&left), rightClip (&right),
      leftAudioEndBefore (left.getSoundClip() != nullptr ? left.getSoundClip()->end : 0.0),
      rightAudioEnd (right.getSoundClip() != nullptr ? right.getSoundClip()->end : 0.0),
      rightStart (right.start), context (c), project (&p), cutIndex (index), leftSoundBefore (left.getSoundClip())
{
}

DeleteCutAction::~DeleteCutAction() = default;

bool DeleteCutAction::perform()
{
    // rightClip is null after a perform, so a repeated perform without an undo only rebuilds and
    // broadcasts.
    if (rightClip != nullptr)
    {
        // Unsharing happens only the first time; redo reuses the recorded SoundClip, so the left
        // gets the same copy each time.
        if (leftSoundAfter == nullptr)
        {
            makeSoundClipUnshared (*project, *leftClip);
            leftSoundAfter = leftClip->getSoundClip();
        }

        leftClip->soundClip = leftSoundAfter;
        // The left takes over the right's audio end. For example, left 2..5 and right 5..10 become
        // a single left clip of 2..10.
        if (leftSoundAfter != nullptr)
            leftSoundAfter->end = rightAudioEnd;

        rightBindings.unbindAndRemember (project->launchpad.getBindingPages(), rightClip->id);
        rightDetached = track->removeClip (rightClip);
        rightClip = nullptr;
    }

    rebuild (cutIndex, track);
    project->broadcastChange (ProjectChangeKind::clipsChanged);
    project->broadcastChange (ProjectChangeKind::clipsRemoved);
    return true;
}

bool DeleteCutAction::undo()
{
    if (rightDetached != nullptr)
    {
        // Undo restores the left's original SoundClip and end before putting the right clip back
        // at its recorded start.
        leftClip->soundClip = leftSoundBefore;
        if (leftSoundBefore != nullptr)
            leftSoundBefore->end = leftAudioEndBefore;

        rightDetached->start = rightStart;
        rightClip = rightDetached.get();
        appendClip (*track, std::move (rightDetached));
        rightBindings.rebind (project->launchpad.getBindingPages());
    }

    rebuild (cutIndex, track);
    project->broadcastChange (ProjectChangeKind::clipsChanged);
    project->broadcastChange (ProjectChangeKind::clipsAdded);
    return true;
}

void DeleteCutAction::getUndoFocus (UndoFocusRequest& request, bool) const
{
    request.mode = mode;
    request.trackIndex = track->index;
    request.widenTimeRange (rightStart, rightStart);
}

//==============================================================================
MoveCutHandleAction::MoveCutHandleAction (ClipEdgeChange l, ClipEdgeChange r, TrackEditorEnvironment c,
                                          ProjectContext& p, TrackCutIndex* index)
    : CorvaneUndoableAction (c.mode), left (l), right (r), context (c), cutIndex (index), project (&p)
{
}

void MoveCutHandleAction::apply (bool after)
{
    // Each side gets its before or after extent, and a side with a null clip is skipped.
    for (auto* change : { &left, &right })
        if (change->clip != nullptr)
            (after ? change->after : change->before).applyTo (*change->clip);

    // Only the left change's track is rebuilt.
    rebuild (cutIndex, left.track);

    context.updateContentLength();

    project->broadcastChange (ProjectChangeKind::clipsChanged);
}

bool MoveCutHandleAction::perform() { apply (true); return true; }
bool MoveCutHandleAction::undo()    { apply (false); return true; }

void MoveCutHandleAction::getUndoFocus (UndoFocusRequest& request, bool) const
{
    request.mode = mode;

    if (left.track != nullptr)
        request.trackIndex = left.track->index;

    // The focus is the left clip's current end, which is where the handle sits.
    if (left.clip != nullptr)
        request.widenTimeRange (left.clip->getEnd(), left.clip->getEnd());
}

//==============================================================================
TrimClipAction::TrimClipAction (Clip& c, ClipExtent b, ClipExtent a, std::vector<TrackClipRecord> records,
                                ProjectContext& p, TrackViewState* v, Track& t, AppMode m)
    : CorvaneUndoableAction (m), clip (&c), before (b), after (a), removed (std::move (records)),
      project (&p), view (v), track (&t)
{
}

TrimClipAction::~TrimClipAction() = default;

void TrimClipAction::finish()
{
    if (view != nullptr)
        view->updateContentLength();

    project->broadcastChange (ProjectChangeKind::clipsChanged);
}

bool TrimClipAction::perform()
{
    // The first perform does not detach the removed records; only a redo detaches them again.
    if (performed)
        for (auto& r : removed)
            r.detach (project->launchpad.getBindingPages());

    performed = true;
    after.applyTo (*clip);
    finish();
    return true;
}

bool TrimClipAction::undo()
{
    // Undo runs in the reverse order of perform: it restores the extent first and then reattaches
    // the removed clips with their bindings.
    before.applyTo (*clip);

    for (auto& r : removed)
        r.reattach (project->launchpad.getBindingPages());

    finish();
    return true;
}

void TrimClipAction::getUndoFocus (UndoFocusRequest& request, bool) const
{
    request.mode = mode;
    request.trackIndex = track->index;
    request.widenTimeRange (clip->start, clip->getEnd());
    request.clipIds.push_back (clip->id);
}
} // namespace corvane
