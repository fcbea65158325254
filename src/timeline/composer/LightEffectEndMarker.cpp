/*
 * Draws the end of the edited light effect on the ruler row and lets the user drag it. The live
 * values sit in the editor (draggedEnd, endMarkerHot), where the lanes read them to draw the same
 * line. A press records where the pointer grabbed the end. A drag past the threshold clamps the
 * end to the content end and snaps it to that end or to the synced clip length. Release commits a
 * SetEffectEndAction through the project's undo history. Zoom and scroll changes only repaint;
 * effect or track changes also fire onChanged.
 */
#include "timeline/composer/LightEffectEndMarker.h"

#include "actions/light/FrameDraftActions.h"
#include "model/LightEffect.h"
#include "model/ProjectContext.h"
#include "timeline/LightTrackEditor.h"
#include "timeline/composer/ComposerServices.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

#include <cmath>

namespace corvane
{
namespace
{
const juce::String endText ("END");
const juce::String clipText ("clip");

// Rounded up to whole pixels, so a box sized from this width never clips the text.
float textWidth (const juce::String& text)
{
    return std::ceil (getTextWidth (makeUiFont (4, 9.0f), text));
}
} // namespace

LightEffectEndMarker::LightEffectEndMarker (LightTrackEditor& e) : editor (e)
{
    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    setTooltip ("End of the effect. Drag it to give the effect room, it snaps to the synced clip's length. "
                "Double-click to make it follow the last frame again.");
    editor.addListener (this);
    // The destructor undoes both registrations, so the marker must not outlive its editor or that
    // editor's project.
    editor.getProject().listeners.add (this);
}

LightEffectEndMarker::~LightEffectEndMarker()
{
    editor.getProject().listeners.remove (this);
    editor.removeListener (this);
}

void LightEffectEndMarker::changed()
{
    if (onChanged)
        onChanged();
}

double LightEffectEndMarker::getShownEnd() const
{
    // draggedEnd holds a value only from a drag that passed the threshold until mouse-up; at all
    // other times the stored duration is shown.
    return editor.draggedEnd.value_or (editor.getEffect().duration);
}

float LightEffectEndMarker::xOf (double time) const
{
    const auto& view = editor.getView();
    // At zoom 1 this is 60 px per second, less the scroll rounded to whole pixels; timeAt is its
    // exact inverse. For example, zoom 2 and scroll 30.4 put 1.5 s at 2·60·1.5 − 30 = 150 px.
    return (float) (view.getZoom() * 60.0 * time - std::round (view.getScrollX()));
}

double LightEffectEndMarker::timeAt (float x) const
{
    const auto& view = editor.getView();
    return (x + std::round (view.getScrollX())) / (view.getZoom() * 60.0);
}

float LightEffectEndMarker::getLineX() const
{
    return xOf (getShownEnd());
}

juce::Rectangle<float> LightEffectEndMarker::getTagBounds() const
{
    const float x = getLineX();
    const float tw = textWidth (endText) + 12.0f;
    const float top = ((float) getHeight() - (float) tagHeight) * 0.5f;
    // The tag hangs to the right of the line when it fits in the width, otherwise it flips to the
    // left. For example, width 200, tag 40 and line at 170 gives 200 < 210, so the tag spans
    // 130–170. The tag is centred vertically.
    const float left = (float) getWidth() >= tw + x ? x : x - tw;
    return { left, top, tw, (float) tagHeight };
}

juce::Rectangle<float> LightEffectEndMarker::getClipLabelBounds (float xs, bool& rightOfGuide) const
{
    const float cw = textWidth (clipText);
    const float W = (float) getWidth();
    const float H = (float) getHeight();
    const auto tag = getTagBounds();

    // The right side of the guide is tried first, then the left, 3 px away. A side is rejected if
    // it overlaps the END tag or leaves the component. rightOfGuide is written only when a side is
    // found.
    const juce::Rectangle<float> right (xs + 3.0f, 0.0f, cw, H);
    if (! right.intersects (tag) && xs + 3.0f + cw <= W)
    {
        rightOfGuide = true;
        return right;
    }

    const juce::Rectangle<float> left (xs - 3.0f - cw, 0.0f, cw, H);
    if (! left.intersects (tag) && xs - 3.0f - cw >= 0.0f)
    {
        rightOfGuide = false;
        return left;
    }

    return {};
}

bool LightEffectEndMarker::hitTest (int x, int y)
{
    // Only the tag counts as a hit, so presses anywhere else on the row are not taken by this
    // component.
    return getTagBounds().contains ((float) x, (float) y);
}

//==============================================================================
void LightEffectEndMarker::paint (juce::Graphics& g)
{
    const float W = (float) getWidth();
    const float H = (float) getHeight();
    const float x = getLineX();
    const auto& edited = editor.getEffect();

    if (editor.syncedClipLength.has_value())
    {
        const float xs = xOf (*editor.syncedClipLength);

        // The guide is skipped when the synced length is out of view. Its dashes are also skipped
        // within 1 px of the end line, which would cover them; the label is still placed.
        if (xs >= 0.0f && xs <= W)
        {
            if (std::abs (xs - x) > 1.0f)
                drawDashedTimeLine (g, xs, 0.0f, H, Theme::text.withAlpha ((juce::uint8) 0x59));

            bool rightOfGuide = true;
            if (auto label = getClipLabelBounds (xs, rightOfGuide); ! label.isEmpty())
            {
                g.setColour (Theme::text.withAlpha ((juce::uint8) 0x8c));
                g.setFont (makeUiFont (4, 9.0f));
                g.drawText (clipText, label,
                            (rightOfGuide ? juce::Justification::centredLeft : juce::Justification::centredRight), false);
            }
        }
    }

    // Strong while dragging or while the end is pinned, faint while the end follows the content.
    // The lanes use the same rule.
    const bool strong = editor.draggedEnd.has_value() || edited.pinnedEnd.has_value();
    const auto alpha = (juce::uint8) (strong ? 204 : 102);
    const auto lineColour = (editor.endMarkerHot ? Theme::text : Theme::mutedText).withAlpha (alpha);

    g.setColour (lineColour);
    g.fillRect (x - 0.5f, 0.0f, 1.0f, H);

    const auto tag = getTagBounds();
    // The corners on the line's side stay square, so the tag sits flush against the line on
    // whichever side it hangs.
    const bool hangsRight = tag.getX() >= x;
    const float corner = tag.getHeight() * 0.5f;
    juce::Path outline;
    outline.addRoundedRectangle (tag.getX(), tag.getY(), tag.getWidth(), tag.getHeight(), corner, corner,
                                 ! hangsRight, hangsRight, ! hangsRight, hangsRight);

    if (strong)
    {
        g.setColour (Theme::border);
        g.fillPath (outline);
    }

    g.setColour (lineColour);
    g.strokePath (outline, juce::PathStrokeType (1.0f));

    g.setColour (Theme::text.withAlpha (alpha));
    g.setFont (makeUiFont (4, 9.0f));
    g.drawText (endText, tag, juce::Justification::centred, false);
}

//==============================================================================
void LightEffectEndMarker::setHot (bool hot)
{
    // Returning early on an unchanged state keeps repaint and onChanged from firing when nothing
    // changed.
    if (editor.endMarkerHot == hot)
        return;

    editor.endMarkerHot = hot;
    repaint();
    changed();
}

void LightEffectEndMarker::mouseEnter (const juce::MouseEvent&)
{
    setHot (true);
}

void LightEffectEndMarker::mouseExit (const juce::MouseEvent&)
{
    // During a drag the pointer may leave the tag; mouseUp settles the hot state instead.
    if (! dragging)
        setHot (false);
}

void LightEffectEndMarker::mouseDown (const juce::MouseEvent& e)
{
    dragging = false;
    // The offset keeps the grabbed point under the pointer, so a press slightly off the line does
    // not make the end jump. For example, end 4.0 s and a press at 3.95 s give an offset of 0.05
    // s.
    grabOffset = getShownEnd() - timeAt (e.position.x);
}

void LightEffectEndMarker::mouseDrag (const juce::MouseEvent& e)
{
    // Moves shorter than dragThreshold pixels are ignored, so a click or double-click never moves
    // the end.
    if (! dragging && e.getDistanceFromDragStart() < dragThreshold)
        return;

    dragging = true;

    const auto& edited = editor.getEffect();
    // The end can't go before the last content, and never below 1 ms, even for an empty effect.
    const double floor = std::max (0.001, edited.getContentEnd());
    double t = std::max (timeAt (e.position.x) + grabOffset, floor);

    if (std::abs (xOf (floor) - xOf (t)) <= snapPixels)
        t = floor;

    // The synced-length snap runs after the floor snap, so it wins when both are near. It applies
    // only when the synced length is not before the content end.
    if (const auto synced = editor.syncedClipLength; synced.has_value() && floor <= *synced
                                                     && std::abs (xOf (*synced) - xOf (t)) <= snapPixels)
        t = *synced;

    editor.draggedEnd = t;
    repaint();
    changed();
}

void LightEffectEndMarker::mouseUp (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    dragging = false;
    const double end = editor.draggedEnd.value_or (getShownEnd());
    // Cleared before the action, so the line is drawn again from the effect's stored values.
    editor.draggedEnd.reset();

    auto& edited = editor.getEffect();
    // Dropping on the time that is already pinned adds no undo step. An unpinned end is always
    // pinned on release, even at its current duration.
    if (! (edited.pinnedEnd.has_value() && *edited.pinnedEnd == end))
    {
        auto& project = editor.getProject();
        project.undoHistory.beginNewTransaction();
        project.undoHistory.perform (std::make_unique<SetEffectEndAction> (edited, project, edited.pinnedEnd, end),
                                     "Set Effect End");
    }

    const auto local = e.getEventRelativeTo (this).position;
    // Hot is recomputed from the release point because mouseExit ignored any exit during the drag.
    setHot (getLocalBounds().toFloat().contains (local) && hitTest ((int) local.x, (int) local.y));
    repaint();
    changed();
}

void LightEffectEndMarker::mouseDoubleClick (const juce::MouseEvent&)
{
    auto& edited = editor.getEffect();
    // Only a pinned end can be reset. Passing nullopt as the new end makes the end follow the
    // content again.
    if (! edited.pinnedEnd.has_value())
        return;

    auto& project = editor.getProject();
    project.undoHistory.beginNewTransaction();
    project.undoHistory.perform (std::make_unique<SetEffectEndAction> (edited, project, edited.pinnedEnd, std::nullopt),
                                 "Reset Effect End");
}

//==============================================================================
void LightEffectEndMarker::trackEditorChanged (int kind)
{
    // Zoom and scroll move the line but change nothing the lanes read from the marker, so
    // onChanged is not fired.
    if (kind == (int) TrackChangeKind::zoomChanged || kind == (int) TrackChangeKind::scrollChanged)
        repaint();
}

void LightEffectEndMarker::projectChanged (int kind)
{
    // These changes can alter the duration, the pinned end or the synced length, so listeners are
    // told as well.
    if (kind == toInt (ProjectChangeKind::lightEffectChanged) || kind == toInt (ProjectChangeKind::lightTracksChanged))
    {
        repaint();
        changed();
    }
}
} // namespace corvane
