#include "platform/OrderedListenerList.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
    struct Counter { int calls = 0; };

    // Project change notifications go to a handful of listeners on every edit.
    void notifyListeners (benchmark::State& state)
    {
        std::vector<Counter> counters ((size_t) state.range (0));
        corvane::OrderedListenerList<Counter> list;
        for (auto& c : counters)
            list.add (&c);

        for (auto _ : state)
            list.call ([] (Counter& c) { ++c.calls; });

        benchmark::DoNotOptimize (counters.data());
    }
}

BENCHMARK (notifyListeners)->Arg (4)->Arg (32);
