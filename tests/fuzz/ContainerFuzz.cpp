// Feeds arbitrary bytes to the project file readers as a file on disk, and as XML text.
#include "FuzzScratch.h"
#include "files/ProjectContainer.h"
#include "files/ProjectXml.h"
#include "model/media/ContainerLayout.h"

#include <cstdint>
#include <unistd.h>

namespace
{
    juce::File scratchFile()
    {
        return fuzzScratchPlace ("corvane-container-fuzz-" + juce::String ((int) getpid()) + ".corvproj");
    }

    void exerciseFile (const juce::File& file)
    {
        using namespace corvane;

        readProjectTree (file);

        const auto header = ProjectContainer::readHeader (file);
        const auto slot = ProjectContainer::chooseSlot (file, header);

        // References built from whatever the header says, as a tree could name them.
        for (const auto& s : { header.slotA, header.slotB })
        {
            MediaRef ref;
            ref.containerPath = file.getFullPathName();
            ref.offset = s.offset;
            ref.length = s.length;

            if (auto in = ref.createInputStream())
            {
                char buffer[256];
                while (in->read (buffer, (int) sizeof (buffer)) > 0) {}
            }

            ProjectContainer::canUpdateInPlace (file, { ref }, s.length);
        }

        juce::ignoreUnused (slot);
    }
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    static const auto file = scratchFile();

    if (! file.replaceWithData (data, size))
        return 0;

    exerciseFile (file);
    // As an older plain-XML project is read: the file's text is decoded from a stream buffer,
    // which always has room past the data (the framework's decoder peeks one byte beyond a
    // lone byte order mark).
    juce::MemoryBlock padded (data, size);
    padded.setSize (size + 4, true);
    corvane::parseProjectXml (juce::String::createStringFromData (padded.getData(), (int) size));
    return 0;
}
