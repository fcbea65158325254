/*
 * Builds the top bar of a track page: a row of rounded sections for tools, transport, loop, speed,
 * BPM, the follow and click switches, sound, snap and view. configureSections sets each section's
 * kind, control count and shown flag from the options and the read-only state. resized then
 * computes label widths, calls layout.fit, lets updateSectionVisibility show the matching children
 * and titles, and places the left group, then the right group, then the centred transport. Clicks
 * write to the editor, its saved state or the project and broadcast a change. trackEditorChanged
 * and projectChanged bring those values back into the controls. Transport buttons drive the
 * playback when one is given, and otherwise call the on* callbacks.
 */
#include "timeline/TrackTopBar.h"

#include "actions/SetBpmAction.h"
#include "engine/TrackPlayback.h"
#include "model/ProjectContext.h"
#include "timeline/TrackEditorBase.h"
#include "ui/Icons.h"
#include "ui/Theme.h"
#include "ui/Typography.h"

#include <cmath>
#include <utility>

namespace corvane
{
namespace
{
constexpr int switchWidth = 34;
constexpr int switchHeight = 18;
constexpr double minSpeed = 0.25, maxSpeed = 2.0, speedStep = 0.05;
constexpr double minBpm = 20.0, maxBpm = 400.0;

const juce::String followTip ("Your screen will follow the playhead when song is playing.");
const juce::String clickTip ("Every passed start of a clip will make a click sound.");
const juce::String soundTip ("Plays the song from the clip's start along with the light effect");
} // namespace

// Every control is added hidden, and updateSectionVisibility decides what shows. configureSections
// must run before it because visibility reads the sections. Listeners are added last.
TrackTopBar::TrackTopBar (ProjectContext& p, TrackEditorBase& e, const TrackTabOptions& o, TrackPlayback* pb)
    : project (p), editor (e), playback (pb), options (o),
      pauseButton ("pause", Icons::pause(), IconButton::plain),
      playButton ("play", Icons::play(), IconButton::plain),
      stopButton ("stop", Icons::stop(), IconButton::plain),
      loopButton ("loop", Icons::loop(), IconButton::toggle),
      selectButton ("select-mode", Icons::pointer(), IconButton::toggle),
      trimButton ("trim-mode", Icons::trimBrackets(), IconButton::toggle),
      cutButton ("cut-mode", Icons::scissors(), IconButton::toggle),
      zoomButton ("zoom-mode", Icons::magnifier(), IconButton::toggle),
      panButton ("pan-mode", Icons::panArrows(), IconButton::toggle),
      gridSnapButton ("grid-snap", Icons::gridLines(), IconButton::toggle),
      clipSnapButton ("clip-snap", Icons::magnet(), IconButton::toggle)
{
    // Transport and loop
    pauseButton.setTooltip ("Pause");
    pauseButton.onClick = [this]
    {
        // Without a playback object the click goes to the callback, if one is set. Otherwise
        // nothing happens.
        if (playback != nullptr) playback->pause();
        else if (onPause) onPause();
    };
    playButton.setTooltip ("Play");
    playButton.setIcon (Icons::play(), 0.06f, 0.0f);
    playButton.setIconColour (Theme::trackTopBar::playIcon);
    playButton.onClick = [this]
    {
        if (playback != nullptr) playback->play();
        else if (onPlay) onPlay();
    };
    stopButton.setTooltip ("Stop");
    stopButton.onClick = [this]
    {
        if (playback != nullptr) playback->stop();
        else if (onStop) onStop();
    };
    loopButton.setTooltip ("Loop sound effect");
    loopButton.setClickingTogglesState (true);
    // The bar keeps no loop state of its own: the button toggles itself, the new state goes to
    // onLoopChanged, and setLooping sets it back without a notification.
    loopButton.onClick = [this]
    {
        if (onLoopChanged)
            onLoopChanged (loopButton.getToggleState());
    };

    // Tools, wheel modes and snapping
    selectButton.setTooltip ("Select mode");
    selectButton.onClick = [this] { toggleTool (TrackEditorBase::selectTool); };
    // Only the tooltip changes with lightTracks; the tool is the same trimTool.
    trimButton.setTooltip (options.lightTracks ? "Stretch mode" : "Trim mode");
    trimButton.onClick = [this] { toggleTool (TrackEditorBase::trimTool); };
    cutButton.setTooltip ("Split mode");
    cutButton.onClick = [this] { toggleTool (TrackEditorBase::cutTool); };
    zoomButton.setTooltip ("Mouse scroll zooms the tracks");
    zoomButton.onClick = [this] { toggleWheelMode (TrackEditorBase::wheelZooms); };
    panButton.setTooltip ("Mouse scroll moves the tracks");
    panButton.onClick = [this] { toggleWheelMode (TrackEditorBase::wheelPans); };
    gridSnapButton.setTooltip ("Snap to grid");
    gridSnapButton.onClick = [this]
    {
        // Grid snap lives on the editor and clip snap in its saved state. Both broadcast
        // snapChanged, which comes back here as syncButtons.
        editor.gridSnap = ! editor.gridSnap;
        editor.broadcast (TrackChangeKind::snapChanged);
    };
    clipSnapButton.setTooltip ("Snap to clips");
    clipSnapButton.onClick = [this]
    {
        auto& saved = editor.getSavedState();
        saved.snapToClips = ! saved.snapToClips;
        editor.broadcast (TrackChangeKind::snapChanged);
    };

    // Switches: a click flips the stored flag; syncButtons then shows it.
    setupSwitch (followSwitch, followLabel, "Follow playhead", followTip);
    followSwitch.onClick = [this]
    {
        auto& saved = editor.getSavedState();
        saved.followPlayhead = ! saved.followPlayhead;
        // The broadcast lets the tab reset its follow state. syncButtons then shows the flipped
        // flag.
        editor.broadcast (TrackChangeKind::followPlayheadChanged);
        syncButtons();
    };
    setupSwitch (clickSwitch, clickLabel, "Click on clip start", clickTip);
    clickSwitch.onClick = [this]
    {
        auto& saved = editor.getSavedState();
        saved.clickOnClipStart = ! saved.clickOnClipStart;
        editor.broadcast (TrackChangeKind::clickOnClipStartChanged);
        syncButtons();
    };
    setupSwitch (soundSwitch, soundLabel, "Play sound effect", soundTip);
    // Starts on. Its state is only reported through onPlaySoundChanged; setPlaySound sets it back
    // without a notification.
    soundSwitch.setToggleState (true, juce::dontSendNotification);
    soundSwitch.onClick = [this]
    {
        if (onPlaySoundChanged)
            onPlaySoundChanged (soundSwitch.getToggleState());
    };

    for (auto* c : std::initializer_list<juce::Component*> { &pauseButton, &playButton, &stopButton, &loopButton,
                                                              &selectButton, &trimButton, &cutButton, &zoomButton,
                                                              &panButton, &gridSnapButton, &clipSnapButton })
        addChildComponent (c);

    // Speed
    speedSlider.setLookAndFeel (&slimLookAndFeel);
    speedSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    speedSlider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 44, 20);
    speedSlider.setColour (juce::Slider::textBoxTextColourId, Theme::text);
    speedSlider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    speedSlider.setColour (juce::Slider::textBoxBackgroundColourId, Theme::trackTopBar::section);
    // 0.25 to 2.0 in steps of 0.05. Values within 0.02 of 1.0 snap to 1.0, and an alt double-click
    // returns to 1.0.
    speedSlider.setRange (minSpeed, maxSpeed, speedStep);
    speedSlider.snapEnabled = true;
    speedSlider.snapTarget = 1.0;
    speedSlider.snapDistance = 0.02;
    speedSlider.setDoubleClickReturnValue (true, 1.0, juce::ModifierKeys::altModifier);
    // Set without a notification, so building the bar writes nothing to the project.
    speedSlider.setValue (project.playingSongSpeed, juce::dontSendNotification);
    speedSlider.onValueChange = [this]
    {
        // The same change kind brings the value back through projectChanged, without a
        // notification, so it does not loop. The tab also passes the new speed to the playback.
        project.changeSetting (project.playingSongSpeed, speedSlider.getValue(), ProjectChangeKind::speedChanged);
    };
    addChildComponent (speedSlider);

    // BPM
    bpmLabel.setText ("BPM", juce::dontSendNotification);
    bpmLabel.setFont (makeUiFont (5, 13.0f));
    bpmLabel.setColour (juce::Label::textColourId, Theme::trackTopBar::label);
    bpmLabel.setJustificationType (juce::Justification::centredRight);
    bpmLabel.setInterceptsMouseClicks (false, false);
    addChildComponent (bpmLabel);

    bpmField.minimum = minBpm;
    bpmField.maximum = maxBpm;
    // The field shows project.bpm clamped to 20 to 400; the project value itself is not changed
    // here.
    bpmField.setValue (juce::jlimit (minBpm, maxBpm, project.bpm));
    bpmField.onValueChange = [this] (double value) { commitBpm (value); };
    addChildComponent (bpmField);

    configureSections();
    updateSectionVisibility();
    syncButtons();

    project.listeners.add (this);
    editor.addListener (this);
}

TrackTopBar::~TrackTopBar()
{
    editor.removeListener (this);
    project.listeners.remove (this);
    // The slider must not keep pointing at the bar's slimLookAndFeel once the bar is gone.
    speedSlider.setLookAndFeel (nullptr);
}

// The label ignores clicks and gets 6 px of left border. Its hover tooltip is added in resized
// over the switch and label together.
void TrackTopBar::setupSwitch (ToggleSwitch& toggle, juce::Label& label, const juce::String& text, const juce::String& tip)
{
    toggle.setTooltip (tip);
    addChildComponent (toggle);

    label.setText (text, juce::dontSendNotification);
    label.setFont (makeUiFont (5, 10.5f));
    label.setColour (juce::Label::textColourId, Theme::trackTopBar::label);
    label.setJustificationType (juce::Justification::centredLeft);
    label.setBorderSize ({ 0, 6, 0, 0 });
    label.setInterceptsMouseClicks (false, false);
    addChildComponent (label);
}

//==============================================================================
int TrackTopBar::preferredHeightFor (const TrackTabOptions& o)
{
    // The stacked follow and click pair needs two rows, so the bar is 68 px with both options and
    // 54 px otherwise. The tab offsets the view by this height.
    return o.followPlayhead && o.clickOnClipStart ? 68 : 54;
}

int TrackTopBar::getPreferredHeight() const { return preferredHeightFor (options); }

void TrackTopBar::setReadOnly (bool shouldBeReadOnly)
{
    // A repeated call skips the relayout.
    if (readOnly == shouldBeReadOnly)
        return;

    readOnly = shouldBeReadOnly;
    // Read-only hides every section whose shown flag needs editable. Only transport and loop
    // ignore it.
    configureSections();
    resized();
    repaint();
}

void TrackTopBar::setLooping (bool looping) { loopButton.setToggleState (looping, juce::dontSendNotification); }
void TrackTopBar::setPlaySound (bool playSound) { soundSwitch.setToggleState (playSound, juce::dontSendNotification); }

void TrackTopBar::setPlaySoundEnabled (bool enabled)
{
    soundSwitch.setEnabled (enabled);
    // The label has no enabled state, so only its colour marks a disabled switch.
    soundLabel.setColour (juce::Label::textColourId, enabled ? Theme::trackTopBar::label : Theme::trackTopBar::labelDisabled);
}

void TrackTopBar::toggleTool (int tool)
{
    // Clicking the active tool leaves no tool selected.
    editor.setTool (editor.getTool() == tool ? TrackEditorBase::noTool : tool);
    syncButtons();
}

void TrackTopBar::toggleWheelMode (int mode)
{
    // Clicking the active wheel mode falls back to wheelScrolls. The broadcast also reaches
    // syncButtons through trackEditorChanged.
    editor.wheelMode = editor.wheelMode == mode ? TrackEditorBase::wheelScrolls : mode;
    editor.broadcast (TrackChangeKind::viewModeChanged);
    syncButtons();
}

void TrackTopBar::commitBpm (double value)
{
    // An unchanged value adds no undo step.
    if (value == project.bpm)
        return;

    // The old and new BPM go to the undo history as one named step.
    project.undoHistory.perform (std::make_unique<SetBpmAction> ((AppMode) editor.getMode(), project, project.bpm, value),
                                 "Change BPM");
}

void TrackTopBar::syncButtons()
{
    const auto& saved = editor.getSavedState();
    const auto tool = editor.getTool();

    // Every toggle is set without a notification, so showing the state never runs the onClick
    // handlers again.
    selectButton.setToggleState (tool == TrackEditorBase::selectTool, juce::dontSendNotification);
    trimButton.setToggleState (tool == TrackEditorBase::trimTool, juce::dontSendNotification);
    cutButton.setToggleState (tool == TrackEditorBase::cutTool, juce::dontSendNotification);
    zoomButton.setToggleState (editor.wheelMode == TrackEditorBase::wheelZooms, juce::dontSendNotification);
    panButton.setToggleState (editor.wheelMode == TrackEditorBase::wheelPans, juce::dontSendNotification);
    gridSnapButton.setToggleState (editor.gridSnap, juce::dontSendNotification);
    clipSnapButton.setToggleState (saved.snapToClips, juce::dontSendNotification);
    followSwitch.setToggleState (saved.followPlayhead, juce::dontSendNotification);
    clickSwitch.setToggleState (saved.clickOnClipStart, juce::dontSendNotification);
}

void TrackTopBar::trackEditorChanged (int kind)
{
    using K = TrackChangeKind;
    // Any other change kind leaves the buttons alone.
    for (auto k : { K::toolChanged, K::viewModeChanged, K::snapChanged, K::followPlayheadChanged, K::clickOnClipStartChanged })
        if (kind == (int) k)
            syncButtons();
}

void TrackTopBar::projectChanged (int kind)
{
    if (kind == toInt (ProjectChangeKind::speedChanged))
    {
        speedSlider.setValue (project.playingSongSpeed, juce::dontSendNotification);
    }
    else if (kind == toInt (ProjectChangeKind::bpmChanged))
    {
        // mixed is cleared so the field shows the single project value again.
        bpmField.value = juce::jlimit (minBpm, maxBpm, project.bpm);
        bpmField.mixed = false;
        bpmField.refreshText();
    }
}

//==============================================================================
void TrackTopBar::configureSections()
{
    // The titles are assigned by section position, and the blank ones get no fixed title.
    // updateSectionVisibility sets the sound and follow-click titles itself.
    static const char* titles[] { "TOOLS", "TRANSPORT", "LOOP", "SPEED", "", "", "", "SNAP", "VIEW" };
    const bool editable = ! readOnly;
    auto& s = layout.sections;

    for (size_t i = 0; i < s.size(); ++i)
        s[i].title = titles[i];

    auto set = [&s] (int index, int kind, int count, bool shown)
    {
        s[(size_t) index].kind = kind;
        s[(size_t) index].count = count;
        s[(size_t) index].shown = shown;
    };

    using K = TopBarSection;
    // Three tool buttons with the cut tool, two without. Transport has pause, play and stop with
    // fullTransport, otherwise play alone.
    set (TopBarLayout::tools, K::buttons, options.cutTool ? 3 : 2, options.tools && editable);
    set (TopBarLayout::transport, K::buttons, options.fullTransport ? 3 : 1, options.fullTransport || options.transport);
    // Loop only appears with fullTransport and no playback object, so its state only reaches the
    // callbacks.
    set (TopBarLayout::loop, K::buttons, 1, options.fullTransport && playback == nullptr);
    set (TopBarLayout::speed, K::slider, 0, options.speed && editable);
    set (TopBarLayout::bpm, K::bpmField, 0, options.bpm && editable);
    // Both options give a stacked pair. Either one alone gives one switch, and neither hides the
    // section.
    set (TopBarLayout::followClip, options.followPlayhead && options.clickOnClipStart ? K::switchPair : K::switchOne, 0,
         (options.followPlayhead || options.clickOnClipStart) && editable);
    set (TopBarLayout::sound, K::switchOne, 0, options.playSound && editable);
    set (TopBarLayout::snap, K::buttons, 2, options.snap && editable);
    set (TopBarLayout::view, K::buttons, 2, options.view && editable);

    if (s[TopBarLayout::followClip].kind == K::switchOne)
    {
        // With one switch, singleSlot records which switch, label and fallback title that section
        // uses.
        if (options.followPlayhead)
            singleSlot = { &followSwitch, &followLabel, "FOLLOW" };
        else
            singleSlot = { &clickSwitch, &clickLabel, "CLIP" };
    }
    else
    {
        singleSlot = {};
    }
}

void TrackTopBar::updateSectionVisibility()
{
    auto& s = layout.sections;
    auto vis = [&s] (int index) { return s[(size_t) index].isVisible(); };

    selectButton.setVisible (vis (TopBarLayout::tools));
    trimButton.setVisible (vis (TopBarLayout::tools));
    cutButton.setVisible (vis (TopBarLayout::tools) && options.cutTool);
    playButton.setVisible (vis (TopBarLayout::transport));
    pauseButton.setVisible (vis (TopBarLayout::transport) && options.fullTransport);
    stopButton.setVisible (vis (TopBarLayout::transport) && options.fullTransport);
    loopButton.setVisible (vis (TopBarLayout::loop));
    speedSlider.setVisible (vis (TopBarLayout::speed));
    bpmLabel.setVisible (vis (TopBarLayout::bpm));
    bpmField.setVisible (vis (TopBarLayout::bpm));
    gridSnapButton.setVisible (vis (TopBarLayout::snap));
    clipSnapButton.setVisible (vis (TopBarLayout::snap));
    zoomButton.setVisible (vis (TopBarLayout::view));
    panButton.setVisible (vis (TopBarLayout::view));

    auto& clip = s[TopBarLayout::followClip];
    // A pair always shows its labels. A single switch shows its label only when the layout is not
    // compact.
    const bool clipLabels = clip.isVisible() && (clip.kind == TopBarSection::switchPair || ! layout.compact);
    followSwitch.setVisible (clip.isVisible() && options.followPlayhead);
    clickSwitch.setVisible (clip.isVisible() && options.clickOnClipStart);
    followLabel.setVisible (followSwitch.isVisible() && clipLabels);
    clickLabel.setVisible (clickSwitch.isVisible() && clipLabels);

    soundSwitch.setVisible (vis (TopBarLayout::sound));
    soundLabel.setVisible (vis (TopBarLayout::sound) && ! layout.compact);

    // When a switch's label is hidden, the section title names it instead. Example: a compact bar
    // with only follow shows "FOLLOW" above the switch.
    s[TopBarLayout::sound].title = vis (TopBarLayout::sound) && ! soundLabel.isVisible() ? "SOUND" : "";
    clip.title = clip.isVisible() && ! clipLabels ? singleSlot.title : juce::String();
}

//==============================================================================
juce::Rectangle<int> TrackTopBar::placeRow (int x, int rowTop, std::initializer_list<std::pair<juce::Component*, int>> controls)
{
    // Controls go in a row with 4 px inside padding, 3 px from the top and 2 px between them.
    // Example: three 24 px buttons give bounds 72 + 4 + 8 = 84 wide and 30 high.
    const int size = layout.metrics.buttonSize;
    int cx = x + 4;
    int total = 0;
    int k = 0;

    for (auto [component, w] : controls)
    {
        component->setBounds (cx, rowTop + 3, w, size);
        cx += w + 2;
        total += w;
        ++k;
    }

    return { x, rowTop, total + 2 * juce::jmax (0, k - 1) + 8, size + 6 };
}

juce::Rectangle<int> TrackTopBar::placeSwitchSection (int x, int rowTop, ToggleSwitch& toggle, juce::Label& label)
{
    const int size = layout.metrics.buttonSize;
    auto bounds = layout.compact ? placeRow (x, rowTop, { { &toggle, switchWidth } })
                                 : placeRow (x, rowTop, { { &toggle, switchWidth }, { &label, layout.metrics.labelWidth } });

    // The switch is re-placed at its own 18 px height, centred in the button row. Example: a
    // button size of 24 moves it down 3 px.
    toggle.setBounds (x + 4, rowTop + 3 + (size - switchHeight) / 2, switchWidth, switchHeight);
    return bounds;
}

void TrackTopBar::placeSwitchPair (int x)
{
    // The two switches stack 22 px apart in a 46 px section that starts 15 px down in two-row mode
    // and 8 px otherwise.
    const int y = isTwoRow() ? 15 : 8;
    const int lw = layout.metrics.labelWidth;

    followSwitch.setBounds (x + 4, y + 3, switchWidth, switchHeight);
    followLabel.setBounds (followSwitch.getRight() + 2, y + 3, lw, switchHeight);
    clickSwitch.setBounds (x + 4, y + 25, switchWidth, switchHeight);
    clickLabel.setBounds (clickSwitch.getRight() + 2, y + 25, lw, switchHeight);

    layout.sections[TopBarLayout::followClip].bounds = { x, y, layout.sectionWidth (TopBarLayout::followClip), 46 };
}

void TrackTopBar::registerSwitchTooltip (ToggleSwitch& toggle, juce::Label& label, const juce::String& text)
{
    // A hidden switch gets no tooltip. A visible label joins the area, so hovering the text shows
    // the tooltip too.
    if (! toggle.isVisible())
        return;

    auto area = toggle.getBounds();
    if (label.isVisible())
        area = area.getUnion (label.getBounds());

    setAreaTooltip (area, text);
}

void TrackTopBar::resized()
{
    const int w = getWidth();
    // The widest text among the labels that are used, plus its border and 1 px, is what fit works
    // with. It is measured before fit, which decides compact and the section widths.
    layout.labelNeed = 0;
    for (auto [label, used] : { std::pair { &followLabel, options.followPlayhead }, std::pair { &clickLabel, options.clickOnClipStart },
                                std::pair { &soundLabel, options.playSound } })
        if (used)
            layout.labelNeed = juce::jmax (layout.labelNeed, (int) std::ceil (getTextWidth (label->getFont(), label->getText()))
                                                                 + label->getBorderSize().getLeftAndRight() + 1);
    layout.fit (w);
    updateSectionVisibility();
    // Tooltip areas depend on the new bounds, so they are cleared here and registered again at the
    // end.
    clearAreaTooltips();

    auto& s = layout.sections;
    auto& m = layout.metrics;
    const int contentHeight = isTwoRow() ? 46 : 32;
    // Centres the control row in the content height, below a 15 px title strip. Example: one row
    // with 24 px buttons gives (32 - 30) / 2 + 15 = 16.
    const int rowTop = (contentHeight - (m.buttonSize + 6)) / 2 + 15;
    const int size = m.buttonSize;

    // Left group
    int x = m.margin;
    // Starting one gap left of the margin makes the transport's lowest x equal the margin when no
    // left section shows.
    int leftEnd = m.margin - m.gap;
    auto advanceLeft = [&] (int index, juce::Rectangle<int> bounds)
    {
        s[(size_t) index].bounds = bounds;
        leftEnd = bounds.getRight();
        x = leftEnd + m.gap;
    };

    // The left group runs tools, sound, speed, BPM from the left margin.
    if (s[TopBarLayout::tools].isVisible())
    {
        auto bounds = options.cutTool ? placeRow (x, rowTop, { { &selectButton, size }, { &trimButton, size }, { &cutButton, size } })
                                      : placeRow (x, rowTop, { { &selectButton, size }, { &trimButton, size } });
        advanceLeft (TopBarLayout::tools, bounds);
    }

    if (s[TopBarLayout::sound].isVisible())
        advanceLeft (TopBarLayout::sound, placeSwitchSection (x, rowTop, soundSwitch, soundLabel));

    if (s[TopBarLayout::speed].isVisible())
        advanceLeft (TopBarLayout::speed, placeRow (x, rowTop, { { &speedSlider, m.sliderWidth + 44 } }));

    if (s[TopBarLayout::bpm].isVisible())
    {
        bpmLabel.setBounds (x + 4, rowTop, 34, size + 6);
        bpmField.setBounds (x + 42, rowTop + (size - 16) / 2, 46, 22);
        advanceLeft (TopBarLayout::bpm, { x, rowTop, 92, size + 6 });
    }

    // Right group, placed from the right edge leftwards
    int right = w - m.margin;
    // Starts one gap past the right margin, so with no right section the transport can reach w -
    // margin - tw.
    int rightStart = w - m.margin + m.gap;
    auto placeRight = [&] (int index, const std::function<juce::Rectangle<int> (int)>& place)
    {
        if (! s[(size_t) index].isVisible())
            return;

        // The slot width comes from layout.sectionWidth, not from what place returns, and the
        // right group runs view, snap, follow-click, loop leftwards.
        const int sx = right - layout.sectionWidth (index);
        s[(size_t) index].bounds = place (sx);
        rightStart = sx;
        right = sx - m.gap;
    };

    placeRight (TopBarLayout::view, [&] (int sx) { return placeRow (sx, rowTop, { { &zoomButton, size }, { &panButton, size } }); });
    placeRight (TopBarLayout::snap, [&] (int sx) { return placeRow (sx, rowTop, { { &gridSnapButton, size }, { &clipSnapButton, size } }); });
    placeRight (TopBarLayout::followClip, [&] (int sx)
    {
        if (s[TopBarLayout::followClip].kind == TopBarSection::switchPair)
        {
            placeSwitchPair (sx);
            return s[TopBarLayout::followClip].bounds;
        }
        return placeSwitchSection (sx, rowTop, *singleSlot.toggle, *singleSlot.label);
    });
    placeRight (TopBarLayout::loop, [&] (int sx) { return placeRow (sx, rowTop, { { &loopButton, size } }); });

    // Transport: centred while it fits between the groups
    if (s[TopBarLayout::transport].isVisible())
    {
        const int tw = layout.sectionWidth (TopBarLayout::transport);
        const int low = leftEnd + m.gap;
        // high is never below low, so when the groups leave too little room the transport sits
        // just after the left group. Example: w 800 and tw 84 centre it at 358 when that lies
        // between the groups.
        const int high = juce::jmax (low, rightStart - tw - m.gap);
        const int tx = juce::jlimit (low, high, (w - tw) / 2);

        s[TopBarLayout::transport].bounds = options.fullTransport
            ? placeRow (tx, rowTop, { { &pauseButton, size }, { &playButton, size }, { &stopButton, size } })
            : placeRow (tx, rowTop, { { &playButton, size } });
    }

    registerSwitchTooltip (followSwitch, followLabel, followTip);
    registerSwitchTooltip (clickSwitch, clickLabel, clickTip);
    registerSwitchTooltip (soundSwitch, soundLabel, soundTip);
}

void TrackTopBar::paint (juce::Graphics& g)
{
    g.fillAll (Theme::trackTopBar::background);
    g.setFont (makeUiFont (1, 8.5f));

    for (const auto& section : layout.sections)
    {
        if (! section.isVisible())
            continue;

        g.setColour (Theme::trackTopBar::section);
        // Each visible section is a rounded box, and its title sits in the 12 px strip starting 2
        // px from the top.
        g.fillRoundedRectangle (section.bounds.toFloat(), 7.0f);

        if (section.title.isNotEmpty())
        {
            g.setColour (Theme::trackTopBar::sectionTitle);
            g.drawText (section.title, section.bounds.getX(), 2, section.bounds.getWidth(), 12, juce::Justification::centred, false);
        }
    }

    g.setColour (Theme::trackTopBar::bottomLine);
    // A 1 px line along the bar's bottom edge.
    g.fillRect (0, getHeight() - 1, getWidth(), 1);
}
} // namespace corvane
