#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace corvane
{

/** One file dialog the library asks for: title, where it starts, the pattern and the
    juce::FileBrowserComponent flags. */
struct LibraryChooserRequest
{
    juce::String title;
    juce::File start;
    juce::String pattern;
    int flags = 0;
};

/** Runs a file dialog asynchronously and hands the chosen files (none when cancelled) to the
    callback. The library holds one; tests replace it. */
using LibraryChooserLauncher = std::function<void (const LibraryChooserRequest&,
                                                   std::function<void (const juce::Array<juce::File>&)>)>;

/** "Import light effects": several ".corv" files, starting in the given folder. */
LibraryChooserRequest makeImportChooser (const juce::File& startFolder);

/** "Export light effect": one ".corv" file to save, with an overwrite warning. */
LibraryChooserRequest makeExportChooser (const juce::File& initialFile);

/** "Show the effects of another song": one project file. */
LibraryChooserRequest makeOtherSongChooser (const juce::File& startFolder);

/** The real dialog. The chooser lives in the holder until the next one replaces it; the
    callback runs only when the dialog ends. */
void launchLibraryChooser (std::unique_ptr<juce::FileChooser>& holder, const LibraryChooserRequest& request,
                           std::function<void (const juce::Array<juce::File>&)> onResult);

/** The file an export writes: the name with ".corv" in place of any other extension, kept as it
    is when it already ends with ".corv" (in any case). */
juce::File withEffectFileExtension (const juce::File& chosen);

} // namespace corvane
