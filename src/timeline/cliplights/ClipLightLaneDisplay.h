/*
 * Declares the clip-light lane of a sound track: the parts a point can hit, the rectangles of each
 * clip's parts in lane pixels, a palette lookup by colour family, and the lane component itself.
 * Painting computes a ClipLightGeometry for each layout entry and reads the hover, press and
 * length-drag fields kept here, so mouse handling and drawing share that state. Length editing
 * keeps its state in the lengthDrag fields across the begin, drag and end calls. When the track is
 * collapsed, the lane draws as a plain sound lane.
 */
#pragma once

#include "timeline/AudioLaneDisplay.h"
#include "timeline/LightThumbnails.h"
#include "timeline/cliplights/ClipLightLayout.h"

#include <array>
#include <optional>
#include <vector>

namespace corvane
{
// Only used by reference and pointer in this header, so a forward declaration is enough.
class ClipLightTrackDisplay;

/** What a point of a clip-light lane is over. */
enum class ClipLightHitPart : int
{
    none = 0,
    clipBlock = 1,
    lightBar = 2,
    emptyLight = 3,
    removeButton = 4,
    lengthHandle = 5
};

/** Where the parts of one clip and its light sit in the lane, in lane pixels. */
struct ClipLightGeometry
{
    // Rectangles already include zoom and scroll, so any of them may lie partly or wholly outside
    // the view; drawItems tests them before painting.
    juce::Rectangle<float> clipBlock, lightBar, lengthHandle, removeButton;
    // Width of the light bar, used to size the length handle's ticks as (lightWidth - 13) / 2
    // clamped to 0..10, so 25 px gives 6 px ticks and 13 px or less gives none.
    float lightWidth = 0.0f;
    // Only makes the button eligible: it is drawn when the pointer is also over this clip's light
    // bar or over the button itself.
    bool showRemoveButton = false;
    bool showStem = false;
    // Horizontal position of the stem joining the clip block to its light bar; the stem runs from
    // y = 58 down to the bar's top.
    float stemX = 0.0f;
};

/** The colours of a light bar, by the colour family of its picture. */
struct ColourFamilyPalette
{
    struct Set
    {
        juce::Colour accent, fill, outline, text;
    };

    static constexpr int numFamilies = 9;
    // Returns the colours for a family index; painting passes the family stored in the clip's
    // thumbnail entry.
    static const Set& get (int family);
};

/** The lane of one sound track in the clip-light view: each clip as a block along the top and
    its light as a bar below, with the gestures that give clips their lights and edit them.
    Presses that hit no clip part belong to the sound lane. */
class ClipLightLaneDisplay : public AudioLaneDisplay,
                             public juce::KeyListener
{
public:
    static constexpr const char* lightDragDescription = "CLIP_LIGHT_DRAG";
    static constexpr const char* libraryDragDescription = "LIBRARY_EFFECT_DRAG";

    ClipLightLaneDisplay (Track& track, ProjectContext& project, TrackEditor& editor, const TrackTabOptions& options,
                          ClipLightTrackDisplay& owner);
    ~ClipLightLaneDisplay() override;

    // Pairs the part under a point with the clip that part belongs to.
    struct Hit
    {
        ClipLightHitPart part = ClipLightHitPart::none;
        Clip* clip = nullptr;
    };

    struct LengthDragEntry
    {
        Clip* clip = nullptr;
        std::optional<double> lengthBeforeDrag;
        double initialLength = 0.0;
    };

    using juce::Component::hitTest;
    // The using-declaration above keeps the Component overloads visible, since declaring this
    // overload would otherwise hide them.
    Hit hitTest (juce::Point<float> position);
    // A time t maps to the pixel pps * t - scroll, the same mapping drawClipBlock inverts to turn
    // block pixels back into clip times.
    ClipLightGeometry computeGeometry (const ClipLightLayout::Entry& entry, double pps, double scroll, bool selected) const;
    Clip* clipAt (juce::Point<float> position);
    double clampTimeToClip (const Clip& clip, double x) const;
    static bool hasLight (Clip& clip);
    bool isLengthDragged (const Clip* clip) const;

    void startLightDrag (Clip& clip);
    void beginLengthDrag (Clip& clip);
    void dragLength (double x);
    void endLengthDrag (bool commit);
    bool showLightSettings (const juce::MouseEvent& e);

    LaneHit hitPartAt (juce::Point<float> position) override;
    void drawItems (juce::Graphics& g, double pps, double scroll) override;
    // Collapsed lanes draw through the base class, so only the expanded view asks to keep its
    // picture while scrolling.
    bool keepsPictureWhileScrolling() const override { return ! isCollapsed(); }
    void addScrollDependentAreas (juce::RectangleList<int>& areas, double pps, double scroll) override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    using juce::Component::keyPressed;
    // As with hitTest, the using-declaration keeps the Component overload of keyPressed from being
    // hidden by this KeyListener override.
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    void projectChanged (int kind) override;

    ClipLightHitPart getHoveredPart() const noexcept { return hoveredPart; }
    Clip* getHoveredClip() const noexcept { return hoveredClip; }
    bool isLengthDragActive() const noexcept { return lengthDragActive; }
    const std::vector<LengthDragEntry>& getLengthDragEntries() const noexcept { return lengthDragEntries; }
    LightThumbnailCache& getThumbnails() noexcept { return thumbnails; }

private:
    bool editingAllowed (const juce::ModifierKeys& mods) const;
    bool isCollapsed() const noexcept { return track.collapsed; }
    bool isSoundDrag (const SourceDetails&) const;
    void clearPress();
    void removeKeyListener();

    // Painting.
    void drawClipBlock (juce::Graphics& g, const ClipLightLayout::Entry& entry, const ClipLightGeometry& geometry,
                        bool selected, double pps, double scroll);
    void drawLightBar (juce::Graphics& g, const ClipLightLayout::Entry& entry, const ClipLightGeometry& geometry,
                       bool selected);
    void drawEffectContent (juce::Graphics& g, Clip& clip, juce::Rectangle<float> bar,
                            const ColourFamilyPalette::Set& colours);
    void drawStem (juce::Graphics& g, const ClipLightLayout::Entry& entry, const ClipLightGeometry& geometry, bool selected);
    void drawHighlightAndRemove (juce::Graphics& g, const ClipLightLayout::Entry& entry, const ClipLightGeometry& geometry);
    void drawLengthHandle (juce::Graphics& g, const ClipLightLayout::Entry& entry, const ClipLightGeometry& geometry);
    bool isHighlighted (const Clip* clip) const;
    const ColourFamilyPalette::Set& coloursOf (Clip& clip);

    // Supplies the entry layout and the drag-and-drop state that painting reads.
    ClipLightTrackDisplay* owner;
    Track& lightTrack;
    TrackEditor& lightEditor;
    ProjectContext& lightProject;
    // Per-clip cache holding each clip's colour family, picture and pad thumbnails;
    // drawEffectContent renders a pad size into it the first time that size is needed.
    LightThumbnailCache thumbnails;
    ClipLightHitPart pressedPart = ClipLightHitPart::none;
    Clip* pressedClip = nullptr;
    // Set by mouse handling and read by painting to pick hover colours, show the remove button and
    // brighten the length handle.
    ClipLightHitPart hoveredPart = ClipLightHitPart::none;
    Clip* hoveredClip = nullptr;
    bool dragStarted = false;
    bool ignoreNextMouseUp = false;
    std::vector<LengthDragEntry> lengthDragEntries;
    Clip* lengthDragClip = nullptr;
    bool lengthDragActive = false;
    double lengthDragOffset = 0.0;
    // A SafePointer becomes null when its component is deleted, so the listener target can be
    // checked before it is used.
    juce::Component::SafePointer<juce::Component> keyTarget;
    juce::Point<float> pressPosition;
};
} // namespace corvane
