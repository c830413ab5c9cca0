// A path and its floor timed one after the other in each iteration of a benchmark, so that both
// see the same machine, and reported as "<path>_ms", "floor_ms" and their "ratio".
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

class PathAndFloor {
public:
    // Runs the path, then its floor, and adds the time of each.
    template <class Path, class Floor>
    void time(Path &&path, Floor &&floor)
    {
        const auto t0 = Clock::now();
        path();
        const auto t1 = Clock::now();
        floor();
        const auto t2 = Clock::now();
        path_ += std::chrono::duration<double>(t1 - t0).count();
        floor_ += std::chrono::duration<double>(t2 - t1).count();
    }

    // The mean of each over the state's iterations, in milliseconds, and the path's time over the
    // floor's.
    void report(benchmark::State &state, const std::string &path) const
    {
        const double iterations = double(state.iterations());
        state.counters[path + "_ms"] = 1000 * path_ / iterations;
        state.counters["floor_ms"] = 1000 * floor_ / iterations;
        state.counters["ratio"] = path_ / floor_;
    }

private:
    using Clock = std::chrono::steady_clock;
    double path_ = 0;
    double floor_ = 0;
};
