/*
 * Builds the goods-information criteria form from a category list, code, barcode, name, supplier
 * and price boxes and two pairs of option buttons, laid out in rows and joined by Enter chains.
 * criteria() reads the current contents of those widgets into a GoodsInfoCriteria each time it is
 * called. query() builds an Spcxdy2 over this form and shows it, and the print form reads the
 * criteria back through that reference.
 */
#include "management/stock/Spcxdy.h"

#include "management/reports/SupplierPicker.h"
#include "management/stock/Spcxdy2.h"
#include "shared/EnterChain.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

Spcxdy::Spcxdy(QWidget *parent) : CriteriaForm(QStringLiteral("Spcxdy"), QStringLiteral("商品信息查询"), parent)
{
    cboPzlb_ = tableList(QStringLiteral("cboPzlb"), QStringLiteral("所有类别商品"),
                         QStringLiteral("select 编码,类别名称 from 品种类别 order by 编码"));
    txtBm_ = textBox(QStringLiteral("txtBm"));
    txtBm2_ = textBox(QStringLiteral("txtBm2"));
    txtTm_ = textBox(QStringLiteral("txtTm"));
    txtPm_ = textBox(QStringLiteral("txtPm"));
    picker_ = new reports::SupplierPicker(this, 840, 0);
    txtDj_ = textBox(QStringLiteral("txtDj"));
    txtDj2_ = textBox(QStringLiteral("txtDj2"));
    optLssp_ = optionButtons(QStringLiteral("optLssp"), {QStringLiteral("零售商品"), QStringLiteral("整件商品")});
    optPx_ = optionButtons(QStringLiteral("optPx"), {QStringLiteral("编码排序"), QStringLiteral("库存码排序")});
    addButtons(QStringLiteral("cmdSpxx(0)"), QStringLiteral("确定(&O)"), QStringLiteral("cmdSpxx(1)"), QStringLiteral("退出(&X)"));

    addRow(QStringLiteral("类  别"), cboPzlb_);
    addRangeRow(QStringLiteral("编  码"), txtBm_, txtBm2_);
    addRow(QStringLiteral("条形码"), txtTm_);
    addRow(QStringLiteral("品  名"), txtPm_);
    addRow(QStringLiteral("供应商"), {picker_->nameBox(), picker_->openButton()});
    addRangeRow(QStringLiteral("单  价"), txtDj_, txtDj2_);
    // The two choices of option buttons each in a frame of their own: a row each.
    addRow(QString(), {optLssp_[0], optLssp_[1]});
    addRow(QString(), {optPx_[0], optPx_[1]});
    for (auto *group : {&optLssp_, &optPx_}) {
        auto *frame = new QButtonGroup(this);
        for (QRadioButton *option : *group)
            frame->addButton(option);
        // The first option of each pair starts checked, so criteria() reports retail goods in code
        // order until the second option is picked.
        group->front()->setChecked(true);
    }

    // Enter moves from the category through the code, barcode and name boxes to the supplier's
    // open button. The supplier name box and the price boxes each get a chain of their own, and
    // the price chain ends on OK.
    enterChain().add(cboPzlb_).add(txtBm_).add(txtBm2_).add(txtTm_).add(txtPm_).finishOn(picker_->openButton());
    (new helpers::EnterChain(this))->add(picker_->nameBox()).finishOn(picker_->openButton());
    (new helpers::EnterChain(this))->add(txtDj_).add(txtDj2_).finishOn(okButton());
    picker_->setNext(okButton());

    finishLayout();
    loadLists();
}

stock::GoodsInfoCriteria Spcxdy::criteria() const
{
    stock::GoodsInfoCriteria c;
    c.category = choice(cboPzlb_);
    c.fromCode = txtBm_->text();
    c.toCode = txtBm2_->text();
    c.barcode = txtTm_->text();
    c.name = txtPm_->text();
    c.supplierCode = picker_->supplierCode();
    c.fromPrice = txtDj_->text();
    c.toPrice = txtDj2_->text();
    // Only the second option of a pair counts as set, so the first leaves packages and byStockCode
    // false.
    c.packages = chosenOption(optLssp_) == 1;
    c.byStockCode = chosenOption(optPx_) == 1;
    return c;
}

void Spcxdy::query()
{
    Spcxdy2 form(*this);
    showResult(form);
}
