#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace corvane
{

class LightEffectCollection;

/** The library's tag filter: group by group, the tags that the shown collection's effects use,
    as chips; a click toggles a chip's tag among the chosen tags. */
class LightLibraryTagBar : public juce::Component
{
public:
    struct TagChip
    {
        juce::Uuid tagId { juce::Uuid::null() }; // all zero for a group caption
        juce::String text;
        bool isGroupCaption = false;
        juce::Rectangle<int> bounds;
    };

    LightLibraryTagBar();

    /** Called after a click changed the chosen tags. */
    std::function<void()> onChange;

    /** Keeps the chosen tags that the collection still has and uses; does not call onChange. */
    void setCollection (LightEffectCollection* collection);
    LightEffectCollection* getCollection() const noexcept { return collection; }

    juce::Array<juce::Uuid> getSelectedTags() const { return selectedTags; }
    void clearSelection();

    /** Lays the chips out for the width; the bottom of the last chip, or 0 without chips. */
    int getHeightForWidth (int width);
    /** The first tag chip (not a caption) containing the point, or -1. */
    int getChipAt (juce::Point<int> position) const;

    const std::vector<TagChip>& getChips() const noexcept { return chips; }
    int getHoveredChip() const noexcept { return hoveredChip; }

    /** The chips of a collection for a width. */
    static std::vector<TagChip> layoutChips (const LightEffectCollection* collection, int width);

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    LightEffectCollection* collection = nullptr;
    std::vector<TagChip> chips;
    juce::Array<juce::Uuid> selectedTags;
    int hoveredChip = -1;

    JUCE_DECLARE_NON_COPYABLE (LightLibraryTagBar)
};

} // namespace corvane
