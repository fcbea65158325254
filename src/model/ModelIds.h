/*
 * Names every value-tree node type, property and value word in one place, grouped by the part of
 * the model that uses them. Each constant is an inline variable, so all translation units that
 * include the header share one object instead of a copy each. Writers and readers of a tree both
 * go through these constants, so each stored text is spelled only once. Changing any text here
 * changes what is written and looked up, so trees saved under the old text would no longer match.
 */
#pragma once

#include <juce_core/juce_core.h>

namespace corvane
{

/** Every node type, property and value word of the project's value trees.
    The text of each constant is its name; `static_` is the one exception (text "static").
    Names that several node kinds share (version, trimStart, slotId ...) are one identifier. */
namespace ModelIds
{
//==============================================================================
// Node types

// Project root
inline const juce::Identifier DaredorAzazect { "DaredorAzazect" };
// PanelLayouts and PanelLayout differ only by the final letter, so using one for the other
// compiles and reads or writes the wrong node type.
inline const juce::Identifier PanelLayouts { "PanelLayouts" };
inline const juce::Identifier PanelLayout { "PanelLayout" };

// Clip pool
inline const juce::Identifier ClipPool { "ClipPool" };
inline const juce::Identifier SoundClip { "SoundClip" };

// Tracks and clips
inline const juce::Identifier TrackList { "TrackList" };
inline const juce::Identifier Track { "Track" };
// Inside ModelIds, unqualified Track and Clip name these identifiers and hide the classes of the
// same name in corvane, so code placed here must write corvane::Clip to reach the class.
inline const juce::Identifier Clip { "Clip" };

// Launchpad bindings
inline const juce::Identifier LaunchpadData { "LaunchpadData" };
inline const juce::Identifier LaunchpadPage { "LaunchpadPage" };
inline const juce::Identifier LaunchpadButton { "LaunchpadButton" };
inline const juce::Identifier LaunchpadClipRef { "LaunchpadClipRef" };

// Track editor state
inline const juce::Identifier TrackEditorState { "TrackEditorState" };

// Light effect
inline const juce::Identifier LightEffect { "LightEffect" };
// LightEffect, LightTrackList, LightTrack and LightPlacement share their text with model classes;
// inside this namespace the identifiers hide those classes, which then need the corvane:: prefix.
inline const juce::Identifier LightTrackList { "LightTrackList" };
inline const juce::Identifier LightTrack { "LightTrack" };
inline const juce::Identifier LightPalette { "LightPalette" };
inline const juce::Identifier LightPaletteSlot { "LightPaletteSlot" };
inline const juce::Identifier SongPalette { "SongPalette" };
inline const juce::Identifier LightBinding { "LightBinding" };
inline const juce::Identifier ColourEffect { "ColourEffect" };
inline const juce::Identifier ColourStop { "ColourStop" };
inline const juce::Identifier ColourModifier { "ColourModifier" };
inline const juce::Identifier LightFrameList { "LightFrameList" };
inline const juce::Identifier LightFrame { "LightFrame" };
inline const juce::Identifier LightPixelList { "LightPixelList" };
inline const juce::Identifier LightPixel { "LightPixel" };
inline const juce::Identifier LightPlacement { "LightPlacement" };

// Effect library and tags
inline const juce::Identifier LightEffects { "LightEffects" };
inline const juce::Identifier LightChildList { "LightChildList" };
inline const juce::Identifier LightTagList { "LightTagList" };
inline const juce::Identifier LightTagRef { "LightTagRef" };
inline const juce::Identifier LightTagGroups { "LightTagGroups" };
inline const juce::Identifier LightTagGroup { "LightTagGroup" };
// LightTag, LightTagRef and LightTagList are distinct node types of the same C++ type, so mixing
// them up compiles without complaint.
inline const juce::Identifier LightTag { "LightTag" };

//==============================================================================
// Properties

// Project root
inline const juce::Identifier version { "version" };
// Nothing in the type ties a property to the node it belongs on; a ValueTree accepts any of these
// names on any node, so the grouping here is only by convention.
inline const juce::Identifier writtenByApp { "writtenByApp" };
inline const juce::Identifier songName { "songName" };
inline const juce::Identifier songArtist { "songArtist" };
inline const juce::Identifier sampleTabDirectory { "sampleTabDirectory" };
inline const juce::Identifier lightsTabDirectory { "lightsTabDirectory" };
inline const juce::Identifier currentEffectLibraryDirectory { "currentEffectLibraryDirectory" };
inline const juce::Identifier lightsBrowserShowsLibrary { "lightsBrowserShowsLibrary" };
// activeMode, panelId and sizes sit among the project-root names, but where each is stored is
// decided by the code that writes it.
inline const juce::Identifier activeMode { "activeMode" };
inline const juce::Identifier panelId { "panelId" };
inline const juce::Identifier sizes { "sizes" };
inline const juce::Identifier bpm { "bpm" };
inline const juce::Identifier generalSongSpeed { "generalSongSpeed" };
inline const juce::Identifier learningSongSpeed { "learningSongSpeed" };
inline const juce::Identifier playingSongSpeed { "playingSongSpeed" };
inline const juce::Identifier lightPressedButtons { "lightPressedButtons" };
inline const juce::Identifier pressedButtonColour { "pressedButtonColour" };
inline const juce::Identifier pressedButtonColourSource { "pressedButtonColourSource" };
inline const juce::Identifier dontAdvanceOnMistake { "dontAdvanceOnMistake" };
inline const juce::Identifier playHelperCorrectionMs { "playHelperCorrectionMs" };

// Clip pool
inline const juce::Identifier filePath { "filePath" };
inline const juce::Identifier audioId { "audioId" };
inline const juce::Identifier audioName { "audioName" };
inline const juce::Identifier audioOffset { "audioOffset" };
inline const juce::Identifier audioLength { "audioLength" };
// poolIndex and soundClipIndex are different keys; a value written under one is not found under
// the other.
inline const juce::Identifier poolIndex { "poolIndex" };
inline const juce::Identifier trimStart { "trimStart" };
inline const juce::Identifier trimEnd { "trimEnd" };

// Tracks and clips
inline const juce::Identifier trackIndex { "trackIndex" };
inline const juce::Identifier trackName { "trackName" };
// trackColor is spelled without a u, unlike slotColour, songColour and the other colour names, and
// its text has to stay exactly so to match stored trees.
inline const juce::Identifier trackColor { "trackColor" };
inline const juce::Identifier trackVolume { "trackVolume" };
inline const juce::Identifier trackPitch { "trackPitch" };
inline const juce::Identifier trackCollapsed { "trackCollapsed" };
inline const juce::Identifier clipId { "clipId" };
inline const juce::Identifier soundClipIndex { "soundClipIndex" };
inline const juce::Identifier startPosition { "startPosition" };
inline const juce::Identifier clipVolume { "clipVolume" };
inline const juce::Identifier clipPitch { "clipPitch" };
inline const juce::Identifier lightEffectId { "lightEffectId" };
inline const juce::Identifier lightEffectFile { "lightEffectFile" };
// The light-prefixed clip properties are kept apart from the effect-level length and duration
// further down only by their text, since both sets are plain identifiers.
inline const juce::Identifier lightLength { "lightLength" };
inline const juce::Identifier lightDuration { "lightDuration" };
inline const juce::Identifier lightDurationFromClip { "lightDurationFromClip" };
inline const juce::Identifier lightRepeatCount { "lightRepeatCount" };
inline const juce::Identifier lightRepeatInterval { "lightRepeatInterval" };
inline const juce::Identifier soundOnlyWhileHeld { "soundOnlyWhileHeld" };
inline const juce::Identifier lightOnlyWhileHeld { "lightOnlyWhileHeld" };
inline const juce::Identifier multiButtonMode { "multiButtonMode" };
inline const juce::Identifier stopOtherSounds { "stopOtherSounds" };
inline const juce::Identifier soundExtendMs { "soundExtendMs" };
inline const juce::Identifier soundFadeInMs { "soundFadeInMs" };
inline const juce::Identifier soundFadeOutMs { "soundFadeOutMs" };
// lightBlendMode and blendMode are different keys, the first among the clip properties and the
// second among the light-effect ones; reading one where the other was written gives an empty
// value.
inline const juce::Identifier lightBlendMode { "lightBlendMode" };
inline const juce::Identifier lightLengthenMs { "lightLengthenMs" };

// Launchpad bindings
inline const juce::Identifier pageIndex { "pageIndex" };
inline const juce::Identifier buttonCode { "buttonCode" };

// Track editor state
inline const juce::Identifier tab { "tab" };
inline const juce::Identifier scrollX { "scrollX" };
inline const juce::Identifier scrollY { "scrollY" };
inline const juce::Identifier zoomLevel { "zoomLevel" };
inline const juce::Identifier trackLaneWidth { "trackLaneWidth" };
inline const juce::Identifier followPlayhead { "followPlayhead" };
inline const juce::Identifier clickOnClipStart { "clickOnClipStart" };
inline const juce::Identifier snapToClips { "snapToClips" };

// Light effect
inline const juce::Identifier effectId { "effectId" };
inline const juce::Identifier originId { "originId" };
inline const juce::Identifier effectName { "effectName" };
inline const juce::Identifier effectDuration { "effectDuration" };
inline const juce::Identifier pinnedEnd { "pinnedEnd" };
inline const juce::Identifier sideButtonsLinked { "sideButtonsLinked" };
inline const juce::Identifier relativeToPress { "relativeToPress" };
inline const juce::Identifier pressOriginX { "pressOriginX" };
inline const juce::Identifier pressOriginY { "pressOriginY" };
inline const juce::Identifier thumbnail { "thumbnail" };
inline const juce::Identifier blendMode { "blendMode" };
inline const juce::Identifier slotId { "slotId" };
inline const juce::Identifier slotColour { "slotColour" };
inline const juce::Identifier songColour { "songColour" };
inline const juce::Identifier childSlot { "childSlot" };
inline const juce::Identifier parentSlot { "parentSlot" };
inline const juce::Identifier bindingColour { "bindingColour" };
inline const juce::Identifier source { "source" };
inline const juce::Identifier sourceColour { "sourceColour" };
inline const juce::Identifier loopTimes { "loopTimes" };
inline const juce::Identifier spansEffect { "spansEffect" };
inline const juce::Identifier position { "position" };
inline const juce::Identifier stopColour { "stopColour" };
inline const juce::Identifier modifier { "modifier" };
inline const juce::Identifier length { "length" };
inline const juce::Identifier curve { "curve" };
inline const juce::Identifier frameId { "frameId" };
inline const juce::Identifier frameName { "frameName" };
// x and y are bare names shared with any node that stores a position under them, as are start,
// length and duration below, so their meaning comes from the node they are read from.
inline const juce::Identifier x { "x" };
inline const juce::Identifier y { "y" };
inline const juce::Identifier onBorder { "onBorder" };
inline const juce::Identifier effectFile { "effectFile" };
inline const juce::Identifier start { "start" };
inline const juce::Identifier duration { "duration" };
inline const juce::Identifier repeatTimes { "repeatTimes" };
inline const juce::Identifier reverse { "reverse" };
inline const juce::Identifier offsetX { "offsetX" };
inline const juce::Identifier offsetY { "offsetY" };
inline const juce::Identifier rotationQuarters { "rotationQuarters" };
inline const juce::Identifier mirrorX { "mirrorX" };
inline const juce::Identifier mirrorY { "mirrorY" };
inline const juce::Identifier brightness { "brightness" };

// Effect library and tags
inline const juce::Identifier tagId { "tagId" };
inline const juce::Identifier groupId { "groupId" };
inline const juce::Identifier groupName { "groupName" };
inline const juce::Identifier permanent { "permanent" };
inline const juce::Identifier tagName { "tagName" };

//==============================================================================
// Value words

// Light effect
inline const juce::Identifier static_ { "static" };
// Value words are stored as property values rather than as names; being Identifiers over JUCE's
// pooled text, two of them compare by pointer.
inline const juce::Identifier gradient { "gradient" };
inline const juce::Identifier rainbow { "rainbow" };
inline const juce::Identifier fadeIn { "fadeIn" };
inline const juce::Identifier fadeOut { "fadeOut" };
inline const juce::Identifier linear { "linear" };
inline const juce::Identifier easeIn { "easeIn" };
inline const juce::Identifier easeOut { "easeOut" };

//==============================================================================
// The value words of multiButtonMode: "all" is written, the default "any" never is.

inline const juce::String all { "all" };
// Unlike every other constant here these are juce::String, so they are not pooled and compare as
// ordinary text.
inline const juce::String any { "any" };

} // namespace ModelIds
} // namespace corvane
