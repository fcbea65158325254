/*
 * Holds the frame painter's draft frame and turns each painter edit into an undoable action
 * performed through the project's undo history. Draft actions carry the current draftGeneration,
 * so an action recorded against one draft leaves later drafts alone; loadCounter supplies new
 * generations on effect switches and frame loads. The display, when set, is detached from the old
 * draft before each replacement and then pointed at the new one. The edit methods return false
 * without recording a step when no effect is being edited or the change would leave things as they
 * are.
 */
#include "actions/light/DraftPainter.h"

#include "actions/light/FrameDraftActions.h"
#include "model/ProjectContext.h"

namespace corvane
{

namespace
{
    std::unique_ptr<LightFrame> makeEmptyDraft()
    {
        return std::make_unique<LightFrame> ("Frame");
    }
} // namespace

// An empty draft exists from construction, at generation 0, so the draft-> reads below have a
// frame.
DraftPainter::DraftPainter (ProjectContext& p) : project (&p), draft (makeEmptyDraft())
{
}

DraftPainter::~DraftPainter() = default;

void DraftPainter::setDisplay (DraftDisplay* newDisplay)
{
    display = newDisplay;

    if (display != nullptr)
    {
        display->showDraft (draft.get());
        display->refreshPixels();
    }
}

void DraftPainter::refreshPixels()
{
    if (display != nullptr)
        display->refreshPixels();
}

void DraftPainter::replaceDraft (std::unique_ptr<LightFrame> newDraft, juce::int32 generation)
{
    if (display != nullptr)
    {
        // Detached before the move destroys the old draft, so the display never points at a freed
        // frame.
        display->showDraft (nullptr);
        display->refreshPixels();
    }

    draft = std::move (newDraft);
    draftGeneration = generation;

    if (display != nullptr)
    {
        display->showDraft (draft.get());
        display->refreshPixels();
    }
}

void DraftPainter::setEditedEffect (LightEffect* newEffect)
{
    if (newEffect == effect)
        return;

    effect = newEffect;
    // A new generation makes pending draft actions of the previous effect find no draft.
    ++loadCounter;
    replaceDraft (makeEmptyDraft(), loadCounter);
}

std::unique_ptr<LightFrame> DraftPainter::takeDraftAsFrame()
{
    // The copy keeps the current generation, so earlier draft steps still apply to it.
    auto replacement = draft->duplicate();
    auto taken = std::move (draft);
    replaceDraft (std::move (replacement), draftGeneration);
    return taken;
}

bool DraftPainter::loadFrame (const LightFrame& frame)
{
    // Returns false when the draft already matches the frame by pixels and name.
    if (effect == nullptr || (draft->pixels == frame.pixels && draft->name == frame.name))
        return false;

    // The counter is bumped now; LoadDraftAction installs the frame under this generation, and
    // undo restores the old generation, so steps made on the earlier draft work again after undo.
    const auto generationAfter = ++loadCounter;
    return project->undoHistory.perform (std::make_unique<LoadDraftAction> (*effect, *this, draft->duplicate(),
                                                                            frame.duplicate(), draftGeneration,
                                                                            generationAfter),
                                         "Load Frame");
}

bool DraftPainter::nudgeFrame (int dx, int dy)
{
    if (effect == nullptr)
        return false;

    return project->undoHistory.perform (std::make_unique<NudgeDraftAction> (*effect, *this, draftGeneration, dx, dy),
                                         "Nudge Frame");
}

bool DraftPainter::clearFrame()
{
    // An empty pixel array; no step when the draft is already empty.
    return setDraftPixels ({}, "Clear Frame");
}

bool DraftPainter::turnFrame (juce::Array<LightPixel> transformedPixels)
{
    return setDraftPixels (std::move (transformedPixels), "Turn Frame");
}

bool DraftPainter::setDraftPixels (juce::Array<LightPixel> pixels, const juce::String& stepName)
{
    if (effect == nullptr || pixels == draft->pixels)
        return false;

    // The action's before side is the draft's current pixels.
    return project->undoHistory.perform (std::make_unique<SetDraftPixelsAction> (*effect, *this, draftGeneration,
                                                                                 draft->pixels, std::move (pixels)),
                                         stepName);
}

bool DraftPainter::paintStroke (std::vector<DraftPixelChange> changes)
{
    if (effect == nullptr || changes.empty())
        return false;

    return project->undoHistory.perform (std::make_unique<PaintStrokeAction> (*effect, *this, draftGeneration,
                                                                              std::move (changes)),
                                         "Paint");
}

bool DraftPainter::changePalette (juce::Array<PaletteSlot> paletteBefore)
{
    if (effect == nullptr)
        return false;

    // The palette strip has already edited the palette, so the effect's current palette is the
    // after side and the caller must capture the before before editing.
    return project->undoHistory.perform (std::make_unique<SetLightPaletteAction> (*effect, *project,
                                                                                  std::move (paletteBefore),
                                                                                  effect->palette),
                                         "Change Palette");
}

bool DraftPainter::setOrigin (int x, int y)
{
    // Clamping to 1..8 applies only to the no-op test; the action gets the raw x and y. With the
    // origin at (8, 8), setOrigin (9, 8) returns false.
    if (effect == nullptr
        || (juce::jlimit (1, 8, x) == effect->pressOriginX && juce::jlimit (1, 8, y) == effect->pressOriginY))
        return false;

    return project->undoHistory.perform (std::make_unique<SetPressOriginAction> (*effect, *project,
                                                                                 PadOrigin { effect->pressOriginX,
                                                                                             effect->pressOriginY },
                                                                                 PadOrigin { x, y }),
                                         "Set Origin");
}

bool DraftPainter::setRelativeToPress (bool value)
{
    if (effect == nullptr || effect->relativeToPress == value)
        return false;

    return project->undoHistory.perform (std::make_unique<SetRelativeToPressAction> (*effect, *project, value),
                                         "Relative To Press");
}

bool DraftPainter::setSideButtonsLinked (bool value)
{
    if (effect == nullptr || effect->sideButtonsLinked == value)
        return false;

    return project->undoHistory.perform (std::make_unique<SetSideButtonsLinkedAction> (*effect, *project, value),
                                         "Link Side Buttons");
}

} // namespace corvane
