#pragma once

#include "model/ProjectChangeListener.h"
#include "ui/Buttons.h"
#include "ui/IconButtons.h"
#include "ui/TextSurface.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace corvane
{

class Clip;
class ProjectContext;

/** A rounded card of the binding list. It only reports presses, clicks and drag starts; the list
    decides what they mean. */
class BindingCard : public juce::Component
{
public:
    /** How far a press must move before it becomes a drag. */
    static constexpr int dragThreshold = 5;

    std::function<void (const juce::MouseEvent&)> onMouseDown;
    std::function<void (const juce::MouseEvent&)> onClick;
    std::function<void (const juce::MouseEvent&)> onDragStart;

    virtual int getPreferredHeight() const = 0;
    virtual juce::Colour getBorderColour() const;

    void setSelected (bool shouldBeSelected);
    void setInteractive();

    bool isSelected() const noexcept { return selected; }
    bool isInteractive() const noexcept { return interactive; }
    bool isHovered() const noexcept { return hovered; }
    bool hasDragStarted() const noexcept { return dragStarted; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

protected:
    void paintBackground (juce::Graphics&) const;

    bool hovered = false;
    bool interactive = false;
    bool selected = false;
    bool dragStarted = false;
};

/** One clip bound to every selected pad: its name, length and start, a preview and a remove
    button, and the clip's multi-button mode, which the card changes itself as one undo step. */
class ClipCard : public BindingCard,
                 public TextSurface,
                 public ProjectChangeListener
{
public:
    static constexpr int preferredHeight = 110;

    ClipCard (ProjectContext& project, const Clip& clip);
    ~ClipCard() override;

    std::function<void()> onPlay;
    std::function<void()> onRemove;

    /** Re-reads the clip; a clip that is gone leaves the card as it was. */
    void refresh();
    void setPlaying (bool shouldPlay);
    bool isPlaying() const noexcept { return playing; }
    /** Segment 1 "Any", anything else "All". */
    void setMultiButtonMode (int segmentIndex);

    juce::int64 getClipId() const noexcept { return clipId; }
    const juce::String& getNameText() const noexcept { return nameText; }
    const juce::String& getDurationText() const noexcept { return durationText; }
    const juce::String& getStartText() const noexcept { return startText; }

    /** "m:ss.mmm", with hours "h:mm:ss.mmm"; negative times read as 0. */
    static juce::String formatTime (double seconds);
    /** The sound's name, else the file name of its source path without the extension, else "Clip". */
    static juce::String getDisplayName (const Clip& clip);

    void projectChanged (int kind) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    int getPreferredHeight() const override { return preferredHeight; }
    juce::Colour getBorderColour() const override;

    IconButton playButton { "clip-play", {}, IconButton::filledCircle };
    IconButton removeButton { "clip-remove", {}, IconButton::danger };
    SegmentedSwitch multiButtonSwitch { { "All", "Any" } };

private:
    Clip* findClip() const;
    void showPlayIcon();

    ProjectContext& project;
    juce::int64 clipId = 0;
    bool playing = false;
    juce::String nameText, durationText, startText;
    juce::Path clipIcon;

    JUCE_DECLARE_NON_COPYABLE (ClipCard)
};

/** The one-line card of a page-select border button: "Change page to " and the page number. */
class ModifierCard : public BindingCard
{
public:
    static constexpr int preferredHeight = 44;

    explicit ModifierCard (int targetPage);

    const juce::String& getLabel() const noexcept { return label; }

    void paint (juce::Graphics&) override;
    int getPreferredHeight() const override { return preferredHeight; }

private:
    juce::String label;
};

} // namespace corvane
