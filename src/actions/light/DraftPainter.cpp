#include "actions/light/DraftPainter.h"

#include "actions/light/FrameDraftActions.h"
#include "actions/light/LightTrackActions.h"
#include "model/ProjectContext.h"

namespace corvane
{

namespace
{
    constexpr double defaultFrameLength = 0.2;
    constexpr double minGap = 0.001;

    std::unique_ptr<LightFrame> makeEmptyDraft()
    {
        return std::make_unique<LightFrame> ("Frame");
    }

    /** The placement covering the time, else the one that ends last at or before it. */
    LightClip* findPlacementForLength (const LightTrack& track, double time)
    {
        if (auto* covering = track.findClipAt (time))
            return covering;

        LightClip* latest = nullptr;

        for (auto* clip : track.clips)
            if (clip->getEnd() <= time && (latest == nullptr || clip->getEnd() > latest->getEnd()))
                latest = clip;

        return latest;
    }
} // namespace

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
    ++loadCounter;
    replaceDraft (makeEmptyDraft(), loadCounter);
}

std::unique_ptr<LightFrame> DraftPainter::takeDraftAsFrame()
{
    auto replacement = draft->duplicate();
    auto taken = std::move (draft);
    replaceDraft (std::move (replacement), draftGeneration);
    return taken;
}

DraftPainter::AddedFrame DraftPainter::addFrame (int selectedTrackIndex, double cursorTime)
{
    if (effect == nullptr)
        return {};

    auto& history = project->undoHistory;
    history.beginNewTransaction ("Add Frame");

    if (effect->tracks.getNumTracks() == 0)
        history.perform (std::make_unique<AddLightTrackAction> (*effect, *project, AppMode::lights), {});

    auto* track = effect->tracks.getTrack (selectedTrackIndex >= 0 ? selectedTrackIndex : 0);

    if (track == nullptr)
        track = effect->tracks.getTrack (0);

    if (track == nullptr)
        return {};

    auto start = selectedTrackIndex >= 0 ? juce::jmax (0.0, cursorTime) : 0.0;
    auto length = defaultFrameLength;

    if (auto* model = findPlacementForLength (*track, start);
        model != nullptr && dynamic_cast<LightFrame*> (model->placement.content) != nullptr)
        length = model->getLength();

    // Into the first gap at or after the cursor: past every placement that covers the start,
    // and no longer than the room before the next one.
    for (int guard = 0; guard <= track->clips.size() * 2 + 1; ++guard)
    {
        if (auto* covering = track->findClipAt (start))
        {
            start = covering->getEnd();
            continue;
        }

        LightClip* next = nullptr;

        for (auto* clip : track->clips)
            if (clip->start > start && clip->start < start + length && (next == nullptr || clip->start < next->start))
                next = clip;

        if (next == nullptr)
            break;

        if (next->start - start >= minGap)
        {
            length = next->start - start;
            break;
        }

        start = next->getEnd();
    }

    auto action = std::make_unique<AddLightFrameAction> (takeDraftAsFrame(), *track, start, length, *effect, *project);
    auto* raw = action.get();

    if (! history.perform (std::move (action), {}))
        return {};

    return { raw->getPlacement(), track, start + length };
}

bool DraftPainter::replaceFrame (int selectedTrackIndex, double cursorTime)
{
    if (effect == nullptr)
        return false;

    auto* track = effect->tracks.getTrack (selectedTrackIndex);
    auto* old = track != nullptr ? track->findClipAt (cursorTime) : nullptr;

    if (old == nullptr || dynamic_cast<LightFrame*> (old->placement.content) == nullptr)
        return false;

    return project->undoHistory.perform (std::make_unique<ReplaceLightFrameAction> (takeDraftAsFrame(), *track, old->start,
                                                                                    old->getLength(), *effect, *project,
                                                                                    *old),
                                         "Replace Frame");
}

bool DraftPainter::loadFrame (const LightFrame& frame)
{
    if (effect == nullptr || (draft->pixels == frame.pixels && draft->name == frame.name))
        return false;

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

    return project->undoHistory.perform (std::make_unique<SetLightPaletteAction> (*effect, *project,
                                                                                  std::move (paletteBefore),
                                                                                  effect->palette),
                                         "Change Palette");
}

bool DraftPainter::setOrigin (int x, int y)
{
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
