/*
 * Table-driven tests of findNextExpectedButtons. Each case binds clips at start times to pads,
 * given as page, x and y, marks some clips as played and sets a progress time. It then checks
 * whether a next beat was found, its time, the buttons to press in order and the clips of that
 * beat. run builds a fresh registry, track list and controller for every case. Because those clips
 * die when run returns, it maps the result's clip pointers back to indices. A separate test checks
 * that a clip removed from its track is skipped.
 */
#include "model/Clip.h"
#include "model/ClipIdRegistry.h"
#include "model/LaunchpadController.h"
#include "model/SoundClip.h"
#include "model/Track.h"
#include "modes/play/NextExpectedButtons.h"

#include <gtest/gtest.h>

namespace corvane::test
{
namespace
{

struct Binding
{
    double start;
    std::vector<PageButton> pads;
};

struct Case
{
    const char* name;
    // Bindings are in clip order, so clip i is bindings[i].
    std::vector<Binding> bindings;       // clip i is bindings[i]
    int currentPage;
    double progressTime;
    std::vector<int> played;             // clip indices already played
    bool found;
    double time;
    std::vector<LaunchpadButtonCode> buttons;
    std::vector<int> clips;              // clip indices, in result order
};

LaunchpadButtonCode selectButtonOf (int page)
{
    // page is 0-based, so selectButtonOf (3) is page 4's select button.
    return PadBindingPages::makePageButtonList()[(size_t) page].button;
}

class NextExpectedButtonsTest : public ::testing::Test
{
protected:
    NextExpectedButtons run (const Case& c)
    {
        ClipIdRegistry registry;
        TrackList tracks { &registry };
        LaunchpadController controller { registry };
        auto* track = tracks.addTrack();
        SoundClip sound;
        // Each clip gets a length of 0.5 from this sound.
        sound.end = 0.5;

        // The fixture is reused for every case of one test, so the previous case's clips are
        // dropped.
        clips.clear();
        for (const auto& b : c.bindings)
        {
            auto* clip = track->addClip (&sound, b.start);
            for (const auto& pad : b.pads)
                controller.getCell (pad)->addClip (clip);
            clips.push_back (clip);
        }

        LearnProgress progress;
        progress.time = c.progressTime;
        for (auto i : c.played)
            progress.playedClipIds.insert (clips[(size_t) i]->id);

        auto result = findNextExpectedButtons (controller, c.currentPage, progress);

        // The clips die with the track: keep their indices for the caller.
        resultClips.clear();
        for (auto* clip : result.clips)
            resultClips.push_back ((int) (std::find (clips.begin(), clips.end(), clip) - clips.begin()));
        return result;
    }

    std::vector<Clip*> clips;
    std::vector<int> resultClips;
};

TEST_F (NextExpectedButtonsTest, FindsTheNextBeatItsPadsAndItsPageSelectButton)
{
    // Uses the default progress time, which the cases treat as the lowest.
    const auto lowest = LearnProgress().time;

    // For example, in "two pads, two clips at one time" both clips start at 1.0 on (3, 2) and (1,
    // 5). Buttons come column by column, so (1, 5) precedes (3, 2) and the clips read { 1, 0 }. In
    // "starts within 1e-6", 1.0 and 1.0 + 5e-7 form one beat, while 1.0 + 2e-6 stays out.
    const Case cases[] = {
        { "nothing bound", {}, 0, lowest, {}, false, 0.0, {}, {} },
        { "everything before the progress", { { 1.0, { { 0, 1, 1 } } } }, 0, 1.5, {}, false, 0.0, {}, {} },
        { "a start at the progress time is next", { { 1.0, { { 0, 1, 1 } } }, { 2.0, { { 0, 2, 1 } } } }, 0, 1.0, {},
          true, 1.0, { { 1, 1 } }, { 0 } },
        { "once played, the later start", { { 1.0, { { 0, 1, 1 } } }, { 2.0, { { 0, 2, 1 } } } }, 0, 1.0, { 0 },
          true, 2.0, { { 2, 1 } }, { 1 } },
        { "once played, another clip of the same start", { { 1.0, { { 0, 1, 1 } } }, { 1.0, { { 0, 2, 1 } } } }, 0, 1.0, { 0 },
          true, 1.0, { { 2, 1 } }, { 1 } },
        { "two pads, two clips at one time", { { 1.0, { { 0, 3, 2 } } }, { 1.0, { { 0, 1, 5 } } }, { 3.0, { { 0, 4, 4 } } } }, 0, lowest, {},
          true, 1.0, { { 1, 5 }, { 3, 2 } }, { 1, 0 } },
        { "one clip on three pads: three buttons, one clip", { { 1.0, { { 0, 2, 2 }, { 0, 1, 8 }, { 0, 2, 1 } } } }, 0, lowest, {},
          true, 1.0, { { 1, 8 }, { 2, 1 }, { 2, 2 } }, { 0 } },
        { "column by column, bottom to top", { { 1.0, { { 0, 2, 1 }, { 0, 1, 2 }, { 0, 1, 1 }, { 0, 8, 8 } } } }, 0, lowest, {},
          true, 1.0, { { 1, 1 }, { 1, 2 }, { 2, 1 }, { 8, 8 } }, { 0 } },
        { "only on page 4: only its select button", { { 1.0, { { 3, 1, 1 } } } }, 0, lowest, {},
          true, 1.0, { selectButtonOf (3) }, { 0 } },
        { "pages 2 and 5, page 1 current: page 2's select button", { { 1.0, { { 1, 1, 1 } } }, { 1.0, { { 4, 2, 2 } } } }, 0, lowest, {},
          true, 1.0, { selectButtonOf (1) }, { 0, 1 } },
        { "pages 2 and 5, page 2 current: its pads, then page 5's button", { { 1.0, { { 1, 1, 1 } } }, { 1.0, { { 4, 2, 2 } } } }, 1, lowest, {},
          true, 1.0, { { 1, 1 }, selectButtonOf (4) }, { 0, 1 } },
        { "current page and another: pads and the other page's button", { { 1.0, { { 0, 1, 1 }, { 2, 1, 1 } } } }, 0, lowest, {},
          true, 1.0, { { 1, 1 }, selectButtonOf (2) }, { 0 } },
        { "starts within 1e-6 are one beat", { { 1.0, { { 0, 1, 1 } } }, { 1.0 + 5e-7, { { 0, 2, 1 } } }, { 1.0 + 2e-6, { { 0, 3, 1 } } } }, 0, lowest, {},
          true, 1.0, { { 1, 1 }, { 2, 1 } }, { 0, 1 } },
        { "just before the progress time still joins the beat", { { 1.0 - 5e-7, { { 0, 1, 1 } } }, { 1.0, { { 0, 2, 1 } } } }, 0, 1.0, {},
          true, 1.0, { { 1, 1 }, { 2, 1 } }, { 0, 1 } },
        { "a pad of several clips counts for any of them", { { 1.0, { { 0, 1, 1 } } }, { 2.0, { { 0, 1, 1 } } } }, 0, 1.5, {},
          true, 2.0, { { 1, 1 } }, { 1 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto result = run (c);
        EXPECT_EQ (result.found, c.found);
        // When nothing is found, the expected time is 0.0.
        EXPECT_DOUBLE_EQ (result.time, c.time);
        EXPECT_EQ (result.buttons, c.buttons);
        EXPECT_EQ (resultClips, c.clips);
    }
}

TEST_F (NextExpectedButtonsTest, SkipsClipsThatNoLongerExist)
{
    ClipIdRegistry registry;
    TrackList tracks { &registry };
    LaunchpadController controller { registry };
    auto* track = tracks.addTrack();
    SoundClip sound;
    sound.end = 0.5;

    auto* gone = track->addClip (&sound, 1.0);
    auto* kept = track->addClip (&sound, 2.0);
    controller.getCell ({ 0, 1, 1 })->addClip (gone);
    controller.getCell ({ 0, 2, 1 })->addClip (kept);
    // The cell still holds the removed clip, and the search must skip it and find kept at 2.0.
    track->removeClip (gone).reset();

    // A default LearnProgress has nothing played and the lowest time.
    const auto result = findNextExpectedButtons (controller, 0, {});
    ASSERT_TRUE (result.found);
    EXPECT_DOUBLE_EQ (result.time, 2.0);
    EXPECT_EQ (result.buttons, (std::vector<LaunchpadButtonCode> { { 2, 1 } }));
    EXPECT_EQ (result.clips, std::vector<Clip*> { kept });
}

} // namespace
} // namespace corvane::test
