/*
 * Turns key presses into shortcut text and keeps the user's key mappings as XML in the application
 * data folder. Loading resets to the defaults and then applies a readable file on top, saving
 * writes the changed mappings, and resetting returns to the defaults and deletes the file. Every
 * read goes through readKeyMapFile, which moves a damaged file aside so its bytes survive instead
 * of being overwritten or deleted.
 */
#include "app/mainwindow/KeyMap.h"

#include "platform/FileIo.h"
#include "platform/Platform.h"
#include "platform/SafeXml.h"

namespace corvane
{

juce::String describeKeyPress (const juce::KeyPress& key)
{
    juce::String text;
    const auto mods = key.getModifiers();

    // Modifiers are always written in the order Ctrl, Shift, Alt, so Ctrl and Shift with S reads
    // "Ctrl+Shift+S".
    if (mods.isCtrlDown())  text << "Ctrl+";
    if (mods.isShiftDown()) text << "Shift+";
    if (mods.isAltDown())   text << "Alt+";

    const auto code = key.getKeyCode();

    // Relies on the F1 to F12 codes being consecutive: F5 is F1Key + 4, which matches at n = 5 and
    // gives "F5".
    for (int n = 1; n <= 12; ++n)
        if (code == juce::KeyPress::F1Key + (n - 1))
            return text + "F" + juce::String (n);

    struct Named { int code; const char* name; };
    static const Named names[] = {
        { juce::KeyPress::backspaceKey, "Backspace" },
        { juce::KeyPress::tabKey,       "Tab" },
        { juce::KeyPress::returnKey,    "Enter" },
        { juce::KeyPress::escapeKey,    "Esc" },
        { juce::KeyPress::spaceKey,     "Space" },
        { juce::KeyPress::pageUpKey,    "Page Up" },
        { juce::KeyPress::pageDownKey,  "Page Down" },
        { juce::KeyPress::endKey,       "End" },
        { juce::KeyPress::homeKey,      "Home" },
        { juce::KeyPress::leftKey,      "Left" },
        { juce::KeyPress::upKey,        "Up" },
        { juce::KeyPress::rightKey,     "Right" },
        { juce::KeyPress::downKey,      "Down" },
        { juce::KeyPress::insertKey,    "Insert" },
        { juce::KeyPress::deleteKey,    "Del" },
    };

    for (auto& n : names)
        if (code == n.code)
            return text + n.name;

    // Any other code becomes its character upper-cased, so Ctrl with 's' reads "Ctrl+S".
    return text + juce::String::charToString ((juce::juce_wchar) code).toUpperCase();
}

juce::File getKeyMapFile()
{
    return platform::getAppDataFolder().getChildFile ("Keymap.xml");
}

namespace
{
    const char* const keyMapTag = "KEYMAPPINGS";

    // The user's file, or null; a file that is there but damaged is set aside with its bytes
    // kept, so no later change writes over it.
    std::unique_ptr<juce::XmlElement> readKeyMapFile (const juce::File& file)
    {
        // Missing or empty: nothing there to keep.
        if ((! file.exists() && ! file.isSymbolicLink()) || (platform::isRegularFile (file) && file.getSize() == 0))
            return {};

        auto xml = xml::parseFile (file);

        // The root must be the KEYMAPPINGS tag; well-formed XML with any other root is set aside
        // like unparsable bytes.
        if (xml != nullptr && xml->hasTagName (keyMapTag))
            return xml;

        xml::setAside (file);
        return {};
    }
}

void loadKeyMap (juce::KeyPressMappingSet& mappings)
{
    // Resetting first means that, when the file is missing or damaged, no mapping from an earlier
    // load or edit survives.
    mappings.resetToDefaultMappings();

    if (auto xml = readKeyMapFile (getKeyMapFile()))
        mappings.restoreFromXml (*xml);
}

void saveKeyMap (const juce::KeyPressMappingSet& mappings)
{
    const auto folder = platform::getAppDataFolder();

    // A folder that is missing and cannot be created ends the save silently, leaving the mappings
    // only in memory.
    if (! folder.isDirectory() && ! folder.createDirectory())
        return;

    const auto file = getKeyMapFile();
    // The result is discarded; the call runs so that a damaged file is set aside before the new
    // bytes replace it.
    readKeyMapFile (file);

    // Passing true makes JUCE write only the differences from the default mappings.
    if (auto xml = mappings.createXml (true))
    {
        const auto text = xml->toString();
        platform::replaceFileWithBytes (file, text.toRawUTF8(), text.getNumBytesAsUTF8());
    }
}

void resetKeyMap (juce::KeyPressMappingSet& mappings)
{
    mappings.resetToDefaultMappings();

    // Only a file we can read is ours to delete; a damaged one is set aside instead.
    if (readKeyMapFile (getKeyMapFile()) != nullptr)
        getKeyMapFile().deleteFile();
}

} // namespace corvane
