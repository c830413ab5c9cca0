#include "platform/thread/Handoff.h"

namespace threads {

void Handoff::post(std::function<void()> work)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        waiting_.push_back(std::move(work));
    }
    // One wake for each piece of work; it carries nothing itself.
    QMetaObject::invokeMethod(this, "runNext", Qt::QueuedConnection);
}

void Handoff::runNext()
{
    std::function<void()> work;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (waiting_.empty())
            return;
        work = std::move(waiting_.front());
        waiting_.pop_front();
    }
    work();
}

} // namespace threads
