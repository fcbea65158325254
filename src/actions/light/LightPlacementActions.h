#pragma once
#include "actions/light/LightEffectAction.h"
#include "actions/light/LightPlacementDrag.h"
#include "model/LightParameters.h"
#include "model/PaletteSlot.h"

#include <memory>
#include <vector>

namespace corvane
{
class LightClip;
class LightClipContent;
class LightEffect;
class LightFrame;
class LightTrack;
class ProjectContext;

/** An edit of one light track's row: undo and redo also bring that row into view. */
class LightTrackRowAction : public LightEffectAction
{
public:
    LightTrackRowAction (LightTrack& row, LightEffect& editedEffect, AppMode modeMadeIn) noexcept
        : LightEffectAction (editedEffect, modeMadeIn), rowTrack (&row) {}

    /** The mode, the edited effect's id and the row's current index. */
    void getUndoFocus (UndoFocusRequest& request, bool isUndo) const override;

    LightTrack& getRowTrack() const noexcept { return *rowTrack; }

protected:
    LightTrack* rowTrack;
};

/** A placement that an edit takes off a track and puts back. At most one of placed and held
    is set: the track owns the placement while it is on it, the entry while it is off. */
struct LightClipEntry
{
    LightTrack* track = nullptr;
    double start = 0.0;
    LightClip* placed = nullptr;
    std::unique_ptr<LightClip> held;

    /** Takes the placement off its track; one no longer on the track is left alone. */
    void takeOff();
    /** Puts the held placement back at its recorded start, at the end of the track's list. */
    void putBack();
};

struct LightClipMove
{
    LightClip* clip = nullptr;
    LightTrack* fromTrack = nullptr;
    double fromStart = 0.0;
    LightTrack* toTrack = nullptr;
    double toStart = 0.0;
};

/** A sub-effect that a drop copied into the edited effect. */
struct CreatedSubEffect
{
    juce::Uuid sourceId { juce::Uuid::null() };
    LightEffect* effect = nullptr;      // while attached
    std::unique_ptr<LightEffect> held;  // while detached
};

struct LightClipGeometry
{
    LightClip* clip = nullptr;
    double start = 0.0;
    double length = 0.0;
};

struct LightParameterChange
{
    LightClip* clip = nullptr;
    LightTrack* track = nullptr;
    LightParameters before;
    LightParameters after;
};

struct LightContentChange
{
    LightClip* clip = nullptr;
    LightClipContent* contentBefore = nullptr;
    LightParameters parametersBefore;
};

/** Places dropped or pasted light content: moves placements, adds copies and effects, and
    takes off whole every placement the new ones overlap. */
class LightDropAction : public LightEffectAction
{
public:
    LightDropAction (std::vector<LightDraggedItem> itemsToPlace, double time, int trackIndex,
                     LightEffect& editedEffect, ProjectContext& project, AppMode mode);
    ~LightDropAction() override;

    bool perform() override;
    bool undo() override;
    void getUndoFocus (UndoFocusRequest& request, bool isUndo) const override;

    const std::vector<LightClipEntry>& getAddedClips() const noexcept { return addedClips; }

private:
    void performFirstTime();
    LightTrack* targetTrackFor (const LightDraggedItem& item) const;
    LightClipContent* resolveCopiedContent (const CopiedLightPlacement& copied);

    std::vector<LightDraggedItem> items;
    ProjectContext* project;
    double time;
    int trackIndex;
    std::vector<LightClipEntry> removedClips;
    std::vector<LightClipMove> movedClips;
    std::vector<LightClipEntry> addedClips;
    std::vector<CreatedSubEffect> createdSubEffects;
    bool performedOnce = false;
};

/** Deletes placements, and with them the private frames and sub-effects nothing shows any more. */
class RemoveLightClipsAction : public LightEffectAction
{
public:
    RemoveLightClipsAction (std::vector<LightClipEntry> entriesToRemove, LightEffect& editedEffect,
                            ProjectContext& project, AppMode mode);
    ~RemoveLightClipsAction() override;

    bool perform() override;
    bool undo() override;
    void getUndoFocus (UndoFocusRequest& request, bool isUndo) const override;

private:
    std::vector<LightClipEntry> entries;
    ProjectContext* project;
    std::vector<std::unique_ptr<LightFrame>> removedFrames;
    std::vector<std::unique_ptr<LightEffect>> removedSubEffects;
    double focusStart = 0.0;
    double focusEnd = 0.0;
    int focusTrack = 0;
};

/** Entries in the order of the pairs; pairs without a clip are left out. */
std::unique_ptr<RemoveLightClipsAction> makeRemoveLightClipsAction (const LightPlacementPairs& pairs,
                                                                    LightEffect& editedEffect,
                                                                    ProjectContext& project, AppMode mode);

/** Points placements at other content; their bindings, which named the old content's palette,
    are dropped. */
class ReplaceLightClipContentAction : public LightTrackRowAction
{
public:
    ReplaceLightClipContentAction (std::vector<LightContentChange> changes, LightEffect& newContent,
                                   LightTrack& row, LightEffect& editedEffect, ProjectContext& project,
                                   AppMode mode);
    ~ReplaceLightClipContentAction() override;

    bool perform() override;
    bool undo() override;
    void getUndoFocus (UndoFocusRequest& request, bool isUndo) const override;

private:
    std::vector<LightContentChange> entries;
    LightEffect* newContent;
    std::vector<std::unique_ptr<LightEffect>> removedSubEffects;
    ProjectContext* project;
};

/** Records a finished stretch drag: the drag already applied the geometry and took off the
    overlapped placements. */
class LightStretchAction : public LightEffectAction
{
public:
    LightStretchAction (std::vector<LightClipGeometry> geometryBefore, std::vector<LightClipGeometry> geometryAfter,
                        std::vector<LightClipEntry> overlappedClips, LightEffect& editedEffect,
                        ProjectContext& project, int focusTrackIndex, AppMode mode);
    ~LightStretchAction() override;

    static constexpr double minLength = 0.001;

    bool perform() override;
    bool undo() override;
    void getUndoFocus (UndoFocusRequest& request, bool isUndo) const override;

private:
    static void apply (const std::vector<LightClipGeometry>& geometry);

    std::vector<LightClipGeometry> before, after;
    std::vector<LightClipEntry> removedClips;
    ProjectContext* project;
    int focusTrack;
    bool performedOnce = false;
};

class SetLightParametersAction : public LightTrackRowAction
{
public:
    SetLightParametersAction (std::vector<LightParameterChange> parameterChanges, LightTrack& row,
                              LightEffect& editedEffect, ProjectContext& project, AppMode mode);

    bool perform() override;
    bool undo() override;
    void getUndoFocus (UndoFocusRequest& request, bool isUndo) const override;

private:
    std::vector<LightParameterChange> changes;
    ProjectContext* project;
};

/** Appends the slots of a placed effect's palette to the edited effect's and binds the
    placements' slots to them. */
class CopyLightPaletteAction : public LightTrackRowAction
{
public:
    CopyLightPaletteAction (juce::Array<PaletteSlot> paletteBefore, juce::Array<PaletteSlot> paletteAfter,
                            std::vector<LightParameterChange> parameterChanges, LightTrack& row,
                            LightEffect& editedEffect, ProjectContext& project, AppMode mode);

    bool perform() override;
    bool undo() override;
    void getUndoFocus (UndoFocusRequest& request, bool isUndo) const override;

private:
    void apply (int side);

    juce::Array<PaletteSlot> palettes[2];
    std::vector<LightParameterChange> changes;
    ProjectContext* project;
};

} // namespace corvane
