#pragma once

#include "platform/FileIo.h"

#include <functional>

namespace corvane::fileWriting
{

/** The steps of writing a project file that can fail on their own. Each one asks `allowStep`
    first, so tests can make any step fail, or throw from it to stand for a crash at that point. */
enum class Step
{
    openFile,
    writeBytes,
    seek,
    flush,
    writeHeader,
    replaceTarget,
    syncFolder
};

/** Test hook: called before every step; returning false makes that step fail. Empty by default. */
void setStepHook (std::function<bool (Step)> hook);

bool allowStep (Step step);

/** Writes the stream's buffer out and the operating system's (fsync); false when any write of
    the stream so far failed or fell short. */
bool flushToDevice (platform::CheckedFileOutput& out);

/** Opens a file for a checked write; null when it cannot be opened. */
std::unique_ptr<platform::CheckedFileOutput> openChecked (const juce::File& file, platform::CheckedFileOutput::Open how,
                                                         int bufferSize = 16384);

/** Writes the folder's entry list to the storage device, so a rename in it survives a power cut.
    True where the platform has no such operation. */
bool syncFolder (const juce::File& folder);

/** Puts `source` in the place of `target` in one step (rename over it when it exists); the target
    is never deleted first. False when that cannot be done; then both files are as they were. */
bool replaceFileAtomically (const juce::File& source, const juce::File& target);


} // namespace corvane::fileWriting
