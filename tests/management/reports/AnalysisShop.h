// The income, cost, chart and monitor windows on a shop of two branches and two tills, with the
// bills of AnalysisBills.h. The daily statistics hold posted days in April and May, two branches on
// the 19th, pre-settled amounts and a cost category without a category row.
#pragma once

#include "tests/management/reports/ReportShop.h"

namespace testing_support {

class AnalysisShop : public ReportShop {
protected:
    void seed() override;

    // The main database's rows of a SELECT, each field as text.
    QList<QStringList> misRows(const QString &sql) const { return shop_.rows(sql); }
};

} // namespace testing_support
