/*
 * Lays out, paints and hit-tests the bar over the composer. setEffect or setChain store what is
 * shown, updateThumbnails bakes one small picture per chain entry, and layoutBreadcrumbs turns the
 * chain into boxes inside the area that resized set aside. paint, the mouse handlers and the
 * tooltips read only those stored boxes, so the layout has to be redone after every change of
 * size, chain or names. The palette strip is an owned child reached only through two stored
 * callbacks. Clicks are not acted on here but reported through onBack, onOpenChainEntry and
 * onShowSyncedClip.
 */
#include "modes/lights/composer/LightTrackTitleBar.h"

#include "model/LightEffect.h"
#include "modes/lights/LightLibraryMenu.h"
#include "timeline/LightThumbnails.h"
#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

#include <cmath>

namespace corvane
{
namespace
{
constexpr int entryHeight = 26;
// The badge texts are compared by value in paintBreadcrumb and tooltipAt to tell the two kinds
// apart, so these strings serve as both label and key.
const juce::String subEffectBadge ("SUB-EFFECT");
const juce::String libraryEffectBadge ("LIBRARY EFFECT");

int measure (int style, float height, const juce::String& text)
{
    // Widths are rounded up so that a name measured at a fractional width is never clipped by an
    // integer box.
    return (int) std::ceil (getTextWidth (makeUiFont (style, height), text));
}
} // namespace

LightTrackTitleBar::LightTrackTitleBar() = default;

// The strip is destroyed first, while the bar's other members still exist. The two callbacks that
// hold its raw pointer are cleared after it, so neither is left holding a pointer to a freed
// strip.
LightTrackTitleBar::~LightTrackTitleBar()
{
    paletteStrip.reset();
    stripSetEffect = nullptr;
    stripRebuild = nullptr;
}

void LightTrackTitleBar::installPaletteStrip (std::unique_ptr<juce::Component> strip,
                                              std::function<void (LightEffect*)> setStripEffect,
                                              std::function<void()> rebuildStripSlots)
{
    // Any earlier strip is detached before the unique_ptr replaces it, so the bar never keeps a
    // deleted child.
    if (paletteStrip != nullptr)
        removeChildComponent (paletteStrip.get());

    paletteStrip = std::move (strip);
    stripSetEffect = std::move (setStripEffect);
    stripRebuild = std::move (rebuildStripSlots);

    if (paletteStrip != nullptr)
    {
        addChildComponent (*paletteStrip);

        // A new strip starts with the effect already shown, because setEffect only pushes the
        // effect to the strip when it changes.
        if (stripSetEffect)
            stripSetEffect (effect);
    }

    // Reruns the layout so the new strip gets its bounds and its visibility right away.
    resized();
}

//==============================================================================
void LightTrackTitleBar::setEffect (LightEffect* newEffect)
{
    // The strip is told only about a real change, so calling setEffect again with the same effect
    // does not reset it. The chain, hover state and layout are still rebuilt every time.
    const bool changed = newEffect != effect;
    effect = newEffect;

    if (changed && stripSetEffect)
        stripSetEffect (effect);

    chain.clear();
    if (effect != nullptr)
        chain.push_back (effect);

    // Old hover indices could point past the end of the new chain, so they are cleared with it.
    hoveredIndex = -1;
    backHovered = false;
    updateThumbnails();
    layoutBreadcrumbs();
    repaint();
}

void LightTrackTitleBar::setChain (std::vector<LightEffect*> newChain)
{
    chain = std::move (newChain);
    hoveredIndex = -1;
    backHovered = false;
    updateThumbnails();
    layoutBreadcrumbs();
    repaint();
}

void LightTrackTitleBar::refresh()
{
    if (stripRebuild)
        stripRebuild();

    updateThumbnails();
    layoutBreadcrumbs();
    repaint();
}

// Rebuilds the pictures from scratch with exactly one image per chain entry; a null effect or an
// invalid bake pushes a null Image, so thumbnails[k] always belongs to chain[k].
void LightTrackTitleBar::updateThumbnails()
{
    thumbnails.clear();

    for (auto* shown : chain)
    {
        juce::Image picture;

        if (shown != nullptr)
        {
            // The root placement is pointed at its own effect and stretched to the effect's
            // duration; a length change marks the bake stale so refreshBake renders it again at
            // the new length.
            auto& root = shown->rootPlacement;
            if (root.content != shown)
                root.setContent (shown);

            if (root.length != shown->duration)
            {
                root.length = shown->duration;
                root.markBakeStale();
            }

            root.refreshBake();
            const auto& baked = root.getBakedEffect();

            if (baked.thumbnail.valid)
                picture = renderPadThumbnail (makeFrameThumbnail (baked.thumbnail), 2);
        }

        thumbnails.push_back (picture);
    }
}

//==============================================================================
void LightTrackTitleBar::resized()
{
    // Example at W = 800: inner 776, the duration box is 122 wide at x 12, and R starts at 654
    // from x0 = 134. The strip gets p = min(582, 260) = 260 at x 528. R then drops to 394 and,
    // after the 12-pixel gap, to 382, so the breadcrumb box is 134..516. The name box is centred
    // on the bar at 400 with half-width min(116, 266), giving 284..516.
    const int W = getWidth();
    const int H = getHeight();
    const int inner = std::max (0, W - 24);
    const int d = std::min (inner, 122);
    int R = inner - d;
    const int x0 = d + 12;

    durationBox = { 12, 0, d, H };

    // The strip needs at least 90 pixels after 72 are kept for the middle, so it is hidden once R
    // is under 162, which is below about W = 308. It is made visible or hidden even when it got no
    // new bounds.
    int p = std::min (R - 72, 260);
    const bool stripShown = p >= 90;

    if (stripShown)
    {
        p = std::min (p, R);
        if (paletteStrip != nullptr)
            paletteStrip->setBounds (x0 + R - p, 0, p, H);
        R -= p;
        R -= std::min (R, 12);
    }

    if (paletteStrip != nullptr)
        paletteStrip->setVisible (stripShown);

    breadcrumbBox = { x0, 0, R, H };

    const int c = W / 2;
    // The name box is the widest span centred on the bar that still fits inside the breadcrumb
    // area. When the centre lies outside that area, f is not positive and the whole breadcrumb
    // area is used instead.
    const int f = std::min (x0 + R - c, c - x0);
    nameBox = f > 0 ? juce::Rectangle<int> (c - f, 0, 2 * f, H) : breadcrumbBox;

    layoutBreadcrumbs();
}

void LightTrackTitleBar::layoutBreadcrumbs()
{
    entries.clear();
    separators.clear();
    backBox = badgeBox = ellipsisBox = {};

    const int n = (int) chain.size();
    const auto B = breadcrumbBox;

    // A chain of one effect shows the plain name, not a breadcrumb, so no boxes are made and the
    // click and hover tests find nothing.
    if (n < 2 || B.isEmpty())
        return;

    const int T = B.getY() + B.getHeight() / 2;

    std::vector<int> widths;
    for (int k = 0; k < n; ++k)
    {
        const auto name = chain[(size_t) k] != nullptr ? chain[(size_t) k]->name : juce::String();
        // Each entry is a 6-pixel inset, a 24-pixel thumbnail well, a 6-pixel gap, the name capped
        // at 120 pixels and 6 pixels at the right, which adds up to the name plus 42. An entry
        // without a name is just the well plus padding, 36 pixels. The open (last) entry is
        // measured in the bold style it is painted in.
        widths.push_back (name.isEmpty() ? 36 : std::min (measure (k == n - 1 ? 0 : 5, 13.0f, name), 120) + 42);
    }

    const auto badge = getBadgeText();
    const int G = measure (4, 10.0f, badge) + 14;
    // S is the fixed part of a row: the 26-pixel back button and its 8-pixel gap, the 8-pixel gap
    // before the badge, and the badge itself.
    const int S = G + 42;

    // The width of a row that starts at entry i. An ellipsis and its separator (16 + 12) are added
    // when earlier entries are hidden, plus one 12-pixel separator between each pair of shown
    // entries.
    const auto rowWidth = [&] (int i)
    {
        int total = S + (i > 0 ? 28 : 0);
        for (int k = i; k < n; ++k)
            total += widths[(size_t) k];
        return total + 12 * (n - 1 - i);
    };

    // Takes the first start index whose row fits, dropping the outermost entries first. If none
    // down to n - 2 fits, only the open effect is shown. Example: widths 80, 90, 100 and G = 60
    // give S = 102; the full row is 396, which does not fit 382, so starting at 1 (332) is used.
    int first = n - 1;
    for (int i = 0; i <= n - 2; ++i)
    {
        if (rowWidth (i) <= B.getWidth())
        {
            first = i;
            break;
        }
    }

    const int U = rowWidth (first);
    // The row is centred on the bar, pulled left so its end stays inside the area, and never
    // starts left of it. With the numbers above: min(516 - 332, 400 - 166) = 184.
    const int start = std::max (B.getX(), std::min (B.getRight() - U, getWidth() / 2 - U / 2));

    backBox = { start, T - 13, 26, entryHeight };
    int x = start + 34;

    if (first > 0)
    {
        ellipsisBox = { start + 34, T - 13, 16, entryHeight };
        separators.push_back ({ start + 50, T - 13, 12, entryHeight });
        x = start + 62;
    }

    for (int k = first; k < n; ++k)
    {
        if (k > first)
        {
            separators.push_back ({ x, T - 13, 12, entryHeight });
            x += 12;
        }

        const int w = widths[(size_t) k];
        entries.push_back ({ k, { x, T - 13, w, entryHeight }, { x + 6, T - 12, 24, 24 }, { x + 36, T - 13, w - 42, entryHeight } });
        x += w;
    }

    // The badge box is always laid out; paintBreadcrumb skips it when its right edge passes the
    // breadcrumb area, which can happen when even the open entry alone is too wide.
    badgeBox = { x + 8, T - 8, G, 16 };
}

juce::String LightTrackTitleBar::getBadgeText() const
{
    // The badge follows the effect given to setEffect, not the last entry of the chain, which
    // setChain leaves as it is.
    return effect != nullptr && effect->parent != nullptr ? subEffectBadge : libraryEffectBadge;
}

juce::String LightTrackTitleBar::getDurationText() const
{
    if (syncedClipLength.has_value())
        return "Clip length: " + juce::String (*syncedClipLength, 2) + " s";

    return "Duration: " + juce::String (effect != nullptr ? effect->duration : 0.0, 2) + " s";
}

int LightTrackTitleBar::entryAt (juce::Point<int> position) const
{
    // The open effect is the last chain entry, and it is excluded so clicking or hovering it does
    // nothing.
    const int open = (int) chain.size() - 1;

    for (auto& entry : entries)
        if (entry.chainIndex != open && entry.box.contains (position))
            return entry.chainIndex;

    return -1;
}

//==============================================================================
void LightTrackTitleBar::paint (juce::Graphics& g)
{
    const int W = getWidth();
    const int H = getHeight();

    g.fillAll (Theme::panelBackground);
    g.setColour (Theme::border);
    g.fillRect (0, H - 1, W, 1);

    // Without an effect only the background and the bottom border line are drawn.
    if (effect == nullptr)
        return;

    g.setColour (Theme::mutedText);
    g.setFont (makeUiFont (5, 11.0f));
    g.drawText (getDurationText(), durationBox, juce::Justification::centredLeft, true);

    if (! hasChain())
    {
        if (effect->name.isNotEmpty())
        {
            g.setColour (juce::Colours::white);
            g.setFont (makeUiFont (0, 16.0f));
            g.drawText (effect->name, nameBox, juce::Justification::centred, true);
        }
    }
    else
    {
        paintBreadcrumb (g);
    }

    if (effect->relativeToPress)
    {
        const int w = getRelativeBadgeWidth (10.0f);
        // The "relative" badge sits right of the duration text and is drawn only when it fits,
        // with a 6-pixel gap, before the breadcrumb's back button, or before the name box when
        // there is no breadcrumb.
        const int L = ! backBox.isEmpty() ? backBox.getX() : nameBox.getX();

        if (L >= durationBox.getRight() + 6 + w)
            drawRelativeBadge (g, { durationBox.getRight() + 6, durationBox.getCentreY() - 7, w, 14 }, false, 10.0f);
    }
}

void LightTrackTitleBar::paintBreadcrumb (juce::Graphics& g)
{
    if (! backBox.isEmpty())
    {
        g.setColour (backHovered ? Theme::accent.withAlpha ((juce::uint8) 0xd9) : Theme::raisedBackground);
        g.fillRoundedRectangle (backBox.toFloat(), 5.0f);

        const auto icon = Icons::chevronLeft();
        g.setColour (Theme::text);
        g.fillPath (icon, icon.getTransformToScaleToFit (juce::Rectangle<float> (11.0f, 11.0f).withCentre (backBox.toFloat().getCentre()), true));
    }

    const auto chevron = Icons::chevronRight();
    g.setColour (Theme::border);
    for (auto& separator : separators)
        g.fillPath (chevron, chevron.getTransformToScaleToFit (juce::Rectangle<float> (9.0f, 9.0f).withCentre (separator.toFloat().getCentre()), true));

    if (! ellipsisBox.isEmpty())
    {
        g.setColour (Theme::mutedText);
        g.setFont (makeUiFont (5, 13.0f));
        g.drawText (juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa6")), ellipsisBox, juce::Justification::centred, false);
    }

    const int open = (int) chain.size() - 1;

    for (auto& entry : entries)
    {
        const bool isOpen = entry.chainIndex == open;

        if (! isOpen && entry.chainIndex == hoveredIndex)
        {
            g.setColour (Theme::raisedBackground);
            g.fillRoundedRectangle (entry.box.toFloat(), 5.0f);
        }

        g.setColour (Theme::fixed::nearBlack);
        g.fillRoundedRectangle (entry.well.toFloat(), 5.0f);

        if (isOpen)
        {
            g.setColour (Theme::border);
            g.drawRoundedRectangle (entry.well.expanded (1).toFloat(), 6.0f, 1.0f);
        }

        // The index check guards against a chain that was replaced without new thumbnails; a
        // missing or null image leaves the well empty.
        if ((size_t) entry.chainIndex < thumbnails.size() && thumbnails[(size_t) entry.chainIndex].isValid())
            g.drawImageAt (thumbnails[(size_t) entry.chainIndex], entry.well.getX() + 2, entry.well.getY() + 2);

        auto* shown = chain[(size_t) entry.chainIndex];
        if (shown != nullptr && shown->name.isNotEmpty() && ! entry.textBox.isEmpty())
        {
            g.setColour (isOpen ? juce::Colours::white : Theme::mutedText);
            g.setFont (makeUiFont (isOpen ? 0 : 5, 13.0f));
            g.drawText (shown->name, entry.textBox, juce::Justification::centredLeft, true);
        }
    }

    if (! badgeBox.isEmpty() && badgeBox.getRight() <= breadcrumbBox.getRight())
    {
        const bool sub = getBadgeText() == subEffectBadge;
        const auto base = sub ? Theme::teal : Theme::accent;
        const auto area = badgeBox.toFloat();
        const float corner = area.getHeight() * 0.5f;

        g.setColour (base.withAlpha ((juce::uint8) 0x2e));
        g.fillRoundedRectangle (area, corner);
        g.setColour (base.withAlpha ((juce::uint8) 0x8c));
        g.drawRoundedRectangle (area.reduced (0.5f), corner, 1.0f);
        g.setColour (base);
        g.setFont (makeUiFont (4, 10.0f));
        g.drawText (getBadgeText(), badgeBox, juce::Justification::centred, false);
    }
}

//==============================================================================
void LightTrackTitleBar::mouseMove (const juce::MouseEvent& e)
{
    if (! hasChain())
        return;

    const int hovered = entryAt (e.getPosition());
    const bool back = backBox.contains (e.getPosition());

    // Repaints and cursor changes happen only when the hovered entry or the back-button state
    // actually changed, not on every mouse move.
    if (hovered == hoveredIndex && back == backHovered)
        return;

    hoveredIndex = hovered;
    backHovered = back;
    setMouseCursor (hovered >= 0 || back ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void LightTrackTitleBar::mouseExit (const juce::MouseEvent&)
{
    if (hoveredIndex < 0 && ! backHovered)
        return;

    hoveredIndex = -1;
    backHovered = false;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

void LightTrackTitleBar::mouseUp (const juce::MouseEvent& e)
{
    const auto position = e.getPosition();

    // A click on the duration text while a synced clip is shown takes priority and works even
    // without a breadcrumb.
    if (syncedClipLength.has_value() && durationBox.contains (position) && onShowSyncedClip)
    {
        onShowSyncedClip();
        return;
    }

    if (! hasChain())
        return;

    if (backBox.contains (position))
    {
        if (onBack)
            onBack();
    }
    else if (const int index = entryAt (position); index >= 0 && onOpenChainEntry)
    {
        onOpenChainEntry (index);
    }
}

juce::String LightTrackTitleBar::getTooltip()
{
    return tooltipAt (getMouseXYRelative());
}

// The regions are tested in the same order as in mouseUp. Boxes left empty by layoutBreadcrumbs
// contain no point, so the tests for missing parts simply fail.
juce::String LightTrackTitleBar::tooltipAt (juce::Point<int> position) const
{
    if (effect == nullptr)
        return {};

    if (durationBox.contains (position))
        return syncedClipLength.has_value()
                   ? "Plays stretched to the length of the selected light that uses this effect, with that clip's sound. Click to show the clip."
                   : "The effect's own length. Select a light that uses this effect to preview it at that light's length, with its sound.";

    if (! hasChain())
        return {};

    if (backBox.contains (position))
        return "Back to the effect you came from";

    if (badgeBox.contains (position))
        return getBadgeText() == subEffectBadge
                   ? "You are inside a sub-effect. It belongs to the effect before it and is not in the library."
                   : "You are inside a library effect. Changes show up everywhere it is used.";

    if (entryAt (position) >= 0)
        return "Open this effect";

    return {};
}
} // namespace corvane
