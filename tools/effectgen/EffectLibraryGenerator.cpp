/*
 * Builds the library of built-in light effects for an 8 × 8 pad grid with side buttons, returns it
 * as a value tree, and can turn that tree into XML and gzip it. Each effect is first described as
 * a Design: frames of lit pads, each with a brightness level and a hue, plus timing. Building
 * blocks turn scalar fields, paths along pads or per-pad rules into those frames.
 * buildBuiltInEffectsTree gathers the designs, creates the tag groups, and has buildEffect turn
 * each design into LightEffect objects with a palette, frames, clips and tags. Seeded generators
 * and one shared id source make the output identical on every run, as long as designs keep their
 * order.
 */
#include "effectgen/EffectLibraryGenerator.h"

#include "files/BuiltInEffectLibrary.h"
#include "files/LightContentCollection.h"
#include "files/LightContentTree.h"
#include "model/LightEffect.h"
#include "model/ModelIds.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

namespace corvane::effectgen
{

namespace
{
//==============================================================================
// A small fixed random generator: the library must come out the same on every machine, so
// nothing here depends on the framework's or the standard library's generators.
class Rng
{
public:
    explicit Rng (juce::uint64 seed) : state (seed) {}

    // The state is a plain counter advanced by a fixed odd step; all mixing happens on the
    // returned copy through three shift-xor-multiply rounds, so the state itself never needs
    // scrambling.
    juce::uint64 next() noexcept
    {
        state += 0x9e3779b97f4a7c15ull;
        auto z = state;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }

    // Reduces the 64-bit output modulo limit, giving 0 to limit − 1; a zero or negative limit
    // returns 0 instead of dividing by zero.
    int nextInt (int limit) noexcept { return limit <= 0 ? 0 : (int) (next() % (juce::uint64) limit); }
    // Keeps the top 24 bits and divides by 2^24, giving a float in [0, 1) whose 24 bits fit
    // exactly in a float's significand.
    float nextFloat() noexcept { return (float) (next() >> 40) / (float) (1u << 24); }

private:
    juce::uint64 state;
};

// Hashes a name by xoring each character into the hash and multiplying by a fixed 64-bit constant,
// so every design seeded with its own name gets its own reproducible stream, and renaming a design
// changes its random content.
juce::uint64 seedOf (const juce::String& text)
{
    juce::uint64 hash = 0xcbf29ce484222325ull;

    for (auto c : text)
        hash = (hash ^ (juce::uint64) c) * 0x100000001b3ull;

    return hash;
}

/** Version-4 ids from the generator's own sequence. */
class IdSource
{
public:
    // Fills 16 bytes from two generator outputs, each spread out least significant byte first.
    juce::Uuid next()
    {
        juce::uint8 bytes[16];

        for (size_t i = 0; i < 16; i += 8)
        {
            const auto value = rng.next();

            for (size_t b = 0; b < 8; ++b)
                bytes[i + b] = (juce::uint8) (value >> (8 * b));
        }

        // Sets the version nibble to 4 and the top two bits of byte 8 to the pattern 10, the marks
        // of a version-4 id.
        bytes[6] = (juce::uint8) ((bytes[6] & 0x0f) | 0x40);
        bytes[8] = (juce::uint8) ((bytes[8] & 0x3f) | 0x80);
        return juce::Uuid (bytes);
    }

private:
    // Every IdSource starts from the same constant seed, so the nth id requested is the same on
    // every run; adding or reordering effects shifts every id after the change.
    Rng rng { 0x436f7276616e6521ull };
};

//==============================================================================
enum Fade { noFade = 0, fadeOutFade = 1, fadeInFade = 2 };
// A pad level that paints the pad black rather than leaving it unlit; buildEffect gives it its own
// black palette slot ahead of any other colouring.
constexpr int blackLevel = -1;

/** One lit pad of a drawing: place, brightness level (0 brightest), hue for the rainbow forms. */
struct Pad
{
    // Grid pads run 1 to 8 on both axes; x or y of 0 or 9 addresses a side button, which is drawn
    // with border set.
    int x = 0, y = 0;
    // 0 is the brightest level and larger levels are dimmer, up to the design's levels − 1, or
    // blackLevel for a black pad.
    int level = 0;
    // Hue in turns; only the rainbow forms read it, through wrap01, so values above 1 also work.
    float hue = 0.0f;
    // Marks a side button rather than a grid pad; passed on to setPixel.
    bool border = false;
    // One of the Fade values; kept as an int so Snowfall can reuse it in its state as each flake's
    // parity.
    int fade = noFade;
};

using Picture = std::vector<Pad>;

struct Step
{
    // Shows frame number frame from start for length seconds of effect time.
    int frame = 0;
    double start = 0.0, length = 0.0;
};

// spatial colours each pad by its own hue, and byFrame gives a whole frame one hue from its
// position; cycle and gradient hand the colouring to a source that spans the effect.
enum class RainbowStyle { spatial, byFrame, cycle, gradient };

struct Design
{
    juce::String name;
    juce::StringArray shapes;
    // Copied to relativeToPress, with originX and originY passed to setPressOrigin as the pad the
    // drawing is centred on.
    bool relative = false;
    int originX = 5, originY = 5;
    // Number of brightness levels; the standard form builds its colour ramp with this many shades,
    // and pads use levels 0 to levels − 1.
    int levels = 1;
    // Seconds each frame lasts when steps is empty.
    double dt = 0.125;
    std::vector<Picture> frames;
    std::vector<Step> steps; // empty: every frame once, dt each
    RainbowStyle rainbow = RainbowStyle::spatial;
    // How many times a cycle rainbow goes round over the effect.
    double rainbowLoops = 1.0;
    std::vector<juce::Colour> ownColours; // by level, for effects with colours of their own
};

// Folds any value into [0, 1); the extra check catches a result that rounds to exactly 1.0f, as
// for v = −1e-9, where v − floor(v) = 1 − 1e-9 rounds up.
float wrap01 (float v) noexcept
{
    v -= std::floor (v);
    return v >= 1.0f ? 0.0f : v;
}

template <typename Fn>
void forEachPad (Fn&& fn)
{
    for (int y = 1; y <= 8; ++y)
        for (int x = 1; x <= 8; ++x)
            fn (x, y);
}

// True only for the 64 grid pads, so side-button coordinates fail.
bool onGrid (int x, int y) noexcept { return x >= 1 && x <= 8 && y >= 1 && y <= 8; }

// The midpoint between pads 4 and 5, so fields centred here are symmetric over the grid.
constexpr float centreXY = 4.5f;
constexpr float twoPi = juce::MathConstants<float>::twoPi;

using Field = std::function<float (float, float)>;

/** What a field gives pads outside its shape; they never light. */
constexpr float offShape = 1000.0f;

std::pair<float, float> rangeOf (const Field& field)
{
    // lo starts above and hi below any real field value, so the first on-shape pad sets both.
    float lo = 1.0e9f, hi = -1.0e9f;
    forEachPad ([&] (int x, int y)
    {
        const auto v = field ((float) x, (float) y);

        if (v >= offShape)
            return;

        lo = std::min (lo, v);
        hi = std::max (hi, v);
    });
    return { lo, hi };
}

/** Angle around a point in turns, 0 to the right, counter-clockwise. */
float turnsAround (float x, float y, float cx, float cy) noexcept
{
    return wrap01 (std::atan2 (y - cy, x - cx) / twoPi);
}

float distance (float x, float y, float cx, float cy) noexcept { return std::hypot (x - cx, y - cy); }

//==============================================================================
// Building blocks

/** Pads the front has passed within `levels` widths light up, the newest brightest; with fill,
    pads further behind stay at the dimmest level. */
Picture frontPicture (const Field& field, float front, int levels, float width, bool fill,
                      std::pair<float, float> range)
{
    Picture picture;
    // Kept at least 0.001 so the hue division below cannot divide by zero on a flat field.
    const auto span = std::max (0.001f, range.second - range.first);

    forEachPad ([&] (int x, int y)
    {
        const auto value = field ((float) x, (float) y);
        // How far the front has already passed this pad; off-shape pads at 1000 are never passed
        // by a front that stops a few widths past the range's top.
        const auto behind = front - value;

        if (behind < 0.0f)
            return;

        // Each width of distance behind the front is one level dimmer: with width 1, a pad 2.3
        // behind gets level 2.
        auto level = (int) std::floor (behind / width);

        // Past the last level the pad goes dark again, unless fill holds it at the dimmest level.
        if (level >= levels)
        {
            if (! fill)
                return;

            level = levels - 1;
        }

        // The hue runs from 0 at the field's lowest value to 0.85 at its highest, stopping short
        // of 1, where wrap01 would bring the colour back to that of the first pads.
        picture.push_back ({ x, y, level, 0.85f * (value - range.first) / span });
    });

    return picture;
}

Design frontDesign (juce::String name, juce::StringArray shapes, const Field& field, int levels, float width,
                    float step, double dt, bool fill = false)
{
    Design d;
    d.name = std::move (name);
    d.shapes = std::move (shapes);
    d.levels = levels;
    d.dt = dt;

    const auto range = rangeOf (field);
    // Without fill the front goes on until the last pad has faded through every level; with fill
    // it stops half a width past the top, once every pad is lit.
    const auto end = fill ? range.second + 0.5f * width : range.second + (float) levels * width;

    // Rise, for example, has values −3.5 to 3.5, 3 levels of width 1 and step 1: fronts −3.5 to
    // 6.5 give 11 frames, and the dark frame makes 12. The 0.001 keeps the last front despite
    // rounding in the repeated additions.
    for (auto front = range.first; front <= end + 0.001f; front += step)
        d.frames.push_back (frontPicture (field, front, levels, width, fill, range));

    if (! fill)
        d.frames.emplace_back(); // ends dark

    return d;
}

/** Concentric rings that keep coming out of the field's zero. */
Design rippleDesign (juce::String name, const Field& field, int rings, float period, float width, float step,
                     double dt)
{
    Design d;
    d.name = std::move (name);
    d.shapes = { "Ripple" };
    d.levels = rings;
    d.dt = dt;

    const auto range = rangeOf (field);
    // Span of the field, kept at least 0.001 for the hue division.
    const auto span = std::max (0.001f, range.second - range.first);

    // The front runs on until the oldest ring has passed the farthest pad, rings periods after it:
    // for Ripple the round field reaches about 5.66, so fronts go up to about 5.66 + 3 × 1.5.
    for (float front = range.first; front <= range.second + period * (float) rings + 0.001f; front += step)
    {
        Picture picture;

        forEachPad ([&] (int x, int y)
        {
            const auto value = field ((float) x, (float) y);
            const auto behind = front - value;

            if (behind < 0.0f)
                return;

            // A pad belongs to the ring that passed it ring whole periods ago, and only the first
            // width of each period is lit. With period 1.5 and width 1: 0.4 behind is ring 0 and
            // lit, 1.2 behind is ring 0 but in the dark gap, and 1.7 behind is ring 1 at 0.2 and
            // lit.
            const auto ring = (int) std::floor (behind / period);

            if (ring >= rings || behind - (float) ring * period >= width)
                return;

            // Older rings use higher, dimmer levels.
            picture.push_back ({ x, y, ring, 0.85f * (value - range.first) / span });
        });

        d.frames.push_back (std::move (picture));
    }

    // A last empty frame makes the ripple end dark.
    d.frames.emplace_back();
    return d;
}

/** A head running along a path of pads with a trail; a closed path runs once round. */
Design pathDesign (juce::String name, juce::StringArray shapes, const std::vector<Pad>& path, int trail, int levels,
                   double dt, bool closed, int heads = 1, bool fill = false)
{
    Design d;
    d.name = std::move (name);
    d.shapes = std::move (shapes);
    d.levels = levels;
    d.dt = dt;

    const auto length = (int) path.size();
    // An open path needs trail extra frames for its tail to leave the end, unless fill keeps
    // everything lit; a closed path runs once round, one frame per pad.
    const auto frames = closed ? length : length + (fill ? 0 : trail);

    for (int f = 0; f < frames; ++f)
    {
        Picture picture;

        for (int h = 0; h < heads; ++h)
        {
            // Heads are spread evenly along the path: with 28 pads and 2 heads, the second runs 14
            // pads ahead of the first.
            const auto head = f + h * length / heads;
            // With fill, every pad from the path's start up to the head stays lit, counting at
            // most the whole path; otherwise only trail pads are lit.
            const auto reach = fill ? std::min (head, length - 1) + 1 : trail;

            // k is the distance behind the head, counted down so the head's pad is pushed last.
            for (int k = reach - 1; k >= 0; --k)
            {
                auto index = head - k;

                // A closed path wraps negative and overlong indices; adding length before the
                // second % maps −1 to length − 1, since C++ % keeps the sign.
                if (closed)
                    index = ((index % length) + length) % length;
                else if (index < 0 || index >= length)
                    continue;

                auto pad = path[(size_t) index];
                // Level grows with distance behind the head: for trail 6 and 3 levels, k 0–1 gives
                // 0, 2–3 gives 1 and 4–5 gives 2. Under fill, k beyond the trail is clamped to the
                // dimmest level.
                pad.level = std::min (levels - 1, k * levels / std::max (1, trail));
                // The hue follows the position along the path, so the whole path spans one round
                // of hue.
                pad.hue = (float) index / (float) length;
                picture.push_back (pad);
            }
        }

        d.frames.push_back (std::move (picture));
    }

    if (! closed)
        d.frames.emplace_back();

    return d;
}

/** Blades turning round a centre: each pad lights while a blade's edge has just passed it. */
Design spinDesign (juce::String name, int blades, int levels, float widthTurns, int steps, bool clockwise, double dt,
                   float twist = 0.0f)
{
    Design d;
    d.name = std::move (name);
    d.shapes = { "Spin" };
    d.levels = levels;
    d.dt = dt;

    for (int i = 0; i < steps; ++i)
    {
        const auto position = (float) i / (float) steps;
        Picture picture;

        forEachPad ([&] (int x, int y)
        {
            // The angle in turns around the centre; twist adds a share of the distance, bending
            // straight blades into spirals.
            auto angle = turnsAround ((float) x, (float) y, centreXY, centreXY)
                         + twist * distance ((float) x, (float) y, centreXY, centreXY);

            // Mirroring the angle makes the blades turn the other way.
            if (clockwise)
                angle = 1.0f - angle;

            // Multiplying by blades repeats the pattern blades times per turn; wrap01 then gives
            // how far the pad lies behind the last blade edge, scaled back to turns. With 2
            // blades, position 0.3 and angle 0.2: 0.1 × 2 = 0.2, and 0.2 / 2 = 0.1 turns behind.
            const auto behind = wrap01 ((position - angle) * (float) blades) / (float) blades;
            // Each widthTurns behind the edge is one level dimmer: Turn uses 1/16 with 2 levels,
            // so pads up to 1/8 turn behind an edge are lit.
            const auto level = (int) std::floor (behind / widthTurns);

            if (level < levels)
                picture.push_back ({ x, y, level, wrap01 (angle) });
        });

        d.frames.push_back (std::move (picture));
    }

    return d;
}

// All 64 pads at one level; the hue runs diagonally from 0 at (1, 1) to 14/16 at (8, 8).
Picture fullPicture (int level, int fade = noFade)
{
    Picture picture;
    forEachPad ([&] (int x, int y) { picture.push_back ({ x, y, level, (float) (x + y - 2) / 16.0f, false, fade }); });
    return picture;
}

// Returns a ring inset from the grid's edge, or with sideButtons the ring of side buttons at 0 and
// 9 with the four corners skipped. Each side has 7 − 2 × inset pads, so insets 0 to 3 give 28, 20,
// 12 and 4 pads; the button ring has 4 × 9 − 4 = 32.
std::vector<Pad> borderRing (bool sideButtons, int inset = 0)
{
    // Clockwise from the top left, as seen on the device.
    std::vector<Pad> ring;
    const int lo = sideButtons ? 0 : 1 + inset, hi = sideButtons ? 9 : 8 - inset;

    const auto add = [&] (int x, int y)
    {
        if (sideButtons && (x == 0 || x == 9) && (y == 0 || y == 9))
            return; // no buttons in the corners

        // Every ring pad starts at level 0 with hue 0; callers that need other values overwrite
        // them.
        ring.push_back ({ x, y, 0, 0.0f, sideButtons });
    };

    for (int x = lo; x < hi; ++x) add (x, hi);
    for (int y = hi; y > lo; --y) add (hi, y);
    for (int x = hi; x > lo; --x) add (x, lo);
    for (int y = lo; y < hi; ++y) add (lo, y);
    return ring;
}

// Chains rings inset 0 to 3, 28 + 20 + 12 + 4 = 64 pads, so the path covers every grid pad once,
// from the edge inwards.
std::vector<Pad> spiralPath()
{
    std::vector<Pad> path;

    for (int inset = 0; inset < 4; ++inset)
    {
        auto ring = borderRing (false, inset);
        path.insert (path.end(), ring.begin(), ring.end());
    }

    return path;
}

// Each pass across the grid reverses direction from the one before; byRows walks rows from row 8
// down to row 1, otherwise columns from x 1 to 8.
std::vector<Pad> snakePath (bool byRows)
{
    std::vector<Pad> path;

    for (int a = 1; a <= 8; ++a)
        for (int i = 1; i <= 8; ++i)
        {
            const auto b = (a % 2 == 1) ? i : 9 - i;
            path.push_back (byRows ? Pad { b, 9 - a } : Pad { a, b });
        }

    return path;
}

//==============================================================================
// The effects, by shape

void addSweeps (std::vector<Design>& out)
{
    // A field rising along the direction (dx, dy) and zero at the grid centre, so a front on it
    // sweeps the grid that way.
    const auto linear = [] (float dx, float dy) -> Field
    {
        return [dx, dy] (float x, float y) { return (x - centreXY) * dx + (y - centreXY) * dy; };
    };

    out.push_back (frontDesign ("Rise", { "Sweep" }, linear (0, 1), 3, 1.0f, 1.0f, 0.0625));
    out.push_back (frontDesign ("Drop", { "Sweep" }, linear (0, -1), 3, 1.0f, 1.0f, 0.0625));
    out.push_back (frontDesign ("Slide Left", { "Sweep" }, linear (-1, 0), 3, 1.0f, 1.0f, 0.0625));
    out.push_back (frontDesign ("Slide Right", { "Sweep" }, linear (1, 0), 3, 1.0f, 1.0f, 0.0625));
    // Along a diagonal, neighbouring lines of pads differ by 0.7071, so a step of 0.7071 advances
    // the front one diagonal line per frame.
    out.push_back (frontDesign ("Slant Up", { "Sweep" }, linear (0.7071f, 0.7071f), 3, 0.75f, 0.7071f, 0.0625));
    out.push_back (frontDesign ("Slant Down", { "Sweep" }, linear (-0.7071f, -0.7071f), 3, 0.75f, 0.7071f, 0.0625));
    // Negative distance from the middle puts the sides first, so the front starts at both edges
    // and meets in the middle.
    out.push_back (frontDesign ("Close In", { "Sweep" }, [] (float x, float) { return -std::abs (x - centreXY); },
                                2, 1.0f, 1.0f, 0.09375));
    out.push_back (frontDesign ("Part Out", { "Sweep" }, [] (float x, float) { return std::abs (x - centreXY); },
                                2, 1.0f, 1.0f, 0.09375));
    // A width of 2 makes each level two rows deep.
    out.push_back (frontDesign ("Wide Wipe Up", { "Sweep" }, linear (0, 1), 2, 2.0f, 1.0f, 0.0625));
    out.push_back (frontDesign ("Wide Wipe Right", { "Sweep" }, linear (1, 0), 2, 2.0f, 1.0f, 0.0625));

    // Swing sweeps right and then back: its closing dark frame is dropped, and the leftward sweep
    // follows from its fourth frame on.
    auto bounce = frontDesign ("Swing", { "Sweep" }, linear (1, 0), 3, 1.0f, 1.0f, 0.0625);
    auto back = frontDesign ("", {}, linear (-1, 0), 3, 1.0f, 1.0f, 0.0625);
    bounce.frames.pop_back();
    bounce.frames.insert (bounce.frames.end(), back.frames.begin() + 3, back.frames.end());
    out.push_back (std::move (bounce));

    auto corners = frontDesign ("Corner To Corner", { "Sweep" }, linear (-0.7071f, 0.7071f), 4, 0.7071f, 0.7071f,
                                0.0625);
    out.push_back (std::move (corners));
}

void addFills (std::vector<Design>& out)
{
    const auto linear = [] (float dx, float dy) -> Field
    {
        return [dx, dy] (float x, float y) { return (x - centreXY) * dx + (y - centreXY) * dy; };
    };

    out.push_back (frontDesign ("Flood Up", { "Fill" }, linear (0, 1), 2, 1.0f, 1.0f, 0.0625, true));
    out.push_back (frontDesign ("Flood Down", { "Fill" }, linear (0, -1), 2, 1.0f, 1.0f, 0.0625, true));
    out.push_back (frontDesign ("Flood Left", { "Fill" }, linear (-1, 0), 2, 1.0f, 1.0f, 0.0625, true));
    out.push_back (frontDesign ("Flood Right", { "Fill" }, linear (1, 0), 2, 1.0f, 1.0f, 0.0625, true));
    out.push_back (frontDesign ("Grow", { "Fill" },
                                [] (float x, float y) { return std::max (std::abs (x - centreXY), std::abs (y - centreXY)); },
                                2, 1.0f, 1.0f, 0.09375, true));
    out.push_back (frontDesign ("Shrink", { "Fill" },
                                [] (float x, float y) { return -std::max (std::abs (x - centreXY), std::abs (y - centreXY)); },
                                2, 1.0f, 1.0f, 0.09375, true));
    // With 3 levels of width 0.7071 and fill, older diagonals settle at the dimmest of three
    // levels.
    out.push_back (frontDesign ("Slant Flood", { "Fill" }, linear (0.7071f, 0.7071f), 3, 0.7071f, 0.7071f, 0.0625, true));

    // Fill up, then drain from the bottom.
    {
        auto d = frontDesign ("Tide", { "Fill" }, linear (0, 1), 2, 1.0f, 1.0f, 0.0625, true);
        // With fill the last frame has every pad lit; the drain below starts from it.
        const auto full = d.frames.back();

        // Removes rows 1 to drained from the full frame, one more row each frame, so frame 8 of
        // the drain is empty.
        for (int drained = 1; drained <= 8; ++drained)
        {
            Picture picture;

            for (const auto& pad : full)
                if (pad.y > drained)
                    picture.push_back (pad);

            d.frames.push_back (std::move (picture));
        }

        out.push_back (std::move (d));
    }

    // Curtains: the lit part shrinks towards the sides, or grows in from them.
    for (const bool opening : { true, false })
    {
        Design d;
        d.name = opening ? "Curtain Open" : "Curtain Close";
        d.shapes = { "Fill" };
        d.levels = 2;
        d.dt = 0.09375;

        for (int step = 0; step <= 4; ++step)
        {
            const auto gap = opening ? step : 4 - step;
            Picture picture;

            forEachPad ([&] (int x, int y)
            {
                // Distance in pads from the middle seam: columns 4 and 5 give 1, and columns 1 and
                // 8 give 4.
                const auto fromMiddle = (int) std::ceil (std::abs ((float) x - centreXY));

                // Columns beyond gap stay lit, the innermost lit column brightest; gap 0 lights
                // every column and gap 4 none.
                if (fromMiddle > gap)
                    picture.push_back ({ x, y, fromMiddle == gap + 1 ? 0 : 1, (float) x / 9.0f });
            });

            d.frames.push_back (std::move (picture));
        }

        // Opening ends with an extra dark frame, while closing ends on the fully lit step 4.
        if (opening)
            d.frames.emplace_back();

        out.push_back (std::move (d));
    }
}

// Straight-line distance from (cx, cy), so fronts on it are circles.
Field roundField (float cx, float cy) { return [cx, cy] (float x, float y) { return distance (x, y, cx, cy); }; }

Field squareField (float cx, float cy)
{
    // The larger of the two axis distances, so fronts on it are square rings.
    return [cx, cy] (float x, float y) { return std::max (std::abs (x - cx), std::abs (y - cy)); };
}

Field diamondField (float cx, float cy)
{
    // The sum of the axis distances scaled by 0.7071, so fronts are diamonds and diagonal
    // neighbours lie 1.414 apart, as in the round field.
    return [cx, cy] (float x, float y) { return 0.7071f * (std::abs (x - cx) + std::abs (y - cy)); };
}

// Takes the design by value and returns it marked relative to a press at (originX, originY).
Design relativeTo (Design d, int originX, int originY)
{
    d.relative = true;
    d.originX = originX;
    d.originY = originY;
    return d;
}

void addBursts (std::vector<Design>& out)
{
    // The origin (4, 4) is a pad, unlike centreXY, so these bursts can start from a pressed pad;
    // each is marked relative with that origin.
    const float ox = 4, oy = 4;
    const auto round = roundField (ox, oy);

    out.push_back (relativeTo (frontDesign ("Blast", { "Burst" }, round, 3, 0.9f, 0.75f, 0.0625), 4, 4));
    // 6 − distance reverses the order the pads are reached, so the front starts at the far corners
    // and closes on the origin.
    out.push_back (relativeTo (frontDesign ("Implode", { "Burst" },
                                            [round] (float x, float y) { return 6.0f - round (x, y); }, 3, 0.9f, 0.75f,
                                            0.0625),
                               4, 4));
    out.push_back (relativeTo (frontDesign ("Orb Blast", { "Burst" }, round, 2, 1.2f, 1.0f, 0.078125), 4, 4));
    out.push_back (relativeTo (frontDesign ("Box Blast", { "Burst" }, squareField (ox, oy), 3, 1.0f, 1.0f, 0.0625), 4, 4));
    out.push_back (relativeTo (frontDesign ("Gem Blast", { "Burst" }, diamondField (ox, oy), 3, 0.75f, 0.7071f, 0.0625), 4, 4));

    // Rays only: the pad's row, column and diagonals.
    {
        const auto rays = [round] (float x, float y)
        {
            const auto dx = std::abs (x - 4.0f), dy = std::abs (y - 4.0f);
            // A pad is on a ray when it shares the origin's column or row, or lies on a diagonal
            // with equal |dx| and |dy|; the 0.1 allows for float rounding.
            return (dx < 0.1f || dy < 0.1f || std::abs (dx - dy) < 0.1f) ? round (x, y) : offShape;
        };
        auto d = frontDesign ("Starlight", { "Burst" }, rays, 3, 1.0f, 1.0f, 0.0625);

        for (auto& picture : d.frames)
            picture.erase (std::remove_if (picture.begin(), picture.end(),
                                           [&] (const Pad& p) { return rays ((float) p.x, (float) p.y) >= offShape; }),
                           picture.end());

        out.push_back (relativeTo (std::move (d), 4, 4));
    }

    // Not relative: the burst always starts from the corner pad (1, 1).
    out.push_back (frontDesign ("Corner Blast", { "Burst" }, roundField (1, 1), 3, 1.0f, 1.0f, 0.0625));

    {
        // Double Blast: a second copy of the blast starts four frames after the first. Frame i of
        // the copy is merged into frame i + 4, and copy frames past the end are appended. The
        // first copy's dark frame is dropped so that only the copy's own dark frame ends it.
        auto first = relativeTo (frontDesign ("Double Blast", { "Burst" }, round, 2, 0.9f, 0.75f, 0.0625), 4, 4);
        const auto second = first.frames;
        first.frames.pop_back();

        for (size_t i = 0; i < second.size(); ++i)
        {
            if (i + 4 < first.frames.size())
            {
                auto& target = first.frames[i + 4];
                for (auto pad : second[i])
                    target.push_back (pad);
            }
            else
            {
                first.frames.push_back (second[i]);
            }
        }

        out.push_back (std::move (first));
    }

    // A bright ring that leaves a dim glow behind it.
    out.push_back (relativeTo (frontDesign ("Shockwave", { "Burst", "Ring" }, round, 3, 0.8f, 0.8f, 0.0625, true), 4, 4));

    // A flash of the whole grid that collapses into the middle.
    {
        auto d = relativeTo (frontDesign ("Flash Burst", { "Burst", "Pulse" },
                                          [round] (float x, float y) { return 6.0f - round (x, y); }, 3, 1.0f, 1.0f,
                                          0.0625),
                             4, 4);
        // A full bright frame is put in front, so the flash comes before the collapse.
        d.frames.insert (d.frames.begin(), fullPicture (0));
        out.push_back (std::move (d));
    }
}

void addRings (std::vector<Design>& out)
{
    const float ox = 4, oy = 4;
    const auto round = roundField (ox, oy);
    // Turns a field inside out so a front on it runs from the edge towards the origin.
    const auto in = [] (Field f) -> Field { return [f] (float x, float y) { return 6.0f - f (x, y); }; };

    // One level of width 1 leaves a single lit ring moving out.
    out.push_back (relativeTo (frontDesign ("Halo", { "Ring" }, round, 1, 1.0f, 0.75f, 0.0625), 4, 4));
    out.push_back (relativeTo (frontDesign ("Halo In", { "Ring" }, in (round), 1, 1.0f, 0.75f, 0.0625), 4, 4));
    out.push_back (relativeTo (frontDesign ("Square Halo", { "Ring" }, squareField (ox, oy), 1, 1.0f, 1.0f, 0.078125), 4, 4));
    out.push_back (relativeTo (frontDesign ("Square Halo In", { "Ring" }, in (squareField (ox, oy)), 1, 1.0f, 1.0f, 0.078125),
                              4, 4));
    out.push_back (relativeTo (frontDesign ("Gem Halo", { "Ring" }, diamondField (ox, oy), 1, 0.7071f, 0.7071f, 0.0625), 4, 4));
    out.push_back (relativeTo (frontDesign ("Gem Halo In", { "Ring" }, in (diamondField (ox, oy)), 1, 0.7071f, 0.7071f, 0.0625),
                              4, 4));
    out.push_back (relativeTo (rippleDesign ("Twin Halo", round, 2, 2.0f, 1.0f, 0.75f, 0.0625), 4, 4));
    // rippleDesign tags its result Ripple, so Twin Halo's tags are replaced with Ring.
    out.back().shapes = { "Ring" };

    // A ring that grows to the edge, then the whole grid pops.
    {
        auto d = relativeTo (frontDesign ("Ring Pop", { "Ring", "Pulse" }, round, 1, 1.0f, 0.75f, 0.0625), 4, 4);
        // The closing dark frame is replaced by a full frame that fades out.
        d.frames.pop_back();
        d.frames.push_back (fullPicture (0, fadeOutFade));
        d.levels = 1;

        // Explicit steps play each frame for 0.0625 s back to back and hold the last, the fading
        // pop, for 0.5 s.
        for (size_t i = 0; i < d.frames.size(); ++i)
            d.steps.push_back ({ (int) i, 0.0625 * (double) i, i + 1 == d.frames.size() ? 0.5 : 0.0625 });

        out.push_back (std::move (d));
    }
}

void addRipples (std::vector<Design>& out)
{
    const auto round = roundField (4, 4);

    out.push_back (relativeTo (rippleDesign ("Ripple", round, 3, 1.5f, 1.0f, 0.75f, 0.0625), 4, 4));
    out.push_back (relativeTo (rippleDesign ("Lazy Ripple", round, 2, 2.0f, 1.0f, 0.5f, 0.0625), 4, 4));
    out.push_back (relativeTo (rippleDesign ("Triple Ripple", round, 3, 2.0f, 1.0f, 0.75f, 0.0625), 4, 4));
    out.push_back (relativeTo (rippleDesign ("Square Ripple", squareField (4, 4), 3, 2.0f, 1.0f, 1.0f, 0.0625), 4, 4));
    out.push_back (relativeTo (rippleDesign ("Gem Ripple", diamondField (4, 4), 3, 1.4142f, 0.7071f, 0.7071f, 0.0625), 4, 4));
    out.push_back (relativeTo (rippleDesign ("Ripple In", [round] (float x, float y) { return 6.0f - round (x, y); }, 3,
                                             2.0f, 1.0f, 0.75f, 0.0625),
                               4, 4));
    out.push_back (rippleDesign ("Corner Ripple", roundField (1, 1), 3, 2.0f, 1.0f, 1.0f, 0.0625));

    // Drops land on the pads and spread: three small ripples at fixed places.
    {
        Design d;
        d.name = "Raindrops";
        d.shapes = { "Ripple", "Random" };
        d.levels = 2;
        d.dt = 0.0625;
        Rng rng (seedOf (d.name));
        const int numDrops = 4, dropFrames = 7, gap = 4;
        // Drops start every 4 frames and each lasts 7, so 4 drops need 4 × 3 + 7 = 19 frames, plus
        // a dark one: 20.
        d.frames.resize ((size_t) (gap * (numDrops - 1) + dropFrames + 1));

        for (int drop = 0; drop < numDrops; ++drop)
        {
            // Each drop lands on a pad from 2 to 6 on both axes, the same pads on every run.
            const auto cx = 2 + rng.nextInt (5), cy = 2 + rng.nextInt (5);

            for (int f = 0; f < dropFrames; ++f)
            {
                auto& picture = d.frames[(size_t) (drop * gap + f)];

                forEachPad ([&] (int x, int y)
                {
                    const auto r = distance ((float) x, (float) y, (float) cx, (float) cy);
                    const auto ring = (float) f * 0.6f;

                    // The ring's radius grows 0.6 pads per frame and pads within half a pad of it
                    // light; the first three frames are bright, the rest dim.
                    if (std::abs (r - ring) < 0.5f)
                        picture.push_back ({ x, y, f < 3 ? 0 : 1, (float) drop / (float) numDrops });
                });
            }
        }

        out.push_back (std::move (d));
    }
}

void addSpins (std::vector<Design>& out)
{
    // Arguments: blades, levels, width of each level in turns, frame count, direction and frame
    // time; Whirl adds a twist.
    out.push_back (spinDesign ("Turn", 2, 2, 1.0f / 16.0f, 16, true, 0.0625));
    out.push_back (spinDesign ("Turn Back", 2, 2, 1.0f / 16.0f, 16, false, 0.0625));
    out.push_back (spinDesign ("Sonar", 1, 4, 1.0f / 20.0f, 20, true, 0.05));
    out.push_back (spinDesign ("Sonar Back", 1, 4, 1.0f / 20.0f, 20, false, 0.05));
    out.push_back (spinDesign ("Rotor", 2, 1, 1.0f / 12.0f, 12, true, 0.046875));
    out.push_back (spinDesign ("Windmill", 4, 2, 1.0f / 16.0f, 16, true, 0.0625));
    out.push_back (spinDesign ("Twin Turn", 2, 3, 1.0f / 24.0f, 24, false, 0.046875));
    out.push_back (spinDesign ("Cross Turn", 4, 1, 1.0f / 24.0f, 12, true, 0.0625));
    out.push_back (spinDesign ("Whirl", 3, 2, 1.0f / 18.0f, 18, true, 0.0625, 0.09f));

    // A fan that opens once round and stays open.
    {
        Design d;
        d.name = "Fan Open";
        d.shapes = { "Spin", "Fill" };
        d.levels = 2;
        d.dt = 0.0625;

        for (int i = 1; i <= 16; ++i)
        {
            Picture picture;
            const auto open = (float) i / 16.0f;

            forEachPad ([&] (int x, int y)
            {
                // The angle is measured clockwise from straight up, where the 0.25 shift puts
                // zero: it starts at about 0 just clockwise of up and nears 1 just before
                // returning there.
                const auto angle = 1.0f - wrap01 (turnsAround ((float) x, (float) y, centreXY, centreXY) - 0.25f);

                // Pads up to open turns are lit, and the newest sixteenth of the fan is bright.
                if (angle <= open + 0.001f)
                    picture.push_back ({ x, y, open - angle < 1.0f / 16.0f ? 0 : 1, angle });
            });

            d.frames.push_back (std::move (picture));
        }

        out.push_back (std::move (d));
    }
}

void addChases (std::vector<Design>& out)
{
    // Runs once round the 32 side buttons with a 6-button trail: 32 frames of 0.03125 s make one
    // second.
    out.push_back (pathDesign ("Border Run", { "Chase" }, borderRing (true), 6, 3, 0.03125, true));
    out.push_back (pathDesign ("Edge Run", { "Chase" }, borderRing (false), 5, 3, 0.0390625, true));

    {
        auto reversed = borderRing (false);
        // Reversing the ring runs it the other way round.
        std::reverse (reversed.begin(), reversed.end());
        out.push_back (pathDesign ("Edge Run Back", { "Chase" }, reversed, 5, 3, 0.0390625, true));
    }

    out.push_back (pathDesign ("Serpent", { "Chase" }, snakePath (true), 7, 3, 0.03125, false));

    {
        std::vector<Pad> zigzag;

        for (int s = 2; s <= 16; ++s)
            for (int i = 1; i <= 8; ++i)
            {
                // Walks the anti-diagonals x + y = s from 2 to 16, in alternate directions; onGrid
                // drops points off the grid, leaving all 64 pads.
                const auto x = (s % 2 == 0) ? i : s - i, y = s - x;
                if (onGrid (x, y))
                    zigzag.push_back ({ x, y });
            }

        out.push_back (pathDesign ("Zigzag", { "Chase" }, zigzag, 6, 3, 0.03125, false));
    }

    {
        auto path = spiralPath();
        // fill keeps every pad the head has passed lit, so the spiral fills in; reversed, it fills
        // from the middle out.
        out.push_back (pathDesign ("Spiral In", { "Chase", "Fill" }, path, 4, 2, 0.03125, false, 1, true));
        std::reverse (path.begin(), path.end());
        out.push_back (pathDesign ("Spiral Out", { "Chase", "Fill" }, path, 4, 2, 0.03125, false, 1, true));
    }

    // Two heads 14 pads apart on the 28-pad edge ring.
    out.push_back (pathDesign ("Twin Run", { "Chase" }, borderRing (false), 5, 3, 0.0390625, true, 2));
    // The 12-pad ring inset 2, with two heads 6 pads apart.
    out.push_back (pathDesign ("Inner Run", { "Chase" }, borderRing (false, 2), 4, 2, 0.0625, true, 2));
    out.push_back (pathDesign ("Column Run", { "Chase" }, snakePath (false), 8, 3, 0.03125, false));
}

void addPulses (std::vector<Design>& out)
{
    {
        Design d;
        d.name = "Throb";
        d.shapes = { "Pulse" };
        d.levels = 3;
        d.dt = 0.0625;
        // Three full frames from brightest to dimmest, then a dark one.
        for (int level : { 0, 1, 2 })
            d.frames.push_back (fullPicture (level));
        d.frames.emplace_back();
        out.push_back (std::move (d));
    }

    // Two quick beats and a rest.
    {
        Design d;
        d.name = "Heartbeat";
        d.shapes = { "Pulse" };
        d.levels = 2;
        d.frames = { fullPicture (0, fadeOutFade), fullPicture (1, fadeOutFade) };
        // Two beats: level 0 from 0 s for 0.1875 s, then level 1 from 0.25 s for 0.375 s; byFrame
        // gives the beats different hues.
        d.steps = { { 0, 0.0, 0.1875 }, { 1, 0.25, 0.375 } };
        d.rainbow = RainbowStyle::byFrame;
        out.push_back (std::move (d));
    }

    {
        Design d;
        d.name = "Strobe";
        d.shapes = { "Pulse" };
        d.levels = 1;
        d.frames = { fullPicture (0) };
        // Eight flashes of the one frame, each 0.03125 s long, every 0.0625 s, so each flash is on
        // half its period; the cycle rainbow goes round twice.
        for (int i = 0; i < 8; ++i)
            d.steps.push_back ({ 0, 0.0625 * i, 0.03125 });
        d.rainbow = RainbowStyle::cycle;
        d.rainbowLoops = 2.0;
        out.push_back (std::move (d));
    }

    // Fades in and out once over a second.
    {
        Design d;
        d.name = "Breathe";
        d.shapes = { "Pulse" };
        d.levels = 1;
        d.frames = { fullPicture (0, fadeInFade), fullPicture (0, fadeOutFade) };
        // A fade-in frame for 0.5 s, then a fade-out frame for 0.5 s.
        d.steps = { { 0, 0.0, 0.5 }, { 1, 0.5, 0.5 } };
        d.rainbow = RainbowStyle::cycle;
        out.push_back (std::move (d));
    }

    {
        auto d = relativeTo (frontDesign ("Heart Glow", { "Pulse" }, squareField (4, 4), 3, 1.0f, 1.0f, 0.0625, true), 4, 4);
        const auto grown = d.frames;
        // Plays the grown frames again backwards, starting from the second last so the fullest
        // frame is not shown twice, then ends dark.
        for (auto it = grown.rbegin() + 1; it != grown.rend(); ++it)
            d.frames.push_back (*it);
        d.frames.emplace_back();
        out.push_back (std::move (d));
    }

    {
        Design d;
        d.name = "Double Pulse";
        d.shapes = { "Pulse" };
        d.levels = 2;
        d.frames = { fullPicture (0, fadeOutFade), fullPicture (1, fadeOutFade) };
        // Frame 0 twice and then frame 1, each fading out.
        d.steps = { { 0, 0.0, 0.125 }, { 0, 0.125, 0.125 }, { 1, 0.25, 0.25 } };
        out.push_back (std::move (d));
    }

    {
        Design d;
        d.name = "Fade Flash";
        d.shapes = { "Pulse" };
        d.levels = 1;
        d.frames = { fullPicture (0, fadeOutFade) };
        // One frame fading out over 0.75 s, coloured by the gradient.
        d.steps = { { 0, 0.0, 0.75 } };
        d.rainbow = RainbowStyle::gradient;
        out.push_back (std::move (d));
    }

    // The outer ring of pads and the side buttons beat together.
    {
        Design d;
        d.name = "Rim Pulse";
        d.shapes = { "Pulse" };
        d.levels = 2;
        Picture rim;
        for (auto pad : borderRing (false))
        {
            pad.level = 1;
            // The 28 edge pads are dim, with hue counting along the ring.
            pad.hue = (float) rim.size() / 28.0f;
            rim.push_back (pad);
        }
        for (auto pad : borderRing (true))
        {
            pad.level = 0;
            // The 32 side buttons are bright; their hue counts from 0, since 28 pads were added
            // before them.
            pad.hue = (float) (rim.size() - 28) / 32.0f;
            rim.push_back (pad);
        }
        auto inner = rim;
        for (auto& pad : inner)
            pad.fade = fadeOutFade;
        d.frames = { rim, inner };
        d.steps = { { 0, 0.0, 0.125 }, { 1, 0.125, 0.375 } };
        out.push_back (std::move (d));
    }
}

void addCrosses (std::vector<Design>& out)
{
    // Builds a front spreading from (4, 4) only along a shape given as offsets from the origin;
    // pads off the shape get offShape, and every frame is then stripped of any pad off the shape.
    const auto shaped = [] (juce::String name, std::function<bool (int, int)> onShape, int levels, bool fill)
    {
        const auto round = roundField (4, 4);
        const Field field = [round, onShape] (float x, float y)
        {
            // (int) x − 4 gives the offset in whole pads from the origin.
            return onShape ((int) x - 4, (int) y - 4) ? round (x, y) : offShape;
        };
        auto d = frontDesign (std::move (name), { "Cross" }, field, levels, 1.0f, 1.0f, 0.0625, fill);

        for (auto& picture : d.frames)
            picture.erase (std::remove_if (picture.begin(), picture.end(),
                                           [&] (const Pad& p) { return ! onShape (p.x - 4, p.y - 4); }),
                           picture.end());

        return relativeTo (std::move (d), 4, 4);
    };

    const auto plus = [] (int dx, int dy) { return dx == 0 || dy == 0; };
    const auto ex = [] (int dx, int dy) { return std::abs (dx) == std::abs (dy); };

    out.push_back (shaped ("Plus Out", plus, 3, false));
    {
        auto d = shaped ("Plus In", plus, 3, false);
        // Reverses every frame but the closing dark one, then drops the first, which was the
        // outward run's last front frame, so the shape runs inward and still ends dark.
        std::reverse (d.frames.begin(), d.frames.end() - 1);
        d.frames.erase (d.frames.begin());
        out.push_back (std::move (d));
    }
    out.push_back (shaped ("Ex Out", ex, 3, false));
    {
        auto d = shaped ("Ex In", ex, 3, false);
        std::reverse (d.frames.begin(), d.frames.end() - 1);
        d.frames.erase (d.frames.begin());
        out.push_back (std::move (d));
    }
    // Plus and ex together, with fill keeping passed pads at the dim level.
    out.push_back (shaped ("Star Out", [plus, ex] (int dx, int dy) { return plus (dx, dy) || ex (dx, dy); }, 2, true));

    // A plus whose centre travels corner to corner.
    {
        Design d;
        d.name = "Cross Walk";
        d.shapes = { "Cross", "Sweep" };
        d.levels = 2;
        d.dt = 0.0625;

        for (int c = 1; c <= 8; ++c)
        {
            Picture picture;
            forEachPad ([&] (int x, int y)
            {
                // The plus is centred at (c, c), walking the diagonal; its centre pad is bright
                // and its arms dim.
                if (x == c && y == c)
                    picture.push_back ({ x, y, 0, (float) c / 9.0f });
                else if (x == c || y == c)
                    picture.push_back ({ x, y, 1, (float) c / 9.0f });
            });
            d.frames.push_back (std::move (picture));
        }

        d.frames.emplace_back();
        out.push_back (std::move (d));
    }

    // One line climbs while the other crosses.
    {
        Design d;
        d.name = "Crosshair";
        d.shapes = { "Cross", "Beam" };
        d.levels = 2;
        d.dt = 0.0625;

        for (int i = 1; i <= 8; ++i)
        {
            Picture picture;
            forEachPad ([&] (int x, int y)
            {
                // Row i climbs while column 9 − i moves left; the pad where they cross is bright,
                // and the row and column get hues 0 and 0.5.
                if (y == i || x == 9 - i)
                    picture.push_back ({ x, y, (y == i && x == 9 - i) ? 0 : 1, y == i ? 0.0f : 0.5f });
            });
            d.frames.push_back (std::move (picture));
        }

        d.frames.emplace_back();
        out.push_back (std::move (d));
    }

    {
        Design d;
        d.name = "Cross Flicker";
        d.shapes = { "Cross", "Pulse" };
        d.levels = 1;
        d.dt = 0.09375;

        for (int i = 0; i < 6; ++i)
        {
            Picture picture;
            forEachPad ([&] (int x, int y)
            {
                const auto dx = (float) x - centreXY, dy = (float) y - centreXY;
                // |dx| < 1 holds for columns 4 and 5, so the plus is two pads thick; onEx lights
                // the two full diagonals.
                const bool onPlus = std::abs (dx) < 1.0f || std::abs (dy) < 1.0f;
                const bool onEx = std::abs (std::abs (dx) - std::abs (dy)) < 0.1f;

                // Even frames show the plus and odd ones the ex; byFrame gives each flicker its
                // own hue.
                if ((i % 2 == 0) ? onPlus : onEx)
                    picture.push_back ({ x, y, 0, (float) i / 6.0f });
            });
            d.frames.push_back (std::move (picture));
        }

        d.frames.emplace_back();
        d.rainbow = RainbowStyle::byFrame;
        out.push_back (std::move (d));
    }
}

// Asks levelAt for every pad of every frame; results outside 0 to levels − 1, other than
// blackLevel, leave the pad unlit, which is why the patterns return 99 for gaps.
Design patternDesign (juce::String name, int frames, int levels, double dt,
                      const std::function<int (int x, int y, int frame)>& levelAt, juce::StringArray shapes = { "Pattern" })
{
    Design d;
    d.name = std::move (name);
    d.shapes = std::move (shapes);
    d.levels = levels;
    d.dt = dt;

    for (int f = 0; f < frames; ++f)
    {
        Picture picture;
        forEachPad ([&] (int x, int y)
        {
            const auto level = levelAt (x, y, f);

            if (level == blackLevel || (level >= 0 && level < levels))
                picture.push_back ({ x, y, level, (float) ((x + y + f) % 16) / 16.0f });
        });
        d.frames.push_back (std::move (picture));
    }

    return d;
}

void addPatterns (std::vector<Design>& out)
{
    out.push_back (patternDesign ("Checkers", 4, 2, 0.125, [] (int x, int y, int f)
    {
        // Alternate pads swap between bright and dim each frame.
        return ((x + y + f) % 2 == 0) ? 0 : 1;
    }));
    out.push_back (patternDesign ("Stripes Rising", 8, 2, 0.0625, [] (int, int y, int f)
    {
        // Rows repeat every 4: phase 0 bright, 1 dim, 2 and 3 unlit, moving up one row per frame;
        // the + 4 and second % keep negative values in 0 to 3.
        const auto phase = ((y - f) % 4 + 4) % 4;
        return phase == 0 ? 0 : phase == 1 ? 1 : 99;
    }));
    out.push_back (patternDesign ("Stripes Sliding", 8, 2, 0.0625, [] (int x, int, int f)
    {
        const auto phase = ((x - f) % 4 + 4) % 4;
        return phase == 0 ? 0 : phase == 1 ? 1 : 99;
    }));
    out.push_back (patternDesign ("Slant Stripes", 8, 2, 0.0625, [] (int x, int y, int f)
    {
        const auto phase = ((x + y - f) % 4 + 4) % 4;
        return phase == 0 ? 0 : phase == 1 ? 1 : 99;
    }));
    out.push_back (patternDesign ("Polka", 4, 1, 0.125, [] (int x, int y, int f)
    {
        // f / 2 shifts the dots sideways every two frames and f % 2 shifts them vertically every
        // frame.
        return ((x + f / 2) % 2 == 0 && (y + f % 2) % 2 == 0) ? 0 : 99;
    }));
    out.push_back (patternDesign ("Lattice", 6, 2, 0.083333, [] (int x, int y, int f)
    {
        // Every third column and row, shifting each frame; crossings are bright and the rest of
        // the lines dim.
        const bool col = (x + f) % 3 == 0, row = (y + f) % 3 == 0;
        return col && row ? 0 : (col || row) ? 1 : 99;
    }));
    // Black pads cut the stripes into bands.
    out.push_back (patternDesign ("Zebra", 8, 3, 0.0625, [] (int x, int y, int f)
    {
        const auto phase = ((x - y + f) % 4 + 4) % 4;
        // Phase 1 uses level 2 of the three, and the other two phases paint black.
        return phase == 0 ? 0 : phase == 1 ? 2 : blackLevel;
    }));
    out.push_back (patternDesign ("Tiles", 4, 2, 0.125, [] (int x, int y, int f)
    {
        // Numbers 2 × 2 tiles 0 to 3 across the grid; the tile matching the frame is bright and
        // the one before it dim.
        const auto tile = ((x - 1) / 2 + (y - 1) / 2 * 2) % 4;
        return tile == f ? 0 : ((tile + 1) % 4 == f) ? 1 : 99;
    }));
    out.push_back (patternDesign ("Frames", 4, 3, 0.125, [] (int x, int y, int f)
    {
        // Distance from the nearest edge, 0 at the border to 3 in the middle.
        const auto ring = std::min ({ x - 1, y - 1, 8 - x, 8 - y });
        const auto phase = ((ring - f) % 4 + 4) % 4;
        return phase < 3 ? phase : 99;
    }));
    out.push_back (patternDesign ("Bricks", 8, 2, 0.0625, [] (int x, int y, int f)
    {
        // Even and odd rows shift opposite ways, and every fourth cell is left as a gap.
        const auto shift = (y % 2 == 0) ? f : -f;
        const auto cell = (((x + shift) % 4) + 4) % 4;
        return cell == 3 ? 99 : (y % 2 == 0 ? 0 : 1);
    }));
}

// Draws in each column a bar heightAt(c, f) pads tall, clamped to 0 to 8, from the bottom or, with
// fromTop, from the top; rows swaps the axes so bars grow from the side.
Design barsDesign (juce::String name, int frames, double dt, const std::function<int (int column, int frame)>& heightAt,
                   bool fromTop = false, bool rows = false)
{
    Design d;
    d.name = std::move (name);
    d.shapes = { "Bars" };
    d.levels = 3;
    d.dt = dt;

    for (int f = 0; f < frames; ++f)
    {
        Picture picture;

        for (int c = 1; c <= 8; ++c)
        {
            const auto height = std::clamp (heightAt (c, f), 0, 8);

            for (int h = 1; h <= height; ++h)
            {
                const auto along = fromTop ? 9 - h : h;
                // The top pad is bright, the two below it dim, the rest dimmest: height 5 gives
                // pad 5 level 0, pads 3–4 level 1 and pads 1–2 level 2.
                const auto level = h == height ? 0 : h >= height - 2 ? 1 : 2;
                // The hue goes from 0.33 at the foot of a bar to 0 at its top.
                const auto hue = 0.33f * (1.0f - (float) (h - 1) / 7.0f);
                picture.push_back (rows ? Pad { along, c, level, hue } : Pad { c, along, level, hue });
            }
        }

        d.frames.push_back (std::move (picture));
    }

    return d;
}

void addBars (std::vector<Design>& out)
{
    {
        Rng rng (seedOf ("Equaliser"));
        // heights is indexed [frame][column] with column 0 unused; each column starts at 2 to 6
        // and moves by −2 to +2 each frame, kept within 1 to 8.
        std::vector<std::vector<int>> heights (16, std::vector<int> (9, 0));
        for (int c = 1; c <= 8; ++c)
        {
            int h = 2 + rng.nextInt (5);
            for (int f = 0; f < 16; ++f)
            {
                h = std::clamp (h + rng.nextInt (5) - 2, 1, 8);
                heights[(size_t) f][(size_t) c] = h;
            }
        }
        out.push_back (barsDesign ("Equaliser", 16, 0.0625, [heights] (int c, int f) { return heights[(size_t) f][(size_t) c]; }));
    }

    // Column c starts rising at frame c − 1, so the columns rise as a staircase.
    out.push_back (barsDesign ("Columns Rise", 16, 0.0625, [] (int c, int f) { return f - (c - 1); }));
    // Bars hang from the top, with column 8 starting first.
    out.push_back (barsDesign ("Columns Fall", 16, 0.0625, [] (int c, int f) { return f - (8 - c); }, true));
    out.push_back (barsDesign ("Bounce Bars", 16, 0.0625, [] (int c, int f)
    {
        // Heights swing around 4.5 ± 3.5, that is 1 to 8, with a phase offset for each column.
        return (int) std::lround (4.5 + 3.5 * std::sin ((double) f / 16.0 * juce::MathConstants<double>::twoPi + c * 0.4));
    }));

    {
        Rng rng (seedOf ("Meter"));
        std::vector<int> levels;
        int v = 3;
        for (int f = 0; f < 16; ++f)
        {
            // One value moving by −3 to +3 per frame, kept within 1 to 8, drives the four middle
            // columns; the outer two of them stand one lower.
            v = std::clamp (v + rng.nextInt (7) - 3, 1, 8);
            levels.push_back (v);
        }
        out.push_back (barsDesign ("Meter", 16, 0.0625, [levels] (int c, int f)
        {
            return (c >= 3 && c <= 6) ? levels[(size_t) f] - (c == 3 || c == 6 ? 1 : 0) : 0;
        }));
    }

    // Frame f raises every column up to f, with column c stopping at c.
    out.push_back (barsDesign ("Stairs Up", 9, 0.0625, [] (int c, int f) { return std::min (c, f); }));
    out.push_back (barsDesign ("Stairs Down", 9, 0.0625, [] (int c, int f) { return std::min (9 - c, f); }));
    out.push_back (barsDesign ("Side Bars", 12, 0.0625, [] (int c, int f)
    {
        const auto t = f < 6 ? f : 12 - f;
        // t rises 0 to 6 and falls again; rows lays each bar along row c, and higher rows run
        // longer, clamped to 8.
        return (int) std::lround (t * (1.0 + 0.15 * c));
    }, false, true));
    out.push_back (barsDesign ("Bar Wave", 16, 0.0625, [] (int c, int f)
    {
        // A sine of period 8 columns, shifted one column per frame, so the wave travels across the
        // grid.
        return (int) std::lround (4.5 + 3.5 * std::sin (((double) c - f) / 8.0 * juce::MathConstants<double>::twoPi));
    }));

    // Pads drop one by one into the columns and pile up.
    {
        Design d;
        d.name = "Pile Up";
        d.shapes = { "Bars", "Fill" };
        d.levels = 2;
        d.dt = 0.03125;
        Rng rng (seedOf (d.name));
        std::vector<int> pile (9, 0);
        Picture settled;

        for (int drop = 0; drop < 24; ++drop)
        {
            auto column = 1 + rng.nextInt (8);
            // A column already 6 high passes the drop to the next, wrapping 8 to 1, for up to 8
            // tries.
            for (int tries = 0; tries < 8 && pile[(size_t) column] >= 6; ++tries)
                column = column % 8 + 1;

            const auto land = pile[(size_t) column] + 1;

            // The drop falls two rows per frame from row 8 while it is at or above its landing
            // row, drawn over the pile settled so far.
            for (int y = 8; y >= land; y -= 2)
            {
                auto picture = settled;
                picture.push_back ({ column, y, 0, (float) column / 9.0f });
                d.frames.push_back (std::move (picture));
            }

            pile[(size_t) column] = land;
            // Once landed the pad joins the pile at the dim level.
            settled.push_back ({ column, land, 1, (float) column / 9.0f });
        }

        d.frames.push_back (settled);
        out.push_back (std::move (d));
    }
}

void addBeams (std::vector<Design>& out)
{
    // A side button fires a beam across the grid, which then leaves from the far side.
    const auto beam = [] (juce::String name, int dx, int dy, std::vector<int> lanes)
    {
        Design d;
        d.name = std::move (name);
        d.shapes = { "Beam" };
        d.levels = 2;
        d.dt = 0.046875;

        for (int step = 0; step <= 16; ++step)
        {
            Picture picture;

            for (auto lane : lanes)
            {
                // at(t) maps step t along the beam to a pad in the lane: t 0 is the side button
                // that fires, and 1 to 8 cross the grid, counted from the far side for negative
                // directions.
                const auto at = [&] (int t) { return dx != 0 ? std::make_pair (dx > 0 ? t : 9 - t, lane)
                                                             : std::make_pair (lane, dy > 0 ? t : 9 - t); };
                // The firing button stays lit while the beam is entering, steps 0 to 8.
                if (step <= 8)
                {
                    const auto [bx, by] = at (0);
                    picture.push_back ({ bx, by, 0, (float) lane / 9.0f, true });
                }

                // At most 8 beam pads are lit, the one at t = step bright and older ones dim; from
                // step 8 the tail moves on, so step 15 shows only pad 8 and step 16 none.
                for (int t = std::max (1, step - 7); t <= std::min (8, step); ++t)
                {
                    const auto [px, py] = at (t);
                    picture.push_back ({ px, py, t == step ? 0 : 1, (float) t / 9.0f });
                }
            }

            d.frames.push_back (std::move (picture));
        }

        d.frames.emplace_back();
        return d;
    };

    // Lanes 4 and 5 give a beam two pads wide down the middle.
    out.push_back (beam ("Beam Up", 0, 1, { 4, 5 }));
    out.push_back (beam ("Beam Down", 0, -1, { 4, 5 }));
    out.push_back (beam ("Beam Left", -1, 0, { 4, 5 }));
    out.push_back (beam ("Beam Right", 1, 0, { 4, 5 }));

    {
        std::vector<Pad> path;
        for (int x = 1; x <= 8; ++x) path.push_back ({ x, 0 });
        for (int x = 7; x >= 2; --x) path.push_back ({ x, 0 });
        // A closed back-and-forth path of 14 stops, x 1 to 8 then 7 to 2, so it loops without
        // repeating the end pads; the y here is replaced below.
        auto d = pathDesign ("Scanner", { "Beam", "Loop" }, path, 4, 3, 0.046875, true);

        for (auto& picture : d.frames)
        {
            Picture column;
            for (const auto& pad : picture)
                for (int y = 1; y <= 8; ++y)
                    column.push_back ({ pad.x, y, pad.level, (float) pad.x / 9.0f });
            picture = std::move (column);
        }

        out.push_back (std::move (d));
    }

    {
        auto d = beam ("Laser Cross", 1, 0, { 4 });
        const auto vertical = beam ("", 0, -1, { 5 });
        // Merges a rightward beam in row 4 with a downward beam in column 5 frame by frame; both
        // have 18 frames.
        for (size_t i = 0; i < d.frames.size() && i < vertical.frames.size(); ++i)
            d.frames[i].insert (d.frames[i].end(), vertical.frames[i].begin(), vertical.frames[i].end());
        d.shapes = { "Beam", "Cross" };
        out.push_back (std::move (d));
    }

    {
        auto d = beam ("Twin Beams", 1, 0, { 3 });
        // Row 3 fires right while row 6 fires left.
        const auto other = beam ("", -1, 0, { 6 });
        for (size_t i = 0; i < d.frames.size() && i < other.frames.size(); ++i)
            d.frames[i].insert (d.frames[i].end(), other.frames[i].begin(), other.frames[i].end());
        out.push_back (std::move (d));
    }

    // A beam from below the grid that swings side to side.
    {
        Design d;
        d.name = "Searchlight";
        d.shapes = { "Beam", "Spin" };
        d.levels = 2;
        d.dt = 0.0625;

        for (int i = 0; i < 16; ++i)
        {
            // The beam swings 0.25 ± 0.18 turns, around straight up, once over the 16 frames.
            const auto swing = 0.25f + 0.18f * std::sin ((float) i / 16.0f * twoPi);
            Picture picture;

            forEachPad ([&] (int x, int y)
            {
                // Angles are taken from a pivot below the grid at (4.5, −1); pads within 0.035
                // turns of the beam are bright and within 0.06 dim.
                const auto angle = turnsAround ((float) x, (float) y, centreXY, -1.0f);
                const auto off = std::abs (angle - swing);

                if (off < 0.035f)
                    picture.push_back ({ x, y, 0, angle * 2.0f });
                else if (off < 0.06f)
                    picture.push_back ({ x, y, 1, angle * 2.0f });
            });

            // The two bottom side buttons under the pivot stay lit as the light's base.
            picture.push_back ({ 4, 0, 0, 0.5f, true });
            picture.push_back ({ 5, 0, 0, 0.5f, true });
            d.frames.push_back (std::move (picture));
        }

        out.push_back (std::move (d));
    }
}

void addRandoms (std::vector<Design>& out)
{
    // Calls drawFrame once per frame with one generator seeded from the name and a state vector
    // kept across frames, so things drawn can move from frame to frame.
    const auto randomDesign = [] (juce::String name, juce::StringArray shapes, int levels, double dt, int frames,
                                  const std::function<void (Rng&, int frame, Picture& picture, std::vector<Pad>& state)>& drawFrame)
    {
        Design d;
        d.name = std::move (name);
        d.shapes = std::move (shapes);
        d.levels = levels;
        d.dt = dt;
        Rng rng (seedOf (d.name));
        std::vector<Pad> state;

        for (int f = 0; f < frames; ++f)
        {
            Picture picture;
            drawFrame (rng, f, picture, state);
            d.frames.push_back (std::move (picture));
        }

        return d;
    };

    out.push_back (randomDesign ("Sparkle", { "Random" }, 1, 0.0625, 16, [] (Rng& rng, int, Picture& p, std::vector<Pad>&)
    {
        // Six random pads per frame, each fading out; the same pad may be drawn twice.
        for (int i = 0; i < 6; ++i)
            p.push_back ({ 1 + rng.nextInt (8), 1 + rng.nextInt (8), 0, rng.nextFloat(), false, fadeOutFade });
    }));

    // Falling drops with tails: the state holds each drop's head.
    const auto falling = [] (int spawn, int tail, int dx, bool slow)
    {
        // Each call moves every drop one row down and dx across (when slow, only on even frames),
        // drops those whose tail has left the grid, spawns new heads during the first 20 frames,
        // and draws each tail of tail pads, dimmer with distance from the head.
        return [spawn, tail, dx, slow] (Rng& rng, int f, Picture& p, std::vector<Pad>& drops)
        {
            if (! slow || f % 2 == 0)
            {
                for (auto& drop : drops)
                {
                    drop.y -= 1;
                    drop.x += dx;
                }
            }

            drops.erase (std::remove_if (drops.begin(), drops.end(), [tail, dx] (const Pad& d)
            {
                return d.y + tail < 1 || d.x - dx * tail < 1 || d.x - dx * tail > 8;
            }), drops.end());

            if (f < 20)
                for (int i = 0; i < spawn; ++i)
                    drops.push_back ({ 1 + rng.nextInt (dx != 0 ? 12 : 8), 8 + rng.nextInt (2), 0, rng.nextFloat() });

            for (const auto& drop : drops)
                for (int k = 0; k < tail; ++k)
                {
                    const auto x = drop.x - dx * k, y = drop.y + k;
                    if (onGrid (x, y))
                        p.push_back ({ x, y, k, drop.hue });
                }
        };
    };

    out.push_back (randomDesign ("Rain", { "Random" }, 3, 0.046875, 32, falling (1, 3, 0, false)));
    out.push_back (randomDesign ("Snowfall", { "Random" }, 1, 0.0625, 32, [] (Rng& rng, int f, Picture& p, std::vector<Pad>& flakes)
    {
        for (auto& flake : flakes)
            if ((f + flake.fade) % 2 == 0)
            {
                flake.y -= 1;
                flake.x = std::clamp (flake.x + rng.nextInt (3) - 1, 1, 8);
            }

        flakes.erase (std::remove_if (flakes.begin(), flakes.end(), [] (const Pad& d) { return d.y < 1; }), flakes.end());

        // A new flake starts on row 8 every other frame for the first 20 frames.
        if (f < 20 && f % 2 == 0)
            flakes.push_back ({ 1 + rng.nextInt (8), 8, 0, rng.nextFloat(), false, rng.nextInt (2) });

        for (const auto& flake : flakes)
            p.push_back ({ flake.x, flake.y, 0, flake.hue });
    }));
    out.push_back (randomDesign ("Confetti", { "Random" }, 3, 0.0625, 16, [] (Rng& rng, int, Picture& p, std::vector<Pad>&)
    {
        for (int i = 0; i < 12; ++i)
            p.push_back ({ 1 + rng.nextInt (8), 1 + rng.nextInt (8), rng.nextInt (3), rng.nextFloat() });
    }));
    out.push_back (randomDesign ("Glitter", { "Random" }, 2, 0.03125, 24, [] (Rng& rng, int, Picture& p, std::vector<Pad>& lit)
    {
        // When more than 10 pads are lit, the four oldest go before four new ones are added, so
        // the count settles at 12, and the four newest are bright.
        if (lit.size() > 10)
            lit.erase (lit.begin(), lit.begin() + 4);
        for (int i = 0; i < 4; ++i)
            lit.push_back ({ 1 + rng.nextInt (8), 1 + rng.nextInt (8), 0, rng.nextFloat() });
        for (size_t i = 0; i < lit.size(); ++i)
            p.push_back ({ lit[i].x, lit[i].y, i + 4 >= lit.size() ? 0 : 1, lit[i].hue });
    }));
    out.push_back (randomDesign ("Noise", { "Random" }, 3, 0.03125, 12, [] (Rng& rng, int, Picture& p, std::vector<Pad>&)
    {
        forEachPad ([&] (int x, int y)
        {
            // Each pad draws 0 to 5, and 0 to 2 light it at that level; a hue is drawn only for
            // lit pads, so the stream depends on the visiting order.
            const auto v = rng.nextInt (6);
            if (v < 3)
                p.push_back ({ x, y, v, rng.nextFloat() });
        });
    }));
    out.push_back (randomDesign ("Fireflies", { "Random" }, 3, 0.0625, 24, [] (Rng& rng, int f, Picture& p, std::vector<Pad>& flies)
    {
        // Three flies start within pads 2 to 7; each frame draws a fly's old place dim and its new
        // place, one step in any direction, bright.
        if (f == 0)
            for (int i = 0; i < 3; ++i)
                flies.push_back ({ 2 + rng.nextInt (6), 2 + rng.nextInt (6), 0, (float) i / 3.0f });

        for (auto& fly : flies)
        {
            p.push_back ({ fly.x, fly.y, 1, fly.hue });
            fly.x = std::clamp (fly.x + rng.nextInt (3) - 1, 1, 8);
            fly.y = std::clamp (fly.y + rng.nextInt (3) - 1, 1, 8);
            p.push_back ({ fly.x, fly.y, 0, fly.hue });
        }
    }));
    out.push_back (randomDesign ("Meteors", { "Random", "Sweep" }, 3, 0.046875, 28, falling (1, 3, -1, false)));
    out.push_back (randomDesign ("Bubbles", { "Random" }, 2, 0.0625, 28, [] (Rng& rng, int f, Picture& p, std::vector<Pad>& bubbles)
    {
        for (auto& bubble : bubbles)
        {
            // Bubbles rise a row per frame, one in three also drifting sideways; a new one starts
            // on row 1 every third frame for the first 18 frames, and near the top they dim.
            bubble.y += 1;
            if (rng.nextInt (3) == 0)
                bubble.x = std::clamp (bubble.x + (rng.nextInt (2) == 0 ? -1 : 1), 1, 8);
        }

        bubbles.erase (std::remove_if (bubbles.begin(), bubbles.end(), [] (const Pad& b) { return b.y > 8; }), bubbles.end());

        if (f < 18 && f % 3 == 0)
            bubbles.push_back ({ 1 + rng.nextInt (8), 1, 0, rng.nextFloat() });

        for (const auto& bubble : bubbles)
            p.push_back ({ bubble.x, bubble.y, bubble.y > 6 ? 1 : 0, bubble.hue });
    }));
    out.push_back (randomDesign ("Twinkle", { "Random" }, 2, 0.125, 12, [] (Rng& rng, int, Picture& p, std::vector<Pad>& last)
    {
        // The previous frame's five pads fade out dim while five new ones fade in bright.
        for (const auto& pad : last)
            p.push_back ({ pad.x, pad.y, 1, pad.hue, false, fadeOutFade });

        last.clear();

        for (int i = 0; i < 5; ++i)
            last.push_back ({ 1 + rng.nextInt (8), 1 + rng.nextInt (8), 0, rng.nextFloat(), false, fadeInFade });

        p.insert (p.end(), last.begin(), last.end());
    }));
}

void addWeirds (std::vector<Design>& out)
{
    // Bands of the grid jump sideways at random.
    {
        Design d;
        d.name = "Glitch";
        d.shapes = { "Weird", "Random" };
        d.levels = 3;
        d.dt = 0.046875;
        Rng rng (seedOf (d.name));

        for (int f = 0; f < 12; ++f)
        {
            Picture picture;
            for (int y = 1; y <= 8; ++y)
            {
                // Each row shifts with chance 1 in 4 by −2 to +2; a shift of 0 counts as
                // unshifted, and shifted rows are bright while the rest stay at level 2.
                const auto shift = rng.nextInt (4) == 0 ? rng.nextInt (5) - 2 : 0;
                for (int x = 1; x <= 8; ++x)
                {
                    const auto source = x - shift;
                    // The (source + y) % 3 gaps move with the shift, so a shifted band visibly
                    // jumps.
                    if (source >= 1 && source <= 8 && ((source + y) % 3 != 0))
                        picture.push_back ({ x, y, shift != 0 ? 0 : 2, (float) y / 9.0f });
                }
            }
            d.frames.push_back (std::move (picture));
        }

        d.frames.emplace_back();
        out.push_back (std::move (d));
    }

    // Columns drip down out of the grid at their own speeds.
    {
        Design d;
        d.name = "Melt";
        d.shapes = { "Weird", "Fill" };
        d.levels = 2;
        d.dt = 0.0625;
        Rng rng (seedOf (d.name));
        std::vector<float> speed (9, 0.0f);
        for (int c = 1; c <= 8; ++c)
            speed[(size_t) c] = 0.5f + rng.nextFloat();

        for (int f = 0; f < 18; ++f)
        {
            Picture picture;
            for (int c = 1; c <= 8; ++c)
            {
                // The column's top is 8 minus frames × speed, truncated: speed 0.75 at frame 6
                // gives 8 − 4 = 4; once the top reaches 0 the column is gone.
                const auto top = 8 - (int) ((float) f * speed[(size_t) c]);

                for (int y = 1; y <= top; ++y)
                    picture.push_back ({ c, y, y == top ? 0 : 1, (float) c / 9.0f });
            }
            d.frames.push_back (std::move (picture));
        }

        d.frames.emplace_back();
        out.push_back (std::move (d));
    }

    {
        const Field wobbly = [] (float x, float y)
        {
            const auto a = std::atan2 (y - centreXY, x - centreXY);
            // The distance is stretched by 1 + 0.3 sin(3a), giving rings with three lobes.
            return distance (x, y, centreXY, centreXY) * (1.0f + 0.3f * std::sin (3.0f * a));
        };
        auto d = rippleDesign ("Warp", wobbly, 3, 1.5f, 1.0f, 0.5f, 0.0625);
        d.shapes = { "Weird", "Ripple" };
        out.push_back (std::move (d));
    }

    // The lit grid breaks up pad by pad; each pad flashes as it goes.
    {
        Design d;
        d.name = "Dissolve";
        d.shapes = { "Weird", "Random" };
        d.levels = 2;
        d.dt = 0.0625;
        Rng rng (seedOf (d.name));
        std::vector<int> order (64);
        for (int i = 0; i < 64; ++i)
            order[(size_t) i] = i;
        // Shuffles the 64 pad numbers by swapping each position, from the top down, with a random
        // one at or below it.
        for (int i = 63; i > 0; --i)
            std::swap (order[(size_t) i], order[(size_t) rng.nextInt (i + 1)]);

        for (int f = 0; f <= 16; ++f)
        {
            Picture picture;
            for (int i = 0; i < 64; ++i)
            {
                const auto pad = order[(size_t) i];
                // Pads go four per frame in shuffled order: in frame f, groups still at or past f
                // are lit, group f bright, and the group that went last frame is painted black.
                // Pad number p is at x p % 8 + 1, y p / 8 + 1.
                const auto gone = i / 4;
                if (gone >= f)
                    picture.push_back ({ pad % 8 + 1, pad / 8 + 1, gone == f ? 0 : 1, (float) pad / 64.0f });
                else if (gone == f - 1)
                    picture.push_back ({ pad % 8 + 1, pad / 8 + 1, blackLevel, 0.0f });
            }
            d.frames.push_back (std::move (picture));
        }

        out.push_back (std::move (d));
    }

    {
        Design d;
        d.name = "Scramble";
        d.shapes = { "Weird", "Pattern" };
        d.levels = 3;
        d.dt = 0.0625;
        Rng rng (seedOf (d.name));

        for (int f = 0; f < 10; ++f)
        {
            Picture picture;
            for (int by = 0; by < 4; ++by)
                for (int bx = 0; bx < 4; ++bx)
                {
                    // Each 2 × 2 block draws −1 to 3: −1 is blackLevel, 0 to 2 light all four
                    // pads, and 3 leaves them unlit.
                    const auto level = rng.nextInt (5) - 1;
                    if (level > 2)
                        continue;
                    for (int k = 0; k < 4; ++k)
                        picture.push_back ({ bx * 2 + 1 + k % 2, by * 2 + 1 + k / 2, level, (float) (bx + by * 4) / 16.0f });
                }
            d.frames.push_back (std::move (picture));
        }

        d.frames.emplace_back();
        out.push_back (std::move (d));
    }

    // Blocks of four fall and lock in place.
    {
        Design d;
        d.name = "Block Drop";
        d.shapes = { "Weird", "Bars" };
        d.levels = 2;
        d.dt = 0.046875;
        Rng rng (seedOf (d.name));
        std::vector<int> heights (9, 0);
        Picture settled;

        for (int block = 0; block < 10; ++block)
        {
            // Blocks fall into the column pairs (1, 2), (3, 4), (5, 6) or (7, 8) and land one row
            // above the higher column of the pair.
            const auto column = 1 + 2 * rng.nextInt (4);
            const auto land = std::max (heights[(size_t) column], heights[(size_t) column + 1]) + 1;

            // A 2-tall block landing on row 8 would stick out of the grid, so the drop ends as
            // soon as one would.
            if (land > 7)
                break;

            const auto hue = (float) block / 10.0f;

            for (int y = 8; y >= land; --y)
            {
                auto picture = settled;
                for (int k = 0; k < 4; ++k)
                    if (y + k / 2 <= 8)
                        picture.push_back ({ column + k % 2, y + k / 2, 0, hue });
                d.frames.push_back (std::move (picture));
            }

            for (int k = 0; k < 4; ++k)
                settled.push_back ({ column + k % 2, land + k / 2, 1, hue });

            heights[(size_t) column] = heights[(size_t) column + 1] = land + 1;
        }

        d.frames.push_back (settled);
        out.push_back (std::move (d));
    }
}

void addLoops (std::vector<Design>& out)
{
    {
        Design d;
        d.name = "Wave Loop";
        d.shapes = { "Loop", "Sweep" };
        d.levels = 2;
        d.dt = 0.0625;

        for (int f = 0; f < 16; ++f)
        {
            Picture picture;
            for (int x = 1; x <= 8; ++x)
            {
                // The phase moves half a pad per frame, so after 16 frames it has moved 8 pads,
                // one full period, and the loop closes; rows run from 2 to 8.
                const auto y = 4.5 + 3.0 * std::sin (((double) x + f * 0.5) / 8.0 * juce::MathConstants<double>::twoPi);
                const auto row = (int) std::lround (y);
                picture.push_back ({ x, row, 0, (float) x / 9.0f });
                if (row - 1 >= 1)
                    picture.push_back ({ x, row - 1, 1, (float) x / 9.0f });
            }
            d.frames.push_back (std::move (picture));
        }

        out.push_back (std::move (d));
    }

    {
        std::vector<Pad> orbit;
        for (int i = 0; i < 16; ++i)
        {
            const auto a = (double) i / 16.0 * juce::MathConstants<double>::twoPi;
            const auto x = (int) std::lround (4.5 + 3.2 * std::cos (a)), y = (int) std::lround (4.5 + 3.2 * std::sin (a));
            // 16 points on a circle of radius 3.2 around the centre, rounded to pads, with repeats
            // of the previous pad dropped.
            if (orbit.empty() || orbit.back().x != x || orbit.back().y != y)
                orbit.push_back ({ x, y });
        }
        out.push_back (pathDesign ("Orbit Loop", { "Loop", "Chase" }, orbit, 4, 3, 0.0625, true, 2));
    }

    {
        auto path = borderRing (false, 1);
        // The 20-pad ring inset 1, with an 8-pad trail.
        out.push_back (pathDesign ("Snake Loop", { "Loop", "Chase" }, path, 8, 3, 0.046875, true));
    }

    out.push_back (patternDesign ("Pulse Loop", 4, 3, 0.09375, [] (int x, int y, int f)
    {
        // |2x − 9| is odd from 1 to 7, so halving gives rings 0 to 3 from the middle 2 × 2 to the
        // edge.
        const auto ring = std::max (std::abs (2 * x - 9), std::abs (2 * y - 9)) / 2;
        const auto phase = ((ring - f) % 4 + 4) % 4;
        return phase < 3 ? phase : 99;
    }, { "Loop", "Pulse" }));

    {
        auto d = spinDesign ("Spin Loop", 3, 2, 1.0f / 24.0f, 16, false, 0.0625);
        d.shapes = { "Loop", "Spin" };
        out.push_back (std::move (d));
    }
}

//==============================================================================
// Effects that only come as rainbows, and the two with colours of their own.

void addRainbowOnly (std::vector<Design>& out)
{
    {
        Design d;
        d.name = "Rainbow Wash";
        d.shapes = { "Fill", "Loop" };
        d.levels = 1;
        d.frames = { fullPicture (0) };
        // One full frame held for 2 s while the colour goes once round.
        d.steps = { { 0, 0.0, 2.0 } };
        d.rainbow = RainbowStyle::cycle;
        d.rainbowLoops = 1.0;
        out.push_back (std::move (d));
    }

    {
        Design d;
        d.name = "Prism";
        d.shapes = { "Sweep", "Loop" };
        d.levels = 1;
        d.dt = 0.0625;
        for (int f = 0; f < 16; ++f)
        {
            Picture picture;
            // The hue runs diagonally and moves one sixteenth per frame.
            forEachPad ([&] (int x, int y) { picture.push_back ({ x, y, 0, wrap01 ((float) (x + y) / 16.0f - (float) f / 16.0f) }); });
            d.frames.push_back (std::move (picture));
        }
        out.push_back (std::move (d));
    }

    {
        Design d;
        d.name = "Colour Wheel";
        d.shapes = { "Spin", "Loop" };
        d.levels = 1;
        d.dt = 0.0625;
        for (int f = 0; f < 16; ++f)
        {
            Picture picture;
            forEachPad ([&] (int x, int y)
            {
                // The hue follows the angle around the centre and turns one sixteenth per frame.
                picture.push_back ({ x, y, 0, wrap01 (turnsAround ((float) x, (float) y, centreXY, centreXY) + (float) f / 16.0f) });
            });
            d.frames.push_back (std::move (picture));
        }
        out.push_back (std::move (d));
    }

    {
        auto d = spinDesign ("Rainbow Swirl", 2, 3, 1.0f / 20.0f, 20, true, 0.05, 0.12f);
        // A twisted spin coloured by the gradient rather than per pad.
        d.rainbow = RainbowStyle::gradient;
        out.push_back (std::move (d));
    }
}

void addOwnColours (std::vector<Design>& out)
{
    // Three shells burst in gold, teal and rose.
    {
        Design d;
        d.name = "Fireworks";
        d.shapes = { "Burst", "Random" };
        // Levels pair up per shell: shell s uses own colour 2s bright and 2s + 1 dim.
        d.levels = 6;
        d.dt = 0.0625;
        d.ownColours = { juce::Colour (0xffffc020u), juce::Colour (0xff806010u), juce::Colour (0xff20ffd0u),
                         juce::Colour (0xff108068u), juce::Colour (0xffff3080u), juce::Colour (0xff801840u) };
        const int shells[3][2] = { { 3, 6 }, { 6, 5 }, { 4, 3 } };
        d.frames.resize (24);

        for (int s = 0; s < 3; ++s)
        {
            // Shells start 6 frames apart, so each rocket rises while the previous shell's ring is
            // still spreading.
            const auto first = s * 6;

            for (int t = 0; t < 4; ++t) // the rocket rises
                d.frames[(size_t) (first + t)].push_back ({ shells[s][0], std::max (1, shells[s][1] - 3 + t), 2 * s + 1 });

            for (int f = 0; f < 7; ++f)
            {
                auto& picture = d.frames[(size_t) (first + 4 + f)];
                forEachPad ([&] (int x, int y)
                {
                    const auto r = distance ((float) x, (float) y, (float) shells[s][0], (float) shells[s][1]);
                    // Pads within half a pad of a ring growing 0.7 pads per frame light, bright
                    // for the first 3 frames; the last shell ends at frame 22, leaving frame 23
                    // dark.
                    if (std::abs (r - (float) f * 0.7f) < 0.5f)
                        picture.push_back ({ x, y, 2 * s + (f < 3 ? 0 : 1) });
                });
            }
        }

        out.push_back (std::move (d));
    }

    // Red and blue halves and their side buttons take turns.
    {
        Design d;
        d.name = "Siren";
        d.shapes = { "Pulse", "Pattern" };
        d.levels = 2;
        d.dt = 0.125;
        d.ownColours = { juce::Colour (0xffff1010u), juce::Colour (0xff1030ffu) };

        for (int f = 0; f < 8; ++f)
        {
            Picture picture;
            const auto left = (f % 2 == 0);
            forEachPad ([&] (int x, int y)
            {
                // Even frames light the left half and its side buttons in colour 0; odd frames
                // light the right half and its buttons in colour 1.
                if ((x <= 4) == left)
                    picture.push_back ({ x, y, left ? 0 : 1 });
            });
            for (int y = 1; y <= 8; ++y)
                picture.push_back ({ left ? 0 : 9, y, left ? 0 : 1, 0.0f, true });
            d.frames.push_back (std::move (picture));
        }

        out.push_back (std::move (d));
    }
}

//==============================================================================
// Turning designs into effects

struct TagIds
{
    // Tag ids by name, for buildEffect to look up; groups is what gets written to the tree.
    std::map<juce::String, juce::Uuid> byName;
    juce::Array<LightTagGroup> groups;
};

TagIds makeTagGroups (IdSource& ids)
{
    TagIds tags;
    // Every shape name used by a design must be listed under Shape, because buildEffect looks
    // names up with at(), which throws std::out_of_range for a missing one.
    const std::vector<std::pair<const char*, std::vector<const char*>>> layout {
        { "Tags", {} },
        { "Shape", { "Sweep", "Fill", "Burst", "Ring", "Ripple", "Spin", "Chase", "Pulse", "Cross", "Pattern", "Bars", "Beam",
                     "Random", "Weird", "Loop" } },
        { "Colour", { "Red", "Orange", "Yellow", "Green", "Light Green", "Cyan", "Blue", "Purple", "Pink", "White", "Rainbow" } },
        { "Relative", { "Not relative", "Relative" } },
    };

    for (const auto& [groupName, tagNames] : layout)
    {
        LightTagGroup group;
        group.groupId = ids.next();
        group.groupName = groupName;
        // Only the first group, added while groups is still empty, is permanent.
        group.permanent = tags.groups.isEmpty();

        for (const auto* tagName : tagNames)
        {
            // Ids are drawn in layout order, and this runs before any effect is built, so tag ids
            // come first in the id sequence.
            const LightTag tag { ids.next(), tagName };
            group.tags.add (tag);
            tags.byName[tagName] = tag.tagId;
        }

        tags.groups.add (group);
    }

    return tags;
}

enum class Form { standard, rainbow, own };

ColourEffect fadedColour (juce::Colour colour, int fade)
{
    ColourEffect effect (colour, false);

    // A fade adds one modifier, easing in for a fade-in and out for a fade-out.
    if (fade != noFade)
        effect.modifiers.add ({ fade == fadeInFade ? ColourModifier::fadeIn : ColourModifier::fadeOut, 1.0,
                                fade == fadeInFade ? ColourModifier::easeIn : ColourModifier::easeOut });

    return effect;
}

ColourEffect rainbowColour (const Design& design, int level, int fade, int hueIndex)
{
    // Brightness by level: 1, 0.55, 0.3, 0.18; levels above 3 share 0.18.
    const float dim[] = { 1.0f, 0.55f, 0.3f, 0.18f };
    const auto brightness = dim[std::clamp (level, 0, 3)];

    switch (design.rainbow)
    {
        case RainbowStyle::cycle:
        {
            // cycle ignores level and hue: one rainbow source goes round rainbowLoops times across
            // the effect, and a fade borrows fadedColour's modifiers.
            ColourEffect effect;
            effect.source = ColourEffect::rainbow;
            effect.sourceColour = juce::Colour (0xffff0000u);
            effect.loopTimes = design.rainbowLoops;
            effect.spansEffect = true;
            if (fade != noFade)
                effect.modifiers = fadedColour ({}, fade).modifiers;
            return effect;
        }

        case RainbowStyle::gradient:
        {
            ColourEffect effect;
            effect.source = ColourEffect::gradient;
            effect.spansEffect = true;
            const juce::uint32 stops[] = { 0xffff2000u, 0xffffe000u, 0xff20ff40u, 0xff00c0ffu, 0xffc020ffu };
            // Five stops at 0, 0.25, 0.5, 0.75 and 1, each dimmed by the level's brightness.
            for (int i = 0; i < 5; ++i)
                effect.stops.add ({ (double) i / 4.0, juce::Colour (stops[i]).withMultipliedBrightness (brightness) });
            effect.sourceColour = effect.stops.getFirst().stopColour;
            if (fade != noFade)
                effect.modifiers = fadedColour ({}, fade).modifiers;
            return effect;
        }

        case RainbowStyle::spatial:
        case RainbowStyle::byFrame:
            break;
    }

    // spatial and byFrame use one of 12 fixed hues at the level's brightness.
    return fadedColour (juce::Colour::fromHSV ((float) hueIndex / 12.0f, 1.0f, brightness, 1.0f), fade);
}

std::unique_ptr<LightEffect> buildEffect (const Design& design, Form form, IdSource& ids, const TagIds& tags)
{
    auto effect = std::make_unique<LightEffect> (design.name);
    effect->setId (ids.next());
    effect->relativeToPress = design.relative;
    effect->setPressOrigin (design.originX, design.originY);

    // The standard form takes each pad's colour from this ramp by level.
    const auto ramp = makeColourRamp ("Red", design.levels);
    // Palette slots are shared by every pad with the same level, fade and hue index, so an effect
    // gets one slot per distinct combination rather than per pad.
    std::map<std::tuple<int, int, int>, juce::Uuid> slots;

    const auto slotFor = [&] (const Pad& pad, int frameIndex) -> juce::Uuid
    {
        int hueIndex = 0;

        if (form == Form::rainbow && pad.level != blackLevel)
        {
            // byFrame takes its hue from the frame's place in the sequence: frame 3 of 8 gives
            // 0.375, and 0.375 × 12 = 4.5, which lround takes to 5.
            const auto hue = design.rainbow == RainbowStyle::byFrame
                                 ? (float) frameIndex / (float) std::max<size_t> (1, design.frames.size())
                                 : pad.hue;
            // The % 12 folds a hue that rounds up to 12 back to 0; cycle and gradient keep index
            // 0, so their slots differ only by level and fade.
            hueIndex = design.rainbow == RainbowStyle::spatial || design.rainbow == RainbowStyle::byFrame
                           ? (int) std::lround (wrap01 (hue) * 12.0f) % 12
                           : 0;
        }

        const auto key = std::make_tuple (pad.level, pad.fade, hueIndex);

        if (auto found = slots.find (key); found != slots.end())
            return found->second;

        PaletteSlot slot;
        slot.slotId = ids.next();

        // Black pads get black whatever the form, with their fade if any.
        if (pad.level == blackLevel)
            slot.effect = fadedColour (juce::Colour (0xff000000u), pad.fade);
        else if (form == Form::rainbow)
            slot.effect = rainbowColour (design, pad.level, pad.fade, hueIndex);
        else if (form == Form::own)
            slot.effect = fadedColour (design.ownColours[(size_t) pad.level], pad.fade);
        else
            slot.effect = fadedColour (ramp[pad.level], pad.fade);

        effect->palette.add (slot);
        slots.emplace (key, slot.slotId);
        return slot.slotId;
    };

    std::vector<LightFrame*> frames;

    for (size_t f = 0; f < design.frames.size(); ++f)
    {
        auto frame = std::make_unique<LightFrame> ("Frame " + juce::String ((int) f + 1));
        frame->setId (ids.next());

        for (const auto& pad : design.frames[f])
            frame->setPixel (pad.x, pad.y, slotFor (pad, (int) f), pad.border);

        // addFrame takes ownership; the returned pointers are kept to place clips below.
        frames.push_back (effect->addFrame (std::move (frame)));
    }

    effect->renumberPaletteSlots();

    auto* track = effect->tracks.addNewTrack();

    if (design.steps.empty())
    {
        // Without steps, frame f plays from f × dt for dt: Rise's 12 frames at 0.0625 s fill 0.75
        // s.
        for (size_t f = 0; f < frames.size(); ++f)
            track->createClip (frames[f], design.dt * (double) f, design.dt);
    }
    else
    {
        // With steps, frames are placed at their own start and length, so they can repeat or leave
        // gaps.
        for (const auto& step : design.steps)
            track->createClip (frames[(size_t) step.frame], step.start, step.length);
    }

    juce::Array<juce::Uuid> tagList;

    // A shape named twice gets its tag only once.
    for (const auto& shape : design.shapes)
        tagList.addIfNotAlreadyThere (tags.byName.at (shape));

    if (form == Form::rainbow)
        tagList.add (tags.byName.at ("Rainbow"));

    tagList.add (tags.byName.at (design.relative ? "Relative" : "Not relative"));
    effect->setTags (tagList);
    // Run after the clips exist, so the duration covers them.
    effect->updateDuration();
    return effect;
}

juce::ValueTree effectNode (LightEffect& effect, const char* colourVariants)
{
    auto node = lightContentToTree (effect);
    // Each effect node carries the version number and which colour variant it is.
    node.setProperty (ModelIds::version, 13, nullptr);
    node.setProperty ("colourVariants", colourVariants, nullptr);
    return node;
}

} // namespace

juce::ValueTree buildBuiltInEffectsTree()
{
    // The add order fixes each effect's place and, through the shared IdSource, every id:
    // inserting a design earlier changes the ids of all that follow.
    std::vector<Design> designs;
    addSweeps (designs);
    addFills (designs);
    addBursts (designs);
    addRings (designs);
    addRipples (designs);
    addSpins (designs);
    addChases (designs);
    addPulses (designs);
    addCrosses (designs);
    addPatterns (designs);
    addBars (designs);
    addBeams (designs);
    addRandoms (designs);
    addWeirds (designs);
    addLoops (designs);

    std::vector<Design> rainbowOnly, own;
    addRainbowOnly (rainbowOnly);
    addOwnColours (own);

    IdSource ids;
    // Tag groups take their ids first, before any effect.
    const auto tags = makeTagGroups (ids);

    juce::ValueTree root (ModelIds::LightEffects);
    root.setProperty (ModelIds::version, 13, nullptr);
    root.appendChild (writeTagGroups (tags.groups), nullptr);

    // Each design gives two effects, standard then rainbow, built one after the other from the
    // same ids source.
    for (const auto& design : designs)
    {
        auto standard = buildEffect (design, Form::standard, ids, tags);
        root.appendChild (effectNode (*standard, colourVariantsStandard), nullptr);
        auto rainbow = buildEffect (design, Form::rainbow, ids, tags);
        root.appendChild (effectNode (*rainbow, colourVariantsRainbow), nullptr);
    }

    for (const auto& design : rainbowOnly)
    {
        auto rainbow = buildEffect (design, Form::rainbow, ids, tags);
        root.appendChild (effectNode (*rainbow, colourVariantsRainbow), nullptr);
    }

    // The own-colour designs come last, in the single form that uses their colours.
    for (const auto& design : own)
    {
        auto effect = buildEffect (design, Form::own, ids, tags);
        root.appendChild (effectNode (*effect, colourVariantsOwn), nullptr);
    }

    return root;
}

juce::String builtInEffectsToXml (const juce::ValueTree& tree)
{
    return tree.toXmlString();
}

juce::MemoryBlock compressBuiltInEffects (const juce::String& xmlText)
{
    juce::MemoryOutputStream compressed;

    {
        // Window bits 15 + 16: a gzip header rather than a zlib one.
        juce::GZIPCompressorOutputStream gzip (compressed, 9, 31);
        gzip.write (xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8());
        gzip.flush();
    }

    // Taken after the inner scope has destroyed the gzip stream, so everything it wrote is in
    // compressed.
    return compressed.getMemoryBlock();
}

} // namespace corvane::effectgen
