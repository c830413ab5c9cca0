// The three printed sales reports (detail, summary, comprehensive) are one design: a criteria form of
// shops, dates, tills, goods and supplier, and a print form that fills the sales work table of
// Query and hands the report control its template and SELECT. What tells them apart is one row of
// the table in SalesReports.cpp; Xsmxcx, Xshzcx and Xszhcx (with their print forms) only choose
// their row.
#pragma once

#include "management/reports/QueryForms.h"
#include "management/reports/SalesFill.h"

class QComboBox;
class QRadioButton;

namespace reports {

class SupplierPicker;

enum class SalesReport { Detail, Summary, Comprehensive };

class SalesReportCriteria : public CriteriaForm {
    Q_OBJECT
public:
    SalesReport report() const { return report_; }
    // The conditions the print form reads from the form's entries.
    BillCriteria billCriteria() const;
    GoodsCriteria goodsCriteria() const;
    // The comprehensive report's order: 0 code, 1 quantity, 2 margin.
    int sort() const;

protected:
    SalesReportCriteria(SalesReport report, QWidget *parent);
    // The report's print form, made over this form.
    virtual std::unique_ptr<QueryResultForm> printForm() = 0;

private:
    void query() final;

    SalesReport report_;
    QComboBox *cboShop_;
    QLineEdit *txtBegin_;
    QLineEdit *txtEnd_;
    QComboBox *cboPos_ = nullptr;
    QComboBox *cboLb_;
    QLineEdit *txtNo_;
    QLineEdit *txtNo2_;
    QLineEdit *txtPm_;
    SupplierPicker *picker_;
    QComboBox *cboGz_ = nullptr;
    QList<QRadioButton *> optXscx_;
};

class SalesReportPrint : public PrintForm {
    Q_OBJECT
protected:
    explicit SalesReportPrint(SalesReportCriteria &criteria);

private:
    void handOver(ReportHandOver &handOver) final;
    SalesReportCriteria &criteria_;
};

// The SELECT each report hands to the control over the work tables (the sort of the comprehensive
// report: 0 code, 1 quantity, 2 margin).
QString salesReportSelect(SalesReport report, int sort = 0);
// The report's template file.
QString salesReportTemplate(SalesReport report);

} // namespace reports
