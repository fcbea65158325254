#pragma once

#include "actions/light/ClipLightActions.h"
#include "model/LightTrack.h"
#include "modes/create/ClipSettingsPopup.h"
#include "modes/lights/LightBindings.h"
#include "modes/lights/LightParameterForm.h"
#include "modes/lights/LightParameterModel.h"
#include "modes/lights/LightParameterWidgets.h"
#include "timeline/LightThumbnails.h"
#include "ui/Buttons.h"
#include "ui/Dropdown.h"
#include "ui/ValueWidgets.h"

#include <functional>
#include <vector>

namespace corvane
{
class LightEffect;

/** How the lights of the selected clips play: blend mode, only while the pad is held, how long
    the last frame holds, their length, and their parameters and palette bindings. Every change
    is one undo step over all of the clips; a change that alters nothing makes none. */
class LightSettingsPopup : public ClipSettingsPopup
{
public:
    static constexpr double maxExtendMs = 10000.0;
    static constexpr double lengthTolerance = 0.0005;

    /** Every clip must show a light effect. */
    LightSettingsPopup (ProjectContext& project, TrackEditorBase& editor, const std::vector<Clip*>& clips);
    ~LightSettingsPopup() override;

    int getContentHeight() const override;
    void paintContent (juce::Graphics&) override;
    void resized() override;

    bool acceptsClip (const Clip& clip) const override;
    bool acceptsClipAt (size_t index, const Clip& clip) const override;
    bool isRelevantChange (int kind) const override;
    void refresh() override;

    using State = SetClipLightPlacementAction::State;

    /** One undo step changing one field of every target's State; nothing when none changes. */
    void applyStateChange (const juce::String& transactionName, const std::function<void (State&)>& change);
    void setToEffectLength();
    void setToClipLength();
    void toggleParameters();

    const juce::String& getHeaderTitle() const noexcept { return headerTitle; }
    const juce::String& getHeaderSubtitle() const noexcept { return headerSubtitle; }
    const std::vector<juce::Image>& getHeaderImages() const noexcept { return headerImages; }
    int getColourFamily() const noexcept { return colourFamily; }
    bool isParametersExpanded() const noexcept { return parametersExpanded; }

    TypedDropdown<LightTrack::BlendMode>& getBlendModeDropdown() noexcept { return blendModeDropdown; }
    ToggleSwitch& getWhileHeldSwitch() noexcept { return whileHeldSwitch; }
    NumberField& getExtendLastFrameField() noexcept { return extendLastFrameField; }
    SecondaryButton& getEffectLengthButton() noexcept { return effectLengthButton; }
    SecondaryButton& getClipLengthButton() noexcept { return clipLengthButton; }
    LightParameterDisclosure& getParametersDisclosure() noexcept { return parametersDisclosure; }
    LightParameterForm& getParameterForm() noexcept { return parameterForm; }
    LightBindingGrid& getBindingGrid() noexcept { return bindingGrid; }
    LightParameterModel& getModel() noexcept { return model; }

    /** The blend modes a clip's light offers, in menu order. */
    static std::vector<TypedDropdown<LightTrack::BlendMode>::Entry> makeBlendModeOptions();

private:
    static std::unique_ptr<LightParameterTarget> makeTarget (ProjectContext& project, const std::vector<Clip*>& clips);

    void refreshControls();
    void refreshHeader();
    /** The clips of the stored ids that still pass both tests, by index into the ids. */
    Clip* findEditedClip (size_t index) const;
    void performPlacementChange (std::vector<Clip*> clips, const juce::String& transactionName,
                                 const SetClipLightPlacementAction::Change& change);
    void paintHeaderCard (juce::Graphics& g);

    std::vector<LightEffect*> openedEffects;
    LightParameterModel model;
    LightParameterForm parameterForm;
    LightBindingGrid bindingGrid;
    TypedDropdown<LightTrack::BlendMode> blendModeDropdown;
    ToggleSwitch whileHeldSwitch { "light-while-held" };
    NumberField extendLastFrameField { "light-extend-last-frame", "ms" };
    SecondaryButton effectLengthButton { "light-native-length", "Set to effect length" };
    SecondaryButton clipLengthButton { "light-clip-length", "Set to clip length" };
    LightParameterDisclosure parametersDisclosure;
    LightThumbnailCache thumbnails;
    std::vector<juce::Image> headerImages;
    juce::String headerTitle;
    juce::String headerSubtitle;
    juce::int32 colourFamily = 8;
    juce::Rectangle<int> cardArea, playbackHeadingArea, blendModeRow, whileHeldRow, extendRow;
    bool parametersExpanded = false;
};
} // namespace corvane
