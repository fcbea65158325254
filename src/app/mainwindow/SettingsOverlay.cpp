/*
 * Hosts the settings pages in an overlay that covers its parent. The constructor builds and owns
 * five pages, and showPage swaps the chosen one into a scrolling viewport. The box, header,
 * sidebar, tab and close-button rectangles are computed in resized and read by both paint and the
 * mouse handlers, so drawing and hit-testing use the same geometry. fitCurrentPage sizes the
 * current page to the viewport or to the height the page asks for, and pages trigger it through
 * onContentHeightChanged. A page gets pageHidden before it is swapped out or the overlay closes,
 * and refresh after it has been placed and sized.
 */
#include "app/mainwindow/SettingsOverlay.h"

#include "app/AppIcon.h"
#include "app/mainwindow/AboutSettingsPanel.h"
#include "app/settings/AudioSettingsPage.h"
#include "app/settings/KeyboardSettingsPage.h"
#include "app/settings/LaunchpadSettingsPage.h"
#include "app/settings/ProjectSettingsPage.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

namespace corvane
{

SettingsOverlay::SettingsOverlay (ProjectContext& project, LaunchpadDevice& device, CorvaneCommands& commands)
{
    // The pointer is taken before ownership moves into ownedPages; the page lives on the heap, so
    // the captured pointer stays valid while the overlay owns it.
    auto launchpad = std::make_unique<LaunchpadSettingsPanel> (device);
    refreshLaunchpadDevices = [page = launchpad.get()] { page->refresh(); };

    addPage (projectPage, "Project", std::make_unique<ProjectSettingsPanel> (project));
    addPage (launchpadPage, "Launchpad", std::move (launchpad));
    addPage (audioPage, "Audio", std::make_unique<AudioSettingsPanel>());
    addPage (keyboardPage, "Keyboard", std::make_unique<KeyboardSettingsPanel> (commands));
    // The order of these calls is the sidebar order, because tabs are built from pages by index.
    addPage (aboutPage, "About", std::make_unique<AboutSettingsPanel> (getAppIconImage (160)));

    viewport.setScrollBarsShown (true, false);
    addAndMakeVisible (viewport);

    // Wired after every page exists; the null check skips pages that are not built.
    for (auto& p : pages)
        if (p.page != nullptr)
            p.page->onContentHeightChanged = [this] { fitCurrentPage(); };

    setWantsKeyboardFocus (true);
    // The overlay starts hidden; close hides it again.
    setVisible (false);
}

SettingsOverlay::~SettingsOverlay()
{
    // The viewport only points at pages it does not own, so that link is dropped before any member
    // is destroyed.
    viewport.setViewedComponent (nullptr, false);
}

void SettingsOverlay::addPage (int id, const juce::String& name, std::unique_ptr<SettingsPanel> page)
{
    // pages keeps the raw pointer, or null, while ownedPages holds the only owning reference.
    pages.push_back ({ id, name, page.get() });

    if (page != nullptr)
        ownedPages.push_back (std::move (page));
}

SettingsPanel* SettingsOverlay::getPage (int pageId) const
{
    for (auto& p : pages)
        if (p.id == pageId)
            return p.page;

    return nullptr;
}

void SettingsOverlay::showPage (int id, bool force)
{
    // force re-runs the switch for the page already shown, which re-fits and refreshes it.
    if (! force && id == currentPageId)
        return;

    // The outgoing page is told before currentPageId changes, since getPage looks it up by that
    // id.
    if (auto* old = getPage (currentPageId))
        old->pageHidden();

    currentPageId = id;

    if (auto* page = getPage (id))
    {
        // false means the viewport does not own the page. The scroll position goes back to the
        // top, and the page is sized before refresh so refresh sees its final width.
        viewport.setViewedComponent (page, false);
        viewport.setViewPosition (0, 0);
        fitCurrentPage();
        page->refresh();
    }
    else
    {
        viewport.setViewedComponent (nullptr, false);
    }

    repaint();
}

void SettingsOverlay::close()
{
    if (auto* page = getPage (currentPageId))
        page->pageHidden();

    setVisible (false);

    if (onClose)
        onClose();
}

void SettingsOverlay::fitCurrentPage()
{
    auto* page = getPage (currentPageId);

    // fitting blocks re-entry: setSize leads to the page's resized and layoutContent, which may
    // call onContentHeightChanged and come back here. An unsized viewport is skipped as well.
    if (page == nullptr || fitting || viewport.getWidth() <= 0 || viewport.getHeight() <= 0)
        return;

    const juce::ScopedValueSetter<bool> guard (fitting, true);

    // Up to three passes, because giving room to the scroll bar narrows the page and can change
    // the height it needs. With a 572 x 486 viewport and a page needing 600, the page becomes 572
    // minus the bar thickness wide and at least 600 tall.
    for (int pass = 0; pass < 3; ++pass)
    {
        auto w = viewport.getWidth();
        auto h = viewport.getHeight();

        // A page that returns 0 never exceeds h, so it is sized exactly to the viewport.
        if (h < page->getContentHeight (w))
        {
            w -= viewport.getScrollBarThickness();
            h = juce::jmax (h, page->getContentHeight (w));
        }

        // The size is stable, so further passes would change nothing.
        if (page->getWidth() == w && page->getHeight() == h)
            break;

        page->setSize (w, h);
    }
}

void SettingsOverlay::resized()
{
    const auto W = getWidth();
    const auto H = getHeight();

    // The box is centred; in a 1280 x 800 window it sits at (260, 130).
    box = { (W - boxWidth) / 2, (H - boxHeight) / 2, boxWidth, boxHeight };
    header = { box.getX(), box.getY(), boxWidth, headerHeight };
    closeButton = { box.getX() + boxWidth - 42, box.getY() + 12, 30, 30 };
    sidebar = { box.getX(), box.getY() + headerHeight, sidebarWidth, boxHeight - headerHeight };
    content = { box.getX() + sidebarWidth, box.getY() + headerHeight, boxWidth - sidebarWidth, boxHeight - headerHeight };

    tabs.clear();

    for (size_t i = 0; i < pages.size(); ++i)
        tabs.push_back ({ { sidebar.getX(), sidebar.getY() + 10 + tabHeight * (int) i, sidebar.getWidth(), tabHeight }, pages[i].id });

    viewport.setBounds (content);
    fitCurrentPage();
}

void SettingsOverlay::paint (juce::Graphics& g)
{
    // Dims everything behind the box.
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 140));

    {
        juce::Path p;
        p.addRoundedRectangle (box.toFloat(), 12.0f);
        juce::DropShadow (juce::Colours::black.withAlpha ((juce::uint8) 153), 28, { 0, 10 }).drawForPath (g, p);
    }

    g.setColour (Theme::raisedBackground);
    g.fillRoundedRectangle (box.toFloat(), 12.0f);
    g.setColour (Theme::border);
    g.drawRoundedRectangle (box.toFloat().reduced (0.5f), 12.0f, 1.0f);

    g.setColour (Theme::text);
    g.setFont (makeUiFont (1, 18.0f));
    g.drawText ("Settings", header.getX() + 22, header.getY(), header.getWidth() - 64, headerHeight,
                juce::Justification::centredLeft, false);

    if (closeHovered)
    {
        g.setColour (Theme::border);
        g.fillRoundedRectangle (closeButton.toFloat(), 6.0f);
    }

    {
        const auto cx = (float) (closeButton.getX() + closeButton.getWidth() / 2);
        const auto cy = (float) (closeButton.getY() + closeButton.getHeight() / 2);
        g.setColour (closeHovered ? Theme::text : Theme::mutedText);
        g.drawLine (cx - 5.5f, cy - 5.5f, cx + 5.5f, cy + 5.5f, 1.6f);
        g.drawLine (cx - 5.5f, cy + 5.5f, cx + 5.5f, cy - 5.5f, 1.6f);
    }

    g.setColour (Theme::border);
    // A 1 px divider on the sidebar's right edge, and another along the bottom of the header.
    g.fillRect (sidebar.getRight() - 1, content.getY(), 1, content.getHeight());
    g.fillRect (box.getX(), header.getY() + headerHeight - 1, box.getWidth(), 1);

    g.setFont (makeUiFont (2, 14.5f));

    for (size_t i = 0; i < tabs.size(); ++i)
    {
        const auto& tab = tabs[i];
        // The highlight pill is inset 8 px left and right and 2 px top and bottom inside the tab
        // row.
        const auto pill = tab.bounds.toFloat().withTrimmedLeft (8.0f).withTrimmedRight (8.0f)
                                              .withTrimmedTop (2.0f).withTrimmedBottom (2.0f);
        const auto isCurrent = tab.pageId == currentPageId;
        const auto isHovered = (int) i == hoveredTab;

        if (isCurrent || isHovered)
        {
            g.setColour (Theme::border);
            g.fillRoundedRectangle (pill, 7.0f);
        }

        if (isCurrent)
        {
            g.setColour (Theme::accent);
            // A 3 px accent bar at the pill's left edge, 6 px short of its top and bottom.
            g.fillRoundedRectangle (pill.getX(), pill.getY() + 6.0f, 3.0f, pill.getHeight() - 12.0f, 1.5f);
        }

        g.setColour (isCurrent ? Theme::text : Theme::mutedText);
        g.drawText (pages[i].name, tab.bounds.withTrimmedLeft (22), juce::Justification::centredLeft, true);
    }
}

int SettingsOverlay::tabIndexAt (juce::Point<int> position) const
{
    for (size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i].bounds.contains (position))
            return (int) i;

    return -1;
}

void SettingsOverlay::mouseMove (const juce::MouseEvent& e)
{
    const auto tab = tabIndexAt (e.getPosition());
    const auto overClose = closeButton.contains (e.getPosition());

    // Repaints only when the hovered tab or the close-button hover actually changes.
    if (tab != hoveredTab || overClose != closeHovered)
    {
        hoveredTab = tab;
        closeHovered = overClose;
        repaint();
    }
}

void SettingsOverlay::mouseExit (const juce::MouseEvent&)
{
    if (hoveredTab != -1 || closeHovered)
    {
        hoveredTab = -1;
        closeHovered = false;
        repaint();
    }
}

void SettingsOverlay::mouseDown (const juce::MouseEvent& e)
{
    const auto pos = e.getPosition();

    // Checked in order: close button, then a tab, then any click outside the box closes; other
    // clicks inside the box do nothing here.
    if (closeButton.contains (pos))
        close();
    else if (const auto tab = tabIndexAt (pos); tab >= 0)
        showPage (tabs[(size_t) tab].pageId, false);
    else if (! box.contains (pos))
        close();
}

bool SettingsOverlay::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    // Only Escape without Shift, Ctrl or Alt closes the overlay.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown())
        close();

    // Nothing behind the overlay sees a key while it has the focus.
    return true;
}

} // namespace corvane
