#pragma once
#include "actions/editor/TrackChange.h"
#include "actions/editor/TrackTabOptions.h"
#include "ui/IconButtons.h"
#include "ui/ValueWidgets.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvane
{
class TrackBase;
class TrackEditorBase;

/** One track of a track view: a header (colour strip, name, collapse, delete and colour buttons),
    the track's lane and an optional right column for a per-track control. The header's actions
    go to what each track kind implements. Rows follow the project, not the editor: the display
    rebuilds them all when tracks change, so a row never changes track. */
class TrackRowDisplayBase : public juce::Component,
                            public TrackChangeListener
{
public:
    TrackRowDisplayBase (TrackBase& track, TrackEditorBase& editor, const TrackTabOptions& options);
    ~TrackRowDisplayBase() override;

    virtual juce::Component* getLane() = 0;
    virtual void rename (const juce::String& newName) = 0;
    virtual void toggleCollapsed() = 0;
    virtual void removeTrack() = 0;
    virtual void previewColour (juce::Colour colour) = 0;
    virtual void commitColour (juce::Colour before, juce::Colour chosen) = 0;
    virtual void layoutExtras (juce::Rectangle<int>) {}
    virtual void paintExtras (juce::Graphics&, juce::Rectangle<int>) {}
    virtual void setExtrasVisible (bool) {}

    void refreshName();
    void refreshColour();
    /** A call-out with the colour picker at the colour button: the track follows the picker live,
        and closing it makes at most one undo step. */
    void openColorPicker();

    TrackBase& getTrack() noexcept { return track; }
    juce::Label& getNameLabel() noexcept { return nameLabel; }
    IconButton& getCollapseButton() noexcept { return collapseButton; }
    IconButton& getDeleteButton() noexcept { return deleteButton; }
    ColorSwatchButton& getColourButton() noexcept { return colourButton; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void trackEditorChanged (int) override {}

protected:
    /** Adds and wires the header; every derived constructor calls it last. */
    void finishSetup();

    int getLeftInset() const noexcept { return options.getLeftInset(); }
    int getRightInset() const noexcept { return options.getRightInset(); }

    TrackBase& track;
    TrackEditorBase& editor;
    const TrackTabOptions& options;
    EditableLabel nameLabel;
    IconButton collapseButton;
    IconButton deleteButton;
    ColorSwatchButton colourButton;
};
} // namespace corvane
