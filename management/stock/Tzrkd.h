// [入库单]管理: goods received from a supplier into a warehouse, on numbered stock-in bills that are
// posted into stock; with the help panel and the barcode reader.
#pragma once

#include "management/stock/StockBillWindow.h"

class Tzrkd : public stock::StockBillWindow {
    Q_OBJECT
public:
    // Opens the main database; a failure (db::Error) goes to the caller.
    explicit Tzrkd(QWidget *parent = nullptr);
};
