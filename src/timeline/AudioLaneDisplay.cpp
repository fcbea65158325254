/*
 * Draws and drives one sound track's lane: clip boxes with waveforms and a loading veil, trim and
 * cut handles, the right-press clip menu, dragging the selected clips and taking drops of clips
 * and files. It keeps the thumbnails of the track's clips in a map from raw pointer to shared
 * pointer and listens to each one, so decoding progress repaints the lane. Clip changes in the
 * project rebuild the editor's cut index for this track, resync the thumbnails and repaint.
 * drawItems finds the hovered handle once per paint, and getEdgeHandleColour then reads it while
 * the base draws each item.
 */
#include "timeline/AudioLaneDisplay.h"

#include "model/ProjectContext.h"
#include "model/SoundClip.h"
#include "timeline/TrackLaneHitTest.h"
#include "ui/IconButtons.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

#include <cmath>
#include <unordered_set>

namespace corvane
{
AudioLaneDisplay::AudioLaneDisplay (Track& t, ProjectContext& p, TrackEditor& e, const TrackTabOptions& o)
    : TrackLaneDisplayBase (t, e, o), soundTrack (t), soundEditor (e), project (p)
{
    project.listeners.add (this);

    // A track object new to this view may sit where a removed one was: its cuts start afresh.
    soundEditor.getCutIndex().rebuildTrack (soundTrack);
    // Starts listening to the thumbnails the track's clips already have, so clips loaded before
    // this view existed still repaint it.
    watchThumbnails();
    repaint();
}

AudioLaneDisplay::~AudioLaneDisplay()
{
    // Listeners are removed before the lane goes away, so no thumbnail can call back into a
    // destroyed object.
    stopWatchingThumbnails();
    project.listeners.remove (this);
}

//==============================================================================
void AudioLaneDisplay::stopWatchingThumbnails()
{
    // Deregisters from every watched thumbnail; clear then drops the shared pointers this lane
    // held.
    for (auto& [raw, thumbnail] : thumbnails)
        thumbnail->removeChangeListener (this);

    thumbnails.clear();
}

void AudioLaneDisplay::watchThumbnails()
{
    // Only what changed: a lane of thousands of clips is told of every batch of decodes.
    std::unordered_set<const juce::AudioThumbnail*> wanted;
    // One slot per clip is an upper bound: clips without thumbnails are skipped, and clips sharing
    // a thumbnail collapse into one entry.
    wanted.reserve ((size_t) soundTrack.clips.size());

    for (auto* clip : soundTrack.clips)
    {
        // Null clips, non-sound clips and clips with no audio or no thumbnail add nothing, so they
        // never trigger a repaint.
        auto* sound = clip != nullptr ? clip->getSoundClip() : nullptr;
        if (sound == nullptr || sound->audio == nullptr || sound->audio->thumbnail == nullptr)
            continue;

        const auto& thumbnail = sound->audio->thumbnail;
        wanted.insert (thumbnail.get());

        // try_emplace inserts only a thumbnail not yet in the map, and only then is the listener
        // added; for example, three clips sharing one file's thumbnail give one map entry and one
        // registration.
        if (thumbnails.try_emplace (thumbnail.get(), thumbnail).second)
            thumbnail->addChangeListener (this);
    }

    // Second pass: thumbnails no clip uses any more are dropped.
    for (auto it = thumbnails.begin(); it != thumbnails.end();)
    {
        if (wanted.count (it->first) != 0)
        {
            ++it;
            continue;
        }

        // The listener is removed before erase releases this lane's shared pointer to the
        // thumbnail.
        it->second->removeChangeListener (this);
        it = thumbnails.erase (it);
    }
}

// Any watched thumbnail's change repaints the whole lane; which broadcaster sent it is not
// checked.
void AudioLaneDisplay::changeListenerCallback (juce::ChangeBroadcaster*)
{
    repaint();
}

void AudioLaneDisplay::projectChanged (int kind)
{
    // Adding, removing or editing clips can move cuts and change which thumbnails are in use; the
    // cut index is rebuilt first so the repaint draws the new cuts.
    if (kind == toInt (ProjectChangeKind::clipsAdded) || kind == toInt (ProjectChangeKind::clipsRemoved)
        || kind == toInt (ProjectChangeKind::clipsChanged))
    {
        soundEditor.getCutIndex().rebuildTrack (soundTrack);
        watchThumbnails();
        repaint();
    }
    else if (kind == toInt (ProjectChangeKind::bpmChanged))
    {
        // A tempo change keeps the cuts and thumbnails and only redraws.
        repaint();
    }
}

//==============================================================================
bool AudioLaneDisplay::showsEdgeHandles() const
{
    return options.tools && editor.getTool() == TrackEditorBase::trimTool;
}

bool AudioLaneDisplay::tracksHover() const
{
    return options.editCutHandles && editor.getTool() == TrackEditorBase::cutTool;
}

void AudioLaneDisplay::drawItems (juce::Graphics& g, double pps, double scroll)
{
    // Empty when the mouse is away, handles are hidden or a trim is under way; otherwise one hit
    // test per paint serves every getEdgeHandleColour call.
    hoverHit = isHovering() && showsEdgeHandles() && ! soundEditor.isTrimming() ? findHit (getHoverX()) : LaneHit {};
    TrackLaneDisplayBase::drawItems (g, pps, scroll);
}

void AudioLaneDisplay::drawItemContent (juce::Graphics& g, juce::Rectangle<float> box, TrackItemBase& item,
                                        double from, double to, juce::Colour trackColour)
{
    // Missing or undecodable audio leaves the box without a waveform.
    if (auto* clip = dynamic_cast<Clip*> (&item))
        if (auto* sound = clip->getSoundClip())
        {
            // The waveform is drawn even while loading; the veil below goes over the part not yet
            // decoded.
            sound->drawContent (g, box, from, to, trackColour);

            if (sound->audio != nullptr && sound->audio->loading)
                drawLoadingProgress (g, box, from, to, *sound);
        }
}

void AudioLaneDisplay::drawLoadingProgress (juce::Graphics& g, juce::Rectangle<float> box, double from, double to,
                                            const SoundClip& sound)
{
    // The waveform grows as the audio is decoded; the part still to come is veiled.
    const auto& audio = *sound.audio;
    const auto fraction = audio.getLoadedFraction();
    // Seconds decoded so far; the sample rate is floored at 1 so a zero rate cannot divide by
    // zero. Example: fraction 0.5 of 480000 samples at 48000 Hz gives 5 s.
    const auto loadedUpTo = fraction * (double) audio.lengthInSamples / juce::jmax (1.0, audio.sampleRate);
    const auto span = to - from;

    // Written as a negated comparison so NaN as well as zero or negative spans return before the
    // division.
    if (! (span > 0.0))
        return;

    // Continuing the example, with start 1 s, from 0 and to 8 the ratio is (5 - 1) / 8 = 0.5, so
    // the veil covers the right half; the clamp keeps the veil inside the box.
    const auto x = box.getX() + (float) juce::jlimit (0.0, 1.0, (loadedUpTo - (sound.start + from)) / span) * box.getWidth();
    g.setColour (juce::Colours::black.withAlpha (0.25f));
    g.fillRect (box.withLeft (x));

    // The caption appears only in boxes large enough to hold it; a fraction of 0.426 prints
    // "Loading audio 43%".
    if (box.getWidth() > 80.0f && box.getHeight() > 14.0f)
    {
        g.setColour (juce::Colours::white.withAlpha (0.8f));
        g.setFont (makeUiFont (2, 12.0f));
        g.drawText ("Loading audio " + juce::String (juce::roundToInt (fraction * 100.0)) + "%",
                    box.reduced (6.0f, 2.0f), juce::Justification::bottomLeft, true);
    }
}

juce::Colour AudioLaneDisplay::getEdgeHandleColour (const TrackItemBase& item, bool isStartEdge)
{
    const int edge = isStartEdge ? ClipEdgeDrag::startEdge : ClipEdgeDrag::endEdge;

    // While a trim is set, only the trimmed clip's dragged edge is coloured active and hover is
    // ignored.
    if (const auto& trim = soundEditor.getOperations().getTrim(); trim.set)
        return trim.clip == &item && trim.edge == edge ? Theme::trackLaneParts::activeHandle
                                                       : Theme::trackLaneParts::edgeHandle;

    const auto hoveredPart = isStartEdge ? TrackHitPart::startEdge : TrackHitPart::endEdge;
    // Uses hoverHit from drawItems, so the highlight follows the paint, not each mouse move.
    if (hoverHit.item == &item && hoverHit.part == hoveredPart)
        return Theme::trackLaneParts::hoveredHandle;

    return Theme::trackLaneParts::edgeHandle;
}

//==============================================================================
juce::Path AudioLaneDisplay::makeCutMarker (float apexY, float direction)
{
    // A triangle whose apex is at (0, apexY) and whose 12 px base is 6 px away; with direction 1
    // at y 8 it points down from the top edge, with -1 at H - 8 it points up from the bottom.
    juce::Path marker;
    marker.startNewSubPath (0.0f, apexY);
    marker.lineTo (6.0f, apexY - 6.0f * direction);
    marker.lineTo (-6.0f, apexY - 6.0f * direction);
    marker.closeSubPath();
    return marker.createPathWithRoundedCorners (1.2f);
}

void AudioLaneDisplay::drawOverlay (juce::Graphics& g, double pps, double scroll)
{
    if (options.showCutHandles && editor.getTool() == TrackEditorBase::cutTool)
        drawCutHandles (g, pps, scroll);
}

void AudioLaneDisplay::drawCutHandles (juce::Graphics& g, double pps, double scroll)
{
    const auto& cuts = soundEditor.getCutIndex().getCuts (soundTrack);
    if (cuts.empty())
        return;

    const double W = getWidth();
    const float H = (float) getHeight();
    const auto& drag = soundEditor.getOperations().getCutHandleDrag();
    // A dragged cut is matched by its left and right neighbours rather than its time, which the
    // drag changes.
    const auto isDragged = [&drag] (const Cut& cut)
    { return drag.active && drag.cut.left == cut.left && drag.cut.right == cut.right; };

    // The live drag moves its cut before the index is rebuilt: draw it where the drag has it.
    const auto timeOf = [&] (const Cut& cut) { return isDragged (cut) ? drag.cut.time : cut.time; };

    // Stays -1 unless cut handles are editable, no drag is active and the mouse is over the lane.
    int hovered = -1;
    if (options.editCutHandles && ! drag.active && isHovering())
    {
        double best = 10.0;
        for (int i = 0; i < (int) cuts.size(); ++i)
        {
            const double d = std::abs (pps * cuts[(size_t) i].time - scroll - getHoverX());
            // Nearest cut within 10 px; with <= a tie goes to the later cut, e.g. cuts at x 100
            // and 106 with the mouse at 103 pick the second.
            if (d <= best)
            {
                best = d;
                hovered = i;
            }
        }
    }

    // The markers are built once per paint and only translated per cut.
    const auto top = makeCutMarker (8.0f, 1.0f);
    const auto bottom = makeCutMarker (H - 8.0f, -1.0f);
    bool haveLast = false;
    long long lastRounded = 0;

    for (int i = 0; i < (int) cuts.size(); ++i)
    {
        const auto& cut = cuts[(size_t) i];
        const double x = pps * timeOf (cut) - scroll;
        // The 8 px margin lets a marker 6 px wide each side show when its cut lies just off
        // screen.
        if (x < -8.0 || x > W + 8.0)
            continue;

        const bool dragged = isDragged (cut);
        const auto rounded = std::llround (x);
        // A cut rounding to the same pixel as the last drawn one is skipped unless dragged or
        // hovered, so dense cuts draw one line per pixel.
        if (haveLast && rounded == lastRounded && ! dragged && i != hovered)
            continue;

        haveLast = true;
        lastRounded = rounded;

        // Dragged wins over hovered, hovered over plain white.
        g.setColour (dragged ? Theme::trackLaneParts::activeHandle : i == hovered ? Theme::accent : juce::Colours::white);
        const float fx = (float) x;
        g.fillRoundedRectangle (fx - 0.75f, 0.0f, 1.5f, H, 0.75f);
        g.fillPath (top, juce::AffineTransform::translation (fx, 0.0f));
        g.fillPath (bottom, juce::AffineTransform::translation (fx, 0.0f));
    }
}

bool AudioLaneDisplay::hitTestHandle (double x, TrackHitPart& part) const
{
    // Cut handles are hit only with tools on and the cut tool chosen; part is written only when a
    // handle is hit.
    if (! options.tools || editor.getTool() != TrackEditorBase::cutTool)
        return false;

    if (! hitsCutHandle (editor.getView(), soundEditor.getCutIndex().getCuts (soundTrack), x))
        return false;

    part = TrackHitPart::cutHandle;
    return true;
}

//==============================================================================
bool AudioLaneDisplay::handleMouseDown (const juce::MouseEvent& e)
{
    // Anything but a right press with a menu callback and item interaction returns false, leaving
    // the press to the base.
    if (! e.mods.isRightButtonDown() || ! soundEditor.onClipContextMenu || ! options.itemInteraction)
        return false;

    const auto hit = findHit (e.position.x);
    auto* clip = dynamic_cast<Clip*> (hit.item);
    // Only a clip's body opens the menu; edges and empty space fall through.
    if (hit.part != TrackHitPart::body || clip == nullptr)
        return false;

    auto& selection = editor.getSelection();
    // A right press on an unselected clip selects it and announces that before the menu opens, so
    // the menu includes that clip.
    if (! selection.isSelected (clip))
    {
        selection.select (clip, &soundTrack, false);
        editor.broadcast (TrackChangeKind::selectionChanged);
    }

    std::vector<Clip*> clips;
    // The menu receives every selected clip; selected items that are not clips are left out.
    for (auto& [item, owner] : selection.getPairs())
        if (auto* selected = dynamic_cast<Clip*> (item))
            clips.push_back (selected);

    if (clips.empty())
        return false;

    // The menu is anchored to a 1 by 1 rectangle at the press point, in this lane's coordinates.
    soundEditor.onClipContextMenu (clips, *this, { e.x, e.y, 1, 1 });
    return true;
}

bool AudioLaneDisplay::startItemDrag()
{
    // A drag starts only when the editor's payload is active and some parent is a
    // DragAndDropContainer; otherwise the base carries on.
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    if (! editor.getDragPayload().active || container == nullptr)
        return false;

    const auto count = (int) editor.getSelection().size();
    // Gives "1 clip" for one and, for instance, "3 clips" for three.
    const auto label = juce::String (count) + (count == 1 ? " clip" : " clips");
    container->startDragging (clipDragDescription, this, makeDragLabelImage (label), false, nullptr, nullptr);
    return true;
}

//==============================================================================
void AudioLaneDisplay::forEachDraggedEntry (const EntryVisitor& visit)
{
    // Hands the base each payload entry's time offset, length and track offset.
    for (auto& entry : soundEditor.getClipPayload().entries)
        visit (entry.timeOffset, entry.getLength(), entry.trackOffset);
}

bool AudioLaneDisplay::isInterestedInDragSource (const SourceDetails& details)
{
    const auto description = details.description.toString();
    // Both clip drags and file drags are taken, and only where the options allow lane drops.
    return options.acceptLaneDrops && (description == clipDragDescription || description == fileDragDescription);
}

void AudioLaneDisplay::itemDragEnter (const SourceDetails& details)
{
    // Entering runs a move straight away so the preview shows without waiting for the pointer to
    // move.
    itemDragMove (details);
}

void AudioLaneDisplay::itemDragMove (const SourceDetails& details)
{
    // The preview follows the time under the pointer on this track.
    soundEditor.updateDropPreview (soundTrack, timeAtX (details.localPosition.x));
}

void AudioLaneDisplay::itemDragExit (const SourceDetails&)
{
    soundEditor.clearDropPreview();
}

void AudioLaneDisplay::itemDropped (const SourceDetails& details)
{
    // Drops at the time under the pointer; the editor handles clip and file drops alike.
    soundEditor.dropOntoTrack (soundTrack, timeAtX (details.localPosition.x));
}
} // namespace corvane
