/*
 * Declares the panel container and its resizer bars. The container places panel components it does
 * not own, owns one bar for each pair of neighbouring resizable panels, and keeps each panel's
 * current length. A bar refers back to its container and calls resizePanels with the index of its
 * first panel. PanelOptions hold a panel's default fraction and its limits, and LayoutStore maps a
 * container id to one fraction per panel, written by saveSizes and read by applySavedSizes.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <vector>

namespace corvane
{

class PanelContainer;

// The draggable seam between two resizable panels. Pointer moves only collect a pending
// distance; the display's vertical blank (or the release) applies it in one step.
class PanelResizerBar : public juce::Component
{
public:
    PanelResizerBar (PanelContainer& owner, int index, int orientation);
    ~PanelResizerBar() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    void applyPendingDrag();

    int getIndex() const noexcept { return index; }
    bool isHovered() const noexcept { return hovered; }
    int getPendingDrag() const noexcept { return pending; }

private:
    int positionOf (const juce::MouseEvent&) const;

    PanelContainer& owner;
    // The index in the container's panels of the bar's first panel, not its position among the
    // bars.
    int index;
    int orientation;
    bool hovered = false;
    // The screen position along the drag axis at the previous mouse event.
    int last = 0;
    // Pixels dragged but not yet passed to resizePanels.
    int pending = 0;
    // Present only between mouse down and mouse up.
    std::unique_ptr<juce::VBlankAttachment> vblank;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelResizerBar)
};

// A row (orientation 0) or column (orientation 1) of panels whose lengths the user drags.
// With a layout store and an id, the lengths are kept in the project as fractions.
class PanelContainer : public juce::Component
{
public:
    using LayoutStore = std::map<juce::String, std::vector<double>>;

    struct PanelOptions
    {
        // fraction is the default share of the available length; minFraction and maxFraction bound
        // it, and minSize is a floor in pixels.
        double fraction = 1.0;
        double minFraction = 0.0;
        double maxFraction = 1.0;
        bool resizable = true;
        int minSize = 0;

        int getMinSize (int availableLength) const;
        int getMaxSize (int availableLength) const;
    };

    struct Panel
    {
        juce::Component* component = nullptr;   // not owned
        PanelOptions options;
        // Length along the container's axis in pixels.
        int size = 0;
    };

    PanelContainer (int orientation, int gap, float lineThickness);
    ~PanelContainer() override;

    void setLayoutStore (LayoutStore* store, const juce::String& panelId);

    void addPanel (juce::Component* component, PanelOptions options);
    void rebuildResizerBars();

    int getAvailableLength() const;
    void distributeSizes();
    void layoutPanels();
    void resizePanels (int barIndex, int delta);
    void saveSizes();
    bool hasSavedSizes() const;
    bool applySavedSizes (int availableLength);

    void paint (juce::Graphics&) override;
    void resized() override;

    int getOrientation() const noexcept { return orientation; }
    int getGap() const noexcept { return gap; }
    float getLineThickness() const noexcept { return lineThickness; }
    int getNumPanels() const noexcept { return (int) panels.size(); }
    const Panel& getPanel (int i) const { return panels[(size_t) i]; }
    int getNumBars() const noexcept { return (int) bars.size(); }
    // Returns null for an index outside the bars.
    PanelResizerBar* getBar (int i) const { return juce::isPositiveAndBelow (i, (int) bars.size()) ? bars[(size_t) i].get() : nullptr; }

private:
    int countResizablePairs() const;
    int clampSize (const Panel& p, int value, int availableLength) const;

    int orientation;
    // Pixels between two resizable neighbours; this is also the width of the bar's seam.
    int gap;
    float lineThickness;
    std::vector<Panel> panels;
    std::vector<std::unique_ptr<PanelResizerBar>> bars;
    // Not owned; while null, nothing is saved and no saved fractions are applied.
    LayoutStore* layoutStore = nullptr;
    juce::String panelId;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelContainer)
};

} // namespace corvane
