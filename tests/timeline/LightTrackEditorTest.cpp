/*
 * Tests for the light track editor, which turns presses, clicks, drags, stretches, drops,
 * clipboard calls and named edits into selection changes, cursor moves and undo steps on a light
 * effect. EditorFixture wraps the shared light-editing fixture, switches every gesture on and adds
 * helpers that replace the selection and run a whole drag through dragStarted, dragMoved and
 * dragEnded. Most tests take a snapshot, edit, then undo and compare, so each edit must be one
 * step that restores the model exactly. OtherEditor builds a second effect and editor on the same
 * project, so copies pass between them through the project's shared clipboards and undo history.
 */
#include "timeline/LightTrackEditor.h"
#include "../actions/light/LightEditingTestHelpers.h"

#include <gtest/gtest.h>

#include <functional>

namespace corvane
{
namespace
{
using Kind = TrackChangeKind;
// Modifier and button bits taken from the editor base, so the case tables pass the same flags the
// editor tests for when they fill the mods argument.
constexpr int shift = TrackEditorBase::shiftFlag;
constexpr int ctrl = TrackEditorBase::ctrlFlag;
constexpr int right = TrackEditorBase::rightButtonFlag;

// The light editor over the edited effect with every gesture allowed and no snapping.
struct EditorFixture : test::LightEditFixture
{
    // Snapping is off so that drop and stretch results land exactly on the times the tests compute
    // by hand, with no pull toward nearby clip edges.
    explicit EditorFixture (int numTracks = 2) : LightEditFixture (numTracks)
    {
        options.itemInteraction = true;
        options.clickSelects = true;
        options.allowMarquee = true;
        options.allowMove = true;
        savedState.snapToClips = false;
    }

    // Keeps the selection's own pair order, and the tests compare whole vectors, so order matters:
    // Shift-adding a to a selection of b gives { b, a }.
    std::vector<const TrackItemBase*> selected() const
    {
        std::vector<const TrackItemBase*> items;
        for (auto& pair : editor.getSelection().getPairs())
            items.push_back (pair.first);
        return items;
    }

    // Clears first, then passes true to each select call so later placements join the earlier ones
    // instead of replacing them.
    void select (std::initializer_list<std::pair<LightClip*, int>> placements)
    {
        editor.getSelection().deselectAll();
        for (auto& [clip, t] : placements)
            editor.getSelection().select (clip, track (t), true);
    }

    // The moved and ended positions are both to. The hit part chooses a placement edge or a
    // selection bracket; hitClip is the placement for an edge and nullptr for a bracket.
    void stretch (TrackHitPart part, LightClip* hitClip, int t, double from, double to)
    {
        editor.dragStarted (*track (t), { part, hitClip }, from, 0);
        editor.dragMoved (*track (t), to);
        editor.dragEnded (*track (t), to);
    }
};

// Start and end as a pair, so one EXPECT_EQ can compare a placement's extent with std::make_pair.
std::pair<double, double> span (const LightClip* c) { return { c->start, c->getEnd() }; }

TEST (LightTrackEditor, PressesAndClicksFollowToolModifiersAndOptions)
{
    EditorFixture f;
    auto* a = f.place (0, nullptr, 1.0, 1.0);
    auto* b = f.place (0, nullptr, 4.0, 1.0);
    using Items = std::vector<const TrackItemBase*>;

    // One row per press: tool index, hit part, time, modifier bits and whether item interaction is
    // on, then the expected selection and cursor. A row expecting { b }, track 1 and time 9.0
    // means nothing changed.
    const struct
    {
        const char* why;
        int tool;
        TrackHitPart part;
        double time;
        int mods;
        bool interaction;
        Items selection;
        int cursorTrack;
        double cursorTime;
    } cases[] = {
        { "empty lane: cursor, deselect", 0, TrackHitPart::none, 3.0, 0, true, {}, 0, 3.0 },
        { "empty lane with Shift keeps the selection", 0, TrackHitPart::none, 3.0, shift, true, { b }, 0, 3.0 },
        { "right on the lane clears the cursor", 0, TrackHitPart::none, 3.0, right, true, { b }, -1, 0.0 },
        { "body selects and moves the cursor", 0, TrackHitPart::body, 1.5, 0, true, { a }, 0, 1.5 },
        { "body with Shift adds, cursor stays", 0, TrackHitPart::body, 1.5, shift, true, { b, a }, 1, 9.0 },
        { "select tool leaves the cursor", 1, TrackHitPart::body, 1.5, 0, true, { a }, 1, 9.0 },
        { "trim tool selects and moves the cursor", 3, TrackHitPart::body, 1.5, 0, true, { a }, 0, 1.5 },
        { "cut tool does nothing", 2, TrackHitPart::body, 1.5, 0, true, { b }, 1, 9.0 },
        { "Ctrl press does nothing", 0, TrackHitPart::body, 1.5, ctrl, true, { b }, 1, 9.0 },
        { "right on a body clears the cursor", 0, TrackHitPart::body, 1.5, right, true, { b }, -1, 0.0 },
        { "edge press selects nothing", 0, TrackHitPart::endEdge, 2.0, 0, true, { b }, 1, 9.0 },
        { "without item interaction nothing", 0, TrackHitPart::body, 1.5, 0, false, { b }, 1, 9.0 },
    };

    // Every row starts from the same state: b alone selected and the cursor on track 1 at 9.0, so
    // each row is judged only on what its own press and click change.
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        f.options.itemInteraction = c.interaction;
        f.editor.setTool (c.tool);
        f.select ({ { b, 0 } });
        f.editor.setCursor (*f.track (1), 9.0);

        // The press and the click get the same part, time and modifiers, so a row covers a whole
        // click on track 0.
        f.editor.itemPressed (*f.track (0), { c.part }, c.time, c.mods);
        f.editor.itemClicked (*f.track (0), { c.part }, c.time, c.mods);

        EXPECT_EQ (f.selected(), c.selection);
        EXPECT_EQ (f.editor.getCursorTrack(), c.cursorTrack);
        EXPECT_DOUBLE_EQ (f.editor.getCursorTime(), c.cursorTime);
    }

    // None of the presses or clicks, including those that select or move the cursor, leaves an
    // undo step.
    EXPECT_FALSE (f.project.undoHistory.canUndo());
}

TEST (LightTrackEditor, DraggingABodyCarriesTheSelectionAndDropsItAsOneStep)
{
    EditorFixture f;
    auto* frame = f.addFrame();
    auto* a = f.place (0, frame, 1.0, 1.0);
    auto* b = f.place (1, frame, 3.0, 1.0);
    const auto before = f.snapshot();

    // An unselected placement becomes the only one dragged.
    f.select ({ { a, 0 } });
    // Drains the notifications recorded so far, so the next comparison sees only those raised by
    // the drag.
    f.takeEditorKinds();
    // Pressing b, which is not selected, replaces the selection with b before the payload is
    // built.
    f.editor.dragStarted (*f.track (1), { TrackHitPart::body, b }, 3.5, 0);
    EXPECT_EQ (f.selected(), std::vector<const TrackItemBase*> { b });
    EXPECT_EQ (f.takeEditorKinds(), std::vector<int> { (int) Kind::selectionChanged });
    ASSERT_EQ (f.payload.entries.size(), 1u);
    // Offsets are measured from the press: b starts at 3.0 and was pressed at 3.5, so 3.0 - 3.5 =
    // -0.5.
    EXPECT_DOUBLE_EQ (f.payload.entries[0].relativeStart, -0.5);
    EXPECT_TRUE (f.payload.active);

    // Both, offsets from the pressed one.
    f.select ({ { a, 0 }, { b, 1 } });
    f.editor.dragStarted (*f.track (0), { TrackHitPart::body, a }, 1.5, 0);
    ASSERT_EQ (f.payload.entries.size(), 2u);
    EXPECT_EQ (f.payload.entries[1].sourcePlacement, b);
    // Pressed on a at 1.5, so b starting at 3.0 sits 1.5 later, and one track lower, since it lies
    // on track 1 and the press was on track 0.
    EXPECT_DOUBLE_EQ (f.payload.entries[1].relativeStart, 1.5);
    EXPECT_EQ (f.payload.entries[1].relativeTrack, 1);

    // The press point lands at 6.0 on track 0: a goes to 6.0 - 0.5 = 5.5 and b to 6.0 + 1.5 = 7.5
    // on track 0 + 1, each keeping its length of 1.
    f.editor.dropOntoTrack (*f.track (0), 6.0);
    EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "Place Light Effect");
    EXPECT_EQ (span (a), std::make_pair (5.5, 6.5));
    EXPECT_EQ (span (b), std::make_pair (7.5, 8.5));
    EXPECT_TRUE (f.track (1)->clips.contains (b));

    // A single undo restores the whole drop and leaves nothing more to undo, so moving two
    // placements was one step.
    ASSERT_TRUE (f.project.undoHistory.undo());
    EXPECT_EQ (f.snapshot(), before);
    EXPECT_FALSE (f.project.undoHistory.canUndo());

    // A Ctrl drag and a drag on the empty lane draw the rubber band instead.
    f.editor.deselectAll();
    // The band runs from track 0 at 0.0 to track 1 at 3.5. After the undo, b is back at 3.0 to
    // 4.0, and it is selected although only part of it lies inside the band.
    f.editor.dragStarted (*f.track (0), { TrackHitPart::none }, 0.0, 0);
    f.editor.dragMoved (*f.track (1), 3.5);
    f.editor.dragEnded (*f.track (1), 3.5);
    EXPECT_EQ (f.selected(), (std::vector<const TrackItemBase*> { a, b }));
}

TEST (LightTrackEditor, StretchScalesTheGroupAboutTheEdgeThatStays)
{
    // Both placements are a = 2 to 4 on track 0 and b = 6 to 8 on track 1, so the selection spans
    // 2 to 8. When both is false nothing is selected and the drag grabs a's edge.
    const struct
    {
        const char* why;
        TrackHitPart part;
        bool both;
        double from, to;
        std::pair<double, double> a, b;
        const char* step;
    } cases[] = {
        { "end bracket: scale 1.5 about 2 s", TrackHitPart::selectionEndBracket, true, 8.0, 11.0,
          { 2.0, 5.0 }, { 8.0, 11.0 }, "Stretch Light Placements" },
        { "start bracket stops at 0", TrackHitPart::selectionStartBracket, true, 2.0, -10.0,
          { 0.0, 8.0 / 3.0 }, { 16.0 / 3.0, 8.0 }, "Stretch Light Placements" },
        { "past the anchor: the minimum scale", TrackHitPart::selectionEndBracket, true, 8.0, 0.0,
          { 2.0, 2.001 }, { 2.002, 2.003 }, "Stretch Light Placements" },
        { "one placement by its end edge", TrackHitPart::endEdge, false, 4.0, 5.0,
          { 2.0, 5.0 }, { 6.0, 8.0 }, "Resize Light Placement" },
        { "one placement by its start edge", TrackHitPart::startEdge, false, 2.0, 3.0,
          { 3.0, 4.0 }, { 6.0, 8.0 }, "Resize Light Placement" },
    };

    // A fresh fixture per row, so each row's single edit and its undo are checked from the same
    // start.
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EditorFixture f;
        auto* a = f.place (0, nullptr, 2.0, 2.0);
        auto* b = f.place (1, nullptr, 6.0, 2.0);
        const auto before = f.snapshot();

        if (c.both)
            f.select ({ { a, 0 }, { b, 1 } });

        auto bounds = f.editor.getSelectionBounds();
        // Selection bounds exist only when something is selected; an edge drag on an unselected
        // placement still works without them.
        EXPECT_EQ (bounds.has_value(), c.both);

        // End bracket 8 to 11: the span goes from 6 to 9, a scale of 1.5 about 2, giving a = 2 to
        // 5 and b = 8 to 11. Start bracket clamped at 0: scale 8/6 about 8, so a starts at 8 - 6 *
        // 4/3 = 0.
        f.stretch (c.part, c.both ? nullptr : a, 0, c.from, c.to);
        // Past the anchor, the expected numbers follow from a scale of 0.0005: a ends at 2 + 2 *
        // 0.0005 = 2.001 and b runs from 2.002 to 2.003. A start-edge drag from 2 to 3 keeps a's
        // end at 4.
        EXPECT_NEAR (a->start, c.a.first, 1e-9);
        EXPECT_NEAR (a->getEnd(), c.a.second, 1e-9);
        EXPECT_NEAR (b->start, c.b.first, 1e-9);
        EXPECT_NEAR (b->getEnd(), c.b.second, 1e-9);
        // The stretch state is cleared by dragEnded, and the whole drag leaves exactly one undo
        // step under the row's name.
        EXPECT_FALSE (f.editor.isStretching());
        EXPECT_EQ (f.project.undoHistory.getUndoDescription(), juce::String (c.step));
        EXPECT_EQ (f.project.undoHistory.getEditCount(), 1);

        if (c.both)
        {
            // After a group stretch the bounds follow the new extent, from a's start to b's end,
            // across both tracks.
            bounds = f.editor.getSelectionBounds();
            ASSERT_TRUE (bounds.has_value());
            EXPECT_NEAR (bounds->start, c.a.first, 1e-9);
            EXPECT_NEAR (bounds->end, c.b.second, 1e-9);
            EXPECT_EQ (bounds->firstTrack, 0);
            EXPECT_EQ (bounds->lastTrack, 1);
        }

        // Undo must restore both placements exactly, including the zero clamp and minimum-scale
        // rows.
        ASSERT_TRUE (f.project.undoHistory.undo());
        EXPECT_EQ (f.snapshot(), before);
    }
}

TEST (LightTrackEditor, AStretchTakesOffWhatItCoversUntilUndo)
{
    EditorFixture f;
    // a runs from 2 to 4 and c from 5 to 6 on the same track, so stretching a's end to 5.5
    // overlaps c by half a second.
    auto* a = f.place (0, nullptr, 2.0, 2.0);
    auto* c = f.place (0, nullptr, 5.0, 1.0);
    const auto before = f.snapshot();

    f.takeEditorKinds();
    f.editor.dragStarted (*f.track (0), { TrackHitPart::endEdge, a }, 4.0, 0);
    // While the drag is in progress, only a is marked as being stretched; the track is not yet
    // edited around it.
    f.editor.dragMoved (*f.track (0), 5.5);
    EXPECT_TRUE (f.editor.isBeingStretched (a));
    EXPECT_TRUE (f.track (0)->clips.contains (c)); // live: nothing is taken off yet
    f.editor.dragEnded (*f.track (0), 5.5);

    // Only dragEnded removes the covered placement, and it does so in the same undo step as the
    // resize, so one undo brings c back.
    EXPECT_FALSE (f.track (0)->clips.contains (c));
    EXPECT_EQ (span (a), std::make_pair (2.0, 5.5));
    ASSERT_TRUE (f.project.undoHistory.undo());
    EXPECT_EQ (f.snapshot(), before);
    EXPECT_TRUE (f.track (0)->clips.contains (c));

    // A selection without length does not start a stretch.
    auto* empty = f.place (1, nullptr, 1.0, 0.0);
    f.select ({ { empty, 1 } });
    f.editor.dragStarted (*f.track (1), { TrackHitPart::selectionEndBracket }, 1.0, 0);
    EXPECT_FALSE (f.editor.isStretching());
}

TEST (LightTrackEditor, ModelChangesPruneTheSelectionAndTellTheContent)
{
    EditorFixture f;
    auto* a = f.place (0, nullptr, 1.0, 1.0);
    f.select ({ { a, 0 } });
    f.takeEditorKinds();

    // A tempo change leaves both the selection and the content alone, so no notification is
    // raised.
    f.project.broadcastChange (ProjectChangeKind::bpmChanged);
    EXPECT_TRUE (f.takeEditorKinds().empty());

    f.track (0)->removeClip (a);
    // Once a is gone from the model, the broadcast drops it from the selection; the selection
    // change is reported before the content change.
    f.project.broadcastChange (ProjectChangeKind::lightTracksChanged);
    EXPECT_TRUE (f.editor.getSelection().isEmpty());
    EXPECT_EQ (f.takeEditorKinds(), (std::vector<int> { (int) Kind::selectionChanged, (int) Kind::contentChanged }));

    f.project.broadcastChange (ProjectChangeKind::lightEffectChanged);
    // An effect change only reports content, because the selection, now empty, has nothing to
    // prune.
    EXPECT_EQ (f.takeEditorKinds(), std::vector<int> { (int) Kind::contentChanged });
}

//==============================================================================
// A second effect with its own editor, to copy from or paste into.
struct OtherEditor
{
    // The new effect is appended after the project's existing effects. The editor shares the
    // project, and with it the clipboards and undo history, but has its own state, options and
    // payload.
    OtherEditor (test::LightEditFixture& f, int numTracks)
    {
        auto created = std::make_unique<LightEffect> ("Other");
        for (int i = 0; i < numTracks; ++i)
            created->tracks.addNewTrack();
        effect = f.project.lightEffects.insertEffect (std::move (created), f.project.lightEffects.getNumEffects());
        editor = std::make_unique<LightTrackEditor> (*effect, f.project, state, options, payload);
    }

    LightTrack* track (int index) const { return effect->tracks.getTrack (index); }

    // The editor is declared last, so the state, options and payload it refers to are built before
    // it and destroyed after it.
    LightEffect* effect = nullptr;
    SavedTrackEditorState state;
    TrackTabOptions options;
    LightDragPayload payload;
    std::unique_ptr<LightTrackEditor> editor;
};

TEST (LightTrackEditor, PastesMapTracksIntoTheEffectAndNeverAddOne)
{
    // The target has two tracks, while the source has five, so pasted placements must be mapped
    // onto fewer tracks.
    EditorFixture f; // two light tracks
    auto* song = f.addSongEffect ("Song", 1.0);
    OtherEditor source (f, 5);
    // fifth lies on source track 4 from 1.0 to 2.0 with length 1; fourth lies on track 3 from 1.5
    // to 2.5.
    auto* fifth = source.track (4)->createClip (song, 1.0, 1.0);
    auto* fourth = source.track (3)->createClip (song, 1.5, 1.0);
    source.editor->getSelection().select (fifth, source.track (4), false);
    source.editor->copySelection();
    ASSERT_TRUE (f.editor.canPaste());

    // Without a cursor: on the last track, one copy length further each time.
    f.editor.paste();
    EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "Paste");
    // With no cursor, the paste goes to the last track, track 1, one copy length after the copied
    // start: 1.0 + 1.0 = 2.0.
    ASSERT_EQ (f.track (1)->clips.size(), 1);
    EXPECT_EQ (span (f.track (1)->clips[0]), std::make_pair (2.0, 3.0));
    f.editor.paste();
    ASSERT_EQ (f.track (1)->clips.size(), 2);
    // The second paste shifts by one more copy length, to 3.0; pasting never adds a track to the
    // target.
    EXPECT_EQ (span (f.track (1)->clips[1]), std::make_pair (3.0, 4.0));
    EXPECT_EQ (f.edited->tracks.getNumTracks(), 2);

    // At the cursor: the earliest copy at the cursor time, on the cursor track.
    f.editor.setCursor (*f.track (0), 6.0);
    f.editor.paste();
    ASSERT_EQ (f.track (0)->clips.size(), 1);
    // The earliest copied start, 1.0, maps to the cursor time, 6.0. The copy places the same song
    // effect, not a duplicate.
    EXPECT_EQ (span (f.track (0)->clips[0]), std::make_pair (6.0, 7.0));
    EXPECT_EQ (f.track (0)->clips[0]->placement.content, song);

    // Two tracks copied, pasted on the last: the lower one has no track and is left out.
    source.editor->getSelection().select (fourth, source.track (3), true);
    source.editor->copySelection();
    // Copying again resets the paste count, so the next paste starts from the cursor with no extra
    // shift.
    EXPECT_EQ (f.project.clipboards.lightPlacementPasteCount, 0);
    f.editor.setCursor (*f.track (1), 10.0);
    const auto steps = f.project.undoHistory.getEditCount();
    // The offset is 10.0 - 1.0 = 9.0. fourth, from the upper source track 3, maps to cursor track
    // 1 at 1.5 + 9.0 = 10.5; fifth maps to track 2, which does not exist, and is skipped.
    f.editor.paste();
    // A paste that skips an entry is still a single undo step.
    EXPECT_EQ (f.project.undoHistory.getEditCount(), steps + 1);
    EXPECT_EQ (f.edited->tracks.getNumTracks(), 2);
    ASSERT_EQ (f.track (1)->clips.size(), 3);
    EXPECT_EQ (span (f.track (1)->clips[2]), std::make_pair (10.5, 11.5));

    // The pasted placements are not selected.
    f.select ({ { f.track (0)->clips[0], 0 } });
    // After a paste the selection is empty, even when a placement was selected beforehand.
    f.editor.paste();
    EXPECT_TRUE (f.editor.getSelection().isEmpty());
}

TEST (LightTrackEditor, CopiedSubEffectsAreRebuiltFromTheirTreesElsewhere)
{
    EditorFixture f;
    auto* sub = f.addSubEffect (1.0);
    auto* placed = f.place (0, sub, 2.0, 1.0);
    placed->placement.parameters.brightness = 0.25f;
    f.select ({ { placed, 0 } });
    f.editor.copySelection();

    // The clipboard entry records the placed sub-effect's id, the effect it came from and a valid
    // tree, so the sub-effect can be rebuilt elsewhere.
    ASSERT_EQ (f.project.clipboards.copiedLightPlacements.size(), 1u);
    const auto& entry = f.project.clipboards.copiedLightPlacements[0];
    EXPECT_EQ (entry.effectId, sub->id);
    EXPECT_EQ (entry.sourceEffectId, f.edited->id);
    EXPECT_TRUE (entry.effectTree.isValid());

    OtherEditor target (f, 1);
    target.editor->paste();
    ASSERT_EQ (target.effect->subEffects.size(), 1);
    // Pasting into another effect builds a new sub-effect there with a fresh id, and the placement
    // parameters travel with the entry.
    auto* rebuilt = target.effect->subEffects[0];
    EXPECT_NE (rebuilt->id, sub->id);
    ASSERT_EQ (target.track (0)->clips.size(), 1);
    EXPECT_EQ (target.track (0)->clips[0]->placement.content, rebuilt);
    EXPECT_FLOAT_EQ (target.track (0)->clips[0]->placement.parameters.brightness, 0.25f);

    // Back in its own effect the sub-effect is placed again, not copied.
    f.editor.paste();
    // In the effect the entry came from, the existing sub-effect is reused, so its sub-effect
    // count stays at 1.
    EXPECT_EQ (f.edited->subEffects.size(), 1);
    EXPECT_EQ (f.track (0)->clips.size(), 2);

    // Cut is copy and delete; frames only paste into the effect that has them.
    auto* frame = f.addFrame();
    auto* framed = f.place (1, frame, 8.0, 1.0);
    // The second framed placement keeps the frame in the effect after the cut.
    f.place (1, frame, 12.0, 1.0); // keeps the frame in the effect
    f.select ({ { framed, 1 } });
    f.editor.cutSelection();
    EXPECT_EQ (f.project.undoHistory.getUndoDescription(), "Delete Light Placements");
    EXPECT_FALSE (f.track (1)->clips.contains (framed));
    EXPECT_EQ (f.project.clipboards.copiedLightPlacements[0].frameId, frame->id);
    EXPECT_TRUE (f.editor.canPaste());
    // The clipboard now holds a framed entry. Only the effect that owns the frame can paste it;
    // the other editor refuses and leaves the shared history untouched.
    EXPECT_FALSE (target.editor->canPaste());
    const auto steps = f.project.undoHistory.getEditCount();
    target.editor->paste();
    EXPECT_EQ (f.project.undoHistory.getEditCount(), steps);

    // Copying nothing keeps the clipboard.
    f.editor.deselectAll();
    // Copying an empty selection leaves the previous clipboard contents in place.
    f.editor.copySelection();
    EXPECT_EQ (f.project.clipboards.copiedLightPlacements.size(), 1u);
}

TEST (LightTrackEditor, DropsRefuseCyclesAndAdoptLibraryEffectsOnce)
{
    EditorFixture f;
    auto* holder = f.addSongEffect ("Holder", 1.0);
    auto* sub = f.addSubEffect (1.0);
    // holder places the edited effect, so dropping holder into the edited effect would make the
    // effect contain itself.
    holder->tracks.getTrack (0)->createClip (f.edited, 0.0, 1.0);
    LightEffectCollection library;
    auto libraryEffect = std::make_unique<LightEffect> ("Builtin");
    libraryEffect->tracks.addNewTrack();
    libraryEffect->setPinnedEnd (1.0);
    // The built-in effect lives in a separate collection, not in the project, so it has to be
    // adopted into the project before it can be placed.
    auto* builtin = library.insertEffect (std::move (libraryEffect), 0);

    // Builds a dragged item that refers to an effect by its id within a given collection, the way
    // library drags do.
    auto ref = [] (const LightEffect& e, LightEffectCollection& c)
    {
        LightDraggedItem item;
        item.effectRef = LightEffectRef { e.id, &c };
        return item;
    };

    const struct { const char* why; LightDraggedItem item; bool accepted; } cases[] = {
        { "the edited effect itself", ref (*f.edited, f.project.lightEffects), false },
        { "an effect that places it", ref (*holder, f.project.lightEffects), false },
        { "a built-in effect", ref (*builtin, library), true },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        f.payload.entries = { c.item };
        // Only the built-in effect is accepted; both project rows would create a cycle.
        EXPECT_EQ (f.editor.canAcceptDrop(), c.accepted);
    }

    // A sub-effect that places the edited effect is refused as a moved placement too.
    sub->tracks.getTrack (0)->createClip (holder, 0.0, 1.0);
    auto* placed = f.place (0, sub, 0.0, 1.0);
    LightDraggedItem moved;
    moved.sourcePlacement = placed;
    moved.sourceTrack = f.track (0);
    f.payload.entries = { moved };
    EXPECT_FALSE (f.editor.canAcceptDrop());

    // The built-in effect twice: one song copy, found by its origin the second time.
    const int songEffects = f.project.lightEffects.getNumEffects();
    f.payload.entries = { ref (*builtin, library) };
    f.editor.dropOntoTrack (*f.track (1), 0.0);
    f.editor.dropOntoTrack (*f.track (1), 4.0);
    EXPECT_EQ (f.project.lightEffects.getNumEffects(), songEffects + 1);
    ASSERT_EQ (f.track (1)->clips.size(), 2);
    EXPECT_EQ (f.track (1)->clips[0]->placement.content, f.track (1)->clips[1]->placement.content);
    EXPECT_EQ (f.track (1)->clips[0]->placement.getEffect()->originId, builtin->id);
}

//==============================================================================
// Every named step of the editor: one undo step under its name, undone back to where it was;
// and, where a step can change nothing, no undo step and a project that stays saved.
TEST (LightTrackEditor, EveryEditingStepIsOneNamedStepAndNoChangeMakesNone)
{
    // The edited effect's tracks as each step sees them: a places a sub-effect of length 2 on
    // track 0 from 1 to 3, and b places a song effect on track 1 from 4 to 5.
    struct Setup
    {
        EditorFixture& f;
        LightClip* a;
        LightClip* b;
        LightEffect* song;
    };

    using Step = std::function<void (Setup&)>;
    // Each step has a change that must make one named undo step, and an optional noChange that
    // must make none; nullptr marks steps that always change something.
    const struct { const char* name; Step change; Step noChange; } steps[] = {
        { "Place Light Effect",
          [] (Setup& s)
          {
              LightDraggedItem item;
              item.effectRef = LightEffectRef { s.song->id, &s.f.project.lightEffects };
              s.f.payload.entries = { item };
              // Drops the song effect onto a track that did not exist before; undo must remove
              // that track again to match the snapshot.
              s.f.editor.dropOntoNewTrack();
          },
          [] (Setup& s)
          {
              // With an empty payload, a drop has nothing to place.
              s.f.payload.entries.clear();
              s.f.editor.dropOntoTrack (*s.f.track (0), 1.0);
          } },
        { "Paste",
          [] (Setup& s)
          {
              s.f.select ({ { s.a, 0 } });
              s.f.editor.copySelection();
              s.f.editor.paste();
          },
          [] (Setup& s) { s.f.editor.paste(); } },
        { "Delete Light Placements",
          [] (Setup& s)
          {
              s.f.select ({ { s.a, 0 } });
              s.f.editor.deleteSelection();
          },
          [] (Setup& s) { s.f.editor.deleteSelection(); } },
        { "Resize Light Placement",
          [] (Setup& s) { s.f.stretch (TrackHitPart::endEdge, s.a, 0, 2.0, 3.0); },
          [] (Setup& s) { s.f.stretch (TrackHitPart::endEdge, s.a, 0, 2.0, 2.0); } },
        { "Stretch Light Placements",
          [] (Setup& s)
          {
              s.f.select ({ { s.a, 0 }, { s.b, 1 } });
              // The selection spans 1 to 5, and the end bracket moves from 5 to 6.
              s.f.stretch (TrackHitPart::selectionEndBracket, nullptr, 0, 5.0, 6.0);
          },
          nullptr },
        { "Make Private Copy",
          [] (Setup& s)
          {
              s.f.select ({ { s.b, 1 } });
              s.f.editor.makePrivateCopyOfSelection();
          },
          [] (Setup& s)
          {
              s.f.select ({ { s.a, 0 } });
              // a already places a sub-effect of the edited effect, so asking for a private copy
              // of it changes nothing.
              s.f.editor.makePrivateCopyOfSelection();
          } },
        { "New Effect From Selection",
          [] (Setup& s)
          {
              s.f.select ({ { s.a, 0 }, { s.b, 1 } });
              EXPECT_NE (s.f.editor.newEffectFromSelection(), nullptr);
          },
          [] (Setup& s) { EXPECT_EQ (s.f.editor.newEffectFromSelection(), nullptr); } },
        { "New Sub-effect",
          [] (Setup& s)
          {
              EXPECT_NE (s.f.editor.addSubEffect (*s.f.track (0), 8.0, 1.0), nullptr);
              // The new sub-effect's placement becomes the only selected item.
              EXPECT_EQ (s.f.editor.getSelection().getPairs().size(), 1u);
          },
          nullptr },
        { "Replace Light Effect",
          [] (Setup& s) { s.f.editor.replacePlacementContent ({ { s.a, s.f.track (0) } }, { s.song->id, &s.f.project.lightEffects }); },
          [] (Setup& s) { s.f.editor.replacePlacementContent ({ { s.b, s.f.track (1) } }, { s.song->id, &s.f.project.lightEffects }); } },
        { "Copy Light Palette",
          [] (Setup& s) { s.f.editor.copyLightPalette ({ { s.a, s.f.track (0) } }, s.f.edited->palette); },
          [] (Setup& s) { s.f.editor.copyLightPalette ({ { s.a, s.f.track (0) } }, {}); } },
        { "Change Light Parameters",
          [] (Setup& s)
          {
              auto after = s.a->placement.parameters;
              after.brightness = 0.5f;
              // Before and after values are given per placement, in the same order as the
              // placement list.
              s.f.editor.changePlacementParameters ({ { s.a, s.f.track (0) } }, { s.a->placement.parameters }, { after });
          },
          [] (Setup& s)
          {
              const auto same = s.a->placement.parameters;
              s.f.editor.changePlacementParameters ({ { s.a, s.f.track (0) } }, { same }, { same });
          } },
        { "Add Light Track", [] (Setup& s) { s.f.editor.addLightTrack(); }, nullptr },
        { "Remove Light Track", [] (Setup& s) { s.f.editor.removeLightTrack (*s.f.track (1)); }, nullptr },
        { "Rename Light Track",
          [] (Setup& s) { s.f.editor.renameLightTrack (*s.f.track (0), "Sparks"); },
          [] (Setup& s) { s.f.editor.renameLightTrack (*s.f.track (0), s.f.track (0)->name); } },
        { "Recolour Light Track",
          [] (Setup& s)
          {
              const auto before = s.f.track (0)->colour;
              s.f.editor.previewLightTrackColour (*s.f.track (0), juce::Colours::red);
              // The preview changes the colour live, and the commit names the colour from before
              // the preview, so one step covers the whole change.
              s.f.editor.recolourLightTrack (*s.f.track (0), before, juce::Colours::red);
          },
          [] (Setup& s)
          {
              const auto before = s.f.track (0)->colour;
              s.f.editor.previewLightTrackColour (*s.f.track (0), juce::Colours::red);
              // Committing the old colour after a preview must put the track back with no undo
              // step; the snapshot check below proves the preview was reverted.
              s.f.editor.recolourLightTrack (*s.f.track (0), before, before);
          } },
        { "Change Blend Mode",
          [] (Setup& s) { s.f.editor.setLightTrackBlendMode (*s.f.track (0), s.f.track (0)->blendMode + 1); },
          [] (Setup& s) { s.f.editor.setLightTrackBlendMode (*s.f.track (0), s.f.track (0)->blendMode); } },
    };

    // Keeps the table at sixteen named steps.
    EXPECT_EQ (std::size (steps), 16u);

    for (auto& step : steps)
    {
        for (const bool changes : { true, false })
        {
            // Steps without a no-change form are run only in their changing form.
            if (! changes && step.noChange == nullptr)
                continue;

            SCOPED_TRACE (juce::String (step.name) + (changes ? "" : ", no change"));
            EditorFixture f;
            auto* sub = f.addSubEffect (2.0);
            Setup s { f, nullptr, nullptr, f.addSongEffect ("Song", 1.0) };
            s.a = f.place (0, sub, 1.0, 2.0);
            s.b = f.place (1, s.song, 4.0, 1.0);
            // Marks the setup as saved, so isUnsaved reports only what the step itself did.
            f.project.undoHistory.markSaved();
            const auto before = f.snapshot();
            // The effect count is compared after undo, because some steps add effects to the
            // project.
            const auto effects = f.project.lightEffects.getNumEffects();

            (changes ? step.change : step.noChange) (s);

            if (changes)
            {
                EXPECT_EQ (f.project.undoHistory.getUndoDescription(), juce::String (step.name));
                EXPECT_EQ (f.project.undoHistory.getEditCount(), 1);
                EXPECT_TRUE (f.project.undoHistory.isUnsaved());
                ASSERT_TRUE (f.project.undoHistory.undo());
                EXPECT_EQ (f.snapshot(), before);
                // Undo must also remove any effect the step added, not only restore the tracks.
                EXPECT_EQ (f.project.lightEffects.getNumEffects(), effects);
            }
            else
            {
                // A step that changes nothing leaves no undo entry, keeps the project saved and
                // leaves the model unchanged.
                EXPECT_FALSE (f.project.undoHistory.canUndo());
                EXPECT_FALSE (f.project.undoHistory.isUnsaved());
                EXPECT_EQ (f.snapshot(), before);
            }
        }
    }
}

} // namespace
} // namespace corvane
