/*
 * Holds the shared steps of the stock report tests, built on the bill-form fixture. SetUp sets the
 * shop and operator names that the report headings print, checks that the report control was
 * registered, and installs the report templates. `query` arms the recorder's modal hook and then
 * clicks, because the result form runs modally inside that click. `run` goes through `query` and
 * captures the filled report from the print form. `queryRows` and `misRows` read the Query and
 * main databases through one row reader, so tests can check what a fill left behind.
 */
#include "tests/management/stock/StockReports.h"

#include "management/records/Globals.h"
#include "management/reports/templates/InstalledTemplates.h"
#include "platform/db/Recordset.h"

#include <QComboBox>
#include <QTableView>

namespace testing_support {

namespace {

// Each call opens the database file again. An empty result gives an empty list, and each field is
// turned into text before joining.
QStringList rowsOf(const QString &file, const QString &sql)
{
    db::Database db = db::Database::open(file);
    QStringList rows;
    for (db::Recordset rs = db.openRecordset(sql); !rs.eof(); rs.moveNext()) {
        QStringList row;
        for (int i = 0; i < rs.fieldCount(); ++i)
            row << rs.value(i).toString();
        rows << row.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

void StockReportTest::SetUp()
{
    StockFormTest::SetUp();
    AppInfo.UserName = QStringLiteral("幸福超市");
    CurrentOperator.Name = QStringLiteral("管理员");
    ASSERT_TRUE(reportControl_.registered());
    reports::installTemplates(shop_.backOfficeFolder() + QStringLiteral("/Report"));
}

void StockReportTest::query(QDialog &criteria, const QString &ok, std::function<void(QDialog &)> drive)
{
    // The hook must be in place before the click because the result form runs modally within it.
    // The form's own result is returned as the modal result.
    recorder_.onModal([drive](QDialog *result) {
        if (drive)
            drive(*result);
        return result->result();
    });
    // If the click opens no modal form, `drive` never runs.
    click(&criteria, ok);
}

FilledReport StockReportTest::run(QDialog &criteria, const QString &ok)
{
    FilledReport report;
    // The report is captured by reference while the print form is open; if no print form opens,
    // the default report is returned.
    query(criteria, ok, [&](QDialog &print) { report = filledReport(print); });
    // A check that fails on the criteria form would show a box, which this expectation catches.
    EXPECT_EQ(recorder_.messageTexts(), QStringList());
    return report;
}

QStringList StockReportTest::queryRows(const QString &sql) const
{
    // Query is a database file in the back office folder, and the summary report fills its tables.
    return rowsOf(shop_.backOfficeFolder() + QStringLiteral("/Query"), sql);
}

QStringList StockReportTest::misRows(const QString &sql) const { return rowsOf(shop_.misPath(), sql); }


void StockReportTest::pickSupplier(QDialog &form, const QString &code)
{
    click(&form, QStringLiteral("cmdGys"));
    auto *grid = control<QTableView>(&form, QStringLiteral("grdGys"));
    ASSERT_NE(grid, nullptr);
    // The supplier grid is searched by its first column, and `cmdCx(1)` confirms the chosen row.
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (grid->model()->index(r, 0).data().toString() == code) {
            pickRow(&form, QStringLiteral("grdGys"), r);
            click(&form, QStringLiteral("cmdCx(1)"));
            return;
        }
    // An unknown code records a failure without stopping the test.
    ADD_FAILURE() << "no supplier " << code.toStdString();
}

QStringList StockReportTest::records(const FilledReport &report)
{
    QStringList rows;
    for (const QStringList &record : report.records)
        rows << record.join(QLatin1Char('|'));
    return rows;
}

} // namespace testing_support
