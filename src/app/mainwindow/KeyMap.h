#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvane
{

// The shortcut text of a key press as menus and the keyboard settings show it ("Ctrl+S", "Del").
juce::String describeKeyPress (const juce::KeyPress& key);

// "Keymap.xml" in the application data folder: only the user's changes to the default keys.
juce::File getKeyMapFile();

// Resets the mappings to the defaults and applies the file on top; a missing or damaged file
// leaves the defaults.
void loadKeyMap (juce::KeyPressMappingSet& mappings);

// Writes the differences from the defaults; failures are silent (the change stays in memory).
void saveKeyMap (const juce::KeyPressMappingSet& mappings);

// Back to the defaults and the file deleted.
void resetKeyMap (juce::KeyPressMappingSet& mappings);

} // namespace corvane
