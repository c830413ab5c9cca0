// 库存报警查询: the goods in alarm with their limits and stock, straight from the main database
// (print form).
#pragma once

#include "management/stock/StockPrintForm.h"

class Kcbjcx;

class Kcbjcx2 : public stock::StockPrintForm {
    Q_OBJECT
public:
    explicit Kcbjcx2(Kcbjcx &criteria);

private:
    void handOver(reports::ReportHandOver &handOver) override;
    Kcbjcx &criteria_;
};
