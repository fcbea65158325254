#pragma once
#include "timeline/TrackEditorBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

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
    /** Lanes that return true paint their background, the beat grid and the item fills left of
        plainUnderlayEnd as one cached picture: all of it is alike down the lane, so it is a row of
        columns copied down. Filling those wide areas pixel by pixel cost most of the frame. */
    virtual bool drawsBackgroundStrip() const { return false; }
    /** Blends what a strip lane shows under its items, whole columns only, over its background row. */
    virtual void blendBackgroundRow (juce::PixelARGB* /*row*/, int /*width*/, double /*pps*/, double /*scroll*/) const {}
    /** Left of this lane x nothing but the background row lies under the item boxes, so a strip
        lane may put their fills into its picture. */
    virtual float plainUnderlayEnd (double /*pps*/, double /*scroll*/) const { return 0.0f; }
    /** Lanes that return true keep what they painted: a scroll by whole pixels moves it and
        paints only the columns that came into view, so a view following the playhead repaints a
        thin strip instead of every clip. Their paint may depend on the scroll only through the
        lane x of what it draws, apart from the areas named by addScrollDependentAreas. */
    virtual bool keepsPictureWhileScrolling() const { return false; }
    /** Areas whose pixels a scroll changes other than by moving them (a waveform laid out from
        the view's edge); they are repainted after every scroll step. */
    virtual void addScrollDependentAreas (juce::RectangleList<int>&, double /*pps*/, double /*scroll*/) {}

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
    /** A filled rounded box drawn from a cached picture; y must be a whole pixel. */
    void drawHandlePicture (juce::Graphics& g, float x, float width, float height, float y, float radius, juce::Colour colour);
    static void drawRoundedOutline (juce::Graphics&, juce::Rectangle<float> box, float radius, juce::Colour, float thickness);
    void drawDropPreview (juce::Graphics& g, double pps, double scroll);
    /** Each entry of the page's drag payload as (time offset, length, track offset); the derived
        lanes know what their payloads hold. */
    using EntryVisitor = std::function<void (double timeOffset, double length, int trackOffset)>;
    virtual void forEachDraggedEntry (const EntryVisitor&) {}

    TrackBase& track;
    TrackEditorBase& editor;
    const TrackTabOptions& options;

    /** The lane paints with its background strip now. */
    bool usesBackgroundStrip() const;

    /** Calls draw with the pixel x of every beat line the lane shows. */
    void forEachGridLine (double pps, double scroll, const std::function<void (int)>& draw) const;

private:
    class ScrollPicture;
    void paintThroughPicture (juce::Graphics& g);
    void addEdgeItemAreas (juce::RectangleList<int>& areas, double pps, double scroll);
    void forgetPicture();

    /** Where and how one item's box is drawn. */
    struct ItemLayout
    {
        float xs = 0.0f, xe = 0.0f;
        juce::Rectangle<float> box, whole;
        float radius = 0.0f;
        juce::Colour edgeColour;
        float thickness = 0.0f;
        bool wholePixels = false; // the box lies on whole pixels with an opaque outline
    };

    bool layoutItem (TrackItemBase& item, double pps, double scroll, ItemLayout& layout) const;
    void drawBackgroundStrip (juce::Graphics& g, double pps, double scroll);
    void fillItemBox (juce::Graphics& g, size_t index, juce::Rectangle<int> inner, juce::Colour fill);

    bool feedsHover() const { return showsEdgeHandles() || tracksHover(); }
    void repaintHoverStrip (int x);

    int hoverX = 0;
    bool hovering = false;
    bool dragging = false;
    bool pressConsumed = false;
    int pressMods = 0;

    juce::Image strip;
    std::vector<juce::uint32> stripKey;            // the rows the strip was made of
    std::vector<juce::Rectangle<int>> stripFills; // by item index: the part of its fill in the strip

    // What the lane last painted, kept while only the scroll changes (see keepsPictureWhileScrolling).
    juce::Image scrollPicture;
    bool pictureValid = false;
    double pictureScroll = 0.0, picturePps = 0.0;
    juce::RectangleList<int> pictureDirty;     // asked to be repainted since the last paint
    bool repaintingForScroll = false;
};
} // namespace corvane
