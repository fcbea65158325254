#include "app/mainwindow/MainComponent.h"
#include "ClickNow.h"
#include "modes/create/SampleTab.h"
#include "modes/create/SoundSettingsPopup.h"
#include "timeline/AudioLaneDisplay.h"
#include "timeline/AudioRowDisplay.h"
#include "timeline/AudioTrackDisplay.h"
#include "launchpad/LaunchpadDeviceManager.h"
#include "../../engine/FakeAudioDevice.h"
#include "../../launchpad/LaunchpadRig.h"
#include "../../model/media/MediaTestSupport.h"
#include "../../ui/UiTestHelpers.h"
#include "model/ProjectContext.h"
#include "platform/Platform.h"
#include "support/AudioFixtures.h"
#include "support/TestSupport.h"

#include <cstdlib>

namespace corvane::test
{
namespace
{
    juce::File makeWav (const juce::File& file, double seconds, double rate = 8000.0)
    {
        file.getParentDirectory().createDirectory();
        return writeTestWav (file, (int) std::lround (seconds * rate), 1, rate);
    }

    juce::StringArray namesOf (const juce::Array<juce::File>& files)
    {
        juce::StringArray names;
        for (const auto& f : files)
            names.add (f.getFileName());
        return names;
    }

    // Counts the project's "clips changed" notices.
    struct ClipsChangedCounter : ProjectChangeListener
    {
        explicit ClipsChangedCounter (int& n) : count (n) {}
        void projectChanged (int kind) override { count += kind == toInt (ProjectChangeKind::clipsChanged) ? 1 : 0; }
        int& count;
    };

    // Points HOME somewhere else for one test, so the Music folder is ours.
    struct ScopedHome
    {
        explicit ScopedHome (const juce::File& home)
        {
            if (const auto* old = std::getenv ("HOME"))
                previous = old;
            ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        }
        ~ScopedHome() { ::setenv ("HOME", previous.toRawUTF8(), 1); }
        juce::String previous;
    };
}

class SampleTabTest : public AudioServicesTest
{
protected:
    void SetUp() override
    {
        AudioServicesTest::SetUp();
        useFakeDevices ("Fake", false);
        platform::setClockOverride ([this] { return clockMs; });
        folder = tempFolder.getChildFile ("songs");
        folder.createDirectory();
        project.sampleTabDirectory = folder.getFullPathName();
    }

    void TearDown() override
    {
        page.reset();
        FloatingPanel::getOpenPanelHolder().reset();
        platform::setClockOverride ({});
        AudioServicesTest::TearDown();
    }

    SampleTab& build()
    {
        page = std::make_unique<SampleTab> (project);
        page->setSize (1600, 900);
        return *page;
    }

    // The page shown, its songs decoded in the background as the app does.
    SampleTab& buildDecodingInBackground()
    {
        project.mediaCache.setDecodesInBackground (true);
        auto& tab = build();
        tab.setVisible (true);
        return tab;
    }

    void selectRows (std::initializer_list<int> rows)
    {
        auto& list = page->getBrowser().getListBox();
        list.deselectAllRows();
        for (auto row : rows)
            list.selectRow (row, false, false);
    }

    double clockMs = 50000.0;
    ProjectContext project;
    juce::File folder;
    std::unique_ptr<SampleTab> page;
};

TEST_F (SampleTabTest, ListsAudioFilesAndFoldersOnly)
{
    for (auto name : { "take.WAV", "song.flac", "b.ogg", "x.aiff", "notes.txt", "noext", ".hidden.wav", "Take.wav" })
        folder.getChildFile (name).replaceWithText ("x");
    folder.getChildFile ("loops.wav").createDirectory();

    auto& tab = build();
    const auto names = namesOf (tab.getBrowser().getEntries());
    ASSERT_EQ (names.size(), 6);
    EXPECT_EQ (names[0], "loops.wav");   // a folder named like audio, listed as a folder
    EXPECT_EQ (names[1], "b.ogg");
    EXPECT_EQ (names[2], "song.flac");
    EXPECT_TRUE (names.contains ("take.WAV") && names.contains ("Take.wav"));   // two files on Linux
    EXPECT_EQ (names[5], "x.aiff");
    EXPECT_TRUE (tab.getBrowser().isFolderRow (0));
    EXPECT_EQ (project.sampleTabDirectory, folder.getFullPathName());

    struct Case { const char* name; bool shown; };
    const Case cases[] = { { "a.WaV", true }, { "a.mp4", false }, { "wav", false }, { "a.", false }, { "a.flac", true },
                           { "a.mp3", true }, { "b.MP3", true } };
    for (const auto& c : cases)
        EXPECT_EQ (tab.getBrowser().isFileShown (folder.getChildFile (c.name)), c.shown) << c.name;
}

TEST_F (SampleTabTest, StartFolderIsTheRememberedOneOrTheMusicFolder)
{
    auto home = tempFolder.getChildFile ("home");
    makeWav (home.getChildFile ("Music").getChildFile ("tune.wav"), 0.5);
    ScopedHome scopedHome (home);
    project.sampleTabDirectory = {};
    auto& tab = build();
    EXPECT_EQ (tab.getBrowser().getCurrentFolder(), home.getChildFile ("Music"));
    EXPECT_EQ (namesOf (tab.getBrowser().getEntries()), juce::StringArray ({ "tune.wav" }));
    EXPECT_EQ (project.sampleTabDirectory, home.getChildFile ("Music").getFullPathName());

    // Each navigation is remembered in the project.
    folder.getChildFile ("sub").createDirectory();
    tab.getBrowser().openFolder (folder.getChildFile ("sub"));
    EXPECT_EQ (project.sampleTabDirectory, folder.getChildFile ("sub").getFullPathName());

    // Without a Music folder the browser starts at home, never in no folder at all.
    auto bare = tempFolder.getChildFile ("bare");
    makeWav (bare.getChildFile ("take.wav"), 0.5);
    ScopedHome bareHome (bare);
    project.sampleTabDirectory = {};
    auto& atHome = build();
    EXPECT_EQ (atHome.getBrowser().getCurrentFolder(), bare);
    EXPECT_EQ (namesOf (atHome.getBrowser().getEntries()), juce::StringArray ({ "take.wav" }));
}

// Users move and rename their music: a project saved while its browser stood in a folder that is
// gone since opens at the nearest folder above it that is still there (else the Music folder, else
// home), remembers that one, and is walked from there; a folder removed while shown leads there too.
TEST_F (SampleTabTest, ARememberedFolderThatIsGoneOpensTheNearestOneStillThere)
{
    makeWav (folder.getChildFile ("intro.wav"), 0.5);
    folder.getChildFile ("Live").createDirectory();
    auto home = tempFolder.getChildFile ("home");
    makeWav (home.getChildFile ("Music").getChildFile ("tune.wav"), 0.5);
    ScopedHome scopedHome (home);
    const auto music = home.getChildFile ("Music");

    struct Case { const char* what; juce::String remembered; juce::File opens; };
    const Case cases[] = {
        { "renamed, with folders below it", folder.getChildFile ("Set 2025/Covers/Week 1").getFullPathName(), folder },
        { "a folder that is now a file", folder.getChildFile ("intro.wav/Old").getFullPathName(), folder },
        { "a whole tree gone", "/corvane-nowhere-" + juce::Uuid().toString() + "/Set", music },
        { "a path of another system", "C:\\Users\\me\\Music\\Set", music },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        project.sampleTabDirectory = c.remembered;
        auto& tab = build();
        auto& browser = tab.getBrowser();
        EXPECT_EQ (browser.getCurrentFolder(), c.opens);
        EXPECT_EQ (project.sampleTabDirectory, c.opens.getFullPathName());   // what the next save writes
        EXPECT_FALSE (browser.getEntries().isEmpty());
        ASSERT_FALSE (browser.getBreadcrumbBar().getCrumbs().empty());
        EXPECT_EQ (browser.getBreadcrumbBar().getCrumbs().back().folder, c.opens);
        EXPECT_TRUE (browser.getBackButton().isVisible());
    }

    // Walked from: in, and back out of a folder removed while it was shown.
    project.sampleTabDirectory = folder.getChildFile ("Moved Away").getFullPathName();
    auto& tab = build();
    auto& browser = tab.getBrowser();
    ASSERT_EQ (namesOf (browser.getEntries()), juce::StringArray ({ "Live", "intro.wav" }));
    browser.listBoxItemDoubleClicked (0, mouseEventAt (browser, {}));
    EXPECT_EQ (browser.getCurrentFolder(), folder.getChildFile ("Live"));
    ASSERT_TRUE (folder.getChildFile ("Live").deleteRecursively());
    clickNow (browser.getBackButton());
    EXPECT_EQ (browser.getCurrentFolder(), folder);
    EXPECT_EQ (namesOf (browser.getEntries()), juce::StringArray ({ "intro.wav" }));
    selectRows ({ 0 });
    EXPECT_EQ (tab.getPreview().getFilePath(), folder.getChildFile ("intro.wav").getFullPathName());

    // The folder removed from under the page; the next refresh lands above it.
    ASSERT_TRUE (folder.deleteRecursively());
    browser.revealEntry ({});
    EXPECT_EQ (browser.getCurrentFolder(), tempFolder);
    EXPECT_EQ (project.sampleTabDirectory, tempFolder.getFullPathName());
    EXPECT_TRUE (namesOf (browser.getEntries()).contains ("home"));
}

TEST_F (SampleTabTest, SelectionDrivesThePreviewAndDragsCarryFilesEndToEnd)
{
    folder.getChildFile ("a-folder").createDirectory();
    folder.getChildFile ("b-folder").createDirectory();
    makeWav (folder.getChildFile ("c.wav"), 2.0);
    folder.getChildFile ("d.wav").replaceWithText ("unreadable");
    makeWav (folder.getChildFile ("e.wav"), 1.5);

    auto& tab = build();
    selectRows ({ 0, 1, 2, 3, 4 });
    auto& preview = tab.getPreview();
    EXPECT_EQ (preview.getMode(), ClipFilePreviewTab::severalFiles);
    EXPECT_EQ (preview.getCountText(), "3 clips selected");

    const auto dragged = SampleFileBrowserTab::makeDraggedFiles (tab.getBrowser().getSelectedFilePaths());
    ASSERT_EQ (dragged.size(), 3u);
    const double lengths[] = { 2.0, 0.0, 1.5 }, offsets[] = { 0.0, 2.0, 2.0 };
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_NEAR (dragged[i].length, lengths[i], 1.0e-9) << i;
        EXPECT_NEAR (dragged[i].timeOffset, offsets[i], 1.0e-9) << i;
        EXPECT_EQ (dragged[i].trackOffset, 0);
        EXPECT_EQ (dragged[i].item, nullptr);
    }
    EXPECT_EQ (dragged[0].text, folder.getChildFile ("c.wav").getFullPathName());

    selectRows ({ 2 });
    EXPECT_EQ (preview.getMode(), ClipFilePreviewTab::oneFile);
    EXPECT_EQ (preview.getFilePath(), folder.getChildFile ("c.wav").getFullPathName());

    selectRows ({ 0 });   // only a folder
    EXPECT_EQ (preview.getMode(), ClipFilePreviewTab::nothingSelected);
    tab.getBrowser().startDrag();   // folders alone start no drag
    EXPECT_FALSE (tab.getDragPayload().active);

    tab.getDragPayload().setClips (dragged);
    tab.dragOperationEnded ({ "SOUNDCLIP_FILE_DRAG", nullptr, {} });
    EXPECT_FALSE (tab.getDragPayload().active);
    EXPECT_TRUE (tab.getDragPayload().entries.empty());
}

TEST_F (SampleTabTest, UndoFocusOpensFoldersOnlyAndRevealsEntries)
{
    makeWav (folder.getChildFile ("sub").getChildFile ("x.wav"), 0.2);
    makeWav (folder.getChildFile ("y.wav"), 0.2);
    auto& tab = build();

    UndoFocusRequest request;
    request.openFolder = folder.getChildFile ("y.wav").getFullPathName();   // a file: nothing opens
    request.revealPath = folder.getChildFile ("y.wav").getFullPathName();
    tab.showUndoFocus (request);
    EXPECT_EQ (tab.getBrowser().getCurrentFolder(), folder);
    EXPECT_EQ (tab.getBrowser().getSelectedPaths(), juce::StringArray ({ folder.getChildFile ("y.wav").getFullPathName() }));

    request.openFolder = folder.getChildFile ("sub").getFullPathName();
    request.revealPath = {};
    tab.showUndoFocus (request);
    EXPECT_EQ (tab.getBrowser().getCurrentFolder(), folder.getChildFile ("sub"));

    // The rest of the request reaches the tracks: the named clip is selected.
    auto* track = project.tracks.addTrack();
    auto sound = std::make_unique<SoundClip>();
    sound->end = 2.0;
    auto* clip = track->addClip (project.mediaCache.addToPool (std::move (sound)), 3.0);
    UndoFocusRequest onTracks;
    onTracks.trackIndex = 0;
    onTracks.timeRange = std::make_pair (3.0, 5.0);
    onTracks.clipIds = { clip->id };
    tab.showUndoFocus (onTracks);
    EXPECT_TRUE (tab.getTrackEditor().getSelection().isSelected (clip));
    EXPECT_EQ (tab.getBrowser().getCurrentFolder(), folder.getChildFile ("sub"));
}

namespace
{
// The row component's own double-click, as the mouse delivers it: two clicks, then the double-click.
void doubleClickRow (juce::ListBox& list, int row)
{
    auto* rowComponent = list.getComponentAt (list.getRowPosition (row, true).getCentre());
    ASSERT_NE (rowComponent, nullptr);
    ASSERT_EQ (list.getRowNumberOfComponent (rowComponent), row);

    for (int clicks = 1; clicks <= 2; ++clicks)
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), { 20.0f, 10.0f },
                                  juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                                  0.0f, 0.0f, 0.0f, 0.0f, rowComponent, rowComponent, now, { 20.0f, 10.0f }, now,
                                  clicks, false);
        rowComponent->mouseDown (e);
        rowComponent->mouseUp (e);

        if (clicks == 2)
            rowComponent->mouseDoubleClick (e);
    }
}
} // namespace

TEST_F (SampleTabTest, DoubleClickedFoldersOpenFromSmallIntoLargeAndBack)
{
    // Entering a folder with more entries than the last one regrows the list that the row
    // double-clicked lives in; one with fewer reuses its storage. Both must open the folder clicked.
    const auto small = folder.getChildFile ("Small");
    const auto large = folder.getChildFile ("Large");
    const auto nested = large.getChildFile ("Nested");
    ASSERT_TRUE (nested.createDirectory().wasOk());
    ASSERT_TRUE (small.getChildFile ("Deeper").createDirectory().wasOk());
    small.getChildFile ("a.wav").create();
    nested.getChildFile ("only.wav").create();

    // The first listing (two folders) leaves room for eight entries; eight files and a folder are
    // the least that regrow it. A margin keeps the test telling if that room ever changes.
    constexpr int largeCount = 64;
    for (int i = 0; i < largeCount; ++i)
        ASSERT_TRUE (large.getChildFile ("take " + juce::String (i).paddedLeft ('0', 3) + ".wav").create().wasOk());

    project.tracks.addTrack();
    auto& tab = build();
    auto& browser = tab.getBrowser();
    auto& list = browser.getListBox();

    const auto expectIn = [&] (const juce::File& expected, int entryCount)
    {
        EXPECT_EQ (browser.getCurrentFolder(), expected);
        EXPECT_EQ (project.sampleTabDirectory, expected.getFullPathName());
        EXPECT_EQ (browser.getEntries().size(), entryCount);
        ASSERT_FALSE (browser.getBreadcrumbBar().getCrumbs().empty());
        EXPECT_EQ (browser.getBreadcrumbBar().getCrumbs().back().folder, expected);
        EXPECT_EQ (browser.getBreadcrumbBar().getCrumbs().back().label, expected.getFileName());
        EXPECT_EQ (list.getNumSelectedRows(), 0);
        EXPECT_EQ (tab.getPreview().getMode(), ClipFilePreviewTab::nothingSelected);
    };

    ASSERT_EQ (namesOf (browser.getEntries()), juce::StringArray ({ "Large", "Small" }));
    doubleClickRow (list, 1);
    expectIn (small, 2);
    clickNow (browser.getBackButton());
    expectIn (folder, 2);

    doubleClickRow (list, 0);
    expectIn (large, largeCount + 1);
    doubleClickRow (list, 0);
    expectIn (nested, 1);

    // A crumb of the path leads back up; the crumbs are rebuilt by the click on one of them.
    auto& bar = browser.getBreadcrumbBar();
    const auto& crumbs = bar.getCrumbs();
    ASSERT_GE (crumbs.size(), 3u);
    const auto& largeCrumb = crumbs[crumbs.size() - 2];
    ASSERT_GE (largeCrumb.x, 0);
    bar.mouseUp (mouseEventAt (bar, { largeCrumb.x + 4, 15 }));
    expectIn (large, largeCount + 1);
    clickNow (browser.getBackButton());
    doubleClickRow (list, 1);
    expectIn (small, 2);

    EXPECT_EQ (project.tracks.getNumTracks(), 1);
}

TEST_F (SampleTabTest, SoundSettingsOpenForClipsAndCloseWhenThePageIsLeft)
{
    auto& tab = build();
    auto* track = project.tracks.addTrack();
    auto sound = std::make_unique<SoundClip>();
    sound->end = 2.0;
    auto* clip = track->addClip (project.mediaCache.addToPool (std::move (sound)), 0.0);

    juce::Component anchor;
    tab.addAndMakeVisible (anchor);
    anchor.setBounds (400, 100, 200, 80);

    tab.openSoundSettings ({}, anchor, { 10, 10, 1, 1 });
    EXPECT_EQ (FloatingPanel::getOpenPanelHolder(), nullptr);

    tab.getTrackEditor().getSelection().select (clip, track, false);
    tab.getTrackEditor().onClipContextMenu ({ clip }, anchor, { 10, 10, 1, 1 });
    ASSERT_NE (dynamic_cast<SoundSettingsPopup*> (FloatingPanel::getOpenPanelHolder().get()), nullptr);
    EXPECT_EQ (FloatingPanel::getOpenPanelHolder()->getParentComponent(), &tab);
    EXPECT_EQ (FloatingPanel::getOpenPanelHolder()->getWidth(), 406);

    tab.modeHidden();
    EXPECT_EQ (FloatingPanel::getOpenPanelHolder(), nullptr);
    tab.removeChildComponent (&anchor);
}

TEST_F (SampleTabTest, TheMainWindowHostsThePageAndARunBlocksModeSwitches)
{
    auto main = std::make_unique<MainComponent> (project);
    main->setSize (1600, 900);
    auto* sample = dynamic_cast<SampleTab*> (main->getPage (0));
    ASSERT_NE (sample, nullptr);
    auto* sampler = sample->getAutoSamplingTab();
    EXPECT_EQ (main->getAutoSamplingOverlay().tab, sampler);

    auto* track = project.tracks.addTrack();
    auto sound = std::make_unique<SoundClip>();
    sound->end = 20.0;
    track->addClip (project.mediaCache.addToPool (std::move (sound)), 0.0);
    sample->getTrackEditor().setCursor (*track, 0.0);
    clickNow (sampler->getCountdownSwitch());
    clickNow (sampler->getStartButton());
    ASSERT_EQ (sampler->getRunState(), AutoSamplingTab::running);
    EXPECT_TRUE (main->getAutoSamplingOverlay().isVisible());
    EXPECT_TRUE (main->isInputBlocked());

    main->switchMode (2);
    EXPECT_EQ (main->getCurrentMode(), 0);
    EXPECT_EQ (main->getModeBar().getSelectedMode(), 0);

    clickNow (sampler->getStartButton());
    EXPECT_FALSE (main->getAutoSamplingOverlay().isVisible());

    // Leaving the page stops the song playing in its tracks.
    sample->getTrackPlayback().play();
    ASSERT_TRUE (sample->getTrackPlayback().isPlaying());
    main->switchMode (2);
    EXPECT_EQ (main->getCurrentMode(), 2);
    EXPECT_FALSE (sample->getTrackPlayback().isPlaying());
    main.reset();
}

//==============================================================================
// A 30 s song dropped below the tracks, then sliced by Launchpad presses while it plays alone.
TEST_F (SampleTabTest, EndToEndDropThenAutoSampleWithLaunchpadPresses)
{
    const auto song = makeWav (folder.getChildFile ("song.wav"), 30.0, 48000.0);
    auto& tab = build();
    auto& editor = tab.getTrackEditor();

    tab.getDragPayload().setClips (SampleFileBrowserTab::makeDraggedFiles ({ song.getFullPathName() }));
    editor.dropAsNewTrack();
    tab.dragOperationEnded ({ "SOUNDCLIP_FILE_DRAG", nullptr, {} });
    ASSERT_EQ (project.tracks.getNumTracks(), 1);
    auto& track = *project.tracks.getTrack (0);
    ASSERT_EQ (track.clips.size(), 1);
    EXPECT_NEAR (track.clips[0]->getLength(), 30.0, 1.0e-9);

    // The simulated Launchpad on the project's device.
    midi::InMemoryMidiBackend backend;
    LaunchpadSimulator pad (backend, LaunchpadModelTypes::miniMk3, false);
    LaunchpadDeviceManager manager (backend, LaunchpadDeviceManager::ProbeTimer::manual);
    auto& device = project.launchpad.getDevice();
    device.attach (&manager);
    finishScan (manager);
    ASSERT_TRUE (device.hasModel());

    // Pick the track at 1 s, offset +20 ms, no countdown, Start.
    editor.setCursor (track, 1.0);
    auto& sampler = *tab.getAutoSamplingTab();
    ASSERT_EQ (sampler.getRunState(), AutoSamplingTab::ready);
    constexpr int blockSize = 512;
    constexpr double rate = 48000.0;
    auto& playback = sampler.getPlayback();
    playback.prepareToPlay (blockSize, rate);
    playback.handleUpdateNowIfNeeded();
    sampler.getOffsetSlider().setValue (20.0, juce::sendNotificationSync);
    clickNow (sampler.getCountdownSwitch());
    clickNow (sampler.getStartButton());
    ASSERT_EQ (sampler.getRunState(), AutoSamplingTab::running);
    ASSERT_NEAR (playback.getPositionSeconds(), 1.0, 1.0e-9);

    const double blockSeconds = blockSize / rate;
    juce::AudioBuffer<float> block (2, blockSize);
    double lastBlockMs = clockMs;

    // Presses at these audible times, anywhere inside a block; grid pads and border buttons alike.
    const double pressTimes[] = { 1.2, 2.0, 4.567891, 7.25, 12.001, 19.999, 28.5 };
    const std::pair<int, int> pads[] = { { 1, 1 }, { 8, 8 }, { 4, 5 }, { 9, 3 }, { 2, 7 }, { 5, 9 }, { 3, 3 } };
    int pressIndex = 0;

    for (auto target : pressTimes)
    {
        // Render until the block now sounding holds the press time, as the device would.
        while (playback.getPositionSeconds() < target)
        {
            lastBlockMs = clockMs;
            playback.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
            clockMs += 1000.0 * blockSeconds;
        }

        const auto soundingFrom = playback.getPositionSeconds() - blockSeconds;   // no device latency here
        clockMs = lastBlockMs + 1000.0 * (target - soundingFrom);

        const auto [x, y] = pads[pressIndex++];
        ASSERT_TRUE (pad.press (x, y));
        deliverPostedMessages();
        pad.release (x, y);
        deliverPostedMessages();
        clockMs = lastBlockMs + 1000.0 * blockSeconds;
    }

    std::vector<double> cuts;
    for (const auto& cut : sampler.getEditor().getCutIndex().getCuts (track))
        cuts.push_back (cut.time);

    ASSERT_EQ (cuts.size(), std::size (pressTimes));
    for (size_t i = 0; i < cuts.size(); ++i)
        EXPECT_NEAR (cuts[i], pressTimes[i] + 0.020, 1.0e-6) << "press " << i;

    EXPECT_EQ (track.clips.size(), (int) std::size (pressTimes) + 1);

    // Stop: the presses cut nothing more.
    clickNow (sampler.getStartButton());
    pad.press (1, 1);
    deliverPostedMessages();
    EXPECT_EQ (track.clips.size(), (int) std::size (pressTimes) + 1);
    device.attach (nullptr);
}
namespace
{
    // The drop target under a point of the page, found the way the framework's drag container
    // finds it: the component under the point, then its parents, the first interested target.
    juce::Component* findDropTarget (juce::Component& root, juce::Point<int> point, const juce::var& description)
    {
        for (auto* c = root.getComponentAt (point); c != nullptr; c = c->getParentComponent())
            if (auto* target = dynamic_cast<juce::DragAndDropTarget*> (c))
                if (target->isInterestedInDragSource ({ description, nullptr, c->getLocalPoint (&root, point) }))
                    return c;
        return nullptr;
    }

    // Enters, moves over and drops on the target under the point; false when there is none.
    bool dropAt (juce::Component& root, juce::Point<int> point, const juce::var& description)
    {
        auto* c = findDropTarget (root, point, description);
        auto* target = dynamic_cast<juce::DragAndDropTarget*> (c);
        if (target == nullptr)
            return false;

        const juce::DragAndDropTarget::SourceDetails details { description, nullptr, c->getLocalPoint (&root, point) };
        target->itemDragEnter (details);
        target->itemDragMove (details);
        target->itemDropped (details);
        return true;
    }

    // Files dragged from the browser and dropped in the middle of the tracks view, as a drag ends.
    bool dropFilesOnTheTracks (SampleTab& tab, const juce::StringArray& paths)
    {
        const juce::var fileDrag ("SOUNDCLIP_FILE_DRAG");
        auto& view = tab.getTracksView();
        tab.getDragPayload().setClips (SampleFileBrowserTab::makeDraggedFiles (paths));
        const bool dropped = dropAt (tab, tab.getLocalPoint (&view, view.getLocalBounds().getCentre()), fileDrag);
        tab.dragOperationEnded ({ fileDrag, nullptr, {} });
        return dropped;
    }
}

// Files dragged from the browser reach the real track display: into the empty area, below the
// tracks, and onto a lane at the time under the pointer.
TEST_F (SampleTabTest, FileDropsReachTheTrackDisplayBelowTheTracksAndOnALane)
{
    const auto song = makeWav (folder.getChildFile ("song.wav"), 4.0);
    const auto hit = makeWav (folder.getChildFile ("hit.wav"), 1.0);
    auto& tab = build();
    tab.setVisible (true);
    const juce::var fileDrag ("SOUNDCLIP_FILE_DRAG");
    auto& view = tab.getTracksView();
    const auto inView = [&] (juce::Component& c, juce::Point<int> p) { return tab.getLocalPoint (&c, p); };

    // Nothing is dragged: nobody takes it.
    EXPECT_EQ (findDropTarget (tab, inView (view, view.getLocalBounds().getCentre()), juce::var ("SOMETHING_ELSE")), nullptr);

    // An empty song: the middle of the view makes the first track.
    tab.getDragPayload().setClips (SampleFileBrowserTab::makeDraggedFiles ({ song.getFullPathName() }));
    ASSERT_TRUE (dropAt (tab, inView (view, view.getLocalBounds().getCentre()), fileDrag));
    tab.dragOperationEnded ({ fileDrag, nullptr, {} });
    ASSERT_EQ (project.tracks.getNumTracks(), 1);
    EXPECT_EQ (project.tracks.getTrack (0)->clips.size(), 1);

    // Onto the lane of that track, at the time under the pointer.
    auto* display = tab.getAudioTrackTab().getDisplay();
    ASSERT_NE (display, nullptr);
    ASSERT_EQ (display->getNumRows(), 1);
    tab.resized();
    auto* lane = dynamic_cast<AudioLaneDisplay*> (findDropTarget (tab, inView (*display->getRow (0), display->getRow (0)->getLocalBounds().getCentre()), fileDrag));
    ASSERT_NE (lane, nullptr) << "no lane under the middle of the first row";
    const juce::Point<int> onLane { juce::jmin (lane->getWidth() - 20, (int) std::lround (lane->getWidth() * 0.6)), lane->getHeight() / 2 };
    const auto timeThere = lane->timeAtX (onLane.x);
    tab.getDragPayload().setClips (SampleFileBrowserTab::makeDraggedFiles ({ hit.getFullPathName() }));
    ASSERT_TRUE (dropAt (tab, inView (*lane, onLane), fileDrag));
    tab.dragOperationEnded ({ fileDrag, nullptr, {} });
    ASSERT_EQ (project.tracks.getNumTracks(), 1);
    auto& first = *project.tracks.getTrack (0);
    ASSERT_EQ (first.clips.size(), 2);
    double latest = 0.0;
    for (auto* clip : first.clips)
        latest = juce::jmax (latest, clip->start);
    EXPECT_NEAR (latest, juce::jmax (timeThere, 4.0), 0.5);   // at the pointer, or pushed past the song

    // Below the last row: a second track.
    const auto belowY = display->getRow (0)->getBottom() + 40;
    ASSERT_LT (belowY, display->getHeight());
    tab.getDragPayload().setClips (SampleFileBrowserTab::makeDraggedFiles ({ hit.getFullPathName() }));
    ASSERT_TRUE (dropAt (tab, inView (*display, { display->getWidth() / 2, belowY }), fileDrag));
    tab.dragOperationEnded ({ fileDrag, nullptr, {} });
    EXPECT_EQ (project.tracks.getNumTracks(), 2);
}

TEST_F (SampleTabTest, DroppedFilesThatCannotBeReadAreLeftOutAndNamedWithWhy)
{
    const auto junk = folder.getChildFile ("notes.wav");
    ASSERT_TRUE (junk.replaceWithText ("not audio at all"));
    const auto empty = folder.getChildFile ("empty.wav");
    ASSERT_TRUE (empty.create());
    const auto good = makeWav (folder.getChildFile ("good.wav"), 1.0);

    auto& tab = build();
    tab.setVisible (true);
    std::vector<CorvaneDialog::Options> dialogs;
    tab.showDialog = [&dialogs] (CorvaneDialog::Options options) { dialogs.push_back (std::move (options)); };
    const juce::var fileDrag ("SOUNDCLIP_FILE_DRAG");
    auto& view = tab.getTracksView();
    const auto middle = tab.getLocalPoint (&view, view.getLocalBounds().getCentre());

    // Nothing readable: no track, no undo step, and the user is told about both files.
    tab.getDragPayload().setClips (SampleFileBrowserTab::makeDraggedFiles ({ junk.getFullPathName(), empty.getFullPathName() }));
    ASSERT_TRUE (dropAt (tab, middle, fileDrag));
    tab.dragOperationEnded ({ fileDrag, nullptr, {} });
    EXPECT_EQ (project.tracks.getNumTracks(), 0);
    EXPECT_FALSE (project.undoHistory.canUndo());
    EXPECT_TRUE (dialogs.empty());   // shown once the drop is over
    ASSERT_TRUE (pumpUntil ([&] { return ! dialogs.empty(); }));
    ASSERT_EQ (dialogs.size(), 1u);
    EXPECT_EQ (dialogs[0].title, "Files Not Added");
    EXPECT_EQ (dialogs[0].iconKind, CorvaneDialog::warning);
    EXPECT_EQ (dialogs[0].message, "These files cannot be read, so they were not added:\n"
                                   "\nnotes.wav: it is not audio in a format Corvane reads"
                                   "\nempty.wav: the file is empty");
    ASSERT_EQ (dialogs[0].buttons.size(), 1u);
    EXPECT_EQ (dialogs[0].buttons[0].caption, "OK");

    // Among readable ones: only those become clips, and only the others are named.
    dialogs.clear();
    tab.getDragPayload().setClips (SampleFileBrowserTab::makeDraggedFiles ({ junk.getFullPathName(), good.getFullPathName() }));
    ASSERT_TRUE (dropAt (tab, middle, fileDrag));
    tab.dragOperationEnded ({ fileDrag, nullptr, {} });
    ASSERT_EQ (project.tracks.getNumTracks(), 1);
    ASSERT_EQ (project.tracks.getTrack (0)->clips.size(), 1);
    EXPECT_NEAR (project.tracks.getTrack (0)->clips[0]->getLength(), 1.0, 1.0e-9);
    ASSERT_TRUE (pumpUntil ([&] { return ! dialogs.empty(); }));
    EXPECT_EQ (dialogs[0].message, "This file cannot be read, so it was not added:\n\nnotes.wav: it is not audio in a format Corvane reads");

    // A file gone between drag and drop is named too; a drop of only readable files says nothing.
    const auto table = std::vector<TrackEditorOperations::SkippedFile> { { "/x/gone.wav", "the file no longer exists" } };
    EXPECT_EQ (SampleTab::describeSkippedFiles (table).message, "This file cannot be read, so it was not added:\n\ngone.wav: the file no longer exists");
    dialogs.clear();
    tab.getDragPayload().setClips (SampleFileBrowserTab::makeDraggedFiles ({ good.getFullPathName() }));
    ASSERT_TRUE (dropAt (tab, middle, fileDrag));
    tab.dragOperationEnded ({ fileDrag, nullptr, {} });
    pumpMessages (30);
    EXPECT_TRUE (dialogs.empty());
}

TEST_F (SampleTabTest, ADroppedSongAppearsAtOnceWithItsLengthAndItsAudioFollows)
{
    const auto song = makeWav (folder.getChildFile ("song.wav"), 6.0);
    MediaCache reference;
    const auto decoded = reference.getAudioData (reference.makeExternalRef (song));

    auto& tab = buildDecodingInBackground();
    int clipsChanged = 0;
    ClipsChangedCounter counter { clipsChanged };
    project.listeners.add (&counter);

    ASSERT_TRUE (dropFilesOnTheTracks (tab, { song.getFullPathName() }));

    // The clip is there before any decoder has reported back, at its full length.
    ASSERT_EQ (project.tracks.getNumTracks(), 1);
    ASSERT_EQ (project.tracks.getTrack (0)->clips.size(), 1);
    auto* clip = project.tracks.getTrack (0)->clips[0];
    EXPECT_NEAR (clip->getLength(), 6.0, 1.0e-9);
    ASSERT_NE (clip->getSoundClip()->audio, nullptr);
    EXPECT_TRUE (clip->getSoundClip()->audio->loading);
    EXPECT_TRUE (project.mediaCache.isLoading());

    // Its lane paints while the audio is under way.
    tab.resized();
    auto* display = tab.getAudioTrackTab().getDisplay();
    ASSERT_NE (display, nullptr);
    ASSERT_EQ (display->getNumRows(), 1);
    EXPECT_FALSE (paintComponent (*display->getRow (0)).isNull());

    ASSERT_TRUE (pumpUntil ([&] { return ! project.mediaCache.isLoading(); }, 5000));
    project.listeners.remove (&counter);
    EXPECT_EQ (clipsChanged, 1);
    const auto& audio = *clip->getSoundClip()->audio;
    EXPECT_FALSE (audio.loading);
    EXPECT_EQ (audio.lengthInSamples, decoded->lengthInSamples);
    ASSERT_EQ (audio.samples.getNumSamples(), decoded->samples.getNumSamples());
    EXPECT_EQ (audio.samples.getSample (0, 4321), decoded->samples.getSample (0, 4321));
    EXPECT_NEAR (clip->getLength(), 6.0, 1.0e-9);

    // The undo step is the drop itself, as it was.
    ASSERT_TRUE (project.undoHistory.undo());
    EXPECT_EQ (project.tracks.getNumTracks(), 0);
}

// What the page shows of a file before its decode (the drag's length, the clip placed at once)
// is what the decode then gives: MP3s of MPEG-2 and 2.5 frames are not twice their length, and a
// FLAC cut after its metadata or inside its first frame is refused like any unreadable file,
// in the preview and in a drop beside a good one.
TEST_F (SampleTabTest, WhatAFileShowsBeforeItsDecodeIsWhatItsDecodeGives)
{
    const auto data = testDataFolder();
    juce::StringArray mp3s;
    for (auto rate : { 8000, 16000, 22050, 44100 })
    {
        for (auto layout : { "mono", "stereo" })
        {
            const auto name = "sine-" + juce::String (rate) + "-" + layout + ".mp3";
            ASSERT_TRUE (data.getChildFile ("mp3/" + name).copyFileTo (folder.getChildFile (name)));
            mp3s.add (folder.getChildFile (name).getFullPathName());
        }
    }

    juce::FlacAudioFormat flacFormat;
    const auto flac = encodeAudio (flacFormat, makeSine (2, 44100, 44100.0), 44100.0, 16);
    const auto firstFrame = flacFirstFrameOffset (flac);
    const auto metadataOnly = folder.getChildFile ("metadata only.flac");
    const auto firstFrameCut = folder.getChildFile ("first frame cut.flac");
    ASSERT_TRUE (metadataOnly.replaceWithData (flac.getData(), (size_t) firstFrame));
    ASSERT_TRUE (firstFrameCut.replaceWithData (flac.getData(), (size_t) firstFrame + 300));
    const auto adpcm = folder.getChildFile ("ms adpcm.wav");
    ASSERT_TRUE (data.getChildFile ("ms-adpcm.wav").copyFileTo (adpcm));
    const auto good = makeWav (folder.getChildFile ("good.wav"), 1.0);

    auto& tab = buildDecodingInBackground();
    auto& browser = tab.getBrowser();
    auto& preview = tab.getPreview();
    const auto previewOf = [&] (const juce::File& file)
    {
        const auto row = browser.getEntries().indexOf (file);
        EXPECT_GE (row, 0) << file.getFileName();
        selectRows ({ row });
        EXPECT_TRUE (pumpUntil ([&] { return ! preview.isLoading(); }, 5000));
    };

    const auto dragged = SampleFileBrowserTab::makeDraggedFiles (mp3s);
    ASSERT_EQ (dragged.size(), 8u);

    for (int i = 0; i < mp3s.size(); ++i)
    {
        SCOPED_TRACE (juce::File (mp3s[i]).getFileName());
        previewOf (juce::File (mp3s[i]));
        ASSERT_NE (preview.getClip(), nullptr);
        EXPECT_TRUE (preview.getProblem().isEmpty());
        EXPECT_TRUE (preview.getPlayButton().isVisible());
        const auto rate = preview.getClip()->audio->sampleRate;
        const auto frameSeconds = (rate < 32000.0 ? 576.0 : 1152.0) / rate;
        EXPECT_NEAR (dragged[(size_t) i].length, preview.getFileLength(), frameSeconds);
        EXPECT_NEAR (dragged[(size_t) i].length, 0.5, 3.0 * frameSeconds);
    }

    // Dropped: each clip is placed at its length before any decode, and keeps it.
    ASSERT_TRUE (dropFilesOnTheTracks (tab, mp3s));
    ASSERT_EQ (project.tracks.getNumTracks(), 1);
    const auto& clips = project.tracks.getTrack (0)->clips;
    ASSERT_EQ (clips.size(), 8);
    std::vector<double> placed;
    for (auto* clip : clips)
        placed.push_back (clip->getLength());
    ASSERT_TRUE (pumpUntil ([&] { return ! project.mediaCache.isLoading(); }, 5000));
    for (int i = 0; i < clips.size(); ++i)
    {
        const auto& audio = *clips[i]->getSoundClip()->audio;
        const auto frameSeconds = (audio.sampleRate < 32000.0 ? 576.0 : 1152.0) / audio.sampleRate;
        EXPECT_NEAR (placed[(size_t) i], audio.getLengthInSeconds(), frameSeconds) << i;
        EXPECT_NEAR (placed[(size_t) i], 0.5, 3.0 * frameSeconds) << i;
    }

    // Unreadable: no length, no play button, the reason shown; a drop adds the good file only.
    for (const auto& file : { metadataOnly, firstFrameCut, adpcm })
    {
        SCOPED_TRACE (file.getFileName());
        previewOf (file);
        EXPECT_EQ (preview.getProblem(), "it is not audio in a format Corvane reads");
        EXPECT_FALSE (preview.getPlayButton().isVisible());
        EXPECT_EQ (preview.getTimeText(), "");
    }

    std::vector<CorvaneDialog::Options> dialogs;
    tab.showDialog = [&dialogs] (CorvaneDialog::Options options) { dialogs.push_back (std::move (options)); };
    ASSERT_TRUE (project.undoHistory.undo());
    ASSERT_TRUE (dropFilesOnTheTracks (tab, { metadataOnly.getFullPathName(), good.getFullPathName(),
                                              firstFrameCut.getFullPathName(), adpcm.getFullPathName() }));
    ASSERT_EQ (project.tracks.getNumTracks(), 1);
    ASSERT_EQ (project.tracks.getTrack (0)->clips.size(), 1);
    EXPECT_NEAR (project.tracks.getTrack (0)->clips[0]->getLength(), 1.0, 1.0e-9);
    ASSERT_TRUE (pumpUntil ([&] { return ! dialogs.empty(); }));
    EXPECT_EQ (dialogs[0].message, "These files cannot be read, so they were not added:\n"
                                   "\nmetadata only.flac: it is not audio in a format Corvane reads"
                                   "\nfirst frame cut.flac: it is not audio in a format Corvane reads"
                                   "\nms adpcm.wav: it is not audio in a format Corvane reads");
}

// Every decode that came back used to tell the project on its own, and each notice walked all the
// clips on every listener: a drop of thousands of short files kept the window busy for minutes.
TEST_F (SampleTabTest, ADropOfThousandsOfFilesIsToldOfItsDecodesOncePerBatch)
{
    constexpr int numFiles = 2000;
    const auto writeFiles = [this] (const juce::String& subfolder)
    {
        juce::StringArray paths;
        for (int i = 0; i < numFiles; ++i)
            paths.add (makeWav (folder.getChildFile (subfolder + "/" + juce::String (i) + ".wav"), 0.01).getFullPathName());
        return paths;
    };

    auto& tab = buildDecodingInBackground();
    int clipsChanged = 0;
    ClipsChangedCounter counter { clipsChanged };
    project.listeners.add (&counter);

    ASSERT_TRUE (dropFilesOnTheTracks (tab, writeFiles ("many")));
    ASSERT_EQ (project.tracks.getNumTracks(), 1);
    ASSERT_EQ ((int) project.tracks.getTrack (0)->clips.size(), numFiles);
    EXPECT_TRUE (project.mediaCache.isLoading());

    // All the decodes come back before the message loop runs again: one notice for all of them.
    clipsChanged = 0;
    project.mediaCache.finishLoading();
    EXPECT_EQ (clipsChanged, 1);
    EXPECT_FALSE (project.mediaCache.isLoading());
    pumpMessages (30);
    EXPECT_EQ (clipsChanged, 1);

    tab.resized();
    auto* display = tab.getAudioTrackTab().getDisplay();
    ASSERT_NE (display, nullptr);
    ASSERT_EQ (display->getNumRows(), 1);
    auto* lane = dynamic_cast<AudioLaneDisplay*> (display->getRow (0)->getLane());
    ASSERT_NE (lane, nullptr);
    EXPECT_EQ (lane->getNumWatchedThumbnails(), numFiles);
    EXPECT_EQ (tab.getTrackPlayback().getNumVoices(), numFiles);

    for (auto* clip : project.tracks.getTrack (0)->clips)
    {
        const auto& audio = *clip->getSoundClip()->audio;
        ASSERT_FALSE (audio.loading);
        ASSERT_EQ (audio.samples.getNumSamples(), 80);
    }

    // Decodes that come back as the loop runs: the last notice is in by the time loading ends,
    // and none trails behind it.
    ASSERT_TRUE (project.undoHistory.undo());
    ASSERT_EQ (project.tracks.getNumTracks(), 0);
    clipsChanged = 0;
    ASSERT_TRUE (dropFilesOnTheTracks (tab, writeFiles ("more")));
    ASSERT_EQ ((int) project.tracks.getTrack (0)->clips.size(), numFiles);
    ASSERT_TRUE (pumpUntil ([&] { return ! project.mediaCache.isLoading(); }, 60000));
    const auto told = clipsChanged;
    EXPECT_GE (told, 1);
    pumpMessages (30);
    EXPECT_EQ (clipsChanged, told);
    project.listeners.remove (&counter);

    tab.resized();
    display = tab.getAudioTrackTab().getDisplay();
    lane = dynamic_cast<AudioLaneDisplay*> (display->getRow (0)->getLane());
    ASSERT_NE (lane, nullptr);
    EXPECT_EQ (lane->getNumWatchedThumbnails(), numFiles);
    EXPECT_EQ (tab.getTrackPlayback().getNumVoices(), numFiles);
    EXPECT_FALSE (paintComponent (*display->getRow (0)).isNull());
}
} // namespace corvane::test
