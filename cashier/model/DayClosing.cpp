#include "cashier/model/DayClosing.h"

#include "cashier/model/BillTransfer.h"
#include "cashier/model/CardBookings.h"
#include "cashier/model/TillDatabase.h"
#include "cashier/model/TillOperator.h"
#include "cashier/model/TillSettings.h"
#include "cashier/model/TillSite.h"
#include "platform/db/Database.h"
#include "platform/db/Files.h"
#include "platform/db/Recordset.h"
#include "shared/schema/Exchange.h"
#include "shared/schema/Schema.h"

#include <QDate>
#include <QFileInfo>

#include <algorithm>

namespace till {
namespace {

QString stationFile(const char *name) { return programFolder() + QLatin1Char('/') + QString::fromLatin1(name); }

// The bills of `oldest` and before in `file` (of them those `which` picks), in one transaction, and
// with them what they put onto cards when `withChange`.
void deleteBills(db::Database &file, const QString &which, const QString &oldest, bool withChange = false)
{
    db::Transaction t(file);
    QStringList tables = {QStringLiteral("帐单库"), QStringLiteral("帐单头库")};
    if (withChange && file.tableExists(QStringLiteral("帐单找零转储")))
        tables << QStringLiteral("帐单找零转储");
    for (const QString &table : tables)
        file.execute(QStringLiteral("delete from %1 where 记帐日期 <= ?%2").arg(table, which), {oldest});
    t.commit();
}

// Each action of the backup and the compaction stands alone: one that fails (a file held by another
// program, a full disk) leaves its file as it was and must not keep the next from its file, nor undo
// the closed day.
template <class Action>
void attempt(Action action)
{
    try {
        action();
    } catch (const std::exception &) {
    }
}

} // namespace

std::optional<QString> firstUnsettledBillDate(db::Database &station)
{
    db::Recordset rs = station.openRecordset(QStringLiteral("select 记帐日期,结算方式 from 帐单头库 where 结帐 = False"));
    if (rs.eof())
        return std::nullopt;
    return rs.value(QStringLiteral("记帐日期")).toString();
}

void moveOperationLog(db::Database &server, db::Database &station)
{
    exchange::moveLog(server, station, TillSite.Code);
}

void updateSiteInUse(db::Database &server)
{
    server.execute(QStringLiteral("update 网络使用状态 set 编码=?,站点名称=?,操作员=?,操作员姓名=?,站点信息=? where 编码=?"),
                   {TillSite.Code, TillSite.Name, TillOperator.Code, TillOperator.Name, TillSite.Info, TillSite.Code});
}

std::vector<RefusedNote> bookStationPoints(db::Database &server, db::Database &station, const QString &oldest)
{
    std::vector<RefusedNote> refused = bookWaiting(server, station, Waiting::Change).refused;
    for (std::vector<RefusedNote> more : {bookWaiting(server, station, Waiting::Points).refused,
                                          giveBackUnsettledChange(server, station, oldest)})
        refused.insert(refused.end(), more.begin(), more.end());
    logRefusedNotes(station, refused);
    forgetOldBillChange(station, oldest);
    return refused;
}

void dropShiftTables(db::Database &station)
{
    for (const db::TableDef &table : schema::shiftReportTables())
        if (station.tableExists(table.name))
            station.execute(QStringLiteral("drop table ") + table.name);
}

void deleteOldBills(db::Database &station, const QString &oldest)
{
    deleteBills(station, QStringLiteral(" and 结转 = True"), oldest);
    if (!QFileInfo::exists(stationFile("Misb")))
        return; // a till that keeps no second copy
    // Misb's copies of what its bills put onto cards go with them; the station's own go once no
    // bill of theirs is left (forgetOldBillChange).
    db::Database misb = db::Database::open(stationFile("Misb"));
    deleteBills(misb, QString(), oldest, true);
}

void advanceBusinessDate(db::Database &server, const QString &stationMis, const QString &nextDate)
{
    // Each file in a transaction of its own (no commit spans the server's file and the till's, whose
    // paths other PCs do not share), the till's first: a closing cut between the two leaves the
    // server on the day being closed: a till that starts online starts on that day again, and its
    // next closing, which closes the server's date whatever the till's own row says (dayToClose),
    // moves both on; one that starts offline on its own date has its next closing finish the
    // server's move (finishDateChange).
    if (!isStationFolder(server.folder())) {
        // The station's own row; the day it closed stays as it was until the closing is finished.
        db::Database station = db::Database::open(stationMis);
        db::Transaction t(station);
        if (station.execute(QStringLiteral("update 收银日期信息 set 站点名称=?,站点信息=?,记帐日期=? where 编码=?"),
                            {TillSite.Name, TillSite.Info, nextDate, TillSite.Code}) == 0)
            station.execute(QStringLiteral("insert into 收银日期信息 (编码,站点名称,站点信息,记帐日期,统计日期) values (?,?,?,?,'')"),
                            {TillSite.Code, TillSite.Name, TillSite.Info, nextDate});
        t.commit();
    }
    // One statement, a transaction of the server's file alone: the till's file, which earlier steps
    // read through this connection, is neither written nor locked by it.
    server.execute(QStringLiteral("update 收银日期信息 set 记帐日期=? where 编码=?"), {nextDate, TillSite.Code});
}

void finishDateChange(db::Database &server, const QString &day)
{
    // The till's own file says the closing of `day` moved its date on to the business date. Cut
    // between the till's write and the server's, the server still holds `day`: without this write
    // the till would start on that day again and sell on a day it closed.
    const QString held =
        businessDateOf(server.scalar(QStringLiteral("select 记帐日期 from 收银日期信息 where 编码=?"), {TillSite.Code}).toString());
    if (held == TillSettings.BusinessDate)
        return;
    if (held != day)
        throw db::Error(db::jet::General, QStringLiteral("服务器上本机[%1]的记帐日期是【%2】，不是【%3】或【%4】，当前日期未能更新，"
                                                         "请核对后再进行下班操作。")
                                              .arg(TillSite.Code, held, day, TillSettings.BusinessDate));
    server.execute(QStringLiteral("update 收银日期信息 set 记帐日期=? where 编码=?"), {TillSettings.BusinessDate, TillSite.Code});
}

namespace {

// The business date moved by days; a date that is no date stops the closing before it writes one.
QString dayAfter(const QString &date, int days)
{
    const QDate d = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        throw db::Error(db::jet::TypeMismatch, QStringLiteral("The business date '%1' is no date.").arg(date));
    return d.addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
}

// The day whose closing moved the till's date on to its own business date, when that closing is
// unfinished.
std::optional<QString> unfinishedClosing(const std::optional<TillDates> &own)
{
    if (!own)
        return std::nullopt;
    const QString day = dayAfter(own->business, -1);
    if (own->closed == day)
        return std::nullopt;
    return day;
}

} // namespace

std::optional<TillDates> ownTillDates(db::Database &station)
{
    db::Recordset row = station.openRecordset(QStringLiteral("select 记帐日期,统计日期 from 收银日期信息 where 编码=?"),
                                              {TillSite.Code});
    if (row.eof())
        return std::nullopt;
    return TillDates{row.value(QStringLiteral("记帐日期")).toString(), row.value(QStringLiteral("统计日期")).toString()};
}

QString dayToClose(db::Database &station)
{
    const std::optional<TillDates> own = ownTillDates(station);
    const std::optional<QString> unfinished = own && own->business == TillSettings.BusinessDate ? unfinishedClosing(own) : std::nullopt;
    if (unfinished && station.scalar(QStringLiteral("select count(*) from 帐单头库 where 记帐日期=?"), {TillSettings.BusinessDate})
                              .toInt() == 0)
        return *unfinished;
    return TillSettings.BusinessDate;
}

void backUpStation()
{
    attempt([] { db::copyDatabase(stationFile("Mis"), stationFile("Mis_bak")); });
    attempt([] { db::copyDatabase(stationFile("Misb"), stationFile("Misb_bak")); });
}

void compactStation()
{
    attempt([] { db::compactInPlace(stationFile("Mis"), QStringLiteral("MisBAK")); });
    attempt([] { db::compactInPlace(stationFile("Misb"), QStringLiteral("MisbBAK")); });
}

namespace {

// The rows the closing did not book: a points card the server does not know as the closing has
// always said it, card by card; every other row, with its reason, in one message; the change that
// stays on cards in another.
void tellRefusedNotes(const std::vector<RefusedNote> &refused, const Tell &tell)
{
    QStringList unknown;
    for (const RefusedNote &r : refused)
        if (r.unknownCard && r.table == QStringLiteral("一卡通积分信息") && !unknown.contains(r.card))
            unknown << r.card;
    std::sort(unknown.begin(), unknown.end());
    for (const QString &card : unknown)
        tell({QStringLiteral("无卡号为[") + card + QStringLiteral("']的积分信息！\r\n\r\n该信息不能记帐！"), QStringLiteral("【下班操作】")});
    for (const Notice &n : refusedNotices(refused, QStringLiteral("【下班操作】"), true))
        tell(n);
}

// What the copy of the bills could not do, as the failure the closing stops with.
void requireAllSent(const TransferReport &sent)
{
    if (sent.failure)
        throw *sent.failure;
    if (sent.serverBusy)
        throw db::Error(db::jet::RecordLocked, QStringLiteral("服务器的数据库已被其他用户锁定。"));
    if (sent.refusal)
        throw *sent.refusal;
}

} // namespace

void closeDayOnline(const QString &found, const QString &day, const std::function<void(int box, int percent)> &done,
                    const Tell &tell)
{
    const QString oldest = dayAfter(day, -7);
    const QString next = dayAfter(day, 1);
    db::Database server = openServer(found);
    done(2, 15);
    // A till whose data path is its own folder is its own server: nothing to copy or move.
    const bool ownFile = isStationFolder(found);
    db::Database station = openStation();

    if (!ownFile)
        requireAllSent(transferSettledBills(found));
    done(3, -1);
    done(4, 50);

    if (!ownFile)
        moveOperationLog(server, station);
    done(5, 60);

    updateSiteInUse(server);
    done(6, 65);

    if (!ownFile)
        tellRefusedNotes(bookStationPoints(server, station, oldest), tell);
    done(7, 75);

    dropShiftTables(station);
    done(8, 78);

    deleteOldBills(station, oldest);
    const QString stationMis = station.path();
    station.close();
    done(9, 81);

    // A closing that finishes a day whose closing moved the date on leaves the till's date as it
    // is; the server's follows it unless it did already.
    if (day == TillSettings.BusinessDate) {
        advanceBusinessDate(server, stationMis, next);
        TillSettings.BusinessDate = next;
    } else {
        finishDateChange(server, day);
    }
    // The day is closed from here on, whatever fails later: a second closing would skip a day.
    TillSettings.DayClosed = true;
    done(10, -1);

    server.close();
    done(11, 84);
}

void finishDayClosing(const std::function<void(int percent)> &progress)
{
    backUpStation();
    progress(89);
    compactStation();
    progress(95);
    backUpStation();
    // Only now is the closing that moved the date on finished: one cut off before this point is
    // finished by the next, which then moves no date.
    attempt([] {
        db::Database station = openStation();
        const std::optional<QString> unfinished = unfinishedClosing(ownTillDates(station));
        if (unfinished)
            station.execute(QStringLiteral("update 收银日期信息 set 统计日期=? where 编码=?"), {*unfinished, TillSite.Code});
    });
    progress(100);
}

} // namespace till
