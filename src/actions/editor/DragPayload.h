#pragma once
#include <juce_core/juce_core.h>

#include <vector>

namespace corvane
{
class Clip;
class Track;

/** The part of a drag payload that every editor and lane reads, whatever is dragged: whether
    a drag is held and where its drop preview stands. */
struct DragPayloadState
{
    bool previewShown = false;
    int previewTrackIndex = -1;
    double previewTime = 0.0; // where the grab point would land, already snapped
    bool active = false;
};

/** What a drag inside a page carries besides its description: the dragged entries and the drop
    preview. The component that starts a drag fills it; the page clears it when the drag ends. */
template <typename Entry>
struct DragPayloadOf : DragPayloadState
{
    /** Takes the entries over; the payload becomes active. The preview is left alone. */
    void setClips (std::vector<Entry> newEntries)
    {
        entries = std::move (newEntries);
        active = true;
    }

    void clear()
    {
        entries.clear();
        active = false;
        previewShown = false;
        previewTrackIndex = -1;
        previewTime = 0.0;
    }

    std::vector<Entry> entries;
};

/** One dragged sound clip or audio file. */
struct DraggedClip
{
    juce::String text;          // the full path of a dragged audio file
    double length = 0.0;        // a file's audio length (0 when unreadable)
    Clip* item = nullptr;       // the clip being dragged; not owned
    Track* track = nullptr;     // its track, when it is taken from one; not owned
    double timeOffset = 0.0;    // start relative to the grab point
    int trackOffset = 0;        // track index relative to the drop track

    /** The clip's current length when there is one, else the stored length. */
    double getLength() const;
};

/** What a drag over the sound lanes carries. */
using DragPayload = DragPayloadOf<DraggedClip>;
} // namespace corvane
