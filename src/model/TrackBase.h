#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>
#include <unordered_set>

namespace corvane
{

/** An item on a track (a sound clip or a light placement). */
class TrackItemBase
{
public:
    TrackItemBase() = default;
    explicit TrackItemBase (double startTime) noexcept : start (startTime) {}
    virtual ~TrackItemBase() = default;

    virtual double getLength() const = 0;
    double getEnd() const { return start + getLength(); }

    double start = 0.0; // seconds
};

/** A track of sound clips or light placements. */
class TrackBase
{
public:
    explicit TrackBase (juce::int32 trackIndex);
    virtual ~TrackBase() = default;

    TrackBase (const TrackBase&) = delete;
    TrackBase& operator= (const TrackBase&) = delete;

    virtual juce::int32 getNumItems() const = 0;
    /** Null when the index is outside 0 .. count - 1. */
    virtual TrackItemBase* getItem (juce::int32 itemIndex) const = 0;

    /** "Track " and index + 1. */
    static juce::String getDefaultName (juce::int32 trackIndex);
    static juce::Colour getDefaultColour (juce::int32 trackIndex);

    /** An empty name or the default name of the track's index brings back the default name. */
    void setName (const juce::String& newName);

    /** Takes a new position; a track without a custom name gets that position's default name. */
    void setIndex (juce::int32 newIndex);

    juce::int32 index = 0;
    juce::Colour colour;
    juce::String name;
    bool hasCustomName = false;
    bool collapsed = false;
};

/** A list of tracks. */
class TrackListBase
{
public:
    virtual ~TrackListBase() = default;
    virtual juce::int32 getNumTracks() const = 0;
    /** Null when the index is outside 0 .. count - 1. */
    virtual TrackBase* getTrack (juce::int32 trackIndex) const = 0;
};

/** Content that a track lane can draw. */
class ILaneContent
{
public:
    virtual ~ILaneContent() = default;
    virtual double getLength() const = 0;
    virtual void drawContent (juce::Graphics& g, juce::Rectangle<float> area, double from, double to,
                              juce::Colour colour) const = 0;
};

/** Takes off the track every item that overlaps (from, to) by more than the tolerance, except the
    kept ones, and hands each to the receiver with its start. Sound and light tracks share this. */
template <typename TrackType, typename ItemType>
void takeItemsInRange (TrackType& track, const juce::OwnedArray<ItemType>& items, double from, double to,
                       double tolerance, const std::unordered_set<const ItemType*>& keep,
                       const std::function<void (std::unique_ptr<ItemType>, double)>& receiver)
{
    juce::Array<ItemType*> doomed;

    for (auto* item : items)
        if (keep.count (item) == 0 && item->getEnd() > from + tolerance && item->start < to - tolerance)
            doomed.add (item);

    for (auto* item : doomed)
    {
        auto owned = track.removeClip (item);
        const auto start = owned->start;

        if (receiver)
            receiver (std::move (owned), start);
    }
}

} // namespace corvane
