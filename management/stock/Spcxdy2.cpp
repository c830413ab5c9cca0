/*
 * The print form of the goods query. At hand-over it builds the SELECT from the criteria form's
 * current values and runs the goods-information report over the main database connection.
 */
#include "management/stock/Spcxdy2.h"

#include "management/reports/ReportHandOver.h"
#include "management/stock/Spcxdy.h"

Spcxdy2::Spcxdy2(Spcxdy &criteria)
    : StockPrintForm(QStringLiteral("Spcxdy2"), QStringLiteral("商品信息查询"), QStringLiteral("cmdSpxx"), &criteria),
      criteria_(criteria)
{
}

QString Spcxdy2::reportSelect(const stock::GoodsInfoCriteria &criteria)
{
    // The condition text is spliced in as literals. For example, byStockCode true ends the SELECT
    // with "order by 库存编码".
    return QStringLiteral("select 编码,条码,助记码,品名2,规格,单位,单价1,成本,库存编码 from 商品信息 ")
           + stock::goodsInfoCondition(criteria).literalText() + QStringLiteral(" order by ")
           + (criteria.byStockCode ? QStringLiteral("库存编码") : QStringLiteral("编码"));
}

void Spcxdy2::handOver(reports::ReportHandOver &handOver)
{
    // The criteria are read when the hand-over happens, not when this form was built.
    handOver.run({QStringLiteral("商品信息明细表.vO"), reports::misConnectionString(), reportSelect(criteria_.criteria())});
}
