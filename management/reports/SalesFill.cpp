/*
 * Runs each sales fill as a fixed order of statements on Query, each reading the main database
 * through the in clause that misIn builds.
 */
#include "management/reports/SalesFill.h"

#include "management/records/Globals.h"
#include "management/records/MainDatabase.h"
#include "management/reports/ReportHandOver.h"

namespace reports {

db::Database openQuery() { return db::Database::open(AppInfo.ProgramFolder + QStringLiteral("/Query")); }

// The path goes through sqlLiteral, so it stands in the statement as a quoted literal.
QString misIn() { return QStringLiteral("in ") + sqlLiteral(db::Value(misPath())); }

void fillSales(db::Database &query, SalesFill kind, const Condition &bill, const Condition &goods, const GoodsCopy &copy)
{
    const bool detail = kind == SalesFill::Detail;
    const QString table = detail ? QStringLiteral("销售明细查询") : QStringLiteral("销售汇总查询");
    db::Transaction transaction(query);
    query.execute(QStringLiteral("delete * from ") + table);
    // The goods are copied before the bill lines, because the lines statement keeps only codes
    // found in 商品信息.
    query.execute(QStringLiteral("delete * from 商品信息"));
    query.execute(QStringLiteral("insert into 商品信息 (%1) select %2 from 商品信息 %3 %4")
                      .arg(copy.columns, copy.source, misIn(), goods.text()),
                  goods.params());

    // The lines of the copied goods only: a sale of goods missing from the goods list, or kept
    // out by the goods condition, is not reported.
    const QString ofCopiedGoods = QStringLiteral(" and 编码 in (select 编码 from 商品信息)");
    QString lines;
    switch (kind) {
    case SalesFill::Detail:
        lines = QStringLiteral("insert into 销售明细查询 (序号,编码,单价,成本,数量,金额,成本小计) "
                               "select 序号,编码,单价,成本,数量,小计,成本小计 from 帐单库 %1 %2%3");
        break;
    case SalesFill::Summary:
        lines = QStringLiteral("insert into 销售汇总查询 (编码,数量小计,金额小计) "
                               "select 编码,sum(数量) as 数量小计,sum(小计) as 合计 from 帐单库 %1 %2%3 group by 编码");
        break;
    case SalesFill::Comprehensive:
        lines = QStringLiteral("insert into 销售汇总查询 (编码,数量小计,金额小计,成本小计) "
                               "select 编码,sum(数量) as 数量小计,sum(小计) as 金额小计,sum(成本小计) as 成本 "
                               "from 帐单库 %1 %2%3 group by 编码");
        break;
    }
    // %1 names the main database, %2 is the bill condition's text, and %3 follows it with "and",
    // so the condition's text must already open the where clause.
    query.execute(lines.arg(misIn(), bill.text(), ofCopiedGoods), bill.params());

    if (detail) {
        query.execute(QStringLiteral("delete * from 销售明细查询 where 数量 = 0"));
    } else {
        query.execute(QStringLiteral("delete * from 销售汇总查询 where 数量小计 = 0"));
    }
    if (kind == SalesFill::Comprehensive) {
        // Profit is set before the margin, because the margin statement reads it.
        query.execute(QStringLiteral("update 销售汇总查询 set 销售毛利 = 金额小计 - 成本小计"));
        // The margin is a percentage of the amount; a zero amount divides by 1 instead. Amount 200
        // and cost 150 give profit 50 and margin 25.
        query.execute(QStringLiteral("update 销售汇总查询 set 销售毛利率 = 销售毛利 * 100/iif(金额小计=0,1,金额小计)"));
    }
    transaction.commit();
}

} // namespace reports
