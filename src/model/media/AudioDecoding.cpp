#include "model/media/AudioDecoding.h"

namespace corvane
{

namespace
{
    // Deleted with JUCE's shutdown, not by static destruction, so the thumbnail cache's thread
    // stops while JUCE is still alive. Thumbnails that outlive it are built from decoded samples
    // and never touch the cache again.
    struct MediaFormats final : juce::DeletedAtShutdown
    {
        MediaFormats() { formatManager.registerBasicFormats(); }
        ~MediaFormats() override { clearSingletonInstance(); }

        juce::AudioFormatManager formatManager;
        juce::AudioThumbnailCache thumbnailCache { 1 };

        JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (MediaFormats)
    };

    JUCE_IMPLEMENT_SINGLETON (MediaFormats)

    bool fitsDecodeLimits (const juce::AudioFormatReader& reader)
    {
        const auto channels = (juce::int64) reader.numChannels;
        const auto length = reader.lengthInSamples;

        return channels > 0
            && length > 0
            && reader.sampleRate > 0.0
            && length <= maxDecodedSamplesPerChannel
            && length <= std::numeric_limits<int>::max()
            && channels <= maxDecodedSamplesTotal / length;
    }
}

juce::AudioFormatManager& getMediaFormatManager()   { return MediaFormats::getInstance()->formatManager; }
juce::AudioThumbnailCache& getMediaThumbnailCache() { return MediaFormats::getInstance()->thumbnailCache; }

std::shared_ptr<AudioFileData> decodeAudio (std::unique_ptr<juce::InputStream> stream)
{
    auto data = makeAudioFileData();

    if (stream != nullptr)
    {
        std::unique_ptr<juce::AudioFormatReader> reader (
            getMediaFormatManager().createReaderFor (std::move (stream)));

        if (reader != nullptr && fitsDecodeLimits (*reader))
        {
            const auto length = (int) reader->lengthInSamples;
            const auto channels = (int) reader->numChannels;

            data->samples.setSize (channels, length);

            if (reader->read (&data->samples, 0, length, 0, true, true))
            {
                data->sampleRate = reader->sampleRate;
                data->lengthInSamples = length;
            }
            else
            {
                data->samples.setSize (0, 0);
            }
        }
    }

    data->thumbnail = makeAudioThumbnail (getMediaFormatManager(), getMediaThumbnailCache());

    if (data->lengthInSamples > 0 && data->samples.getNumChannels() > 0)
    {
        data->thumbnail->reset (data->samples.getNumChannels(), data->sampleRate, data->lengthInSamples);
        data->thumbnail->addBlock (0, data->samples, 0, data->samples.getNumSamples());
    }

    return data;
}

} // namespace corvane
