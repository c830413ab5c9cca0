// [出库单]管理: goods issued from a warehouse to a unit, on numbered stock-out bills that are posted
// out of stock; the stock of the issuing warehouse shows as goods are entered.
#pragma once

#include "management/stock/StockBillWindow.h"

class Tzckd : public stock::StockBillWindow {
    Q_OBJECT
public:
    // Opens the main database; a failure (db::Error) goes to the caller.
    explicit Tzckd(QWidget *parent = nullptr);
};
