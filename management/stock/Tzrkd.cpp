/*
 * Supplies the traits of the stock-in bill window: kind, names, captions, labels, icons and layout
 * offsets, all handed to StockBillWindow's constructor.
 */
#include "management/stock/Tzrkd.h"

namespace {

stock::BillTraits stockInTraits()
{
    stock::BillTraits t;
    t.kind = stock::BillKind::StockIn;
    t.formName = QStringLiteral("Tzrkd");
    t.caption = QStringLiteral("[入库单]管理");
    t.heading = QStringLiteral(" 入    库    单 ");
    t.task = QStringLiteral("入库单管理");
    t.dateBox = QStringLiteral("txtRkrq");
    t.dateLabel = QStringLiteral("入库日期");
    t.numberLabel = QStringLiteral("入库单号");
    t.kindLabel = QStringLiteral("入库类别");
    t.warehouseLabel = QStringLiteral("入库仓库");
    t.supplierLabel = QStringLiteral("供货单位");
    t.checkIcon = ui::Icon::Warning;
    // Unlike the other two bill windows, the save-error title has no square brackets around the
    // caption.
    t.saveErrorTitle = QStringLiteral("【入库单管理】");
    t.saveErrorIcon = ui::Icon::Warning;
    t.categorySeparator = QStringLiteral(" ");
    // Both offsets differ from the stock-out and transfer windows, which use 30 and 2040.
    t.leftTwips = 0;
    t.matchesTopTwips = 2160;
    return t;
}

} // namespace

Tzrkd::Tzrkd(QWidget *parent) : StockBillWindow(stockInTraits(), parent) {}
