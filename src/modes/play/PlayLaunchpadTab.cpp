/*
 * Wires one performance together. Pad events from the Launchpad resolver or the on-screen mirror
 * go to handleClipPressed and handleClipReleased. These may light the pressed pad, pass the press
 * to the play helper or the trigger router, and track learn progress for "Don't Advance On
 * Mistake". The router feeds the tab's own sound and light outputs. Project changes re-apply the
 * speed, restore or stop the pressed-pad lights, and rewind when a progress-related setting flips.
 * resized places the square mirror between the two panels.
 */
#include "modes/play/PlayLaunchpadTab.h"

#include "model/Clip.h"
#include "model/ProjectContext.h"
#include "model/Track.h"
#include "ui/Typography.h"

#include <cmath>

namespace corvane
{

PlayLaunchpadTab::PlayLaunchpadTab (ProjectContext& p)
    : project (&p),
      controller (&p.launchpad),
      lightPlayer (p.launchpad),
      soundOutput (soundPlayer),
      lightOutput (lightPlayer, p.launchpad),
      router (p.launchpad),
      helper (p, p.launchpad, router),
      mirror ([this] (int x, int y)
              {
                  const auto cell = controller->getState().getLed (x, y);
                  return PadLight { cell.lit, cell.colour };
              }),
      leftPanel (&p),
      rightPanel (&soundPlayer),
      resolver (p.launchpad, p.clipIds, [this]
                {
                    // Tests may swap this check through isShowingOverride; otherwise the
                    // resolver's interceptor depends on whether the tab is on screen.
                    return isShowingOverride ? isShowingOverride() : isShowing();
                })
{
    // With the lowest time, every clip in the song, including ones at negative times, is still
    // ahead until the first rewind.
    progress.time = std::numeric_limits<double>::lowest();

    router.outputs.push_back (&soundOutput);
    router.outputs.push_back (&lightOutput);

    // While pressed pads light up, the clips' own light effects keep off the pads.
    lightOutput.canStartCallback = [this] { return ! project->lightPressedButtons; };
    leftPanel.onStopAllClips = [this] { stopAllClips(); };

    // Clicks on the on-screen mirror go through the same resolver as hardware presses, so both
    // take one path.
    mirror.setPadCallbacks ([this] (DisplayPadCode code) { resolver.buttonPressed (LaunchpadButtonCode (code.x, code.y)); },
                            [this] (DisplayPadCode code) { resolver.buttonReleased (LaunchpadButtonCode (code.x, code.y)); });

    resolver.onClipPressed = [this] (const PadPress& press) { handleClipPressed (press); };
    resolver.onClipReleased = [this] (const PadPress& release) { handleClipReleased (release); };
    resolver.onPageChanged = [this] (int) { updatePageLabel(); };

    addAndMakeVisible (mirror);
    addAndMakeVisible (pageLabel);
    addAndMakeVisible (leftPanel);
    addAndMakeVisible (rightPanel);

    pageLabel.setJustificationType (juce::Justification::centred);
    pageLabel.setFont (makeUiFont (3, 22.0f));
    pageLabel.setColour (juce::Label::textColourId, juce::Colour (0xffdce1ec));
    updatePageLabel();

    applySpeed();

    // The settings are cached so projectChanged can react only when one of them actually flips.
    dontAdvanceCached = project->dontAdvanceOnMistake;
    helperOnCached = helperOn();

    controller->addLightingListener (this);
    project->listeners.add (this);
}

PlayLaunchpadTab::~PlayLaunchpadTab()
{
    project->listeners.remove (this);
    controller->removeLightingListener (this);
    helper.stop();
}

bool PlayLaunchpadTab::helperOn() const
{
    // Any correction window above zero turns the helper on; zero or a negative value leaves
    // presses to the router alone.
    return project->playHelperCorrectionMs * 0.001 > 0.0;
}

void PlayLaunchpadTab::applySpeed()
{
    // The sound player clamps to 0.25 .. 4 itself; the light player takes any positive speed.
    const auto stored = project->playingSongSpeed;
    soundPlayer.setSpeed (ProjectContext::clampSpeed (stored));

    // A damaged file's speed that is no number would stop the light clock for good.
    if (std::isfinite (stored))
        lightPlayer.setSpeed (stored);
}

void PlayLaunchpadTab::lightingChanged (LaunchpadButtonCode)
{
    mirror.lightingChanged();
}

void PlayLaunchpadTab::updatePageLabel()
{
    pageLabel.setText ("Page: " + juce::String (controller->getCurrentPage() + 1), juce::dontSendNotification);
}

//==============================================================================
bool PlayLaunchpadTab::isNextExpectedPress (const PadPress& press)
{
    // With the option off, every press counts and advances the pads.
    if (! project->dontAdvanceOnMistake)
        return true;

    if (press.clip == nullptr)
        return false;

    // The first press after a rewind is always right: the player may start anywhere in the song.
    if (! progressValid)
        return true;

    const auto expected = findNextExpectedButtons (*controller, controller->getCurrentPage(), progress);

    if (! expected.found)
        return false;

    // A press counts only if its clip is unplayed and starts at the expected beat's time. A second
    // press of a clip already played on this beat does not count.
    return progress.playedClipIds.count (press.clip->id) == 0
        && std::abs (press.clip->start - expected.time) < sameBeatTolerance;
}

void PlayLaunchpadTab::handleClipPressed (const PadPress& press)
{
    if (project->lightPressedButtons)
        lightPressedButton (press);

    // This is judged before triggering, so it uses the progress from before this press.
    const bool counts = isNextExpectedPress (press);
    const bool useHelper = helperOn();

    bool taken = false;

    // Multi-pad clips in "all" mode are offered to the helper only once every bound pad is held,
    // matching handlePress's own test.
    if (useHelper && press.clip != nullptr
        && (press.clip->trigger.multiButtonMode != ClipTriggerSettings::all || router.areAllBoundPadsHeld (*press.clip)))
        taken = helper.handlePress (press);

    if (! taken)
    {
        // If the router does not trigger the clip, the press neither moves the helper nor counts
        // toward progress.
        if (! router.clipPressed (press))
            return;

        if (useHelper)
            helper.followPress (*press.clip);
    }

    if (! counts)
        return;

    auto& clip = *press.clip;
    auto& padState = controller->getState().padClipState;

    // On the first counted press after a rewind, all pads jump to this clip's start, so the player
    // may begin mid-song.
    if (project->dontAdvanceOnMistake && ! progressValid)
        padState.syncAllToTime (clip.start);

    clip.advanceActivePads (padState);

    if (project->dontAdvanceOnMistake)
    {
        // A new beat time replaces the played set, so it only ever holds clips of the current
        // beat.
        if (clip.start != progress.time)
        {
            progress.time = clip.start;
            progress.playedClipIds.clear();
        }

        progress.playedClipIds.insert (clip.id);
        progressValid = true;

        // The last beat of the song was played: back to the start.
        if (! findNextExpectedButtons (*controller, controller->getCurrentPage(), progress).found)
            rewind();
    }
}

void PlayLaunchpadTab::handleClipReleased (const PadPress& release)
{
    // The helper swallows only the release of a held-back press; every other release reaches the
    // router. The pad light is restored either way.
    if (! (helperOn() && helper.handleRelease (release)))
        router.clipReleased (release);

    restorePressedButtonLight (release.button);
}

//==============================================================================
std::optional<juce::Colour> PlayLaunchpadTab::findPressedButtonColour (const PadPress& press) const
{
    // Source 1 uses the fixed project colour. Otherwise the colour comes from the first track
    // holding the clip, and there is none without a clip or track.
    if (project->pressedButtonColourSource == 1)
        return project->pressedButtonColour;

    if (press.clip == nullptr)
        return std::nullopt;

    for (auto* track : project->tracks.tracks)
        if (track->clips.contains (press.clip))
            return track->colour;

    return std::nullopt;
}

void PlayLaunchpadTab::lightPressedButton (const PadPress& press)
{
    const auto index = press.button.index;

    // A pad already lit keeps its first saved state, so a repeat press cannot save the pressed
    // colour as the one to restore.
    if (pressedLights.count (index) != 0)
        return;

    const auto colour = findPressedButtonColour (press);
    if (! colour.has_value())
        return;

    // The LED is saved before it is overwritten, so the release can put back exactly what was
    // shown.
    pressedLights[index] = controller->getState().getLed (press.button.x, press.button.y);
    controller->setButtonLight (press.button, true, *colour);
}

void PlayLaunchpadTab::restorePressedButtonLight (LaunchpadButtonCode button)
{
    const auto found = pressedLights.find (button.index);
    if (found == pressedLights.end())
        return;

    const auto saved = found->second;
    // The entry is erased before setButtonLight runs.
    pressedLights.erase (found);
    controller->setButtonLight (button, saved.lit, saved.colour);
}

void PlayLaunchpadTab::restoreAllPressedButtonLights()
{
    // The indices are gathered first because each restore erases from pressedLights. An index is
    // split as x = index % 10 and y = index / 10, so 53 gives pad (3, 5).
    std::vector<int> held;
    for (const auto& [index, cell] : pressedLights)
        held.push_back (index);

    for (auto index : held)
        restorePressedButtonLight (LaunchpadButtonCode (index % 10, index / 10));
}

//==============================================================================
void PlayLaunchpadTab::rewind()
{
    // Pads go back to time 0 and progress becomes invalid, so the next press counts wherever it
    // lands. Unlike the constructor, this sets progress.time to 0.0.
    controller->getState().padClipState.syncAllToTime (0.0);
    progress.time = 0.0;
    progress.playedClipIds.clear();
    progressValid = false;
    helper.reset();
}

void PlayLaunchpadTab::stopAllClips()
{
    helper.stop();
    router.stopAllOutputs();
    restoreAllPressedButtonLights();
}

void PlayLaunchpadTab::projectChanged (int kind)
{
    if (kind == toInt (ProjectChangeKind::speedChanged))
    {
        applySpeed();
    }
    else if (kind == toInt (ProjectChangeKind::playSettingsChanged))
    {
        // While pressed pads light up, effects already running are stopped; the constructor's
        // callback keeps new ones from starting.
        if (project->lightPressedButtons)
            lightPlayer.stopAll();
        else
            restoreAllPressedButtonLights();

        // Only turning the option on rewinds; turning it off just updates the cache.
        if (project->dontAdvanceOnMistake != dontAdvanceCached)
        {
            dontAdvanceCached = project->dontAdvanceOnMistake;
            if (dontAdvanceCached)
                rewind();
        }

        if (helperOn() != helperOnCached)
        {
            helperOnCached = helperOn();
            rewind();
        }
    }
    else if (kind == toInt (ProjectChangeKind::playRetryRequested))
    {
        rewind();
    }
}

//==============================================================================
void PlayLaunchpadTab::resized()
{
    const int W = getWidth();
    const int H = getHeight();

    // The mirror gives way before the side panels get too narrow for their texts.
    const auto sideWidth = juce::jmax (leftPanel.getMinimumWidth(), rightPanel.getMinimumWidth());
    // The side is capped by the height less the 44 px label strip and by the width. It is
    // otherwise W minus both panels' widths, but never under W/3. For example, W 1200, H 700 and
    // panel width 300 give side min(656, 1200, 600) = 600.
    auto side = juce::jmin (H - 44, W, juce::jmax (W - 2 * sideWidth, W / 3));
    // A height under 45 makes the side negative, which is clamped to 0.
    if (side < 1)
        side = 0;

    const int x0 = (W - side) / 2;
    // The label strip and the mirror are centred together. In the example, y0 = (700 - 600 - 44) /
    // 2 = 28, so the mirror starts at 72.
    const int y0 = (H - side - 44) / 2;

    pageLabel.setBounds (x0, y0, side, 34);
    mirror.setBounds (x0, y0 + 44, side, side);

    // The left panel needs 546 px with its cheats open and 414 px closed. Both panels grow to the
    // mirror's side and are capped by the height, so the example gets 600.
    int ph = leftPanel.isCheatsOpen() ? 546 : 414;
    ph = juce::jmax (ph, side);
    ph = juce::jmin (ph, H);

    int py = y0 + 44 + side / 2 - ph / 2;
    // The panels are centred on the mirror and kept inside the tab. In the example, py = 72 + 300
    // - 300 = 72, which lies within 0 to 100.
    py = py < 0 ? 0 : juce::jmin (py, H - ph);

    leftPanel.setBounds (0, py, x0, ph);
    rightPanel.setBounds (x0 + side, py, W - x0 - side, ph);
}

} // namespace corvane
