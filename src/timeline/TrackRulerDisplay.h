#pragma once
#include "actions/editor/TrackChange.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

namespace corvane
{
class TrackEditorBase;

/** Minutes and seconds of a ruler label: "m:ss", or "m:ss.hh" with a sub-second step; a time
    below -0.005 s gets a leading "-". */
juce::String formatRulerTime (double seconds, bool subSecond);

/** The 22 px time ruler above a track display: labelled major ticks, minor ticks and the line at
    the song start, following the editor's zoom and horizontal scroll. It only draws. */
class TrackRulerDisplay : public juce::Component,
                          public TrackChangeListener
{
public:
    static constexpr int height = 22;
    static constexpr int minStepPixels = 56;

    explicit TrackRulerDisplay (TrackEditorBase& editor);
    ~TrackRulerDisplay() override;

    /** The first step of the table at least 56 px wide at pps pixels per second; 3600 when none. */
    static double chooseStep (double pixelsPerSecond);

    /** Everything a paint draws, for tests: ticks and labels in ruler pixels. */
    struct Mark
    {
        int x = 0;
        bool major = false;
        juce::String label; // major ticks inside the ruler only
    };
    struct Layout
    {
        double step = 0.0;
        std::vector<Mark> marks;
        std::optional<int> songStartX;
    };
    Layout computeLayout() const;

    void paint (juce::Graphics&) override;
    void trackEditorChanged (int kind) override;

private:
    /** Draws the ruler; labels wholly outside the clip are skipped. */
    void paintLayout (juce::Graphics& g, const Layout& layout) const;
    /** The ruler as it stands now, with the marks' offset from the lane x they were laid out at. */
    struct Picture
    {
        int width = 0, height = 0, left = 0, right = 0;
        double pps = 0.0, offset = 0.0;
        Layout layout;
    };
    Picture currentPicture (const Layout& layout) const;

    TrackEditorBase& editor;
    const juce::Font labelFont;

    // What the ruler last painted, kept while only the scroll changes: a view following the
    // playhead moves it and paints the columns that came into view and the marks that changed.
    juce::Image picture;
    Picture painted;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrackRulerDisplay)
};
} // namespace corvane
