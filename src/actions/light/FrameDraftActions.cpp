/*
 * Undoable actions of the light editor. Effect-level actions (frames placed on a light track,
 * pinned end, palette, press origin, relative-to-press, side-button linking) apply a stored value,
 * then mark the effect changed and broadcast lightEffectChanged. Draft actions reach the
 * DraftPainter through a weak reference and act only while the painter exists and still holds the
 * draft generation they were made for; otherwise they do nothing but still report success. Frame
 * placement moves ownership of the frame and its clip between the action's held pointers and the
 * effect and track on each perform and undo.
 */
#include "actions/light/FrameDraftActions.h"

#include "model/ProjectContext.h"
#include "model/SongPalette.h"

namespace corvane
{

namespace
{
    // Every effect-level edit ends here, so the change mark and broadcast come after the value is
    // set.
    void finishEffectEdit (LightEffect& effect, ProjectContext& project)
    {
        effect.markChanged();
        project.broadcastChange (ProjectChangeKind::lightEffectChanged);
    }
} // namespace

//==============================================================================
LightFrameActionBase::LightFrameActionBase (std::unique_ptr<LightFrame> frame, LightTrack& t, double startTime,
                                            double lengthSeconds, LightEffect& e, ProjectContext& p)
    : LightEffectAction (e, AppMode::lights), project (&p), track (&t), start (startTime), length (lengthSeconds),
      heldFrame (std::move (frame))
{
}

LightFrameActionBase::~LightFrameActionBase() = default;

void LightFrameActionBase::getUndoFocus (UndoFocusRequest& request, bool isUndo) const
{
    LightEffectAction::getUndoFocus (request, isUndo);
    // The base focus comes first, then the track and the frame's time range are added.
    request.trackIndex = track->index;
    request.widenTimeRange (start, start + length);
}

void LightFrameActionBase::placeFrame()
{
    // Moved out so the held pointer is empty while the effect owns the frame.
    auto frame = std::move (heldFrame);

    // The first perform names the frame by the count it joins; a redo keeps that name.
    insertedFrame = firstPerform ? effect->addNewFrame (std::move (frame)) : effect->addFrame (std::move (frame));

    // Without an inserted frame no clip is placed and firstPerform stays set.
    if (insertedFrame == nullptr)
        return;

    // The first perform creates the clip; later performs put back the very clip undo removed, at
    // the same start.
    placedPlacement = firstPerform ? track->createClip (insertedFrame, start, length)
                                   : track->addClip (std::move (heldPlacement), start);
    firstPerform = false;
}

void LightFrameActionBase::unplaceFrame()
{
    if (placedPlacement != nullptr)
    {
        // The clip is removed before its frame, and both are kept so a redo restores the same
        // objects.
        heldPlacement = track->removeClip (placedPlacement);
        placedPlacement = nullptr;
    }

    if (insertedFrame != nullptr)
    {
        heldFrame = effect->removeFrame (insertedFrame);
        insertedFrame = nullptr;
    }
}

//==============================================================================
bool AddLightFrameAction::perform()
{
    placeFrame();
    finishEffectEdit (*effect, *project);
    return true;
}

bool AddLightFrameAction::undo()
{
    unplaceFrame();
    finishEffectEdit (*effect, *project);
    return true;
}

//==============================================================================
ReplaceLightFrameAction::ReplaceLightFrameAction (std::unique_ptr<LightFrame> frame, LightTrack& t, double startTime,
                                                  double lengthSeconds, LightEffect& e, ProjectContext& p,
                                                  LightClip& old)
    : LightFrameActionBase (std::move (frame), t, startTime, lengthSeconds, e, p), oldPlacement (&old)
{
}

ReplaceLightFrameAction::~ReplaceLightFrameAction() = default;

bool ReplaceLightFrameAction::perform()
{
    // On the first perform, and on a redo after undo has set it again, the old clip is taken off
    // the track.
    if (oldPlacement != nullptr)
    {
        auto* oldContent = oldPlacement->placement.content;
        heldOldPlacement = track->removeClip (oldPlacement);
        oldPlacement = nullptr;

        // The old content leaves the effect only when no other placement still uses it, and a
        // sub-effect only when this effect is its parent.
        if (oldContent != nullptr && effect->countPlacementsOf (oldContent) == 0)
        {
            if (auto* frame = dynamic_cast<LightFrame*> (oldContent))
                heldOldFrame = effect->removeFrame (frame);
            else if (auto* sub = dynamic_cast<LightEffect*> (oldContent); sub != nullptr && sub->parent == effect)
                heldOldSubEffect = effect->removeSubEffect (sub);
        }
    }

    placeFrame();
    finishEffectEdit (*effect, *project);
    return true;
}

bool ReplaceLightFrameAction::undo()
{
    // Undo runs in reverse order: the new frame and clip go first, then the old content, then the
    // old clip.
    unplaceFrame();

    if (heldOldFrame != nullptr)
        effect->addFrame (std::move (heldOldFrame));

    if (heldOldSubEffect != nullptr)
        effect->addSubEffect (std::move (heldOldSubEffect));

    if (heldOldPlacement != nullptr)
        oldPlacement = track->addClip (std::move (heldOldPlacement), start);

    finishEffectEdit (*effect, *project);
    return true;
}

//==============================================================================
SetEffectEndAction::SetEffectEndAction (LightEffect& e, ProjectContext& p, std::optional<double> before,
                                        std::optional<double> after)
    : LightEffectAction (e, AppMode::lights), project (&p), oldEnd (before), newEnd (after)
{
}

bool SetEffectEndAction::perform() { apply (newEnd); return true; }
bool SetEffectEndAction::undo()    { apply (oldEnd); return true; }

void SetEffectEndAction::apply (std::optional<double> end)
{
    effect->setPinnedEnd (end);
    finishEffectEdit (*effect, *project);
}

bool setEffectEnd (ProjectContext& project, LightEffect& effect, double time)
{
    // No step when the pinned end already equals the time.
    if (effect.pinnedEnd.has_value() && *effect.pinnedEnd == time)
        return false;

    // The before side is the current optional end, which may be empty.
    return project.undoHistory.perform (std::make_unique<SetEffectEndAction> (effect, project, effect.pinnedEnd, time),
                                        "Set Effect End");
}

bool resetEffectEnd (ProjectContext& project, LightEffect& effect)
{
    // No step when no end is pinned.
    if (! effect.pinnedEnd.has_value())
        return false;

    return project.undoHistory.perform (std::make_unique<SetEffectEndAction> (effect, project, effect.pinnedEnd,
                                                                              std::nullopt),
                                        "Reset Effect End");
}

//==============================================================================
SetLightPaletteAction::SetLightPaletteAction (LightEffect& e, ProjectContext& p, juce::Array<PaletteSlot> paletteBefore,
                                              juce::Array<PaletteSlot> paletteAfter)
    : LightEffectAction (e, AppMode::lights), project (&p), before (std::move (paletteBefore)),
      after (std::move (paletteAfter))
{
}

bool SetLightPaletteAction::perform() { apply (after);  return true; }
bool SetLightPaletteAction::undo()    { apply (before); return true; }

void SetLightPaletteAction::apply (const juce::Array<PaletteSlot>& palette)
{
    // The whole palette is replaced, then its slots renumbered and the song's colour copies
    // updated.
    effect->palette = palette;
    effect->renumberPaletteSlots();
    updateSongColourCopies (*project, false);
    finishEffectEdit (*effect, *project);
}

//==============================================================================
SetPressOriginAction::SetPressOriginAction (LightEffect& e, ProjectContext& p, PadOrigin before, PadOrigin after)
    : LightEffectAction (e, AppMode::lights), project (&p), oldOrigin (before), newOrigin (after)
{
}

bool SetPressOriginAction::perform() { apply (newOrigin); return true; }
bool SetPressOriginAction::undo()    { apply (oldOrigin); return true; }

void SetPressOriginAction::apply (PadOrigin origin)
{
    effect->setPressOrigin (origin.x, origin.y);
    finishEffectEdit (*effect, *project);
}

//==============================================================================
SetRelativeToPressAction::SetRelativeToPressAction (LightEffect& e, ProjectContext& p, bool newValue)
    : LightEffectAction (e, AppMode::lights), project (&p), value (newValue), oldValue (e.relativeToPress)
{
}

// The old value was read from the effect in the constructor, so the action must be built before
// the effect changes.
bool SetRelativeToPressAction::perform() { apply (value);    return true; }
bool SetRelativeToPressAction::undo()    { apply (oldValue); return true; }

void SetRelativeToPressAction::apply (bool state)
{
    effect->relativeToPress = state;
    finishEffectEdit (*effect, *project);
}

//==============================================================================
SetSideButtonsLinkedAction::SetSideButtonsLinkedAction (LightEffect& e, ProjectContext& p, bool newValue)
    : LightEffectAction (e, AppMode::lights), project (&p), value (newValue), oldValue (e.sideButtonsLinked)
{
}

// As above, oldValue is the effect's setting when the action was built.
bool SetSideButtonsLinkedAction::perform() { apply (value);    return true; }
bool SetSideButtonsLinkedAction::undo()    { apply (oldValue); return true; }

void SetSideButtonsLinkedAction::apply (bool state)
{
    effect->sideButtonsLinked = state;
    finishEffectEdit (*effect, *project);
}

//==============================================================================
LoadDraftAction::LoadDraftAction (LightEffect& e, DraftPainter& p, std::unique_ptr<LightFrame> before,
                                  std::unique_ptr<LightFrame> toLoad, juce::int32 genBefore, juce::int32 genAfter)
    : LightEffectAction (e, AppMode::lights), painter (&p), draftBefore (std::move (before)),
      frameToLoad (std::move (toLoad)), generationBefore (genBefore), generationAfter (genAfter)
{
}

LoadDraftAction::~LoadDraftAction() = default;

bool LoadDraftAction::perform() { apply (frameToLoad.get(), generationAfter);  return true; }
bool LoadDraftAction::undo()    { apply (draftBefore.get(), generationBefore); return true; }

void LoadDraftAction::apply (const LightFrame* frame, juce::int32 generation)
{
    auto* page = painter.get();

    // Loads only while the painter exists, still edits this effect and the frame is present.
    if (page == nullptr || page->getEffect() != effect || frame == nullptr)
        return;

    // A duplicate is installed so the action keeps its own copy for the next redo or undo.
    page->replaceDraft (frame->duplicate(), generation);
}

//==============================================================================
DraftAction::DraftAction (LightEffect& e, DraftPainter& p, juce::int32 generation)
    : LightEffectAction (e, AppMode::lights), painter (&p), draftGeneration (generation)
{
}

LightFrame* DraftAction::getDraft() const
{
    auto* page = painter.get();
    // Null when the painter is gone or its draft generation has moved on since the action was
    // made.
    return page != nullptr && page->getDraftGeneration() == draftGeneration ? page->getDraft() : nullptr;
}

void DraftAction::refreshDisplay() const
{
    if (auto* page = painter.get())
        page->refreshPixels();
}

//==============================================================================
NudgeDraftAction::NudgeDraftAction (LightEffect& e, DraftPainter& p, juce::int32 generation, int x, int y)
    : DraftAction (e, p, generation), dx (x), dy (y)
{
}

// Undo applies the opposite offset, which restores every moved pixel exactly.
bool NudgeDraftAction::perform() { moveBy (dx, dy);   return true; }
bool NudgeDraftAction::undo()    { moveBy (-dx, -dy); return true; }

void NudgeDraftAction::moveBy (int x, int y)
{
    auto* draft = getDraft();

    if (draft == nullptr)
        return;

    // No clipping: a pixel nudged off the layout comes back with the opposite nudge.
    if (x != 0 || y != 0)
    {
        for (auto& pixel : draft->pixels)
        {
            // Side-button pixels (onBorder) stay where they are.
            if (! pixel.onBorder)
            {
                pixel.x += x;
                pixel.y += y;
            }
        }
    }

    refreshDisplay();
}

//==============================================================================
PaintStrokeAction::PaintStrokeAction (LightEffect& e, DraftPainter& p, juce::int32 generation,
                                      std::vector<DraftPixelChange> strokeChanges)
    : DraftAction (e, p, generation), changes (std::move (strokeChanges))
{
}

bool PaintStrokeAction::perform() { apply (true);  return true; }
bool PaintStrokeAction::undo()    { apply (false); return true; }

void PaintStrokeAction::apply (bool afterSide)
{
    auto* draft = getDraft();

    if (draft == nullptr)
        return;

    for (const auto& change : changes)
    {
        // Each change names one pixel; a side with no pixel removes it, otherwise the slot is set,
        // with onBorder passed through for side buttons.
        const auto& side = afterSide ? change.after : change.before;

        if (side.present)
            draft->setPixel (change.x, change.y, side.slotId, change.onBorder);
        else
            draft->removePixel (change.x, change.y, change.onBorder);
    }

    refreshDisplay();
}

//==============================================================================
SetDraftPixelsAction::SetDraftPixelsAction (LightEffect& e, DraftPainter& p, juce::int32 generation,
                                            juce::Array<LightPixel> pixelsBefore, juce::Array<LightPixel> pixelsAfter)
    : DraftAction (e, p, generation), before (std::move (pixelsBefore)), after (std::move (pixelsAfter))
{
}

bool SetDraftPixelsAction::perform() { apply (after);  return true; }
bool SetDraftPixelsAction::undo()    { apply (before); return true; }

void SetDraftPixelsAction::apply (const juce::Array<LightPixel>& pixels)
{
    auto* draft = getDraft();

    if (draft == nullptr)
        return;

    // The whole pixel list is replaced at once rather than pixel by pixel.
    draft->setPixels (pixels);
    refreshDisplay();
}

} // namespace corvane
