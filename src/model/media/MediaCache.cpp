#include "model/media/MediaCache.h"
#include "model/media/AudioDecoding.h"
#include "model/media/BackgroundJobs.h"
#include "platform/MemoryPages.h"

#include <algorithm>

namespace corvane
{

std::unique_ptr<SoundClip> makeSoundClip (MediaRef media, std::shared_ptr<AudioFileData> audio)
{
    return std::make_unique<SoundClip> (std::move (media), std::move (audio));
}

// Each decode that comes back would otherwise tell the project on its own, and every listener
// walks all the clips: a drop of thousands of files cost the square of their number.
struct MediaCache::ReadyNotice final : public juce::AsyncUpdater
{
    explicit ReadyNotice (MediaCache& c) : cache (c) {}

    void handleAsyncUpdate() override
    {
        if (cache.onAudioReady)
            cache.onAudioReady();
    }

    MediaCache& cache;
};

MediaCache::MediaCache() = default;

MediaCache::~MediaCache()
{
    // The decoders stop and nothing they made comes back.
    jobs.reset();
}

MediaCache::MediaCache (MediaCache&& other) noexcept
    : background (other.background)
{
    *this = std::move (other);
}

MediaCache& MediaCache::operator= (MediaCache&& other) noexcept
{
    if (this == &other)
        return *this;

    clear();
    other.finishLoading();
    pool = std::move (other.pool);
    audioById = std::move (other.audioById);
    idByPath = std::move (other.idByPath);
    other.clear();
    return *this;
}

void MediaCache::clear()
{
    if (jobs != nullptr)
        jobs->cancelAll();

    loading.clear();
    pool.clear();
    audioById.clear();
    idByPath.clear();
}

void MediaCache::finishLoading()
{
    if (jobs != nullptr && ! loading.empty())
        jobs->finishAll();
}

double MediaCache::getLoadingProgress() const
{
    double total = 0.0, done = 0.0;

    for (const auto& [key, entry] : loading)
    {
        const auto length = (double) entry.standIn->lengthInSamples;
        total += length;
        done += entry.standIn->getLoadedFraction() * length;
    }

    return total > 0.0 ? done / total : 1.0;
}

std::shared_ptr<AudioFileData> MediaCache::startDecoding (const juce::String& key, const MediaRef& media)
{
    // The header is all the message thread reads; an unreadable one needs no decoder.
    const auto info = readAudioStreamInfo (media.createInputStream());

    if (info.lengthInSamples <= 0)
        return decodeAudio (nullptr);

    auto standIn = makeAudioFileData();
    standIn->sampleRate = info.sampleRate;
    standIn->lengthInSamples = info.lengthInSamples;
    standIn->loading = true;
    standIn->thumbnail = makeAudioThumbnail (getMediaFormatManager(), getMediaThumbnailCache());
    standIn->thumbnail->reset (info.numChannels, info.sampleRate, info.lengthInSamples);

    loading[key] = { standIn, standIn->getLengthInSeconds(), {}, {} };

    if (jobs == nullptr)
        jobs = std::make_unique<BackgroundJobs> (BackgroundJobs::suggestedThreads (4));

    jobs->run<std::shared_ptr<AudioFileData>> (
        [media, thumbnail = standIn->thumbnail] (const BackgroundJobs::ShouldStop& shouldStop)
        {
            DecodeProgress progress;
            progress.thumbnail = thumbnail;
            progress.onProgress = [&shouldStop] (double) { return ! shouldStop(); };
            return decodeAudio (media.createInputStream(), progress);
        },
        [this, key, standIn] (std::shared_ptr<AudioFileData> decoded)
        {
            audioDecoded (key, standIn, std::move (decoded));
        });

    return standIn;
}

void MediaCache::audioDecoded (const juce::String& key, const std::shared_ptr<AudioFileData>& standIn,
                               std::shared_ptr<AudioFileData> decoded)
{
    const auto entry = loading.find (key);

    if (entry == loading.end() || entry->second.standIn != standIn || decoded == nullptr)
        return;

    const auto done = std::move (entry->second);
    loading.erase (entry);
    audioById[key] = decoded;

    const auto seconds = decoded->getLengthInSeconds();

    // Only the clips known to hold the stand-in: a walk of the whole pool for each decode made
    // a drop of thousands of files cost the square of their number.
    for (auto* clip : done.holders)
    {
        if (clip->audio != standIn)
            continue;

        clip->audio = decoded;

        // A clip made over the stand-in ends where the audio really ends, as it would had it
        // waited for the decoder; trimmed or loaded ends stay.
        const auto follows = std::find (done.followers.begin(), done.followers.end(), clip) != done.followers.end();

        if (follows && seconds > 0.0 && clip->end == done.standInSeconds)
        {
            clip->end = seconds;
            clip->start = juce::jmin (clip->start, clip->end);
        }
    }

    if (readyNotice == nullptr)
        readyNotice = std::make_unique<ReadyNotice> (*this);

    // The last one is told before the cache says it is no longer loading.
    readyNotice->triggerAsyncUpdate();

    if (loading.empty())
        readyNotice->handleUpdateNowIfNeeded();

    // The last decode of a load is in: the pieces it and the voices rebuilt over the stand-ins
    // freed would stay resident in the heap (tens of MB for a long song) until asked back. Asked
    // after the updates already posted.
    if (loading.empty())
        juce::MessageManager::callAsync ([] { platform::returnFreedMemory(); });
}

juce::String MediaCache::nameFromPath (const juce::String& path)
{
    const auto afterSeparator = path.substring (juce::jmax (path.lastIndexOfChar ('\\'),
                                                            path.lastIndexOfChar ('/')) + 1);
    const auto dot = afterSeparator.lastIndexOfChar ('.');
    return dot >= 0 ? afterSeparator.substring (0, dot) : afterSeparator;
}

MediaRef MediaCache::makeExternalRef (const juce::File& file)
{
    const auto path = file.getFullPathName();
    auto [entry, inserted] = idByPath.try_emplace (path);

    if (inserted)
        entry->second = juce::Uuid();

    MediaRef ref;
    ref.id = entry->second;
    ref.name = nameFromPath (path);
    ref.externalPath = path;
    return ref;
}

std::shared_ptr<AudioFileData> MediaCache::getAudioData (const MediaRef& media)
{
    const auto key = media.id.toDashedString();

    if (auto found = audioById.find (key); found != audioById.end())
        return found->second;

    auto data = background ? startDecoding (key, media) : decodeAudio (media.createInputStream());
    audioById.emplace (key, data);
    return data;
}

SoundClip* MediaCache::createSoundClip (const MediaRef& media)
{
    auto* clip = addToPool (makeSoundClip (media, getAudioData (media)));

    // The stand-in's waveform may be reset by its decoder right now: the length told by the
    // header is taken from what was noted before the decoder started.
    if (auto entry = loading.find (media.id.toDashedString()); entry != loading.end() && clip != nullptr)
    {
        clip->end = entry->second.standInSeconds;
        entry->second.followers.push_back (clip);
    }

    return clip;
}

SoundClip* MediaCache::addToPool (std::unique_ptr<SoundClip> clip)
{
    if (clip == nullptr)
        return nullptr;

    // Every way into the pool comes here, with the audio it will hold.
    if (clip->audio != nullptr && clip->audio->loading)
        if (auto entry = loading.find (clip->media.id.toDashedString()); entry != loading.end() && entry->second.standIn == clip->audio)
            entry->second.holders.push_back (clip.get());

    pool.push_back (std::move (clip));
    return pool.back().get();
}

bool MediaCache::decodedAsAudio (const SoundClip& clip) const
{
    auto audio = clip.audio;

    if (audio == nullptr)
        if (auto found = audioById.find (clip.media.id.toDashedString()); found != audioById.end())
            audio = found->second;

    return audio != nullptr && audio->lengthInSamples > 0;
}

std::vector<MediaRef> MediaCache::getMediaRefs() const
{
    std::vector<MediaRef> refs;

    for (const auto& clip : pool)
    {
        if (clip == nullptr)
            continue;

        // Most clips share their audio with one already listed: the cheap test first.
        const auto sameId = [&clip] (const MediaRef& kept) { return kept.id == clip->media.id; };

        if (std::none_of (refs.begin(), refs.end(), sameId) && decodedAsAudio (*clip))
            refs.push_back (clip->media);
    }

    return refs;
}

void MediaCache::relocateMedia (const juce::File& projectFile, const std::vector<PlacedAudio>& placed)
{
    for (auto& clip : pool)
    {
        if (clip == nullptr)
            continue;

        const auto entry = std::find_if (placed.begin(), placed.end(),
                                         [&clip] (const PlacedAudio& p) { return p.id == clip->media.id; });

        if (entry == placed.end())
            continue;

        clip->media.containerPath = projectFile.getFullPathName();
        clip->media.offset = entry->offset;
        clip->media.length = entry->length;
    }
}

} // namespace corvane
