// The stock detail and the stock summary queries are one design: a criteria form of category and
// codes (the detail also of warehouse and supplier) and a print form that hands the report control
// the stock rows straight from the main database (detail) or summed per goods in Query (summary).
// Kcmxcx and Kchzcx (with their print forms) only choose which.
#pragma once

#include "management/stock/StockConditions.h"
#include "management/stock/StockPrintForm.h"

class QComboBox;

namespace reports {
class SupplierPicker;
}

namespace stock {

enum class StockLevelReport { Detail, Summary };

class StockLevelCriteriaForm : public reports::CriteriaForm {
    Q_OBJECT
public:
    StockLevelReport report() const { return report_; }
    StockCriteria criteria() const;

protected:
    StockLevelCriteriaForm(StockLevelReport report, QWidget *parent);
    virtual std::unique_ptr<reports::QueryResultForm> printForm() = 0;

private:
    void query() final;

    StockLevelReport report_;
    QComboBox *cboPzlb_;
    QLineEdit *txtBm1_;
    QLineEdit *txtBm2_;
    QComboBox *cboCk_ = nullptr;
    reports::SupplierPicker *picker_ = nullptr;
};

class StockLevelPrintForm : public StockPrintForm {
    Q_OBJECT
protected:
    explicit StockLevelPrintForm(StockLevelCriteriaForm &criteria);

private:
    void handOver(reports::ReportHandOver &handOver) final;
    StockLevelCriteriaForm &criteria_;
};

// The SELECT the report control gets: the stock rows with their goods, typed values as literals
// (detail); the summed rows of Query with the goods copy (summary).
QString stockDetailSelect(const StockCriteria &criteria);
QString stockSummarySelect();

} // namespace stock
