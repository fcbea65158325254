/*
 * Lays out panels end to end along one axis, giving each a length taken from a fraction of the
 * available length, which is the full side less one gap for each adjacent pair of resizable
 * panels. distributeSizes sets the lengths from saved or default fractions and then hands out the
 * rounding remainder within each panel's limits. resized either redistributes or rescales the
 * current lengths to the new size, and layoutPanels places the components with a resizer bar in
 * each gap. A bar collects its drag distance and calls resizePanels about once a frame, which
 * moves length between the two neighbours and saves every panel's fraction in the layout store.
 */
#include "ui/panels/PanelContainer.h"

#include "ui/Theme.h"

#include <cmath>

namespace corvane
{

namespace
{
    // The cast truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
    int truncated (double v) { return (int) v; }   // toward zero
}

//==============================================================================
int PanelContainer::PanelOptions::getMinSize (int availableLength) const
{
    // The floor is the larger of the fractional minimum and minSize, capped at the available
    // length. Example: L 500, minFraction 0.1 and minSize 80 give 80; L 60 gives 60.
    return juce::jmin (juce::jmax (truncated (availableLength * minFraction), minSize), availableLength);
}

int PanelContainer::PanelOptions::getMaxSize (int availableLength) const
{
    // The upper limit comes from maxFraction alone; minSize does not enter it.
    return truncated (availableLength * maxFraction);
}

//==============================================================================
PanelResizerBar::PanelResizerBar (PanelContainer& o, int i, int orient)
    : owner (o), index (i), orientation (orient)
{
    // A row (orientation 0) is resized left and right, a column up and down.
    setMouseCursor (orientation == 0 ? juce::MouseCursor::LeftRightResizeCursor
                                     : juce::MouseCursor::UpDownResizeCursor);
}

PanelResizerBar::~PanelResizerBar() = default;

int PanelResizerBar::positionOf (const juce::MouseEvent& e) const
{
    // Screen coordinates, so that the bar's own movement does not feed back into the delta.
    const auto p = e.getScreenPosition();
    return orientation == 0 ? p.x : p.y;
}

void PanelResizerBar::mouseEnter (const juce::MouseEvent&) { hovered = true; repaint(); }
void PanelResizerBar::mouseExit (const juce::MouseEvent&)  { hovered = false; repaint(); }

void PanelResizerBar::mouseDown (const juce::MouseEvent& e)
{
    // The drag starts from here, with nothing pending.
    last = positionOf (e);
    pending = 0;
    // Drags are applied once per frame, and only a drag needs the frame callback.
    vblank = std::make_unique<juce::VBlankAttachment> (this, [this] { applyPendingDrag(); });
}

void PanelResizerBar::mouseDrag (const juce::MouseEvent& e)
{
    const auto pos = positionOf (e);
    // Moves within one frame add up: moving from 100 to 105 and then to 110 leaves 10 pending for
    // the next frame.
    pending += pos - last;
    last = pos;
}

void PanelResizerBar::mouseUp (const juce::MouseEvent&)
{
    // Whatever is still pending is applied on release, and the frame callback is dropped, so idle
    // bars do no work each frame.
    applyPendingDrag();
    vblank.reset();
}

void PanelResizerBar::applyPendingDrag()
{
    if (pending == 0)
        return;

    const auto amount = pending;
    // The distance is consumed before resizing, so each pixel is applied only once.
    pending = 0;
    owner.resizePanels (index, amount);
}

void PanelResizerBar::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    // While hovered, the bar is filled inset 5 pixels across the seam and 1 pixel along it.
    if (hovered)
    {
        g.setColour (Theme::resizerBar::active);

        if (orientation == 0)
            g.fillRoundedRectangle (5.0f, 1.0f, juce::jmax (0.0f, w - 10.0f), juce::jmax (0.0f, h - 2.0f), 1.5f);
        else
            g.fillRoundedRectangle (1.0f, 5.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 10.0f), 1.5f);

        return;
    }

    // At rest, only a line of the container's thickness is drawn, centred across the bar.
    const auto t = owner.getLineThickness();
    g.setColour (Theme::resizerBar::idle);

    if (orientation == 0)
        g.fillRect (w / 2.0f - t / 2.0f, 0.0f, t, h);
    else
        g.fillRect (0.0f, h / 2.0f - t / 2.0f, w, t);
}

//==============================================================================
PanelContainer::PanelContainer (int orient, int g, float line)
    : orientation (orient), gap (g), lineThickness (line)
{
}

PanelContainer::~PanelContainer()
{
    for (auto& bar : bars)
        removeChildComponent (bar.get());

    bars.clear();
}

void PanelContainer::setLayoutStore (LayoutStore* store, const juce::String& id)
{
    layoutStore = store;
    panelId = id;
}

void PanelContainer::addPanel (juce::Component* component, PanelOptions options)
{
    // A fixed panel has its minimum and maximum pinned to its fraction, so every distribution
    // gives it that share.
    if (! options.resizable)
        options.minFraction = options.maxFraction = options.fraction;

    // The length stays 0 until the first distribution; resized treats 0 in the first panel as not
    // yet laid out.
    panels.push_back ({ component, options, 0 });

    if (component != nullptr)
        addAndMakeVisible (component);

    rebuildResizerBars();

    // Laying out now only makes sense once the container has a size; otherwise resized does it
    // later.
    if (getWidth() > 0 || getHeight() > 0)
    {
        distributeSizes();
        layoutPanels();
    }
}

// Bars exist only between two neighbouring resizable panels, and each records the index of its
// first panel, which can differ from its position in bars when fixed panels come in between.
void PanelContainer::rebuildResizerBars()
{
    for (auto& bar : bars)
        removeChildComponent (bar.get());

    bars.clear();

    for (size_t i = 0; i + 1 < panels.size(); ++i)
    {
        if (panels[i].options.resizable && panels[i + 1].options.resizable)
        {
            auto bar = std::make_unique<PanelResizerBar> (*this, (int) i, orientation);
            addAndMakeVisible (bar.get());
            bars.push_back (std::move (bar));
        }
    }
}

int PanelContainer::countResizablePairs() const
{
    int pairs = 0;

    for (size_t i = 0; i + 1 < panels.size(); ++i)
        if (panels[i].options.resizable && panels[i + 1].options.resizable)
            ++pairs;

    return pairs;
}

int PanelContainer::getAvailableLength() const
{
    // Example: width 800, gap 6 and two resizable pairs leave 788.
    const auto length = (orientation == 0 ? getWidth() : getHeight()) - gap * countResizablePairs();
    return juce::jmax (0, length);
}

int PanelContainer::clampSize (const Panel& p, int value, int L) const
{
    const auto lo = p.options.getMinSize (L);
    const auto hi = p.options.getMaxSize (L);
    // Values below the minimum rise to it; all others are capped at the maximum.
    return value < lo ? lo : juce::jmin (value, hi);
}

void PanelContainer::distributeSizes()
{
    const auto L = getAvailableLength();

    if (L <= 0)
        return;

    // Saved fractions win when their count matches the panels; otherwise each panel takes its
    // default fraction of L.
    if (! applySavedSizes (L))
        for (auto& p : panels)
            p.size = truncated (L * p.options.fraction);

    auto sum = [this]
    {
        int s = 0;
        for (auto& p : panels)
            s += p.size;
        return s;
    };

    // At most one pass per panel. Each pass splits the difference evenly among panels still below
    // their maximum that are, when shrinking, also above their minimum.
    for (size_t pass = 0; pass < panels.size(); ++pass)
    {
        const auto diff = L - sum();

        if (diff == 0)
            break;

        auto eligible = [&] (const Panel& p)
        {
            return p.size < p.options.getMaxSize (L) && ! (diff < 0 && p.size <= p.options.getMinSize (L));
        };

        int count = 0;
        for (auto& p : panels)
            if (eligible (p))
                ++count;

        if (count == 0)
            break;

        // Integer division: with a difference smaller than the number of eligible panels the share
        // is 0, and the remainder is left for the step below.
        const auto share = diff / count;

        if (share == 0)
            break;

        for (auto& p : panels)
            if (eligible (p))
                p.size += share;
    }

    for (auto& p : panels)
        p.size = clampSize (p, p.size, L);

    // Example: L 101 split 0.5 and 0.5 gives 50 and 50; the share of 1 over 2 panels is 0, so the
    // remainder of 1 goes here to the first panel that can grow, giving 51 and 50. The whole
    // remainder goes to that one panel and is clamped there.
    const auto r = L - sum();

    if (r != 0)
    {
        for (auto& p : panels)
        {
            if ((r > 0 && p.size < p.options.getMaxSize (L)) || (r < 0 && p.size > p.options.getMinSize (L)))
            {
                p.size = clampSize (p, p.size + r, L);
                break;
            }
        }
    }
}

void PanelContainer::layoutPanels()
{
    const auto W = getWidth();
    const auto H = getHeight();
    int pos = 0;
    size_t k = 0;

    for (size_t i = 0; i < panels.size(); ++i)
    {
        auto& p = panels[i];

        if (p.component != nullptr)
        {
            if (orientation == 1)
                p.component->setBounds (0, pos, W, p.size);
            else
                p.component->setBounds (pos, 0, p.size, H);
        }

        pos += p.size;

        // k follows bars in the order rebuildResizerBars created them, since both step through the
        // same resizable pairs.
        if (i + 1 < panels.size() && p.options.resizable && panels[i + 1].options.resizable)
        {
            if (k < bars.size())
            {
                if (orientation == 1)
                    bars[k]->setBounds (0, pos - 4, W, gap + 8);
                else
                    bars[k]->setBounds (pos - 4, 0, gap + 8, H);
            }

            pos += gap;
            ++k;
        }
    }
}

void PanelContainer::resizePanels (int barIndex, int delta)
{
    // A zero delta or a pair index outside the panels changes nothing.
    if (delta == 0 || barIndex < 0 || barIndex + 1 >= (int) panels.size())
        return;

    const auto L = getAvailableLength();
    auto& a = panels[(size_t) barIndex];
    auto& b = panels[(size_t) barIndex + 1];

    // The delta is limited so that both panels stay within their limits and their total stays the
    // same. Example: a = 300 (limits 100 to 600), b = 200 (limits 150 to 700) and delta 80 give d
    // = 50, so a becomes 350 and b 150.
    auto d = delta;
    d = juce::jmax (d, a.options.getMinSize (L) - a.size);
    d = juce::jmin (d, a.options.getMaxSize (L) - a.size);
    d = juce::jmax (d, b.size - b.options.getMaxSize (L));
    d = juce::jmin (d, b.size - b.options.getMinSize (L));

    a.size += d;
    b.size -= d;

    layoutPanels();
    // Saved after every applied step, so the store always holds the current split.
    saveSizes();
}

void PanelContainer::saveSizes()
{
    const auto L = getAvailableLength();

    if (layoutStore == nullptr || L <= 0)
        return;

    std::vector<double> fractions;
    fractions.reserve (panels.size());

    // Each panel is stored as its length over L: 350 of 500 is saved as 0.7.
    for (auto& p : panels)
        fractions.push_back ((double) p.size / (double) L);

    (*layoutStore)[panelId] = std::move (fractions);
}

bool PanelContainer::hasSavedSizes() const
{
    if (layoutStore == nullptr)
        return false;

    const auto found = layoutStore->find (panelId);
    // Saved fractions count only when there is one for each panel.
    return found != layoutStore->end() && found->second.size() == panels.size();
}

bool PanelContainer::applySavedSizes (int availableLength)
{
    if (! hasSavedSizes())
        return false;

    const auto& saved = layoutStore->at (panelId);

    for (size_t i = 0; i < panels.size(); ++i)
    {
        // A damaged project may hold anything here; keep each share a sane fraction.
        const auto fraction = std::isfinite (saved[i]) ? juce::jlimit (0.0, 1.0, saved[i]) : 0.0;
        panels[i].size = truncated (availableLength * fraction);
    }

    return true;
}

void PanelContainer::paint (juce::Graphics& g)
{
    g.fillAll (Theme::panelContainer::background);
}

void PanelContainer::resized()
{
    if (panels.empty())
        return;

    // The first layout, or a layout with saved fractions, distributes from fractions; any other
    // resize rescales the current lengths.
    if (panels.front().size == 0 || hasSavedSizes())
    {
        distributeSizes();
    }
    else
    {
        const auto L = getAvailableLength();
        int S = 0;

        for (auto& p : panels)
            S += p.size;

        if (S > 0)
        {
            int others = 0;

            for (size_t i = 0; i + 1 < panels.size(); ++i)
            {
                auto& p = panels[i];
                // Example: lengths 300 and 200 (S = 500) at L = 800 give 480 for the first panel,
                // and the last then takes 800 - 480 = 320, which absorbs the rounding.
                p.size = clampSize (p, truncated ((double) p.size / S * L), L);
                others += p.size;
            }

            auto& lastPanel = panels.back();
            lastPanel.size = clampSize (lastPanel, L - others, L);
        }
    }

    layoutPanels();
}

} // namespace corvane
