// The sales and partner queries on a shop of two branches and two tills (the seed of other report
// tests may differ): bills of two days with a
// sale and a return that net to nothing, a pre-settled bill, a sale of goods the goods list lacks,
// bills of both branches under the same date, till and number, a bill charged to a customer, and
// names with an apostrophe. The report control is registered for the test and the templates lie in
// the back office's Report folder.
#pragma once

#include "tests/support/BackOffice.h"
#include "tests/support/Bills.h"
#include "tests/support/FilledReport.h"
#include "tests/support/RegisteredControl.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace com {
class ControlHost;
}

namespace testing_support {

class ReportShop : public BackOfficeTest {
protected:
    // Registers the control, installs the templates and seeds the shop (seed()).
    void SetUp() override;
    // The bills of the sales and partner queries, described above.
    virtual void seed();

    // The form of that name from the reports' form table, shown.
    std::unique_ptr<QDialog> open(const QString &name);
    // Clicks the criteria form's OK button; the result form that runs modally goes to `drive`
    // (when given), which returns its result code.
    void query(QDialog &criteria, const QString &ok, std::function<void(QDialog &)> drive = {});
    // Waits for the report control of a print form to finish its load and reads the report back
    // through the control's members.
    static FilledReport filledReport(QDialog &printForm);
    // The report as the print form's control holds it now (a form that fills the records itself).
    static FilledReport currentReport(QDialog &printForm);
    // The rows of a SELECT on the program folder's Query, each field as text.
    QList<QStringList> queryRows(const QString &sql) const;

    // The values of a column of a grid (a QTableView), row by row, as its model holds them.
    static QStringList gridColumn(QDialog &form, const QString &grid, int column);

    RegisteredReportControl reportControl_;
    std::unique_ptr<Bills> bills_;
};

} // namespace testing_support
