#pragma once

#include "actions/light/DraftPainter.h"
#include "actions/light/LightEffectAction.h"
#include "model/PaletteSlot.h"

#include <memory>
#include <optional>
#include <vector>

namespace corvane
{

class LightClip;
class LightTrack;
class ProjectContext;

/** Places a frame on a light track of the edited effect and takes it off again. */
class LightFrameActionBase : public LightEffectAction
{
public:
    LightFrameActionBase (std::unique_ptr<LightFrame> frame, LightTrack& track, double start, double length,
                          LightEffect& effect, ProjectContext& project);
    ~LightFrameActionBase() override;

    void getUndoFocus (UndoFocusRequest& request, bool isUndo) const override;

    LightFrame* getFrame() const noexcept { return insertedFrame; }
    LightClip* getPlacement() const noexcept { return placedPlacement; }

protected:
    void placeFrame();
    void unplaceFrame();

    ProjectContext* project;
    LightTrack* track;
    double start, length;
    std::unique_ptr<LightFrame> heldFrame;
    LightFrame* insertedFrame = nullptr;
    std::unique_ptr<LightClip> heldPlacement;
    LightClip* placedPlacement = nullptr;
    bool firstPerform = true;
};

class AddLightFrameAction : public LightFrameActionBase
{
public:
    using LightFrameActionBase::LightFrameActionBase;

    bool perform() override;
    bool undo() override;
};

/** Puts a new frame in place of a placement; the old placement's frame or sub-effect leaves the
    effect while nothing else shows it. */
class ReplaceLightFrameAction : public LightFrameActionBase
{
public:
    ReplaceLightFrameAction (std::unique_ptr<LightFrame> frame, LightTrack& track, double start, double length,
                             LightEffect& effect, ProjectContext& project, LightClip& oldPlacement);
    ~ReplaceLightFrameAction() override;

    bool perform() override;
    bool undo() override;

private:
    LightClip* oldPlacement;
    std::unique_ptr<LightClip> heldOldPlacement;
    std::unique_ptr<LightFrame> heldOldFrame;
    std::unique_ptr<LightEffect> heldOldSubEffect;
};

class SetEffectEndAction : public LightEffectAction
{
public:
    SetEffectEndAction (LightEffect& effect, ProjectContext& project, std::optional<double> oldEnd,
                        std::optional<double> newEnd);

    bool perform() override;
    bool undo() override;

private:
    void apply (std::optional<double> end);

    ProjectContext* project;
    std::optional<double> oldEnd, newEnd;
};

class SetLightPaletteAction : public LightEffectAction
{
public:
    SetLightPaletteAction (LightEffect& effect, ProjectContext& project, juce::Array<PaletteSlot> paletteBefore,
                           juce::Array<PaletteSlot> paletteAfter);

    bool perform() override;
    bool undo() override;

private:
    void apply (const juce::Array<PaletteSlot>& palette);

    ProjectContext* project;
    juce::Array<PaletteSlot> before, after;
};

struct PadOrigin
{
    juce::int32 x = 5;
    juce::int32 y = 5;
};

class SetPressOriginAction : public LightEffectAction
{
public:
    SetPressOriginAction (LightEffect& effect, ProjectContext& project, PadOrigin oldOrigin, PadOrigin newOrigin);

    bool perform() override;
    bool undo() override;

private:
    void apply (PadOrigin origin);

    ProjectContext* project;
    PadOrigin oldOrigin, newOrigin;
};

/** Sets the effect's relative-to-press flag; undo restores the value it had when made. */
class SetRelativeToPressAction : public LightEffectAction
{
public:
    SetRelativeToPressAction (LightEffect& effect, ProjectContext& project, bool value);

    bool perform() override;
    bool undo() override;

private:
    void apply (bool state);

    ProjectContext* project;
    bool value, oldValue;
};

/** Sets the effect's side-button link; undo restores the value it had when made. */
class SetSideButtonsLinkedAction : public LightEffectAction
{
public:
    SetSideButtonsLinkedAction (LightEffect& effect, ProjectContext& project, bool value);

    bool perform() override;
    bool undo() override;

private:
    void apply (bool state);

    ProjectContext* project;
    bool value, oldValue;
};

/** The end marker's mouse-up: "Set Effect End" at the time, unless the effect is pinned there already. */
bool setEffectEnd (ProjectContext& project, LightEffect& effect, double time);

/** The end marker's double-click: "Reset Effect End" when the effect has a pinned end. */
bool resetEffectEnd (ProjectContext& project, LightEffect& effect);

/** Replaces the painter's draft with a loaded frame on a new generation. */
class LoadDraftAction : public LightEffectAction
{
public:
    LoadDraftAction (LightEffect& effect, DraftPainter& painter, std::unique_ptr<LightFrame> draftBefore,
                     std::unique_ptr<LightFrame> frameToLoad, juce::int32 generationBefore, juce::int32 generationAfter);
    ~LoadDraftAction() override;

    bool perform() override;
    bool undo() override;

private:
    void apply (const LightFrame* frame, juce::int32 generation);

    juce::WeakReference<DraftPainter> painter;
    std::unique_ptr<LightFrame> draftBefore, frameToLoad;
    juce::int32 generationBefore, generationAfter;
};

/** An edit of the painter's draft. It changes nothing once the painter is gone or holds a draft of
    another generation, and still reports success, so the history steps over it. */
class DraftAction : public LightEffectAction
{
public:
    DraftAction (LightEffect& effect, DraftPainter& painter, juce::int32 draftGeneration);

protected:
    /** The draft this action was made on, or null. */
    LightFrame* getDraft() const;
    void refreshDisplay() const;

    juce::WeakReference<DraftPainter> painter;
    juce::int32 draftGeneration;
};

class NudgeDraftAction : public DraftAction
{
public:
    NudgeDraftAction (LightEffect& effect, DraftPainter& painter, juce::int32 draftGeneration, int dx, int dy);

    bool perform() override;
    bool undo() override;

private:
    void moveBy (int x, int y);

    juce::int32 dx, dy;
};

class PaintStrokeAction : public DraftAction
{
public:
    PaintStrokeAction (LightEffect& effect, DraftPainter& painter, juce::int32 draftGeneration,
                       std::vector<DraftPixelChange> changes);

    bool perform() override;
    bool undo() override;

private:
    void apply (bool afterSide);

    std::vector<DraftPixelChange> changes;
};

class SetDraftPixelsAction : public DraftAction
{
public:
    SetDraftPixelsAction (LightEffect& effect, DraftPainter& painter, juce::int32 draftGeneration,
                          juce::Array<LightPixel> pixelsBefore, juce::Array<LightPixel> pixelsAfter);

    bool perform() override;
    bool undo() override;

private:
    void apply (const juce::Array<LightPixel>& pixels);

    juce::Array<LightPixel> before, after;
};

} // namespace corvane
