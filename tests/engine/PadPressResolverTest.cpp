#include "engine/PadPressResolver.h"
#include "model/ClipIdRegistry.h"
#include "model/LaunchpadController.h"
#include "model/SoundClip.h"
#include "model/Track.h"
#include "launchpad/LaunchpadRig.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{

struct Report
{
    LaunchpadButtonCode button;
    PageButton cell;
    Clip* clip = nullptr;
    double startOffset = -1.0;
};

/** A controller with 8 pages, one track of clips and a resolver whose reports are recorded. */
struct PadPressResolverTest : public ::testing::Test
{
    PadPressResolverTest()
    {
        sound.end = 1.0;
        track = tracks.addTrack();
        resolver.onClipPressed = [this] (const PadPress& p) { pressed.push_back ({ p.button, p.cell, p.clip, p.startOffset }); };
        resolver.onClipReleased = [this] (const PadPress& p) { released.push_back ({ p.button, p.cell, p.clip, p.startOffset }); };
        resolver.onPageChanged = [this] (int page) { pages.push_back (page); };
    }

    Clip* bind (double start, PageButton pad)
    {
        auto* clip = track->addClip (&sound, start);
        controller.getCell (pad)->addClip (clip);
        return clip;
    }

    void press (int x, int y)   { resolver.buttonPressed (LaunchpadButtonCode (x, y)); }
    void release (int x, int y) { resolver.buttonReleased (LaunchpadButtonCode (x, y)); }
    bool held (int x, int y) const { return controller.getState().isPressed (x, y); }

    SoundClip sound;
    ClipIdRegistry registry;
    TrackList tracks { &registry };
    Track* track = nullptr;
    LaunchpadController controller { registry };
    bool active = true;
    PadPressResolver resolver { controller, registry, [this] { return active; } };
    std::vector<Report> pressed, released;
    std::vector<int> pages;
};

TEST_F (PadPressResolverTest, ReleaseReportsTheCellAndClipOfItsPressAcrossAPageSwitch)
{
    auto* clip = bind (2.0, { 0, 3, 4 });
    bind (0.0, { 1, 3, 4 });

    press (3, 4);
    ASSERT_EQ (pressed.size(), 1u);
    EXPECT_EQ (pressed[0].button, LaunchpadButtonCode (3, 4));
    EXPECT_EQ (pressed[0].cell, PageButton (0, 3, 4));
    EXPECT_EQ (pressed[0].clip, clip);
    EXPECT_EQ (pressed[0].startOffset, 0.0);
    EXPECT_TRUE (held (3, 4));

    // The right column selects pages top down: (9, 7) is page 1.
    press (9, 7);
    release (9, 7);
    EXPECT_EQ (controller.getCurrentPage(), 1);
    EXPECT_EQ (pages, std::vector<int> { 1 });
    EXPECT_EQ (pressed.size(), 1u);
    EXPECT_TRUE (released.empty());
    EXPECT_FALSE (held (9, 7));

    release (3, 4);
    ASSERT_EQ (released.size(), 1u);
    EXPECT_EQ (released[0].cell, PageButton (0, 3, 4));
    EXPECT_EQ (released[0].clip, clip);
    EXPECT_FALSE (held (3, 4));
}

TEST_F (PadPressResolverTest, BadInputReportsNoClipAndNeverCrashes)
{
    auto* doomed = bind (1.0, { 0, 5, 5 });

    // An empty pad and a corner: reported with no clip, and so are their releases.
    for (auto [x, y] : { std::pair { 2, 2 }, std::pair { 0, 0 } })
    {
        pressed.clear();
        released.clear();
        press (x, y);
        release (x, y);
        ASSERT_EQ (pressed.size(), 1u) << x << "," << y;
        ASSERT_EQ (released.size(), 1u);
        EXPECT_EQ (pressed[0].clip, nullptr);
        EXPECT_EQ (released[0].clip, nullptr);
        EXPECT_EQ (released[0].cell.index, 10 * y + x);
    }

    // A release that was never pressed, and a page-select button of a page that does not exist
    // (the top row selects pages 8 to 15): nothing, though the held flag follows the button.
    pressed.clear();
    released.clear();
    release (6, 6);
    press (1, 9);
    EXPECT_TRUE (held (1, 9));
    release (1, 9);
    EXPECT_FALSE (held (1, 9));
    EXPECT_EQ (controller.getCurrentPage(), 0);
    EXPECT_TRUE (pressed.empty());
    EXPECT_TRUE (released.empty());
    EXPECT_TRUE (pages.empty());

    // The clip is deleted between press and release.
    press (5, 5);
    ASSERT_EQ (pressed.size(), 1u);
    EXPECT_EQ (pressed[0].clip, doomed);
    track->removeClip (doomed).reset();
    release (5, 5);
    ASSERT_EQ (released.size(), 1u);
    EXPECT_EQ (released[0].clip, nullptr);

    // Two presses without a release: one release reports, the next finds nothing.
    press (2, 3);
    press (2, 3);
    release (2, 3);
    release (2, 3);
    EXPECT_EQ (pressed.size(), 3u);
    EXPECT_EQ (released.size(), 2u);

    // Removing the current page moves the current page onto the new last page; a current page
    // past the end all the same (a stale state) resolves to nothing.
    controller.setCurrentPage (7);
    controller.removePage (7);
    EXPECT_EQ (controller.getCurrentPage(), 6);
    controller.getState().currentPage = 7;
    auto* onPageZero = bind (0.0, { 0, 4, 4 });
    press (4, 4);
    EXPECT_EQ (pressed.back().cell.page, 7);
    EXPECT_EQ (pressed.back().clip, nullptr);
    EXPECT_EQ (resolver.resolveClip ({ 0, 4, 4 }), onPageZero);
    EXPECT_EQ (resolver.resolveClip ({ -1, 4, 4 }), nullptr);
}

TEST_F (PadPressResolverTest, StoredActiveIndexIsClampedIntoThePadsClips)
{
    const PageButton pad { 0, 6, 2 };
    std::vector<Clip*> clips;
    for (double start : { 4.0, 1.0, 8.0 })
        clips.push_back (bind (start, pad));

    auto& stored = controller.getState().padClipState.pages[0][(size_t) PadClipState::entryIndex (6, 2)];

    struct Case { int storedIndex; Clip* expected; };
    const Case cases[] = { { 0, clips[1] }, { 2, clips[2] }, { 7, clips[2] }, { -3, clips[1] } }; // sorted by start

    for (const auto& c : cases)
    {
        stored = c.storedIndex;
        press (6, 2);
        release (6, 2);
        EXPECT_EQ (pressed.back().clip, c.expected) << c.storedIndex;
    }
}

TEST_F (PadPressResolverTest, InactiveResolverOnlyTracksHeldFlags)
{
    bind (0.0, { 0, 3, 3 });
    active = false;

    press (3, 3);
    press (9, 8);
    EXPECT_TRUE (held (3, 3));
    EXPECT_TRUE (held (9, 8));

    active = true; // the release of an ignored press still reports nothing
    release (3, 3);
    release (9, 8);
    EXPECT_FALSE (held (3, 3));
    EXPECT_TRUE (pressed.empty());
    EXPECT_TRUE (released.empty());
    EXPECT_TRUE (pages.empty());
}

class PadPressResolverDevice : public test::LaunchpadRigTest {};

TEST_F (PadPressResolverDevice, PressesOnTheLaunchpadReachTheResolver)
{
    LaunchpadSimulator pad (backend, LaunchpadModelTypes::mk2, false);
    auto manager = makeManager();
    test::finishScan (*manager);

    SoundClip sound;
    sound.end = 1.0;
    ClipIdRegistry registry;
    TrackList tracks { &registry };
    auto* clip = tracks.addTrack()->addClip (&sound, 0.0);

    LaunchpadController controller (registry);
    controller.getCell ({ 2, 7, 1 })->addClip (clip);
    controller.getDevice().attach (manager.get());
    ASSERT_TRUE (controller.getDevice().hasModel());

    std::vector<Clip*> presses;
    {
        PadPressResolver resolver (controller, registry, {});
        resolver.onClipPressed = [&] (const PadPress& p) { presses.push_back (p.clip); };

        // Page 2 from the right column, then the bound pad.
        ASSERT_TRUE (pad.press (9, 6));
        ASSERT_TRUE (pad.release (9, 6));
        ASSERT_TRUE (pad.press (7, 1));
        test::deliverPostedMessages();

        EXPECT_EQ (controller.getCurrentPage(), 2);
        EXPECT_EQ (presses, std::vector<Clip*> { clip });
        EXPECT_TRUE (controller.getState().isPressed (7, 1));
    }

    // The destroyed resolver has left the device.
    ASSERT_TRUE (pad.release (7, 1));
    ASSERT_TRUE (pad.press (7, 1));
    test::deliverPostedMessages();
    EXPECT_EQ (presses.size(), 1u);
}

} // namespace
} // namespace corvane
