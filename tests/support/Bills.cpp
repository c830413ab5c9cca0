/*
 * Writes bills into the main database opened by the constructor. add picks the bill's number,
 * inserts one 帐单库 row per line, then one 帐单头库 header, all inside one transaction that is committed
 * only after the header. The header's 合计 is the sum of the line amounts (quantity × price), and
 * its 实收 is that sum less the discount, the same figure taken() works out without touching the
 * database. The numbering counters live in numbers_ and belong to one builder, so two builders on
 * one file count separately.
 */
#include "tests/support/Bills.h"

#include "platform/db/Currency.h"

namespace testing_support {

Bills::Bills(const QString &misPath) : mis_(db::Database::open(misPath)) {}

double Bills::taken(const Bill &bill)
{
    double total = 0;
    for (const BillLine &line : bill.lines)
        total += line.quantity * line.price;
    return total - bill.discount;
}

QString Bills::add(const Bill &bill)
{
    QString number = bill.number;
    // operator[] starts a new shop, date and till key at 0, so its first unnumbered bill gets
    // "0001". A bill with a given number leaves the counter as it is.
    int &last = numbers_[{bill.shop, bill.date, bill.till}];
    if (number.isEmpty())
        number = QStringLiteral("%1").arg(++last, 4, 10, QLatin1Char('0'));
    // Every money and quantity value goes through Currency::fromDouble before it is bound.
    const auto money = [](double v) { return db::Currency::fromDouble(v); };
    db::Transaction transaction(mis_);
    double total = 0;
    for (const BillLine &line : bill.lines) {
        const double amount = line.quantity * line.price;
        total += amount;
        // The price is bound as both 单价 and 优惠价, and the amount as both 小计 and 优惠小计. A returned
        // line of -1 × 2 gives -2, which lowers the total. 仓库编码 is always "00".
        mis_.execute(QStringLiteral("insert into 帐单库 (分店编码,记帐日期,记帐时间,POS_ID,序号,编码,成本,单价,优惠价,数量,小计,"
                                    "优惠小计,成本小计,销售类别,操作员,库存统计,库存记帐,帐单预结,仓库编码,积分统计,记帐) "
                                    "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                     {bill.shop, bill.date, bill.time, bill.till, number, line.code, money(line.cost), money(line.price),
                      money(line.price), money(line.quantity), money(amount), money(amount),
                      money(line.cost * line.quantity), line.salesKind, bill.operatorCode, true, false, bill.presettled,
                      QStringLiteral("00"), true, line.carried});
    }
    mis_.execute(QStringLiteral("insert into 帐单头库 (分店编码,记帐日期,记帐时间,POS_ID,序号,会员单位,一卡通,优惠级别,合计,折扣,"
                                "实收,分担金额,营业外收入,结算方式,统计类别,操作员,帐单预结) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                 {bill.shop, bill.date, bill.time, bill.till, number, bill.memberUnit, false, QStringLiteral("1"), money(total),
                  money(bill.discount), money(total - bill.discount), money(bill.shared), money(0), bill.payment,
                  bill.category, bill.operatorCode, bill.presettled});
    transaction.commit();
    return number;
}

void Bills::addTill(const QString &code, const QString &name)
{
    // 站点信息 is fixed, and 启用 and 收银 are written as SQL literals rather than bound.
    mis_.execute(QStringLiteral("insert into 网络站点 (编码,站点名称,站点信息,启用,收银) values (?,?,?,True,True)"),
                 {code, name, QStringLiteral("前台收银")});
}

void Bills::addShop(const QString &code, const QString &name)
{
    mis_.execute(QStringLiteral("insert into 分店信息 (编码,分店名称) values (?,?)"), {code, name});
}

} // namespace testing_support
