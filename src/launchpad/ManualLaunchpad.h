#pragma once

#include "launchpad/LaunchpadModel.h"

namespace corvane
{

/** A Launchpad the user entered by hand: a port pair, a model and the firmware flag. */
struct ManualLaunchpad
{
    juce::String inputIdentifier;
    juce::String inputName;
    juce::String outputIdentifier;
    juce::String outputName;
    LaunchpadModelType modelType = 0;
    bool vexaFirmware = false;

    bool operator== (const ManualLaunchpad& o) const
    {
        return inputIdentifier == o.inputIdentifier && inputName == o.inputName && outputIdentifier == o.outputIdentifier
            && outputName == o.outputName && modelType == o.modelType && vexaFirmware == o.vexaFirmware;
    }
};

/** One row of the list of known Launchpads shown to the user. */
struct LaunchpadInfo
{
    int id = 0;
    LaunchpadModelType modelType = 0;
    juce::String displayName;
    juce::String outputName;
    juce::String inputName;
    bool manual = false;
    bool vexaFirmware = false;
};

namespace manuallaunchpads
{
    /** "Launchpads.xml" in the application data folder. */
    juce::File getFile();

    /** "original", "s", "mini", ... and "unknown" for other types. */
    juce::String getModelWord (LaunchpadModelType modelType);
    /** 0 for a word that is not in the table (case matters). */
    LaunchpadModelType getModelTypeForWord (const juce::String& word);

    /** The entries of the file; an empty list when it is missing, damaged or of another kind. */
    std::vector<ManualLaunchpad> read (const juce::File& file);
    /** Writes through a temporary file moved over the old one. An empty list deletes the file. */
    bool write (const juce::File& file, const std::vector<ManualLaunchpad>& entries);
}

} // namespace corvane
