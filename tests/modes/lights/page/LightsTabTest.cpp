/*
 * Tests LightsTab with its real views and a Launchpad simulator on an in-memory MIDI backend.
 * SetUp connects the device manager and simulator and finishes the scan before the tab is built,
 * so the tab starts with a connected Launchpad. TearDown detaches the device before destroying the
 * simulator and manager. The tests press pads on the simulator and read back its LED colours. They
 * also check that deleting open effects inside a library notification leaves the composer
 * consistent, and that ending a drag resets only the payloads in use.
 */
#include "actions/light/LightEffectLibraryOperations.h"
#include "engine/FakeAudioDevice.h"
#include "launchpad/LaunchpadDeviceManager.h"
#include "launchpad/LaunchpadRig.h"
#include "model/LightEffect.h"
#include "model/ProjectContext.h"
#include "model/SoundClip.h"
#include "modes/lights/LightsTab.h"
#include "platform/midi/InMemoryMidiBackend.h"
#include "ui/FloatingPanel.h"

#include <gtest/gtest.h>

namespace corvane::test
{
namespace
{
// An LED counts as off when its brightness is below 0.05, so near-black also passes.
bool isDark (juce::Colour c) { return c.getBrightness() < 0.05f; }
} // namespace

/** The page over its real views, with the simulated Launchpad connected. */
class LightsTabTest : public AudioServicesTest
{
protected:
    void SetUp() override
    {
        AudioServicesTest::SetUp();
        project = std::make_unique<ProjectContext>();
        // Probing is manual, so the scan completes only when finishScan runs.
        manager = std::make_unique<LaunchpadDeviceManager> (backend, LaunchpadDeviceManager::ProbeTimer::manual);
        // Simulated mk2 Launchpad on the same in-memory backend that the manager probes.
        simulator = std::make_unique<LaunchpadSimulator> (backend, LaunchpadModelTypes::mk2, false);
        project->launchpad.getDevice().attach (manager.get());
        finishScan (*manager);
        page = std::make_unique<LightsTab> (*project);
        page->setSize (1600, 900);
    }

    void TearDown() override
    {
        page.reset();
        // The project's device is detached from the manager before the simulator and manager are
        // destroyed.
        project->launchpad.getDevice().attach (nullptr);
        simulator.reset();
        manager.reset();
        project.reset();
        AudioServicesTest::TearDown();
    }

    LightEffect* addEffect (const juce::String& name)
    {
        auto effect = createNewLightEffect();
        effect->name = name;
        return project->lightEffects.insertEffect (std::move (effect), project->lightEffects.getNumEffects());
    }

    // A full press and release, then posted messages are delivered so the page has handled the
    // input before the test checks.
    void tap (int x, int y)
    {
        ASSERT_TRUE (simulator->press (x, y));
        ASSERT_TRUE (simulator->release (x, y));
        deliverPostedMessages();
    }

    midi::InMemoryMidiBackend backend;
    std::unique_ptr<ProjectContext> project;
    std::unique_ptr<LaunchpadDeviceManager> manager;
    std::unique_ptr<LaunchpadSimulator> simulator;
    std::unique_ptr<LightsTab> page;
};

TEST_F (LightsTabTest, ShowingListensToTheLaunchpadOnceAndHidingLeavesItDark)
{
    auto* effect = addEffect ("A");
    page->openRootEffect (effect);

    page->modeShown();
    page->modeShown();
    EXPECT_TRUE (page->getPainter().isShowingOnDevice());

    // Listening twice would paint the pad and clear it again with one press.
    tap (3, 3);
    ASSERT_EQ (page->getPainter().getDraft()->pixels.size(), 1);
    EXPECT_FALSE (isDark (simulator->getLedColour (3, 3)));

    page->modeHidden();
    EXPECT_FALSE (page->getPainter().isShowingOnDevice());
    // Every coordinate from 0 to 9 on both axes must be dark, the full 10 by 10 range.
    for (int x = 0; x <= 9; ++x)
        for (int y = 0; y <= 9; ++y)
            EXPECT_TRUE (isDark (simulator->getLedColour (x, y))) << x << "," << y;

    // Hidden, a press paints nothing; shown again, the draft comes back on the pads.
    tap (5, 5);
    // Still one pixel: the hidden page ignored the press.
    EXPECT_EQ (page->getPainter().getDraft()->pixels.size(), 1);
    page->modeShown();
    EXPECT_FALSE (isDark (simulator->getLedColour (3, 3)));
    page->modeHidden();
}

TEST_F (LightsTabTest, DeletingTheOpenEffectInsideANotificationLeavesNoTabBehind)
{
    auto* a = addEffect ("A");
    auto sub = createNewLightEffect();
    sub->name = "B";
    auto* b = a->addSubEffect (std::move (sub));
    // B sits inside A, so deleting A takes B out of the song as well.
    a->tracks.getTrack (0)->createClip (b, 0.0, 1.0);
    auto* d = addEffect ("D");

    page->openRootEffect (d);
    page->openChildEffect (b);
    // A SafePointer becomes null when the tab component is deleted, which lets the test see that
    // the old tab went away.
    juce::Component::SafePointer<LightTrackTab> tab (page->getComposer().getTab());
    ASSERT_NE (tab.getComponent(), nullptr);
    EXPECT_EQ (page->getComposer().getTitleBar().chain, std::vector<LightEffect*> ({ d, b }));

    // The library deletes B's root: the page falls back to D in the same notification.
    ASSERT_EQ (deleteLightEffects (*project, { a->id }), 1);
    // B's tab was deleted during the delete notification, and a new tab for D replaced it.
    EXPECT_EQ (tab.getComponent(), nullptr);
    EXPECT_EQ (page->getCurrentEffect(), d);
    ASSERT_NE (page->getComposer().getTab(), nullptr);
    EXPECT_EQ (&page->getComposer().getTab()->getEffect(), d);

    // And the last effect too: nothing is open, the create button shows.
    ASSERT_EQ (deleteLightEffects (*project, { d->id }), 1);
    EXPECT_EQ (page->getCurrentEffect(), nullptr);
    EXPECT_EQ (page->getComposer().getTab(), nullptr);
    EXPECT_TRUE (page->getComposer().getCreateButton().isVisible());
    EXPECT_EQ (page->getPainter().getEffect(), nullptr);

    // Undo brings them back into the song; the closed page stays calm and opens them again.
    ASSERT_TRUE (project->undoHistory.undo());
    ASSERT_TRUE (project->undoHistory.undo());
    // Opening B as a root rebuilds its chain A, B.
    page->openRootEffect (b);
    EXPECT_EQ (page->getComposer().getTitleBar().chain, std::vector<LightEffect*> ({ a, b }));
}

TEST_F (LightsTabTest, EndingADragClearsOnlyThePayloadsInUse)
{
    LightDraggedItem item;
    page->getEffectDragPayload().setClips ({ item });
    // setClips fills the effect payload; the clip payload only has a preview track index set.
    page->getClipDragPayload().previewTrackIndex = 3;

    // An empty SourceDetails is enough, because which payload is reset depends on each payload's
    // own state.
    page->dragOperationEnded (juce::DragAndDropTarget::SourceDetails (juce::var(), nullptr, {}));
    EXPECT_FALSE (page->getEffectDragPayload().active);
    EXPECT_TRUE (page->getEffectDragPayload().entries.empty());
    EXPECT_EQ (page->getClipDragPayload().previewTrackIndex, 3) << "an inactive payload is left alone";
}

} // namespace corvane::test
