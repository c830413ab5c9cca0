// 帐单预结管理: the bills to pre-settle, by dates, branch, till and operator.
#pragma once

#include "management/storeops/BillWindows.h"

class Zdyjgl : public storeops::BillCriteria {
    Q_OBJECT
public:
    // Fills its lists from the main database; a failure (db::Error) goes to the caller.
    explicit Zdyjgl(QWidget *parent = nullptr);

protected:
    QDialog *makeList() override;
};
