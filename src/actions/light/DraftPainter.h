#pragma once

#include "model/LightEffect.h"
#include "model/LightFrame.h"

#include <memory>
#include <optional>
#include <vector>

namespace corvane
{

class LightClip;
class LightTrack;
class ProjectContext;

/** One pixel touched by a paint stroke, with its state before and after the stroke. */
struct DraftPixelChange
{
    struct State
    {
        bool present = false;
        juce::Uuid slotId { juce::Uuid::null() };
    };

    juce::int32 x = 0;
    juce::int32 y = 0;
    bool onBorder = false;
    State before, after;
};

/** The view that shows the draft: the painter's pad display. */
class DraftDisplay
{
public:
    virtual ~DraftDisplay() = default;

    /** Points the display at another draft (null = none). */
    virtual void showDraft (LightFrame* draft) = 0;

    /** Recolours the pads from the draft and the edited effect's palette. */
    virtual void refreshPixels() = 0;
};

/** The frame painter's state and operations: the effect it edits, the draft frame being painted
    (not part of the project) and the draft generation that keeps actions made on an earlier
    draft from touching a later one. The painter page owns one; draft actions reach it through a
    weak reference, so they find nothing once the page is gone. */
class DraftPainter
{
public:
    explicit DraftPainter (ProjectContext& project);
    virtual ~DraftPainter();

    LightEffect* getEffect() const noexcept { return effect; }
    LightFrame* getDraft() const noexcept { return draft.get(); }
    juce::int32 getDraftGeneration() const noexcept { return draftGeneration; }
    juce::int32 getLoadCounter() const noexcept { return loadCounter; }

    void setDisplay (DraftDisplay* newDisplay);
    void refreshPixels();

    /** Replaces the draft (the display stops showing the old one first) and its generation. */
    void replaceDraft (std::unique_ptr<LightFrame> newDraft, juce::int32 generation);

    /** Moving to another effect: a new empty draft on a new generation; no undo step. */
    void setEditedEffect (LightEffect* newEffect);

    /** Hands over the draft itself and keeps a copy (same name and pixels, fresh id) as the draft. */
    std::unique_ptr<LightFrame> takeDraftAsFrame();

    /** "Load Frame": the draft becomes a copy of the frame, on a new generation. */
    bool loadFrame (const LightFrame& frame);

    /** "Nudge Frame": moves the grid pixels; side-button pixels stay. */
    bool nudgeFrame (int dx, int dy);

    /** "Clear Frame". */
    bool clearFrame();

    /** "Turn Frame": the draft's pixels as the page's transform turned or mirrored them. */
    bool turnFrame (juce::Array<LightPixel> transformedPixels);

    /** "Paint": one finished stroke, already drawn into the draft by the display. */
    bool paintStroke (std::vector<DraftPixelChange> changes);

    /** "Change Palette": the palette strip edited the effect's palette in place; before is how it was. */
    bool changePalette (juce::Array<PaletteSlot> paletteBefore);

    /** "Set Origin", "Relative To Press", "Link Side Buttons". */
    bool setOrigin (int x, int y);
    bool setRelativeToPress (bool value);
    bool setSideButtonsLinked (bool value);

private:
    bool setDraftPixels (juce::Array<LightPixel> pixels, const juce::String& stepName);

    ProjectContext* project;
    LightEffect* effect = nullptr;
    std::unique_ptr<LightFrame> draft;
    juce::int32 draftGeneration = 0;
    juce::int32 loadCounter = 0;
    DraftDisplay* display = nullptr;

    JUCE_DECLARE_WEAK_REFERENCEABLE (DraftPainter)
    JUCE_DECLARE_NON_COPYABLE (DraftPainter)
};

} // namespace corvane
