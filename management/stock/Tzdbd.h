// [调拨单]管理: goods moved from one warehouse to another, on numbered transfer bills that are posted
// out of the one and into the other.
#pragma once

#include "management/stock/StockBillWindow.h"

class Tzdbd : public stock::StockBillWindow {
    Q_OBJECT
public:
    // Opens the main database; a failure (db::Error) goes to the caller.
    explicit Tzdbd(QWidget *parent = nullptr);
};
