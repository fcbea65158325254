/*
 * Describes the three file dialogs the light library opens, runs them through the shared
 * launchFileChooser helper, and fixes up the name an export writes. The request builders only fill
 * in a LibraryChooserRequest; launchLibraryChooser turns one into a juce::FileChooser kept alive
 * in the caller's holder and passes on only real files.
 */
#include "modes/lights/library/LibraryFileChooser.h"

#include "ui/DialogFocus.h"

namespace corvane
{

LibraryChooserRequest makeImportChooser (const juce::File& startFolder)
{
    return { "Import light effects", startFolder, "*.corv",
             juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                 | juce::FileBrowserComponent::canSelectMultipleItems };
}

LibraryChooserRequest makeExportChooser (const juce::File& initialFile)
{
    return { "Export light effect", initialFile, "*.corv",
             juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                 | juce::FileBrowserComponent::warnAboutOverwriting };
}

LibraryChooserRequest makeOtherSongChooser (const juce::File& startFolder)
{
    return { "Show the effects of another song", startFolder, "*.corvproj",
             juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles };
}

void launchLibraryChooser (std::unique_ptr<juce::FileChooser>& holder, const LibraryChooserRequest& request,
                           std::function<void (const juce::Array<juce::File>&)> onResult)
{
    launchFileChooser (holder, std::make_unique<juce::FileChooser> (request.title, request.start, request.pattern),
                       request.flags, [onResult = std::move (onResult)] (const juce::FileChooser& chooser)
    {
        juce::Array<juce::File> chosen;
        // Default-constructed Files are dropped, so a cancelled dialog reaches the callback as an
        // empty array.
        for (const auto& file : chooser.getResults())
            if (file != juce::File())
                chosen.add (file);

        if (onResult)
            onResult (chosen);
    });
}

juce::File withEffectFileExtension (const juce::File& chosen)
{
    if (chosen.getFileName().endsWithIgnoreCase (".corv"))
        return chosen;

    // Any other extension gives way: "lights.txt" is written as "lights.corv". A leading dot
    // starts a name, not an extension, so ".lights" keeps it.
    const auto name = chosen.getFileName();
    const auto lastDot = name.lastIndexOfChar ('.');
    // Only the last extension is replaced, so "show.tar.gz" becomes "show.tar.corv", and a name
    // without a dot such as "lights" becomes "lights.corv".
    const auto base = lastDot > 0 ? name.substring (0, lastDot) : name;
    return chosen.getSiblingFile (base + ".corv");
}

} // namespace corvane
