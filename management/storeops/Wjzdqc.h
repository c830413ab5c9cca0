// 未结帐单清除: one till's bills without a payment method, by dates and operator.
#pragma once

#include "management/storeops/BillWindows.h"

class Wjzdqc : public storeops::BillCriteria {
    Q_OBJECT
public:
    // Fills its lists from the main database; a failure (db::Error) goes to the caller.
    explicit Wjzdqc(QWidget *parent = nullptr);

protected:
    QDialog *makeList() override;
};
