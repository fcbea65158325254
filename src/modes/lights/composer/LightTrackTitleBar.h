#pragma once
#include "model/PaletteSlot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace corvane
{
class LightEffect;

/** The bar above the composer: the open effect's duration (or the synced clip's length) at the
    left, its palette strip at the right, and in the middle either its name or, inside
    sub-effects, a breadcrumb of the chain of effects opened (back button, thumbnails, names,
    an ellipsis for what does not fit, and a "SUB-EFFECT" or "LIBRARY EFFECT" badge). */
class LightTrackTitleBar : public juce::Component,
                           public juce::TooltipClient
{
public:
    struct BreadcrumbEntry
    {
        int chainIndex = 0;
        juce::Rectangle<int> box, well, textBox;
    };

    LightTrackTitleBar();
    ~LightTrackTitleBar() override;

    std::function<void (const juce::Array<PaletteSlot>&)> onPaletteEditFinished;
    std::function<void()> onPaletteChanged;
    std::function<void()> onShowSyncedClip;
    std::function<void (int)> onOpenChainEntry;
    std::function<void()> onBack;

    /** The effect alone as the chain; gives it to the palette strip when it changed. */
    void setEffect (LightEffect* effect);
    LightEffect* getEffect() const noexcept { return effect; }

    /** Replaces the chain (outermost first, the open effect last), clears the hover state and
        lays the breadcrumb out again. */
    void setChain (std::vector<LightEffect*> newChain);

    /** After the effect or the library changed: the strip's slots, the thumbnails, the layout. */
    void refresh();
    void updateThumbnails();
    void layoutBreadcrumbs();

    /** The page's palette strip (a ColorPalette): made compact, without selection, its edit
        callbacks forwarded to this bar's; the bar owns it and hands it the effect. */
    template <typename Strip>
    void setPaletteStrip (std::unique_ptr<Strip> strip)
    {
        auto* raw = strip.get();
        raw->makeCompact();
        raw->disableSelection();
        raw->onPaletteEdited = [this] (const juce::Array<PaletteSlot>& before)
        {
            if (onPaletteEditFinished)
                onPaletteEditFinished (before);
        };
        raw->onPaletteChanged = [this]
        {
            if (onPaletteChanged)
                onPaletteChanged();
        };
        installPaletteStrip (std::move (strip), [raw] (LightEffect* e) { raw->setEffect (e); },
                             [raw] { raw->rebuildSlots(); });
    }

    void installPaletteStrip (std::unique_ptr<juce::Component> strip, std::function<void (LightEffect*)> setStripEffect,
                              std::function<void()> rebuildStripSlots);
    juce::Component* getPaletteStrip() const noexcept { return paletteStrip.get(); }

    /** The entry under a point, never the open effect; -1 for none. */
    int entryAt (juce::Point<int> position) const;
    juce::String getDurationText() const;
    juce::String getBadgeText() const;

    std::vector<LightEffect*> chain;
    std::vector<juce::Image> thumbnails;
    std::vector<BreadcrumbEntry> entries;
    std::vector<juce::Rectangle<int>> separators;
    juce::Rectangle<int> backBox, badgeBox, ellipsisBox;
    int hoveredIndex = -1;
    bool backHovered = false;
    std::optional<double> syncedClipLength;
    juce::Rectangle<int> durationBox, nameBox, breadcrumbBox;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    juce::String getTooltip() override;
    juce::String tooltipAt (juce::Point<int> position) const;

private:
    bool hasChain() const noexcept { return chain.size() >= 2; }
    void paintBreadcrumb (juce::Graphics& g);

    LightEffect* effect = nullptr;
    std::unique_ptr<juce::Component> paletteStrip;
    std::function<void (LightEffect*)> stripSetEffect;
    std::function<void()> stripRebuild;
};
} // namespace corvane
