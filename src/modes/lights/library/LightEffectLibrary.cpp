/*
 * Shows one of three light-effect collections in a tile grid: the song's own, the built-in ones,
 * or those of another song picked from recent files or a dialog. refresh is the central step: it
 * resolves the chosen collection, filters it by the selected tags, fills the grid and picks an
 * empty-state message, and most actions end by calling it. Only the song's collection can be
 * changed here (import, rename, tags, delete), while export and dragging onto clips work from any
 * collection. Dialogs, messages and recent songs go through replaceable std::function members.
 * Callbacks that can fire later hold a SafePointer, so they do nothing once the library is gone.
 */
#include "modes/lights/library/LightEffectLibrary.h"

#include "actions/light/LightEffectLibraryOperations.h"
#include "files/AppSettings.h"
#include "files/LightEffectFile.h"
#include "files/ProjectContainer.h"
#include "model/ModelIds.h"
#include "model/ProjectContext.h"
#include "modes/lights/library/LightEffectTagPopup.h"
#include "platform/Platform.h"
#include "platform/SafeXml.h"
#include "ui/FloatingPanel.h"
#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

#include <algorithm>

namespace corvane
{

namespace
{
    constexpr int edge = 6;
    constexpr int rowHeight = 26;
    constexpr int hintHeight = 18;

    // Relative paths are turned away before a juce::File is built from them, so they count as
    // missing rather than being looked up in the working folder.
    bool namesExistingFile (const juce::String& path)
    {
        return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
    }

    bool isEffectFilePath (const juce::String& path)
    {
        return juce::File::isAbsolutePath (path) && juce::File (path).getFileExtension().equalsIgnoreCase (".corv");
    }

    // Returns the stored song name only for a readable project tree of the expected root type;
    // anything else gives an empty name, and setOtherSong then falls back to the file name.
    juce::String readSongName (const juce::String& path)
    {
        const auto tree = readProjectTree (juce::File (path));
        if (tree.isValid() && tree.hasType (ModelIds::DaredorAzazect))
            return tree[ModelIds::songName].toString();
        return {};
    }
}

//==============================================================================
LightEffectLibrary::LightEffectLibrary (ProjectContext& p, LightDragPayload& dragPayload)
    : project (p),
      payload (dragPayload),
      importButton ("importEffects", Icons::documentPlus()),
      tagToggleButton ("toggleTags", Icons::chevronDown())
{
    // The default hooks open real dialogs and read the real settings; being std::function members,
    // they can be replaced from outside.
    launchChooser = [this] (const LibraryChooserRequest& request, std::function<void (const juce::Array<juce::File>&)> onResult)
    {
        launchLibraryChooser (fileChooser, request, std::move (onResult));
    };
    showDialog = [] (CorvaneDialog::Options options) { CorvaneDialog::show (std::move (options)); };
    showMessage = [] (const juce::String& title, const juce::String& message) { CorvaneDialog::showMessage (title, message); };
    readRecentSongs = [] { return readRecentSongsFromSettings(); };

    importButton.setComponentID ("importEffects");
    importButton.setTooltip ("Import light effect files");
    tagToggleButton.setComponentID ("toggleTags");
    updateTagToggle();

    tagViewport.setViewedComponent (&tagBar, false);
    tagViewport.setScrollBarsShown (true, false, false, false);
    tagViewport.getVerticalScrollBar().setLookAndFeel (&tagScrollLook);

    tagToggleButton.onClick = [this]
    {
        tagsHidden = ! tagsHidden;
        updateTagToggle();
        resized();
    };
    // The index is clamped to the three collections, 0 to 2, before it is stored.
    collectionSwitch.onChange = [this] (int index) { setCollection (juce::jlimit (0, 2, index)); };
    importButton.onClick = [this] { chooseFilesToImport(); };
    picker.getItems = [this] { return makeOtherSongMenuItems(); };
    tagBar.onChange = [this] { refresh(); };

    grid.onNewEffect = [this] { if (onNewEffect) onNewEffect(); };
    grid.onOpenEffect = [this] (LightEffect* lightEffect) { if (onOpenEffect) onOpenEffect (lightEffect); };
    grid.onContextMenu = [this] (juce::Rectangle<int> area) { showContextMenu (area); };
    grid.onDragStart = [this] { startDrag(); };
    grid.onDelete = [this] { deleteSelected(); };
    grid.onRename = [this] { renameSelected(); };

    for (auto* child : std::initializer_list<juce::Component*> { &collectionSwitch, &importButton, &tagToggleButton,
                                                                 &picker, &tagViewport, &grid })
        addAndMakeVisible (child);

    // Registered so projectChanged hears about library and effect edits; the destructor removes it
    // again.
    project.listeners.add (this);
    refresh();
}

LightEffectLibrary::~LightEffectLibrary()
{
    // Closes a floating panel, such as the tag popup, that is anchored on the grid, since it would
    // otherwise outlive the grid it points at.
    auto& holder = FloatingPanel::getOpenPanelHolder();
    if (holder != nullptr && holder->getAnchor() == &grid)
        holder.reset();

    project.listeners.remove (this);
    fileChooser.reset();
    // The scroll bar drops its look-and-feel, and the viewport lets go of the tag bar it does not
    // own, before those members are destroyed.
    tagViewport.getVerticalScrollBar().setLookAndFeel (nullptr);
    tagViewport.setViewedComponent (nullptr, false);
}

// Wraps an action for dialog buttons and menu items that may run after the library is deleted; it
// then does nothing.
std::function<void()> LightEffectLibrary::guardCallback (std::function<void (LightEffectLibrary&)> action)
{
    return [safe = juce::Component::SafePointer<LightEffectLibrary> (this), action = std::move (action)]
    {
        if (auto* self = safe.getComponent())
            if (action)
                action (*self);
    };
}

bool LightEffectLibrary::showsSongCollection() const noexcept
{
    return shownCollection != nullptr && shownCollection->isSongCollection;
}

//==============================================================================
void LightEffectLibrary::updateTagToggle()
{
    auto chevron = Icons::chevronDown();

    // The same down chevron is turned half a circle while the tags are shown, so it points up to
    // mean "hide".
    if (! tagsHidden)
        chevron.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi,
                                                                 chevron.getBounds().getCentreX(),
                                                                 chevron.getBounds().getCentreY()));

    tagToggleButton.setIcon (chevron);
    tagToggleButton.setTooltip (tagsHidden ? "Show the tag filters" : "Hide the tag filters");
}

void LightEffectLibrary::resized()
{
    const auto inner = juce::Rectangle<int> (edge, edge, juce::jmax (0, getWidth() - 2 * edge),
                                             juce::jmax (0, getHeight() - 2 * edge));
    const int W = inner.getWidth();

    // No tag chips means no toggle and no tag area at all, whatever tagsHidden says.
    const int chipHeight = tagBar.getHeightForWidth (W);
    tagToggleButton.setVisible (chipHeight > 0);
    tagViewport.setVisible (chipHeight > 0 && ! tagsHidden);

    // Top row: import and tag toggle at the right, the switch in the rest.
    const int top = juce::jmin (inner.getHeight(), rowHeight);
    int right = inner.getRight();
    int remaining = W;

    if (importButton.isVisible())
    {
        // Every width and gap is capped by what is left, so a very narrow library shrinks the
        // buttons and the switch to zero instead of overlapping them.
        const int w = juce::jmin (remaining, rowHeight);
        importButton.setBounds (right - w, edge, w, top);
        right -= w;
        remaining -= w;
        const int gap = juce::jmin (remaining, edge);
        right -= gap;
        remaining -= gap;
    }

    if (tagToggleButton.isVisible())
    {
        const int w = juce::jmin (remaining, rowHeight);
        tagToggleButton.setBounds (right - w, edge, w, top);
        right -= w;
        remaining -= w;
        const int gap = juce::jmin (remaining, edge);
        right -= gap;
        remaining -= gap;
    }

    collectionSwitch.setBounds (edge, edge, juce::jmax (0, remaining), top);

    int y = edge + top;
    auto left = [&inner, &y] { return juce::jmax (0, inner.getBottom() - y); };

    if (picker.isVisible())
    {
        y += juce::jmin (left(), edge);
        const int h = juce::jmin (left(), rowHeight);
        picker.setBounds (edge, y, W, h);
        y += h;
    }

    if (tagViewport.isVisible())
    {
        y += juce::jmin (left(), edge);
        const int d = left();
        // The tag area starts one row high (at most 26 pixels) and grows to the full chip height
        // only while it stays within 40% of the height left after 24 pixels. Example: 300 pixels
        // left gives a limit of 110; 80 pixels of chips get all 80, while 200 pixels of chips get
        // 110 and scroll.
        const int limit = (int) ((d - 24) * 0.4);
        int h = juce::jmin (chipHeight, rowHeight);
        if (limit >= h)
            h = juce::jmin (chipHeight, limit);

        tagViewport.setBounds (edge, y, W, juce::jmin (d, h));

        // When the chips are cut off, the tag bar is narrowed by the scroll bar's width and
        // measured again at that width, so its chips wrap where the viewport shows them.
        const int barWidth = h < chipHeight ? juce::jmax (0, W - tagViewport.getScrollBarThickness()) : W;
        tagBar.setSize (barWidth, tagBar.getHeightForWidth (barWidth));
        y += juce::jmin (d, h);
    }

    y += juce::jmin (left(), edge);
    const int rest = left();
    // The bottom hintHeight pixels are left free for the hint that paint draws under the grid.
    grid.setBounds (edge, y, W, rest - juce::jmin (rest, hintHeight));
}

void LightEffectLibrary::paint (juce::Graphics& g)
{
    g.fillAll (Theme::pageBackground);

    // Uses the same inner height and hint height as resized, so the text lands in the strip left
    // below the grid.
    const int innerHeight = juce::jmax (0, getHeight() - 2 * edge);
    const int h = juce::jmin (innerHeight, hintHeight);
    g.setColour (Theme::mutedText);
    g.setFont (makeUiFont (5, 11.0f));
    g.drawText ("Drag onto a clip, or into the composer",
                edge, edge + innerHeight - h, juce::jmax (0, getWidth() - 2 * edge), h, juce::Justification::centred, true);
}

//==============================================================================
LightEffectLibrary::Resolved LightEffectLibrary::resolveCollection()
{
    // Returns the collection to list, or null with the message the grid should show instead. Each
    // result status of another song maps to its own message.
    switch (collectionChoice)
    {
        case song:
            return { &project.lightEffects, {} };

        case builtIn:
            return { sources.getBuiltInEffects(), {} };

        case otherSongs:
        {
            if (otherSongPath.isEmpty())
                return { nullptr, "Pick a song above to see its effects" };

            const auto result = sources.getProjectEffects (otherSongPath);

            switch (result.status)
            {
                case otherSongEffectsLoaded:     return { result.effects, {} };
                case otherSongEffectsNotFound:   return { nullptr, "That song could not be found" };
                case otherSongEffectsUnreadable: return { nullptr, "That song could not be read" };
                case otherSongEffectsTooOld:     return { nullptr, "Open that song once to update it, then its effects show up here" };
                case otherSongEffectsTooNew:     return { nullptr, "That song was made by a newer version of Corvane" };
                default:                         return { nullptr, {} };
            }
        }

        default:
            return { nullptr, {} };
    }
}

void LightEffectLibrary::refresh()
{
    const auto resolved = resolveCollection();
    // shownCollection is what the export, delete, drag and menu actions check, so it is set before
    // anything else here.
    shownCollection = resolved.collection;

    collectionSwitch.setSelectedIndex (collectionChoice);
    importButton.setVisible (collectionChoice == song);
    picker.setVisible (collectionChoice == otherSongs);

    const auto label = otherSongPath.isNotEmpty() ? otherSongLabel : juce::String ("Pick a song");
    if (label != picker.label)
    {
        picker.label = label;
        picker.repaint();
    }

    // The tag bar gets the new collection before its selected tags are read for filtering.
    tagBar.setCollection (shownCollection);

    std::vector<LightEffect*> listed;
    if (shownCollection != nullptr)
        for (auto* lightEffect : filterEffectsByTags (tagBar.getSelectedTags(), *shownCollection))
            listed.push_back (lightEffect);

    // The second argument is true only for the song's own collection, the one that can be edited.
    grid.setEffects (listed, collectionChoice == song);

    juce::String message = resolved.message;
    // A message from resolveCollection wins. Otherwise an empty grid means the tags filtered
    // everything out, or the built-in set is empty, or, for the song or another song, there are no
    // effects at all.
    if (message.isEmpty() && listed.empty())
    {
        if (shownCollection != nullptr && shownCollection->getNumEffects() > 0)
            message = "Nothing has all the chosen tags";
        else if (collectionChoice == builtIn)
            message = "No built-in effects found";
        else
            message = "No effects in this song yet";
    }

    grid.setEmptyMessage (message);

    // Relayout is needed because the import button, the picker and the tag chip height may have
    // changed.
    resized();
    repaint();
}

void LightEffectLibrary::setCollection (int collection)
{
    collectionChoice = collection;
    // Tags and selection of the old collection are cleared first, so they cannot filter or act on
    // the new one.
    tagBar.clearSelection();
    grid.setSelection ({});
    grid.repaintTiles();
    refresh();
}

void LightEffectLibrary::showEffect (LightEffect* lightEffect)
{
    // The effect is looked for in the song's collection with no tag filter, so it is always listed
    // before being selected and scrolled to.
    if (collectionChoice != song)
    {
        setCollection (song);
    }
    else
    {
        tagBar.clearSelection();
        refresh();
    }

    if (lightEffect != nullptr)
    {
        grid.setSelection ({ lightEffect });
        grid.scrollToEffect (lightEffect);
    }
}

//==============================================================================
void LightEffectLibrary::projectChanged (int kind)
{
    if (kind == toInt (ProjectChangeKind::lightLibraryChanged))
    {
        // Library changes matter only when the song's own collection is shown; the other
        // collections are not affected by them.
        if (collectionChoice == song)
            refresh();
    }
    else if (kind == toInt (ProjectChangeKind::lightEffectChanged))
    {
        grid.repaintTiles();
    }
}

bool LightEffectLibrary::isInterestedInFileDrag (const juce::StringArray& files)
{
    // The drop is accepted when at least one absolute ".corv" path is among the files;
    // filesDropped then passes on only those.
    return std::any_of (files.begin(), files.end(), [] (const juce::String& f) { return isEffectFilePath (f); });
}

void LightEffectLibrary::filesDropped (const juce::StringArray& files, int, int)
{
    juce::StringArray effectFiles;
    for (const auto& f : files)
        if (isEffectFilePath (f))
            effectFiles.add (f);

    importFiles (effectFiles);
}

//==============================================================================
void LightEffectLibrary::importFiles (const juce::StringArray& paths)
{
    std::vector<std::unique_ptr<LightEffect>> read;
    juce::StringArray failures;

    for (const auto& path : paths)
    {
        // Starts as unreadable so that a relative path, which is never read, is reported as
        // unreadable.
        int status = lightEffectFileUnreadable;
        auto lightEffect = juce::File::isAbsolutePath (path) ? readLightEffectFile (juce::File (path), status) : nullptr;

        if (lightEffect != nullptr)
        {
            read.push_back (std::move (lightEffect));
            continue;
        }

        // The file name is taken after the last "/" or "\", so Windows and POSIX paths both give a
        // short name in the message.
        const auto name = path.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
        failures.add (name + (status == lightEffectFileTooNew ? " was made by a newer version of Corvane."
                                                              : " could not be read."));
    }

    if (! read.empty())
    {
        // All readable files are added in one call; the view then switches to the song's
        // collection with filters and selection cleared, so the new effects are visible.
        addLightEffects (project, std::move (read));

        collectionChoice = song;
        tagBar.clearSelection();
        grid.setSelection ({});
        grid.repaintTiles();
        refresh();
    }

    // Every failure gets its own line in one message, for example "a.corv could not be read." and
    // then "b.corv was made by a newer version of Corvane."
    if (! failures.isEmpty() && showMessage)
        showMessage ("Some effects were not imported", failures.joinIntoString ("\n"));
}

void LightEffectLibrary::chooseFilesToImport()
{
    if (! launchChooser)
        return;

    auto documents = platform::getDocumentsFolder();
    // An empty File is passed when the documents folder does not exist.
    if (! documents.isDirectory())
        documents = juce::File();

    juce::Component::SafePointer<LightEffectLibrary> safe (this);
    launchChooser (makeImportChooser (documents), [safe] (const juce::Array<juce::File>& files)
    {
        auto* self = safe.getComponent();
        if (self == nullptr || files.isEmpty())
            return;

        juce::StringArray paths;
        for (const auto& f : files)
            paths.add (f.getFullPathName());

        self->importFiles (paths);
    });
}

//==============================================================================
void LightEffectLibrary::exportSelected()
{
    const auto& selection = grid.getSelection();
    if (shownCollection == nullptr || selection.size() != 1 || ! launchChooser)
        return;

    // The effect's id and its collection are kept instead of the effect pointer, and writeExport
    // looks the effect up again once the dialog closes.
    const auto effectId = selection.front()->id;
    auto* collection = shownCollection;

    const auto name = selection.front()->name.isNotEmpty() ? selection.front()->name : juce::String ("Light effect");
    const auto fileName = juce::File::createLegalFileName (name) + ".corv";
    auto documents = platform::getDocumentsFolder();
    // With no documents folder the suggested file is placed in the working directory.
    if (documents.getFullPathName().isEmpty())
        documents = juce::File::getCurrentWorkingDirectory();
    const auto initial = documents.getChildFile (fileName);

    juce::Component::SafePointer<LightEffectLibrary> safe (this);
    launchChooser (makeExportChooser (initial), [safe, effectId, collection] (const juce::Array<juce::File>& files)
    {
        if (auto* self = safe.getComponent())
            self->finishExport (files.isEmpty() ? juce::File() : files.getFirst(), effectId, collection);
    });
}

void LightEffectLibrary::finishExport (const juce::File& chosen, const juce::Uuid& effectId, LightEffectCollection* collection)
{
    // An empty path means the dialog was cancelled.
    if (chosen.getFullPathName().isEmpty())
        return;

    const auto target = withEffectFileExtension (chosen);

    // The dialog warned about the name typed; the added extension may name another file.
    if (target != chosen && target.exists() && showDialog)
    {
        showDialog (std::move (CorvaneDialog::Options (CorvaneDialog::question, "Replace File?",
                                                       "\"" + target.getFileName() + "\" already exists in \""
                                                           + target.getParentDirectory().getFullPathName()
                                                           + "\". Do you want to replace it?")
                                   .withPrimaryButton ("Replace", guardCallback ([target, effectId, collection] (LightEffectLibrary& self)
                                   {
                                       self.writeExport (target, effectId, collection);
                                   }))
                                   .withDismissButton ("Cancel")));
        return;
    }

    writeExport (target, effectId, collection);
}

void LightEffectLibrary::writeExport (const juce::File& target, const juce::Uuid& effectId, LightEffectCollection* collection)
{
    // An effect that left its collection while the dialog was open gives the same "Export failed"
    // message as a failed write.
    auto* lightEffect = collection != nullptr ? collection->findEffect (effectId) : nullptr;

    if (lightEffect == nullptr || ! writeLightEffectFile (*lightEffect, target))
        if (showMessage)
            showMessage ("Export failed", "The effect could not be written to " + target.getFullPathName());
}

//==============================================================================
void LightEffectLibrary::deleteSelected()
{
    const auto& selection = grid.getSelection();
    // Deleting only works on the song's own collection, both as chosen and as resolved.
    if (collectionChoice != song || ! showsSongCollection() || selection.empty())
        return;

    juce::Array<juce::Uuid> ids;
    int uses = 0;

    for (auto* lightEffect : selection)
    {
        ids.add (lightEffect->id);
        uses += project.countEffectUses (lightEffect).total();
    }

    // Unused effects, or no dialog hook, are deleted right away. Otherwise the total use count is
    // shown, for example "3 places in this song use it. They will show as missing."
    if (uses == 0 || ! showDialog)
    {
        runDeletion (ids);
        return;
    }

    const auto message = juce::String (uses) + (uses == 1 ? " place in this song uses it. It will show as missing there."
                                                           : " places in this song use it. They will show as missing.");

    showDialog (std::move (CorvaneDialog::Options (CorvaneDialog::question, "Delete light effect?", message)
                               .withPrimaryButton ("Delete", guardCallback ([ids] (LightEffectLibrary& self) { self.runDeletion (ids); }))
                               .withDismissButton ("Keep it")));
}

void LightEffectLibrary::runDeletion (const juce::Array<juce::Uuid>& ids)
{
    deleteLightEffects (project, ids);
}

void LightEffectLibrary::renameSelected()
{
    const auto& selection = grid.getSelection();
    if (collectionChoice != song || ! showsSongCollection() || selection.size() != 1)
        return;

    auto* lightEffect = selection.front();
    // The grid edits the name in place, and the new text comes back through this callback, which
    // does nothing if the library was destroyed meanwhile.
    grid.startRename (lightEffect, [safe = juce::Component::SafePointer<LightEffectLibrary> (this), lightEffect] (const juce::String& text)
    {
        if (auto* self = safe.getComponent())
            self->commitRename (lightEffect, text);
    });
}

void LightEffectLibrary::commitRename (LightEffect* lightEffect, const juce::String& newName)
{
    // The effect may have left the song while its name was edited: it is then not touched.
    if (lightEffect == nullptr || project.lightEffects.indexOf (lightEffect) < 0)
        return;

    renameLightEffect (project, *lightEffect, newName);
}

void LightEffectLibrary::editTagsOfSelected()
{
    const auto& selection = grid.getSelection();
    if (collectionChoice != song || ! showsSongCollection() || selection.empty())
        return;

    // The tag popup opens where the last context menu was shown, or over the first selected tile
    // if no menu area is stored.
    const auto anchor = (menuAnchor.getWidth() > 0 && menuAnchor.getHeight() > 0) ? menuAnchor
                                                                                   : grid.getTileBounds (selection.front());
    openLightEffectTagPopup (grid, anchor, project, selection);
}

//==============================================================================
std::vector<LightLibraryMenu::Item> LightEffectLibrary::makeContextMenuItems()
{
    std::vector<LightLibraryMenu::Item> items;
    const auto& selection = grid.getSelection();

    if (selection.empty() || shownCollection == nullptr)
        return items;

    // Effects of the built-in or another song's collection get only "Export..." and only when one
    // is selected; the song's own effects also get tags, rename (single only) and delete.
    const bool own = shownCollection->isSongCollection;
    const bool single = selection.size() == 1;

    if (own)
        items.push_back ({ "Tags...", guardCallback ([] (LightEffectLibrary& self) { self.editTagsOfSelected(); }) });

    if (own && single)
        items.push_back ({ selection.front()->name.isEmpty() ? "Add name" : "Rename",
                           guardCallback ([] (LightEffectLibrary& self) { self.renameSelected(); }) });

    if (single)
        items.push_back ({ "Export...", guardCallback ([] (LightEffectLibrary& self) { self.exportSelected(); }) });

    if (own)
        items.push_back ({ "Delete", guardCallback ([] (LightEffectLibrary& self) { self.deleteSelected(); }) });

    return items;
}

void LightEffectLibrary::showContextMenu (juce::Rectangle<int> screenArea)
{
    if (grid.getSelection().empty() || shownCollection == nullptr)
        return;

    // The menu's screen area is kept in grid coordinates for editTagsOfSelected.
    menuAnchor = grid.getLocalArea (nullptr, screenArea);
    LightLibraryMenu::show (makeContextMenuItems(), screenArea);
}

//==============================================================================
juce::String LightEffectLibrary::makeDragLabel (const std::vector<LightEffect*>& effects)
{
    if (effects.size() == 1)
        return effects.front()->name.isNotEmpty() ? effects.front()->name : juce::String ("1 effect");

    return juce::String ((int) effects.size()) + " effects";
}

void LightEffectLibrary::startDrag()
{
    if (shownCollection == nullptr)
        return;

    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (&grid);
    // No new drag starts while one is already running.
    if (container == nullptr || container->isDragAndDropActive())
        return;

    const auto& selection = grid.getSelection();
    if (selection.empty())
        return;

    std::vector<LightDraggedItem> entries;
    double offset = 0.0;

    // The dragged effects are laid end to end on one track in selection order, each at its own
    // duration. Example: 2.0 s and 1.5 s start at 0.0 and 2.0.
    for (auto* lightEffect : selection)
    {
        LightDraggedItem item;
        item.length = lightEffect->duration;
        item.relativeStart = offset;
        item.relativeTrack = 0;
        item.effectRef = LightEffectRef { lightEffect->id, shownCollection };
        entries.push_back (std::move (item));
        offset += lightEffect->duration;
    }

    // The payload is filled before the drag starts, so drop targets can read it as soon as the
    // drag begins.
    payload.setClips (std::move (entries));
    container->startDragging (dragDescription, &grid, makeDragLabelImage (makeDragLabel (selection)), false);
}

//==============================================================================
juce::String LightEffectLibrary::makeOtherSongLabel (const juce::String& path, const juce::String& title)
{
    if (title.isNotEmpty())
        return title;

    // Without a title the label is the file name without its last extension, split on either slash
    // kind. For example ".../songs/Show.corvproj" gives "Show".
    const int slash = juce::jmax (path.lastIndexOfChar ('\\'), path.lastIndexOfChar ('/'));
    const auto name = path.substring (slash + 1);
    const int dot = name.lastIndexOfChar ('.');
    return dot >= 0 ? name.substring (0, dot) : name;
}

std::vector<LightEffectLibrary::RecentSong> LightEffectLibrary::readRecentSongsFromSettings()
{
    juce::ApplicationProperties properties;
    const auto options = getSettingsFileOptions();
    xml::openProperties (properties, options);
    const auto files = readRecentProjectPaths (properties);
    // The settings are closed again once the recent paths are read; the titles are then looked up
    // by full path name.
    properties.closeFiles();

    const auto titles = openSettingsFile();
    std::vector<RecentSong> songs;

    for (const auto& file : files)
        songs.push_back ({ file.getFullPathName(), titles[file.getFullPathName()] });

    return songs;
}

juce::String LightEffectLibrary::findStoredTitle (const juce::String& path)
{
    if (readRecentSongs)
        for (const auto& recent : readRecentSongs())
            if (recent.path == path)
                return recent.title;

    return {};
}

std::vector<LightLibraryMenu::Item> LightEffectLibrary::makeOtherSongMenuItems()
{
    std::vector<LightLibraryMenu::Item> items;

    if (readRecentSongs)
    {
        for (const auto& recent : readRecentSongs())
        {
            // Recent songs whose file is gone are left out, and so is the open song, compared
            // ignoring case. "Browse..." is always added as the last item.
            if (! namesExistingFile (recent.path) || recent.path.equalsIgnoreCase (project.filePath))
                continue;

            items.push_back ({ makeOtherSongLabel (recent.path, recent.title),
                               guardCallback ([path = recent.path] (LightEffectLibrary& self) { self.setOtherSong (path); }) });
        }
    }

    items.push_back ({ "Browse...", guardCallback ([] (LightEffectLibrary& self) { self.browseForOtherSong(); }) });
    return items;
}

void LightEffectLibrary::browseForOtherSong()
{
    if (! launchChooser)
        return;

    auto start = platform::getMusicFolder();
    // The dialog starts in the open song's folder, else the music folder if it exists, else with
    // no folder.
    if (namesExistingFile (project.filePath))
        start = juce::File (project.filePath).getParentDirectory();
    else if (! start.isDirectory())
        start = juce::File();

    juce::Component::SafePointer<LightEffectLibrary> safe (this);
    launchChooser (makeOtherSongChooser (start), [safe] (const juce::Array<juce::File>& files)
    {
        auto* self = safe.getComponent();
        if (self == nullptr || files.isEmpty() || ! files.getFirst().existsAsFile())
            return;

        self->setOtherSong (files.getFirst().getFullPathName());
    });
}

void LightEffectLibrary::setOtherSong (const juce::String& projectPath)
{
    // Picking the open song itself shows the song's own collection instead of loading it as
    // another song.
    if (projectPath.equalsIgnoreCase (project.filePath))
    {
        setCollection (song);
        return;
    }

    // The label prefers the title stored with the recent songs, then the song name read from the
    // file, and finally the file name.
    auto title = findStoredTitle (projectPath);
    if (title.isEmpty() && namesExistingFile (projectPath))
        title = readSongName (projectPath);

    otherSongPath = projectPath;
    otherSongLabel = makeOtherSongLabel (projectPath, title);
    setCollection (otherSongs);
}

} // namespace corvane
