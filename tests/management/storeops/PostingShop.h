// A shop at the end of a Sunday, 2003-12-28, ready for its daily posting: its tills have ended the
// day, and the day's bills cover every payment kind (cash only pre-settled), two branches, three
// warehouses of which one lacks a stock row, a pack of six, goods without stock keeping, a category
// sold on pre-settled bills only, member-unit bills with and without an account, and rows that the
// posting must leave alone (an earlier day, lines already posted).
#pragma once

#include "management/storeops/batch/DailyPosting.h"
#include "tests/support/BackOffice.h"

#include <QStringList>

class PostingShop : public testing_support::BackOfficeTest {
protected:
    PostingShop() : BackOfficeTest({.seeded = false}) {}

    static constexpr const char *Day = "2003-12-28";
    static constexpr const char *NextDay = "2003-12-29";

    void SetUp() override;

    // The run the back office starts on this shop: its branch, folders, and log rows through WriteLog.
    storeops::PostingRun run() const;
    // Every row of every table of the main database, each as one text ("table|field|field..."),
    // sorted; the log without its clock times, which differ from run to run.
    QStringList snapshot() const;
    // The rows only `expected` has ("-row") and only `actual` has ("+row"): empty when they agree.
    static QStringList differences(const QStringList &expected, const QStringList &actual);
    // Sets every till's business date.
    void setTillDates(const QString &date) const;
    // A bill of the shop with one line of a goods; texts and amounts as given.
    struct Bill {
        const char *branch, *date, *pos, *number, *kind;
        double paid, shared = 0, discount = 0;
        bool presettled = false;
        const char *unit = "";
        bool card = false;
    };
    void addBill(const Bill &bill) const;
    struct Line {
        const char *branch, *date, *pos, *number, *goods, *warehouse;
        double quantity, cost;
        bool keepsStock = true, presettled = false, posted = false;
    };
    void addLine(const Line &line) const;
    // A file in the folder, of a few bytes, as an old backup copy stands there.
    static void touch(const QString &path);
};
