#pragma once

#include "model/ClipTriggerSettings.h"
#include "modes/create/ClipSettingsPopup.h"
#include "ui/Buttons.h"
#include "ui/ValueWidgets.h"

#include <array>
#include <functional>

namespace corvane
{
/** The "SOUND" popup of the Sample page: how the selected clips react to a pad press (stop other
    sounds, play while held, extend, fade in, fade out). Every edit is one undo step over all of
    its clips. */
class SoundSettingsPopup : public ClipSettingsPopup
{
public:
    SoundSettingsPopup (ProjectContext& project, TrackEditorBase& editor, const std::vector<Clip*>& clips);
    ~SoundSettingsPopup() override;

    static constexpr double maxMilliseconds = 2000.0;

    int getContentHeight() const override { return 252; }
    void paintContent (juce::Graphics&) override;
    void resized() override;
    void refresh() override;

    /** Performs one action that changes one field of every target clip; nothing without targets. */
    void applyChange (const juce::String& transactionName,
                      const std::function<ClipTriggerSettings (ClipTriggerSettings)>& change);

    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getSubtitle() const noexcept { return subtitle; }

    ToggleSwitch& getStopOthersSwitch() noexcept { return stopOthers; }
    ToggleSwitch& getWhileHeldSwitch() noexcept { return whileHeld; }
    NumberField& getExtendField() noexcept { return extendField; }
    NumberField& getFadeInField() noexcept { return fadeInField; }
    NumberField& getFadeOutField() noexcept { return fadeOutField; }
    juce::Rectangle<int> getRowArea (int row) const { return rowAreas[(size_t) row]; }

    /** The audio name, else the file name without its extension; empty without a sound. */
    static juce::String getClipSoundName (const Clip& clip);

private:
    void refreshControls();
    void updateTitle();
    void setUpMillisecondField (NumberField& field, const juce::String& transactionName,
                                const juce::String& tooltip, double ClipTriggerSettings::*member);

    ToggleSwitch stopOthers { "sound-stop-others" };
    ToggleSwitch whileHeld { "sound-while-held" };
    NumberField extendField { "sound-extend", "ms" };
    NumberField fadeInField { "sound-fade-in", "ms" };
    NumberField fadeOutField { "sound-fade-out", "ms" };
    juce::String title, subtitle;
    juce::Rectangle<int> titleArea, headingArea;
    std::array<juce::Rectangle<int>, 5> rowAreas;
};
} // namespace corvane
