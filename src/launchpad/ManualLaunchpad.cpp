/*
 * Stores the user's manually assigned Launchpads in Launchpads.xml in the app data folder. read
 * turns each Launchpad element into an entry and drops any with an unknown model word. write
 * replaces the whole file, or deletes it when the list is empty. Both call readListFile first, so
 * a damaged file is set aside rather than read as empty and then overwritten.
 */
#include "launchpad/ManualLaunchpad.h"

#include "platform/FileIo.h"
#include "platform/Platform.h"
#include "platform/SafeXml.h"

namespace corvane::manuallaunchpads
{

namespace
{
    // The order matches types 1 to 9, so a type's word is at index type - 1.
    const char* const modelWords[] = { "original", "s", "mini", "miniMk2", "mk2", "pro", "x", "miniMk3", "proMk3" };

    bool readFlag (const juce::XmlElement& e, const char* name)
    {
        // Missing reads as false; otherwise the first non-blank character decides.
        const auto text = e.getStringAttribute (name).trimStart();
        if (text.isEmpty())
            return false;
        const auto c = text[0];
        // For example, " yes" and "True" read as true, while "0", "no" and "false" read as false.
        return c == '1' || c == 't' || c == 'T' || c == 'y' || c == 'Y';
    }
}

juce::File getFile()
{
    return platform::getAppDataFolder().getChildFile ("Launchpads.xml");
}

juce::String getModelWord (LaunchpadModelType modelType)
{
    // Out-of-range types are written as "unknown". getModelTypeForWord maps that to 0, so read
    // drops such entries.
    if (modelType >= 1 && modelType <= 9)
        return modelWords[modelType - 1];
    return "unknown";
}

LaunchpadModelType getModelTypeForWord (const juce::String& word)
{
    // The comparison is case-sensitive, so "MK2" gives 0.
    for (int i = 0; i < 9; ++i)
        if (word == modelWords[i])
            return i + 1;
    return 0;
}

namespace
{
    // The list, or null; a file that is there but damaged is set aside with its bytes kept, so
    // the next change does not write over it.
    std::unique_ptr<juce::XmlElement> readListFile (const juce::File& file)
    {
        // Missing or empty: nothing there to keep.
        if ((! file.exists() && ! file.isSymbolicLink()) || (platform::isRegularFile (file) && file.getSize() == 0))
            return {};

        // Symbolic links, even dangling ones, are passed on to parsing. A parse failure or a wrong
        // root tag sets the file aside.
        auto root = xml::parseFile (file);

        if (root != nullptr && root->hasTagName ("ManualLaunchpads"))
            return root;

        xml::setAside (file);
        return {};
    }
}

std::vector<ManualLaunchpad> read (const juce::File& file)
{
    std::vector<ManualLaunchpad> entries;
    auto root = readListFile (file);

    if (root == nullptr)
        return entries;

    // Missing attributes read as empty strings.
    for (auto* child : root->getChildWithTagNameIterator ("Launchpad"))
    {
        ManualLaunchpad entry;
        entry.inputIdentifier = child->getStringAttribute ("inputIdentifier");
        entry.inputName = child->getStringAttribute ("inputName");
        entry.outputIdentifier = child->getStringAttribute ("outputIdentifier");
        entry.outputName = child->getStringAttribute ("outputName");
        entry.modelType = getModelTypeForWord (child->getStringAttribute ("model"));
        entry.vexaFirmware = readFlag (*child, "vexaFirmware");
        if (entry.modelType != 0)
            entries.push_back (entry);
    }
    return entries;
}

bool write (const juce::File& file, const std::vector<ManualLaunchpad>& entries)
{
    // A damaged list is kept aside rather than replaced or deleted.
    readListFile (file);

    // JUCE's deleteFile also returns true when there is no file.
    if (entries.empty())
        return file.deleteFile();

    if (! file.getParentDirectory().createDirectory())
        return false;

    juce::XmlElement root ("ManualLaunchpads");
    for (const auto& entry : entries)
    {
        auto* e = root.createNewChildElement ("Launchpad");
        e->setAttribute ("inputIdentifier", entry.inputIdentifier);
        e->setAttribute ("inputName", entry.inputName);
        e->setAttribute ("outputIdentifier", entry.outputIdentifier);
        e->setAttribute ("outputName", entry.outputName);
        e->setAttribute ("model", getModelWord (entry.modelType));
        e->setAttribute ("vexaFirmware", entry.vexaFirmware ? "1" : "0");
    }
    const auto text = root.toString();
    // The list is serialized as UTF-8, and the result of the replacement is returned.
    return platform::replaceFileWithBytes (file, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

} // namespace corvane::manuallaunchpads
