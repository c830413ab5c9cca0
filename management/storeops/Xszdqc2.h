// 销售帐单清除's list: the chosen bills with their lines and total; 清除 removes the current bill.
#pragma once

#include "management/storeops/BillWindows.h"

class Xszdqc2 : public storeops::BillList {
    Q_OBJECT
public:
    // Opens the main database for the window's life; a failure (db::Error) goes to the caller.
    Xszdqc2(const storeops::BillCriteria &criteria, QWidget *parent = nullptr);
};
