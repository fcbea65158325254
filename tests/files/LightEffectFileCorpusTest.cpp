#include "files/LightEffectFile.h"
#include "model/LightEffect.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{

// Every input the light effect file fuzzer keeps is read again here, so a reader change that
// brings back an old crash fails the ordinary test run.
TEST (LightEffectFileCorpus, EverySavedInputReadsWithoutCrashing)
{
    const auto corpus = corvane::test::testDataFolder().getSiblingFile ("fuzz-corpus").getChildFile ("lighteffect");
    const auto inputs = corpus.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no);
    ASSERT_FALSE (inputs.isEmpty()) << corpus.getFullPathName();

    int readCount = 0;

    for (const auto& input : inputs)
    {
        int status = -1;
        const auto effect = readLightEffectFile (input, status);
        EXPECT_EQ (effect != nullptr, status == lightEffectFileRead) << input.getFileName();
        EXPECT_TRUE (status >= lightEffectFileRead && status <= lightEffectFileTooNew) << input.getFileName();
        readCount += effect != nullptr ? 1 : 0;
    }

    EXPECT_GT (readCount, 0);
}

} // namespace
} // namespace corvane
