// The three stock movement queries (stock-in, stock-out and transfer lines) are one design: a
// criteria form of dates, category, bill numbers, codes, supplier, buyer, kind, warehouses and
// posted state, and a print form that copies the chosen lines and their goods into Query and hands
// the report control its template and SELECT. One row of the table in MovementQuery.cpp tells them
// apart; Rkmxcx, Ckmxcx and Dbmxcx (with their print forms) only choose their row.
#pragma once

#include "management/stock/StockConditions.h"
#include "management/stock/StockPrintForm.h"

class QComboBox;

namespace reports {
class SupplierPicker;
}

namespace stock {

class MovementCriteriaForm : public reports::CriteriaForm {
    Q_OBJECT
public:
    Movement movement() const { return movement_; }
    // The criteria the print form reads from the form's entries.
    MovementCriteria criteria() const;

protected:
    MovementCriteriaForm(Movement movement, QWidget *parent);
    virtual std::unique_ptr<reports::QueryResultForm> printForm() = 0;

private:
    void query() final;

    Movement movement_;
    QLineEdit *txtBegin_;
    QLineEdit *txtEnd_;
    QComboBox *cboLb_;
    QLineEdit *txtNo1_;
    QLineEdit *txtNo2_;
    QLineEdit *txtBm_;
    QLineEdit *txtBm2_;
    reports::SupplierPicker *picker_ = nullptr;
    QLineEdit *txtCg_ = nullptr;
    QComboBox *cboKind_;
    QComboBox *cboRkck_;
    QComboBox *cboCkck_ = nullptr;
    QComboBox *cboJz_;
};

class MovementPrintForm : public StockPrintForm {
    Q_OBJECT
protected:
    explicit MovementPrintForm(MovementCriteriaForm &criteria);

private:
    void handOver(reports::ReportHandOver &handOver) final;
    MovementCriteriaForm &criteria_;
};

// The SELECT each movement report hands to the control over the work tables, and its template.
QString movementSelect(Movement movement);
QString movementTemplate(Movement movement);

} // namespace stock
