#pragma once

#include "model/AppMode.h"
#include "model/CorvaneUndoableAction.h"
#include "model/PaletteSlot.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <optional>

namespace corvane
{

class LightEffectCollection;
class ProjectContext;
struct LightParameters;

// How the Lights page reads and edits the song colours.
class SongPaletteAccess
{
public:
    virtual ~SongPaletteAccess() = default;

    virtual juce::Array<PaletteSlot> getSongColours() const = 0;

    // None for the all-zero id or an id not in the list.
    virtual std::optional<PaletteSlot> findSongColour (const juce::Uuid& id) const = 0;

    // Palette slots and song-colour bindings (light clips of every effect, lights of sound
    // clips) that follow the song colour; 0 for the all-zero id.
    virtual int countSongColourUses (const juce::Uuid& id) const = 0;

    // Each of these records one undo step; a pending live change is committed first.
    virtual juce::Uuid addSongColour (const ColourEffect& colour) = 0;
    virtual void deleteSongColour (const juce::Uuid& id) = 0;

    // A live edit while a colour control is dragged: applied at once, recorded as one
    // "Change Song Colour" step by the next commit (or add, delete).
    virtual void changeSongColour (const juce::Uuid& id, const ColourEffect& colour) = 0;
    virtual void commitSongColourChange() = 0;
};

// The project's song palette, turning each edit into a SetSongPaletteAction.
std::shared_ptr<SongPaletteAccess> makeProjectSongPalette (ProjectContext& project, AppMode mode = AppMode::lights);

// Replaces the song colour list (before on undo, after on perform) and updates every follower.
class SetSongPaletteAction : public CorvaneUndoableAction
{
public:
    SetSongPaletteAction (AppMode modeMadeIn, ProjectContext& projectToChange,
                          juce::Array<PaletteSlot> coloursBefore, juce::Array<PaletteSlot> coloursAfter);

    bool perform() override;
    bool undo() override;

private:
    void apply (const juce::Array<PaletteSlot>& colours);

    ProjectContext* project;
    juce::Array<PaletteSlot> before, after;
};

// Copies each song colour into the palette slots and bindings that follow it. With unlinkMissing,
// followers of a song colour that no longer exists keep their colour and lose the link.
// Returns whether anything changed.
bool updateSongColourCopies (ProjectContext& project, bool unlinkMissing);
bool updateBindingsFromSongColours (LightParameters& parameters, const LightEffectCollection& collection,
                                    bool unlinkMissing);

// Removes "songColour" from every "LightPaletteSlot" and "LightBinding" node, at any depth.
void stripSongColourReferences (juce::ValueTree& tree);

} // namespace corvane
