/*
 * Shows, for the pads selected in the binding editor, the clips every one of them shares as a
 * scrolling column of cards, or a single modifier card when a page-select border button is
 * selected. refresh() runs on construction and on each editor selection change. It picks the
 * state, rebuilds the cards only when the listed ids or the shown modifier differ, and prunes the
 * card selection to what is still listed. Card presses drive a selection with an anchor, Ctrl
 * ranges and Shift toggles, and copy, cut, paste, delete, drag and drop all go through the editor
 * by clip id. ClipPreview plays one card's clip, polling on a timer until its sound and light both
 * end, then puts the light player's speed and looping back.
 */
#include "modes/create/LaunchpadBindingTab.h"

#include "model/Clip.h"
#include "model/LightEffect.h"
#include "model/ProjectContext.h"
#include "model/SoundClip.h"
#include "modes/create/LaunchpadCreateDisplay.h"
#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

#include <algorithm>

namespace corvane
{

namespace
{
    const juce::Colour bodyFill      { 0xff141a29 };
    const juce::Colour headerFill    { 0xff191f36 };
    const juce::Colour headerLine    { 0xff44549a };
    const juce::Colour titleColour   { 0xff60ccc4 };
    const juce::Colour selectedCount { 0xff5b8def };
    const juce::Colour badgeFill     { 0x2e5b8def };
    const juce::Colour strongText    { 0xffdce1ec };
    const juce::Colour mutedText     { 0xff8b93ac };
    const juce::Colour dropFill      { 0x592a5a3a };
    const juce::Colour dropOutline   { 0xff4fc27a };

    constexpr const char* clearText = "Clear All Button Bindings";

    // Linear search, so callers pay O(n) per lookup; the lists here are the cards shown for the
    // selected pads.
    bool containsId (const std::vector<juce::int64>& ids, juce::int64 id)
    {
        return std::find (ids.begin(), ids.end(), id) != ids.end();
    }
}

//==============================================================================
ClipPreview::ClipPreview (ProjectContext& p, LightEffectPlayer& player) : project (p), lights (player) {}

ClipPreview::~ClipPreview()
{
    // Ending the preview here removes its voice and light instance and restores the light player's
    // settings while the players still exist.
    stop();
}

bool ClipPreview::lightInstanceRuns() const
{
    // True only while the instance this preview started is still among the player's instances; a
    // lightId of 0 means none was started, so it never matches.
    return lightId != 0 && std::any_of (lights.instances.begin(), lights.instances.end(),
                                        [this] (const LightInstance& i) { return i.id == lightId; });
}

void ClipPreview::play (ClipCard& newCard)
{
    // Something else playing on the light player (not a still picture) is not interrupted.
    const bool busy = (! lights.instances.empty() || lights.paused) && ! lights.frozen;

    // When the player is busy, playing goes ahead only if the busy instance is this preview's own
    // light, so one card's preview can replace another's. Otherwise the call returns before
    // stop(), leaving any current preview running.
    if (busy && ! lightInstanceRuns())
        return;

    // Stopping first clears the previous card's voice, light, playing flag and saved settings
    // before anything new is started or saved.
    stop();

    auto* clip = project.clipIds.findClip (newCard.getClipId());
    // A card whose clip no longer resolves plays nothing, but the old preview has already been
    // stopped.
    if (clip == nullptr)
        return;

    if (auto* soundClip = clip->getSoundClip())
    {
        // As a press in Play mode plays it.
        ClipPlayParams params;
        params.gain = (float) clip->getVolume();
        params.pitch = (float) clip->getPitch();
        params.extendMs = clip->trigger.soundExtendMs;
        params.fadeInMs = clip->trigger.soundFadeInMs;
        params.fadeOutMs = clip->trigger.soundFadeOutMs;
        voiceId = sound.play (*soundClip, params);
    }

    if (clip->getLightEffect() != nullptr)
    {
        // A frozen still picture does not count as busy above, so it is cleared here to let the
        // clip's light show.
        if (lights.frozen)
            lights.stopAll();

        auto& placement = clip->getLightPlacement();
        placement.refreshBake();

        // The player's speed and looping are saved before being forced to 1.0 and off. They come
        // back in stop(), or at once below if the light fails to start.
        if (! savedSettings)
        {
            savedSpeed = lights.speed;
            savedLooping = lights.looping;
            savedSettings = true;
        }

        lights.setSpeed (1.0);
        lights.looping = false;
        // The clip's own blend mode is used, starting at time 0.0.
        lightId = lights.play (placement.getBakedShared(), (int) clip->trigger.lightBlendMode, 0.0);

        // An id of 0 means the player started nothing, so its settings are restored straight away.
        if (lightId == 0)
            restorePlayerSettings();
    }

    // With neither sound nor light started, the card is not marked playing and no timer runs.
    if (voiceId == 0 && lightId == 0)
        return;

    // The card is held as a SafePointer, so a card destroyed by a rebuild of the list is simply
    // skipped by stop().
    card = &newCard;
    newCard.setPlaying (true);
    // Polls every pollMs, 33 ms, to notice when playback has ended.
    startTimer (pollMs);
}

void ClipPreview::restorePlayerSettings()
{
    // The flag makes the restore happen once per save; later calls change nothing.
    if (! savedSettings)
        return;

    lights.setSpeed (savedSpeed);
    lights.looping = savedLooping;
    savedSettings = false;
}

void ClipPreview::timerCallback()
{
    // The preview lasts as long as the longer part. For example, a 2 s sound with a 5 s light
    // stops on the first poll after the light ends.
    if ((voiceId != 0 && sound.isVoiceActive (voiceId)) || lightInstanceRuns())
        return;

    stop();
}

void ClipPreview::stop()
{
    // std::exchange zeroes each id as it is removed, so calling stop() again leaves the players
    // untouched.
    if (voiceId != 0)
        sound.removeVoice (std::exchange (voiceId, 0));

    if (lightId != 0)
        lights.stop (std::exchange (lightId, (std::uint64_t) 0));

    restorePlayerSettings();

    // The card may already be gone, in which case getComponent() is null and nothing is flagged.
    if (auto* c = card.getComponent())
        c->setPlaying (false);

    card = nullptr;
    stopTimer();
}

//==============================================================================
LaunchpadBindingTab::BindingCardList::BindingCardList (LaunchpadBindingTab& o) : owner (o) {}

void LaunchpadBindingTab::BindingCardList::clear()
{
    // Cards and ids are cleared together so index i in both vectors always refers to the same
    // card.
    cards.clear();
    ids.clear();
}

void LaunchpadBindingTab::BindingCardList::setClips (const std::vector<Clip*>& clips)
{
    // The whole list is rebuilt; the callbacks below capture the card pointer, which lives exactly
    // as long as its entry in cards.
    clear();

    for (auto* clip : clips)
    {
        auto card = std::make_unique<ClipCard> (owner.editor.getProject(), *clip);
        auto* c = card.get();

        c->setInteractive();
        c->removeButton.setTooltip ("Remove clip from the selected pads");

        c->onPlay = [this, c]
        {
            // Pressing play on the playing card stops it; any other card starts, and play() ends
            // the previous preview.
            if (owner.preview.getCard() == c)
                owner.preview.stop();
            else
                owner.preview.play (*c);
        };

        c->onRemove = [this, c]
        {
            // The clip is looked up again by id, so a clip deleted since the card was built
            // removes nothing.
            if (auto* found = owner.editor.getProject().clipIds.findClip (c->getClipId()))
                owner.removeClipsFromPadsLater ({ found });
        };

        c->onMouseDown = [this, c] (const juce::MouseEvent& e) { owner.cardPressed (*c, e); };
        c->onClick = [this, c] (const juce::MouseEvent& e) { owner.cardReleased (*c, e); };
        // A drag from any card drags the whole current binding selection, not just that card.
        c->onDragStart = [this] (const juce::MouseEvent&) { owner.startBindingDrag(); };

        addAndMakeVisible (c);
        ids.push_back (clip->id);
        cards.push_back (std::move (card));
    }

    layoutCards();
}

void LaunchpadBindingTab::BindingCardList::setModifier (int targetPage)
{
    clear();

    auto card = std::make_unique<ModifierCard> (targetPage);
    addAndMakeVisible (card.get());
    cards.push_back (std::move (card));
    // The modifier card gets id 0, so it can never be selected, found by findClipCard or pressed
    // into the selection.
    ids.push_back (0);

    layoutCards();
}

BindingCard* LaunchpadBindingTab::BindingCardList::getCard (int index) const
{
    // Out-of-range indexes give nullptr.
    return juce::isPositiveAndBelow (index, (int) cards.size()) ? cards[(size_t) index].get() : nullptr;
}

juce::int64 LaunchpadBindingTab::BindingCardList::getCardId (int index) const
{
    // Out-of-range indexes give 0, so getCardId(indexOf(...)) on an unknown card yields 0, which
    // the press handlers treat as no card.
    return juce::isPositiveAndBelow (index, (int) ids.size()) ? ids[(size_t) index] : 0;
}

ClipCard* LaunchpadBindingTab::BindingCardList::findClipCard (juce::int64 clipId) const
{
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == clipId && clipId != 0)
            return dynamic_cast<ClipCard*> (cards[i].get());

    return nullptr;
}

int LaunchpadBindingTab::BindingCardList::indexOf (const BindingCard* card) const
{
    for (size_t i = 0; i < cards.size(); ++i)
        if (cards[i].get() == card)
            return (int) i;

    // -1 when the card is not in this list.
    return -1;
}

void LaunchpadBindingTab::BindingCardList::layoutCards()
{
    auto& viewport = owner.viewport;
    const auto width = juce::jmax (0, viewport.getMaximumVisibleWidth());
    // Cards keep 8 px margins on both sides; widths of 16 or less leave a card width of 0.
    const auto cardWidth = width < 17 ? 0 : width - 16;

    int y = 8;
    int bottom = 0;

    for (auto& card : cards)
    {
        const auto h = card->getPreferredHeight();
        card->setBounds (8, y, cardWidth, h);
        bottom = y + h;
        y = bottom + 6;
    }

    // Example: visible width 300 gives 284 px cards; heights 60 and 80 sit at y 8–68 and 74–154,
    // so the content is at least 162 tall. It is also never shorter than the visible area, so
    // clicks below the last card still reach this list.
    const auto height = juce::jmax (1, viewport.getMaximumVisibleHeight(), cards.empty() ? 0 : bottom + 8);
    setSize (width, height);
}

void LaunchpadBindingTab::BindingCardList::paint (juce::Graphics& g)
{
    g.fillAll (bodyFill);
}

void LaunchpadBindingTab::BindingCardList::mouseDown (const juce::MouseEvent&)
{
    // A click on the bare list gives the tab keyboard focus.
    owner.grabKeyboardFocus();
}

void LaunchpadBindingTab::BindingCardList::mouseUp (const juce::MouseEvent& e)
{
    // A plain click on the list clears the binding selection; a press that became a drag does not.
    if (! e.mouseWasDraggedSinceMouseDown())
        owner.deselectAllBindings();
}

//==============================================================================
LaunchpadBindingTab::LaunchpadBindingTab (LaunchpadBindingEditor& e)
    : editor (e),
      lightPlayer (e.getProject().launchpad),
      preview (e.getProject(), lightPlayer),
      clearButton ("clearBindings", clearText, Icons::trash()),
      emptyIcon (Icons::padGrid())
{
    // The tab takes keyboard focus itself, from clicks on cards and on the empty list.
    setWantsKeyboardFocus (true);

    viewport.setScrollBarsShown (true, false);
    viewport.setScrollBarThickness (8);
    viewport.getVerticalScrollBar().setLookAndFeel (&scrollbarLook);
    // Passing false means the viewport does not own cardList, which is a member of this tab.
    viewport.setViewedComponent (&cardList, false);
    // The viewport and clear button start hidden; refresh() decides which are shown.
    addChildComponent (viewport);

    // The button clears the selected pads through the editor rather than touching the cards.
    clearButton.onClick = [this] { editor.clearSelectedPads(); };
    addChildComponent (clearButton);

    editor.addListener (this);
    // Fills the tab from the editor's current selection before the first change arrives.
    refresh();
}

LaunchpadBindingTab::~LaunchpadBindingTab()
{
    // The preview is stopped first, while the light player and editor it uses still exist, and the
    // listener is removed so no refresh() reaches a dying tab.
    preview.stop();
    editor.removeListener (this);
    viewport.getVerticalScrollBar().setLookAndFeel (nullptr);
}

juce::String LaunchpadBindingTab::getTitle() const
{
    return state == modifierCard ? "BUTTON MODIFIERS" : "BUTTON BINDINGS";
}

void LaunchpadBindingTab::refresh()
{
    if (editor.isBorderSelected())
    {
        const auto button = editor.getSelectedBorderButton();

        if (auto* pageButton = editor.getProject().launchpad.getBindingPages().findPageSelectButton (button))
        {
            state = modifierCard;
            viewport.setVisible (true);

            // Reselecting the same border button keeps the card and any running preview; a
            // different button rebuilds the card and drops the selection, since a modifier card
            // cannot be selected.
            if (button.index != shownModifier)
            {
                preview.stop();
                cardList.setModifier (pageButton->page);
                shownModifier = button.index;
                shownClipIds.clear();
                anchor = -1;
                selectedIds.clear();
            }

            clearButton.setVisible (false);
            // resized() lays the single modifier card out and places the hidden clear button.
            resized();
            repaint();
            return;
        }
    }

    // Coming from the modifier card forces a rebuild even if the clip ids happen to equal the last
    // ones listed.
    const auto hadModifier = shownModifier >= 0;
    shownModifier = -1;

    const auto clips = editor.hasSelectedPads() ? editor.getClipsOnAllSelectedPads() : std::vector<Clip*>();
    shownCount = (int) clips.size();
    // No selected pads gives noPads; pads with no clip common to all of them gives noClips;
    // otherwise clipCards. Only clipCards shows the viewport.
    state = ! editor.hasSelectedPads() ? noPads : (clips.empty() ? noClips : clipCards);
    viewport.setVisible (state == clipCards);

    std::vector<juce::int64> ids;
    for (auto* clip : clips)
        ids.push_back (clip->id);

    // Cards are rebuilt only when the id list changes in content or order, so a selection change
    // that lists the same clips keeps a running preview.
    if (hadModifier || ids != shownClipIds)
    {
        preview.stop();
        cardList.setClips (clips);
        shownClipIds = ids;
    }

    // Selected ids no longer listed are dropped; the survivors keep their order.
    selectedIds.erase (std::remove_if (selectedIds.begin(), selectedIds.end(),
                                       [&ids] (juce::int64 id) { return ! containsId (ids, id); }),
                       selectedIds.end());
    updateCardSelection();

    // The clear button shows whenever any selected pad has a clip, even in the noClips state where
    // no card is listed.
    clearButton.setVisible (! editor.getClipsOnAnySelectedPad().empty());
    resized();
    repaint();
}

//==============================================================================
void LaunchpadBindingTab::updateCardSelection()
{
    for (int i = 0; i < cardList.getNumCards(); ++i)
        cardList.getCard (i)->setSelected (isBindingSelected (cardList.getCardId (i)));
}

bool LaunchpadBindingTab::isBindingSelected (juce::int64 clipId) const
{
    // Id 0, the modifier card, is never reported as selected.
    return clipId != 0 && containsId (selectedIds, clipId);
}

void LaunchpadBindingTab::setSelectedBindings (const std::vector<juce::int64>& clipIds)
{
    selectedIds = clipIds;
    updateCardSelection();
    repaint();
}

std::vector<Clip*> LaunchpadBindingTab::getSelectedBindingClips() const
{
    std::vector<Clip*> clips;

    for (auto id : selectedIds)
        if (auto* clip = editor.getProject().clipIds.findClip (id))
            clips.push_back (clip);

    return clips;
}

void LaunchpadBindingTab::selectAllBindings()
{
    setSelectedBindings (shownClipIds);
    // The anchor is set to the first card so a following Ctrl press ranges from the top.
    anchor = 0;
}

void LaunchpadBindingTab::deselectAllBindings()
{
    anchor = -1;
    setSelectedBindings ({});
}

void LaunchpadBindingTab::cardPressed (BindingCard& card, const juce::MouseEvent& e)
{
    const auto index = cardList.indexOf (&card);
    const auto id = cardList.getCardId (index);

    // Presses on the modifier card or on an unknown card are ignored.
    if (index < 0 || id == 0)
        return;

    grabKeyboardFocus();

    // Ctrl with an anchor replaces the selection with every card between anchor and pressed index,
    // inclusive, without moving the anchor. For example, anchor 1 and a press on card 4 select
    // cards 1 to 4.
    if (e.mods.isCtrlDown() && anchor >= 0)
    {
        std::vector<juce::int64> range;

        for (int i = juce::jmin (anchor, index); i <= juce::jmax (anchor, index); ++i)
            if (const auto cardId = cardList.getCardId (i); cardId != 0)
                range.push_back (cardId);

        setSelectedBindings (range);
        return;
    }

    anchor = index;
    pendingCardId = id;
    pendingWasSelected = isBindingSelected (id);

    // Whether a selected card is dropped is decided on release in cardReleased.
    if (pendingWasSelected)
        return;   // a press on a selected card keeps the whole selection for a drag

    if (e.mods.isShiftDown())
    {
        auto ids = selectedIds;
        ids.push_back (id);
        setSelectedBindings (ids);
    }
    else
    {
        setSelectedBindings ({ id });
    }
}

void LaunchpadBindingTab::cardReleased (BindingCard& card, const juce::MouseEvent& e)
{
    const auto id = cardList.getCardId (cardList.indexOf (&card));
    // The pending press is consumed on every release, so a stale press never carries into a later
    // one.
    const auto pending = std::exchange (pendingCardId, 0);
    const auto wasSelected = std::exchange (pendingWasSelected, false);

    // Only a Shift release on the same card that was already selected when pressed unselects it. A
    // plain press and release on a selected card keeps the whole selection.
    if (id == 0 || ! e.mods.isShiftDown() || ! wasSelected || pending != id)
        return;

    auto ids = selectedIds;
    ids.erase (std::remove (ids.begin(), ids.end(), id), ids.end());
    setSelectedBindings (ids);
}

//==============================================================================
void LaunchpadBindingTab::copySelectedBindings()
{
    // The clipboard holds ids, not pointers, so a paste after a clip's deletion skips it.
    editor.getProject().clipboards.copiedBindingClips = selectedIds;
}

void LaunchpadBindingTab::cutSelectedBindings()
{
    copySelectedBindings();
    // Cut is copy followed by the same deferred removal as delete, on the pads selected at this
    // moment.
    removeClipsFromPadsLater (getSelectedBindingClips());
}

void LaunchpadBindingTab::deleteSelectedBindings()
{
    removeClipsFromPadsLater (getSelectedBindingClips());
}

bool LaunchpadBindingTab::canPasteBindings() const
{
    // Pasting needs both copied ids and at least one selected pad.
    return ! editor.getProject().clipboards.copiedBindingClips.empty() && editor.hasSelectedPads();
}

void LaunchpadBindingTab::pasteBindings()
{
    const auto ids = editor.getProject().clipboards.copiedBindingClips;
    std::vector<Clip*> clips;

    for (auto id : ids)
        if (auto* clip = editor.getProject().clipIds.findClip (id))
            clips.push_back (clip);

    editor.bindClipsToSelectedPads (clips);
    // All copied ids are passed to the reveal, including unresolved ones, which just match no
    // card.
    revealClipCards (ids);
}

void LaunchpadBindingTab::removeClipsFromPadsLater (const std::vector<Clip*>& clips)
{
    // The pads are taken now: a Launchpad press before the message runs must not redirect the
    // removal. Clips travel by id, so one deleted meanwhile is skipped rather than touched.
    const auto& selected = editor.getSelectedPads();
    // The selection is copied into a vector here, because the editor's selection may change before
    // the queued message runs.
    std::vector<PadRef> pads (selected.begin(), selected.end());
    std::vector<juce::int64> ids;

    for (auto* clip : clips)
        if (clip != nullptr)
            ids.push_back (clip->id);

    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<LaunchpadBindingTab> (this), pads, ids]
    {
        // If the tab is destroyed before the message runs, nothing is removed.
        if (safe == nullptr)
            return;

        std::vector<Clip*> live;

        for (auto id : ids)
            if (auto* clip = safe->editor.getProject().clipIds.findClip (id))
                live.push_back (clip);

        safe->editor.removeClipsFromPads (pads, live);
    });
}

void LaunchpadBindingTab::revealClipCards (const std::vector<juce::int64>& clipIds)
{
    // Only listed clip cards can be revealed; in the other states this does nothing.
    if (state != clipCards || cardList.getNumCards() == 0)
        return;

    for (int i = 0; i < cardList.getNumCards(); ++i)
    {
        if (! containsId (clipIds, cardList.getCardId (i)))
            continue;

        const auto bounds = cardList.getCard (i)->getBounds();

        if (! viewport.getViewArea().contains (bounds))
            viewport.setViewPosition (viewport.getViewPositionX(), bounds.getY() < 9 ? 0 : bounds.getY() - 8);

        return;
    }
}

void LaunchpadBindingTab::setDropHighlight (bool on)
{
    // The editor and a repaint are touched only when the flag actually changes, since drag moves
    // call this repeatedly.
    if (dropHighlight == on)
        return;

    dropHighlight = on;
    editor.setDropHighlight (on);
    repaint();
}

//==============================================================================
void LaunchpadBindingTab::startBindingDrag()
{
    const auto clips = getSelectedBindingClips();
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);

    // With no selected clips or no drag container above the tab, no drag starts and the payload is
    // left as it was.
    if (clips.empty() || container == nullptr)
        return;

    std::vector<DraggedClip> entries;

    for (auto* clip : clips)
    {
        DraggedClip entry;
        entry.item = clip;
        entries.push_back (entry);
    }

    // The payload is filled before dragging starts, so targets see the clips as soon as the drag
    // enters them.
    editor.getDragPayload().setClips (std::move (entries));

    const auto n = (int) clips.size();
    // The label counts the clips, e.g. "1 clip" or "3 clips".
    container->startDragging (DragDescriptions::soundClipDrag, this,
                              makeDragLabelImage (juce::String (n) + (n == 1 ? " clip" : " clips")), false);
}

bool LaunchpadBindingTab::isInListArea (juce::Point<int> p) const
{
    // The list area is the tab below the header.
    return p.x >= 0 && p.y >= headerHeight && p.x < getWidth() && p.y < getHeight();
}

bool LaunchpadBindingTab::isInterestedInDragSource (const SourceDetails& details)
{
    // The tab refuses its own drags, so cards dragged from this list are never bound again to the
    // same pads.
    if (details.sourceComponent.get() == this)
        return false;

    return details.description.toString() == DragDescriptions::soundClipDrag && editor.hasSelectedPads();
}

// Over the header the highlight turns off, matching where itemDropped accepts the drop.
void LaunchpadBindingTab::itemDragEnter (const SourceDetails& details) { setDropHighlight (isInListArea (details.localPosition)); }
void LaunchpadBindingTab::itemDragMove (const SourceDetails& details)  { setDropHighlight (isInListArea (details.localPosition)); }
void LaunchpadBindingTab::itemDragExit (const SourceDetails&)          { setDropHighlight (false); }

void LaunchpadBindingTab::itemDropped (const SourceDetails& details)
{
    setDropHighlight (false);

    // A drop on the header binds nothing.
    if (! isInListArea (details.localPosition))
        return;

    // The dragged clip ids are gathered before binding, for the reveal that follows it.
    std::vector<juce::int64> ids;

    for (auto* clip : editor.getDraggedClips())
        ids.push_back (clip->id);

    editor.bindDraggedClipsToSelectedPads();
    revealClipCards (ids);
}

//==============================================================================
juce::Rectangle<int> LaunchpadBindingTab::getBadgeBounds() const
{
    // The count badge appears only while clip cards are listed.
    if (state != clipCards || shownCount <= 0)
        return {};

    // The badge is the count's text width plus 14, at least 20, right-aligned 12 px from the edge.
    // For example, a narrow count of 5 gives a 20 px badge at x = width − 32.
    const auto d = juce::jmax (20, juce::roundToInt (getTextWidth (makeUiFont (4, 10.0f), juce::String (shownCount))) + 14);
    return { getWidth() - d - 12, 7, d, 16 };
}

void LaunchpadBindingTab::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();

    g.setColour (bodyFill);
    g.fillRect (0, headerHeight, w, h - headerHeight);
    g.setColour (headerFill);
    g.fillRect (0, 0, w, headerHeight);
    g.setColour (headerLine);
    // A 1 px line forms the header's bottom row.
    g.fillRect (0, headerHeight - 1, w, 1);

    const auto title = getTitle();
    const auto titleFont = makeUiFont (4, 10.5f);
    g.setColour (titleColour);
    g.setFont (titleFont);
    g.drawText (title, 12, 0, w - 24, headerHeight, juce::Justification::centredLeft, true);

    if (! selectedIds.empty())
    {
        const auto t = juce::roundToInt (getTextWidth (titleFont, title));
        g.setColour (selectedCount);
        g.setFont (makeUiFont (5, 10.5f));
        // The selection count follows the title 22 px after its measured width.
        g.drawText ("Selected: " + juce::String ((int) selectedIds.size()), t + 22, 0, w - t - 22, headerHeight,
                    juce::Justification::centredLeft, true);
    }

    if (const auto badge = getBadgeBounds(); ! badge.isEmpty())
    {
        g.setColour (badgeFill);
        g.fillRoundedRectangle (badge.toFloat(), 8.0f);
        g.setColour (strongText);
        g.setFont (makeUiFont (4, 10.0f));
        g.drawText (juce::String (shownCount), badge, juce::Justification::centred, false);
    }

    if (state == noPads || state == noClips)
    {
        // The icon, message and hint block is centred vertically. With a height of 330, top is
        // 141, so the icon spans 141–171, the message sits at 183 and the hint at 205; heights
        // under 31 use −9.
        const auto top = h >= 31 ? (h - 108) / 2 + 30 : -9;

        g.setColour (mutedText);
        g.fillPath (emptyIcon, emptyIcon.getTransformToScaleToFit ((float) (w - 30) / 2.0f, (float) top, 30.0f, 30.0f, true));

        g.setColour (strongText);
        g.setFont (makeUiFont (3, 13.5f));
        g.drawText (state == noPads ? "No pads selected" : "No clips bound", 0, top + 42, w, 17,
                    juce::Justification::centred, true);

        g.setColour (mutedText);
        g.setFont (makeUiFont (5, 11.5f));
        g.drawText (state == noPads ? "Select a pad on the launchpad" : "Drag clips here or onto a pad to bind them",
                    0, top + 64, w, 14, juce::Justification::centred, true);
    }
}

void LaunchpadBindingTab::paintOverChildren (juce::Graphics& g)
{
    // Drawn over the children so the drop highlight covers the cards as well.
    if (! dropHighlight)
        return;

    const auto area = juce::Rectangle<int> (0, headerHeight, getWidth(), getHeight() - headerHeight).toFloat();
    g.setColour (dropFill);
    g.fillRect (area);
    g.setColour (dropOutline);
    g.drawRect (area, 2.0f);
}

void LaunchpadBindingTab::resized()
{
    const auto w = getWidth(), h = getHeight();

    // The height is clamped at 0 so a tab shorter than its header does not give the viewport a
    // negative size.
    viewport.setBounds (0, headerHeight, w, juce::jmax (h - headerHeight, 0));

    // Cards are laid out again only in the states that show them, so the width follows the
    // viewport.
    if (state == clipCards || state == modifierCard)
        cardList.layoutCards();

    const auto a = juce::roundToInt (getTextWidth (makeUiFont (6, 13.0f), clearText));
    const auto badge = getBadgeBounds();
    const auto b = badge.isEmpty() ? w - 12 : badge.getX();
    // The clear button sits 8 px left of the badge, or of a 12 px right margin. Example: text
    // width 150, width 400 and no badge give x 189, width 191, right edge 380.
    clearButton.setBounds (b - a - 49, 4, a + 41, 22);
}

} // namespace corvane
