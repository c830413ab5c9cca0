/*
 * Test helpers for the stock form fixture. They open a form from the back office's form table,
 * write a bill's lines and header straight into the main database, read back a row or a stock
 * level, and drive a form's boxes and keys the way a user would.
 */
#include "tests/management/stock/BillForms.h"

#include "management/Forms.h"
#include "platform/db/Recordset.h"

namespace testing_support {

std::unique_ptr<QDialog> StockFormTest::open(const QString &name)
{
    // When the name is missing, the failure is recorded but the test goes on, and it gets a null
    // form.
    const forms::FormEntry *entry = forms::findForm(lumoraForms(), name);
    EXPECT_NE(entry, nullptr) << name.toStdString();
    std::unique_ptr<QDialog> form(entry ? entry->create(nullptr) : nullptr);
    if (form)
        form->show();
    return form;
}

// Each line is priced at 2, so its amount is 2 × quantity, and the header's 合计 is the sum of those
// amounts. For example, lines of 2 and 3.5 give amounts of 4 and 7 and a total of 11. Category and
// warehouse codes are fixed for each kind.
void StockFormTest::addBill(stock::BillKind kind, const QString &date, std::int64_t number, bool posted,
                            const std::vector<std::pair<QString, double>> &lines)
{
    // 记帐 holds "1001" on a posted bill and stays empty on an unposted one, both on every line and
    // on the header.
    const QString mark = posted ? QStringLiteral("1001") : QString();
    db::Database db = shop_.mis();
    db::Currency total;
    for (const auto &[code, quantity] : lines) {
        // The amount is computed in Currency so that the header's total adds exactly the amounts
        // written on the lines.
        const db::Currency amount = db::Currency(2) * quantity;
        total += amount;
        switch (kind) {
        case stock::BillKind::StockIn:
            db.execute(QStringLiteral("insert into 入库单明细 (记帐日期,记帐单号,记帐单位,编码,单价,数量,小计,备注,记帐,收发类别,采购员,仓库) "
                                      "values (?,?,'0001',?,2,?,?,'',?,'01','张三','00')"),
                       {date, db::Value(number), code, quantity, amount, mark});
            break;
        case stock::BillKind::StockOut:
            db.execute(QStringLiteral("insert into 出库单明细 (记帐日期,记帐单号,记帐单位,编码,单价,数量,小计,备注,记帐,收发类别,仓库) "
                                      "values (?,?,'',?,2,?,?,'',?,'11','00')"),
                       {date, db::Value(number), code, quantity, amount, mark});
            break;
        case stock::BillKind::Transfer:
            db.execute(QStringLiteral("insert into 调拨单明细 (记帐日期,记帐单号,编码,单价,数量,小计,备注,记帐,收发类别,调出仓库,调入仓库) "
                                      "values (?,?,?,2,?,?,'',?,'21','01','02')"),
                       {date, db::Value(number), code, quantity, amount, mark});
            break;
        }
    }
    // The header is written after the lines because its total is only known once every line has
    // been added up.
    switch (kind) {
    case stock::BillKind::StockIn:
        db.execute(QStringLiteral("insert into 入库单表头 (记帐日期,记帐单号,记帐单位,采购员,验收人,制单,记帐,收发类别,仓库,合计) "
                                  "values (?,?,'0001','张三','李四','1001',?,'01','00',?)"),
                   {date, db::Value(number), mark, total});
        break;
    case stock::BillKind::StockOut:
        db.execute(QStringLiteral("insert into 出库单表头 (记帐日期,记帐单号,记帐单位,经办人,制单,记帐,收发类别,仓库,合计) "
                                  "values (?,?,'','王五','1001',?,'11','00',?)"),
                   {date, db::Value(number), mark, total});
        break;
    case stock::BillKind::Transfer:
        db.execute(QStringLiteral("insert into 调拨单表头 (记帐日期,记帐单号,经办人,制单,记帐,收发类别,调出仓库,调入仓库,合计) "
                                  "values (?,?,'王五','1001',?,'21','01','02',?)"),
                   {date, db::Value(number), mark, total});
        break;
    }
}

QString StockFormTest::row(const QString &sql, const db::Params &params) const
{
    db::Database db = shop_.mis();
    db::Recordset rs = db.openRecordset(sql, params);
    QStringList values;
    // The eof check is part of the loop condition, so a query that returns no row yields an empty
    // string rather than failing.
    for (int i = 0; !rs.eof() && i < rs.fieldCount(); ++i)
        values << rs.value(i).toString();
    return values.join(QLatin1Char('|'));
}

QString StockFormTest::stock(const QString &code, const QString &warehouse) const
{
    db::Database db = shop_.mis();
    const db::Value v =
        db.scalar(QStringLiteral("select 库存量 from 库存信息 where 编码 = ? and 仓库 = ?"), {code, warehouse});
    // "none" tells a missing stock row apart from a row whose stock is zero.
    return v.isNull() ? QStringLiteral("none") : v.toString();
}

void StockFormTest::enter(QDialog &form)
{
    QWidget *box = form.focusWidget();
    // Inside a void helper, this assertion returns early when nothing has the focus, so no key is
    // sent.
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_Return);
}

void StockFormTest::lookUp(QDialog &form, const QString &typed)
{
    type(&form, QStringLiteral("txtBm"), typed);
    QTest::keyClick(control<QLineEdit>(&form, QStringLiteral("txtBm")), Qt::Key_Return);
}

void StockFormTest::saveLine(QDialog &form, const QString &code, const QString &quantity, const QString &amountOrPrice)
{
    lookUp(form, code);
    type(&form, QStringLiteral("txtSl"), quantity);
    // Only the stock-in form has an amount box, txtXj. The other bill forms take a price in txtDj
    // instead, and the last argument goes into whichever box the form has.
    const bool stockIn = form.findChild<QLineEdit *>(QStringLiteral("txtXj")) != nullptr;
    type(&form, stockIn ? QStringLiteral("txtXj") : QStringLiteral("txtDj"), amountOrPrice);
    // The line is saved only after the code has been looked up and both boxes have been filled.
    click(&form, QStringLiteral("cmdSplr"));
}

} // namespace testing_support
