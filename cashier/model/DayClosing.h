// The steps of a till's day closing that move data: the log and the card points to the server, the
// till's row of sites in use, the old bills, the next business date, and the backup and
// compaction of the station's files. (The bills go over through transferSettledBills.) Each step
// can be run again after a failure or a stop: each commits in one file at a time, in an order a
// rerun completes, and what goes to the server goes once under its bill's key.
#pragma once

#include "cashier/model/CardBookings.h"
#include "cashier/model/Notice.h"

#include <QString>
#include <QStringList>

#include <functional>

#include <optional>

namespace db {
class Database;
}

namespace till {

// The date of the first bill on the till that is not settled, of any date; none when all are.
std::optional<QString> firstUnsettledBillDate(db::Database &station);

// Moves the station's 操作日志 into the server's: the rows are added there under the server's note
// of them, then removed from the station, each file in its own transaction (exchange::moveLog), so
// that none is lost or doubled however the move is cut.
void moveOperationLog(db::Database &server, db::Database &station);

// Writes the till's site, name and operator into its row of the server's 网络使用状态.
void updateSiteInUse(db::Database &server);

// Books the change (of an older version) and the points waiting in the station on the server (once
// per bill however often it is run), and gives back the change booked for bills never settled of
// the dates after `oldest` (see giveBackUnsettledChange). Returns the rows refused, with their
// reasons (a card the server does not know among them): they stay in the station, and are logged;
// and the bookings of change that stay on their cards, named for the back office. The bills' change
// records of the dates it no longer keeps bills of go.
std::vector<RefusedNote> bookStationPoints(db::Database &server, db::Database &station, const QString &oldest);

// Drops the shift report's work tables that an older program may have left in the station file.
void dropShiftTables(db::Database &station);

// Deletes the bills dated `oldest` or earlier: in the station those already on the server, in Misb
// (when the till keeps one) all of them.
void deleteOldBills(db::Database &station, const QString &oldest);

// Sets the till's business date to `nextDate` in its row of 收银日期信息: 记帐日期 in the station's Mis
// `stationMis` (so that an offline start knows the till's own date) and then on the server, each
// file in a transaction of its own. Cut between the two, the server keeps the day being closed: a
// till that starts online takes that day again and its next closing moves both on; one that starts
// offline on its own date has its next closing move the server on (finishDateChange). The day
// closed (统计日期) follows when the closing is finished (see finishDayClosing).
void advanceBusinessDate(db::Database &server, const QString &stationMis, const QString &nextDate);

// The till's own dates as its last online day closing left them in the station: the business date
// to sell on and the last day whose closing finished (empty before); none before a first closing.
// A closed day other than the one before the business date means that the closing which moved
// the date on was cut off before it finished.
struct TillDates {
    QString business;
    QString closed;
};
std::optional<TillDates> ownTillDates(db::Database &station);

// The day a closing completes: the business date, unless the closing that moved the till's own date
// on to it was cut off before it finished (before the server's date moved too, or during the backup
// or compaction) and nothing has been sold on the new date since: then the day before, which a
// closing run again finishes without moving the till's date on a second time (see
// finishDateChange).
QString dayToClose(db::Database &station);

// Finishes on the server the change of date that the closing of `day` made in the till's own file:
// the server's 记帐日期 of the till moves on to the business date when it still holds `day` (the
// closing was cut between the two writes), and stays when it holds the business date already. A
// server that holds any other date is refused (General, 3000, with both dates): the closing then
// says it did not finish rather than leave the server on a day the till has closed.
void finishDateChange(db::Database &server, const QString &day);

// Copies Mis and Misb to Mis_bak and Misb_bak through the backup API (a copy replaces its file
// only once it is whole).
void backUpStation();
// Compacts Mis and Misb in place, through MisBAK and MisbBAK: a file is replaced only by a whole
// compacted copy.
// Neither reports a failure: an action that fails leaves its file as it was and the next is tried.
void compactStation();

// The online steps of the day closing of `day` (see dayToClose), against the server's Mis in
// `found`: the bills the server lacks, the log, the site's row, the card points, the work tables,
// the old bills and, when `day` is the business date, the next business date (BusinessDate set);
// DayClosed is set. `done(box, percent)` follows each step with its box of the closing window (2 to
// 11) and the progress (-1: as it was); a card the server does not know is told. When `day` is the
// day before the business date, the server's date is brought to the business date instead
// (finishDateChange). A failure goes to the caller, the steps done staying done.
void closeDayOnline(const QString &found, const QString &day, const std::function<void(int box, int percent)> &done,
                    const Tell &tell);

// The last steps of every closing, online or not: the backup, the compaction, the backup again,
// and then the station's note that the closing which moved the date on is finished (its 统计日期),
// so that a closing cut off before this point is finished by the next one without moving the date
// on again. `progress(percent)` follows each step; failures of the backup and the compaction are
// not reported (see above).
void finishDayClosing(const std::function<void(int percent)> &progress);

} // namespace till
