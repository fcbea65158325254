#include "files/LightEffectFile.h"

#include "files/LightContentTree.h"
#include "files/LightContentValues.h"
#include "files/ProjectFormat.h"
#include "files/ProjectMigration.h"
#include "model/LightEffectCollection.h"
#include "model/ModelIds.h"
#include "platform/FileIo.h"
#include "platform/FileScan.h"
#include "platform/SafeXml.h"

#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <string_view>
#include <unordered_set>

namespace corvane
{

namespace
{
    // A light effect file nests about two elements per level of effects plus a few for its
    // placements; anything far deeper is damaged, and refusing it keeps the XML parser's
    // recursion bounded.
    constexpr int maxXmlDepth = 512;

    // Far beyond any effect; a larger file is damaged.
    constexpr juce::int64 maxLightEffectFileBytes = (juce::int64) 1 << 30;

    // Old files are loaded once per file that names them, so files naming each other in layers
    // grow the effect twice over with each layer; past this many loaded files in one import
    // (far more than any effect holds) further references are not followed.
    constexpr int maxLoadedEffectFiles = 16384;

    // Only the references the XML writer produces: the five named ones and character numbers of
    // real code points. The framework's parser misreads others at the end of the text.
    bool isPlainEntityAt (std::string_view text, size_t ampersand)
    {
        const auto rest = text.substr (ampersand + 1);

        for (const auto* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
            if (rest.substr (0, std::strlen (name)) == name)
                return true;

        if (rest.empty() || rest[0] != '#')
            return false;

        const bool hex = rest.size() > 1 && (rest[1] == 'x' || rest[1] == 'X');
        size_t j = hex ? 2 : 1;
        juce::int64 code = 0;
        int digits = 0;

        for (; j < rest.size() && rest[j] != ';'; ++j, ++digits)
        {
            const auto value = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) rest[j])
                                   : (rest[j] >= '0' && rest[j] <= '9' ? rest[j] - '0' : -1);

            if (value < 0 || digits >= 8)
                return false;

            code = code * (hex ? 16 : 10) + value;
        }

        return j < rest.size() && digits > 0 && code <= 0x10ffff;
    }

    // Scans the markup before the framework parses it: no DTD (so no entity expansion and no
    // external files), only plain references, and no element nesting beyond maxXmlDepth.
    bool isPlainShallowXml (std::string_view text)
    {
        int depth = 0;
        size_t i = 0;
        bool seenElement = false;

        // The framework's parser loops for ever on a processing instruction before text inside
        // an element; the writer puts one only before the root, and never a raw '<' in a value.
        for (size_t k = 0; k + 1 < text.size(); ++k)
        {
            if (text[k] == '<' && text[k + 1] != '?' && text[k + 1] != '!')
            {
                if (text.find ("<?", k) != std::string_view::npos)
                    return false;

                break;
            }
        }

        for (auto amp = text.find ('&'); amp != std::string_view::npos; amp = text.find ('&', amp + 1))
            if (! isPlainEntityAt (text, amp))
                return false;

        const auto skipPast = [&] (std::string_view terminator)
        {
            const auto end = text.find (terminator, i);
            i = end == std::string_view::npos ? text.size() : end + terminator.size();
        };

        while (i < text.size())
        {
            if (text[i++] != '<')
                continue;

            if (i >= text.size())
                break;

            const auto rest = text.substr (i);

            if (rest[0] == '!')
            {
                // Terminators are searched from past the opener, as the framework does.
                if (rest.substr (0, 3) == "!--")
                {
                    i += 3;
                    skipPast ("-->");
                }
                else if (rest.substr (0, 8) == "![CDATA[")
                {
                    i += 8;
                    skipPast ("]]>");
                }
                else
                    return false; // DOCTYPE and other declarations
            }
            else if (rest[0] == '?')
            {
                if (seenElement)
                    return false;

                i += 1;
                skipPast ("?>");
            }
            else if (rest[0] == '/')
            {
                --depth;
                skipPast (">");
            }
            else
            {
                seenElement = true;

                if (++depth > maxXmlDepth)
                    return false;

                char quote = 0, previous = 0;

                while (i < text.size())
                {
                    const auto c = text[i++];

                    if (quote != 0)
                    {
                        if (c == quote)
                            quote = 0;
                    }
                    else if (c == '"' || c == '\'')
                    {
                        quote = c;
                    }
                    else if (c == '>')
                    {
                        if (previous == '/')
                            --depth;

                        break;
                    }

                    previous = c;
                }
            }
        }

        return true;
    }

    // Attributes become text properties; text content has no place in a value tree and is skipped.
    juce::ValueTree xmlToTree (const juce::XmlElement& xml)
    {
        juce::ValueTree node (xml.getTagName());

        for (int i = 0; i < xml.getNumAttributes(); ++i)
            node.setProperty (xml.getAttributeName (i), xml.getAttributeValue (i), nullptr);

        for (auto* child : xml.getChildIterator())
            if (! child->isTextElement())
                node.appendChild (xmlToTree (*child), nullptr);

        return node;
    }

    // Absolute in the old files' own (Windows) sense; only POSIX-absolute ones can be opened here.
    bool isAbsoluteEffectPath (const juce::String& path)
    {
        return path[0] == '\\' || path[0] == '/' || (path.length() > 1 && path[1] == ':');
    }

    juce::ValueTree readReferencedTree (const juce::String& path)
    {
        if (! path.startsWithChar ('/'))
            return {};

        return readLightEffectTree (juce::File (path));
    }

    // One import of an old file: every file it reaches is read, parsed and brought up to date
    // once, and every spelling of a path resolved once, however many references name them.
    // Files naming every file of the next layer would otherwise be read once per path through
    // the layers, twice as often with each layer.
    class ReferencedFiles
    {
    public:
        juce::String canonicalOf (const juce::String& written)
        {
            auto [entry, isNew] = canonical.try_emplace (written);

            if (isNew)
                entry->second = canonicalEffectPath (written);

            return entry->second;
        }

        /** A copy of the file's tree brought up to the current format; invalid when the file
            cannot be read or is newer. */
        juce::ValueTree copyOf (const juce::String& path)
        {
            auto [entry, isNew] = trees.try_emplace (path);

            if (isNew)
            {
                auto tree = readReferencedTree (path);

                if (tree.isValid() && getFormatVersion (tree) <= currentFormatVersion)
                {
                    upgradeLightEffectTree (tree);
                    entry->second = tree;
                }
            }

            return entry->second.isValid() ? entry->second.createCopy() : juce::ValueTree();
        }

        /** How many referenced files were loaded into the effect so far. */
        int loaded = 0;

    private:
        std::map<juce::String, juce::String> canonical;
        std::map<juce::String, juce::ValueTree> trees;
    };

    void upgradeReferences (juce::ValueTree& tree, std::set<juce::String>& pathsBeingUpgraded, ReferencedFiles& files)
    {
        auto childList = tree.getChildWithName (ModelIds::LightChildList);

        if (! childList.isValid())
        {
            childList = juce::ValueTree (ModelIds::LightChildList);
            tree.appendChild (childList, nullptr);
        }

        std::map<juce::String, juce::String> idOfPath;

        for (auto track : tree.getChildWithName (ModelIds::LightTrackList))
        {
            for (auto placement : track)
            {
                if (! placement.hasType (ModelIds::LightPlacement) || ! placement.hasProperty (ModelIds::effectFile))
                    continue;

                const auto written = readText (placement, ModelIds::effectFile);
                placement.removeProperty (ModelIds::effectFile, nullptr);

                if (! isAbsoluteEffectPath (written))
                    continue;

                const auto path = files.canonicalOf (written);

                if (auto known = idOfPath.find (path); known != idOfPath.end())
                {
                    placement.setProperty (ModelIds::effectId, known->second, nullptr);
                    continue;
                }

                // A file that refers back to one being upgraded, a chain deeper than any effect
                // may nest, or more files than any effect holds are not followed.
                if (pathsBeingUpgraded.count (path) > 0 || (int) pathsBeingUpgraded.size() >= maxLightEffectNesting
                    || files.loaded >= maxLoadedEffectFiles)
                    continue;

                auto referenced = files.copyOf (path);

                if (! referenced.isValid())
                    continue;

                ++files.loaded;

                // Placed before its own references are loaded into it: a tree tells every node
                // below it of a new parent, so a whole loaded subtree would be walked once per level.
                childList.appendChild (referenced, nullptr);
                pathsBeingUpgraded.insert (path);
                upgradeReferences (referenced, pathsBeingUpgraded, files);
                pathsBeingUpgraded.erase (path);

                const auto newId = uuidToText (juce::Uuid());
                referenced.setProperty (ModelIds::effectId, newId, nullptr);
                referenced.setProperty (ModelIds::effectName, effectFileBaseName (written), nullptr);

                idOfPath[path] = newId;
                placement.setProperty (ModelIds::effectId, newId, nullptr);
            }
        }
    }


    bool writeTextReplacing (const juce::File& target, const juce::String& text)
    {
        if (target.getFullPathName().isEmpty() || target.isDirectory())
            return false;

        return platform::replaceFileWithBytes (target, text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    // The same as the model's stripSongColourReferences; kept here so that the file reader does
    // not depend on the project context that the song palette code brings along.
    void removeSongColourLinks (juce::ValueTree& node)
    {
        if (node.hasType (ModelIds::LightPaletteSlot) || node.hasType (ModelIds::LightBinding))
            node.removeProperty (ModelIds::songColour, nullptr);

        for (auto child : node)
            removeSongColourLinks (child);
    }

} // namespace

juce::ValueTree lightEffectToTreeWithDependencies (LightEffect& effect,
                                                   std::unordered_set<const LightEffect*>& beingWritten)
{
    if (! beingWritten.insert (&effect).second)
        return {}; // already being written further up: a cycle

    auto tree = lightContentToTree (effect);
    auto childList = tree.getChildWithName (ModelIds::LightChildList);

    if (! childList.isValid())
    {
        childList = juce::ValueTree (ModelIds::LightChildList);
        tree.appendChild (childList, nullptr);
    }

    childList.removeAllChildren (nullptr);

    for (auto* child : effect.subEffects)
        if (auto childTree = lightEffectToTreeWithDependencies (*child, beingWritten); childTree.isValid())
            childList.appendChild (childTree, nullptr);

    std::unordered_set<const LightEffect*> placedWritten;

    for (auto* track : effect.tracks.tracks)
    {
        for (auto* clip : track->clips)
        {
            auto* placed = dynamic_cast<LightEffect*> (clip->placement.content);

            if (placed == nullptr || placed->parent == &effect || ! placedWritten.insert (placed).second)
                continue;

            if (auto placedTree = lightEffectToTreeWithDependencies (*placed, beingWritten); placedTree.isValid())
                childList.appendChild (placedTree, nullptr);
        }
    }

    beingWritten.erase (&effect);
    return tree;
}

juce::String canonicalEffectPath (const juce::String& path)
{
    if (! path.startsWithChar ('/'))
        return path;

    std::error_code error;
    const auto canonical = std::filesystem::weakly_canonical (std::filesystem::path (path.toStdString()), error);
    return error ? path : juce::String (canonical.string());
}

juce::String effectFileBaseName (const juce::String& path)
{
    const auto nameStart = juce::jmax (path.lastIndexOfChar ('\\'), path.lastIndexOfChar ('/')) + 1;
    const auto lastDot = path.lastIndexOfChar ('.');
    return lastDot > nameStart ? path.substring (nameStart, lastDot) : path.substring (nameStart);
}

juce::ValueTree readLightEffectTree (const juce::File& file)
{
    // Devices and pipes (named by an old file's reference, say) are no effect files and could block.
    // The text ends at its first zero character; what lies after it (a hole, say) is not read.
    juce::MemoryBlock bytes;

    if (! platform::readTextOfFile (file, bytes, maxLightEffectFileBytes))
        return {};

    // Zero padding: the text decoder may look up to three bytes past a damaged last character.
    const auto size = (int) bytes.getSize();
    bytes.setSize (bytes.getSize() + 4, true);
    const auto text = juce::String::createStringFromData (bytes.getData(), size);
    const auto utf8 = text.toRawUTF8();

    xml::Limits limits;
    limits.maxDepth = maxXmlDepth;

    if (! isPlainShallowXml (std::string_view (utf8, text.getNumBytesAsUTF8()))
        || ! xml::isSafeToParse (std::string_view (utf8, text.getNumBytesAsUTF8()), limits))
        return {};

    juce::XmlDocument document (text);
    const auto xml = document.getDocumentElement();

    if (xml == nullptr || ! xml->hasTagName (ModelIds::LightEffect.toString()))
        return {};

    return xmlToTree (*xml);
}

void upgradeEffectFileReferences (juce::ValueTree& tree, std::set<juce::String>& pathsBeingUpgraded)
{
    ReferencedFiles files;
    upgradeReferences (tree, pathsBeingUpgraded, files);
}

bool writeLightEffectFile (LightEffect& effect, const juce::File& file)
{
    std::unordered_set<const LightEffect*> beingWritten;
    auto tree = lightEffectToTreeWithDependencies (effect, beingWritten);

    if (! tree.isValid())
        return false;

    tree.removeChild (tree.getChildWithName (ModelIds::LightTagList), nullptr);
    removeSongColourLinks (tree);
    tree.setProperty (ModelIds::version, currentFormatVersion, nullptr);

    return writeTextReplacing (file, tree.toXmlString());
}

std::unique_ptr<LightEffect> readLightEffectFile (const juce::File& file, int& status)
{
    auto tree = readLightEffectTree (file);

    if (! tree.isValid())
    {
        status = lightEffectFileUnreadable;
        return nullptr;
    }

    const auto version = getFormatVersion (tree);

    if (version > currentFormatVersion)
    {
        status = lightEffectFileTooNew;
        return nullptr;
    }

    upgradeLightEffectTree (tree);

    if (version <= 6)
    {
        const auto path = file.getFullPathName();
        std::set<juce::String> pathsBeingUpgraded { canonicalEffectPath (path) };
        upgradeEffectFileReferences (tree, pathsBeingUpgraded);
        tree.setProperty (ModelIds::effectName, effectFileBaseName (path), nullptr);
    }

    removeSongColourLinks (tree);

    auto effect = createLightEffectFromTree (tree, nullptr);
    effect->regenerateIds();
    status = lightEffectFileRead;
    return effect;
}

} // namespace corvane
