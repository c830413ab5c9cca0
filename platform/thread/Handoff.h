// Work handed to the thread of an object: run there one after another, in the order handed over, from
// whichever thread hands it over. The work waits under a mutex of ours and the object's event loop is
// only woken, by name: ThreadSanitizer sees the hand-over, which through Qt's own event queue it does
// not (Qt synchronises that queue in code it does not see, so every value a queued function carries
// would read as a race).
#pragma once

#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

namespace threads {

class Handoff : public QObject {
    Q_OBJECT
public:
    explicit Handoff(QObject *parent = nullptr) : QObject(parent) {}
    ~Handoff() override;

    // Runs the work on this object's thread once its event loop comes to it. Work still waiting when
    // the object goes is dropped with it.
    void post(std::function<void()> work);

private:
    Q_INVOKABLE void runNext();

    std::mutex mutex_;
    std::deque<std::function<void()>> waiting_;
};

} // namespace threads
