#pragma once

#include "ui/SlimScrollbarLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace corvane
{

class LightEffect;

/** Where the library's tiles lie for one content width: square tiles 8 px apart inside a 6 px
    margin, as many columns of at least 86 px as fit. */
struct LibraryGridGeometry
{
    static LibraryGridGeometry forContentWidth (int contentWidth);

    int columns = 1;
    int cell = 1;

    int pitch() const noexcept { return cell + 8; }
    juce::Rectangle<int> getCellBounds (int index) const;

    /** The pad size of the tile's picture (3..9) and the picture's square inside the tile. */
    int getPadSize() const;
    juce::Rectangle<int> getThumbnailBounds (int index) const;

    /** The name strip at the bottom of a picture square, inside a 3 px margin. */
    static juce::Rectangle<int> getCaptionBounds (juce::Rectangle<int> thumbnail);

    /** 6 without tiles, else the rows' height plus a 4 px bottom margin. */
    int getContentHeight (int cellCount) const;
};

/** The scrolling grid of effect tiles in the effect library: the listed effects, the selection,
    an optional leading "New effect" tile and a message under the tiles. The tiles are drawn and
    handled by the scrolled Content; the grid turns its gestures into the callbacks below. */
class LightLibraryGrid : public juce::Component
{
public:
    class Content;

    LightLibraryGrid();
    ~LightLibraryGrid() override;

    std::function<void()> onNewEffect;
    std::function<void (LightEffect*)> onOpenEffect;
    std::function<void (juce::Rectangle<int>)> onContextMenu; // the tile's area on screen
    std::function<void()> onDragStart;
    std::function<void()> onDelete;
    std::function<void()> onRename;

    /** Closes a name edit without committing it, keeps the selection to listed effects and
        forgets the pictures of effects that are no longer listed. */
    void setEffects (std::vector<LightEffect*> effects, bool showNewEffectTile);
    void setSelection (std::vector<LightEffect*> effects);
    bool isSelected (const LightEffect* lightEffect) const;

    /** The tile of a listed effect in grid coordinates; empty when it is not listed. */
    juce::Rectangle<int> getTileBounds (const LightEffect* lightEffect) const;
    /** Brings the effect's row to the top of the view when it is listed. */
    void scrollToEffect (const LightEffect* lightEffect);
    /** Opens the in-place name editor on the effect's tile; onDone gets the trimmed text. */
    void startRename (LightEffect* lightEffect, std::function<void (const juce::String&)> onDone);
    void setEmptyMessage (const juce::String& text);
    void repaintTiles();

    const std::vector<LightEffect*>& getShownEffects() const noexcept { return shownEffects; }
    const std::vector<LightEffect*>& getSelection() const noexcept { return selection; }
    bool showsNewEffectTile() const noexcept { return showsNewEffectCell; }
    const juce::String& getEmptyMessage() const noexcept { return message; }

    /** The tile index of a listed effect, or -1. */
    int getTileIndex (const LightEffect* lightEffect) const;

    Content& getContent() noexcept { return *content; }
    juce::Viewport& getViewport() noexcept { return viewport; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    friend class Content;

    SlimScrollbarLookAndFeel scrollLook;
    juce::Viewport viewport;
    std::unique_ptr<Content> content;
    std::vector<LightEffect*> shownEffects;
    std::vector<LightEffect*> selection;
    bool showsNewEffectCell = false;
    juce::String message;

    JUCE_DECLARE_NON_COPYABLE (LightLibraryGrid)
};

/** The grid's scrolled content: tiles with pad pictures, the "New effect" tile, the message,
    the selection gestures, the start of a drag, the keys and the in-place name editor. */
class LightLibraryGrid::Content : public juce::Component
{
public:
    explicit Content (LightLibraryGrid& owner);
    ~Content() override;

    int getCellCount() const;
    /** The effect of a tile; null for the "New effect" tile and out of range. */
    LightEffect* getEffectAt (int index) const;
    juce::Rectangle<int> getCellBounds (int index) const;
    juce::Rectangle<int> getThumbnailBounds (int index) const;
    int indexAt (juce::Point<int> position) const;
    int getContentHeightForWidth (int width) const;

    void beginRename (LightEffect* lightEffect, std::function<void (const juce::String&)> onDone);
    void endRename (bool commit);
    LightEffect* getRenamingEffect() const noexcept { return renamingEffect; }
    juce::TextEditor& getRenameEditor() noexcept { return renameEditor; }

    /** The effect's picture at a pad size, made again when the effect or the size changed. */
    const juce::Image& getThumbnail (LightEffect& lightEffect, int padSize);
    /** Forgets the pictures of effects not in the list. */
    void pruneThumbnails (const std::vector<LightEffect*>& listed);
    size_t getThumbnailCount() const noexcept { return thumbnails.size(); }

    int getHoveredIndex() const noexcept { return hoveredIndex; }

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    struct ThumbnailEntry
    {
        juce::Uuid effectId;
        int deepVersion = -1;
        int padSize = 0;
        juce::Image image;
    };

    LibraryGridGeometry geometry() const;
    void paintEffectCell (juce::Graphics&, int index, LightEffect& lightEffect, const LibraryGridGeometry&);
    void paintNewEffectCell (juce::Graphics&, int index, const LibraryGridGeometry&);
    void setHoveredIndex (int index);

    LightLibraryGrid& grid;
    std::map<const LightEffect*, ThumbnailEntry> thumbnails;
    juce::TextEditor renameEditor;
    LightEffect* renamingEffect = nullptr;
    std::function<void (const juce::String&)> onRenameDone;
    int pressedIndex = -1;
    int anchorIndex = -1;
    int hoveredIndex = -1;
    bool dragStarted = false;
    bool reduceSelectionOnRelease = false;

    JUCE_DECLARE_NON_COPYABLE (Content)
};

} // namespace corvane
