/*
 * Settings popup for the light effects of the selected clips. The constructor records each clip's
 * effect, builds a parameter target from the clips, and wires the model's read, preview and commit
 * callbacks to those clips. From then on, findEditedClip turns a stored index back into a clip
 * only while that clip still shows the recorded effect. Widget handlers pass a State edit to
 * applyStateChange or to a length setter, and both go through performPlacementChange. It builds
 * one SetClipLightPlacementAction over the clips and hands it to the undo history only when some
 * entry changes, after which refreshControls and refreshHeader re-read the clips.
 */
#include "modes/lights/LightSettingsPopup.h"

#include "model/Clip.h"
#include "model/LightEffect.h"
#include "model/ProjectContext.h"
#include "model/SongPalette.h"
#include "timeline/cliplights/ClipLightLaneDisplay.h"

#include <cmath>
#include <map>
#include <set>

namespace corvane
{
namespace
{
// Height of the header card, the first row that resized lays out.
constexpr int cardHeight = 62;
// The rows resized takes when collapsed add up to 272 pixels. Adding the 26 that resized also
// subtracts from the height gives 298.
constexpr int collapsedContentHeight = 298;

juce::String lengthText (const Clip& clip)
{
    // Two decimals plus a unit, so 1.5 becomes "1.50 s". refreshHeader compares these strings, so
    // lengths that round to the same text count as equal.
    return juce::String (clip.getLightLength(), 2) + " s";
}

double clampExtend (double value)
{
    // Non-finite input becomes 0. Other values are clamped to 0..maxExtendMs, so 12000 gives 10000
    // and −5 gives 0.
    return std::isfinite (value) ? juce::jlimit (0.0, LightSettingsPopup::maxExtendMs, value) : 0.0;
}

double effectDuration (const Clip& clip)
{
    auto* effect = clip.getLightEffect();
    // A clip with no effect counts as zero seconds long.
    return effect != nullptr ? effect->duration : 0.0;
}
} // namespace

std::vector<TypedDropdown<LightTrack::BlendMode>::Entry> LightSettingsPopup::makeBlendModeOptions()
{
    // The order of these entries is the order the dropdown lists them in.
    return {
        { LightTrack::clear, "Clear", "Stops all other light effects which are playing" },
        { LightTrack::overtake, "Overtake",
          "Cannot be shown together with other effects - they are hidden completely, even on pads it leaves unlit." },
        { LightTrack::overtakeGrid, "Overtake grid",
          "Cannot be shown together with other effects on the 8x8 grid, even on unlit pads. The border ring still shows them." },
        { LightTrack::overtakeBorder, "Overtake border",
          "Cannot be shown together with other effects on the border ring, even on unlit pads. The 8x8 grid still shows them." },
        { LightTrack::overlay, "Overlay",
          "Can be shown together with other effects - it only covers them on the pads it actually lights." },
        { LightTrack::overlayClear, "Overlay Clear",
          "Covers other effects only on the pads it lights, like Overlay - but it takes those pads away for good. They stay dark there even after this effect ends." },
        { LightTrack::colorMix, "Color Mix", "Averages this effect's colour with what is already playing" },
        { LightTrack::colorAdd, "Color Add", "Adds this effect's colour to what is already playing - brighter" },
        { LightTrack::colorMultiply, "Color Multiply", "Multiplies this effect's colour with what is already playing - darker" },
        { LightTrack::colorBurn, "Color Burn", "Burns this effect's colour into what is already playing - darkens hard" },
    };
}

std::unique_ptr<LightParameterTarget> LightSettingsPopup::makeTarget (ProjectContext& project, const std::vector<Clip*>& clips)
{
    auto target = std::make_unique<LightParameterTarget>();
    LightEffect* shared = nullptr;
    bool first = true;
    // The flag starts false, so an empty or all-null clip list reports no shared effect.
    target->sharesOneEffect = false;

    for (auto* clip : clips)
    {
        // Null clips add no entry, which matches the constructor's openedEffects, where they are
        // skipped too.
        if (clip == nullptr)
            continue;

        LightParameterEntry entry;
        entry.placementLength = clip->getLightLength();
        entry.contentDuration = effectDuration (*clip);
        entry.parameters = clip->light.parameters;
        target->entries.push_back (entry);

        // The first real clip sets the effect that the rest are compared against by pointer. One
        // mismatch clears the flag, and it stays cleared.
        if (first)
        {
            shared = clip->getLightEffect();
            target->sharesOneEffect = true;
            first = false;
        }
        else if (clip->getLightEffect() != shared)
        {
            target->sharesOneEffect = false;
        }
    }

    // Title and palette slots are taken from the effect only when every clip shares one non-null
    // effect. Otherwise they are left unset here.
    if (target->sharesOneEffect && shared != nullptr)
    {
        target->title = shared->name;
        target->childPaletteSlots = shared->palette;
    }

    target->songPalette = makeProjectSongPalette (project);
    return target;
}

LightSettingsPopup::LightSettingsPopup (ProjectContext& p, TrackEditorBase& e, const std::vector<Clip*>& clips)
    : ClipSettingsPopup (p, e, clips),
      openedEffects ([&clips]
      {
          // One effect per non-null clip, in clip order. acceptsClipAt compares later clips
          // against these by index.
          std::vector<LightEffect*> effects;
          for (auto* clip : clips)
              if (clip != nullptr)
                  effects.push_back (clip->getLightEffect());
          return effects;
      }()),
      model (makeTarget (p, clips)),
      parameterForm (model),
      bindingGrid (model),
      blendModeDropdown (makeBlendModeOptions())
{
    auto& target = model.getTarget();

    // The read fails as a whole if any stored clip is gone or shows another effect. In that case
    // out holds only the values read before it.
    target.onRead = [this] (std::vector<LightParameters>& out)
    {
        out.clear();
        for (size_t i = 0; i < clipIds.size(); ++i)
        {
            auto* clip = findEditedClip (i);
            if (clip == nullptr)
                return false;

            out.push_back (clip->light.parameters);
        }
        return true;
    };

    // Previews set parameters directly on the clips and make no undo step. A vector of the wrong
    // size is ignored, and clips that have vanished are skipped.
    target.onPreview = [this] (const std::vector<LightParameters>& values)
    {
        if (values.size() != clipIds.size())
            return;

        for (size_t i = 0; i < clipIds.size(); ++i)
            if (auto* clip = findEditedClip (i))
                clip->setLightParameters (values[i]);

        refreshHeader();
    };

    target.onCommit = [this] (const std::vector<LightParameters>& before, const std::vector<LightParameters>& after)
    {
        // Both vectors must line up one-to-one with the stored ids, or the commit does nothing.
        if (before.size() != clipIds.size() || after.size() != clipIds.size())
            return;

        std::vector<Clip*> kept;
        // Keyed by clip, so the change lambda, which is handed each clip back, can look up that
        // clip's own after-value.
        std::map<const Clip*, LightParameters> values;

        // Back to the values from before the edit, so that the step's own snapshot holds them.
        for (size_t i = 0; i < clipIds.size(); ++i)
        {
            if (auto* clip = findEditedClip (i))
            {
                clip->setLightParameters (before[i]);
                kept.push_back (clip);
                values[clip] = after[i];
            }
        }

        // When every clip has vanished, no step is attempted.
        if (! kept.empty())
            performPlacementChange (kept, "Light Effect Parameters", [values] (const Clip& clip, State state)
            {
                state.parameters = values.at (&clip);
                return state;
            });

        refreshHeader();
    };

    model.onValuesChanged = [this]
    {
        parameterForm.updateFromModel();
        bindingGrid.updateFromModel();
    };
    // Once the model's target changes, the popup closes asynchronously.
    model.onTargetChanged = [this] { closeAsync(); };

    // While a section has a picker or call-out open, outside clicks are ignored so the popup stays
    // open.
    parameterForm.onKeepOpenChanged = [this] (bool keep) { ignoreOutsideClicks = keep; };
    bindingGrid.onKeepOpenChanged = [this] (bool keep) { ignoreOutsideClicks = keep; };

    blendModeDropdown.onValueChange = [this] (LightTrack::BlendMode mode)
    {
        applyStateChange ("Light Blend Mode", [mode] (State& s) { s.lightBlendMode = (juce::int32) mode; });
    };

    whileHeldSwitch.setTooltip ("Light effect will only play while the pad is held");
    whileHeldSwitch.onClick = [this]
    {
        const bool on = whileHeldSwitch.getToggleState();
        applyStateChange ("Light Trigger Mode", [on] (State& s) { s.lightWhileHeld = on; });
    };

    extendLastFrameField.minimum = 0.0;
    extendLastFrameField.maximum = maxExtendMs;
    // Called after the limits are set, so the shown text reflects them.
    extendLastFrameField.refreshText();
    extendLastFrameField.setTooltip ("Holds the effect's last frame for this long after it ends. Colour effects keep moving while it holds");
    extendLastFrameField.onValueChange = [this] (double v)
    {
        // The typed value is clamped again here before it is written to the clips.
        const double ms = clampExtend (v);
        applyStateChange ("Extend Last Frame", [ms] (State& s) { s.extendLastFrameMs = ms; });
    };

    for (auto* button : { &effectLengthButton, &clipLengthButton })
    {
        button->cornerRadius = 7.0f;
        button->fontHeight = 12.0f;
    }

    effectLengthButton.setTooltip ("Sets the light to the effect's own length, so it plays at its normal speed");
    clipLengthButton.setTooltip ("Sets the light to the clip's length, and keeps it matching if the clip's length changes");
    effectLengthButton.onClick = [this] { setToEffectLength(); };
    clipLengthButton.onClick = [this] { setToClipLength(); };

    parametersDisclosure.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    parametersDisclosure.onClick = [this] { toggleParameters(); };

    addAndMakeVisible (blendModeDropdown);
    addAndMakeVisible (whileHeldSwitch);
    addAndMakeVisible (extendLastFrameField);
    addAndMakeVisible (effectLengthButton);
    addAndMakeVisible (clipLengthButton);
    addAndMakeVisible (parametersDisclosure);
    addChildComponent (parameterForm);
    addChildComponent (bindingGrid);

    // Controls and header are filled from the clips before the watchers are registered.
    refreshControls();
    refreshHeader();
    registerWatchers();
}

LightSettingsPopup::~LightSettingsPopup()
{
    // The callbacks are cleared first, so the disclosure and the model cannot call back into the
    // popup while it is destroyed.
    parametersDisclosure.onClick = nullptr;
    model.onValuesChanged = nullptr;
    model.onTargetChanged = nullptr;
    headerImages.clear();
    thumbnails.clear();
}

//==============================================================================
bool LightSettingsPopup::acceptsClip (const Clip& clip) const
{
    return clip.getLightEffect() != nullptr;
}

bool LightSettingsPopup::acceptsClipAt (size_t index, const Clip& clip) const
{
    // A clip is edited only while it shows the same effect object it had when the popup opened. An
    // index past the recorded effects is refused.
    return index < openedEffects.size() && clip.getLightEffect() == openedEffects[index];
}

bool LightSettingsPopup::isRelevantChange (int kind) const
{
    // Only these five change kinds are relevant, and every other kind returns false.
    return kind == toInt (ProjectChangeKind::tracksChanged) || kind == toInt (ProjectChangeKind::clipsRemoved)
        || kind == toInt (ProjectChangeKind::clipsChanged) || kind == toInt (ProjectChangeKind::lightEffectChanged)
        || kind == toInt (ProjectChangeKind::lightLibraryChanged);
}

void LightSettingsPopup::refresh()
{
    // The model re-reads first, then the controls and the header.
    model.refresh();
    refreshControls();
    refreshHeader();
}

Clip* LightSettingsPopup::findEditedClip (size_t index) const
{
    if (index >= clipIds.size())
        return nullptr;

    // Returns null for an index past the ids, for a removed clip, or for a clip that no longer
    // shows a light effect or no longer shows the recorded one.
    auto* clip = project.clipIds.findClip (clipIds[index]);
    return clip != nullptr && acceptsClip (*clip) && acceptsClipAt (index, *clip) ? clip : nullptr;
}

//==============================================================================
void LightSettingsPopup::performPlacementChange (std::vector<Clip*> clips, const juce::String& transactionName,
                                                 const SetClipLightPlacementAction::Change& change)
{
    // An empty list does nothing.
    if (clips.empty())
        return;

    auto action = std::make_unique<SetClipLightPlacementAction> (project, clips, change);

    // A commit that changes nothing is no undo step and leaves the project saved.
    bool changes = false;
    // Stops looking once one entry differs.
    for (auto& entry : action->getEntries())
        changes = changes || entry.before != entry.after;

    if (! changes)
        return;

    // The flag is true while the undo history performs the action and is restored afterwards, so a
    // nested call does not clear an outer one.
    const bool wasApplying = applyingChange;
    applyingChange = true;
    project.undoHistory.perform (std::move (action), transactionName);
    applyingChange = wasApplying;
}

void LightSettingsPopup::applyStateChange (const juce::String& transactionName, const std::function<void (State&)>& change)
{
    performPlacementChange (getTargetClips(), transactionName, [change] (const Clip&, State state)
    {
        change (state);
        return state;
    });

    // The controls re-read the clips even when no step was made, so they show what the clips
    // actually hold.
    refreshControls();
}

void LightSettingsPopup::setToEffectLength()
{
    std::vector<Clip*> kept;
    // Only clips whose light length differs from their effect's duration by at least
    // lengthTolerance change. A length of 2.0 against a duration of 2.0003 is left alone.
    for (auto* clip : getTargetClips())
        if (std::abs (clip->getLightLength() - effectDuration (*clip)) >= lengthTolerance)
            kept.push_back (clip);

    if (kept.empty())
        return;

    performPlacementChange (kept, "Light Effect Length", [] (const Clip& clip, State state)
    {
        // Sets an explicit length equal to the effect's duration, which is zero when the clip has
        // no effect.
        state.lightLength = effectDuration (clip);
        return state;
    });

    refreshControls();
    refreshHeader();
}

void LightSettingsPopup::setToClipLength()
{
    std::vector<Clip*> kept;
    // Only clips with an explicit length have anything to clear.
    for (auto* clip : getTargetClips())
        if (clip->lightLength.has_value())
            kept.push_back (clip);

    if (kept.empty())
        return;

    performPlacementChange (kept, "Light Clip Length", [] (const Clip&, State state)
    {
        // With no explicit length left, refreshHeader labels these clips "clip length", unless
        // they also match their effect's duration.
        state.lightLength.reset();
        return state;
    });

    refreshControls();
    refreshHeader();
}

void LightSettingsPopup::toggleParameters()
{
    parametersExpanded = ! parametersExpanded;
    // The disclosure, form and grid all follow the one flag, and they are updated before the
    // height is measured.
    parametersDisclosure.expanded = parametersExpanded;
    parametersDisclosure.repaint();
    parameterForm.setVisible (parametersExpanded);
    bindingGrid.setVisible (parametersExpanded);

    const int contentHeight = getContentHeight();
    // contentTop starts at the current content top. In a 700-high parent, a 500-high content
    // sitting at 300 moves up to 200, the lowest top that still fits.
    int contentTop = getY() + shadowMargin;

    // Grown near the bottom of the window, the panel moves up so that it still fits.
    if (auto* parent = getParentComponent())
        contentTop = juce::jlimit (0, juce::jmax (parent->getHeight() - contentHeight, 0), contentTop);

    // The bounds add shadowMargin on every side of the content.
    setBounds (getX(), contentTop - shadowMargin, getContentWidth() + 2 * shadowMargin, contentHeight + 2 * shadowMargin);
    repaint();
    // resized lays out the form and grid that were just shown or hidden.
    resized();
}

//==============================================================================
void LightSettingsPopup::refreshControls()
{
    const auto targets = getTargetClips();

    // Returns false for an empty selection, so an empty selection shows the dropdown, switch and
    // field as mixed.
    const auto allSame = [&targets] (auto read)
    {
        if (targets.empty())
            return false;

        for (auto* clip : targets)
            if (read (*clip) != read (*targets.front()))
                return false;

        return true;
    };

    if (allSame ([] (const Clip& c) { return c.trigger.lightBlendMode; }))
    {
        const auto wasMixed = blendModeDropdown.isMixed();
        const auto wasIndex = blendModeDropdown.getSelectedIndex();
        blendModeDropdown.setSelectedValue ((LightTrack::BlendMode) targets.front()->trigger.lightBlendMode);
        blendModeDropdown.setMixed (false);
        // The dropdown repaints only when it leaves the mixed look or its selected index changed.
        if (wasMixed || wasIndex != blendModeDropdown.getSelectedIndex())
            blendModeDropdown.repaint();
    }
    else if (! blendModeDropdown.isMixed())
    {
        // Differing modes show the mixed look, and the dropdown is repainted only on the switch
        // into it.
        blendModeDropdown.setMixed (true);
        blendModeDropdown.repaint();
    }

    const bool sameHeld = allSame ([] (const Clip& c) { return c.trigger.lightOnlyWhileHeld; });
    const bool wasHeldMixed = whileHeldSwitch.isMixed();
    // With no targets sameHeld is false, so targets.front() is never read.
    whileHeldSwitch.setToggleState (sameHeld && targets.front()->trigger.lightOnlyWhileHeld, juce::dontSendNotification);
    whileHeldSwitch.setMixed (! sameHeld);
    if (wasHeldMixed != whileHeldSwitch.isMixed())
        whileHeldSwitch.repaint();

    if (allSame ([] (const Clip& c) { return c.trigger.lightLengthenMs; }))
    {
        // The shared value is clamped before display, so a stored 12000 shows as 10000.
        extendLastFrameField.value = clampExtend (targets.front()->trigger.lightLengthenMs);
        extendLastFrameField.mixed = false;
        extendLastFrameField.refreshText();
    }
    else if (! extendLastFrameField.mixed)
    {
        // When the field is already mixed, its text is left as it is.
        extendLastFrameField.mixed = true;
        extendLastFrameField.refreshText();
    }
}

void LightSettingsPopup::refreshHeader()
{
    const auto targets = getTargetClips();
    const auto dot = juce::String (juce::CharPointer_UTF8 ("  \xc2\xb7  "));

    // With no targets, oneEffect and sameLength stay false, so the title reads "0 lights" and the
    // subtitle has no length.
    bool oneEffect = ! targets.empty();
    for (auto* clip : targets)
        oneEffect = oneEffect && clip->getLightEffect() == targets.front()->getLightEffect();

    // The title is the effect name when all targets share one effect pointer. Otherwise it is a
    // count such as "3 lights".
    headerTitle = oneEffect ? targets.front()->getLightEffect()->name
                            : juce::String ((juce::int64) targets.size()) + " lights";

    bool sameLength = ! targets.empty();
    for (auto* clip : targets)
        sameLength = sameLength && lengthText (*clip) == lengthText (*targets.front());

    // A length appears in the subtitle only when every target's two-decimal text matches.
    headerSubtitle = sameLength ? makeClipSelectionSubtitle (targets.size(), lengthText (*targets.front()))
                                : makeClipSelectionSubtitle (targets.size());

    if (! targets.empty())
    {
        bool effectLength = true, noExplicit = true;
        for (auto* clip : targets)
        {
            effectLength = effectLength && std::abs (clip->getLightLength() - effectDuration (*clip)) < lengthTolerance;
            noExplicit = noExplicit && ! clip->lightLength.has_value();
        }

        // Effect length wins, so clips that are at effect length and also have no explicit length
        // are labelled "effect length".
        if (effectLength)
            headerSubtitle << dot << "effect length";
        else if (noExplicit)
            headerSubtitle << dot << "clip length";
    }

    // The card takes the first target's colour family only if every target has the same one.
    // Otherwise, or with no targets, it stays neutral.
    colourFamily = neutralColourFamily;
    for (size_t i = 0; i < targets.size(); ++i)
    {
        const int family = thumbnails.get (*targets[i]).colourFamily;
        if (i == 0)
            colourFamily = family;
        else if (family != colourFamily)
        {
            colourFamily = neutralColourFamily;
            break;
        }
    }

    // Keeps at most three thumbnails, one per distinct effect in target order. An effect whose
    // image is invalid still counts as seen, so its later clips add none.
    headerImages.clear();
    std::set<const LightEffect*> seen;
    for (auto* clip : targets)
    {
        if (headerImages.size() >= 3)
            break;

        if (! seen.insert (clip->getLightEffect()).second)
            continue;

        auto image = renderPadThumbnail (thumbnails.get (*clip).thumbnail, 5);
        if (image.isValid())
            headerImages.push_back (image);
    }

    repaint();
}

//==============================================================================
int LightSettingsPopup::getContentHeight() const
{
    if (! parametersExpanded)
        return collapsedContentHeight;

    // 306 is the collapsed 298 plus the 8-pixel gap that resized takes before the form.
    return 306 + parameterForm.getPreferredHeight() + bindingGrid.getPreferredHeight();
}

void LightSettingsPopup::resized()
{
    const int W = getWidth(), H = getHeight();
    // Content starts at x 35 with 70 pixels taken off the width. The height budget in left is the
    // height less 66, and rows start at y 33.
    const int cw = juce::jmax (juce::jmax (W - 40, 0) - 30, 0);
    int left = juce::jmax (juce::jmax (H - 40, 0) - 26, 0);
    int y = 33;

    // Each take hands out at most what is left of the budget, so when the popup is too short,
    // later rows come back zero-high instead of overflowing.
    const auto take = [&] (int h)
    {
        const int got = juce::jmin (h, left);
        const juce::Rectangle<int> area (35, y, cw, got);
        left -= got;
        y += got;
        return area;
    };

    cardArea = take (cardHeight);
    // An 18-pixel square close box, 26 pixels in from the card's right edge and 8 pixels down from
    // its top.
    closeButtonArea = { cardArea.getRight() - 26, cardArea.getY() + 8, 18, 18 };
    take (12);
    playbackHeadingArea = take (15);
    take (4);
    blendModeRow = take (30);
    take (2);
    whileHeldRow = take (30);
    take (2);
    extendRow = take (30);

    const auto placeRight = [] (juce::Component& c, juce::Rectangle<int> row, int w, int h)
    {
        // Right-aligned in the row at the given width, and centred vertically at the given height.
        c.setBounds (row.withLeft (row.getRight() - w).withSizeKeepingCentre (w, h));
    };
    placeRight (blendModeDropdown, blendModeRow, 150, 24);
    placeRight (whileHeldSwitch, whileHeldRow, 34, 18);
    placeRight (extendLastFrameField, extendRow, 84, 24);

    take (12);
    const auto buttons = take (27);
    // Two 160-pixel buttons with an 8-pixel gap make 328 pixels, centred in the content width. A
    // content width of 360 puts the first button at x 51 and the second at 219.
    const int bx = 35 + (cw - 328) / 2;
    effectLengthButton.setBounds (bx, buttons.getY(), 160, buttons.getHeight());
    clipLengthButton.setBounds (bx + 168, buttons.getY(), 160, buttons.getHeight());

    take (12);
    parametersDisclosure.setBounds (take (34));

    // The form and grid are laid out only while expanded. When collapsed they keep their old
    // bounds but are hidden.
    if (parametersExpanded)
    {
        take (8);
        parameterForm.setBounds (take (parameterForm.getPreferredHeight()));
        bindingGrid.setBounds (take (bindingGrid.getPreferredHeight()));
    }
}

void LightSettingsPopup::paintContent (juce::Graphics& g)
{
    paintHeaderCard (g);
    drawPanelSectionHeading (g, "PLAYBACK", playbackHeadingArea);
    drawPanelRowLabel (g, "Blend mode", blendModeRow);
    drawPanelRowLabel (g, "Play while pad held", whileHeldRow);
    drawPanelRowLabel (g, "Extend last frame", extendRow);
}

void LightSettingsPopup::paintHeaderCard (juce::Graphics& g)
{
    if (cardArea.isEmpty())
        return;

    const auto& set = ColourFamilyPalette::get (colourFamily);
    const auto card = cardArea.toFloat();

    // Moves each channel towards white by a fixed fraction, so 0 becomes 38 and 255 stays 255.
    const auto lighten = [] (juce::uint8 c) { return (juce::uint8) (int) (255 - (255 - c) * 0.8474576); };
    const auto lighter = juce::Colour (lighten (set.fill.getRed()), lighten (set.fill.getGreen()),
                                       lighten (set.fill.getBlue()), set.fill.getAlpha());

    juce::Path shape;
    shape.addRoundedRectangle (card, 8.0f);
    // Vertical gradient from the lighter shade at the top edge to the family fill at the bottom.
    g.setGradientFill (juce::ColourGradient (lighter, 0.0f, card.getY(), set.fill, 0.0f, card.getBottom(), false));
    g.fillPath (shape);

    {
        // Clipping to the rounded shape makes the 3-pixel accent stripe follow the card's left
        // corners. The saved state is restored at the end of the block, so later drawing isn't
        // clipped.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (shape);
        g.setColour (set.accent);
        g.fillRect (card.withWidth (3.0f));
    }

    g.setColour (set.outline);
    g.drawRoundedRectangle (card.getX() + 0.5f, card.getY() + 0.5f, juce::jmax (0.0f, card.getWidth() - 1.0f),
                            juce::jmax (0.0f, card.getHeight() - 1.0f), 8.0f, 1.0f);

    const int n = (int) headerImages.size();
    // 28 pixels above the centre, so the 56-pixel tiles sit vertically centred in the card.
    const int tileTop = cardArea.getCentreY() - 28;

    // Drawn last to first so the first thumbnail ends up on top. Each tile sits 9 pixels right of
    // the one before, and all but the first are shaded darker.
    for (int i = n - 1; i >= 0; --i)
    {
        const juce::Rectangle<float> tile ((float) (cardArea.getX() + 11 + 9 * i), (float) tileTop, 56.0f, 56.0f);
        g.setColour (juce::Colour (0xFF15171C));
        g.fillRoundedRectangle (tile, 5.0f);
        g.drawImageAt (headerImages[(size_t) i], (int) tile.getX() + 3, (int) tile.getY() + 3);

        if (i > 0)
        {
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
            g.fillRoundedRectangle (tile, 5.0f);
        }
    }

    // With no images the text starts 11 pixels in. Otherwise it starts after the stack: three
    // tiles end at 11 + 18 + 56 = 85, and the text begins at 97.
    const int textLeft = cardArea.getX() + (n == 0 ? 11 : 70 + 9 * n);
    // 34 pixels are kept free on the right for the close box.
    const int textRight = cardArea.getRight() - 34;
    const juce::Rectangle<int> textArea (textLeft, cardArea.getY(), juce::jmax (0, textRight - textLeft), cardArea.getHeight());
    drawPanelTitle (g, textArea, headerTitle, headerSubtitle, set.text, set.text.withAlpha ((juce::uint8) 0xB2));
}
} // namespace corvane
