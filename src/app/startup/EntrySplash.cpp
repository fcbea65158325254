/*
 * Draws the animated intro: a grid of rounded squares swept by a diagonal glow, then the product
 * word's letters rising in one by one, a bar growing under the word, and the tagline fading in
 * below it, with optional status text. A 16 ms timer repaints while the intro runs, and paint
 * derives every element from the time elapsed since construction. At fadeStart the splash fades
 * out unless that is disabled, then stops its timer and calls onFinished once. A click moves
 * fadeStart up to the current time and sets a short fade.
 */
#include "app/startup/EntrySplash.h"

#include "platform/Platform.h"
#include "ui/Theme.h"

namespace corvane
{

const char* const productTagline = "Slice it. Light it. Play it.";

namespace
{
    // Eases from 0 to 1 as 3c² - 2c³, with x clamped to 0..1, so 0.5 maps to 0.5 and anything past
    // the ends holds flat.
    float smoothstep (double x)
    {
        const auto c = juce::jlimit (0.0, 1.0, x);
        return (float) ((3.0 - 2.0 * c) * c * c);
    }

    float letterWidth (const juce::Font& font, const juce::String& letter)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, letter, 0.0f, 0.0f);
        // Whitespace is counted, so a space keeps its advance width.
        return glyphs.getBoundingBox (0, -1, true).getWidth();
    }

    juce::uint8 alphaOf (double fraction)
    {
        // Maps 0..1 to 0..255, so 0.5 gives 128.
        return (juce::uint8) juce::roundToInt (juce::jlimit (0.0, 1.0, fraction) * 255.0);
    }

    const juce::Font wordFont()    { return juce::Font (56.0f, juce::Font::bold); }
    const juce::Font taglineFont() { return juce::Font (13.5f); }
    const juce::Font statusFont()  { return juce::Font (12.5f); }
}

double EntrySplash::computeFadeStart (int numCharacters)
{
    // The later of the last letter landing (300 + 540 + 78 per extra letter) and the bar finishing
    // at 1770 ms, plus a 320 ms hold. For 7 letters the letters end at 1308, so the fade starts at
    // 2090 ms.
    return juce::jmax (300.0 + 540.0 + 78.0 * juce::jmax (numCharacters - 1, 0), 1770.0) + 320.0;
}

EntrySplash::EntrySplash()
{
    fadeStart = computeFadeStart (productWord.length());
    startTime = platform::getMillisecondCounterHiRes();
    startTimer (16);
}

EntrySplash::~EntrySplash()
{
    stopTimer();
}

double EntrySplash::elapsed() const
{
    return platform::getMillisecondCounterHiRes() - startTime;
}

void EntrySplash::setStatusText (const juce::String& text)
{
    statusText = text;
    repaint();
}

void EntrySplash::disableFadeOut()
{
    fadeOut = false;
    setAlpha (1.0f);
}

void EntrySplash::timerCallback()
{
    const auto t = elapsed();

    // Until fadeStart, each tick only repaints; paint works out the frame from the clock.
    if (t >= fadeStart)
    {
        if (fadeOut)
        {
            // Fade progress from 0 to 1; while it is below 1, the splash keeps repainting.
            const auto p = juce::jlimit (0.0, 1.0, (t - fadeStart) / fadeDuration);
            setAlpha ((float) (1.0 - p));
            if (p < 1.0)
            {
                repaint();
                return;
            }
        }

        // The flag makes onFinished run only once; with fade-out disabled, it runs on the first
        // tick past fadeStart.
        if (! finished)
        {
            finished = true;
            stopTimer();
            if (onFinished)
                onFinished();
        }
        return;
    }

    repaint();
}

void EntrySplash::mouseDown (const juce::MouseEvent&)
{
    if (finished)
        return;

    // jmin keeps a click during the fade from pushing the start later.
    fadeStart = juce::jmin (fadeStart, elapsed());
    fadeDuration = 240.0;
}

void EntrySplash::paint (juce::Graphics& g)
{
    const auto t = elapsed();
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.setGradientFill (juce::ColourGradient::vertical (Theme::panelBackground, 0.0f, Theme::deepBackground, h));
    g.fillAll();

    // The grid wave.
    {
        const int cols = (int) std::ceil (w / 32.0f);
        const int rows = (int) std::ceil (h / 32.0f);
        // The squares sit on a 32 px pitch, 20 px wide with 12 px gaps, and the (cols+1) x
        // (rows+1) grid is centred. At w 860 there are 28 columns spanning 884 px, so ox is -12
        // and the grid overhangs both edges equally.
        const auto ox = (w - (float) ((cols + 1) * 32 - 12)) / 2.0f;
        const auto oy = (h - (float) ((rows + 1) * 32 - 12)) / 2.0f;
        // The glow front moves from -0.16 to 1.16 over 900 ms, so the band starts and ends fully
        // off the grid.
        const auto front = smoothstep (t / 900.0) * 1.32f - 0.16f;
        const auto span = (float) juce::jmax (cols + rows, 1);

        for (int i = 0; i <= rows; ++i)
        {
            for (int j = 0; j <= cols; ++j)
            {
                // d is the diagonal position, running from 0 at the top-left to 1 at the
                // bottom-right. glow falls linearly to 0 at 0.16 from the front, and alpha ranges
                // from 0.05 to 0.60.
                const auto d = (float) (i + j) / span;
                const auto glow = juce::jmax (0.0f, 1.0f - std::abs (d - front) / 0.16f);
                const auto hue = Theme::accent.interpolatedWith (Theme::teal, d);
                const auto colour = Theme::text.interpolatedWith (hue, glow);
                g.setColour (colour.withAlpha (alphaOf (glow * 0.55 + 0.05)));
                g.fillRoundedRectangle (ox + 32.0f * (float) j, oy + 32.0f * (float) i, 20.0f, 20.0f, 4.5f);
            }
        }
    }

    // Darken the squares behind the word.
    {
        // A radial shade centred on the word's line at 0.44 h, fading out over 0.6 w.
        juce::ColourGradient shade (Theme::deepBackground.withAlpha ((juce::uint8) 235), w / 2.0f, 0.44f * h,
                                    Theme::deepBackground.withAlpha ((juce::uint8) 0), w / 2.0f + 0.6f * w, 0.44f * h, true);
        g.setGradientFill (shade);
        g.fillAll();
    }

    const auto word = wordFont();
    const auto ascentHeight = word.getHeight();
    const int n = productWord.length();

    juce::Array<float> widths;
    // Letters are laid out with 6 px gaps, so the word's width is the sum of its letter widths
    // plus 6 px for each gap.
    float wordWidth = 6.0f * (float) juce::jmax (n - 1, 0);
    for (int i = 0; i < n; ++i)
    {
        widths.add (letterWidth (word, productWord.substring (i, i + 1)));
        wordWidth += widths.getLast();
    }

    // The bar under the word.
    if (const auto grow = smoothstep ((t - 1150.0) / 620.0); grow > 0.0f)
    {
        // Between 1150 and 1770 ms the bar grows to 62 % of the word's width, 20 px below the
        // word.
        const auto barWidth = wordWidth * 0.62f * grow;
        const auto barTop = 0.44f * h + ascentHeight / 2.0f + 20.0f;
        const juce::Rectangle<float> bar (w / 2.0f - barWidth / 2.0f, barTop, barWidth, 2.0f);
        const auto a = alphaOf (grow);
        juce::ColourGradient fill (Theme::teal.withAlpha (a), bar.getX(), barTop, Theme::teal.withAlpha (a), bar.getRight(), barTop, false);
        fill.addColour (0.5, Theme::accent.withAlpha (a));
        g.setGradientFill (fill);
        g.fillRoundedRectangle (bar, 1.0f);
    }

    // The letters rise into place one by one.
    {
        auto x = w / 2.0f - wordWidth / 2.0f;
        const auto top = 0.44f * h - ascentHeight / 2.0f;
        g.setFont (word);
        for (int i = 0; i < n; ++i)
        {
            // Letter i starts at 300 + 78 i ms and rises 22 px into place over 540 ms while it
            // fades in.
            const auto p = smoothstep ((t - (300.0 + 78.0 * i)) / 540.0);
            const auto y = top + (1.0f - p) * 22.0f;
            if (p > 0.0f)
            {
                const auto a = alphaOf (p);
                g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::white.withAlpha (a), y,
                                                                   Theme::accent.withAlpha (a), y + ascentHeight));
                g.drawText (productWord.substring (i, i + 1), juce::Rectangle<float> (x, y, widths[i], ascentHeight),
                            juce::Justification::centred, false);
            }
            x += widths[i] + 6.0f;
        }
    }

    const auto small = taglineFont();

    // The tagline fades in and rises below.
    if (const auto q = smoothstep ((t - 1080.0) / 600.0); q > 0.0f)
    {
        // Drawn letter by letter with 4 px gaps for wide tracking. It runs from 1080 to 1680 ms,
        // rising 10 px into place 44 px below the word.
        const int count = tagline.length();
        juce::Array<float> taglineWidths;
        float total = 4.0f * (float) juce::jmax (count - 1, 0);
        for (int i = 0; i < count; ++i)
        {
            taglineWidths.add (letterWidth (small, tagline.substring (i, i + 1)));
            total += taglineWidths.getLast();
        }

        auto x = w / 2.0f - total / 2.0f;
        const auto top = 0.44f * h + ascentHeight / 2.0f + 44.0f + (1.0f - q) * 10.0f;
        g.setFont (small);
        g.setColour (Theme::text.withAlpha (alphaOf (q)));
        for (int i = 0; i < count; ++i)
        {
            g.drawText (tagline.substring (i, i + 1), juce::Rectangle<float> (x, top, taglineWidths[i], small.getHeight()),
                        juce::Justification::centred, false);
            x += taglineWidths[i] + 4.0f;
        }
    }

    // Status text is drawn at full opacity 26 px below the tagline's slot, whatever the animation
    // time.
    if (statusText.isNotEmpty())
    {
        const auto status = statusFont();
        g.setFont (status);
        g.setColour (Theme::teal);
        g.drawText (statusText,
                    juce::Rectangle<float> (0.0f, 0.44f * h + ascentHeight / 2.0f + 44.0f + small.getHeight() + 26.0f, w, status.getHeight()),
                    juce::Justification::centred, true);
    }
}

} // namespace corvane
