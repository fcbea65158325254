/*
 * Tracks the clips a settings popup edits by their ids, and watches both the project and the track
 * editor's selection. The watchers are added only by registerWatchers. Once added, a relevant
 * project change queues one async update. That update closes the popup if any id no longer
 * resolves to an accepted clip, and otherwise calls the derived refresh. A selection change closes
 * the popup unless the selection holds exactly the same accepted clip ids. The destructor cancels
 * any queued update and removes the watchers only if they were added.
 */
#include "modes/create/ClipSettingsPopup.h"

#include "model/Clip.h"
#include "model/ProjectContext.h"
#include "timeline/TrackEditorBase.h"

#include <algorithm>

namespace corvane
{
ClipSettingsPopup::ClipSettingsPopup (ProjectContext& p, TrackEditorBase& e, const std::vector<Clip*>& clips)
    : project (p), editor (e)
{
    // Null entries are skipped. Only ids are kept, so a clip deleted later shows up as a failed
    // lookup instead of a dangling pointer.
    for (auto* clip : clips)
        if (clip != nullptr)
            clipIds.push_back (clip->id);
}

ClipSettingsPopup::~ClipSettingsPopup()
{
    // Cancelling first keeps a queued handleAsyncUpdate from running on this object after it is
    // destroyed.
    cancelPendingUpdate();

    // The watching flag mirrors registerWatchers, so a popup whose watchers were never added does
    // not try to remove them.
    if (watching)
    {
        project.listeners.remove (&projectWatcher);
        editor.removeListener (&selectionWatcher);
    }
}

void ClipSettingsPopup::registerWatchers()
{
    // The guard makes repeated calls harmless, so each watcher is added at most once.
    if (watching)
        return;

    project.listeners.add (&projectWatcher);
    editor.addListener (&selectionWatcher);
    watching = true;
}

bool ClipSettingsPopup::isRelevantChange (int kind) const
{
    return kind == toInt (ProjectChangeKind::tracksChanged) || kind == toInt (ProjectChangeKind::clipsRemoved)
        || kind == toInt (ProjectChangeKind::clipsChanged);
}

std::vector<Clip*> ClipSettingsPopup::getTargetClips() const
{
    std::vector<Clip*> result;

    for (size_t i = 0; i < clipIds.size(); ++i)
        if (auto* clip = project.clipIds.findClip (clipIds[i]); clip != nullptr && acceptsClip (*clip) && acceptsClipAt (i, *clip))
            result.push_back (clip);

    return result;
}

void ClipSettingsPopup::closeAsync()
{
    FloatingPanel::closeAsync (this);
}

void ClipSettingsPopup::projectChanged (int kind)
{
    // Several notifications on one turn of the message loop collapse into one handleAsyncUpdate.
    // While applyingChange is set, changes are ignored entirely.
    if (isRelevantChange (kind) && ! applyingChange)
        triggerAsyncUpdate();
}

void ClipSettingsPopup::handleAsyncUpdate()
{
    // A single missing or refused clip closes the whole popup instead of refreshing with fewer
    // clips.
    for (size_t i = 0; i < clipIds.size(); ++i)
    {
        auto* clip = project.clipIds.findClip (clipIds[i]);

        // Never left showing a reduced set of clips.
        if (clip == nullptr || ! acceptsClip (*clip) || ! acceptsClipAt (i, *clip))
        {
            closeAsync();
            return;
        }
    }

    refresh();
}

void ClipSettingsPopup::onSelectionChanged()
{
    std::vector<juce::int64> selected;

    for (const auto& [item, track] : editor.getSelection().getPairs())
        if (auto* clip = dynamic_cast<Clip*> (item); clip != nullptr && acceptsClip (*clip))
            selected.push_back (clip->id);

    auto own = clipIds;
    // Both lists are sorted because the editor's order need not match the opener's. For example, a
    // selection of {7, 3} matches own ids {3, 7}. Only acceptsClip filters the selection here;
    // acceptsClipAt is not consulted.
    std::sort (selected.begin(), selected.end());
    std::sort (own.begin(), own.end());

    if (selected != own)
        closeAsync();
}

juce::String ClipSettingsPopup::makeClipSelectionSubtitle (size_t count, const juce::String* detail)
{
    // A count of 0 falls into the plural branch and yields "0 clips".
    const auto countText = count == 1 ? juce::String ("1 clip") : juce::String ((juce::int64) count) + " clips";
    const auto detailText = detail != nullptr ? *detail : juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x93"));
    return countText + juce::String (juce::CharPointer_UTF8 ("  \xc2\xb7  ")) + detailText;
}
} // namespace corvane
