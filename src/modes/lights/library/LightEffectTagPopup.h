#pragma once

#include "model/LightEffectCollection.h"
#include "model/ProjectChangeListener.h"
#include "modes/lights/LightLibraryMenu.h"
#include "ui/FloatingPanel.h"

#include <functional>
#include <memory>
#include <vector>

namespace corvane
{

class ProjectContext;

/** One laid-out entry of the tag popup, in panel coordinates. */
struct TagPopupItem
{
    enum Kind
    {
        groupHeader = 0,
        tagChip = 1,
        addTagChip = 2,
        newGroupRow = 3
    };

    int kind = groupHeader;
    juce::Uuid groupId { juce::Uuid::null() };
    juce::Uuid tagId { juce::Uuid::null() };
    juce::String text;
    int x = 0, y = 0, width = 0, height = 0;

    juce::Rectangle<int> getBounds() const noexcept { return { x, y, width, height }; }
};

/** Which inline name edit of the tag popup is open. */
enum TagEditKind
{
    tagEditNone = 0,
    tagEditNewTag = 1,
    tagEditNewGroup = 2,
    tagEditRenameTag = 3,
    tagEditRenameGroup = 4
};

/** The floating panel that tags one or more of the song's effects: every tag group with its
    tags as chips showing whether all, some or none of the chosen effects carry them; a click
    toggles a tag on all of them; tags and groups are made, renamed and deleted in place. Every
    change is one "Change Tags" step. */
class LightEffectTagPopup : public FloatingPanel,
                            public ProjectChangeListener
{
public:
    LightEffectTagPopup (ProjectContext& project, std::vector<LightEffect*> effects);
    ~LightEffectTagPopup() override;

    static constexpr int contentWidth = 300;
    static constexpr int maxContentHeight = 520;

    int getContentWidth() const override { return contentWidth; }
    int getContentHeight() const override;
    void paintContent (juce::Graphics&) override;

    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    void projectChanged (int kind) override;

    struct Layout
    {
        std::vector<TagPopupItem> items;
        int contentHeight = 0;
    };

    /** The items for the project's current groups and the open edit. */
    Layout buildItems() const;
    /** The item under a point in panel coordinates, or -1. */
    int hitTestItem (juce::Point<int> position) const;
    /** How many of the chosen effects carry the tag. */
    int countEffectsWithTag (const juce::Uuid& tagId) const;

    void toggleTag (const juce::Uuid& tagId);
    void beginEdit (int kind, TagPopupItem item);
    void commitEdit (bool apply);
    void deleteTag (const juce::Uuid& tagId);
    void deleteGroup (const juce::Uuid& groupId);

    /** "Rename" and, unless the item is the permanent group's header, "Delete". */
    std::vector<LightLibraryMenu::Item> makeItemMenu (const TagPopupItem& item);

    /** Lays the panel out again for the current groups, resizing it when needed. */
    void refreshLayout();

    using TagFunction = std::function<juce::Array<juce::Uuid> (LightEffect&, juce::Array<juce::Uuid>)>;

    /** Performs one "Change Tags" step when the groups or any effect's tags change. */
    bool applyTagChange (juce::Array<LightTagGroup> newGroups, const TagFunction& change, bool allEffects);

    /** Different count, or per group a different id, name, tag count, tag id or tag name. */
    static bool tagGroupsDiffer (const juce::Array<LightTagGroup>& a, const juce::Array<LightTagGroup>& b);

    const std::vector<TagPopupItem>& getItems() const noexcept { return items; }
    const std::vector<LightEffect*>& getEffects() const noexcept { return effects; }
    int getEditKind() const noexcept { return editKind; }
    int getHoveredItem() const noexcept { return hoveredItem; }
    juce::TextEditor& getNameEditor() noexcept { return nameEditor; }
    juce::Rectangle<int> getTitleArea() const noexcept { return titleArea; }

private:
    void onItemReleased (const juce::MouseEvent&);
    void showItemMenu (const TagPopupItem& item);
    const TagPopupItem* findEditItem() const;

    ProjectContext* project;
    std::vector<LightEffect*> effects;
    std::vector<TagPopupItem> items;
    int hoveredItem = -1;
    juce::Time lastRelease;
    bool hasLastRelease = false;
    juce::Rectangle<int> titleArea;
    juce::TextEditor nameEditor;
    int editKind = tagEditNone;
    juce::Uuid editGroupId { juce::Uuid::null() };
    juce::Uuid editTagId { juce::Uuid::null() };

    JUCE_DECLARE_NON_COPYABLE (LightEffectTagPopup)
};

/** Opens the tag popup for the effects at an area of the anchor; nothing for no effects. */
void openLightEffectTagPopup (juce::Component& anchor, juce::Rectangle<int> anchorArea, ProjectContext& project,
                              std::vector<LightEffect*> effects);

} // namespace corvane
