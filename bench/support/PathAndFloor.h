// A path and its floor timed one after the other in each iteration of a benchmark, so that both
// see the same machine, and reported as "<path>_ms", "floor_ms" and their "ratio", and the ratio of
// the CPU time the process spent on each, "cpu_ratio": on a loaded machine the wall ratio wanders
// with what else runs, the CPU ratio much less. The CPU time is the whole process's, so that a
// path's worker threads count too. A path that goes on past its end (a form closed and destroyed
// after its report is in, which no one waits for) marks its end with pathDone().
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <string>

class PathAndFloor {
public:
    // Runs the path, then its floor, and adds the time of each.
    template <class Path, class Floor>
    void time(Path &&path, Floor &&floor)
    {
        const auto t0 = Clock::now();
        const double c0 = cpuSeconds();
        done_ = false;
        path();
        pathDone(); // the path's end, unless it marked one
        const auto t1 = doneWall_;
        const double c1 = doneCpu_;
        floor();
        const auto t2 = Clock::now();
        const double c2 = cpuSeconds();
        path_ += std::chrono::duration<double>(t1 - t0).count();
        floor_ += std::chrono::duration<double>(t2 - t1).count();
        pathCpu_ += c1 - c0;
        floorCpu_ += c2 - c1;
    }

    // Called inside the path where its time ends; the path's end when not called.
    void pathDone()
    {
        if (done_)
            return;
        doneWall_ = Clock::now();
        doneCpu_ = cpuSeconds();
        done_ = true;
    }

    // The mean of each over the state's iterations, in milliseconds, and the path's time over the
    // floor's, in wall and in CPU time.
    void report(benchmark::State &state, const std::string &path) const
    {
        const double iterations = double(state.iterations());
        state.counters[path + "_ms"] = 1000 * path_ / iterations;
        state.counters["floor_ms"] = 1000 * floor_ / iterations;
        state.counters["ratio"] = path_ / floor_;
        state.counters["cpu_ratio"] = floorCpu_ > 0 ? pathCpu_ / floorCpu_ : 0;
    }

private:
    using Clock = std::chrono::steady_clock;

    static double cpuSeconds()
    {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    }

    bool done_ = false;
    Clock::time_point doneWall_;
    double doneCpu_ = 0;
    double path_ = 0;
    double floor_ = 0;
    double pathCpu_ = 0;
    double floorCpu_ = 0;
};
