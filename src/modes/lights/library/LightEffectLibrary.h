#pragma once

#include "actions/light/LightPlacementDrag.h"
#include "files/OtherSongsEffects.h"
#include "model/ProjectChangeListener.h"
#include "modes/lights/LightLibraryMenu.h"
#include "modes/lights/library/LibraryFileChooser.h"
#include "modes/lights/library/LightLibraryCollectionPicker.h"
#include "modes/lights/library/LightLibraryGrid.h"
#include "modes/lights/library/LightLibraryTagBar.h"
#include "ui/Buttons.h"
#include "ui/CorvaneDialog.h"
#include "ui/IconButtons.h"
#include "ui/SlimScrollbarLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace corvane
{

class ProjectContext;

/** The Lights page's effect library: the song's own effects, the built-in ones or another
    song's, as tiles filtered by tags. The song's effects can be imported from and exported to
    ".corv" files, renamed, tagged and deleted; any effect can be opened and dragged onto clips
    or into the composer. */
class LightEffectLibrary : public juce::Component,
                           public ProjectChangeListener,
                           public juce::FileDragAndDropTarget
{
public:
    enum Collection : int
    {
        song = 0,
        builtIn = 1,
        otherSongs = 2
    };

    /** A recent project as the settings file lists it, with its stored title (may be empty). */
    struct RecentSong
    {
        juce::String path;
        juce::String title;
    };

    LightEffectLibrary (ProjectContext& project, LightDragPayload& dragPayload);
    ~LightEffectLibrary() override;

    std::function<void (LightEffect*)> onOpenEffect;
    std::function<void()> onNewEffect;

    /** Rebuilds everything that depends on the shown collection. */
    void refresh();
    /** Shows the song's effects with this one selected and scrolled to. */
    void showEffect (LightEffect* lightEffect);
    /** Changes the collection; clears the tag filter and the selection. */
    void setCollection (int collection);
    /** Shows another song's effects (the open project's own file shows the song's). */
    void setOtherSong (const juce::String& projectPath);

    int getCollection() const noexcept { return collectionChoice; }
    LightEffectCollection* getShownCollection() const noexcept { return shownCollection; }
    const juce::String& getOtherSongPath() const noexcept { return otherSongPath; }
    const juce::String& getOtherSongLabel() const noexcept { return otherSongLabel; }
    bool areTagsHidden() const noexcept { return tagsHidden; }

    // Commands. Each does nothing where it does not apply (another collection, no selection).
    void importFiles (const juce::StringArray& paths);
    void chooseFilesToImport();
    void exportSelected();
    void deleteSelected();
    void renameSelected();
    void commitRename (LightEffect* lightEffect, const juce::String& newName);
    void editTagsOfSelected();
    void showContextMenu (juce::Rectangle<int> screenArea);
    void startDrag();

    /** The export dialog's result for the effect with this id in that collection: writes it,
        asking first when the added ".corv" names another file that exists. */
    void finishExport (const juce::File& chosen, const juce::Uuid& effectId, LightEffectCollection* collection);

    /** The context menu for the selection, without showing it. */
    std::vector<LightLibraryMenu::Item> makeContextMenuItems();

    /** The recent songs other than this one, then "Browse...". */
    std::vector<LightLibraryMenu::Item> makeOtherSongMenuItems();
    void browseForOtherSong();

    /** The title when there is one, else the file name without its extension. */
    static juce::String makeOtherSongLabel (const juce::String& path, const juce::String& title);

    /** What a drag of these effects shows next to the pointer. */
    static juce::String makeDragLabel (const std::vector<LightEffect*>& effects);

    /** A callback for later (menus, dialogs, file dialogs) that does nothing once the library
        is gone. */
    std::function<void()> guardCallback (std::function<void (LightEffectLibrary&)> action);

    // What the library acts through; tests replace them.
    LibraryChooserLauncher launchChooser;
    std::function<void (CorvaneDialog::Options)> showDialog;
    std::function<void (const juce::String& title, const juce::String& message)> showMessage;
    std::function<std::vector<RecentSong>()> readRecentSongs;

    LightLibraryGrid& getGrid() noexcept { return grid; }
    LightLibraryTagBar& getTagBar() noexcept { return tagBar; }
    LightLibraryCollectionPicker& getPicker() noexcept { return picker; }
    SegmentedSwitch& getCollectionSwitch() noexcept { return collectionSwitch; }
    IconButton& getImportButton() noexcept { return importButton; }
    IconButton& getTagToggleButton() noexcept { return tagToggleButton; }
    juce::Viewport& getTagViewport() noexcept { return tagViewport; }

    /** The recent songs of the application settings file. */
    static std::vector<RecentSong> readRecentSongsFromSettings();

    void paint (juce::Graphics&) override;
    void resized() override;

    void projectChanged (int kind) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    static constexpr const char* dragDescription = "LIBRARY_EFFECT_DRAG";

private:
    struct Resolved
    {
        LightEffectCollection* collection = nullptr;
        juce::String message;
    };

    Resolved resolveCollection();
    bool showsSongCollection() const noexcept;
    void updateTagToggle();
    void writeExport (const juce::File& target, const juce::Uuid& effectId, LightEffectCollection* collection);
    void runDeletion (const juce::Array<juce::Uuid>& ids);
    juce::String findStoredTitle (const juce::String& path);

    ProjectContext& project;
    LightDragPayload& payload;
    OtherSongEffectsCache sources;
    int collectionChoice = song;
    juce::String otherSongPath;
    juce::String otherSongLabel;
    LightEffectCollection* shownCollection = nullptr;
    juce::Rectangle<int> menuAnchor;
    bool tagsHidden = false;

    SegmentedSwitch collectionSwitch { juce::StringArray { "Song", "Built-in", "Other songs" } };
    IconButton importButton;
    IconButton tagToggleButton;
    LightLibraryCollectionPicker picker;
    SlimScrollbarLookAndFeel tagScrollLook;
    LightLibraryTagBar tagBar;
    juce::Viewport tagViewport;
    LightLibraryGrid grid;
    std::unique_ptr<juce::FileChooser> fileChooser;

    JUCE_DECLARE_NON_COPYABLE (LightEffectLibrary)
};

} // namespace corvane
