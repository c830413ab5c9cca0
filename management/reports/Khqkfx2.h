// 客户高额欠款分析: the customers whose outstanding amount lies between the bounds (result form).
#pragma once

#include "management/reports/QueryForms.h"

class Khqkfx;

namespace forms {
class DataGrid;
}

class Khqkfx2 : public reports::QueryResultForm {
    Q_OBJECT
public:
    explicit Khqkfx2(Khqkfx &criteria);

    // The condition of the bounds: lower inclusive ("> 0" without one), upper exclusive.
    static reports::Condition condition(double lower, double upper);

private:
    void prepare() override;

    Khqkfx &criteria_;
    forms::DataGrid *datQk_;
};
