#include "timeline/TrackRulerDisplay.h"

#include "timeline/TrackEditorBase.h"
#include "ui/PlainFill.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

namespace corvane
{
namespace
{
constexpr std::array<double, 19> steps { 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600 };
constexpr int offscreenSlack = 40;
constexpr int majorTickHeight = 9;
constexpr int minorTickHeight = 4;
constexpr int labelGap = 3;      // from the tick to the text
constexpr int labelBox = 90;     // the text is set in this width
constexpr int inkSlack = 3;      // smoothing past the text's own width

/** The columns right of a major tick that its label can touch: the text's own width rather than
    its whole box, so a repaint near a label does not draw it unless it reaches there. */
int labelReach (const juce::Font& font, const juce::String& label)
{
    return labelGap + juce::jmin (labelBox, (int) std::ceil (getTextWidth (font, label))) + inkSlack;
}
} // namespace

juce::String formatRulerTime (double seconds, bool subSecond)
{
    if (! std::isfinite (seconds))
        seconds = 0.0;

    const auto h = std::llround (std::abs (seconds) * 100.0);
    const auto minutes = h / 6000;
    const auto secs = h / 100 - minutes * 60;

    juce::String text;
    if (seconds < -0.005)
        text << "-";

    text << juce::String (minutes) << ":" << juce::String (secs).paddedLeft ('0', 2);

    if (subSecond)
        text << "." << juce::String (h % 100).paddedLeft ('0', 2);

    return text;
}

TrackRulerDisplay::TrackRulerDisplay (TrackEditorBase& e) : editor (e), labelFont (makeUiFont (5, 11.0f))
{
    setInterceptsMouseClicks (false, false);
    setOpaque (Theme::ruler::background.isOpaque());
    editor.addListener (this);
}

TrackRulerDisplay::~TrackRulerDisplay()
{
    editor.removeListener (this);
}

double TrackRulerDisplay::chooseStep (double pps)
{
    for (auto step : steps)
        if (step * pps >= minStepPixels)
            return step;

    return steps.back();
}

void TrackRulerDisplay::trackEditorChanged (int kind)
{
    if (kind != (int) TrackChangeKind::zoomChanged && kind != (int) TrackChangeKind::scrollChanged)
        return;

    // The ruler draws at whole pixels: a scroll by less than one shows the same picture. Until the
    // next paint the screen shows the picture, or a repaint already asked for shows the new state.
    if (kind == (int) TrackChangeKind::scrollChanged && picture.isValid())
    {
        const auto now = currentPicture ({});
        if (now.offset == painted.offset && now.pps == painted.pps && now.left == painted.left && now.width == painted.width)
            return;
    }

    repaint();
}

TrackRulerDisplay::Layout TrackRulerDisplay::computeLayout() const
{
    Layout layout;
    const auto& options = editor.getOptions();
    const auto& view = editor.getView();
    const int w = getWidth();
    const int left = options.getLeftInset();
    const int right = w - options.getRightInset();

    if (left >= right)
        return layout;

    const double pps = view.getZoom() * 60.0;
    const double offset = std::round (view.getScrollX()) - left;
    const double step = chooseStep (pps);
    const bool subSecond = step < 1.0;
    const double minor = step / 5.0;
    const bool minorTicks = minor * pps >= 5.0;
    layout.step = step;

    const auto first = (juce::int64) std::floor (offset / pps / step);
    const auto last = (juce::int64) std::ceil ((w + offset) / pps / step);

    for (auto j = first; j <= last; ++j)
    {
        const double t = (double) j * step;
        const int x = (int) std::round (t * pps - offset);

        if (x < left - offscreenSlack || x > right + offscreenSlack)
            continue;

        if (x >= left && x <= right)
            layout.marks.push_back ({ x, true, formatRulerTime (t, subSecond) });

        if (minorTicks)
        {
            for (int k = 1; k <= 4; ++k)
            {
                const int xk = (int) std::round ((t + k * minor) * pps - offset);
                if (xk >= left && xk <= right)
                    layout.marks.push_back ({ xk, false, {} });
            }
        }
    }

    const double x0 = -offset;
    if (x0 >= left && x0 <= right)
        layout.songStartX = (int) std::round (x0);

    return layout;
}

TrackRulerDisplay::Picture TrackRulerDisplay::currentPicture (const Layout& layout) const
{
    const auto& options = editor.getOptions();
    Picture p;
    p.width = getWidth();
    p.height = getHeight();
    p.left = options.getLeftInset();
    p.right = p.width - options.getRightInset();
    p.pps = editor.getView().getZoom() * 60.0;
    p.offset = std::round (editor.getView().getScrollX()) - p.left;
    p.layout = layout;
    return p;
}

void TrackRulerDisplay::paint (juce::Graphics& g)
{
    const auto now = currentPicture (computeLayout());
    const int w = now.width, h = now.height;

    // The picture is made at one screen pixel per ruler pixel, over an opaque background.
    if (! isOpaque() || w <= 0 || h <= 0 || g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
    {
        picture = {};
        paintLayout (g, now.layout);
        return;
    }

    const double shift = painted.offset - now.offset; // columns the marks move right
    std::vector<juce::Range<int>> dirty;

    if (! picture.isValid() || painted.width != w || painted.height != h || painted.pps != now.pps
        || painted.left != now.left || painted.right != now.right || ! (std::abs (shift) < (double) w))
    {
        if (picture.getWidth() != w || picture.getHeight() != h)
            picture = juce::Image (juce::Image::RGB, w, h, false);

        dirty.push_back ({ 0, w });
    }
    else if (shift != 0.0)
    {
        const int d = (int) shift;
        shiftPictureColumns (picture, d);

        // The columns that came into view, the frame's sides where they were and are, and the
        // insets, which do not move.
        const int edge = std::abs (d) + 2;
        dirty.push_back ({ 0, juce::jmax (edge, now.left + 1) });
        dirty.push_back ({ juce::jmin (w - edge, now.right - 1), w });

        // Marks that did not simply move: those that came, went or changed, with their labels.
        using Drawn = std::tuple<int, int, juce::String>;   // x, kind (0 minor, 1 major, 2 song start), label
        const auto drawnOf = [] (const Layout& layout, int by)
        {
            std::vector<Drawn> drawn;
            for (const auto& mark : layout.marks)
                drawn.emplace_back (mark.x + by, mark.major ? 1 : 0, mark.label);
            if (layout.songStartX.has_value())
                drawn.emplace_back (*layout.songStartX + by, 2, juce::String());
            std::sort (drawn.begin(), drawn.end());
            return drawn;
        };
        const auto before = drawnOf (painted.layout, d), after = drawnOf (now.layout, 0);
        std::vector<Drawn> changed;
        std::set_symmetric_difference (before.begin(), before.end(), after.begin(), after.end(), std::back_inserter (changed));

        for (const auto& [x, kind, label] : changed)
            dirty.push_back (kind == 1 ? juce::Range<int> (x, x + labelReach (labelFont, label)) : juce::Range<int> (x, x + 1));
    }

    painted = now;

    // Each run of dirty columns is painted on its own, so a label between two runs is not drawn.
    std::sort (dirty.begin(), dirty.end(), [] (juce::Range<int> a, juce::Range<int> b) { return a.getStart() < b.getStart(); });
    for (size_t i = 0; i < dirty.size();)
    {
        auto run = dirty[i++];
        while (i < dirty.size() && dirty[i].getStart() <= run.getEnd())
            run = run.getUnionWith (dirty[i++]);

        run = run.getIntersectionWith ({ 0, w });
        if (run.isEmpty())
            continue;

        juce::Graphics pg (picture);
        pg.reduceClipRegion (run.getStart(), 0, run.getLength(), h);
        paintLayout (pg, now.layout);
    }

    g.drawImageAt (picture, 0, 0);
}

void TrackRulerDisplay::paintLayout (juce::Graphics& g, const Layout& layout) const
{
    const int w = getWidth();
    const int h = getHeight();
    const auto clip = g.getClipBounds();

    g.fillAll (Theme::ruler::background);
    g.setFont (labelFont);

    for (const auto& mark : layout.marks)
    {
        g.setColour (Theme::ruler::ticks);

        if (! mark.major)
        {
            g.fillRect (mark.x, h - minorTickHeight, 1, minorTickHeight);
            continue;
        }

        g.fillRect (mark.x, h - majorTickHeight, 1, majorTickHeight);

        const juce::Rectangle<int> label (mark.x + labelGap, 0, labelBox, h - majorTickHeight);
        if (clip.getRight() <= mark.x || clip.getX() >= mark.x + labelReach (labelFont, mark.label))
            continue;

        g.setColour (Theme::ruler::text);
        g.drawText (mark.label, label.getX(), 0, label.getWidth(), label.getHeight(), juce::Justification::centredLeft, false);
    }

    if (layout.songStartX.has_value())
    {
        g.setColour (Theme::ruler::songStart);
        g.fillRect (*layout.songStartX, 0, 1, h);
    }

    g.setColour (Theme::ruler::frame);
    g.drawRect (0, 0, w, h, 1);
}
} // namespace corvane
