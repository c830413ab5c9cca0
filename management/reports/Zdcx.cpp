#include "management/reports/Zdcx.h"

#include "management/core/Globals.h"
#include "management/reports/Zdcx2.h"
#include "shared/EnterChain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

Zdcx::Zdcx(QWidget *parent) : reports::CriteriaForm(QStringLiteral("Zdcx"), QStringLiteral("帐单查询"), parent)
{
    cboShop_ = shopList();
    txtBegin_ = dateBox(QStringLiteral("txtBegin"));
    txtEnd_ = dateBox(QStringLiteral("txtEnd"));
    cboPos_ = tillList();
    cboSyy_ = operatorList();
    cboJsfs_ = paymentList();
    busyLabel(QStringLiteral("lblTj"), QStringLiteral("正在统计数据，请稍等..."));
    addButtons(QStringLiteral("cmdQuery(0)"), QStringLiteral("确定(&O)"), QStringLiteral("cmdQuery(1)"), QStringLiteral("退出(&X)"));

    addRow(QStringLiteral("分    店"), cboShop_);
    addRangeRow(QStringLiteral("销售时间"), txtBegin_, txtEnd_);
    addRow(QStringLiteral("网络站点"), cboPos_);
    addRow(QStringLiteral("操 作 员"), cboSyy_);
    addRow(QStringLiteral("结算方式"), cboJsfs_);
    for (QWidget *w : std::initializer_list<QWidget *>{cboShop_, txtBegin_, txtEnd_, cboPos_, cboSyy_, cboJsfs_})
        enterChain().add(w);
    enterChain().finishOn(okButton());
    finishLayout();
    loadLists();
}

reports::BillCriteria Zdcx::billCriteria() const
{
    reports::BillCriteria c;
    c.begin = txtBegin_->text();
    c.end = txtEnd_->text();
    c.shop = choice(cboShop_);
    c.till = choice(cboPos_);
    c.operatorList = choice(cboSyy_);
    c.payment = choice(cboJsfs_);
    c.hidePresettled = !CurrentOperator.MayPresettle;
    return c;
}

void Zdcx::query()
{
    if (!checkDates(txtBegin_, txtEnd_, {QStringLiteral("销售统计"), QStringLiteral("格式"), QStringLiteral("正确格式：[yyyy-mm-dd]")}))
        return;
    Zdcx2 result(*this);
    showResult(result);
}
