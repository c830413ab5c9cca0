// The report disk: one shop-day of a branch (its bills and daily statistics) in a database file of
// its own, built at the branch and read at the head office, where it replaces that shop-day. Batch
// work over files: it reports what happened and opens no window.
#pragma once

#include <QString>

#include <functional>
#include <stdexcept>

namespace storeops {

// "Mis" + the date + "sb": the disk's file name for a data date "yyyy-mm-dd".
QString reportDiskName(const QString &date);

enum class DiskBuild {
    Built,
    DayIncomplete, // the date lacks bills or posted statistics: nothing was written
};

// Builds the disk of the branch's day from the server's Mis at `diskPath`. The day is tested first;
// the disk is written beside its final name and takes it only when complete, so an older disk of
// the same name stays until a new one replaces it whole. File failures come as db::Error under the
// numbers of db::fileError (53, 61, 68, 70, 71).
DiskBuild buildReportDisk(const QString &serverMis, const QString &branch, const QString &date, const QString &diskPath);

// A file that is no report disk of this system (a table missing or of another layout, a trigger
// or a view on its tables, a branch code that is not 4 characters, a data date that is no date),
// or the disk of a branch the head office does not keep (its own code, or one missing from
// 分店信息): nothing was read from it. A disk is read as data only: nothing of its schema runs.
class BadReportDisk : public std::runtime_error {
public:
    explicit BadReportDisk(const QString &reason);
    QString reason() const { return reason_; }

private:
    QString reason_;
};

struct ShopDay {
    QString branch; // FDBM of the disk
    QString date;   // XTDATE of the disk, "yyyy-mm-dd"
};

// Replaces the disk's shop-day in the server's four tables by the disk's rows of that shop-day, in
// one transaction; every line read is marked 记帐. `afterTable` (a test's hook) is called after each
// table is replaced, inside the transaction.
ShopDay readReportDisk(const QString &serverMis, const QString &diskPath,
                       const std::function<void(const QString &table)> &afterTable = {});

} // namespace storeops
