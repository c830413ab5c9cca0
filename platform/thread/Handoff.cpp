#include "platform/thread/Handoff.h"

namespace threads {

Handoff::~Handoff()
{
    // The thread that ran the last work may have ended by a wait ThreadSanitizer does not see (a
    // QThread's): taking the mutex it popped that work under orders this end after it.
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_.clear();
}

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
