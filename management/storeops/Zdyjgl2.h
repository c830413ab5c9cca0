// 帐单预结管理's list: the chosen bills with their lines and the two totals; 预结 toggles the current bill.
#pragma once

#include "management/storeops/BillWindows.h"

class Zdyjgl2 : public storeops::BillList {
    Q_OBJECT
public:
    // Opens the main database for the window's life; a failure (db::Error) goes to the caller.
    Zdyjgl2(const storeops::BillCriteria &criteria, QWidget *parent = nullptr);
};
