#include "TrackViewTestHelpers.h"
#include "support/TestSupport.h"
#include "ui/Theme.h"
#include "../ui/UiTestHelpers.h"

#include <gtest/gtest.h>

#include <set>

namespace corvane
{
namespace
{
using test::DisplayFixture;
using test::MouseDriver;
using R = juce::Rectangle<int>;
using Details = juce::DragAndDropTarget::SourceDetails;

TEST (TrackDisplay, RowsStackWithGapsAndTheButtonAndPlayheadFollow)
{
    DisplayFixture f (3);
    auto& d = *f.display;
    ASSERT_EQ (d.getNumRows(), 3);
    EXPECT_EQ (f.row (0).getBounds(), R (0, 0, 1200, 110));
    EXPECT_EQ (f.row (2).getBounds(), R (0, 226, 1200, 110));
    EXPECT_EQ (d.getAddTrackButton().getBounds(), R (525, 347, 150, 32));
    EXPECT_TRUE (d.getAddTrackButton().isVisible());
    // The playhead spans the lanes, from the top to the last row's bottom.
    EXPECT_EQ (d.getPlayhead().getBounds(), R (180, 0, 936, 336));
    EXPECT_EQ (d.getTracksBottom(), 336);
    EXPECT_FALSE (d.isBelowTracks (338));
    EXPECT_TRUE (d.isBelowTracks (339));

    // Collapsing rebuilds all rows: every row below moves up by the difference.
    f.editor.setTrackCollapsed (f.track (0), true);
    EXPECT_EQ (f.row (0).getBounds(), R (0, 0, 1200, 28));
    EXPECT_EQ (f.row (1).getY(), 31);
    EXPECT_EQ (f.row (2).getY(), 144);

    // Removing every track leaves the button at the top and everything below counts.
    f.editor.removeTrack (f.track (2));
    f.editor.removeTrack (f.track (1));
    f.editor.removeTrack (f.track (0));
    EXPECT_EQ (d.getNumRows(), 0);
    EXPECT_EQ (d.getAddTrackButton().getY(), 8);
    EXPECT_TRUE (d.isBelowTracks (3));
    EXPECT_EQ (d.getPlayhead().getHeight(), 0);

    // Adding one from the button.
    d.getAddTrackButton().triggerClick();
    test::pumpUntil ([&] { return d.getNumRows() == 1; });
    EXPECT_EQ (d.getNumRows(), 1);
}

// Rows that log what reaches them, to catch a notification that calls a row after its deletion.
// Each notification the display hears starts a new generation; rows remember the one they were
// made in.
struct RowLog
{
    std::set<const void*> live;
    int generation = 0;
    int callsOnGoneRows = 0;
    int callsInOwnGeneration = 0;
    int callsOnLiveRows = 0;
};

struct LoggingRow : AudioRowDisplay
{
    LoggingRow (RowLog& l, Track& t, TrackEditor& e, ProjectContext& p, const TrackTabOptions& o)
        : AudioRowDisplay (t, e, p, o), log (l), generation (l.generation)
    {
        log.live.insert (this);
    }

    ~LoggingRow() override { log.live.erase (this); }

    void projectChanged (int kind) override
    {
        if (log.live.count (this) == 0)
        {
            ++log.callsOnGoneRows;
            return;
        }

        ++log.callsOnLiveRows;
        if (generation == log.generation)
            ++log.callsInOwnGeneration;

        AudioRowDisplay::projectChanged (kind);
    }

    RowLog& log;
    const int generation;
};

struct LoggingDisplay : AudioTrackDisplay
{
    LoggingDisplay (RowLog& l, TrackEditor& e, ProjectContext& p, const TrackTabOptions& o)
        : AudioTrackDisplay (e, p, o), log (l)
    {
        rebuildRows();   // the base built its rows before this class existed
    }

    TrackRowDisplayBase* createRow (TrackBase& track) override
    {
        return new LoggingRow (log, static_cast<Track&> (track), soundEditor, project, options);
    }

    void projectChanged (int kind) override
    {
        ++log.generation;
        AudioTrackDisplay::projectChanged (kind);
    }

    RowLog& log;
};

TEST (TrackDisplay, RowsRebuiltInsideANotificationAreNeverCalledAfterTheyAreGone)
{
    test::TimelineFixture f (3, 1200);
    RowLog log;
    {
        LoggingDisplay display (log, f.editor, f.project, f.options);
        display.setBounds (0, 0, 1200, 500);
        ASSERT_EQ (display.getNumRows(), 3);

        // The display hears the notification before its rows and rebuilds them: the old rows
        // are skipped, the new ones hear only later notifications.
        f.editor.addTrack();
        ASSERT_EQ (display.getNumRows(), 4);

        // A removal that also tells clipsRemoved first, and a collapse.
        f.addClip (1, 0.0, 1.0);
        f.editor.removeTrack (f.track (1));
        f.editor.setTrackCollapsed (f.track (0), true);

        // Undo and redo rebuild inside the history's own notifications.
        ASSERT_TRUE (f.project.undoHistory.undo());
        ASSERT_TRUE (f.project.undoHistory.redo());
        EXPECT_EQ (display.getNumRows(), f.project.tracks.getNumTracks());

        EXPECT_EQ (log.callsOnGoneRows, 0);
        EXPECT_EQ (log.callsInOwnGeneration, 0);

        // Later notifications reach every row that exists, once.
        const int before = log.callsOnLiveRows;
        f.project.broadcastChange (ProjectChangeKind::trackMixChanged);
        EXPECT_EQ (log.callsOnLiveRows, before + display.getNumRows());
    }
    EXPECT_TRUE (log.live.empty());
}

TEST (TrackDisplay, DragsBelowTheTracksHighlightTheNewTrackAndDropThere)
{
    DisplayFixture f (2);
    auto& d = *f.display;
    auto* clip = f.addClip (0, 5.0, 2.0);
    f.payload.setClips ({ { {}, 0.0, clip, &f.track (0), 0.0, 0 } });

    const Details below { juce::var ("SOUNDCLIP_DRAG"), nullptr, { 600, 240 } };
    const Details onTracks { juce::var ("SOUNDCLIP_DRAG"), nullptr, { 600, 200 } };
    ASSERT_TRUE (d.isInterestedInDragSource (below));
    EXPECT_TRUE (d.isInterestedInDragSource ({ juce::var ("SOUNDCLIP_FILE_DRAG"), nullptr, {} }));
    EXPECT_FALSE (d.isInterestedInDragSource ({ juce::var ("LIBRARY_EFFECT_DRAG"), nullptr, {} }));

    d.itemDragEnter (below);
    EXPECT_TRUE (d.isDropHighlighted());
    EXPECT_FALSE (d.getAddTrackButton().isVisible());

    // The highlight is one expanded row high, 3 px under the last row.
    const auto image = test::paintComponent (d);
    EXPECT_NE (image.getPixelAt (600, 230), Theme::trackDisplay::background);
    EXPECT_NE (image.getPixelAt (600, 334), Theme::trackDisplay::background);
    EXPECT_EQ (image.getPixelAt (600, 340), Theme::trackDisplay::background);

    d.itemDragMove (onTracks);
    EXPECT_FALSE (d.isDropHighlighted());
    EXPECT_TRUE (d.getAddTrackButton().isVisible());
    d.itemDragMove (below);
    d.itemDragExit (below);
    EXPECT_FALSE (d.isDropHighlighted());
    EXPECT_TRUE (d.getAddTrackButton().isVisible());

    // A drop below makes a new track holding the clip at 0, as one step; above, nothing.
    d.itemDropped (onTracks);
    EXPECT_EQ (f.project.tracks.getNumTracks(), 2);
    d.itemDropped (below);
    ASSERT_EQ (f.project.tracks.getNumTracks(), 3);
    EXPECT_EQ (f.track (2).findClipAt (0.5), clip);
    EXPECT_EQ (d.getNumRows(), 3);
    EXPECT_EQ (f.project.undoHistory.getEditCount(), 1);

    // A page that cannot add tracks refuses the area and shows no button.
    test::TimelineFixture create (1, 1200);
    create.options = TrackTabOptions::forCreatePage();
    AudioTrackDisplay createDisplay (create.editor, create.project, create.options);
    EXPECT_FALSE (createDisplay.isInterestedInDragSource (below));
    EXPECT_FALSE (createDisplay.getAddTrackButton().isVisible());
}

TEST (TrackDisplay, PressesBelowTheTracksClearTheCursorOrDeselect)
{
    DisplayFixture f (1);
    auto* clip = f.addClip (0, 0.0, 1.0);
    f.editor.getSelection().select (clip, &f.track (0), false);
    f.editor.setCursor (f.track (0), 0.5);
    MouseDriver mouse (*f.display);

    mouse.click (600, 100);   // on the row's own area: not the display's business
    EXPECT_TRUE (f.editor.hasCursor());

    mouse.click (600, 300, juce::ModifierKeys::rightButtonModifier);
    EXPECT_FALSE (f.editor.hasCursor());
    EXPECT_FALSE (f.editor.getSelection().isEmpty());

    f.options.clickSelects = false;
    mouse.click (600, 300);
    EXPECT_FALSE (f.editor.getSelection().isEmpty());
    f.options.clickSelects = true;
    mouse.click (600, 300);
    EXPECT_TRUE (f.editor.getSelection().isEmpty());
}

TEST (TrackDisplay, ATrackListThatChangesDuringADragEndsItCleanly)
{
    struct Gesture { const char* name; int tool; float pressX; int mods; };
    const Gesture gestures[] {
        { "trim", TrackEditorBase::trimTool, 62.0f, 0 },
        { "boundary", TrackEditorBase::cutTool, 180.0f, 0 },
        { "marquee", TrackEditorBase::noTool, 500.0f, 0 },
    };

    for (auto& g : gestures)
    {
        SCOPED_TRACE (g.name);
        DisplayFixture f (3);
        f.savedState.snapToClips = false;
        const juce::Uuid media;
        auto* left = f.addAudioClip (1, 1.0, 0.0, 2.0, 10.0, media);
        auto* rightClip = f.addAudioClip (1, 3.0, 2.0, 2.0, 10.0, media);
        rightClip->getSoundClip()->audio = left->getSoundClip()->audio;
        f.view().updateContentLength();
        f.editor.setTool (g.tool);
        const auto extentBefore = f.snapshot();

        {
            MouseDriver mouse (f.lane (1));
            mouse.press (g.pressX, 40, g.mods);
            mouse.drag (g.pressX + 20, 40, g.mods);
            mouse.drag (g.pressX + 40, 40, g.mods);
            EXPECT_TRUE (f.editor.isTrimming() || f.editor.isDraggingCutHandle() || f.editor.getMarquee().active);
        }

        // An undo step from the keyboard removes a track while the mouse is still down: the
        // lane under the mouse is rebuilt away and never sees the release.
        f.editor.removeTrack (f.track (2));
        EXPECT_FALSE (f.editor.isTrimming());
        EXPECT_FALSE (f.editor.isDraggingCutHandle());
        EXPECT_FALSE (f.editor.getMarquee().active);
        EXPECT_EQ (f.project.undoHistory.getEditCount(), 1);   // the removal only

        // The clips are as they were at the press, and undo brings the track back alone.
        ASSERT_TRUE (f.project.undoHistory.undo());
        EXPECT_EQ (f.snapshot(), extentBefore);
        EXPECT_FALSE (f.project.undoHistory.canUndo());

        // The rebuilt lane works as before: a drag there edits its own clips.
        f.editor.setTool (TrackEditorBase::trimTool);
        MouseDriver fresh (f.lane (1));
        fresh.press (62, 40);
        fresh.drag (92, 40);
        fresh.release (92, 40);
        EXPECT_NEAR (left->start, 1.5, 1e-9);
        EXPECT_EQ (f.project.undoHistory.getEditCount(), 1);
    }
}

TEST (TrackDisplay, ClipsWithMissingOrUndecodableAudioDrawWithoutAWaveform)
{
    DisplayFixture f (1);
    f.track (0).colour = juce::Colour (0xff3a86d8);

    const auto withAudio = [&] (double start, std::shared_ptr<AudioFileData> audio)
    {
        auto sound = std::make_unique<SoundClip>();
        sound->media.id = juce::Uuid();
        sound->audio = std::move (audio);
        sound->end = 1.5;
        return f.track (0).addClip (f.project.mediaCache.addToPool (std::move (sound)), start);
    };

    juce::MemoryBlock garbage ("not audio at all, just some bytes that claim nothing", 52);
    withAudio (0.5, nullptr);                                                       // missing
    withAudio (2.5, makeAudioFileData());                                           // empty, no thumbnail
    withAudio (4.5, decodeAudio (std::make_unique<juce::MemoryInputStream> (garbage, false)));   // undecodable
    withAudio (6.5, test::makeToneAudio (3.0));                                     // a real one

    auto& lane = f.lane (0);
    const auto image = test::paintComponent (lane);
    const auto wave = SoundClip::lightenForWaveform (f.track (0).colour);
    const auto waveformPixels = [&] (int x0)
    {
        int count = 0;
        for (int x = x0 + 8; x < x0 + 82; ++x)
            for (int y = 6; y < lane.getHeight() - 6; ++y)
                if (image.getPixelAt (x, y) == wave)
                    ++count;
        return count;
    };

    EXPECT_EQ (waveformPixels (30), 0);
    EXPECT_EQ (waveformPixels (150), 0);
    EXPECT_EQ (waveformPixels (270), 0);
    EXPECT_GT (waveformPixels (390), 200);

    // The boxes are there all the same: the clip's fill over the lane.
    const auto fill = Theme::trackLane::background.overlaidWith (f.track (0).colour.withAlpha ((juce::uint8) 0x59));
    for (int x : { 75, 195, 315 })
        EXPECT_TRUE (test::near (image.getPixelAt (x, 55), fill, 1)) << x;
}

TEST (TrackDisplay, TheGridKeepsRightOfTheSongStartAndAwayFromDenseBeats)
{
    DisplayFixture f (1);
    f.view().setScrollX (-120.0);   // the song starts 120 px into the lane
    const auto bpm120 = test::paintComponent (f.lane (0));
    EXPECT_EQ (bpm120.getPixelAt (60, 50), Theme::trackLaneParts::beforeSongStart);
    EXPECT_EQ (bpm120.getPixelAt (90, 50), Theme::trackLaneParts::beforeSongStart);   // a beat line would be here
    EXPECT_EQ (bpm120.getPixelAt (120, 50), Theme::trackLaneParts::songStartLine);
    EXPECT_EQ (bpm120.getPixelAt (150, 50), Theme::trackLaneParts::gridLine);     // 30 px per beat
    EXPECT_EQ (bpm120.getPixelAt (165, 50), Theme::trackLane::background);

    f.project.bpm = 900.0;   // 4 px per beat: no grid at all
    const auto dense = test::paintComponent (f.lane (0));
    for (int x = 121; x < 200; ++x)
        EXPECT_EQ (dense.getPixelAt (x, 50), Theme::trackLane::background) << x;
}
} // namespace
} // namespace corvane
