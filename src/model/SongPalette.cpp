/*
 * Keeps the song colour list and everything that follows it in step. ProjectSongPalette reads and
 * edits the list in the project's light effect collection. Adding and deleting copy the list into
 * before and after arrays and hand a SetSongPaletteAction to the undo history. A live change
 * writes the list directly and snapshots it at the first edit, so the next commit records the
 * whole drag as one action. Each live edit and each action's perform and undo call
 * updateSongColourCopies, which copies every song colour into the palette slots of each effect and
 * into the song-colour bindings of light clips and of sound clips' lights.
 */
#include "model/SongPalette.h"

#include "model/Clip.h"
#include "model/LightEffect.h"
#include "model/LightEffectCollection.h"
#include "model/ModelIds.h"
#include "model/ProjectContext.h"

namespace corvane
{
namespace
{

// Linear search by slot id; the returned pointer points into the list and is valid only while that
// list is unchanged.
const PaletteSlot* findInList (const juce::Array<PaletteSlot>& list, const juce::Uuid& id)
{
    if (id.isNull())
        return nullptr;

    for (const auto& slot : list)
        if (slot.slotId == id)
            return &slot;

    return nullptr;
}

// Only bindings set to use a song colour count, so a stale id left on an unlinked binding is
// ignored.
int countBindingsUsing (const LightParameters& parameters, const juce::Uuid& id)
{
    int count = 0;

    for (const auto& binding : parameters.bindings)
        if (binding.usesSongColour() && binding.songColour == id)
            ++count;

    return count;
}

class ProjectSongPalette : public SongPaletteAccess
{
public:
    ProjectSongPalette (ProjectContext& p, AppMode m) : project (&p), mode (m) {}

    ~ProjectSongPalette() override
    {
        // A live edit must not stay outside the history when the editor goes away.
        commitSongColourChange();
    }

    juce::Array<PaletteSlot> getSongColours() const override
    {
        // Returns a copy, so edits to the result never reach the model until passed to
        // setSongColours.
        return project->lightEffects.songColours;
    }

    std::optional<PaletteSlot> findSongColour (const juce::Uuid& id) const override
    {
        if (auto* slot = findInList (project->lightEffects.songColours, id))
            return *slot;

        return std::nullopt;
    }

    int countSongColourUses (const juce::Uuid& id) const override
    {
        if (id.isNull())
            return 0;

        int count = 0;

        // Counts every appearance: one effect with two slots following the colour adds 2.
        project->lightEffects.forEachEffect ([&] (LightEffect& effect)
        {
            for (const auto& slot : effect.palette)
                if (slot.songColour == id)
                    ++count;

            for (auto* track : effect.tracks.tracks)
                for (auto* clip : track->clips)
                    count += countBindingsUsing (clip->placement.parameters, id);
        });

        for (const auto& [clipId, clip] : project->clipIds.clips)
            if (clip != nullptr)
                count += countBindingsUsing (clip->light.parameters, id);

        return count;
    }

    juce::Uuid addSongColour (const ColourEffect& colour) override
    {
        // Commits a pending drag first, so it becomes its own undo step ahead of this one and its
        // before list is not lost.
        commitSongColourChange();

        PaletteSlot entry;
        // A default-constructed juce::Uuid is a fresh random id; the slot's number stays 0 here.
        entry.slotId = juce::Uuid();
        entry.effect = colour;
        entry.effect.normaliseWithFades();

        auto before = getSongColours();
        auto after = before;
        after.add (entry);

        perform (std::move (before), std::move (after), "Add Song Colour");
        return entry.slotId;
    }

    void deleteSongColour (const juce::Uuid& id) override
    {
        commitSongColourChange();

        auto before = getSongColours();
        auto after = before;
        bool removed = false;

        // Walks backwards so removing index i never shifts entries still to be visited; every slot
        // with the id goes, and an unknown id records no undo step.
        for (int i = after.size(); --i >= 0;)
        {
            if (after.getReference (i).slotId == id)
            {
                after.remove (i);
                removed = true;
            }
        }

        if (removed)
            perform (std::move (before), std::move (after), "Delete Song Colour");
    }

    void changeSongColour (const juce::Uuid& id, const ColourEffect& colour) override
    {
        auto edited = getSongColours();
        bool changed = false;

        // Only slots whose colour really differs count, so re-sending the current value leaves no
        // pending change and no unsaved mark.
        for (auto& slot : edited)
        {
            if (slot.slotId == id && slot.effect != colour)
            {
                slot.effect = colour;
                changed = true;
            }
        }

        if (! changed)
            return;

        // The snapshot is taken before setSongColours below, so it holds the list as it was before
        // the first edit of the drag.
        if (! changePending)
        {
            listBeforeChange = getSongColours();
            changePending = true;

            // Until the commit the model differs from what the history knows about.
            project->undoHistory.markUnsaved();
        }

        project->lightEffects.setSongColours (std::move (edited));
        // False: a live edit copies colours to followers but never unlinks followers of missing
        // colours.
        updateSongColourCopies (*project, false);
    }

    void commitSongColourChange() override
    {
        if (! changePending)
            return;

        // The flag is cleared before recording, so a second commit finds nothing pending; before
        // is the first edit's snapshot, after the current list.
        changePending = false;
        perform (std::move (listBeforeChange), getSongColours(), "Change Song Colour");
        // Leaves the moved-from array in a defined empty state for the next drag.
        listBeforeChange.clear();
    }

private:
    void perform (juce::Array<PaletteSlot> before, juce::Array<PaletteSlot> after, const juce::String& name)
    {
        project->undoHistory.perform (std::make_unique<SetSongPaletteAction> (mode, *project, std::move (before),
                                                                              std::move (after)),
                                      name);
    }

    ProjectContext* project;
    AppMode mode;
    juce::Array<PaletteSlot> listBeforeChange;
    bool changePending = false;
};

// juce::ValueTree is a shared handle, so the by-value parameter still edits the caller's tree; a
// null undo manager means the removals are not recorded.
void stripRecursively (juce::ValueTree tree)
{
    if (tree.hasType (ModelIds::LightPaletteSlot) || tree.hasType (ModelIds::LightBinding))
        tree.removeProperty (ModelIds::songColour, nullptr);

    for (auto child : tree)
        stripRecursively (child);
}

} // namespace

std::shared_ptr<SongPaletteAccess> makeProjectSongPalette (ProjectContext& project, AppMode mode)
{
    return std::make_shared<ProjectSongPalette> (project, mode);
}

//==============================================================================
SetSongPaletteAction::SetSongPaletteAction (AppMode modeMadeIn, ProjectContext& projectToChange,
                                            juce::Array<PaletteSlot> coloursBefore,
                                            juce::Array<PaletteSlot> coloursAfter)
    : CorvaneUndoableAction (modeMadeIn),
      project (&projectToChange),
      before (std::move (coloursBefore)),
      after (std::move (coloursAfter))
{
}

bool SetSongPaletteAction::perform()
{
    // Both perform and undo always report success.
    apply (after);
    return true;
}

bool SetSongPaletteAction::undo()
{
    apply (before);
    return true;
}

void SetSongPaletteAction::apply (const juce::Array<PaletteSlot>& colours)
{
    project->lightEffects.setSongColours (colours);
    updateSongColourCopies (*project, false);
    // Two broadcasts: listeners of light effects and of clips both see the new colours.
    project->broadcastChange (ProjectChangeKind::lightEffectChanged);
    project->broadcastChange (ProjectChangeKind::clipsChanged);
}

//==============================================================================
bool updateBindingsFromSongColours (LightParameters& parameters, const LightEffectCollection& collection,
                                    bool unlinkMissing)
{
    // Copies each followed song colour's effect into its binding when different; a binding whose
    // song colour is gone keeps its colour and loses the link only with unlinkMissing.
    bool changed = false;

    for (auto& binding : parameters.bindings)
    {
        if (! binding.usesSongColour())
            continue;

        if (auto* songColour = findInList (collection.songColours, binding.songColour))
        {
            if (binding.bindingColour != songColour->effect)
            {
                binding.bindingColour = songColour->effect;
                changed = true;
            }
        }
        else if (unlinkMissing)
        {
            binding.songColour = juce::Uuid::null();
            changed = true;
        }
    }

    return changed;
}

bool updateSongColourCopies (ProjectContext& project, bool unlinkMissing)
{
    const auto& collection = project.lightEffects;
    bool anyChanged = false;

    collection.forEachEffect ([&] (LightEffect& effect)
    {
        bool effectChanged = false;

        for (auto& slot : effect.palette)
        {
            if (slot.songColour.isNull())
                continue;

            if (auto* songColour = findInList (collection.songColours, slot.songColour))
            {
                if (slot.effect != songColour->effect)
                {
                    slot.effect = songColour->effect;
                    effectChanged = true;
                }
            }
            else if (unlinkMissing)
            {
                slot.songColour = juce::Uuid::null();
                effectChanged = true;
            }
        }

        for (auto* track : effect.tracks.tracks)
        {
            for (auto* clip : track->clips)
            {
                // Edits a copy and writes it back through setParameters only when something
                // changed, so unchanged clips are not touched.
                auto parameters = clip->placement.parameters;

                if (updateBindingsFromSongColours (parameters, collection, unlinkMissing))
                {
                    clip->setParameters (std::move (parameters));
                    effectChanged = true;
                }
            }
        }

        // markChanged runs once per effect, however many of its slots or clips changed.
        if (effectChanged)
        {
            effect.markChanged();
            anyChanged = true;
        }
    });

    // Sound clips come from the clip id registry; null entries are skipped.
    for (const auto& [clipId, clip] : project.clipIds.clips)
    {
        if (clip == nullptr)
            continue;

        auto parameters = clip->light.parameters;

        if (updateBindingsFromSongColours (parameters, collection, unlinkMissing))
        {
            clip->setLightParameters (std::move (parameters));
            anyChanged = true;
        }
    }

    return anyChanged;
}

void stripSongColourReferences (juce::ValueTree& tree)
{
    stripRecursively (tree);
}

} // namespace corvane
