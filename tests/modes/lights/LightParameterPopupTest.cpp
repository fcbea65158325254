/*
 * Tests LightParameterPopup over a two-entry LightEditingFixture target. The popup stacks a
 * parameter form and a binding grid under a header with a title, a subtitle, an optional drop zone
 * and a close area. The tests check its sizes and layout, drag-to-replace from the library that is
 * limited to the drop zone, the form reloading after a model refresh, keep-open requests from
 * sections, and the floating panel closing once the target is gone.
 */
#include "modes/lights/LightParameterPopup.h"

#include "modes/lights/LightBindings.h"
#include "modes/lights/LightEditingFixture.h"
#include "modes/lights/LightParameterForm.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{

struct PopupFixture : test::LightEditingFixture
{
    // A placement target accepts library drags and counts replacements. childSlots adds palette
    // slots, which set how many rows the binding grid needs.
    explicit PopupFixture (bool placement = true, int childSlots = 0)
        : LightEditingFixture ({ {}, {} }, {}, placement)
    {
        raw->title = "Sparkle";
        raw->subtitle = "2 placements";
        for (int i = 0; i < childSlots; ++i)
            raw->childPaletteSlots.add (test::makeSlot (i + 1, juce::Colours::orange));

        if (auto* p = placementTarget())
        {
            p->acceptedDragDescription = "LIBRARY_EFFECT_DRAG";
            p->onReplaceContent = [this] { ++replaced; };
        }

        // takeTarget passes the target's ownership to the popup. The raw pointer stays valid after
        // owned is later moved into the floating panel.
        owned = std::make_unique<LightParameterPopup> (takeTarget());
        popup = owned.get();
        popup->setSize (popup->getContentWidth() + 40, popup->getContentHeight() + 40);
    }

    juce::DragAndDropTarget::SourceDetails drag (const juce::String& description, juce::Point<int> at)
    {
        return { description, &source, at };
    }

    juce::Component source;
    std::unique_ptr<LightParameterPopup> owned;
    LightParameterPopup* popup = nullptr;
    int replaced = 0;
};

TEST (LightParameterPopup, SizesAndHeaderLayout)
{
    PopupFixture f;
    auto& popup = *f.popup;

    EXPECT_EQ (popup.getWidth(), 406);
    // The height adds the form's 298, the binding grid's 51, the 65-pixel header and the 40 added
    // in the fixture. The grid starts at y 370, which is 72 + 298.
    EXPECT_EQ (popup.getHeight(), 298 + 51 + 65 + 40);
    ASSERT_EQ (popup.getNumSections(), 2);
    EXPECT_NE (dynamic_cast<LightParameterForm*> (popup.getSection (0)), nullptr);
    EXPECT_NE (dynamic_cast<LightBindingGrid*> (popup.getSection (1)), nullptr);
    EXPECT_EQ (popup.getSection (0)->getBounds(), juce::Rectangle<int> (35, 72, 336, 298));
    EXPECT_EQ (popup.getSection (1)->getBounds(), juce::Rectangle<int> (35, 370, 336, 51));

    EXPECT_EQ (popup.getTitleBox(), juce::Rectangle<int> (35, 33, 336 - 104, 19));
    EXPECT_EQ (popup.getSubtitleBox(), juce::Rectangle<int> (35, 52, 336, 14));
    EXPECT_EQ (popup.getDropZone(), juce::Rectangle<int> (35 + 336 - 104, 52, 104, 18));
    EXPECT_EQ (popup.getCloseButtonArea(), juce::Rectangle<int> (35 + 336 - 18, 33, 18, 18));

    // A plain target takes no drag and has no drop zone.
    PopupFixture plain (false);
    // Without a drop zone, the title spans the full 336 width and no drag is accepted.
    EXPECT_TRUE (plain.popup->getDropZone().isEmpty());
    EXPECT_EQ (plain.popup->getTitleBox().getWidth(), 336);
    EXPECT_FALSE (plain.popup->isInterestedInDragSource (plain.drag ("LIBRARY_EFFECT_DRAG", { 300, 60 })));

    // Ten child slots: two rows of circles and the copy chip would add 32 only with its callback.
    PopupFixture ten (true, 10);
    // Ten slots need two rows of circles, which makes the grid 2 × 38 + 23 = 99 high instead of
    // 51.
    EXPECT_EQ (ten.popup->getHeight(), 298 + (2 * 38 + 23) + 65 + 40);
}

TEST (LightParameterPopup, DropToReplaceTakesLibraryEffectsInItsZoneOnly)
{
    PopupFixture f;
    auto& popup = *f.popup;
    const auto inZone = popup.getDropZone().getCentre();
    const juce::Point<int> elsewhere (100, 200);

    // Interest depends only on the drag description, not on where the drag is.
    EXPECT_FALSE (popup.isInterestedInDragSource (f.drag ("SOUNDCLIP_DRAG", inZone)));
    EXPECT_FALSE (popup.isDropHighlighted());

    ASSERT_TRUE (popup.isInterestedInDragSource (f.drag ("LIBRARY_EFFECT_DRAG", elsewhere)));
    // Entering highlights at once, but each later move highlights only inside the drop zone.
    popup.itemDragEnter (f.drag ("LIBRARY_EFFECT_DRAG", elsewhere));
    EXPECT_TRUE (popup.isDropHighlighted()) << "highlighted as soon as the drag enters";
    popup.itemDragMove (f.drag ("LIBRARY_EFFECT_DRAG", elsewhere));
    EXPECT_FALSE (popup.isDropHighlighted());
    popup.itemDragMove (f.drag ("LIBRARY_EFFECT_DRAG", inZone));
    EXPECT_TRUE (popup.isDropHighlighted());

    // A drop outside the zone clears the highlight and replaces nothing.
    popup.itemDropped (f.drag ("LIBRARY_EFFECT_DRAG", elsewhere));
    EXPECT_EQ (f.replaced, 0);
    EXPECT_FALSE (popup.isDropHighlighted());

    popup.itemDropped (f.drag ("LIBRARY_EFFECT_DRAG", inZone));
    EXPECT_EQ (f.replaced, 1);
}

TEST (LightParameterPopup, EditsReloadEverySectionAndAGoneTargetClosesIt)
{
    PopupFixture f;
    juce::Component host;
    host.setSize (1200, 900);
    juce::Component anchor;
    host.addAndMakeVisible (anchor);
    anchor.setBounds (10, 10, 100, 20);
    // The popup is shown as a floating panel so the test can watch it close.
    showFloatingPanel (std::move (f.owned), anchor, anchor.getLocalBounds());
    ASSERT_EQ (FloatingPanel::getOpenPanelHolder().get(), f.popup);

    auto* form = dynamic_cast<LightParameterForm*> (f.popup->getSection (0));
    ASSERT_NE (form, nullptr);
    form->offsetXField.setText ("4", juce::sendNotificationSync);
    ASSERT_EQ (f.commits.size(), 1u);
    EXPECT_EQ (form->offsetXField.getText(), "4");

    // An undo elsewhere changed the placements: a refresh reloads the form.
    f.placements[0].offsetX = 1;
    f.popup->getModel().refresh();
    EXPECT_EQ (form->offsetXField.getText(), "");

    // Sections keep the popup open while they show a call-out.
    form->onKeepOpenChanged (true);
    EXPECT_TRUE (f.popup->isKeptOpen());
    form->onKeepOpenChanged (false);
    EXPECT_FALSE (f.popup->isKeptOpen());

    f.gone = true;
    // The popup does not close during the refresh itself. The test pumps messages until the open
    // panel is gone.
    f.popup->getModel().refresh();
    EXPECT_NE (FloatingPanel::getOpenPanelHolder(), nullptr) << "closes on a later turn";
    EXPECT_TRUE (test::pumpUntil ([] { return FloatingPanel::getOpenPanelHolder() == nullptr; }));
}

} // namespace
} // namespace corvane
