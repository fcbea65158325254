#include "actions/editor/TrackTabOptions.h"
#include "engine/FakeAudioDevice.h"
#include "files/ProjectSaveLoad.h"
#include "launchpad/LaunchpadDeviceManager.h"
#include "launchpad/LaunchpadRig.h"
#include "platform/midi/InMemoryMidiBackend.h"
#include "model/ColourEffect.h"
#include "model/LightEffect.h"
#include "model/LightFrame.h"
#include "model/ProjectContext.h"
#include "modes/create/LaunchpadBindingEditor.h"
#include "modes/play/PlayTab.h"
#include "timeline/TrackEditor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <iostream>

namespace corvane::test
{
namespace
{

constexpr double songRate = 48000.0;
constexpr int songSeconds = 30;
constexpr int numNotes = 6;
constexpr double firstBeat = 2.0;
constexpr double beatSpacing = 0.5;
constexpr int noteSamples = 14400; // 0.3 s of sound, then silence up to the next beat

double beatOf (int note) { return firstBeat + beatSpacing * note; }

/** Note k: a seeded noise that never sits at zero, so its first sample marks its onset. */
float noteSample (int note, int i)
{
    juce::Random r ((juce::int64) (note * 1000003 + i));
    const auto v = 0.1f + 0.4f * r.nextFloat();
    return r.nextBool() ? v : -v;
}

juce::Colour noteColour (int note)
{
    return juce::Colour::fromHSV ((float) note / (float) numNotes, 1.0f, 1.0f, 1.0f);
}

/** The pad on which note k's light shows: top row, one per note. */
LaunchpadButtonCode lightPadOf (int note) { return { note + 1, 8 }; }

/** A 30 s stereo 16-bit WAV: the notes on their beats, silence elsewhere. */
bool writeSong (const juce::File& file)
{
    juce::AudioBuffer<float> song (2, (int) songRate * songSeconds);
    song.clear();
    for (int k = 0; k < numNotes; ++k)
    {
        const auto at = (int) std::lround (beatOf (k) * songRate);
        for (int i = 0; i < noteSamples; ++i)
            for (int c = 0; c < 2; ++c)
                song.setSample (c, at + i, noteSample (k, i));
    }

    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::OutputStream> out (file.createOutputStream().release());
    if (out == nullptr)
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (out.get(), songRate, 2, 16, {}, 0));
    if (writer == nullptr)
        return false;
    out.release();
    return writer->writeFromAudioSampleBuffer (song, 0, song.getNumSamples());
}

/** A light effect that shows one pad in one colour for its whole length. */
LightEffect* addNoteLight (ProjectContext& project, int note)
{
    auto effect = std::make_unique<LightEffect> ("note " + juce::String (note));
    const auto slot = effect->addPaletteSlot();
    effect->setPaletteSlot (slot, juce::Uuid::null(), ColourEffect (noteColour (note), false));
    auto* frame = effect->addFrame (std::make_unique<LightFrame> ("f"));
    const auto pad = lightPadOf (note);
    frame->setPixel (pad.x, pad.y, slot, false);
    effect->tracks.addNewTrack()->createClip (frame, 0.0, 1.0);
    effect->markChanged();
    return project.lightEffects.insertEffect (std::move (effect), note);
}

/** The left channel of a WAV file. */
std::vector<float> readLeft (const juce::File& file, double& rate)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return {};
    rate = reader->sampleRate;
    juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, (int) reader->lengthInSamples, 0, true, true);
    return { buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples() };
}

/** Counts the samples the device has asked for; registered after the players, so at any moment
    on the message thread it tells where the next block a new voice can join begins. */
struct SampleCounter : juce::AudioIODeviceCallback
{
    void audioDeviceIOCallbackWithContext (const float* const*, int, float* const*, int, int numSamples,
                                           const juce::AudioIODeviceCallbackContext&) override
    {
        samples.fetch_add (numSamples);
    }
    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

    std::atomic<juce::int64> samples { 0 };
};

/** Notes the device position at the moment each note's light starts: the router starts a clip's
    light right after its sound, on the message thread. */
struct NoteStartWatch : LaunchpadState::LightingListener
{
    NoteStartWatch (LaunchpadController& c, SampleCounter& s) : controller (c), counter (s) {}

    void lightingChanged (LaunchpadButtonCode button) override
    {
        for (int k = 0; k < numNotes; ++k)
            if (button == lightPadOf (k) && starts[(size_t) k] < 0
                && controller.getState().getLed (button.x, button.y).colour == noteColour (k))
                starts[(size_t) k] = counter.samples.load();
    }

    LaunchpadController& controller;
    SampleCounter& counter;
    std::vector<juce::int64> starts = std::vector<juce::int64> (numNotes, -1);
};

/** Notes the device position at each press, as it reaches the message thread; listens before
    the Play page's resolver does. */
struct PressWatch : LaunchpadDevice::Listener
{
    explicit PressWatch (SampleCounter& s) : counter (s) {}

    void buttonPressed (LaunchpadButtonCode) override { presses.push_back (counter.samples.load()); }
    void buttonReleased (LaunchpadButtonCode) override {}

    SampleCounter& counter;
    std::vector<juce::int64> presses;
};

} // namespace

/** A whole cover as a user makes and plays it: a song is loaded, cut into clips on the timeline,
    the clips bound to pads on two pages with the Create page's editor, the project saved and
    opened again, and the cover played in Play mode on the simulated Launchpad with the play
    helper and recorded. On the JACK server when the test command runs one, else on the silent
    output device, whose thread keeps the device's pace. */
class WholeCoverEndToEndTest : public AudioServicesTest
{
};

TEST_F (WholeCoverEndToEndTest, AWholeCoverIsMadeSavedReopenedPlayedAndRecorded)
{
    const bool onJack = juce::SystemStats::getEnvironmentVariable ("CORVANE_JACK_RUNNING", {}).isNotEmpty();

    if (onJack)
    {
        AudioServices::setDeviceTypeFactory ({});
        services().setFollowSystemAudioDevice (false);
        auto& dm = services().getDeviceManager();
        dm.setCurrentAudioDeviceType ("JACK", true);
        ASSERT_NE (dm.getCurrentAudioDevice(), nullptr);
        ASSERT_EQ (dm.getCurrentAudioDevice()->getTypeName(), "JACK");
    }
    else
    {
        AudioServices::setDeviceTypeFactory ([] (juce::OwnedArray<juce::AudioIODeviceType>& types)
        {
            types.add (new SilentAudioDeviceType());
        });
        ASSERT_NE (services().getDeviceManager().getCurrentAudioDevice(), nullptr);
    }

    SampleCounter counter;
    auto* device = services().getDeviceManager().getCurrentAudioDevice();
    const auto period = device->getCurrentBufferSizeSamples();
    const auto deviceRate = device->getCurrentSampleRate();
    ASSERT_EQ (deviceRate, songRate) << "the clips are compared sample for sample";

    // 1. The song.
    const auto songFile = tempFolder.getChildFile ("song.wav");
    ASSERT_TRUE (writeSong (songFile));

    const auto projectFile = tempFolder.getChildFile ("cover.corvproj");

    {
        // 2. A new project; the song dropped on the Sample page's timeline.
        ProjectContext project;
        project.tracks.addTrack();
        DragPayload payload;
        auto options = TrackTabOptions::forSamplePage();
        project.sampleEditorState.snapToClips = false;
        TrackEditor editor { project, project.sampleEditorState, payload, (int) AppMode::sample, options };

        DraggedClip file;
        file.text = songFile.getFullPathName();
        file.length = songSeconds;
        payload.setClips ({ file });
        auto& track = *project.tracks.getTrack (0);
        editor.dropOntoTrack (track, 0.0);
        payload.clear();
        ASSERT_EQ (track.clips.size(), 1);

        // 3. Cut at every beat with the editor's cut at the cursor.
        for (int k = 0; k <= numNotes; ++k)
        {
            editor.setCursor (track, beatOf (k));
            editor.cutAtCursor();
        }
        ASSERT_EQ (track.clips.size(), numNotes + 2);

        // 4. Notes 0-2 on page 1, notes 3-5 on page 2, pads (1..3, 1), each with its light.
        DragPayload createPayload;
        LaunchpadBindingEditor binding { project, createPayload };
        for (int k = 0; k < numNotes; ++k)
        {
            auto* clip = track.findClipAt (beatOf (k) + 0.01);
            ASSERT_NE (clip, nullptr);
            ASSERT_NEAR (clip->start, beatOf (k), 1.0e-9);
            binding.setSelection ({ PadRef::at (k / 3, k % 3 + 1, 1) });
            binding.bindClipsToSelectedPads ({ clip });
            clip->setLightContent (addNoteLight (project, k));
            clip->setLightLength (0.3);
        }

        // 5. Saved.
        ASSERT_EQ (saveProjectToFile (project, projectFile), saveResult::saved);
    }

    // 6. Opened again.
    ProjectContext project;
    ASSERT_EQ (loadProject (project, projectFile, false), loadResult::loaded);
    ASSERT_EQ (project.tracks.getNumTracks(), 1);
    for (int k = 0; k < numNotes; ++k)
    {
        auto* clip = project.tracks.getTrack (0)->findClipAt (beatOf (k) + 0.01);
        ASSERT_NE (clip, nullptr);
        const auto pads = project.launchpad.findButtonsForClip (clip->id);
        ASSERT_EQ (pads.size(), 1u);
        EXPECT_EQ (pads[0].page, k / 3);
        EXPECT_NE (clip->getLightEffect(), nullptr);
    }

    // 7. The Launchpad, and the Play page on screen with a 50 ms correction window.
    midi::InMemoryMidiBackend backend;
    LaunchpadSimulator pad (backend, LaunchpadModelTypes::mk2, false);
    LaunchpadDeviceManager manager (backend, LaunchpadDeviceManager::ProbeTimer::manual);
    DetachOnExit detachOnExit { project.launchpad.getDevice() };

    project.playHelperCorrectionMs = 50.0;
    PressWatch pressWatch { counter };
    project.launchpad.getDevice().addListener (&pressWatch);
    struct StopPressWatch
    {
        LaunchpadDevice& device;
        PressWatch& watch;
        ~StopPressWatch() { device.removeListener (&watch); }
    } stopPressWatch { project.launchpad.getDevice(), pressWatch };

    auto page = std::make_unique<PlayTab> (project);
    auto& tab = page->getLaunchpadTab();
    page->setSize (1600, 900);
    if (hasDisplay())
    {
        page->addToDesktop (0);
        page->setVisible (true);
    }
    else
    {
        tab.isShowingOverride = [] { return true; };
    }
    page->modeShown();

    services().getDeviceManager().addAudioCallback (&counter);
    NoteStartWatch watch { project.launchpad, counter };
    project.launchpad.addLightingListener (&watch);
    struct StopWatching
    {
        std::function<void()> fn;
        ~StopWatching() { fn(); }
    } stopWatching { [&] { project.launchpad.removeLightingListener (&watch);
                           services().getDeviceManager().removeAudioCallback (&counter); } };

    project.launchpad.getDevice().attach (&manager);
    finishScan (manager);
    ASSERT_TRUE (project.launchpad.getDevice().hasModel());

    const auto recordingFile = tempFolder.getChildFile ("performance.wav");
    auto& recorderPanel = tab.getRightPanel();
    recorderPanel.launchSaveChooser = [&] (const juce::String&, const juce::File&, const juce::String&,
                                           std::function<void (const juce::File&)> onResult) { onResult (recordingFile); };
    recorderPanel.showMessage = [] (const juce::String& title, const juce::String& message)
    {
        ADD_FAILURE() << title << ": " << message;
    };

    // The LEDs seen on the simulator while playing.
    std::vector<bool> lightSeen (numNotes, false);
    auto watchLeds = [&]
    {
        for (int k = 0; k < numNotes; ++k)
            if (pad.getLedColour (lightPadOf (k).x, lightPadOf (k).y) == noteColour (k))
                lightSeen[(size_t) k] = true;
    };

    auto pumpUntilMs = [&] (double targetMs)
    {
        while (juce::Time::getMillisecondCounterHiRes() < targetMs)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            watchLeds();
        }
    };

    recorderPanel.recordButton.triggerClick();
    pumpUntilMs (juce::Time::getMillisecondCounterHiRes() + 200);
    ASSERT_EQ (recorderPanel.getState(), PlayTabRightPanel::recording);

    // 8. The performance, in ms after the first press: note 1 30 ms early, page 2 selected before
    //    note 3, note 5 30 ms late. The others come 10 ms early, so the helper holds each for its
    //    beat: a late press would set the helper's clock back to the beat at the press.
    const auto selectPage2 = project.launchpad.getBindingPages().getPageSelectButtons()[1].button;
    struct Step { double atMs; int x, y; bool down; };
    const Step steps[] = {
        { 0, 1, 1, true },    { 100, 1, 1, false },
        { 470, 2, 1, true },  { 570, 2, 1, false },
        { 990, 3, 1, true },  { 1090, 3, 1, false },
        { 1300, selectPage2.x, selectPage2.y, true }, { 1350, selectPage2.x, selectPage2.y, false },
        { 1490, 1, 1, true }, { 1590, 1, 1, false },
        { 1990, 2, 1, true }, { 2090, 2, 1, false },
        { 2530, 3, 1, true }, { 2630, 3, 1, false },
    };

    const auto t0 = juce::Time::getMillisecondCounterHiRes() + 100;
    for (const auto& s : steps)
    {
        pumpUntilMs (t0 + s.atMs);
        ASSERT_TRUE (s.down ? pad.press (s.x, s.y) : pad.release (s.x, s.y));
    }

    pumpUntilMs (t0 + 3300);
    EXPECT_EQ (project.launchpad.getCurrentPage(), 1);
    EXPECT_EQ (tab.getPageLabel().getText(), "Page: 2");

    // 9. Saved as a WAV file.
    recorderPanel.saveButton.triggerClick();
    pumpUntilMs (juce::Time::getMillisecondCounterHiRes() + 50);
    ASSERT_TRUE (recordingFile.existsAsFile());
    EXPECT_FALSE (recorderPanel.hasUnsavedRecording());

    project.launchpad.getDevice().attach (nullptr);
    page.reset();

    // 10. Each note's own samples, in order, its onset measured against the first note's.
    double rate = 0.0;
    const auto recorded = readLeft (recordingFile, rate);
    ASSERT_EQ (rate, songRate);
    ASSERT_GT (recorded.size(), (size_t) (songRate * 3));

    const float lsb = 2.0f / 32768.0f;
    std::vector<int> onsets;
    int from = 0;
    for (int k = 0; k < numNotes; ++k)
    {
        SCOPED_TRACE ("note " + std::to_string (k));
        int onset = -1;
        for (int i = from; i < (int) recorded.size() && onset < 0; ++i)
            if (recorded[(size_t) i] != 0.0f)
                onset = i;
        ASSERT_GE (onset, 0);
        ASSERT_LE (onset + noteSamples, (int) recorded.size());

        int firstWrong = -1;
        for (int i = 0; i < noteSamples && firstWrong < 0; ++i)
            if (std::abs (recorded[(size_t) (onset + i)] - noteSample (k, i)) > lsb)
                firstWrong = i;
        EXPECT_EQ (firstWrong, -1) << "the note's own samples from its first one";

        onsets.push_back (onset);
        from = onset + noteSamples;
    }

    // Timing error: each note's onset against its beat, measured from the first note; split into
    // the helper's part (when it started the clip, on the device's clock) and the audio path's
    // part (from that start to the clip's first sample).
    std::vector<int> errors;
    juce::String figures, helperFigures, pathFigures;
    int worstPath = 0;
    for (int k = 1; k < numNotes; ++k)
    {
        const auto expected = (int) std::lround ((beatOf (k) - beatOf (0)) * songRate);
        errors.push_back (onsets[(size_t) k] - onsets[0] - expected);
        figures << errors.back() << " ";

        ASSERT_GE (watch.starts[(size_t) k], 0);
        const auto started = (int) (watch.starts[(size_t) k] - watch.starts[0]);
        helperFigures << (started - expected) << " ";
        const auto path = (onsets[(size_t) k] - onsets[0]) - started;
        pathFigures << path << " ";
        worstPath = juce::jmax (worstPath, std::abs (path));
    }

    int worst = 0;
    for (auto e : errors)
        worst = juce::jmax (worst, std::abs (e));

    std::cout << "play helper timing error, samples, notes 1-5 (1 30 ms early, 3 after a page switch, 5 30 ms late): "
              << figures << "(worst " << worst << "); of it the helper's start against the beat: " << helperFigures
              << "and start to first sample: " << pathFigures << "(worst " << worstPath << "); device period " << period
              << ", " << (onJack ? "JACK" : "silent device") << std::endl;
    RecordProperty ("helperTimingErrorWorstSamples", worst);
    RecordProperty ("startToFirstSampleWorstSamples", worstPath);
    RecordProperty ("devicePeriodSamples", period);

    // Whatever the load on the machine: the early press was held back, so its note started after
    // the press; the late press found its note already started by the helper. Presses 0, 1, ...
    // are in the order of the steps: note 1 is press 1, the page button press 3, note 5 press 6.
    ASSERT_EQ (pressWatch.presses.size(), 7u);
    EXPECT_GT (watch.starts[1], pressWatch.presses[1]) << "the early press was held for its beat";
    EXPECT_LT (watch.starts[5], pressWatch.presses[6]) << "the helper started the late press's beat before the press";

    for (int k = 0; k < numNotes; ++k)
        EXPECT_TRUE (lightSeen[(size_t) k]) << "note " << k << "'s light on the Launchpad";
}

} // namespace corvane::test
