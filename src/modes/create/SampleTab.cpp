/*
 * Builds the sample page and wires it together. The preview is created before the browser that
 * holds it. The track tab is created before the auto sampling tab, since getTrackEditor and
 * getTrackPlayback dereference it. The page lays out two resizable columns whose sizes are kept in
 * the project under distinct keys. It hooks the track editor's clip menu and skipped-file
 * callbacks, and the destructor unhooks them. Drops onto the tracks read the shared payload, which
 * is cleared when a drag ends.
 */
#include "modes/create/SampleTab.h"

#include "model/ProjectContext.h"
#include "modes/create/SoundSettingsPopup.h"
#include "ui/FloatingPanel.h"

namespace corvane
{
SampleTab::SampleTab (ProjectContext& p)
    : PanelContainer (0, 9, 1.0f), project (p)
{
    preview = std::make_unique<ClipFilePreviewTab>();
    browser = std::make_unique<SampleFileBrowserTab> (project, payload, *preview);
    trackTab = std::make_unique<AudioTrackTab> (payload, project, project.sampleEditorState, AppMode::sample,
                                                 TrackTabOptions::forSamplePage());
    autoSamplingTab = std::make_unique<AutoSamplingTab> (project, payload, getTrackEditor(), getTrackPlayback());

    setLayoutStore (&project.panelLayouts, "sampleRoot");
    browserColumn.setLayoutStore (&project.panelLayouts, "sampleBrowser");
    tracksColumn.setLayoutStore (&project.panelLayouts, "sampleTracks");

    // Every panel is resizable, with no pixel minimum and an upper bound of the whole container.
    const auto options = [] (double fraction, double minFraction)
    {
        PanelOptions o;
        o.fraction = fraction;
        o.minFraction = minFraction;
        o.maxFraction = 1.0;
        o.resizable = true;
        o.minSize = 0;
        return o;
    };

    // The browser column takes 0.2 and the tracks 0.8. Within the browser column, the browser
    // takes 0.75 and the preview 0.25.
    addPanel (&browserColumn, options (0.2, 0.05));
    browserColumn.addPanel (browser.get(), options (0.75, 0.0));
    browserColumn.addPanel (preview.get(), options (0.25, 0.0));
    addPanel (&tracksColumn, options (0.8, 0.05));
    tracksColumn.addPanel (trackTab.get(), options (0.65, 0.05));
    tracksColumn.addPanel (autoSamplingTab.get(), options (0.35, 0.05));

    getTrackEditor().onClipContextMenu = [this] (const std::vector<Clip*>& clips, juce::Component& anchor, juce::Rectangle<int> area)
    {
        openSoundSettings (clips, anchor, area);
    };

    // Told after the drop has been made, so the dialog never sits inside the drag.
    getTrackEditor().getOperations().onFilesSkipped = [this] (const std::vector<TrackEditorOperations::SkippedFile>& skipped)
    {
        // The message is built now, while the skipped list is in scope. The SafePointer drops the
        // call if the tab is gone by the time it runs, and the call is also skipped when
        // showDialog is empty.
        juce::MessageManager::callAsync ([weak = juce::Component::SafePointer<SampleTab> (this), options = describeSkippedFiles (skipped)]
        {
            if (auto* self = weak.getComponent(); self != nullptr && self->showDialog)
                self->showDialog (options);
        });
    };
}

// At most ten files are listed. For example, twelve files list ten and end with "... and 2 more".
// Only a count of one takes the singular heading, so an empty list gets the plural heading and no
// lines.
CorvaneDialog::Options SampleTab::describeSkippedFiles (const std::vector<TrackEditorOperations::SkippedFile>& skipped)
{
    constexpr int mostListed = 10;
    const auto count = (int) skipped.size();
    juce::String message (count == 1 ? "This file cannot be read, so it was not added:\n"
                                     : "These files cannot be read, so they were not added:\n");

    for (int i = 0; i < juce::jmin (count, mostListed); ++i)
        message << "\n" << juce::File (skipped[(size_t) i].path).getFileName() << ": " << skipped[(size_t) i].reason;

    if (count > mostListed)
        message << "\n... and " << (count - mostListed) << " more";

    return std::move (CorvaneDialog::Options (CorvaneDialog::warning, "Files Not Added", message).withPrimaryButton ("OK", {}));
}

SampleTab::~SampleTab()
{
    // A popup of this page must not outlive the editor it follows.
    FloatingPanel::getOpenPanelHolder().reset();
    // Both callbacks capture this, so they are cleared before the tab is destroyed.
    getTrackEditor().onClipContextMenu = nullptr;
    getTrackEditor().getOperations().onFilesSkipped = nullptr;
}

TrackTabBase* SampleTab::getTrackTab()
{
    return trackTab.get();
}

void SampleTab::openSoundSettings (const std::vector<Clip*>& clips, juce::Component& anchor, juce::Rectangle<int> area)
{
    if (clips.empty())
        return;

    showFloatingPanel (std::make_unique<SoundSettingsPopup> (project, getTrackEditor(), clips), anchor, area);
}

// The folder is opened only if it is still a directory. The reveal is tried regardless, and the
// track tab gets the request last.
void SampleTab::showUndoFocus (const UndoFocusRequest& request)
{
    if (request.openFolder.isNotEmpty())
        if (const juce::File folder (request.openFolder); folder.isDirectory())
            browser->openFolder (folder);

    if (request.revealPath.isNotEmpty())
        browser->revealEntry (juce::File (request.revealPath));

    applyUndoFocus (*trackTab, request);
}

// Closes any open floating panel when the page is hidden.
void SampleTab::modeHidden()
{
    FloatingPanel::getOpenPanelHolder().reset();
}

// Clears the payload after any drag in this container ends, whether or not it was dropped.
void SampleTab::dragOperationEnded (const juce::DragAndDropTarget::SourceDetails&)
{
    if (payload.active)
        payload.clear();
}
} // namespace corvane
