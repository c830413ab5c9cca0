// 未结帐单清除's list: the till's unpaid bills with their lines; 清除 removes the current bill.
#pragma once

#include "management/storeops/BillWindows.h"

class Wjzdqc2 : public storeops::BillList {
    Q_OBJECT
public:
    // Opens the main database for the window's life; a failure (db::Error) goes to the caller.
    Wjzdqc2(const storeops::BillCriteria &criteria, QWidget *parent = nullptr);
};
