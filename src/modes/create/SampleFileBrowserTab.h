#pragma once

#include "actions/editor/DragPayload.h"
#include "modes/create/FileBrowserTab.h"

namespace corvane
{
class ClipFilePreviewTab;
class ProjectContext;

/** The Sample page's browser: audio files only, its folder remembered in the project; selecting
    files previews them and dragging them carries them to the tracks. */
class SampleFileBrowserTab : public FileBrowserTab
{
public:
    SampleFileBrowserTab (ProjectContext& project, DragPayload& payload, ClipFilePreviewTab& preview);

    static constexpr const char* fileDragDescription = "SOUNDCLIP_FILE_DRAG";

    bool isFileShown (const juce::File& file) override;
    void startDrag() override;
    void selectionChanged() override;

    /** The selected rows' paths in row order, without folders. */
    juce::StringArray getSelectedFilePaths() const;

    /** One dragged entry per file, end to end from the drop point; an unreadable file has
        length 0. Lengths come from the files' headers. */
    static std::vector<DraggedClip> makeDraggedFiles (const juce::StringArray& paths);

private:
    DragPayload& payload;
    ProjectContext& project;
    ClipFilePreviewTab& preview;
    juce::AudioFormatManager* formats = nullptr;
};
} // namespace corvane
