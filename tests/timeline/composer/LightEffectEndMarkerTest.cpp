#include "ComposerTestHelpers.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{
using test::ComposerFixture;
using test::MouseDriver;

// At 60 px per second, scrolled to 0: the marker's x of time t is 60 t.
struct MarkerFixture : ComposerFixture
{
    MarkerFixture() : ComposerFixture (2)
    {
        last = place (0, frame(), 2.0, 2.0);   // the content ends at 4.0 s
        edited->setPinnedEnd (std::nullopt);
        edited->updateDuration();
        kinds.kinds.clear();
    }

    LightEffectEndMarker& marker() { return tab->getEndMarker(); }

    /** Presses on the line, drags to the time and releases there. */
    double dragTo (double time, bool release = true)
    {
        MouseDriver mouse (marker());
        const float x = marker().getLineX();
        mouse.press (x, 11.0f);
        mouse.drag ((float) (time * 60.0), 11.0f);
        const double shown = marker().getShownEnd();
        if (release)
            mouse.release ((float) (time * 60.0), 11.0f);
        return shown;
    }

    LightClip* last = nullptr;
};

TEST (LightEffectEndMarker, DraggingSnapsToTheLastLightAndReleasingPinsTheEnd)
{
    MarkerFixture f;
    EXPECT_EQ (f.marker().getBounds(), juce::Rectangle<int> (180, 54, ComposerFixture::laneWidth, 22));
    EXPECT_DOUBLE_EQ (f.edited->duration, 4.0);

    // 6 px past the last light snaps back onto it; an unpinned end is pinned where it is released.
    EXPECT_DOUBLE_EQ (f.dragTo (4.1, false), 4.0);
    EXPECT_TRUE (f.editor().draggedEnd.has_value());
    MouseDriver (f.marker()).release (4.1f * 60.0f, 11.0f);
    EXPECT_FALSE (f.editor().draggedEnd.has_value());
    EXPECT_EQ (f.edited->pinnedEnd, std::optional<double> (4.0));

    // 12 px: stays; one "Set Effect End" step.
    EXPECT_NEAR (f.dragTo (4.2), 4.2, 1e-9);
    EXPECT_NEAR (*f.edited->pinnedEnd, 4.2, 1e-9);
    EXPECT_NEAR (f.edited->duration, 4.2, 1e-9);
    EXPECT_EQ (f.undoNames(), juce::StringArray ({ "Set Effect End", "Set Effect End" }));

    // Never before the last light.
    EXPECT_DOUBLE_EQ (f.dragTo (1.0), 4.0);

    // Undo takes the pin back; the end follows the content again.
    f.project.undoHistory.undo();
    f.project.undoHistory.undo();
    f.project.undoHistory.undo();
    EXPECT_FALSE (f.edited->pinnedEnd.has_value());
    EXPECT_DOUBLE_EQ (f.edited->duration, 4.0);
}

TEST (LightEffectEndMarker, TheSyncedClipsLengthWinsOverTheLastLight)
{
    const struct
    {
        std::optional<double> synced;
        double dragTo, expected;
    } cases[] = {
        { 6.0, 5.9, 6.0 },
        { 4.1, 4.05, 4.1 },   // near both: the clip length wins
        { 3.0, 3.0, 4.0 },    // shorter than the content: never attracts
        { 3.9, 4.5, 4.5 },
        { std::nullopt, 5.9, 5.9 },
    };

    for (auto& c : cases)
    {
        MarkerFixture f;
        f.tab->setSyncedClipLength (c.synced);
        EXPECT_NEAR (f.dragTo (c.dragTo), c.expected, 1e-9) << c.dragTo;
    }
}

TEST (LightEffectEndMarker, APressWithoutADragChangesNothingAndADoubleClickResetsThePin)
{
    MarkerFixture f;
    MouseDriver mouse (f.marker());
    const float x = f.marker().getLineX();

    mouse.press (x, 11.0f);
    mouse.drag (x + 2.0f, 11.0f);
    mouse.release (x + 2.0f, 11.0f);
    EXPECT_TRUE (f.undoNames().isEmpty());

    // Unpinned: a double-click does nothing.
    f.marker().mouseDoubleClick (mouse.event ({ x, 11.0f }, 0, false));
    EXPECT_TRUE (f.undoNames().isEmpty());

    f.dragTo (6.0);
    f.marker().mouseDoubleClick (mouse.event ({ f.marker().getLineX(), 11.0f }, 0, false));
    EXPECT_FALSE (f.edited->pinnedEnd.has_value());
    EXPECT_DOUBLE_EQ (f.edited->duration, 4.0);
    EXPECT_EQ (f.undoNames()[0], "Reset Effect End");
}

TEST (LightEffectEndMarker, TheTagHangsWhereItFitsAndOnlyItTakesTheMouse)
{
    MarkerFixture f;
    auto& marker = f.marker();
    const auto tag = marker.getTagBounds();
    EXPECT_FLOAT_EQ (tag.getX(), 240.0f);
    EXPECT_FLOAT_EQ (tag.getY(), 4.0f);
    EXPECT_FLOAT_EQ (tag.getHeight(), 14.0f);
    EXPECT_TRUE (marker.hitTest (245, 10));
    EXPECT_FALSE (marker.hitTest (200, 10));   // the strip lets the mouse through to the ruler

    // Near the right edge the tag hangs left of the line.
    f.edited->setPinnedEnd (30.0);
    f.view().setScrollX (30.0 * 60.0 - ComposerFixture::laneWidth + 5.0);
    EXPECT_FLOAT_EQ (marker.getLineX(), (float) ComposerFixture::laneWidth - 5.0f);
    const auto leftTag = marker.getTagBounds();
    EXPECT_FLOAT_EQ (leftTag.getRight(), marker.getLineX());

    // Hover marks the editor's state, which the lanes draw too, and tells the owner.
    f.edited->setPinnedEnd (std::nullopt);
    f.view().setScrollX (0.0);
    int changes = 0;
    marker.onChanged = [&changes] { ++changes; };
    MouseDriver mouse (marker);
    marker.mouseEnter (mouse.event ({ 245.0f, 10.0f }, 0, false));
    EXPECT_TRUE (f.editor().endMarkerHot);
    marker.mouseExit (mouse.event ({ 400.0f, 10.0f }, 0, false));
    EXPECT_FALSE (f.editor().endMarkerHot);
    EXPECT_EQ (changes, 2);
}

TEST (LightEffectEndMarker, TheClipLabelAvoidsTheTag)
{
    MarkerFixture f;
    auto& marker = f.marker();
    const auto tag = marker.getTagBounds();   // 240 .. 240 + TW
    bool right = false;

    // Far from the tag: right of the guide.
    auto label = marker.getClipLabelBounds (100.0f, right);
    EXPECT_TRUE (right);
    EXPECT_FLOAT_EQ (label.getX(), 103.0f);

    // Just left of the tag: the right place would cover it, so the label goes left.
    label = marker.getClipLabelBounds (tag.getX() - 5.0f, right);
    EXPECT_FALSE (right);
    EXPECT_FLOAT_EQ (label.getRight(), tag.getX() - 8.0f);

    // At the very left with the tag beside it: nowhere.
    f.view().setScrollX (4.0 * 60.0 - 10.0);
    label = marker.getClipLabelBounds (2.0f, right);
    EXPECT_TRUE (label.isEmpty());
}
} // namespace
} // namespace corvane
