/*
 * A floating panel that edits the tags of a chosen set of light effects. buildItems lays out each
 * tag group as a header, its wrapped tag chips and a "+ tag" chip, followed by a "+ New group"
 * row; resized caches that layout and places the single name editor over the item being edited. A
 * mouse release is hit-tested against the cached items: a left click toggles a tag or starts an
 * edit, and a right click opens a rename/delete menu. Every change edits a copy of the project's
 * tag groups and goes through applyTagChange, which records per-effect tag differences before
 * committing them. projectChanged drops effects that have left the library and closes the panel
 * once none remain.
 */
#include "modes/lights/library/LightEffectTagPopup.h"

#include "actions/light/LightEffectLibraryOperations.h"
#include "model/ProjectContext.h"
#include "ui/DialogFocus.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

#include <algorithm>
#include <cmath>

namespace corvane
{

namespace
{
    // Chips start at x 32 and wrap before rowRight (308); these are component coordinates that
    // already include the shadow margin.
    constexpr int rowLeft = 32;
    constexpr int rowWidth = 276;
    constexpr int rowRight = rowLeft + rowWidth;
    constexpr int chipHeight = 20;
    constexpr int editorHeight = 22;
    constexpr int editorMinWidth = 110;
    constexpr int margin = FloatingPanel::shadowMargin;

    const juce::String addTagText { "+ tag" };
    const juce::String newGroupText { "+ New group" };

    juce::Font headerFont()   { return makeUiFont (4, 10.5f); }
    juce::Font chipFont()     { return makeUiFont (5, 11.5f); }
    juce::Font newGroupFont() { return makeUiFont (6, 11.5f); }

    // The text width is rounded up and 16 px of padding added, then capped at a full row so that
    // one long name fills a row instead of overflowing it. Example: a 40.3 px name gives 41 + 16 =
    // 57.
    int chipWidth (const juce::String& text)
    {
        return juce::jmin ((int) std::ceil (getTextWidth (chipFont(), text)) + 16, rowWidth);
    }

    // Inset by half a pixel so a 1 px outline falls on pixel centres; the size is clamped at zero
    // for items under one pixel.
    juce::Rectangle<float> chipShape (const TagPopupItem& item)
    {
        return { (float) item.x + 0.5f, (float) item.y + 0.5f,
                 juce::jmax (0.0f, (float) item.width - 1.0f), juce::jmax (0.0f, (float) item.height - 1.0f) };
    }
}

//==============================================================================
LightEffectTagPopup::LightEffectTagPopup (ProjectContext& p, std::vector<LightEffect*> chosen)
    : project (&p), effects (std::move (chosen))
{
    nameEditor.setFont (chipFont());
    nameEditor.setIndents (6, 3);
    nameEditor.setColour (juce::TextEditor::backgroundColourId, Theme::insetBackground);
    nameEditor.setColour (juce::TextEditor::outlineColourId, Theme::accent);
    nameEditor.setColour (juce::TextEditor::focusedOutlineColourId, Theme::accent);
    nameEditor.setColour (juce::TextEditor::textColourId, Theme::text);
    // Return and losing focus both apply the typed name, while Escape discards it. All three go
    // through commitEdit, which returns at once when no edit is active, so a repeated call does
    // nothing.
    nameEditor.onReturnKey = [this] { commitEdit (true); };
    nameEditor.onEscapeKey = [this] { commitEdit (false); };
    nameEditor.onFocusLost = [this] { commitEdit (true); };
    // The editor starts hidden; beginEdit shows it over the item being edited.
    addChildComponent (nameEditor);

    setSize (contentWidth + 2 * margin, getContentHeight() + 2 * margin);

    // Registration lets projectChanged prune the effect list; the destructor removes it again.
    project->listeners.add (this);
}

LightEffectTagPopup::~LightEffectTagPopup()
{
    // The callbacks are cleared first so the editor cannot reach commitEdit while the popup is
    // being torn down.
    nameEditor.onReturnKey = nullptr;
    nameEditor.onEscapeKey = nullptr;
    nameEditor.onFocusLost = nullptr;
    project->listeners.remove (this);
}

int LightEffectTagPopup::getContentHeight() const
{
    // The whole layout is built just to learn its height, which is capped at maxContentHeight;
    // anything lower is clipped when painting.
    return juce::jmin (buildItems().contentHeight, maxContentHeight);
}

//==============================================================================
LightEffectTagPopup::Layout LightEffectTagPopup::buildItems() const
{
    Layout layout;
    // 54 is directly below the title, which sits at y 30 and is 24 high.
    int y = 54;

    auto place = [&layout] (TagPopupItem item, int& x, int& rowY)
    {
        // A chip wraps to a new row 24 px down only when it is not the first in its row and would
        // cross rowRight. Example: at x 290 a 40 px chip ends at 330, past 308, so it moves to x
        // 32. The first chip in a row is always placed.
        if (x > rowLeft && x + item.width > rowRight)
        {
            rowY += 24;
            x = rowLeft;
        }

        item.x = x;
        item.y = rowY;
        item.height = chipHeight;
        // Chips in a row are 4 px apart.
        x += item.width + 4;
        layout.items.push_back (std::move (item));
    };

    for (const auto& group : project->lightEffects.tagGroups)
    {
        layout.items.push_back ({ TagPopupItem::groupHeader, group.groupId, juce::Uuid::null(), group.groupName,
                                  rowLeft, y, rowWidth, chipHeight });

        // A group's first chip row sits 20 px below its header.
        int rowY = y + 20;
        int x = rowLeft;

        for (const auto& tag : group.tags)
        {
            TagPopupItem chip { TagPopupItem::tagChip, group.groupId, tag.tagId, tag.tagName };
            chip.width = chipWidth (tag.tagName);
            place (std::move (chip), x, rowY);
        }

        TagPopupItem add { TagPopupItem::addTagChip, group.groupId, juce::Uuid::null(), addTagText };
        // While a new tag is being typed into this group, its "+ tag" chip is widened to the
        // editor's minimum width. This lets the editor cover it without overlapping the items that
        // follow.
        add.width = (editKind == tagEditNewTag && editGroupId == group.groupId) ? editorMinWidth : chipWidth (addTagText);
        place (std::move (add), x, rowY);

        // The next group starts 28 px below the last chip row, which is the 20 px chip plus an 8
        // px gap.
        y = rowY + 28;
    }

    layout.items.push_back ({ TagPopupItem::newGroupRow, juce::Uuid::null(), juce::Uuid::null(), newGroupText,
                              rowLeft, y + 8, rowWidth, 24 });
    layout.contentHeight = y + 22;
    return layout;
}

int LightEffectTagPopup::hitTestItem (juce::Point<int> position) const
{
    // The hit test searches the items cached by the last resized and returns the first index whose
    // area holds the point, or -1.
    for (size_t i = 0; i < items.size(); ++i)
    {
        auto bounds = items[i].getBounds();

        // Headers and the new-group row span the full row, but their hit area is narrowed to the
        // text width plus 4, so clicks on empty row space miss.
        if (items[i].kind == TagPopupItem::groupHeader)
            bounds.setWidth ((int) std::ceil (getTextWidth (headerFont(), items[i].text)) + 4);
        else if (items[i].kind == TagPopupItem::newGroupRow)
            bounds.setWidth ((int) std::ceil (getTextWidth (newGroupFont(), newGroupText)) + 4);

        if (bounds.contains (position))
            return (int) i;
    }

    return -1;
}

int LightEffectTagPopup::countEffectsWithTag (const juce::Uuid& tagId) const
{
    // This count drives both toggleTag's all-or-nothing decision and the chip colouring.
    return (int) std::count_if (effects.begin(), effects.end(),
                                [&tagId] (const LightEffect* e) { return e->tags.contains (tagId); });
}

//==============================================================================
const TagPopupItem* LightEffectTagPopup::findEditItem() const
{
    for (const auto& item : items)
    {
        // The editor's item is matched by editKind and the stored ids. With no edit active, the
        // default case returns nullptr on the first item.
        switch (editKind)
        {
            case tagEditNewTag:
                if (item.kind == TagPopupItem::addTagChip && item.groupId == editGroupId) return &item;
                break;
            case tagEditNewGroup:
                if (item.kind == TagPopupItem::newGroupRow) return &item;
                break;
            case tagEditRenameTag:
                if (item.kind == TagPopupItem::tagChip && item.tagId == editTagId) return &item;
                break;
            case tagEditRenameGroup:
                if (item.kind == TagPopupItem::groupHeader && item.groupId == editGroupId) return &item;
                break;
            default:
                return nullptr;
        }
    }

    return nullptr;
}

void LightEffectTagPopup::resized()
{
    const auto inner = getLocalBounds().reduced (margin);
    titleArea = { 32, 30, inner.getWidth() - 24, 24 };
    closeButtonArea = { titleArea.getRight() - 18, 33, 18, 18 };
    // hitTestItem, paintContent and findEditItem all read this cache, so a change to the tag
    // groups only shows after a resize or refreshLayout.
    items = buildItems().items;

    if (editKind == tagEditNone)
        return;

    // The editor is at least editorMinWidth wide and no wider than the inner area, and it is
    // centred vertically on its item within the inner area. Example: for an item at y 74 that is
    // 20 high, y = 74 + (20 - 22) / 2 = 73.
    if (const auto* item = findEditItem())
    {
        const int w = juce::jmin (inner.getWidth(), juce::jmax (item->width, editorMinWidth));
        const int h = juce::jmin (inner.getHeight(), editorHeight);
        const int x = w > inner.getWidth() ? margin : juce::jlimit (margin, margin + inner.getWidth() - w, item->x);
        const int y = juce::jlimit (margin, margin + juce::jmax (inner.getHeight() - editorHeight, 0),
                                    item->y + (item->height - editorHeight) / 2);
        nameEditor.setBounds (x, y, w, h);
    }
}

void LightEffectTagPopup::refreshLayout()
{
    const int width = contentWidth + 2 * margin;
    const int height = getContentHeight() + 2 * margin;

    // setSize only triggers resized when the size actually changes, so otherwise resized is called
    // directly to rebuild the items and the editor bounds.
    if (getWidth() != width || getHeight() != height)
        setSize (width, height);
    else
        resized();

    repaint();
}

//==============================================================================
void LightEffectTagPopup::mouseMove (const juce::MouseEvent& e)
{
    FloatingPanel::mouseMove (e);

    // Only events addressed to the popup carry positions in its own coordinates; other events are
    // left to the base class.
    if (e.eventComponent != this)
        return;

    const int hit = hitTestItem (e.getPosition());
    if (hit != hoveredItem)
    {
        hoveredItem = hit;
        repaint();
    }
}

void LightEffectTagPopup::mouseExit (const juce::MouseEvent& e)
{
    FloatingPanel::mouseExit (e);

    if (e.eventComponent == this && hoveredItem != -1)
    {
        hoveredItem = -1;
        repaint();
    }
}

void LightEffectTagPopup::mouseUp (const juce::MouseEvent& e)
{
    // Releases come twice: to the popup and to it as the desktop's listener.
    if (e.eventComponent == this && ! (hasLastRelease && e.eventTime == lastRelease))
    {
        // The release time is remembered so that the second delivery of the same release, which
        // carries the same time, is skipped.
        hasLastRelease = true;
        lastRelease = e.eventTime;
        onItemReleased (e);
    }

    // The base class still receives every release, including the duplicate.
    FloatingPanel::mouseUp (e);
}

void LightEffectTagPopup::onItemReleased (const juce::MouseEvent& e)
{
    const int index = hitTestItem (e.getPosition());
    if (index < 0)
        return;

    // The item is copied because the handlers below can reach refreshLayout, which replaces items.
    const auto item = items[(size_t) index];
    // Both a right button and the platform's popup-menu modifier count as a secondary click.
    const bool right = e.mods.isRightButtonDown() || e.mods.isPopupMenu();

    if (right)
    {
        // Only headers and tag chips have a menu; a secondary click on "+ tag" or "+ New group"
        // does nothing.
        if (item.kind == TagPopupItem::groupHeader || item.kind == TagPopupItem::tagChip)
            showItemMenu (item);
        return;
    }

    if (item.kind == TagPopupItem::tagChip)
        toggleTag (item.tagId);
    else if (item.kind == TagPopupItem::addTagChip)
        beginEdit (tagEditNewTag, item);
    else if (item.kind == TagPopupItem::newGroupRow)
        beginEdit (tagEditNewGroup, item);
}

//==============================================================================
void LightEffectTagPopup::toggleTag (const juce::Uuid& tagId)
{
    // If every chosen effect already has the tag, it is removed from all of them; otherwise it is
    // added to those that lack it. Example: with 3 effects and 2 tagged, the count 2 differs from
    // 3, so the third effect gains the tag.
    const bool all = countEffectsWithTag (tagId) == (int) effects.size();

    applyTagChange (project->lightEffects.tagGroups, [all, tagId] (LightEffect&, juce::Array<juce::Uuid> tags)
    {
        if (all)
            tags.removeFirstMatchingValue (tagId);
        else if (! tags.contains (tagId))
            tags.add (tagId);

        return tags;
    }, false);
}

std::vector<LightLibraryMenu::Item> LightEffectTagPopup::makeItemMenu (const TagPopupItem& item)
{
    std::vector<LightLibraryMenu::Item> menu;
    // The SafePointer makes menu actions do nothing if the popup has closed before they run.
    juce::Component::SafePointer<LightEffectTagPopup> safe (this);

    const bool isTag = item.kind == TagPopupItem::tagChip;
    menu.push_back ({ "Rename", [safe, item, isTag]
    {
        if (auto* self = safe.getComponent())
            self->beginEdit (isTag ? tagEditRenameTag : tagEditRenameGroup, item);
    } });

    // Tags can always be deleted. A group can be deleted only when it is found and not permanent,
    // and an unknown group id leaves the Delete entry out.
    bool deletable = isTag;
    if (! isTag)
        if (auto* group = project->lightEffects.findGroup (item.groupId))
            deletable = ! group->permanent;

    if (deletable)
        menu.push_back ({ "Delete", [safe, item, isTag]
        {
            if (auto* self = safe.getComponent())
            {
                if (isTag)
                    self->deleteTag (item.tagId);
                else
                    self->deleteGroup (item.groupId);
            }
        } });

    return menu;
}

void LightEffectTagPopup::showItemMenu (const TagPopupItem& item)
{
    // Outside clicks are ignored while the menu is open. The callback passed to show lowers the
    // flag again, if the popup still exists.
    ignoreOutsideClicks = true;
    juce::Component::SafePointer<LightEffectTagPopup> safe (this);

    LightLibraryMenu::show (makeItemMenu (item), localAreaToGlobal (item.getBounds()), [safe]
    {
        if (auto* self = safe.getComponent())
            self->ignoreOutsideClicks = false;
    });
}

//==============================================================================
void LightEffectTagPopup::beginEdit (int kind, TagPopupItem item)
{
    // Any edit already in progress is applied first. Because that path rebuilds items, the item is
    // taken by value.
    commitEdit (true);

    editKind = kind;
    editGroupId = item.groupId;
    editTagId = item.tagId;
    // Renames start from the current name; a new tag or group starts empty.
    nameEditor.setText (kind == tagEditRenameTag || kind == tagEditRenameGroup ? item.text : juce::String(),
                        juce::dontSendNotification);
    nameEditor.setVisible (true);
    // resized places the editor and, for a new tag, widens that group's "+ tag" chip.
    resized();

    if (isShowing())
        grabKeyboardFocusToStay (nameEditor); // begun from a menu too

    nameEditor.selectAll();
    repaint();
}

void LightEffectTagPopup::commitEdit (bool apply)
{
    if (editKind == tagEditNone)
        return;

    // The name is trimmed, so an empty or blank name ends the edit without changing anything.
    const auto name = nameEditor.getText().trim();
    const int kind = editKind;
    // editKind is cleared before the editor is hidden, so a focus-lost call triggered by hiding it
    // returns immediately.
    editKind = tagEditNone;
    nameEditor.setVisible (false);

    if (apply && name.isNotEmpty())
    {
        // Edits work on a copy of the groups; applyTagChange compares that copy against the
        // project's groups.
        auto groups = project->lightEffects.tagGroups;
        const auto unchanged = [] (LightEffect&, juce::Array<juce::Uuid> tags) { return tags; };

        switch (kind)
        {
            case tagEditNewTag:
            {
                LightTagGroup* group = nullptr;
                for (auto& g : groups)
                    if (g.groupId == editGroupId)
                        group = &g;

                // If the group no longer exists, nothing is applied.
                if (group == nullptr)
                    break;

                // A name the group already holds, in any case, is that tag.
                juce::Uuid tagId;
                bool found = false;
                for (const auto& existing : group->tags)
                    if (! found && existing.tagName.equalsIgnoreCase (name))
                    {
                        tagId = existing.tagId;
                        found = true;
                    }

                // With no match, the tag is added under the fresh id that juce::Uuid's default
                // constructor made above. Either way that id is then added to every chosen effect
                // lacking it. Example: typing "warm" into a group holding "Warm" reuses Warm's id.
                if (! found)
                    group->tags.add ({ tagId, name });

                applyTagChange (groups, [tagId] (LightEffect&, juce::Array<juce::Uuid> tags)
                {
                    tags.addIfNotAlreadyThere (tagId);
                    return tags;
                }, false);
                break;
            }

            case tagEditNewGroup:
            {
                // A new group is refused when any group already has that name, in any case.
                // Otherwise it is added with a fresh id, not permanent and with no tags, and no
                // effect's tags change.
                const bool taken = std::any_of (groups.begin(), groups.end(),
                                                [&name] (const LightTagGroup& g) { return g.groupName.equalsIgnoreCase (name); });
                if (taken)
                    break;

                groups.add ({ juce::Uuid(), name, false, {} });
                applyTagChange (groups, unchanged, false);
                break;
            }

            case tagEditRenameTag:
            {
                for (auto& group : groups)
                {
                    auto* tag = group.findTag (editTagId);
                    if (tag == nullptr)
                        continue;

                    // The rename is skipped when another tag in the same group has that name,
                    // ignoring case. Changing only the case of the tag's own name is allowed,
                    // because its own id is excluded.
                    const bool clash = std::any_of (group.tags.begin(), group.tags.end(), [this, &name] (const LightTag& t)
                    {
                        return t.tagId != editTagId && t.tagName.equalsIgnoreCase (name);
                    });

                    if (! clash)
                        tag->tagName = name;
                }

                applyTagChange (groups, unchanged, false);
                break;
            }

            case tagEditRenameGroup:
            {
                // The new name goes to every group with the edited id.
                for (auto& group : groups)
                    if (group.groupId == editGroupId)
                        group.groupName = name;

                applyTagChange (groups, unchanged, false);
                break;
            }

            default:
                break;
        }
    }

    // The layout is refreshed even when nothing was applied, so the widened "+ tag" chip shrinks
    // back.
    refreshLayout();
}

void LightEffectTagPopup::deleteTag (const juce::Uuid& tagId)
{
    auto groups = project->lightEffects.tagGroups;
    for (auto& group : groups)
        group.tags.removeIf ([&tagId] (const LightTag& t) { return t.tagId == tagId; });

    // Deleting a tag strips it from every effect in the library, not only from the chosen ones.
    applyTagChange (groups, [tagId] (LightEffect&, juce::Array<juce::Uuid> tags)
    {
        tags.removeFirstMatchingValue (tagId);
        return tags;
    }, true);
}

void LightEffectTagPopup::deleteGroup (const juce::Uuid& groupId)
{
    auto groups = project->lightEffects.tagGroups;
    juce::Array<juce::Uuid> removedTags;

    // The loop runs backwards so that remove(i) cannot shift entries not yet visited. Permanent
    // groups are kept even when their id matches.
    for (int i = groups.size(); --i >= 0;)
    {
        if (groups.getReference (i).groupId != groupId || groups.getReference (i).permanent)
            continue;

        for (const auto& tag : groups.getReference (i).tags)
            removedTags.add (tag.tagId);

        groups.remove (i);
    }

    // Every tag of the removed groups is stripped from every effect in the library.
    applyTagChange (groups, [removedTags] (LightEffect&, juce::Array<juce::Uuid> tags)
    {
        for (const auto& id : removedTags)
            tags.removeFirstMatchingValue (id);
        return tags;
    }, true);
}

//==============================================================================
bool LightEffectTagPopup::tagGroupsDiffer (const juce::Array<LightTagGroup>& a, const juce::Array<LightTagGroup>& b)
{
    // The comparison is order-sensitive and looks at group ids and names and at tag ids and names;
    // the permanent flag is ignored.
    if (a.size() != b.size())
        return true;

    for (int i = 0; i < a.size(); ++i)
    {
        const auto& x = a.getReference (i);
        const auto& y = b.getReference (i);

        if (x.groupId != y.groupId || x.groupName != y.groupName || x.tags.size() != y.tags.size())
            return true;

        for (int t = 0; t < x.tags.size(); ++t)
            if (x.tags.getReference (t).tagId != y.tags.getReference (t).tagId
                || x.tags.getReference (t).tagName != y.tags.getReference (t).tagName)
                return true;
    }

    return false;
}

bool LightEffectTagPopup::applyTagChange (juce::Array<LightTagGroup> newGroups, const TagFunction& change, bool allEffects)
{
    std::vector<LightEffectTagChange> changes;

    auto visit = [&changes, &change] (LightEffect& lightEffect)
    {
        const auto before = lightEffect.tags;
        // change receives the effect and a copy of its tags. Only effects whose result differs are
        // recorded, with their tags before and after.
        auto after = change (lightEffect, before);

        if (after != before)
            changes.push_back ({ &lightEffect, before, std::move (after) });
    };

    if (allEffects)
        project->lightEffects.forEachEffect (visit);
    else
        for (auto* lightEffect : effects)
            visit (*lightEffect);

    // When no effect changed and the groups match the project's, nothing is committed and false is
    // returned. Otherwise the result of changeLightEffectTags is returned.
    if (changes.empty() && ! tagGroupsDiffer (project->lightEffects.tagGroups, newGroups))
        return false;

    return changeLightEffectTags (*project, std::move (newGroups), std::move (changes));
}

//==============================================================================
void LightEffectTagPopup::projectChanged (int kind)
{
    if (kind != toInt (ProjectChangeKind::lightLibraryChanged))
        return;

    const auto& collection = project->lightEffects;
    // Effects that indexOf no longer finds in the library are dropped, so the remaining pointers
    // are all still listed there.
    effects.erase (std::remove_if (effects.begin(), effects.end(),
                                   [&collection] (LightEffect* e) { return collection.indexOf (e) < 0; }),
                   effects.end());

    if (effects.empty())
    {
        // The panel closes through closeAsync and returns immediately without touching any member.
        FloatingPanel::closeAsync (this);
        return;
    }

    refreshLayout();
}

//==============================================================================
void LightEffectTagPopup::paintContent (juce::Graphics& g)
{
    g.setColour (Theme::text);
    g.setFont (makeUiFont (1, 14.0f));
    g.drawText ("Tags", titleArea, juce::Justification::centredLeft, true);

    // Items below the visible content are cut off.
    g.reduceClipRegion (getLocalBounds().reduced (margin));

    // The editor is visible exactly while an edit is active.
    const bool editing = nameEditor.isVisible();
    const auto editorBounds = nameEditor.getBounds();
    const int total = (int) effects.size();

    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto& item = items[i];
        const bool hovered = (int) i == hoveredItem;
        // The editor sits a pixel above its item; a row it only touches stays drawn.
        const bool covered = editing && editorBounds.reduced (0, 2).intersects (item.getBounds());

        switch (item.kind)
        {
            case TagPopupItem::groupHeader:
            {
                if (covered)
                    break;

                g.setColour (hovered ? Theme::text : Theme::mutedText);
                g.setFont (headerFont());
                g.drawText (item.text, item.getBounds(), juce::Justification::centredLeft, true);
                break;
            }

            case TagPopupItem::tagChip:
            {
                if (covered)
                    break;

                const int count = countEffectsWithTag (item.tagId);
                juce::Colour fill, outline, text;

                // Colouring example: if all 3 chosen effects have the tag, the chip gets the
                // strong accent; if 1 or 2 do, a faint accent fill; if none do, the plain chip,
                // brightened on hover.
                if (count >= 1 && count == total)
                {
                    fill = Theme::accent.withAlpha ((juce::uint8) 0x2e);
                    outline = Theme::accent.withAlpha ((juce::uint8) 0x8c);
                    text = Theme::accent;
                }
                else if (count > 0)
                {
                    fill = Theme::accent.withAlpha ((juce::uint8) 0x15);
                    outline = Theme::accent.withAlpha ((juce::uint8) 0x8c);
                    text = Theme::text;
                }
                else
                {
                    fill = Theme::insetBackground;
                    outline = hovered ? Theme::text.withAlpha ((juce::uint8) 0x80) : Theme::border;
                    text = hovered ? Theme::text : Theme::mutedText;
                }

                const auto shape = chipShape (item);
                g.setColour (fill);
                g.fillRoundedRectangle (shape, 10.0f);
                g.setColour (outline);
                g.drawRoundedRectangle (shape, 10.0f, 1.0f);
                g.setColour (text);
                g.setFont (chipFont());
                g.drawText (item.text, item.getBounds().reduced (8, 0), juce::Justification::centred, true);
                break;
            }

            case TagPopupItem::addTagChip:
            {
                if (covered)
                    break;

                juce::Path outline, dashed;
                outline.addRoundedRectangle (chipShape (item), 10.0f);
                const float dashes[] = { 3.0f, 3.0f };
                // The outline is drawn as a dashed stroke of 3 px on and 3 px off.
                juce::PathStrokeType (1.0f).createDashedStroke (dashed, outline, dashes, 2);
                g.setColour (hovered ? Theme::accent : Theme::border);
                g.fillPath (dashed);
                g.setColour (hovered ? Theme::text : Theme::mutedText);
                g.setFont (chipFont());
                g.drawText (item.text, item.getBounds(), juce::Justification::centred, true);
                break;
            }

            case TagPopupItem::newGroupRow:
            {
                // The divider 4 px above the new-group row is drawn even while the editor covers
                // that row.
                g.setColour (Theme::border);
                g.fillRect (item.x, item.y - 4, item.width, 1);

                if (covered)
                    break;

                g.setColour (hovered ? Theme::accent : Theme::mutedText);
                g.setFont (newGroupFont());
                g.drawText (item.text, item.getBounds(), juce::Justification::centredLeft, true);
                break;
            }

            default:
                break;
        }
    }
}

//==============================================================================
void openLightEffectTagPopup (juce::Component& anchor, juce::Rectangle<int> anchorArea, ProjectContext& project,
                              std::vector<LightEffect*> effects)
{
    // No popup opens for an empty selection.
    if (effects.empty())
        return;

    auto popup = std::make_unique<LightEffectTagPopup> (project, std::move (effects));
    // refreshLayout builds the items even when the size set in the constructor did not trigger
    // resized.
    popup->refreshLayout();
    showFloatingPanel (std::move (popup), anchor, anchorArea);
}

} // namespace corvane
