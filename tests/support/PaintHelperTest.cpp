/*
 * Checks the test helpers: painting a component into an image without a window, saving that image
 * as PNG, and pumping the message loop until a condition holds.
 */
#include "support/TestSupport.h"

namespace corvane
{

class PaintHelperTest : public test::TempFolderTest {};

TEST_F (PaintHelperTest, PaintsAComponentWithoutAWindowAndSavesPng)
{
    struct Box : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colours::black);
            g.setColour (juce::Colours::red);
            // Only the left half is red: at width 40, columns 0 to 19 are red, so pixel 5 is red
            // and pixel 35 is black.
            g.fillRect (getLocalBounds().removeFromLeft (getWidth() / 2));
        }
    } box;
    box.setBounds (0, 0, 40, 20);

    auto image = test::paintComponent (box);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 40);
    EXPECT_EQ (image.getPixelAt (5, 10), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (35, 10), juce::Colours::black);

    auto png = tempFolder.getChildFile ("box.png");
    ASSERT_TRUE (test::saveImageAsPng (image, png));
    auto loaded = juce::ImageFileFormat::loadFrom (png);
    EXPECT_EQ (loaded.getWidth(), 40);
}

TEST (MessagePump, DeliversPostedMessages)
{
    bool delivered = false;
    juce::MessageManager::callAsync ([&] { delivered = true; });
    // The posted lambda runs only when messages are dispatched, so the flag can turn true only
    // through pumpUntil.
    EXPECT_TRUE (test::pumpUntil ([&] { return delivered; }));
}

} // namespace corvane
