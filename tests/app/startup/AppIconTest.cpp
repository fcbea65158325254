/*
 * Checks that the application icon comes from an embedded 256 × 256 source, that scaled copies are
 * cached once per requested size, and that clearing the cache empties it.
 */
#include "app/AppIcon.h"
#include "support/TestSupport.h"

namespace corvane
{
namespace
{

TEST (AppIcon, IsEmbeddedAndCachedPerSizeUntilCleared)
{
    // The cache is cleared first so that the size counts below start from zero, whatever earlier
    // tests have already cached.
    clearAppIconCache();
    const auto source = getAppIconSourceImage();
    ASSERT_TRUE (source.isValid());
    EXPECT_EQ (source.getWidth(), 256);
    EXPECT_EQ (source.getHeight(), 256);

    const auto small = getAppIconImage (64);
    ASSERT_TRUE (small.isValid());
    EXPECT_EQ (small.getWidth(), 64);
    EXPECT_EQ (small.getHeight(), 64);
    EXPECT_TRUE (getAppIconImage (64) == small);   // the same cached image
    getAppIconImage (32);
    EXPECT_EQ (getAppIconCacheSize(), 2);

    // Zero and negative sizes give an invalid image and add no cache entry, so the count stays at
    // 2.
    EXPECT_FALSE (getAppIconImage (0).isValid());
    EXPECT_FALSE (getAppIconImage (-5).isValid());
    EXPECT_EQ (getAppIconCacheSize(), 2);

    // The corners are transparent, the middle is drawn.
    EXPECT_EQ (small.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (small.getPixelAt (32, 32).getAlpha(), 255);

    clearAppIconCache();
    EXPECT_EQ (getAppIconCacheSize(), 0);
}

} // namespace
} // namespace corvane
