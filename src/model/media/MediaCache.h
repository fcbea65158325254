#pragma once

#include "model/SoundClip.h"
#include "model/media/AudioFileData.h"
#include "model/media/MediaRef.h"
#include "model/media/PlacedAudio.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace corvane
{
class BackgroundJobs;

/** A new sound clip over the audio: start 0, end the audio's length in seconds. */
std::unique_ptr<SoundClip> makeSoundClip (MediaRef media, std::shared_ptr<AudioFileData> audio);

/** The project's pool of sound clips and the decoded audio of each media id, decoded once.
    Message thread only. */
class MediaCache
{
public:
    MediaCache();
    ~MediaCache();

    /** Moves take the other cache's audio once its decodes under way are finished; the
        background setting and the callback stay with the cache they were given to. */
    MediaCache (MediaCache&&) noexcept;
    MediaCache& operator= (MediaCache&&) noexcept;

    /** A reference to an outside file; the same full path always gets the same id. */
    MediaRef makeExternalRef (const juce::File& file);

    /** The decoded audio of the reference's id, decoded on first use. Audio that cannot be read
        gives empty data (length 0), which is cached as well. While decoding in the background,
        audio under way is given as its stand-in (see setDecodesInBackground). */
    std::shared_ptr<AudioFileData> getAudioData (const MediaRef& media);

    /** On, getAudioData never waits for a decoder: it gives at once a stand-in told by the
        file's header (its length, no samples, an empty waveform that fills while the samples
        arrive, marked as loading), and the decoded audio takes the stand-in's place in every
        pooled clip once it is ready, on the message thread. Off (the default), getAudioData
        decodes before it returns. */
    void setDecodesInBackground (bool shouldDecodeInBackground) noexcept { background = shouldDecodeInBackground; }
    bool decodesInBackground() const noexcept { return background; }

    /** Run on the message thread after decoded audio took stand-ins' places: once for all the
        decodes that came back in one turn of the message loop, and at once when the last decode
        under way is in. */
    std::function<void()> onAudioReady;

    /** True while audio is being decoded in the background. */
    bool isLoading() const noexcept { return ! loading.empty(); }

    /** How much of the audio being decoded has arrived, 0 .. 1 (1 when nothing is under way). */
    double getLoadingProgress() const;

    /** Waits for the decodes under way and takes their audio in now (tests, benchmarks). */
    void finishLoading();

    /** Empties the cache as a new one would be: clips, audio and ids; decodes under way are
        dropped. Its settings stay. */
    void clear();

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
    struct Loading
    {
        std::shared_ptr<AudioFileData> standIn;
        double standInSeconds = 0.0;
        std::vector<const SoundClip*> followers; // made here: their end is the audio's length
        std::vector<SoundClip*> holders;         // pooled clips over the stand-in
    };

    std::shared_ptr<AudioFileData> startDecoding (const juce::String& key, const MediaRef& media);
    void audioDecoded (const juce::String& key, const std::shared_ptr<AudioFileData>& standIn,
                       std::shared_ptr<AudioFileData> decoded);

    std::vector<std::unique_ptr<SoundClip>> pool;
    std::unordered_map<juce::String, std::shared_ptr<AudioFileData>> audioById;
    std::unordered_map<juce::String, juce::Uuid> idByPath;
    std::unordered_map<juce::String, Loading> loading;
    bool background = false;
    std::unique_ptr<BackgroundJobs> jobs;

    struct ReadyNotice;
    std::unique_ptr<ReadyNotice> readyNotice;

    bool decodedAsAudio (const SoundClip& clip) const;
};

} // namespace corvane
