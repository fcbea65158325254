#pragma once

#include "actions/editor/TrackChange.h"
#include "model/ProjectChangeListener.h"
#include "ui/FloatingPanel.h"

#include <juce_events/juce_events.h>

#include <vector>

namespace corvane
{
class Clip;
class ProjectContext;
class TrackEditorBase;

/** The base of the floating popups that edit settings of the clips selected in a track editor.
    It keeps the clips by id, reloads the popup when the project changes in a way that may
    concern them, and closes it once they are gone, no longer qualify, or the editor's selection
    stops being exactly those clips. Derived constructors register the watchers as their last
    step (registerWatchers). */
class ClipSettingsPopup : public FloatingPanel,
                          public juce::AsyncUpdater
{
public:
    ClipSettingsPopup (ProjectContext& project, TrackEditorBase& editor, const std::vector<Clip*>& clips);
    ~ClipSettingsPopup() override;

    int getContentWidth() const override { return 366; }

    virtual bool acceptsClip (const Clip&) const { return true; }
    virtual bool acceptsClipAt (size_t /*index*/, const Clip&) const { return true; }
    virtual bool isRelevantChange (int kind) const;
    virtual void refresh() = 0;

    /** The clips to edit now, in the opener's order: missing or refused ones are left out. */
    std::vector<Clip*> getTargetClips() const;

    /** Closes this popup on a later turn of the message loop, if it is still the open one. */
    void closeAsync();

    const std::vector<juce::int64>& getClipIds() const noexcept { return clipIds; }

    /** "1 clip" or "N clips", "  ·  ", then the detail or an en dash without one. */
    static juce::String makeClipSelectionSubtitle (size_t count, const juce::String* detail);
    static juce::String makeClipSelectionSubtitle (size_t count) { return makeClipSelectionSubtitle (count, nullptr); }
    static juce::String makeClipSelectionSubtitle (size_t count, const juce::String& detail)
    {
        return makeClipSelectionSubtitle (count, &detail);
    }

    void handleAsyncUpdate() override;

protected:
    void registerWatchers();

    ProjectContext& project;
    TrackEditorBase& editor;
    std::vector<juce::int64> clipIds;
    bool applyingChange = false;

private:
    void projectChanged (int kind);
    void onSelectionChanged();

    struct ProjectWatcher : public ProjectChangeListener
    {
        explicit ProjectWatcher (ClipSettingsPopup& p) : popup (p) {}
        void projectChanged (int kind) override { popup.projectChanged (kind); }
        ClipSettingsPopup& popup;
    };

    struct SelectionWatcher : public TrackChangeListener
    {
        explicit SelectionWatcher (ClipSettingsPopup& p) : popup (p) {}
        void trackEditorChanged (int kind) override
        {
            if (kind == (int) TrackChangeKind::selectionChanged)
                popup.onSelectionChanged();
        }
        ClipSettingsPopup& popup;
    };

    ProjectWatcher projectWatcher { *this };
    SelectionWatcher selectionWatcher { *this };
    bool watching = false;

    JUCE_DECLARE_NON_COPYABLE (ClipSettingsPopup)
};
} // namespace corvane
