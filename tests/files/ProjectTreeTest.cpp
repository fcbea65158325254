/*
 * Tests the conversion between project models and juce::ValueTree nodes: the clip pool and track
 * list, clip trigger settings, track editor state and launchpad pad bindings. Writing goes pool
 * first, so a SoundClipIndexMap gives each distinct sound a position, then tracks whose clips
 * store that position; reading goes the same way round, building PooledSoundClips before the
 * tracks that look sounds up in them. Hand-built trees model older or damaged files and check that
 * reading clamps, drops or falls back to defaults. The launchpad tests bind clip ids to cells
 * across pages and check pruning, ordering and the bounds on pages and button codes.
 */
#include "model/Clip.h"
#include "model/LightEffect.h"
#include "model/ModelIds.h"
#include "model/PadBindingPages.h"
#include "model/PadClipState.h"
#include "files/ProjectTree.h"
#include "../model/ModelTestHelpers.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{

struct ProjectTreeFixture : public ::testing::Test
{
    struct Written
    {
        juce::ValueTree pool, tracks;
    };

    // writeClipPool must run before writeTrackList, because it fills indexes with each distinct
    // sound's position and the track writer stores those positions on clips as soundClipIndex.
    Written write (ProjectContext& project)
    {
        SoundClipIndexMap indexes;
        Written w;
        w.pool = writeClipPool (collectTrackSoundClips (project.tracks), indexes);
        w.tracks = writeTrackList (project.tracks, indexes);
        return w;
    }

    // readClipPool must run first, since readTrackList finds each clip's sound in pooled by its
    // saved index. The project file only anchors relative audio paths and embedded containers, so
    // it need not exist.
    void read (const Written& w, ProjectContext& project)
    {
        PooledSoundClips pooled;
        readClipPool (w.pool, project.mediaCache, juce::File ("/nowhere/song.corvproj"), pooled);
        readTrackList (w.tracks, project.tracks, project.clipIds, project.lightEffects, pooled);
    }
};

TEST_F (ProjectTreeFixture, TracksClipsAndSettingsRoundTrip)
{
    ProjectContext source;
    auto* effect = source.lightEffects.insertEffect (std::make_unique<LightEffect> ("E"), 0);
    // The sound's trim range, 0.5 to 2.5, comes back below as the pooled sound's start and end.
    auto* shared = test::addPooledSound (source, 0.5, 2.5);
    auto* other = test::addPooledSound (source, 1.0, 3.0);

    auto* t0 = source.tracks.addTrack();
    t0->setName ("Drums");
    // Written as the eight hex digits "80123456", alpha first, as the check on the written track
    // shows.
    t0->colour = juce::Colour (0x80123456);
    t0->setVolume (0.5);
    // Only the track gets a pitch, yet the read clip reports -2 below, so a clip's pitch comes
    // through its track.
    t0->setPitch (-2.0);
    t0->collapsed = true;
    auto* a = t0->addClip (shared, 1.0);
    a->setVolume (0.25);
    a->setLightContent (effect);
    a->setLightLength (0.75);
    LightParameters params;
    params.repeatTimes = 3;
    params.rotationQuarters = 2;
    a->setLightParameters (params);
    a->trigger.soundOnlyWhileHeld = true;
    a->trigger.multiButtonMode = ClipTriggerSettings::all;
    a->trigger.lightBlendMode = 5;
    a->trigger.soundFadeOutMs = 120.0;

    auto* t1 = source.tracks.addTrack();
    auto* b = t1->addClip (shared, 4.0);
    auto* c = t1->addClip (other, 8.0);
    // The clip refers to an effect id that no loaded effect carries; reading must keep that id
    // while leaving the content null.
    c->setLightContent (nullptr);
    c->lightRef.effectId = juce::Uuid();   // an effect that is not loaded

    const auto w = write (source);

    // Two clips sharing a sound write it once.
    ASSERT_EQ (w.pool.getNumChildren(), 2);
    // Sounds are indexed by first use: clips a and b both use shared (index 0) and c uses other
    // (index 1).
    EXPECT_EQ ((int) w.pool.getChild (0)[ModelIds::poolIndex], 0);
    EXPECT_EQ ((int) w.tracks.getChild (0).getChild (0)[ModelIds::soundClipIndex], 0);
    EXPECT_EQ ((int) w.tracks.getChild (1).getChild (0)[ModelIds::soundClipIndex], 0);
    EXPECT_EQ ((int) w.tracks.getChild (1).getChild (1)[ModelIds::soundClipIndex], 1);
    EXPECT_EQ (w.tracks.getChild (0)[ModelIds::trackColor].toString(), "80123456");
    EXPECT_EQ (w.tracks.getChild (0).getChild (0)[ModelIds::multiButtonMode].toString(), "all");

    ProjectContext target;
    // The target loads its own effect under the same id, so a's reference resolves to the target's
    // object and not the source's.
    target.lightEffects.insertEffect (std::make_unique<LightEffect> ("E"), 0)->id = effect->id;
    read (w, target);

    ASSERT_EQ (target.tracks.getNumTracks(), 2);
    auto* r0 = target.tracks.getTrack (0);
    EXPECT_EQ (r0->name, "Drums");
    EXPECT_TRUE (r0->hasCustomName);
    EXPECT_EQ (r0->colour, juce::Colour (0x80123456));
    EXPECT_EQ (r0->volume, 0.5);
    EXPECT_EQ (r0->pitch, -2.0);
    EXPECT_TRUE (r0->collapsed);
    // An unnamed track reads back with a default name counted from 1 and no custom-name flag.
    EXPECT_EQ (target.tracks.getTrack (1)->name, "Track 2");
    EXPECT_FALSE (target.tracks.getTrack (1)->hasCustomName);

    ASSERT_EQ (r0->clips.size(), 1);
    auto* ra = r0->getClip (0);
    EXPECT_EQ (ra->id, a->id);
    EXPECT_EQ (ra->start, 1.0);
    EXPECT_EQ (ra->getVolume(), 0.25);
    EXPECT_EQ (ra->getPitch(), -2.0);
    EXPECT_EQ (ra->getLightContent(), target.lightEffects.getEffect (0));
    EXPECT_EQ (ra->lightLength, std::optional<double> (0.75));
    EXPECT_EQ (ra->light.parameters.repeatTimes, 3);
    EXPECT_EQ (ra->light.parameters.rotationQuarters, 2);
    EXPECT_EQ (ra->trigger, a->trigger);
    ASSERT_NE (ra->getSoundClip(), nullptr);
    EXPECT_EQ (ra->getSoundClip()->start, 0.5);
    EXPECT_EQ (ra->getSoundClip()->end, 2.5);
    EXPECT_EQ (ra->getSoundClip()->media.id, shared->media.id);

    auto* r1 = target.tracks.getTrack (1);
    ASSERT_EQ (r1->clips.size(), 2);
    // Same pointer, not just equal values: the sound shared by two clips is read once.
    EXPECT_EQ (r1->getClip (0)->getSoundClip(), ra->getSoundClip());   // still one pooled sound
    EXPECT_EQ (r1->getClip (0)->id, b->id);
    EXPECT_EQ (r1->getClip (1)->getLightContent(), nullptr);
    EXPECT_EQ (r1->getClip (1)->lightRef.effectId, c->lightRef.effectId);
    // c's trigger was never changed, so nothing of it was written and it reads back as defaults.
    EXPECT_EQ (r1->getClip (1)->trigger, ClipTriggerSettings());
}

TEST_F (ProjectTreeFixture, TriggerSettingsAreWrittenOnlyWhenNotDefault)
{
    // Each case makes one change from the defaults, names the single property expected on the node
    // and the value it should hold.
    struct Case
    {
        std::function<void (ClipTriggerSettings&)> change;
        const char* property;
        juce::var stored;
    };

    const Case cases[] = {
        { [] (auto&) {}, nullptr, {} },
        { [] (auto& s) { s.soundOnlyWhileHeld = true; }, "soundOnlyWhileHeld", true },
        { [] (auto& s) { s.lightOnlyWhileHeld = true; }, "lightOnlyWhileHeld", true },
        { [] (auto& s) { s.multiButtonMode = ClipTriggerSettings::all; }, "multiButtonMode", "all" },
        { [] (auto& s) { s.stopOtherSounds = true; }, "stopOtherSounds", true },
        { [] (auto& s) { s.lightBlendMode = 0; }, "lightBlendMode", "clear" },
        { [] (auto& s) { s.soundExtendMs = 50.0; }, "soundExtendMs", 50.0 },
        { [] (auto& s) { s.soundFadeInMs = 10.0; }, "soundFadeInMs", 10.0 },
        { [] (auto& s) { s.soundFadeOutMs = 20.0; }, "soundFadeOutMs", 20.0 },
        { [] (auto& s) { s.lightLengthenMs = 30.0; }, "lightLengthenMs", 30.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.property == nullptr ? "defaults" : c.property);
        ClipTriggerSettings settings;
        c.change (settings);
        juce::ValueTree node (ModelIds::Clip);
        writeClipTriggerSettings (node, settings);

        // Only fields that differ from the default are written, so a default-only setting leaves
        // the node empty.
        ASSERT_EQ (node.getNumProperties(), c.property == nullptr ? 0 : 1);
        if (c.property != nullptr)
        {
            EXPECT_EQ (node[c.property], c.stored);
        }

        ClipTriggerSettings back;
        // A reader that skipped absent properties would keep this true and fail the equality
        // below.
        back.soundOnlyWhileHeld = true;   // the reader sets every field
        readClipTriggerSettings (node, back);
        EXPECT_EQ (back, settings);
    }

    // Reading: other names fall back, lengthening is never negative, fades are as stored.
    juce::ValueTree node (ModelIds::Clip);
    node.setProperty (ModelIds::multiButtonMode, "any", nullptr);
    node.setProperty (ModelIds::lightBlendMode, "sparkle", nullptr);
    node.setProperty (ModelIds::lightLengthenMs, -20.0, nullptr);
    node.setProperty (ModelIds::soundFadeInMs, -20.0, nullptr);
    ClipTriggerSettings read;
    readClipTriggerSettings (node, read);
    EXPECT_EQ (read.multiButtonMode, ClipTriggerSettings::any);
    // An unknown blend name reads as mode 4.
    EXPECT_EQ (read.lightBlendMode, 4);
    EXPECT_EQ (read.lightLengthenMs, 0.0);
    EXPECT_EQ (read.soundFadeInMs, -20.0);
}

// Hand-made trees as an older or damaged file may hold them.
TEST_F (ProjectTreeFixture, ReadingFallsBackAndNormalises)
{
    ProjectContext project;

    juce::ValueTree pool (ModelIds::ClipPool);
    juce::ValueTree sound (ModelIds::SoundClip);
    // A random media id, so the sound is new to the media cache.
    sound.setProperty (ModelIds::audioId, juce::Uuid().toDashedString(), nullptr);
    sound.setProperty (ModelIds::trimEnd, 4.0, nullptr);
    // A relative path, resolved against the folder of the project file passed to readClipPool.
    sound.setProperty (ModelIds::filePath, "audio/take.wav", nullptr);
    pool.appendChild (sound, nullptr);

    juce::ValueTree trackList (ModelIds::TrackList);
    // A child type the reader does not know, placed ahead of the real track.
    trackList.appendChild (juce::ValueTree ("SomethingNewer"), nullptr);
    juce::ValueTree track (ModelIds::Track);
    // Each clip gets only an id and a start; every other property is left to the reader's
    // defaults.
    auto addClip = [&] (juce::int64 id, double start) -> juce::ValueTree
    {
        juce::ValueTree clip (ModelIds::Clip);
        clip.setProperty (ModelIds::clipId, id, nullptr);
        clip.setProperty (ModelIds::startPosition, start, nullptr);
        track.appendChild (clip, nullptr);
        return clip;
    };
    auto noLight = addClip (5, 2.0);
    noLight.setProperty (ModelIds::lightLength, 1.5, nullptr);   // without an effect id: ignored
    auto withLight = addClip (12, 0.0);
    withLight.setProperty (ModelIds::lightEffectId, juce::Uuid().toDashedString(), nullptr);
    // Far above the limit; reads back as LightParameters::maxRepeatTimes.
    withLight.setProperty (ModelIds::repeatTimes, 1000000000, nullptr);
    // Wrapped into 0..3: -7 is -2 times 4 plus 1, so it reads as 1.
    withLight.setProperty (ModelIds::rotationQuarters, -7, nullptr);
    // A negative light length reads back as the minimum 0.001.
    withLight.setProperty (ModelIds::lightLength, -3.0, nullptr);
    // Id 0 is not taken over; the clip receives a fresh id instead.
    addClip (0, 4.0);
    auto unknownSound = addClip (40, 6.0);
    // The pool holds only index 0, so index 3 names no sound and this clip is dropped.
    unknownSound.setProperty (ModelIds::soundClipIndex, 3, nullptr);
    trackList.appendChild (track, nullptr);

    PooledSoundClips pooled;
    readClipPool (pool, project.mediaCache, juce::File ("/songs/cover/song.corvproj"), pooled);
    ASSERT_EQ (pooled.size(), 1u);
    EXPECT_EQ (pooled[0]->media.externalPath, "/songs/cover/audio/take.wav");
    EXPECT_EQ (pooled[0]->end, 4.0);
    EXPECT_FALSE (pooled[0]->media.isEmbedded());

    readTrackList (trackList, project.tracks, project.clipIds, project.lightEffects, pooled);

    // The unknown child does not cost the track its clips; the clip with an unknown sound is dropped.
    ASSERT_EQ (project.tracks.getNumTracks(), 1);
    auto* t = project.tracks.getTrack (0);
    EXPECT_EQ (t->volume, 1.0);
    // Four clips less the one with an unknown sound; the clips with no soundClipIndex are kept.
    ASSERT_EQ (t->clips.size(), 3);

    // Clips keep the tree's order rather than start order: clip 0 starts at 2.0 and clip 1 at 0.0.
    auto* light = t->getClip (1);
    EXPECT_EQ (light->getVolume(), 1.0);
    EXPECT_EQ (light->light.parameters.repeatTimes, LightParameters::maxRepeatTimes);
    EXPECT_EQ (light->light.parameters.rotationQuarters, 1);
    EXPECT_EQ (light->lightLength, std::optional<double> (0.001));
    EXPECT_EQ (light->getLightContent(), nullptr);
    EXPECT_FALSE (light->lightRef.effectId.isNull());

    EXPECT_FALSE (t->getClip (0)->lightLength.has_value());
    EXPECT_TRUE (t->getClip (0)->lightRef.effectId.isNull());

    // Saved ids 5 and 12 are taken over and the next id moves past them; the clip saved with 0
    // keeps the fresh id it was given.
    EXPECT_EQ (t->getClip (0)->id, 5);
    EXPECT_EQ (light->id, 12);
    EXPECT_EQ (project.clipIds.findClip (12), light);
    // 13 is one past the highest saved id, 12, and the next free id then becomes 14.
    EXPECT_EQ (t->getClip (2)->id, 13);
    EXPECT_EQ (project.clipIds.getNextId(), 14);
}

// Indexes in the order of first appearance, through growth past what was reserved; a clip met
// again keeps its index, and one never added has none.
TEST (SoundClipIndexMapTest, IndexesInOrderOfFirstAppearance)
{
    std::vector<std::unique_ptr<SoundClip>> clips;

    for (int i = 0; i < 3000; ++i)
        clips.push_back (std::make_unique<SoundClip>());

    SoundClipIndexMap indexes;
    // Reserving only 10 makes the 3000 adds go through growth.
    indexes.reserve (10);

    for (size_t i = 0; i < clips.size(); ++i)
    {
        ASSERT_EQ (indexes.add (clips[i].get()), (int) i);
        // Re-adding an earlier clip returns its first index: at i = 5, clip 5 gets 5 and clip 2
        // gives back 2; at i = 0 the same clip is added twice.
        ASSERT_EQ (indexes.add (clips[i / 2].get()), (int) (i / 2));
    }

    // 6000 adds, but only the 3000 distinct clips count.
    EXPECT_EQ (indexes.size(), clips.size());

    for (size_t i = 0; i < clips.size(); ++i)
        ASSERT_EQ (indexes.indexOf (clips[i].get()), (int) i);

    const SoundClip stranger;
    EXPECT_EQ (indexes.indexOf (&stranger), -1);
    // An empty map answers -1 as well.
    EXPECT_EQ (SoundClipIndexMap().indexOf (&stranger), -1);
}

TEST_F (ProjectTreeFixture, ClipPoolNamesAndPlacedRanges)
{
    auto sound = std::make_unique<SoundClip>();
    sound->media.id = juce::Uuid();
    sound->media.externalPath = "/missing/folder/intro.take2.wav";
    auto embedded = std::make_unique<SoundClip>();
    embedded->media.id = juce::Uuid();
    embedded->media.name = "Verse";
    embedded->media.containerPath = "/songs/a.corvproj";
    embedded->media.length = 100;
    embedded->media.externalPath = "/missing/verse.wav";

    SoundClipIndexMap indexes;
    // The null entry is skipped and the second use of sound adds nothing, so sound has index 0 and
    // embedded index 1.
    auto pool = writeClipPool ({ sound.get(), nullptr, embedded.get(), sound.get() }, indexes);
    ASSERT_EQ (pool.getNumChildren(), 2);
    EXPECT_EQ (indexes.indexOf (embedded.get()), 1);
    EXPECT_EQ (indexes.indexOf (nullptr), -1);

    auto first = pool.getChild (0);
    // The name comes from the file name without its last extension only: "intro.take2.wav" gives
    // "intro.take2".
    EXPECT_EQ (first[ModelIds::audioName].toString(), "intro.take2");
    EXPECT_EQ (first[ModelIds::filePath].toString(), "/missing/folder/intro.take2.wav");
    EXPECT_FALSE (first.hasProperty (ModelIds::audioOffset));
    EXPECT_FALSE (pool.getChild (1).hasProperty (ModelIds::filePath));   // embedded

    // The third and fourth fields of each item land in audioOffset and audioLength, as the checks
    // below show.
    writePlacedAudioRanges (pool, { { sound->media.id, {}, 512, 0 },       // nothing copied: skipped
                                    { embedded->media.id, {}, 512, 40 },
                                    { embedded->media.id, {}, 600, 50 } });  // a later item wins
    EXPECT_FALSE (first.hasProperty (ModelIds::audioOffset));
    EXPECT_EQ ((juce::int64) pool.getChild (1)[ModelIds::audioOffset], 600);
    EXPECT_EQ ((juce::int64) pool.getChild (1)[ModelIds::audioLength], 50);

    // Read back: embedded audio lives in the project file being read.
    ProjectContext project;
    PooledSoundClips pooled;
    // A different project file from the one written into containerPath, to show which one reading
    // uses.
    readClipPool (pool, project.mediaCache, juce::File ("/songs/b.corvproj"), pooled);
    ASSERT_EQ (pooled.size(), 2u);
    EXPECT_EQ (pooled[1]->media.containerPath, "/songs/b.corvproj");
    EXPECT_EQ (pooled[1]->media.offset, 600);
    EXPECT_TRUE (pooled[1]->media.isEmbedded());
    // The external sound gets no container.
    EXPECT_EQ (pooled[0]->media.containerPath, "");
}

TEST (ProjectTreeEditorState, RoundTripAndDefaults)
{
    SavedTrackEditorState state { 12.5, 3.0, 2.5, 5000, false, true, false };
    SavedTrackEditorState back;
    readTrackEditorState (writeTrackEditorState (state), back);
    EXPECT_EQ (back, state);

    // Nonsense from a damaged file loads clamped: the zoom into 0.05..200, no negative or
    // missing numbers, a lane width of its default.
    struct Case { juce::var zoom, scrollY, laneWidth; double expectedZoom; };
    // Void values leave the property unset. Zoom 0 and -1 clamp up to 0.05, 1000 clamps down to
    // 200, and NaN or no zoom gives the default 1.0 instead of a clamp.
    const Case cases[] = {
        { {}, {}, {}, 1.0 },
        { 0.0, -5.0, 0, 0.05 },
        { -1.0, std::nan (""), -20, 0.05 },
        { 1000.0, "x", 4500, 200.0 },
        { std::nan (""), 4.0, 4500, 1.0 },
    };

    for (const auto& c : cases)
    {
        juce::ValueTree node (ModelIds::TrackEditorState);
        for (auto [id, value] : { std::pair (ModelIds::zoomLevel, c.zoom), std::pair (ModelIds::scrollY, c.scrollY),
                                  std::pair (ModelIds::trackLaneWidth, c.laneWidth) })
            if (! value.isVoid())
                node.setProperty (id, value, nullptr);

        SavedTrackEditorState read;
        // Preset so the empty case proves the reader replaces the zoom rather than leaving the old
        // value.
        read.zoomLevel = 7.0;
        readTrackEditorState (node, read);
        EXPECT_EQ (read.zoomLevel, c.expectedZoom);
        EXPECT_GE (read.scrollY, 0.0);
        EXPECT_GT (read.trackLaneWidth, 0);
        // No node sets these, so each reads as true by default.
        EXPECT_TRUE (read.followPlayhead);
        EXPECT_TRUE (read.snapToClips);
    }
}

struct LaunchpadDataFixture : public ::testing::Test
{
    ProjectContext project;
    // The pages look clip ids up in the project's registry, which is how bindings to destroyed
    // clips are found and pruned.
    PadBindingPages pages { &project.clipIds };
    PadClipState padClipState { pages };

    // Bindings and per-pad clip state get the same number of pages, eight, before each test.
    void SetUp() override
    {
        for (int i = 0; i < 8; ++i)
        {
            pages.addPage();
            padClipState.addPage();
        }
    }
};

TEST_F (LaunchpadDataFixture, BindingsRoundTripInStartOrder)
{
    auto* track = project.tracks.addTrack();
    auto* sound = test::addPooledSound (project);
    auto* b = track->addClip (sound, 4.0);
    auto* a = track->addClip (sound, 1.0);
    auto* gone = track->addClip (sound, 9.0);

    // Cell (3, 5) on page 2 is written as button code 53, as checked below.
    auto* cell = pages.getCell (2, 3, 5);
    cell->addClip (b->id);
    cell->addClip (a->id);
    cell->addClip (gone->id);
    pages.getCell (0, 8, 8)->addClip (a->id);
    const auto goneId = gone->id;
    track->removeClip (gone);   // destroyed: pruned on save

    const auto tree = writeLaunchpadData (pages);
    // One page child per page, including pages with no bindings.
    ASSERT_EQ (tree.getNumChildren(), 8);
    const auto button = tree.getChild (2).getChild (0);
    EXPECT_EQ ((int) button[ModelIds::buttonCode], 53);
    ASSERT_EQ (button.getNumChildren(), 2);
    EXPECT_EQ ((juce::int64) button.getChild (0)[ModelIds::clipId], a->id);   // start order, not binding order
    EXPECT_EQ ((juce::int64) button.getChild (1)[ModelIds::clipId], b->id);

    // Read into fresh pages: same bindings; an id that no clip carries is dropped.
    auto withGone = tree.createCopy();
    juce::ValueTree ref (ModelIds::LaunchpadClipRef);
    ref.setProperty (ModelIds::clipId, goneId, nullptr);
    withGone.getChild (2).getChild (0).appendChild (ref, nullptr);

    PadBindingPages readPages (&project.clipIds);
    PadClipState readState (readPages);
    // The fresh pages start with one page; reading must grow both to the tree's eight.
    readPages.addPage();
    readState.addPage();
    readLaunchpadData (withGone, readPages, readState, project.clipIds);

    EXPECT_EQ (readPages.getNumPages(), 8);
    EXPECT_EQ (readState.getNumPages(), 8);
    EXPECT_EQ (readPages.getCell (2, 3, 5)->clipIds, (std::vector<juce::int64> { a->id, b->id }));
    EXPECT_EQ (readPages.getCell (0, 8, 8)->clipIds, (std::vector<juce::int64> { a->id }));
    // Reading gives b exactly one button, the one it was bound to.
    EXPECT_EQ (readPages.findButtonsForClip (b->id).size(), 1u);
}

TEST_F (LaunchpadDataFixture, PageCountAndButtonCodesAreBounded)
{
    auto* clip = project.tracks.addTrack()->addClip (test::addPooledSound (project), 0.0);

    juce::ValueTree tree (ModelIds::LaunchpadData);
    // 40 pages, more than PadBindingPages::maxPages, each carrying the same six button codes.
    for (int i = 0; i < 40; ++i)
    {
        juce::ValueTree page (ModelIds::LaunchpadPage);
        // Of these codes only 22 survives reading; 95, 40, 0, -11 and 109 are dropped.
        for (int code : { 95, 40, 0, -11, 109, 22 })
        {
            juce::ValueTree button (ModelIds::LaunchpadButton);
            button.setProperty (ModelIds::buttonCode, code, nullptr);
            juce::ValueTree ref (ModelIds::LaunchpadClipRef);
            ref.setProperty (ModelIds::clipId, clip->id, nullptr);
            button.appendChild (ref, nullptr);
            page.appendChild (button, nullptr);
        }
        tree.appendChild (page, nullptr);
    }

    auto& controller = project.launchpad;
    // This overload reads into the controller, which keeps its binding pages and pad clip state at
    // the same count.
    readLaunchpadData (tree, controller, project.clipIds);
    EXPECT_EQ (controller.getNumPages(), PadBindingPages::maxPages);
    EXPECT_EQ (controller.getState().padClipState.getNumPages(), PadBindingPages::maxPages);

    const auto bound = controller.findButtonsForClip (clip->id);
    // One binding per kept page, so 32 bindings match the page count capped at maxPages.
    ASSERT_EQ (bound.size(), 32u);   // only (2, 2) on each page
    for (const auto& pad : bound)
        EXPECT_EQ (pad.index, 22);

    // Fewer pages in the tree shrink the pages to match; at least one page stays.
    readLaunchpadData (juce::ValueTree (ModelIds::LaunchpadData), controller, project.clipIds);
    // The empty tree has no pages, yet one page remains in both.
    EXPECT_EQ (controller.getNumPages(), 1);
    EXPECT_EQ (controller.getState().padClipState.getNumPages(), 1);
}

} // namespace
} // namespace corvane
