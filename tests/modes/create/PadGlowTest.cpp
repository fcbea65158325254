#include "modes/create/PadGlow.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{

TEST (PadGlow, EnvelopeRisesOver66MsAndFadesQuadraticallyTo550)
{
    struct Case { float ms, level; };
    const Case cases[] = {
        { -5.0f, 0.0f }, { 0.0f, 0.0f }, { 33.0f, 0.5f }, { 65.9f, 0.998f }, { 66.0f, 1.0f },
        { 308.0f, 0.25f }, { 500.0f, 0.0107f }, { 549.9f, 0.0f }, { 550.0f, 0.0f }, { 5000.0f, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (PadGlow::levelAt (c.ms), c.level, 0.003f) << c.ms;
}

TEST (PadGlow, StartStopAndRestartUnderAnInjectedClock)
{
    std::uint32_t now = 0xfffffff0u;   // across the counter's wrap
    PadGlow glow ([&now] { return now; });
    int changes = 0;
    glow.onChange = [&] { ++changes; };

    const auto a = PadRef::at (0, 1, 1), b = PadRef::at (2, 8, 8), other = PadRef::at (0, 2, 1);
    EXPECT_EQ (glow.getGlowLevel (a), 0.0f);

    glow.start ({ a, b });
    EXPECT_EQ (changes, 1);
    now += 66;
    EXPECT_NEAR (glow.getGlowLevel (b), 1.0f, 1e-4f);
    EXPECT_EQ (glow.getGlowLevel (other), 0.0f);

    glow.timerCallback();   // a tick inside the glow only repaints
    EXPECT_EQ (changes, 2);
    EXPECT_TRUE (glow.isGlowing());

    // A restart ends the old pads at once and starts the new ones from 0.
    glow.start ({ other });
    EXPECT_EQ (changes, 4);
    EXPECT_EQ (glow.getGlowLevel (a), 0.0f);
    EXPECT_EQ (glow.getGlowLevel (other), 0.0f);
    now += 549;
    EXPECT_GT (glow.getGlowLevel (other), 0.0f);
    now += 1;
    glow.timerCallback();   // 550 ms: over
    EXPECT_FALSE (glow.isGlowing());
    EXPECT_TRUE (glow.getGlowingPads().empty());
    EXPECT_EQ (changes, 5);

    // An empty list ends a running glow and starts nothing; stop when idle tells nobody.
    glow.start ({ a });
    glow.start ({});
    EXPECT_FALSE (glow.isGlowing());
    EXPECT_EQ (changes, 7);
    glow.stop();
    EXPECT_EQ (changes, 7);
}

} // namespace
} // namespace corvane
