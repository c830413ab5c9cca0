#include "management/stock/StockFills.h"

#include "management/reports/SalesFill.h"

namespace stock {

using reports::misIn;

void fillMovement(db::Database &query, Movement movement, const Condition &lines, const Condition &goods,
                  bool onlyCopiedGoods)
{
    QString columns;
    QString table;
    switch (movement) {
    case Movement::StockIn:
        columns = QStringLiteral("记帐日期,记帐单号,记帐单位,编码,单价,数量,小计,采购员,备注");
        table = QStringLiteral("入库单明细");
        break;
    case Movement::StockOut:
        columns = QStringLiteral("记帐日期,记帐单号,记帐单位,编码,单价,数量,小计,备注");
        table = QStringLiteral("出库单明细");
        break;
    case Movement::Transfer:
        columns = QStringLiteral("记帐日期,记帐单号,编码,单价,数量,小计,备注");
        table = QStringLiteral("调拨单明细");
        break;
    }
    db::Transaction transaction(query);
    query.execute(QStringLiteral("delete * from 商品信息"));
    query.execute(QStringLiteral("delete * from 出入调明细查询"));
    query.execute(QStringLiteral("insert into 商品信息 (编码,品名,规格,单位) select 编码,品名,规格,单位 from 商品信息 %1 %2")
                      .arg(misIn(), goods.text()),
                  goods.params());
    // The goods copy holds the goods of the chosen category: the lines of the others go too.
    const QString ofCopiedGoods = onlyCopiedGoods ? QStringLiteral(" and 编码 in (select 编码 from 商品信息)") : QString();
    query.execute(QStringLiteral("insert into 出入调明细查询 (%1) select %1 from %2 %3 %4%5")
                      .arg(columns, table, misIn(), lines.text(), ofCopiedGoods),
                  lines.params());
    transaction.commit();
}

void fillStockSummary(db::Database &query, const Condition &stock)
{
    db::Transaction transaction(query);
    query.execute(QStringLiteral("delete * from 库存数量汇总"));
    query.execute(QStringLiteral("delete * from 商品信息"));
    query.execute(QStringLiteral("insert into 库存数量汇总 (编码,库存量) select 编码,sum(库存量) as 库存 from 库存信息 %1 %2 "
                                 "group by 编码 order by 编码")
                      .arg(misIn(), stock.text()),
                  stock.params());
    // The goods of the summed codes in one statement: the rows one insert per code would give. A
    // join from the sums (one row per code) rather than "in (select ...)", which builds a list of
    // the codes first and then searches each one.
    query.execute(QStringLiteral("insert into 商品信息 (编码,条码,品名,规格,单位,单价1) select g.编码,g.条码,g.品名2,g.规格,"
                                 "g.单位,g.单价1 from 库存数量汇总 s join 商品信息 %1 g on g.编码 = s.编码")
                      .arg(misIn()));
    transaction.commit();
}

void fillSlowSellers(db::Database &query, const Condition &sales, const Condition &goods, double lower, double upper)
{
    db::Transaction transaction(query);
    query.execute(QStringLiteral("delete * from 商品信息"));
    query.execute(QStringLiteral("delete * from 销售汇总查询"));
    query.execute(QStringLiteral("insert into 商品信息 (编码,条码,品名,规格,单位) select 编码,条码,品名2,规格,单位 from 商品信息 %1 %2")
                      .arg(misIn(), goods.text()),
                  goods.params());
    query.execute(QStringLiteral("insert into 销售汇总查询 (编码,数量小计,金额小计) select 编码,sum(数量) as 数量小计,sum(小计) as "
                                 "金额小计 from 帐单库 %1 %2 group by 编码")
                      .arg(misIn(), sales.text()),
                  sales.params());
    // The goods outside the bounds leave in one statement each: the rows one delete per goods would
    // leave.
    if (lower != 0)
        query.execute(QStringLiteral("delete * from 商品信息 where 编码 in (select 编码 from 销售汇总查询 where 数量小计 < ?)"),
                      {lower});
    if (upper != 0)
        query.execute(QStringLiteral("delete * from 商品信息 where 编码 in (select 编码 from 销售汇总查询 where 数量小计 > ?)"),
                      {upper});
    transaction.commit();
}

} // namespace stock
