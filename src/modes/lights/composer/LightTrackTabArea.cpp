/*
 * Hosts the editor tab of one open light effect, with a title bar above it, or a centred create
 * button when no effect is open. Its constructor also fills in the composer's shared menu and
 * parameter-popup services, if they aren't already set. The parameter popup builds a
 * PlacementLightParameterTarget from the given placements, and its callbacks reach the lane only
 * through a SafePointer and first check that the placements are still on its tracks. showEffect()
 * replaces the tab, and wireTab() forwards the new tab's selection, editor and transport events to
 * this area's callbacks. In read-only mode the tab shrinks to its top bar, and a message fills the
 * space below it.
 */
#include "modes/lights/composer/LightTrackTabArea.h"

#include "model/LightEffect.h"
#include "model/ProjectContext.h"
#include "model/SongPalette.h"
#include "modes/lights/LightLibraryMenu.h"
#include "modes/lights/LightParameterPopup.h"
#include "timeline/composer/ComposerServices.h"
#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

namespace corvane
{
namespace
{
using Pairs = LightPlacementPairs;

Pairs pairsFor (LightLaneDisplay& lane, const std::vector<LightClip*>& placements)
{
    // Pairs each placement with the track that holds it, as findTrackOfItem reports it.
    Pairs pairs;
    for (auto* p : placements)
        pairs.push_back ({ p, lane.findTrackOfItem (p) });
    return pairs;
}

/** The parameter popup of the composer's placements; every callback holds the lane weakly and
    checks that the placements are still on the edited effect's tracks. */
void openComposerParameterPopup (LightLaneDisplay& lane, std::vector<LightClip*> placements, LightClip* clicked,
                                 juce::Rectangle<int> anchor)
{
    // An empty selection opens nothing.
    if (placements.empty())
        return;

    auto& editor = lane.getLightEditor();
    auto& edited = editor.getEffect();
    auto target = std::make_unique<PlacementLightParameterTarget>();

    for (auto* p : placements)
    {
        auto* shown = LightLaneDisplay::effectOf (*p);
        // Each entry keeps the placement's length and the shown effect's own duration; when
        // effectOf gives null, the placement length is used for both.
        target->entries.push_back ({ p->getLength(), shown != nullptr ? shown->duration : p->getLength(),
                                     p->placement.parameters });
    }

    if (placements.size() == 1)
    {
        auto* p = placements.front();
        target->title = p->placement.content != nullptr ? p->placement.content->name : juce::String();
        // Example: a 2.5-second placement gets the track name, a separator and then "2.50 s".
        target->subtitle = lane.getLightTrack().name + "  " + juce::String (juce::CharPointer_UTF8 ("\xc2\xb7")) + "  "
                           + juce::String (p->getLength(), 2) + " s";
    }
    else
    {
        target->title = juce::String ((int) placements.size()) + " Effects";

        // Starts from the first placement's track and clears as soon as any placement lies on
        // another track, which gives "several tracks".
        LightTrack* common = lane.findTrackOfItem (placements.front());
        for (auto* p : placements)
            if (lane.findTrackOfItem (p) != common)
                common = nullptr;

        target->subtitle = common != nullptr ? common->name : juce::String ("several tracks");
    }

    // A child palette is offered only when every placement shares the same content and that
    // content is a LightEffect; a null shared content fails the cast.
    auto* sharedContent = placements.front()->placement.content;
    for (auto* p : placements)
        if (p->placement.content != sharedContent)
            sharedContent = nullptr;

    if (auto* sharedEffect = dynamic_cast<LightEffect*> (sharedContent))
    {
        target->childPaletteSlots = sharedEffect->palette;
        target->sharesOneEffect = true;
    }

    target->parentPaletteSlots = edited.palette;
    target->songPalette = makeProjectSongPalette (editor.getProject());
    target->acceptedDragDescription = LightLaneDisplay::libraryDragDescription;

    juce::Component::SafePointer<LightLaneDisplay> weak (&lane);
    // Each callback captures this copy by value, so it keeps referring to the same placements.
    const auto list = placements;

    // The reopen is posted to the message loop, so the calling callback finishes first. It happens
    // only if the lane still exists and the clicked placement is still on one of its tracks.
    const auto reopen = [weak, list, clicked]
    {
        juce::MessageManager::callAsync ([weak, list, clicked]
        {
            if (weak != nullptr && weak->findTrackOfItem (clicked) != nullptr)
                weak->showParametersForSelection (list);
        });
    };

    target->onPreview = [weak, list] (const std::vector<LightParameters>& values)
    {
        if (weak != nullptr)
            weak->getLightEditor().applyPlacementParameters (pairsFor (*weak, list), values);
    };

    target->onCommit = [weak, list] (const std::vector<LightParameters>& before, const std::vector<LightParameters>& after)
    {
        if (weak != nullptr)
            weak->getLightEditor().changePlacementParameters (pairsFor (*weak, list), before, after);
    };

    target->onRead = [weak, list] (std::vector<LightParameters>& out)
    {
        // Cleared first; it returns false if the lane is gone or any placement has left the
        // tracks, and values pushed before that point stay in out.
        out.clear();
        if (weak == nullptr)
            return false;

        for (auto* p : list)
        {
            if (weak->findTrackOfItem (p) == nullptr)
                return false;
            out.push_back (p->placement.parameters);
        }
        return true;
    };

    target->onReadParentPalette = [weak]
    {
        return weak != nullptr ? weak->getLightEditor().getEffect().palette : juce::Array<PaletteSlot>();
    };

    target->onReplaceContent = [weak, list, reopen]
    {
        if (weak == nullptr)
            return;

        auto& payload = weak->getLightEditor().getLightPayload();
        // Takes the effect reference of the drag payload's first entry, and does nothing if the
        // payload is empty or that entry has none.
        if (payload.entries.empty() || ! payload.entries.front().effectRef.has_value())
            return;

        weak->getLightEditor().replacePlacementContent (pairsFor (*weak, list), *payload.entries.front().effectRef);
        reopen();
    };

    target->onCopyAndBindPalette = [weak, list, reopen]
    {
        // Copies only when every placement is still on a track and all of them share one
        // LightEffect, then reopens the popup.
        if (weak == nullptr || list.empty())
            return;

        for (auto* p : list)
            if (weak->findTrackOfItem (p) == nullptr)
                return;

        auto* content = dynamic_cast<LightEffect*> (list.front()->placement.content);
        for (auto* p : list)
            if (p->placement.content != content)
                return;

        if (content == nullptr)
            return;

        weak->getLightEditor().copyLightPalette (pairsFor (*weak, list), content->palette);
        reopen();
    };

    // The popup takes ownership of the target.
    showFloatingPanel (std::make_unique<LightParameterPopup> (std::move (target)), lane, anchor);
}
} // namespace

void installComposerServices()
{
    auto& services = ComposerServices::get();

    // Each service is set only if empty, so every constructor can call this and only the first
    // call fills them in.
    if (! services.showMenu)
        services.showMenu = [] (std::vector<ComposerServices::MenuItem> items, juce::Rectangle<int> area)
        {
            std::vector<LightLibraryMenu::Item> menu;
            for (auto& item : items)
                menu.push_back ({ item.label, std::move (item.action) });
            LightLibraryMenu::show (std::move (menu), area);
        };

    if (! services.openParameterPopup)
        services.openParameterPopup = openComposerParameterPopup;
}

//==============================================================================
const juce::String LightTrackTabArea::readOnlyMessage (
    "This effect is not in your song, so it cannot be edited here.\nDrag it onto a clip to bring a copy into the song.");

LightTrackTabArea::LightTrackTabArea (ProjectContext& p, LightDragPayload& dragPayload)
    : project (p), payload (dragPayload),
      createButton ("createEffect", "Create New Light Effect", Icons::plus())
{
    // Runs on every construction; installComposerServices leaves services that are already set
    // alone.
    installComposerServices();

    addChildComponent (titleBar);
    addAndMakeVisible (createButton);
    createButton.setComponentID ("createEffect");
    createButton.onClick = [this]
    {
        if (onCreateEffect)
            onCreateEffect();
    };

    titleBar.onShowSyncedClip = [this]
    {
        if (onShowSyncedClip)
            onShowSyncedClip();
    };
}

LightTrackTabArea::~LightTrackTabArea()
{
    // The tab goes first, while the rest of this object is intact, because the tab's callbacks
    // capture this.
    createButton.onClick = nullptr;
    tab.reset();
}

void LightTrackTabArea::showEffect (LightEffect* shown)
{
    // Returns early only when the effect is the same and tab presence already matches; the same
    // non-null effect with no tab builds a new tab.
    if (shown == openEffect && (shown == nullptr) == (tab == nullptr))
        return;

    openEffect = shown;
    titleBar.setEffect (shown);
    titleBar.setVisible (shown != nullptr);

    if (shown != nullptr)
    {
        auto newTab = std::make_unique<LightTrackTab> (*shown, project, payload);

        // The new tab keeps the area's read-only state.
        if (readOnly)
            newTab->setReadOnly (true);

        // The old tab goes first, so no two editors share the payload or the listener lists.
        tab.reset();
        tab = std::move (newTab);
        addAndMakeVisible (*tab);
        resized();
        wireTab (*tab);
    }
    else
    {
        tab.reset();
    }

    // The create button shows only when no effect is open and the area isn't read-only.
    createButton.setVisible (shown == nullptr && ! readOnly);
    resized();
    repaint();
}

void LightTrackTabArea::wireTab (LightTrackTab& newTab)
{
    auto& editor = newTab.getLightEditor();
    auto& topBar = newTab.getTopBar();

    editor.getSelection().onChange = [this, &editor]
    {
        // Ignores changes during a marquee drag. It reports only when exactly one placement and
        // exactly one selection item are selected, and that placement's content is a LightFrame.
        if (! onFrameSelected || editor.getMarquee().active)
            return;

        const auto pairs = editor.getSelectedPlacements();
        if (pairs.size() != 1 || editor.getSelection().size() != 1)
            return;

        if (auto* frame = dynamic_cast<LightFrame*> (pairs.front().first->placement.content))
            onFrameSelected (*frame);
    };

    editor.onOpenEffect = [this] (LightEffect& e)
    {
        if (onOpenEffect)
            onOpenEffect (e);
    };

    editor.onShowInLibrary = [this] (LightEffect& e)
    {
        if (onShowInLibrary)
            onShowInLibrary (e);
    };

    topBar.onPlay = [this] { if (onPlay) onPlay(); };
    topBar.onPause = [this] { if (onPause) onPause(); };
    topBar.onStop = [this] { if (onStop) onStop(); };
    topBar.onLoopChanged = [this] (bool looping) { if (onLoopChanged) onLoopChanged (looping); };

    // The new tab takes the current play-sound state and synced clip length, so both carry over
    // when the effect changes.
    topBar.setPlaySound (playSound);
    topBar.setPlaySoundEnabled (playSoundEnabled);

    newTab.setSyncedClipLength (syncedClipLength);

    topBar.onPlaySoundChanged = [this] (bool state)
    {
        // Stored here so the next tab starts with the user's choice.
        playSound = state;
        if (onPlaySoundChanged)
            onPlaySoundChanged (state);
    };
}

//==============================================================================
void LightTrackTabArea::resized()
{
    const int W = getWidth();
    const int H = getHeight();
    // The title bar is up to 32 pixels high.
    const int h1 = std::min (H, 32);

    if (openEffect != nullptr)
        titleBar.setBounds (0, 0, W, h1);

    if (tab != nullptr)
    {
        // In read-only mode the tab is only as tall as its top bar, leaving the rest for the
        // message; otherwise it fills everything under the title bar, never below zero.
        const int tabHeight = readOnly ? std::min (H - h1, tab->getTopBarHeight()) : H - h1;
        tab->setBounds (0, h1, W, std::max (0, tabHeight));
    }

    const int w = std::min (W, 230);
    const int h = std::min (H, 42);
    // The create button is 230 by 42 and centred, and shrinks to fit a smaller area.
    createButton.setBounds ((W - w) / 2, (H - h) / 2, w, h);
}

juce::Rectangle<int> LightTrackTabArea::getMessageArea() const
{
    // The area is empty unless the view is read-only with a tab open.
    if (! readOnly || openEffect == nullptr || tab == nullptr)
        return {};

    const int W = getWidth();
    const int H = getHeight();
    const int h1 = std::min (H, 32);
    const int bar = tab->getTopBarHeight();
    // 24-pixel margins inside the space under the top bar. Example: W 400, H 300 and a 40-pixel
    // bar give {24, 96, 352, 180}.
    return { 24, h1 + bar + 24, std::max (0, W - 48), std::max (0, H - h1 - bar - 48) };
}

void LightTrackTabArea::paint (juce::Graphics& g)
{
    const auto area = getMessageArea();
    if (area.isEmpty())
        return;

    g.setColour (Theme::mutedText);
    g.setFont (makeUiFont (4, 13.0f));
    // Fits the message in up to 3 lines.
    g.drawFittedText (readOnlyMessage, area, juce::Justification::centred, 3);
}
} // namespace corvane
