/*
 * Shows the navigator and labels for the Create display and keeps them in step with the binding
 * editor. shownPage is the one page index shared with the display, which is built with a pointer
 * to it. Each page change goes through setPage, which range-checks, repaints the display and
 * refreshes both labels. Editor callbacks drive the selection label, page clamping, and a polling
 * timer that runs only while a pad drag is active. During that drag, holding the pointer over the
 * previous or next button flips pages after a delay.
 */
#include "modes/create/CreateLaunchpadTab.h"

#include "model/ProjectContext.h"
#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

namespace corvane
{

namespace
{
    const juce::Colour pagesCaptionColour { 0xff60ccc4 };

    // Labels ignore mouse clicks so clicks on them reach the components underneath.
    void setUpLabel (juce::Label& label, juce::Justification justification, TextStyle style, float height)
    {
        label.setJustificationType (justification);
        label.setFont (makeUiFont (style, height));
        label.setColour (juce::Label::textColourId, Theme::text);
        label.setInterceptsMouseClicks (false, false);
        label.setBorderSize ({});
    }
}

// The display reads the page through this pointer, so changing shownPage and repainting is enough
// to show another page.
CreateLaunchpadTab::CreateLaunchpadTab (LaunchpadBindingEditor& e, ProjectContext& p)
    : previousButton ("prev-page", Icons::chevronLeft()),
      nextButton ("next-page", Icons::chevronRight()),
      removeButton ("remove-page", Icons::minus()),
      addButton ("add-page", Icons::plus()),
      editor (e), project (p), display (e, &shownPage)
{
    setUpLabel (pageLabel, juce::Justification::centred, 3, 24.0f);
    setUpLabel (pageCountLabel, juce::Justification::centred, 4, 15.0f);
    setUpLabel (selectionLabel, juce::Justification::centredLeft, 5, 11.5f);

    previousButton.setComponentID ("prev-page");
    nextButton.setComponentID ("next-page");
    removeButton.setComponentID ("remove-page");
    addButton.setComponentID ("add-page");
    previousButton.setTooltip ("Previous page");
    nextButton.setTooltip ("Next page");
    removeButton.setTooltip ("Remove last page");
    addButton.setTooltip ("Add page");
    removeButton.setIconColour (Theme::red);
    addButton.setIconColour (Theme::accent);

    for (auto* child : std::initializer_list<juce::Component*> { &display, &pageLabel, &previousButton, &nextButton,
                                                                 &pageCountLabel, &removeButton, &addButton, &selectionLabel })
        addAndMakeVisible (child);

    // shownPage already starts at 0; the repaint is done only when at least one page exists.
    if (project.launchpad.getNumPages() > 0)
    {
        shownPage = 0;
        display.repaintAllButtons();
    }

    editor.addListener (this);

    previousButton.onClick = [this] { setPage (shownPage - 1); };
    nextButton.onClick     = [this] { setPage (shownPage + 1); };
    addButton.onClick      = [this] { addPage(); };
    removeButton.onClick   = [this] { removeLastPage(); };

    updatePageLabels();
    updateSelectionLabel();
}

CreateLaunchpadTab::~CreateLaunchpadTab()
{
    stopTimer();
    editor.removeListener (this);
}

std::uint32_t CreateLaunchpadTab::now() const
{
    // clock and pointerPosition let tests drive the page-flip timing and hit-testing without a
    // real mouse or time.
    return clock ? clock() : juce::Time::getMillisecondCounter();
}

juce::Point<int> CreateLaunchpadTab::getPointer() const
{
    if (pointerPosition)
        return pointerPosition();

    // Converts the screen mouse position into this component's coordinates, the same space as the
    // buttons' bounds.
    return getLocalPoint (nullptr, juce::Desktop::getMousePosition());
}

void CreateLaunchpadTab::setPage (int page)
{
    // Out-of-range requests do nothing, so "previous" on page 0 or setPage(-1) with no pages
    // leaves everything as it is.
    if (page < 0 || page >= project.launchpad.getNumPages())
        return;

    shownPage = page;
    display.repaintAllButtons();
    updatePageLabels();
    updateSelectionLabel();
}

//==============================================================================
void CreateLaunchpadTab::selectAll()                  { editor.selectAllOnPage (shownPage); }
void CreateLaunchpadTab::deselectAll()                { editor.clearSelection(); }
void CreateLaunchpadTab::copyPads (bool cut)          { editor.copyPads (shownPage, cut); }
void CreateLaunchpadTab::pastePads()                  { editor.pastePads (shownPage); }
bool CreateLaunchpadTab::canPastePads() const         { return editor.canPastePads (shownPage); }
void CreateLaunchpadTab::clearSelectedPads()          { editor.clearSelectedPads(); }
bool CreateLaunchpadTab::hasSelectedPadsOnPage() const { return editor.countSelectedGridPads (shownPage) > 0; }
bool CreateLaunchpadTab::hasSelection() const         { return editor.hasSelectedPads(); }

void CreateLaunchpadTab::addPage()
{
    editor.addPage();   // refused without a message at 32 pages
    updatePageLabels();
}

void CreateLaunchpadTab::removeLastPage()
{
    editor.removeLastPage();   // refused with one page; undo brings the page back with its bindings
    // pagesChanged is called at once so that a shown page which no longer exists is clamped. For
    // example, showing index 2 of 3 pages and removing one moves to index 1.
    pagesChanged();
}

void CreateLaunchpadTab::pagesChanged()
{
    const auto numPages = project.launchpad.getNumPages();

    // With zero pages this calls setPage(-1), which is ignored.
    if (shownPage >= numPages)
        setPage (numPages - 1);
    else
        display.repaintAllButtons();

    updatePageLabels();
}

//==============================================================================
void CreateLaunchpadTab::showEnabled (juce::Button& button, bool enabled)
{
    button.setEnabled (enabled);
    // Dimmed to 35% opacity so a disabled button looks inactive.
    button.setAlpha (enabled ? 1.0f : 0.35f);
}

void CreateLaunchpadTab::updatePageLabels()
{
    const auto numPages = project.launchpad.getNumPages();

    // Pages are stored from 0 but shown from 1.
    pageLabel.setText ("Page " + juce::String (shownPage + 1), juce::dontSendNotification);
    pageCountLabel.setText (juce::String (numPages), juce::dontSendNotification);

    // At either end the button is hidden, not disabled. Because the page-flip poll only hits
    // visible buttons, a drag cannot flip past the first or last page.
    previousButton.setVisible (shownPage > 0);
    nextButton.setVisible (shownPage < numPages - 1);

    showEnabled (removeButton, numPages > 1);
    showEnabled (addButton, numPages < PadBindingPages::maxPages);
}

void CreateLaunchpadTab::updateSelectionLabel()
{
    const auto all = (int) editor.getSelectedPads().size();

    if (all == 0)
    {
        selectionLabel.setText ({}, juce::dontSendNotification);
        return;
    }

    auto text = juce::String (all) + (all == 1 ? " pad selected" : " pads selected");
    const auto onPage = editor.countSelectedGridPads (shownPage);

    // For example, 5 selected pads with 2 on the shown page gives "5 pads selected - 2 on this
    // page". When all of them are on the page, only "5 pads selected" is shown.
    if (all != onPage)
        text << " - " << onPage << " on this page";

    selectionLabel.setText (text, juce::dontSendNotification);
}

void CreateLaunchpadTab::selectionChanged()
{
    updateSelectionLabel();
}

//==============================================================================
void CreateLaunchpadTab::clearHoveredPageButton()
{
    if (hoveredPageButton != nullptr)
        hoveredPageButton->setHighlighted (false);

    hoveredPageButton = nullptr;
}

void CreateLaunchpadTab::padDragPreviewChanged()
{
    const auto active = editor.getDragState().active;

    // The timer runs only while a drag is active. Any highlighted button is cleared on both
    // transitions so no highlight outlives a drag.
    if (active && ! isTimerRunning())
    {
        clearHoveredPageButton();
        startTimer (pageFlipPollMs);
    }
    else if (! active && isTimerRunning())
    {
        clearHoveredPageButton();
        stopTimer();
    }
}

void CreateLaunchpadTab::timerCallback()
{
    // This covers a drag that ended without a preview-changed callback, so the poll stops on its
    // own.
    if (! editor.getDragState().active)
    {
        clearHoveredPageButton();
        stopTimer();
        return;
    }

    const auto point = getPointer();
    IconButton* hovered = nullptr;

    if (previousButton.isVisible() && previousButton.getBounds().contains (point))
        hovered = &previousButton;
    else if (nextButton.isVisible() && nextButton.getBounds().contains (point))
        hovered = &nextButton;

    // Entering or leaving a button restarts the hover clock. No flip ever happens on the tick that
    // first sees a new hover.
    if (hovered != hoveredPageButton)
    {
        clearHoveredPageButton();
        hoveredPageButton = hovered;

        if (hovered != nullptr)
            hovered->setHighlighted (true);

        hoveredSince = now();
        return;
    }

    // The unsigned subtraction stays correct across a wrap of the millisecond counter. With 120 ms
    // polls, 4 ticks give 480 ms, which is too short, so the first flip comes 5 ticks (600 ms)
    // after the hover began. Resetting hoveredSince makes a held hover keep flipping page by page.
    if (hovered != nullptr && now() - hoveredSince >= pageFlipDelayMs)
    {
        hoveredSince = now();
        setPage (hovered == &previousButton ? shownPage - 1 : shownPage + 1);
    }
}

//==============================================================================
void CreateLaunchpadTab::paint (juce::Graphics& g)
{
    g.fillAll (Theme::pageBackground);

    g.setColour (Theme::raisedBackground);
    g.fillRect (0, 0, getWidth(), headerHeight);
    g.setColour (Theme::border);
    g.fillRect (0, headerHeight - 1, getWidth(), 1);

    g.setColour (Theme::insetBackground);
    g.fillRoundedRectangle (pageCountBox.toFloat(), 7.0f);

    g.setColour (pagesCaptionColour);
    g.setFont (makeUiFont (4, 8.5f));
    // The "PAGES" caption sits in a 12-pixel strip just above the count box.
    g.drawText ("PAGES", pageCountBox.getX(), pageCountBox.getY() - 13, pageCountBox.getWidth(), 12,
                juce::Justification::centred, false);
}

void CreateLaunchpadTab::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // The header is 15% of the height, clamped to 50..72 pixels. For example, h=400 gives 60 and
    // h=200 gives 50.
    headerHeight = juce::jlimit (50, 72, (int) (h * 0.15));
    const auto top = juce::jmin (h, headerHeight);
    display.setBounds (0, top, w, h - top);

    // hh is the top margin that centres a 45-pixel row in the header: 72 gives 13 and 50 gives 2.
    const auto hh = (headerHeight - 45) / 2;
    pageCountBox = { w - 112, hh + 13, 100, 32 };
    pageCountLabel.setBounds (w - 106, hh + 16, 30, 26);
    removeButton.setBounds (w - 73, hh + 16, 26, 26);
    addButton.setBounds (w - 44, hh + 16, 26, 26);

    // The page label is 132 wide and narrows by up to 48 below a width of 348. For example, w=320
    // gives 104, and any w of 300 or less gives 84.
    const auto l = 132 - juce::jmin (juce::jmax (348 - w, 0), 48);
    const auto e = juce::jmin (headerHeight - 6, 38);
    const auto m = hh - e / 2 + 29;

    // The navigator is l+76 wide, so (w-l-76)/2 centres it. w-l-196 puts its right edge 8 pixels
    // left of the count box at w-112. The smaller of the two wins. For example, w=600 and l=132
    // give min(272, 196), which is 196, so it is centred.
    const auto g = juce::jmin (w - l - 196, (w - l - 76) / 2);
    const auto start = g < 13 ? 12 : g;

    previousButton.setBounds (start, hh + 14, 30, 30);
    pageLabel.setBounds (start + 38, m, l, e);
    nextButton.setBounds (start + l + 46, hh + 14, 30, 30);

    // The selection label takes the space left of the navigator, minus a 12-pixel gap, and gets
    // zero width once that space is too small.
    selectionLabel.setBounds (12, m, g < 25 ? 0 : start - 24, e);

    updatePageLabels();
}

} // namespace corvane
