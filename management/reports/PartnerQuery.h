// The supplier and customer queries are twins: a criteria form of a list, the outside code, the
// code, a part of the name and of the goods text, and a print form that hands the report control
// the partner table's rows straight from the main database. One row of the table in
// PartnerQuery.cpp tells them apart; Gyscx and Khcx (with their print forms) only choose their row.
#pragma once

#include "management/reports/QueryForms.h"

class QComboBox;

namespace reports {

enum class Partner { Supplier, Customer };

class PartnerCriteriaForm : public CriteriaForm {
    Q_OBJECT
public:
    Partner partner() const { return partner_; }
    PartnerCriteria criteria() const;

protected:
    PartnerCriteriaForm(Partner partner, QWidget *parent);
    virtual std::unique_ptr<QueryResultForm> printForm() = 0;

private:
    void query() final;

    Partner partner_;
    QComboBox *list_;
    QLineEdit *txtWm_;
    QLineEdit *txtBm_;
    QLineEdit *txtMc_;
    QLineEdit *txtSp_;
};

class PartnerPrintForm : public PrintForm {
    Q_OBJECT
protected:
    explicit PartnerPrintForm(PartnerCriteriaForm &criteria);

private:
    void handOver(ReportHandOver &handOver) final;
    PartnerCriteriaForm &criteria_;
};

// The SELECT handed to the control: the partner table's rows that pass the conditions, by code,
// each typed value written as a literal.
QString partnerSelect(Partner partner, const PartnerCriteria &criteria);

} // namespace reports
