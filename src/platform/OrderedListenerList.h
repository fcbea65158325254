#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace corvane
{

// Listeners are called in the order they were added (juce::ListenerList calls newest first).
// A listener removed during a call is not called afterwards; one added during a call is not
// called by that call. Nobody else is skipped.
template <typename ListenerType>
class OrderedListenerList
{
public:
    void add (ListenerType* listener)
    {
        if (listener != nullptr && ! contains (listener))
            entries.push_back (listener);
    }

    void remove (ListenerType* listener)
    {
        auto it = std::find (entries.begin(), entries.end(), listener);
        if (it == entries.end())
            return;

        *it = nullptr;  // tombstone, so running iterations keep their indexes
        if (callDepth == 0)
            compact();
        else
            needsCompact = true;
    }

    bool contains (const ListenerType* listener) const
    {
        return listener != nullptr && std::find (entries.begin(), entries.end(), listener) != entries.end();
    }

    int size() const
    {
        return (int) std::count_if (entries.begin(), entries.end(), [] (auto* l) { return l != nullptr; });
    }

    bool isEmpty() const { return size() == 0; }

    void clear()
    {
        for (auto& e : entries)
            e = nullptr;
        if (callDepth == 0)
            compact();
        else
            needsCompact = true;
    }

    template <typename Callback>
    void call (Callback&& callback)
    {
        ++callDepth;
        const auto count = entries.size();  // added during the call: not called now

        for (std::size_t i = 0; i < count && i < entries.size(); ++i)
            if (auto* l = entries[i])
                callback (*l);

        if (--callDepth == 0 && needsCompact)
            compact();
    }

    template <typename Callback>
    void callExcluding (ListenerType* excluded, Callback&& callback)
    {
        call ([&] (ListenerType& l) { if (&l != excluded) callback (l); });
    }

private:
    void compact()
    {
        entries.erase (std::remove (entries.begin(), entries.end(), nullptr), entries.end());
        needsCompact = false;
    }

    std::vector<ListenerType*> entries;
    int callDepth = 0;
    bool needsCompact = false;
};

} // namespace corvane
