/*
 * Handles pointer, key and drag-and-drop input on a lane that shows clips with light bars under
 * them. hitTest rebuilds each entry's geometry from the owner's layout, and every handler works
 * from its result. A press stores pressedPart and pressedClip. A drag past the threshold then
 * starts either drag-and-drop of the lights or a live length drag, and mouseUp commits the length
 * or runs a click action. During a length drag a key listener on the top-level component lets
 * Escape restore the old lengths. Sound drags go to the AudioLaneDisplay base, while library and
 * light drags go through the owning ClipLightTrackDisplay.
 */
#include "timeline/cliplights/ClipLightLaneDisplay.h"

#include "model/Clip.h"
#include "model/LightEffect.h"
#include "model/ProjectContext.h"
#include "timeline/TrackEditingSurface.h"
#include "timeline/cliplights/ClipLightTrackDisplay.h"
#include "ui/IconButtons.h"

#include <cmath>

namespace corvane
{
namespace
{
// Used by endLengthDrag to decide that a dragged light length matches the clip length.
constexpr double eps = ClipLightLayout::tolerance;

// Stricter than hasLight: it needs a resolved effect object, not just an effect id.
bool showsEffect (const Clip* clip) { return clip != nullptr && clip->getLightEffect() != nullptr; }

// Widens the rectangle only horizontally, by dx on each side; the right and bottom edges are
// exclusive.
bool widenedContains (juce::Rectangle<float> r, juce::Point<float> p, float dx)
{
    return p.x >= r.getX() - dx && p.x < r.getRight() + dx && p.y >= r.getY() && p.y < r.getBottom();
}
} // namespace

// Returns four colours per family. An out-of-range family is clamped, e.g. -1 gives the first set
// and 99 the last.
const ColourFamilyPalette::Set& ColourFamilyPalette::get (int family)
{
    static const Set sets[numFamilies] {
        { juce::Colour (0xFFE5676B), juce::Colour (0xFF35212B), juce::Colour (0xFF6A3440), juce::Colour (0xFFF2B3B5) },
        { juce::Colour (0xFFEE9A4C), juce::Colour (0xFF35291F), juce::Colour (0xFF6E4A2B), juce::Colour (0xFFF6C99E) },
        { juce::Colour (0xFFE6CC55), juce::Colour (0xFF312E1F), juce::Colour (0xFF675C2C), juce::Colour (0xFFF2E3A2) },
        { juce::Colour (0xFF5FCF7F), juce::Colour (0xFF1F3228), juce::Colour (0xFF34633F), juce::Colour (0xFFAEE8BE) },
        { juce::Colour (0xFF4FD1C8), juce::Colour (0xFF1C3034), juce::Colour (0xFF2C6161), juce::Colour (0xFFA6EBE5) },
        { juce::Colour (0xFF6A9CF2), juce::Colour (0xFF1F2842), juce::Colour (0xFF344D85), juce::Colour (0xFFB5CDF8) },
        { juce::Colour (0xFFA57BEA), juce::Colour (0xFF292442), juce::Colour (0xFF4D4080), juce::Colour (0xFFD2BFF5) },
        { juce::Colour (0xFFE877B8), juce::Colour (0xFF35213B), juce::Colour (0xFF6A3462), juce::Colour (0xFFF4BDDC) },
        { juce::Colour (0xFFC9CFDB), juce::Colour (0xFF262B38), juce::Colour (0xFF4F5669), juce::Colour (0xFFE6E9F0) },
    };

    return sets[juce::jlimit (0, numFamilies - 1, family)];
}

//==============================================================================
ClipLightLaneDisplay::ClipLightLaneDisplay (Track& t, ProjectContext& p, TrackEditor& e, const TrackTabOptions& o,
                                            ClipLightTrackDisplay& ownerDisplay)
    : AudioLaneDisplay (t, p, e, o), owner (&ownerDisplay), lightTrack (t), lightEditor (e), lightProject (p)
{
}

ClipLightLaneDisplay::~ClipLightLaneDisplay()
{
    // The key listener is removed first, so the top-level component keeps no pointer to this
    // destroyed listener.
    removeKeyListener();
    lengthDragEntries.clear();
    thumbnails.clear();
}

// True for a clip with a resolved effect or with only an effect id set.
bool ClipLightLaneDisplay::hasLight (Clip& clip)
{
    return clip.getLightEffect() != nullptr || ! clip.getLightEffectId().isNull();
}

bool ClipLightLaneDisplay::isLengthDragged (const Clip* clip) const
{
    for (auto& entry : lengthDragEntries)
        if (entry.clip == clip)
            return true;

    return false;
}

// Right-button, command and ctrl presses are left to the base handling.
bool ClipLightLaneDisplay::editingAllowed (const juce::ModifierKeys& mods) const
{
    return ! isCollapsed() && options.itemInteraction && ! mods.isRightButtonDown() && ! mods.isCommandDown()
           && ! mods.isCtrlDown();
}

void ClipLightLaneDisplay::clearPress()
{
    pressedPart = ClipLightHitPart::none;
    pressedClip = nullptr;
}

void ClipLightLaneDisplay::removeKeyListener()
{
    // The listener is removed only if the target component still exists.
    if (auto* target = keyTarget.getComponent())
        target->removeKeyListener (this);

    keyTarget = nullptr;
}

//==============================================================================
ClipLightGeometry ClipLightLaneDisplay::computeGeometry (const ClipLightLayout::Entry& entry, double pps, double scroll,
                                                         bool selected) const
{
    // Maps time to lane x, e.g. pps 100, scroll 50, t 2 gives 150.
    const auto x = [pps, scroll] (double t) { return (float) (pps * t - scroll); };
    ClipLightGeometry g;

    const float xs = x (entry.start);
    const float w0 = x (entry.end) - xs;
    // Narrow blocks (10 px or less) get no 1 px inset on each side, and every block keeps at least
    // 3 px, so short clips stay visible.
    const float i = w0 > 10.0f ? 1.0f : 0.0f;
    g.clipBlock = { xs + i, 6.0f, juce::jmax (3.0f, w0 - 2.0f * i), 52.0f };

    const float y = (float) entry.y;
    const float lw = x (entry.lightEnd) - xs;
    const float j = lw > 10.0f ? 1.0f : 0.0f;
    g.lightBar = { xs + j, y, juce::jmax (3.0f, lw - 2.0f * j), (float) ClipLightLayout::barHeight };
    // The length handle is the last 10 px of the light bar, ending at lightEnd.
    g.lengthHandle = { x (entry.lightEnd) - 10.0f, y, 10.0f, (float) ClipLightLayout::barHeight };
    g.lightWidth = lw;

    // A selected lit clip keeps 10 px free for the handle. The remove button is at most 16 px and
    // shrinks with the bar. E.g. bar width 40, selected: c = min (40 - 10 - 12, 16) = 16. Bar
    // width 30, selected: c = 8, which is below 10, so the button is hidden.
    const float s = selected && entry.hasLight() ? 10.0f : 0.0f;
    const float c = juce::jmin (g.lightBar.getWidth() - s - 12.0f, 16.0f);
    g.removeButton = { g.lightBar.getRight() - 4.0f - s - c, y + 4.0f, c, c };
    g.showRemoveButton = entry.hasLight() && c >= 10.0f;
    g.showStem = g.clipBlock.getWidth() >= 4.0f;
    g.stemX = g.clipBlock.getX() + juce::jmin (g.clipBlock.getWidth() * 0.5f, 7.0f);
    return g;
}

// Finds the part under p in priority order: handles of selected lit clips (widened 2 px), then
// clip blocks, then the hovered clip's remove button, then light bars. Within each step, later
// entries are checked first, so they win over earlier ones. A collapsed lane, or a point over
// nothing, gives an empty Hit.
ClipLightLaneDisplay::Hit ClipLightLaneDisplay::hitTest (juce::Point<float> p)
{
    if (isCollapsed())
        return {};

    const auto& layout = owner->getLayout (lightTrack);
    const auto& entries = layout.entries;
    const double pps = getPixelsPerSecond();
    const double scroll = editor.getView().getScrollX();
    const auto& selection = editor.getSelection();

    std::vector<ClipLightGeometry> geometry;
    geometry.reserve (entries.size());
    for (auto& entry : entries)
        geometry.push_back (computeGeometry (entry, pps, scroll, selection.isSelected (entry.clip)));

    const int n = (int) entries.size();

    for (int k = n - 1; k >= 0; --k)
    {
        auto& entry = entries[(size_t) k];
        if (entry.hasLight() && selection.isSelected (entry.clip)
            && widenedContains (geometry[(size_t) k].lengthHandle, p, 2.0f))
            return { ClipLightHitPart::lengthHandle, entry.clip };
    }

    for (int k = n - 1; k >= 0; --k)
        if (widenedContains (geometry[(size_t) k].clipBlock, p, 1.0f))
            return { ClipLightHitPart::clipBlock, entries[(size_t) k].clip };

    // Reached only when p is over no handle and no clip block.
    for (int k = 0; k < n; ++k)
    {
        auto& g = geometry[(size_t) k];
        if (entries[(size_t) k].clip == hoveredClip && g.showRemoveButton && g.removeButton.contains (p))
            return { ClipLightHitPart::removeButton, hoveredClip };
    }

    for (int k = n - 1; k >= 0; --k)
    {
        auto& entry = entries[(size_t) k];
        auto& g = geometry[(size_t) k];
        if (! widenedContains (g.lightBar, p, 1.0f))
            continue;

        // A bar without a light is the empty slot that a click turns into a new light.
        if (! entry.hasLight())
            return { ClipLightHitPart::emptyLight, entry.clip };

        if (g.showRemoveButton && g.removeButton.contains (p))
            return { ClipLightHitPart::removeButton, entry.clip };

        return { ClipLightHitPart::lightBar, entry.clip };
    }

    return {};
}

// For the base class every light part counts as the clip's body; a collapsed lane uses the base
// hit test.
LaneHit ClipLightLaneDisplay::hitPartAt (juce::Point<float> position)
{
    if (isCollapsed())
        return AudioLaneDisplay::hitPartAt (position);

    const auto hit = hitTest (position);
    if (hit.part == ClipLightHitPart::none)
        return {};

    return { TrackHitPart::body, hit.clip };
}

Clip* ClipLightLaneDisplay::clipAt (juce::Point<float> position)
{
    if (isCollapsed())
        return dynamic_cast<Clip*> (findHit (position.x).item);

    const auto hit = hitTest (position);
    return hit.part != ClipLightHitPart::none ? hit.clip : nullptr;
}

double ClipLightLaneDisplay::clampTimeToClip (const Clip& clip, double x) const
{
    const double t = timeAtX (x);
    const double start = clip.start;

    if (t < start)
        return start;

    const double length = clip.getLength();
    return juce::jmin (t, juce::jmax (start, start + length - juce::jmin (length * 0.5, 0.0001)));
}

//==============================================================================
void ClipLightLaneDisplay::mouseMove (const juce::MouseEvent& e)
{
    // Repaints only when the hovered part or clip changes.
    TrackLaneDisplayBase::mouseMove (e);

    const auto hit = hitTest (e.position);
    if (hit.part != hoveredPart || hit.clip != hoveredClip)
    {
        hoveredPart = hit.part;
        hoveredClip = hit.clip;
        repaint();
    }
}

void ClipLightLaneDisplay::mouseExit (const juce::MouseEvent& e)
{
    TrackLaneDisplayBase::mouseExit (e);

    if (hoveredPart != ClipLightHitPart::none || hoveredClip != nullptr)
    {
        hoveredPart = ClipLightHitPart::none;
        hoveredClip = nullptr;
        repaint();
    }
}

void ClipLightLaneDisplay::mouseDown (const juce::MouseEvent& e)
{
    // Each press starts from clean drag state.
    dragStarted = false;
    ignoreNextMouseUp = false;
    clearPress();

    if (e.mods.isRightButtonDown())
    {
        // The settings callback may delete this lane, so the flag is set only if the lane still
        // exists.
        juce::Component::SafePointer<ClipLightLaneDisplay> self (this);
        if (showLightSettings (e))
        {
            if (self != nullptr)
                ignoreNextMouseUp = true;
            return;
        }
    }

    if (editingAllowed (e.mods))
    {
        const auto hit = hitTest (e.position);
        auto part = hit.part;

        // Pressing the block of a clip with an effect acts like pressing its light bar, so
        // dragging it drags the light.
        if (part == ClipLightHitPart::clipBlock && showsEffect (hit.clip))
            part = ClipLightHitPart::lightBar;

        // A block of a clip without an effect falls through to the base mouseDown.
        if (part != ClipLightHitPart::none && part != ClipLightHitPart::clipBlock && hit.clip != nullptr)
        {
            juce::Component::SafePointer<ClipLightLaneDisplay> self (this);
            focusTrackEditingSurface (*this);
            pressedPart = part;
            pressedClip = hit.clip;
            pressPosition = e.position;

            // Keeps the distance between the mouse and the light's end, so the end does not jump
            // to the mouse when the drag starts.
            if (part == ClipLightHitPart::lengthHandle)
                if (auto* entry = owner->getLayout (lightTrack).findEntry (hit.clip))
                    lengthDragOffset = entry->lightEnd - timeAtX (e.position.x);

            const double clamped = clampTimeToClip (*hit.clip, e.position.x);
            editor.itemPressed (track, { TrackHitPart::body, hit.clip }, clamped, e.mods.getRawFlags());

            // itemPressed may rebuild or delete this lane.
            if (self == nullptr)
                return;

            // The press selects as on a sound clip, but the cursor goes where the mouse is.
            const double mouseTime = juce::jmax (0.0, timeAtX (e.position.x));
            // The cursor moves only when the press left it at the clamped time on this track; a
            // cursor set elsewhere is kept.
            if (mouseTime != clamped && editor.getCursorTrack() == track.index && editor.getCursorTime() == clamped)
                editor.setCursor (track, mouseTime);

            return;
        }
    }

    TrackLaneDisplayBase::mouseDown (e);
}

// Until the pointer moves dragThreshold px from the press, nothing happens. A light bar then
// starts drag-and-drop and stops there. A length handle starts a length drag, and this same event
// already applies the first move.
void ClipLightLaneDisplay::mouseDrag (const juce::MouseEvent& e)
{
    if (ignoreNextMouseUp)
        return;

    if (pressedClip == nullptr)
    {
        TrackLaneDisplayBase::mouseDrag (e);
        return;
    }

    if (! dragStarted)
    {
        if (juce::roundToInt (e.position.getDistanceFrom (pressPosition)) < dragThreshold)
            return;

        dragStarted = true;

        if (pressedPart == ClipLightHitPart::lightBar)
        {
            startLightDrag (*pressedClip);
            return;
        }

        if (pressedPart == ClipLightHitPart::lengthHandle)
            beginLengthDrag (*pressedClip);
    }

    if (lengthDragActive)
        dragLength (e.position.x);
}

void ClipLightLaneDisplay::mouseUp (const juce::MouseEvent& e)
{
    if (ignoreNextMouseUp)
    {
        ignoreNextMouseUp = false;
        return;
    }

    if (pressedClip == nullptr)
    {
        TrackLaneDisplayBase::mouseUp (e);
        return;
    }

    // The press is read and cleared before acting, so callbacks below see no pending press.
    auto* clip = pressedClip;
    const auto part = pressedPart;
    clearPress();

    if (lengthDragActive)
    {
        endLengthDrag (true);
        return;
    }

    // A finished light drag-and-drop has no click action.
    if (dragStarted)
        return;

    if (part == ClipLightHitPart::emptyLight)
    {
        // An empty slot creates a light only if the owner supplies the callback.
        if (owner->onCreateLightForClip)
            owner->onCreateLightForClip (*clip);
    }
    else if (part == ClipLightHitPart::removeButton)
    {
        owner->removeLights ({ clip }, "Remove Light");
    }
    else
    {
        // A click without a drag selects as on a sound clip, at a time clamped into the clip.
        editor.itemClicked (track, { TrackHitPart::body, clip }, clampTimeToClip (*clip, e.position.x),
                            e.mods.getRawFlags());
    }
}

void ClipLightLaneDisplay::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! editingAllowed (e.mods))
        return;

    const auto hit = hitTest (e.position);

    // Opening is posted to run after the double-click finishes. The clip id is captured, not the
    // pointer, and the clip is looked up again when the call runs.
    if ((hit.part == ClipLightHitPart::clipBlock || hit.part == ClipLightHitPart::lightBar) && showsEffect (hit.clip))
    {
        if (! owner->onOpenEffect)
            return;

        // After the double-click's own handling: the page may rebuild what holds this lane.
        juce::Component::SafePointer<ClipLightLaneDisplay> self (this);
        const auto clipId = hit.clip->id;
        juce::MessageManager::callAsync ([self, clipId]
        {
            if (self == nullptr)
                return;

            auto* clip = self->lightProject.clipIds.findClip (clipId);
            if (clip == nullptr)
                return;

            if (auto* opened = clip->getLightEffect(); opened != nullptr && self->owner->onOpenEffect)
                self->owner->onOpenEffect (*opened);
        });
        return;
    }

    // Double-clicking a handle resets each selected lit clip, and the hit clip, to follow its clip
    // length, using one setLightLengths call. Clips without an explicit length are skipped.
    if (hit.part == ClipLightHitPart::lengthHandle)
    {
        auto clips = owner->getSelectedClips();
        if (std::find (clips.begin(), clips.end(), hit.clip) == clips.end())
            clips.push_back (hit.clip);

        std::vector<ClipLightTrackDisplay::LengthChange> changes;
        for (auto* clip : clips)
            if (hasLight (*clip) && clip->lightLength.has_value())
                changes.push_back ({ clip, clip->lightLength, std::nullopt });

        if (! changes.empty())
            owner->setLightLengths (changes);
    }
}

// Returns true only when the settings callback ran. An unselected hit clip becomes selected first,
// and only selected clips with a resolved effect are passed on.
bool ClipLightLaneDisplay::showLightSettings (const juce::MouseEvent& e)
{
    if (isCollapsed() || ! options.itemInteraction || ! owner->onLightSettingsRequested)
        return false;

    const auto hit = hitTest (e.position);
    if (! showsEffect (hit.clip) || hit.part == ClipLightHitPart::none || hit.part == ClipLightHitPart::emptyLight)
        return false;

    focusTrackEditingSurface (*this);

    auto& selection = editor.getSelection();
    if (! selection.isSelected (hit.clip))
    {
        selection.select (hit.clip, &lightTrack, false);
        editor.broadcast (TrackChangeKind::selectionChanged);
    }

    std::vector<Clip*> clips;
    for (auto* clip : owner->getSelectedClips())
        if (showsEffect (clip))
            clips.push_back (clip);

    if (clips.empty())
        return false;

    owner->onLightSettingsRequested (clips, *this, { e.x, e.y, 1, 1 });
    return true;
}

//==============================================================================
void ClipLightLaneDisplay::startLightDrag (Clip& clip)
{
    // Set first, so the mouseUp that follows the drag-and-drop does nothing, even when the drag
    // cannot start.
    ignoreNextMouseUp = true;
    clearPress();

    auto* lightEffect = clip.getLightEffect();
    if (lightEffect == nullptr)
        return;

    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    // A drag that is already running is not replaced.
    if (container == nullptr || container->isDragAndDropActive())
        return;

    owner->setDragSourceClip (&clip);
    const auto dragged = owner->getDraggedLightClips (clip);
    // The drag label is the effect's name, or "1 light" when it has none, or the count, e.g. "3
    // lights".
    const auto label = dragged.size() == 1 ? (lightEffect->name.isNotEmpty() ? lightEffect->name : juce::String ("1 light"))
                                           : juce::String ((int) dragged.size()) + " lights";
    container->startDragging (lightDragDescription, this, makeDragLabelImage (label), false, nullptr, nullptr);
}

// Records, for every selected lit clip, the stored length for undo and the effective length the
// drag moves from. The grabbed clip is pushed last, because dragLength reads it with back().
void ClipLightLaneDisplay::beginLengthDrag (Clip& clip)
{
    lengthDragEntries.clear();

    for (auto* other : owner->getSelectedClips())
        if (other != &clip && hasLight (*other))
            lengthDragEntries.push_back ({ other, other->lightLength, other->getLightLength() });

    lengthDragEntries.push_back ({ &clip, clip.lightLength, clip.getLightLength() });
    lengthDragClip = &clip;
    lengthDragActive = true;

    // Listens on the top-level component so Escape reaches keyPressed wherever focus is.
    removeKeyListener();
    if (auto* top = getTopLevelComponent())
    {
        top->addKeyListener (this);
        keyTarget = top;
    }

    repaint();
}

void ClipLightLaneDisplay::dragLength (double x)
{
    if (! lengthDragActive || lengthDragEntries.empty())
        return;

    // The snapped end time gives one shared delta for all entries. It is raised so that no entry
    // ends below minLightLength. E.g. grabbed 2, other 0.5, minimum 0.25, snapped delta -1: delta
    // becomes -0.25, so the grabbed light is 1.75 and the other 0.25.
    const double t = editor.getSnapper().snapTime (timeAtX (x) + lengthDragOffset, {});
    const auto& grabbed = lengthDragEntries.back();
    double d = t - grabbed.clip->start - grabbed.initialLength;

    for (auto& entry : lengthDragEntries)
        d = juce::jmax (d, Clip::minLightLength - entry.initialLength);

    for (auto& entry : lengthDragEntries)
        entry.clip->setLightLength (juce::jmax (entry.initialLength + d, Clip::minLightLength));

    // Lengths change live on the clips; the layouts are rebuilt so the bars follow.
    owner->invalidateLayouts();
}

void ClipLightLaneDisplay::endLengthDrag (bool commit)
{
    if (! lengthDragActive)
        return;

    // The state is cleared before acting, so a nested call returns at once.
    const auto entries = std::exchange (lengthDragEntries, {});
    lengthDragClip = nullptr;
    lengthDragActive = false;
    removeKeyListener();

    if (commit)
    {
        std::vector<ClipLightTrackDisplay::LengthChange> changes;
        for (auto& entry : entries)
        {
            auto now = entry.clip->lightLength;
            // Dragged back onto the clip's end: the light follows the clip again.
            if (now.has_value() && std::abs (*now - entry.clip->getLength()) <= eps)
                now.reset();

            // Each change runs from the length before the drag to the new one, as one batch.
            changes.push_back ({ entry.clip, entry.lengthBeforeDrag, now });
        }

        owner->setLightLengths (changes);
    }
    else
    {
        // Cancelling puts the old lengths back directly, with no change recorded.
        for (auto& entry : entries)
            entry.clip->setLightLength (entry.lengthBeforeDrag);

        owner->invalidateLayouts();
    }

    repaint();
}

bool ClipLightLaneDisplay::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Only Escape during a length drag, without shift, ctrl or alt, is handled; other keys pass
    // on.
    if (! lengthDragActive || key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;

    const auto mods = key.getModifiers();
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;

    endLengthDrag (false);
    dragStarted = false;
    // The mouse release after the cancel must not commit or click.
    ignoreNextMouseUp = true;
    clearPress();
    return true;
}

//==============================================================================
bool ClipLightLaneDisplay::isSoundDrag (const SourceDetails& details) const
{
    // Clip and file drags are sound drags, which the base audio lane handles.
    const auto description = details.description.toString();
    return description == clipDragDescription || description == fileDragDescription;
}

bool ClipLightLaneDisplay::isInterestedInDragSource (const SourceDetails& details)
{
    const auto description = details.description.toString();
    // Library and light drags are always accepted; sound drags only when lane drops are enabled.
    if (description == libraryDragDescription || description == lightDragDescription)
        return true;

    return isSoundDrag (details) && options.acceptLaneDrops;
}

void ClipLightLaneDisplay::itemDragEnter (const SourceDetails& details)
{
    itemDragMove (details);
}

void ClipLightLaneDisplay::itemDragMove (const SourceDetails& details)
{
    if (isSoundDrag (details))
    {
        AudioLaneDisplay::itemDragMove (details);
        return;
    }

    const bool library = details.description.toString() == libraryDragDescription;
    // Highlights the clip under the pointer, or clears it when there is none.
    owner->setDropTarget (clipAt (details.localPosition.toFloat()), library);
}

void ClipLightLaneDisplay::itemDragExit (const SourceDetails& details)
{
    if (isSoundDrag (details))
        AudioLaneDisplay::itemDragExit (details);
    else
        owner->clearDropTarget();
}

void ClipLightLaneDisplay::itemDropped (const SourceDetails& details)
{
    if (isSoundDrag (details))
    {
        AudioLaneDisplay::itemDropped (details);
        return;
    }

    // The target is found before the highlight is cleared.
    auto* target = clipAt (details.localPosition.toFloat());
    owner->clearDropTarget();

    if (details.description.toString() == libraryDragDescription)
    {
        if (target != nullptr && owner->onLibraryEffectDropped)
            owner->onLibraryEffectDropped (*target);
        return;
    }

    // The source is taken here, so it is used for one drop only. Alt held at drop time copies the
    // lights instead of moving them.
    auto* source = owner->takeDragSourceClip();
    if (source == nullptr || target == nullptr)
        return;

    const bool copy = juce::ModifierKeys::getCurrentModifiersRealtime().isAltDown();
    owner->transferLights (owner->buildLightTransfer (*source, *target), copy);
}

//==============================================================================
void ClipLightLaneDisplay::projectChanged (int kind)
{
    AudioLaneDisplay::projectChanged (kind);

    // Removed clips may leave stale pointers, so all press, drag and hover state is dropped
    // without putting lengths back. The next mouse release is ignored if a press or drag was in
    // progress.
    if (kind == toInt (ProjectChangeKind::clipsRemoved))
    {
        // The clips may be gone: nothing is put back.
        if (pressedClip != nullptr || lengthDragActive)
            ignoreNextMouseUp = true;

        lengthDragActive = false;
        lengthDragEntries.clear();
        lengthDragClip = nullptr;
        removeKeyListener();
        clearPress();
        hoveredPart = ClipLightHitPart::none;
        hoveredClip = nullptr;
        thumbnails.clear();
    }
    else if (kind == toInt (ProjectChangeKind::lightEffectChanged))
    {
        // Only a repaint is needed; the geometry does not change.
        repaint();
    }
}
} // namespace corvane
