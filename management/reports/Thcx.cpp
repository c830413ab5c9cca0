#include "management/reports/Thcx.h"

#include "management/reports/Thcx2.h"
#include "shared/EnterChain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

Thcx::Thcx(QWidget *parent) : reports::CriteriaForm(QStringLiteral("Thcx"), QStringLiteral("退货查询"), parent)
{
    cboShop_ = shopList();
    txtBegin_ = dateBox(QStringLiteral("txtBegin"));
    txtEnd_ = dateBox(QStringLiteral("txtEnd"));
    cboPos_ = tillList();
    cboSyy_ = operatorList();
    busyLabel(QStringLiteral("lblTj"), QStringLiteral("正在统计数据，请稍等..."));
    addButtons(QStringLiteral("cmdQuery(0)"), QStringLiteral("确定(&O)"), QStringLiteral("cmdQuery(1)"), QStringLiteral("退出(X)"));

    addRow(QStringLiteral("分    店"), cboShop_);
    addRangeRow(QStringLiteral("退货时间"), txtBegin_, txtEnd_);
    addRow(QStringLiteral("网络站点"), cboPos_);
    addRow(QStringLiteral("操 作 员"), cboSyy_);
    for (QWidget *w : std::initializer_list<QWidget *>{cboShop_, txtBegin_, txtEnd_, cboPos_, cboSyy_})
        enterChain().add(w);
    enterChain().finishOn(okButton());
    finishLayout();
    loadLists();
}

reports::BillCriteria Thcx::billCriteria() const
{
    // Returns count for every operator: no pre-settlement clause.
    reports::BillCriteria c;
    c.begin = txtBegin_->text();
    c.end = txtEnd_->text();
    c.shop = choice(cboShop_);
    c.till = choice(cboPos_);
    c.operatorList = choice(cboSyy_);
    c.returnsOnly = true;
    return c;
}

void Thcx::query()
{
    if (!checkDates(txtBegin_, txtEnd_, {QStringLiteral("退货统计"), QStringLiteral("格式")}))
        return;
    Thcx2 result(*this);
    showResult(result);
}
