#pragma once

#include "engine/ClipOutputs.h"
#include "engine/ClipTriggerRouter.h"
#include "engine/LightEffectPlayer.h"
#include "engine/PadPressResolver.h"
#include "engine/SoundClipPlayer.h"
#include "model/LaunchpadController.h"
#include "model/ProjectChangeListener.h"
#include "modes/play/NextExpectedButtons.h"
#include "modes/play/PlayHelper.h"
#include "modes/play/PlayTabLeftPanel.h"
#include "modes/play/PlayTabRightPanel.h"
#include "ui/LaunchpadDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <unordered_map>

namespace corvane
{

class ProjectContext;

/** Everything a performance needs: its own sound and light players, the outputs and router that
    turn a pad press into sound and light, the resolver listening to the Launchpad, the play
    helper, the on-screen mirror with the page above it, the settings panel on the left and the
    recording panel on the right. Message thread only. */
class PlayLaunchpadTab : public juce::Component,
                         public ProjectChangeListener,
                         private LaunchpadState::LightingListener
{
public:
    explicit PlayLaunchpadTab (ProjectContext& project);
    ~PlayLaunchpadTab() override;

    void resized() override;
    void projectChanged (int kind) override;

    void handleClipPressed (const PadPress& press);
    void handleClipReleased (const PadPress& release);

    /** Back to the start of the song: pads, progress and the helper. Sounding clips play on. */
    void rewind();
    void stopAllClips();
    void updatePageLabel();

    /** Whether the press counts for "Don't Advance On Mistake". */
    bool isNextExpectedPress (const PadPress& press);

    void lightPressedButton (const PadPress& press);
    void restorePressedButtonLight (LaunchpadButtonCode button);
    void restoreAllPressedButtonLights();

    /** The colour a pressed pad lights in, or none. */
    std::optional<juce::Colour> findPressedButtonColour (const PadPress& press) const;

    // For the page, its tests and the end-to-end test.
    SoundClipPlayer& getSoundPlayer() noexcept { return soundPlayer; }
    LightEffectPlayer& getLightPlayer() noexcept { return lightPlayer; }
    ClipTriggerRouter& getRouter() noexcept { return router; }
    PlayHelper& getHelper() noexcept { return helper; }
    PadPressResolver& getResolver() noexcept { return resolver; }
    LaunchpadMirrorDisplay& getMirror() noexcept { return mirror; }
    juce::Label& getPageLabel() noexcept { return pageLabel; }
    PlayTabLeftPanel& getLeftPanel() noexcept { return leftPanel; }
    PlayTabRightPanel& getRightPanel() noexcept { return rightPanel; }
    const LearnProgress& getProgress() const noexcept { return progress; }
    bool isProgressValid() const noexcept { return progressValid; }
    bool isHoldingPressedLight (int buttonIndex) const { return pressedLights.count (buttonIndex) != 0; }

    /** Tests only: replaces the on-screen test of the resolver's interceptor. */
    std::function<bool()> isShowingOverride;

private:
    void lightingChanged (LaunchpadButtonCode button) override;
    void applySpeed();
    bool helperOn() const;

    std::unordered_map<int, LedCell> pressedLights;
    bool progressValid = false;
    LearnProgress progress;
    bool dontAdvanceCached = false;
    bool helperOnCached = false;
    ProjectContext* project = nullptr;          // not owned
    LaunchpadController* controller = nullptr;  // not owned
    SoundClipPlayer soundPlayer;
    LightEffectPlayer lightPlayer;
    ClipSoundOutput soundOutput;
    ClipLightOutput lightOutput;
    ClipTriggerRouter router;
    PlayHelper helper;
    LaunchpadMirrorDisplay mirror;
    juce::Label pageLabel;
    PlayTabLeftPanel leftPanel;
    PlayTabRightPanel rightPanel;
    PadPressResolver resolver;

    JUCE_DECLARE_NON_COPYABLE (PlayLaunchpadTab)
};

} // namespace corvane
