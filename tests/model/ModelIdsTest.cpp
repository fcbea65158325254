/*
 * Checks that the model's identifier constants come out of JUCE's shared string pool, so a name
 * read back from a tree is the same pooled string as the constant, that each constant's text is
 * exactly the expected spelling, and that tree type names match case-sensitively.
 */
#include "model/ModelIds.h"

#include <gtest/gtest.h>

namespace corvane
{
namespace
{
    TEST (ModelIds, SharedNamesAreOneIdentifierAndTextIsExact)
    {
        // Pooled: a name read from a tree is the same identifier as the constant.
        EXPECT_EQ (juce::Identifier ("version").getCharPointer().getAddress(),
                   ModelIds::version.getCharPointer().getAddress());
        EXPECT_EQ (ModelIds::static_.toString(), "static");
        EXPECT_EQ (ModelIds::trackColor.toString(), "trackColor");
        EXPECT_EQ (ModelIds::pressedButtonColour.toString(), "pressedButtonColour");
        EXPECT_EQ (ModelIds::DaredorAzazect.toString(), "DaredorAzazect");
        EXPECT_EQ (ModelIds::all, "all");
        EXPECT_EQ (ModelIds::any, "any");
    }

    TEST (ModelIds, NodeTypesAreCaseSensitive)
    {
        juce::ValueTree root (ModelIds::LightEffect);
        root.appendChild (juce::ValueTree ("lighttracklist"), nullptr);

        EXPECT_TRUE (root.hasType (ModelIds::LightEffect));
        EXPECT_FALSE (juce::ValueTree ("lightEffect").hasType (ModelIds::LightEffect));
        // The child was appended as "lighttracklist", so a lookup by the LightTrackList constant
        // finds nothing and returns an invalid tree rather than a match that ignores case.
        EXPECT_FALSE (root.getChildWithName (ModelIds::LightTrackList).isValid());
    }
} // namespace
} // namespace corvane
