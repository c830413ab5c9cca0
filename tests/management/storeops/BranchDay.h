// A branch and its head office: the seeded shop is branch 0001 with a posted day (2003-05-19) of
// its own, a day before it and another branch's rows; the head office (branch 0009, in a folder
// "head" beside the shop's) holds an old copy of that day, the branch's day before and another
// shop's day, and lists both branches in 分店信息.
#pragma once

#include "tests/support/BackOffice.h"

#include <QList>
#include <QStringList>

#include <memory>

class QDialog;

class BranchDayTest : public testing_support::BackOfficeTest {
protected:
    BranchDayTest() : BackOfficeTest({.seeded = false}) {}

    static constexpr const char *Day = "2003-05-19";

    void SetUp() override;

    // The shop's own folder, beside its data and program folders.
    QString shopFolder() const;
    QString headMis() const { return shopFolder() + QStringLiteral("/head/Mis"); }

    // One shop-day of two bills, their lines, the income and two cost rows; amounts from `base`.
    static void addDay(const QString &mis, const char *branch, const char *date, int base);
    static QList<QStringList> rowsOf(const QString &mis, const QString &sql);
    // Every row of the four tables of a shop-day, as text, each led by its table's name.
    static QList<QStringList> dayTables(const QString &mis);
    // A back-office window of that name, shown.
    static std::unique_ptr<QDialog> openForm(const char *name);
};
