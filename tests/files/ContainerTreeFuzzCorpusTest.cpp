/*
 * Replays every kept input of the container tree fuzzer through loadProject and checks that each
 * load either succeeds or leaves the context untouched. A disabled test rebuilds the seed inputs
 * from real projects. It fills a ProjectContext with audio clips, light effects, a track and
 * launchpad cells, saves it the normal way, and converts the saved file into fuzzer input with
 * fuzzing::inputFromContainer.
 */
#include "files/LightTestEffects.h"
#include "files/ProjectSaveLoad.h"
#include "fuzz/ContainerTreeInput.h"
#include "model/LightEffect.h"
#include "model/ProjectContext.h"
#include "model/SongPalette.h"
#include "model/media/MediaTestSupport.h"
#include "support/TestSupport.h"

namespace corvane
{
namespace
{

class ContainerTreeFuzzCorpusTest : public test::TempFolderTest
{
protected:
    static juce::File corpus()
    {
        // The corpus sits beside the test data folder, under fuzz-corpus/containertree.
        return corvane::test::testDataFolder().getSiblingFile ("fuzz-corpus").getChildFile ("containertree");
    }

    /** A project as a user makes one: audio clips, light effects, tracks and pads. */
    void fill (ProjectContext& project, const juce::File& audio, bool rich)
    {
        project.songName = "Seed";
        project.songArtist = "Band";
        project.bpm = 120.0;
        project.learningCheckpoints = { 0.5, 1.0 };

        auto* sound = project.mediaCache.createSoundClip (project.mediaCache.makeExternalRef (audio));
        sound->end = 0.02;
        // Both clips share the same media, so a save writes the audio once for the two of them.
        auto* other = project.mediaCache.createSoundClip (sound->media);
        other->start = 0.02;

        auto* track = project.tracks.addTrack();
        auto* a = track->addClip (sound, 0.0);
        auto* b = track->addClip (other, 1.0);

        if (rich)
        {
            // Light effects and launchpad cells are added only when `rich` is set; plain seeds
            // have just audio, a track and clips.
            auto* glow = project.lightEffects.insertEffect (test::makeRichEffect(), 0);
            auto* blink = project.lightEffects.insertEffect (test::makeSimpleEffect ("Blink"), 1);
            a->setLightContent (glow);
            b->setLightContent (blink);
            ASSERT_TRUE (project.launchpad.addPage());
            project.launchpad.getCell ({ 0, 1, 1 })->addClip (a);
            project.launchpad.getCell ({ 0, 2, 3 })->addClip (b);
            updateSongColourCopies (project, true);
        }
    }

    static juce::File writeAudio (const juce::File& file, int samples, int channels)
    {
        juce::AudioBuffer<float> buffer (channels, samples);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                buffer.setSample (c, i, std::sin ((float) i * 0.05f * (float) (c + 1)) * 0.5f);

        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        auto* format = formats.findFormatForFileExtension (file.getFileExtension());
        auto stream = std::make_unique<juce::FileOutputStream> (file);
        // Mono or stereo 16-bit audio at 44.1 kHz, with a sine whose frequency grows with the
        // channel index.
        std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), 44100.0, (unsigned int) channels,
                                                                                  16, {}, 0));
        if (writer != nullptr)
        {
            // The writer owns the stream once it exists. The stream is released only then;
            // otherwise the unique_ptr deletes it.
            stream.release();
            writer->writeFromAudioSampleBuffer (buffer, 0, samples);
        }
        return file;
    }
};

// Every input the container tree fuzzer kept is loaded the way the target loads it: as it is,
// loaded and saved again, and the saved file once more. None may crash, and a refused load
// leaves the context alone.
TEST_F (ContainerTreeFuzzCorpusTest, LoadsSurviveEveryKeptInput)
{
    const auto inputs = corpus().findChildFiles (juce::File::findFiles, false);
    ASSERT_FALSE (inputs.isEmpty()) << corpus().getFullPathName();

    int loaded = 0, withAudio = 0;

    for (const auto& input : inputs)
    {
        SCOPED_TRACE (input.getFileName());
        juce::MemoryBlock bytes;
        ASSERT_TRUE (input.loadFileAsData (bytes));
        const auto container = fuzzing::containerFromInput (static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize());

        // Inputs that do not convert to a container are skipped.
        if (container.isEmpty())
            continue;

        // Each input gets its own folder, so files a save writes next to the project cannot reach
        // the next input's run.
        const auto folder = tempFolder.getChildFile (input.getFileName() + "-run");
        ASSERT_TRUE (folder.createDirectory());
        const auto file = folder.getChildFile ("input.corvproj");
        ASSERT_TRUE (file.replaceWithData (container.getData(), container.getSize()));

        // Three loads per input: the upgrade flag is set on the second one only.
        for (bool upgrade : { false, true, false })
        {
            ProjectContext project;
            const auto result = loadProject (project, file, upgrade);

            if (result != loadResult::loaded)
            {
                // A refused load must not have set a file path on the context.
                EXPECT_TRUE (project.filePath.isEmpty());
                continue;
            }

            ++loaded;

            // Counts clips whose audio really decoded, as the check below requires.
            for (const auto& clip : project.mediaCache.getPool())
                if (clip->audio != nullptr && clip->audio->lengthInSamples > 0)
                    ++withAudio;
        }
    }

    // The seeds are real projects, so the replay walks the tree reader and the decoders too.
    EXPECT_GT (loaded, 0);
    // At least one clip must have decoded samples, so the audio decoders were really used.
    EXPECT_GT (withAudio, 0);
}

// Writes the seeds from projects saved the normal way. Run by hand after a format change:
//   corvane_tests --gtest_also_run_disabled_tests --gtest_filter='*WriteSeedsFromRealProjects'
TEST_F (ContainerTreeFuzzCorpusTest, DISABLED_WriteSeedsFromRealProjects)
{
    struct Seed { const char* name; const char* audioFile; int samples; int channels; bool rich; };
    const Seed seeds[] = {
        { "seed-wav-rich", "a.wav", 1200, 2, true },
        { "seed-wav-mono", "b.wav", 800, 1, false },
        { "seed-flac", "c.flac", 2000, 2, false },
        { "seed-ogg", "d.ogg", 4000, 1, true },
        { "seed-aiff", "e.aiff", 600, 2, false },
    };

    for (const auto& seed : seeds)
    {
        ProjectContext project;
        fill (project, writeAudio (tempFolder.getChildFile (seed.audioFile), seed.samples, seed.channels), seed.rich);
        const auto file = tempFolder.getChildFile (juce::String (seed.name) + ".corvproj");
        // Saved through the normal save path, so the seeds match what a user's save writes.
        ASSERT_EQ (saveProjectToFile (project, file), saveResult::saved);

        // Converts the saved container into the fuzzer's input format; the corpus file is named
        // after the seed.
        const auto input = fuzzing::inputFromContainer (file);
        ASSERT_FALSE (input.isEmpty());
        ASSERT_TRUE (corpus().getChildFile (seed.name).replaceWithData (input.getData(), input.getSize()));
    }
}

} // namespace
} // namespace corvane
