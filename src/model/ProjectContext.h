#pragma once

#include "model/AppMode.h"
#include "model/ClipIdRegistry.h"
#include "model/LaunchpadController.h"
#include "model/LightEffectCollection.h"
#include "model/ProjectChangeListener.h"
#include "model/ProjectClipboards.h"
#include "model/SavedTrackEditorState.h"
#include "model/Track.h"
#include "model/UndoHistory.h"
#include "model/media/MediaCache.h"
#include "platform/OrderedListenerList.h"

#include <map>
#include <vector>

namespace corvane
{

class LightEffect;

// The root of one open project: the model, its undo history, clipboards, saved view and play
// settings, and the listeners told about every change. Members are public to the model; views
// change the model only through actions.
class ProjectContext
{
public:
    ProjectContext();
    ~ProjectContext();

    // Calls projectChanged on every listener, in the order they were added.
    void broadcastChange (ProjectChangeKind kind);
    void broadcastChange (int kind);

    // Speeds and play settings are no edits (no undo step), but the file keeps them: a change
    // marks the project unsaved, so that quitting or opening another asks first.
    template <typename Value>
    void changeSetting (Value& setting, Value value, ProjectChangeKind kind)
    {
        if (setting != value)
        {
            setting = value;
            undoHistory.markUnsaved();
        }

        broadcastChange (kind);
    }

    struct EffectUses
    {
        int soundClips = 0;
        int lightClips = 0;
        int total() const noexcept { return soundClips + lightClips; }
    };

    // Sound clips (of the clip id registry) and light clips (of every effect of the song's
    // collection, sub-effects included) that show the effect.
    EffectUses countEffectUses (const LightEffect* effect) const;

    // True when filePath names an existing file that is not a folder.
    bool hasProjectFile() const;

    // Speeds are stored as set; every reader uses them clamped.
    static double clampSpeed (double speed) noexcept { return juce::jlimit (0.25, 4.0, speed); }

    // Destruction runs in reverse: the registry outlives every clip holder (tracks and the
    // actions kept by the undo history).
    OrderedListenerList<ProjectChangeListener> listeners;
    MediaCache mediaCache;
    ClipIdRegistry clipIds;
    TrackList tracks { &clipIds };

    LaunchpadController launchpad { clipIds };   // refers to clips by id; destroyed before the tracks

    UndoHistory undoHistory;
    ProjectClipboards clipboards;
    std::map<juce::String, std::vector<double>> panelLayouts;
    AppMode activeMode = AppMode::sample;
    juce::String songName;
    juce::String songArtist;
    double generalSongSpeed = 1.0;
    double bpm = 120.0;
    SavedTrackEditorState sampleEditorState;
    juce::String sampleTabDirectory;
    LightEffectCollection lightEffects { true };
    SavedTrackEditorState createEditorState;
    std::vector<double> learningCheckpoints;
    juce::int32 activeCheckpointIndex = -1;
    double learningSongSpeed = 1.0;
    SavedTrackEditorState learnEditorState;
    double playingSongSpeed = 1.0;
    bool lightPressedButtons = false;
    juce::int32 pressedButtonColourSource = 0;   // 0 the pressed clip's track colour, 1 pressedButtonColour
    juce::Colour pressedButtonColour { 0xffffa500 };
    bool dontAdvanceOnMistake = false;
    double playHelperCorrectionMs = 0.0;
    juce::String filePath;

    JUCE_DECLARE_NON_COPYABLE (ProjectContext)
};

} // namespace corvane
