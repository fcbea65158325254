#include "TrackViewTestHelpers.h"
#include "support/PictureChecks.h"
#include "support/TestSupport.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{
using test::DisplayFixture;

TEST (TrackPlayhead, DrawsAtThePositionOnlyWhileShownAndLetsEveryPressThrough)
{
    DisplayFixture f (2);
    auto& playhead = f.display->getPlayhead();
    EXPECT_FALSE (playhead.isShown());
    EXPECT_DOUBLE_EQ (playhead.getPosition(), -1.0);

    // Presses anywhere over the lanes reach the lanes under the line.
    f.display->setVisible (true);
    EXPECT_EQ (f.display->getComponentAt (juce::Point<int> (300, 50)), &f.lane (0));
    EXPECT_FALSE (playhead.hitTest (0, 0));

    const auto column = [&] (const juce::Image& image, int x) { return image.getPixelAt (x, 40); };
    playhead.setPosition (2.0);
    EXPECT_EQ (column (test::paintComponent (playhead), 120).getAlpha(), 0);   // hidden

    playhead.setShown (true);
    playhead.setPosition (2.0);
    auto image = test::paintComponent (playhead);
    EXPECT_EQ (column (image, 119).getAlpha(), 0);
    EXPECT_EQ (column (image, 120), Theme::playhead::line);
    EXPECT_EQ (column (image, 121), Theme::playhead::line);
    EXPECT_EQ (column (image, 122).getAlpha(), 0);

    // The painted x uses the scroll rounded to a whole pixel.
    f.view().setScrollX (30.4);
    EXPECT_EQ (playhead.getLineX(), 90);
    f.view().setZoom (2.0);
    EXPECT_EQ (playhead.getLineX(), 240 - (int) std::round (f.view().getScrollX()));

    playhead.setShown (false);
    EXPECT_EQ (column (test::paintComponent (playhead), 90).getAlpha(), 0);
}

TEST (TrackPlayhead, AMovingLineRepaintsOnlyTheStripItCrossed)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();
    DisplayFixture f (3);
    juce::Component window;
    window.setOpaque (true);
    window.setBounds (0, 0, DisplayFixture::width, 560);
    window.addAndMakeVisible (*f.display);
    test::PaintRecorder recorder;
    recorder.setBounds (window.getLocalBounds());
    window.addAndMakeVisible (recorder);
    window.addToDesktop (0);
    window.setVisible (true);

    auto& playhead = f.display->getPlayhead();
    const auto report = [&] (double seconds)
    {
        // As the track tab passes on every playback report.
        playhead.setShown (true);
        playhead.setPosition (seconds);
    };

    // The window's first paints settle before the line starts moving.
    ASSERT_TRUE (test::pumpUntil ([&] { return recorder.paints > 0; }));
    for (int quiet = 0; quiet < 3;)
    {
        const int before = recorder.paints;
        test::pumpMessages (100);
        quiet = recorder.paints == before ? quiet + 1 : 0;
    }

    report (1.0);
    ASSERT_TRUE (test::pumpUntil ([&] { return recorder.paints > 0; }));
    test::pumpMessages (100);
    ASSERT_EQ (playhead.getLineX(), 60);

    // 0.1 s on: the line moves 6 px (from x 60 to 66 of the lanes, which start at 180). A busy
    // display server can still send a late expose of the whole window: a move whose paint is
    // wider is tried again, since a line that repaints too much does so on every move.
    juce::Rectangle<int> painted;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        const int from = playhead.getLineX();
        recorder.reset();
        report (1.1 + 0.1 * attempt);
        ASSERT_TRUE (test::pumpUntil ([&] { return recorder.paints > 0; }));
        test::pumpMessages (30);
        ASSERT_EQ (playhead.getLineX(), from + 6);
        painted = recorder.painted;
        if (juce::Rectangle<int> (180 + from - 4, 0, 6 + 8, 336).contains (painted))
            break;
    }
    const int to = playhead.getLineX();
    EXPECT_TRUE (juce::Rectangle<int> (180 + to - 6 - 4, 0, 6 + 8, 336).contains (painted)) << painted.toString();

    // Reports that leave the line on its pixel (as most do at 60 px a second) paint nothing;
    // tried again after a late expose, as above.
    const double at = playhead.getPosition();
    int paints = 0;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        recorder.reset();
        for (int step = 1; step <= 5; ++step)
        {
            report (at + 0.001 * step);   // 0.06 px a step
            test::pumpMessages (20);
        }
        ASSERT_EQ (playhead.getLineX(), to);
        paints = recorder.paints;
        if (paints == 0)
            break;
    }
    EXPECT_EQ (paints, 0);

    // Stopping repaints the whole playhead once; tried again after a late expose, as above.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        if (attempt > 0)
        {
            recorder.reset();
            playhead.setShown (true);
            ASSERT_TRUE (test::pumpUntil ([&] { return recorder.paints > 0; }));
            test::pumpMessages (30);
        }

        recorder.reset();
        playhead.setShown (false);
        ASSERT_TRUE (test::pumpUntil ([&] { return recorder.paints > 0; }));
        test::pumpMessages (30);
        if (recorder.painted == playhead.getBounds())
            break;
    }
    EXPECT_EQ (recorder.painted, playhead.getBounds());

    window.removeFromDesktop();
    window.removeChildComponent (f.display.get());
}
} // namespace
} // namespace corvane
