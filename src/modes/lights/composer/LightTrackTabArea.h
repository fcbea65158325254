#pragma once
#include "actions/light/LightPlacementDrag.h"
#include "modes/lights/composer/LightTrackTitleBar.h"
#include "timeline/composer/LightTrackTab.h"
#include "ui/Buttons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace corvane
{
class LightEffect;
class LightFrame;
class ProjectContext;

/** The composer's place on the Lights page: the title bar over the open effect's composer tab,
    or a "Create New Light Effect" button when nothing is open. A new tab is made for every
    effect shown; a read-only area cuts the tab to its transport and says why. */
class LightTrackTabArea : public juce::Component
{
public:
    LightTrackTabArea (ProjectContext& project, LightDragPayload& payload);
    ~LightTrackTabArea() override;

    std::function<void()> onCreateEffect;
    std::function<void (LightFrame&)> onFrameSelected;
    std::function<void()> onPlay;
    std::function<void()> onPause;
    std::function<void()> onStop;
    std::function<void (bool)> onLoopChanged;
    std::function<void (bool)> onPlaySoundChanged;
    std::function<void()> onShowSyncedClip;
    std::function<void (LightEffect&)> onOpenEffect;
    std::function<void (LightEffect&)> onShowInLibrary;

    // Written by the page; they take effect with the next tab showEffect makes.
    bool readOnly = false;
    bool playSound = true;
    bool playSoundEnabled = false;
    std::optional<double> syncedClipLength;

    /** Shows the effect (or none) in a new tab; nothing when it is the effect already shown. */
    void showEffect (LightEffect* effect);

    /** Forgets the shown effect without removing its tab, so that the next showEffect of the
        same effect builds a new tab (after readOnly changed). */
    void clearOpenEffect() noexcept { openEffect = nullptr; }

    LightEffect* getOpenEffect() const noexcept { return openEffect; }
    LightTrackTab* getTab() const noexcept { return tab.get(); }
    LightTrackTitleBar& getTitleBar() noexcept { return titleBar; }
    PrimaryButton& getCreateButton() noexcept { return createButton; }

    static const juce::String readOnlyMessage;
    /** Where the read-only message is drawn; empty without a read-only tab. */
    juce::Rectangle<int> getMessageArea() const;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void wireTab (LightTrackTab& newTab);

    ProjectContext& project;
    LightDragPayload& payload;
    LightTrackTitleBar titleBar;
    std::unique_ptr<LightTrackTab> tab;
    LightEffect* openEffect = nullptr;
    PrimaryButton createButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LightTrackTabArea)
};

/** Gives the composer lanes the Lights mode's menu and parameter popup (done by every area). */
void installComposerServices();
} // namespace corvane
