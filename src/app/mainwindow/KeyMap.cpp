#include "app/mainwindow/KeyMap.h"

#include "platform/Platform.h"
#include "platform/SafeXml.h"

namespace corvane
{

juce::String describeKeyPress (const juce::KeyPress& key)
{
    juce::String text;
    const auto mods = key.getModifiers();

    if (mods.isCtrlDown())  text << "Ctrl+";
    if (mods.isShiftDown()) text << "Shift+";
    if (mods.isAltDown())   text << "Alt+";

    const auto code = key.getKeyCode();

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

    return text + juce::String::charToString ((juce::juce_wchar) code).toUpperCase();
}

juce::File getKeyMapFile()
{
    return platform::getAppDataFolder().getChildFile ("Keymap.xml");
}

void loadKeyMap (juce::KeyPressMappingSet& mappings)
{
    mappings.resetToDefaultMappings();

    const auto file = getKeyMapFile();

    if (! file.existsAsFile())
        return;

    if (auto xml = xml::parseFile (file))
        if (xml->hasTagName ("KEYMAPPINGS"))
            mappings.restoreFromXml (*xml);
}

void saveKeyMap (const juce::KeyPressMappingSet& mappings)
{
    const auto folder = platform::getAppDataFolder();

    if (! folder.isDirectory() && ! folder.createDirectory())
        return;

    if (auto xml = mappings.createXml (true))
        xml->writeTo (getKeyMapFile());
}

void resetKeyMap (juce::KeyPressMappingSet& mappings)
{
    mappings.resetToDefaultMappings();
    getKeyMapFile().deleteFile();
}

} // namespace corvane
