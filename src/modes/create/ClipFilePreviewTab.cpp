/*
 * Previews what the user picked: one audio file, several files, or nothing. showFile, showFiles
 * and clear each bump a generation counter and cancel the background loader, and a finished load
 * is applied only while its generation and the mode still match, so a slow load of an earlier pick
 * can't overwrite a newer one. A single file is checked, measured and, if short enough, decoded
 * off the message thread, then wrapped in a sound clip whose thumbnail draws the waveform. The
 * play button or a click in the waveform plays it through the player, and a 33 ms timer moves the
 * playhead from the wall clock until the voice ends; for several files only the total length is
 * computed.
 */
#include "modes/create/ClipFilePreviewTab.h"

#include "model/media/AudioDecoding.h"
#include "model/media/AudioFileCheck.h"
#include "model/media/MediaCache.h"
#include "platform/FileIo.h"
#include "platform/Platform.h"
#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

#include <cmath>

namespace corvane
{
namespace
{
    // Colour of the time text and of the several-files title.
    const juce::Colour previewTimeText { 0xffd0d0d0 };
}

//==============================================================================
struct ClipFilePreviewTab::FileLoad
{
    // What a single-file load hands back to the message thread: the header length, a problem text
    // that is empty when the file reads, and decoded or empty audio.
    double length = 0.0;
    juce::String problem;
    std::shared_ptr<AudioFileData> audio;
};

//==============================================================================
ClipFilePreviewTab::ClipFilePreviewTab()
    : playButton ("preview-play", Icons::play(), IconButton::filledCircle),
      messageIcon (Icons::levelBars())
{
    // The decoder's format manager is made here, on the message thread, before any load needs it.
    getMediaFormatManager();

    // Icon offsets for the play look; stopPreview restores the same look.
    playButton.setIcon (Icons::play(), 0.06f, 0.0f);
    // The button toggles; a start from here always begins at 0.
    playButton.onClick = [this]
    {
        if (playing)
            stopPreview();
        else
            startPreview (0.0);
    };
    // Clicking the button leaves keyboard focus where it was.
    playButton.setWantsKeyboardFocus (false);
    playButton.setMouseClickGrabsKeyboardFocus (false);
    addChildComponent (playButton);
}

ClipFilePreviewTab::~ClipFilePreviewTab()
{
    // Pending loads are cancelled first, since their completion callbacks capture this; then the
    // voice is removed and the thumbnail listener detached.
    loader.cancelAll();
    stopPreview();
    forgetClip();
}

double ClipFilePreviewTab::getFileLength() const noexcept
{
    // The decoded clip's length is preferred; before a clip exists, or when its length is 0, as
    // for a file too long to decode, the length from the file header stands in.
    if (clip != nullptr && clip->getLength() > 0.0)
        return clip->getLength();

    return headerLength;
}

juce::String ClipFilePreviewTab::formatShortTime (double t)
{
    // NaN, infinities and negatives read as 0:00.
    if (! std::isfinite (t) || t < 0.0)
        t = 0.0;

    // Rounded to whole seconds: 125.6 s gives 126, "2:06". Minutes never roll into hours, so 3700
    // s reads "61:40".
    const auto s = (juce::int64) std::llround (t);
    return juce::String::formatted ("%d:%02d", (int) (s / 60), (int) (s % 60));
}

juce::String ClipFilePreviewTab::getTimeText() const
{
    // With a problem the box already says the file can't be read, so no time is shown.
    if (problem.isNotEmpty())
        return {};

    const auto length = getFileLength();

    // While playing, position and length, e.g. "0:12 / 1:05"; otherwise the length alone.
    if (playing)
        return formatShortTime (position) + " / " + formatShortTime (length);

    return formatShortTime (length);
}

void ClipFilePreviewTab::forgetClip()
{
    // Unregisters from the old thumbnail so its changes no longer repaint this tab once the clip
    // is dropped.
    if (clip != nullptr && clip->audio != nullptr && clip->audio->thumbnail != nullptr)
        clip->audio->thumbnail->removeChangeListener (this);

    clip.reset();
}

void ClipFilePreviewTab::showFile (const juce::String& path)
{
    // Showing the file already shown does nothing, so a running preview keeps playing.
    if (mode == oneFile && path == filePath)
        return;

    stopPreview();
    forgetClip();
    filePath = path;
    headerLength = 0.0;
    mode = oneFile;
    hoverX = -1;

    problem = {};
    // Each request invalidates earlier ones; the completion callback carries this value back to
    // fileLoaded.
    ++generation;
    loader.cancelAll();
    // Runs on the loader's thread, so it captures the path by value and touches no member of the
    // tab.
    loader.run<FileLoad> ([path] (const BackgroundJobs::ShouldStop& shouldStop)
                          {
                              const juce::File file (path);
                              FileLoad loaded;
                              loaded.problem = describeAudioFileProblem (file);
                              // The header is read only when the check found no problem.
                              loaded.length = loaded.problem.isEmpty() ? readAudioFileInfo (file).getLengthInSeconds() : 0.0;

                              // Decodes only readable files no longer than maxPreviewSeconds;
                              // others get empty audio, so a clip still exists but has nothing to
                              // play. The progress callback returns false once cancelled, so a
                              // long decode can end early.
                              if (loaded.problem.isEmpty() && loaded.length <= maxPreviewSeconds && ! shouldStop())
                              {
                                  DecodeProgress progress;
                                  progress.onProgress = [&shouldStop] (double) { return ! shouldStop(); };
                                  loaded.audio = decodeAudio (platform::openRegularFile (file), progress);
                              }
                              else
                              {
                                  loaded.audio = makeAudioFileData();
                              }

                              return loaded;
                          },
                          [this, g = generation] (FileLoad loaded) { fileLoaded (g, std::move (loaded)); });

    // Shown as soon as a file is picked; fileLoaded hides it again if nothing can be played.
    playButton.setVisible (true);
    repaint();
}

void ClipFilePreviewTab::fileLoaded (int requestGeneration, FileLoad loaded)
{
    // A result from an older request, or one arriving after showFiles or clear, is dropped.
    if (requestGeneration != generation || mode != oneFile)
        return;

    headerLength = loaded.length;
    problem = loaded.problem;

    MediaRef ref;
    ref.name = juce::File (filePath).getFileNameWithoutExtension();
    ref.externalPath = filePath;
    // A load without audio still gets an empty audio object, so clip->audio is not null when paint
    // and forgetClip read it.
    clip = makeSoundClip (std::move (ref), loaded.audio != nullptr ? loaded.audio : makeAudioFileData());

    // The thumbnail's change messages reach changeListenerCallback, which repaints as the waveform
    // data comes in.
    if (clip->audio->thumbnail != nullptr)
        clip->audio->thumbnail->addChangeListener (this);

    // Nothing to play in a file that cannot be read, nor in one too long to hold for a preview.
    playButton.setVisible (problem.isEmpty() && ! isTooLongToPreview());
    repaint();
}

void ClipFilePreviewTab::showFiles (const juce::StringArray& paths)
{
    stopPreview();
    forgetClip();
    filePath = {};
    headerLength = 0.0;
    mode = severalFiles;
    hoverX = -1;
    playButton.setVisible (false);

    problem = {};
    // Read as e.g. "3 clips selected"; the total appears once totalLoaded runs.
    countText = juce::String (paths.size()) + " clips selected";
    totalText = {};

    ++generation;
    loader.cancelAll();
    // Sums header lengths on the loader's thread and adds nothing more once cancelled.
    loader.run<double> ([paths] (const BackgroundJobs::ShouldStop& shouldStop)
                        {
                            double total = 0.0;

                            // Files that cannot be read add nothing.
                            for (const auto& path : paths)
                                if (! shouldStop())
                                    total += readAudioFileInfo (juce::File (path)).getLengthInSeconds();

                            return total;
                        },
                        [this, g = generation] (double total) { totalLoaded (g, total); });

    repaint();
}

void ClipFilePreviewTab::totalLoaded (int requestGeneration, double total)
{
    // The same stale-result check as fileLoaded.
    if (requestGeneration != generation || mode != severalFiles)
        return;

    totalText = formatShortTime (total) + " total";
    repaint();
}

void ClipFilePreviewTab::clear()
{
    // Bumped and cancelled first so no earlier load lands on the cleared tab.
    ++generation;
    loader.cancelAll();
    problem = {};
    stopPreview();
    forgetClip();
    filePath = {};
    headerLength = 0.0;
    mode = nothingSelected;
    hoverX = -1;
    playButton.setVisible (false);
    repaint();
}

void ClipFilePreviewTab::startPreview (double t)
{
    // There is no clip until a single-file load has finished.
    if (clip == nullptr)
        return;

    // Only one voice at a time: any earlier one is removed first.
    stopPreview();

    ClipPlayParams params;
    params.gain = 1.0f;
    params.startOffset = t;
    voiceId = player.play (*clip, params);

    playing = true;
    // The playhead is later computed from this clock reading plus the start offset, not read from
    // the player.
    startOffset = position = t;
    startClockMs = platform::getMillisecondCounterHiRes();

    playButton.setIcon (Icons::stop());
    // About 30 updates a second.
    startTimer (33);
    repaint();
}

void ClipFilePreviewTab::stopPreview()
{
    // A voiceId of 0 means no voice is playing.
    if (voiceId != 0)
    {
        player.removeVoice (voiceId);
        voiceId = 0;
    }

    playing = false;
    stopTimer();
    playButton.setIcon (Icons::play(), 0.06f, 0.0f);
    repaint();
}

void ClipFilePreviewTab::timerCallback()
{
    // The preview ends when the player no longer reports the voice; stopping here also stops this
    // timer.
    if (voiceId == 0 || ! player.isVoiceActive (voiceId))
    {
        stopPreview();
        return;
    }

    const auto length = clip != nullptr ? clip->getLength() : 0.0;
    // Elapsed wall time plus the start point, capped at the clip's length: started at 2.0 s, 1500
    // ms later gives 3.5 s.
    position = juce::jmin (length, (platform::getMillisecondCounterHiRes() - startClockMs) / 1000.0 + startOffset);
    repaint();
}

void ClipFilePreviewTab::changeListenerCallback (juce::ChangeBroadcaster*)
{
    repaint();
}

//==============================================================================
void ClipFilePreviewTab::mouseMove (const juce::MouseEvent& e)
{
    // A hover marker exists only in one-file mode inside the waveform; -1 means none, and only the
    // box is repainted.
    const auto x = (mode == oneFile && waveArea.contains (e.getPosition())) ? e.x : -1;

    if (x != hoverX)
    {
        hoverX = x;
        repaint (boxArea);
    }
}

void ClipFilePreviewTab::mouseExit (const juce::MouseEvent&)
{
    if (hoverX != -1)
    {
        hoverX = -1;
        repaint (boxArea);
    }
}

void ClipFilePreviewTab::mouseDown (const juce::MouseEvent& e)
{
    if (mode != oneFile || clip == nullptr || ! waveArea.contains (e.getPosition()))
        return;

    const auto length = clip->getLength();

    // Maps x linearly onto the clip and clamps it: waveArea at x 18, width 400, a click at x 218
    // and length 8 s start at 4.0 s.
    if (length > 0.0 && waveArea.getWidth() > 0)
        startPreview (juce::jlimit (0.0, length, (double) (e.x - waveArea.getX()) / waveArea.getWidth() * length));
}

//==============================================================================
void ClipFilePreviewTab::resized()
{
    // A 10 px margin all round; every size is kept non-negative when the tab is tiny.
    const auto W = getWidth(), H = getHeight();
    const auto w = juce::jmax (0, W - 20);
    const auto h = juce::jmax (0, H - 20);

    nameArea = { 10, 10, w, juce::jmin (18, h) };

    const auto innerBottom = 10 + h;
    // A bottom row of up to 30 px for the button and time, shrinking to what is left below the
    // name.
    const auto rowHeight = juce::jmin (30, juce::jmax (0, innerBottom - nameArea.getBottom()));
    const auto rowTop = innerBottom - rowHeight;
    const auto buttonSize = juce::jmin (30, rowHeight);
    playButton.setBounds (14, rowTop + (rowHeight - buttonSize) / 2, 30, buttonSize);
    timeArea = { 54, rowTop, juce::jmax (0, 10 + w - 54), rowHeight };

    const auto spaceTop = nameArea.getBottom() + 6;
    const auto spaceBottom = rowTop - 8;
    const auto space = juce::jmax (0, spaceBottom - spaceTop);

    // The box fills the space between name and row up to 110 px; with more space it stays 110 tall
    // and is centred, so space 150 puts it 20 px lower.
    if (space <= 110)
        boxArea = { 10, spaceTop, w, space };
    else
        boxArea = { 10, spaceTop + (space - 110) / 2, w, 110 };

    waveArea = boxArea.reduced (8, 6);

    // reduced can leave a negative size on a tiny box, so an empty rectangle is used then.
    if (waveArea.getWidth() < 0 || waveArea.getHeight() < 0)
        waveArea = {};
}

void ClipFilePreviewTab::paintMessage (juce::Graphics& g, const juce::String& title, const juce::String& subtitle)
{
    const auto W = getWidth(), H = getHeight();
    // Centres the icon and title block, 49 px tall, or 72 px with a subtitle.
    const auto y = subtitle.isNotEmpty() ? (H - 72) / 2 : (H - 49) / 2;

    g.setColour (Theme::clipPreview::mutedText);
    g.fillPath (messageIcon, messageIcon.getTransformToScaleToFit (juce::Rectangle<float> ((float) (W - 26) / 2.0f, (float) y, 26.0f, 26.0f), true));

    const auto font = makeUiFont (2, 13.0f);
    g.setFont (font);
    // The several-files title uses the brighter time colour; the nothing-selected message stays
    // muted.
    g.setColour (mode == severalFiles ? previewTimeText : Theme::clipPreview::mutedText);
    g.drawText (title, 0, y + 36, W, 13, juce::Justification::centred, false);

    if (subtitle.isNotEmpty())
    {
        g.setColour (Theme::clipPreview::mutedText);
        g.drawText (subtitle, 0, y + 59, W, 13, juce::Justification::centredTop, false);
    }
}

void ClipFilePreviewTab::paint (juce::Graphics& g)
{
    g.fillAll (Theme::panelBackground);

    if (mode == nothingSelected)
    {
        paintMessage (g, "Select a clip to preview", {});
        return;
    }

    if (mode == severalFiles)
    {
        paintMessage (g, countText, totalText);
        return;
    }

    g.setFont (makeUiFont (2, 13.0f));
    g.setColour (Theme::clipPreview::text);
    g.drawText (juce::File (filePath).getFileName(), nameArea, juce::Justification::centredLeft, true);

    const auto box = boxArea.toFloat();
    g.setColour (Theme::clipPreview::background);
    g.fillRoundedRectangle (box, 6.0f);
    g.setColour (Theme::clipPreview::outline);
    g.drawRoundedRectangle (box.reduced (0.5f), 6.0f, 1.0f);

    // A file that cannot be read says so rather than pass for an empty clip of 0:00.
    if (problem.isNotEmpty())
    {
        g.setFont (makeUiFont (2, 13.0f));
        g.setColour (Theme::clipPreview::mutedText);
        g.drawFittedText ("This file cannot be read:\n" + problem, waveArea, juce::Justification::centred, 3);
        return;
    }

    const auto length = clip != nullptr ? clip->getLength() : 0.0;

    // A file too long to decode shows this message instead of a waveform.
    if (isTooLongToPreview())
    {
        g.setFont (makeUiFont (2, 13.0f));
        g.setColour (Theme::clipPreview::mutedText);
        g.drawFittedText ("Too long to preview here.\nDrop it onto a track to use it.", waveArea, juce::Justification::centred, 3);
    }
    else if (! waveArea.isEmpty() && length > 0.0 && clip->audio != nullptr)
    {
        juce::Graphics::ScopedSaveState state (g);
        juce::Path rounded;
        rounded.addRoundedRectangle (box, 6.0f);
        // Drawing is clipped to the rounded box so the played shading and lines stay inside its
        // corners.
        g.reduceClipRegion (rounded);

        // The thumbnail may still be empty while its data arrives; it is drawn only once it has
        // some, over the clip's start to end range.
        if (auto& thumbnail = clip->audio->thumbnail; thumbnail != nullptr && thumbnail->getTotalLength() > 0.0)
        {
            g.setColour (Theme::clipPreview::accent);
            thumbnail->drawChannels (g, waveArea, clip->start, clip->end, 1.0f);
        }

        if (playing)
        {
            // The playhead x is the played fraction of the waveform width, and the played part is
            // shaded from the box's left edge up to it.
            const auto x = (float) waveArea.getX() + (float) (position / length) * (float) waveArea.getWidth();
            g.setColour (Theme::clipPreview::selection);
            g.fillRect (box.withRight (x));
            g.setColour (Theme::white);
            g.fillRect (x - 0.75f, box.getY(), 1.5f, box.getHeight());
        }

        if (hoverX >= 0)
        {
            g.setColour (Theme::clipPreview::marker);
            g.fillRect ((float) hoverX - 0.75f, box.getY(), 1.5f, box.getHeight());
        }
    }

    g.setFont (makeUiFont (5, 13.0f));
    g.setColour (previewTimeText);
    // Drawn in every one-file state; getTimeText returns nothing when the file has a problem.
    g.drawText (getTimeText(), timeArea, juce::Justification::centredRight, false);
}
} // namespace corvane
