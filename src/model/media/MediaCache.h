#pragma once

#include "model/SoundClip.h"
#include "model/media/AudioFileData.h"
#include "model/media/MediaRef.h"
#include "model/media/PlacedAudio.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace corvane
{

/** A new sound clip over the audio: start 0, end the audio's length in seconds. */
std::unique_ptr<SoundClip> makeSoundClip (MediaRef media, std::shared_ptr<AudioFileData> audio);

/** The project's pool of sound clips and the decoded audio of each media id, decoded once.
    Message thread only. */
class MediaCache
{
public:
    MediaCache() = default;
    MediaCache (MediaCache&&) noexcept = default;
    MediaCache& operator= (MediaCache&&) noexcept = default;

    /** A reference to an outside file; the same full path always gets the same id. */
    MediaRef makeExternalRef (const juce::File& file);

    /** The decoded audio of the reference's id, decoded on first use. Audio that cannot be read
        gives empty data (length 0), which is cached as well. */
    std::shared_ptr<AudioFileData> getAudioData (const MediaRef& media);

    /** A new pooled sound clip over the reference's audio. */
    SoundClip* createSoundClip (const MediaRef& media);

    /** Takes a clip into the pool (for clips read from a project); null gives null. */
    SoundClip* addToPool (std::unique_ptr<SoundClip> clip);

    const std::vector<std::unique_ptr<SoundClip>>& getPool() const noexcept { return pool; }

    /** One reference per distinct media id in pool order, only for media that decoded as audio:
        a reference to some other file must never have its bytes copied into the project. */
    std::vector<MediaRef> getMediaRefs() const;

    /** After a full write: every pooled clip whose id was placed now refers to the project file. */
    void relocateMedia (const juce::File& projectFile, const std::vector<PlacedAudio>& placed);

    /** The display name of a path: after the last separator, up to the last dot. */
    static juce::String nameFromPath (const juce::String& path);

private:
    std::vector<std::unique_ptr<SoundClip>> pool;
    std::unordered_map<juce::String, std::shared_ptr<AudioFileData>> audioById;
    std::unordered_map<juce::String, juce::Uuid> idByPath;

    bool decodedAsAudio (const SoundClip& clip) const;
};

} // namespace corvane
