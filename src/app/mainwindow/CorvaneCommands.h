#pragma once

#include "app/mainwindow/CorvaneTopBar.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace corvane
{

class CommandContext;
class CreateLaunchpadTab;
class EditableFileBrowserTab;
class LaunchpadBindingTab;
class LightTrackEditor;
class ProjectContext;
class TrackEditor;
class TrackEditorBase;
class TrackPlaybackControl;

// The application commands of the main window: names, keys, enabled rules and what each does
// on the page in front. It owns the command manager and with it the key map.
class CorvaneCommands : public juce::ApplicationCommandTarget
{
public:
    enum CommandIds : juce::CommandID
    {
        save = 8192,
        saveAs,
        newProject,
        openProject,
        openRecent,
        revealProject,
        quit,
        undo,
        redo,
        deleteSelection,
        selectAll,
        deselectAll,
        cutAtCursor,
        playPause,
        stop,
        selectTool,
        trimTool,
        cutTool,
        noTool,
        zoomMode,
        panMode,
        zoomIn,
        zoomOut,
        zoomToFit,
        zoomToSelection,
        snapToGrid,
        snapToClips,
        rename,
        cut,
        copy,
        paste,

        firstCommand = save,
        lastCommand = paste
    };

    CorvaneCommands (ProjectContext* project, CommandContext* context);
    ~CorvaneCommands() override;

    std::function<void()> onSave, onSaveAs, onNewProject, onOpenProject, onOpenRecent,
                          onRevealProject, onQuit, onMenusChanged;

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override;
    bool perform (const InvocationInfo& info) override;

    // Registers the commands, becomes the first target, loads the key map and listens to the
    // component's key presses.
    void install (juce::Component& keyTarget);

    std::vector<CorvaneTopBar::MenuItem> getFileMenuItems();
    std::vector<CorvaneTopBar::MenuItem> getEditMenuItems();
    CorvaneTopBar::MenuItem makeMenuItem (juce::CommandID id);
    juce::String getShortcutText (juce::CommandID id);

    // The key map (see KeyMap.h); each change is saved at once and rebuilds the menus.
    void loadKeyMap();
    void saveKeyMap();
    void assignKey (juce::CommandID id, const juce::KeyPress& key);
    void clearKeys (juce::CommandID id);
    void resetKeyMap();

    juce::ApplicationCommandManager& getCommandManager() noexcept { return manager; }
    juce::KeyPressMappingSet& getKeyMappings() noexcept { return *manager.getKeyMappings(); }

    bool isEnabled (juce::CommandID id);

    // The views a command works on; all none while input is blocked.
    EditableFileBrowserTab* findFileBrowser();
    LaunchpadBindingTab* findBindingTab();
    CreateLaunchpadTab* findCreateLaunchpadTab();
    TrackEditorBase* findTrackEditor();
    TrackEditor* findSoundTrackEditor();
    LightTrackEditor* findLightTrackEditor();
    TrackPlaybackControl* findTrackPlayback();

    bool hasTrackSelection();
    bool canDeleteTrackSelection();
    bool isClipLightsEditor();
    bool canCutCopyClips();
    bool canCutCopyLights();

private:
    template <typename Target>
    Target* findFromFocus();

    // The file browser's take on Delete, Rename, Cut, Copy and Paste; false for other commands.
    static bool isFileCommand (juce::CommandID id);
    static bool isFileCommandEnabled (EditableFileBrowserTab&, juce::CommandID id);
    static void performFileCommand (EditableFileBrowserTab&, juce::CommandID id);

    bool bindingsSelected();
    bool padsSelected (bool gridOnCurrentPage);
    bool bindingsCanBePasted();
    bool padsCanBePasted();

    void performSelectAll();
    void performDeselectAll();
    void performCut();
    void performCopy();
    void performPaste();
    void performDelete();

    ProjectContext* project;
    CommandContext* context;
    juce::ApplicationCommandManager manager;

    JUCE_DECLARE_NON_COPYABLE (CorvaneCommands)
};

} // namespace corvane
