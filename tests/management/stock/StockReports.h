// The stock and goods queries on the demo shop as a storeman runs them: the report control
// registered for the test and the templates in the back office's Report folder, a criteria form
// opened as its menu item opens it, its OK pressed and the print form that runs modally driven, and
// what the fills leave in Query.
#pragma once

#include "tests/management/stock/BillForms.h"
#include "tests/support/FilledReport.h"
#include "tests/support/RegisteredControl.h"


#include <functional>

namespace testing_support {

class StockReportTest : public StockFormTest {
protected:
    void SetUp() override;

    // Clicks the criteria form's OK button; the result form that runs modally goes to `drive`
    // (when given).
    void query(QDialog &criteria, const QString &ok, std::function<void(QDialog &)> drive = {});
    // The report the print form filled, read back once its load has ended; no box was shown.
    FilledReport run(QDialog &criteria, const QString &ok);
    // The rows of a SELECT on the back office's Query, each field as text joined by "|".
    QStringList queryRows(const QString &sql) const;
    // The rows of a SELECT on the main database, each field as text joined by "|".
    QStringList misRows(const QString &sql) const;
    // Picks the supplier of that code in the form's supplier picker.
    static void pickSupplier(QDialog &form, const QString &code);
    // The records of a report, their fields joined by "|".
    static QStringList records(const FilledReport &report);

private:
    RegisteredReportControl reportControl_;
};

} // namespace testing_support
