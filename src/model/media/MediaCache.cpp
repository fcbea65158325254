#include "model/media/MediaCache.h"
#include "model/media/AudioDecoding.h"

namespace corvane
{

std::unique_ptr<SoundClip> makeSoundClip (MediaRef media, std::shared_ptr<AudioFileData> audio)
{
    return std::make_unique<SoundClip> (std::move (media), std::move (audio));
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

    auto data = decodeAudio (media.createInputStream());
    audioById.emplace (key, data);
    return data;
}

SoundClip* MediaCache::createSoundClip (const MediaRef& media)
{
    return addToPool (makeSoundClip (media, getAudioData (media)));
}

SoundClip* MediaCache::addToPool (std::unique_ptr<SoundClip> clip)
{
    if (clip == nullptr)
        return nullptr;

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
        if (clip == nullptr || ! decodedAsAudio (*clip))
            continue;

        const auto sameId = [&clip] (const MediaRef& kept) { return kept.id == clip->media.id; };

        if (std::none_of (refs.begin(), refs.end(), sameId))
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
