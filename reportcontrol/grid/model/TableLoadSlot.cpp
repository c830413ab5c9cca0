#include "reportcontrol/grid/model/TableLoadSlot.h"

#include <chrono>
#include <thread>

namespace vorlyn {

TableLoadSlot::WorkerPtr TableLoadSlot::Register()
{
    auto worker = std::make_shared<Worker>();
    {
        std::lock_guard<std::mutex> g(slotMutex_);
        if (slot_)
            return nullptr;
        slot_ = worker;
    }
    // A stop left over from the last worker is over; one asked from now on is this worker's, even
    // before its thread runs.
    ClearStop();
    return worker;
}

void TableLoadSlot::Unregister(const WorkerPtr &worker)
{
    {
        std::lock_guard<std::mutex> g(slotMutex_);
        if (slot_ == worker)
            slot_.reset();
    }
    worker->ended.store(true, std::memory_order_release);
}

TableLoadSlot::WorkerPtr TableLoadSlot::current() const
{
    std::lock_guard<std::mutex> g(slotMutex_);
    return slot_;
}

bool TableLoadSlot::IsRunning() const
{
    const WorkerPtr worker = current();
    return worker && !worker->ended.load(std::memory_order_acquire);
}

bool TableLoadSlot::IsRegistered(const WorkerPtr &worker) const
{
    if (!worker || worker->ended.load(std::memory_order_acquire))
        return false;
    // Compared in place: a worker asks this for every record, and a copy of the registration would
    // count its references up and down each time.
    std::lock_guard<std::mutex> g(slotMutex_);
    return slot_ == worker;
}

void TableLoadSlot::Stop()
{
    stop_.store(true, std::memory_order_release);
    while (IsRunning())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::lock_guard<std::mutex> g(slotMutex_);
    slot_.reset();
}

bool TableLoadSlot::ShouldStop() const
{
    return !IsRunning() || StopRequested();
}

} // namespace vorlyn
