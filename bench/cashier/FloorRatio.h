// How the till's benchmarks report a path against its floor: the medians of both, measured in the
// same run, and their ratio.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Sets the counters "<path>_ms", "raw_ms" and "<path>/raw" from the milliseconds of each run.
inline void reportAgainstFloor(benchmark::State &state, const std::string &path, const std::vector<double> &model,
                               const std::vector<double> &floor)
{
    state.counters[path + "_ms"] = median(model);
    state.counters["raw_ms"] = median(floor);
    state.counters[path + "/raw"] = median(model) / median(floor);
}
