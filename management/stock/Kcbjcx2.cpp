/*
 * Print form of the stock alarm query. handOver runs the 库存报警明细表.vO template on the main
 * connection, using the alarm statement built from the criteria form's current criteria.
 */
#include "management/stock/Kcbjcx2.h"

#include "management/reports/ReportHandOver.h"
#include "management/stock/Kcbjcx.h"

Kcbjcx2::Kcbjcx2(Kcbjcx &criteria)
    : stock::StockPrintForm(QStringLiteral("Kcbjcx2"), QStringLiteral("库存报警查询"), QStringLiteral("cmdPrint"), &criteria),
      criteria_(criteria)
{
}

void Kcbjcx2::handOver(reports::ReportHandOver &handOver)
{
    handOver.run({QStringLiteral("库存报警明细表.vO"), reports::misConnectionString(), stock::alarmSelect(criteria_.criteria())});
}
