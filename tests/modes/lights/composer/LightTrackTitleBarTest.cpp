/*
 * Checks the light track title bar's layout and mouse handling, with a fake palette strip plugged
 * into it. The fixture builds a 400 by 32 bar and hands it a FakeStrip that records each call the
 * bar makes. It also predicts breadcrumb entry widths from the same font measure the bar uses. The
 * tests read the bar's public boxes after resizes and after setting an effect and chain. They then
 * send mouse events and clicks to see which callbacks fire, which tooltips show and what text the
 * duration box and badge carry.
 */
#include "modes/lights/composer/LightTrackTitleBar.h"

#include "../../../actions/light/LightEffectTestHelpers.h"
#include "../../../timeline/TrackViewTestHelpers.h"
#include "model/LightEffect.h"
#include "ui/Typography.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvane
{
namespace
{
// Stands in for the page's palette strip: the members the bar wires.
struct FakeStrip : juce::Component
{
    void makeCompact() { compact = true; }
    void disableSelection() { selection = false; }
    void setEffect (LightEffect* e) { effect = e; ++effectsGiven; }
    void rebuildSlots() { ++rebuilds; }

    // The bar fills these in when the strip is plugged in. The tests call them directly to play an
    // edit and check that it reaches the bar's own callbacks.
    std::function<void (const juce::Array<PaletteSlot>&)> onPaletteEdited;
    std::function<void()> onPaletteChanged;
    // Both start at the opposite of what the bar should set, so the first test can see that the
    // bar called makeCompact and disableSelection.
    bool compact = false, selection = true;
    LightEffect* effect = nullptr;
    // The counters tell a repeated call from a skipped one. effectsGiven is already 1 after
    // plugging in, because the bar passes its current effect, which is null then.
    int effectsGiven = 0, rebuilds = 0;
};

struct TitleFixture : test::LightEffectFixture
{
    // The strip is plugged in before setBounds, so the first layout already places it. A raw
    // pointer is kept because ownership moves into the bar.
    TitleFixture()
    {
        auto strip = std::make_unique<FakeStrip>();
        fake = strip.get();
        bar.setPaletteStrip (std::move (strip));
        bar.setBounds (0, 0, 400, 32);
    }

    // Expected entry width is 36 for an unnamed effect. Otherwise it is the name's text width in
    // the UI font at size 13, rounded up, capped at 120, plus 42. The font's first argument is 0
    // when open and 5 otherwise. For example, a name measuring 57.3 px gives 58 + 42 = 100, and
    // any long name gives 162.
    int entryWidth (const juce::String& name, bool open) const
    {
        if (name.isEmpty())
            return 36;
        return std::min ((int) std::ceil (getTextWidth (makeUiFont (open ? 0 : 5, 13.0f), name)), 120) + 42;
    }

    LightTrackTitleBar bar;
    FakeStrip* fake = nullptr;
};

TEST (LightTrackTitleBar, ThePaletteStripTakesTheRightAndHidesWhenNarrow)
{
    TitleFixture f;
    EXPECT_TRUE (f.fake->compact);
    EXPECT_FALSE (f.fake->selection);

    // 400 px: duration 122, strip 182 at the right, 12 px gap, a breadcrumb box of 60.
    EXPECT_EQ (f.bar.durationBox, juce::Rectangle<int> (12, 0, 122, 32));
    // Traced at 400: duration x 12..134, breadcrumb 134..194, a 12 px gap to the strip at
    // 206..388, and 12 px left at the right edge.
    EXPECT_TRUE (f.fake->isVisible());
    EXPECT_EQ (f.fake->getBounds(), juce::Rectangle<int> (206, 0, 182, 32));
    EXPECT_EQ (f.bar.breadcrumbBox, juce::Rectangle<int> (134, 0, 60, 32));

    // Narrower than 24 + 122 + 72 + 90: no strip.
    f.bar.setSize (307, 32);
    // At 307, one short of the 308 sum, the strip hides. The next width shows that 308 is exactly
    // enough.
    EXPECT_FALSE (f.fake->isVisible());
    f.bar.setSize (308, 32);
    EXPECT_TRUE (f.fake->isVisible());

    // Its edits reach the bar's callbacks, the palette from before the edit included.
    juce::Array<PaletteSlot> received;
    int changes = 0;
    f.bar.onPaletteEditFinished = [&received] (const juce::Array<PaletteSlot>& before) { received = before; };
    f.bar.onPaletteChanged = [&changes] { ++changes; };
    juce::Array<PaletteSlot> before;
    before.add (PaletteSlot {});
    // The fake plays the strip reporting an edit with a one-slot earlier palette. A received size
    // of 1 shows the array reaches onPaletteEditFinished.
    f.fake->onPaletteEdited (before);
    f.fake->onPaletteChanged();
    EXPECT_EQ (received.size(), 1);
    EXPECT_EQ (changes, 1);

    // The effect goes to the strip once per change; refresh rebuilds its slots.
    auto* effect = f.addEffect ("Pulse");
    f.bar.setEffect (effect);
    // Setting the same effect again must not reach the strip a second time; the count of 2 below
    // checks this.
    f.bar.setEffect (effect);
    EXPECT_EQ (f.fake->effect, effect);
    EXPECT_EQ (f.fake->effectsGiven, 2);   // once when plugged in (none), once for the effect
    // refresh must rebuild the strip's slots exactly once.
    f.bar.refresh();
    EXPECT_EQ (f.fake->rebuilds, 1);
}

TEST (LightTrackTitleBar, TheBreadcrumbShowsTheChainEndingWithTheOpenEffect)
{
    TitleFixture f;
    f.bar.setSize (1000, 32);
    auto* outer = f.addEffect ("Outer");
    auto* sub = f.addSub (*outer, "Inner");
    f.bar.setEffect (sub);
    // The chain runs outermost first and ends with the open effect. 1000 px leaves room for every
    // entry, so no ellipsis is drawn.
    f.bar.setChain ({ outer, sub });

    ASSERT_EQ (f.bar.entries.size(), 2u);
    EXPECT_EQ (f.bar.entries[0].chainIndex, 0);
    // Only the last entry, the open one, is measured with open set to true.
    EXPECT_EQ (f.bar.entries[0].box.getWidth(), f.entryWidth ("Outer", false));
    EXPECT_EQ (f.bar.entries[1].box.getWidth(), f.entryWidth ("Inner", true));
    EXPECT_EQ (f.bar.separators.size(), 1u);
    EXPECT_TRUE (f.bar.ellipsisBox.isEmpty());
    EXPECT_EQ (f.bar.getBadgeText(), "SUB-EFFECT");
    EXPECT_EQ (f.bar.backBox.getWidth(), 26);
    // Spacing traced from the checks: back box 26 wide, first entry 34 right of the back box's
    // left edge, 12 between entries for the separator, 8 before the badge. Each well is a 24 px
    // square, 6 in from its entry's left and 4 down in the 32 px bar.
    EXPECT_EQ (f.bar.entries[0].box.getX(), f.bar.backBox.getX() + 34);
    EXPECT_EQ (f.bar.entries[1].box.getX(), f.bar.entries[0].box.getRight() + 12);
    EXPECT_EQ (f.bar.badgeBox.getX(), f.bar.entries[1].box.getRight() + 8);
    EXPECT_EQ (f.bar.entries[0].well, juce::Rectangle<int> (f.bar.entries[0].box.getX() + 6, 4, 24, 24));

    // Centred on the bar when it fits.
    const int U = f.bar.badgeBox.getRight() - f.bar.backBox.getX();
    // U spans from the back button to the badge. Its midpoint lying within a pixel of 500 shows
    // the group is centred in the 1000 px bar.
    EXPECT_NEAR (f.bar.backBox.getX() + U / 2, 500, 1);

    // The open effect is never a target; the others and the back button are.
    std::vector<int> opened;
    int backs = 0;
    f.bar.onOpenChainEntry = [&opened] (int i) { opened.push_back (i); };
    f.bar.onBack = [&backs] { ++backs; };
    test::MouseDriver mouse (f.bar);
    const auto centreOf = [] (juce::Rectangle<int> r) { return r.getCentre().toFloat(); };

    // entryAt gives -1 over the open entry, so it neither hovers nor opens.
    EXPECT_EQ (f.bar.entryAt (f.bar.entries[1].box.getCentre()), -1);
    f.bar.mouseMove (mouse.event (centreOf (f.bar.entries[1].box), 0, false));
    EXPECT_EQ (f.bar.hoveredIndex, -1);
    f.bar.mouseMove (mouse.event (centreOf (f.bar.entries[0].box), 0, false));
    EXPECT_EQ (f.bar.hoveredIndex, 0);
    // The clicks are at y 16, the bar's vertical middle. The open entry's click is ignored, the
    // first entry reports index 0, and the back button calls onBack once.
    mouse.click (centreOf (f.bar.entries[1].box).x, 16.0f);
    mouse.click (centreOf (f.bar.entries[0].box).x, 16.0f);
    mouse.click (centreOf (f.bar.backBox).x, 16.0f);
    EXPECT_EQ (opened, std::vector<int> ({ 0 }));
    EXPECT_EQ (backs, 1);

    // Tooltips by area.
    EXPECT_EQ (f.bar.tooltipAt (f.bar.backBox.getCentre()), "Back to the effect you came from");
    EXPECT_EQ (f.bar.tooltipAt (f.bar.entries[0].box.getCentre()), "Open this effect");
    EXPECT_TRUE (f.bar.tooltipAt (f.bar.badgeBox.getCentre()).startsWith ("You are inside a sub-effect."));
    // The open entry has no tooltip, which matches it not being a target.
    EXPECT_EQ (f.bar.tooltipAt (f.bar.entries[1].box.getCentre()), "");
}

TEST (LightTrackTitleBar, ALongChainKeepsTheOpenEffectAndReplacesTheFrontByAnEllipsis)
{
    TitleFixture f;
    f.bar.setSize (700, 32);
    std::vector<LightEffect*> chain;
    for (int i = 0; i < 5; ++i)
        chain.push_back (f.addEffect ("A very long effect name number " + juce::String (i)));
    chain.push_back (f.addEffect (""));   // shown by its thumbnail alone
    f.bar.setEffect (chain.back());
    // Six entries of up to 162 px cannot fit in 700, so the front entries give way to an ellipsis.
    // The last entry, chain index 5, stays.
    f.bar.setChain (chain);

    ASSERT_FALSE (f.bar.entries.empty());
    EXPECT_EQ (f.bar.entries.back().chainIndex, 5);
    // 36 is what the fixture's entryWidth gives an empty name.
    EXPECT_EQ (f.bar.entries.back().box.getWidth(), 36);
    EXPECT_GT (f.bar.entries.front().chainIndex, 0);
    EXPECT_FALSE (f.bar.ellipsisBox.isEmpty());
    EXPECT_EQ (f.bar.getBadgeText(), "LIBRARY EFFECT");
    for (auto& entry : f.bar.entries)
        EXPECT_LE (entry.box.getWidth(), 162);

    // Everything fits in the breadcrumb box.
    EXPECT_GE (f.bar.backBox.getX(), f.bar.breadcrumbBox.getX());
    EXPECT_LE (f.bar.badgeBox.getRight(), f.bar.breadcrumbBox.getRight());

    // Too narrow even for the open effect: laid out from it alone, running past the box.
    f.bar.setSize (330, 32);
    // entries is not left empty: the open effect alone remains.
    ASSERT_EQ (f.bar.entries.size(), 1u);
    EXPECT_EQ (f.bar.entries[0].chainIndex, 5);
}

TEST (LightTrackTitleBar, TheDurationReadsTheSyncedClipAndClickingItShowsTheClip)
{
    TitleFixture f;
    auto* effect = f.addEffect ("Pulse");
    f.bar.setEffect (effect);
    // With no synced clip, the text shows the effect's own length, which is 2.00 s for the
    // helper's effect. A click on it calls nothing.
    EXPECT_EQ (f.bar.getDurationText(), "Duration: 2.00 s");
    // {30, 16} lies inside the duration box, which spans x 12 to 134.
    EXPECT_TRUE (f.bar.tooltipAt ({ 30, 16 }).startsWith ("The effect's own length."));

    int shown = 0;
    f.bar.onShowSyncedClip = [&shown] { ++shown; };
    test::MouseDriver mouse (f.bar);
    mouse.click (30.0f, 16.0f);
    EXPECT_EQ (shown, 0);

    // Writing syncedClipLength directly switches the text to the clip's length with two decimals.
    // From then on, clicks reach onShowSyncedClip.
    f.bar.syncedClipLength = 3.5;
    EXPECT_EQ (f.bar.getDurationText(), "Clip length: 3.50 s");
    EXPECT_TRUE (f.bar.tooltipAt ({ 30, 16 }).startsWith ("Plays stretched to the length of the selected light"));
    mouse.click (30.0f, 16.0f);
    EXPECT_EQ (shown, 1);

    // Clearing the effect also empties the chain and removes the duration tooltip.
    f.bar.setEffect (nullptr);
    EXPECT_EQ (f.bar.tooltipAt ({ 30, 16 }), "");
    EXPECT_TRUE (f.bar.chain.empty());
}
} // namespace
} // namespace corvane
