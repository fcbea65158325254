/*
 * Shared helpers for the tests: finding the data folder, driving the JUCE message loop, detecting
 * a display, painting components, writing PNGs and gzipping text. TempFolderTest gives each test a
 * fresh temporary folder. Its SetUp points the application data folder override into that folder,
 * and its TearDown clears that override and the clock override before deleting the folder.
 */
#include "support/TestSupport.h"

#include "platform/Platform.h"

namespace corvane::test
{

juce::File testDataFolder()
{
    return juce::File (CORVANE_TEST_DATA_DIR);
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    // The deadline is fixed once. On timeout the condition is checked a last time, so one that
    // turns true during the final 5 ms pump still counts.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return condition();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

bool hasDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty()
        && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

juce::Image paintComponent (juce::Component& component, float scale)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

juce::MemoryBlock gzipText (const juce::String& text)
{
    juce::MemoryOutputStream out;
    {
        // Level 9 with window bits 31 (15 plus 16) writes a gzip header rather than a raw zlib
        // stream. The inner scope destroys the compressor so that it flushes before the block is
        // read.
        juce::GZIPCompressorOutputStream zip (out, 9, 31);
        zip.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }
    return out.getMemoryBlock();
}

bool saveImageAsPng (const juce::Image& image, const juce::File& file)
{
    // The old file is deleted first because FileOutputStream appends to a file that already
    // exists.
    file.deleteFile();
    file.getParentDirectory().createDirectory();
    juce::FileOutputStream out (file);
    if (! out.openedOk())
        return false;
    juce::PNGImageFormat png;
    return png.writeImageToStream (image, out);
}

void TempFolderTest::SetUp()
{
    // createTempFile yields a unique path that does not exist yet; the next line turns it into a
    // directory.
    tempFolder = juce::File::createTempFile ("corvane-test");
    tempFolder.createDirectory();
    appDataFolder = tempFolder.getChildFile ("appdata").getChildFile ("Corvane");
    platform::setAppDataFolderOverride (appDataFolder);
}

void TempFolderTest::TearDown()
{
    platform::setAppDataFolderOverride ({});
    platform::setClockOverride ({});
    tempFolder.deleteRecursively();
}

} // namespace corvane::test
