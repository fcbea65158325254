#pragma once

#include <juce_graphics/juce_graphics.h>

// The whole icon set: each icon is a closed area in the unit square, scaled and filled by the
// caller in one colour. Line-like icons are stroked here, so no view ever strokes an icon.
namespace corvane::Icons
{

juce::Path stroked (const juce::Path& path, float thickness);
void addTriangle (juce::Path& path, juce::Point<float> a, juce::Point<float> b, juce::Point<float> c);
void addChainLink (juce::Path& path, float x, float y);

/** 0 Sample, 1 Lights, 2 Create, 3 Learn, 4 Play; any other number gives an empty path. */
juce::Path forMode (int mode);

juce::Path play();
juce::Path pause();
juce::Path stop();
juce::Path recordDot();
juce::Path loop();
juce::Path plus();
juce::Path minus();
juce::Path cross();
juce::Path checkMark();
juce::Path chevronLeft();
juce::Path chevronRight();
juce::Path chevronDown();
juce::Path levelBars();
juce::Path lightBulb();
juce::Path padGrid();
juce::Path graduationCap();
juce::Path folder();
juce::Path musicNote();
juce::Path trash();
juce::Path documentPlus();
juce::Path copy();
juce::Path mirrorHorizontal();
juce::Path mirrorVertical();
juce::Path pointer();
juce::Path trimBrackets();
juce::Path scissors();
juce::Path magnifier();
juce::Path panArrows();
juce::Path magnet();
juce::Path gridLines();
juce::Path chainLink();
juce::Path sliders();
juce::Path warning();
juce::Path questionMark();

} // namespace corvane::Icons
