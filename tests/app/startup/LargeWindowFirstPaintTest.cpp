#include "support/ScreenGrab.h"
#include "support/TestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace corvane
{
namespace
{

// A window of one colour with another in its bottom-right corner, so a picture cut short shows.
class ColourWindow : public juce::Component
{
public:
    ColourWindow (juce::Colour c, juce::Rectangle<int> bounds) : colour (c)
    {
        setOpaque (true);
        setBounds (bounds);
        addToDesktop (juce::ComponentPeer::windowIsTemporary);
        setVisible (true);
    }

    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.fillAll (colour);
        g.setColour (corner);
        g.fillRect (getLocalBounds().removeFromBottom (40).removeFromRight (40));
    }

    void recolour (juce::Colour c)
    {
        colour = c;
        repaint();
    }

    juce::Colour colour;
    const juce::Colour corner { juce::Colours::yellow };
    int paints = 0;
};

bool showsItsPicture (const ColourWindow& window)
{
    const auto shot = test::grabScreen (window.getScreenBounds());
    if (! shot.isValid())
        return false;

    const auto w = shot.getWidth(), h = shot.getHeight();
    const auto same = [] (juce::Colour a, juce::Colour b) { return (a.getARGB() & 0xffffff) == (b.getARGB() & 0xffffff); };

    return same (shot.getPixelAt (2, 2), window.colour) && same (shot.getPixelAt (w - 50, h - 50), window.colour)
        && same (shot.getPixelAt (w - 2, h - 2), window.corner) && same (shot.getPixelAt (w / 2, h / 2), window.colour);
}

// The first paint of a large window waits on later frames for its image memory, written away from
// the message thread. What the window shows once it paints must not depend on that wait: the whole
// picture, as it is by then, for each large window on its own image.
TEST (LargeWindowFirstPaint, ShowsTheWholeLatestPictureOfEachWindow)
{
    CORVANE_SKIP_WITHOUT_DISPLAY();
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    ASSERT_GE (area.getWidth(), 1600);
    ASSERT_GE (area.getHeight(), 900);
    const auto half = area.getWidth() / 2;

    // Two large windows side by side at once: the first takes the written memory, the second waits
    // for its own. A colour changed before the first paint is the colour painted.
    ColourWindow first (juce::Colours::red, area.withSize (half - 40, 700));
    ColourWindow second (juce::Colours::blue, area.withSize (half - 40, 600).withX (area.getX() + half));
    first.recolour (juce::Colours::green);

    // Messages go on being answered while the memory is written.
    int answered = 0;
    juce::MessageManager::callAsync ([&answered] { ++answered; });

    ASSERT_TRUE (test::pumpUntil ([&] { return first.paints > 0 && second.paints > 0; }, 5000));
    EXPECT_EQ (answered, 1);
    EXPECT_TRUE (test::pumpUntil ([&] { return showsItsPicture (first) && showsItsPicture (second); }, 5000));

    // Grown past its image: a new, larger image, and the whole picture again.
    second.setBounds (second.getBounds().withHeight (area.getHeight() - 100));
    second.recolour (juce::Colours::purple);
    EXPECT_TRUE (test::pumpUntil ([&] { return showsItsPicture (second); }, 5000));

    // A small window paints at once, as before.
    ColourWindow small (juce::Colours::orange, area.withSize (120, 80).withY (area.getBottom() - 80));
    EXPECT_TRUE (test::pumpUntil ([&] { return showsItsPicture (small); }, 5000));
}

} // namespace
} // namespace corvane
