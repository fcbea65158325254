/*
 * Finds a project file among command-line arguments. splitCommandLine breaks a raw line into
 * tokens, keeping quoted paths whole with their quotes attached. findProjectArgument strips those
 * quotes and resolves each token against a folder. isProjectFilePath accepts only an absolute path
 * to an existing file.
 */
#include "app/startup/CommandLine.h"

namespace corvane
{

bool isProjectFilePath (const juce::String& path)
{
    // Relative paths fail here, unlike in findProjectArgument, which resolves them against a
    // folder.
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}

juce::String findProjectArgument (const juce::StringArray& arguments, const juce::File& currentFolder)
{
    for (auto argument : arguments)
    {
        if (argument.startsWithChar ('"') || argument.startsWithChar ('\''))
        {
            // Removes the quotes that splitCommandLine leaves on a token; the closing quote is
            // dropped only when present.
            argument = argument.substring (1);
            if (argument.endsWithChar ('"') || argument.endsWithChar ('\''))
                argument = argument.dropLastCharacters (1);
        }

        if (argument.isEmpty() || argument.containsChar (0))
            continue;

        const auto file = juce::File::isAbsolutePath (argument) ? juce::File (argument)
                                                                : currentFolder.getChildFile (argument);

        if (file.getFileName().endsWithIgnoreCase (".corvproj") && file.existsAsFile())
            return file.getFullPathName();
    }

    return {};
}

juce::StringArray splitCommandLine (const juce::String& commandLine)
{
    juce::StringArray tokens;
    tokens.addTokens (commandLine, " \n\r\t", "\"");
    tokens.removeEmptyStrings();
    return tokens;
}

} // namespace corvane
