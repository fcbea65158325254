#pragma once

#include "actions/editor/DragPayload.h"
#include "actions/editor/TrackTabOptions.h"
#include "modes/create/AutoSamplingTab.h"
#include "modes/create/ClipFilePreviewTab.h"
#include "modes/create/SampleFileBrowserTab.h"
#include "timeline/AudioTrackTab.h"
#include "ui/CorvaneDialog.h"
#include "ui/panels/ModeTab.h"
#include "ui/panels/PanelContainer.h"

#include <memory>

namespace corvane
{
class ProjectContext;

/** The page of mode 0: the file browser and the clip file preview on the left, the song's sound
    tracks and the auto sampling tab on the right. Files dragged from the browser drop onto the
    tracks; a right-button press on a clip opens its sound settings. */
class SampleTab : public PanelContainer,
                  public juce::DragAndDropContainer,
                  public ModeTab,
                  public AutoSamplingHost
{
public:
    explicit SampleTab (ProjectContext& project);
    ~SampleTab() override;

    TrackTabBase* getTrackTab() override;
    void showUndoFocus (const UndoFocusRequest&) override;
    void modeShown() override {}
    void modeHidden() override;

    AutoSamplingTab* getAutoSamplingTab() override { return autoSamplingTab.get(); }

    void dragOperationEnded (const juce::DragAndDropTarget::SourceDetails&) override;

    /** Opens the sound settings of the clips next to the anchor; nothing for no clips. */
    void openSoundSettings (const std::vector<Clip*>& clips, juce::Component& anchor, juce::Rectangle<int> area);

    /** The message about dropped files that cannot be read: each name with why. */
    static CorvaneDialog::Options describeSkippedFiles (const std::vector<TrackEditorOperations::SkippedFile>& skipped);

    /** Shows a dialog; the default is CorvaneDialog::show. Tests replace it. */
    std::function<void (CorvaneDialog::Options)> showDialog = [] (CorvaneDialog::Options options) { CorvaneDialog::show (std::move (options)); };

    DragPayload& getDragPayload() noexcept { return payload; }
    PanelContainer& getBrowserColumn() noexcept { return browserColumn; }
    PanelContainer& getTracksColumn() noexcept { return tracksColumn; }
    ClipFilePreviewTab& getPreview() noexcept { return *preview; }
    SampleFileBrowserTab& getBrowser() noexcept { return *browser; }
    AudioTrackTab& getAudioTrackTab() noexcept { return *trackTab; }
    TrackEditor& getTrackEditor() noexcept { return trackTab->getSoundEditor(); }
    TrackPlayback& getTrackPlayback() noexcept { return trackTab->getTrackPlayback(); }
    juce::Component& getTracksView() noexcept { return *trackTab; }

private:
    ProjectContext& project;
    DragPayload payload;
    PanelContainer browserColumn { 1, 5, 1.0f };
    PanelContainer tracksColumn { 1, 5, 1.0f };
    std::unique_ptr<ClipFilePreviewTab> preview;
    std::unique_ptr<SampleFileBrowserTab> browser;
    std::unique_ptr<AudioTrackTab> trackTab;
    std::unique_ptr<AutoSamplingTab> autoSamplingTab;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleTab)
};
} // namespace corvane
