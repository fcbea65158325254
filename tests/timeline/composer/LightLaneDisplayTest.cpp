#include "ComposerTestHelpers.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{
using test::ComposerFixture;
using test::ComposerServicesRecorder;
using test::MouseDriver;
constexpr int rightButton = juce::ModifierKeys::rightButtonModifier;

// Box widths at 60 px per second: the length in pixels less the 1 px inset on each side.
TEST (LightLaneDisplay, BoxesAndBadgesFollowThePlacementsSize)
{
    ComposerFixture f;
    auto* linked = f.songEffect();
    auto& lane = f.lane (0);

    const struct
    {
        double length;
        float boxWidth;
        bool parameters, link;
    } cases[] = {
        { 0.65, 37.0f, false, false }, // 39 px: one short of the parameters badge
        { 0.70, 40.0f, true, false },
        { 1.05, 61.0f, true, false },  // one short of the link badge
        { 1.10, 64.0f, true, true },
    };

    for (auto& c : cases)
    {
        auto* p = f.place (0, linked, 1.0, c.length);
        const auto box = lane.itemBounds (*p);
        SCOPED_TRACE (c.length);
        EXPECT_NEAR (box.getX(), 61.0f, 0.01f);
        EXPECT_NEAR (box.getWidth(), c.boxWidth, 0.01f);
        EXPECT_EQ (box.getHeight(), 86.0f);
        EXPECT_EQ (! lane.parametersBadgeBounds (*p).isEmpty(), c.parameters);
        EXPECT_EQ (! lane.linkBadgeBounds (*p).isEmpty(), c.link);
        if (c.parameters)
        {
            EXPECT_EQ (lane.parametersBadgeBounds (*p), juce::Rectangle<float> (box.getRight() - 21.0f, 4.0f, 18.0f, 18.0f));
        }
        f.track (0)->removeClip (p);
    }

    // A collapsed row is too low for badges; the scrolled-off part of a box is cut at the lane edge.
    auto* p = f.place (0, linked, 1.0, 4.0);
    f.view().setScrollX (120.0);
    EXPECT_EQ (lane.itemBounds (*p), juce::Rectangle<float> (1.0f, 1.0f, 178.0f, 86.0f));
    f.view().setScrollX (400.0);
    EXPECT_TRUE (lane.itemBounds (*p).isEmpty());
}

TEST (LightLaneDisplay, TheTopmostPlacementIsHitAndBadgePressesOpenTheParameters)
{
    ComposerFixture f;
    ComposerServicesRecorder services;
    auto* sub = f.subEffect();
    auto* a = f.place (0, sub, 1.0, 2.0);
    auto* b = f.place (0, sub, 2.0, 2.0);   // overlaps a; added later, so on top
    auto* frame = f.place (1, f.frame(), 0.0, 2.0);
    auto& lane = f.lane (0);

    EXPECT_EQ (lane.itemAt ({ 90.0f, 40.0f }), a);
    EXPECT_EQ (lane.itemAt ({ 150.0f, 40.0f }), b);
    EXPECT_EQ (lane.itemAt ({ 300.0f, 40.0f }), nullptr);
    EXPECT_EQ (lane.findTrackOfItem (frame), f.track (1));

    // A press on a's badge: the popup for a alone, anchored at the badge; the editor hears nothing.
    MouseDriver mouse (lane);
    const auto badge = lane.parametersBadgeBounds (*a);
    mouse.click (badge.getCentreX(), badge.getCentreY());
    ASSERT_EQ (services.popups.size(), 1u);
    EXPECT_EQ (services.popups[0].placements, std::vector<LightClip*> ({ a }));
    EXPECT_EQ (services.popups[0].anchor, badge.toNearestInt());
    EXPECT_TRUE (f.editor().getSelection().isEmpty());

    // With a and b selected, either badge edits both, in selection order.
    f.select ({ { b, 0 }, { a, 0 } });
    const auto badgeB = lane.parametersBadgeBounds (*b);
    mouse.click (badgeB.getCentreX(), badgeB.getCentreY());
    ASSERT_EQ (services.popups.size(), 2u);
    EXPECT_EQ (services.popups[1].placements, std::vector<LightClip*> ({ b, a }));
    EXPECT_EQ (services.popups[1].clicked, b);

    // In stretch mode the badge is not there: the press goes to the editor.
    f.editor().setTool (TrackEditorBase::trimTool);
    mouse.click (badge.getCentreX(), badge.getCentreY());
    EXPECT_EQ (services.popups.size(), 2u);
}

TEST (LightLaneDisplay, TheContextMenuOffersWhatTheContentAllows)
{
    ComposerFixture f;
    ComposerServicesRecorder services;
    auto* sub = f.subEffect();
    auto* linked = f.songEffect();
    auto* framePlacement = f.place (0, f.frame(), 0.0, 1.0);
    auto* subPlacement = f.place (0, sub, 2.0, 1.0);
    auto* linkedPlacement = f.place (0, linked, 4.0, 1.0);
    auto* missing = f.place (0, nullptr, 6.0, 1.0);
    auto& lane = f.lane (0);
    MouseDriver mouse (lane);

    using Labels = std::vector<juce::String>;
    const struct
    {
        LightClip* placement;
        Labels labels;
    } cases[] = {
        { framePlacement, { "New effect from selection" } },
        { subPlacement, { "Parameters", "Open", "New effect from selection" } },
        { linkedPlacement, { "Parameters", "Show in library", "Make private copy" } },
    };

    for (auto& c : cases)
    {
        f.editor().getSelection().deselectAll();
        services.menus.clear();
        mouse.press ((float) (c.placement->start * 60.0 + 30.0), 40.0f, rightButton);
        mouse.release ((float) (c.placement->start * 60.0 + 30.0), 40.0f, rightButton);

        // An unselected placement becomes the only selection before the menu opens.
        ASSERT_EQ (services.menus.size(), 1u);
        EXPECT_EQ (services.menus[0].labels(), c.labels);
        EXPECT_EQ (f.editor().getSelection().size(), 1u);
        EXPECT_TRUE (f.editor().getSelection().isSelected (c.placement));
        const auto screen = lane.localPointToGlobal (juce::Point<int> ((int) (c.placement->start * 60.0 + 30.0), 40));
        EXPECT_EQ (services.menus[0].area, juce::Rectangle<int> (screen.x - 95, screen.y, 190, 1));
    }

    // A placement whose effect is missing gets no menu at all.
    services.menus.clear();
    f.editor().getSelection().deselectAll();
    mouse.press (6.5f * 60.0f, 40.0f, rightButton);
    EXPECT_TRUE (services.menus.empty());
    juce::ignoreUnused (missing);

    // Right-clicking a selected placement keeps the selection: both count for the new effect.
    f.select ({ { framePlacement, 0 }, { linkedPlacement, 0 } });
    services.menus.clear();
    mouse.press (4.5f * 60.0f, 40.0f, rightButton);
    ASSERT_EQ (services.menus.size(), 1u);
    EXPECT_EQ (services.menus[0].labels(), (Labels { "Parameters", "Show in library", "New effect from selection", "Make private copy" }));
    EXPECT_EQ (f.editor().getSelection().size(), 2u);

    // "New effect from selection" makes one step and shows the new effect in the library.
    LightEffect* shown = nullptr;
    f.editor().onShowInLibrary = [&shown] (LightEffect& e) { shown = &e; };
    const int before = f.project.lightEffects.getNumEffects();
    services.menus[0].choose ("New effect from selection");
    test::pumpMessages (30);
    EXPECT_EQ (f.project.lightEffects.getNumEffects(), before + 1);
    ASSERT_NE (shown, nullptr);
    EXPECT_TRUE (f.project.lightEffects.contains (shown));
    EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "New Effect From Selection");

    // "Parameters" opens the popup for the selected effect placements at the badge.
    services.menus[0].choose ("Parameters");
    test::pumpMessages (30);
    ASSERT_EQ (services.popups.size(), 1u);
    EXPECT_EQ (services.popups[0].placements, std::vector<LightClip*> ({ linkedPlacement }));
    EXPECT_EQ (services.popups[0].anchor, lane.parametersBadgeBounds (*linkedPlacement).toNearestInt());
}

TEST (LightLaneDisplay, DoubleClicksOpenSubEffectsAndShowLinkedOnesLater)
{
    ComposerFixture f;
    auto* sub = f.subEffect();
    auto* linked = f.songEffect();
    f.place (0, sub, 0.0, 1.0);
    f.place (0, linked, 2.0, 1.0);
    f.place (0, f.frame(), 4.0, 1.0);

    std::vector<std::pair<juce::String, LightEffect*>> calls;
    f.editor().onOpenEffect = [&calls] (LightEffect& e) { calls.push_back ({ "open", &e }); };
    f.editor().onShowInLibrary = [&calls] (LightEffect& e) { calls.push_back ({ "library", &e }); };

    auto& lane = f.lane (0);
    MouseDriver mouse (lane);
    for (float x : { 30.0f, 150.0f, 270.0f })
        lane.mouseDoubleClick (mouse.event ({ x, 40.0f }, 0, false));

    // Nothing happens inside the mouse event; the frame does nothing at all.
    EXPECT_TRUE (calls.empty());
    test::pumpMessages (30);
    ASSERT_EQ (calls.size(), 2u);
    EXPECT_EQ (calls[0], std::make_pair (juce::String ("open"), sub));
    EXPECT_EQ (calls[1], std::make_pair (juce::String ("library"), linked));

    // No double-click while the right button is down or in stretch mode.
    calls.clear();
    lane.mouseDoubleClick (mouse.event ({ 30.0f, 40.0f }, rightButton, false));
    f.editor().setTool (TrackEditorBase::trimTool);
    lane.mouseDoubleClick (mouse.event ({ 30.0f, 40.0f }, 0, false));
    test::pumpMessages (30);
    EXPECT_TRUE (calls.empty());
}

TEST (LightLaneDisplay, DeferredStepsDoNothingOnceTheLaneOrThePlacementIsGone)
{
    ComposerFixture f;
    ComposerServicesRecorder services;
    auto* sub = f.subEffect();
    auto* placement = f.place (0, sub, 0.0, 1.0);
    int opened = 0;
    f.editor().onOpenEffect = [&opened] (LightEffect&) { ++opened; };

    // The placement leaves the effect before the step runs.
    f.lane (0).openEffectLater (*sub);
    f.track (0)->removeClip (placement);
    test::pumpMessages (30);
    EXPECT_EQ (opened, 0);

    // The lane goes (its rows are rebuilt by a track change) between the menu and the choice.
    auto* again = f.place (0, sub, 0.0, 1.0);
    MouseDriver mouse (f.lane (0));
    mouse.press (30.0f, 40.0f, rightButton);
    ASSERT_EQ (services.menus.size(), 1u);
    f.edited->tracks.addNewTrack();
    f.project.broadcastChange (ProjectChangeKind::lightTracksChanged);
    services.menus[0].choose ("Open");
    services.menus[0].choose ("Parameters");
    f.lane (0).openEffectLater (*sub);   // a live lane still works
    test::pumpMessages (30);
    EXPECT_EQ (opened, 1);
    EXPECT_TRUE (services.popups.empty());
    juce::ignoreUnused (again);
}

TEST (LightLaneDisplay, TooltipsNameWhatADoubleClickDoes)
{
    ComposerFixture f;
    auto* sub = f.subEffect();
    auto* linked = f.songEffect();
    f.place (0, sub, 0.0, 2.0);
    f.place (0, linked, 3.0, 2.0);
    f.place (0, f.frame(), 6.0, 2.0);
    auto& lane = f.lane (0);

    const auto tipAt = [&lane] (float x, float y) { return lane.tooltipAt ({ x, y }); };

    EXPECT_EQ (tipAt (60.0f, 60.0f), "Double-click to open. Right-click for more.");
    EXPECT_EQ (tipAt (240.0f, 60.0f), "Double-click to show it in the library. Right-click for more.");
    EXPECT_TRUE (tipAt (190.0f, 12.0f).startsWith ("Linked to an effect in the library."));
    EXPECT_EQ (tipAt (420.0f, 60.0f), "");
    f.editor().setTool (TrackEditorBase::trimTool);
    EXPECT_EQ (tipAt (60.0f, 60.0f), "");
}

TEST (LightLaneDisplay, StretchModeShowsEdgeHandlesOrTheSelectionsBrackets)
{
    ComposerFixture f (3);
    auto* a = f.place (0, f.frame(), 1.0, 2.0);
    auto* b = f.place (2, f.frame(), 2.0, 2.0);
    f.editor().setTool (TrackEditorBase::trimTool);

    // No selection: the placements' own edges.
    EXPECT_TRUE (f.lane (0).showsEdgeHandles());
    EXPECT_EQ (f.lane (0).findHit (62.0).part, TrackHitPart::startEdge);
    EXPECT_EQ (f.lane (0).findHit (175.0).part, TrackHitPart::endEdge);

    // A selection over tracks 0 to 2 from 1 s to 4 s: brackets on every lane in that range.
    f.select ({ { a, 0 }, { b, 2 } });
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_FALSE (f.lane (i).showsEdgeHandles());
        EXPECT_EQ (f.lane (i).findHit (61.0).part, TrackHitPart::selectionStartBracket);
        EXPECT_EQ (f.lane (i).findHit (235.0).part, TrackHitPart::selectionEndBracket);
        EXPECT_NE (f.lane (i).findHit (120.0).part, TrackHitPart::selectionStartBracket);
    }

    // Dragging the end bracket stretches the whole selection as one step.
    MouseDriver mouse (f.lane (1));
    mouse.press (238.0f, 40.0f);
    mouse.drag (298.0f, 40.0f);
    EXPECT_TRUE (f.editor().isStretching());
    mouse.release (298.0f, 40.0f);
    EXPECT_NEAR (a->getLength(), 8.0 / 3.0, 1e-9);
    EXPECT_NEAR (b->getEnd(), 5.0, 1e-9);
    EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "Stretch Light Placements");
}

TEST (LightLaneDisplay, DropsOfLightEffectsLandOnTheTrack)
{
    ComposerFixture f;
    auto* linked = f.songEffect();
    auto& lane = f.lane (1);
    juce::Component source;
    using Details = juce::DragAndDropTarget::SourceDetails;

    LightDraggedItem item;
    item.name = linked->name;
    item.length = linked->duration;
    item.effectRef = LightEffectRef { linked->id, &f.project.lightEffects };
    std::vector<LightDraggedItem> items;
    items.push_back (item);
    f.payload.setClips (std::move (items));

    EXPECT_TRUE (lane.isInterestedInDragSource (Details ("LIBRARY_EFFECT_DRAG", &source, { 10, 10 })));
    EXPECT_TRUE (lane.isInterestedInDragSource (Details ("LIGHTEFFECT_DRAG", &source, { 10, 10 })));
    EXPECT_FALSE (lane.isInterestedInDragSource (Details ("SOUNDCLIP_DRAG", &source, { 10, 10 })));

    lane.itemDragEnter (Details ("LIBRARY_EFFECT_DRAG", &source, { 180, 10 }));
    EXPECT_TRUE (f.payload.previewShown);
    EXPECT_EQ (f.payload.previewTrackIndex, 1);
    EXPECT_NEAR (f.payload.previewTime, 3.0, 1e-9);
    lane.itemDragExit (Details ("LIBRARY_EFFECT_DRAG", &source, { 180, 10 }));
    EXPECT_FALSE (f.payload.previewShown);

    lane.itemDropped (Details ("LIBRARY_EFFECT_DRAG", &source, { 180, 10 }));
    ASSERT_EQ (f.track (1)->clips.size(), 1);
    EXPECT_EQ (f.track (1)->clips[0]->placement.content, linked);
    EXPECT_NEAR (f.track (1)->clips[0]->start, 3.0, 1e-9);
    EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "Place Light Effect");

    // An effect that holds the edited one is refused: no interest, no highlight.
    item.effectRef = LightEffectRef { f.edited->id, &f.project.lightEffects };
    std::vector<LightDraggedItem> self;
    self.push_back (item);
    f.payload.setClips (std::move (self));
    EXPECT_FALSE (lane.isInterestedInDragSource (Details ("LIBRARY_EFFECT_DRAG", &source, { 10, 10 })));
    EXPECT_FALSE (f.tab->getDisplay().isInterestedInDragSource (Details ("LIBRARY_EFFECT_DRAG", &source, { 10, 10 })));
}

// Pictures: the tiles of a long placement are centred on the whole placement and odd in number;
// the region past the end is shaded.
TEST (LightLaneDisplay, PicturesAreTiledAcrossTheWholePlacementAndThePastEndIsShaded)
{
    ComposerFixture f (1);
    auto* p = f.place (0, f.frame(), 0.0, 8.0);   // 480 px: tiles of 66 px every 198 px
    auto& lane = f.lane (0);
    lane.setSize (ComposerFixture::laneWidth, 88);

    const auto image = test::paintComponent (lane);
    const int w4 = 480 - 4;
    const int count = (2 * 66 + w4) / 198;        // 3, odd already
    const int firstX = 0 + 2 + w4 / 2 - ((count - 1) * 2 * 66 + count * 66) / 2;
    EXPECT_EQ (count, 3);

    for (int i = 0; i < count; ++i)
    {
        // Each tile is the dark well with the picture 3 px in.
        const int x = firstX + i * 198;
        EXPECT_EQ (image.getPixelAt (x + 2, 11 + 33).getARGB(), Theme::fixed::nearBlack.getARGB()) << i;
    }

    // Between tiles lies the track colour over the lane; past the effect's end (8 s) the shade.
    EXPECT_NE (image.getPixelAt (firstX + 100, 44).getARGB(), Theme::fixed::nearBlack.getARGB());
    const auto inside = image.getPixelAt (470, 44);
    const auto past = image.getPixelAt (705, 44);
    const auto plain = Theme::trackLane::background;
    EXPECT_LT (past.getBrightness(), plain.getBrightness());
    juce::ignoreUnused (p, inside);
}
} // namespace
} // namespace corvane
