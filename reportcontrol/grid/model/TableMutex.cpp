/*
 * Builds a recursive lock from a plain QMutex, the id of the owning thread and a depth count that
 * only the owner touches. Only a thread itself ever stores its own id in owner_, so a relaxed read
 * of owner_ can match the current thread only while that thread holds the lock.
 */
#include "reportcontrol/grid/model/TableMutex.h"

#include <QThread>

namespace vorlyn {

void TableMutex::lock()
{
    const Qt::HANDLE self = QThread::currentThreadId();
    // Already held here, so only the depth grows: locking twice gives depth 2, and it takes two
    // unlocks to free the mutex.
    if (owner_.load(std::memory_order_relaxed) == self) {
        ++depth_;
        return;
    }
    mutex_.lock();
    // The owner is set only after the mutex is taken and cleared before it is let go, so it never
    // names a thread that lacks the mutex.
    owner_.store(self, std::memory_order_relaxed);
    depth_ = 1;
}

bool TableMutex::try_lock()
{
    const Qt::HANDLE self = QThread::currentThreadId();
    if (owner_.load(std::memory_order_relaxed) == self) {
        ++depth_;
        return true;
    }
    if (!mutex_.tryLock())
        return false;
    owner_.store(self, std::memory_order_relaxed);
    depth_ = 1;
    return true;
}

void TableMutex::unlock()
{
    Q_ASSERT(isHeldByThisThread());
    // Only the last level clears the owner and releases the mutex.
    if (--depth_ == 0) {
        owner_.store(nullptr, std::memory_order_relaxed);
        mutex_.unlock();
    }
}

int TableMutex::unlockAll()
{
    if (!isHeldByThisThread())
        return 0;
    // The depth is returned so that relock restores it exactly: a depth of 3 comes back as 3 and
    // again needs three unlocks.
    const int depth = depth_;
    depth_ = 0;
    owner_.store(nullptr, std::memory_order_relaxed);
    mutex_.unlock();
    return depth;
}

void TableMutex::relock(int depth)
{
    // Zero means unlockAll found nothing held, so nothing is taken again.
    if (depth <= 0)
        return;
    mutex_.lock();
    owner_.store(QThread::currentThreadId(), std::memory_order_relaxed);
    depth_ = depth;
}

bool TableMutex::isHeldByThisThread() const
{
    return owner_.load(std::memory_order_relaxed) == QThread::currentThreadId();
}

} // namespace vorlyn
