/*
 * Builds a floating panel around one LightParameterModel with two sections, the parameter form and
 * the binding grid. It keeps them in step: after each commit or refresh the model's
 * onValuesChanged makes every section reload, and onTargetChanged closes the panel. resized stacks
 * a title row, a subtitle row and the sections, and paintContent draws the header plus a dashed
 * drop zone when a drag description is accepted. The drag callbacks highlight that zone, and a
 * drop inside it calls the placement target's onReplaceContent.
 */
#include "modes/lights/LightParameterPopup.h"

#include "modes/lights/LightBindings.h"
#include "modes/lights/LightParameterForm.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

namespace corvane
{

namespace
{
// Width of the drop zone; the title and, when there is a title, the subtitle give up this much
// width to it.
constexpr int replaceZoneWidth = 104;
}

LightParameterPopup::LightParameterPopup (std::unique_ptr<LightParameterTarget> target)
    : model (std::move (target))
{
    // Sections are laid out in the order added, so the form sits above the binding grid.
    addSection (std::make_unique<LightParameterForm> (model));
    addSection (std::make_unique<LightBindingGrid> (model));

    model.onValuesChanged = [this]
    {
        for (auto* section : sections)
            section->updateFromModel();

        repaint();
    };
    // The placements are gone: close on a later turn, not inside the notification.
    model.onTargetChanged = [this] { FloatingPanel::closeAsync (this); };
}

LightParameterPopup::~LightParameterPopup()
{
    // Sections hold a reference to the model, so they are destroyed first; then the callbacks
    // capturing this popup are cleared before the model member goes.
    sections.clear();
    model.onValuesChanged = nullptr;
    model.onTargetChanged = nullptr;
}

void LightParameterPopup::addSection (std::unique_ptr<LightParameterSection> section)
{
    // A section asking to stay open makes the panel ignore clicks outside it until it asks
    // otherwise.
    section->onKeepOpenChanged = [this] (bool keepOpen) { ignoreOutsideClicks = keepOpen; };
    addAndMakeVisible (*section);
    // The OwnedArray takes ownership here and deletes the section with the popup.
    sections.add (section.release());
}

int LightParameterPopup::getContentHeight() const
{
    // A fixed header allowance plus each section's preferred height; the form alone contributes
    // 298.
    int height = 65;
    for (auto* section : sections)
        height += section->getPreferredHeight();

    return height;
}

juce::String LightParameterPopup::getAcceptedDragDescription() const
{
    // getPlacementTarget is not const, so the cast only lets this const method read the
    // description.
    auto* placement = const_cast<LightParameterModel&> (model).getPlacementTarget();
    return placement != nullptr ? placement->acceptedDragDescription : juce::String();
}

void LightParameterPopup::resized()
{
    // Content width is the panel width less 70, leaving 35 pixels on each side; the height
    // available to rows is the panel height less 66, and take never hands out more than remains.
    const auto c = juce::jmax (juce::jmax (getWidth() - 40, 0) - 30, 0);
    auto left = juce::jmax (juce::jmax (getHeight() - 40, 0) - 26, 0);
    auto take = [&left] (int height) { const auto h = juce::jmin (height, left); left -= h; return h; };

    titleBox = { 35, 33, c, take (19) };
    // The 18-pixel close button sits at the right end of the title row, centred on its height.
    closeButtonArea = { 35 + c - 18, 33 + titleBox.getHeight() / 2 - 9, 18, 18 };
    subtitleBox = { 35, 52, c, take (14) };

    if (getAcceptedDragDescription().isNotEmpty())
    {
        // The zone sits at the right end of the subtitle row, and the title box shrinks to keep
        // clear of it.
        dropZone = { subtitleBox.getRight() - replaceZoneWidth, 52, replaceZoneWidth, 18 };
        titleBox.setWidth (juce::jmax (0, titleBox.getWidth() - replaceZoneWidth));
    }
    else
    {
        dropZone = {};
    }

    take (6);
    // Sections start below the title (33 + 19), the subtitle (14) and a 6-pixel gap, which is 72
    // when nothing was clipped.
    auto y = 72;

    for (auto* section : sections)
    {
        // A section gets its preferred height or whatever height is left, so sections past the
        // bottom get zero height.
        const auto h = take (section->getPreferredHeight());
        section->setBounds (35, y, c, h);
        y += h;
    }
}

void LightParameterPopup::paintContent (juce::Graphics& g)
{
    auto& target = model.getTarget();
    const auto hasTitle = target.title.isNotEmpty();

    if (hasTitle)
    {
        g.setColour (Theme::popupText::text);
        g.setFont (makeUiFont (1, 14.5f));
        // The right 18 pixels are kept clear for the close button.
        g.drawText (target.title, titleBox.withTrimmedRight (juce::jmin (18, titleBox.getWidth())),
                    juce::Justification::centredLeft, true);
    }

    // Without a title the subtitle moves up into the title box; with one it fills the subtitle
    // row, less the drop zone when there is one.
    auto subtitleArea = hasTitle ? (dropZone.isEmpty() ? subtitleBox
                                                       : subtitleBox.withWidth (juce::jmax (0, subtitleBox.getWidth() - replaceZoneWidth)))
                                 : titleBox.withTrimmedRight (juce::jmin (18, titleBox.getWidth()));
    g.setColour (Theme::popupText::mutedText);
    g.setFont (makeUiFont (5, 11.0f));
    g.drawText (target.subtitle, subtitleArea, juce::Justification::centredLeft, true);

    if (dropZone.isEmpty())
        return;

    const auto zone = dropZone.toFloat();

    if (dropHighlighted)
    {
        g.setColour (Theme::parameterPopup::selectedFill);
        g.fillRoundedRectangle (zone, 4.0f);
    }

    juce::Path outline;
    // Inset by half a pixel so the 1-pixel stroke falls on whole pixels; the outline is then cut
    // into 3-pixel dashes with 3-pixel gaps.
    outline.addRoundedRectangle (zone.getX() + 0.5f, zone.getY() + 0.5f, zone.getWidth() - 1.0f, zone.getHeight() - 1.0f, 4.0f);
    juce::Path dashed;
    const float dashes[] = { 3.0f, 3.0f };
    juce::PathStrokeType (1.0f).createDashedStroke (dashed, outline, dashes, 2);
    g.setColour (dropHighlighted ? Theme::parameterPopup::accent : Theme::parameterPopup::outline);
    g.fillPath (dashed);

    g.setColour (dropHighlighted ? Theme::white : Theme::parameterPopup::mutedText);
    g.setFont (makeUiFont (5, 10.0f));
    g.drawText ("drop to replace", dropZone, juce::Justification::centred, false);
}

void LightParameterPopup::setDropHighlighted (bool highlighted)
{
    // Repaints only the zone, and only on a change, because itemDragMove calls this on every move.
    if (dropHighlighted != highlighted)
    {
        dropHighlighted = highlighted;
        repaint (dropZone);
    }
}

bool LightParameterPopup::isInterestedInDragSource (const SourceDetails& details)
{
    const auto accepted = getAcceptedDragDescription();

    // An empty accepted description refuses every drag; otherwise the descriptions must match as
    // exact strings.
    if (accepted.isEmpty() || details.description.toString() != accepted)
        return false;

    // The release that ends a drag begun in the library must not count as a click outside.
    pressedOutside = false;
    return true;
}

void LightParameterPopup::itemDragEnter (const SourceDetails&)
{
    setDropHighlighted (true);
}

void LightParameterPopup::itemDragMove (const SourceDetails& details)
{
    // Entering highlights at once; moves then keep the highlight only while the pointer is inside
    // the zone.
    setDropHighlighted (dropZone.contains (details.localPosition));
}

void LightParameterPopup::itemDragExit (const SourceDetails&)
{
    setDropHighlighted (false);
}

void LightParameterPopup::itemDropped (const SourceDetails& details)
{
    setDropHighlighted (false);

    auto* placement = model.getPlacementTarget();
    // A drop anywhere else in the panel only clears the highlight.
    if (placement != nullptr && dropZone.contains (details.localPosition) && placement->onReplaceContent != nullptr)
        placement->onReplaceContent();
}

} // namespace corvane
