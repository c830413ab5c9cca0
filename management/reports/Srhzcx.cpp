/*
 * Shows posted income by payment kind over the chosen days. It reuses the posted-totals form for
 * the date criteria and adds six result boxes and a total box.
 */
#include "management/reports/Srhzcx.h"

#include "management/records/Globals.h"
#include "management/reports/core/SalesStatistics.h"
#include "platform/db/Database.h"

#include <QLineEdit>

Srhzcx::Srhzcx(QWidget *parent)
    : reports::PostedTotalsForm(QStringLiteral("Srhzcx"), QStringLiteral("营业收入汇总查询"), QStringLiteral(" 营业收入查询 "),
                                QStringLiteral(" 营业收入汇总 "), QStringLiteral("统计时间"), QStringLiteral("收入查询"), parent)
{
    const char *const boxes[][2] = {{"txtRmb", "人民币"}, {"txtCzk", "储值卡"}, {"txtChzk", "充值卡"},
                                    {"txtXyk", "信用卡"}, {"txtZp", "支  票"},  {"txtHyqd", "会员签单"}};
    for (size_t k = 0; k < kinds_.size(); ++k)
        kinds_[k] = resultBox(QString::fromUtf8(boxes[k][0]), QString::fromUtf8(boxes[k][1]));
    txtTotel_ = totalBox();
    finish();
}

void Srhzcx::query()
{
    // A failed date check stops the query before any database work.
    if (!checkDates())
        return;
    run([this](db::Database &mis) {
        // The chosen days and the operator's MayPresettle flag go to postedIncome; box k shows
        // amounts.kinds[k].
        const reports::KindAmounts amounts = reports::postedIncome(mis, days(), CurrentOperator.MayPresettle);
        for (size_t k = 0; k < kinds_.size(); ++k)
            showAmount(kinds_[k], amounts.kinds[k]);
        // The posted total, not the sum of the boxes.
        showAmount(txtTotel_, amounts.total);
    });
}
