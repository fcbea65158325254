/*
 * Draws and drives the cards of the binding list. A base card tracks hover, selection and an
 * interactive flag, turns raw mouse events into press, click and drag-start callbacks, and paints
 * the shared rounded background and outline. A clip card shows one clip's name, length and start,
 * with preview and remove buttons and a multi-button mode switch. A page-change card shows one
 * line of text. A clip card keeps only the clip's id, looks the clip up in the project whenever it
 * needs it, and re-reads it when the project reports a clips change. Its mode change goes through
 * the project's undo history as one step.
 */
#include "modes/create/BindingCards.h"

#include "actions/ClipTriggerActions.h"
#include "model/Clip.h"
#include "model/ProjectContext.h"
#include "model/SoundClip.h"
#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

namespace corvane
{

namespace
{
    // The card fills for its three looks; paintBackground picks selected over hovered over plain.
    const juce::Colour cardFill         { 0xff1c2440 };
    const juce::Colour cardFillHover    { 0xff243056 };
    const juce::Colour cardFillSelected { 0xff2b3a66 };

    // Shared by the switch's tooltip and by the area tooltip over the "Multi-button mode" label
    // that paint draws.
    constexpr const char* multiButtonTooltip =
        "Any - any pad containing this clip needs to be pressed for the clip to play.\n"
        "All - all of the pads need to be pressed at once for the clip to play";

    // A rounded square in a unit box, inset 0.16 on each side so it spans 0.16 to 0.84; the play
    // button shows it as its stop icon while the card is playing.
    juce::Path makeStopSquare()
    {
        juce::Path p;
        p.addRoundedRectangle (0.16f, 0.16f, 0.68f, 0.68f, 0.14f);
        return p;
    }
}

//==============================================================================
juce::Colour BindingCard::getBorderColour() const
{
    // Selection wins over hover, so a hovered selected card keeps the selected outline.
    if (selected)
        return Theme::cards::selectedOutline;

    return hovered ? Theme::cards::hoverOutline : Theme::cards::outline;
}

void BindingCard::setSelected (bool shouldBeSelected)
{
    // Repaints only on a real change.
    if (selected == shouldBeSelected)
        return;

    selected = shouldBeSelected;
    repaint();
}

// Nothing here turns interactivity off again; once set, hover, press, click and drag all pass
// through.
void BindingCard::setInteractive()
{
    interactive = true;
    repaint();
}

void BindingCard::mouseEnter (const juce::MouseEvent&)
{
    // A non-interactive card never becomes hovered, so mouseExit then finds nothing to undo.
    if (! interactive)
        return;

    hovered = true;
    repaint();
}

void BindingCard::mouseExit (const juce::MouseEvent&)
{
    if (! hovered)
        return;

    hovered = false;
    repaint();
}

void BindingCard::mouseDown (const juce::MouseEvent& e)
{
    // Each press clears the flag so that the coming mouseUp can tell a plain click from the end of
    // a drag.
    dragStarted = false;

    if (interactive && onMouseDown)
        onMouseDown (e);
}

void BindingCard::mouseDrag (const juce::MouseEvent& e)
{
    // Only the first move past the threshold starts a drag; later drag events of the same press
    // return here.
    if (! interactive || dragStarted || ! onDragStart)
        return;

    // Distance from the press point, rounded; a move of 3 right and 4 down gives 5, which reaches
    // dragThreshold and starts the drag.
    const auto distance = juce::roundToInt (e.getPosition().getDistanceFrom (e.getMouseDownPosition()));

    if (distance >= dragThreshold)
    {
        dragStarted = true;
        onDragStart (e);
    }
}

void BindingCard::mouseUp (const juce::MouseEvent& e)
{
    // A press that became a drag is not also reported as a click.
    if (interactive && ! dragStarted && onClick)
        onClick (e);
}

void BindingCard::paintBackground (juce::Graphics& g) const
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    g.setColour (selected ? cardFillSelected : (hovered ? cardFillHover : cardFill));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 8.0f);

    // The outline is 2 px thick when selected, else 1, inset by half its thickness so the stroke
    // stays inside the bounds: on a 200 x 110 card with t = 2 it is drawn at 1, 1, 198 x 108. jmax
    // keeps the size from going negative on a tiny card.
    const auto t = selected ? 2.0f : 1.0f;
    g.setColour (getBorderColour());
    g.drawRoundedRectangle (t / 2.0f, t / 2.0f, juce::jmax (0.0f, w - t), juce::jmax (0.0f, h - t), 8.0f, t);
}

//==============================================================================
ClipCard::ClipCard (ProjectContext& p, const Clip& clip)
    : project (p), clipId (clip.id), clipIcon (Icons::musicNote())
{
    // Picks the icon from the playing flag, which starts false.
    showPlayIcon();
    playButton.setTooltip ("Preview clip");
    // The card only forwards preview and remove; whoever sets onPlay and onRemove decides what
    // they do.
    playButton.onClick = [this] { if (onPlay) onPlay(); };

    removeButton.setIcon (Icons::trash());
    removeButton.onClick = [this] { if (onRemove) onRemove(); };

    multiButtonSwitch.setTooltip (multiButtonTooltip);
    // Segment 0 is "All", segment 1 "Any"; the choice goes through setMultiButtonMode as an
    // undoable action.
    multiButtonSwitch.onChange = [this] (int index) { setMultiButtonMode (index); };

    addAndMakeVisible (playButton);
    addAndMakeVisible (removeButton);
    addAndMakeVisible (multiButtonSwitch);

    // Fills the texts and the switch before the card is first shown; if the clip can't be found
    // they stay empty.
    refresh();
    // Registered so clip changes keep the card current; the destructor removes it again.
    project.listeners.add (this);
}

ClipCard::~ClipCard()
{
    project.listeners.remove (this);
}

Clip* ClipCard::findClip() const
{
    // The card holds only the id, so a clip that is gone gives nullptr here and every caller must
    // check for it.
    return project.clipIds.findClip (clipId);
}

juce::String ClipCard::formatTime (double seconds)
{
    // Rounds to whole milliseconds first so the parts agree: 3725.4567 s gives 3725457 ms, that is
    // 1 h, 2 min, 5 s and ".457", read "1:02:05.457"; 65.0 s reads "1:05.000"; negatives become
    // "0:00.000".
    const auto ms = (juce::int64) std::llround (juce::jmax (0.0, seconds) * 1000.0);
    const auto hours = (int) (ms / 3600000);
    const auto minutes = (int) ((ms % 3600000) / 60000);
    const auto secs = (int) ((ms % 60000) / 1000);

    auto text = hours <= 0 ? juce::String::formatted ("%d:%02d", minutes, secs)
                           : juce::String::formatted ("%d:%02d:%02d", hours, minutes, secs);

    return text + juce::String::formatted (".%03d", (int) (ms % 1000));
}

juce::String ClipCard::getDisplayName (const Clip& clip)
{
    juce::String name;

    if (auto* sound = clip.getSoundClip())
    {
        name = sound->media.name;

        if (name.isEmpty())
        {
            // Paths saved on Windows keep their backslashes; both separators end a folder.
            const auto& path = sound->media.externalPath;
            // lastIndexOfChar gives -1 when a separator is absent, so a bare file name has slash
            // -1 and substring (0) keeps it whole.
            const auto slash = juce::jmax (path.lastIndexOfChar ('\\'), path.lastIndexOfChar ('/'));
            const auto part = path.substring (slash + 1);
            // dot > 0 keeps a name such as ".wav" whole instead of leaving it empty;
            // "C:\loops\kick.wav" gives "kick".
            const auto dot = part.lastIndexOfChar ('.');
            name = dot > 0 ? part.substring (0, dot) : part;
        }
    }

    // A clip without a sound, or with no usable name, shows as "Clip".
    return name.isEmpty() ? juce::String ("Clip") : name;
}

void ClipCard::refresh()
{
    auto* clip = findClip();
    if (clip == nullptr)
        return;

    nameText = getDisplayName (*clip);
    durationText = "Duration: " + formatTime (clip->getLength());
    startText = formatTime (clip->start);

    // The switch mirrors the clip: "any" is segment 1, any other mode segment 0.
    const auto index = clip->trigger.multiButtonMode == ClipTriggerSettings::any ? 1 : 0;

    // Setting only on a difference leaves an already matching switch untouched.
    if (multiButtonSwitch.getSelectedIndex() != index)
        multiButtonSwitch.setSelectedIndex (index);

    repaint();
}

void ClipCard::showPlayIcon()
{
    if (playing)
        playButton.setIcon (makeStopSquare());
    else
        playButton.setIcon (Icons::play(), 0.06f, 0.0f);
}

void ClipCard::setPlaying (bool shouldPlay)
{
    if (playing == shouldPlay)
        return;

    playing = shouldPlay;
    showPlayIcon();
    repaint();
}

void ClipCard::setMultiButtonMode (int segmentIndex)
{
    auto* clip = findClip();
    if (clip == nullptr)
        return;

    // Any index other than 1 means "all".
    const auto mode = segmentIndex == 1 ? ClipTriggerSettings::any : ClipTriggerSettings::all;
    // Edits the copy of the clip's trigger settings it is given and returns it, so only the mode
    // changes; the action applies this to the one clip as a single undo step named "Multi-Button
    // Mode".
    auto change = [mode] (const Clip&, ClipTriggerSettings settings)
    {
        settings.multiButtonMode = mode;
        return settings;
    };

    project.undoHistory.perform (std::make_unique<SetClipTriggerSettingsAction> (project, std::vector<Clip*> { clip },
                                                                                 change, AppMode::create),
                                 "Multi-Button Mode");
}

void ClipCard::projectChanged (int kind)
{
    // Other change kinds leave the card as it is.
    if (kind == (int) ProjectChangeKind::clipsChanged)
        refresh();
}

void ClipCard::mouseDoubleClick (const juce::MouseEvent&)
{
    auto* clip = findClip();
    if (clip == nullptr)
        return;

    // A double-click asks the undo history to focus create mode on this clip: its time span, the
    // track holding it and its id.
    UndoFocusRequest request;
    request.mode = AppMode::create;
    request.timeRange = std::make_pair (clip->start, clip->start + clip->getLength());

    // Scans every item of every track for this clip; if several tracks hold it the last one wins,
    // and if none does trackIndex keeps its default.
    for (juce::int32 t = 0; t < project.tracks.getNumTracks(); ++t)
    {
        auto* track = project.tracks.getTrack (t);

        for (juce::int32 i = 0; track != nullptr && i < track->getNumItems(); ++i)
            if (track->getClip (i) == clip)
                request.trackIndex = track->index;
    }

    request.clipIds.push_back (clip->id);
    project.undoHistory.showFocus (request);
}

juce::Colour ClipCard::getBorderColour() const
{
    // While playing, the playing colour overrides both selection and hover.
    return playing ? Theme::cards::playing : BindingCard::getBorderColour();
}

void ClipCard::resized()
{
    const auto w = getWidth();
    // Area tooltips are registered again by paint from the new layout, so the old ones are dropped
    // here.
    clearAreaTooltips();

    // Buttons are placed right to left from a 12 px margin; without a visible remove button the
    // play button moves to the right edge. With w = 300: remove at 260..288, x = 256, play at
    // 224..256.
    auto x = w - 12;

    if (removeButton.isVisible())
    {
        removeButton.setBounds (w - 40, 13, 28, 28);
        x = removeButton.getX() - 4;
    }

    playButton.setBounds (x - 32, 11, 32, 32);

    // The switch sits right-aligned below the divider; on a card too narrow for the divider it is
    // not placed.
    if (w > 24)
        multiButtonSwitch.setBounds (w - 116, 76, 104, 22);
}

void ClipCard::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    // Text positions hang off the play button, so they follow whether the remove button is shown.
    const auto px = playButton.getX();

    paintBackground (g);

    // A thin bar along the left edge marks the playing card.
    if (playing)
    {
        g.setColour (Theme::cards::playing);
        g.fillRoundedRectangle (0.0f, 9.0f, 3.0f, (float) (h - 18), 1.5f);
    }

    g.setColour (Theme::raisedBackground);
    g.fillRoundedRectangle (12.0f, 10.0f, 34.0f, 34.0f, 7.0f);
    g.setColour (Theme::cards::accent);
    g.fillPath (clipIcon, clipIcon.getTransformToScaleToFit (20.0f, 18.0f, 17.0f, 17.0f, true));

    g.setColour (Theme::cards::caption);
    g.setFont (makeUiFont (4, 8.5f));
    g.drawText ("START", px - 84, 13, 74, 11, juce::Justification::centredRight, false);

    g.setColour (Theme::cards::title);
    g.setFont (makeUiFont (3, 12.0f));
    g.drawText (startText, px - 84, 26, 74, 15, juce::Justification::centredRight, false);

    // Name and duration run from x 56 up to 94 px short of the play button, clear of the START
    // column at px - 84; with px = 224 they get 74 px.
    const auto textWidth = juce::jmax (0, px - 150);
    g.setFont (makeUiFont (3, 14.0f));
    g.drawText (nameText, 56, 9, textWidth, 18, juce::Justification::centredLeft, true);

    g.setColour (Theme::mutedText);
    g.setFont (makeUiFont (5, 12.0f));
    g.drawText (durationText, 56, 30, textWidth, 15, juce::Justification::centredLeft, true);

    if (w > 24)
    {
        g.setColour (Theme::cards::outline);
        g.fillRect (12, 64, w - 24, 1);

        const auto sw = multiButtonSwitch.getBounds();

        // The label and its tooltip appear only when there is room left of the switch.
        if (sw.getX() - 22 > 0)
        {
            const juce::Rectangle<int> label (12, sw.getY(), sw.getX() - 22, sw.getHeight());
            g.setColour (Theme::mutedText);
            g.setFont (makeUiFont (5, 11.5f));
            g.drawText ("Multi-button mode", label, juce::Justification::centredLeft, false);
            setAreaTooltip (label, multiButtonTooltip);
        }
    }
}

//==============================================================================
ModifierCard::ModifierCard (int targetPage)
    : label ("Change page to " + juce::String (targetPage + 1))
{
}

void ModifierCard::paint (juce::Graphics& g)
{
    paintBackground (g);

    g.setColour (Theme::cards::title);
    g.setFont (makeUiFont (3, 13.0f));
    // A 14 px margin on each side, never negative.
    g.drawText (label, 14, 0, juce::jmax (0, getWidth() - 28), juce::jmax (0, getHeight()),
                juce::Justification::centredLeft, true);
}

} // namespace corvane
