#pragma once
#include "actions/editor/TrackChange.h"
#include "model/ProjectChangeListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace corvane
{
class LightTrackEditor;

/** The end of the open light effect on the composer's ruler row: a line with an "END" tag that
    drags (snapping to the last light and to the synced clip's length), pins the end on release
    ("Set Effect End") and lets it follow the last light again on a double-click ("Reset Effect
    End"). Only the tag takes the mouse. The live state sits in the editor, where the lanes read
    it, so the marker reports every visible change through onChanged. */
class LightEffectEndMarker : public juce::Component,
                             public juce::SettableTooltipClient,
                             public TrackChangeListener,
                             public ProjectChangeListener
{
public:
    static constexpr int tagHeight = 14;
    static constexpr int dragThreshold = 3;
    static constexpr float snapPixels = 8.0f;

    explicit LightEffectEndMarker (LightTrackEditor& editor);
    ~LightEffectEndMarker() override;

    std::function<void()> onChanged;

    /** The end drawn now: the dragged end while dragging, else the effect's duration. */
    double getShownEnd() const;
    float getLineX() const;
    juce::Rectangle<float> getTagBounds() const;
    /** Where "clip" goes beside the synced clip's guide at xs; empty when it fits nowhere. */
    juce::Rectangle<float> getClipLabelBounds (float xs, bool& rightOfGuide) const;
    bool isDragging() const noexcept { return dragging; }

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    void trackEditorChanged (int kind) override;
    void projectChanged (int kind) override;

private:
    void changed();
    double timeAt (float x) const;
    float xOf (double time) const;
    void setHot (bool hot);

    LightTrackEditor& editor;
    bool dragging = false;
    double grabOffset = 0.0;
};
} // namespace corvane
