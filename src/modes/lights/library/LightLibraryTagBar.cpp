/*
 * Lays out and draws the tag filter as rows of chips and toggles a tag's selection on click. Each
 * group that has tags in use gets a caption followed by those tags. The static layoutChips turns a
 * collection and a width into chip rectangles. resized, setCollection and getHeightForWidth store
 * that result in chips, which getChipAt, the mouse handlers and paint then index by position.
 * hoveredChip is an index into that vector, so resized and setCollection reset it whenever they
 * lay the chips out again.
 */
#include "modes/lights/library/LightLibraryTagBar.h"

#include "model/LightEffectCollection.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

#include <cmath>

namespace corvane
{

namespace
{
    // Rows sit 24 px apart, which leaves 4 px between a 20 px chip and the row below it.
    constexpr int chipHeight = 20;
    constexpr int rowPitch = 24;
    constexpr int chipGap = 4;

    juce::Font captionFont() { return makeUiFont (4, 10.5f); }
    juce::Font chipFont()    { return makeUiFont (5, 11.5f); }
}

LightLibraryTagBar::LightLibraryTagBar() = default;

std::vector<LightLibraryTagBar::TagChip> LightLibraryTagBar::layoutChips (const LightEffectCollection* source, int width)
{
    std::vector<TagChip> laid;

    // With no collection or no width there are no chips, and getHeightForWidth then returns 0.
    if (source == nullptr || width <= 0)
        return laid;

    int x = 0, y = 0;

    for (const auto& group : source->tagGroups)
    {
        juce::Array<const LightTag*> used;
        for (const auto& tag : group.tags)
            if (source->isTagInUse (tag.tagId))
                used.add (&tag);

        // A group with no tag in use gets no caption either.
        if (used.isEmpty())
            continue;

        // Every group after the first starts on a new row.
        if (! laid.empty())
        {
            x = 0;
            y += rowPitch;
        }

        // The caption is 2 px wider than its text. The next chip starts from its right edge, after
        // the usual gap, or wraps to the next row if it does not fit.
        const int captionWidth = (int) std::ceil (getTextWidth (captionFont(), group.groupName)) + 2;
        laid.push_back ({ juce::Uuid::null(), group.groupName, true, { 0, y, juce::jmin (width, captionWidth), chipHeight } });
        x = captionWidth;

        for (const auto* tag : used)
        {
            // A tag chip is its text plus 8 px on each side, the same padding that paint trims
            // before drawing the text.
            const int w = (int) std::ceil (getTextWidth (chipFont(), tag->tagName)) + 16;

            // For example, with a width of 200 and x at 114, a 100 px chip gives 114 + 4 + 100 =
            // 218 > 200, so it moves to x 0 on the next row. A 60 px chip after a 50 px caption
            // gives 114, so it fits and lands at 54. A chip at x 0 never wraps, and one wider than
            // the row is clamped to the width.
            if (x > 0)
            {
                if (x + chipGap + w > width)
                {
                    x = 0;
                    y += rowPitch;
                }
                else
                {
                    x += chipGap;
                }
            }

            laid.push_back ({ tag->tagId, tag->tagName, false, { x, y, juce::jmin (width, w), chipHeight } });
            x += w;
        }
    }

    return laid;
}

void LightLibraryTagBar::setCollection (LightEffectCollection* newCollection)
{
    collection = newCollection;

    // Drops chosen tags that no group still holds or no effect still uses, so no chosen tag is
    // left without a chip to clear it.
    juce::Array<juce::Uuid> kept;
    if (collection != nullptr)
        for (const auto& id : selectedTags)
            if (collection->findGroupOfTag (id) != nullptr && collection->isTagInUse (id))
                kept.add (id);

    selectedTags = kept;
    hoveredChip = -1;
    chips = layoutChips (collection, getWidth());
    repaint();
}

void LightLibraryTagBar::clearSelection()
{
    selectedTags.clear();
    repaint();
}

int LightLibraryTagBar::getHeightForWidth (int width)
{
    // Keeps the layout for this width, so hit tests and paint use it until the next layout.
    chips = layoutChips (collection, width);
    return chips.empty() ? 0 : chips.back().bounds.getBottom();
}

int LightLibraryTagBar::getChipAt (juce::Point<int> position) const
{
    // Captions are skipped, so any index returned here belongs to a chip with a real tag id.
    for (size_t i = 0; i < chips.size(); ++i)
        if (! chips[i].isGroupCaption && chips[i].bounds.contains (position))
            return (int) i;

    return -1;
}

void LightLibraryTagBar::resized()
{
    chips = layoutChips (collection, getWidth());
    hoveredChip = -1;
}

void LightLibraryTagBar::mouseMove (const juce::MouseEvent& e)
{
    const int chip = getChipAt (e.getPosition());
    if (chip != hoveredChip)
    {
        hoveredChip = chip;
        repaint();
    }
}

void LightLibraryTagBar::mouseExit (const juce::MouseEvent&)
{
    if (hoveredChip != -1)
    {
        hoveredChip = -1;
        repaint();
    }
}

void LightLibraryTagBar::mouseUp (const juce::MouseEvent& e)
{
    const int chip = getChipAt (e.getPosition());
    if (chip < 0)
        return;

    const auto id = chips[(size_t) chip].tagId;

    if (selectedTags.contains (id))
        selectedTags.removeFirstMatchingValue (id);
    else
        selectedTags.add (id);

    repaint();

    if (onChange)
        onChange();
}

void LightLibraryTagBar::paint (juce::Graphics& g)
{
    for (size_t i = 0; i < chips.size(); ++i)
    {
        const auto& chip = chips[i];

        if (chip.isGroupCaption)
        {
            g.setColour (Theme::mutedText);
            g.setFont (captionFont());
            g.drawText (chip.text, chip.bounds, juce::Justification::centredLeft, true);
            continue;
        }

        auto fill = Theme::insetBackground, outline = Theme::border, text = Theme::mutedText;

        // The selected look takes precedence over the hover look.
        if (selectedTags.contains (chip.tagId))
        {
            fill = Theme::accent.withAlpha ((juce::uint8) 0x2e);
            outline = Theme::accent.withAlpha ((juce::uint8) 0x8c);
            text = Theme::accent;
        }
        else if ((int) i == hoveredChip)
        {
            outline = Theme::text.withAlpha ((juce::uint8) 0x80);
            text = Theme::text;
        }

        // The shape is inset by half a pixel so the 1 px outline stays inside the chip bounds. A
        // radius of 10 on a 20 px chip makes both ends fully round.
        const auto b = chip.bounds.toFloat();
        const juce::Rectangle<float> shape (b.getX() + 0.5f, b.getY() + 0.5f,
                                            juce::jmax (0.0f, b.getWidth() - 1.0f), juce::jmax (0.0f, b.getHeight() - 1.0f));
        g.setColour (fill);
        g.fillRoundedRectangle (shape, 10.0f);
        g.setColour (outline);
        g.drawRoundedRectangle (shape, 10.0f, 1.0f);

        g.setColour (text);
        g.setFont (chipFont());
        g.drawText (chip.text, chip.bounds.withTrimmedLeft (8).withTrimmedRight (8), juce::Justification::centred, true);
    }
}

} // namespace corvane
