/*
 * Declares the launcher's content component and the cards for its recent-project list.
 * EntryComponent owns one RecentProjectRow for each entry passed to setRecentProjects, and each
 * row forwards its clicks to the component's onOpenProject. When asked for the intro,
 * EntryComponent also owns an EntrySplash drawn over everything until the intro ends.
 */
#pragma once

#include "app/startup/EntrySplash.h"
#include "files/AppSettings.h"
#include "ui/Buttons.h"
#include "ui/Icons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace corvane
{

/** One recent project in the launcher's list: a card with the song's title and artist. */
class RecentProjectRow : public juce::Component,
                         public juce::SettableTooltipClient
{
public:
    explicit RecentProjectRow (const RecentProject& project);

    // Called on mouse release with this row's file.
    std::function<void (const juce::File&)> onClick;

    const juce::File& getFile() const noexcept { return file; }
    // The stored name, or the file name without its extension when the name is empty.
    juce::String getTitle() const;
    // The artist, or the file's folder path when no artist is stored.
    juce::String getSubtitle() const;
    bool isHovered() const noexcept { return hovered; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    juce::File file;
    juce::String name;
    juce::String artist;
    bool hovered = false;

    JUCE_DECLARE_NON_COPYABLE (RecentProjectRow)
};

/** The launcher: a sidebar with "New Project" and "Open Project" and the list of recent projects.
    With the intro flag the animated splash plays over it first. */
class EntryComponent : public juce::Component
{
public:
    explicit EntryComponent (bool showIntro);
    ~EntryComponent() override;

    // Both callbacks are optional; clicks are ignored while they are unset.
    std::function<void()> onNewProject;
    std::function<void (const juce::File&)> onOpenProject;

    // Replaces every existing row; an empty vector switches to the empty-state message.
    void setRecentProjects (const std::vector<RecentProject>& projects);

    void paint (juce::Graphics&) override;
    void resized() override;

    // For the owner's tests and the window.
    juce::Button& getNewProjectButton() noexcept     { return newProjectButton; }
    juce::Button& getOpenProjectButton() noexcept    { return openProjectButton; }
    juce::Viewport& getViewport() noexcept           { return viewport; }
    juce::Component& getRowContainer() noexcept      { return rowContainer; }
    int getNumRows() const noexcept                  { return (int) rows.size(); }
    // nullptr when index is outside 0..getNumRows() - 1.
    RecentProjectRow* getRow (int index) const;
    // nullptr when there was no intro, and again from the message after the intro has finished.
    EntrySplash* getSplash() const noexcept          { return splash.get(); }
    bool hasRecentProjects() const noexcept          { return recentProjectsPresent; }

private:
    void launchOpenChooser (const juce::String& title, const juce::String& patterns,
                            std::function<void (const juce::File&)> onResult);
    void splashFinished();
    void layoutRows();

    PrimaryButton newProjectButton { "new", "New Project", Icons::plus() };
    SecondaryButton openProjectButton { "open", "Open Project", Icons::folder() };
    // Laid out top to bottom in rowContainer, 66 px each, in the order given to setRecentProjects.
    std::vector<std::unique_ptr<RecentProjectRow>> rows;
    juce::Viewport viewport;
    juce::Component rowContainer;
    bool recentProjectsPresent = false;
    // Kept as a member so the chooser outlives the call that launched it.
    std::unique_ptr<juce::FileChooser> fileChooser;
    std::unique_ptr<EntrySplash> splash;
    juce::Image icon;

    JUCE_DECLARE_NON_COPYABLE (EntryComponent)
};

} // namespace corvane
