/*
 * Builds the launcher's content: a left sidebar with the name, tagline and New/Open buttons, and a
 * right pane listing recent projects as clickable cards inside a viewport. The constructor places
 * the buttons and starts with a hidden, empty list. setRecentProjects later replaces every row,
 * and layoutRows positions everything at fixed coordinates. Rows and the Open button's chooser
 * both lead to the owner's onOpenProject; the New button leads to onNewProject. When the intro is
 * requested, an EntrySplash covers the component and is hidden, then destroyed, once it reports it
 * has finished.
 */
#include "app/startup/EntryComponent.h"

#include "app/AppIcon.h"
#include "platform/Platform.h"
#include "ui/DialogFocus.h"
#include "ui/Theme.h"

namespace corvane
{
namespace
{
    // Scales the path to fit area while keeping its proportions. The path is taken by value, so
    // the caller's copy is not transformed, and an empty path draws nothing.
    void fillIcon (juce::Graphics& g, juce::Path path, juce::Rectangle<float> area, juce::Colour colour)
    {
        if (path.isEmpty())
            return;
        path.applyTransform (path.getTransformToScaleToFit (area, true));
        g.setColour (colour);
        g.fillPath (path);
    }
}

//==============================================================================
RecentProjectRow::RecentProjectRow (const RecentProject& project)
    : file (project.file), name (project.name), artist (project.artist)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // The card shows only a title and a subtitle, so the full path is available on hover.
    setTooltip (file.getFullPathName());
}

juce::String RecentProjectRow::getTitle() const
{
    // Without a stored name, the file name minus its extension is used, e.g. "Song.corvproj" shows
    // as "Song".
    return name.isNotEmpty() ? name : file.getFileNameWithoutExtension();
}

juce::String RecentProjectRow::getSubtitle() const
{
    // Without an artist, the folder holding the file is shown instead.
    return artist.isNotEmpty() ? artist : file.getParentDirectory().getFullPathName();
}

void RecentProjectRow::mouseEnter (const juce::MouseEvent&)
{
    // The flag switches the card colours and the accent strip, and it shows the chevron.
    hovered = true;
    repaint();
}

void RecentProjectRow::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void RecentProjectRow::mouseUp (const juce::MouseEvent&)
{
    // Opens on release rather than on press; with no handler set, the click is ignored.
    if (onClick)
        onClick (file);
}

void RecentProjectRow::paint (juce::Graphics& g)
{
    // The card is inset 5 px at top and bottom, so c is its vertical centre: a 66 px row gives hh
    // 56 and c 33. jmax keeps the sizes non-negative for tiny bounds.
    const auto wd = (float) juce::jmax (0, getWidth());
    const auto hh = (float) juce::jmax (0, getHeight() - 10);
    const auto c = hh / 2.0f + 5.0f;

    g.setColour (juce::Colour (hovered ? 0xff243056 : 0xff1c2440));
    g.fillRoundedRectangle (0.0f, 5.0f, wd, hh, 8.0f);
    g.setColour (hovered ? Theme::accent : Theme::divider);
    // The half-pixel offset keeps the 1 px outline on whole pixels, inside the filled card.
    g.drawRoundedRectangle (0.5f, 5.5f, juce::jmax (0.0f, wd - 1.0f), juce::jmax (0.0f, hh - 1.0f), 8.0f, 1.0f);

    if (hovered)
    {
        g.setColour (Theme::accent);
        // Left accent strip, inset 8 px from the card's top and bottom edges.
        g.fillRoundedRectangle (0.0f, 13.0f, 3.0f, hh - 16.0f, 1.5f);
    }

    g.setColour (Theme::tealSoft.withAlpha ((juce::uint8) 33));
    // A 36 px icon tile centred on c, with the note icon centred inside it.
    g.fillRoundedRectangle (14.0f, c - 18.0f, 36.0f, 36.0f, 8.0f);
    fillIcon (g, Icons::musicNote(), { 23.5f, c - 8.5f, 17.0f, 17.0f }, Theme::tealSoft);

    g.setFont (juce::Font (14.0f, juce::Font::bold));
    g.setColour (hovered ? juce::Colours::white : Theme::text);
    // A width of wd - 103 leaves the right margin free for the hover chevron; long titles are cut
    // with an ellipsis.
    g.drawText (getTitle(), juce::Rectangle<float> (64.0f, c - 18.5f, wd - 103.0f, 19.0f),
                juce::Justification::centredLeft, true);

    g.setFont (juce::Font (11.5f));
    g.setColour (Theme::mutedText);
    g.drawText (getSubtitle(), juce::Rectangle<float> (64.0f, c + 2.5f, wd - 103.0f, 16.0f),
                juce::Justification::centredLeft, true);

    if (hovered)
        fillIcon (g, Icons::chevronRight(), { wd - 25.0f, c - 6.5f, 13.0f, 13.0f }, Theme::mutedText);
}

//==============================================================================
EntryComponent::EntryComponent (bool showIntro)
{
    // The same size as EntryWindow; layoutRows places the sidebar controls at fixed positions
    // within it.
    setSize (860, 560);
    icon = getAppIconImage (64);

    addAndMakeVisible (newProjectButton);
    newProjectButton.onClick = [this]
    {
        if (onNewProject)
            onNewProject();
    };

    addAndMakeVisible (openProjectButton);
    openProjectButton.onClick = [this]
    {
        // Only existing ".corvproj" files reach onOpenProject; cancelling, or choosing nothing,
        // calls nothing.
        launchOpenChooser ("Open Corvane Project", "*.corvproj", [this] (const juce::File& file)
        {
            if (onOpenProject)
                onOpenProject (file);
        });
    };

    // The viewport does not own rowContainer, because it is a member of this component.
    viewport.setViewedComponent (&rowContainer, false);
    viewport.setScrollBarsShown (true, false);
    addAndMakeVisible (viewport);

    // Added last, so the splash sits above the buttons and the list and takes their clicks until
    // it is removed.
    if (showIntro)
    {
        splash = std::make_unique<EntrySplash>();
        splash->onFinished = [this] { splashFinished(); };
        addAndMakeVisible (*splash);
        splash->setBounds (getLocalBounds());
    }

    // The empty state shows until a list arrives.
    viewport.setVisible (false);
    layoutRows();
}

EntryComponent::~EntryComponent()
{
    // Members are destroyed in reverse order, so rowContainer would go before viewport; detaching
    // it first keeps the viewport from holding a destroyed child.
    viewport.setViewedComponent (nullptr, false);
}

RecentProjectRow* EntryComponent::getRow (int index) const
{
    // Any out-of-range index, negative ones included, gives nullptr.
    return juce::isPositiveAndBelow (index, (int) rows.size()) ? rows[(size_t) index].get() : nullptr;
}

void EntryComponent::launchOpenChooser (const juce::String& title, const juce::String& patterns,
                                        std::function<void (const juce::File&)> onResult)
{
    // Starts in the music folder when it exists; otherwise an empty File is passed as the start.
    const auto music = platform::getMusicFolder();
    launchFileChooser (fileChooser,
                       std::make_unique<juce::FileChooser> (title, music.isDirectory() ? music : juce::File(), patterns),
                       juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                       [onResult = std::move (onResult)] (const juce::FileChooser& chooser)
                       {
                           const auto result = chooser.getResult();
                           // A cancelled chooser gives an empty result, so the check filters
                           // cancellations and files that vanished.
                           if (result.getFullPathName().isNotEmpty() && result.existsAsFile())
                               onResult (result);
                       });
}

void EntryComponent::splashFinished()
{
    // Hidden at once so the list shows straight away.
    if (splash != nullptr)
        splash->setVisible (false);

    // Deletion waits for a later message because splashFinished runs from the splash's own
    // timerCallback through onFinished. The SafePointer skips the reset if this component is gone
    // by then.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<EntryComponent> (this)]
    {
        if (safe != nullptr)
            safe->splash.reset();
    });
}

void EntryComponent::setRecentProjects (const std::vector<RecentProject>& projects)
{
    // Destroying the old rows also takes them out of rowContainer.
    rows.clear();
    // paint reads this flag to choose between the list and the empty-state message.
    recentProjectsPresent = ! projects.empty();

    for (const auto& project : projects)
    {
        auto row = std::make_unique<RecentProjectRow> (project);
        row->onClick = [this] (const juce::File& file)
        {
            if (onOpenProject)
                onOpenProject (file);
        };
        rowContainer.addAndMakeVisible (*row);
        rows.push_back (std::move (row));
    }

    // An empty vector hides the viewport, so the "No recent projects" text painted underneath
    // becomes visible.
    viewport.setVisible (recentProjectsPresent);
    layoutRows();
    repaint();
}

void EntryComponent::resized()
{
    layoutRows();
}

void EntryComponent::layoutRows()
{
    const auto w = getWidth();
    const auto h = getHeight();

    newProjectButton.setBounds (22, 116, 200, 46);
    openProjectButton.setBounds (22, 174, 200, 46);
    // The list pane starts at x 270, y 71 and stops 18 px from the right and 14 px from the
    // bottom; at 860 x 560 it is 572 x 475.
    viewport.setBounds (270, 71, w - 288, h - 85);

    // Each row takes 66 px, so 3 rows make 198; the height is at least 1, so an empty list still
    // has a size. The viewport scrolls once the total exceeds its height.
    rowContainer.setBounds (rowContainer.getX(), rowContainer.getY(), viewport.getWidth(),
                            juce::jmax (1, 66 * (int) rows.size()));

    // Leaves room for the vertical scroll bar plus a 12 px margin, so cards never sit under the
    // bar.
    const auto rowWidth = juce::jmax (1, rowContainer.getWidth() - viewport.getScrollBarThickness() - 12);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i]->setBounds (0, 66 * (int) i, rowWidth, 66);

    // Keeps the splash covering the whole component after each resize.
    if (splash != nullptr)
        splash->setBounds (getLocalBounds());
}

void EntryComponent::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto headerWidth = w - viewport.getScrollBarThickness() - 300;

    g.setGradientFill (juce::ColourGradient::vertical (Theme::insetBackground, 0.0f, Theme::deepBackground, (float) h));
    g.fillAll();

    g.setGradientFill (juce::ColourGradient::vertical (Theme::panelBackground, 0.0f, juce::Colour (0xff141930), (float) h));
    // The sidebar is 244 px wide, and its last column is the 1 px divider drawn next.
    g.fillRect (0, 0, 244, h);
    g.setColour (Theme::border.withAlpha ((juce::uint8) 89));
    g.fillRect (243, 0, 1, h);

    if (icon.isValid())
        g.drawImage (icon, juce::Rectangle<float> (22.0f, 30.0f, 32.0f, 32.0f), juce::RectanglePlacement::centred);

    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (27.0f, juce::Font::bold));
    g.drawText ("Corvane", 66, 30, 156, 32, juce::Justification::centredLeft, false);

    g.setColour (Theme::mutedText);
    g.setFont (juce::Font (11.0f));
    g.drawText (productTagline, 22, 71, 200, 15, juce::Justification::centredLeft, true);

    g.setColour (Theme::mutedText.withAlpha ((juce::uint8) 153));
    g.setFont (juce::Font (10.5f));
    g.drawText ("v" + juce::String ("1.0.0"), 22, h - 34, 200, 16, juce::Justification::centredLeft, false);

    g.setColour (Theme::tealMuted);
    g.setFont (juce::Font (11.5f, juce::Font::bold));
    g.drawText ("RECENT PROJECTS", 270, 26, headerWidth, 18, juce::Justification::centredLeft, false);
    g.setColour (Theme::border.withAlpha ((juce::uint8) 89));
    g.fillRect (270, 58, headerWidth, 1);

    if (! recentProjectsPresent)
    {
        // Centres the empty-state group vertically: h 560 gives m 186, placing the folder icon at
        // y 257 and the two text lines at 315 and 341.
        const auto m = (h - 187) / 2;
        fillIcon (g, Icons::folder(), juce::Rectangle<int> (270 + (headerWidth - 42) / 2, m + 71, 42, 42).toFloat(),
                  Theme::mutedText.withAlpha ((juce::uint8) 140));

        g.setColour (Theme::text);
        g.setFont (juce::Font (14.0f, juce::Font::bold));
        g.drawText ("No recent projects", 270, m + 129, headerWidth, 20, juce::Justification::centred, false);

        g.setColour (Theme::mutedText);
        g.setFont (juce::Font (11.5f));
        g.drawText ("Create a new project to get started", 270, m + 155, headerWidth, 18, juce::Justification::centred, false);
    }
}

} // namespace corvane
