/*
 * Drives the Lights page's track view. Each row forwards header edits to the sound editor and
 * refreshes its name or colour on project changes. The display caches one ClipLightLayout per
 * track, built lazily and dropped when clips or tracks change. It uses these layouts for row
 * heights and to turn a clip into a (track, entry index) position. Clipboard paste and drag and
 * drop use these positions to map lights onto the clips at the same offsets. Every light edit goes
 * through project.undoHistory as effect and placement actions. The tab owns the display and
 * detaches it before destroying it.
 */
#include "timeline/cliplights/ClipLightTrackDisplay.h"

#include "actions/light/ClipLightActions.h"
#include "actions/light/LightEffectActions.h"
#include "model/Clip.h"
#include "model/LightEffect.h"
#include "model/ProjectContext.h"

#include <algorithm>
#include <cmath>

namespace corvane
{
namespace
{
// A light whose effect id does not resolve does not count here.
bool showsEffect (const Clip* clip) { return clip != nullptr && clip->getLightEffect() != nullptr; }

bool containsClip (const std::vector<Clip*>& clips, const Clip* clip)
{
    return std::find (clips.begin(), clips.end(), clip) != clips.end();
}

// An effect with no tracks, or only null or empty ones, counts as empty.
bool hasNoLightClips (const LightEffect& effect)
{
    for (auto* track : effect.tracks.tracks)
        if (track != nullptr && track->clips.size() > 0)
            return false;

    return true;
}
} // namespace

//==============================================================================
ClipLightRowDisplay::ClipLightRowDisplay (Track& t, TrackEditor& e, ProjectContext& p, const TrackTabOptions& o,
                                          ClipLightTrackDisplay& owner)
    : TrackRowDisplayBase (t, e, o), soundEditor (e), project (p), soundTrack (t), lane (t, p, e, o, owner)
{
    addAndMakeVisible (lane);
    project.listeners.add (this);
    finishSetup();
}

ClipLightRowDisplay::~ClipLightRowDisplay()
{
    project.listeners.remove (this);
}

void ClipLightRowDisplay::rename (const juce::String& newName) { soundEditor.renameTrack (soundTrack, newName); }
void ClipLightRowDisplay::toggleCollapsed() { soundEditor.setTrackCollapsed (soundTrack, ! soundTrack.collapsed); }
void ClipLightRowDisplay::removeTrack() { soundEditor.removeTrack (soundTrack); }
void ClipLightRowDisplay::previewColour (juce::Colour colour) { soundEditor.previewTrackColour (soundTrack, colour); }

void ClipLightRowDisplay::commitColour (juce::Colour before, juce::Colour chosen)
{
    soundEditor.setTrackColour (soundTrack, before, chosen);
}

// Other kinds are left to the owning display.
void ClipLightRowDisplay::projectChanged (int kind)
{
    if (kind == toInt (ProjectChangeKind::trackNameChanged))
        refreshName();
    else if (kind == toInt (ProjectChangeKind::trackColourChanged))
        refreshColour();
}

//==============================================================================
ClipLightTrackDisplay::ClipLightTrackDisplay (TrackEditor& e, ProjectContext& p, const TrackTabOptions& o)
    : TrackDisplayBase (e, o), soundEditor (e), project (p)
{
    // Collapsed rows use the option height, and sound tracks use their layout's bottom + 8, which
    // builds that layout if it is not cached yet.
    editor.getView().setRowHeightFunction ([this] (const TrackBase& track) -> int
    {
        if (track.collapsed)
            return options.collapsedRowHeight;

        if (auto* soundTrack = dynamic_cast<const Track*> (&track))
            return getLayout (*soundTrack).getRowHeight();

        return options.expandedRowHeight;
    });

    project.listeners.add (this);
    finishSetup();
}

ClipLightTrackDisplay::~ClipLightTrackDisplay()
{
    // Cleared first because the function captures this, so the view cannot call into a destroyed
    // display.
    editor.getView().setRowHeightFunction (nullptr);
    project.listeners.remove (this);
    editor.removeListener (this);
    rows.clear();
    dropTargets.clear();
    layouts.clear();
    onCreateLightForClip = nullptr;
    onLibraryEffectDropped = nullptr;
    onOpenEffect = nullptr;
    onLightSettingsRequested = nullptr;
}

TrackRowDisplayBase* ClipLightTrackDisplay::createRow (TrackBase& track)
{
    // Checked only in debug builds; every track given here is assumed to be a Track.
    auto* soundTrack = dynamic_cast<Track*> (&track);
    jassert (soundTrack != nullptr);
    return new ClipLightRowDisplay (*soundTrack, soundEditor, project, options, *this);
}

void ClipLightTrackDisplay::addTrack()
{
    soundEditor.addTrack();
}

//==============================================================================
ClipLightLayout& ClipLightTrackDisplay::getLayout (const Track& track)
{
    // References stay valid until layouts is cleared, since std::map nodes do not move on insert.
    auto it = layouts.find (&track);
    if (it == layouts.end())
        it = layouts.emplace (&track, ClipLightLayout::build (track)).first;

    return it->second;
}

void ClipLightTrackDisplay::repaintLanes()
{
    for (auto* row : rows)
        if (auto* lightRow = dynamic_cast<ClipLightRowDisplay*> (row))
            lightRow->getLightLane().repaint();
}

void ClipLightTrackDisplay::invalidateLayouts()
{
    // The row height function rebuilds each layout on demand when resized asks for heights.
    layouts.clear();
    resized();
    editor.getView().updateScrollY();
    editor.broadcast (TrackChangeKind::verticalLayoutChanged);
    repaintLanes();
}

void ClipLightTrackDisplay::projectChanged (int kind)
{
    if (kind == toInt (ProjectChangeKind::tracksChanged) || kind == toInt (ProjectChangeKind::trackLayoutChanged))
    {
        // The drop state holds clip pointers and targets computed from old layouts, so it is reset
        // along with the rows.
        layouts.clear();
        dropClip = nullptr;
        dropTargets.clear();
        rebuildRows();
        editor.getView().updateScrollY();
        editor.broadcast (TrackChangeKind::verticalLayoutChanged);
        repaint();
    }
    else if (kind == toInt (ProjectChangeKind::clipsRemoved))
    {
        // A removed clip may be the drop clip or one of its targets, so these pointers go before
        // anything is redrawn.
        dropClip = nullptr;
        dropTargets.clear();
        invalidateLayouts();
    }
    else if (kind == toInt (ProjectChangeKind::clipsAdded) || kind == toInt (ProjectChangeKind::clipsChanged)
             || kind == toInt (ProjectChangeKind::lightLibraryChanged))
    {
        invalidateLayouts();
    }
    else if (kind == toInt (ProjectChangeKind::lightEffectChanged))
    {
        // Effect content does not move any bar, so only a repaint is needed.
        repaintLanes();
    }
}

//==============================================================================
std::vector<Clip*> ClipLightTrackDisplay::getSelectedClips() const
{
    std::vector<Clip*> clips;
    for (auto& pair : editor.getSelection().getPairs())
        if (auto* clip = dynamic_cast<Clip*> (pair.first))
            clips.push_back (clip);

    return clips;
}

std::optional<std::pair<int, int>> ClipLightTrackDisplay::getClipPosition (const Clip* clip)
{
    if (clip == nullptr)
        return std::nullopt;

    // Uses the first track that holds the clip, and the index comes from the sorted layout, so two
    // clips keep their order by start.
    for (juce::int32 t = 0; t < project.tracks.getNumTracks(); ++t)
    {
        auto* track = project.tracks.getTrack (t);
        if (track == nullptr || ! track->clips.contains (const_cast<Clip*> (clip)))
            continue;

        const auto index = getLayout (*track).indexOf (clip);
        // A clip the layout skipped has no position.
        if (index < 0)
            return std::nullopt;

        return std::make_pair ((int) t, index);
    }

    return std::nullopt;
}

Clip* ClipLightTrackDisplay::findAnchorClip (const std::vector<Clip*>& clips)
{
    Clip* anchor = nullptr;
    std::pair<int, int> best;

    for (auto* clip : clips)
    {
        const auto position = getClipPosition (clip);
        if (! position.has_value())
            continue;

        // Pair comparison orders by track, then by entry; the strict < keeps the first clip on a
        // tie.
        if (anchor == nullptr || *position < best)
        {
            anchor = clip;
            best = *position;
        }
    }

    return anchor;
}

Clip* ClipLightTrackDisplay::findClipById (juce::int64 id) const
{
    return id != 0 ? project.clipIds.findClip (id) : nullptr;
}

//==============================================================================
void ClipLightTrackDisplay::copyLights()
{
    std::vector<Clip*> lit;
    for (auto* clip : getSelectedClips())
        if (showsEffect (clip))
            lit.push_back (clip);

    auto* anchor = findAnchorClip (lit);
    if (anchor == nullptr)
        return;

    // The anchor goes first so pasteLights can find it through front().
    std::vector<juce::int64> ids { anchor->id };
    for (auto* clip : lit)
        if (clip != anchor)
            ids.push_back (clip->id);

    project.clipboards.copiedClipLights = std::move (ids);
}

std::vector<Clip*> ClipLightTrackDisplay::getCopiedLights() const
{
    std::vector<Clip*> clips;
    // Ids of deleted clips, or of clips that no longer show an effect, are skipped.
    for (auto id : project.clipboards.copiedClipLights)
        if (auto* clip = findClipById (id); showsEffect (clip))
            clips.push_back (clip);

    return clips;
}

bool ClipLightTrackDisplay::canPasteLights()
{
    return ! getCopiedLights().empty() && findAnchorClip (getSelectedClips()) != nullptr;
}

void ClipLightTrackDisplay::pasteLights()
{
    const auto copied = getCopiedLights();
    if (copied.empty())
        return;

    // The anchor is still used as the origin if it lost its effect, but paste stops if its clip is
    // gone.
    auto* sourceAnchor = findClipById (project.clipboards.copiedClipLights.front());
    auto* targetAnchor = findAnchorClip (getSelectedClips());
    if (sourceAnchor == nullptr || targetAnchor == nullptr)
        return;

    const auto pairs = mapByAnchors (copied, *sourceAnchor, *targetAnchor);
    if (! pairs.empty())
        transferLights (pairs, true);
}

std::vector<Clip*> ClipLightTrackDisplay::getDraggedLightClips (Clip& clip) const
{
    // An unselected clip is dragged alone; a selected one takes every selected lit clip along,
    // placed last.
    if (! editor.getSelection().isSelected (&clip))
        return { &clip };

    std::vector<Clip*> clips;
    for (auto* other : getSelectedClips())
        if (other != &clip && showsEffect (other))
            clips.push_back (other);

    clips.push_back (&clip);
    return clips;
}

ClipLightTrackDisplay::TransferPairs ClipLightTrackDisplay::buildLightTransfer (Clip& source, Clip& target)
{
    return mapByAnchors (getDraggedLightClips (source), source, target);
}

ClipLightTrackDisplay::TransferPairs ClipLightTrackDisplay::mapByAnchors (const std::vector<Clip*>& clips,
                                                                         Clip& sourceAnchor, Clip& targetAnchor)
{
    const auto from = getClipPosition (&sourceAnchor);
    const auto to = getClipPosition (&targetAnchor);
    if (! from.has_value() || ! to.has_value())
        return {};

    // Example: source anchor at (1, 3) and target at (2, 5) give shifts +1 and +2, so a light at
    // (1, 4) lands on track 2, entry 6.
    const int trackShift = to->first - from->first;
    const int indexShift = to->second - from->second;
    TransferPairs pairs;

    // All or nothing: one light without a clip to land on cancels the whole transfer. A target
    // before the first clip of a track is outside it too.
    for (auto* clip : clips)
    {
        const auto position = getClipPosition (clip);
        if (! position.has_value())
            return {};

        const int trackIndex = position->first + trackShift;
        const int index = position->second + indexShift;
        auto* track = trackIndex >= 0 ? project.tracks.getTrack (trackIndex) : nullptr;
        if (track == nullptr || index < 0)
            return {};

        const auto& entries = getLayout (*track).entries;
        if ((size_t) index >= entries.size())
            return {};

        // The receiving clip is whatever sits at that entry, with or without a light.
        pairs.emplace_back (clip, entries[(size_t) index].clip);
    }

    return pairs;
}

void ClipLightTrackDisplay::transferLights (const TransferPairs& pairs, bool copy)
{
    using State = SetClipLightPlacementAction::State;

    struct Move
    {
        Clip* target;
        LightEffect* effect;
        State state;
    };

    std::vector<Move> moves;
    std::vector<Clip*> targets;

    for (auto& [source, target] : pairs)
    {
        if (source == nullptr || target == nullptr || source == target || ! showsEffect (source))
            continue;

        // The effect and state are read before any action runs, so in a chain A to B and B to C, C
        // gets B's old light.
        auto state = State::of (*source);
        const double length = source->getLightLength();
        // A light as long as the target clip follows that clip's length from now on.
        if (std::abs (length - target->getLength()) <= ClipLightLayout::tolerance)
            state.lightLength.reset();
        else
            state.lightLength = length;

        moves.push_back ({ target, source->getLightEffect(), state });
        targets.push_back (target);
    }

    if (moves.empty())
        return;

    const bool several = moves.size() > 1;
    const juce::String name = copy ? (several ? "Copy Lights" : "Copy Light") : (several ? "Move Lights" : "Move Light");
    auto& history = project.undoHistory;
    history.beginNewTransaction (name);

    // Moving clears the sources, skipping duplicates and any source that also receives a light,
    // since its own move sets it.
    if (! copy)
    {
        std::vector<Clip*> sources;
        for (auto& [source, target] : pairs)
            if (source != nullptr && target != nullptr && source != target && showsEffect (source)
                && ! containsClip (targets, source) && ! containsClip (sources, source))
                sources.push_back (source);

        if (! sources.empty())
        {
            // The sources lose their effect, and their placement becomes a default State.
            history.perform (std::make_unique<SetClipLightEffectAction> (project, sources, nullptr), {});
            history.perform (std::make_unique<SetClipLightPlacementAction> (
                                 project, sources, [] (const Clip&, State) { return State(); }),
                             {});
        }
    }

    for (auto& move : moves)
    {
        // Each target gets its own effect and placement actions, all in the one transaction.
        history.perform (std::make_unique<SetClipLightEffectAction> (project, std::vector<Clip*> { move.target }, move.effect), {});
        const auto state = move.state;
        history.perform (std::make_unique<SetClipLightPlacementAction> (
                             project, std::vector<Clip*> { move.target }, [state] (const Clip&, State) { return state; }),
                         {});
    }
}

void ClipLightTrackDisplay::removeLights (const std::vector<Clip*>& clips, const juce::String& transactionName)
{
    using State = SetClipLightPlacementAction::State;

    std::vector<Clip*> lit;
    // Null and duplicate clips are dropped; the check here is ClipLightLaneDisplay::hasLight.
    for (auto* clip : clips)
        if (clip != nullptr && ClipLightLaneDisplay::hasLight (*clip) && ! containsClip (lit, clip))
            lit.push_back (clip);

    if (lit.empty())
        return;

    // The effects are collected before the clips are cleared.
    std::vector<LightEffect*> effects;
    for (auto* clip : lit)
        if (auto* shown = clip->getLightEffect(); shown != nullptr
            && std::find (effects.begin(), effects.end(), shown) == effects.end())
            effects.push_back (shown);

    auto& history = project.undoHistory;
    history.beginNewTransaction (transactionName);
    history.perform (std::make_unique<SetClipLightEffectAction> (project, lit, nullptr), {});
    history.perform (std::make_unique<SetClipLightPlacementAction> (project, lit, [] (const Clip&, State) { return State(); }),
                     {});

    // A fresh effect nobody uses any more goes with its last light, in the same step.
    for (auto* emptied : effects)
        if (hasNoLightClips (*emptied) && project.lightEffects.indexOf (emptied) >= 0
            && project.countEffectUses (emptied).total() == 0)
            history.perform (std::make_unique<RemoveLightEffectAction> (project, *emptied), {});
}

void ClipLightTrackDisplay::setLightLengths (const std::vector<LengthChange>& changes)
{
    // The action must see the lengths from before the gesture, not the live ones.
    for (auto& change : changes)
        if (change.clip != nullptr)
            change.clip->setLightLength (change.before);

    std::vector<Clip*> clips;
    std::map<const Clip*, std::optional<double>> after;

    for (auto& change : changes)
    {
        // Unchanged lengths are skipped, and only the first change given for a clip is used.
        if (change.clip == nullptr || change.before == change.after || after.count (change.clip) > 0)
            continue;

        clips.push_back (change.clip);
        after[change.clip] = change.after;
    }

    if (clips.empty())
    {
        // Nothing is recorded, but the live lengths were just reset, so the layouts are rebuilt to
        // show them.
        invalidateLayouts();
        return;
    }

    project.undoHistory.perform (std::make_unique<SetClipLightPlacementAction> (
                                     project, clips,
                                     [after] (const Clip& clip, SetClipLightPlacementAction::State state)
                                     {
                                         // at() cannot throw, because every clip passed in has an
                                         // entry in after.
                                         state.lightLength = after.at (&clip);
                                         return state;
                                     }),
                                 "Light Length");
}

//==============================================================================
void ClipLightTrackDisplay::setDropTarget (Clip* clip, bool isLibrary)
{
    // Returns early while the target is unchanged, so repeated drag moves neither rebuild the
    // targets nor repaint.
    if (clip == dropClip && isLibrary == dropIsLibrary)
        return;

    dropClip = clip;
    dropIsLibrary = isLibrary;
    dropTargets.clear();

    // The highlighted clips are the ones the transfer would land on; an all-or-nothing failure
    // highlights none.
    if (! isLibrary && clip != nullptr)
        if (auto* source = findClipById (dragSourceClipId))
            for (auto& pair : buildLightTransfer (*source, *clip))
                dropTargets.push_back (pair.second);

    repaintLanes();
}

void ClipLightTrackDisplay::clearDropTarget()
{
    if (dropClip == nullptr && ! dropIsLibrary)
        return;

    dropClip = nullptr;
    dropIsLibrary = false;
    dropTargets.clear();
    repaintLanes();
}

bool ClipLightTrackDisplay::isDropTarget (const Clip* clip) const
{
    return std::find (dropTargets.begin(), dropTargets.end(), clip) != dropTargets.end();
}

void ClipLightTrackDisplay::setDragSourceClip (Clip* clip)
{
    // Kept as an id, so a clip deleted during the drag resolves to null; 0 means no source.
    dragSourceClipId = clip != nullptr ? clip->id : 0;
}

Clip* ClipLightTrackDisplay::takeDragSourceClip()
{
    // The source is used once: taking it clears it.
    auto* clip = findClipById (dragSourceClipId);
    dragSourceClipId = 0;
    return clip;
}

//==============================================================================
ClipLightTrackTab::ClipLightTrackTab (DragPayload& payload, ProjectContext& p, SavedTrackEditorState& saved,
                                      const TrackTabOptions& o)
    : TrackTabBase (payload, p, saved, AppMode::lights, o)
{
    display = std::make_unique<ClipLightTrackDisplay> (getSoundEditor(), p, getTabOptions());
    setDisplay (display.get(), &display->getPlayhead());
}

ClipLightTrackTab::~ClipLightTrackTab()
{
    // The base class lets go of the display before the display is destroyed.
    setDisplay (nullptr, nullptr);
    display.reset();
}
} // namespace corvane
