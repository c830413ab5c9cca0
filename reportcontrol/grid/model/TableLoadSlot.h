// The registration of the one worker that may fill a grid at a time (a table load or a multi-row
// fill) and the stop flag that worker tests once per record. The slot is exchanged under its own
// lock: whoever takes a worker out of it, the worker as it ends or Stop, is the one that lets it go.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

namespace vorlyn {

class TableLoadSlot {
public:
    // What the slot holds for a worker. `ended` is set once the worker touches the grid no more.
    struct Worker {
        std::atomic<bool> ended{false};
    };
    using WorkerPtr = std::shared_ptr<Worker>;

    TableLoadSlot() = default;
    TableLoadSlot(const TableLoadSlot &) = delete;
    TableLoadSlot &operator=(const TableLoadSlot &) = delete;

    // Registers a worker before its thread starts, so that a second start cannot miss it, and
    // clears the stop flag; null when one is registered already. The caller starts the thread, or
    // Unregisters at once when it cannot.
    WorkerPtr Register();
    // The worker's end: it takes itself out of the slot unless a stop has taken it already.
    void Unregister(const WorkerPtr &worker);
    // A worker is registered and still running.
    bool IsRunning() const;
    // `worker` is the registered one and still running.
    bool IsRegistered(const WorkerPtr &worker) const;

    // Sets the stop flag, then waits, looking every 2 ms, until the registered worker has ended or
    // its registration is gone, and clears the slot. It blocks the calling thread without handling
    // its events, so a worker must never wait for that thread.
    void Stop();
    bool StopRequested() const { return stop_.load(std::memory_order_acquire); }
    void ClearStop() { stop_.store(false, std::memory_order_release); }
    // True when no worker runs or a stop is asked: what a fill tests once per record.
    bool ShouldStop() const;

private:
    WorkerPtr current() const;

    // A plain lock rather than std::atomic<std::shared_ptr>: the standard library builds that on a
    // lock bit in the pointer whose reader releases it relaxed, which ThreadSanitizer reports as
    // a race between a reader and the next writer.
    mutable std::mutex slotMutex_;
    WorkerPtr slot_;
    std::atomic<bool> stop_{false};
};

} // namespace vorlyn
