// Feeds arbitrary bytes to the project load as a plain-XML project file: read as it is, then
// upgraded and saved the way "Update and Open" does, then the saved container read back.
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
        return fuzzScratchPlace ("corvane-project-fuzz-" + juce::String ((int) getpid()));
    }
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // Never destroyed: at exit it would run after the framework's own shutdown list is gone.
    static const auto* juceInitialiser = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juceInitialiser);
    static const auto folder = scratchFolder();

    // Each run starts clean: backups and saved containers of the last input are gone.
    folder.deleteRecursively();

    if (! folder.createDirectory())
        return 0;

    const auto file = folder.getChildFile ("input.corvproj");

    if (! file.replaceWithData (data, size))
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
