// 销售帐单清除: the sales bills to remove, by dates, branch, till and operator.
#pragma once

#include "management/storeops/BillWindows.h"

class Xszdqc : public storeops::BillCriteria {
    Q_OBJECT
public:
    // Fills its lists from the main database; a failure (db::Error) goes to the caller.
    explicit Xszdqc(QWidget *parent = nullptr);

protected:
    QDialog *makeList() override;
};
