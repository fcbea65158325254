#include "files/ProjectSaveLoad.h"

#include "files/KeptThread.h"
#include "files/LightContentCollection.h"
#include "files/ProjectContainer.h"
#include "files/ProjectFormat.h"
#include "files/ProjectMigration.h"
#include "model/ModelIds.h"
#include "model/ProjectContext.h"
#include "files/ProjectTree.h"
#include "files/NodeSink.h"
#include "files/TreeXmlText.h"
#include "model/SongPalette.h"
#include "platform/FileIo.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <locale>
#include <map>
#include <sstream>

namespace corvane
{

namespace
{
const juce::Identifier learningCheckpointsId { "learningCheckpoints" };
const juce::Identifier activeCheckpointIndexId { "activeCheckpointIndex" };
const char* const writtenByAppText = "1.0.0";

// The in-place save keeps its text's room for the next save up to this size.
constexpr size_t keptTextBytes = 32 * 1024 * 1024;

// The pieces the in-place save's text is handed to the hasher in.
constexpr size_t textPieceSize = 256 * 1024;

// A text expected to fill a piece or more goes into the file while it is made, so the device
// works on its first pieces while the rest is made; a shorter one is written once made.
constexpr size_t writtenAlongBytes = textPieceSize;

// Most sections of a long text (see SectionMaker) come to about this size: room for it up front
// spares copying a section over as it grows.
constexpr size_t sectionReserve = 128 * 1024;

// Stored numbers must not depend on the user's locale.
juce::String formatGeneral (double value)
{
    std::ostringstream out;
    out.imbue (std::locale::classic());
    out << value;
    return juce::String (out.str());
}

juce::String formatFixed4 (double value)
{
    std::ostringstream out;
    out.imbue (std::locale::classic());
    out.setf (std::ios::fixed);
    out.precision (4);
    out << value;
    return juce::String (out.str());
}

juce::String modeToText (AppMode mode)
{
    switch (mode)
    {
        case AppMode::lights: return "lights";
        case AppMode::create: return "create";
        case AppMode::learn:  return "learn";
        case AppMode::play:   return "play";
        case AppMode::sample: break;
    }
    return "sample";
}

AppMode modeFromText (const juce::String& text)
{
    if (text == "lights") return AppMode::lights;
    if (text == "create") return AppMode::create;
    if (text == "learn")  return AppMode::learn;
    if (text == "play")   return AppMode::play;
    return AppMode::sample;
}

juce::uint32 colourFromHexText (const juce::String& text)
{
    if (text.isEmpty())
        return 0xffffa500;

    juce::uint32 value = 0;
    for (auto c : text)
    {
        auto digit = juce::CharacterFunctions::getHexDigitValue (c);
        if (digit >= 0)
            value = (value << 4) | (juce::uint32) digit;
    }
    return value;
}

std::vector<double> parseDoubles (const juce::String& text)
{
    std::vector<double> values;
    for (auto& piece : juce::StringArray::fromTokens (text, ",", {}))
        values.push_back (piece.getDoubleValue());
    return values;
}

void writePanelLayouts (NodeSink& sink, const std::map<juce::String, std::vector<double>>& layouts)
{
    sink.begin (ModelIds::PanelLayouts);

    for (auto& [id, fractions] : layouts)
    {
        juce::StringArray sizes;
        for (auto f : fractions)
            sizes.add (formatFixed4 (f));

        sink.begin (ModelIds::PanelLayout);
        sink.set (ModelIds::panelId, id);
        sink.set (ModelIds::sizes, sizes.joinIntoString (","));
        sink.end();
    }

    sink.end();
}

void readPanelLayouts (const juce::ValueTree& node, std::map<juce::String, std::vector<double>>& layouts)
{
    layouts.clear();

    for (const auto& layout : node)
        layouts[layout[ModelIds::panelId].toString()] = parseDoubles (layout[ModelIds::sizes].toString());
}

std::vector<PlacedAudio> placeAsTheyAre (const std::vector<MediaRef>& media)
{
    std::vector<PlacedAudio> placed;

    for (auto& ref : media)
    {
        auto name = ref.name.isNotEmpty() ? ref.name
                                          : juce::File::isAbsolutePath (ref.externalPath)
                                                ? juce::File (ref.externalPath).getFileNameWithoutExtension()
                                                : juce::String();
        placed.push_back ({ ref.id, name, ref.offset, ref.length });
    }

    return placed;
}

// The audio ranges a container's current text gives, by audio id: the ranges its audio has.
using EmbeddedRanges = std::map<juce::Uuid, std::vector<std::pair<juce::int64, juce::int64>>>;

EmbeddedRanges readEmbeddedRanges (const juce::File& container)
{
    EmbeddedRanges ranges;
    const auto pool = readProjectContainerTree (container).getChildWithName (ModelIds::ClipPool);

    for (const auto& node : pool)
        if (node.hasType (ModelIds::SoundClip))
            ranges[juce::Uuid (node[ModelIds::audioId].toString())].push_back ({ (juce::int64) node[ModelIds::audioOffset],
                                                                 (juce::int64) node[ModelIds::audioLength] });

    return ranges;
}

// Embedded audio counts as at hand only while its whole byte range can still be read, and only
// while the file there still gives that range to this audio: a file put in the project's place
// (another project, say) has other audio at those bytes.
bool embeddedBytesAtHand (const MediaRef& ref, std::map<juce::String, EmbeddedRanges>& rangesOfContainer)
{
    if (! ref.isEmbedded())
        return true; // external audio that is gone is left out by the container write

    const auto in = ref.createInputStream();

    if (in == nullptr || in->getTotalLength() != ref.length)
        return false;

    auto found = rangesOfContainer.find (ref.containerPath);

    if (found == rangesOfContainer.end())
        found = rangesOfContainer.emplace (ref.containerPath, readEmbeddedRanges (ref.getContainerFile())).first;

    const auto ranges = found->second.find (ref.id);
    const std::pair<juce::int64, juce::int64> range { ref.offset, ref.length };

    return ranges != found->second.end()
        && std::find (ranges->second.begin(), ranges->second.end(), range) != ranges->second.end();
}

std::shared_ptr<AudioFileData> findHeldAudio (MediaCache& cache, const MediaRef& ref)
{
    for (const auto& clip : cache.getPool())
        if (clip != nullptr && clip->media.id == ref.id && clip->audio != nullptr && clip->audio->lengthInSamples > 0)
            return clip->audio;

    auto cached = cache.getAudioData (ref);
    return cached != nullptr && cached->lengthInSamples > 0 ? cached : nullptr;
}

bool writeHeldAudio (const AudioFileData& audio, const juce::File& file)
{
    const auto channels = audio.samples.getNumChannels();
    const auto length = (int) juce::jmin ((juce::int64) audio.samples.getNumSamples(), audio.lengthInSamples);

    if (channels <= 0 || length <= 0)
        return false;

    auto out = std::make_unique<juce::FileOutputStream> (file);

    if (out->failedToOpen())
        return false;

    juce::WavAudioFormat wav;
    // 32 bits: the WAV writer stores floats, so the samples are kept exactly.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (out.get(), audio.sampleRate,
                                                                          (unsigned int) channels, 32, {}, 0));
    if (writer == nullptr)
        return false;

    out.release();
    const bool written = writer->writeFromAudioSampleBuffer (audio.samples, 0, length);
    writer.reset();

    return written && file.getSize() >= (juce::int64) channels * length * 4;
}

/** When the project file was moved or deleted while open, the bytes of its embedded audio are
    gone, but the decoded audio is still held: that is written out instead, so the project can
    still be saved. False when some audio can be had neither way. */
bool substituteLostAudio (MediaCache& cache, std::vector<MediaRef>& media,
                          std::vector<std::unique_ptr<juce::TemporaryFile>>& heldFiles)
{
    std::map<juce::String, EmbeddedRanges> rangesOfContainer;

    for (auto& ref : media)
    {
        if (embeddedBytesAtHand (ref, rangesOfContainer))
            continue;

        const auto audio = findHeldAudio (cache, ref);
        auto temp = std::make_unique<juce::TemporaryFile> (".wav");

        if (audio == nullptr || ! writeHeldAudio (*audio, temp->getFile()))
            return false;

        MediaRef held;
        held.id = ref.id;
        held.name = placeAsTheyAre ({ ref }).front().name;
        held.externalPath = temp->getFile().getFullPathName();

        if (held.name.isEmpty())
            held.name = "Audio";

        ref = held;
        heldFiles.push_back (std::move (temp));
    }

    return true;
}

// Sections of a project text made by a few threads at once, taken in the order they are
// joined in: the text grows from its start about as fast as all of them make it, so the bytes go
// on to the file while the rest is made. The thread joining them makes sections too while it
// waits, when it has nothing else to do.
class SectionMaker
{
public:
    using Write = std::function<void (NodeSink&)>;

    /** `whileWaiting`, when given, is work for the joining thread while a helper makes what it
        waits for; it returns false when there is none. */
    SectionMaker (XmlTextSink& textSink, std::function<bool()> whileWaiting)
        : text (textSink), idleWork (std::move (whileWaiting)) {}

    ~SectionMaker()
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            nextToMake = sections.size(); // what was not begun is not made
        }

        for (auto& helper : helpers)
            helper.join();
    }

    /** A section of elements going `depth` levels down; returns its number for join. */
    size_t add (size_t depth, Write write)
    {
        sections.push_back ({ depth, std::move (write), {}, false, {} });
        return sections.size() - 1;
    }

    /** Once every section is added. */
    void start (int numHelpers)
    {
        for (int i = 0; i < numHelpers; ++i)
        {
            try
            {
                helpers.emplace_back ([this]
                {
                    std::unique_lock<std::mutex> guard (lock);
                    while (makeNext (guard)) {}
                });
            }
            catch (const std::system_error&) { break; } // fewer helpers, or none: made while joined
        }
    }

    /** Appends the section's text, made here when no helper has begun it yet. */
    void join (size_t index)
    {
        auto& section = sections[index];

        {
            std::unique_lock<std::mutex> guard (lock);

            while (! section.done)
            {
                // While a helper makes it, the other work comes first: a later section would hold
                // up this one's bytes.
                if (nextToMake > index && idleWork != nullptr)
                {
                    guard.unlock();
                    const bool worked = idleWork();
                    guard.lock();

                    if (worked)
                        continue;
                }

                if (! makeNext (guard))
                    changed.wait (guard, [&section] { return section.done; });
            }
        }

        if (section.thrown != nullptr)
            std::rethrow_exception (section.thrown);

        text.appendElements (section.bytes);
        std::string().swap (section.bytes);
    }

private:
    struct Section
    {
        size_t depth;
        Write write;
        std::string bytes;
        bool done;
        std::exception_ptr thrown;
    };

    XmlTextSink& text;
    std::function<bool()> idleWork;
    std::deque<Section> sections; // stays where it is as sections are added
    std::mutex lock;
    std::condition_variable changed;
    size_t nextToMake = 0;
    std::vector<KeptThread> helpers;

    // Makes the next section no one has begun; false when there is none.
    bool makeNext (std::unique_lock<std::mutex>& guard)
    {
        if (nextToMake >= sections.size())
            return false;

        auto& section = sections[nextToMake++];
        guard.unlock();

        try
        {
            section.bytes.reserve (sectionReserve);
            XmlTextSink sink (section.bytes, section.depth);
            section.write (sink);
        }
        catch (...)
        {
            section.thrown = std::current_exception();
        }

        guard.lock();
        section.done = true;
        changed.notify_all();
        return true;
    }
};

// A project's text is made in sections side by side. The helpers are kept threads, so even a
// short text gains; on a busy machine the joining thread makes what no helper has begun.
constexpr size_t clipsPerSection = 512;
constexpr int effectsPerSection = 6;
constexpr int maxSectionHelpers = 5;

// Beside them run the joining thread, the hasher and the writer.
int sectionHelpers()
{
    // Asking costs a read of a system file: once is enough.
    static const int count = juce::jlimit (1, maxSectionHelpers, (int) std::thread::hardware_concurrency() - 3);
    return count;
}

// The text of everything below the project element's own values, as writeProject writes it, in
// sections. The sections only read the model: the light effects are baked here first, so that
// writing them changes nothing, and each pad cell, whose list drops clips that are gone, is
// written by one section only.
void writeProjectSections (XmlTextSink& sink, const ProjectContext& project, const std::vector<SoundClip*>& soundClips,
                           const SoundClipIndexMap& poolIndexes, const std::vector<PlacedAudio>& placed,
                           std::function<bool()> whileWaiting)
{
    const auto& effects = project.lightEffects;
    bakeLightEffectsForWriting (effects);

    SectionMaker maker (sink, std::move (whileWaiting));
    std::vector<size_t> poolSections, effectSections;

    for (size_t from = 0, distinctBefore = 0; from < soundClips.size(); from += clipsPerSection)
    {
        const auto to = juce::jmin (soundClips.size(), from + clipsPerSection);
        const auto firstIndex = (int) distinctBefore;
        poolSections.push_back (maker.add (2, [&, from, to, firstIndex] (NodeSink& s)
        {
            writeClipPoolEntries (s, soundClips, poolIndexes, placed, from, to, firstIndex);
        }));

        for (auto i = from; i < to; ++i)
            if (soundClips[i] != nullptr && poolIndexes.indexAt (i, soundClips[i]) == (int) distinctBefore)
                ++distinctBefore;
    }

    for (int from = 0; from < effects.effects.size(); from += effectsPerSection)
        effectSections.push_back (maker.add (2, [&effects, from] (NodeSink& s) { writeLightEffects (s, effects, from, from + effectsPerSection); }));

    // Short tracks go a few to a section and a page with few bindings one; a long track's clips
    // and a full page's buttons are cut into sections of their own, inside its element, so that
    // no one section holds up the rest.
    struct SplitElement
    {
        std::function<void (NodeSink&)> begin; // of the long element; none: whole elements
        std::vector<size_t> sections;
    };

    const auto& tracks = project.tracks.tracks;
    std::vector<SplitElement> trackParts;

    size_t position = 0; // of the track's first clip among all the tracks' clips

    for (int from = 0; from < tracks.size();)
    {
        const auto* track = tracks[from];
        const auto numClips = (size_t) track->clips.size();

        if (numClips > clipsPerSection)
        {
            SplitElement part { [track] (NodeSink& s) { beginTrack (s, *track); }, {} };

            for (size_t first = 0; first < numClips; first += clipsPerSection)
                part.sections.push_back (maker.add (3, [&poolIndexes, track, position, first] (NodeSink& s)
                {
                    writeTrackClips (s, *track, poolIndexes, position, first, first + clipsPerSection);
                }));

            trackParts.push_back (std::move (part));
            position += numClips;
            ++from;
            continue;
        }

        auto to = from;

        for (size_t clips = 0; to < tracks.size() && clips + (size_t) tracks[to]->clips.size() <= clipsPerSection; ++to)
        {
            clips += (size_t) tracks[to]->clips.size();
            position += (size_t) tracks[to]->clips.size();
        }

        trackParts.push_back ({ nullptr, { maker.add (2, [&, from, to] (NodeSink& s)
        {
            writeTracks (s, project.tracks, poolIndexes, (size_t) from, (size_t) to);
        }) } });
        from = to;
    }

    const auto editorStates = maker.add (1, [&project] (NodeSink& s)
    {
        writeTrackEditorState (s, project.sampleEditorState, "sample");
        writeTrackEditorState (s, project.createEditorState, "create");
        writeTrackEditorState (s, project.learnEditorState, "learn");
    });

    // The bound ids counted as they stand (a section drops those of clips that are gone).
    const auto& pages = project.launchpad.getBindingPages();
    const auto boundIds = [&pages] (int page, int cell)
    {
        const auto* c = pages.getCell (page, 1 + cell / 8, 1 + cell % 8);
        return c != nullptr ? c->clipIds.size() : (size_t) 0;
    };

    std::vector<SplitElement> pageParts;

    for (int page = 0; page < pages.getNumPages(); ++page)
    {
        size_t onPage = 0;

        for (int cell = 0; cell < 64; ++cell)
            onPage += boundIds (page, cell);

        if (onPage <= clipsPerSection)
        {
            pageParts.push_back ({ nullptr, { maker.add (2, [&pages, page] (NodeSink& s) { writeLaunchpadPage (s, pages, page); }) } });
            continue;
        }

        SplitElement part { [page] (NodeSink& s) { beginLaunchpadPage (s, page); }, {} };

        for (int from = 0; from < 64;)
        {
            auto to = from + 1;

            for (auto ids = boundIds (page, from); to < 64 && ids + boundIds (page, to) <= clipsPerSection; ++to)
                ids += boundIds (page, to);

            part.sections.push_back (maker.add (3, [&pages, page, from, to] (NodeSink& s)
            {
                writeLaunchpadButtons (s, pages, page, from, to);
            }));
            from = to;
        }

        pageParts.push_back (std::move (part));
    }

    maker.start (sectionHelpers());

    const auto joinAll = [&maker] (const std::vector<size_t>& indexes)
    {
        for (auto index : indexes)
            maker.join (index);
    };

    writePanelLayouts (sink, project.panelLayouts);

    sink.begin (ModelIds::ClipPool);
    joinAll (poolSections);
    sink.end();

    writeLightEffectCollection (sink, effects, 0, [&] (NodeSink&) { joinAll (effectSections); });

    const auto joinParts = [&] (const std::vector<SplitElement>& parts)
    {
        for (const auto& part : parts)
        {
            if (part.begin != nullptr)
                part.begin (sink);

            joinAll (part.sections);

            if (part.begin != nullptr)
                sink.end();
        }
    };

    sink.begin (ModelIds::TrackList);
    joinParts (trackParts);
    sink.end();

    maker.join (editorStates);
    sink.begin (ModelIds::LaunchpadData);
    joinParts (pageParts);
    sink.end();
}

// With a text sink, the text is made in sections side by side; `whileWaiting` as for SectionMaker.
void writeProject (NodeSink& sink, const ProjectContext& project, const std::vector<PlacedAudio>& placed,
                   XmlTextSink* text = nullptr, std::function<bool()> whileWaiting = {})
{
    sink.begin (ModelIds::DaredorAzazect);
    auto set = [&sink] (const juce::Identifier& id, const juce::var& value) { sink.set (id, value); };

    set (ModelIds::version, currentFormatVersion);
    set (ModelIds::writtenByApp, writtenByAppText);
    set (ModelIds::songName, project.songName);
    set (ModelIds::songArtist, project.songArtist);
    set (ModelIds::sampleTabDirectory, project.sampleTabDirectory);
    set (ModelIds::activeMode, modeToText (project.activeMode));
    set (ModelIds::bpm, project.bpm);
    set (ModelIds::generalSongSpeed, project.generalSongSpeed);
    set (ModelIds::learningSongSpeed, project.learningSongSpeed);
    set (ModelIds::playingSongSpeed, project.playingSongSpeed);
    set (ModelIds::lightPressedButtons, project.lightPressedButtons);
    set (ModelIds::pressedButtonColour, juce::String::toHexString ((int) project.pressedButtonColour.getARGB()));
    set (ModelIds::pressedButtonColourSource, (int) project.pressedButtonColourSource);
    set (ModelIds::dontAdvanceOnMistake, project.dontAdvanceOnMistake);
    set (ModelIds::playHelperCorrectionMs, project.playHelperCorrectionMs);

    juce::StringArray checkpoints;
    for (auto time : project.learningCheckpoints)
        checkpoints.add (formatGeneral (time));
    set (learningCheckpointsId, checkpoints.joinIntoString (","));
    set (activeCheckpointIndexId, (int) project.activeCheckpointIndex);

    const auto soundClips = collectTrackSoundClips (project.tracks);
    const auto poolIndexes = indexSoundClips (soundClips);

    if (text != nullptr)
    {
        writeProjectSections (*text, project, soundClips, poolIndexes, placed, std::move (whileWaiting));
    }
    else
    {
        writePanelLayouts (sink, project.panelLayouts);
        writeIndexedClipPool (sink, soundClips, poolIndexes, placed);
        writeLightEffectCollection (sink, project.lightEffects);
        writeTrackList (sink, project.tracks, poolIndexes);
        writeTrackEditorState (sink, project.sampleEditorState, "sample");
        writeTrackEditorState (sink, project.createEditorState, "create");
        writeTrackEditorState (sink, project.learnEditorState, "learn");
        writeLaunchpadData (sink, project.launchpad.getBindingPages());
    }

    sink.end();
}
} // namespace

juce::ValueTree buildProjectTree (const ProjectContext& project)
{
    TreeNodeSink sink;
    writeProject (sink, project, {});
    return sink.getTree();
}

void buildProjectText (std::string& text, const ProjectContext& project, const std::vector<PlacedAudio>& placed)
{
    text.clear();
    XmlTextSink sink (text);
    writeProject (sink, project, placed, &sink);
}

std::string buildProjectText (const ProjectContext& project, const std::vector<PlacedAudio>& placed)
{
    // The next text is about as long as the last one: room for it up front saves copying the
    // text over while it grows.
    static std::atomic<size_t> lastLength { 0 };
    const auto expected = lastLength.load (std::memory_order_relaxed);

    std::string text;
    text.reserve (expected + expected / 16);
    buildProjectText (text, project, placed);
    lastLength.store (text.size(), std::memory_order_relaxed);
    return text;
}

int saveProject (ProjectContext& project)
{
    if (! juce::File::isAbsolutePath (project.filePath))
        return saveResult::failed;

    const juce::File file (project.filePath);

    if (platform::isReadOnlyFile (platform::resolveLinks (file)))
        return saveResult::readOnly;

    if (! file.getParentDirectory().createDirectory())
        return saveResult::failed;

    // A crash during an earlier full write left its temporary file; any save clears it.
    ProjectContainer::removeStaleTempFile (file);

    auto media = project.mediaCache.getMediaRefs();

    {
        // The text is handed over in pieces as it is made, and a long one is hashed meanwhile:
        // its hash is ready about when the text is. The pieces of a long one also go into the
        // file's spare region as they come, so the device works while the rest is made. The
        // pieces pass through a small buffer that stays in the cache; the whole text goes into
        // the room the last save's text left.
        thread_local std::string piece;
        thread_local ProjectContainer::HashedText text;
        thread_local size_t lastLength = 0;

        // The first save has no last text: the file's tells how long the text is about to be
        // (no more than the file has room for, nor than a text whose room is kept).
        if (lastLength == 0)
        {
            const auto header = ProjectContainer::readHeader (file);

            if (header.valid)
                lastLength = (size_t) juce::jlimit ((juce::int64) 0, juce::jmin (header.textCapacity, (juce::int64) keptTextBytes),
                                                    juce::jmax (header.slotA.length, header.slotB.length));
        }

        text.start (lastLength);

        if (lastLength >= writtenAlongBytes)
            text.writeAlongInPlace (file, media);

        piece.clear();

        {
            XmlTextSink sink (piece, [] (std::string& bytes)
            {
                text.add (bytes.data(), bytes.size());
                bytes.clear();
            }, textPieceSize);

            writeProject (sink, project, placeAsTheyAre (media), &sink, [] { return text.hashSome(); });
        }

        text.add (piece.data(), piece.size());
        lastLength = text.size();
        const auto saved = ProjectContainer::saveTextInPlace (file, media, text);

        // An unusually big text is not kept for ever.
        if (text.capacity() > keptTextBytes)
            text.release();

        if (saved)
            return saveResult::saved;
    }

    std::vector<std::unique_ptr<juce::TemporaryFile>> heldAudioFiles;

    if (! substituteLostAudio (project.mediaCache, media, heldAudioFiles))
        return saveResult::failed;

    std::vector<PlacedAudio> kept;

    auto written = ProjectContainer::write (file, media, [&] (const std::vector<PlacedAudio>& placed)
    {
        kept = placed;
        const auto placedText = buildProjectText (project, placed);
        return juce::String (juce::CharPointer_UTF8 (placedText.data()),
                             juce::CharPointer_UTF8 (placedText.data() + placedText.size()));
    });

    if (! written)
        return saveResult::failed;

    project.mediaCache.relocateMedia (file, kept);
    return saveResult::saved;
}

juce::String describeSaveFailure (const juce::File& file)
{
    if (platform::isReadOnlyFile (platform::resolveLinks (file)))
        return "The project file is read-only, so it was not changed:\n" + file.getFullPathName()
             + "\n\nUse Save As to save the project under another name.";

    const auto real = platform::resolveLinks (file);
    const auto temp = real.getSiblingFile (ProjectContainer::getTempFileName (real));

    // A full save writes to this name first and never removes what it did not make.
    if (real != juce::File() && platform::kindOfEntry (temp) == platform::EntryKind::other)
        return "The project could not be saved to:\n" + file.getFullPathName()
             + "\n\nSomething else is in the way of its temporary file:\n" + temp.getFullPathName()
             + "\n\nMove or delete it, then save again.";

    return "The project could not be saved to:\n" + file.getFullPathName();
}

int saveProjectToFile (ProjectContext& project, const juce::File& file)
{
    project.filePath = file.getFullPathName();
    return saveProject (project);
}

int loadProject (ProjectContext& project, const juce::File& file, bool upgradeOlder)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return loadResult::noSuchFile;

    auto tree = readProjectTree (file);

    if (! tree.isValid() || ! tree.hasType (ModelIds::DaredorAzazect))
        return loadResult::notAProject;

    const auto version = getFormatVersion (tree);

    if (version > currentFormatVersion)
        return loadResult::newerFormat;

    if (version < currentFormatVersion && ! upgradeOlder)
        return loadResult::upgradeNotAllowed;

    // An old project is changed only once a checked copy of it lies beside it.
    if (upgradeOlder && upgradeProjectTreeChecked (tree, file) == ProjectUpgradeOutcome::backupFailed)
        return loadResult::upgradeFailed;

    project.filePath = file.getFullPathName();

    project.songName = tree[ModelIds::songName].toString();
    project.songArtist = tree[ModelIds::songArtist].toString();
    project.sampleTabDirectory = tree[ModelIds::sampleTabDirectory].toString();
    project.activeMode = modeFromText (tree[ModelIds::activeMode].toString());
    project.bpm = tree.getProperty (ModelIds::bpm, 120.0);
    project.generalSongSpeed = tree.getProperty (ModelIds::generalSongSpeed, 1.0);
    project.learningSongSpeed = tree.getProperty (ModelIds::learningSongSpeed, 1.0);
    project.playingSongSpeed = tree.getProperty (ModelIds::playingSongSpeed, 1.0);
    project.lightPressedButtons = tree.getProperty (ModelIds::lightPressedButtons, false);
    project.pressedButtonColour = juce::Colour (colourFromHexText (tree[ModelIds::pressedButtonColour].toString()));
    project.pressedButtonColourSource = (int) tree.getProperty (ModelIds::pressedButtonColourSource, 0);
    project.dontAdvanceOnMistake = tree.getProperty (ModelIds::dontAdvanceOnMistake, false);
    project.playHelperCorrectionMs = juce::jlimit (0.0, 200.0, (double) tree.getProperty (ModelIds::playHelperCorrectionMs, 0.0));

    project.learningCheckpoints.clear();
    const auto checkpoints = tree[learningCheckpointsId].toString();
    if (checkpoints.isNotEmpty())
        project.learningCheckpoints = parseDoubles (checkpoints);
    project.activeCheckpointIndex = (int) tree.getProperty (activeCheckpointIndexId, -1);

    readPanelLayouts (tree.getChildWithName (ModelIds::PanelLayouts), project.panelLayouts);

    // The tracks refer to clips of the old pool, so they go first.
    project.tracks.clear();
    project.mediaCache = MediaCache();

    PooledSoundClips pooled;
    const auto clipPool = tree.getChildWithName (ModelIds::ClipPool);
    if (clipPool.isValid())
        readClipPool (clipPool, project.mediaCache, file, pooled);

    loadSongEffects (tree.getChildWithName (ModelIds::LightEffects), project.lightEffects);

    const auto trackList = tree.getChildWithName (ModelIds::TrackList);
    if (trackList.isValid())
        readTrackList (trackList, project.tracks, project.clipIds, project.lightEffects, pooled);

    updateSongColourCopies (project, true);

    for (const auto& child : tree)
    {
        if (! child.hasType (ModelIds::TrackEditorState))
            continue;

        const auto tab = child[ModelIds::tab].toString();
        if (tab == "sample")      readTrackEditorState (child, project.sampleEditorState);
        else if (tab == "create") readTrackEditorState (child, project.createEditorState);
        else if (tab == "learn")  readTrackEditorState (child, project.learnEditorState);
    }

    const auto launchpadData = tree.getChildWithName (ModelIds::LaunchpadData);
    if (launchpadData.isValid())
        readLaunchpadData (launchpadData, project.launchpad, project.clipIds);

    project.broadcastChange (ProjectChangeKind::speedChanged);

    // An upgraded project whose rewrite failed must still ask to be saved.
    if (upgradeOlder && saveProject (project) != saveResult::saved)
        project.undoHistory.markUnsaved();

    return loadResult::loaded;
}

} // namespace corvane
