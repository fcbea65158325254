#include "files/LightContentTree.h"
#include "files/LightContentValues.h"
#include "model/LightFrame.h"
#include "model/ModelIds.h"

#include <gtest/gtest.h>

namespace corvane
{

// A parsed library shares one text among the pixels naming a slot; pixels must read the same
// ids whether their texts are shared, equal copies, other kinds of value or missing.
TEST (LightPixelReading, SharedAndSeparateSlotTextsReadAlike)
{
    const juce::String first ("50000000-0000-0000-0000-000000000001");
    const juce::String second ("50000000-0000-0000-0000-000000000002");
    const juce::var values[] = {
        first, first, second, first, juce::var (first.toStdString().c_str()), juce::String(),
        juce::var (12345), juce::var(), second, juce::var ("5000zz00-0000"), second,
    };

    juce::ValueTree list (ModelIds::LightPixelList);
    juce::Array<juce::Uuid> expected;
    int n = 0;

    for (const auto& value : values)
    {
        juce::ValueTree pixel (ModelIds::LightPixel);
        list.appendChild (pixel, nullptr);
        pixel.setProperty (ModelIds::x, n % 10, nullptr);
        pixel.setProperty (ModelIds::y, juce::String (3 + n / 10), nullptr);
        ++n;

        if (! value.isVoid())
            pixel.setProperty (ModelIds::slotId, value, nullptr);

        expected.add (readUuid (pixel, ModelIds::slotId));
    }

    LightFrame frame;
    readFramePixels (list, frame);

    ASSERT_EQ (frame.pixels.size(), expected.size());

    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ (frame.pixels[i].slotId, expected[i]) << "pixel " << i;

    EXPECT_EQ (frame.pixels[0].slotId.toDashedString(), first);
    EXPECT_EQ (frame.pixels[2].slotId.toDashedString(), second);
    EXPECT_TRUE (frame.pixels[5].slotId.isNull());
}

} // namespace corvane
