/*
 * Draws an on-screen Launchpad and mirrors the lights of a real one. LaunchpadDisplay asks its
 * virtual factories for 64 grid pads and 32 border buttons, keeps them in per-side arrays plus a
 * map from pad index (10 * y + x) to component, places each from computeLayout and paints a
 * rounded body behind them. LaunchpadMirrorDisplay swaps in mirror buttons, copies lights from a
 * reader function into them and passes presses to callbacks. Light changes may be reported from
 * any thread through a shared Refresher, which folds them into one asynchronous refreshFromState
 * on the message thread. Opaque mirror pads draw from cached pictures instead of redrawing their
 * gradients.
 */
#include "ui/LaunchpadDisplay.h"

#include "ui/Theme.h"

#include <map>
#include <tuple>

namespace corvane
{

namespace
{
    juce::ColourGradient padGradient (juce::Colour base, juce::Point<float> centre, float radius)
    {
        // The final true makes the gradient radial: brighter by 0.12 at the centre, darker by 0.45
        // at the given radius.
        return juce::ColourGradient (base.brighter (0.12f), centre, base.darker (0.45f), centre.translated (radius, 0.0f), true);
    }

    /** Paints an opaque mirror pad from a picture of it over the plain body. A light show repaints
        a pad for every changed light, and its gradient and outline paths cost most of that. */
    void paintOverPlainBody (juce::Graphics& g, LaunchpadDisplayButton& button, int kind, juce::Colour padColour,
                             juce::Colour outline)
    {
        if (! button.isOpaque())
        {
            // The qualified call skips the virtual paint, which in mirror buttons leads back here
            // and would recurse.
            button.LaunchpadDisplayButton::paint (g);
            return;
        }

        const auto body = Theme::fixed::launchpadBodyTop;

        // Cached pictures map one pixel per unit; at any other pixel scale the pad is drawn
        // directly, after filling the body so the opaque component still covers all its bounds.
        if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
        {
            g.fillAll (body);
            button.LaunchpadDisplayButton::paint (g);
            return;
        }

        using Key = std::tuple<int, int, int, juce::uint32, juce::uint32, juce::uint32, bool, bool>;
        // thread_local gives each painting thread its own map, so no locking is needed. The key
        // holds every input that changes the picture, with kind 0 for grid pads and 1 for border
        // buttons.
        static thread_local std::map<Key, juce::Image> cache;

        const Key key { kind, button.getWidth(), button.getHeight(), padColour.getARGB(), outline.getARGB(), body.getARGB(),
                        button.isOver, button.isDown };
        auto found = cache.find (key);

        // A miss draws a new picture; once 512 pictures are held, the whole map is emptied rather
        // than one entry dropped.
        if (found == cache.end())
        {
            // A few hundred looks at most, under 4 MB.
            if (cache.size() >= 512)
                cache.clear();

            // RGB without alpha is enough because the body fills every pixel first; jmax keeps a
            // zero-sized button from asking for an empty image. The inner scope ends the Graphics
            // context before the picture is moved into the map.
            juce::Image picture (juce::Image::RGB, juce::jmax (1, button.getWidth()), juce::jmax (1, button.getHeight()), false);
            {
                juce::Graphics pg (picture);
                pg.fillAll (body);
                button.LaunchpadDisplayButton::paint (pg);
            }
            found = cache.emplace (key, std::move (picture)).first;
        }

        // A hit costs one image blit at the button's origin.
        g.drawImageAt (found->second, 0, 0);
    }
}

//==============================================================================
LaunchpadDisplayButton::LaunchpadDisplayButton (DisplayPadCode padCode)
    : code (padCode)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void LaunchpadDisplayButton::mouseEnter (const juce::MouseEvent&)
{
    isOver = true;
    repaint();
}

void LaunchpadDisplayButton::mouseExit (const juce::MouseEvent&)
{
    isOver = false;
    // Leaving clears the press too, so a press dragged off the button does not stay drawn down.
    isDown = false;
    repaint();
}

void LaunchpadDisplayButton::mouseDown (const juce::MouseEvent& e)
{
    // Right clicks leave the pad looking unpressed.
    if (e.mods.isRightButtonDown())
        return;

    isDown = true;
    repaint();
}

void LaunchpadDisplayButton::mouseUp (const juce::MouseEvent&)
{
    isDown = false;
    repaint();
}

void LaunchpadDisplayButton::paint (juce::Graphics& g)
{
    // Insets the pad 1.5 px on every side: a 40 px button gets a 37 px pad at (1.5, 1.5), and jmax
    // keeps tiny buttons at zero size instead of negative.
    paintPad (g, { 1.5f, 1.5f, (float) juce::jmax (0, getWidth() - 3), (float) juce::jmax (0, getHeight() - 3) }, isOver, isDown);
}

//==============================================================================
juce::Colour LaunchpadDisplayGridButton::getPadColour()        { return Theme::unlitPad; }
juce::Colour LaunchpadDisplayGridButton::getPadOutlineColour() { return Theme::launchpadPad::outline; }

void LaunchpadDisplayGridButton::paintPad (juce::Graphics& g, juce::Rectangle<float> area, bool over, bool down)
{
    // Corners are 14 percent of the width, about 5.2 px for a 37 px pad.
    auto corner = 0.14f * area.getWidth();
    auto base = getPadColour();
    // Pressed wins over hover: darker by 0.3 when down, brighter by 0.14 when only hovered.
    base = down ? base.darker (0.3f) : over ? base.brighter (0.14f) : base;

    g.setGradientFill (padGradient (base, area.getCentre(), 0.62f * juce::jmin (area.getWidth(), area.getHeight())));
    g.fillRoundedRectangle (area, corner);

    auto outline = area.reduced (0.6f);
    g.setColour (getPadOutlineColour());
    // The 1.2 px line is centred on a rectangle inset 0.6, so its outer edge lies on the pad's
    // edge.
    g.drawRoundedRectangle (outline.withSize (juce::jmax (0.0f, area.getWidth() - 1.2f), juce::jmax (0.0f, area.getHeight() - 1.2f)),
                            corner, 1.2f);
}

juce::Colour LaunchpadDisplayBorderButton::getPadColour() { return Theme::unlitPad; }

void LaunchpadDisplayBorderButton::paintPad (juce::Graphics& g, juce::Rectangle<float> area, bool over, bool down)
{
    // The circle takes 80 percent of the shorter side, centred, so a 37 px area gets a 29.6 px
    // button.
    auto diameter = 0.8f * juce::jmin (area.getWidth(), area.getHeight());
    auto circle = area.withSizeKeepingCentre (diameter, diameter);
    auto base = getPadColour();
    base = down ? base.darker (0.3f) : over ? base.brighter (0.15f) : base;

    g.setGradientFill (padGradient (base, circle.getCentre(), 0.62f * diameter));
    g.fillEllipse (circle);

    // Shrinking the diameter by the 1.4 line width keeps the whole outline inside the filled
    // circle.
    auto inner = juce::jmax (0.0f, diameter - 1.4f);
    g.setColour (Theme::launchpadPad::outline);
    g.drawEllipse (circle.withSizeKeepingCentre (inner, inner), 1.4f);
}

//==============================================================================
LaunchpadDisplay::LaunchpadDisplay() = default;
LaunchpadDisplay::~LaunchpadDisplay() = default;

std::unique_ptr<juce::Component> LaunchpadDisplay::createGridButton (DisplayPadCode code)
{
    return std::make_unique<LaunchpadDisplayGridButton> (code);
}

std::unique_ptr<juce::Component> LaunchpadDisplay::createBorderButton (int, int, DisplayPadCode code)
{
    return std::make_unique<LaunchpadDisplayBorderButton> (code);
}

void LaunchpadDisplay::addButton (juce::OwnedArray<juce::Component>& group, DisplayPadCode code, std::unique_ptr<juce::Component> button)
{
    // The array takes ownership; the map gets the pointer even when the factory gave none, so
    // getButton then returns null for that code.
    auto* raw = group.add (button.release());
    buttonsByCode[code.index] = raw;

    if (raw != nullptr)
        addAndMakeVisible (raw);
}

void LaunchpadDisplay::createButtons()
{
    for (int i = 0; i < 64; ++i)
    {
        // i runs left to right, top to bottom: i = 0 gives (1, 8), the top-left pad, and i = 63
        // gives (8, 1).
        auto code = DisplayPadCode::at (i % 8 + 1, 8 - i / 8);
        addButton (gridButtons, code, createGridButton (code));
    }

    for (int i = 0; i < 8; ++i)
    {
        auto code = DisplayPadCode::at (i + 1, 9);
        addButton (topButtons, code, createBorderButton (0, i, code));
    }

    for (int i = 0; i < 8; ++i)
    {
        auto code = DisplayPadCode::at (i + 1, 0);
        addButton (bottomButtons, code, createBorderButton (1, i, code));
    }

    for (int k = 0; k < 8; ++k)
    {
        // The side columns run top to bottom, from y 8 for k = 0 down to y 1.
        auto code = DisplayPadCode::at (0, 8 - k);
        addButton (leftButtons, code, createBorderButton (2, k, code));
    }

    for (int k = 0; k < 8; ++k)
    {
        auto code = DisplayPadCode::at (9, 8 - k);
        addButton (rightButtons, code, createBorderButton (3, k, code));
    }

    // Places the new buttons at once, since they start with empty bounds.
    resized();
}

void LaunchpadDisplay::repaintAllButtons()
{
    for (auto* group : { &gridButtons, &topButtons, &bottomButtons, &leftButtons, &rightButtons })
        for (auto* button : *group)
            if (button != nullptr)
                button->repaint();
}

juce::Component* LaunchpadDisplay::getButton (int x, int y) const
{
    auto it = buttonsByCode.find (10 * y + x);
    // The range check matters because indices alias: x = 10, y = 0 gives 10, the code of (0, 1).
    // Corner codes are never stored and find nothing.
    return (x >= 0 && x <= 9 && y >= 0 && y <= 9 && it != buttonsByCode.end()) ? it->second : nullptr;
}

LaunchpadDisplay::Layout LaunchpadDisplay::computeLayout (int width, int height)
{
    Layout l;
    // Ten cells plus the body's margins take about 10.6 cells, and 0.92 leaves room around the
    // body. For 500 x 400: cell = 400 * 0.92 / 10.6 = 34, gap 2, pitch 36, extent 358, origin (71,
    // 21).
    l.cell = (int) ((double) juce::jmin (width, height) * 0.92 / 10.6);
    // The gap is one fifteenth of a cell, but 1 px for cells under 30 px.
    l.gap = l.cell / 15 < 2 ? 1 : l.cell / 15;
    l.pitch = l.cell + l.gap;
    l.extent = 10 * l.cell + 9 * l.gap;
    l.x0 = width / 2 - l.extent / 2;
    l.y0 = height / 2 - l.extent / 2;
    return l;
}

void LaunchpadDisplay::resized()
{
    auto layout = computeLayout (getWidth(), getHeight());

    // index % 10 and index / 10 give back x and y.
    for (auto& [index, button] : buttonsByCode)
        if (button != nullptr)
            button->setBounds (layout.boundsOf (index % 10, index / 10));
}

juce::Rectangle<float> LaunchpadDisplay::computeBody (int width, int height, float& radius)
{
    auto layout = computeLayout (width, height);
    auto c = (float) layout.cell, gap = (float) layout.gap, extent = (float) layout.extent;

    // The margin is 0.3 pitch and the radius 0.16 pitch; with cell 34 and gap 2 the margin is
    // 10.8, the side 379.6 and the radius 5.76.
    auto margin = 0.3f * (c + gap);
    auto side = juce::jmax (0.0f, extent + 2.0f * margin);
    radius = 0.16f * (c + gap);
    // The same origin as layout.x0 and y0, pulled out by the margin.
    return { (float) (width / 2 - layout.extent / 2) - margin, (float) (height / 2 - layout.extent / 2) - margin, side, side };
}

std::optional<juce::Colour> LaunchpadDisplay::getPlainBodyColourUnder (juce::Rectangle<int> area) const
{
    const auto colour = Theme::fixed::launchpadBodyTop;
    // When top and bottom differ the body is a gradient, so no single colour lies under a pad.
    if (colour != Theme::fixed::launchpadBodyBottom || ! colour.isOpaque())
        return std::nullopt;

    // The rims lie within 2.1 px of the body's edge, its rounded corners within the radius.
    float radius = 0.0f;
    const auto body = computeBody (getWidth(), getHeight(), radius);
    // Empty areas never count as covered.
    if (area.isEmpty() || ! body.reduced (juce::jmax (radius, 2.1f) + 1.0f).contains (area.toFloat()))
        return std::nullopt;

    return colour;
}

void LaunchpadDisplay::paint (juce::Graphics& g)
{
    float radius = 0.0f;
    const auto body = computeBody (getWidth(), getHeight(), radius);

    g.setGradientFill (juce::ColourGradient::vertical (Theme::fixed::launchpadBodyTop, body.getY(),
                                                       Theme::fixed::launchpadBodyBottom, body.getBottom()));
    g.fillRoundedRectangle (body, radius);

    g.setColour (Theme::launchpadBody::innerRim);
    // The inner rim sits 1.5 px in with its radius reduced by the same amount, so it follows the
    // outer curve.
    g.drawRoundedRectangle (body.reduced (1.5f), juce::jmax (0.0f, radius - 1.5f), 1.2f);

    g.setColour (Theme::launchpadBody::outerRim);
    // The outer rim's 1.2 px line, centred 0.6 px in, keeps its outer edge on the body's edge.
    g.drawRoundedRectangle (body.reduced (0.6f), radius, 1.2f);
}

//==============================================================================
void LaunchpadMirrorGridButton::mouseDown (const juce::MouseEvent& e)
{
    // The press callback runs for every mouse button, the pressed look only for buttons other than
    // the right one.
    if (! e.mods.isRightButtonDown())
    {
        isDown = true;
        repaint();
    }

    if (onPress)
        onPress (code);
}

void LaunchpadMirrorGridButton::mouseUp (const juce::MouseEvent&)
{
    isDown = false;
    repaint();

    // The release is reported for every mouse button, after the pressed look is cleared.
    if (onRelease)
        onRelease (code);
}

// An unlit pad shows the unlit colour whatever colour it holds; the stored colour returns when it
// is lit again.
juce::Colour LaunchpadMirrorGridButton::getPadColour()        { return lit ? colour : Theme::unlitPad; }
juce::Colour LaunchpadMirrorGridButton::getPadOutlineColour() { return Theme::launchpadPad::outline; }

void LaunchpadMirrorGridButton::paint (juce::Graphics& g)
{
    // Kind 0 keeps grid pictures apart in the cache from border pictures of the same size and
    // colours.
    paintOverPlainBody (g, *this, 0, getPadColour(), getPadOutlineColour());
}

void LaunchpadMirrorBorderButton::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isRightButtonDown())
    {
        isDown = true;
        repaint();
    }

    if (onPress)
        onPress (code);
}

void LaunchpadMirrorBorderButton::mouseUp (const juce::MouseEvent&)
{
    isDown = false;
    repaint();

    if (onRelease)
        onRelease (code);
}

juce::Colour LaunchpadMirrorBorderButton::getPadColour() { return lit ? colour : Theme::unlitPad; }

void LaunchpadMirrorBorderButton::paint (juce::Graphics& g)
{
    // The border class has no outline getter, so the theme outline goes straight into the key.
    paintOverPlainBody (g, *this, 1, getPadColour(), Theme::launchpadPad::outline);
}

//==============================================================================
void LaunchpadMirrorDisplay::Refresher::lightingChanged()
{
    // exchange returns the old flag: if a refresh is already queued, this report rides on it.
    if (pendingRefresh.exchange (true))
        return;

    // The message holds this object, never the display, which may be gone when it runs.
    juce::MessageManager::callAsync ([self = shared_from_this()] { self->deliver(); });
}

void LaunchpadMirrorDisplay::Refresher::deliver()
{
    if (auto* d = display.getComponent())
    {
        // Clearing the flag before refreshing lets a change reported during the refresh queue
        // another. When the display is gone the flag stays set, so later reports post nothing.
        pendingRefresh = false;
        d->refreshFromState();
    }
}

LaunchpadMirrorDisplay::LaunchpadMirrorDisplay (LightReader reader)
    : readLight (std::move (reader)), refresher (std::make_shared<Refresher>())
{
    // Buttons are made here rather than in the base constructor, since a virtual call there would
    // reach the base factories and create plain buttons.
    createButtons();

    // Every button of this display comes from its own factories, so this collects all 96.
    for (auto& [index, component] : buttonsByCode)
        if (auto* mirror = dynamic_cast<LaunchpadMirrorButton*> (component))
            mirrorPads.push_back ({ index, mirror, component });

    // createButtons already laid the buttons out, but before mirrorPads was filled; this pass sets
    // each pad's opacity.
    resized();
    // The refresher reaches the display only from here on, once the pads exist; the refresh below
    // loads the current lights.
    refresher->display = this;
    refreshFromState();
}

LaunchpadMirrorDisplay::~LaunchpadMirrorDisplay()
{
    // Unhooks the display first, so a deliver queued earlier finds nothing to refresh.
    refresher->display = nullptr;
}

std::unique_ptr<juce::Component> LaunchpadMirrorDisplay::createGridButton (DisplayPadCode code)
{
    return std::make_unique<LaunchpadMirrorGridButton> (code);
}

std::unique_ptr<juce::Component> LaunchpadMirrorDisplay::createBorderButton (int, int, DisplayPadCode code)
{
    return std::make_unique<LaunchpadMirrorBorderButton> (code);
}

void LaunchpadMirrorDisplay::refreshFromState()
{
    // Counted even when no reader is set.
    ++refreshCount;

    if (! readLight)
        return;

    for (auto& pad : mirrorPads)
    {
        auto light = readLight (pad.index % 10, pad.index / 10);

        // Only pads whose light or colour changed repaint, which keeps a light show cheap.
        if (light.lit != pad.mirror->lit || light.colour != pad.mirror->colour)
        {
            pad.mirror->lit = light.lit;
            pad.mirror->colour = light.colour;
            pad.component->repaint();
        }
    }
}

void LaunchpadMirrorDisplay::resized()
{
    LaunchpadDisplay::resized();

    // Pads wholly over the plain body become opaque, so the display behind them need not repaint;
    // pads near the rims or rounded corners, or every pad when the body is a gradient, stay
    // transparent and paint normally.
    for (auto& pad : mirrorPads)
        pad.component->setOpaque (getPlainBodyColourUnder (pad.component->getBounds()).has_value());
}

void LaunchpadMirrorDisplay::setPadCallbacks (std::function<void (DisplayPadCode)> onPress,
                                              std::function<void (DisplayPadCode)> onRelease)
{
    // The same two callbacks are copied into every mirror button, replacing earlier ones; buttons
    // of other types are skipped.
    for (auto& [index, component] : buttonsByCode)
    {
        if (auto* mirror = dynamic_cast<LaunchpadMirrorButton*> (component))
        {
            mirror->onPress = onPress;
            mirror->onRelease = onRelease;
        }
    }
}

} // namespace corvane
