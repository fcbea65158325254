/*
 * Lists only audio files the format manager has a format for, and forwards the selected files to
 * the preview. Dragging the selection fills the shared payload with one clip per file, laid end to
 * end, and only then starts the drag. The constructor moves to the nearest folder that still
 * exists and writes it back to the project.
 */
#include "modes/create/SampleFileBrowserTab.h"

#include "engine/AudioServices.h"
#include "model/ProjectContext.h"
#include "model/media/AudioDecoding.h"
#include "modes/create/ClipFilePreviewTab.h"
#include "platform/Platform.h"
#include "ui/IconButtons.h"

namespace corvane
{
SampleFileBrowserTab::SampleFileBrowserTab (ProjectContext& p, DragPayload& dragPayload, ClipFilePreviewTab& filePreview)
    : FileBrowserTab (&p.sampleTabDirectory), payload (dragPayload), project (p), preview (filePreview)
{
    // Comes from the audio services instance; isFileShown still guards against it being null.
    formats = &AudioServices::getInstance()->getFormatManager();

    // A remembered folder that was moved or renamed since leads to the nearest one above it that
    // is still there, and the project remembers where the browser stands now.
    openFolder (platform::getNearestExistingFolder (project.sampleTabDirectory));
    project.sampleTabDirectory = getCurrentFolder().getFullPathName();
}

// Files with no extension are hidden. A file is judged by its extension alone, not by its
// contents.
bool SampleFileBrowserTab::isFileShown (const juce::File& file)
{
    const auto extension = file.getFileExtension();
    return extension.isNotEmpty() && formats != nullptr && formats->findFormatForFileExtension (extension) != nullptr;
}

// Folders among the selected rows are left out, so a selection of only folders gives an empty
// list.
juce::StringArray SampleFileBrowserTab::getSelectedFilePaths() const
{
    juce::StringArray files;

    for (const auto& path : getSelectedPaths())
        if (! juce::File (path).isDirectory())
            files.add (path);

    return files;
}

// No files clears the preview, one file shows it, and several files are shown together.
void SampleFileBrowserTab::selectionChanged()
{
    const auto files = getSelectedFilePaths();

    if (files.isEmpty())
        preview.clear();
    else if (files.size() == 1)
        preview.showFile (files[0]);
    else
        preview.showFiles (files);
}

// Each offset is the sum of the lengths before it. For example, lengths 2.0, 3.5 and 1.0 give
// offsets 0, 2.0 and 5.5. All entries keep a track offset of 0.
std::vector<DraggedClip> SampleFileBrowserTab::makeDraggedFiles (const juce::StringArray& paths)
{
    std::vector<DraggedClip> clips;
    double offset = 0.0;

    for (const auto& path : paths)
    {
        DraggedClip entry;
        entry.text = path;
        entry.length = readAudioFileInfo (juce::File (path)).getLengthInSeconds();
        entry.timeOffset = offset;
        entry.trackOffset = 0;
        offset += entry.length;
        clips.push_back (std::move (entry));
    }

    return clips;
}

void SampleFileBrowserTab::startDrag()
{
    const auto files = getSelectedFilePaths();

    if (files.isEmpty())
        return;

    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);

    // One gesture starts one drag.
    if (container == nullptr || container->isDragAndDropActive())
        return;

    payload.setClips (makeDraggedFiles (files));
    // The list box is the drag source, and the label names only the first file.
    container->startDragging (fileDragDescription, &getListBox(), makeDragLabelImage (juce::File (files[0]).getFileName()), false);
}
} // namespace corvane
