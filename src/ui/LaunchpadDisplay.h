#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace corvane
{

/** One pad of the 10 x 10 layout: x is the column (0 = left border, 9 = right border), y the row
    (0 = bottom border, 9 = top row), index = 10 * y + x. The four corners hold no pad. */
struct DisplayPadCode
{
    int x = 0;
    int y = 0;
    int index = 0;

    static DisplayPadCode at (int x, int y) noexcept { return { x, y, 10 * y + x }; }
    bool operator== (const DisplayPadCode& other) const noexcept { return index == other.index; }
};

/** One pad or border button of the on-screen Launchpad. */
class LaunchpadDisplayButton : public juce::Component
{
public:
    explicit LaunchpadDisplayButton (DisplayPadCode code);

    const DisplayPadCode code;
    bool isOver = false;
    bool isDown = false;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    virtual void paintPad (juce::Graphics&, juce::Rectangle<float> area, bool over, bool down) = 0;
};

/** A square pad of the 8 x 8 grid. */
class LaunchpadDisplayGridButton : public LaunchpadDisplayButton
{
public:
    using LaunchpadDisplayButton::LaunchpadDisplayButton;

    void paintPad (juce::Graphics&, juce::Rectangle<float> area, bool over, bool down) override;
    virtual juce::Colour getPadColour();
    virtual juce::Colour getPadOutlineColour();
};

/** A round button of the border rows and columns. */
class LaunchpadDisplayBorderButton : public LaunchpadDisplayButton
{
public:
    using LaunchpadDisplayButton::LaunchpadDisplayButton;

    void paintPad (juce::Graphics&, juce::Rectangle<float> area, bool over, bool down) override;
    virtual juce::Colour getPadColour();
};

/** The on-screen Launchpad: a dark body with the 8 x 8 grid and 32 round border buttons. Derived
    displays supply their own buttons through the two factories and call createButtons() at the end
    of their constructors. A click in a gap or a corner reaches the display, which ignores it. */
class LaunchpadDisplay : public juce::Component
{
public:
    LaunchpadDisplay();
    ~LaunchpadDisplay() override;

    struct Layout
    {
        int cell = 0, gap = 0, pitch = 0, extent = 0, x0 = 0, y0 = 0;

        juce::Rectangle<int> boundsOf (int x, int y) const { return { x0 + x * pitch, y0 + (9 - y) * pitch, cell, cell }; }
    };

    /** The geometry of a display of this size. */
    static Layout computeLayout (int width, int height);

    /** The dark body the pads sit on, and its corner radius. */
    static juce::Rectangle<float> computeBody (int width, int height, float& radius);

    /** The body's colour where it lies under the whole area, when it is one opaque colour there. */
    std::optional<juce::Colour> getPlainBodyColourUnder (juce::Rectangle<int> area) const;

    void createButtons();
    void repaintAllButtons();

    /** The button of a code, or null (corners, or when a factory gave none). */
    juce::Component* getButton (int x, int y) const;

    const juce::OwnedArray<juce::Component>& getGridButtons() const noexcept { return gridButtons; }

    void paint (juce::Graphics&) override;
    void resized() override;

protected:
    virtual std::unique_ptr<juce::Component> createGridButton (DisplayPadCode code);
    /** side: 0 top, 1 bottom, 2 left, 3 right; position 0..7 left to right or top to bottom. */
    virtual std::unique_ptr<juce::Component> createBorderButton (int side, int position, DisplayPadCode code);

    juce::OwnedArray<juce::Component> gridButtons, topButtons, bottomButtons, leftButtons, rightButtons;
    std::unordered_map<int, juce::Component*> buttonsByCode;

private:
    void addButton (juce::OwnedArray<juce::Component>& group, DisplayPadCode code, std::unique_ptr<juce::Component> button);

    JUCE_DECLARE_NON_COPYABLE (LaunchpadDisplay)
};

//==============================================================================
/** What a pad of the mirrored Launchpad shows. */
struct PadLight
{
    bool lit = false;
    juce::Colour colour { 0xffffa500 };
};

/** The mirror part of a pad: its light and the press callbacks. */
class LaunchpadMirrorButton
{
public:
    virtual ~LaunchpadMirrorButton() = default;

    bool lit = false;
    juce::Colour colour { 0xffffa500 };
    std::function<void (DisplayPadCode)> onPress, onRelease;
};

class LaunchpadMirrorGridButton : public LaunchpadDisplayGridButton,
                                  public LaunchpadMirrorButton
{
public:
    using LaunchpadDisplayGridButton::LaunchpadDisplayGridButton;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    juce::Colour getPadColour() override;
    juce::Colour getPadOutlineColour() override;
    void paint (juce::Graphics&) override;
};

class LaunchpadMirrorBorderButton : public LaunchpadDisplayBorderButton,
                                    public LaunchpadMirrorButton
{
public:
    using LaunchpadDisplayBorderButton::LaunchpadDisplayBorderButton;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    juce::Colour getPadColour() override;
    void paint (juce::Graphics&) override;
};

/** Mirrors the lights of a Launchpad and reports on-screen presses and releases.

    The lights are read through a function, only on the message thread. A change of the lights may
    be reported from any thread through the Refresher, which outlives the display: any number of
    reports before the message thread gets to it cause one refresh, and a report that arrives after
    the display is gone does nothing. */
class LaunchpadMirrorDisplay : public LaunchpadDisplay
{
public:
    using LightReader = std::function<PadLight (int x, int y)>;

    class Refresher : public std::enable_shared_from_this<Refresher>
    {
    public:
        /** Any thread: asks for one refresh of the display on the message thread. */
        void lightingChanged();
        bool isPending() const noexcept { return pendingRefresh.load(); }

    private:
        friend class LaunchpadMirrorDisplay;
        void deliver();

        std::atomic<bool> pendingRefresh { false };
        juce::Component::SafePointer<LaunchpadMirrorDisplay> display;  // message thread only
    };

    explicit LaunchpadMirrorDisplay (LightReader reader);
    ~LaunchpadMirrorDisplay() override;

    /** Any thread: the same as getRefresher()->lightingChanged(). */
    void lightingChanged() { refresher->lightingChanged(); }

    /** The handle that other threads keep to report light changes. */
    std::shared_ptr<Refresher> getRefresher() const { return refresher; }

    /** Copies the lights into the buttons, repainting only those that changed. */
    void refreshFromState();

    /** Number of refreshes so far (each one is a pass over the 96 buttons). */
    int getRefreshCount() const noexcept { return refreshCount; }

    void setPadCallbacks (std::function<void (DisplayPadCode)> onPress, std::function<void (DisplayPadCode)> onRelease);

    /** Pads over the plain body are opaque: each draws the body under itself, so a changed light
        repaints the pad alone and nothing behind it. */
    void resized() override;

protected:
    std::unique_ptr<juce::Component> createGridButton (DisplayPadCode code) override;
    std::unique_ptr<juce::Component> createBorderButton (int side, int position, DisplayPadCode code) override;

private:
    LightReader readLight;
    struct MirrorPad
    {
        int index = 0;
        LaunchpadMirrorButton* mirror = nullptr;
        juce::Component* component = nullptr;
    };
    std::vector<MirrorPad> mirrorPads;
    std::shared_ptr<Refresher> refresher;
    int refreshCount = 0;
};

} // namespace corvane
