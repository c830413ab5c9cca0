/*
 * Print form of the slow-seller query. On hand-over it takes the criteria and bounds from its
 * Zxspcx and fills the goods copy and 销售汇总查询 in Query. It then closes Query and hands the report
 * control a SELECT over those two tables.
 */
#include "management/stock/Zxspcx2.h"

#include "management/reports/ReportHandOver.h"
#include "management/reports/SalesFill.h"
#include "management/stock/StockFills.h"
#include "management/stock/Zxspcx.h"

Zxspcx2::Zxspcx2(Zxspcx &criteria)
    : StockPrintForm(QStringLiteral("Zxspcx2"), QStringLiteral("滞销商品查询"), QStringLiteral("cmdCx"), &criteria),
      criteria_(criteria)
{
}

QString Zxspcx2::reportSelect()
{
    // Joining from the goods copy keeps the goods with no sale in the period. Their 数量小计 and 金额小计
    // come back null, and the report shows them empty.
    return QStringLiteral("select 商品信息.编码,条码,品名,规格,单位,数量小计,金额小计 from 商品信息 left join 销售汇总查询 "
                          "on 商品信息.编码 = 销售汇总查询.编码 order by 商品信息.编码");
}

void Zxspcx2::handOver(reports::ReportHandOver &handOver)
{
    const stock::SlowSellerCriteria c = criteria_.criteria();
    db::Database query = reports::openQuery();
    // The sales condition and the goods condition are both derived from the same criteria object.
    stock::fillSlowSellers(query, stock::slowSellerSales(c), stock::slowSellerGoods(c), criteria_.lowerBound(),
                           criteria_.upperBound());
    query.close();
    handOver.run({QStringLiteral("滞销商品明细表.vO"), reports::queryConnectionString(), reportSelect()});
}
