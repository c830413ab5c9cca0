// The bill query and the return query share their criteria form: the shop, the dates, the till and
// the operator (the bill query also the payment method), each result form reading the bill tables
// of the main database straight into its grids. One row of the table in BillQueries.cpp tells the
// two criteria forms apart; Zdcx and Thcx only choose their row.
#pragma once

#include "management/reports/QueryForms.h"

class QComboBox;

namespace reports {

enum class BillQuery { Bills, Returns };

class BillQueryCriteria : public CriteriaForm {
    Q_OBJECT
public:
    // The conditions the result form reads from the form's entries: the bill query hides
    // pre-settled bills from an operator without the right; the return query takes the lines of a
    // negative quantity of every bill.
    BillCriteria billCriteria() const;

protected:
    BillQueryCriteria(BillQuery query, QWidget *parent);
    // The result form, made over this form.
    virtual std::unique_ptr<QueryResultForm> resultForm() = 0;

private:
    void query() final;

    BillQuery query_;
    QComboBox *cboShop_;
    QLineEdit *txtBegin_;
    QLineEdit *txtEnd_;
    QComboBox *cboPos_;
    QComboBox *cboSyy_;
    QComboBox *cboJsfs_ = nullptr;
};

} // namespace reports
