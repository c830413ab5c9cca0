// The income, cost, chart and monitor windows on a shop of two branches and two tills. The business
// date 2003-05-20 has a bill of each payment kind 1 to 6 and one of kind 7, cash parts on two of
// them, one pre-settled bill and stamps 00:00, 01:00, 01:01 and 23:59; the 19th has one bill. The
// daily statistics hold posted days in April and May, two branches on the 19th, pre-settled amounts
// and a cost category without a category row.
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
