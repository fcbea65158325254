/*
 * Tests the light track tab: its starting view state and layout, read-only mode, pinch zoom, the
 * parameters popup, snapping to a pinned end, and the preview playhead. Most tests use a
 * ComposerFixture. The first builds a tab by hand from a new effect, a project and a drag payload
 * to see the defaults it starts with. The layout stacks a 54 px top bar, a 22 px ruler and the
 * track display below them.
 */
#include "ComposerTestHelpers.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{
using test::ComposerFixture;
using test::ComposerServicesRecorder;

TEST (LightTrackTab, ANewTabStartsAtZoomEightWithSnappingAndItsLayout)
{
    test::LightEffectFixture f;
    auto* effect = f.addEffect ("Fresh");
    LightDragPayload payload;
    LightTrackTab tab (*effect, f.project, payload);
    // With a 1400 × 500 tab, the display gets 500 − 54 − 22 = 424 px starting at y = 76.
    tab.setBounds (0, 0, 1400, 500);
    auto& editor = tab.getLightEditor();

    EXPECT_DOUBLE_EQ (editor.getView().getZoom(), 8.0);
    EXPECT_DOUBLE_EQ (editor.getView().getScrollX(), 0.0);
    EXPECT_TRUE (editor.getSavedState().snapToClips);
    EXPECT_EQ (editor.getMode(), (int) AppMode::lights);
    EXPECT_EQ (tab.getTopBarHeight(), 54);
    EXPECT_EQ (&tab.getTrackEditor(), &editor);
    EXPECT_NE (tab.getScrollAnimator(), nullptr);

    EXPECT_EQ (tab.getTopBar().getBounds(), juce::Rectangle<int> (0, 0, 1400, 54));
    EXPECT_EQ (tab.getRuler().getBounds(), juce::Rectangle<int> (0, 54, 1400, 22));
    EXPECT_EQ (tab.getDisplay().getBounds(), juce::Rectangle<int> (0, 76, 1400, 424));
    // The end marker shares the ruler's band but spans only the lane columns, x 180 to 1316, the
    // same span the row's lane uses below.
    EXPECT_EQ (tab.getEndMarker().getBounds(), juce::Rectangle<int> (180, 54, 1136, 22));

    // The composer's rows: 88 px with the blend column, "Add Track" and no cut tool.
    auto* row = tab.getDisplay().getLightRow (0);
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->getHeight(), 88);
    // The lane starts after a 180 px header column; 1400 − 180 − 1136 leaves 84 px on the right,
    // the same width the row tests lay the blend extras in.
    EXPECT_EQ (row->getLightLane().getBounds(), juce::Rectangle<int> (180, 0, 1136, 88));
    EXPECT_TRUE (row->getBlendDropdown().isVisible());
    EXPECT_TRUE (tab.getDisplay().getAddTrackButton().isVisible());
}

TEST (LightTrackTab, ReadOnlyShowsOnlyTheTopBar)
{
    ComposerFixture f;
    f.tab->setReadOnly (true);
    EXPECT_TRUE (f.tab->getTopBar().isReadOnly());
    EXPECT_FALSE (f.tab->getRuler().isVisible());
    EXPECT_FALSE (f.tab->getDisplay().isVisible());
    EXPECT_FALSE (f.tab->getEndMarker().isVisible());

    f.tab->setReadOnly (false);
    EXPECT_FALSE (f.tab->getTopBar().isReadOnly());
    EXPECT_TRUE (f.tab->getRuler().isVisible());
    EXPECT_TRUE (f.tab->getDisplay().isVisible());
    EXPECT_TRUE (f.tab->getEndMarker().isVisible());
    // Shown again, the fixture's display is 444 px tall, so the fixture tab is 76 + 444 = 520 px
    // high.
    EXPECT_EQ (f.tab->getDisplay().getBounds(), juce::Rectangle<int> (0, 76, ComposerFixture::width, 444));
}

TEST (LightTrackTab, PinchZoomsAroundThePointer)
{
    ComposerFixture f;
    const double before = f.view().getZoom();
    test::MouseDriver mouse (*f.tab);
    // A factor of 1.25 multiplies the current zoom; the pointer position is passed as the point to
    // zoom around.
    f.tab->mouseMagnify (mouse.event ({ 500.0f, 200.0f }, 0, false), 1.25f);
    EXPECT_NEAR (f.view().getZoom(), before * 1.25, 1e-9);

    // A zero factor is ignored instead of setting the zoom to zero.
    f.tab->mouseMagnify (mouse.event ({ 500.0f, 200.0f }, 0, false), 0.0f);
    EXPECT_NEAR (f.view().getZoom(), before * 1.25, 1e-9);
}

TEST (LightTrackTab, ParametersOpenOnlyForPlacementsStartingExactlyThere)
{
    ComposerFixture f;
    ComposerServicesRecorder services;
    auto* sub = f.subEffect();
    // Placements: a on track 0 from 2.0, b on track 2 from 2.5, and a frame on track 1 from 0.0,
    // each 1.0 long.
    auto* a = f.place (0, sub, 2.0, 1.0);
    auto* b = f.place (2, sub, 2.5, 1.0);
    f.place (1, f.frame(), 0.0, 1.0);

    // 2.1 falls inside a but not at its start, and no placement starts at 2.0 on track 7, so
    // neither call opens a popup.
    f.tab->showParametersAt ({ { 0, 2.1 } });
    f.tab->showParametersAt ({ { 1, 0.0 } });   // a frame first: nothing to edit
    f.tab->showParametersAt ({ { 7, 2.0 } });
    EXPECT_TRUE (services.popups.empty());

    // (0, 2.0) hits a and (2, 2.5) hits b, while (2, 3.0) lies inside b, which spans 2.5 to 3.5,
    // and adds nothing. One popup collects both and is anchored at a's parameters badge on lane 0.
    f.tab->showParametersAt ({ { 0, 2.0 }, { 2, 2.5 }, { 2, 3.0 } });
    ASSERT_EQ (services.popups.size(), 1u);
    EXPECT_EQ (services.popups[0].placements, std::vector<LightClip*> ({ a, b }));
    EXPECT_EQ (services.popups[0].anchor, f.lane (0).parametersBadgeBounds (*a).toNearestInt());
}

TEST (LightTrackTab, APinnedEndIsASnapTarget)
{
    ComposerFixture f (1);
    auto* p = f.place (0, f.frame(), 0.0, 1.0);
    auto& snapper = f.editor().getSnapper();
    // The moving set holds p, the item being snapped.
    const TrackSnapper::ItemSet moving { p };

    // Nothing lies near 5.1, so it stays as it is. Once the end is pinned at 5.0, the 0.1 gap
    // snaps to it, while 6.0, a full 1.0 away, stays out of range.
    EXPECT_DOUBLE_EQ (snapper.snapTime (5.1, moving), 5.1);
    f.edited->setPinnedEnd (5.0);
    EXPECT_DOUBLE_EQ (snapper.snapTime (5.1, moving), 5.0);
    EXPECT_DOUBLE_EQ (snapper.snapTime (6.0, moving), 6.0);
}

TEST (LightTrackTab, ThePreviewPlayheadAndTheSyncedClipReachTheViews)
{
    ComposerFixture f;
    f.tab->showPreviewPlayhead (true, 1.5);
    EXPECT_TRUE (f.tab->getDisplay().getPlayhead().isShown());
    EXPECT_DOUBLE_EQ (f.tab->getDisplay().getPlayhead().getPosition(), 1.5);
    f.tab->showPreviewPlayhead (false, 0.0);
    EXPECT_FALSE (f.tab->getDisplay().getPlayhead().isShown());

    int changes = 0;
    // The end marker must be told exactly once when the synced clip length changes.
    f.tab->getEndMarker().onChanged = [&changes] { ++changes; };
    f.tab->setSyncedClipLength (3.5);
    EXPECT_EQ (f.editor().syncedClipLength, std::optional<double> (3.5));
    EXPECT_EQ (changes, 1);
}
} // namespace
} // namespace corvane
