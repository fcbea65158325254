// Feeds arbitrary project trees and embedded audio through a container whose header and text
// hash are right (see ContainerTreeInput.h): loaded as it is, loaded and saved again, and the
// saved file loaded once more.
#include "ContainerTreeInput.h"
#include "FuzzScratch.h"
#include "files/ProjectSaveLoad.h"
#include "model/ProjectContext.h"

#include <cstddef>
#include <cstdint>
#include <unistd.h>

namespace
{
    juce::File scratchFolder()
    {
        return fuzzScratchPlace ("corvane-containertree-fuzz-" + juce::String ((int) getpid()));
    }
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // Never destroyed: at exit it would run after the framework's own shutdown list is gone.
    static const auto* juceInitialiser = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juceInitialiser);
    static const auto folder = scratchFolder();

    const auto container = corvane::fuzzing::containerFromInput (data, size);

    if (container.isEmpty())
        return 0;

    folder.deleteRecursively();

    if (! folder.createDirectory())
        return 0;

    const auto file = folder.getChildFile ("input.corvproj");

    if (! file.replaceWithData (container.getData(), container.getSize()))
        return 0;

    using namespace corvane;

    for (bool upgrade : { false, true, false })
    {
        ProjectContext project;
        const auto result = loadProject (project, file, upgrade);

        if (result != loadResult::loaded && project.filePath.isNotEmpty())
            __builtin_trap(); // a refused load must leave the context alone
    }

    return 0;
}
