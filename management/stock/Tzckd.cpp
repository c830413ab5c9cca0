/*
 * Supplies the traits of the stock-out bill window: the bill kind, the form and box names,
 * captions and labels, the message icons and two layout offsets, all handed to StockBillWindow's
 * constructor.
 */
#include "management/stock/Tzckd.h"

namespace {

stock::BillTraits stockOutTraits()
{
    stock::BillTraits t;
    t.kind = stock::BillKind::StockOut;
    t.formName = QStringLiteral("Tzckd");
    t.caption = QStringLiteral("[出库单]管理");
    t.heading = QStringLiteral(" 出    库    单 ");
    t.task = QStringLiteral("出库单管理");
    t.dateBox = QStringLiteral("txtCkrq");
    t.dateLabel = QStringLiteral("出库日期");
    t.numberLabel = QStringLiteral("出库单号");
    t.kindLabel = QStringLiteral("出库类别");
    t.warehouseLabel = QStringLiteral("出库仓库");
    t.supplierLabel = QStringLiteral("出库单位");
    // The check message gets no icon here, while the transfer window uses Information and the
    // stock-in window Warning.
    t.checkIcon = ui::Icon::None;
    t.saveErrorTitle = QStringLiteral("【[出库单]管理】");
    t.saveErrorIcon = ui::Icon::None;
    // Category text is joined with two spaces here and with one in the stock-in window.
    t.categorySeparator = QStringLiteral("  ");
    t.leftTwips = 30;
    t.matchesTopTwips = 2040;
    return t;
}

} // namespace

Tzckd::Tzckd(QWidget *parent) : StockBillWindow(stockOutTraits(), parent) {}
