#include "management/reports/Srmxcx2.h"

#include "management/records/Globals.h"
#include "management/reports/ReportHandOver.h"
#include "management/reports/Srmxcx.h"
#include "management/reports/core/SalesStatistics.h"

Srmxcx2::Srmxcx2(Srmxcx &criteria)
    : reports::PrintForm(QStringLiteral("Srmxcx2"), QStringLiteral("收入明细查询"), QStringLiteral("cmdPrint"), &criteria),
      criteria_(criteria)
{
}

QString Srmxcx2::select(const reports::Condition &days, bool presettled)
{
    // No shop column: with every shop, the lines of several shops of one day follow one another.
    return reports::incomeDetailSelect(presettled) + days.literalText() + QStringLiteral(" order by 记帐日期,分店编码");
}

void Srmxcx2::handOver(reports::ReportHandOver &handOver)
{
    handOver.run({QStringLiteral("营业收入明细表.vO"), reports::misConnectionString(),
                  select(criteria_.days(), CurrentOperator.MayPresettle)});
}
