#pragma once

#include "actions/editor/TrackChange.h"
#include "model/ProjectChangeListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace corvane
{

class LearnTabState;
class ProjectContext;
class TrackEditorBase;

/** The 40 px checkpoint lane above the Learn track view. A click on the empty lane adds a
    checkpoint and practises from there; a click on one makes it the active checkpoint (or, on the
    active one, none); a drag moves it; the right button deletes it. Adding, moving and deleting are
    undo steps; choosing the active checkpoint is not. Arrows at the ends count the checkpoints
    scrolled out of view and bring the nearest one back. */
class LearnTabCheckpointTrack : public juce::Component,
                                public juce::TooltipClient,
                                public TrackChangeListener,
                                public ProjectChangeListener
{
public:
    static constexpr int laneHeight = 40;
    static constexpr int hitDistance = 21;
    static constexpr int dragThreshold = 4;

    LearnTabCheckpointTrack (ProjectContext& project, TrackEditorBase& editor, LearnTabState& state);
    ~LearnTabCheckpointTrack() override;

    /** Asks the host to bring a song time into view. */
    std::function<void (double)> onJumpToTime;

    float timeToX (double time) const;
    double xToTime (float x) const;

    /** The first checkpoint in list order within reach of the x (hidden ones included), else -1. */
    int checkpointAt (float x) const;
    int checkpointNumber (int index) const;

    struct HiddenCounts
    {
        int left = 0, right = 0;
    };
    HiddenCounts countHiddenCheckpoints() const;

    /** The hidden checkpoint nearest the view on one side; -1 when none. */
    int nearestHiddenCheckpoint (bool leftSide) const;

    juce::Rectangle<int> leftArrowBounds() const;
    juce::Rectangle<int> rightArrowBounds() const;

    int getHoverIndex() const noexcept { return hoverIndex; }
    bool isLeftArrowHovered() const noexcept { return leftArrowHovered; }
    bool isRightArrowHovered() const noexcept { return rightArrowHovered; }
    bool isDragging() const noexcept { return dragging; }

    /** The text of the line under "Checkpoints". */
    juce::String getStatusText() const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    juce::String getTooltip() override;

    void projectChanged (int kind) override;
    void trackEditorChanged (int kind) override;

private:
    int leftInset() const;
    int rightInset() const;
    bool isActiveIndex (int index) const;
    static bool inside (juce::Rectangle<int> r, juce::Point<int> p);
    void updateHover (juce::Point<int> position);
    void jumpToNearestHidden (bool leftSide);
    void performInOwnStep (std::unique_ptr<class CorvaneUndoableAction> action);

    void paintMarker (juce::Graphics&, float x, int index, bool isActive, bool hovered) const;
    void paintOverflowArrow (juce::Graphics&, juce::Rectangle<int> bounds, bool leftSide, int count, bool hovered) const;

    ProjectContext& project;
    TrackEditorBase& editor;
    LearnTabState& state;

    int dragIndex = -1;
    juce::Point<int> pressPoint;
    double dragStartTime = 0.0;
    bool dragging = false;
    int hoverIndex = -1;
    bool leftArrowHovered = false;
    bool rightArrowHovered = false;

    JUCE_DECLARE_NON_COPYABLE (LearnTabCheckpointTrack)
};

} // namespace corvane
