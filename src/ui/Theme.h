/*
 * Holds the interface's colours as named constants in four layers: a core palette of literal
 * values, shades derived from it, a table of nine colour families read through getColourFamily,
 * and view namespaces that mostly alias a core colour or give it a new alpha. A view reads the
 * constants of its own namespace, so changing a core value changes every alias of it, while one
 * view's constant can be pointed elsewhere without touching the other views. Inside a view
 * namespace, a name that repeats a core name is written Theme::name, because the bare name would
 * already mean the constant being declared.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// Every fixed colour of the interface. Colours that belong to the data (a track's colour, the pads
// of a light effect) are drawn as stored and never come from here.
//
// All values are inline variables of this one header, so they are initialised once, before main,
// in the order written: a derived colour always reads colours declared above it.
namespace corvane::Theme
{

namespace detail
{
    // withAlpha with a uint8 replaces the alpha rather than multiplying it, and a runs over
    // 0..255, so 41 is about 16 % and 140 about 55 % opacity. The cast wraps values outside that
    // range modulo 256, so 300 would become 44.
    inline juce::Colour alpha (juce::Colour c, int a) { return c.withAlpha ((juce::uint8) a); }
}

//==============================================================================
// Core palette
inline const juce::Colour deepBackground   { 0xff0d1119 };
// Every core value has alpha byte ff and so is opaque; that lets fillPlainArea take its
// cached-band path for these backgrounds.
inline const juce::Colour insetBackground  { 0xff141a29 };
inline const juce::Colour panelBackground  { 0xff191f36 };
inline const juce::Colour pageBackground   { 0xff202634 };
inline const juce::Colour raisedBackground { 0xff2b3763 };
inline const juce::Colour border           { 0xff44549a };
inline const juce::Colour divider          { 0xff333a52 };
inline const juce::Colour text             { 0xffdce1ec };
inline const juce::Colour mutedText        { 0xff8b93ac };
inline const juce::Colour accent           { 0xff5b8def };
inline const juce::Colour red              { 0xffe86b6b };
inline const juce::Colour teal             { 0xff32ccc0 };
inline const juce::Colour green            { 0xff4fc27a };
inline const juce::Colour yellow           { 0xffffd23f };
inline const juce::Colour darkGreen        { 0xff2a5a3a };
inline const juce::Colour brightRed        { 0xffff4a4a };
inline const juce::Colour amber            { 0xffffcc55 };
inline const juce::Colour orange           { 0xffe08a3c };
inline const juce::Colour lightOrange      { 0xffffc078 };
inline const juce::Colour brightOrange     { 0xffffa94d };
inline const juce::Colour tick             { 0xff7a88ae };
inline const juce::Colour unlitPad         { 0xff777e8b };
inline const juce::Colour white            { 0xffffffff };
inline const juce::Colour black            { 0xff000000 };

// Derived core colours
inline const juce::Colour tealMuted     = teal.withMultipliedSaturation (0.7f);
// brighter and darker shift more with a larger amount, so tealBright is lighter than tealSoft;
// accentLight and accentHover differ by only 0.01 but are separate names.
inline const juce::Colour tealSoft      = teal.brighter (0.12f);
inline const juce::Colour tealBright    = teal.brighter (0.45f);
inline const juce::Colour accentHover   = accent.brighter (0.15f);
inline const juce::Colour accentLight   = accent.brighter (0.14f);
// accentPressed darkens where the two accent variants above brighten, so pressed buttons read
// darker than idle ones.
inline const juce::Colour accentPressed = accent.darker (0.18f);
inline const juce::Colour redLight      = red.brighter (0.35f);
// redLighter uses the larger amount, so it is the lighter of the two red variants.
inline const juce::Colour redLighter    = red.brighter (0.45f);

//==============================================================================
// Colour families: nine hues of four shades, chosen by an item's colour index.
struct ColourFamily
{
    // The four members take the table's values in this order, so each row below lists main, dark,
    // mid and then light.
    juce::Colour main, dark, mid, light;
};

// A row's position is its colour index. Reordering rows changes the colour of every item that
// stores an index, and getColourFamily clamps with size(), so a longer table widens the valid
// range once the array type's count is raised.
inline const std::array<ColourFamily, 9> colourFamilies {{
    { juce::Colour (0xffe5676b), juce::Colour (0xff35212b), juce::Colour (0xff6a3440), juce::Colour (0xfff2b3b5) }, // red
    { juce::Colour (0xffee9a4c), juce::Colour (0xff35291f), juce::Colour (0xff6e4a2b), juce::Colour (0xfff6c99e) }, // orange
    { juce::Colour (0xffe6cc55), juce::Colour (0xff312e1f), juce::Colour (0xff675c2c), juce::Colour (0xfff2e3a2) }, // yellow
    { juce::Colour (0xff5fcf7f), juce::Colour (0xff1f3228), juce::Colour (0xff34633f), juce::Colour (0xffaee8be) }, // green
    { juce::Colour (0xff4fd1c8), juce::Colour (0xff1c3034), juce::Colour (0xff2c6161), juce::Colour (0xffa6ebe5) }, // teal
    { juce::Colour (0xff6a9cf2), juce::Colour (0xff1f2842), juce::Colour (0xff344d85), juce::Colour (0xffb5cdf8) }, // blue
    { juce::Colour (0xffa57bea), juce::Colour (0xff292442), juce::Colour (0xff4d4080), juce::Colour (0xffd2bff5) }, // purple
    { juce::Colour (0xffe877b8), juce::Colour (0xff35213b), juce::Colour (0xff6a3462), juce::Colour (0xfff4bddc) }, // pink
    { juce::Colour (0xffc9cfdb), juce::Colour (0xff262b38), juce::Colour (0xff4f5669), juce::Colour (0xffe6e9f0) }, // grey
}};

/** The family of a colour index; an index from a damaged file must not read past the table, so
    it is clamped into 0..8. */
const ColourFamily& getColourFamily (int colourIndex);

//==============================================================================
// Constants that a single view reads directly.
namespace fixed
{
    // These literals are not derived from the palette, so changing a core colour leaves them as
    // they are.
    inline const juce::Colour launchpadBodyTop    { 0xff0b0f1a };
    inline const juce::Colour launchpadBodyBottom { 0xff0b0f1a };

    inline const juce::Colour clipLightLaneBackground { 0xff10141f };
    inline const juce::Colour clipLightLaneItem       { 0xff252d47 };
    inline const juce::Colour clipLightLaneWarnFill   { 0xff2c2530 };
    inline const juce::Colour clipLightLaneWarnEdge   { 0xff3a2a33 };
    inline const juce::Colour clipLightLaneLink       { 0xff7d8dd6 };
    inline const juce::Colour clipLightLaneWarnText   { 0xfff0a5a5 };
    // This is the one fixed value with alpha byte cc, about 80 %, so it shades what lies beneath
    // rather than covering it.
    inline const juce::Colour clipLightLaneShade      { 0xcc080c14 };

    inline const juce::Colour laneBeforeSong { 0xff11141c };
    // laneGrid and checkpointGrid hold equal values but are separate constants, so changing one
    // does not change the other.
    inline const juce::Colour laneGrid       { 0xff2c3242 };

    inline const juce::Colour checkpointGrid    { 0xff2c3242 };
    inline const juce::Colour checkpointMarker  { 0xffe09a1f };
    inline const juce::Colour checkpointCurrent { 0xffffc24d };
    inline const juce::Colour checkpointIdle    { 0xff5a6178 };

    inline const juce::Colour timingLate  { 0xffff0000 };
    inline const juce::Colour timingGood  { 0xff32cd32 };
    // pressedPad holds the same literal as defaultPressedButton below, but a change to one does
    // not reach the other.
    inline const juce::Colour pressedPad  { 0xffffa500 };
    inline const juce::Colour playLeftPanelText { 0xfff2f4f8 };

    inline const juce::Colour createGridSelected   { 0xffff8a2b };
    inline const juce::Colour createBorderSelected { 0xff2f4d8f };

    inline const juce::Colour rulerText      { 0xffa8b0c8 };
    inline const juce::Colour breadcrumbText { 0xff8899cc };
    inline const juce::Colour fileBrowserText { 0xffd0d0d0 };

    inline const juce::Colour cardFill        { 0xff243056 };
    inline const juce::Colour cardFillDark    { 0xff1c2440 };
    inline const juce::Colour cardFillHover   { 0xff2b3a66 };

    inline const juce::Colour entryBackground { 0xff141930 };
    inline const juce::Colour savedToastText  { 0xffdcf5e6 };
    inline const juce::Colour lightThumbnailUnlit { 0xff2a2e36 };
    inline const juce::Colour nearBlack       { 0xff15171c };

    /** The pressed-button colour of a new project's Play settings. */
    inline const juce::Colour defaultPressedButton { 0xffffa500 };
}

//==============================================================================
// View colours, grouped by the views that read them, in initialisation order.
using detail::alpha;

namespace floatingPanelEdge  { inline const juce::Colour outline = border; }
namespace painterTab         { inline const juce::Colour caption = mutedText; }
namespace tooltip
{
    // These only reach tooltips through CorvaneLookAndFeel::setTooltipColours, which copies them
    // into the tooltip colour ids that drawTooltip reads.
    inline const juce::Colour background = panelBackground;
    // A bare text here would name tooltip::text itself, read while it is still zero-initialised,
    // that is transparent black.
    inline const juce::Colour text       = Theme::text;
    inline const juce::Colour outline    = border;
}
namespace panelContainer     { inline const juce::Colour background = pageBackground; }
namespace resizerBar
{
    inline const juce::Colour idle   = border;
    // The bar is border when idle and the accent while active.
    inline const juce::Colour active = accent;
}
namespace modeContentArea    { inline const juce::Colour background = pageBackground; }
namespace modeBar
{
    inline const juce::Colour background = panelBackground;
    inline const juce::Colour outline    = border;
}
namespace modeButton
{
    inline const juce::Colour hoverFill       = raisedBackground;
    // The selected fill is about 16 % accent, the pressed fill about 30 % and the selected outline
    // about 55 %, so a press reads stronger than a selection.
    inline const juce::Colour selectedFill    = alpha (accent, 41);
    inline const juce::Colour selectedOutline = alpha (accent, 140);
    inline const juce::Colour pressedFill     = alpha (accent, 76);
    inline const juce::Colour hoverText       = text;
    inline const juce::Colour selectedText    = accent;
    inline const juce::Colour idleText        = mutedText;
    inline const juce::Colour hoverIcon       = text;
    inline const juce::Colour selectedIcon    = accent;
}
namespace mainComponent      { inline const juce::Colour background = pageBackground; }
namespace topBar
{
    inline const juce::Colour background  = panelBackground;
    inline const juce::Colour outline     = border;
    inline const juce::Colour text        = Theme::text;
    inline const juce::Colour hoverFill   = raisedBackground;
    inline const juce::Colour menuOutline = border;
}
namespace dropdownPanel
{
    inline const juce::Colour background   = raisedBackground;
    inline const juce::Colour outline      = border;
    inline const juce::Colour text         = Theme::text;
    inline const juce::Colour mutedText    = Theme::mutedText;
    inline const juce::Colour separator    = border;
    inline const juce::Colour shortcutText = Theme::mutedText;
    // The shade is black at about 55 %.
    inline const juce::Colour shade        = alpha (black, 140);
}
namespace iconButton
{
    inline const juce::Colour icon         = text;
    inline const juce::Colour hoverFill    = border;
    inline const juce::Colour circleFill   = accent;
    inline const juce::Colour circleHover  = accentHover;
    // The circle's icon takes the raised background, so it stands out on the accent circle fill.
    inline const juce::Colour circleIcon   = raisedBackground;
    inline const juce::Colour toggleFill   = alpha (accent, 46);
    inline const juce::Colour toggleIcon   = accent;
    // A disabled icon is mutedText at about 30 %, and the danger fill below is red at about 15 %.
    inline const juce::Colour disabledIcon = alpha (mutedText, 76);
    inline const juce::Colour dangerFill   = alpha (red, 38);
}
namespace textPill
{
    inline const juce::Colour fill          = raisedBackground;
    inline const juce::Colour outline       = border;
    inline const juce::Colour activeOutline = accent;
    inline const juce::Colour text          = Theme::text;
}
namespace sliderThumb        { inline const juce::Colour outline = panelBackground; }
namespace fileBrowser        { inline const juce::Colour background = insetBackground; }
namespace fileBrowserRows
{
    // The selected fill is accent at about 22 %; white at about 7 % marks a drop target, a little
    // stronger than the 5 % hover.
    inline const juce::Colour selectedFill = alpha (accent, 56);
    inline const juce::Colour hoverFill    = alpha (white, 13);
    inline const juce::Colour audioIcon    = tealSoft;
    inline const juce::Colour folderFill   = alpha (amber, 36);
    // The audio row fill is tealSoft at about 13 %, a faint version of the audio icon colour.
    inline const juce::Colour audioFill    = alpha (tealSoft, 33);
    inline const juce::Colour dropFill     = alpha (white, 18);
    inline const juce::Colour text         = Theme::text;
    inline const juce::Colour selectedText = accent;
    inline const juce::Colour mutedText    = Theme::mutedText;
}
namespace fileBrowserEmpty   { inline const juce::Colour text = mutedText; }
namespace slimScrollbar
{
    // SlimScrollbarLookAndFeel uses thumbHover while the mouse is over or down on the bar: white
    // at about 28 % against 14 % at rest.
    inline const juce::Colour thumb      = alpha (white, 36);
    inline const juce::Colour thumbHover = alpha (white, 71);
}
namespace breadcrumbBar
{
    inline const juce::Colour outline = border;
    inline const juce::Colour text    = mutedText;
}
namespace selector
{
    // CorvaneCallOutLookAndFeel also fills and outlines call-out boxes with this background and
    // outline.
    inline const juce::Colour background      = insetBackground;
    inline const juce::Colour outline         = border;
    // These are the same 18 % fill and 55 % outline as the mode button's selected outline and the
    // parameter field's selection.
    inline const juce::Colour selectedFill    = alpha (accent, 46);
    inline const juce::Colour selectedOutline = alpha (accent, 140);
    inline const juce::Colour idleText        = mutedText;
    inline const juce::Colour hoverText       = text;
    inline const juce::Colour selectedText    = accent;
}
namespace toggleSwitch
{
    inline const juce::Colour raised  = raisedBackground;
    inline const juce::Colour offFill = insetBackground;
    inline const juce::Colour caption = tealMuted;
    inline const juce::Colour outline = border;
}
namespace labelDisabled      { inline const juce::Colour text = alpha (Theme::text, 89); }
namespace trackDisplay
{
    inline const juce::Colour background       = deepBackground;
    inline const juce::Colour text             = mutedText;
    // The selection fill is accent at about 13 % and the outline at about 65 %.
    inline const juce::Colour selectionFill    = alpha (accent, 33);
    inline const juce::Colour selectionOutline = alpha (accent, 166);
}
namespace trackRow
{
    inline const juce::Colour header = raisedBackground;
    inline const juce::Colour lane   = insetBackground;
}
namespace fader              { inline const juce::Colour ticks = alpha (white, 36); }
namespace rowCaption         { inline const juce::Colour text = alpha (white, 153); }
namespace labelEnabled       { inline const juce::Colour text = Theme::text; }
namespace colourSwatch       { inline const juce::Colour ring = alpha (white, 89); }
namespace audioLane          { inline const juce::Colour wave = accent; }
namespace trackLaneParts
{
    inline const juce::Colour beforeSongStart = fixed::laneBeforeSong;
    inline const juce::Colour songStartLine   = tick;
    inline const juce::Colour gridLine        = fixed::laneGrid;
    // From here on within trackLaneParts, a bare border means this divider colour, not
    // Theme::border.
    inline const juce::Colour border          = divider;
    inline const juce::Colour edgeHandle      = orange;
    inline const juce::Colour hoveredHandle   = lightOrange;
    // The edge handle goes from orange when idle to lightOrange on hover and brightOrange when
    // active.
    inline const juce::Colour activeHandle    = brightOrange;
    // This equals the background that SlimSliderLookAndFeel sets for its sliders.
    inline const juce::Colour faderBackground = insetBackground;
}
namespace lightTrackTitle
{
    inline const juce::Colour background = panelBackground;
    inline const juce::Colour outline    = border;
    inline const juce::Colour text       = mutedText;
}
namespace lightLaneWarning
{
    inline const juce::Colour fill    = alpha (red, 41);
    // The warning fill is red at about 16 % and the outline at about 38 %, weaker than the 22 %
    // and 70 % that missingEffect uses below.
    inline const juce::Colour outline = alpha (red, 97);
    inline const juce::Colour text    = redLight;
}
namespace lightLane
{
    // The badge is panelBackground at about 88 %, nearly opaque; lightLaneDrag's fill repeats this
    // value.
    inline const juce::Colour badgeFill = alpha (panelBackground, 224);
    inline const juce::Colour selection = alpha (accent, 230);
    inline const juce::Colour outline   = border;
    // Selections use accent at about 90 % and markers white at about 75 %.
    inline const juce::Colour marker    = alpha (white, 191);
    inline const juce::Colour text      = Theme::text;
}
namespace missingEffect
{
    inline const juce::Colour fill    = alpha (red, 56);
    inline const juce::Colour outline = alpha (red, 178);
    // redLighter sets this text apart from the lane warning's redLight.
    inline const juce::Colour text    = redLighter;
}
namespace floatingPanel
{
    inline const juce::Colour background = panelBackground;
    inline const juce::Colour closeIcon  = mutedText;
    inline const juce::Colour outline    = border;
}
namespace popupText
{
    inline const juce::Colour text      = Theme::text;
    inline const juce::Colour mutedText = Theme::mutedText;
}
namespace lightCaption       { inline const juce::Colour text = mutedText; }
namespace parameterPopup
{
    inline const juce::Colour outline      = border;
    inline const juce::Colour accent       = Theme::accent;
    inline const juce::Colour mutedText    = Theme::mutedText;
    // Qualifying keeps the value the same wherever this line sits; a bare accent would read
    // parameterPopup::accent, which is equal and declared above.
    inline const juce::Colour selectedFill = alpha (Theme::accent, 46);
}
namespace parameterField
{
    inline const juce::Colour background      = insetBackground;
    inline const juce::Colour outline         = border;
    inline const juce::Colour text            = Theme::text;
    inline const juce::Colour mutedText       = Theme::mutedText;
    // Declared above parameterField::accent, the bare accent in these two still means
    // Theme::accent; moved below, they would read this namespace's copy, which holds the same
    // value.
    inline const juce::Colour selectedFill    = alpha (accent, 46);
    inline const juce::Colour selectedOutline = alpha (accent, 140);
    inline const juce::Colour accent          = Theme::accent;
    inline const juce::Colour valueText       = Theme::text;
}
namespace lightBinding
{
    inline const juce::Colour caption = tealMuted;
    // The outline is border at about 45 % and the text mutedText at about 75 %.
    inline const juce::Colour outline = alpha (border, 115);
    inline const juce::Colour text    = alpha (mutedText, 191);
}
namespace parameterDrag
{
    // Like parameterField, these read Theme::accent because they come before
    // parameterDrag::accent: about 75 % while dragging and 35 % on hover.
    inline const juce::Colour active = alpha (accent, 191);
    inline const juce::Colour hover  = alpha (accent, 89);
    inline const juce::Colour accent = Theme::accent;
}
namespace effectEndMarker
{
    inline const juce::Colour line    = mutedText;
    inline const juce::Colour text    = Theme::text;
    inline const juce::Colour outline = border;
    // The handle and the label take the same text colour as the marker's text.
    inline const juce::Colour handle  = Theme::text;
    inline const juce::Colour label   = Theme::text;
}
namespace lightLaneDrag
{
    inline const juce::Colour fill    = alpha (panelBackground, 224);
    // The drag outline is accent at about 70 %.
    inline const juce::Colour outline = alpha (accent, 178);
    inline const juce::Colour accent  = Theme::accent;
}
namespace lightTrackTabs
{
    inline const juce::Colour text            = mutedText;
    inline const juce::Colour hoverFill       = raisedBackground;
    inline const juce::Colour outline         = border;
    inline const juce::Colour separator       = border;
    inline const juce::Colour selectedFill    = raisedBackground;
    // The selected tab's outline is accent at about 85 %, and a playing tab is marked in teal.
    inline const juce::Colour selectedOutline = alpha (accent, 217);
    inline const juce::Colour selectedText    = Theme::text;
    inline const juce::Colour playing         = teal;
    inline const juce::Colour accent          = Theme::accent;
}
namespace settingsPopup      { inline const juce::Colour text = Theme::text; }
namespace soundSettings
{
    inline const juce::Colour text      = Theme::text;
    inline const juce::Colour mutedText = Theme::mutedText;
}
namespace parameterDisclosure
{
    inline const juce::Colour background = insetBackground;
    // The rule is border at about 35 % and the hover accent at about 60 %.
    inline const juce::Colour rule       = alpha (border, 89);
    inline const juce::Colour outline    = border;
    inline const juce::Colour hover      = alpha (accent, 153);
    inline const juce::Colour text       = Theme::text;
    inline const juce::Colour mutedText  = Theme::mutedText;
}
namespace trackLane          { inline const juce::Colour background = insetBackground; }
namespace playhead           { inline const juce::Colour line = tealBright; }
namespace ruler
{
    inline const juce::Colour background = panelBackground;
    inline const juce::Colour ticks      = tick;
    // The ruler text comes from the fixed literal, not the palette; the ticks and the song start
    // share the tick colour.
    inline const juce::Colour text       = fixed::rulerText;
    inline const juce::Colour songStart  = tick;
    inline const juce::Colour frame      = divider;
}
namespace trackTopBar
{
    inline const juce::Colour background      = raisedBackground;
    inline const juce::Colour section         = insetBackground;
    inline const juce::Colour sectionTitle    = tealMuted;
    inline const juce::Colour bottomLine      = border;
    inline const juce::Colour label           = Theme::text;
    // 0x59 is 89, the same alpha of about 35 % that labelDisabled::text uses.
    inline const juce::Colour labelDisabled   = alpha (Theme::text, 0x59);
    inline const juce::Colour playIcon        = accent;
}
namespace clipPreview
{
    inline const juce::Colour background = raisedBackground;
    inline const juce::Colour wave       = insetBackground;
    inline const juce::Colour outline    = border;
    inline const juce::Colour text       = Theme::text;
    inline const juce::Colour mutedText  = Theme::mutedText;
    inline const juce::Colour accent     = Theme::accent;
    // The selection is accent at about 15 % and the marker white at about 35 %.
    inline const juce::Colour selection  = alpha (Theme::accent, 38);
    inline const juce::Colour marker     = alpha (white, 89);
}
namespace launchpadBody
{
    // The outer rim is border at about 40 % and the inner rim white at about 5 %.
    inline const juce::Colour outerRim = alpha (border, 102);
    inline const juce::Colour innerRim = alpha (white, 13);
}
namespace launchpadPad
{
    inline const juce::Colour outline     = divider;
    inline const juce::Colour selected    = accent;
    // A warning pad is filled with red at about 30 % and edged in full red; unlit pads and their
    // outlines are dimmed to about 30 % and 60 %.
    inline const juce::Colour warningFill = alpha (red, 76);
    inline const juce::Colour warning     = red;
    inline const juce::Colour unlitDim    = alpha (unlitPad, 76);
    inline const juce::Colour outlineDim  = alpha (divider, 153);
}
namespace createLaunchpad
{
    inline const juce::Colour background = raisedBackground;
    inline const juce::Colour outline    = border;
    inline const juce::Colour inset      = insetBackground;
    inline const juce::Colour caption    = tealMuted;
    inline const juce::Colour text       = Theme::text;
    inline const juce::Colour labelText  = Theme::text;
}
namespace palette
{
    inline const juce::Colour caption    = tealMuted;
    inline const juce::Colour outline    = divider;
    inline const juce::Colour selected   = accent;
    inline const juce::Colour linked     = teal;
    inline const juce::Colour background = raisedBackground;
    // Written as a bare border, this would read palette::border itself while it is still zero.
    inline const juce::Colour border     = Theme::border;
    inline const juce::Colour hover      = accent;
    inline const juce::Colour text       = Theme::text;
}
namespace clipLightLane
{
    // Every member here repeats a core name, so each is qualified; marker and cut both use
    // brightRed.
    inline const juce::Colour teal         = Theme::teal;
    inline const juce::Colour orange       = Theme::orange;
    inline const juce::Colour brightOrange = Theme::brightOrange;
    inline const juce::Colour lightOrange  = Theme::lightOrange;
    inline const juce::Colour accent       = Theme::accent;
    inline const juce::Colour brightRed    = Theme::brightRed;
    inline const juce::Colour red          = Theme::red;
    inline const juce::Colour marker       = Theme::brightRed;
    inline const juce::Colour cut          = Theme::brightRed;
}
namespace cards
{
    inline const juce::Colour outline         = divider;
    inline const juce::Colour selectedOutline = accent;
    inline const juce::Colour hoverOutline    = accent;
    inline const juce::Colour dropOutline     = accent;
    // tealSoft at about 13 % is the same fill as the audio rows and entry hover.
    inline const juce::Colour playingFill     = alpha (tealSoft, 33);
    inline const juce::Colour playing         = tealSoft;
    inline const juce::Colour text            = Theme::text;
    inline const juce::Colour title           = Theme::text;
    inline const juce::Colour caption         = tealMuted;
    inline const juce::Colour accent          = Theme::accent;
}
namespace bindingTab
{
    inline const juce::Colour background   = insetBackground;
    inline const juce::Colour emptyText    = Theme::mutedText;
    inline const juce::Colour text         = Theme::text;
    inline const juce::Colour mutedText    = Theme::mutedText;
    inline const juce::Colour header       = panelBackground;
    inline const juce::Colour outline      = border;
    inline const juce::Colour caption      = tealMuted;
    inline const juce::Colour selectedFill = alpha (Theme::accent, 46);
    inline const juce::Colour selectedText = Theme::text;
    inline const juce::Colour accent       = Theme::accent;
    // A bound row is filled with darkGreen at about 35 % and marked in green.
    inline const juce::Colour boundFill    = alpha (darkGreen, 89);
    inline const juce::Colour bound        = green;
}
namespace checkpointTrack
{
    inline const juce::Colour background  = panelBackground;
    inline const juce::Colour page        = pageBackground;
    inline const juce::Colour inset       = insetBackground;
    inline const juce::Colour outline     = border;
    inline const juce::Colour mutedText   = Theme::mutedText;
    inline const juce::Colour marker      = alpha (white, 191);
    // The shade is black at about 35 %, much lighter than the 72 % shadow below.
    inline const juce::Colour shade       = alpha (black, 89);
    inline const juce::Colour caption     = tealMuted;
    inline const juce::Colour label       = Theme::mutedText;
    inline const juce::Colour text        = Theme::text;
    inline const juce::Colour shadow      = alpha (black, 184);
    // The rule is border at about 55 %.
    inline const juce::Colour rule        = alpha (border, 140);
    inline const juce::Colour accent      = Theme::accent;
    inline const juce::Colour currentText = Theme::text;
}
namespace learnPlayhead
{
    // The learn playhead matches playhead::line, tealBright, for both line and head.
    inline const juce::Colour line = tealBright;
    inline const juce::Colour head = tealBright;
}
namespace learnPanels
{
    inline const juce::Colour title     = Theme::text;
    inline const juce::Colour text      = Theme::text;
    inline const juce::Colour caption   = tealMuted;
    inline const juce::Colour mutedText = Theme::mutedText;
}
namespace playPanels
{
    // These alias the core red, yellow and green, so the play panels follow any change to those
    // palette colours.
    inline const juce::Colour title     = Theme::text;
    inline const juce::Colour text      = Theme::text;
    inline const juce::Colour caption   = tealMuted;
    inline const juce::Colour red       = Theme::red;
    inline const juce::Colour yellow    = Theme::yellow;
    inline const juce::Colour green     = Theme::green;
    inline const juce::Colour accent    = Theme::accent;
    inline const juce::Colour mutedText = Theme::mutedText;
}
namespace primaryButton
{
    inline const juce::Colour fill         = accent;
    inline const juce::Colour hoverFill    = accentLight;
    inline const juce::Colour pressedFill  = accentPressed;
    // The outline is white at about 14 %; when disabled, the fill is mutedText at about 16 % and
    // the text at about 40 %.
    inline const juce::Colour outline      = alpha (white, 36);
    inline const juce::Colour disabledFill = alpha (mutedText, 41);
    inline const juce::Colour disabledText = alpha (mutedText, 102);
}
namespace secondaryButton
{
    // The resting fill is white at only about 3 %; hover and press raise the accent to about 12 %
    // and 18 %.
    inline const juce::Colour fill          = alpha (white, 8);
    inline const juce::Colour hoverFill     = alpha (accent, 31);
    inline const juce::Colour pressedFill   = alpha (accent, 46);
    inline const juce::Colour outline       = border;
    inline const juce::Colour activeOutline = accent;
    inline const juce::Colour text          = Theme::text;
}
namespace dialog
{
    inline const juce::Colour background = panelBackground;
    inline const juce::Colour outline    = border;
    inline const juce::Colour text       = Theme::text;
    inline const juce::Colour warning    = red;
    // Warnings are marked in red and questions in the accent colour.
    inline const juce::Colour question   = accent;
}
namespace entry
{
    inline const juce::Colour inset        = insetBackground;
    inline const juce::Colour background   = deepBackground;
    inline const juce::Colour panel        = panelBackground;
    inline const juce::Colour rowOutline   = alpha (border, 89);
    // caption, subtitle, path and pathDim come before entry::mutedText, so their bare mutedText
    // still means Theme::mutedText.
    inline const juce::Colour caption      = mutedText;
    inline const juce::Colour captionDim   = alpha (mutedText, 153);
    inline const juce::Colour sectionTitle = tealMuted;
    inline const juce::Colour separator    = divider;
    inline const juce::Colour accent       = Theme::accent;
    inline const juce::Colour focus        = Theme::accent;
    inline const juce::Colour hoverFill    = alpha (tealSoft, 33);
    inline const juce::Colour hover        = tealSoft;
    inline const juce::Colour title        = Theme::text;
    inline const juce::Colour subtitle     = mutedText;
    inline const juce::Colour path         = mutedText;
    // pathDim is mutedText at about 55 % and captionDim above at about 60 %.
    inline const juce::Colour pathDim      = alpha (mutedText, 140);
    inline const juce::Colour text         = Theme::text;
    inline const juce::Colour mutedText    = Theme::mutedText;
}
namespace splash
{
    inline const juce::Colour panel          = panelBackground;
    inline const juce::Colour background     = deepBackground;
    inline const juce::Colour text           = Theme::text;
    inline const juce::Colour accent         = Theme::accent;
    inline const juce::Colour teal           = Theme::teal;
    // The fade ends on the same deepBackground as the splash background, so no edge shows when it
    // finishes.
    inline const juce::Colour fadeBackground = deepBackground;
    inline const juce::Colour barFill        = Theme::accent;
    inline const juce::Colour loadingText    = Theme::text;
    inline const juce::Colour glow           = Theme::accent;
    inline const juce::Colour ring           = Theme::teal;
    inline const juce::Colour spark          = Theme::teal;
}

} // namespace corvane::Theme
