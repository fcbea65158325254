/*
 * Tests LightTrackTabArea's behaviour. It covers the create button shown when there is no effect,
 * one tab per shown effect, and the read-only layout with its message area. It also covers events
 * from the tab and editor reaching the area's callbacks, and the report sent when one frame is
 * selected. A final group checks that tabs replaced during a project notification leave their
 * deferred steps, menus and popups inert. The fixture sizes the area to 1400 by 600 and adds two
 * effects. Its destructor resets the open floating panel.
 */
#include "modes/lights/composer/LightTrackTabArea.h"

#include "../../../timeline/composer/ComposerTestHelpers.h"
#include "modes/lights/LightParameterPopup.h"
#include "timeline/TrackTopBar.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{
struct AreaFixture : test::LightEffectFixture
{
    AreaFixture()
    {
        area.setBounds (0, 0, 1400, 600);
        first = addEffect ("First");
        second = addEffect ("Second");
    }

    // The floating panel holder outlives each test, so resetting it closes any popup a test leaves
    // open.
    ~AreaFixture() { FloatingPanel::getOpenPanelHolder().reset(); }

    // Finds the sound toggle by component name among the top bar's children. It returns null when
    // no tab is shown.
    ToggleSwitch* soundSwitch()
    {
        if (auto* tab = area.getTab())
            for (auto* c : tab->getTopBar().getChildren())
                if (auto* toggle = dynamic_cast<ToggleSwitch*> (c); toggle != nullptr && c->getName() == "play-sound-effect")
                    return toggle;
        return nullptr;
    }

    LightDragPayload payload;
    LightTrackTabArea area { project, payload };
    LightEffect* first = nullptr;
    LightEffect* second = nullptr;
};

TEST (LightTrackTabArea, ShowsTheCreateButtonUntilAnEffectOpensAndOneTabPerEffect)
{
    AreaFixture f;
    EXPECT_TRUE (f.area.getCreateButton().isVisible());
    // The button is centred: (1400 - 230) / 2 = 585 and (600 - 42) / 2 = 279.
    EXPECT_EQ (f.area.getCreateButton().getBounds(), juce::Rectangle<int> (585, 279, 230, 42));
    EXPECT_EQ (f.area.getCreateButton().getComponentID(), "createEffect");
    EXPECT_FALSE (f.area.getTitleBar().isVisible());
    EXPECT_EQ (f.area.getTab(), nullptr);

    int creates = 0;
    f.area.onCreateEffect = [&creates] { ++creates; };
    f.area.getCreateButton().triggerClick();
    test::pumpMessages (30);
    EXPECT_EQ (creates, 1);

    f.area.showEffect (f.first);
    auto* tab = f.area.getTab();
    ASSERT_NE (tab, nullptr);
    EXPECT_EQ (&tab->getEffect(), f.first);
    EXPECT_TRUE (f.area.getTitleBar().isVisible());
    // The title bar takes the top 32 pixels and the tab takes the remaining 568.
    EXPECT_EQ (f.area.getTitleBar().getBounds(), juce::Rectangle<int> (0, 0, 1400, 32));
    EXPECT_EQ (tab->getBounds(), juce::Rectangle<int> (0, 32, 1400, 568));
    EXPECT_FALSE (f.area.getCreateButton().isVisible());

    // The same effect again changes nothing; another one gets a new tab.
    f.area.showEffect (f.first);
    // Showing the same effect again keeps the same tab object.
    EXPECT_EQ (f.area.getTab(), tab);
    f.area.showEffect (f.second);
    EXPECT_EQ (&f.area.getTab()->getEffect(), f.second);

    f.area.showEffect (nullptr);
    EXPECT_EQ (f.area.getTab(), nullptr);
    EXPECT_TRUE (f.area.getCreateButton().isVisible());
    EXPECT_FALSE (f.area.getTitleBar().isVisible());
}

TEST (LightTrackTabArea, AReadOnlyEffectShowsOnlyTheTransportAndWhy)
{
    AreaFixture f;
    f.area.readOnly = true;
    f.area.showEffect (f.first);
    auto* tab = f.area.getTab();
    ASSERT_NE (tab, nullptr);
    EXPECT_TRUE (tab->isReadOnly());
    // A read-only tab shrinks to a 54-pixel strip. The message area below it has 24-pixel margins:
    // x 24, width 1400 - 48 = 1352, top 32 + 54 + 24, height 600 - 32 - 54 - 48.
    EXPECT_EQ (tab->getBounds(), juce::Rectangle<int> (0, 32, 1400, 54));
    EXPECT_EQ (f.area.getMessageArea(), juce::Rectangle<int> (24, 32 + 54 + 24, 1352, 600 - 32 - 54 - 48));

    // No create button while read-only, even without an effect.
    f.area.showEffect (nullptr);
    EXPECT_FALSE (f.area.getCreateButton().isVisible());

    // The page leaves read-only mode: it clears the open effect and shows the same one again.
    f.area.showEffect (f.first);
    f.area.readOnly = false;
    // Without clearing, showing the same effect again would change nothing, and the read-only tab
    // would stay.
    f.area.clearOpenEffect();
    f.area.showEffect (f.first);
    ASSERT_NE (f.area.getTab(), nullptr);
    EXPECT_FALSE (f.area.getTab()->isReadOnly());
    EXPECT_TRUE (f.area.getMessageArea().isEmpty());
}

TEST (LightTrackTabArea, TheTabsEventsReachTheAreasCallbacks)
{
    AreaFixture f;
    f.area.playSoundEnabled = true;
    f.area.syncedClipLength = 2.5;
    f.area.showEffect (f.first);
    auto* tab = f.area.getTab();
    // The area's synced length is copied into the new tab's editor.
    EXPECT_EQ (tab->getLightEditor().syncedClipLength, std::optional<double> (2.5));

    std::vector<juce::String> events;
    f.area.onPlay = [&events] { events.push_back ("play"); };
    f.area.onStop = [&events] { events.push_back ("stop"); };
    f.area.onLoopChanged = [&events] (bool on) { events.push_back (on ? "loop on" : "loop off"); };
    f.area.onPlaySoundChanged = [&events] (bool on) { events.push_back (on ? "sound on" : "sound off"); };
    f.area.onOpenEffect = [&events] (LightEffect& e) { events.push_back ("open " + e.name); };
    f.area.onShowInLibrary = [&events] (LightEffect& e) { events.push_back ("library " + e.name); };

    auto& bar = tab->getTopBar();
    bar.onPlay();
    bar.onStop();
    bar.onLoopChanged (true);
    tab->getLightEditor().onOpenEffect (*f.second);
    tab->getLightEditor().onShowInLibrary (*f.second);

    // The sound switch: its state is kept for the next tab.
    auto* sound = f.soundSwitch();
    ASSERT_NE (sound, nullptr);
    EXPECT_TRUE (sound->getToggleState());
    // The change is stored in the area's playSound and applied to the next tab's switch.
    bar.onPlaySoundChanged (false);
    EXPECT_FALSE (f.area.playSound);
    f.area.showEffect (f.second);
    ASSERT_NE (f.soundSwitch(), nullptr);
    EXPECT_FALSE (f.soundSwitch()->getToggleState());

    // Each event reaches its area callback once, in the order it was triggered.
    EXPECT_EQ (events, std::vector<juce::String> ({ "play", "stop", "loop on", "open Second", "library Second", "sound off" }));
}

TEST (LightTrackTabArea, SelectingOneFramePlacementReportsTheFrame)
{
    AreaFixture f;
    auto* frame = f.addFrame (*f.first, "Spark");
    auto* a = f.first->tracks.getTrack (0)->createClip (frame, 0.0, 1.0);
    auto* b = f.first->tracks.getTrack (0)->createClip (f.second, 2.0, 1.0);
    f.area.showEffect (f.first);

    std::vector<LightFrame*> frames;
    f.area.onFrameSelected = [&frames] (LightFrame& fr) { frames.push_back (&fr); };
    auto& editor = f.area.getTab()->getLightEditor();
    auto* track = f.first->tracks.getTrack (0);

    // Only a single selected clip that places a frame is reported. Adding a second clip, or
    // selecting a clip that places an effect, reports nothing.
    editor.getSelection().select (a, track, false);
    editor.getSelection().select (b, track, true);   // two: nothing
    editor.getSelection().select (b, track, false);  // an effect: nothing
    EXPECT_EQ (frames, std::vector<LightFrame*> ({ frame }));
}

// Tabs rebuilt while the project notifies (the page opens another effect, or none, from a
// change) are never called after they are gone: their deferred steps, menu choices and popup
// callbacks do nothing.
TEST (LightTrackTabArea, ATabReplacedInsideANotificationIsNeverCalledAfterwards)
{
    AreaFixture f;
    auto* sub = f.addSub (*f.first, "Sub");
    auto* placement = f.first->tracks.getTrack (0)->createClip (sub, 0.0, 1.0);
    f.first->updateDuration();

    // The page's watcher, first on the list as the page registers before any tab exists.
    struct Page : ProjectChangeListener
    {
        // Reacts only to light library changes by showing next; a null next closes the tab.
        void projectChanged (int kind) override
        {
            if (kind == toInt (ProjectChangeKind::lightLibraryChanged))
                area->showEffect (next);
        }
        LightTrackTabArea* area = nullptr;
        LightEffect* next = nullptr;
    } page;
    page.area = &f.area;
    f.project.listeners.remove (&f.kinds);
    f.project.listeners.add (&page);

    f.area.showEffect (f.first);
    f.area.getTab()->setBounds (0, 32, 1400, 568);
    int calls = 0;
    f.area.onOpenEffect = [&calls] (LightEffect&) { ++calls; };
    f.area.onShowInLibrary = [&calls] (LightEffect&) { ++calls; };

    // A double-click step, a menu choice and an open parameter popup, all of the first tab.
    auto& lane = f.area.getTab()->getDisplay().getLightRow (0)->getLightLane();
    // Queues a later open of the sub-effect on the first tab's lane.
    lane.openEffectLater (*sub);
    test::ComposerServicesRecorder recorder;
    test::MouseDriver mouse (lane);
    // A right-click on the lane makes the recorder capture one context menu.
    mouse.press (30.0f, 40.0f, juce::ModifierKeys::rightButtonModifier);
    ASSERT_EQ (recorder.menus.size(), 1u);
    const auto menu = recorder.menus[0];
    // Opens the popup through the recorded services for the placement, keeping the first tab's
    // lane as its owner.
    recorder.saved.openParameterPopup (lane, { placement }, placement, { 0, 0, 10, 10 });
    auto* popup = dynamic_cast<LightParameterPopup*> (FloatingPanel::getOpenPanelHolder().get());
    ASSERT_NE (popup, nullptr);
    auto& target = popup->getModel().getTarget();
    EXPECT_EQ (target.title, "Sub");

    // The change arrives; the page replaces the tab from inside it, then closes it altogether.
    page.next = f.second;
    // The first broadcast replaces the tab while the listeners are being notified; the second
    // closes it.
    f.project.broadcastChange (ProjectChangeKind::lightLibraryChanged);
    EXPECT_EQ (&f.area.getTab()->getEffect(), f.second);
    page.next = nullptr;
    f.project.broadcastChange (ProjectChangeKind::lightLibraryChanged);
    EXPECT_EQ (f.area.getTab(), nullptr);

    // The popup outlives the tab it came from: its callbacks find the lane gone.
    ASSERT_EQ (FloatingPanel::getOpenPanelHolder().get(), popup);
    LightParameters changed;
    changed.brightness = 0.5f;
    const auto before = placement->placement.parameters;
    // With the lane gone, preview and commit change nothing, the read returns false, and no undo
    // step is recorded.
    target.onPreview ({ changed });
    target.onCommit ({ before }, { changed });
    std::vector<LightParameters> read;
    EXPECT_FALSE (target.onRead (read));
    EXPECT_EQ (placement->placement.parameters, before);
    EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "");

    // Choosing the old tab's menu items and pumping messages gives the queued open a chance to
    // run; none of them reach the callbacks or open a popup.
    menu.choose ("Open");
    menu.choose ("Parameters");
    test::pumpMessages (40);
    EXPECT_EQ (calls, 0);
    EXPECT_TRUE (recorder.popups.empty());

    // Restores the fixture's original listener after the page is removed.
    f.project.listeners.remove (&page);
    f.project.listeners.add (&f.kinds);
}

TEST (LightTrackTabArea, TheParameterPopupNamesWhatItEdits)
{
    AreaFixture f;
    auto* sub = f.addSub (*f.first, "Glow");
    f.first->tracks.addNewTrack();
    auto* track = f.first->tracks.getTrack (1);
    track->name = "Track 2";
    auto* a = track->createClip (sub, 0.0, 1.5);
    auto* b = track->createClip (sub, 2.0, 1.0);
    auto* c = f.first->tracks.getTrack (0)->createClip (f.second, 0.0, 1.0);
    f.first->updateDuration();
    f.area.showEffect (f.first);
    auto& services = ComposerServices::get();
    auto& lane = f.area.getTab()->getDisplay().getLightRow (1)->getLightLane();

    // Opens the popup for a list of clips anchored on the first one and returns the target of the
    // popup now held.
    const auto targetFor = [&] (std::vector<LightClip*> list) -> LightParameterTarget&
    {
        services.openParameterPopup (lane, list, list.front(), { 0, 0, 10, 10 });
        return dynamic_cast<LightParameterPopup&> (*FloatingPanel::getOpenPanelHolder()).getModel().getTarget();
    };

    auto& one = targetFor ({ a });
    EXPECT_EQ (one.title, "Glow");
    // For one clip the subtitle is the track name, a middle dot, and the clip's length to two
    // decimals.
    EXPECT_EQ (one.subtitle, "Track 2  " + juce::String (juce::CharPointer_UTF8 ("\xc2\xb7")) + "  1.50 s");
    EXPECT_TRUE (one.sharesOneEffect);

    auto& same = targetFor ({ a, b });
    EXPECT_EQ (same.title, "2 Effects");
    EXPECT_EQ (same.subtitle, "Track 2");

    // Clip c sits on track 0 and places a different effect, so the subtitle names several tracks
    // and sharesOneEffect is false.
    auto& mixed = targetFor ({ a, b, c });
    EXPECT_EQ (mixed.title, "3 Effects");
    EXPECT_EQ (mixed.subtitle, "several tracks");
    EXPECT_FALSE (mixed.sharesOneEffect);

    // A commit is one undo step on the placements.
    LightParameters dim;
    dim.brightness = 0.25f;
    auto& live = targetFor ({ a });
    // A commit from the old parameters to the dimmed ones applies the change and records an undo
    // step.
    live.onCommit ({ a->placement.parameters }, { dim });
    EXPECT_FLOAT_EQ (a->placement.parameters.brightness, 0.25f);
    EXPECT_FALSE (f.project.undoHistory.getUndoDescription().isEmpty());
}
} // namespace
} // namespace corvane
