#include "ClipLightTestHelpers.h"
#include "model/SoundClip.h"
#include "support/PictureChecks.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace corvane
{
namespace
{
// Lit, unlit, missing, selected, narrow and long lights with waveforms under them, on two
// lanes wider than the view once zoomed in.
struct LanePictures : test::ClipLightViewFixture
{
    LanePictures() : test::ClipLightViewFixture (2)
    {
        auto* red = addLitEffect ("Kick flash", juce::Colours::red);
        auto* blue = addLitEffect ("Blue wave", juce::Colour (0xff3060ff));
        auto* violet = addLitEffect ("Violet sweep", juce::Colour (0xff9040ff));

        for (int i = 0; i < 6; ++i)
            add (0, i * 1.1, 0.8, i % 2 == 0 ? red : nullptr)->lightLength = 2.4;
        add (0, 7.0, 9.0, blue);
        add (0, 16.5, 0.05, violet);
        selected = add (0, 17.0, 3.0, violet);
        missing = add (0, 21.0, 4.0);
        makeMissing (*missing);

        add (1, 0.3, 14.0, blue);
        add (1, 15.0, 2.0);
        add (1, 18.0, 6.0, red);

        editor.getView().updateContentLength();
        display->invalidateLayouts();
        select ({ selected });
    }

    Clip* add (int trackIndex, double start, double length, LightEffect* effect = nullptr)
    {
        return addClipOf (audio, trackIndex, start, length, effect);
    }

    // What the window shows: the lane drawn through its kept picture.
    static juce::Image shown (ClipLightLaneDisplay& lane)
    {
        juce::Image image (juce::Image::RGB, lane.getWidth(), lane.getHeight(), true);
        juce::Graphics g (image);
        lane.getCachedComponentImage()->paint (g);
        return image;
    }

    std::shared_ptr<AudioFileData> audio = test::makeToneAudio (40.0);
    Clip* selected = nullptr;
    Clip* missing = nullptr;
};

// The renderer smooths a curve a little differently a few pixels further along: a moved picture
// may differ from a fresh paint by some levels at single pixels of a corner or a stem's dot, as
// the same shape drawn elsewhere does. A stale or missing area shows as a run of pixels.
testing::AssertionResult looksTheSame (const juce::Image& shown, const juce::Image& painted)
{
    for (int x = 0; x < shown.getWidth(); ++x)
    {
        int differing = 0;
        for (int y = 0; y < shown.getHeight(); ++y)
        {
            const auto p = shown.getPixelAt (x, y), q = painted.getPixelAt (x, y);
            const int d = std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                      std::abs (p.getBlue() - q.getBlue()) });
            if (d > 32)
                return testing::AssertionFailure() << "pixel " << x << ", " << y << " differs by " << d;
            if (d > 2 && ++differing > 6)
                return testing::AssertionFailure() << "column " << x << " differs in more than 6 pixels";
        }
    }
    return testing::AssertionSuccess();
}

struct Step
{
    double scrollBy;
    std::function<void (LanePictures&)> change; // made in the same frame as the scroll
};
} // namespace

// A view following the playhead scrolls the lanes a few pixels a frame: the lane moves what it
// painted and paints only what came into view, which must look just as a whole paint does,
// across clip and light edges, the song start, jumps, and edits made between frames.
TEST (ClipLightLanePicture, ScrollingShowsWhatAWholePaintShows)
{
    const struct
    {
        const char* name;
        double zoom, scroll;
    } views[] = {
        { "song start in view", 1.0, -90.0 },
        { "zoomed in, waveform from the samples", 4.7, 300.0 },
        { "zoomed in at an odd scroll", 2.3, 61.7 },
    };

    std::vector<Step> steps {
        { 3.0, nullptr },
        { 1.0, nullptr },
        { 7.0, nullptr },
        { 40.0, nullptr },
        { -5.0, nullptr },
        { 2.0, [] (LanePictures& f) { f.select ({ f.missing }); } },
        { 4.0, [] (LanePictures& f) { f.missing->setLightContent (f.selected->getLightEffect()); f.display->invalidateLayouts(); } },
        { 3.0, [] (LanePictures& f) { f.editor.setCursor (f.track (0), 9.0); } },
        { 0.3, nullptr },   // below a pixel: the lane paints at whole pixels
        { 0.4, nullptr },
        { 5000.0, nullptr },
        { -4990.0, nullptr },
        { 6.0, nullptr },
    };
    // A playing song: a run of frames, each a few pixels on.
    for (int frame = 0; frame < 40; ++frame)
        steps.push_back ({ 1.0 + frame % 5, nullptr });

    for (const auto& view : views)
    {
        LanePictures f;
        f.editor.getView().setZoom (view.zoom);
        f.editor.getView().setScrollX (view.scroll);

        for (int t = 0; t < 2; ++t)
        {
            auto& lane = f.lane (t);
            ASSERT_NE (lane.getCachedComponentImage(), nullptr);
            EXPECT_EQ (test::largestDifference (LanePictures::shown (lane), test::paintComponent (lane)), 0) << view.name;
        }

        int index = 0;
        for (const auto& step : steps)
        {
            if (step.change != nullptr)
                step.change (f);
            f.editor.getView().setScrollX (f.editor.getView().getScrollX() + step.scrollBy);

            for (int t = 0; t < 2; ++t)
            {
                auto& lane = f.lane (t);
                EXPECT_TRUE (looksTheSame (LanePictures::shown (lane), test::paintComponent (lane)))
                    << view.name << ", step " << index << ", lane " << t;
            }
            ++index;
        }
    }
}
} // namespace corvane
