#include "reportcontrol/grid/TableLoadSlot.h"

#include <chrono>
#include <thread>

namespace vorlyn {

TableLoadSlot::WorkerPtr TableLoadSlot::Register()
{
    auto worker = std::make_shared<Worker>();
    WorkerPtr empty;
    if (!slot_.compare_exchange_strong(empty, worker))
        return nullptr;
    // A stop left over from the last worker is over; one asked from now on is this worker's, even
    // before its thread runs.
    ClearStop();
    return worker;
}

void TableLoadSlot::Unregister(const WorkerPtr &worker)
{
    WorkerPtr expected = worker;
    slot_.compare_exchange_strong(expected, nullptr);
    worker->ended.store(true, std::memory_order_release);
}

bool TableLoadSlot::IsRunning() const
{
    const WorkerPtr worker = slot_.load();
    return worker && !worker->ended.load(std::memory_order_acquire);
}

bool TableLoadSlot::IsRegistered(const WorkerPtr &worker) const
{
    return worker && slot_.load() == worker && !worker->ended.load(std::memory_order_acquire);
}

void TableLoadSlot::Stop()
{
    stop_.store(true, std::memory_order_release);
    while (IsRunning())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    slot_.store(nullptr);
}

bool TableLoadSlot::ShouldStop() const
{
    return !IsRunning() || StopRequested();
}

} // namespace vorlyn
