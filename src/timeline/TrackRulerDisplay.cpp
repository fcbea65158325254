#include "timeline/TrackRulerDisplay.h"

#include "timeline/TrackEditorBase.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

#include <array>
#include <cmath>

namespace corvane
{
namespace
{
constexpr std::array<double, 19> steps { 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600 };
constexpr int offscreenSlack = 40;
constexpr int majorTickHeight = 9;
constexpr int minorTickHeight = 4;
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

TrackRulerDisplay::TrackRulerDisplay (TrackEditorBase& e) : editor (e)
{
    setInterceptsMouseClicks (false, false);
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
    if (kind == (int) TrackChangeKind::zoomChanged || kind == (int) TrackChangeKind::scrollChanged)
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

void TrackRulerDisplay::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();

    g.fillAll (Theme::ruler::background);

    const auto layout = computeLayout();
    g.setFont (makeUiFont (5, 11.0f));

    for (const auto& mark : layout.marks)
    {
        g.setColour (Theme::ruler::ticks);

        if (! mark.major)
        {
            g.fillRect (mark.x, h - minorTickHeight, 1, minorTickHeight);
            continue;
        }

        g.fillRect (mark.x, h - majorTickHeight, 1, majorTickHeight);
        g.setColour (Theme::ruler::text);
        g.drawText (mark.label, mark.x + 3, 0, 90, h - majorTickHeight, juce::Justification::centredLeft, false);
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
