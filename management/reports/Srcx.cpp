/*
 * Sums the business date's income by payment kind from the live bills. The constructor builds
 * shop, till and operator lists and two hour-and-minute pairs as criteria, then six result boxes
 * and a total. On a query, billCondition turns the boxes into a bill condition for liveIncome, and
 * the amounts fill the boxes with two decimals; otherwise the second step given to run clears
 * every box.
 */
#include "management/reports/Srcx.h"

#include "management/records/Globals.h"
#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "management/reports/core/SalesStatistics.h"
#include "platform/db/Database.h"
#include "shared/EnterChain.h"

#include <QComboBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

using forms::named;

namespace {

// A time of day from its hour and minute boxes, as the numbers they begin with: "8" and "" give
// "08:00". Hours run to 24 and minutes to 59 (24 is the day's end, 24:00).
QString timeOf(const QLineEdit *hour, const QLineEdit *minute)
{
    // An hour over 24 clamps to 24 and a negative one to 0, so hour "30" gives "24:00".
    const int h = std::clamp(int(forms::numberIn(hour)), 0, 24);
    // At hour 24 the minute is forced to 0, so 24 and 30 give "24:00" and no time passes the day's
    // end.
    const int m = h == 24 ? 0 : std::clamp(int(forms::numberIn(minute)), 0, 59);
    return QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
}

} // namespace

Srcx::Srcx(QWidget *parent)
    : reports::TabbedQuery(QStringLiteral("Srcx"), QStringLiteral("当日营业收入查询"), QStringLiteral(" 营业收入查询 "),
                           QStringLiteral(" 营业收入汇总 "), QStringLiteral("确定(&O)"), parent)
{
    cboShop_ = shopList();
    // Only tills that are both enabled (启用) and used for taking money (收银) are listed.
    cboPos_ = list(QStringLiteral("cboPos"), QStringLiteral("所有网络站点"),
                   QStringLiteral("select 编码,站点名称 from 网络站点 where 启用 = True and 收银 = True order by 编码"));
    cboCzy_ = list(QStringLiteral("cboCzy"), QStringLiteral("所有操作员"), QStringLiteral("select 操作员,姓名 from 操作员表 order by 操作员"));
    txtTime1_ = named<QLineEdit>(QStringLiteral("txtTime1"));
    txtTime2_ = named<QLineEdit>(QStringLiteral("txtTime2"));
    txtTime3_ = named<QLineEdit>(QStringLiteral("txtTime3"));
    txtTime4_ = named<QLineEdit>(QStringLiteral("txtTime4"));
    // An hour or a minute: two digits.
    for (QLineEdit *box : {txtTime1_, txtTime2_, txtTime3_, txtTime4_})
        forms::holdsCharacters(box, 2);
    addCriteria(QStringLiteral("分    店"), {cboShop_});
    addCriteria(QStringLiteral("网络站点"), {cboPos_});
    addCriteria(QStringLiteral("操 作 员"), {cboCzy_});
    addCriteria(QStringLiteral("时    间"), {txtTime1_, new QLabel(QStringLiteral(":")), txtTime2_, new QLabel(QStringLiteral("至")),
                                            txtTime3_, new QLabel(QStringLiteral(":")), txtTime4_});

    // Six rows for the six boxes: box k shows amounts.kinds[k], so this order must match the kinds
    // liveIncome returns.
    const char *const boxes[][2] = {{"txtRmb", "人民币"}, {"txtCzk", "储值卡"}, {"txtCozk", "充值卡"},
                                    {"txtXyk", "信用卡"}, {"txtZp", "支  票"},  {"txtDwz", "会员签单"}};
    for (size_t k = 0; k < kinds_.size(); ++k)
        kinds_[k] = resultBox(QString::fromUtf8(boxes[k][0]), QString::fromUtf8(boxes[k][1]));
    txtTotel_ = totalBox();

    // The time boxes take any key.
    for (QWidget *w : std::initializer_list<QWidget *>{cboShop_, cboPos_, cboCzy_, txtTime1_, txtTime2_, txtTime3_, txtTime4_})
        enterChain().add(w);
    enterChain().finishOn(okButton());
    finish();
}

reports::Condition Srcx::billCondition() const
{
    reports::BillCriteria c;
    // Only the business date's bills count, because the range begins and ends on it.
    c.begin = c.end = AppInfo.BusinessDate;
    c.shop = reports::CriteriaForm::choice(cboShop_);
    c.till = reports::CriteriaForm::choice(cboPos_);
    c.operatorList = reports::CriteriaForm::choice(cboCzy_);
    // A bound is set only when its hour box has text; a minute alone is ignored.
    if (!txtTime1_->text().trimmed().isEmpty())
        c.fromTime = timeOf(txtTime1_, txtTime2_);
    if (!txtTime3_->text().trimmed().isEmpty())
        c.toTime = timeOf(txtTime3_, txtTime4_);
    c.hidePresettled = !CurrentOperator.MayPresettle;
    return reports::billCondition(c);
}

void Srcx::query()
{
    run(
        [this](db::Database &mis) {
            const reports::KindAmounts amounts = reports::liveIncome(mis, billCondition());
            for (size_t k = 0; k < kinds_.size(); ++k)
                kinds_[k]->setText(amounts.kinds[k].toFixed(2));
            txtTotel_->setText(amounts.total.toFixed(2));
        },
        [this] {
            // No box keeps a figure of an earlier query that would pass for this one's.
            for (QLineEdit *box : kinds_)
                box->clear();
            txtTotel_->clear();
        });
}
