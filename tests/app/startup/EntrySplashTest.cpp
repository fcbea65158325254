/*
 * Checks the intro splash's timeline: when its fade starts for a given word length, how alpha
 * falls during the fade, how a click cuts the intro short, and that completion is reported once.
 * The fixture replaces the platform clock with its own `now`. Each test then calls `tick` by hand,
 * so timing depends only on the values the test sets.
 */
#include "app/startup/EntrySplash.h"
#include "platform/Platform.h"
#include "support/TestSupport.h"

namespace corvane
{
namespace
{
class EntrySplashTest : public test::TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // From here on, the splash reads the fixture's `now` instead of real time.
        platform::setClockOverride ([this] { return now; });
    }

    // Advances the clock in 16 ms ticks, as the timer would, until `until`.
    void runTo (EntrySplash& splash, double until)
    {
        // For example, with now at 1000 and until at 1040, ticks run at 1016 and 1032 and a last
        // one at exactly 1040.
        while (now + 16.0 <= until)
        {
            now += 16.0;
            splash.tick();
        }
        now = until;
        splash.tick();
    }

    // Times start at 1000, so expectations are written as 1000 plus an offset.
    double now = 1000.0;
};

TEST (EntrySplashTiming, FadeStartFollowsTheWordLength)
{
    struct Case { int characters; double fadeStart; };
    // The cases fit 1160 + 78 × (characters − 1) with a floor of 2090. Thirteen characters give
    // 1160 + 936 = 2096, while seven would give 1628 and are raised to 2090.
    const Case cases[] = { { 0, 2090.0 }, { 1, 2090.0 }, { 7, 2090.0 }, { 13, 2096.0 }, { 20, 300 + 540 + 78 * 19 + 320.0 } };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (EntrySplash::computeFadeStart (c.characters), c.fadeStart) << c.characters;
}

TEST_F (EntrySplashTest, FadesOutAfterTheIntroAndFinishesOnce)
{
    EntrySplash splash;
    splash.setSize (860, 560);
    int finished = 0;
    splash.onFinished = [&] { ++finished; };

    // At 2000 ms the default fade, starting at 2090, has not begun, so alpha is still full.
    runTo (splash, 1000.0 + 2000.0);
    EXPECT_EQ (finished, 0);
    EXPECT_FLOAT_EQ (splash.getAlpha(), 1.0f);

    // At 240 ms into the 480 ms fade, alpha is about halfway.
    runTo (splash, 1000.0 + 2090.0 + 240.0);
    EXPECT_EQ (finished, 0);
    EXPECT_NEAR (splash.getAlpha(), 0.5f, 0.01f);

    // 2600 ms is past 2090 + 480 = 2570, so the fade is over and onFinished has fired.
    runTo (splash, 1000.0 + 2600.0);
    EXPECT_EQ (finished, 1);
    EXPECT_TRUE (splash.isFinished());

    // Later ticks, paints and clicks change nothing.
    splash.tick();
    splash.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                        &splash, &splash, juce::Time(), {}, juce::Time(), 1, false));
    runTo (splash, 1000.0 + 4000.0);
    EXPECT_EQ (finished, 1);
    EXPECT_DOUBLE_EQ (splash.getFadeDuration(), 480.0);
}

TEST_F (EntrySplashTest, AClickEndsTheIntroWithAShortFade)
{
    for (const bool fadeOut : { true, false })
    {
        now = 1000.0;
        EntrySplash splash;
        if (! fadeOut)
            splash.disableFadeOut();
        double finishedAt = -1.0;
        splash.onFinished = [&] { finishedAt = now - 1000.0; };

        runTo (splash, 1000.0 + 500.0);
        splash.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                            &splash, &splash, juce::Time(), {}, juce::Time(), 1, false));
        // A click at 500 ms moves the fade start to the click and shortens the fade to 240 ms.
        EXPECT_DOUBLE_EQ (splash.getFadeStart(), 500.0);
        EXPECT_DOUBLE_EQ (splash.getFadeDuration(), 240.0);

        runTo (splash, 1000.0 + 900.0);
        if (fadeOut)
        {
            // 500 + 240 = 740, within one 16 ms tick.
            EXPECT_NEAR (finishedAt, 740.0, 16.0);
        }
        else
        {
            // With the fade disabled, completion comes on the first tick after the click, 500 +
            // 16, and alpha never drops.
            EXPECT_NEAR (finishedAt, 516.0, 0.5);   // the next tick
            EXPECT_FLOAT_EQ (splash.getAlpha(), 1.0f);
        }
    }
}

TEST_F (EntrySplashTest, ShowsTheStatusLineAndPaintsAtEveryStage)
{
    EntrySplash splash;
    splash.disableFadeOut();
    splash.setSize (860, 560);
    splash.setStatusText ("Loading Demo...");
    EXPECT_EQ (splash.getStatusText(), "Loading Demo...");

    // Early frames show no letters; the word is in place once the intro has run.
    now = 1000.0 + 100.0;
    const auto early = test::paintComponent (splash);
    now = 1000.0 + 2000.0;
    const auto late = test::paintComponent (splash);

    auto brightness = [] (const juce::Image& image)
    {
        double sum = 0.0;
        // Brightness is summed over a 200 × 80 area in the middle of the 860 × 560 splash, where
        // the word appears.
        for (int y = 200; y < 280; ++y)
            for (int x = 330; x < 530; ++x)
                sum += image.getPixelAt (x, y).getBrightness();
        return sum;
    };
    EXPECT_GT (brightness (late), brightness (early) * 2.0);
    test::saveImageAsPng (late, juce::File ("/tmp/corvane-startup/splash-frame.png"));
}

} // namespace
} // namespace corvane
