// The shift statistics of a business date and the three slips a cashier hands over with: the
// takings per payment method (交班审核), the income per currency kind and goods category with the
// discounts, other income and gifts (收入日报), both with the change the bills put onto cards, which
// the drawer holds beside the takings, and the blank cash hand-in form (缴款报告).
#pragma once

#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>

namespace db {
class Database;
}

namespace till {

// Whether the file holds a bill of the date that is not settled yet (its 结算方式 still empty).
bool hasUnsettledBill(db::Database &mis, const QString &date);

// How far a run has come: the progress bar's value, and the progress box that a finished stage
// ticks (-1 when none).
using ShiftProgress = std::function<void(int percent, int box)>;

// Computes the takings of the date, of one operator when `operatorCode` is not empty, from the
// bills in the file the connection has open, into the seven work tables of the shift report. The
// tables are the connection's own (temporary): two tills computing at once in the server's file
// each keep theirs, and they vanish when the window closes its connection. Every run starts from
// empty tables. A failure leaves the tables built so far.
void buildShiftStatistics(db::Database &mis, const QString &date, const QString &operatorCode,
                          const ShiftProgress &progress = {});

// The printed lines of the slips, 32 columns wide whatever the paper, from the tables of the last
// run on the connection. Empty when that run left nothing to print (or there was none).
QStringList shiftAuditSlip(db::Database &mis, const QString &date, const QTime &printedAt);
QStringList incomeSlip(db::Database &mis, const QString &date, const QTime &printedAt);
// The hand-in form, filled in by hand.
QStringList cashHandInSlip();

} // namespace till
