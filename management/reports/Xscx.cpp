/*
 * Builds the 销售查询 criteria form. The constructor creates the shop, till, category and operator
 * lists, the date, code, name and time boxes, the supplier picker and three sort options, lays
 * them out in labelled rows and links them into one Enter-key chain ending on OK. billCriteria,
 * goodsCriteria and sort read the controls back for Xscx2. query checks the dates, rewrites the
 * typed times as "hh:mm", and only then builds and shows Xscx2.
 */
#include "management/reports/Xscx.h"

#include "management/records/Globals.h"
#include "management/reports/SupplierPicker.h"
#include "management/reports/Xscx2.h"
#include "shared/EnterChain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>

namespace {

// A time box's text as "hh:mm" when it reads as a time; otherwise as it stands.
QString timeText(const QString &typed)
{
    // Tries the four forms in turn and keeps the first that parses. For example, " 9:5 " is
    // trimmed to "9:5", which "h:m" reads as 09:05, so the box gets "09:05". "9:05:30" fails "h:m"
    // but passes "h:m:s", and its seconds are dropped.
    for (const char *form : {"h:m", "h:m:s", "hh:mm", "hh:mm:ss"}) {
        const QTime time = QTime::fromString(typed.trimmed(), QString::fromLatin1(form));
        if (time.isValid())
            return time.toString(QStringLiteral("hh:mm"));
    }
    // Text that no form reads is handed back untrimmed; billCondition later trims it and binds it
    // as it stands.
    return typed;
}

} // namespace

Xscx::Xscx(QWidget *parent) : reports::CriteriaForm(QStringLiteral("Xscx"), QStringLiteral("销售查询"), parent)
{
    cboShop_ = shopList();
    txtDate1_ = dateBox(QStringLiteral("txtDate1"));
    txtDate2_ = dateBox(QStringLiteral("txtDate2"));
    cboPos_ = tillList();
    cboLb_ = categoryList();
    txtNo_ = textBox(QStringLiteral("txtNo"));
    txtNo2_ = textBox(QStringLiteral("txtNo2"));
    txtPm_ = textBox(QStringLiteral("txtPm"));
    picker_ = new reports::SupplierPicker(this, 1680, 480);
    cboSyy_ = operatorList();
    txtTime1_ = textBox(QStringLiteral("txtTime1"));
    txtTime2_ = textBox(QStringLiteral("txtTime2"));
    optXscx_ = optionButtons(QStringLiteral("optXscx"), {QStringLiteral("编码"), QStringLiteral("销售量"), QStringLiteral("销售额")});
    busyLabel(QStringLiteral("lblTj"), QStringLiteral("正在统计数据，请稍等......"));
    addButtons(QStringLiteral("cmdQuery(0)"), QStringLiteral("确定(&O)"), QStringLiteral("cmdQuery(1)"), QStringLiteral("退出(&X)"));

    addRow(QStringLiteral("分    店"), cboShop_);
    addRangeRow(QStringLiteral("销售日期"), txtDate1_, txtDate2_);
    addRow(QStringLiteral("网络站点"), cboPos_);
    addRow(QStringLiteral("品种类别"), cboLb_);
    addRangeRow(QStringLiteral("商品编码"), txtNo_, txtNo2_);
    addRow(QStringLiteral("品    名"), txtPm_);
    addRow(QStringLiteral("供 应 商"), {picker_->nameBox(), picker_->openButton()});
    addRow(QStringLiteral("操 作 员"), cboSyy_);
    addRangeRow(QStringLiteral("时    间"), txtTime1_, txtTime2_);
    addRow(QStringLiteral("排序方式"), {optXscx_[0], optXscx_[1], optXscx_[2]});

    // Enter moves through the controls in their on-screen order: the boxes before the supplier
    // button, then the operator list, the times and the sort options.
    helpers::EnterChain &chain = enterChain();
    for (QWidget *w : std::initializer_list<QWidget *>{cboShop_, txtDate1_, txtDate2_, cboPos_, cboLb_, txtNo_, txtNo2_, txtPm_})
        chain.add(w);
    QPushButton *openPicker = picker_->openButton();
    // Enter on the supplier button clicks it, which opens the picker; the picker itself is given
    // the operator list as its next widget.
    chain.add(openPicker, [openPicker] {
        openPicker->click();
        return false;
    });
    for (QWidget *w : std::initializer_list<QWidget *>{cboSyy_, txtTime1_, txtTime2_})
        chain.add(w);
    chainOptions(optXscx_);
    chain.finishOn(okButton());
    picker_->setNext(cboSyy_);

    finishLayout();
    loadLists();
}

reports::BillCriteria Xscx::billCriteria() const
{
    reports::BillCriteria c;
    c.begin = txtDate1_->text();
    c.end = txtDate2_->text();
    c.shop = choice(cboShop_);
    c.till = choice(cboPos_);
    c.operatorList = choice(cboSyy_);
    c.fromTime = txtTime1_->text();
    c.toTime = txtTime2_->text();
    // An operator without the MayPresettle right gets the extra clause " and 帐单预结 = False".
    c.hidePresettled = !CurrentOperator.MayPresettle;
    return c;
}

reports::GoodsCriteria Xscx::goodsCriteria() const
{
    reports::GoodsCriteria c;
    c.category = choice(cboLb_);
    c.fromCode = txtNo_->text();
    c.toCode = txtNo2_->text();
    // The code boxes go through as typed: " 01" differs from "01", and a box holding only blanks
    // still adds a code clause.
    c.trimCodes = false;
    c.name = txtPm_->text();
    c.nameField = QStringLiteral("品名"); // the short name, while the grid shows the full one
    c.supplierCode = picker_->supplierCode();
    return c;
}

int Xscx::sort() const { return chosenOption(optXscx_); }

void Xscx::query()
{
    if (!checkDates(txtDate1_, txtDate2_, {QStringLiteral("销售统计"), QStringLiteral("格式")}))
        return;
    // Only time boxes that are not blank are rewritten, so an empty box stays empty and adds no
    // time clause. The rewritten text is what billCriteria then passes on.
    for (QLineEdit *box : {txtTime1_, txtTime2_})
        if (!box->text().trimmed().isEmpty())
            box->setText(timeText(box->text()));
    // Xscx2 keeps a reference to this form and reads its criteria through it.
    Xscx2 result(*this);
    showResult(result);
}
