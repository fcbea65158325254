/*
 * Shows a call-out list of labelled actions and draws the "Relative" badge. The items move into a
 * shared vector; clicking a row only records its action, and the Content destructor fires onClosed
 * once, which runs the caller's onClosed and then posts the recorded action to the message loop.
 */
#include "modes/lights/LightLibraryMenu.h"

#include "ui/LookAndFeels.h"
#include "ui/Typography.h"

#include <cmath>
#include <memory>

namespace corvane
{

namespace
{
    const juce::Colour deepBackground { 0xff15171c };
    const juce::Colour badgeRed { 0xffe86b6b };
    const juce::String relativeText { "Relative" };

    juce::Colour brightenedRed()
    {
        // Each channel keeps 1/1.45 of its gap below 255; for example 0xe8 = 232 gives 255 - 23 /
        // 1.45, which rounds to 239.
        auto lift = [] (juce::uint8 c) { return (juce::uint8) juce::roundToInt (255.0 - (255.0 - c) / 1.45); };
        return juce::Colour (lift (badgeRed.getRed()), lift (badgeRed.getGreen()), lift (badgeRed.getBlue()));
    }
}

LightLibraryMenu::Content::~Content()
{
    // onClosed is moved out before it is called, so it runs at most once.
    if (auto closed = std::move (onClosed))
        closed();
}

void LightLibraryMenu::show (std::vector<Item> items, juce::Rectangle<int> screenArea, std::function<void()> onClosed)
{
    if (items.empty())
        return;

    auto shared = std::make_shared<std::vector<Item>> (std::move (items));

    juce::StringArray labels;
    for (auto& item : *shared)
        labels.add (item.label);

    // The chosen action is posted once the menu has gone, not when the row is clicked: the box
    // closes on a later turn, and until then it holds the keyboard focus that an action such as
    // Rename gives to a field.
    auto chosen = std::make_shared<std::function<void()>>();

    auto chooser = [shared, chosen] (int index)
    {
        // Out-of-range indices record nothing, so the menu closes without an action.
        if (index >= 0 && (size_t) index < shared->size())
            *chosen = (*shared)[(size_t) index].action;
    };

    auto content = std::make_unique<Content> (labels, juce::StringArray(), -1, screenArea.getWidth(), std::move (chooser));
    content->onClosed = [chosen, onClosed = std::move (onClosed)]
    {
        if (onClosed)
            onClosed();

        // Moving the action out posts it at most once, after the caller's onClosed.
        if (auto action = std::move (*chosen))
            juce::MessageManager::callAsync (std::move (action));
    };

    auto& box = juce::CallOutBox::launchAsynchronously (std::move (content), screenArea, nullptr);
    box.setLookAndFeel (&CorvaneCallOutLookAndFeel::getShared());
}

int getRelativeBadgeWidth (float fontHeight)
{
    auto font = makeUiFont (4, fontHeight);
    // 12 px of padding is added around the text width, which is rounded up.
    return (int) std::ceil (getTextWidth (font, relativeText)) + 12;
}

void drawRelativeBadge (juce::Graphics& g, juce::Rectangle<int> box, bool highlighted, float fontHeight)
{
    auto area = box.toFloat();

    if (highlighted)
    {
        // A highlighted row gets a dark backing, so the translucent red tint still reads on it.
        g.setColour (deepBackground.withAlpha ((juce::uint8) 0xeb));
        g.fillRoundedRectangle (area, 3.0f);
    }

    g.setColour (badgeRed.withAlpha ((juce::uint8) 0x38));
    g.fillRoundedRectangle (area, 3.0f);
    g.setColour (badgeRed.withAlpha ((juce::uint8) 0xb2));
    // The outline is inset half a pixel so its 1 px stroke falls inside the box.
    g.drawRoundedRectangle (area.reduced (0.5f), 3.0f, 1.0f);

    g.setColour (brightenedRed());
    g.setFont (makeUiFont (4, fontHeight));
    g.drawText (relativeText, box, juce::Justification::centred, false);
}

} // namespace corvane
