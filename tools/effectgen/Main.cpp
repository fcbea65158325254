// Writes the built-in effect library resource:
//   corvane_effectgen <output .xml.gz>            draw and write the library
//   corvane_effectgen --check <file .xml.gz>      exit 1 when the file is not what is drawn today
//   corvane_effectgen --preview <out.png> [first] [count]
//                                                 baked pictures of some effects, one row each
#include "effectgen/EffectLibraryGenerator.h"

#include "files/BuiltInEffectLibrary.h"
#include "files/LightContentCollection.h"
#include "model/LightBaking.h"
#include "model/LightEffect.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <iostream>

namespace
{
// Builds the tree, turns it into XML text and gzips it, then writes the bytes over the target in
// one call; returns 0 on success and 1 when the write fails.
int writeLibrary (const juce::File& target)
{
    const auto xml = corvane::effectgen::builtInEffectsToXml (corvane::effectgen::buildBuiltInEffectsTree());
    const auto compressed = corvane::effectgen::compressBuiltInEffects (xml);

    if (! target.replaceWithData (compressed.getData(), compressed.getSize()))
    {
        std::cerr << "cannot write " << target.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "wrote " << target.getFullPathName() << ": " << compressed.getSize() << " bytes, "
              << xml.getNumBytesAsUTF8() << " bytes of XML\n";
    return 0;
}

// Returns 0 when the file's library matches a freshly drawn one and 1 when it differs or cannot be
// read.
int checkLibrary (const juce::File& file)
{
    juce::MemoryBlock bytes;

    if (! file.loadFileAsData (bytes))
    {
        std::cerr << "cannot read " << file.getFullPathName() << "\n";
        return 1;
    }

    const auto stored = corvane::parseBuiltInEffectsData (bytes.getData(), bytes.getSize());
    // The drawn tree goes through the same XML text that is written out, so both sides compare as
    // parsed trees rather than as the builder's own values. If the parse fails, the drawn side is
    // an empty tree.
    const auto drawnXml = juce::parseXML (corvane::effectgen::builtInEffectsToXml (corvane::effectgen::buildBuiltInEffectsTree()));
    const auto drawn = drawnXml != nullptr ? juce::ValueTree::fromXml (*drawnXml) : juce::ValueTree();

    if (! stored.isEquivalentTo (drawn))
    {
        std::cerr << file.getFullPathName() << " differs from what the generator draws\n";
        return 1;
    }

    std::cout << "up to date\n";
    return 0;
}

void drawCell (juce::Graphics& g, juce::Rectangle<float> area, std::uint32_t argb)
{
    // OR-ing in 0xff000000 forces full opacity, so the alpha byte of argb never shows.
    g.setColour (juce::Colour (argb | 0xff000000u));
    g.fillRoundedRectangle (area.reduced (1.0f), 2.0f);
}

// Fills a 10-cell-square dark backdrop, then draws one rounded cell per LED; frame.colours needs
// at least 100 entries.
void drawPicture (juce::Graphics& g, const corvane::LedFrame& frame, juce::Point<float> origin, float cell)
{
    g.setColour (juce::Colour (0xff202020u));
    g.fillRect (juce::Rectangle<float> (origin.x, origin.y, cell * 10.0f, cell * 10.0f));

    for (int i = 0; i < 100; ++i)
    {
        // Index i runs row by row, for example i = 37 is row 3, column 7.
        const auto row = i / 10, column = i % 10;

        // The four corner cells (indices 0, 9, 90 and 99) are skipped and stay backdrop.
        if ((row == 0 || row == 9) && (column == 0 || column == 9))
            continue;

        drawCell (g, { origin.x + (float) column * cell, origin.y + (float) row * cell, cell, cell },
                  frame.colours[(size_t) i]);
    }
}

int previewLibrary (const juce::File& target, int first, int count)
{
    corvane::LightEffectCollection collection;
    corvane::loadSongEffects (corvane::effectgen::buildBuiltInEffectsTree(), collection);

    const int perRow = 12;
    // Each picture is 7 * 10 + 6 = 76 pixels. The image is 150 + 76 * 13 = 1138 wide: the label,
    // the thumbnail and 12 samples.
    const float cell = 7.0f, pictureSize = cell * 10.0f + 6.0f, labelWidth = 150.0f;
    // Clamped to the number of effects; when first is past the end, no rows are drawn but the
    // image is still one row tall.
    const auto last = std::min (collection.getNumEffects(), first + count);
    juce::Image image (juce::Image::RGB, (int) (labelWidth + pictureSize * (perRow + 1)),
                       (int) (pictureSize * (float) std::max (1, last - first)), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);

    for (int e = first; e < last; ++e)
    {
        auto& effect = *collection.getEffect (e);
        const auto& baked = effect.getBaked();
        const auto y = (float) (e - first) * pictureSize;

        g.setColour (juce::Colours::white);
        g.drawText (juce::String (e) + " " + effect.name, juce::Rectangle<float> (4.0f, y, labelWidth - 8.0f, pictureSize),
                    juce::Justification::centredLeft);
        // The thumbnail fills the first picture column, and the timed samples fill the following
        // ones.
        drawPicture (g, baked.thumbnail, { labelWidth, y }, cell);

        // Pictures spread evenly over the effect's run.
        for (int i = 0; i < perRow && ! baked.frames.empty(); ++i)
        {
            // Samples the middle of each twelfth of the run: for i = 0, t is length * 0.5 / 12.
            const auto t = baked.length * ((double) i + 0.5) / perRow;
            const auto* layer = &baked.frames.front();

            // Keeps the last frame in list order whose start is at or before t. If none has
            // started, the first frame is used.
            for (const auto& candidate : baked.frames)
                if (candidate.start <= t)
                    layer = &candidate;

            drawPicture (g, corvane::makeLedFrameFromLayer (*layer), { labelWidth + pictureSize * (float) (i + 1), y }, cell);
        }
    }

    juce::FileOutputStream out (target);

    // Rewinding and truncating ensures an older, longer file keeps no trailing bytes after the
    // PNG.
    if (! out.openedOk() || ! (out.setPosition (0) && out.truncate().wasOk()) || ! juce::PNGImageFormat().writeImageToStream (image, out))
    {
        std::cerr << "cannot write " << target.getFullPathName() << "\n";
        return 1;
    }

    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    // Starts JUCE's GUI support, which image drawing and text rendering here rely on, for the
    // lifetime of main.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    // Relative paths on the command line resolve against the working directory.
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    if (args.size() == 2 && args[0] == "--check")
        return checkLibrary (cwd.getChildFile (args[1]));

    // first defaults to 0 and count to 20; non-numeric values parse as 0.
    if (args.size() >= 2 && args[0] == "--preview")
        return previewLibrary (cwd.getChildFile (args[1]), args.size() > 2 ? args[2].getIntValue() : 0,
                               args.size() > 3 ? args[3].getIntValue() : 20);

    if (args.size() == 1)
        return writeLibrary (cwd.getChildFile (args[0]));

    // Any other argument pattern prints usage and exits with 2, which is distinct from the failure
    // code 1.
    std::cerr << "usage: corvane_effectgen <output.xml.gz> | --check <file.xml.gz> | --preview <out.png> [first] [count]\n";
    return 2;
}
