#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace corvane::test
{

/** Runs the message loop for a while, so posted messages and async updates are delivered. */
void pumpMessages (int milliseconds = 20);

/** Runs the message loop until the condition holds or the time is up; returns the condition. */
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 2000);

/** The tests' data folder in the source tree. */
juce::File testDataFolder();

/** True when an X display is there, so real windows can be opened. */
bool hasDisplay();

/** Paints a component (without a window) into an image. */
juce::Image paintComponent (juce::Component& component, float scale = 1.0f);

/** Saves an image as PNG; returns false when it could not be written. */
bool saveImageAsPng (const juce::Image& image, const juce::File& file);

/** The text gzipped as the built-in library resource is stored. */
juce::MemoryBlock gzipText (const juce::String& text);

/** A temporary folder for one test that also stands in for the application data folder. */
class TempFolderTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    juce::File tempFolder;
    juce::File appDataFolder;
};

} // namespace corvane::test

#define CORVANE_SKIP_WITHOUT_DISPLAY() \
    do { if (! corvane::test::hasDisplay()) GTEST_SKIP() << "needs an X display"; } while (false)
