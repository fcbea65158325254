/*
 * Edits the trigger settings of the target clips with two switches and three millisecond fields.
 * Each edit becomes one undoable action applied to all targets. Afterwards refreshControls shows
 * the common value, or a mixed state where the clips differ. The title names the shared sound or
 * the clip count, and the subtitle adds the length when all lengths agree.
 */
#include "modes/create/SoundSettingsPopup.h"

#include "actions/ClipTriggerActions.h"
#include "model/Clip.h"
#include "model/ProjectContext.h"
#include "model/SoundClip.h"
#include "ui/Theme.h"

#include <cmath>

namespace corvane
{
namespace
{
    // A non-finite value becomes 0, and anything else is held within 0 to maxMilliseconds; for
    // example, -5 becomes 0.
    double clampMilliseconds (double value)
    {
        return std::isfinite (value) ? juce::jlimit (0.0, SoundSettingsPopup::maxMilliseconds, value) : 0.0;
    }

    // Lengths are compared as this two-decimal text, so clips whose lengths agree to two decimals
    // count as the same length.
    juce::String lengthText (const Clip& clip)
    {
        return juce::String (clip.getLength(), 2) + " s";
    }

    // The order matches the controls in resized, and each label is drawn in the row of the same
    // index.
    const char* const rowLabels[] = { "Stop other sounds", "Play while pad held", "Extend", "Fade in", "Fade out" };
}

SoundSettingsPopup::SoundSettingsPopup (ProjectContext& p, TrackEditorBase& e, const std::vector<Clip*>& clips)
    : ClipSettingsPopup (p, e, clips)
{
    stopOthers.setTooltip ("Stops other sounds which were playing on the moment of pad press");
    // The new toggle state is read at the click and captured by value into the change.
    stopOthers.onClick = [this]
    {
        const auto on = stopOthers.getToggleState();
        applyChange ("Stop Other Sounds", [on] (ClipTriggerSettings s) { s.stopOtherSounds = on; return s; });
    };
    addAndMakeVisible (stopOthers);

    whileHeld.setTooltip ("Sound will only play while the pad is held. Letting go stops the clip");
    whileHeld.onClick = [this]
    {
        const auto on = whileHeld.getToggleState();
        applyChange ("Sound Trigger Mode", [on] (ClipTriggerSettings s) { s.soundOnlyWhileHeld = on; return s; });
    };
    addAndMakeVisible (whileHeld);

    setUpMillisecondField (extendField, "Extend Sound",
                           "Plays extra part of the song if available at the end of the clip. Useful if you hear breaks in your playing",
                           &ClipTriggerSettings::soundExtendMs);
    setUpMillisecondField (fadeInField, "Sound Fade In",
                           "Fades in the first declared milliseconds of the clip. Leave at 0 for no fade in.",
                           &ClipTriggerSettings::soundFadeInMs);
    setUpMillisecondField (fadeOutField, "Sound Fade Out",
                           "Fades out the last declared milliseconds of the clip. Leave at 0 for no fade out. Includes the extension",
                           &ClipTriggerSettings::soundFadeOutMs);

    refreshControls();
    updateTitle();
    registerWatchers();
}

SoundSettingsPopup::~SoundSettingsPopup() = default;

// The member pointer picks which setting the field writes. The value is clamped both on setup and
// on each edit, so an out-of-range or non-finite entry is stored as 0 or maxMilliseconds.
void SoundSettingsPopup::setUpMillisecondField (NumberField& field, const juce::String& transactionName,
                                                const juce::String& tooltip, double ClipTriggerSettings::*member)
{
    field.minimum = 0.0;
    field.maximum = maxMilliseconds;
    field.value = clampMilliseconds (field.value);
    field.mixed = false;
    field.refreshText();
    field.setTooltip (tooltip);
    field.onValueChange = [this, transactionName, member] (double v)
    {
        const auto value = clampMilliseconds (v);
        applyChange (transactionName, [member, value] (ClipTriggerSettings s) { s.*member = value; return s; });
    };
    addAndMakeVisible (field);
}

// Prefers the media name, then the external file's name without its extension. A clip without a
// sound clip, or with neither name nor path, gives an empty name.
juce::String SoundSettingsPopup::getClipSoundName (const Clip& clip)
{
    const auto* sound = clip.getSoundClip();

    if (sound == nullptr)
        return {};

    if (sound->media.name.isNotEmpty())
        return sound->media.name;

    if (sound->media.externalPath.isEmpty())
        return {};

    return juce::File (sound->media.externalPath).getFileNameWithoutExtension();
}

void SoundSettingsPopup::refresh()
{
    refreshControls();
    updateTitle();
}

// A setting counts as the same only when every clip matches the first. No clips, or any
// difference, shows the switch off and mixed.
void SoundSettingsPopup::refreshControls()
{
    const auto clips = getTargetClips();

    const auto setSwitch = [&clips] (ToggleSwitch& toggle, bool ClipTriggerSettings::*member)
    {
        bool same = ! clips.empty();

        for (auto* clip : clips)
            same = same && (clip->trigger.*member == clips.front()->trigger.*member);

        toggle.setToggleState (same && clips.front()->trigger.*member, juce::dontSendNotification);
        toggle.setMixed (! same);
    };

    setSwitch (stopOthers, &ClipTriggerSettings::stopOtherSounds);
    setSwitch (whileHeld, &ClipTriggerSettings::soundOnlyWhileHeld);

    // When values differ and the field already shows mixed, it is not refreshed, and its previous
    // value is kept.
    const auto setField = [&clips] (NumberField& field, double ClipTriggerSettings::*member)
    {
        bool same = ! clips.empty();

        for (auto* clip : clips)
            same = same && (clip->trigger.*member == clips.front()->trigger.*member);

        if (same)
        {
            // A stored value above the range shows clamped and stays in the clips until edited.
            field.value = clampMilliseconds (clips.front()->trigger.*member);
            field.mixed = false;
            field.refreshText();
        }
        else if (! field.mixed)
        {
            field.mixed = true;
            field.refreshText();
        }
    };

    setField (extendField, &ClipTriggerSettings::soundExtendMs);
    setField (fadeInField, &ClipTriggerSettings::soundFadeInMs);
    setField (fadeOutField, &ClipTriggerSettings::soundFadeOutMs);
}

// The title follows these rules. Three clips all named "Kick" give "Kick". Differing or empty
// names give "3 sounds", while one unnamed clip gives "Sound" and no clips give "0 sounds".
void SoundSettingsPopup::updateTitle()
{
    const auto clips = getTargetClips();

    juce::String commonName;
    bool sameName = ! clips.empty();
    juce::String commonLength;
    bool sameLength = ! clips.empty();

    if (! clips.empty())
    {
        commonName = getClipSoundName (*clips.front());
        commonLength = lengthText (*clips.front());
    }

    for (auto* clip : clips)
    {
        sameName = sameName && getClipSoundName (*clip) == commonName;
        sameLength = sameLength && lengthText (*clip) == commonLength;
    }

    if (sameName && commonName.isNotEmpty())
        title = commonName;
    else if (clips.size() == 1)
        title = "Sound";
    else
        title = juce::String ((juce::int64) clips.size()) + " sounds";

    subtitle = sameLength ? makeClipSelectionSubtitle (clips.size(), commonLength)
                          : makeClipSelectionSubtitle (clips.size());
    repaint();
}

// Nothing happens with no targets. The applyingChange flag is set during perform and then restored
// to its earlier value rather than cleared, so a nested call leaves it as it was. The controls are
// refreshed afterwards.
void SoundSettingsPopup::applyChange (const juce::String& transactionName,
                                      const std::function<ClipTriggerSettings (ClipTriggerSettings)>& change)
{
    const auto targets = getTargetClips();

    if (targets.empty())
        return;

    auto action = std::make_unique<SetClipTriggerSettingsAction> (
        project, targets, [change] (const Clip&, ClipTriggerSettings s) { return change (s); }, AppMode::sample);

    const auto wasApplying = applyingChange;
    applyingChange = true;
    project.undoHistory.perform (std::move (action), transactionName);
    applyingChange = wasApplying;

    refreshControls();
}

void SoundSettingsPopup::resized()
{
    const auto W = getWidth(), H = getHeight();
    // The content is inset 35 and 33 from the top-left, with a width and height never below 0. For
    // example, a width of 300 gives an inner width of 230.
    juce::Rectangle<int> inner (35, 33, juce::jmax (0, juce::jmax (0, W - 40) - 30), juce::jmax (0, juce::jmax (0, H - 40) - 26));

    // Never removes more than what is left, so a popup that is too short gives empty rows rather
    // than negative ones.
    auto take = [&inner] (int h)
    {
        const auto got = juce::jmin (h, inner.getHeight());
        return inner.removeFromTop (got);
    };

    titleArea = take (35);
    // An 18x18 square at the title's top-right; paintContent trims 36 from the title so the text
    // stays clear of it.
    closeButtonArea = juce::Rectangle<int> (titleArea.getRight() - 18, titleArea.getY(), 18, 18);
    take (2);
    take (12);
    headingArea = take (15);
    take (4);

    // Listed in the order of rowLabels. The first two are switches in a right-aligned 34x18 slot,
    // and the rest are fields 84 wide and 24 high.
    juce::Component* controls[] = { &stopOthers, &whileHeld, &extendField, &fadeInField, &fadeOutField };

    for (size_t i = 0; i < rowAreas.size(); ++i)
    {
        if (i > 0)
            take (2);

        rowAreas[i] = take (30);
        const auto isSwitch = i < 2;
        const auto slotWidth = isSwitch ? 34 : 84;
        const auto slot = rowAreas[i].withLeft (rowAreas[i].getRight() - slotWidth);
        controls[i]->setBounds (slot.withSizeKeepingCentre (slotWidth, isSwitch ? 18 : 24));
    }
}

void SoundSettingsPopup::paintContent (juce::Graphics& g)
{
    drawPanelTitle (g, titleArea.withTrimmedRight (36), title, subtitle, Theme::soundSettings::text,
                    Theme::soundSettings::mutedText);
    drawPanelSectionHeading (g, "SOUND", headingArea);

    // Labels are drawn from the row areas laid out in resized, which must therefore run before
    // painting.
    for (size_t i = 0; i < rowAreas.size(); ++i)
        drawPanelRowLabel (g, rowLabels[i], rowAreas[i]);
}
} // namespace corvane
