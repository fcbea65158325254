#pragma once

#include "app/mainwindow/SettingsPanel.h"
#include "ui/ValueWidgets.h"

namespace corvane
{

class ProjectContext;

// The "Project" page: the song's name and artist, and where the project is stored. The only
// settings page that marks the project as changed.
class ProjectSettingsPanel : public SettingsPanel
{
public:
    explicit ProjectSettingsPanel (ProjectContext& project);

    void refresh() override;
    void layoutContent (juce::Rectangle<int> area) override;
    void paint (juce::Graphics&) override;

    void nameChanged (const juce::String& text);
    void artistChanged (const juce::String& text);

    // The full path of the project file, or "Not saved yet".
    juce::String getFileText() const;

    TextField& getNameField() noexcept   { return nameField; }
    TextField& getArtistField() noexcept { return artistField; }

    static constexpr int maxTextLength = 120;

private:
    ProjectContext* project;
    TextField nameField { "song-name", "Untitled" };
    TextField artistField { "song-artist", "Unknown" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProjectSettingsPanel)
};

} // namespace corvane
