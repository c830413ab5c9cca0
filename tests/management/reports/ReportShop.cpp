/*
 * Builds the report tests' fixture shop and the steps that drive a report form. SetUp signs in,
 * sets the user and operator names that reports print as headings, requires the report control to
 * be registered, installs the templates and then calls seed. seed gives records apostrophe names
 * and adds the bills through the Bills helper kept in bills_. open, query and filledReport take a
 * form from its criteria to its modal result. queryRows and gridColumn read back what a fill left
 * in the Query database or in a grid.
 */
#include "tests/management/reports/ReportShop.h"

#include "management/records/Globals.h"
#include "management/reports/FormTable.h"
#include "management/reports/QueryForms.h"
#include "management/reports/templates/InstalledTemplates.h"
#include "platform/com/ControlHost.h"
#include "platform/db/Recordset.h"

#include <QComboBox>
#include <QTableView>
#include <QTest>

namespace testing_support {

void ReportShop::SetUp()
{
    signIn(shop_);
    // These two names come back as the first two headings of every filled report the sales tests
    // check.
    AppInfo.UserName = QStringLiteral("幸福超市");
    CurrentOperator.Name = QStringLiteral("管理员");
    // A fatal assertion ends SetUp here, so with no registered control no templates are installed,
    // no bills are seeded and the test body does not run.
    ASSERT_TRUE(reportControl_.registered());
    reports::installTemplates(shop_.backOfficeFolder() + QStringLiteral("/Report"));
    // seed is virtual, so a derived fixture can swap in its own bills after the same setup.
    seed();
}

void ReportShop::seed()
{
    // Names with an apostrophe: a branch, a goods, a supplier and a customer.
    bills_ = std::make_unique<Bills>(shop_.misPath());
    bills_->addShop(QStringLiteral("0002"), QStringLiteral("东门'店"));
    bills_->addTill(QStringLiteral("02"), QStringLiteral("收银机02"));
    // The names go in as bound parameters, so their apostrophes need no quoting in the SQL text.
    shop_.execute(QStringLiteral("update 商品信息 set 品名2 = ? where 编码 = '010004'"), {QStringLiteral("O'Neil薯片")});
    shop_.execute(QStringLiteral("update 供应商信息 set 供应商名称 = ? where 编码 = '0002'"), {QStringLiteral("清泉's饮料")});
    shop_.execute(QStringLiteral("update 客户帐卡 set 客户名称 = ?, 挂帐金额 = 119.6 where 帐号 = '000001'"),
                  {QStringLiteral("Tom's机关食堂")});
    shop_.execute(QStringLiteral("update 客户帐卡 set 挂帐金额 = 30 where 帐号 = '000002'"));

    Bills &b = *bills_;
    // Each line is code, quantity, price and cost; the summary test reads 020003's line of 2 at
    // 2.8 back as an amount of 5.6.
    b.add({.date = "2003-05-19", .time = "10:05", .lines = {{"010001", 2, 2.5, 1.8}, {"020001", 3, 1.5, 0.6}}});
    b.add({.date = "2003-05-20", .time = "09:00", .lines = {{"010001", 1, 2.5, 1.8}, {"030001", 1, 14.5, 9.8}}});
    // A return of the morning's noodles: 010001 nets to nothing on the 20th.
    b.add({.date = "2003-05-20", .time = "12:00", .till = "02", .operatorCode = "1001", .payment = "04",
           .lines = {{"010001", -1, 2.5, 1.8}, {"020003", 2, 2.8, 1.6}}});
    // The summary test shows this bill is left out unless the operator has MayPresettle.
    b.add({.date = "2003-05-20", .time = "15:30", .till = "02", .presettled = true,
           .lines = {{"020001", 4, 1.5, 0.6}, {"010002", -1, 7.8, 5.2}}});
    // Goods the goods list lacks.
    b.add({.date = "2003-05-20", .time = "16:00", .lines = {{"099999", 1, 5, 3}}});
    // The other branch: the same date, till and number as the morning's bill.
    b.add({.shop = "0002", .date = "2003-05-20", .time = "10:00", .number = "0001", .lines = {{"040001", 6, 3.5, 2.3}}});
    // Its 010004 line carries the apostrophe goods name into the summary report's first record.
    b.add({.date = "2003-05-20", .time = "11:00", .payment = "06", .category = "6", .memberUnit = "000001",
           .lines = {{"050001", 2, 9.8, 6}, {"010004", 1, 6.5, 4.1}}});
}

std::unique_ptr<QDialog> ReportShop::open(const QString &name)
{
    // An unknown name fails the test but returns null rather than aborting, so a caller that
    // dereferences the result crashes on a bad name.
    const forms::FormEntry *entry = forms::findForm(reports::formTable(), name);
    EXPECT_NE(entry, nullptr) << name.toStdString();
    if (!entry)
        return nullptr;
    // The form has no parent and is owned by the returned pointer; it is shown so that clicks
    // reach its controls.
    std::unique_ptr<QDialog> form(entry->create(nullptr));
    form->show();
    return form;
}

void ReportShop::query(QDialog &criteria, const QString &ok, std::function<void(QDialog &)> drive)
{
    // The handler is registered before the click because the result form runs modally inside it.
    // drive sees the dialog while it is open, and the dialog's own result code becomes the modal's
    // outcome.
    recorder_.onModal([drive](QDialog *result) {
        if (drive)
            drive(*result);
        return result->result();
    });
    click(&criteria, ok);
}

FilledReport ReportShop::filledReport(QDialog &printForm) { return testing_support::filledReport(printForm); }

FilledReport ReportShop::currentReport(QDialog &printForm) { return testing_support::currentReport(printForm); }

QList<QStringList> ReportShop::queryRows(const QString &sql) const
{
    // This is a separate connection to the Query database that the fills write to.
    db::Database query = db::Database::open(shop_.backOfficeFolder() + QStringLiteral("/Query"));
    QList<QStringList> rows;
    // Each field becomes text in field order, so tests compare numbers as strings.
    for (db::Recordset rs = query.openRecordset(sql); !rs.eof(); rs.moveNext()) {
        QStringList row;
        for (int i = 0; i < rs.fieldCount(); ++i)
            row << rs.value(i).toString();
        rows << row;
    }
    return rows;
}

QStringList ReportShop::gridColumn(QDialog &form, const QString &grid, int column)
{
    QStringList values;
    // When no grid of that name is found, the view check in the loop condition yields an empty
    // list.
    auto *view = control<QTableView>(&form, grid);
    for (int r = 0; view && r < view->model()->rowCount(); ++r)
        values << view->model()->index(r, column).data().toString();
    return values;
}

} // namespace testing_support
