/*
 * Checks that duplicateLightEffect gives the same result as duplicateLightEffectThroughTree, which
 * copies an effect by way of its stored tree form. CopyComparer walks two copies recursively,
 * comparing every field, and records each differing id it meets in a map that lives as long as the
 * comparer. Later meetings of the same id must then pair with the same partner. expectSameCopies
 * makes both copies of one source and runs a fresh comparer over them. comparableText turns a
 * whole collection into XML with effect ids renamed by order of first appearance, so two
 * collections with fresh ids can be compared as text. The tests run this over the built-in
 * library, hand-made odd values, deep nesting and cycles.
 */
#include "files/BuiltInEffectLibrary.h"
#include "files/LightContentCollection.h"
#include "files/LightContentTree.h"
#include "files/LightEffectCopy.h"
#include "files/LightTestEffects.h"
#include "model/ModelIds.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

namespace corvane
{
namespace
{

/** Walks two copies side by side and reports every difference, ids included: ids that a copy
    makes fresh must pair up one to one between the two, every other id must be equal. */
class CopyComparer
{
public:
    // Compares plain fields first, then palette, frames, sub-effects, tracks and clips. Each
    // ASSERT_EQ on a size returns from this call when the sizes differ, so the loops below never
    // index past the shorter side. path gains "/i" for each sub-effect level, so a failure reports
    // where it happened.
    void compare (const LightEffect& a, const LightEffect& b, const juce::String& path)
    {
        // The two effect ids may differ, but only if this pairing agrees with every earlier one.
        EXPECT_TRUE (pairFresh (a.id, b.id)) << path << " effect id";
        EXPECT_EQ (a.name, b.name) << path;
        EXPECT_EQ (a.originId, b.originId) << path;
        EXPECT_EQ (a.duration, b.duration) << path;
        EXPECT_EQ (a.pinnedEnd, b.pinnedEnd) << path;
        EXPECT_EQ (a.lastContentEnd, b.lastContentEnd) << path;
        EXPECT_EQ (a.tags, b.tags) << path;
        EXPECT_EQ (a.sideButtonsLinked, b.sideButtonsLinked) << path;
        EXPECT_EQ (a.relativeToPress, b.relativeToPress) << path;
        EXPECT_EQ (a.pressOriginX, b.pressOriginX) << path;
        EXPECT_EQ (a.pressOriginY, b.pressOriginY) << path;
        EXPECT_EQ (a.changeCounter, b.changeCounter) << path;
        EXPECT_EQ (a.rootPlacement.isBakeStale(), b.rootPlacement.isBakeStale()) << path;

        // On a size mismatch this ends the current compare call, before palette[i] could read
        // beyond b's palette.
        ASSERT_EQ (a.palette.size(), b.palette.size()) << path;
        for (int i = 0; i < a.palette.size(); ++i)
        {
            // The slots are taken by value so that sb can be edited without touching the effect.
            auto sa = a.palette[i], sb = b.palette[i];
            EXPECT_TRUE (pairFresh (sa.slotId, sb.slotId)) << path << " slot " << i;
            // Once the ids have paired, b's slot takes a's id so that operator== checks every
            // other slot field without tripping on a renewed id.
            sb.slotId = sa.slotId;
            EXPECT_TRUE (sa == sb) << path << " slot " << i;
        }

        ASSERT_EQ (a.frames.size(), b.frames.size()) << path;
        for (int i = 0; i < a.frames.size(); ++i)
        {
            const auto& fa = *a.frames[i];
            const auto& fb = *b.frames[i];
            EXPECT_TRUE (pairFresh (fa.id, fb.id)) << path << " frame " << i;
            EXPECT_EQ (fa.name, fb.name) << path;
            EXPECT_TRUE (fa.pixels == fb.pixels) << path << " frame " << i << " pixels";
        }

        ASSERT_EQ (a.subEffects.size(), b.subEffects.size()) << path;
        for (int i = 0; i < a.subEffects.size(); ++i)
        {
            // Each sub-effect's parent must be its own holder in that copy, not an effect of the
            // source or of the other copy.
            EXPECT_EQ (a.subEffects[i]->parent, &a) << path;
            EXPECT_EQ (b.subEffects[i]->parent, &b) << path;
            // Recursion builds paths such as "effect 3/0/2" for the third sub-effect of the first
            // sub-effect of effect 3.
            compare (*a.subEffects[i], *b.subEffects[i], path + "/" + juce::String (i));
        }

        ASSERT_EQ (a.tracks.tracks.size(), b.tracks.tracks.size()) << path;
        for (int t = 0; t < a.tracks.tracks.size(); ++t)
        {
            const auto& ta = *a.tracks.tracks[t];
            const auto& tb = *b.tracks.tracks[t];
            EXPECT_EQ (ta.index, tb.index);
            EXPECT_EQ (ta.name, tb.name) << path;
            EXPECT_EQ (ta.hasCustomName, tb.hasCustomName) << path;
            EXPECT_EQ (ta.colour, tb.colour) << path;
            EXPECT_EQ (ta.collapsed, tb.collapsed) << path;
            EXPECT_EQ (ta.blendMode, tb.blendMode) << path;
            ASSERT_EQ (ta.clips.size(), tb.clips.size()) << path;

            for (int c = 0; c < ta.clips.size(); ++c)
            {
                const auto& ca = *ta.clips[c];
                const auto& cb = *tb.clips[c];
                const auto where = path + " track " + juce::String (t) + " clip " + juce::String (c);
                EXPECT_EQ (ca.start, cb.start) << where;
                EXPECT_EQ (ca.placement.length, cb.placement.length) << where;
                EXPECT_EQ (ca.placement.tail, cb.placement.tail) << where;
                EXPECT_TRUE (ca.placement.parameters == cb.placement.parameters) << where;
                EXPECT_EQ (ca.placement.isBakeStale(), cb.placement.isBakeStale()) << where;
                // Content pointers always differ between two copies, so the place each clip's
                // content holds in its own effect is compared instead.
                EXPECT_EQ (contentOf (a, ca), contentOf (b, cb)) << where;
                // A stored reference may keep the source's effect id or carry a renewed one;
                // either way it must pair like every other id.
                EXPECT_TRUE (pairFresh (ca.contentRef.effectId, cb.contentRef.effectId)) << where;
                EXPECT_EQ (ca.contentRef.frameId, cb.contentRef.frameId) << where;
                EXPECT_EQ (ca.contentRef.status, cb.contentRef.status) << where;
            }
        }
    }

private:
    // Where a clip's content sits in its own effect; copies own everything they show.
    static juce::String contentOf (const LightEffect& holder, const LightClip& clip)
    {
        // Returns "none" for no content, "frame i" or "effect i" for the first matching pointer,
        // and "outside" when the content is neither a frame nor a sub-effect of holder.
        const auto* content = clip.placement.content;
        if (content == nullptr)
            return "none";
        for (int i = 0; i < holder.frames.size(); ++i)
            if (holder.frames[i] == content)
                return "frame " + juce::String (i);
        for (int i = 0; i < holder.subEffects.size(); ++i)
            if (holder.subEffects[i] == content)
                return "effect " + juce::String (i);
        return "outside";
    }

    // Equal ids pass without being recorded. Otherwise emplace stores a's partner only on first
    // meeting and leaves an existing entry unchanged. For example, (x, y) stores x→y and passes; a
    // later (x, z) finds y and fails.
    bool pairFresh (const juce::Uuid& a, const juce::Uuid& b)
    {
        if (a == b)
            return true;
        const auto [it, added] = pairs.emplace (a.toString(), b.toString());
        return it->second == b.toString();
    }

    // Keyed by the text form of the first side's id. This is shared by every compare call on one
    // comparer, so the library test checks pairings across all effects together.
    std::map<juce::String, juce::String> pairs;
};

// The tree route serves as the reference. Either copy being null stops this helper before it could
// dereference the pointer.
void expectSameCopies (LightEffect& source, const juce::String& what)
{
    auto reference = duplicateLightEffectThroughTree (source);
    auto copy = duplicateLightEffect (source);
    ASSERT_NE (reference, nullptr) << what;
    ASSERT_NE (copy, nullptr) << what;
    CopyComparer().compare (*reference, *copy, what);
}

/** The collection's stored tree with every effect id replaced by its place of first appearance,
    so fresh ids compare equal while every reference to them keeps pointing the same way. */
juce::String comparableText (const LightEffectCollection& collection)
{
    // The first pass walks the tree depth-first, parent before children. Each LightEffect node's
    // id gets "effect-N", where N is the number of ids named so far. emplace ignores an id that is
    // already named, so it keeps its first name.
    auto tree = lightEffectCollectionToTree (collection);
    std::map<juce::String, juce::String> names;

    std::function<void (const juce::ValueTree&)> collect = [&] (const juce::ValueTree& node)
    {
        if (node.hasType (ModelIds::LightEffect))
            names.emplace (node[ModelIds::effectId].toString(), "effect-" + juce::String ((int) names.size()));
        for (const auto& child : node)
            collect (child);
    };
    collect (tree);

    // The second pass renames every node that carries an effectId property and whose id was named
    // in the first pass, including references to effects. The node is taken by value, but
    // juce::ValueTree copies share their data, so setProperty edits the tree that is returned as
    // XML.
    std::function<void (juce::ValueTree)> rename = [&] (juce::ValueTree node)
    {
        if (node.hasProperty (ModelIds::effectId))
            if (auto it = names.find (node[ModelIds::effectId].toString()); it != names.end())
                node.setProperty (ModelIds::effectId, it->second, nullptr);
        for (auto child : node)
            rename (child);
    };
    rename (tree);

    return tree.toXmlString();
}

} // namespace

// The same built-in tree is loaded twice. The second load passes duplicateLightEffectThroughTree
// as its copy function. Each load gets its own createCopy, so neither load can alter the tree the
// other reads.
TEST (LightEffectCopy, TheWholeBuiltInLibraryComesOutAsThroughItsStoredTree)
{
    const auto tree = loadBuiltInEffects();
    ASSERT_TRUE (tree.isValid());

    LightEffectCollection copied, reference;
    loadBuiltInCollection (tree.createCopy(), copied);
    loadBuiltInCollection (tree.createCopy(), reference, &duplicateLightEffectThroughTree);
    ASSERT_EQ (copied.getNumEffects(), 1469);
    ASSERT_EQ (reference.getNumEffects(), copied.getNumEffects());

    // The stored form, thumbnails (whole bakes) included.
    EXPECT_TRUE (comparableText (copied) == comparableText (reference));

    // Every value, also those the stored form leaves out.
    CopyComparer comparer;
    // One comparer serves the whole library, so a renewed id must pair the same way in every
    // effect where it appears.
    for (int i = 0; i < copied.getNumEffects(); ++i)
        comparer.compare (*reference.getEffect (i), *copied.getEffect (i), "effect " + juce::String (i));

    // Each effect of the library copied once more (variants and the effects without variants).
    for (auto* effect : copied.effects)
        expectSameCopies (*effect, effect->name);
}

// Builds one effect full of values that the stored form rewrites. The direct copy must rewrite
// each of them exactly as the tree route does.
TEST (LightEffectCopy, ValuesTheStoredFormChangesComeOutChangedTheSameWay)
{
    constexpr auto nan = std::numeric_limits<double>::quiet_NaN();
    auto outside = test::makeSimpleEffect ("Outside");
    auto further = test::makeSimpleEffect ("Further");
    // outside shows further but is never added as a sub-effect, so it is an effect placed from
    // elsewhere that the copy must bring along.
    outside->tracks.tracks[0]->createClip (further.get(), 1.0, 1.0);
    auto effect = test::makeRichEffect (outside.get());

    // Palette slots the stored form rewrites: a static colour keeps only its colour, unknown
    // sources and curves fall back, non-finite numbers take the reader's defaults, a missing id
    // becomes a fresh one, song colour links go.
    auto addSlot = [&] (std::function<void (PaletteSlot&)> change)
    {
        PaletteSlot slot;
        // Each added slot starts as the same static colour before its change is applied.
        slot.effect = ColourEffect (juce::Colour (0xff336699u), false);
        change (slot);
        effect->palette.add (slot);
    };
    addSlot ([] (PaletteSlot& s) { s.effect.stops.add ({ 0.5, juce::Colours::red }); s.effect.loopTimes = 7.0; });
    addSlot ([] (PaletteSlot& s) { s.effect.modifiers.add ({ 9, nan, 5 }); s.effect.stops.add ({ 0.5, juce::Colours::red }); });
    addSlot ([] (PaletteSlot& s) { s.effect.source = ColourEffect::gradient; s.effect.stops.add ({ nan, juce::Colours::blue }); });
    addSlot ([] (PaletteSlot& s) { s.effect.source = ColourEffect::rainbow; s.effect.loopTimes = nan; });
    addSlot ([] (PaletteSlot& s) { s.effect.source = 7; });
    addSlot ([] (PaletteSlot& s) { s.effect.source = 7; s.effect.modifiers.add ({ ColourModifier::fadeOut, 3.0, 1 }); });
    addSlot ([] (PaletteSlot& s) { s.slotId = juce::Uuid::null(); s.songColour = juce::Uuid(); });
    addSlot ([] (PaletteSlot& s) { s.number = 40; });

    // Frames: repeated places collapse, places outside the layout go, a missing id is renewed.
    auto* frame = effect->frames[0];
    // Pixels are added to the first frame of the rich effect, using slot ids of its palette.
    frame->pixels.add ({ 1, 1, effect->palette[1].slotId, false });
    frame->pixels.add ({ 1, 1, effect->palette[0].slotId, true });
    frame->pixels.add ({ 10, 3, effect->palette[0].slotId, false });
    frame->pixels.add ({ -1, 3, effect->palette[0].slotId, true });
    frame->pixels.add ({ 1, 1, juce::Uuid::null(), false });
    auto* nameless = effect->addFrame (std::make_unique<LightFrame> ("No id"));
    // The frame's id is cleared after it is added, so the copy has to renew it.
    nameless->setId (juce::Uuid::null());
    nameless->pixels.add ({ 3, 3, effect->palette[0].slotId, false });

    // A sub-effect showing a sibling, its parent and a frame of its parent; the top showing
    // itself and a frame of another effect.
    auto* sibling = effect->addSubEffect (test::makeSimpleEffect ("Sibling"));
    auto* shower = effect->addSubEffect (test::makeSimpleEffect ("Shower"));
    // All three clips go on the sub-effect's first track.
    shower->tracks.tracks[0]->createClip (sibling, 0.5, 1.0);
    shower->tracks.tracks[0]->createClip (effect.get(), 0.5, 1.0);
    shower->tracks.tracks[0]->createClip (effect->frames[1], 0.5, 1.0);

    auto* odd = effect->tracks.addNewTrack();
    odd->setName ("Track 1"); // the default name of another place
    odd->blendMode = 42;
    odd->createClip (effect.get(), 0.0, 1.0);
    odd->createClip (outside->frames[0], nan, nan);
    odd->createClip (outside.get(), 2.0, 1.0); // once only, though shown twice
    odd->createClip (outside.get(), 3.0, 1.0);

    // Three clips with no content: one whose stored reference names a frame with a status of 1,
    // one that names an effect, and one that names nothing.
    auto* missingFrame = odd->createClip (nullptr, 1.0, 1.0);
    missingFrame->contentRef.frameId = juce::Uuid();
    missingFrame->contentRef.status = 1;
    auto* missingEffect = odd->createClip (nullptr, 1.0, 1.0);
    missingEffect->contentRef.effectId = juce::Uuid();
    odd->createClip (nullptr, 1.0, 1.0);

    // Parameters: non-finite values, a negative zero, bindings for one slot twice, an empty one.
    auto* clip = odd->clips[0];
    // Built field by field and assigned as a whole, so the values reach the copy unnormalised.
    LightParameters p;
    p.trimStart = nan;
    p.trimEnd = -0.0;
    p.brightness = std::numeric_limits<float>::infinity();
    p.repeatTimes = 500;
    p.rotationQuarters = -3;
    const auto slotA = effect->palette[0].slotId;
    // empty is left default-constructed. second binds the same child slot as first. linked binds a
    // child slot that exists in no palette and carries a song colour link.
    LightBinding first, second, empty, linked;
    first.childSlot = slotA;
    first.parentSlot = effect->palette[1].slotId;
    first.bindingColour = test::makeGradientColour();
    second.childSlot = slotA;
    second.bindingColour = test::makeGradientColour();
    second.songColour = juce::Uuid();
    linked.childSlot = juce::Uuid();
    linked.songColour = juce::Uuid();
    linked.bindingColour.source = ColourEffect::rainbow;
    p.bindings.addArray ({ first, empty, second, linked });
    clip->placement.parameters = p; // as it stands, without the setter's normalising
    // A negative zero on a second clip, alone among default parameters.
    odd->clips[1]->placement.parameters.trimStart = -0.0;

    // Non-finite pinned end, a press origin and a null tag, all on the top effect.
    effect->pinnedEnd = nan;
    effect->pressOriginX = 12;
    effect->tags.add (juce::Uuid::null());

    expectSameCopies (*effect, "odd values");

    // A placed effect that is no sub-effect becomes one of the copy.
    auto copy = duplicateLightEffect (*effect);
    // Frame ids that are set survive the copy, while the frame whose id was cleared comes out with
    // a non-null one.
    EXPECT_EQ (copy->frames[0]->id, effect->frames[0]->id);
    EXPECT_NE (copy->frames.getLast()->id, juce::Uuid::null());
    // The copy has one more sub-effect: the outside effect, which brings its own shown effect
    // along as its single sub-effect.
    EXPECT_EQ (copy->subEffects.size(), effect->subEffects.size() + 1);
    EXPECT_EQ (copy->subEffects.getLast()->name, "Outside");
    EXPECT_EQ (copy->subEffects.getLast()->subEffects.size(), 1);
    EXPECT_TRUE (copy->tags.isEmpty());
    // Song colour links on palette slots are dropped in the copy.
    EXPECT_TRUE (copy->palette[7].songColour.isNull());

    // A negative, a positive and an absent pinned end, each copied both ways.
    for (const auto& pinned : { std::optional<double> (-1.0), std::optional<double> (3.5), std::optional<double>() })
    {
        effect->pinnedEnd = pinned;
        expectSameCopies (*effect, "pinned end");
    }
}

TEST (LightEffectCopy, NestingPastTheReadersLimitAndCyclesEndAlike)
{
    auto root = test::makeSimpleEffect ("Root");
    auto* parent = root.get();

    // Builds a chain six levels deeper than maxLightEffectNesting, each level a sub-effect that
    // its parent also shows in a clip. Both copy routes must stop at the same depth.
    for (int depth = 0; depth < maxLightEffectNesting + 6; ++depth)
    {
        auto* child = parent->addSubEffect (test::makeSimpleEffect ("Level " + juce::String (depth)));
        parent->tracks.tracks[0]->createClip (child, 0.0, 1.0);
        parent = child;
    }

    expectSameCopies (*root, "deep");

    auto a = test::makeSimpleEffect ("A");
    auto b = test::makeSimpleEffect ("B");
    auto c = test::makeSimpleEffect ("C");
    // A shows B, B shows C, and C shows both A and B. Copying from each of the three starting
    // points must end the cycles the same way.
    a->tracks.tracks[0]->createClip (b.get(), 1.0, 1.0);
    b->tracks.tracks[0]->createClip (c.get(), 1.0, 1.0);
    c->tracks.tracks[0]->createClip (a.get(), 1.0, 1.0);
    c->tracks.tracks[0]->createClip (b.get(), 1.0, 1.0);

    for (auto* effect : { a.get(), b.get(), c.get() })
        expectSameCopies (*effect, effect->name);
}

} // namespace corvane
