// Copies of effects go through their stored tree, so this lives beside the serialisation even
// though the model declares it.

#include "files/LightContentTree.h"
#include "model/LightEffectCollection.h"
#include "model/SongPalette.h"

namespace corvane
{

std::unique_ptr<LightEffect> duplicateLightEffect (LightEffect& effect)
{
    std::unordered_set<const LightEffect*> beingWritten;
    auto tree = lightEffectToTreeWithDependencies (effect, beingWritten);

    if (! tree.isValid())
        return nullptr;

    stripSongColourReferences (tree);
    auto copy = createLightEffectFromTree (tree, nullptr);
    copy->regenerateIds();
    return copy;
}

} // namespace corvane
