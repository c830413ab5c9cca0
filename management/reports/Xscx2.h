// 销售查询: the goods sold with their quantity and amount in a grid, and the grand total (result form).
#pragma once

#include "management/reports/QueryForms.h"

class QLineEdit;
class Xscx;

namespace forms {
class DataGrid;
}

class Xscx2 : public reports::QueryResultForm {
    Q_OBJECT
public:
    explicit Xscx2(Xscx &criteria);

    // The SELECT of the grid in the chosen order (0 code, 1 quantity, 2 amount).
    static QString select(int sort);

private:
    void prepare() override;

    Xscx &criteria_;
    forms::DataGrid *datXscx_;
    QLineEdit *txtTotel_;
};
