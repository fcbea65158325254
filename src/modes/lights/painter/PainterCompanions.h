#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace corvane
{

/** The painter's four arrows that move the draft's canvas by one pad. Rows count upwards, so the
    up arrow adds 1 to y. */
class PixelNudgeArrows : public juce::Component
{
public:
    class Arrow : public juce::Component,
                  public juce::SettableTooltipClient
    {
    public:
        enum Direction { up = 0, down = 1, left = 2, right = 3 };

        explicit Arrow (int direction);

        std::function<void (juce::Point<int>)> onClick;
        const int direction;
        const juce::Point<int> offset;
        bool hovered = false;
        bool pressed = false;

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

        /** The triangle drawn in an arrow of this size. */
        static juce::Path makeTriangle (int direction, float width, float height);
    };

    PixelNudgeArrows();

    std::function<void (juce::Point<int>)> onNudge;
    juce::OwnedArray<Arrow> arrows;   // up, down, left, right

    void resized() override;

    static constexpr int cellSize = 34;
};

/** The pencil cursor of the paint display, made once and shared. */
juce::MouseCursor makePaintCursor();

/** The 44 x 44 picture behind the cursor (the tip at pixel (4, 40)). */
juce::Image makePaintCursorImage();

} // namespace corvane
