#include "files/ProjectContainer.h"
#include "files/ProjectXml.h"
#include "support/TestSupport.h"

namespace corvane
{
namespace
{

class ContainerFuzzCorpusTest : public test::TempFolderTest {};

// Every input the container fuzzer kept goes through the same readers as in the fuzz target;
// the test passes when none of them crashes.
TEST_F (ContainerFuzzCorpusTest, ReadersSurviveEveryKeptInput)
{
    const auto corpus = corvane::test::testDataFolder().getSiblingFile ("fuzz-corpus").getChildFile ("container");
    const auto inputs = corpus.findChildFiles (juce::File::findFiles, false);
    ASSERT_FALSE (inputs.isEmpty()) << corpus.getFullPathName();

    const auto file = tempFolder.getChildFile ("input.corvproj");
    int readable = 0;

    for (const auto& input : inputs)
    {
        SCOPED_TRACE (input.getFileName());
        ASSERT_TRUE (input.copyFileTo (file));

        if (readProjectTree (file).isValid())
            ++readable;

        const auto header = ProjectContainer::readHeader (file);
        ProjectContainer::chooseSlot (file, header);

        for (const auto& slot : { header.slotA, header.slotB })
        {
            MediaRef ref;
            ref.containerPath = file.getFullPathName();
            ref.offset = slot.offset;
            ref.length = slot.length;

            if (auto in = ref.createInputStream())
            {
                juce::MemoryOutputStream sink;
                sink.writeFromInputStream (*in, -1);
                EXPECT_LE ((juce::int64) sink.getDataSize(), slot.length);
            }

            ProjectContainer::canUpdateInPlace (file, { ref }, slot.length);
        }

        juce::MemoryBlock bytes;
        ASSERT_TRUE (input.loadFileAsData (bytes));
        // Room past the data, as a stream buffer has: the decoder peeks past a lone byte order mark.
        const auto size = (int) bytes.getSize();
        bytes.setSize (bytes.getSize() + 4, true);
        parseProjectXml (juce::String::createStringFromData (bytes.getData(), size));
    }

    // The seeds include well-formed projects, so the replay also walks the successful paths.
    EXPECT_GT (readable, 0);
}

} // namespace
} // namespace corvane
