/*
 * Defines the application's commands and routes each one to whatever has focus. A table gives each
 * command its name, category and description, and a switch gives its default keys. getCommandInfo,
 * isEnabled and perform share one order of precedence: the focused file browser for file commands,
 * then a focused binding list, then a focused pad grid, and finally the focused or active timeline
 * editor. Lookups walk up from the focused component and find nothing while input is blocked.
 * install registers the commands and the key map; menu items are built from the registered info,
 * and key changes are saved and trigger a menu refresh.
 */
#include "app/mainwindow/CorvaneCommands.h"

#include "app/mainwindow/CommandContext.h"
#include "app/mainwindow/KeyMap.h"
#include "model/ProjectContext.h"
#include "model/Track.h"
#include "modes/create/CreateLaunchpadTab.h"
#include "modes/create/EditableFileBrowserTab.h"
#include "modes/create/LaunchpadBindingTab.h"
#include "timeline/LightTrackEditor.h"
#include "timeline/TrackEditor.h"
#include "timeline/TrackTabBase.h"

namespace corvane
{

namespace
{
    struct CommandRow
    {
        const char* name;
        const char* category;
        const char* description;
    };

    // Indexed by id - firstCommand.
    const CommandRow commandRows[] = {
        { "Save",                     "File",      "Save the project" },
        { "Save As...",               "File",      "Save to a new file" },
        { "New Project",              "File",      "Start a new project" },
        { "Open Project...",          "File",      "Open a project from disk" },
        { "Open Recent",              "File",      "Reopen the launcher over this project" },
        { "Show Project in Explorer", "File",      "Reveal the project file" },
        { "Exit",                     "File",      "Quit Corvane" },
        { "Undo",                     "Edit",      "Undo the last action" },
        { "Redo",                     "Edit",      "Redo the last undone action" },
        { "Delete",                   "Edit",      "Delete the selected clips" },
        { "Select All",               "Edit",      "Select every clip" },
        { "Deselect All",             "Edit",      "Clear the selection" },
        { "Cut at Cursor",            "Edit",      "Split the clip under the cursor" },
        { "Play / Pause",             "Transport", "Toggle playback" },
        { "Stop",                     "Transport", "Stop playback" },
        { "Select Tool",              "Tools",     "Arm the Select tool" },
        { "Trim Tool",                "Tools",     "Arm the Trim tool" },
        { "Cut Tool",                 "Tools",     "Arm the Cut tool" },
        { "No Tool",                  "Tools",     "Clear the active tool" },
        { "Zoom Mode",                "View",      "Toggle scroll-wheel zoom" },
        { "Pan Mode",                 "View",      "Toggle scroll-wheel pan" },
        { "Zoom In",                  "View",      "Zoom the timeline in" },
        { "Zoom Out",                 "View",      "Zoom the timeline out" },
        { "Zoom to Fit",              "View",      "Frame the whole project" },
        { "Zoom to Selection",        "View",      "Frame the selected clips" },
        { "Snap to Grid",             "View",      "Toggle grid snapping" },
        { "Snap to Clips",            "View",      "Toggle clip snapping" },
        { "Rename",                   "Edit",      "Rename the selected file" },
        { "Cut",                      "Edit",      "Cut the selected clips" },
        { "Copy",                     "Edit",      "Copy the selected clips" },
        { "Paste",                    "Edit",      "Paste the copied clips" },
    };

    // Ties the table length to the id range; the rows must also stay in enum order, which the
    // assert cannot check.
    static_assert (std::size (commandRows) == CorvaneCommands::lastCommand - CorvaneCommands::firstCommand + 1);

    // commandModifier is the platform's command key. Delete and Rename each have two defaults;
    // Open Recent, Show Project in Explorer and Exit have none.
    std::vector<juce::KeyPress> getDefaultKeys (juce::CommandID id)
    {
        using K = juce::KeyPress;
        const auto ctrl = juce::ModifierKeys::commandModifier;
        const auto shift = juce::ModifierKeys::shiftModifier;
        const juce::ModifierKeys none;

        switch (id)
        {
            case CorvaneCommands::save:            return { K ('s', ctrl, 0) };
            case CorvaneCommands::saveAs:          return { K ('s', ctrl | shift, 0) };
            case CorvaneCommands::newProject:      return { K ('n', ctrl, 0) };
            case CorvaneCommands::openProject:     return { K ('o', ctrl, 0) };
            case CorvaneCommands::undo:            return { K ('z', ctrl, 0) };
            case CorvaneCommands::redo:            return { K ('z', ctrl | shift, 0) };
            case CorvaneCommands::deleteSelection: return { K (K::deleteKey, none, 0), K (K::backspaceKey, none, 0) };
            case CorvaneCommands::selectAll:       return { K ('a', ctrl, 0) };
            case CorvaneCommands::deselectAll:     return { K ('d', ctrl, 0) };
            case CorvaneCommands::cutAtCursor:     return { K ('s', none, 0) };
            case CorvaneCommands::playPause:       return { K (K::spaceKey, none, 0) };
            case CorvaneCommands::stop:            return { K (K::returnKey, none, 0) };
            case CorvaneCommands::selectTool:      return { K ('1', none, 0) };
            case CorvaneCommands::trimTool:        return { K ('2', none, 0) };
            case CorvaneCommands::cutTool:         return { K ('3', none, 0) };
            case CorvaneCommands::noTool:          return { K (K::escapeKey, none, 0) };
            case CorvaneCommands::zoomMode:        return { K ('z', none, 0) };
            case CorvaneCommands::panMode:         return { K ('h', none, 0) };
            case CorvaneCommands::zoomIn:          return { K ('=', ctrl, 0) };
            case CorvaneCommands::zoomOut:         return { K ('-', ctrl, 0) };
            case CorvaneCommands::zoomToFit:       return { K ('f', shift, 0) };
            case CorvaneCommands::zoomToSelection: return { K ('f', none, 0) };
            case CorvaneCommands::snapToGrid:      return { K ('g', none, 0) };
            case CorvaneCommands::snapToClips:     return { K ('m', none, 0) };
            case CorvaneCommands::rename:          return { K ('r', ctrl, 0), K (K::F2Key, none, 0) };
            case CorvaneCommands::cut:             return { K ('x', ctrl, 0) };
            case CorvaneCommands::copy:            return { K ('c', ctrl, 0) };
            case CorvaneCommands::paste:           return { K ('v', ctrl, 0) };
            default:                               return {};
        }
    }

    // Codes passed to broadcast after the wheel mode or a snap setting changes.
    enum TrackChange
    {
        selectionChange = 3,
        viewModeChange = 10,
        snapChange = 11
    };
}

//==============================================================================
CorvaneCommands::CorvaneCommands (ProjectContext* p, CommandContext* c)
    : project (p), context (c)
{
}

CorvaneCommands::~CorvaneCommands() = default;

// No further target, so the command manager stops here.
juce::ApplicationCommandTarget* CorvaneCommands::getNextCommandTarget()
{
    return nullptr;
}

void CorvaneCommands::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    // Ids are contiguous from firstCommand to lastCommand.
    for (juce::CommandID id = firstCommand; id <= lastCommand; ++id)
        commands.add (id);
}

void CorvaneCommands::getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info)
{
    // An unknown id leaves info untouched.
    if (id < firstCommand || id > lastCommand)
        return;

    const auto& row = commandRows[id - firstCommand];
    juce::String name (row.name);
    juce::String description (row.description);

    // A focused file browser takes over the file commands: names and descriptions become
    // file-oriented, and the active state depends only on its selection or paste state.
    if (auto* files = isFileCommand (id) ? findFileBrowser() : nullptr)
    {
        switch (id)
        {
            case deleteSelection: name = "Delete File"; description = "Delete the selected files"; break;
            case rename:          description = "Rename the selected file"; break;
            case cut:             description = "Cut the selected files"; break;
            case copy:            description = "Copy the selected files"; break;
            case paste:           description = "Paste into this folder"; break;
            default:              break;
        }

        info.setInfo (name, description, row.category, 0);

        for (auto& key : getDefaultKeys (id))
            info.addDefaultKeypress (key.getKeyCode(), key.getModifiers());

        info.setActive (isFileCommandEnabled (*files, id));
        return;
    }

    // The Create page's views and the clip-lights editor describe the clipboard commands in
    // their own terms.
    const bool contextual = id == deleteSelection || id == selectAll || id == cut || id == copy || id == paste;

    // The text follows the same order perform uses: bindings, then pads, then the clip-lights
    // editor. Paste asks whether something can be pasted; the other commands ask whether something
    // is selected. For pads, cut and copy need a selection on the current page, while delete
    // counts the whole selection, matching performCut and performDelete.
    if (contextual)
    {
        if (id == selectAll)
        {
            if (findBindingTab() != nullptr)
                description = "Select every listed binding";
            else if (findCreateLaunchpadTab() != nullptr)
                description = "Select every pad on this page";
        }
        else if (id == paste ? bindingsCanBePasted() : bindingsSelected())
        {
            if (id == deleteSelection)
            {
                name = "Remove Bindings";
                description = "Remove the selected clips from the selected pads";
            }
            else if (id == cut)   description = "Cut the selected bindings";
            else if (id == copy)  description = "Copy the selected bindings";
            else                  description = "Bind the copied clips to the selected pads";
        }
        else if (id == paste ? padsCanBePasted() : padsSelected (id != deleteSelection))
        {
            if (id == deleteSelection)
            {
                name = "Clear Pads";
                description = "Remove every clip from the selected pads";
            }
            else if (id == cut)   description = "Cut the selected pads";
            else if (id == copy)  description = "Copy the selected pads";
            else                  description = "Paste the copied pads";
        }
        else if (isClipLightsEditor())
        {
            if (id == cut)        description = "Cut the lights off the selected clips";
            else if (id == copy)  description = "Copy the lights on the selected clips";
            else if (id == paste) description = "Put the copied lights on the selected clips";
        }
    }

    info.setInfo (name, description, row.category, 0);

    for (auto& key : getDefaultKeys (id))
        info.addDefaultKeypress (key.getKeyCode(), key.getModifiers());

    // The active state comes from isEnabled, so menus and shortcuts match what perform would act
    // on.
    info.setActive (isEnabled (id));
}

bool CorvaneCommands::isEnabled (juce::CommandID id)
{
    if (auto* files = isFileCommand (id) ? findFileBrowser() : nullptr)
        return isFileCommandEnabled (*files, id);

    auto* editor = findTrackEditor();
    // options is null exactly when no editor is found, so each case checks it before use.
    const auto* options = editor != nullptr ? &editor->getOptions() : nullptr;

    switch (id)
    {
        // Project-level commands are always enabled; their handlers decide what happens.
        case save: case saveAs: case newProject: case openProject: case openRecent: case quit:
            return true;

        case revealProject:  return project != nullptr && project->hasProjectFile();
        case undo:           return project != nullptr && project->undoHistory.canUndo();
        case redo:           return project != nullptr && project->undoHistory.canRedo();

        case deleteSelection:
            // Checks the targets in the same order as performDelete.
            return bindingsSelected() || padsSelected (false) || canDeleteTrackSelection();

        case selectAll:
        {
            if (auto* bindings = findBindingTab())
                return ! bindings->getListedBindings().empty();

            if (findCreateLaunchpadTab() != nullptr)
                return true;

            // The timeline needs click selection and at least one track with an item.
            if (editor == nullptr || ! options->clickSelects)
                return false;

            auto& tracks = editor->getTrackList();

            for (juce::int32 t = 0; t < tracks.getNumTracks(); ++t)
                if (auto* track = tracks.getTrack (t); track != nullptr && track->getNumItems() > 0)
                    return true;

            return false;
        }

        case deselectAll:
        {
            if (auto* bindings = findBindingTab())
                return ! bindings->getSelectedBindings().empty();

            if (auto* pads = findCreateLaunchpadTab())
                return pads->hasSelection();

            return hasTrackSelection();
        }

        case cutAtCursor:
        {
            auto* sound = findSoundTrackEditor();
            // A negative cursor track means there is nothing to cut at, and the cut tool must also
            // be enabled.
            return sound != nullptr && sound->getCursorTrack() >= 0
                && sound->getOptions().tools && sound->getOptions().cutTool;
        }

        case playPause: case stop:
            // Transport needs the shown page's playback and either transport option on the editor
            // that was found.
            return findTrackPlayback() != nullptr && options != nullptr && (options->transport || options->fullTransport);

        case selectTool: case trimTool:
            return options != nullptr && options->tools;

        case cutTool:
            return options != nullptr && options->tools && options->cutTool;

        case noTool: case zoomIn: case zoomOut: case zoomToFit:
            return editor != nullptr;

        case zoomMode: case panMode:
            return options != nullptr && options->view;

        case zoomToSelection:
            return hasTrackSelection();

        case snapToGrid: case snapToClips:
            return options != nullptr && options->snap;

        case rename:
            // Rename is enabled only through the file-browser branch above.
            return false;

        case cut: case copy:
            return bindingsSelected() || padsSelected (true) || canCutCopyClips() || canCutCopyLights();

        case paste:
        {
            if (bindingsCanBePasted() || padsCanBePasted())
                return true;

            // A sound editor needs something to paste and either a paste handler or its own clip
            // clipboard.
            if (auto* sound = findSoundTrackEditor())
                return sound->canPaste() && (sound->onPaste != nullptr || sound->getOptions().clipClipboard);

            if (auto* lights = findLightTrackEditor())
                return lights->canPaste();

            return false;
        }

        default:
            return false;
    }
}

//==============================================================================
template <typename Target>
Target* CorvaneCommands::findFromFocus()
{
    // While input is blocked no focus-based target is found, so those commands show as disabled
    // and do nothing.
    if (context != nullptr && context->isInputBlocked())
        return nullptr;

    // The nearest matching ancestor of the focused component wins.
    for (auto* c = juce::Component::getCurrentlyFocusedComponent(); c != nullptr; c = c->getParentComponent())
        if (auto* target = dynamic_cast<Target*> (c))
            return target;

    return nullptr;
}

EditableFileBrowserTab* CorvaneCommands::findFileBrowser() { return findFromFocus<EditableFileBrowserTab>(); }
LaunchpadBindingTab* CorvaneCommands::findBindingTab()     { return findFromFocus<LaunchpadBindingTab>(); }

bool CorvaneCommands::isFileCommand (juce::CommandID id)
{
    return id == deleteSelection || id == rename || id == cut || id == copy || id == paste;
}

bool CorvaneCommands::isFileCommandEnabled (EditableFileBrowserTab& files, juce::CommandID id)
{
    // Paste depends on the clipboard; the other file commands depend on a selection.
    return id == paste ? files.canPaste() : files.hasSelection();
}

void CorvaneCommands::performFileCommand (EditableFileBrowserTab& files, juce::CommandID id)
{
    switch (id)
    {
        case deleteSelection: files.deleteSelectedEntries(); break;
        case rename:          files.renameSelectedEntry(); break;
        case cut:             files.cutSelection(); break;
        case copy:            files.copySelection(); break;
        case paste:           files.pasteEntries(); break;
        default:              break;
    }
}
CreateLaunchpadTab* CorvaneCommands::findCreateLaunchpadTab() { return findFromFocus<CreateLaunchpadTab>(); }

TrackEditorBase* CorvaneCommands::findTrackEditor()
{
    // Unlike findFromFocus, a null context also gives no editor here.
    if (context == nullptr || context->isInputBlocked())
        return nullptr;

    // A focused editing surface wins; otherwise the shown page's timeline is used, so timeline
    // commands work even when the timeline lacks focus.
    if (auto* surface = findFromFocus<TrackEditingSurface>())
        return &surface->getTrackEditor();

    if (auto* tab = context->getActiveTrackTab())
        return &tab->getTrackEditor();

    return nullptr;
}

TrackEditor* CorvaneCommands::findSoundTrackEditor()       { return dynamic_cast<TrackEditor*> (findTrackEditor()); }
LightTrackEditor* CorvaneCommands::findLightTrackEditor()  { return dynamic_cast<LightTrackEditor*> (findTrackEditor()); }

TrackPlaybackControl* CorvaneCommands::findTrackPlayback()
{
    if (context == nullptr || context->isInputBlocked())
        return nullptr;

    // Playback comes only from the shown page, never from focus.
    if (auto* tab = context->getActiveTrackTab())
        return &tab->getPlayback();

    return nullptr;
}

bool CorvaneCommands::hasTrackSelection()
{
    auto* editor = findTrackEditor();
    return editor != nullptr && ! editor->getSelection().isEmpty();
}

bool CorvaneCommands::canDeleteTrackSelection()
{
    if (! hasTrackSelection())
        return false;

    // editor is non-null here because hasTrackSelection passed. A sound editor may delete through
    // its own handler, and any editor may delete when its options allow it.
    auto* editor = findTrackEditor();
    auto* sound = dynamic_cast<TrackEditor*> (editor);
    return (sound != nullptr && sound->onDeleteSelection != nullptr) || editor->getOptions().allowDelete;
}

bool CorvaneCommands::isClipLightsEditor()
{
    auto* sound = findSoundTrackEditor();
    // A sound editor that has a copy handler counts as the clip-lights editor.
    return sound != nullptr && sound->onCopySelection != nullptr;
}

bool CorvaneCommands::canCutCopyClips()
{
    auto* sound = findSoundTrackEditor();
    // Clips can be cut or copied through the editor's copy handler or through its built-in clip
    // clipboard.
    return sound != nullptr && ! sound->getSelection().isEmpty()
        && (sound->onCopySelection != nullptr || sound->getOptions().clipClipboard);
}

bool CorvaneCommands::canCutCopyLights()
{
    auto* lights = findLightTrackEditor();
    return lights != nullptr && ! lights->getSelection().isEmpty();
}

bool CorvaneCommands::bindingsSelected()
{
    auto* tab = findBindingTab();
    return tab != nullptr && ! tab->getSelectedBindings().empty();
}

bool CorvaneCommands::padsSelected (bool gridOnCurrentPage)
{
    auto* tab = findCreateLaunchpadTab();

    if (tab == nullptr)
        return false;

    // true limits the check to pads on the current page.
    return gridOnCurrentPage ? tab->hasSelectedPadsOnPage() : tab->hasSelection();
}

bool CorvaneCommands::bindingsCanBePasted()
{
    auto* tab = findBindingTab();
    return tab != nullptr && tab->canPasteBindings();
}

bool CorvaneCommands::padsCanBePasted()
{
    auto* tab = findCreateLaunchpadTab();
    return tab != nullptr && tab->canPastePads();
}

//==============================================================================
bool CorvaneCommands::perform (const InvocationInfo& invocation)
{
    const auto id = invocation.commandID;

    // Ids outside the range are reported as not handled; every known id returns true even when no
    // target acts.
    if (id < firstCommand || id > lastCommand)
        return false;

    // Skips handlers that were never set.
    auto call = [] (const std::function<void()>& fn) { if (fn) fn(); };

    if (auto* files = isFileCommand (id) ? findFileBrowser() : nullptr)
    {
        performFileCommand (*files, id);
        return true;
    }

    switch (id)
    {
        case save:          call (onSave); break;
        case saveAs:        call (onSaveAs); break;
        case newProject:    call (onNewProject); break;
        case openProject:   call (onOpenProject); break;
        case openRecent:    call (onOpenRecent); break;
        case revealProject: call (onRevealProject); break;
        case quit:          call (onQuit); break;
        case undo:          if (project != nullptr) project->undoHistory.undo(); break;
        case redo:          if (project != nullptr) project->undoHistory.redo(); break;
        case deleteSelection: performDelete(); break;
        case selectAll:     performSelectAll(); break;
        case deselectAll:   performDeselectAll(); break;

        case cutAtCursor:
            if (auto* sound = findSoundTrackEditor())
                sound->cutAtCursor();
            break;

        case playPause:
            if (auto* playback = findTrackPlayback())
            {
                if (playback->isPlaying())
                    playback->pause();
                else
                    playback->play();
            }
            break;

        case stop:
            if (auto* playback = findTrackPlayback())
                playback->stop();
            break;

        case selectTool: case trimTool: case cutTool:
            if (auto* editor = findTrackEditor())
            {
                // Tool numbers are Select 1, Cut 2 and Trim 3; choosing the armed tool again
                // clears it to 0.
                const auto tool = id == selectTool ? 1 : (id == trimTool ? 3 : 2);
                editor->setTool (editor->getTool() == tool ? 0 : tool);
            }
            break;

        case noTool:
            if (auto* editor = findTrackEditor())
            {
                editor->setTool (0);
                // No Tool also clears the wheel mode and tells listeners about the view change.
                editor->wheelMode = 0;
                editor->broadcast (viewModeChange);
            }
            break;

        case zoomMode: case panMode:
            if (auto* editor = findTrackEditor())
            {
                // Zoom is wheel mode 2 and pan is 1; choosing the active mode again returns it to
                // 0.
                const auto mode = id == zoomMode ? 2 : 1;
                editor->wheelMode = editor->wheelMode == mode ? 0 : mode;
                editor->broadcast (viewModeChange);
            }
            break;

        case zoomIn: case zoomOut:
            if (auto* editor = findTrackEditor())
            {
                if (id == zoomIn)
                    editor->getView().zoomIn();
                else
                    editor->getView().zoomOut();
            }
            break;

        case zoomToFit:
            if (auto* editor = findTrackEditor())
                editor->getView().zoomToFit();
            break;

        case zoomToSelection:
            if (auto* editor = findTrackEditor())
                editor->zoomToSelection();
            break;

        case snapToGrid:
            if (auto* editor = findTrackEditor())
            {
                // Grid snap lives on the editor and clip snap in its saved state; both broadcast
                // the same change code.
                editor->gridSnap = ! editor->gridSnap;
                editor->broadcast (snapChange);
            }
            break;

        case snapToClips:
            if (auto* editor = findTrackEditor())
            {
                auto& saved = editor->getSavedState();
                saved.snapToClips = ! saved.snapToClips;
                editor->broadcast (snapChange);
            }
            break;

        case cut:   performCut(); break;
        case copy:  performCopy(); break;
        case paste: performPaste(); break;
        default:    break;
    }

    return true;
}

void CorvaneCommands::performDelete()
{
    // Bindings, then pads, then the timeline: the first with a selection gets the delete.
    if (bindingsSelected())
    {
        auto* tab = findBindingTab();
        tab->removeClipsFromPadsLater (tab->getSelectedBindingClips());
    }
    else if (padsSelected (false))
    {
        findCreateLaunchpadTab()->clearSelectedPads();
    }
    else if (canDeleteTrackSelection())
    {
        findTrackEditor()->deleteSelection();
    }
}

void CorvaneCommands::performSelectAll()
{
    if (auto* bindings = findBindingTab())
    {
        // Select All also anchors the selection at the first binding; Deselect All resets the
        // anchor to −1 before clearing.
        bindings->setSelectedBindings (bindings->getListedBindings());
        bindings->setSelectionAnchor (0);
    }
    else if (auto* pads = findCreateLaunchpadTab())
    {
        pads->selectAll();
    }
    else if (auto* editor = findTrackEditor())
    {
        editor->selectAll();
    }
}

void CorvaneCommands::performDeselectAll()
{
    if (auto* bindings = findBindingTab())
    {
        bindings->setSelectionAnchor (-1);
        bindings->setSelectedBindings ({});
    }
    else if (auto* pads = findCreateLaunchpadTab())
    {
        pads->deselectAll();
    }
    else if (auto* editor = findTrackEditor())
    {
        editor->deselectAll();
    }
}

void CorvaneCommands::performCut()
{
    if (bindingsSelected())
    {
        auto* tab = findBindingTab();
        // Copying before removal leaves the removed items on the clipboard.
        tab->copySelectedBindings();
        tab->removeClipsFromPadsLater (tab->getSelectedBindingClips());
    }
    else if (padsSelected (true))
    {
        // Passing true makes this a cut; performCopy passes false.
        findCreateLaunchpadTab()->copyPads (true);
    }
    else if (auto* sound = findSoundTrackEditor())
    {
        // A sound editor with no selection ends the cut here. Both casts are of the same editor,
        // so the light branch runs only when the editor is not a sound editor.
        if (! sound->getSelection().isEmpty())
        {
            sound->copySelection();
            sound->deleteSelection();
        }
    }
    else if (auto* lights = findLightTrackEditor(); lights != nullptr && ! lights->getSelection().isEmpty())
    {
        lights->copySelection();
        lights->deleteSelection();
    }
}

void CorvaneCommands::performCopy()
{
    if (bindingsSelected())
        findBindingTab()->copySelectedBindings();
    else if (padsSelected (true))
    {
        findCreateLaunchpadTab()->copyPads (false);
    }
    else if (auto* sound = findSoundTrackEditor())
        sound->copySelection();
    else if (auto* lights = findLightTrackEditor())
        lights->copySelection();
}

void CorvaneCommands::performPaste()
{
    // Paste follows the same bindings, pads, editor order as the labels in getCommandInfo.
    if (bindingsCanBePasted())
        findBindingTab()->pasteBindings();
    else if (padsCanBePasted())
    {
        findCreateLaunchpadTab()->pastePads();
    }
    else if (auto* sound = findSoundTrackEditor())
        sound->paste();
    else if (auto* lights = findLightTrackEditor())
        lights->paste();
}

//==============================================================================
void CorvaneCommands::install (juce::Component& keyTarget)
{
    // Commands must be registered before menu items are built, since makeMenuItem reads labels
    // from the registered info. The key map is loaded before the key listener is attached.
    manager.registerAllCommandsForTarget (this);
    manager.setFirstCommandTarget (this);
    loadKeyMap();
    keyTarget.addKeyListener (manager.getKeyMappings());
}

std::vector<CorvaneTopBar::MenuItem> CorvaneCommands::getFileMenuItems()
{
    CorvaneTopBar::MenuItem separator;
    separator.isSeparator = true;

    // Every separator is a copy of one item with isSeparator set.
    return { makeMenuItem (newProject), makeMenuItem (openProject), makeMenuItem (openRecent), separator,
             makeMenuItem (save), makeMenuItem (saveAs), separator,
             makeMenuItem (revealProject), separator,
             makeMenuItem (quit) };
}

std::vector<CorvaneTopBar::MenuItem> CorvaneCommands::getEditMenuItems()
{
    CorvaneTopBar::MenuItem separator;
    separator.isSeparator = true;

    return { makeMenuItem (undo), makeMenuItem (redo), separator,
             makeMenuItem (cut), makeMenuItem (copy), makeMenuItem (paste), makeMenuItem (deleteSelection),
             makeMenuItem (rename), separator,
             makeMenuItem (selectAll), makeMenuItem (deselectAll) };
}

CorvaneTopBar::MenuItem CorvaneCommands::makeMenuItem (juce::CommandID id)
{
    CorvaneTopBar::MenuItem item;

    // An unregistered id leaves the label empty.
    if (auto* info = manager.getCommandForID (id))
        item.label = info->shortName;

    item.shortcut = getShortcutText (id);
    // Passing false makes invoke run the command synchronously.
    item.onClick = [this, id] { manager.invoke (juce::ApplicationCommandTarget::InvocationInfo (id), false); };
    // Recomputed on every query, so enablement reflects focus and selection at the moment the menu
    // asks.
    item.isEnabled = [this, id]
    {
        juce::ApplicationCommandInfo info (id);
        getCommandInfo (id, info);
        return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
    };
    return item;
}

juce::String CorvaneCommands::getShortcutText (juce::CommandID id)
{
    const auto keys = manager.getKeyMappings()->getKeyPressesAssignedToCommand (id);
    // Only the first assigned key is shown.
    return keys.isEmpty() ? juce::String() : describeKeyPress (keys.getFirst());
}

//==============================================================================
void CorvaneCommands::loadKeyMap()  { corvane::loadKeyMap (getKeyMappings()); }
void CorvaneCommands::saveKeyMap()  { corvane::saveKeyMap (getKeyMappings()); }

void CorvaneCommands::assignKey (juce::CommandID id, const juce::KeyPress& key)
{
    auto& mappings = getKeyMappings();

    // A key belongs to one command: it is first taken from whichever command holds it, then this
    // command's other keys are cleared, leaving this key as its only one.
    if (mappings.findCommandForKeyPress (key) != 0)
        mappings.removeKeyPress (key);

    mappings.clearAllKeyPresses (id);
    mappings.addKeyPress (id, key, -1);
    // Saved at once, then the menus refresh to show the new shortcut.
    saveKeyMap();

    if (onMenusChanged)
        onMenusChanged();
}

void CorvaneCommands::clearKeys (juce::CommandID id)
{
    getKeyMappings().clearAllKeyPresses (id);
    saveKeyMap();

    if (onMenusChanged)
        onMenusChanged();
}

void CorvaneCommands::resetKeyMap()
{
    // Menus refresh so their shortcut texts follow the reset.
    corvane::resetKeyMap (getKeyMappings());

    if (onMenusChanged)
        onMenusChanged();
}

} // namespace corvane
