/*
 * Opens the light editing panels over a painted backdrop and snapshots them to image files,
 * checking only that each save succeeds. The fixture puts a 1500 by 1040 backdrop on the desktop
 * and fills a project song palette with three colours. Each test opens a floating panel or a
 * call-out box over the backdrop, pumps messages so it lays out and paints, and snapshots part of
 * the backdrop. TearDown closes any floating panel and dismisses every call-out the backdrop still
 * holds.
 */
#include "modes/lights/LightBindings.h"
#include "modes/lights/LightEditingFixture.h"
#include "modes/lights/LightParameterPopup.h"
#include "modes/lights/PaletteSlotPanel.h"

#include "model/ProjectContext.h"
#include "support/TestSupport.h"
#include "ui/LookAndFeels.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{

// Pictures of the parameter popup, the palette slot panel and the binding picker for a look by
// eye; saved in "corvane-shots" under the temp folder.
class Backdrop : public juce::Component
{
public:
    void paint (juce::Graphics& g) override
    {
        // Paints a lane band from y 80 to 200 and two 300 by 80 rounded blocks at x 60 and 420;
        // the popup test's anchor sits exactly over the second block.
        g.fillAll (Theme::pageBackground);
        g.setColour (Theme::trackLane::background);
        g.fillRect (0, 80, getWidth(), 120);
        for (auto x : { 60, 420 })
        {
            g.setColour (juce::Colour (0xff3a6bd0));
            g.fillRoundedRectangle ((float) x, 100.0f, 300.0f, 80.0f, 4.0f);
            g.setColour (Theme::accent);
            g.drawRoundedRectangle ((float) x + 0.5f, 100.5f, 299.0f, 79.0f, 4.0f, 1.5f);
        }
    }
};

class LightEditingScreenshots : public ::testing::Test
{
protected:
    void SetUp() override
    {
        backdrop.setBounds (0, 0, 1500, 1040);
        backdrop.addToDesktop (0);
        backdrop.setVisible (true);
        songPalette = makeProjectSongPalette (project);
        // The ids are kept in order: 0 and 1 are flat colours, and 2 is a rainbow that loops once.
        songIds.add (songPalette->addSongColour (ColourEffect (juce::Colour (0xffff4fa0), true)));
        songIds.add (songPalette->addSongColour (ColourEffect (juce::Colour (0xff34d1b7), true)));
        ColourEffect rainbow (juce::Colour (0xffff3030), true);
        rainbow.source = ColourEffect::rainbow;
        rainbow.loopTimes = 1.0;
        songIds.add (songPalette->addSongColour (rainbow));
    }

    void TearDown() override
    {
        // Resetting the open panel holder closes any floating panel a test left open.
        FloatingPanel::getOpenPanelHolder().reset();
        closeCallOuts();
    }

    // Call-out boxes belong to their modal callback: they are dismissed, never deleted.
    void closeCallOuts()
    {
        // Only boxes whose parent is the backdrop are found here, which is where showInCallOut
        // puts them.
        for (auto* child : backdrop.getChildren())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (child))
                box->dismiss();

        // Pumping lets the dismissals run before the next box opens or the test ends.
        test::pumpMessages (60);
    }

    void save (const char* name, juce::Rectangle<int> area = {})
    {
        // Pumping first lets asynchronously launched boxes appear, lay out and paint before the
        // snapshot.
        test::pumpMessages (60);
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane-shots");
        // An empty area means the whole backdrop.
        const auto image = backdrop.createComponentSnapshot (area.isEmpty() ? backdrop.getLocalBounds() : area);
        EXPECT_TRUE (test::saveImageAsPng (image, folder.getChildFile (name)));
    }

    juce::CallOutBox& showInCallOut (std::unique_ptr<juce::Component> content, juce::Rectangle<int> target)
    {
        // Passing the backdrop as parent makes the box its child, so backdrop snapshots include it
        // and closeCallOuts can find it.
        auto& box = juce::CallOutBox::launchAsynchronously (std::move (content), target, &backdrop);
        box.setLookAndFeel (&CorvaneCallOutLookAndFeel::getShared());
        return box;
    }

    ProjectContext project;
    std::shared_ptr<SongPaletteAccess> songPalette;
    juce::Array<juce::Uuid> songIds;
    Backdrop backdrop;
};

TEST_F (LightEditingScreenshots, PopupOverTwoPlacementsWithMixedValues)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();

    LightParameters a, b;
    a.repeatTimes = 2; a.mirrorX = true; a.rotationQuarters = 1; a.brightness = 0.4f; a.offsetX = 1; a.trimStart = 0.25;
    b.repeatTimes = 2; b.rotationQuarters = 3; b.brightness = 0.8f; b.offsetX = 1; b.offsetY = -2; b.reverse = true;

    // The two placements share repeatTimes and offsetX but differ in the other set fields, so the
    // popup shows both shared and mixed values; their durations are 2.0 and 4.0.
    test::LightEditingFixture f ({ a, b }, { 2.0, 4.0 });
    auto* target = f.placementTarget();
    target->title = "Sparkle burst";
    target->subtitle = "2 placements on Track 1";
    target->sharesOneEffect = true;
    target->songPalette = songPalette;
    target->acceptedDragDescription = "LIBRARY_EFFECT_DRAG";
    target->onCopyAndBindPalette = [] {};
    const juce::uint32 childColours[] = { 0xffff3b30, 0xffffcc00, 0xff34c759, 0xff5ac8fa, 0xffaf52de, 0xffffffff };
    for (int i = 0; i < 6; ++i)
        target->childPaletteSlots.add (test::makeSlot (i + 1, juce::Colour (childColours[i])));
    target->parentPaletteSlots.add (test::makeSlot (1, juce::Colour (0xff2a6bff)));
    target->parentPaletteSlots.add (test::makeSlot (2, juce::Colour (0xffff8800)));

    LightBinding toParent;
    toParent.childSlot = target->childPaletteSlots[0].slotId;
    toParent.parentSlot = target->parentPaletteSlots[1].slotId;
    LightBinding toSong;
    toSong.childSlot = target->childPaletteSlots[1].slotId;
    toSong.songColour = songIds[1];
    toSong.bindingColour = ColourEffect (juce::Colour (0xff34d1b7), true);
    LightBinding custom;
    custom.childSlot = target->childPaletteSlots[3].slotId;
    custom.bindingColour = ColourEffect (juce::Colour (0xff8040ff), true);
    custom.bindingColour.source = ColourEffect::gradient;
    custom.bindingColour.stops.add ({ 0.0, juce::Colour (0xff8040ff) });
    custom.bindingColour.stops.add ({ 1.0, juce::Colour (0xff00e0ff) });

    for (auto& entry : target->entries)
    {
        entry.parameters.setBinding (toParent);
        entry.parameters.setBinding (toSong);
        entry.parameters.setBinding (custom);
    }
    LightBinding onlyFirst;
    onlyFirst.childSlot = target->childPaletteSlots[4].slotId;
    onlyFirst.parentSlot = target->parentPaletteSlots[0].slotId;
    // Only the first placement binds child slot 5, making its circle mixed.
    target->entries[0].parameters.setBinding (onlyFirst);

    juce::Component anchor;
    anchor.setBounds (420, 100, 300, 80);
    backdrop.addAndMakeVisible (anchor);
    // takeTarget hands the target to the popup, while the fixture keeps logging commits and
    // previews through the target's callbacks.
    showFloatingPanel (std::make_unique<LightParameterPopup> (f.takeTarget()), anchor, anchor.getLocalBounds());
    save ("light-parameter-popup.png", { 0, 0, 1300, 640 });

    // The same popup with a library drag over its drop zone and without a title.
    auto* popup = dynamic_cast<LightParameterPopup*> (FloatingPanel::getOpenPanelHolder().get());
    ASSERT_NE (popup, nullptr);
    // Clears the title through the popup's model, so the second shot shows the popup without one.
    popup->getModel().getTarget().title = {};
    // Simulates a library drag entering at the drop zone's centre, using the description the
    // target accepts.
    popup->itemDragEnter ({ "LIBRARY_EFFECT_DRAG", &anchor, popup->getDropZone().getCentre() });
    popup->repaint();
    save ("light-parameter-popup-drop.png", { 0, 0, 1300, 640 });
    FloatingPanel::getOpenPanelHolder().reset();
    // The anchor is a local, so it is detached from the backdrop before it goes out of scope.
    backdrop.removeChildComponent (&anchor);
}

TEST_F (LightEditingScreenshots, PaletteSlotPanelInBothModes)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();

    {
        auto panel = std::make_unique<PaletteSlotPanel> (juce::Uuid(), ColourEffect (juce::Colour (0xffff4fa0), true), true,
                                                         songPalette, songIds[0]);
        showInCallOut (std::move (panel), { 60, 100, 40, 40 });
        save ("palette-slot-colour.png", { 0, 0, 700, 1040 });
        closeCallOuts();
    }

    ColourEffect effect (juce::Colour (0xffff3b30), true);
    effect.source = ColourEffect::gradient;
    effect.stops.add ({ 0.0, juce::Colour (0xffff3b30) });
    effect.stops.add ({ 1.0, juce::Colour (0xff2a6bff) });
    effect.modifiers.add ({ ColourModifier::fadeOut, 0.35, ColourModifier::easeIn });
    effect.modifiers.add ({ ColourModifier::fadeIn, 0.2, ColourModifier::linear });

    // The second panel has a gradient effect with two modifiers and no song colour.
    auto panel = std::make_unique<PaletteSlotPanel> (juce::Uuid(), effect, true, songPalette, juce::Uuid::null());
    auto* raw = panel.get();
    showInCallOut (std::move (panel), { 60, 20, 40, 40 });
    save ("palette-slot-effect-gradient.png", { 0, 0, 700, 1040 });

    // The same open panel is switched to a rainbow source with fade in turned off, and shot again.
    raw->setSourceKind (ColourEffect::rainbow);
    raw->setModifierEnabled (ColourModifier::fadeIn, false);
    save ("palette-slot-effect-rainbow.png", { 0, 0, 700, 1040 });
}

TEST_F (LightEditingScreenshots, BindingPicker)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();

    juce::Array<PaletteSlot> parents;
    const juce::uint32 colours[] = { 0xffff3b30, 0xffffcc00, 0xff34c759, 0xff5ac8fa, 0xffaf52de, 0xffffffff, 0xffff8800 };
    // Seven parent slots at five circles per row give the picker two rows.
    for (int i = 0; i < 7; ++i)
        parents.add (test::makeSlot (i + 1, juce::Colour (colours[i])));

    // The picker gets the second song colour's id and a flat colour effect, with null callbacks
    // since nothing is clicked.
    auto picker = std::make_unique<LightBindingPicker> (parents, songPalette, songIds[1], ColourEffect (juce::Colour (0xff8040ff), true),
                                                        nullptr, nullptr, nullptr, nullptr);
    showInCallOut (std::move (picker), { 300, 120, 30, 30 });
    save ("light-binding-picker.png", { 0, 0, 700, 600 });
}

} // namespace
} // namespace corvane
