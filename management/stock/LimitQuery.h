// The shortage and alarm queries over the stock limits 库存管理 share their criteria form: category,
// codes and supplier (the alarm also its status list). Kcqhcx and Kcbjcx only choose which; their
// print forms differ and are their own (Kcqhcx2 with its attachment list, Kcbjcx2 a report).
#pragma once

#include "management/stock/StockConditions.h"
#include "management/stock/StockPrintForm.h"

class QComboBox;

namespace reports {
class SupplierPicker;
}

namespace stock {

enum class LimitReport { Shortage, Alarm };

class LimitCriteriaForm : public reports::CriteriaForm {
    Q_OBJECT
public:
    LimitCriteria criteria() const;

protected:
    LimitCriteriaForm(LimitReport report, QWidget *parent);
    virtual std::unique_ptr<reports::QueryResultForm> printForm() = 0;

private:
    void query() final;

    QComboBox *cboPzlb_;
    QLineEdit *txtFrom_;
    QLineEdit *txtTo_;
    reports::SupplierPicker *picker_;
    QComboBox *cboBjzt_ = nullptr;
};

// The shortage list: each short goods with what brings it to its maximum, its minimum and the
// suggested level, by code; the condition's values bound (the grid) or as literals (the report).
QString shortageSelect(const Condition &condition);
QString shortageReportSelect(const Condition &condition);
// The goods of the alarm's statuses with their limits and stock, typed values as literals.
QString alarmSelect(const LimitCriteria &criteria);

} // namespace stock
