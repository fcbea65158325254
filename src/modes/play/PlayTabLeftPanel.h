#pragma once

#include "model/ProjectChangeListener.h"
#include "ui/Buttons.h"
#include "ui/LookAndFeels.h"
#include "ui/TextFit.h"
#include "ui/ValueWidgets.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace corvane
{

class ProjectContext;

/** The Play page's settings: playing speed, pressed-button lighting, the Cheats section (play
    helper window and "Don't Advance On Mistake"), Retry and "Stop all clips". Writes straight into
    the project's play settings (no undo step) and announces each change; keeps its controls in
    step with the project. */
class PlayTabLeftPanel : public juce::Component,
                         public ProjectChangeListener,
                         public TextFitReport
{
public:
    explicit PlayTabLeftPanel (ProjectContext* project);
    ~PlayTabLeftPanel() override;

    std::function<void()> onStopAllClips;

    void projectChanged (int kind) override;

    /** 546 with the Cheats section open, else 414. */
    int getPreferredHeight() const noexcept;

    /** The narrowest panel whose column shows the speed presets and the captions whole (with the
        pressed-button lighting off; with it on, the caption shares its row as far as it can). */
    int getMinimumWidth();
    bool isCheatsOpen() const noexcept { return cheatsOpen; }

    void openPressedButtonColourPicker();

    void paint (juce::Graphics&) override;
    void resized() override;
    juce::StringArray getCutTexts() const override;

    /** The painted help level of a correction window. */
    struct HelpLevel
    {
        juce::String text;
        juce::Colour colour;
    };
    static HelpLevel getHelpLevel (double correctionMs);

    /** The content of the colour call-out; it writes through the panel while the panel exists. */
    class PickerContent : public juce::Component,
                          private juce::ChangeListener
    {
    public:
        explicit PickerContent (PlayTabLeftPanel& panel);
        ~PickerContent() override;

        ColorPicker& getPicker() noexcept { return picker; }
        void resized() override;

    private:
        void changeListenerCallback (juce::ChangeBroadcaster*) override;

        juce::Component::SafePointer<PlayTabLeftPanel> panel;
        ColorPicker picker;
    };

    // Controls, public for the page's tests and screenshots.
    PrimaryButton retryButton;
    PlayingSpeedControl speedControl;
    SecondaryButton stopAllButton;
    ToggleSwitch lightToggle;
    ColorSwatchButton colourSwatch;
    ToggleSwitch dontAdvanceToggle;
    SegmentedSwitch colourSourceSwitch;
    DisclosureButton cheatsButton;

    /** Where paint draws its texts (empty when not shown). */
    struct TextAreas
    {
        juce::Rectangle<int> title, speedCaption, lightCaption, helperCaption, correctionCaption,
                             correctionValue, helpLevel, dontAdvanceCaption;
    };
    const TextAreas& getTextAreas() const noexcept { return areas; }

    /** The last call-out content opened, while it is open (tests). */
    PickerContent* getOpenPicker() const noexcept { return openPicker.getComponent(); }

    /** Writes a pressed-button colour from the picker: alpha forced opaque, kind 11. */
    void applyPickedColour (juce::Colour colour);

private:
    struct PaintedText
    {
        juce::String text;
        juce::Font font;
        juce::Colour colour;
        juce::Rectangle<int> area;
        juce::Justification justification;
        bool ellipsis = false;
    };
    std::vector<PaintedText> getPaintedTexts() const;

    void refreshFromProject();
    void setCheatsOpen (bool shouldBeOpen);

    ProjectContext* project = nullptr; // not owned

    SlimSliderLookAndFeel sliderLookAndFeel;

public:
    juce::Slider correctionSlider;

private:
    bool cheatsOpen = false;
    TextAreas areas;
    juce::Component::SafePointer<PickerContent> openPicker;

    JUCE_DECLARE_NON_COPYABLE (PlayTabLeftPanel)
};

} // namespace corvane
