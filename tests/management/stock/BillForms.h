// The stock forms on the demo shop: the bills of the business date's month laid out as the forms
// store them, a form opened as its menu item opens it, and the keys a storeman presses.
#pragma once

#include "tests/support/BackOffice.h"

#include "management/records/Globals.h"
#include "management/stock/StockBillRecords.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace testing_support {

class StockFormTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        AppInfo.GoodsCodeLength = 6; // the demo shop's goods codes
    }

    // The form of that name from the back office's form table, shown.
    std::unique_ptr<QDialog> open(const QString &name);

    // A stored bill of the kind with its lines (goods code and quantity each, at price 2), posted
    // by "1001" when `posted`.
    void addBill(stock::BillKind kind, const QString &date, std::int64_t number, bool posted,
                 const std::vector<std::pair<QString, double>> &lines);

    QString scalar(const QString &sql, const db::Params &params = {}) const { return shop_.scalar(sql, params); }
    // The values of the query's first row joined by "|", as the database layer gives them.
    QString row(const QString &sql, const db::Params &params = {}) const;
    // 库存量 of the stock row, or "none" when there is no row.
    QString stock(const QString &code, const QString &warehouse) const;

    static QString text(QDialog &form, const QString &box) { return control<QLineEdit>(&form, box)->text(); }
    static QString label(QDialog &form, const QString &name) { return control<QLabel>(&form, name)->text(); }
    static QString focused(QDialog &form) { return form.focusWidget() ? form.focusWidget()->objectName() : QString(); }
    // Presses Enter in the control that has the focus.
    static void enter(QDialog &form);
    // Types into the code box and presses Enter there: the goods look-up.
    static void lookUp(QDialog &form, const QString &typed);
    // The code looked up, the quantity and the amount (stock-in) or price typed, then 保存(&S).
    static void saveLine(QDialog &form, const QString &code, const QString &quantity, const QString &amountOrPrice);
};

} // namespace testing_support
