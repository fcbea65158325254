#pragma once

// Where a fuzz target keeps its files: in memory (/dev/shm) where the machine has it, so that
// thousands of runs a minute do not wait on the disk.
inline juce::File fuzzScratchPlace (const juce::String& name)
{
    const juce::File shm ("/dev/shm");
    const auto base = shm.isDirectory() ? shm : juce::File::getSpecialLocation (juce::File::tempDirectory);
    return base.getChildFile (name);
}
