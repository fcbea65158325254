#pragma once
#include "actions/editor/TrackChange.h"
#include "actions/editor/TrackTabOptions.h"
#include "model/ProjectChangeListener.h"
#include "timeline/TrackTopBarLayout.h"
#include "ui/Buttons.h"
#include "ui/IconButtons.h"
#include "ui/LookAndFeels.h"
#include "ui/TextSurface.h"
#include "ui/ValueWidgets.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace corvane
{
class ProjectContext;
class TrackEditorBase;
class TrackPlayback;

/** The bar across the top of a track view: tools, transport, loop and sound switches, speed, BPM,
    follow and click switches, snapping and the wheel modes, grouped in sections that fit
    themselves to the width. With a playback the transport drives it; without one (the composer)
    the host gets the transport through the callbacks. */
class TrackTopBar : public juce::Component,
                    public TextSurface,
                    public ProjectChangeListener,
                    public TrackChangeListener
{
public:
    TrackTopBar (ProjectContext& project, TrackEditorBase& editor, const TrackTabOptions& options,
                 TrackPlayback* playback);
    ~TrackTopBar() override;

    std::function<void()> onPlay, onPause, onStop;
    std::function<void (bool)> onLoopChanged;
    std::function<void (bool)> onPlaySoundChanged;

    void setReadOnly (bool shouldBeReadOnly);
    bool isReadOnly() const noexcept { return readOnly; }
    void setLooping (bool looping);
    void setPlaySound (bool playSound);
    void setPlaySoundEnabled (bool enabled);

    int getPreferredHeight() const;
    static int preferredHeightFor (const TrackTabOptions& options);

    void syncButtons();

    const TopBarLayout& getLayout() const noexcept { return layout; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void trackEditorChanged (int kind) override;
    void projectChanged (int kind) override;

private:
    void configureSections();
    void updateSectionVisibility();
    bool isTwoRow() const noexcept { return options.followPlayhead && options.clickOnClipStart; }

    /** Places controls left to right in a row; returns the section bounds. */
    juce::Rectangle<int> placeRow (int x, int rowTop, std::initializer_list<std::pair<juce::Component*, int>> controls);
    juce::Rectangle<int> placeSwitchSection (int x, int rowTop, ToggleSwitch& toggle, juce::Label& label);
    void placeSwitchPair (int x);
    void registerSwitchTooltip (ToggleSwitch& toggle, juce::Label& label, const juce::String& text);

    void setupSwitch (ToggleSwitch& toggle, juce::Label& label, const juce::String& text, const juce::String& tip);
    void toggleTool (int tool);
    void toggleWheelMode (int mode);
    void commitBpm (double value);

    ProjectContext& project;
    TrackEditorBase& editor;
    TrackPlayback* playback;
    const TrackTabOptions& options;

    TopBarLayout layout;
    bool readOnly = false;

    IconButton pauseButton, playButton, stopButton, loopButton;
    IconButton selectButton, trimButton, cutButton, zoomButton, panButton;
    ToggleSwitch followSwitch { "follow-playhead" };
    juce::Label followLabel { "followLabel" };
    ToggleSwitch clickSwitch { "click-on-clip-start" };
    juce::Label clickLabel { "clickLabel" };

    struct SingleSwitchSlot
    {
        ToggleSwitch* toggle = nullptr;
        juce::Label* label = nullptr;
        juce::String title;
    };
    SingleSwitchSlot singleSlot;

    ToggleSwitch soundSwitch { "play-sound-effect" };
    juce::Label soundLabel { "playSoundLabel" };
    IconButton gridSnapButton, clipSnapButton;
    SlimSliderLookAndFeel slimLookAndFeel;
    SnapSlider speedSlider;
    juce::Label bpmLabel;
    NumberField bpmField { "grid-bpm", {} };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrackTopBar)
};
} // namespace corvane
