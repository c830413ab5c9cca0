/*
 * Reads a report back from the print form's report control through its named members: the select
 * and connection properties, the field names, every record field by field, the totals row below
 * the record range and three headings found by alias. filledReport first waits up to ten seconds
 * for the print form to say its load has ended, then hands over to currentReport.
 */
#include "tests/support/FilledReport.h"

#include "management/reports/QueryForms.h"
#include "platform/com/ControlHost.h"
#include "tests/support/FormDriver.h"

#include <QDialog>
#include <QTest>

#include <gtest/gtest.h>

namespace testing_support {

FilledReport filledReport(QDialog &printForm, const QString &operatorAlias)
{
    auto *print = qobject_cast<reports::PrintForm *>(&printForm);
    EXPECT_NE(print, nullptr) << "no print form";
    // A form of another class gives an empty report after the failed expectation, so the caller's
    // comparisons fail instead of crashing.
    if (!print)
        return {};
    EXPECT_TRUE(QTest::qWaitFor([print] { return print->reportLoaded(); }, 10000)) << "the report's load never ended";
    return currentReport(printForm, operatorAlias);
}

FilledReport currentReport(QDialog &printForm, const QString &operatorAlias)
{
    FilledReport report;
    auto *control = printForm.findChild<com::ControlHost *>(QStringLiteral("Vorlyn1"));
    EXPECT_NE(control, nullptr) << "no report control";
    if (!control)
        return report;
    report.select = control->get(QStringLiteral("DatabaseTableName")).bstr();
    report.connection = control->get(QStringLiteral("ConnectionString")).bstr();
    const int fields = control->call(QStringLiteral("GetFieldCount")).i2();
    for (int i = 0; i < fields; ++i)
        report.fields << control->call(QStringLiteral("GetFieldName"), {com::Variant(qint16(i))}).bstr();
    const int count = control->call(QStringLiteral("GetRecordCount")).i2();
    // The count is taken first, then the cursor goes to the first record and moves on once after
    // each record is read.
    control->call(QStringLiteral("MoveFirst"));
    for (int r = 0; r < count; ++r) {
        QStringList record;
        for (const QString &field : std::as_const(report.fields))
            record << control->call(QStringLiteral("GetFieldValue"), {com::Variant(field)}).bstr();
        report.records << record;
        control->call(QStringLiteral("MoveNext"));
    }
    const QString end = control->call(QStringLiteral("GetVoRecordRangeEndCell")).bstr();
    // The totals sit in the row below the record range: ChToRow turns the end cell's name into its
    // row and one is added, so an end cell on row 12 gives totals from row 13.
    const qint16 totalRow = qint16(control->call(QStringLiteral("ChToRow"), {com::Variant(end)}).i2() + 1);
    for (const QString &field : std::as_const(report.fields)) {
        const qint16 col = control->call(QStringLiteral("GetFieldCol"), {com::Variant(field)}).i2();
        const QString total = control->call(QStringLiteral("GetCell"), {com::Variant(totalRow), com::Variant(col)}).bstr();
        // Empty cells are dropped, so totals is not aligned with fields: totals under two of five
        // columns give a list of two texts.
        if (!total.isEmpty())
            report.totals << total;
    }
    // Headings come in this order: the first fixed alias, the operator's alias, then the second
    // fixed alias.
    for (const QString &alias : {QStringLiteral("单位名称"), operatorAlias, QStringLiteral("制表日期")})
        report.headings << control->call(QStringLiteral("GetAliasCell"), {com::Variant(alias)}).bstr();
    return report;
}

} // namespace testing_support
