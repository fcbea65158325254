/*
 * Lays out the Create page and routes events between its parts. The root container splits a left
 * column from the launchpad tab. The column stacks the track tab over the binding tab, and each
 * split's sizes are kept in the project's panel layouts under its own key. The track tab and the
 * binding editor are given the same drag payload. Device button presses reach the binding editor
 * for the launchpad tab's shown page only while the mode is shown. A press on a clip in the track
 * editor makes the editor glow that clip's pads.
 */
#include "modes/create/CreateTab.h"

#include "model/Clip.h"
#include "model/ProjectContext.h"

namespace corvane
{

namespace
{
    // Every panel can be resized, can take up to 90% of its container and has no pixel minimum;
    // only the fractions differ.
    PanelContainer::PanelOptions panel (double fraction, double minFraction)
    {
        PanelContainer::PanelOptions options;
        options.fraction = fraction;
        options.minFraction = minFraction;
        options.maxFraction = 0.9;
        options.resizable = true;
        options.minSize = 0;
        return options;
    }
}

// The AudioTrackTab and the binding editor are constructed with the same dragPayload object.
CreateTab::CreateTab (ProjectContext& p)
    : PanelContainer (0, 5, 1.0f),
      project (p),
      trackTab (std::make_unique<AudioTrackTab> (dragPayload, p, p.createEditorState, AppMode::create,
                                                 TrackTabOptions::forCreatePage())),
      editor (p, dragPayload),
      bindingTab (editor),
      launchpadTab (editor, p)
{
    // Each container stores its split under its own key so the root and the left column restore
    // separately.
    setLayoutStore (&project.panelLayouts, "createRoot");
    leftColumn.setLayoutStore (&project.panelLayouts, "createLeft");

    addPanel (&leftColumn, panel (0.4, 0.1));
    addPanel (&launchpadTab, panel (0.6, 0.1));
    leftColumn.addPanel (trackTab.get(), panel (0.5, 0.05));
    leftColumn.addPanel (&bindingTab, panel (0.5, 0.1));

    // Both listeners are removed in the destructor.
    project.launchpad.getDevice().addListener (this);
    trackTab->getTrackEditor().addListener (this);
}

CreateTab::~CreateTab()
{
    project.launchpad.getDevice().removeListener (this);
    trackTab->getTrackEditor().removeListener (this);
}

TrackTabBase* CreateTab::getTrackTab()
{
    return trackTab.get();
}

void CreateTab::modeShown()
{
    shown = true;
}

void CreateTab::modeHidden()
{
    shown = false;
    // Hiding the page stops the binding tab's preview.
    bindingTab.getPreview().stop();
}

void CreateTab::buttonPressed (LaunchpadButtonCode button)
{
    // Device presses are ignored while another mode is shown.
    if (! shown)
        return;

    // Shift or Ctrl both pass true to clickPad. currentModifiers, when set, replaces the realtime
    // key state.
    const auto mods = currentModifiers ? currentModifiers() : juce::ModifierKeys::getCurrentModifiersRealtime();
    editor.clickPad (launchpadTab.getShownPage(), button, mods.isShiftDown() || mods.isCtrlDown());
}

void CreateTab::trackEditorChanged (int kind)
{
    // Only a press on a clip; the selection change that follows it is not a press.
    if (kind == (int) TrackChangeKind::pressedItemChanged)
        editor.glowPadsOfClip (dynamic_cast<const Clip*> (trackTab->getTrackEditor().getPressedItem()));
}

void CreateTab::dragOperationEnded (const juce::DragAndDropTarget::SourceDetails&)
{
    // The payload is cleared only if it is still active when any drag ends.
    if (dragPayload.active)
        dragPayload.clear();
}

void CreateTab::showUndoFocus (const UndoFocusRequest& request)
{
    if (! request.pads.empty())
    {
        const auto page = request.pads.front().page;

        // Only the first pad's page is used. If that page no longer exists, the shown page stays
        // as it is, but the selection is still set.
        if (page >= 0 && page < project.launchpad.getNumPages())
            launchpadTab.setPage (page);

        std::vector<PadRef> pads;
        for (const auto& pad : request.pads)
            pads.push_back (PadRef::of (pad));

        editor.setSelection (pads);
    }

    // The clip cards are revealed and the track-side focus applied even when the request holds no
    // pads.
    bindingTab.revealClipCards ({ request.clipIds.begin(), request.clipIds.end() });
    applyUndoFocus (*trackTab, request);
}

} // namespace corvane
