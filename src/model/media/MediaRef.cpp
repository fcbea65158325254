#include "model/media/MediaRef.h"
#include "model/media/ContainerLayout.h"
#include "platform/FileIo.h"

namespace corvane
{

namespace
{
    // A path that is not absolute would make juce::File assert and point somewhere arbitrary.
    juce::File fileFromPath (const juce::String& path)
    {
        return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    }
}

bool MediaRef::isEmbedded() const noexcept
{
    return length >= 1 && containerPath.isNotEmpty();
}

juce::File MediaRef::getContainerFile() const  { return fileFromPath (containerPath); }
juce::File MediaRef::getExternalFile() const   { return fileFromPath (externalPath); }

std::unique_ptr<juce::InputStream> MediaRef::createInputStream() const
{
    if (isEmbedded())
    {
        // Regular files only: a pipe or a device in the container's place would block or never end.
        auto in = platform::openRegularFile (getContainerFile());

        if (in == nullptr)
            return {};

        // Offsets come from the project tree: only a range inside the container's media area is
        // audio; anything else is treated as missing.
        const auto mediaEnd = containerLayout::readMediaAreaEnd (*in);

        if (! containerLayout::isInsideMediaArea (offset, length, mediaEnd))
            return {};

        return std::make_unique<juce::SubregionStream> (in.release(), offset, length, true);
    }

    return platform::openRegularFile (getExternalFile());
}

juce::int64 MediaRef::getByteLength() const
{
    if (isEmbedded())
        return length;

    const auto file = getExternalFile();

    if (platform::isRegularFile (file))
        return file.getSize();

    return 0;
}

} // namespace corvane
