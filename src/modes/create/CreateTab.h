#pragma once

#include "actions/editor/DragPayload.h"
#include "actions/editor/TrackChange.h"
#include "launchpad/LaunchpadDevice.h"
#include "modes/create/CreateLaunchpadTab.h"
#include "modes/create/LaunchpadBindingEditor.h"
#include "modes/create/LaunchpadBindingTab.h"
#include "timeline/AudioTrackTab.h"
#include "ui/panels/ModeTab.h"
#include "ui/panels/PanelContainer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace corvane
{

class ProjectContext;

/** The Create mode's page: the song's tracks above the binding list on the left, the Create
    Launchpad on the right, all sharing one binding editor. Presses on the connected Launchpad
    select pads while the page is shown. */
class CreateTab : public PanelContainer,
                  public juce::DragAndDropContainer,
                  public LaunchpadDevice::Listener,
                  public ModeTab,
                  public TrackChangeListener
{
public:
    explicit CreateTab (ProjectContext& project);
    ~CreateTab() override;

    TrackTabBase* getTrackTab() override;
    void showUndoFocus (const UndoFocusRequest& request) override;
    void modeShown() override;
    void modeHidden() override;

    void buttonPressed (LaunchpadButtonCode button) override;
    void buttonReleased (LaunchpadButtonCode) override {}

    void trackEditorChanged (int kind) override;

    void dragOperationEnded (const juce::DragAndDropTarget::SourceDetails&) override;

    bool isShown() const noexcept { return shown; }

    /** The keyboard's modifiers at a Launchpad press; tests replace it. */
    std::function<juce::ModifierKeys()> currentModifiers;

    DragPayload& getDragPayload() noexcept { return dragPayload; }
    LaunchpadBindingEditor& getBindingEditor() noexcept { return editor; }
    LaunchpadBindingTab& getBindingTab() noexcept { return bindingTab; }
    CreateLaunchpadTab& getLaunchpadTab() noexcept { return launchpadTab; }
    PanelContainer& getLeftColumn() noexcept { return leftColumn; }
    AudioTrackTab& getAudioTrackTab() noexcept { return *trackTab; }
    juce::Component& getTrackArea() noexcept { return *trackTab; }

private:
    ProjectContext& project;
    PanelContainer leftColumn { 1, 5, 1.0f };
    DragPayload dragPayload;
    std::unique_ptr<AudioTrackTab> trackTab;
    LaunchpadBindingEditor editor;
    LaunchpadBindingTab bindingTab;
    CreateLaunchpadTab launchpadTab;
    bool shown = false;

    JUCE_DECLARE_NON_COPYABLE (CreateTab)
};

} // namespace corvane
