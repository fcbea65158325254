#pragma once

#include "modes/lights/LightParameterModel.h"
#include "modes/lights/LightParameterWidgets.h"
#include "ui/FloatingPanel.h"

#include <memory>

namespace corvane
{

/** The floating panel in which the selected light placements of the composer are edited: the
    parameter form and the palette bindings, under a header naming what is edited. Dropping an
    effect dragged from the library on its "drop to replace" zone replaces their content. */
class LightParameterPopup : public FloatingPanel,
                            public juce::DragAndDropTarget
{
public:
    explicit LightParameterPopup (std::unique_ptr<LightParameterTarget> target);
    ~LightParameterPopup() override;

    static constexpr int contentWidth = 366;

    LightParameterModel& getModel() noexcept { return model; }
    int getNumSections() const noexcept { return sections.size(); }
    LightParameterSection* getSection (int index) const noexcept { return sections[index]; }

    /** The drag description the drop zone takes; empty when the popup takes none. */
    juce::String getAcceptedDragDescription() const;

    juce::Rectangle<int> getTitleBox() const noexcept { return titleBox; }
    juce::Rectangle<int> getSubtitleBox() const noexcept { return subtitleBox; }
    juce::Rectangle<int> getDropZone() const noexcept { return dropZone; }
    juce::Rectangle<int> getCloseButtonArea() const noexcept { return closeButtonArea; }
    bool isDropHighlighted() const noexcept { return dropHighlighted; }
    bool isKeptOpen() const noexcept { return ignoreOutsideClicks; }

    int getContentWidth() const override { return contentWidth; }
    int getContentHeight() const override;
    void paintContent (juce::Graphics&) override;
    void resized() override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

private:
    void addSection (std::unique_ptr<LightParameterSection> section);
    void setDropHighlighted (bool highlighted);

    LightParameterModel model;
    juce::OwnedArray<LightParameterSection> sections;
    juce::Rectangle<int> titleBox, subtitleBox, dropZone;
    bool dropHighlighted = false;
};

} // namespace corvane
