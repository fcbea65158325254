/*
 * Draws the window's top menu bar and the dropdown and toast it shows. resized lays the menu
 * titles out left to right, and the mouse handlers either run an action menu's callback or open
 * one shared DropdownPanel for a list menu. The panel sits in the nearest scaled-content ancestor
 * and keeps a pointer to the open menu's item vector, which setMenuItems refreshes when that
 * menu's items are replaced. While a list is open, a 100 ms timer closes it once the mouse is
 * outside both the bar and the panel. SavedToast shows a short message that holds, then fades out
 * on its own 16 ms timer.
 */
#include "app/mainwindow/CorvaneTopBar.h"

#include "app/startup/AppWindows.h"

#include "ui/Theme.h"
#include "ui/Typography.h"

namespace corvane
{

namespace
{
    constexpr int panelMargin = CorvaneTopBar::DropdownPanel::margin;

    // Used only by resized to measure how wide each title is.
    juce::Font titleFont() { return juce::Font (juce::Font::getDefaultSansSerifFontName(), 14.0f, juce::Font::bold); }

    // The menus open inside the window's scaled content, so that they scale with it.
    juce::Component* findDropdownHost (juce::Component& bar)
    {
        // The nearest UIScaledContent ancestor wins; if the bar has none, the panel goes on the
        // top-level component instead.
        for (auto* c = bar.getParentComponent(); c != nullptr; c = c->getParentComponent())
            if (dynamic_cast<UIScaledContent*> (c) != nullptr)
                return c;

        return bar.getTopLevelComponent();
    }
}

//==============================================================================
CorvaneTopBar::DropdownPanel::DropdownPanel (CorvaneTopBar& o) : owner (o)
{
    setAlwaysOnTop (true);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false); // the items act on the focused view's selection
}

// An empty list still gets 42 px so "(empty)" has room. Otherwise it is 12 px of padding plus each
// row's height, so two items and one separator give 12 + 2 * rowHeight + separatorHeight.
int CorvaneTopBar::DropdownPanel::getListHeight (const std::vector<MenuItem>& items)
{
    if (items.empty())
        return 42;

    int h = 12;

    for (auto& item : items)
        h += item.isSeparator ? separatorHeight : rowHeight;

    return h;
}

// Only the pointer is kept, so the vector must outlive the panel's use of it. The hover is reset
// because the old index may no longer match a row.
void CorvaneTopBar::DropdownPanel::setItems (const std::vector<MenuItem>* newItems)
{
    items = newItems;
    hoverIndex = -1;
    repaint();
}

// Adds up row heights from firstRow to find the row under y. Separators and any y above or below
// the list give -1, so they can't be hovered or clicked.
int CorvaneTopBar::DropdownPanel::getItemIndexAt (int y) const
{
    if (items == nullptr)
        return -1;

    int top = firstRow;

    for (size_t i = 0; i < items->size(); ++i)
    {
        const auto& item = (*items)[i];
        const auto h = item.isSeparator ? separatorHeight : rowHeight;

        if (y >= top && y < top + h)
            return item.isSeparator ? -1 : (int) i;

        top += h;
    }

    return -1;
}

// Only the inner box accepts the mouse, so clicks on the 21 px shadow margin pass through. With a
// width of 300, x from 21 to 278 hits. Below 43 px the size is taken as 21, which makes the range
// empty.
bool CorvaneTopBar::DropdownPanel::hitTest (int x, int y)
{
    const auto w = getWidth() < 43 ? 21 : getWidth();
    const auto h = getHeight() < 43 ? 21 : getHeight();
    return x > 20 && x < w - 21 && y > 20 && y < h - 21;
}

void CorvaneTopBar::DropdownPanel::mouseMove (const juce::MouseEvent& e)
{
    const auto index = getItemIndexAt (e.y);

    if (index != hoverIndex)
    {
        hoverIndex = index;
        repaint();
    }
}

void CorvaneTopBar::DropdownPanel::mouseExit (const juce::MouseEvent&)
{
    hoverIndex = -1;
    repaint();
}

void CorvaneTopBar::DropdownPanel::mouseUp (const juce::MouseEvent& e)
{
    // A -1 index from a separator or the margin fails the range check below.
    const auto index = getItemIndexAt (e.y);

    if (items == nullptr || ! juce::isPositiveAndBelow (index, (int) items->size()))
        return;

    const auto& item = (*items)[(size_t) index];

    if (! item.canRun())
        return;

    // Closing may replace the item list; run a copy of the click afterwards.
    auto click = item.onClick;
    owner.closeDropdown();
    click();
}

void CorvaneTopBar::DropdownPanel::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    // Each side is inset by 21 px, which is the shadow's 16 px radius plus its 5 px drop.
    const juce::Rectangle<int> box (21, 21, juce::jmax (w - 42, 0), juce::jmax (h - 42, 0));

    {
        juce::Path p;
        p.addRoundedRectangle (box.toFloat(), 8.0f);
        juce::DropShadow (Theme::dropdownPanel::shade, 16, { 0, 5 }).drawForPath (g, p);
    }

    g.setColour (Theme::dropdownPanel::background);
    g.fillRoundedRectangle (box.toFloat(), 8.0f);
    g.setColour (Theme::dropdownPanel::outline);
    // The half-pixel offset and one pixel less in size keep the 1 px stroke on whole pixels just
    // inside the filled box.
    g.drawRoundedRectangle (21.5f, 21.5f, (float) juce::jmax (w - 43, 0), (float) juce::jmax (h - 43, 0), 8.0f, 1.0f);

    g.setFont (makeUiFont (2, 14.0f));

    if (items == nullptr || items->empty())
    {
        g.setColour (Theme::dropdownPanel::mutedText);
        g.drawText ("(empty)", box, juce::Justification::centred, false);
        return;
    }

    int y = firstRow;

    for (size_t i = 0; i < items->size(); ++i)
    {
        const auto& item = (*items)[i];

        if (item.isSeparator)
        {
            g.setColour (Theme::dropdownPanel::separator);
            g.fillRect (31.0f, (float) y + 5.5f, (float) (w - 62), 1.0f);
            y += separatorHeight;
            continue;
        }

        // Rows with no click handler, or whose check returns false, draw muted and get no hover
        // highlight.
        const auto enabled = item.onClick != nullptr && (item.isEnabled == nullptr || item.isEnabled());

        if (enabled && (int) i == hoverIndex)
        {
            g.setColour (Theme::border);
            g.fillRoundedRectangle (27.0f, (float) y, (float) (w - 54), (float) rowHeight, 5.0f);
        }

        // The label and shortcut share this rectangle: the label is drawn left-aligned and the
        // shortcut right-aligned over it.
        const juce::Rectangle<int> textArea (35, y, juce::jmax (w - 70, 0), rowHeight);
        g.setColour (enabled ? Theme::dropdownPanel::text : Theme::dropdownPanel::mutedText);
        g.drawText (item.label, textArea, juce::Justification::centredLeft, true);

        if (item.shortcut.isNotEmpty())
        {
            g.setColour (Theme::dropdownPanel::shortcutText);
            g.drawText (item.shortcut, textArea, juce::Justification::centredRight, true);
        }

        y += rowHeight;
    }
}

//==============================================================================
CorvaneTopBar::SavedToast::SavedToast()
{
    // The toast never takes the mouse and stays hidden until showSavedToast.
    setInterceptsMouseClicks (false, false);
    setVisible (false);
}

void CorvaneTopBar::SavedToast::layout()
{
    auto* parent = getParentComponent();

    if (parent == nullptr || text.isEmpty())
        return;

    // The toast is the text width plus 24 px, placed 10 px from the parent's right edge and
    // centred vertically. With an 800 px parent and 100 px of text, it is 124 px wide at x = 666.
    const auto w = (int) getTextWidth (makeUiFont (3, 12.0f), text) + 24;
    setBounds (parent->getWidth() - w - 10, (parent->getHeight() - 23) / 2, w, 22);
}

// Each 16 ms tick first spends holdMs, which is about 88 ticks from 1400, and then fades. Alpha
// falls linearly as fadeMs / 450, so at fadeMs 225 it is 0.5, and the toast hides once fadeMs
// reaches zero.
void CorvaneTopBar::SavedToast::timerCallback()
{
    if (holdMs > 0)
    {
        holdMs -= 16;
        return;
    }

    fadeMs -= 16;
    alpha = juce::jmax ((float) fadeMs / 450.0f, 0.0f);
    repaint();

    if (fadeMs <= 0)
    {
        stopTimer();
        setVisible (false);
    }
}

void CorvaneTopBar::SavedToast::paint (juce::Graphics& g)
{
    // Scales each colour's own alpha, so theme colours that are already translucent fade in
    // proportion.
    auto faded = [this] (juce::Colour c)
    {
        return c.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (c.getAlpha() * alpha)));
    };

    const auto bounds = getLocalBounds().toFloat();
    g.setColour (faded (Theme::darkGreen));
    g.fillRoundedRectangle (bounds, 6.0f);
    g.setColour (faded (Theme::green));
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (bounds.getWidth() - 1.0f, 0.0f),
                            juce::jmax (bounds.getHeight() - 1.0f, 0.0f), 6.0f, 1.0f);
    g.setColour (faded (Theme::fixed::savedToastText));
    g.setFont (makeUiFont (3, 12.0f));
    g.drawText (text, getLocalBounds(), juce::Justification::centred, true);
}

//==============================================================================
CorvaneTopBar::CorvaneTopBar()
{
    // A click here would hand the focus to the window: the Edit items act on the focused view.
    setMouseClickGrabsKeyboardFocus (false);

    // The order pushed here is the bar's order. File and Edit start empty and are filled later
    // through setMenuItems by title.
    menus.push_back ({ "File", false, {}, {}, {} });
    menus.push_back ({ "Edit", false, {}, {}, {} });

    // Project and Settings are actions: a click runs onClick instead of opening a list.
    Menu project { "Project", true, {}, {}, {} };
    project.onClick = [this] { if (onOpenProjectSettings) onOpenProjectSettings(); };
    menus.push_back (std::move (project));

    Menu launchpad { "Launchpad", false, {}, {}, {} };
    // The callbacks are checked when clicked, so they can be set after construction.
    launchpad.items.push_back ({ "Configure Launchpad", {}, [this] { if (onConfigureLaunchpad) onConfigureLaunchpad(); }, {}, false });
    launchpad.items.push_back ({ "Refresh Devices", {}, [this] { if (onRefreshDevices) onRefreshDevices(); }, {}, false });
    menus.push_back (std::move (launchpad));

    Menu settings { "Settings", true, {}, {}, {} };
    settings.onClick = [this] { if (onOpenSettings) onOpenSettings(); };
    menus.push_back (std::move (settings));

    toast = std::make_unique<SavedToast>();
    addChildComponent (toast.get());
}

CorvaneTopBar::~CorvaneTopBar()
{
    // Stops the close poll, then takes the panel off its host, which is not this component.
    stopTimer();

    if (dropdown != nullptr)
        if (auto* parent = dropdown->getParentComponent())
            parent->removeChildComponent (dropdown.get());

    dropdown.reset();
    toast.reset();
}

// Matches on the label and ignores unknown titles; with duplicate titles, only the first is
// updated. If this menu is open, the panel is told again so its hover resets and it repaints.
void CorvaneTopBar::setMenuItems (const juce::String& title, std::vector<MenuItem> items)
{
    for (size_t i = 0; i < menus.size(); ++i)
    {
        if (menus[i].label == title)
        {
            menus[i].items = std::move (items);

            if ((int) i == openIndex && dropdown != nullptr)
                dropdown->setItems (&menus[i].items);

            return;
        }
    }
}

void CorvaneTopBar::openDropdown (int i)
{
    // Does nothing if the menu is already open, the index is out of range, or the bar has no
    // parent yet.
    if (i == openIndex || ! juce::isPositiveAndBelow (i, (int) menus.size()))
        return;

    if (getParentComponent() == nullptr)
        return;

    auto* host = findDropdownHost (*this);

    // The panel is created once, then moved to whichever host is current.
    if (dropdown == nullptr)
        dropdown = std::make_unique<DropdownPanel> (*this);

    if (dropdown->getParentComponent() != host)
        host->addChildComponent (dropdown.get());

    openIndex = i;
    const auto& menu = menus[(size_t) i];
    dropdown->setItems (&menu.items);

    const auto listHeight = DropdownPanel::getListHeight (menu.items);
    const auto anchor = host->getLocalPoint (this, juce::Point<int> (menu.bounds.getX(), menu.bounds.getBottom()));
    // The anchor is the title's bottom-left corner in host coordinates. It is shifted by the
    // margin so the visible box, not its shadow, lines up under the title.
    dropdown->setBounds (anchor.x - panelMargin, anchor.y - 17, DropdownPanel::width, listHeight + 2 * panelMargin);

    dropdown->setVisible (true);
    dropdown->toFront (false);
    // This timer polls the mouse (see timerCallback), since the panel itself never closes the
    // menu.
    startTimer (100);
    repaint();
}

void CorvaneTopBar::closeDropdown()
{
    // The panel is only hidden, not destroyed, so it can be reused next time.
    if (openIndex == -1)
        return;

    openIndex = -1;

    if (dropdown != nullptr)
        dropdown->setVisible (false);

    stopTimer();
    repaint();
}

void CorvaneTopBar::showSavedToast()
{
    toast->text = "Saved project!";
    toast->alpha = 1.0f;
    toast->holdMs = 1400;
    toast->fadeMs = 450;
    toast->layout();
    toast->setVisible (true);
    toast->toFront (false);
    toast->startTimer (16);
    toast->repaint();
}

void CorvaneTopBar::paint (juce::Graphics& g)
{
    g.fillAll (Theme::topBar::background);
    g.setFont (makeUiFont (3, 14.0f));

    for (size_t i = 0; i < menus.size(); ++i)
    {
        const auto& menu = menus[i];
        // The open menu gets the border colour and a merely hovered one the raised colour; both
        // draw their text white.
        const auto lit = (int) i == openIndex || (int) i == hoverIndex;

        if (lit)
        {
            const auto b = menu.bounds;
            g.setColour ((int) i == openIndex ? Theme::border : Theme::raisedBackground);
            g.fillRoundedRectangle ((float) b.getX() + 3.0f, (float) b.getY() + 4.0f,
                                    (float) juce::jmax (b.getWidth() - 6, 0), (float) juce::jmax (b.getHeight() - 8, 0), 5.0f);
        }

        g.setColour (lit ? Theme::white : Theme::topBar::text);
        g.drawText (menu.label, menu.bounds, juce::Justification::centred, true);
    }

    g.setColour (Theme::topBar::outline);
    g.fillRect (0, getHeight() - 1, getWidth(), 1);
}

void CorvaneTopBar::resized()
{
    const auto font = titleFont();
    // Titles start at x = 6, and each one is its text width plus 28 px wide. A 30 px title spans 6
    // to 64, and the next starts at 64.
    int x = 6;

    for (auto& menu : menus)
    {
        const auto w = (int) getTextWidth (font, menu.label) + 28;
        menu.bounds = { x, 0, w, getHeight() };
        x += w;
    }

    // Only a visible toast needs moving; showSavedToast lays it out anyway before showing it.
    if (toast->isVisible())
        toast->layout();
}

int CorvaneTopBar::menuIndexAt (juce::Point<int> position) const
{
    for (size_t i = 0; i < menus.size(); ++i)
        if (menus[i].bounds.contains (position))
            return (int) i;

    return -1;
}

void CorvaneTopBar::mouseMove (const juce::MouseEvent& e)
{
    const auto i = menuIndexAt (e.getPosition());

    if (i == hoverIndex)
        return;

    hoverIndex = i;

    // Hovering a list title opens it at once, so sliding along the bar switches menus. Hovering an
    // action title closes any open list, and leaving the titles leaves the list to the timer.
    if (i >= 0)
    {
        if (menus[(size_t) i].isAction)
            closeDropdown();
        else
            openDropdown (i);
    }

    repaint();
}

void CorvaneTopBar::mouseExit (const juce::MouseEvent&)
{
    hoverIndex = -1;
    repaint();
}

void CorvaneTopBar::mouseDown (const juce::MouseEvent& e)
{
    const auto i = menuIndexAt (e.getPosition());

    if (i < 0)
        return;

    auto& menu = menus[(size_t) i];

    // Clicking the title that is already open changes nothing, because openDropdown ignores the
    // open index.
    if (! menu.isAction)
        openDropdown (i);
    else if (menu.onClick)
        menu.onClick();
}

void CorvaneTopBar::timerCallback()
{
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
    const auto inBar = getScreenBounds().contains (mouse);
    // Uses screen coordinates because the panel lives in another component. Its bounds include the
    // shadow margin, so the mouse may cross the margin without closing the menu.
    const auto inPanel = dropdown != nullptr && dropdown->isVisible() && dropdown->getScreenBounds().contains (mouse);

    if (! inBar && ! inPanel)
        closeDropdown();
}

} // namespace corvane
