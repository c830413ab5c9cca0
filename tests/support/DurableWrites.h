// Counts what reaches the disk for good: the syncs of each database file (one for every commit that
// wrote it) and the super-journals SQLite makes for a commit over several files. While an instance
// lives, every connection opened after it goes through it (it is SQLite's default file layer then).
#pragma once

#include <QString>

#include <memory>

namespace testing_support {

class DurableWrites {
public:
    DurableWrites();
    ~DurableWrites();
    DurableWrites(const DurableWrites &) = delete;
    DurableWrites &operator=(const DurableWrites &) = delete;

    // The syncs of the database file at `path` (resolved through links) since the start or the
    // last reset: one per commit that changed it.
    int syncs(const QString &path) const;
    // The super-journals created since then.
    int superJournals() const;
    void reset();

    struct State;

private:
    std::unique_ptr<State> state_;
};

} // namespace testing_support
