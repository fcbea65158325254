#include "files/BuiltInEffectLibrary.h"
#include "files/LightContentCollection.h"
#include "files/LightContentTree.h"
#include "files/LightContentValues.h"
#include "files/ProjectMigration.h"
#include "model/LightBaking.h"
#include "model/LightEffect.h"
#include "model/ModelIds.h"

#include <gtest/gtest.h>

namespace corvane
{

namespace
{
    int litCells (const LedFrame& frame)
    {
        int count = 0;

        for (auto colour : frame.colours)
            count += (colour & 0xffffffu) != 0 ? 1 : 0;

        return count;
    }
} // namespace

// The resource stores each effect's thumbnail as the generator baked it: baking the library
// today must draw every one of them again, pixel for pixel. The resource was baked before the
// pick among equally full pictures settled, so a stored thumbnail may instead be another picture
// of today's bake, as full as the one picked (the repeating "Lattice" pattern is one).
TEST (BuiltInLibraryBake, EveryEffectBakesToTheThumbnailTheResourceStores)
{
    auto tree = loadBuiltInEffects();
    ASSERT_TRUE (tree.isValid());
    upgradeLightEffectTree (tree);

    LightEffectCollection collection;
    loadSongEffects (tree, collection);

    int compared = 0, tiesPicked = 0;

    for (const auto& node : tree)
    {
        if (! node.hasType (ModelIds::LightEffect) || ! node.hasProperty (ModelIds::thumbnail))
            continue;

        auto* effect = collection.findEffect (readUuid (node, ModelIds::effectId));
        ASSERT_NE (effect, nullptr);
        ++compared;

        const auto stored = node[ModelIds::thumbnail].toString();
        const auto& baked = effect->getBaked();

        if (ledFrameToHexText (baked.thumbnail) == stored)
            continue;

        bool drawnToday = false;

        for (const auto& picture : baked.frames)
        {
            const auto frame = makeLedFrameFromLayer (picture);
            drawnToday = drawnToday || (ledFrameToHexText (frame) == stored && litCells (frame) == litCells (baked.thumbnail));
        }

        EXPECT_TRUE (drawnToday) << effect->name;
        ++tiesPicked;
    }

    EXPECT_EQ (compared, collection.getNumEffects());
    EXPECT_LE (tiesPicked, 2); // only the "Lattice" effects
}

} // namespace corvane
