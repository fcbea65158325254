#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace corvane
{

/** The base of the small popups that float next to the control that opened them. At most one is
    open in the whole application: it lives in one process-wide holder, and opening a panel closes
    the open one. Every other close (Escape, a click outside, the close button, losing its parent)
    is posted and happens on a later turn of the message loop. */
class FloatingPanel : public juce::Component
{
public:
    FloatingPanel();
    ~FloatingPanel() override;

    /** The owner of the open panel; resetting it closes (deletes) the panel. */
    static std::unique_ptr<FloatingPanel>& getOpenPanelHolder();

    /** Posts the message that closes whichever panel is open when it runs. */
    static void requestClose();

    /** Posts a message that closes this panel later, only if it still exists and is still the
        open one; used by popups whose subject has gone. */
    static void closeAsync (FloatingPanel* panel);

    /** The nearest call-out box among the component's parents (or the component itself). */
    static juce::CallOutBox* findEnclosingCallOutBox (juce::Component* component);

    /** The component the panel was opened next to; null once that component is gone. */
    juce::Component* getAnchor() const noexcept { return anchor.getComponent(); }

    virtual int getContentWidth() const = 0;
    virtual int getContentHeight() const = 0;
    virtual void paintContent (juce::Graphics&) = 0;

    static constexpr int shadowMargin = 20;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

    bool isCloseButtonHovered() const noexcept { return closeButtonHovered; }
    bool isPressedOutside() const noexcept { return pressedOutside; }

protected:
    juce::Component::SafePointer<juce::Component> anchor;
    juce::Rectangle<int> closeButtonArea;
    bool closeButtonHovered = false;
    bool pressedOutside = false;
    bool ignoreOutsideClicks = false;

private:
    friend void showFloatingPanel (std::unique_ptr<FloatingPanel>, juce::Component&, juce::Rectangle<int>);
    bool listeningGlobally = false;

    JUCE_DECLARE_NON_COPYABLE (FloatingPanel)
};

/** Closes the open panel and opens this one beside anchorArea (in the anchor's coordinates),
    inside the nearest drag-and-drop container above the anchor. */
void showFloatingPanel (std::unique_ptr<FloatingPanel> panel, juce::Component& anchor, juce::Rectangle<int> anchorArea);

// Shared painters for the content of floating panels.
void drawPanelSectionHeading (juce::Graphics&, const juce::String& text, juce::Rectangle<int> area);
void drawPanelRowLabel (juce::Graphics&, const juce::String& text, juce::Rectangle<int> area);
void drawPanelTitle (juce::Graphics&, juce::Rectangle<int> area, const juce::String& title, const juce::String& subtitle,
                     juce::Colour titleColour, juce::Colour subtitleColour);

} // namespace corvane
