/*
 * Wraps each step of writing a file to disk: opening, flushing, syncing the folder and replacing
 * the target. A process-wide hook installed by setStepHook can refuse any step, and a refused step
 * reports failure without touching the file system.
 */
#include "files/FileWriteSteps.h"

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <cstdio>
 #include <fcntl.h>
 #include <unistd.h>
#endif

namespace corvane::fileWriting
{

namespace
{
    // A function-local static, so the hook exists before any caller needs it and is shared by
    // every call.
    std::function<bool (Step)>& stepHook()
    {
        static std::function<bool (Step)> hook;
        return hook;
    }
}

void setStepHook (std::function<bool (Step)> hook)
{
    stepHook() = std::move (hook);
}

bool allowStep (Step step)
{
    auto& hook = stepHook();
    // With no hook installed, every step goes ahead.
    return hook == nullptr || hook (step);
}

bool flushToDevice (platform::CheckedFileOutput& out)
{
    if (! allowStep (Step::flush))
        return false;

    return out.syncToDevice(); // our buffer, then the operating system's (fsync)
}

std::unique_ptr<platform::CheckedFileOutput> openChecked (const juce::File& file, platform::CheckedFileOutput::Open how,
                                                         int bufferSize)
{
    if (! allowStep (Step::openFile))
        return {};

    auto out = std::make_unique<platform::CheckedFileOutput> (file, how, bufferSize);
    // An output that fails to open is discarded and null is returned, the same as for a refused
    // step.
    return out->openedOk() ? std::move (out) : nullptr;
}

bool syncFolder (const juce::File& folder)
{
    if (! allowStep (Step::syncFolder))
        return false;

    return platform::syncFolder (folder);
}

bool replaceFileAtomically (const juce::File& source, const juce::File& target)
{
    if (! allowStep (Step::replaceTarget))
        return false;

   #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    // rename() replaces an existing target atomically; juce::File::moveFileTo would delete the
    // target first, leaving a moment with no project file at all.
    return std::rename (source.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
   #else
    // Uses replaceFileIn when a target exists, and a plain move otherwise.
    return target.exists() ? source.replaceFileIn (target) : source.moveFileTo (target);
   #endif
}

} // namespace corvane::fileWriting
