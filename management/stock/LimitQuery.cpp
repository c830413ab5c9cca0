/*
 * Builds the SELECTs of the shortage and alarm reports and the criteria form both share. Each
 * SELECT joins 库存管理 and 商品信息 through a condition from StockConditions; the shortage text is bound
 * for the grid or literal for the report. The form lays out category, code range and supplier, and
 * for the alarm a status list, then hands its entries to the print form a subclass makes.
 */
#include "management/stock/LimitQuery.h"

#include "management/reports/SupplierPicker.h"
#include "shared/EnterChain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace stock {

namespace {

// %1 takes the condition's where clause; with maximum 100, minimum 20 and stock 30, 最高补货量 is 70
// and 最低补货量 is -10.
const QString kShortage = QStringLiteral("select 库存管理.编码,条码,品名2,规格,单位,最高库存量-库存量 as 最高补货量,"
                                         "最低库存量-库存量 as 最低补货量,建议购货 as 正常补货量 from 库存管理,商品信息 %1 "
                                         "order by 库存管理.编码");

} // namespace

QString shortageSelect(const Condition &condition) { return kShortage.arg(condition.text()); }

QString shortageReportSelect(const Condition &condition) { return kShortage.arg(condition.literalText()); }

QString alarmSelect(const LimitCriteria &criteria)
{
    return QStringLiteral("select 库存管理.编码,条码,品名2,单位,规格,最高库存量,最低库存量,库存量,库存状态 from 库存管理,商品信息 ")
           + alarmCondition(criteria).literalText() + QStringLiteral(" order by 库存管理.编码");
}

LimitCriteriaForm::LimitCriteriaForm(LimitReport report, QWidget *parent)
    : CriteriaForm(report == LimitReport::Shortage ? QStringLiteral("Kcqhcx") : QStringLiteral("Kcbjcx"),
                   report == LimitReport::Shortage ? QStringLiteral("库存缺货信息") : QStringLiteral("库存报警查询"), parent)
{
    const bool shortage = report == LimitReport::Shortage;
    cboPzlb_ = tableList(QStringLiteral("cboPzlb"), QStringLiteral("所有类别"),
                         QStringLiteral("select 编码,类别名称 from 品种类别 order by 编码"));
    txtFrom_ = textBox(shortage ? QStringLiteral("txtBmBegin") : QStringLiteral("txtBm1"));
    txtTo_ = textBox(shortage ? QStringLiteral("txtBmEnd") : QStringLiteral("txtBm2"));
    // The two reports place the supplier picker at their own offsets.
    picker_ = shortage ? new reports::SupplierPicker(this, 1680, 0) : new reports::SupplierPicker(this, 960, 0);
    // Only the alarm has a status list; for the shortage, cboBjzt_ stays null and criteria leaves
    // status at its default.
    if (!shortage)
        cboBjzt_ = fixedList(QStringLiteral("cboBjzt"), {QStringLiteral("所有"), QStringLiteral("超储"), QStringLiteral("需购")});
    const QString buttons = shortage ? QStringLiteral("cmdSpxx") : QStringLiteral("cmdQuery");
    addButtons(buttons + QStringLiteral("(0)"), QStringLiteral("确定(&O)"), buttons + QStringLiteral("(1)"), QStringLiteral("退出(&X)"));

    addRow(QStringLiteral("品种类别"), cboPzlb_);
    addRangeRow(shortage ? QStringLiteral("品种编码") : QStringLiteral("商品编码"), txtFrom_, txtTo_);
    addRow(QStringLiteral("供 应 商"), {picker_->nameBox(), picker_->openButton()});
    if (cboBjzt_)
        addRow(QStringLiteral("报警状态"), cboBjzt_);

    helpers::EnterChain &chain = enterChain();
    chain.add(cboPzlb_).add(txtFrom_).add(txtTo_);
    // For the shortage, Enter ends on the supplier's "…" and a pick moves on to OK; for the alarm
    // it runs through the status list to OK, where a pick also leads.
    if (shortage) {
        chain.finishOn(picker_->openButton());
        picker_->setNext(okButton());
    } else {
        chain.add(cboBjzt_).finishOn(okButton());
        picker_->setNext(cboBjzt_);
    }
    // Enter in the supplier box moves on to "…".
    (new helpers::EnterChain(this))->add(picker_->nameBox()).finishOn(picker_->openButton());

    finishLayout();
    loadLists();
}

LimitCriteria LimitCriteriaForm::criteria() const
{
    LimitCriteria c;
    c.category = choice(cboPzlb_);
    c.fromCode = txtFrom_->text();
    c.toCode = txtTo_->text();
    c.supplierCode = picker_->supplierCode();
    if (cboBjzt_)
        c.status = choice(cboBjzt_);
    return c;
}

void LimitCriteriaForm::query()
{
    // The print form lives only until showResult returns.
    const std::unique_ptr<reports::QueryResultForm> form = printForm();
    showResult(*form);
}

} // namespace stock
