/*
 * Supplies the traits of the transfer bill window, which StockBillWindow's constructor takes as
 * they are.
 */
#include "management/stock/Tzdbd.h"

namespace {

stock::BillTraits transferTraits()
{
    stock::BillTraits t;
    // No warehouseLabel or supplierLabel is set for transfers, so those two keep whatever
    // BillTraits gives by default.
    t.kind = stock::BillKind::Transfer;
    t.formName = QStringLiteral("Tzdbd");
    t.caption = QStringLiteral("[调拨单]管理");
    t.heading = QStringLiteral(" 调    拨    单 ");
    t.task = QStringLiteral("调拨单管理");
    // The transfer reuses the stock-out window's date box name txtCkrq.
    t.dateBox = QStringLiteral("txtCkrq");
    t.dateLabel = QStringLiteral("调拨日期");
    t.numberLabel = QStringLiteral("调拨单号");
    t.kindLabel = QStringLiteral("调拨类别");
    t.checkIcon = ui::Icon::Information;
    t.saveErrorTitle = QStringLiteral("【[调拨单]管理】");
    t.saveErrorIcon = ui::Icon::Information;
    t.categorySeparator = QStringLiteral("  ");
    t.leftTwips = 30;
    t.matchesTopTwips = 2040;
    return t;
}

} // namespace

Tzdbd::Tzdbd(QWidget *parent) : StockBillWindow(transferTraits(), parent) {}
