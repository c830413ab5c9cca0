// 商品信息查询: the goods that pass the criteria with their barcode, mnemonic, full name, unit,
// first price, cost and stock goods, straight from the main database (print form).
#pragma once

#include "management/stock/StockConditions.h"
#include "management/stock/StockPrintForm.h"

class Spcxdy;

class Spcxdy2 : public stock::StockPrintForm {
    Q_OBJECT
public:
    explicit Spcxdy2(Spcxdy &criteria);

    // The SELECT handed to the control, typed values as literals.
    static QString reportSelect(const stock::GoodsInfoCriteria &criteria);

private:
    void handOver(reports::ReportHandOver &handOver) override;
    Spcxdy &criteria_;
};
