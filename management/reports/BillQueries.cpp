/*
 * Builds the one criteria form of the bill and return queries from a table row chosen by
 * BillQuery. It gathers the typed entries into BillCriteria for the result form to read. On query
 * it checks the date range with that row's messages and then shows the result form a subclass
 * makes. The payment list exists only for the bill query, so every later use of it first tests for
 * null.
 */
#include "management/reports/BillQueries.h"

#include "management/records/Globals.h"
#include "shared/EnterChain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace reports {

namespace {

// Everything that differs between the two queries: form name, caption, label of the date row,
// caption of the exit button and the messages of the date check.
struct BillQueryKind {
    const char *form;
    const char *caption;
    const char *dateLabel;
    const char *exitCaption;
    DateChecks dates;
};

const BillQueryKind &billQueryKind(BillQuery query)
{
    // Built once on first use; the row of Returns gives only two messages, so its date check lacks
    // the one that names the right format.
    static const BillQueryKind kinds[] = {
        {"Zdcx", "帐单查询", "销售时间", "退出(&X)",
         {QStringLiteral("销售统计"), QStringLiteral("格式"), QStringLiteral("正确格式：[yyyy-mm-dd]")}},
        {"Thcx", "退货查询", "退货时间", "退出(X)", {QStringLiteral("退货统计"), QStringLiteral("格式")}},
    };
    // Indexed by the enum's value, Bills 0 and Returns 1, so the rows must stay in the enum's
    // order.
    return kinds[int(query)];
}

} // namespace

BillQueryCriteria::BillQueryCriteria(BillQuery query, QWidget *parent)
    : CriteriaForm(QString::fromUtf8(billQueryKind(query).form), QString::fromUtf8(billQueryKind(query).caption), parent), query_(query)
{
    const BillQueryKind &kind = billQueryKind(query);
    cboShop_ = shopList();
    txtBegin_ = dateBox(QStringLiteral("txtBegin"));
    txtEnd_ = dateBox(QStringLiteral("txtEnd"));
    cboPos_ = tillList();
    cboSyy_ = operatorList();
    // For the return query cboJsfs_ keeps its nullptr, which decides below whether the payment row
    // and its place in the Enter chain are added.
    if (query == BillQuery::Bills)
        cboJsfs_ = paymentList();
    busyLabel(QStringLiteral("lblTj"), QStringLiteral("正在统计数据，请稍等..."));
    addButtons(QStringLiteral("cmdQuery(0)"), QStringLiteral("确定(&O)"), QStringLiteral("cmdQuery(1)"),
               QString::fromUtf8(kind.exitCaption));

    addRow(QStringLiteral("分    店"), cboShop_);
    addRangeRow(QString::fromUtf8(kind.dateLabel), txtBegin_, txtEnd_);
    addRow(QStringLiteral("网络站点"), cboPos_);
    addRow(QStringLiteral("操 作 员"), cboSyy_);
    // Enter moves through the boxes in this order, the same order as the rows, and from the last
    // box to the OK button.
    for (QWidget *w : std::initializer_list<QWidget *>{cboShop_, txtBegin_, txtEnd_, cboPos_, cboSyy_})
        enterChain().add(w);
    if (cboJsfs_) {
        addRow(QStringLiteral("结算方式"), cboJsfs_);
        enterChain().add(cboJsfs_);
    }
    enterChain().finishOn(okButton());
    finishLayout();
    // Called after every list is made, so each one gets filled.
    loadLists();
}

BillCriteria BillQueryCriteria::billCriteria() const
{
    BillCriteria c;
    c.begin = txtBegin_->text();
    c.end = txtEnd_->text();
    c.shop = choice(cboShop_);
    c.till = choice(cboPos_);
    c.operatorList = choice(cboSyy_);
    if (cboJsfs_)
        c.payment = choice(cboJsfs_);
    // Returns count for every operator: no pre-settlement clause.
    c.returnsOnly = query_ == BillQuery::Returns;
    // True only for the bill query with an operator who lacks MayPresettle; for returns it is
    // always false.
    c.hidePresettled = query_ == BillQuery::Bills && !CurrentOperator.MayPresettle;
    return c;
}

void BillQueryCriteria::query()
{
    // A failed check ends the query before any result form is made.
    if (!checkDates(txtBegin_, txtEnd_, billQueryKind(query_).dates))
        return;
    // The form lives only until query returns, so showResult must be done with it by then.
    const std::unique_ptr<QueryResultForm> form = resultForm();
    showResult(*form);
}

} // namespace reports
