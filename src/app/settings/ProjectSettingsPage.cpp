/*
 * Implements the Project page: two text fields edit the ProjectContext's song name and artist, and
 * paint draws their labels and the project file path. A commit changes the project and marks it
 * unsaved only when the text really differs, so committing the same text again leaves the project
 * as it was. refresh copies the project's values back into the fields without notifications.
 * layoutContent and paint step through the same row heights, so each field lines up with its drawn
 * label.
 */
#include "app/settings/ProjectSettingsPage.h"

#include "model/ProjectContext.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

namespace corvane
{

ProjectSettingsPanel::ProjectSettingsPanel (ProjectContext& p)
    : SettingsPanel ("Project", "Names this song. Shown in the recent projects list instead of the file name."),
      project (&p)
{
    // Both fields are capped at maxTextLength (120) characters.
    nameField.maxLength = maxTextLength;
    artistField.maxLength = maxTextLength;
    nameField.onCommit = [this] (const juce::String& text) { nameChanged (text); };
    artistField.onCommit = [this] (const juce::String& text) { artistChanged (text); };

    addAndMakeVisible (nameField);
    addAndMakeVisible (artistField);
}

void ProjectSettingsPanel::refresh()
{
    nameField.setText (project->songName, juce::dontSendNotification);
    artistField.setText (project->songArtist, juce::dontSendNotification);
    nameField.repaint();
    artistField.repaint();
    repaint();
}

void ProjectSettingsPanel::nameChanged (const juce::String& text)
{
    if (text == project->songName)
        return;

    project->songName = text;
    project->undoHistory.markUnsaved();
    repaint();
}

void ProjectSettingsPanel::artistChanged (const juce::String& text)
{
    if (text == project->songArtist)
        return;

    project->songArtist = text;
    project->undoHistory.markUnsaved();
}

juce::String ProjectSettingsPanel::getFileText() const
{
    return project->hasProjectFile() ? project->filePath : juce::String ("Not saved yet");
}

void ProjectSettingsPanel::layoutContent (juce::Rectangle<int> area)
{
    // 50 pixels matches the 18 + 32 that paint uses above the first row for its gap and the "Song"
    // heading.
    area.removeFromTop (50);

    for (auto* field : { &nameField, &artistField })
    {
        auto row = area.removeFromTop (28);
        // Each field starts 96 pixels in, past paint's label column, and is at most 300 wide and
        // never negative; a 350-pixel row gives a 254-pixel field.
        field->setBounds (row.getX() + 96, row.getY(), juce::jmax (0, juce::jmin (row.getWidth() - 96, 300)), row.getHeight());
        area.removeFromTop (14);
    }
}

void ProjectSettingsPanel::paint (juce::Graphics& g)
{
    SettingsPanel::paint (g);

    auto area = getContentArea();
    const int x = area.getX();
    const int w = area.getWidth();

    area.removeFromTop (18);
    drawSettingsSectionHeading (g, "Song", area.removeFromTop (32));

    g.setFont (makeUiFont (5, 13.5f));
    g.setColour (Theme::mutedText);

    for (auto* text : { "Name", "Artist" })
    {
        auto row = area.removeFromTop (28);
        g.drawText (text, x, row.getY(), juce::jmin (96, w), row.getHeight(), juce::Justification::centredLeft, false);
        area.removeFromTop (14);
    }

    area.removeFromTop (26);
    auto row = area.removeFromTop (20);
    g.drawText ("File", x, row.getY(), juce::jmin (96, w), row.getHeight(), juce::Justification::centredLeft, false);

    g.setFont (makeUiFont (2, 12.0f));
    // The last argument truncates a long path with an ellipsis, so it never spills past the
    // content width.
    g.drawText (getFileText(), x + 96, row.getY(), juce::jmax (0, w - 96), row.getHeight(), juce::Justification::centredLeft, true);
}

} // namespace corvane
