/*
 * The print form of the top-up query: it loads the 一卡通充值明细表 template and hands it the SELECT built
 * from the criteria form's boxes.
 */
#include "management/cards/Yktczcx2.h"

#include "management/cards/Yktczcx.h"
#include "management/reports/ReportHandOver.h"

Yktczcx2::Yktczcx2(Yktczcx &criteria)
    : reports::PrintForm(QStringLiteral("Yktczcx2"), QStringLiteral("一卡通充值查询"), QStringLiteral("cmdSpxx"), &criteria),
      criteria_(criteria)
{
}

void Yktczcx2::handOver(reports::ReportHandOver &handOver)
{
    handOver.openTemplate(QStringLiteral("一卡通充值明细表.vO"));
    // The criteria are read from the borrowed form at hand-over, not kept from when query() ran.
    handOver.setSource(reports::misConnectionString(), topUpSelect(criteria_.criteria()));
    // This report names its operator's cell 制表人.
    handOver.setHeadings(reports::Headings::current(), QStringLiteral("制表人"));
    handOver.startLoad();
}
