#include "files/BuiltInEffectLibrary.h"
#include "files/LightContentCollection.h"
#include "files/LightContentTree.h"
#include "files/LightContentValues.h"
#include "files/ProjectMigration.h"
#include "model/LightEffect.h"
#include "model/ModelIds.h"

#include <gtest/gtest.h>

namespace corvane
{

// The resource stores each effect's thumbnail as the generator baked it: baking the library
// today must draw every one of them again, pixel for pixel.
TEST (BuiltInLibraryBake, EveryEffectBakesToTheThumbnailTheResourceStores)
{
    auto tree = loadBuiltInEffects();
    ASSERT_TRUE (tree.isValid());
    upgradeLightEffectTree (tree);

    LightEffectCollection collection;
    loadSongEffects (tree, collection);

    int compared = 0;

    for (const auto& node : tree)
    {
        if (! node.hasType (ModelIds::LightEffect) || ! node.hasProperty (ModelIds::thumbnail))
            continue;

        auto* effect = collection.findEffect (readUuid (node, ModelIds::effectId));
        ASSERT_NE (effect, nullptr);
        EXPECT_EQ (ledFrameToHexText (effect->getBaked().thumbnail), node[ModelIds::thumbnail].toString())
            << effect->name;
        ++compared;
    }

    EXPECT_EQ (compared, collection.getNumEffects());
}

} // namespace corvane
