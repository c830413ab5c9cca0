// The one lock that guards a table's rows and cells between the user-interface thread and a worker
// that fills the table. It is recursive, and it can be let go entirely around a call that may wait
// for the worker (an event handler of the host), then taken again at the same depth.
#pragma once

#include <QMutex>
#include <QtGlobal>
#include <qnamespace.h>

#include <atomic>

namespace vorlyn {

class TableMutex {
public:
    void lock();
    bool try_lock();
    void unlock();

    // Releases every level this thread holds and returns their number (0 when it holds none).
    int unlockAll();
    // Takes the lock again with the depth unlockAll returned.
    void relock(int depth);

    bool isHeldByThisThread() const;

private:
    QMutex mutex_;
    std::atomic<Qt::HANDLE> owner_{nullptr};
    int depth_ = 0;
};

// Lets the table lock go for the lifetime of the object, for a call out of the grid.
class TableUnlocker {
public:
    explicit TableUnlocker(TableMutex &mutex) : mutex_(mutex), depth_(mutex.unlockAll()) {}
    ~TableUnlocker() { mutex_.relock(depth_); }
    TableUnlocker(const TableUnlocker &) = delete;
    TableUnlocker &operator=(const TableUnlocker &) = delete;

private:
    TableMutex &mutex_;
    int depth_;
};

} // namespace vorlyn
