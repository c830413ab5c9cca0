/*
 * Builds the criteria form of the top-up query and the SELECT that its report runs. query()
 * rewrites the date boxes, reads them through criteria() and refuses a missing date or a bad
 * amount bound, putting the focus on the box at fault. Only when the checks pass does it open
 * Yktczcx2, which reads criteria() again at hand-over and passes it to topUpSelect.
 */
#include "management/cards/Yktczcx.h"

#include "management/cards/Yktczcx2.h"
#include "management/forms/Checks.h"
#include "management/forms/Criteria.h"
#include "platform/text/Number.h"
#include "platform/ui/Ui.h"
#include "shared/EnterChain.h"
#include "shared/KeyFilters.h"

#include <QLineEdit>
#include <QPushButton>

QString topUpSelect(const TopUpCriteria &criteria)
{
    // The two dates always filter; each later fragment joins with " and ", so the date condition
    // has to come first.
    reports::Condition where;
    where.add(QStringLiteral("where 记帐日期 >= ?"), criteria.begin).add(QStringLiteral(" and 记帐日期 <=?"), criteria.end);
    // A card box holding only blanks adds no condition.
    if (!criteria.card.trimmed().isEmpty())
        where.add(QStringLiteral(" and 卡号 =?"), criteria.card);
    // A bound of 0 or less adds no condition, so "0" in the lowest box is the same as leaving it
    // empty.
    if (criteria.lowest > 0)
        where.add(QStringLiteral(" and 充值金额 >= ?"), criteria.lowest);
    if (criteria.highest > 0)
        where.add(QStringLiteral(" and 充值金额 <= ?"), criteria.highest);
    // Rows come in date order and, within a date, by card number.
    return QStringLiteral("select 卡号,记帐日期,记帐时间,充值金额,操作员 from 一卡通充值信息 ") + where.literalText()
         + QStringLiteral(" order by 记帐日期,卡号");
}

Yktczcx::Yktczcx(QWidget *parent) : reports::CriteriaForm(QStringLiteral("Yktczcx"), QStringLiteral("一卡通充值查询"), parent)
{
    setFont(QFont(QStringLiteral("宋体"), 12));
    txtKh_ = textBox(QStringLiteral("txtKh"));
    helpers::KeyFilter::install(txtKh_, helpers::KeyFilter::Upper);
    txtDate1_ = dateBox(QStringLiteral("txtDate1"));
    txtDate2_ = dateBox(QStringLiteral("txtDate2"));
    // Each date box is rewritten when the focus leaves it, so it holds the normalised text before
    // OK is pressed.
    for (QLineEdit *date : {txtDate1_, txtDate2_})
        forms::rewriteDateOnLeaving(date);
    txtCze1_ = textBox(QStringLiteral("txtCze1"));
    txtCze2_ = textBox(QStringLiteral("txtCze2"));
    for (QLineEdit *amount : {txtCze1_, txtCze2_})
        helpers::KeyFilter::install(amount, helpers::KeyFilter::Numeric);
    // cmdYqk(0) is the OK button that runs query(), and cmdYqk(1) leaves the form.
    addButtons(QStringLiteral("cmdYqk(0)"), QStringLiteral("确定(&O)"), QStringLiteral("cmdYqk(1)"), QStringLiteral("退出(&X)"));

    addRow(QStringLiteral("卡    号"), txtKh_);
    addRangeRow(QStringLiteral("充值日期"), txtDate1_, txtDate2_);
    addRangeRow(QStringLiteral("充 值 额"), txtCze1_, txtCze2_);
    // Enter moves through the boxes in the order of the form and goes from the last amount box to
    // OK.
    for (QLineEdit *box : {txtKh_, txtDate1_, txtDate2_, txtCze1_, txtCze2_})
        enterChain().add(box);
    enterChain().finishOn(okButton());
    finishLayout();
}

TopUpCriteria Yktczcx::criteria() const
{
    // Each amount is read from the number at the start of its box, so an empty or non-numeric box
    // counts as 0.
    return {txtDate1_->text(), txtDate2_->text(), txtKh_->text(), text::leadingNumber(txtCze1_->text()),
            text::leadingNumber(txtCze2_->text())};
}

void Yktczcx::query()
{
    // The dates as leaving their boxes leaves them, also when OK is reached by its key.
    forms::rewriteDate(txtDate1_);
    forms::rewriteDate(txtDate2_);
    const TopUpCriteria c = criteria();
    const auto refuse = [this](const QString &message, QLineEdit *box) {
        forms::refuse(this, message, box, ui::boxTitle(windowTitle()));
    };
    const QString badAmount = QStringLiteral("统计查询充值额输入错误！");
    if (c.begin.isEmpty())
        return refuse(QStringLiteral("请输入统计查询开始日期！"), txtDate1_);
    if (c.end.isEmpty())
        return refuse(QStringLiteral("请输入统计查询结束日期！"), txtDate2_);
    // Only the lower bound is checked for a sign; a negative upper bound is caught by the next
    // check, since lowest 0 against highest -5 is refused at the upper box.
    if (c.lowest < 0)
        return refuse(badAmount, txtCze1_);
    // An empty upper bound counts 0: a lower bound alone is refused.
    if (c.lowest > c.highest)
        return refuse(badAmount, txtCze2_);
    // The print form borrows this form and reads its boxes again, so the criteria it prints are
    // the ones checked here.
    Yktczcx2 form(*this);
    showResult(form);
}
