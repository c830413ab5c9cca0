/*
 * Builds the one criteria form of the supplier and customer queries, with names, captions, lists
 * and labels taken from a table row chosen by Partner. criteria() gathers the list choice and the
 * four text boxes, and partnerSelect turns them into a complete select on 供应商信息 or 客户帐卡. The print
 * form hands that select to the report control along with the row's template file and the
 * connection string, and the control then reads the rows itself.
 */
#include "management/reports/PartnerQuery.h"

#include "management/forms/Widgets.h"
#include "management/reports/ReportHandOver.h"
#include "shared/EnterChain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace reports {

namespace {

// Everything the two partner kinds differ in, for both the criteria form and the print form.
struct PartnerKind {
    const char *form;
    const char *caption;
    const char *printForm;
    const char *printCaption;
    const char *printButtons;
    const char *templateFile;
    const char *listName;
    const char *listLabel;
    // Labels in the order of the boxes txtWm_, txtBm_, txtMc_, txtSp_.
    const char *labels[4]; // outside code, code, name, goods
};

// Indexed by int(partner), so the row order must follow the values of Partner.
const PartnerKind kPartnerKinds[] = {
    {"Gyscx", "供应商查询", "Gyscx2", "供应商信息查询", "cmdGysxx", "供应商明细表.vO", "cboLb", "供应商类别",
     {"供应商外码", "供应商编码", "供应商名称", "主要供应商品"}},
    {"Khcx", "客户查询", "Khcx2", "客户信息查询", "cmdKhxx", "客户明细表.vO", "cboJb", "客户级别",
     {"客户外码", "客户帐号", "客户名称", "主要销售商品"}},
};

const PartnerKind &partnerKind(Partner partner) { return kPartnerKinds[int(partner)]; }

} // namespace

// literalText writes the values into the SQL itself: the select goes on as one string with no room
// for parameters.
QString partnerSelect(Partner partner, const PartnerCriteria &criteria)
{
    if (partner == Partner::Supplier)
        return QStringLiteral("select * from 供应商信息 ") + supplierCondition(criteria).literalText()
               + QStringLiteral(" order by 编码");
    return QStringLiteral("select * from 客户帐卡 ") + customerCondition(criteria).literalText()
           + QStringLiteral(" order by 帐号");
}

PartnerCriteriaForm::PartnerCriteriaForm(Partner partner, QWidget *parent)
    : CriteriaForm(QString::fromUtf8(partnerKind(partner).form), QString::fromUtf8(partnerKind(partner).caption), parent),
      partner_(partner)
{
    const PartnerKind &kind = partnerKind(partner);
    // The whole form, its labels and boxes, uses 宋体 at 12 points.
    setFont(QFont(QStringLiteral("宋体"), 12));
    // Suppliers choose a category read from 供应商类别, with an entry for every supplier; customers
    // choose from five fixed levels, the first being all.
    if (partner == Partner::Supplier)
        list_ = tableList(QString::fromUtf8(kind.listName), QStringLiteral("所有供应商"),
                          QStringLiteral("select 编码,类别名称 from 供应商类别 order by 编码"));
    else
        list_ = fixedList(QString::fromUtf8(kind.listName),
                          {QStringLiteral("全  部"), QStringLiteral("一  级"), QStringLiteral("二  级"),
                           QStringLiteral("三  级"), QStringLiteral("四  级")});
    txtWm_ = textBox(QStringLiteral("txtWm"));
    // One character, the last one typed, letters in capitals.
    forms::singleCharacterBox(txtWm_);
    txtWm_->setAlignment(Qt::AlignCenter);
    txtBm_ = textBox(QStringLiteral("txtBm"));
    txtMc_ = textBox(QStringLiteral("txtMc"));
    txtSp_ = textBox(QStringLiteral("txtSp"));
    addButtons(QStringLiteral("cmdCx(0)"), QStringLiteral("确定(&O)"), QStringLiteral("cmdCx(1)"), QStringLiteral("退出(&X)"));

    addRow(QString::fromUtf8(kind.listLabel), list_);
    const QList<QLineEdit *> boxes = {txtWm_, txtBm_, txtMc_, txtSp_};
    for (int i = 0; i < boxes.size(); ++i)
        addRow(QString::fromUtf8(kind.labels[i]), boxes[i]);
    enterChain().add(list_);
    for (QLineEdit *box : boxes)
        enterChain().add(box);
    enterChain().finishOn(okButton());
    finishLayout();
    // Run after the list is made, so the table list gets filled.
    loadLists();
}

PartnerCriteria PartnerCriteriaForm::criteria() const
{
    // The values follow the order of PartnerCriteria's members: list choice, outside code, code,
    // name, goods.
    return {choice(list_), txtWm_->text(), txtBm_->text(), txtMc_->text(), txtSp_->text()};
}

void PartnerCriteriaForm::query()
{
    // The subclass makes the print form; it is destroyed when query returns.
    const std::unique_ptr<QueryResultForm> form = printForm();
    showResult(*form);
}

// Form name, caption and button name of the print form come from the same row as the criteria
// form.
PartnerPrintForm::PartnerPrintForm(PartnerCriteriaForm &criteria)
    : PrintForm(QString::fromUtf8(partnerKind(criteria.partner()).printForm), QString::fromUtf8(partnerKind(criteria.partner()).printCaption),
                QString::fromUtf8(partnerKind(criteria.partner()).printButtons), &criteria),
      criteria_(criteria)
{
}

void PartnerPrintForm::handOver(ReportHandOver &handOver)
{
    const Partner partner = criteria_.partner();
    // The template, the connection string and the select go in together, so the report control
    // opens its data itself instead of having its records filled one by one.
    handOver.run({QString::fromUtf8(partnerKind(partner).templateFile), misConnectionString(),
                  partnerSelect(partner, criteria_.criteria())});
}

} // namespace reports
