// Counts what reaches the disk for good: the syncs of each database file (one for every commit that
// wrote it) and the super-journals SQLite makes for a commit over several files. While an instance
// lives, every connection opened after it goes through it (it is SQLite's default file layer then).
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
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

    // Called before each sync, with the kind of file and its name: a test stops a process there.
    enum class Kind { Database, Journal, SuperJournal, Other };
    std::function<void(Kind kind, const QString &name)> beforeSync;

    struct State;

private:
    std::unique_ptr<State> state_;
};

// Writes a super-journal as a commit over the listed journals leaves it when it is cut off before
// any of them names it, dated `ageSeconds` ago.
void plantSuperJournal(const QString &file, const QStringList &journals, int ageSeconds);

} // namespace testing_support
