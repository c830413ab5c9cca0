// 滞销商品查询: the goods copy pruned by the quantities sold in the period, with each goods' quantity
// and amount (empty for unsold goods), printed from Query (print form).
#pragma once

#include "management/stock/StockPrintForm.h"

class Zxspcx;

class Zxspcx2 : public stock::StockPrintForm {
    Q_OBJECT
public:
    explicit Zxspcx2(Zxspcx &criteria);

    static QString reportSelect();

private:
    void handOver(reports::ReportHandOver &handOver) override;
    Zxspcx &criteria_;
};
