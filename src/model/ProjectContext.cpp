#include "model/ProjectContext.h"

#include "model/Clip.h"
#include "model/LightEffect.h"

namespace corvane
{

ProjectContext::ProjectContext()
{
    // Audio decoded in the background changes what the clips hold and play.
    mediaCache.onAudioReady = [this] { broadcastChange (ProjectChangeKind::clipsChanged); };
}

ProjectContext::~ProjectContext()
{
    // Whoever listens is gone or has removed itself by now; nobody may be told about the
    // teardown of the model.
    listeners.clear();
}

void ProjectContext::broadcastChange (ProjectChangeKind kind)
{
    broadcastChange (toInt (kind));
}

void ProjectContext::broadcastChange (int kind)
{
    listeners.call ([kind] (ProjectChangeListener& l) { l.projectChanged (kind); });
}

ProjectContext::EffectUses ProjectContext::countEffectUses (const LightEffect* effect) const
{
    EffectUses uses;

    if (effect == nullptr)
        return uses;

    for (const auto& [id, clip] : clipIds.clips)
        if (clip != nullptr && clip->getLightContent() == effect)
            ++uses.soundClips;

    lightEffects.forEachEffect ([&] (LightEffect& holder)
    {
        uses.lightClips += holder.countPlacementsOf (effect);
    });

    return uses;
}

bool ProjectContext::hasProjectFile() const
{
    if (filePath.isEmpty() || ! juce::File::isAbsolutePath (filePath))
        return false;

    return juce::File (filePath).existsAsFile();
}

} // namespace corvane
