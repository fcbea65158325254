/*
 * FloatingPanel is the base for popups held one at a time in a static holder. Most closes are
 * posted through the message loop rather than done at once. After its first message-loop turn,
 * each panel listens to mouse events from the whole desktop. A press outside it sets
 * pressedOutside, and the matching release then posts a close. showFloatingPanel picks a host
 * component, deletes the previously open panel, places the new one beside the anchor area and
 * hands it to the holder. The free draw functions paint shared heading, label and title styles for
 * panel content.
 */
#include "ui/FloatingPanel.h"

#include "ui/Theme.h"
#include "ui/Typography.h"

namespace corvane
{

FloatingPanel::FloatingPanel()
{
    setWantsKeyboardFocus (true);

    // Listen to the whole desktop only from the next turn on, so the click that opened the panel
    // never counts as a click outside it.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<FloatingPanel> (this)]
    {
        if (auto* panel = safe.getComponent())
        {
            juce::Desktop::getInstance().addGlobalMouseListener (panel);
            panel->listeningGlobally = true;
        }
    });
}

FloatingPanel::~FloatingPanel()
{
    // The global listener may not be registered yet if the panel dies before the posted call runs,
    // hence the flag.
    if (listeningGlobally)
        juce::Desktop::getInstance().removeGlobalMouseListener (this);

    anchor = nullptr;
}

std::unique_ptr<FloatingPanel>& FloatingPanel::getOpenPanelHolder()
{
    static std::unique_ptr<FloatingPanel> holder;
    return holder;
}

void FloatingPanel::requestClose()
{
    // The posted call resets whatever the holder owns at the time it runs, which may be a newer
    // panel than the one that asked.
    juce::MessageManager::callAsync ([] { getOpenPanelHolder().reset(); });
}

void FloatingPanel::closeAsync (FloatingPanel* panel)
{
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<FloatingPanel> (panel)]
    {
        auto& holder = getOpenPanelHolder();

        // The SafePointer guards against a panel already deleted, and the identity check keeps a
        // newer panel from being closed by a stale request.
        if (safe != nullptr && holder.get() == safe.getComponent())
            holder.reset();
    });
}

juce::CallOutBox* FloatingPanel::findEnclosingCallOutBox (juce::Component* component)
{
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (auto* box = dynamic_cast<juce::CallOutBox*> (c))
            return box;

    return nullptr;
}

void FloatingPanel::mouseMove (const juce::MouseEvent& e)
{
    // The global listener also delivers moves over other components, in their coordinates, so only
    // events on the panel itself update the close button's hover state.
    if (e.eventComponent != this)
        return;

    auto hovered = closeButtonArea.contains (e.getPosition());
    if (hovered != closeButtonHovered)
    {
        closeButtonHovered = hovered;
        repaint (closeButtonArea);
    }
}

void FloatingPanel::mouseExit (const juce::MouseEvent& e)
{
    if (e.eventComponent == this && closeButtonHovered)
    {
        closeButtonHovered = false;
        repaint (closeButtonArea);
    }
}

void FloatingPanel::mouseDown (const juce::MouseEvent& e)
{
    auto* target = e.eventComponent;

    // mouseDown arrives both as the panel's own event and through the desktop listener. Presses on
    // the panel or any of its children never count as outside.
    if (target != nullptr && (target == this || isParentOf (target)))
        return;

    if (ignoreOutsideClicks)
        return;

    // A press inside any call-out box, such as a dropdown list opened from this panel, does not
    // close it.
    if (target != nullptr && findEnclosingCallOutBox (target) != nullptr)
        return;

    pressedOutside = true;
}

void FloatingPanel::mouseUp (const juce::MouseEvent& e)
{
    // The close button is painted by the panel, not a child, so it is hit-tested here on release.
    if (e.eventComponent == this && closeButtonArea.contains (e.getPosition()))
    {
        requestClose();
        return;
    }

    // Closing waits for the release so the outside press completes before the panel is deleted.
    if (pressedOutside)
    {
        pressedOutside = false;
        requestClose();
    }
}

void FloatingPanel::parentHierarchyChanged()
{
    // Losing its parent posts a close so the holder releases the detached panel.
    if (getParentComponent() == nullptr)
        requestClose();
}

bool FloatingPanel::keyPressed (const juce::KeyPress& key)
{
    auto mods = key.getModifiers();

    // Escape is taken only without Shift, Ctrl or Alt, and is consumed. Other keys are returned
    // unhandled.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown()))
    {
        requestClose();
        return true;
    }

    return false;
}

void FloatingPanel::paint (juce::Graphics& g)
{
    // The panel's bounds include shadowMargin on every side for the drop shadow. The visible box
    // is the inset rectangle.
    auto content = juce::Rectangle<int> (shadowMargin, shadowMargin,
                                         juce::jmax (0, getWidth() - 2 * shadowMargin),
                                         juce::jmax (0, getHeight() - 2 * shadowMargin)).toFloat();

    juce::Path box;
    box.addRoundedRectangle (content, 10.0f);
    juce::DropShadow (Theme::black.withAlpha ((juce::uint8) 115), 20, { 0, 7 }).drawForPath (g, box);

    g.setColour (Theme::floatingPanel::background);
    g.fillPath (box);
    g.setColour (Theme::floatingPanel::outline);
    g.drawRoundedRectangle (content.getX() + 0.5f, content.getY() + 0.5f,
                            content.getWidth() - 1.0f, content.getHeight() - 1.0f, 10.0f, 1.0f);

    paintContent (g);

    if (closeButtonArea.getWidth() >= 1 && closeButtonArea.getHeight() >= 1)
    {
        auto area = closeButtonArea.toFloat();

        if (closeButtonHovered)
        {
            g.setColour (Theme::border);
            g.fillRoundedRectangle (area, 4.0f);
        }

        // The cross is inset by 5 px. For a 20 × 20 area it runs from (x + 5, y + 5) to (x + 15, y
        // + 15).
        auto x = area.getX() + 5.0f, y = area.getY() + 5.0f;
        auto dx = juce::jmax (0.0f, area.getWidth() - 10.0f), dy = juce::jmax (0.0f, area.getHeight() - 10.0f);
        g.setColour (closeButtonHovered ? Theme::white : Theme::floatingPanel::closeIcon);
        g.drawLine (x, y, x + dx, y + dy, 1.3f);
        g.drawLine (x, y + dy, x + dx, y, 1.3f);
    }
}

//==============================================================================
void showFloatingPanel (std::unique_ptr<FloatingPanel> panel, juce::Component& anchorComponent, juce::Rectangle<int> anchorArea)
{
    jassert (panel != nullptr);
    if (panel == nullptr)
        return;

    juce::Component* host = nullptr;

    // The first choice of host is the nearest drag-and-drop container above the anchor.
    for (auto* c = anchorComponent.getParentComponent(); c != nullptr && host == nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::DragAndDropContainer*> (c) != nullptr)
            host = c;

    if (host == nullptr)
    {
        host = &anchorComponent;

        // Otherwise the loop keeps overwriting host, ending at the outermost ancestor that is not
        // a ResizableWindow. If every ancestor is one, the anchor itself hosts the panel.
        for (auto* c = anchorComponent.getParentComponent(); c != nullptr; c = c->getParentComponent())
            if (dynamic_cast<juce::ResizableWindow*> (c) == nullptr)
                host = c;
    }

    // Opening one panel closes the other at once, so two are never shown together.
    auto& holder = FloatingPanel::getOpenPanelHolder();
    // The holder is emptied before the old panel is deleted, so during that destruction the holder
    // owns nothing.
    std::unique_ptr<FloatingPanel> previous (holder.release());
    previous.reset();

    auto contentWidth = panel->getContentWidth();
    auto contentHeight = panel->getContentHeight();
    constexpr int margin = FloatingPanel::shadowMargin;
    panel->setSize (contentWidth + 2 * margin, contentHeight + 2 * margin);

    auto area = host->getLocalArea (&anchorComponent, anchorArea);

    // Example with a host 800 wide, content 200 wide and an anchor area spanning 650 to 700: the
    // right side would need 906, so x becomes 650 − 206 = 444.
    auto x = area.getRight() + 6;
    if (host->getWidth() < x + contentWidth)
        x = area.getX() - contentWidth - 6;

    auto y = area.getY();
    // The clamps use the content size, not the margins, so the shadow may fall outside the host
    // while the box stays inside it.
    x = juce::jlimit (0, juce::jmax (0, host->getWidth() - contentWidth), x);
    y = juce::jlimit (0, juce::jmax (0, host->getHeight() - contentHeight), y);

    panel->setTopLeftPosition (x - margin, y - margin);
    host->addAndMakeVisible (*panel);
    panel->toFront (true);
    panel->grabKeyboardFocus();

    // Ownership passes to the holder only after the panel is parented and focused. From then on,
    // resetting the holder deletes it.
    panel->anchor = &anchorComponent;
    holder = std::move (panel);
}

//==============================================================================
void drawPanelSectionHeading (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area)
{
    auto font = makeUiFont (0, 10.5f);
    g.setFont (font);
    g.setColour (Theme::tealMuted);
    g.drawText (text, area, juce::Justification::centredLeft, false);

    // The rule starts 8 px after the measured text and is drawn only if room remains before the
    // right edge.
    auto ruleStart = (float) area.getX() + getTextWidth (font, text) + 8.0f;
    auto ruleEnd = (float) area.getRight();

    if (ruleEnd > ruleStart)
    {
        g.setColour (Theme::border.withAlpha ((juce::uint8) 115));
        g.fillRect (ruleStart, (float) area.getCentreY() - 0.5f, ruleEnd - ruleStart, 1.0f);
    }
}

void drawPanelRowLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area)
{
    g.setFont (makeUiFont (5, 12.5f));
    g.setColour (Theme::text);
    g.drawText (text, area, juce::Justification::centredLeft, false);
}

void drawPanelTitle (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title, const juce::String& subtitle,
                     juce::Colour titleColour, juce::Colour subtitleColour)
{
    if (title.isEmpty())
    {
        g.setFont (makeUiFont (5, 11.5f));
        g.setColour (subtitleColour);
        g.drawText (subtitle, area, juce::Justification::centredLeft, true);
        return;
    }

    // The title's 19 px row starts 17 px above the area's centre and the subtitle's 15 px row
    // starts 20 px below that. For a centre of 30, the title covers 13 to 32 and the subtitle 33
    // to 48.
    auto titleTop = area.getCentreY() - 17;
    g.setFont (makeUiFont (1, 14.5f));
    g.setColour (titleColour);
    g.drawText (title, area.getX(), titleTop, area.getWidth(), 19, juce::Justification::centredLeft, true);

    g.setFont (makeUiFont (5, 11.5f));
    g.setColour (subtitleColour);
    g.drawText (subtitle, area.getX(), titleTop + 20, area.getWidth(), 15, juce::Justification::centredLeft, true);
}

} // namespace corvane
