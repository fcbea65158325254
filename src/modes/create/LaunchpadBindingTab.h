#pragma once

#include "engine/LightEffectPlayer.h"
#include "engine/SoundClipPlayer.h"
#include "modes/create/BindingCards.h"
#include "modes/create/LaunchpadBindingEditor.h"
#include "modes/create/LaunchpadBindingTabBase.h"
#include "ui/IconButtons.h"
#include "ui/SlimScrollbarLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace corvane
{

class ProjectContext;

/** Plays a card's clip, its sound on a player of its own and its light on the Create page's light
    player, until both have ended or it is stopped. */
class ClipPreview : private juce::Timer
{
public:
    static constexpr int pollMs = 33;

    ClipPreview (ProjectContext& project, LightEffectPlayer& lights);
    ~ClipPreview() override;

    /** Leaves a light player busy with something else alone; a clip without sound or light
        starts nothing. */
    void play (ClipCard& card);
    void stop();
    ClipCard* getCard() const noexcept { return card.getComponent(); }

    SoundClipPlayer& getSoundPlayer() noexcept { return sound; }
    juce::uint64 getVoiceId() const noexcept { return voiceId; }
    std::uint64_t getLightInstanceId() const noexcept { return lightId; }
    bool isPolling() const noexcept { return isTimerRunning(); }

    /** One poll: stops once neither the sound nor the light plays. */
    void timerCallback() override;

private:
    bool lightInstanceRuns() const;
    void restorePlayerSettings();

    ProjectContext& project;
    LightEffectPlayer& lights;
    SoundClipPlayer sound;
    juce::uint64 voiceId = 0;
    std::uint64_t lightId = 0;
    bool savedSettings = false;
    double savedSpeed = 1.0;
    bool savedLooping = false;
    juce::Component::SafePointer<ClipCard> card;

    JUCE_DECLARE_NON_COPYABLE (ClipPreview)
};

/** The Create page's "BUTTON BINDINGS" list: what every selected pad has in common, as clip cards,
    or the page a selected page-select button switches to. Bindings are selected, previewed,
    copied, cut, pasted, removed and dragged here, and clips dropped here are bound to every
    selected pad. All changes go through the binding editor. */
class LaunchpadBindingTab : public juce::Component,
                            public LaunchpadBindingTabBase,
                            public LaunchpadBindingEditor::Listener,
                            public juce::DragAndDropTarget
{
public:
    enum State
    {
        noPads = 0,
        noClips = 1,
        clipCards = 2,
        modifierCard = 3
    };

    static constexpr int headerHeight = 30;

    /** The scrolling column of cards. */
    class BindingCardList : public juce::Component
    {
    public:
        explicit BindingCardList (LaunchpadBindingTab& owner);

        void setClips (const std::vector<Clip*>& clips);
        void setModifier (int targetPage);
        void layoutCards();

        int getNumCards() const noexcept { return (int) cards.size(); }
        BindingCard* getCard (int index) const;
        ClipCard* findClipCard (juce::int64 clipId) const;
        juce::int64 getCardId (int index) const;
        int indexOf (const BindingCard* card) const;

        void paint (juce::Graphics&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;

    private:
        void clear();

        LaunchpadBindingTab& owner;
        std::vector<std::unique_ptr<BindingCard>> cards;
        std::vector<juce::int64> ids;   // 0 for a modifier card
    };

    explicit LaunchpadBindingTab (LaunchpadBindingEditor& editor);
    ~LaunchpadBindingTab() override;

    void refresh();

    int getState() const noexcept { return state; }
    int getShownCount() const noexcept { return shownCount; }
    int getShownModifier() const noexcept { return shownModifier; }
    int getAnchor() const noexcept { return anchor; }
    bool isDropHighlighted() const noexcept { return dropHighlight; }
    juce::String getTitle() const;

    // Binding selection
    std::vector<juce::int64> getSelectedBindings() const override { return selectedIds; }
    std::vector<juce::int64> getListedBindings() const override { return shownClipIds; }
    void setSelectedBindings (const std::vector<juce::int64>& clipIds) override;
    void setSelectionAnchor (int newAnchor) override { anchor = newAnchor; }
    std::vector<Clip*> getSelectedBindingClips() const override;
    void selectAllBindings();
    void deselectAllBindings();
    bool isBindingSelected (juce::int64 clipId) const;

    void cardPressed (BindingCard& card, const juce::MouseEvent& e);
    void cardReleased (BindingCard& card, const juce::MouseEvent& e);

    // Clipboard and removal
    void copySelectedBindings() override;
    void cutSelectedBindings();
    void deleteSelectedBindings();
    bool canPasteBindings() const override;
    void pasteBindings() override;
    /** Removes the clips, on a later turn of the message loop, from the pads selected now. */
    void removeClipsFromPadsLater (const std::vector<Clip*>& clips) override;

    /** Scrolls the first listed card of the ids into view; selects nothing. */
    void revealClipCards (const std::vector<juce::int64>& clipIds);
    void setDropHighlight (bool on);

    void startBindingDrag();

    LaunchpadBindingEditor& getEditor() noexcept { return editor; }
    ClipPreview& getPreview() noexcept { return preview; }
    BindingCardList& getCardList() noexcept { return cardList; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    TextPillButton& getClearButton() noexcept { return clearButton; }

    // LaunchpadBindingEditor::Listener
    void selectionChanged() override { refresh(); }

    // juce::DragAndDropTarget
    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

private:
    bool isInListArea (juce::Point<int> position) const;
    void updateCardSelection();
    juce::Rectangle<int> getBadgeBounds() const;

    LaunchpadBindingEditor& editor;
    SlimScrollbarLookAndFeel scrollbarLook;
    LightEffectPlayer lightPlayer;
    ClipPreview preview;
    juce::Viewport viewport;
    BindingCardList cardList { *this };
    TextPillButton clearButton;

    int state = noPads;
    int shownCount = 0;
    bool dropHighlight = false;
    std::vector<juce::int64> shownClipIds;
    int shownModifier = -1;
    std::vector<juce::int64> selectedIds;
    int anchor = -1;
    juce::int64 pendingCardId = 0;
    bool pendingWasSelected = false;
    juce::Path emptyIcon;

    JUCE_DECLARE_NON_COPYABLE (LaunchpadBindingTab)
};

} // namespace corvane
