/*
 * Turns a light effect, or one placement of it with trims, repeats, reversal, transform and tail,
 * into a list of still pictures with start and end times, plus a thumbnail. A bake first walks the
 * clip tree to collect every time the picture can change. Those times are clip edges, repeat
 * starts, and dense sample times where colours animate. It turns them into boundaries, then
 * renders each interval at its midpoint by compositing tracks and drawing frames through composed
 * render contexts. A Walk guards each tree walk against cycles and deep nesting and shares a visit
 * budget across a bake. Neighbouring pictures that look equal are merged, and palette colours
 * resolve outward through the binding scopes of enclosing placements.
 */
#include "model/LightBaking.h"

#include "model/ColourMaths.h"
#include "model/LightEffect.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace corvane
{

namespace
{
    using Limits = LightBakingLimits;

    /** The recursion guard of one walk plus the work budget shared by the whole bake. */
    struct Walk
    {
        // Holds a reference to the caller's counter, so every Walk built from the same counter
        // draws on one budget.
        explicit Walk (long long& budgetToUse) : budget (budgetToUse) {}

        // Refuses entry, returning false, once maxNestingDepth effects are already on the path or
        // when this effect is already on it; the second check stops a cycle of effects placing
        // each other.
        bool enter (const LightEffect& effect)
        {
            if ((int) path.size() >= Limits::maxNestingDepth
                || std::find (path.begin(), path.end(), &effect) != path.end())
                return false;

            path.push_back (&effect);
            return true;
        }

        // Must pair with each successful enter; ScopedEntry does that pairing.
        void leave() { path.pop_back(); }

        // True while budget remained before this call; once it is exhausted every later call
        // returns false, so every walk sharing the counter stops visiting clips.
        bool spend() noexcept { return budget-- > 0; }

        std::vector<const LightEffect*> path;
        long long& budget;
    };

    // Enters on construction and leaves only if entry succeeded, so every return path of a
    // recursive walk restores the path.
    struct ScopedEntry
    {
        ScopedEntry (Walk& w, const LightEffect& effect) : walk (w), entered (w.enter (effect)) {}
        ~ScopedEntry() { if (entered) walk.leave(); }
        ScopedEntry (const ScopedEntry&) = delete;
        ScopedEntry& operator= (const ScopedEntry&) = delete;

        Walk& walk;
        const bool entered;
    };

    // Feeds times into the caller's set, keeping only 0..limit and stopping once the set holds
    // maxChangeTimes entries.
    struct TimeSet
    {
        void add (double t)
        {
            // Also drops NaN, which would break the set's ordering.
            if (t >= 0.0 && t <= limit && times.size() < Limits::maxChangeTimes)
                times.insert (t);
        }

        // The caller's set, which the bake reads directly afterwards.
        std::set<double>& times;
        double limit;
    };

    /** The scalar parameters brought into range; placements read from files may hold anything. */
    LightParameters shapeOf (const LightParameters& p)
    {
        // Only the scalar fields are copied, so anything else in the result stays at its default
        // before normalise brings the copied values into range.
        LightParameters s;
        s.trimStart = p.trimStart;
        s.trimEnd = p.trimEnd;
        s.repeatTimes = p.repeatTimes;
        s.reverse = p.reverse;
        s.offsetX = p.offsetX;
        s.offsetY = p.offsetY;
        s.rotationQuarters = p.rotationQuarters;
        s.mirrorX = p.mirrorX;
        s.mirrorY = p.mirrorY;
        s.brightness = p.brightness;
        s.normalise();
        return s;
    }

    std::int32_t clampOffset (long long v) noexcept
    {
        // Keeps composed offsets within plus or minus maxOffset (2^20), so the narrowing cast
        // always fits.
        return (std::int32_t) std::clamp (v, (long long) -Limits::maxOffset, (long long) Limits::maxOffset);
    }

    // Rejects zero, negatives, NaN and infinities; it guards the divisions by lengths and
    // durations below.
    bool isPositive (double v) noexcept { return v > 0.0 && std::isfinite (v); }

    FrameLayer makeLayer (double start, double end, bool withOutside)
    {
        // Copying a blank layer is much cheaper than constructing 100 colours.
        static const FrameLayer blank;
        FrameLayer layer (blank);
        layer.start = start;
        layer.end = end;

        // Only layers of press-relative effects get the outside canvas; renderInto checks its size
        // to decide whether to draw there.
        if (withOutside)
            layer.outside.assign ((size_t) FrameLayer::numOutsideCells, LayerCell {});

        return layer;
    }

    void addSampleTimes (TimeSet& set, double a, double b)
    {
        // Adds evenly spaced interior times between a and b, never the ends themselves; e.g.
        // a=1.0, b=1.1 gives w=0.1, n=trunc(12.5)=12, and 11 times spaced 0.1/12 apart.
        const double lo = std::min (a, b);
        const double w = std::abs (a - b);

        // Spans no longer than one sample interval, and infinite or NaN widths, get no samples.
        if (! (w > Limits::sampleInterval) || ! std::isfinite (w))
            return;

        // Capping n at maxSamplesPerSpan samples a huge span more coarsely instead of flooding the
        // set.
        const auto n = (int) std::min (std::trunc (w / Limits::sampleInterval), (double) Limits::maxSamplesPerSpan);

        for (int i = 1; i < n; ++i)
            set.add (lo + i * w / n);
    }

    /** Keeps each time that is the first or lies more than 1e-6 after the last kept one. */
    std::vector<double> boundariesFrom (const std::set<double>& times, double limit)
    {
        // The set is sorted, so one forward pass suffices; times crowded within 1e-6 collapse onto
        // the first of them.
        std::vector<double> result;
        result.reserve (times.size());

        for (auto t : times)
            if (t >= 0.0 && t <= limit && (result.empty() || t > result.back() + 1e-6))
                result.push_back (t);

        return result;
    }

    void appendOrMerge (std::vector<FrameLayer>& frames, FrameLayer&& layer)
    {
        // Equal-looking neighbours become one picture spanning both intervals, so a still stretch
        // bakes to a single entry.
        if (! frames.empty() && layersLookEqual (frames.back(), layer))
            frames.back().end = layer.end;
        else
            frames.push_back (std::move (layer));
    }

    //==============================================================================
    bool effectHasAnimatedColourIn (const LightEffect& effect, const LightBindingScope* scope, Walk& walk)
    {
        // Depth-first search for any frame whose resolved colours animate; a refused entry or an
        // exhausted budget counts as not found.
        ScopedEntry entry (walk, effect);

        if (! entry.entered)
            return false;

        for (auto* track : effect.tracks.tracks)
        {
            for (auto* clip : track->clips)
            {
                if (! walk.spend())
                    return false;

                auto* content = clip->placement.content;

                if (auto* frame = dynamic_cast<const LightFrame*> (content))
                {
                    if (frameHasAnimatedColour (*frame, effect, scope))
                        return true;
                }
                else if (auto* child = dynamic_cast<const LightEffect*> (content))
                {
                    // The child's scope chains this placement's parameters and the holding effect
                    // onto the outer scope, so resolvePaletteSlot can follow bindings outward.
                    const LightBindingScope inner { scope, &clip->placement.parameters, &effect };

                    if (effectHasAnimatedColourIn (*child, &inner, walk))
                        return true;
                }
            }
        }

        return false;
    }

    void collectChangeTimesIn (const LightEffect& effect, double origin, double scale, TimeSet& set,
                               const LightBindingScope* scope, Walk& walk)
    {
        // Effect time t maps to origin + t * scale on the outer timeline; scale is negative inside
        // reversed placements, so g can lie after t.
        ScopedEntry entry (walk, effect);

        if (! entry.entered)
            return;

        for (auto* track : effect.tracks.tracks)
        {
            for (auto* clip : track->clips)
            {
                if (! walk.spend())
                    return;

                // Both clip edges are change times, whatever the content.
                const double g = clip->start * scale + origin;
                const double t = (clip->start + clip->placement.length) * scale + origin;
                set.add (g);
                set.add (t);

                auto* content = clip->placement.content;

                if (auto* frame = dynamic_cast<const LightFrame*> (content))
                {
                    // Only frames with animated colour need sampling between their edges; still
                    // frames change only at the edges.
                    if (frameHasAnimatedColour (*frame, effect, scope))
                        addSampleTimes (set, g, t);
                }
                else if (auto* child = dynamic_cast<const LightEffect*> (content))
                {
                    const double dc = child->duration;

                    // A child effect without a positive duration adds nothing beyond the clip
                    // edges.
                    if (! isPositive (dc))
                        continue;

                    const auto shape = shapeOf (clip->placement.parameters);
                    const double span = shape.trimEnd - shape.trimStart;
                    const int repeats = shape.repeatTimes;
                    // f converts child seconds to outer seconds, since one run shows span*dc child
                    // seconds over length*scale/repeats outer seconds; e.g. length 4, scale 1,
                    // trims 0..1, dc 2 and repeats 2 give f=1 and runLength 2.
                    const double f = clip->placement.length * scale / (span * dc * repeats);
                    const double runLength = (t - g) / repeats;

                    // A zero span or repeat count makes these infinite or NaN, and such children
                    // are skipped.
                    if (! std::isfinite (f) || ! std::isfinite (runLength))
                        continue;

                    const LightBindingScope inner { scope, &clip->placement.parameters, &effect };

                    for (int j = 0; j < repeats; ++j)
                    {
                        const double runStart = g + j * runLength;
                        set.add (runStart);

                        // Forward runs map trimStart onto runStart; reversed runs map trimEnd onto
                        // runStart and run backwards with scale -f, so either way a run covers
                        // runStart to runStart + runLength.
                        if (shape.reverse)
                            collectChangeTimesIn (*child, runStart + dc * shape.trimEnd * f, -f, set, &inner, walk);
                        else
                            collectChangeTimesIn (*child, runStart - dc * shape.trimStart * f, f, set, &inner, walk);
                    }
                }
            }
        }
    }

    // renderLightClip and renderEffectFrame recurse into each other for nested effects.
    void renderEffectFrame (const LightEffect& effect, double x, FrameLayer& target, Walk& walk,
                            const LightRenderContext& context);

    void renderLightClip (const LightClip& clip, const LightEffect& holder, double x, FrameLayer& layer, Walk& walk,
                          const LightRenderContext& context)
    {
        auto* content = clip.placement.content;

        if (content == nullptr)
            return;

        const auto& parameters = clip.placement.parameters;
        const auto shape = shapeOf (parameters);
        const double len = clip.placement.length;
        // q is progress through the clip at time x, clamped to 0..1; a non-positive length or a
        // NaN progress reads as 0.
        const double q = isPositive (len) ? std::clamp ((x - clip.start) / len, 0.0, 1.0) : 0.0;
        const double d = shape.mapProgress (std::isnan (q) ? 0.0 : q);

        auto child = composeRenderContext (shape, context);
        child.placementPosition = d;

        // In a tail, extraTime is nonzero, and the position keeps moving past d at the placement's
        // playing rate: span*repeats per length, negated when reversed.
        if (isPositive (len) && context.extraTime != 0.0)
            child.placementPosition = d + (shape.trimEnd - shape.trimStart) * context.extraTime
                                            * (shape.reverse ? -1.0 : 1.0) * shape.repeatTimes / len;

        if (auto* frame = dynamic_cast<const LightFrame*> (content))
        {
            // Frames draw straight into the layer, using the holder's palette.
            frame->renderInto (holder, layer, child);
        }
        else if (auto* effect = dynamic_cast<const LightEffect*> (content))
        {
            const double dc = effect->duration;

            if (! isPositive (dc) || ! isPositive (len))
                return;

            const LightBindingScope inner { context.scope, &parameters, &holder };
            child.scope = &inner;
            // The overrun is passed on in child seconds, as the position's excess over d times the
            // child duration, while the child itself is drawn at d through its duration.
            child.extraTime = (child.placementPosition - d) * dc;
            renderEffectFrame (*effect, dc * d, layer, walk, child);
        }
    }

    void renderEffectFrame (const LightEffect& effect, double x, FrameLayer& target, Walk& walk,
                            const LightRenderContext& context)
    {
        ScopedEntry entry (walk, effect);

        if (! entry.entered)
            return;

        const double duration = effect.duration;
        auto inner = context;
        // x over duration, clamped to 0..1, plus any tail overrun in the effect's seconds, so
        // progress can exceed 1 in a tail; an effect without a positive duration gets 0.
        inner.effectProgress = isPositive (duration) ? context.extraTime / duration + std::clamp (x / duration, 0.0, 1.0)
                                                     : 0.0;

        // The last track first, so track 0 ends up on top.
        for (int i = effect.tracks.tracks.size(); --i >= 0;)
        {
            auto* track = effect.tracks.tracks.getUnchecked (i);

            if (track == nullptr)
                continue;

            // Only the clip under x on each track is drawn.
            const auto* clip = track->findClipAt (x);

            // Each drawn clip spends one unit of the shared render budget; once that budget is
            // spent, the remaining tracks are left undrawn.
            if (clip == nullptr || ! walk.spend())
                continue;

            // Each track draws into a fresh layer so compositeLayer can blend it onto the target
            // with the track's mode; this layer's times are never read.
            auto layer = makeLayer (0.0, 0.0, target.hasOutside());
            renderLightClip (*clip, effect, x, layer, walk, inner);
            compositeLayer (target, layer, track->blendMode);
        }
    }

    // Counts cells other than the four corners of the 10 by 10 grid (indices 0, 9, 90, 99) that
    // are lit, have nonzero alpha and are not opaque black.
    int countVisibleCells (const FrameLayer& layer) noexcept
    {
        int count = 0;

        for (int i = 0; i < FrameLayer::numCells; ++i)
        {
            // isVisibleCell, read with one call: this runs for every cell of every picture.
            const auto& cell = layer.cells[(size_t) i];

            if (i != 0 && i != 9 && i != 90 && i != 99 && cell.lit)
            {
                const auto argb = cell.colour.getARGB();

                if ((argb >> 24) != 0 && argb != 0xff000000u)
                    ++count;
            }
        }

        return count;
    }

    // Unlit cells match whatever their colours; lit ones compare red, green and blue halved, so
    // 200 and 201 match but 201 and 202 do not (100 against 101). Alpha is never compared.
    bool cellsLookEqual (const LayerCell& a, const LayerCell& b) noexcept
    {
        if (a.lit != b.lit || a.fromBorder != b.fromBorder)
            return false;

        if (! a.lit)
            return true;

        return a.colour.getRed() / 2 == b.colour.getRed() / 2
            && a.colour.getGreen() / 2 == b.colour.getGreen() / 2
            && a.colour.getBlue() / 2 == b.colour.getBlue() / 2;
    }
} // namespace

//==============================================================================
LightRenderContext composeRenderContext (const LightParameters& clipParameters, const LightRenderContext& parent) noexcept
{
    // K: mirror first, then clockwise quarter turns: (u, v) -> (v, -u).
    long long k00 = clipParameters.mirrorX ? -1 : 1, k01 = 0;
    long long k10 = 0, k11 = clipParameters.mirrorY ? -1 : 1;

    // Any quarter count becomes 0..3; e.g. -1 gives ((-1 % 4) + 4) % 4 = 3.
    const int turns = ((clipParameters.rotationQuarters % 4) + 4) % 4;

    for (int i = 0; i < turns; ++i)
    {
        // One turn sets row 0 to old row 1 and row 1 to minus old row 0; from identity that yields
        // (0,1;-1,0).
        const auto n00 = k10, n01 = k11;
        const auto n10 = -k00, n11 = -k01;
        k00 = n00; k01 = n01; k10 = n10; k11 = n11;
    }

    // Widened to 64 bits before multiplying.
    const long long p00 = parent.m00, p01 = parent.m01, p10 = parent.m10, p11 = parent.m11;

    LightRenderContext result;
    // The result is parent times K: the clip's own mirror and turns act first, then the parent's.
    result.m00 = (std::int32_t) (p00 * k00 + p01 * k10);
    result.m01 = (std::int32_t) (p00 * k01 + p01 * k11);
    result.m10 = (std::int32_t) (p10 * k00 + p11 * k10);
    result.m11 = (std::int32_t) (p10 * k01 + p11 * k11);

    const long long ox = clipParameters.offsetX, oy = clipParameters.offsetY;
    // The clip's offset is turned by the parent's matrix before the parent's offset is added, so
    // offsets follow the enclosing rotation.
    result.offsetX = clampOffset (p00 * ox + p01 * oy + parent.offsetX);
    result.offsetY = clampOffset (p10 * ox + p11 * oy + parent.offsetY);

    result.brightness = clipParameters.brightness * parent.brightness;
    result.scope = parent.scope;
    result.effectProgress = parent.effectProgress;
    // Position and overrun belong to one placement; callers set them after composing.
    result.placementPosition = 0.0;
    result.extraTime = 0.0;
    return result;
}

const ColourEffect* resolvePaletteSlot (const juce::Uuid& slotId, const LightEffect& effect, const LightBindingScope* scope)
{
    // Returns null only when the effect itself lacks the slot; every later stop returns the latest
    // colour found.
    const auto* slot = effect.findPaletteSlot (slotId);

    if (slot == nullptr)
        return nullptr;

    const ColourEffect* current = &slot->effect;
    auto id = slotId;

    // Each level outward is one enclosing placement; its parameters may bind the current slot id
    // to a fixed colour or to a slot of its owner, which becomes the current slot for the next
    // level.
    for (auto* level = scope; level != nullptr; level = level->next)
    {
        // A level without parameters, or without a matching binding, ends the search at the
        // current colour.
        if (level->parameters == nullptr)
            return current;

        const LightBinding* binding = nullptr;

        for (const auto& b : level->parameters->bindings)
        {
            // Null child ids never match, and the first matching binding wins.
            if (! b.childSlot.isNull() && b.childSlot == id)
            {
                binding = &b;
                break;
            }
        }

        if (binding == nullptr)
            return current;

        // A binding without a parent slot carries its own colour, which overrides everything
        // further out.
        if (binding->parentSlot.isNull())
            return &binding->bindingColour;

        if (level->owner == nullptr)
            return current;

        const auto* parentSlot = level->owner->findPaletteSlot (binding->parentSlot);

        if (parentSlot == nullptr)
            return current;

        // The colour and the id now come from the owner's slot, which the next level outward looks
        // up.
        current = &parentSlot->effect;
        id = binding->parentSlot;
    }

    return current;
}

bool frameHasAnimatedColour (const LightFrame& frame, const LightEffect& holder, const LightBindingScope* scope)
{
    // True as soon as one pixel resolves to a non-static source or to a colour with modifiers;
    // pixels whose slot does not resolve are ignored.
    for (const auto& pixel : frame.pixels)
        if (const auto* colour = resolvePaletteSlot (pixel.slotId, holder, scope))
            if (colour->source != ColourEffect::static_ || ! colour->modifiers.isEmpty())
                return true;

    return false;
}

bool effectHasAnimatedColour (const LightEffect& effect, const LightBindingScope* scope)
{
    // Each call gets a fresh collect budget and an empty path.
    long long budget = Limits::maxCollectVisits;
    Walk walk (budget);
    return effectHasAnimatedColourIn (effect, scope, walk);
}

void collectChangeTimes (const LightEffect& effect, double origin, double scale, std::set<double>& times,
                         const LightBindingScope* scope, double limit)
{
    long long budget = Limits::maxCollectVisits;
    Walk walk (budget);
    // Wrapping the caller's set applies the limit and the maxChangeTimes cap.
    TimeSet set { times, limit };
    collectChangeTimesIn (effect, origin, scale, set, scope, walk);
}

//==============================================================================
void LightFrame::renderInto (const LightEffect& holder, FrameLayer& layer, const LightRenderContext& context) const
{
    // The outside canvas is drawn only when the layer holds exactly numOutsideCells of it, as
    // makeLayer sets up for press-relative effects.
    const bool hasCanvas = layer.outside.size() == (size_t) FrameLayer::numOutsideCells;

    // A frame's pixels share a few slots: each slot's colour is worked out once per drawing.
    struct SlotColour
    {
        const juce::Uuid* slotId; // a pixel's own id, which outlives the drawing
        bool found;
        bool lit;
        juce::Colour colour;
    };

    // Up to 16 slots are cached; slots beyond that are resolved afresh for every pixel that uses
    // them.
    constexpr int maxRemembered = 16;
    SlotColour remembered[maxRemembered];
    int numRemembered = 0;

    // A hit compares the ids' 16 raw bytes; a miss resolves the slot through the scope and shades
    // it at the context's placement position and effect progress.
    const auto colourOf = [&] (const juce::Uuid& slotId) -> SlotColour
    {
        for (int i = 0; i < numRemembered; ++i)
            if (std::memcmp (remembered[i].slotId->getRawData(), slotId.getRawData(), 16) == 0)
                return remembered[i];

        SlotColour result { &slotId, false, false, {} };

        if (const auto* colourEffect = resolvePaletteSlot (slotId, holder, context.scope))
        {
            const auto shaded = colourEffect->getShadedColourAt (context.placementPosition, context.effectProgress);
            auto colour = shaded.toColour();

            // A brightness of 1 or more leaves the shaded colour unchanged.
            if (context.brightness < 1.0f)
                colour = scaleColour (colour, context.brightness);

            // lit follows the shaded brightness, so a slot shaded to zero brightness draws as
            // unlit.
            result = { &slotId, true, shaded.brightness > 0.0f, colour };
        }

        if (numRemembered < maxRemembered)
            remembered[numRemembered++] = result;

        return result;
    };

    // Border pixels draw in the first pass and inner pixels in the second, so an inner pixel
    // landing on the same cell overwrites a border one.
    for (int pass = 0; pass < 2; ++pass)
    {
        const bool borderPass = pass == 0;

        for (const auto& pixel : pixels)
        {
            if (pixel.onBorder != borderPass)
                continue;

            // Coordinates are doubled about the grid centre 4.5 so the matrix works on odd
            // integers; with quarter-turn and mirror matrices the halving is exact. E.g. (1,1)
            // under one clockwise turn: u=v=-7 gives x=(-7+9)/2=1 and y=(7+9)/2=8.
            const long long u = 2LL * pixel.x - 9, v = 2LL * pixel.y - 9;
            long long x = (u * context.m00 + v * context.m01 + 9) / 2;
            long long y = (u * context.m10 + v * context.m11 + 9) / 2;
            bool allowed = true;

            // Border pixels turn and mirror but are never shifted or blocked.
            if (! borderPass)
            {
                x += context.offsetX;
                y += context.offsetY;
                // Shifted inner pixels must stay inside the 8 by 8 inner area unless the effect
                // links its side buttons.
                allowed = holder.sideButtonsLinked || (x >= 1 && x <= 8 && y >= 1 && y <= 8);
            }

            const auto slot = colourOf (pixel.slotId);

            // Pixels whose slot has no palette entry draw nothing.
            if (! slot.found)
                continue;

            const LayerCell cell { slot.lit, slot.colour, borderPass };

            // The outside canvas keeps shifted inner pixels up to 7 cells past each grid edge,
            // including those blocked from the grid.
            if (! borderPass && hasCanvas && x >= -7 && x <= 16 && y >= -7 && y <= 16)
                layer.outside[(size_t) ((y + 7) * FrameLayer::outsideSide + x + 7)] = cell;

            // Grid cells are row-major: y * 10 + x.
            if (allowed && x >= 0 && x <= 9 && y >= 0 && y <= 9)
                layer.cells[(size_t) (y * 10 + x)] = cell;
        }
    }
}

//==============================================================================
bool layersLookEqual (const FrameLayer& a, const FrameLayer& b) noexcept
{
    // A layer with an outside canvas never matches one without.
    if (a.outside.size() != b.outside.size())
        return false;

    for (size_t i = 0; i < a.cells.size(); ++i)
        if (! cellsLookEqual (a.cells[i], b.cells[i]))
            return false;

    for (size_t i = 0; i < a.outside.size(); ++i)
        if (! cellsLookEqual (a.outside[i], b.outside[i]))
            return false;

    return true;
}

LedFrame makeLedFrameFromLayer (const FrameLayer& layer)
{
    LedFrame frame;
    frame.valid = true;

    for (int y = 0; y < 10; ++y)
    {
        for (int x = 0; x < 10; ++x)
        {
            // Corners are skipped, so they keep LedFrame's default.
            if ((x == 0 || x == 9) && (y == 0 || y == 9))
                continue;

            const auto& cell = layer.cells[(size_t) (y * 10 + x)];
            // Rows are flipped, so layer row y lands on display row 9 - y; cells that are not
            // visible become opaque black.
            frame.colours[(size_t) ((9 - y) * 10 + x)] = isVisibleCell (cell) ? cell.colour.getARGB() : 0xff000000u;
        }
    }

    return frame;
}

LedFrame chooseThumbnail (const std::vector<FrameLayer>& frames)
{
    // No frames yields a default LedFrame.
    if (frames.empty())
        return {};

    std::vector<int> counts;
    counts.reserve (frames.size());

    for (const auto& frame : frames)
        counts.push_back (countVisibleCells (frame));

    const int best = *std::max_element (counts.begin(), counts.end());

    size_t first = frames.size(), last = 0;

    for (size_t i = 0; i < frames.size(); ++i)
    {
        if (counts[i] == best)
        {
            first = std::min (first, i);
            last = i;
        }
    }

    // The target is the middle of the time from the first best frame's start to the last best
    // frame's end. E.g. intervals [0,1], [1,2], [2,3] with counts 5, 3, 5 give 1.5; both best
    // centres lie 1 away, and the strict comparison keeps the earlier one.
    const double target = (frames[first].start + frames[last].end) / 2.0;
    size_t chosen = first;
    double nearest = std::abs ((frames[first].start + frames[first].end) / 2.0 - target);

    for (size_t i = first + 1; i <= last; ++i)
    {
        if (counts[i] != best)
            continue;

        const double distance = std::abs ((frames[i].start + frames[i].end) / 2.0 - target);

        if (distance < nearest)
        {
            nearest = distance;
            chosen = i;
        }
    }

    return makeLedFrameFromLayer (frames[chosen]);
}

//==============================================================================
BakedLightEffect bakeLightEffectFrames (const LightEffect& effect, const LightRenderContext& context)
{
    BakedLightEffect result;
    const double duration = effect.duration;

    // A non-positive duration yields no pictures; length keeps a finite duration, else 0.
    if (! isPositive (duration))
    {
        result.length = std::isfinite (duration) ? duration : 0.0;
        return result;
    }

    result.length = duration;

    long long collectBudget = Limits::maxCollectVisits, renderBudget = Limits::maxRenderVisits;
    // 0 and the duration always bound the first and last intervals.
    std::set<double> times { 0.0, duration };
    TimeSet set { times, duration };

    {
        Walk walk (collectBudget);
        // With origin 0 and scale 1 the effect's own seconds are the bake's seconds; the block
        // ends this walk before rendering starts.
        collectChangeTimesIn (effect, 0.0, 1.0, set, context.scope, walk);
    }

    const auto boundaries = boundariesFrom (times, duration);

    // One walk for all pictures: its path is empty again after each, and the budget is shared.
    Walk walk (renderBudget);

    for (size_t i = 1; i < boundaries.size(); ++i)
    {
        const double a = boundaries[i - 1], b = boundaries[i];
        auto layer = makeLayer (a, b, effect.relativeToPress);
        // Each interval is drawn at its midpoint with the caller's context unchanged.
        renderEffectFrame (effect, (a + b) / 2.0, layer, walk, context);
        appendOrMerge (result.frames, std::move (layer));
    }

    result.thumbnail = chooseThumbnail (result.frames);
    return result;
}

BakedLightEffect bakeLightPlacement (const LightEffect& effect, const LightParameters& parameters,
                                     double length, double tail)
{
    BakedLightEffect result;
    const double duration = effect.duration;
    const auto shape = shapeOf (parameters);
    const double trimStart = shape.trimStart, trimEnd = shape.trimEnd;
    const int repeats = shape.repeatTimes;
    const bool reverse = shape.reverse;

    // Even when nothing can be baked the length is reported, with a non-finite length reported as
    // 0.
    result.length = std::isfinite (length) ? length : 0.0;

    if (! isPositive (duration) || ! isPositive (length) || ! (trimEnd - trimStart > 0.0))
        return result;

    // s is placement seconds per effect second; e.g. length 8, trims 0..1, duration 2 and repeats
    // 2 give s = 2, so each run lasts 4.
    const double s = length / ((trimEnd - trimStart) * duration * repeats);
    // Only a positive finite tail extends the bake.
    const double extra = (tail > 0.0 && std::isfinite (tail)) ? tail : 0.0;
    const double total = length + extra;
    // o makes the trimmed start, or trimEnd when reversed, land on a run's start; each run then
    // adds its runStart.
    const double o = (reverse ? trimEnd : -trimStart) * duration * s;

    if (! std::isfinite (s) || ! std::isfinite (total) || ! std::isfinite (o))
        return result;

    result.length = total;

    long long collectBudget = Limits::maxCollectVisits, renderBudget = Limits::maxRenderVisits;
    // The placement's end and the tail's end are always boundaries.
    std::set<double> times { 0.0, length, total };
    TimeSet set { times, total };
    // The outermost scope has no owner, so a binding naming a parent slot there resolves no
    // further.
    const LightBindingScope rootScope { nullptr, &parameters, nullptr };

    for (int i = 0; i < repeats; ++i)
    {
        const double runStart = i * length / repeats;
        set.add (runStart);
        // Each run gets a new path but draws on the shared collectBudget.
        Walk walk (collectBudget);
        collectChangeTimesIn (effect, runStart + o, reverse ? -s : s, set, &rootScope, walk);
    }

    // Sample times inside the tail are added only when colours animate.
    if (extra > 0.0 && effectHasAnimatedColour (effect, &rootScope))
        addSampleTimes (set, length, total);

    const auto boundaries = boundariesFrom (times, total);

    // Pictures are 1 KB or more: growing the list by copying them costs more than drawing them.
    result.frames.reserve (std::min (boundaries.size(), (size_t) 4096));

    // Rotation and mirroring turn about the press origin for effects played around a press.
    auto root = composeRenderContext (shape, LightRenderContext {});

    if (effect.relativeToPress)
    {
        // The press origin is clamped to the inner 1..8 area, as setPressOrigin does.
        const long long px = std::clamp (effect.pressOriginX, 1, 8), py = std::clamp (effect.pressOriginY, 1, 8);
        const long long u = 2 * px - 9, v = 2 * py - 9;
        // Shifts the offset so the press cell maps onto itself; e.g. press (1,1) under one
        // clockwise turn lands on (1,8), and an offset of (0,-7) brings it back.
        root.offsetX = clampOffset (root.offsetX + px - (u * root.m00 + v * root.m01 + 9) / 2);
        root.offsetY = clampOffset (root.offsetY + py - (u * root.m10 + v * root.m11 + 9) / 2);
    }

    root.scope = &rootScope;

    double c = length / 2.0;

    // One walk for all pictures: its path is empty again after each, and the budget is shared.
    Walk walk (renderBudget);

    for (size_t i = 1; i < boundaries.size(); ++i)
    {
        const double a = boundaries[i - 1], b = boundaries[i];
        auto layer = makeLayer (a, b, effect.relativeToPress);

        const double m = (a + b) / 2.0;

        if (m <= length)
            c = m; // in the tail c stays at the last sample time inside the length

        // h is progress through the placement and f the fraction through the current repeat; e.g.
        // 2 repeats at h=0.75 give f=0.5, while h=1 gives f=1, the end of the last run, not 0.
        const double h = std::clamp (c / length, 0.0, 1.0);
        const double f = h * repeats >= repeats ? 1.0 : h * repeats - std::floor (h * repeats);
        // p is the fraction of the effect shown, rising from trimStart, or falling from trimEnd
        // when reversed.
        const double p = reverse ? trimEnd - (trimEnd - trimStart) * f : trimStart + (trimEnd - trimStart) * f;

        auto context = root;
        // Past the length, the time beyond c becomes effect seconds through 1/s, signed by
        // direction; inside the length there is no overrun.
        context.extraTime = m > length ? (m - c) * (reverse ? -1.0 : 1.0) / s : 0.0;

        renderEffectFrame (effect, p * duration, layer, walk, context);
        appendOrMerge (result.frames, std::move (layer));
    }

    // Bakes are kept: pictures merged away must not keep their room.
    if (result.frames.capacity() > result.frames.size() + result.frames.size() / 4 + 4)
        result.frames.shrink_to_fit();

    result.thumbnail = chooseThumbnail (result.frames);
    return result;
}

void LightPlacement::refreshBake()
{
    auto* effect = getEffect();

    if (effect == nullptr)
        return;

    const auto version = effect->getDeepVersion();

    // Rebakes only when the deep version, which rises with edits to this effect or to effects it
    // places, differs from the one stored with the bake; without an effect nothing changes.
    if (bakedVersion == version)
        return;

    setBake (bakeLightPlacement (*effect, parameters, length, tail), version);
}

} // namespace corvane
