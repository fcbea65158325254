// Every widget of the UI kit on one window, to look at them on a real display.

#include "ui/Buttons.h"
#include "ui/CorvaneDialog.h"
#include "ui/Dropdown.h"
#include "ui/FloatingPanel.h"
#include "ui/IconButtons.h"
#include "ui/Icons.h"
#include "ui/LaunchpadDisplay.h"
#include "ui/LookAndFeels.h"
#include "ui/Theme.h"
#include "ui/Typography.h"
#include "ui/ValueWidgets.h"

#include <array>

namespace corvane
{

namespace
{
    struct SamplePanel : FloatingPanel
    {
        SamplePanel()
        {
            addAndMakeVisible (fade);
            addAndMakeVisible (hold);
            // The value is set once here; 120 with the "ms" unit is what the panel first shows.
            fade.setValue (120.0);
            // dontSendNotification keeps listeners from firing while the panel is still being
            // built.
            hold.setToggleState (true, juce::dontSendNotification);
        }

        // The panel reports a 300 by 170 content size, and resized and paintContent both lay out
        // against it. They add the same 20 offset to every coordinate, so a size change here needs
        // matching edits in both.
        int getContentWidth() const override { return 300; }
        int getContentHeight() const override { return 170; }

        void resized() override
        {
            // The close area is an 18-pixel square whose right edge sits 16 pixels inside the
            // offset content edge. For example, 20 + 300 - 16 - 18 = 286, so it spans x 286 to
            // 304, and 304 is 16 short of 320.
            closeButtonArea = { 20 + 300 - 16 - 18, 36, 18, 18 };
            // Each control shares a row with a label drawn in paintContent. The fade field sits at
            // y 20 + 84 = 104, the same top as the "Fade in" label. The toggle sits at y 144,
            // inside the 24-pixel label row that starts at 142.
            fade.setBounds (20 + 190, 20 + 84, 94, 24);
            hold.setBounds (20 + 244, 20 + 124, 40, 20);
        }

        void paintContent (juce::Graphics& g) override
        {
            // The title block uses text and muted colours for its two lines, and its left edge of
            // 36 is shared by the section heading and both row labels below.
            drawPanelTitle (g, { 36, 20 + 8, 240, 44 }, "Sound Settings", "Kick 01", Theme::text, Theme::mutedText);
            drawPanelSectionHeading (g, "PLAYBACK", { 36, 20 + 56, 268, 20 });
            drawPanelRowLabel (g, "Fade in", { 36, 20 + 84, 140, 24 });
            drawPanelRowLabel (g, "Play while held", { 36, 20 + 122, 160, 24 });
        }

        // These two children are added in the constructor and positioned only in resized.
        NumberField fade { "fade-in", "ms" };
        ToggleSwitch hold { "hold" };
    };

    // Draws a tooltip body directly, so its styling is visible without hovering over anything. It
    // uses its own look-and-feel instance, and GalleryComponent sizes it from the width of text.
    struct TooltipSample : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            // The tooltip colours are applied to this instance before every draw, so even the
            // first paint uses them.
            lf.setTooltipColours();
            lf.drawTooltip (g, text, getWidth(), getHeight());
        }

        CorvaneLookAndFeel lf;
        juce::String text { "Loop the selection" };
    };

    // Builds the drag image afresh on each paint and draws it unscaled at the top-left. Anything
    // wider or taller than the component's bounds is clipped by the component.
    struct DragLabelSample : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            auto image = makeDragLabelImage ("Kick 01.wav").getImage();
            g.drawImageAt (image, 0, 0);
        }
    };

    // A section heading that fills whatever bounds GalleryComponent gives it; the text is fixed at
    // construction.
    struct Caption : juce::Component
    {
        explicit Caption (juce::String t) : text (std::move (t)) {}

        void paint (juce::Graphics& g) override
        {
            drawPanelSectionHeading (g, text, getLocalBounds());
        }

        juce::String text;
    };
}

// Shows every widget in three fixed columns. The constructor configures the widgets, resized
// computes the column rectangles and slices them, and paint draws the icon grid and colour
// swatches into rectangles that resized stored. Being a DragAndDropContainer gives child
// components an ancestor that can run drags.
class GalleryComponent : public juce::Component,
                         public juce::DragAndDropContainer
{
public:
    GalleryComponent()
    {
        // Children are added in this order, so later ones sit above earlier ones where bounds
        // overlap; the captions loop below adds them last of all.
        for (auto* c : std::initializer_list<juce::Component*> {
                 &primary, &primaryIcon, &primaryDisabled, &secondary, &secondaryIcon, &toggleOn, &toggleOff, &toggleMixed,
                 &segments, &disclosure, &chevronUp, &chevronDown, &playButton, &previewButton, &loopButton, &deleteButton,
                 &pill, &pillIcon, &number, &numberMixed, &text, &textEmpty, &speed, &slim, &fader, &picker, &swatch,
                 &dropdown, &dropdownMixed, &launchpad, &tooltip, &dragLabel, &dialog, &openPanel })
            addAndMakeVisible (c);

        for (auto& caption : captions)
            addAndMakeVisible (caption);

        primaryDisabled.setEnabled (false);
        secondaryIcon.setTooltip ("Open a project file");
        toggleOn.setToggleState (true, juce::dontSendNotification);
        toggleMixed.setMixed (true);
        segments.setSelectedIndex (1);
        disclosure.setToggleState (true, juce::dontSendNotification);
        loopButton.setToggleState (true, juce::dontSendNotification);
        number.setValue (2.5);
        // The mixed flag is written directly, so refreshText follows to update the displayed text.
        numberMixed.mixed = true;
        numberMixed.refreshText();
        text.setText ("Summer Song", juce::dontSendNotification);
        textEmpty.maxLength = 32;
        speed.setSpeed (1.0);

        // The origin flag is set on the look-and-feel before it is attached, so the slider's first
        // paint already uses it.
        slimLookAndFeel.hasOrigin = true;
        slim.setLookAndFeel (&slimLookAndFeel);
        slim.setSliderStyle (juce::Slider::LinearHorizontal);
        slim.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        slim.setRange (-1.0, 1.0);
        slim.setValue (-0.4);

        // The three colour ids below are what the fader look-and-feel is given for its thumb,
        // track and background.
        fader.setLookAndFeel (&faderLookAndFeel);
        fader.setSliderStyle (juce::Slider::LinearVertical);
        fader.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        fader.setRange (0.0, 1.0);
        fader.setValue (0.7);
        fader.setColour (juce::Slider::thumbColourId, Theme::white);
        fader.setColour (juce::Slider::trackColourId, Theme::getColourFamily (4).main);
        fader.setColour (juce::Slider::backgroundColourId, Theme::insetBackground);

        picker.setCurrentColour (Theme::accent);
        swatch.setSwatchColour (Theme::getColourFamily (1).main);
        dropdownMixed.setMixed (true);

        // A few pads lit as if a light effect were playing.
        for (int y = 1; y <= 8; ++y)
            for (int x = 1; x <= 8; ++x)
                if ((x + y) % 3 == 0 || x == y)
                    lights[(size_t) (10 * y + x)] = { true, Theme::getColourFamily ((x + y) % 9).main };
        // Index 95 is x 5, y 9 under the 10 * y + x scheme, so it lies outside the 8 by 8 loop
        // above.
        lights[95] = { true, Theme::fixed::pressedPad };
        // The display reads pads through the lambda over lights, so it is refreshed only after the
        // array is filled.
        launchpad.refreshFromState();

        openPanel.onClick = [this] { showPanel(); };
        // setSize triggers resized, which computes columns, iconGrid and families before the first
        // paint. The third column ends at 808 + 736 = 1544, leaving a 16-pixel right margin like
        // the left one.
        setSize (1560, 960);
    }

    // Any open floating panel is released first, then both sliders drop their look-and-feel
    // pointers. JUCE expects a component to stop referring to a LookAndFeel before that object is
    // destroyed.
    ~GalleryComponent() override
    {
        FloatingPanel::getOpenPanelHolder().reset();
        slim.setLookAndFeel (nullptr);
        fader.setLookAndFeel (nullptr);
    }

    void showPanel()
    {
        // openPanel is passed as the anchor together with its own local bounds as the area to
        // place the panel against.
        showFloatingPanel (std::make_unique<SamplePanel>(), openPanel, openPanel.getLocalBounds());
    }

    // Draws the column cards, then the icon grid and colour families into rectangles computed by
    // resized, then the page title.
    void paint (juce::Graphics& g) override
    {
        g.fillAll (Theme::pageBackground);

        g.setColour (Theme::panelBackground);
        for (auto area : columns)
            g.fillRoundedRectangle (area.toFloat(), 10.0f);

        g.setColour (Theme::divider);
        for (auto area : columns)
            g.drawRoundedRectangle (area.toFloat().reduced (0.5f), 10.0f, 1.0f);

        // The icon set, plain, in a grid.
        g.setColour (Theme::text);
        auto icons = iconGrid;
        // The array size must equal the number of listed factories, which is 34 here.
        const std::array<juce::Path (*)(), 34> all { Icons::play, Icons::pause, Icons::stop, Icons::recordDot, Icons::loop,
            Icons::plus, Icons::minus, Icons::cross, Icons::checkMark, Icons::chevronLeft, Icons::chevronRight, Icons::chevronDown,
            Icons::levelBars, Icons::lightBulb, Icons::padGrid, Icons::graduationCap, Icons::folder, Icons::musicNote, Icons::trash,
            Icons::documentPlus, Icons::copy, Icons::mirrorHorizontal, Icons::mirrorVertical, Icons::pointer, Icons::trimBrackets,
            Icons::scissors, Icons::magnifier, Icons::panArrows, Icons::magnet, Icons::gridLines, Icons::chainLink, Icons::sliders,
            Icons::warning, Icons::questionMark };

        for (size_t i = 0; i < all.size(); ++i)
        {
            // Icons flow nine per row in 40-pixel cells. For example, i = 10 lands in column 1,
            // row 1, at (x + 40, y + 40). The 34 icons need rows 0 to 3, which is the 160-pixel
            // height resized reserves.
            auto cell = juce::Rectangle<float> ((float) icons.getX() + (float) (i % 9) * 40.0f, (float) icons.getY() + (float) (i / 9) * 40.0f, 40.0f, 40.0f);
            auto path = all[i]();
            // Each path is scaled into the middle 20 by 20 of its cell, and true keeps its
            // proportions.
            g.fillPath (path, path.getTransformToScaleToFit (cell.reduced (10.0f), true));
        }

        // The colour families.
        for (int f = 0; f < 9; ++f)
        {
            // The nine families are indices 0 to 8, the same range the constructor's (x + y) % 9
            // pad colouring uses.
            auto& family = Theme::getColourFamily (f);
            const juce::Colour shades[] { family.main, family.dark, family.mid, family.light };
            for (int s = 0; s < 4; ++s)
            {
                g.setColour (shades[s]);
                // Shades stack 18 pixels apart with 14-pixel height. The last one ends at 3 * 18 +
                // 14 = 68, inside the 72 pixels reserved for families.
                g.fillRoundedRectangle ((float) (families.getX() + f * 40), (float) (families.getY() + s * 18), 34.0f, 14.0f, 3.0f);
            }
        }

        g.setColour (Theme::text);
        g.setFont (makeStyleFont (0));
        g.drawText ("Corvane UI kit", 24, 12, 400, 30, juce::Justification::centredLeft);
        g.setColour (Theme::mutedText);
        g.setFont (makeUiFont (5, 12.0f));
        g.drawText ("Every widget, in the application's own look", 24, 38, 400, 18, juce::Justification::centredLeft);
    }

    void resized() override
    {
        // The column rectangles are fixed pixel values rather than derived from the component
        // size; paint reads them for the card backgrounds.
        columns = { juce::Rectangle<int> (16, 64, 380, 880), juce::Rectangle<int> (412, 64, 380, 880), juce::Rectangle<int> (808, 64, 736, 880) };

        // next cuts h pixels off the top of area, then drops a further 10-pixel gap. For example,
        // in column 1 (y 84 after reduced(20)) the first caption takes 84 to 104, and the next
        // slice starts at 114.
        auto next = [] (juce::Rectangle<int>& area, int h) { auto r = area.removeFromTop (h); area.removeFromTop (10); return r; };

        // Column 1: buttons and switches.
        auto a = columns[0].reduced (20);
        captions[0].setBounds (next (a, 20));
        auto row = next (a, 40);
        primary.setBounds (row.removeFromLeft (150));
        row.removeFromLeft (10);
        primaryIcon.setBounds (row.removeFromLeft (180));
        row = next (a, 40);
        primaryDisabled.setBounds (row.removeFromLeft (150));
        row.removeFromLeft (10);
        secondary.setBounds (row.removeFromLeft (180));
        secondaryIcon.setBounds (next (a, 40).removeFromLeft (200));
        row = next (a, 22);
        toggleOn.setBounds (row.removeFromLeft (40));
        row.removeFromLeft (16);
        toggleOff.setBounds (row.removeFromLeft (40));
        row.removeFromLeft (16);
        toggleMixed.setBounds (row.removeFromLeft (40));
        row.removeFromLeft (16);
        chevronUp.setBounds (row.removeFromLeft (22));
        chevronDown.setBounds (row.removeFromLeft (22));
        segments.setBounds (next (a, 28));
        disclosure.setBounds (next (a, 22));
        captions[1].setBounds (next (a, 20));
        row = next (a, 36);
        for (auto* b : std::initializer_list<juce::Component*> { &playButton, &previewButton, &loopButton, &deleteButton })
        {
            b->setBounds (row.removeFromLeft (36));
            row.removeFromLeft (12);
        }
        row = next (a, 28);
        pill.setBounds (row.removeFromLeft (90));
        row.removeFromLeft (10);
        pillIcon.setBounds (row.removeFromLeft (120));
        captions[2].setBounds (next (a, 20));
        iconGrid = next (a, 160);
        captions[3].setBounds (next (a, 20));
        families = next (a, 72);
        row = next (a, 30);
        // The tooltip sample is as wide as its text measured in style font 7 plus 14 pixels, and
        // 22 pixels high.
        tooltip.setBounds (row.removeFromLeft ((int) getTextWidth (makeStyleFont (7), tooltip.text) + 14).withHeight (22));
        row.removeFromLeft (16);
        dragLabel.setBounds (row.removeFromLeft (120).withHeight (22));

        // Column 2: value widgets and drop-downs.
        auto b = columns[1].reduced (20);
        captions[4].setBounds (next (b, 20));
        row = next (b, 26);
        number.setBounds (row.removeFromLeft (110));
        row.removeFromLeft (10);
        numberMixed.setBounds (row.removeFromLeft (80));
        row = next (b, 26);
        text.setBounds (row.removeFromLeft (160));
        row.removeFromLeft (10);
        textEmpty.setBounds (row.removeFromLeft (160));
        speed.setBounds (next (b, 70));
        row = next (b, 120);
        fader.setBounds (row.removeFromLeft (40));
        row.removeFromLeft (16);
        // The slim slider takes the top 30 pixels of what remains to the right of the fader and
        // its 16-pixel gap.
        slim.setBounds (row.removeFromTop (30));
        captions[5].setBounds (next (b, 20));
        row = next (b, 230);
        picker.setBounds (row.removeFromLeft (240));
        row.removeFromLeft (20);
        swatch.setBounds (row.removeFromTop (30).removeFromLeft (30));
        captions[6].setBounds (next (b, 20));
        row = next (b, 24);
        dropdown.setBounds (row.removeFromLeft (140));
        row.removeFromLeft (10);
        dropdownMixed.setBounds (row.removeFromLeft (100));
        openPanel.setBounds (next (b, 34).removeFromLeft (150));

        // Column 3: the Launchpad and the dialog.
        auto c = columns[2].reduced (20);
        captions[7].setBounds (next (c, 20));
        // The launchpad is centred in a 420-pixel slice. Column 3 is 696 wide after reduction, so
        // x = 828 + (696 - 420) / 2 = 966.
        launchpad.setBounds (next (c, 420).withSizeKeepingCentre (420, 420));
        captions[8].setBounds (next (c, 20));
        // The dialog keeps its own width and height; it is only moved, centred horizontally at the
        // top of what remains in column 3.
        dialog.setBounds (c.getX() + (c.getWidth() - dialog.getWidth()) / 2, c.getY(), dialog.getWidth(), dialog.getHeight());
    }

private:
    PrimaryButton primary { "new", "New Project" };
    PrimaryButton primaryIcon { "create", "Create Effect", Icons::plus() };
    PrimaryButton primaryDisabled { "off", "Disabled" };
    SecondaryButton secondary { "reset", "Reset to Defaults" };
    SecondaryButton secondaryIcon { "open", "Open Project", Icons::folder() };
    ToggleSwitch toggleOn { "on" }, toggleOff { "off" }, toggleMixed { "mixed" };
    SegmentedSwitch segments { juce::StringArray { "Linear", "Ease in", "Ease out" } };
    DisclosureButton disclosure { "Advanced" };
    ColourChevronButton chevronUp { "moveUp-0", true }, chevronDown { "moveDown-0", false };
    IconButton playButton { "play", Icons::play(), IconButton::plain };
    IconButton previewButton { "preview-play", Icons::play(), IconButton::filledCircle };
    IconButton loopButton { "loop", Icons::loop(), IconButton::toggle };
    IconButton deleteButton { "delete-track", Icons::trash(), IconButton::danger };
    TextPillButton pill { "speed-preset", "0.75x" };
    TextPillButton pillIcon { "add-page", "Add Page", Icons::plus() };
    NumberField number { "fade", "ms" };
    NumberField numberMixed { "gain", "" };
    TextField text { "name", "Song name" };
    TextField textEmpty { "artist", "Artist" };
    PlayingSpeedControl speed;
    // Both look-and-feel objects are declared before the sliders that use them, so they are built
    // first and destroyed last.
    SlimSliderLookAndFeel slimLookAndFeel;
    FaderLookAndFeel faderLookAndFeel;
    juce::Slider slim, fader;
    ColorPicker picker;
    ColorSwatchButton swatch { "swatch" };
    Dropdown dropdown { juce::StringArray { "Normal", "Add", "Multiply", "Screen" }, juce::StringArray { "Replaces the colours below" } };
    Dropdown dropdownMixed { juce::StringArray { "Normal", "Add" } };
    SecondaryButton openPanel { "open-panel", "Sound Settings" };

    // lights is declared before launchpad, so it is fully built before the display's constructor
    // could call the lambda. Indices 10 * y + x stay within 0 to 99 for x and y from 0 to 9.
    std::array<PadLight, 100> lights {};
    LaunchpadMirrorDisplay launchpad { [this] (int x, int y) { return lights[(size_t) (10 * y + x)]; } };
    TooltipSample tooltip;
    DragLabelSample dragLabel;
    // Both action buttons get empty callbacks, so nothing happens beyond what the dialog itself
    // does on a click.
    CorvaneDialog dialog { std::move (CorvaneDialog::Options (CorvaneDialog::question, "Unsaved Changes",
                                                              "The project \"Summer Song\" has changes that are not saved yet. "
                                                              "Save them before opening another project?")
                                          .withPrimaryButton ("Save", {}).withButton ("Don't Save", {}).withDismissButton ("Cancel")) };

    // resized addresses these captions by index 0 to 8, in this order.
    std::array<Caption, 9> captions { Caption ("BUTTONS AND SWITCHES"), Caption ("ICON AND PILL BUTTONS"), Caption ("ICONS"),
                                      Caption ("COLOUR FAMILIES, TOOLTIP, DRAG LABEL"), Caption ("VALUES"), Caption ("COLOUR"),
                                      Caption ("DROP-DOWNS AND PANELS"), Caption ("LAUNCHPAD"), Caption ("DIALOG") };
    // Written by resized and read by paint; they are empty until the first resized.
    std::array<juce::Rectangle<int>, 3> columns;
    juce::Rectangle<int> iconGrid, families;
};

class GalleryApp : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Corvane Gallery"; }
    const juce::String getApplicationVersion() override { return "1.0.0"; }

    void initialise (const juce::String& commandLine) override
    {
        // Tooltip colours are applied before this look-and-feel becomes the default, so the
        // TooltipWindow created below starts with them.
        lookAndFeel.setTooltipColours();
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

        window = std::make_unique<juce::DocumentWindow> ("Corvane Gallery", Theme::deepBackground, juce::DocumentWindow::allButtons);
        window->setUsingNativeTitleBar (true);
        // The window takes ownership through setContentOwned. The raw pointer is kept only for the
        // async call below, while the window still lives.
        auto* gallery = new GalleryComponent();
        // Passing true resizes the window to fit the content, which is 1560 by 960 from the
        // gallery's setSize.
        window->setContentOwned (gallery, true);
        window->setTopLeftPosition (0, 0);
        window->setVisible (true);
        // Tooltips, such as the one on secondaryIcon, need a TooltipWindow to appear; this one has
        // no parent and a 400 ms delay.
        tooltips = std::make_unique<juce::TooltipWindow> (nullptr, 400);

        if (commandLine.contains ("--panel"))
            juce::MessageManager::callAsync ([gallery] { gallery->showPanel(); });
    }

    // The tooltip window and main window go first, then the default look-and-feel is cleared. This
    // happens before the lookAndFeel member is destroyed with the app.
    void shutdown() override
    {
        tooltips.reset();
        window.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    void systemRequestedQuit() override { quit(); }

private:
    // Set as the default look-and-feel in initialise and cleared from that role in shutdown.
    CorvaneLookAndFeel lookAndFeel;
    std::unique_ptr<juce::DocumentWindow> window;
    std::unique_ptr<juce::TooltipWindow> tooltips;
};

} // namespace corvane

START_JUCE_APPLICATION (corvane::GalleryApp)
