#pragma once
#include "timeline/TrackEditorBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace corvane
{
/** The strip of one track on the time axis: paints what every lane shares (background, the area
    before the song start, the beat grid, item boxes, drop preview, marquee, edit cursor, frame)
    and turns presses and drags into the editor's item operations. Derived lanes choose what is
    drawn inside items, which handles exist and how presses and drags start.
    x is in lane pixels: the x of time t is t * pps - scroll; painting rounds the scroll, hit tests
    and times use it unrounded. */
class TrackLaneDisplayBase : public juce::Component,
                             public TrackChangeListener
{
public:
    static constexpr int dragThreshold = 5;
    static constexpr int hoverStripWidth = 48;

    TrackLaneDisplayBase (TrackBase& track, TrackEditorBase& editor, const TrackTabOptions& options);
    ~TrackLaneDisplayBase() override;

    /** Called with the lane time of every press the lane does not consume. */
    std::function<void (double)> onLanePressed;

    LaneHit findHit (double x) const;
    double timeAtX (double x) const;

    TrackBase& getTrack() noexcept { return track; }
    TrackEditorBase& getEditor() noexcept { return editor; }
    bool isDragging() const noexcept { return dragging; }

    // What derived lanes change.
    virtual LaneHit hitPartAt (juce::Point<float> position);
    virtual void drawItems (juce::Graphics& g, double pps, double scroll);
    virtual void drawItemContent (juce::Graphics& g, juce::Rectangle<float> box, TrackItemBase& item, double from,
                                  double to, juce::Colour trackColour);
    virtual bool showsEdgeHandles() const { return false; }
    virtual juce::Colour getEdgeHandleColour (const TrackItemBase& item, bool isStartEdge);
    virtual void drawBeforeCursor (juce::Graphics&, double /*pps*/, double /*scroll*/) {}
    virtual void drawOverlay (juce::Graphics&, double /*pps*/, double /*scroll*/) {}
    virtual bool hitTestHandle (double /*x*/, TrackHitPart& /*part*/) const { return false; }
    virtual bool handleMouseDown (const juce::MouseEvent&) { return false; }
    virtual bool startItemDrag() { return false; }
    virtual bool tracksHover() const { return false; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    void trackEditorChanged (int kind) override;

protected:
    double getPixelsPerSecond() const { return editor.getView().getZoom() * 60.0; }
    /** The mouse is over the lane, at hoverX. */
    bool isHovering() const noexcept { return hovering; }
    int getHoverX() const noexcept { return hoverX; }

    void drawEdgeHandles (juce::Graphics& g, float xs, float xe, juce::Colour startColour, juce::Colour endColour);
    static void drawRoundedOutline (juce::Graphics&, juce::Rectangle<float> box, float radius, juce::Colour, float thickness);
    void drawDropPreview (juce::Graphics& g, double pps, double scroll);
    /** Each entry of the page's drag payload as (time offset, length, track offset); the derived
        lanes know what their payloads hold. */
    using EntryVisitor = std::function<void (double timeOffset, double length, int trackOffset)>;
    virtual void forEachDraggedEntry (const EntryVisitor&) {}

    TrackBase& track;
    TrackEditorBase& editor;
    const TrackTabOptions& options;

private:
    bool feedsHover() const { return showsEdgeHandles() || tracksHover(); }
    void repaintHoverStrip (int x);

    int hoverX = 0;
    bool hovering = false;
    bool dragging = false;
    bool pressConsumed = false;
    int pressMods = 0;
};
} // namespace corvane
