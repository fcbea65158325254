#include "model/media/AudioDecoding.h"
#include "model/media/AudioFrameScan.h"
#include "platform/FileIo.h"

#include <FLAC/stream_decoder.h>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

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

    enum class Kind { none, wav, aiff, flac, ogg, mp3 };

    // The format is told by the first bytes, so no decoder is asked to search a file that is no
    // audio at all (the FLAC decoder would read all of it looking for a frame).
    Kind sniffFormat (juce::InputStream& in, juce::int64* audioStart = nullptr)
    {
        char head[12] = {};

        if (! in.setPosition (0) || in.read (head, 12) != 12)
            return Kind::none;

        const auto is = [&head] (int at, const char* tag) { return std::memcmp (head + at, tag, 4) == 0; };

        if ((is (0, "RIFF") || is (0, "RF64")) && is (8, "WAVE"))  return Kind::wav;
        if (is (0, "FORM") && (is (8, "AIFF") || is (8, "AIFC")))  return Kind::aiff;
        if (is (0, "fLaC"))                                        return Kind::flac;
        if (is (0, "OggS"))                                        return Kind::ogg;

        // FLAC or MP3 after an ID3 tag: the tag's size is four 7-bit bytes. MP3 encoders may
        // leave a little padding between the tag and the first frame.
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

            const auto mpeg = frameScan::findMpegFrames (in, size, 4096);

            if (audioStart != nullptr)
                *audioStart = mpeg;

            return mpeg >= 0 ? Kind::mp3 : Kind::none;
        }

        // Without a tag only a file that starts with a frame header is looked at further.
        const auto mpeg = frameScan::mpegFrameLength (reinterpret_cast<const unsigned char*> (head)) > 0
                            ? frameScan::findMpegFrames (in, 0, 0) : -1;

        if (audioStart != nullptr)
            *audioStart = mpeg;

        return mpeg >= 0 ? Kind::mp3 : Kind::none;
    }

    juce::AudioFormat* formatFor (Kind kind)
    {
        auto& formats = getMediaFormatManager();

        switch (kind)
        {
            case Kind::wav:  return formats.findFormatForFileExtension (".wav");
            case Kind::aiff: return formats.findFormatForFileExtension (".aiff");
            case Kind::mp3:  return formats.findFormatForFileExtension (".mp3");
            case Kind::flac:
            case Kind::ogg:
            case Kind::none: break;
        }

        return nullptr;
    }

    // While a header is being read the stream may be read only so far: a header that asks for
    // one metadata block after another is not followed through a huge file. The stream can also
    // be made to end early (after an MP3's last whole frame), and it remembers the last position
    // sought, which tells where an uncompressed reader's samples start. What a read does not fill
    // is zeroed: the framework's MP3 reader looks at the whole of its buffer after a short read.
    class ProbeLimitedStream final : public juce::InputStream
    {
    public:
        static constexpr juce::int64 probeLimit = 64 * 1024 * 1024;

        explicit ProbeLimitedStream (std::unique_ptr<juce::InputStream> s) : source (std::move (s)) {}

        void lift() noexcept { limited = false; }
        void endAt (juce::int64 position) noexcept { end = juce::jmax ((juce::int64) 0, position); }
        juce::int64 getLastPositionSought() const noexcept { return lastSought; }

        juce::int64 getTotalLength() override { return juce::jmin (end, source->getTotalLength()); }
        juce::int64 getPosition() override    { return source->getPosition(); }

        bool setPosition (juce::int64 p) override
        {
            lastSought = p;
            return source->setPosition (p);
        }

        bool isExhausted() override
        {
            const auto position = source->getPosition();
            return (limited && position >= probeLimit) || position >= end || source->isExhausted();
        }

        int read (void* destination, int maxBytes) override
        {
            auto allowed = juce::jlimit ((juce::int64) 0, (juce::int64) juce::jmax (0, maxBytes), end - source->getPosition());

            if (limited)
                allowed = juce::jmin (allowed, probeLimit - source->getPosition());

            const auto at = source->getPosition();
            const auto got = allowed > 0 ? juce::jmax (0, source->read (destination, (int) allowed)) : 0;

            if (got < maxBytes)
                std::memset (static_cast<char*> (destination) + got, 0, (size_t) (maxBytes - got));

            if (limited)
            {
                for (auto chunk = std::lower_bound (hidden.begin(), hidden.end(), at - 3); chunk != hidden.end() && *chunk < at + got; ++chunk)
                    for (auto i = juce::jmax (at, *chunk); i < juce::jmin (at + got, *chunk + 4); ++i)
                        static_cast<char*> (destination)[i - at] = "JUNK"[i - *chunk];
            }

            return got;
        }

        // The framework's WAV and AIFF readers parse every metadata chunk of a header: they
        // allocate what a chunk claims at once, walk a list of cue labels to its claimed end (for
        // ever when that lies past the bytes), and file every marker and note a chunk counts (tens
        // of thousands from a few bytes). Only the samples are wanted here: while the header is
        // read, those chunks read as filler, which the readers step over just as they stepped over
        // the chunk. False for a header of more chunks than a real file has: it is not read.
        bool hideMetadataChunks (bool wav)
        {
            const auto readable = juce::jmin (getTotalLength(), limited ? probeLimit : getTotalLength());
            const auto at = source->getPosition();
            const auto is = [] (const unsigned char* bytes, const char* tag) { return std::memcmp (bytes, tag, 4) == 0; };

            unsigned char head[12] = {};
            juce::int64 position = 12, rf64DataLength = 0;

            if (! source->setPosition (0) || source->read (head, 12) != 12)
                position = readable;

            // An RF64 file's sizes come from its "ds64" chunk; the framework reads the next type
            // whatever it is, and walks on from there.
            if (wav && is (head, "RF64"))
            {
                unsigned char ds64[24] = {}; // type, length, RIFF size, data size
                position = 16;

                if (source->read (ds64, 24) == 24 && is (ds64, "ds64"))
                {
                    const auto length = juce::ByteOrder::littleEndianInt (ds64 + 4);

                    if (length < 28)
                    {
                        position = readable; // the framework reads no further
                    }
                    else
                    {
                        rf64DataLength = (juce::int64) juce::ByteOrder::littleEndianInt64 (ds64 + 16);
                        position = (juce::int64) 20 + length + (length & 1);
                    }
                }
            }

            bool plausible = true;

            for (int chunks = 0; position + 8 <= readable && source->setPosition (position); ++chunks)
            {
                unsigned char chunk[8] = {};

                if (chunks == maxHeaderChunks || source->read (chunk, 8) != 8)
                {
                    plausible = chunks < maxHeaderChunks;
                    break;
                }

                const auto length = wav ? juce::ByteOrder::littleEndianInt (chunk + 4) : juce::ByteOrder::bigEndianInt (chunk + 4);

                // An empty WAV chunk of a type the reader does not know ends its walk, and an empty
                // metadata chunk there has nothing to parse: those stay as they are.
                const bool metadata = wav ? length > 0 && (is (chunk, "bext") || is (chunk, "smpl") || is (chunk, "inst")
                                                           || is (chunk, "INST") || is (chunk, "cue ") || is (chunk, "LIST")
                                                           || is (chunk, "acid") || is (chunk, "Trkn") || is (chunk, "axml")
                                                           || is (chunk, "iXML"))
                                          : is (chunk, "MARK") || is (chunk, "COMT") || is (chunk, "INST") || is (chunk, "basc")
                                                || is (chunk, "cate");
                if (metadata)
                    hidden.push_back (position);

                auto body = (juce::int64) length;

                if (wav && is (chunk, "data") && rf64DataLength > 0)
                    body = rf64DataLength;

                if (body > readable - (position + 8))
                    break; // the walk ends past the bytes

                // WAV pads after an odd length, AIFF to an even position.
                position += 8 + body;
                position += wav ? (body & 1) : (position & 1);
            }

            source->setPosition (at);
            return plausible;
        }

    private:
        static constexpr int maxHeaderChunks = 1024;

        std::unique_ptr<juce::InputStream> source;
        juce::int64 lastSought = -1, end = std::numeric_limits<juce::int64>::max();
        bool limited = true;
        std::vector<juce::int64> hidden; // where a chunk type reads as filler, in order
    };

    constexpr juce::int64 unknownLength = std::numeric_limits<juce::int64>::max();

    // The most frames a compressed stream may yield from the bytes present: beyond what the
    // formats can encode even for silence, so only a length the file merely claims is cut.
    juce::int64 compressedFramesThatFit (juce::int64 bytesPresent)
    {
        if (bytesPresent <= 0)
            return 0;

        return bytesPresent > unknownLength / maxCompressedFramesPerByte ? unknownLength
                                                                         : bytesPresent * maxCompressedFramesPerByte;
    }

    // The longest audio of this many channels the limits accept.
    juce::int64 longestAccepted (int channels)
    {
        if (channels <= 0)
            return 0;

        return juce::jmin (maxDecodedSamplesPerChannel, maxDecodedSamplesTotal / channels,
                           (juce::int64) std::numeric_limits<int>::max());
    }

    //==============================================================================
    // What a header tells before any sample is decoded.
    struct Header
    {
        int channels = 0;
        double sampleRate = 0.0;
        juce::int64 frames = 0; // the frames the bytes hold at most (known exactly for WAV and AIFF)
    };

    bool isUsable (const Header& h)
    {
        return h.channels > 0 && h.channels <= 64 && h.sampleRate > 0.0 && h.frames > 0;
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

    // Frames gathered as a decoder yields them, into a buffer grown by doubling within the limits
    // and the budget: a length a header merely claims costs nothing until its frames arrive.
    class GrowingAudio
    {
    public:
        GrowingAudio (int numChannels, BudgetLease& budget, Reporter& progress)
            : channels (numChannels), maxFrames (longestAccepted (numChannels)), lease (budget), reporter (progress) {}

        // Room for count more frames; false when the audio would pass the limits or the budget.
        bool makeRoom (juce::int64 count)
        {
            const auto needed = frames + count;

            if (stopped || needed > maxFrames)
                return false;

            if (needed <= samples.getNumSamples())
                return true;

            const auto doubled = juce::jmax ((juce::int64) 65536, (juce::int64) samples.getNumSamples() * 2);
            const auto capacity = juce::jmin (maxFrames, juce::jmax (needed, doubled));

            if (! lease.growTo (capacity * channels))
                return false;

            samples.setSize (channels, (int) capacity, true, false, false);
            return true;
        }

        float* writePointer (int channel) { return samples.getWritePointer (channel, (int) frames); }
        void commit (juce::int64 count)
        {
            frames += count;

            // Reported in stretches on whole thumbnail blocks; a stop refuses the next room.
            if (frames - reported >= reportStretch)
            {
                reported = frames - frames % 32;
                stopped = ! reporter.report (samples, reported);
            }
        }

        // The end of the stream: the rest is reported; false when the decode was stopped.
        bool finish()
        {
            if (! stopped && frames > reported)
                stopped = ! reporter.report (samples, frames);

            return ! stopped;
        }

        const int channels;
        const juce::int64 maxFrames;
        juce::AudioBuffer<float> samples;
        juce::int64 frames = 0;

    private:
        static constexpr juce::int64 reportStretch = (juce::int64) 1 << 16;
        BudgetLease& lease;
        Reporter& reporter;
        juce::int64 reported = 0;
        bool stopped = false;
    };

    //==============================================================================
    // FLAC through libFLAC itself, so that the stream ends where its frames end: the first frame
    // that is damaged, out of sequence or missing (a cut file, garbage after the end) ends the
    // audio, instead of the framework's reader filling silence up to the length claimed and
    // searching the garbage for more.
    class FlacDecoder
    {
    public:
        explicit FlacDecoder (juce::InputStream& source) : in (source), decoder (FLAC__stream_decoder_new()) {}

        ~FlacDecoder()
        {
            if (decoder != nullptr)
                FLAC__stream_decoder_delete (decoder);
        }

        // Reads the metadata up to the first frame: false without a usable stream description.
        bool readHeader()
        {
            if (decoder == nullptr
                || FLAC__stream_decoder_init_stream (decoder, readBytes, nullptr, nullptr, nullptr, nullptr,
                                                     takeFrame, takeMetadata, takeError, this)
                       != FLAC__STREAM_DECODER_INIT_STATUS_OK)
                return false;

            FLAC__stream_decoder_process_until_end_of_metadata (decoder);
            return hasInfo && ! ended
                && info.channels > 0 && info.sample_rate > 0 && info.bits_per_sample >= 4 && info.bits_per_sample <= 32;
        }

        // Whether the frame whose header starts at `position` decodes whole. Only after
        // readHeader, and the decoder is good for nothing else afterwards.
        bool decodesFrameAt (juce::int64 position)
        {
            if (! in.setPosition (position) || ! FLAC__stream_decoder_flush (decoder))
                return false;

            probing = true;
            FLAC__stream_decoder_process_single (decoder);
            probing = false;
            return probedWhole;
        }

        // The length the header claims, or unknownLength.
        juce::int64 claimedLength() const { return info.total_samples > 0 ? (juce::int64) info.total_samples : unknownLength; }

        // Decodes up to `wanted` frames; false when the audio passed the limits or the budget.
        bool decode (GrowingAudio& into, juce::int64 wanted)
        {
            out = &into;
            framesWanted = wanted;
            scale = std::ldexp (1.0f, 1 - (int) info.bits_per_sample);
            FLAC__stream_decoder_process_until_end_of_stream (decoder);
            out = nullptr;
            return ! refused;
        }

        FLAC__StreamMetadata_StreamInfo info {};

    private:
        static FLAC__StreamDecoderReadStatus readBytes (const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* client)
        {
            auto& self = *static_cast<FlacDecoder*> (client);

            if (self.ended)
            {
                *bytes = 0;
                return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
            }

            const auto got = self.in.read (buffer, (int) juce::jmin (*bytes, (size_t) 1 << 20));

            if (got <= 0)
            {
                *bytes = 0;
                return FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
            }

            *bytes = (size_t) got;
            return FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
        }

        static FLAC__StreamDecoderWriteStatus takeFrame (const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                         const FLAC__int32* const buffer[], void* client)
        {
            auto& self = *static_cast<FlacDecoder*> (client);
            return self.take (*frame, buffer) ? FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE
                                              : FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        }

        bool take (const FLAC__Frame& frame, const FLAC__int32* const buffer[])
        {
            const auto& h = frame.header;

            // Probing one frame: an error told before it (a failed checksum, after which the
            // frame arrives as silence) means it is not whole.
            if (probing)
            {
                probedWhole = ! ended && h.channels == info.channels && h.bits_per_sample == info.bits_per_sample;
                ended = true;
                return false;
            }

            // A frame that does not continue the stream where it stands is not part of it.
            if (ended || out == nullptr
                || h.channels != info.channels || h.bits_per_sample != info.bits_per_sample
                || (h.number_type == FLAC__FRAME_NUMBER_TYPE_SAMPLE_NUMBER && (juce::int64) h.number.sample_number != out->frames))
            {
                ended = true;
                return false;
            }

            const auto count = juce::jmin ((juce::int64) h.blocksize, framesWanted - out->frames);

            if (count <= 0)
            {
                ended = true;
                return false;
            }

            if (! out->makeRoom (count))
            {
                ended = refused = true;
                return false;
            }

            for (int c = 0; c < out->channels; ++c)
            {
                auto* dest = out->writePointer (c);
                const auto* source = buffer[c];

                for (juce::int64 i = 0; i < count; ++i)
                    dest[i] = (float) source[i] * scale;
            }

            out->commit (count);

            if (out->frames >= framesWanted)
                ended = true;

            return true;
        }

        static void takeMetadata (const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* client)
        {
            auto& self = *static_cast<FlacDecoder*> (client);

            if (metadata->type == FLAC__METADATA_TYPE_STREAMINFO && ! self.hasInfo)
            {
                self.info = metadata->data.stream_info;
                self.hasInfo = true;
            }
        }

        // Lost sync, a bad header, a checksum that fails: the stream's frames end here.
        static void takeError (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* client)
        {
            static_cast<FlacDecoder*> (client)->ended = true;
        }

        juce::InputStream& in;
        FLAC__StreamDecoder* decoder = nullptr;
        GrowingAudio* out = nullptr;
        juce::int64 framesWanted = 0;
        float scale = 1.0f;
        bool hasInfo = false, ended = false, refused = false, probing = false, probedWhole = false;

        JUCE_DECLARE_NON_COPYABLE (FlacDecoder)
    };

    //==============================================================================
    // Ogg Vorbis through libvorbisfile on our stream, read until its data ends or breaks.
    class OggDecoder
    {
    public:
        explicit OggDecoder (juce::InputStream& source) : in (source) {}

        ~OggDecoder()
        {
            if (open)
                ov_clear (&file);
        }

        bool readHeader()
        {
            ov_callbacks callbacks {};
            callbacks.read_func = readBytes;
            callbacks.seek_func = seekTo;
            callbacks.tell_func = tell;
            callbacks.close_func = nullptr;

            open = ov_open_callbacks (&in, &file, nullptr, 0, callbacks) == 0;

            if (! open)
                return false;

            const auto* vi = ov_info (&file, 0);

            if (vi == nullptr || vi->channels <= 0 || vi->rate <= 0)
                return false;

            channels = vi->channels;
            rate = vi->rate;
            return true;
        }

        // The length the pages claim, or unknownLength.
        juce::int64 claimedLength()
        {
            const auto total = ov_pcm_total (&file, -1);
            return total >= 0 ? (juce::int64) total : unknownLength;
        }

        bool decode (GrowingAudio& out, juce::int64 wanted)
        {
            while (out.frames < wanted)
            {
                float** pcm = nullptr;
                int link = 0;
                const auto got = ov_read_float (&file, &pcm, (int) juce::jmin ((juce::int64) 4096, wanted - out.frames), &link);

                // The end, or a hole in the data: what came before it is what the file holds.
                if (got <= 0)
                    break;

                if (link != 0)
                {
                    const auto* vi = ov_info (&file, link);

                    if (vi == nullptr || vi->channels != channels || vi->rate != rate)
                        break;
                }

                if (! out.makeRoom (got))
                    return false;

                for (int c = 0; c < channels; ++c)
                    std::memcpy (out.writePointer (c), pcm[c], (size_t) got * sizeof (float));

                out.commit (got);
            }

            return true;
        }

        int channels = 0;
        long rate = 0;

    private:
        static size_t readBytes (void* destination, size_t size, size_t count, void* source)
        {
            const auto bytes = juce::jmin (size * count, (size_t) 1 << 20);
            const auto got = static_cast<juce::InputStream*> (source)->read (destination, (int) bytes);
            return size > 0 && got > 0 ? (size_t) got / size : 0;
        }

        static int seekTo (void* source, ogg_int64_t offset, int whence)
        {
            auto* in = static_cast<juce::InputStream*> (source);

            if (whence == SEEK_CUR)
                offset += in->getPosition();
            else if (whence == SEEK_END)
                offset += in->getTotalLength();

            return offset >= 0 && in->setPosition (offset) ? 0 : -1;
        }

        static long tell (void* source)
        {
            return (long) static_cast<juce::InputStream*> (source)->getPosition();
        }

        juce::InputStream& in;
        OggVorbis_File file {};
        bool open = false;

        JUCE_DECLARE_NON_COPYABLE (OggDecoder)
    };

    //==============================================================================
    // MP3 through the framework's reader, a frame's worth at a time, up to the frames counted or
    // until the reader fails.
    bool decodeMp3 (juce::AudioFormatReader& reader, GrowingAudio& out, juce::int64 wanted)
    {
        constexpr juce::int64 step = 576; // a frame of the MPEG-2 layer III, half of an MPEG-1 one

        while (out.frames < wanted)
        {
            const auto count = juce::jmin (step, wanted - out.frames);

            if (! out.makeRoom (count))
                return false;

            if (! reader.read (&out.samples, (int) out.frames, (int) count, out.frames, true, true))
                break;

            out.commit (count);
        }

        return true;
    }

    // The framework's MP3 reader reads 194 bytes at the first frame to look for an encoder's
    // information tag, and looks at all of them however few were there: fewer bytes than that
    // (a few milliseconds of audio at most) are not handed to it.
    bool holdsMpegInfoFrame (juce::int64 bytesPresent, juce::int64 audioStart)
    {
        return audioStart >= 0 && bytesPresent - audioStart >= 194;
    }

    //==============================================================================
    // WAV and AIFF: the framework's readers, with the frames cut to the bytes that follow the
    // start of the sample data (where the reader seeks to read the first frame).
    struct UncompressedReader
    {
        std::unique_ptr<juce::AudioFormatReader> reader;
        Header header;
    };

    UncompressedReader openUncompressed (juce::AudioFormat& format, Kind kind, ProbeLimitedStream* probe, juce::int64 bytesPresent)
    {
        UncompressedReader result;
        if (! probe->hideMetadataChunks (kind == Kind::wav))
        {
            delete probe;
            return result;
        }

        result.reader.reset (format.createReaderFor (probe, true));

        if (result.reader == nullptr)
            return result;

        auto& reader = *result.reader;
        const auto channels = (int) reader.numChannels;

        // Samples narrower than a byte would make the framework's AIFF reader divide by zero.
        if (reader.bitsPerSample < 8 || reader.bitsPerSample > 32)
            return result;

        const auto bytesPerFrame = (juce::int64) channels * juce::jmax (1, (int) reader.bitsPerSample / 8);
        auto dataStart = (juce::int64) 0;

        if (reader.lengthInSamples > 0 && channels > 0 && channels <= 64)
        {
            juce::AudioBuffer<float> one (channels, 1);
            reader.read (&one, 0, 1, 0, true, true);
            dataStart = juce::jmax ((juce::int64) 0, probe->getLastPositionSought());
        }

        result.header.channels = channels;
        result.header.sampleRate = reader.sampleRate;
        result.header.frames = juce::jlimit ((juce::int64) 0, reader.lengthInSamples,
                                             (bytesPresent - dataStart) / juce::jmax ((juce::int64) 1, bytesPerFrame));
        return result;
    }

    //==============================================================================
    void decodeInto (AudioFileData& data, std::unique_ptr<juce::InputStream> stream, Reporter& reporter)
    {
        juce::int64 audioStart = -1;
        const auto kind = sniffFormat (*stream, &audioStart);
        const auto bytesPresent = stream->getTotalLength();

        if (kind == Kind::none || bytesPresent <= 0 || ! stream->setPosition (0))
            return;

        auto probe = std::make_unique<ProbeLimitedStream> (std::move (stream));
        BudgetLease lease;
        Header header;
        juce::AudioBuffer<float> samples;
        juce::int64 decoded = 0;

        // Checked before any sample is decoded: a header claiming more than the limits accept
        // is refused at once.
        const auto fits = [] (const Header& h) { return isUsable (h) && h.frames <= longestAccepted (h.channels); };

        if (kind == Kind::wav || kind == Kind::aiff)
        {
            auto* format = formatFor (kind);

            if (format == nullptr)
                return;

            auto* source = probe.release();
            auto opened = openUncompressed (*format, kind, source, bytesPresent);
            header = opened.header;

            // The samples may lie anywhere in the file, beyond the stretch a header may take.
            if (opened.reader != nullptr)
                source->lift();

            if (opened.reader == nullptr || ! fits (header) || ! lease.growTo ((juce::int64) header.channels * header.frames))
                return;

            samples.setSize (header.channels, (int) header.frames);
            reporter.start (header.channels, header.sampleRate, header.frames);

            // In stretches, so progress shows and a stop is heard. The waveform is locked while
            // each stretch goes in, and the message thread reads it meanwhile: short ones keep
            // that wait short.
            constexpr juce::int64 stretch = (juce::int64) 1 << 16;

            for (juce::int64 done = 0; done < header.frames;)
            {
                const auto count = juce::jmin (stretch, header.frames - done);

                if (! opened.reader->read (&samples, (int) done, (int) count, done, true, true))
                    return;

                done += count;

                if (! reporter.report (samples, done))
                    return;
            }

            decoded = header.frames;
        }
        else
        {
            std::optional<GrowingAudio> growing;
            bool ok = false;

            if (kind == Kind::flac)
            {
                FlacDecoder flac (*probe);

                if (! flac.readHeader())
                    return;

                probe->lift();
                header = { (int) flac.info.channels, (double) flac.info.sample_rate,
                           juce::jmin (flac.claimedLength(), compressedFramesThatFit (bytesPresent)) };

                // A stream that tells no length is held to the limits as its frames arrive.
                if (flac.claimedLength() == unknownLength ? ! isUsable (header) : ! fits (header))
                    return;

                reporter.start (header.channels, header.sampleRate, header.frames);
                growing.emplace (header.channels, lease, reporter);
                ok = flac.decode (*growing, header.frames);
            }
            else if (kind == Kind::ogg)
            {
                // The Ogg reader finds the length on the last page, at the stream's end.
                probe->lift();
                OggDecoder ogg (*probe);

                if (! ogg.readHeader())
                    return;

                header = { ogg.channels, (double) ogg.rate, juce::jmin (ogg.claimedLength(), compressedFramesThatFit (bytesPresent)) };

                if (! fits (header))
                    return;

                reporter.start (header.channels, header.sampleRate, header.frames);
                growing.emplace (header.channels, lease, reporter);
                ok = ogg.decode (*growing, header.frames);
            }
            else if (auto* format = formatFor (kind))
            {
                // The reader sees the whole frames only, and its length (an estimate, or a count
                // a tag claims) gives way to the frames counted: past them it would add silence.
                probe->lift();
                const auto chain = frameScan::followMpegFrames (*probe, audioStart);
                probe->endAt (chain.end);

                if (! holdsMpegInfoFrame (chain.end, audioStart) || ! probe->setPosition (0))
                    return;

                std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (probe.release(), true));

                if (reader == nullptr)
                    return;

                header = { (int) reader->numChannels, reader->sampleRate, chain.frames * chain.samplesPerFrame };

                if (! isUsable (header))
                    return;

                reporter.start (header.channels, header.sampleRate, header.frames);
                growing.emplace (header.channels, lease, reporter);
                ok = decodeMp3 (*reader, *growing, header.frames);
            }

            if (! ok || ! growing.has_value() || growing->frames <= 0 || ! growing->finish())
                return;

            decoded = growing->frames;
            samples = std::move (growing->samples);

            if (decoded < samples.getNumSamples())
                samples.setSize (header.channels, (int) decoded, true);
        }

        if (decoded <= 0)
            return;

        data.samples = std::move (samples);
        data.sampleRate = header.sampleRate;
        data.lengthInSamples = decoded;
        data.budgetShare = lease.handOver ((juce::int64) header.channels * decoded);
    }

    // What the header tells, the length bounded by what the bytes hold where that is cheap to
    // tell: exactly for WAV and AIFF, to the last frame header present for FLAC, to the last
    // page for Ogg Vorbis.
    AudioStreamInfo readInfo (std::unique_ptr<juce::InputStream> stream)
    {
        AudioStreamInfo info;
        juce::int64 audioStart = -1;
        const auto kind = sniffFormat (*stream, &audioStart);
        const auto bytesPresent = stream->getTotalLength();

        if (kind == Kind::none || bytesPresent <= 0 || ! stream->setPosition (0))
            return info;

        // The probe limit stays on: only the header is wanted.
        auto probe = std::make_unique<ProbeLimitedStream> (std::move (stream));
        Header header;

        if (kind == Kind::wav || kind == Kind::aiff)
        {
            if (auto* format = formatFor (kind))
                header = openUncompressed (*format, kind, probe.release(), bytesPresent).header;
        }
        else if (kind == Kind::flac)
        {
            FlacDecoder flac (*probe);

            if (flac.readHeader())
            {
                header = { (int) flac.info.channels, (double) flac.info.sample_rate,
                           juce::jmin (flac.claimedLength(), compressedFramesThatFit (bytesPresent)) };

                // A cut file ends at its last frame, told from a frame header in the tail: that
                // frame counts only when it decodes whole, as the decode takes no frame cut short
                // (so a file cut inside its first frame holds nothing). When no header is found
                // there and the tail reaches back over the metadata, the file holds no frame at
                // all; in a longer file it is garbage after the end, whose length only a decode
                // could tell.
                constexpr juce::int64 tail = 256 * 1024;
                probe->lift();
                const auto last = frameScan::findLastFlacFrame (*probe, (int) flac.info.channels, (int) flac.info.max_blocksize, tail);

                if (last.position >= 0)
                    header.frames = juce::jmin (header.frames, last.firstSample + (flac.decodesFrameAt (last.position) ? last.blockSize : 0));
                else if (bytesPresent <= tail)
                    header.frames = 0;
                else // no more than the bytes would hold uncompressed, which FLAC never exceeds much
                    header.frames = juce::jmin (header.frames, bytesPresent / juce::jmax (1, header.channels * (int) (flac.info.bits_per_sample + 7) / 8));
            }
        }
        else if (kind == Kind::ogg)
        {
            probe->lift();
            OggDecoder ogg (*probe);

            if (ogg.readHeader())
                header = { ogg.channels, (double) ogg.rate, juce::jmin (ogg.claimedLength(), compressedFramesThatFit (bytesPresent)) };
        }
        else if (auto* format = formatFor (kind); format != nullptr && holdsMpegInfoFrame (bytesPresent, audioStart))
        {
            auto* source = probe.release();
            std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (source, true));

            // Not the reader's length: it counts every frame as 1152 samples. Without a count
            // of the encoder's, the frames are followed to the end, as the decode follows them.
            if (reader != nullptr)
            {
                source->lift();
                header = { (int) reader->numChannels, reader->sampleRate,
                           juce::jmin (frameScan::mp3SamplesHeld (*source, audioStart),
                                       compressedFramesThatFit (bytesPresent)) };
            }
        }

        if (! isUsable (header))
            return info;

        info.sampleRate = header.sampleRate;
        info.numChannels = header.channels;
        info.lengthInSamples = header.frames;
        return info;
    }
}

AudioStreamInfo readAudioStreamInfo (std::unique_ptr<juce::InputStream> stream)
{
    if (stream == nullptr)
        return {};

    try
    {
        return readInfo (std::move (stream));
    }
    catch (const std::bad_alloc&)
    {
        return {};
    }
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
