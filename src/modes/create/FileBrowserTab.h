/*
 * Declares a folder browser built from three parts: a list box, a breadcrumb bar and the tab that
 * owns both along with a back button. The tab keeps the current folder's entries in one array,
 * folders first and then files. It implements juce::ListBoxModel over that array, so row numbers
 * index straight into it. Mouse events on the list's rows reach the list through its nested
 * RowTracker, which forwards each one to a matching track method. Crumb clicks go out through
 * onFolderClicked. Subclasses decide what files mean by overriding the tab's virtual hooks.
 */
#pragma once

#include "ui/IconButtons.h"
#include "ui/SlimScrollbarLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace corvane
{

// The list of a file browser: hover tracking, a drag gesture of its own, and Delete/Backspace
// left to the application's commands.
class FileBrowserListBox : public juce::ListBox
{
public:
    FileBrowserListBox();
    ~FileBrowserListBox() override;

    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;

    void trackMouseMove (const juce::MouseEvent&);
    void trackMouseExit (const juce::MouseEvent&);
    void trackMouseDrag (const juce::MouseEvent&);
    void trackMouseDown (const juce::MouseEvent&);
    void trackMouseUp (const juce::MouseEvent&);

    // Callback the list fires for its own drag gesture; it holds nothing until the owner assigns
    // it.
    std::function<void()> onDragGesture;
    // Row under the mouse; -1 stands for no row.
    int hoveredRow = -1;

    // Sees the events that go to the rows.
    class RowTracker : public juce::MouseListener
    {
    public:
        // Holds a pointer back to the list that owns it; as a member of that list it never
        // outlives it.
        explicit RowTracker (FileBrowserListBox& owner) : list (&owner) {}

        void mouseMove (const juce::MouseEvent& e) override  { list->trackMouseMove (e); }
        // Entering a row counts as a move, so hover follows the mouse before the first real move.
        void mouseEnter (const juce::MouseEvent& e) override { list->trackMouseMove (e); }
        void mouseExit (const juce::MouseEvent& e) override  { list->trackMouseExit (e); }
        void mouseDrag (const juce::MouseEvent& e) override  { list->trackMouseDrag (e); }
        void mouseDown (const juce::MouseEvent& e) override  { list->trackMouseDown (e); }
        void mouseUp (const juce::MouseEvent& e) override    { list->trackMouseUp (e); }

    private:
        FileBrowserListBox* list;
    };

private:
    void setHoveredRow (int row);

    // Built from *this in the member initializer, so it exists exactly as long as the list does.
    RowTracker rowTracker { *this };
    juce::Component* trackedContent = nullptr;
    bool dragged = false;
    juce::SparseSet<int> rowsDragged;
};

// The path of the current folder as clickable crumbs; leading crumbs give way to "…".
class FileBrowserBreadcrumbBar : public juce::Component
{
public:
    struct Crumb
    {
        juce::File folder;
        juce::String label;
        int x = -1;
        int rightEdge = -1;
    };

    FileBrowserBreadcrumbBar();

    void setFolder (const juce::File& folder);
    void layoutCrumbs();

    const std::vector<Crumb>& getCrumbs() const noexcept { return crumbs; }
    bool hasOverflow() const noexcept { return overflow; }
    int getHoveredCrumb() const noexcept { return hoveredCrumb; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    // Receives the folder of the crumb that was clicked.
    std::function<void (const juce::File&)> onFolderClicked;

private:
    int findCrumbAt (int x) const;

    std::vector<Crumb> crumbs;
    juce::Path separatorIcon;
    bool overflow = false;
    int hoveredCrumb = -1;
};

// A self-contained folder browser: back button, breadcrumbs, and the folders then files of the
// current folder. What files are for is left to subclasses through the virtual hooks.
class FileBrowserTab : public juce::Component,
                       public juce::ListBoxModel
{
public:
    // folderMemory may be null.
    explicit FileBrowserTab (juce::String* folderMemory);
    ~FileBrowserTab() override;

    void openFolder (const juce::File& folder);
    bool canGoUp() const;
    void goUp();
    void revealEntry (const juce::File& path);
    juce::StringArray getSelectedPaths() const;

    const juce::File& getCurrentFolder() const noexcept { return currentFolder; }
    const juce::Array<juce::File>& getEntries() const noexcept { return entries; }
    // The first numFolderEntries entries are folders: with 3 folders, rows 0 to 2 are folders and
    // row 3 onward are files; negative or larger rows are neither.
    bool isFolderRow (int row) const noexcept { return row >= 0 && row < numFolderEntries; }

    FileBrowserListBox& getListBox() noexcept { return listBox; }
    IconButton& getBackButton() noexcept { return backButton; }
    FileBrowserBreadcrumbBar& getBreadcrumbBar() noexcept { return breadcrumbs; }
    juce::Rectangle<int> getListArea() const noexcept { return listArea; }

    // Hooks.
    virtual void entryRelocated (const juce::File& oldPath, const juce::File& newPath);
    // Lets a subclass hide files from the listing.
    virtual bool isFileShown (const juce::File& file);
    virtual void startDrag();
    virtual juce::Colour getNameColour (const juce::File& file, bool selected);
    virtual int paintRowExtras (juce::Graphics&, const juce::File& file, int rowHeight, int rightEdge);
    virtual void selectionChanged();
    virtual void rowRightClicked (int row, const juce::MouseEvent&);
    virtual void fileDoubleClicked (int row);

    // juce::ListBoxModel
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    juce::String getTooltipForRow (int row) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void selectedRowsChanged (int lastRowSelected) override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // The text of a file's extension badge: "mix.final.aiff" gives "AIFF"; empty without a dot.
    static juce::String getBadgeText (const juce::File& file);

    // Height of each row in pixels, shared by every instance.
    static constexpr int rowHeight = 23;

private:
    juce::File currentFolder;
    // Not owned; null is allowed.
    juce::String* folderMemory = nullptr;
    // Folders first, then files; getNumRows and the paint and click callbacks index this array by
    // row.
    juce::Array<juce::File> entries;
    // Count of leading folder entries in entries; isFolderRow compares against it.
    int numFolderEntries = 0;
    // Declared before listBox, so it is constructed before the list and destroyed after it.
    SlimScrollbarLookAndFeel scrollbarLook;
    FileBrowserListBox listBox;
    IconButton backButton;
    FileBrowserBreadcrumbBar breadcrumbs;
    juce::Font rowFont;
    juce::Path folderIcon, fileIcon, openArrowIcon;
    juce::Rectangle<int> listArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileBrowserTab)
};

} // namespace corvane
