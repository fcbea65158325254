/*
 * Factories for empty decoded audio and for thumbnails built from 32 source samples each, tied to
 * the given format manager and cache.
 */
#include "model/media/AudioFileData.h"

namespace corvane
{

std::shared_ptr<AudioFileData> makeAudioFileData()
{
    return std::make_shared<AudioFileData>();
}

std::shared_ptr<juce::AudioThumbnail> makeAudioThumbnail (juce::AudioFormatManager& formatManager,
                                                          juce::AudioThumbnailCache& thumbnailCache)
{
    return std::make_shared<juce::AudioThumbnail> (32, formatManager, thumbnailCache);
}

} // namespace corvane
