/*
 * Criteria form of the slow-seller query, covering the sale period, category, supplier and a range
 * of quantity sold. query() checks the dates and the bounds first. It then shows a Zxspcx2 print
 * form, which reads criteria(), lowerBound() and upperBound() back through its reference to this
 * form. The bounds are the leading numbers of the two quantity boxes.
 */
#include "management/stock/Zxspcx.h"

#include "management/records/Globals.h"
#include "management/reports/SupplierPicker.h"
#include "management/stock/Zxspcx2.h"
#include "platform/text/Number.h"
#include "platform/ui/Ui.h"
#include "shared/EnterChain.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Zxspcx::Zxspcx(QWidget *parent) : CriteriaForm(QStringLiteral("Zxspcx"), QStringLiteral("滞销商品查询"), parent)
{
    txtBegin_ = dateBox(QStringLiteral("txtBegin"));
    txtEnd_ = dateBox(QStringLiteral("txtEnd"));
    cboLb_ = categoryList();
    picker_ = new reports::SupplierPicker(this, 1440, 0);
    txtSl1_ = textBox(QStringLiteral("txtSl1"));
    txtSl2_ = textBox(QStringLiteral("txtSl2"));
    // The busy label is enlarged by 4 points, bolded and coloured blue.
    QLabel *busy = busyLabel(QStringLiteral("lblTj"), QStringLiteral("正在统计数据，请稍等..."));
    QFont big = busy->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    busy->setFont(big);
    busy->setStyleSheet(QStringLiteral("color: blue"));
    addButtons(QStringLiteral("cmdQuery(0)"), QStringLiteral("确定(&O)"), QStringLiteral("cmdQuery(1)"), QStringLiteral("退出(&X)"));

    addRangeRow(QStringLiteral("销售时间"), txtBegin_, txtEnd_);
    addRow(QStringLiteral("品种类别"), cboLb_);
    addRow(QStringLiteral("供 应 商"), {picker_->nameBox(), picker_->openButton()});
    addRangeRow(QStringLiteral("销售数量"), txtSl1_, txtSl2_);

    // The main enter chain skips the supplier box; the second chain below handles that box
    // separately.
    enterChain().add(txtBegin_).add(txtEnd_).add(cboLb_).add(txtSl1_).add(txtSl2_).finishOn(okButton());
    // Enter in the supplier box, like a pick, moves on to the lower quantity.
    (new helpers::EnterChain(this))->add(picker_->nameBox(), [this] {
        txtSl1_->setFocus();
        return false;
    });
    picker_->setNext(txtSl1_);

    finishLayout();
    loadLists();
}

stock::SlowSellerCriteria Zxspcx::criteria() const
{
    stock::SlowSellerCriteria c;
    c.begin = txtBegin_->text();
    c.end = txtEnd_->text();
    c.category = choice(cboLb_);
    c.supplierCode = picker_->supplierCode();
    // Operators who may not presettle get the presettled sales hidden from the query.
    c.hidePresettled = !CurrentOperator.MayPresettle;
    return c;
}

double Zxspcx::lowerBound() const { return text::leadingNumber(txtSl1_->text()); }

double Zxspcx::upperBound() const { return text::leadingNumber(txtSl2_->text()); }

void Zxspcx::query()
{
    if (!checkDates(txtBegin_, txtEnd_, {QStringLiteral("销售统计"), QStringLiteral("格式")}))
        return;
    // An empty or non-numeric upper box reads as 0 and is always refused, so this form never
    // passes fillSlowSellers an open upper bound. For example, lower 5 and upper 3 is refused,
    // while lower 0 and upper 10 passes.
    if (upperBound() <= 0 || lowerBound() > upperBound()) {
        ui::message(this, QStringLiteral("滞销商品数量输入错误！"), ui::boxTitle(windowTitle()), ui::Buttons::Ok,
                    ui::Icon::Information);
        txtSl2_->setFocus();
        return;
    }
    // The print form lives on the stack for the duration of showResult.
    Zxspcx2 form(*this);
    showResult(form);
}
