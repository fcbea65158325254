/*
 * Declares the Create page's pad components. A drag-and-drop mixin holds each pad's drop hover and
 * per-press gesture flags. The grid button joins that mixin to the display's grid pad, while the
 * border button and the display build on the display's own types. Every button reads the shown
 * page through the same int pointer on each call, so changing that int switches the page for all
 * of them without rebuilding.
 */
#pragma once

#include "modes/create/LaunchpadBindingEditor.h"
#include "ui/LaunchpadDisplay.h"

namespace corvane
{

/** Drag descriptions that the Create display's pads take. */
namespace DragDescriptions
{
    // These must match the descriptions passed to startDragging; isPadDrag and
    // isInterestedInDragSource compare against them.
    inline constexpr const char* padDrag = "LAUNCHPAD_PAD_DRAG";
    inline constexpr const char* soundClipDrag = "SOUNDCLIP_DRAG";
}

/** The drop and drag side of a Create grid pad. */
class LaunchpadCreateDisplayButton : public juce::DragAndDropTarget
{
public:
    // The page pointer is kept, not copied, and is dereferenced on every use, so it must stay
    // valid for the button's life.
    LaunchpadCreateDisplayButton (LaunchpadBindingEditor& editor, const int* shownPage);

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    // Movement within a pad does nothing; previews change only on enter, exit and drop.
    void itemDragMove (const SourceDetails&) override {}
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    // Through these, the mixin's drag handlers reach the concrete button's code and repaint.
    virtual LaunchpadButtonCode getButtonCode() const = 0;
    virtual void repaintButton() = 0;
    virtual juce::Component& getComponent() = 0;

    bool isDropHovered() const noexcept { return dropHover; }

protected:
    int getShownPage() const noexcept { return *shownPage; }
    bool isSelected() const { return editor.isPadSelected (getShownPage(), getButtonCode()); }
    static bool isPadDrag (const SourceDetails& details);

    LaunchpadBindingEditor& editor;
    const int* shownPage;
    // Set only by clip drags over this pad; pad drags use the editor's preview instead.
    bool dropHover = false;
    // True from a press on a selected pad until its mouse-up, or until a drag cancels it.
    bool pendingClick = false;
    bool pendingAdd = false;
    // True from the start of a pad drag until its mouse-up; it blocks a second drag and the click.
    bool dragStarted = false;
};

class LaunchpadCreateGridButton : public LaunchpadDisplayGridButton,
                                  public LaunchpadCreateDisplayButton
{
public:
    LaunchpadCreateGridButton (DisplayPadCode code, LaunchpadBindingEditor& editor, const int* shownPage);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paintPad (juce::Graphics&, juce::Rectangle<float> area, bool over, bool down) override;
    juce::Colour getPadColour() override;
    juce::Colour getPadOutlineColour() override;

    // The code is built from the display pad code's x, y and index.
    LaunchpadButtonCode getButtonCode() const override { return { code.x, code.y, code.index }; }
    void repaintButton() override { repaint(); }
    juce::Component& getComponent() override { return *this; }

    /** "1 pad", "3 pads": the label that follows the pointer during a pad drag. */
    static juce::String dragLabelFor (int numPads);

private:
    // Listed in the order of getLook's priority, from highest to lowest.
    enum class Look { previewFits, previewBlocked, dragged, dropTarget, selected, idle };
    Look getLook();
};

class LaunchpadCreateBorderButton : public LaunchpadDisplayBorderButton
{
public:
    LaunchpadCreateBorderButton (DisplayPadCode code, LaunchpadBindingEditor& editor);

    void mouseDown (const juce::MouseEvent&) override;
    juce::Colour getPadColour() override;

private:
    LaunchpadBindingEditor& editor;
};

/** The on-screen Launchpad of the Create page: one binding page with its bindings, the selection,
    drag previews and the glow. Every gesture goes to the binding editor. */
class LaunchpadCreateDisplay : public LaunchpadDisplay,
                               public LaunchpadBindingEditor::Listener,
                               private juce::Timer
{
public:
    // The period of the lost-drag poll in timerCallback.
    static constexpr int lostDragPollMs = 120;

    LaunchpadCreateDisplay (LaunchpadBindingEditor& editor, const int* shownPage);
    ~LaunchpadCreateDisplay() override;

    void mouseDown (const juce::MouseEvent&) override;

    void selectionChanged() override;
    void padDragPreviewChanged() override;
    void highlightedPadsChanged() override;

    // True exactly while the lost-drag timer is running, which padDragPreviewChanged keeps tied to
    // an active drag.
    bool isPollingLostDrag() const noexcept { return isTimerRunning(); }
    /** One tick of the lost-drag poll. */
    void timerCallback() override;

protected:
    std::unique_ptr<juce::Component> createGridButton (DisplayPadCode code) override;
    std::unique_ptr<juce::Component> createBorderButton (int side, int position, DisplayPadCode code) override;

private:
    LaunchpadBindingEditor& editor;
    const int* shownPage;
};

} // namespace corvane
