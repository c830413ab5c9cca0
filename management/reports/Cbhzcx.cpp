/*
 * Shows a single figure, the posted cost over the chosen days, in a total box; query checks the
 * dates first and then computes the cost on the connection that run supplies.
 */
#include "management/reports/Cbhzcx.h"

#include "management/records/Globals.h"
#include "management/reports/core/SalesStatistics.h"
#include "platform/db/Database.h"

#include <QLineEdit>

Cbhzcx::Cbhzcx(QWidget *parent)
    : reports::PostedTotalsForm(QStringLiteral("Cbhzcx"), QStringLiteral("成本汇总查询"), QStringLiteral(" 成本汇总查询 "),
                                QStringLiteral(" 成本汇总 "), QStringLiteral("统计日期"), QStringLiteral("成本汇总查询"), parent)
{
    txtTotel_ = totalBox(QStringLiteral("销售成本合计"));
    finish();
}

void Cbhzcx::query()
{
    if (!checkDates())
        return;
    // The operator's MayPresettle flag is passed to postedCost as it stands.
    run([this](db::Database &mis) { showAmount(txtTotel_, reports::postedCost(mis, days(), CurrentOperator.MayPresettle)); });
}
