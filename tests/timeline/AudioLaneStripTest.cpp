#include "TrackViewTestHelpers.h"
#include "model/SoundClip.h"
#include "support/PictureChecks.h"
#include "support/TestSupport.h"
#include "timeline/AudioLaneDisplay.h"
#include "ui/PlainFill.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

#include <functional>

namespace corvane
{
namespace
{
// The same lane with every fill drawn on its own, as it was painted before the cached strip.
struct PlainFilledAudioLane : AudioLaneDisplay
{
    using AudioLaneDisplay::AudioLaneDisplay;
    bool drawsBackgroundStrip() const override { return false; }
};

struct Song : test::TimelineFixture
{
    static constexpr int laneWidth = 900;

    Song() : test::TimelineFixture (1, laneWidth) { project.bpm = 128.0; }

    Clip* add (double start, double from, double to)
    {
        auto sound = std::make_unique<SoundClip>();
        sound->media.id = media;
        sound->audio = audio;
        sound->start = from;
        sound->end = to;
        return track (0).addClip (project.mediaCache.addToPool (std::move (sound)), start);
    }

    juce::Uuid media;
    std::shared_ptr<AudioFileData> audio = test::makeToneAudio (30.0);
};

struct StripCase
{
    const char* name;
    std::function<void (Song&)> arrange;
    // The trim tool's handles come from cached pictures placed to 1/64 px: their edges may
    // differ from a fresh fill by a few levels of anti-aliasing, as a fill already does when
    // the same clip lies elsewhere in the window.
    int tolerance = 0;
};
} // namespace

// Sound lanes paint their background, beat grid and clip fills from one cached picture: what
// they show must not differ from drawing each fill, whatever lies where.
TEST (AudioLaneStrip, PaintsWhatTheSeparateFillsPaint)
{
    const StripCase cases[] = {
        { "clips end to end", [] (Song& s)
          {
              for (int i = 0; i < 8; ++i)
                  s.add (i * 1.3, i * 1.3, (i + 1) * 1.3);
          } },
        { "overlapping and narrow clips", [] (Song& s)
          {
              s.add (0.5, 0.0, 3.0);
              s.add (2.0, 4.0, 7.0);
              s.add (2.1, 8.0, 8.02);
          } },
        { "selected, scrolled and zoomed, with the cursor", [] (Song& s)
          {
              auto* selected = s.add (2.0, 1.0, 3.5);
              s.add (4.6, 5.0, 5.05);
              s.add (5.0, 6.0, 15.0);
              s.editor.getSelection().select (selected, &s.track (0), false);
              s.view().setZoom (1.7);
              s.view().setScrollX (131.4);
              s.editor.setCursor (s.track (0), 6.25);
          } },
        { "the trim tool's handles", [] (Song& s)
          {
              s.add (0.0, 0.0, 2.0);
              s.add (2.0, 2.0, 2.4);
              s.add (3.0, 3.0, 9.0);
              s.editor.setTool (TrackEditorBase::trimTool);
          }, 8 },
        { "the trim tool's handles at odd places, narrow and selected", [] (Song& s)
          {
              for (int i = 0; i < 12; ++i)
                  s.add (0.37 + i * 0.613, 0.0, 0.11 + 0.041 * i);
              auto* selected = s.add (9.3, 1.0, 3.77);
              s.editor.getSelection().select (selected, &s.track (0), false);
              s.view().setZoom (1.31);
              s.view().setScrollX (17.0);
              s.editor.setTool (TrackEditorBase::trimTool);
          }, 8 },
        { "the song start in view", [] (Song& s)
          {
              s.add (0.0, 0.0, 4.0);
              s.view().setScrollX (-57.0);
          } },
    };

    for (const auto& c : cases)
    {
        Song s;
        c.arrange (s);
        s.view().updateContentLength();

        AudioLaneDisplay lane (s.track (0), s.project, s.editor, s.options);
        PlainFilledAudioLane plain (s.track (0), s.project, s.editor, s.options);
        lane.setSize (Song::laneWidth, 96);
        plain.setSize (Song::laneWidth, 96);

        EXPECT_LE (test::largestDifference (test::paintComponent (lane), test::paintComponent (plain)), c.tolerance) << c.name;

        // The cached picture follows an edit of what lies under the clips.
        s.add (0.2, 20.0, 20.9);
        s.project.bpm = 97.0;
        EXPECT_LE (test::largestDifference (test::paintComponent (lane), test::paintComponent (plain)), c.tolerance) << c.name;
    }
}

// A repaint of a few columns (the hover strip of the trim tool, the playhead) paints there just
// what the whole lane paints, whichever clips lie near or across the strip's edges.
TEST (AudioLaneStrip, APaintOfSomeColumnsMatchesTheWholeLane)
{
    const struct
    {
        const char* name;
        double zoom, scroll;
        int tool;
        // Boxes under 4 px are smoothed shapes, whose edges the clip moves by a level or two.
        int tolerance = 0;
    } cases[] = {
        { "far out, trim tool", 0.12, 0.0, TrackEditorBase::trimTool, 2 },
        { "narrow clips, trim tool", 0.5, 3.3, TrackEditorBase::trimTool },
        { "close, trim tool", 2.3, 61.7, TrackEditorBase::trimTool },
        { "close, no tool", 1.0, 13.0, TrackEditorBase::noTool },
    };

    for (const auto& c : cases)
    {
        Song s;
        for (int i = 0; i < 60; ++i)
            s.add (i * 0.41 + (i % 4 == 1 ? 0.3 : 0.0), 0.0, 0.33 + 0.05 * (i % 7));
        s.editor.getSelection().select (s.track (0).getClip (7), &s.track (0), false);
        s.view().updateContentLength();
        s.view().setZoom (c.zoom);
        s.view().setScrollX (c.scroll);
        s.editor.setTool (c.tool);

        AudioLaneDisplay lane (s.track (0), s.project, s.editor, s.options);
        lane.setSize (Song::laneWidth, 96);
        const auto whole = test::paintComponent (lane);

        // Strips as wide as the hover strip, at offsets that cut through clips and handles.
        juce::Image strips (juce::Image::RGB, Song::laneWidth, 96, true);
        strips.clear (strips.getBounds(), juce::Colours::magenta);
        for (int x = -7; x < Song::laneWidth; x += TrackLaneDisplayBase::hoverStripWidth - 1)
        {
            juce::Graphics g (strips);
            g.reduceClipRegion (x, 0, TrackLaneDisplayBase::hoverStripWidth - 1, 96);
            lane.paintEntireComponent (g, false);
        }

        EXPECT_LE (test::largestDifference (strips, whole), c.tolerance) << c.name;
    }
}

// The plain fill copies a picture of the colour: the same pixels as a fill, within the clip only,
// in any clip shape, and a see-through colour is blended as before.
TEST (PlainFill, FillsTheClipAsAFillDoes)
{
    const juce::Colour colours[] = { Theme::trackDisplay::background, juce::Colour (0xff123456), juce::Colour (0x80ff0000) };

    for (auto format : { juce::Image::RGB, juce::Image::ARGB })
    {
        for (auto colour : colours)
        {
            juce::Image viaCopy (format, 300, 170, true), viaFill (format, 300, 170, true);
            viaCopy.clear (viaCopy.getBounds(), juce::Colours::green);
            viaFill.clear (viaFill.getBounds(), juce::Colours::green);

            const auto paint = [&] (juce::Image& image, bool copied)
            {
                juce::Graphics g (image);
                g.excludeClipRegion ({ 40, 30, 100, 50 });
                if (copied)
                {
                    fillPlainArea (g, { 10, 5, 280, 150 }, colour);
                }
                else
                {
                    g.setColour (colour);
                    g.fillRect (10, 5, 280, 150);
                }
            };

            paint (viaCopy, true);
            paint (viaFill, false);
            EXPECT_EQ (test::largestDifference (viaCopy, viaFill), 0) << colour.toString();
        }
    }
}
} // namespace corvane
