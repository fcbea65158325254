/*
 * Tests OrderedListenerList, which calls its listeners in the order they were added. The tests
 * check that a duplicate or null add is ignored, that a removal during a call skips only the
 * removed listener, that a listener added during a call waits for the next call, and that a nested
 * call may clear the list. Each Recorder appends its name to a shared log, so the log's order is
 * the order of the calls.
 */
#include "platform/OrderedListenerList.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

namespace corvane
{
namespace
{
    struct Recorder
    {
        Recorder (std::string n, std::vector<std::string>* l) : name (std::move (n)), log (l) {}

        std::string name;
        std::vector<std::string>* log = nullptr;
        std::function<void()> onCall;
        // The name is logged before onCall runs, so a listener that removes itself during a call
        // still shows up for that call.
        void fired() { log->push_back (name); if (onCall) onCall(); }
    };
}

TEST (OrderedListenerList, CallsInRegistrationOrderAndIgnoresDuplicates)
{
    std::vector<std::string> log;
    Recorder a { "a", &log }, b { "b", &log }, c { "c", &log };
    OrderedListenerList<Recorder> list;
    // Adding a a second time and adding nullptr change nothing: a is called once and the size
    // stays three.
    list.add (&a); list.add (&b); list.add (&c); list.add (&a); list.add (nullptr);

    list.call ([] (Recorder& r) { r.fired(); });
    EXPECT_EQ (log, (std::vector<std::string> { "a", "b", "c" }));
    EXPECT_EQ (list.size(), 3);
}

TEST (OrderedListenerList, RemovalDuringCallSkipsOnlyTheRemoved)
{
    std::vector<std::string> log;
    Recorder a { "a", &log }, b { "b", &log }, c { "c", &log }, d { "d", &log };
    OrderedListenerList<Recorder> list;
    for (auto* r : { &a, &b, &c, &d })
        list.add (r);

    // b removes itself and c, then a new listener arrives: a and d still run, c doesn't,
    // the newcomer waits for the next call.
    Recorder late { "late", &log };
    b.onCall = [&] { list.remove (&b); list.remove (&c); list.add (&late); };
    list.call ([] (Recorder& r) { r.fired(); });
    EXPECT_EQ (log, (std::vector<std::string> { "a", "b", "d" }));

    log.clear();
    list.call ([] (Recorder& r) { r.fired(); });
    EXPECT_EQ (log, (std::vector<std::string> { "a", "d", "late" }));
    EXPECT_FALSE (list.contains (&c));
}

TEST (OrderedListenerList, NestedCallsAndClearDuringCall)
{
    std::vector<std::string> log;
    Recorder a { "a", &log }, b { "b", &log };
    OrderedListenerList<Recorder> list;
    list.add (&a);
    list.add (&b);

    bool nested = false;
    a.onCall = [&] {
        if (! nested) { nested = true; list.call ([] (Recorder& r) { r.fired(); }); }
        list.clear();
    };
    // The nested call clears the list: b is removed before either call reaches it.
    list.call ([] (Recorder& r) { r.fired(); });
    // The outer call logs a, and the nested call logs a again and then clears the list. The outer
    // call's own clear then meets an empty list, so b runs in neither call.
    EXPECT_EQ (log, (std::vector<std::string> { "a", "a" }));
    EXPECT_TRUE (list.isEmpty());
}

} // namespace corvane
