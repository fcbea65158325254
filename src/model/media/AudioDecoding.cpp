#include "model/media/AudioDecoding.h"
#include "platform/FileIo.h"

#include <atomic>
#include <cstring>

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

    std::atomic<juce::int64> samplesHeld { 0 };
    std::atomic<juce::int64> budgetOverride { 0 };

    bool takeFromBudget (juce::int64 samples)
    {
        const auto budget = getDecodedAudioBudget();
        auto held = samplesHeld.load();

        do
        {
            if (samples > budget - held)
                return false;
        }
        while (! samplesHeld.compare_exchange_weak (held, held + samples));

        return true;
    }

    // The samples a decode has taken from the budget so far; given back unless handed on.
    class BudgetLease
    {
    public:
        ~BudgetLease() { samplesHeld -= taken; }

        bool growTo (juce::int64 samples)
        {
            if (samples <= taken)
                return true;

            if (! takeFromBudget (samples - taken))
                return false;

            taken = samples;
            return true;
        }

        // A share given back when the last holder of the audio lets go (possibly on the audio
        // thread: an atomic subtraction only).
        std::shared_ptr<const void> handOver (juce::int64 samples)
        {
            jassert (samples <= taken);
            samplesHeld -= taken - samples;
            taken = 0;

            static const char token = 0;
            return std::shared_ptr<const void> (&token, [samples] (const void*) { samplesHeld -= samples; });
        }

    private:
        juce::int64 taken = 0;
    };

    enum class Kind { none, wav, aiff, flac, ogg };

    // The format is told by the first bytes, so no decoder is asked to search a file that is no
    // audio at all (the FLAC decoder would read all of it looking for a frame).
    Kind sniffFormat (juce::InputStream& in)
    {
        char head[12] = {};

        if (! in.setPosition (0) || in.read (head, 12) != 12)
            return Kind::none;

        const auto is = [&head] (int at, const char* tag) { return std::memcmp (head + at, tag, 4) == 0; };

        if ((is (0, "RIFF") || is (0, "RF64")) && is (8, "WAVE"))  return Kind::wav;
        if (is (0, "FORM") && (is (8, "AIFF") || is (8, "AIFC")))  return Kind::aiff;
        if (is (0, "fLaC"))                                        return Kind::flac;
        if (is (0, "OggS"))                                        return Kind::ogg;

        // FLAC after an ID3 tag: the tag's size is four 7-bit bytes.
        if (std::memcmp (head, "ID3", 3) == 0)
        {
            juce::int64 size = 10;

            for (int i = 6; i < 10; ++i)
                size += (juce::int64) ((unsigned char) head[i] & 0x7f) << (7 * (9 - i));

            if (((unsigned char) head[5] & 0x10) != 0)
                size += 10; // footer

            char marker[4] = {};

            if (in.setPosition (size) && in.read (marker, 4) == 4 && std::memcmp (marker, "fLaC", 4) == 0)
                return Kind::flac;
        }

        return Kind::none;
    }

    juce::AudioFormat* formatFor (Kind kind)
    {
        auto& formats = getMediaFormatManager();

        switch (kind)
        {
            case Kind::wav:  return formats.findFormatForFileExtension (".wav");
            case Kind::aiff: return formats.findFormatForFileExtension (".aiff");
            case Kind::flac: return formats.findFormatForFileExtension (".flac");
            case Kind::ogg:  return formats.findFormatForFileExtension (".ogg");
            case Kind::none: break;
        }

        return nullptr;
    }

    // While a reader is being made it may read only so far: a header that asks it to read on and
    // on (one metadata block after another) is not followed through a huge file.
    class ProbeLimitedStream final : public juce::InputStream
    {
    public:
        static constexpr juce::int64 probeLimit = 64 * 1024 * 1024;

        explicit ProbeLimitedStream (std::unique_ptr<juce::InputStream> s) : source (std::move (s)) {}

        void lift() noexcept { limited = false; }

        juce::int64 getTotalLength() override { return source->getTotalLength(); }
        juce::int64 getPosition() override    { return source->getPosition(); }
        bool setPosition (juce::int64 p) override { return source->setPosition (p); }

        bool isExhausted() override
        {
            return (limited && source->getPosition() >= probeLimit) || source->isExhausted();
        }

        int read (void* destination, int maxBytes) override
        {
            if (limited)
                maxBytes = (int) juce::jlimit ((juce::int64) 0, (juce::int64) maxBytes, probeLimit - source->getPosition());

            return maxBytes > 0 ? source->read (destination, maxBytes) : 0;
        }

    private:
        std::unique_ptr<juce::InputStream> source;
        bool limited = true;
    };

    bool isUncompressed (Kind kind) { return kind == Kind::wav || kind == Kind::aiff; }

    // The frames the bytes present can hold: exactly for the uncompressed formats, at the
    // formats' own ceiling for the compressed ones.
    juce::int64 framesThatFit (Kind kind, const juce::AudioFormatReader& reader, juce::int64 bytesPresent)
    {
        if (bytesPresent <= 0)
            return 0;

        if (isUncompressed (kind))
        {
            const auto bytesPerFrame = (juce::int64) reader.numChannels * juce::jmax (1, (int) reader.bitsPerSample / 8);
            return bytesPresent / juce::jmax ((juce::int64) 1, bytesPerFrame);
        }

        return bytesPresent > std::numeric_limits<juce::int64>::max() / maxCompressedFramesPerByte
                 ? std::numeric_limits<juce::int64>::max()
                 : bytesPresent * maxCompressedFramesPerByte;
    }

    // Hands each decoded stretch on: the thumbnail grows with it, and the hook may stop the
    // decode. Stretches start at multiples of the thumbnail's 32 samples, so the thumbnail ends
    // the same as one built from the whole buffer.
    class Reporter
    {
    public:
        explicit Reporter (const DecodeProgress& p) : progress (p) {}

        void start (int channels, double rate, juce::int64 length)
        {
            total = length;

            if (progress.thumbnail != nullptr)
                progress.thumbnail->reset (channels, rate, length);
        }

        bool report (const juce::AudioBuffer<float>& samples, juce::int64 done)
        {
            if (progress.thumbnail != nullptr && done > added)
            {
                progress.thumbnail->addBlock (added, samples, (int) added, (int) (done - added));
                added = done;
            }

            return ! progress.onProgress || progress.onProgress (total > 0 ? juce::jmin (1.0, (double) done / (double) total) : 1.0);
        }

        // The given thumbnail already holds the whole of this audio.
        bool builtFor (const AudioFileData& data) const
        {
            return progress.thumbnail != nullptr && data.lengthInSamples > 0
                && total == data.lengthInSamples && added == total;
        }

    private:
        const DecodeProgress& progress;
        juce::int64 total = 0, added = 0;
    };

    // Compressed audio is decoded in steps into a growing buffer, and only a little past the
    // point where its stream ran out (what the decoder still holds): a length the header merely
    // claims costs neither the memory nor the time of decoding silence to its end.
    juce::int64 decodeInSteps (juce::AudioFormatReader& reader, juce::InputStream& source, juce::int64 length,
                               juce::AudioBuffer<float>& samples, BudgetLease& lease, Reporter& reporter)
    {
        constexpr juce::int64 step = 65536;
        constexpr juce::int64 framesAfterTheEnd = (juce::int64) 1 << 22;
        const auto channels = (int) reader.numChannels;
        juce::int64 done = 0, left = -1; // left: frames still allowed once the stream ran out

        while (done < length && left != 0)
        {
            auto count = juce::jmin (step, length - done);

            if (left > 0)
                count = juce::jmin (count, left);

            if (done + count > samples.getNumSamples())
            {
                const auto capacity = juce::jmin (length, juce::jmax (done + count, (juce::int64) samples.getNumSamples() * 2));

                if (! lease.growTo (capacity * channels))
                    return -1;

                samples.setSize (channels, (int) capacity, true, false, false);
            }

            if (! reader.read (&samples, (int) done, (int) count, done, true, true))
                return -1;

            done += count;

            if (! reporter.report (samples, done))
                return -1;

            if (left > 0)
                left -= count;
            else if (left < 0 && source.isExhausted())
                left = framesAfterTheEnd;
        }

        return done;
    }

    bool fitsDecodeLimits (const juce::AudioFormatReader& reader, juce::int64 length)
    {
        const auto channels = (juce::int64) reader.numChannels;

        return channels > 0
            && length > 0
            && reader.sampleRate > 0.0
            && length <= maxDecodedSamplesPerChannel
            && length <= std::numeric_limits<int>::max()
            && channels <= maxDecodedSamplesTotal / length;
    }

    void decodeInto (AudioFileData& data, std::unique_ptr<juce::InputStream> stream, Reporter& reporter)
    {
        const auto kind = sniffFormat (*stream);
        auto* format = formatFor (kind);
        const auto bytesPresent = stream->getTotalLength();

        if (format == nullptr || bytesPresent <= 0 || ! stream->setPosition (0))
            return;

        auto limited = std::make_unique<ProbeLimitedStream> (std::move (stream));
        auto* probe = limited.get();
        std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (limited.release(), true));

        if (reader == nullptr)
            return;

        probe->lift();

        const auto length = juce::jmin (reader->lengthInSamples, framesThatFit (kind, *reader, bytesPresent));

        if (! fitsDecodeLimits (*reader, length))
            return;

        const auto channels = (int) reader->numChannels;
        BudgetLease lease;
        juce::AudioBuffer<float> samples;
        auto decoded = length;

        reporter.start (channels, reader->sampleRate, length);

        if (isUncompressed (kind))
        {
            if (! lease.growTo ((juce::int64) channels * length))
                return;

            samples.setSize (channels, (int) length);

            // In stretches, so progress shows and a stop is heard.
            constexpr juce::int64 stretch = (juce::int64) 1 << 18;

            for (juce::int64 done = 0; done < length;)
            {
                const auto count = juce::jmin (stretch, length - done);

                if (! reader->read (&samples, (int) done, (int) count, done, true, true))
                    return;

                done += count;

                if (! reporter.report (samples, done))
                    return;
            }
        }
        else
        {
            decoded = decodeInSteps (*reader, *probe, length, samples, lease, reporter);

            if (decoded <= 0)
                return;

            if (decoded < samples.getNumSamples())
                samples.setSize (channels, (int) decoded, true);
        }

        data.samples = std::move (samples);
        data.sampleRate = reader->sampleRate;
        data.lengthInSamples = decoded;
        data.budgetShare = lease.handOver ((juce::int64) channels * decoded);
    }
}

AudioStreamInfo readAudioStreamInfo (std::unique_ptr<juce::InputStream> stream)
{
    AudioStreamInfo info;

    if (stream == nullptr)
        return info;

    const auto kind = sniffFormat (*stream);
    auto* format = formatFor (kind);
    const auto bytesPresent = stream->getTotalLength();

    if (format == nullptr || bytesPresent <= 0 || ! stream->setPosition (0))
        return info;

    // The probe limit stays on: only the header is wanted.
    std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (new ProbeLimitedStream (std::move (stream)), true));

    if (reader == nullptr || reader->sampleRate <= 0.0 || reader->numChannels == 0)
        return info;

    info.sampleRate = reader->sampleRate;
    info.numChannels = (int) reader->numChannels;
    info.lengthInSamples = juce::jmax ((juce::int64) 0, juce::jmin (reader->lengthInSamples, framesThatFit (kind, *reader, bytesPresent)));
    return info;
}

AudioStreamInfo readAudioFileInfo (const juce::File& file)
{
    // Regular files only: a pipe or a device would block or never end.
    return readAudioStreamInfo (platform::openRegularFile (file));
}

juce::AudioFormatManager& getMediaFormatManager()   { return MediaFormats::getInstance()->formatManager; }
juce::AudioThumbnailCache& getMediaThumbnailCache() { return MediaFormats::getInstance()->thumbnailCache; }

juce::int64 getDecodedAudioBudget()
{
    if (const auto set = budgetOverride.load(); set > 0)
        return set;

    const auto megabytes = (juce::int64) juce::jmax (1024, juce::SystemStats::getMemorySizeInMegabytes());
    const auto bytes = juce::jmin (megabytes * 1024 * 1024 / 2, (juce::int64) 16 << 30);
    return bytes / (juce::int64) sizeof (float);
}

void setDecodedAudioBudget (juce::int64 samples)
{
    budgetOverride = juce::jmax ((juce::int64) 0, samples);
}

juce::int64 getDecodedSamplesHeld()
{
    return samplesHeld.load();
}

std::shared_ptr<AudioFileData> decodeAudio (std::unique_ptr<juce::InputStream> stream)
{
    return decodeAudio (std::move (stream), DecodeProgress {});
}

std::shared_ptr<AudioFileData> decodeAudio (std::unique_ptr<juce::InputStream> stream, const DecodeProgress& progress)
{
    auto data = makeAudioFileData();
    Reporter reporter (progress);

    if (stream != nullptr)
    {
        // Memory that cannot be had makes this audio unreadable, never the program end.
        try
        {
            decodeInto (*data, std::move (stream), reporter);
        }
        catch (const std::bad_alloc&)
        {
            data = makeAudioFileData();
        }
    }

    const auto built = reporter.builtFor (*data);
    data->thumbnail = progress.thumbnail != nullptr ? progress.thumbnail
                                                    : makeAudioThumbnail (getMediaFormatManager(), getMediaThumbnailCache());

    if (built)
        return data;

    if (data->lengthInSamples > 0 && data->samples.getNumChannels() > 0)
    {
        data->thumbnail->reset (data->samples.getNumChannels(), data->sampleRate, data->lengthInSamples);
        data->thumbnail->addBlock (0, data->samples, 0, data->samples.getNumSamples());
    }
    else if (progress.thumbnail != nullptr)
    {
        data->thumbnail->clear(); // it was made for the length the header claimed
    }

    return data;
}

} // namespace corvane
