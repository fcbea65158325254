#pragma once

#include "actions/light/LightEffectAction.h"
#include "model/LightEffect.h"
#include "model/LightParameters.h"

#include <memory>
#include <utility>
#include <vector>

namespace corvane
{

class LightEffectCollection;
class ProjectContext;

/** Gives placements of shared effects a private copy of their effect, as a sub-effect of the
    edited effect. Several placements of one effect share one copy. */
class DetachIntoCopyAction : public LightEffectAction
{
public:
    DetachIntoCopyAction (std::vector<LightClip*> placements, LightEffect& editedEffect, ProjectContext& project,
                          AppMode mode);
    ~DetachIntoCopyAction() override;

    bool perform() override;
    bool undo() override;
    void getUndoFocus (UndoFocusRequest& request, bool isUndo) const override;

    /** False when no given placement shows an effect that can be detached. */
    bool hasCopies() const noexcept { return ! copies.empty(); }

private:
    struct Copy
    {
        LightEffect* source = nullptr;
        std::unique_ptr<LightEffect> heldCopy; // non-null while the copy is not a sub-effect
        LightEffect* insertedCopy = nullptr;   // non-null while it is
        std::vector<LightClip*> placements;
    };

    LightEffect* editedEffect;
    ProjectContext* project;
    std::vector<Copy> copies;
};

/** Creates an empty sub-effect bound to the edited effect's palette and places it on a track. */
class AddSubEffectAction : public LightEffectAction
{
public:
    AddSubEffectAction (LightTrack& track, double start, double length, LightEffect& editedEffect,
                        ProjectContext& project, AppMode mode);
    ~AddSubEffectAction() override;

    bool perform() override;
    bool undo() override;
    void getUndoFocus (UndoFocusRequest& request, bool isUndo) const override;

    /** Null while undone. */
    LightEffect* getSubEffect() const noexcept { return insertedSubEffect; }
    /** Null before the first perform and while undone. */
    LightClip* getPlacement() const noexcept { return placedPlacement; }

private:
    LightEffect* editedEffect;
    ProjectContext* project;
    LightTrack* track;
    double start, length;
    std::unique_ptr<LightEffect> heldSubEffect;
    LightEffect* insertedSubEffect = nullptr;
    std::unique_ptr<LightClip> heldPlacement;
    LightClip* placedPlacement = nullptr;
    bool firstPerform = true;
};

using LightSelectionPairs = std::vector<std::pair<LightClip*, LightTrack*>>;

/** The effect that "New Effect From Selection" adds: the selected placements of the edited
    effect moved to time 0 on as many tracks as they came from, with the palette they use.
    Null when no pair belongs to the edited effect. */
std::unique_ptr<LightEffect> buildEffectFromSelection (LightSelectionPairs selection, LightEffect& editedEffect,
                                                       ProjectContext& project);

/** A new effect for use as a sub-effect: one track, the parent's palette and side-button link,
    pinned to the length when it is positive. */
std::unique_ptr<LightEffect> createEmptySubEffect (const LightEffect& parent, double length);

/** Default parameters binding every slot of the sub-effect not listed in unmatched to the
    parent's slot of the same id. */
LightParameters makeSubEffectBindings (const LightEffect& subEffect, const juce::Array<juce::Uuid>& unmatchedSlotIds);

/** A deep copy: fresh ids for the effect and its sub-effects, no tags. Its own frames and
    sub-effects are copied; placed song effects stay shared when the collection holds them, and
    anything else becomes a reference by id. */
std::unique_ptr<LightEffect> copyEffectWithFreshIds (const LightEffect& effect, ProjectContext& project);

/** Bakes a placement's bindings into the effect's own palette. */
void applyBindingsToPalette (LightEffect& effect, const juce::Array<LightBinding>& bindings, const LightEffect& parent);

/** The colour effect as it runs from fraction from to fraction to of its run, stretched over a
    whole run. Only effects that span the effect change. */
ColourEffect cropToRun (const ColourEffect& effect, double from, double to);

bool hasDefaultParameters (const LightClip& clip) noexcept;

/** The clip shows a sub-effect of that effect. */
bool showsSubEffectOf (const LightClip& clip, const LightEffect& effect) noexcept;

/** The track's name differs from the default name of its index. */
bool hasCustomName (const TrackBase& track);

} // namespace corvane
