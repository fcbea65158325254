#pragma once

#include "model/media/PlacedAudio.h"

#include <juce_data_structures/juce_data_structures.h>

#include <string>
#include <vector>

namespace corvane
{

class ProjectContext;

/** Results of loadProject. */
namespace loadResult
{
    constexpr int loaded = 0;
    constexpr int noSuchFile = 1;
    constexpr int notAProject = 2;
    constexpr int newerFormat = 3;
    constexpr int upgradeNotAllowed = 4;
    constexpr int upgradeFailed = 6; // no backup copy could be made, so the old file was left alone
}

/** Results of saveProject. */
namespace saveResult
{
    constexpr int saved = 0;
    constexpr int failed = 5;
    constexpr int readOnly = 7; // the file is read-only and was left alone
}

/** The project tree of the context, ready to be written. */
juce::ValueTree buildProjectTree (const ProjectContext& project);

/** The XML text the save writes, straight from the model: the bytes of the project tree with the
    audio ranges of `placed` written by appendTreeXmlText, without building the tree. */
std::string buildProjectText (const ProjectContext& project, const std::vector<PlacedAudio>& placed);

/** The same into `text` (emptied first), whose room is kept: a caller that reuses one string
    pages in no fresh memory from save to save. */
void buildProjectText (std::string& text, const ProjectContext& project, const std::vector<PlacedAudio>& placed);

/** Saves to the project's file: 0 when saved, 5 when the save failed (the file is unchanged), 7
    when the file is read-only. Saved means every byte is on the device. */
int saveProject (ProjectContext& project);

/** The message for a save to `file` that did not succeed, naming the cause where it is known. */
juce::String describeSaveFailure (const juce::File& file);

/** Makes `file` the project's file, then saveProject. */
int saveProjectToFile (ProjectContext& project, const juce::File& file);

/** Loads the project file into a new context: one of the loadResult values. On any result but
    `loaded` the context is unchanged. With `upgradeOlder` the loaded project is saved again at
    once in the current format. */
int loadProject (ProjectContext& project, const juce::File& file, bool upgradeOlder);

} // namespace corvane
