/*
 * Tests cuts, cut handles and trims on a single-track fixture whose clips play ranges of audio
 * named by a media id. TrackCutIndex finds the joins between touching clips; splitting, joining,
 * dragging a handle and trimming each become undo steps. The tests compare snapshots, clip
 * identities and notification kinds across undo and redo.
 */
#include "actions/CutTrimActions.h"
#include "SoundEditTestHelpers.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{
using K = ProjectChangeKind;

struct CutTrimFixture : public test::SoundEditFixture
{
    // Builds the fixture with exactly one track.
    CutTrimFixture() : SoundEditFixture (1) {}

    Track& track() { return *project.tracks.getTrack (0); }
    TrackCutIndex& cuts() { return editor.getCutIndex(); }

    // A clip playing [audioStart, audioEnd] of the audio named by mediaId.
    Clip* addAudioClip (const juce::Uuid& mediaId, double start, double audioStart, double audioEnd)
    {
        // The SoundClip's start and end are positions in the audio. The track position is the
        // `start` passed to addClip, and the pool holds the SoundClip.
        auto sound = std::make_unique<SoundClip>();
        sound->media.id = mediaId;
        sound->start = audioStart;
        sound->end = audioEnd;
        return track().addClip (project.mediaCache.addToPool (std::move (sound)), start);
    }

    // JUCE's default Uuid constructor makes a fresh random id, so juce::Uuid() elsewhere names a
    // different audio than `song`.
    juce::Uuid song;
};

TEST (CutTrimActions, GridSnappedCutsSplitOnTheBeat)
{
    struct Case { double click; double expectedCut; bool splits; };
    // The expected cuts fall on the nearest multiple of 0.5 s, one beat at 120 bpm.
    const Case cases[] = {
        { 1.2, 1.0, true },
        { 1.3, 1.5, true },
        { 2.1, 2.0, true },
        { 0.2, 0.0, false }, // snapped onto the clip's start: nothing to split, no step
    };

    for (auto& c : cases)
    {
        CutTrimFixture f;
        f.editor.gridSnap = true;
        f.project.bpm = 120.0;
        f.editor.getView().setZoom (1.0);
        auto* clip = f.addAudioClip (f.song, 0.0, 0.0, 4.0);

        f.cuts().cutAt (f.track(), c.click);
        EXPECT_EQ (f.track().clips.size(), c.splits ? 2 : 1) << c.click;
        EXPECT_EQ (f.project.undoHistory.canUndo(), c.splits) << c.click;
        if (c.splits)
        {
            // The clip starts at 0, so the left piece's length equals the cut time.
            EXPECT_DOUBLE_EQ (clip->getLength(), c.expectedCut) << c.click;
        }
    }
}

TEST (CutTrimActions, SplitKeepsPadsFormsACutAndUndoRedoReplaysTheSameClip)
{
    CutTrimFixture f;
    // The clip sits at 2.0 and plays audio 1..5. A cut at 3.5 is 1.5 s into the clip, so the audio
    // splits at 2.5.
    auto* left = f.addAudioClip (f.song, 2.0, 1.0, 5.0);
    left->setVolume (0.7);
    f.bind (*left, 0, 2, 2);
    auto* other = f.addAudioClip (juce::Uuid(), 10.0, 0.0, 1.0);
    // Bound to `other` first, so `other` stays active on cell (0, 3, 3), and the right piece must
    // not become active there.
    f.bind (*other, 0, 3, 3); // the cell's active clip stays the other one
    f.bind (*left, 0, 3, 3);
    const auto before = f.snapshot();

    f.cuts().cutAt (f.track(), 3.5);
    ASSERT_EQ (f.track().clips.size(), 3);
    auto* right = f.track().getClip (2);
    EXPECT_DOUBLE_EQ (right->start, 3.5);
    EXPECT_DOUBLE_EQ (right->getSoundClip()->start, left->getSoundClip()->end);
    EXPECT_DOUBLE_EQ (right->getSoundClip()->start, 2.5);
    EXPECT_DOUBLE_EQ (right->volume, 0.7);
    EXPECT_EQ (f.padsOf (*right), f.padsOf (*left));
    EXPECT_TRUE (std::find (right->activePads.begin(), right->activePads.end(),
                            f.project.launchpad.getBindingPages().getCell (0, 3, 3)) == right->activePads.end());
    // The two pieces touch and play one audio, so the split forms exactly one cut at 3.5.
    ASSERT_EQ (f.cuts().getCuts (f.track()).size(), 1u);
    EXPECT_DOUBLE_EQ (f.cuts().getCuts (f.track())[0].time, 3.5);
    // The left piece is reported as changed before the right piece as added. Undo and redo keep
    // that order.
    EXPECT_EQ (f.takeProjectKinds(), (std::vector<int> { toInt (K::clipsChanged), toInt (K::clipsAdded) }));

    const auto afterCut = f.snapshot();
    const auto rightId = right->id;
    f.project.undoHistory.undo();
    EXPECT_EQ (f.snapshot(), before);
    EXPECT_TRUE (f.cuts().getCuts (f.track()).empty());
    EXPECT_EQ (f.takeProjectKinds(), (std::vector<int> { toInt (K::clipsChanged), toInt (K::clipsRemoved) }));

    f.project.undoHistory.redo();
    EXPECT_EQ (f.snapshot(), afterCut);
    EXPECT_EQ (f.clipObjects().at (rightId), right);
    EXPECT_EQ (f.takeProjectKinds(), (std::vector<int> { toInt (K::clipsChanged), toInt (K::clipsAdded) }));
}

TEST (CutTrimActions, CutsFormOnlyBetweenTouchingClipsOfOneAudio)
{
    CutTrimFixture f;
    auto* a = f.addAudioClip (f.song, 0.0, 0.0, 1.0);
    // The 0.5 ms gap still counts as touching, and the single cut found is between A and B, even
    // though B's audio does not continue A's.
    auto* b = f.addAudioClip (f.song, 1.0005, 7.0, 8.0); // touches, audio not continuous
    f.addAudioClip (juce::Uuid(), 2.0005, 0.0, 1.0);     // touches, other audio
    f.addAudioClip (f.song, 3.0, 0.0, 1.0);              // same audio, 1 s gap
    f.cuts().rebuildTrack (f.track());
    ASSERT_EQ (f.cuts().getCuts (f.track()).size(), 1u);
    const auto before = f.snapshot();

    // Removing the cut joins the two: B is deleted, and A keeps its audio start while taking B's
    // audio end.
    f.cuts().removeCutNear (f.track(), 1.2);
    EXPECT_EQ (f.clipObjects().count (b->id), 0u);
    EXPECT_DOUBLE_EQ (a->getSoundClip()->start, 0.0);
    EXPECT_DOUBLE_EQ (a->getSoundClip()->end, 8.0);

    f.project.undoHistory.undo();
    EXPECT_EQ (f.snapshot(), before);
}

TEST (CutTrimActions, NearestCutSearch)
{
    CutTrimFixture f;
    f.addAudioClip (f.song, 0.0, 0.0, 1.0);
    f.addAudioClip (f.song, 1.0, 1.0, 3.0);
    f.addAudioClip (f.song, 3.0, 3.0, 4.0);
    f.cuts().rebuildTrack (f.track());

    // The cuts lie at 1.0 and 3.0. From 2.0 both are 1 s away, and the first wins.
    EXPECT_DOUBLE_EQ (f.cuts().findNearestCut (f.track(), 2.0)->time, 1.0); // tie: the first
    EXPECT_DOUBLE_EQ (f.cuts().findNearestCut (f.track(), 2.6)->time, 3.0);
    EXPECT_FALSE (f.cuts().findNearestCut (f.track(), 20000.0).has_value());

    CutTrimFixture empty;
    EXPECT_FALSE (empty.cuts().findNearestCut (empty.track(), 0.0).has_value());
    // With no cut to remove, no undo step is recorded.
    empty.cuts().removeCutNear (empty.track(), 0.0);
    EXPECT_FALSE (empty.project.undoHistory.canUndo());
}

TEST (CutTrimActions, HandleDragStopsAtTheMinimumLengthsAndIsOneStep)
{
    struct Case { double dragTo; double leftLength; double rightLength; };
    // 4000 samples at 1000 Hz make 4 s of audio. A drag far either way stops when one side reaches
    // 0.03 s, leaving 3.97 s for the other.
    const Case cases[] = {
        { -50.0, 0.03, 3.97 },
        { 50.0, 3.97, 0.03 },
    };

    for (auto& c : cases)
    {
        CutTrimFixture f;
        auto* left = f.addAudioClip (f.song, 0.0, 0.0, 2.0);
        auto* right = f.addAudioClip (f.song, 2.0, 2.0, 4.0);
        // The audio source is as long as the two pieces.
        auto audio = std::make_shared<AudioFileData>();
        audio->sampleRate = 1000.0;
        audio->lengthInSamples = 4000;
        left->getSoundClip()->audio = audio;
        right->getSoundClip()->audio = audio;
        f.cuts().rebuildTrack (f.track());
        const auto before = f.snapshot();

        f.editor.getOperations().beginCutHandleDrag (f.track(), 2.0);
        f.editor.dragCutHandle (c.dragTo);
        EXPECT_NEAR (left->getLength(), c.leftLength, 1e-9);
        EXPECT_NEAR (right->getLength(), c.rightLength, 1e-9);
        EXPECT_NEAR (left->getEnd(), right->start, 1e-9);
        // The drag records nothing until it ends.
        EXPECT_FALSE (f.project.undoHistory.canUndo());

        f.editor.endCutHandleDrag();
        EXPECT_FALSE (f.editor.isDraggingCutHandle());
        const auto afterDrag = f.snapshot();
        f.project.undoHistory.undo();
        EXPECT_EQ (f.snapshot(), before);
        // One undo clears the history, so the whole drag was a single step.
        EXPECT_FALSE (f.project.undoHistory.canUndo());
        f.project.undoHistory.redo();
        EXPECT_EQ (f.snapshot(), afterDrag);
    }
}

TEST (CutTrimActions, TrimOverTwoClipsTakesThemOffAndUndoBringsThemBackBound)
{
    CutTrimFixture f;
    auto audio = std::make_shared<AudioFileData>();
    audio->lengthInSamples = 44100 * 20;
    auto* clip = f.addAudioClip (f.song, 0.0, 0.0, 2.0);
    clip->getSoundClip()->audio = audio;
    auto* b = f.addAudioClip (juce::Uuid(), 3.0, 0.0, 1.0);
    auto* c = f.addAudioClip (juce::Uuid(), 5.0, 0.0, 1.0);
    f.bind (*b, 0, 1, 1);
    f.bind (*c, 0, 2, 1);
    const auto before = f.snapshot();

    // Drags the end edge from 2.0 to 7.0. The clip then covers B (3..4) and C (5..6), and ending
    // the trim removes both along with their bindings.
    f.editor.getOperations().beginTrim (*clip, f.track(), ClipEdgeDrag::endEdge, 2.0);
    f.editor.dragTrimEdge (7.0);
    EXPECT_DOUBLE_EQ (clip->getEnd(), 7.0);
    f.editor.endTrimDrag();
    EXPECT_EQ (f.track().clips.size(), 1);
    EXPECT_TRUE (f.padsOf (*b).empty());
    EXPECT_EQ (f.takeProjectKinds().back(), toInt (K::clipsChanged));
    const auto afterTrim = f.snapshot();

    f.project.undoHistory.undo();
    EXPECT_EQ (f.snapshot(), before);
    EXPECT_EQ (f.takeProjectKinds(), std::vector<int> { toInt (K::clipsChanged) });
    f.project.undoHistory.redo();
    EXPECT_EQ (f.snapshot(), afterTrim);
}

TEST (CutTrimActions, EditingAClipThatSharesItsAudioPieceLeavesTheOtherAlone)
{
    CutTrimFixture f;
    auto* first = f.addAudioClip (f.song, 0.0, 0.0, 4.0);
    auto* sharedSound = first->getSoundClip();
    // The second placement uses the same SoundClip object as the first.
    auto* second = f.project.tracks.getTrack (0)->addClip (sharedSound, 10.0);
    const auto before = f.snapshot();

    // The second clip keeps its 4 s after the cut, so the cut must not edit the shared SoundClip
    // in place.
    f.cuts().cutAt (f.track(), 1.0);
    EXPECT_DOUBLE_EQ (second->getLength(), 4.0);
    EXPECT_DOUBLE_EQ (first->getLength(), 1.0);
    f.project.undoHistory.undo();
    EXPECT_EQ (f.snapshot(), before);
    // Undo puts the original shared SoundClip back, not an equal copy.
    EXPECT_EQ (first->getSoundClip(), sharedSound);

    f.editor.getOperations().beginTrim (*second, f.track(), ClipEdgeDrag::startEdge, 10.0);
    f.editor.dragTrimEdge (11.0);
    f.editor.endTrimDrag();
    EXPECT_DOUBLE_EQ (second->start, 11.0);
    // Trimming the second clip's start leaves the first clip's audio range unchanged.
    EXPECT_DOUBLE_EQ (first->getSoundClip()->start, 0.0);
    f.project.undoHistory.undo();
    EXPECT_EQ (f.snapshot(), before);
    EXPECT_EQ (second->getSoundClip(), sharedSound);
}
} // namespace
} // namespace corvane
