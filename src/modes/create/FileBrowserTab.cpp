/*
 * Lists one folder at a time: openFolder reads the directory, sorts folders and then files by
 * lower-case name into entries, and rebuilds the breadcrumbs and the back button. The tab is the
 * ListBox's model and paints every row itself. FileBrowserListBox follows the mouse over its
 * content for hover highlighting and drag gestures, and keeps the dragged selection after its own
 * drag. FileBrowserBreadcrumbBar shows the path as clickable crumbs and hides leading ones behind
 * an ellipsis when they do not fit. Subclasses hook in through the virtual methods whose defaults
 * here do nothing or show every file.
 */
#include "modes/create/FileBrowserTab.h"

#include "platform/Platform.h"
#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <dirent.h>

namespace corvane
{
namespace
{
    const juce::Colour listBackground   { 0xff141a29 };
    const juce::Colour mutedText        { 0xff8b93ac };
    const juce::Colour accent           { 0xff5b8def };
    const juce::Colour folderColour     { 0xffffcc55 };
    const juce::Colour badgeText        { 0xffdce1ec };
    const juce::Colour crumbText        { 0xff8899cc };
    const juce::Colour crumbHoverFill   { 0xff44549a };

    juce::Colour getFileIconColour() { return juce::Colour (0xff32ccc0).brighter (0.12f); }

    juce::String realPathOf (const juce::File& file)
    {
        // realpath resolves links, "." and ".." into an absolute path. Any failure, such as a
        // missing target, gives an empty string.
        char buffer[PATH_MAX];

        if (::realpath (file.getFullPathName().toRawUTF8(), buffer) == nullptr)
            return {};

        return juce::String (juce::CharPointer_UTF8 (buffer));
    }

    // A link to the folder being listed or to one above it would lead back into itself.
    bool isLinkBackUp (const juce::File& link, const juce::String& realFolder)
    {
        const auto target = realPathOf (link);

        // A link that cannot be resolved counts as leading back up, so it is never listed as a
        // folder.
        if (target.isEmpty() || realFolder.isEmpty())
            return true;

        // With realFolder "/a/b/c", a target "/a/b" matches the prefix "/a/b/" and is hidden,
        // while "/a/bc" does not match. A target of "/" is used as it is, since every folder lies
        // under the root.
        return realFolder == target || realFolder.startsWith (target == "/" ? target : target + "/");
    }

    struct NamedFile
    {
        juce::String name;   // lower case, for sorting
        juce::File file;
    };

    void sortByName (std::vector<NamedFile>& list)
    {
        std::sort (list.begin(), list.end(), [] (const NamedFile& a, const NamedFile& b)
        {
            return a.name < b.name;
        });
    }
}

//==============================================================================
FileBrowserListBox::FileBrowserListBox()
    : juce::ListBox ("files", nullptr)
{
    // Listening with nested events on the viewed content lets rowTracker see moves, drags and
    // clicks over the row components too.
    if (auto* view = getViewport())
    {
        trackedContent = view->getViewedComponent();

        if (trackedContent != nullptr)
            trackedContent->addMouseListener (&rowTracker, true);
    }
}

FileBrowserListBox::~FileBrowserListBox()
{
    // The listener is removed only from the component it was added to, and only if the viewport
    // still shows it.
    if (auto* view = getViewport(); view != nullptr && view->getViewedComponent() == trackedContent
                                        && trackedContent != nullptr)
        trackedContent->removeMouseListener (&rowTracker);
}

void FileBrowserListBox::resized()
{
    juce::ListBox::resized();

    if (auto* view = getViewport())
        view->setSingleStepSizes (20, juce::jmax (1, juce::roundToInt (getRowHeight() * 0.35)));
}

bool FileBrowserListBox::keyPressed (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::deleteKey) || key.isKeyCode (juce::KeyPress::backspaceKey))
        return false;

    return juce::ListBox::keyPressed (key);
}

void FileBrowserListBox::setHoveredRow (int row)
{
    // Only the rows whose highlight changes are repainted.
    if (row == hoveredRow)
        return;

    const auto old = hoveredRow;
    hoveredRow = row;

    if (old >= 0)
        repaintRow (old);

    if (row >= 0)
        repaintRow (row);
}

void FileBrowserListBox::trackMouseMove (const juce::MouseEvent& e)
{
    const auto local = e.getEventRelativeTo (this).getPosition();
    auto* view = getViewport();
    int row = -1;

    if (view != nullptr && local.x >= 0 && local.x < getWidth() && getRowHeight() > 0)
    {
        // The pointer is turned into content coordinates by adding the scroll offset. With scroll
        // 56, pointer y 30, viewport y 0 and rows of 28 px, y is 86, which is row 3.
        const auto y = view->getViewPositionY() + local.y - view->getY();
        row = y >= 0 ? y / getRowHeight() : -1;

        // A point below the last row hovers nothing.
        if (row >= getModel()->getNumRows())
            row = -1;
    }

    setHoveredRow (getModel() != nullptr ? row : -1);
}

void FileBrowserListBox::trackMouseExit (const juce::MouseEvent&)
{
    setHoveredRow (-1);
}

void FileBrowserListBox::trackMouseDrag (const juce::MouseEvent& e)
{
    // The drag begins once the pointer is 6 px from where it was pressed. The selection is
    // captured only on the first event past that point, though onDragGesture is called on every
    // one.
    if (juce::roundToInt (e.getPosition().getDistanceFrom (e.getMouseDownPosition())) >= 6 && onDragGesture != nullptr)
    {
        if (! dragged)
            rowsDragged = getSelectedRows();

        dragged = true;
        onDragGesture();
    }
}

void FileBrowserListBox::trackMouseDown (const juce::MouseEvent&)
{
    // Each new press starts out as not dragged.
    dragged = false;
}

void FileBrowserListBox::trackMouseUp (const juce::MouseEvent&)
{
    // A press on a row of a selection selects that row alone when it is let go, unless the list
    // dragged the rows itself: after our own drag the selection stays what was dragged.
    if (std::exchange (dragged, false) && getSelectedRows() != rowsDragged)
        setSelectedRows (rowsDragged);
}

//==============================================================================
FileBrowserBreadcrumbBar::FileBrowserBreadcrumbBar()
    : separatorIcon (Icons::chevronRight())
{
}

void FileBrowserBreadcrumbBar::setFolder (const juce::File& folderToShow)
{
    // A copy: the argument may be one of the crumbs cleared below.
    const auto folder = folderToShow;
    crumbs.clear();
    hoveredCrumb = -1;

    if (folder.getFullPathName().isNotEmpty())
    {
        for (auto f = folder;; f = f.getParentDirectory())
        {
            const auto parent = f.getParentDirectory();
            const bool isTop = parent == f;
            // Inserting at the front leaves the crumbs ordered from the root down, so "/a/b" gives
            // "/", "a" and "b".
            crumbs.insert (crumbs.begin(), Crumb { f, isTop ? f.getFullPathName() : f.getFileName() });

            if (isTop)
                break;
        }
    }

    layoutCrumbs();
    repaint();
}

void FileBrowserBreadcrumbBar::layoutCrumbs()
{
    const auto font = makeUiFont (2, 13.0f);
    const auto n = (int) crumbs.size();
    std::vector<int> widths;

    for (auto& c : crumbs)
        widths.push_back ((int) std::ceil (getTextWidth (font, c.label)) + 14);

    auto fits = [&] (int first)
    {
        // When leading crumbs are hidden, 24 px is kept free for the ellipsis, otherwise a 2 px
        // margin. Each gap that follows a crumb adds 14 px for the separator.
        int total = first > 0 ? 24 : 2;

        for (int k = first; k < n; ++k)
            total += widths[(size_t) k] + (k < n - 1 ? 14 : 0);

        return total <= getWidth();
    };

    // If no earlier start fits, only the last crumb is shown, even when it is wider than the bar.
    int first = juce::jmax (0, n - 1);

    for (int i = 0; i <= n - 2; ++i)
    {
        // The earliest start that fits wins. With widths 40, 50 and 60 on a bar 150 px wide, a
        // start at 0 needs 180 px and a start at 1 needs 148 px, so the first crumb goes behind
        // the ellipsis.
        if (fits (i))
        {
            first = i;
            break;
        }
    }

    overflow = first > 0;
    int x = first > 0 ? 24 : 2;

    for (int k = 0; k < n; ++k)
    {
        auto& c = crumbs[(size_t) k];

        if (k < first)
        {
            // The x of -1 tells paint and findCrumbAt to skip hidden crumbs.
            c.x = c.rightEdge = -1;
            continue;
        }

        c.x = x;
        c.rightEdge = x + widths[(size_t) k];
        x = c.rightEdge + 14;
    }
}

void FileBrowserBreadcrumbBar::resized()
{
    layoutCrumbs();
}

void FileBrowserBreadcrumbBar::paint (juce::Graphics& g)
{
    const auto font = makeUiFont (2, 13.0f);
    const int h = getHeight();
    g.setFont (font);

    if (overflow)
    {
        g.setColour (mutedText);
        // The ellipsis fills the 22 px that layoutCrumbs keeps free at the left.
        g.drawText (juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa6")), juce::Rectangle<int> (2, 0, 22, h),
                    juce::Justification::centred, false);
    }

    const auto n = (int) crumbs.size();

    for (int k = 0; k < n; ++k)
    {
        const auto& c = crumbs[(size_t) k];

        if (c.x < 0)
            continue;

        const int width = c.rightEdge - c.x;
        const bool isLast = k == n - 1;

        if (isLast)
        {
            // The current folder is always drawn white and never gets the hover fill, but clicking
            // it still reopens it.
            g.setColour (juce::Colours::white);
        }
        else if (k == hoveredCrumb)
        {
            g.setColour (crumbHoverFill);
            g.fillRoundedRectangle (juce::Rectangle<int> (c.x, 5, width, juce::jmax (0, h - 10)).toFloat(), 5.0f);
            g.setColour (juce::Colours::white);
        }
        else
        {
            g.setColour (crumbText);
        }

        g.drawText (c.label, juce::Rectangle<int> (c.x + 6, 0, juce::jmax (0, width - 12), h),
                    juce::Justification::centredLeft, false);

        if (! isLast)
        {
            g.setColour (mutedText);
            // The chevron sits 3 px into the 14 px gap after the crumb, as an 8 px square centred
            // vertically.
            const juce::Rectangle<float> area ((float) (c.rightEdge + 3), (float) (h - 8) / 2.0f, 8.0f, 8.0f);
            g.fillPath (separatorIcon, separatorIcon.getTransformToScaleToFit (area, true));
        }
    }
}

int FileBrowserBreadcrumbBar::findCrumbAt (int x) const
{
    // Visible crumbs never overlap, so the first hit is the only one.
    for (size_t k = 0; k < crumbs.size(); ++k)
        if (crumbs[k].x >= 0 && x >= crumbs[k].x && x < crumbs[k].rightEdge)
            return (int) k;

    return -1;
}

void FileBrowserBreadcrumbBar::mouseMove (const juce::MouseEvent& e)
{
    const auto index = findCrumbAt (e.x);

    if (index != hoveredCrumb)
    {
        hoveredCrumb = index;
        repaint();
    }
}

void FileBrowserBreadcrumbBar::mouseExit (const juce::MouseEvent&)
{
    hoveredCrumb = -1;
    repaint();
}

void FileBrowserBreadcrumbBar::mouseUp (const juce::MouseEvent& e)
{
    const auto index = findCrumbAt (e.x);

    // The folder is copied out: the callback rebuilds the crumbs.
    if (index >= 0 && onFolderClicked != nullptr)
    {
        const auto folder = crumbs[(size_t) index].folder;
        onFolderClicked (folder);
    }
}

//==============================================================================
FileBrowserTab::FileBrowserTab (juce::String* memory)
    : folderMemory (memory),
      backButton ("back", Icons::chevronLeft()),
      rowFont (makeUiFont (2, 13.0f)),
      folderIcon (Icons::folder()),
      fileIcon (Icons::musicNote()),
      openArrowIcon (Icons::chevronRight())
{
    backButton.setTooltip ("Return to previous folder");
    addAndMakeVisible (backButton);
    addAndMakeVisible (breadcrumbs);
    addAndMakeVisible (listBox);

    // The tab is the list's model, so the ListBox calls back into the row methods below.
    listBox.setModel (this);
    listBox.setMultipleSelectionEnabled (true);
    listBox.setRowHeight (rowHeight);
    listBox.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    listBox.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);

    if (auto* viewport = listBox.getViewport())
        viewport->setScrollBarThickness (8);

    // Both scroll bars use scrollbarLook; the destructor detaches them.
    listBox.getVerticalScrollBar().setLookAndFeel (&scrollbarLook);
    listBox.getHorizontalScrollBar().setLookAndFeel (&scrollbarLook);

    listBox.onDragGesture = [this] { startDrag(); };
    backButton.onClick = [this] { goUp(); };
    breadcrumbs.onFolderClicked = [this] (const juce::File& folder) { openFolder (folder); };
}

FileBrowserTab::~FileBrowserTab()
{
    // The scroll bars' LookAndFeel and the list's model are cleared before the members they point
    // at are destroyed.
    listBox.getVerticalScrollBar().setLookAndFeel (nullptr);
    listBox.getHorizontalScrollBar().setLookAndFeel (nullptr);
    listBox.setModel (nullptr);
}

void FileBrowserTab::openFolder (const juce::File& folderToOpen)
{
    // A copy: callers may pass one of the entries or crumbs that this rebuilds.
    auto folder = folderToOpen;

    // An empty path leaves the browser where it is.
    if (folder.getFullPathName().isEmpty())
        return;

    // A file is no folder to open. A folder that is gone (moved, renamed, removed while shown)
    // leads to the nearest one still there, so the browser never stands in no folder at all.
    if (! folder.isDirectory())
    {
        // A path that exists but is no directory is a file, and the browser does not move.
        if (folder.exists())
            return;

        folder = platform::getNearestExistingFolder (folder.getFullPathName());

        if (! folder.isDirectory())
            return;
    }

    currentFolder = folder;

    if (folderMemory != nullptr)
        *folderMemory = folder.getFullPathName();

    std::vector<NamedFile> folders, files;
    juce::String realFolder;
    bool realFolderKnown = false;

    // readdir's own entry types spare a stat for every plain file and folder; only links and
    // unknown types are looked at more closely.
    if (auto* dir = ::opendir (folder.getFullPathName().toRawUTF8()))
    {
        while (auto* entry = ::readdir (dir))
        {
            // Hidden entries are the dot names here (which also leaves out "." and "..").
            if (entry->d_name[0] == '.')
                continue;

            const juce::String name (juce::CharPointer_UTF8 (entry->d_name));
            const auto file = folder.getChildFile (name);
            // A plain folder is known from d_type alone; for every other type only links and
            // unknown entries are looked at more closely.
            bool listAsFolder = entry->d_type == DT_DIR;

            if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
            {
                // isDirectory follows the link, so a link to a folder is listed as a folder.
                listAsFolder = file.isDirectory();

                // Never lead the user round a loop of links.
                if (listAsFolder && file.isSymbolicLink())
                {
                    // The real path of the open folder is worked out at most once per open, and
                    // only when a link to a folder turns up.
                    if (! realFolderKnown)
                    {
                        realFolder = realPathOf (folder);
                        realFolderKnown = true;
                    }

                    listAsFolder = ! isLinkBackUp (file, realFolder);
                }
            }

            if (listAsFolder)
                folders.push_back ({ name.toLowerCase(), file });
            else if (isFileShown (file))
                files.push_back ({ name.toLowerCase(), file });
        }

        ::closedir (dir);
    }

    sortByName (folders);
    sortByName (files);

    // clearQuick keeps the storage. All folders come first and numFolderEntries records how many
    // there are.
    entries.clearQuick();
    entries.ensureStorageAllocated ((int) (folders.size() + files.size()));

    for (auto& f : folders) entries.add (f.file);
    for (auto& f : files)   entries.add (f.file);

    numFolderEntries = (int) folders.size();

    breadcrumbs.setFolder (folder);

    const bool showBack = canGoUp();

    // The layout depends on the back button, so resized runs only when its visibility changes.
    if (backButton.isVisible() != showBack)
    {
        backButton.setVisible (showBack);
        resized();
    }

    // The row indexes referred to the old listing, so the hover and the selection are cleared.
    listBox.hoveredRow = -1;
    listBox.updateContent();
    listBox.deselectAllRows();

    // The top of the list: a list with no height yet would take "row 0 in view" as one row down.
    if (! entries.isEmpty())
        listBox.getViewport()->setViewPosition (0, 0);

    repaint();
}

bool FileBrowserTab::canGoUp() const
{
    // The root is its own parent, so there is nothing above it.
    return currentFolder.getParentDirectory() != currentFolder;
}

void FileBrowserTab::goUp()
{
    if (canGoUp())
        openFolder (currentFolder.getParentDirectory());
}

void FileBrowserTab::revealEntry (const juce::File& entry)
{
    const auto path = entry;   // may be one of the entries that the opens below rebuild
    bool opened = false;

    // A dangling link is an entry too.
    if (path.getFullPathName().isNotEmpty() && (path.exists() || path.isSymbolicLink()))
    {
        const auto parent = path.getParentDirectory();

        // opened is true only if openFolder really landed on the parent; when it falls back to
        // another folder, the current folder is reopened below so that the listing is fresh.
        if (parent.isDirectory() && parent != currentFolder)
        {
            openFolder (parent);
            opened = currentFolder == parent;
        }
    }

    if (! opened)
        openFolder (currentFolder);

    // The entry is looked up by File equality. If it is missing, every row is deselected.
    const auto index = path.getFullPathName().isEmpty() ? -1 : entries.indexOf (path);

    if (index >= 0)
    {
        listBox.selectRow (index, false, true);
        listBox.scrollToEnsureRowIsOnscreen (index);
    }
    else
    {
        listBox.deselectAllRows();
    }
}

juce::StringArray FileBrowserTab::getSelectedPaths() const
{
    juce::StringArray paths;
    const auto rows = listBox.getSelectedRows();

    for (int i = 0; i < rows.size(); ++i)
    {
        const auto row = rows[i];

        // Selected rows outside the entries are skipped.
        if (row >= 0 && row < entries.size())
            paths.add (entries.getReference (row).getFullPathName());
    }

    return paths;
}

//==============================================================================
void FileBrowserTab::entryRelocated (const juce::File&, const juce::File&) {}
// The defaults show every file, start no drag, add nothing to a row and ignore selection changes,
// right clicks and file double-clicks.
bool FileBrowserTab::isFileShown (const juce::File&) { return true; }
void FileBrowserTab::startDrag() {}

juce::Colour FileBrowserTab::getNameColour (const juce::File&, bool selected)
{
    return selected ? juce::Colours::white : Theme::fixed::fileBrowserText;
}

int FileBrowserTab::paintRowExtras (juce::Graphics&, const juce::File&, int, int rightEdge) { return rightEdge; }
void FileBrowserTab::selectionChanged() {}
void FileBrowserTab::rowRightClicked (int, const juce::MouseEvent&) {}
void FileBrowserTab::fileDoubleClicked (int) {}

//==============================================================================
int FileBrowserTab::getNumRows()
{
    return entries.size();
}

juce::String FileBrowserTab::getBadgeText (const juce::File& file)
{
    auto ext = file.getFileExtension();

    // Every leading dot is stripped, and the badge is the first four upper-case characters:
    // "take.flac" gives "FLAC", and a file with no extension gets no badge.
    while (ext.startsWithChar ('.'))
        ext = ext.substring (1);

    return ext.toUpperCase().substring (0, 4);
}

void FileBrowserTab::paintListBoxItem (int row, juce::Graphics& g, int w, int h, bool selected)
{
    if (row < 0 || row >= entries.size())
        return;

    const auto& file = entries.getReference (row);
    const bool isFolder = isFolderRow (row);
    const bool hovered = row == listBox.hoveredRow;

    // The fill is inset 4 px from each side; a selected row also gets a 3 px accent bar at its
    // left.
    if (selected || hovered)
    {
        g.setColour (selected ? accent.withAlpha ((juce::uint8) 0x38) : juce::Colours::white.withAlpha ((juce::uint8) 0x0d));
        g.fillRoundedRectangle (juce::Rectangle<int> (4, 1, w - 8, h - 2).toFloat(), 6.0f);

        if (selected)
        {
            g.setColour (accent);
            g.fillRoundedRectangle (juce::Rectangle<int> (4, 7, 3, h - 14).toFloat(), 1.5f);
        }
    }

    const auto iconColour = isFolder ? folderColour : getFileIconColour();
    const auto boxTop = (float) (h - 18) / 2.0f;
    g.setColour (iconColour.withAlpha ((juce::uint8) (isFolder ? 0x24 : 0x21)));
    g.fillRoundedRectangle (8.0f, boxTop, 18.0f, 18.0f, 5.0f);

    const auto& icon = isFolder ? folderIcon : fileIcon;
    g.setColour (iconColour);
    g.fillPath (icon, icon.getTransformToScaleToFit ({ 11.5f, boxTop + 3.5f, 11.0f, 11.0f }, true));

    // Items are placed from the right and each one moves rightEdge left; the name takes whatever
    // room is left from x 34.
    int rightEdge = w - 6;

    // Rows narrower than 150 px show only the icon and the name.
    if (w >= 150)
    {
        if (isFolder)
        {
            if (hovered)
            {
                g.setColour (mutedText);
                g.fillPath (openArrowIcon, openArrowIcon.getTransformToScaleToFit (
                                { (float) (w - 16), (float) (h - 10) / 2.0f, 10.0f, 10.0f }, true));
                // The 10 px arrow sits 16 px from the right, so the name must stop at w - 24.
                rightEdge = (w - 16) - 8;
            }
        }
        else
        {
            const auto badge = getBadgeText (file);

            if (badge.isNotEmpty())
            {
                const auto badgeFont = makeUiFont (4, 9.5f);
                // For a badge 30 px wide, the box is 40 px wide, ends at w - 6, and the name must
                // stop 8 px before it, at w - 54.
                const int badgeWidth = (int) std::ceil (getTextWidth (badgeFont, badge)) + 10;
                const juce::Rectangle<int> area (rightEdge - badgeWidth, (h - 14) / 2, badgeWidth, 14);
                g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x12));
                g.fillRoundedRectangle (area.toFloat(), 4.0f);
                g.setColour (badgeText);
                g.setFont (badgeFont);
                g.drawText (badge, area, juce::Justification::centred, false);
                rightEdge = area.getX() - 8;
            }
        }

        // paintRowExtras draws to the left of rightEdge and returns the new edge.
        rightEdge = paintRowExtras (g, file, h, rightEdge);
    }

    // The name is drawn only if some space is left past the icon.
    if (rightEdge > 34 && h > 0)
    {
        g.setColour (getNameColour (file, selected));
        g.setFont (rowFont);
        g.drawText (file.getFileName(), juce::Rectangle<int> (34, 0, rightEdge - 34, h),
                    juce::Justification::centredLeft, true);
    }
}

juce::String FileBrowserTab::getTooltipForRow (int row)
{
    return row >= 0 && row < entries.size() ? entries.getReference (row).getFullPathName() : juce::String();
}

void FileBrowserTab::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    // Only right clicks are passed on; the ListBox handles left-click selection itself.
    if (e.mods.isRightButtonDown() && row >= 0 && row < entries.size())
        rowRightClicked (row, e);
}

void FileBrowserTab::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    if (row < 0 || row >= entries.size())
        return;

    // A folder double-click opens that folder; a file double-click goes to fileDoubleClicked.
    if (isFolderRow (row))
    {
        const auto folder = entries[row];   // openFolder rebuilds the entries
        openFolder (folder);
    }
    else
        fileDoubleClicked (row);
}

void FileBrowserTab::selectedRowsChanged (int)
{
    selectionChanged();
}

void FileBrowserTab::paint (juce::Graphics& g)
{
    g.setColour (listBackground);
    // The list is transparent, so this rounded panel is its background.
    g.fillRoundedRectangle (listArea.toFloat(), 8.0f);

    if (entries.isEmpty())
    {
        g.setColour (mutedText);
        g.setFont (rowFont);
        g.drawText ("This folder is empty", listArea, juce::Justification::centred, false);
    }
}

void FileBrowserTab::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const bool back = backButton.isVisible();

    // The back button takes the top-left corner only when shown. The crumbs start at 36 px beside
    // it, or at 6 px without it, and the list starts 42 px down.
    if (back)
        backButton.setBounds (6, 8, 26, 26);

    const int crumbX = back ? 36 : 6;
    breadcrumbs.setBounds (crumbX, 6, juce::jmax (0, w - 4 - crumbX), 30);

    listArea = { 6, 42, juce::jmax (0, w - 10), juce::jmax (0, h - 48) };
    listBox.setBounds (listArea);
}

} // namespace corvane
