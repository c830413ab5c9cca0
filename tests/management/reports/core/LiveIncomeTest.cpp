// The live income on two connections at once, each on a thread of its own: each sums its own bills
// in its own work table.
#include "management/reports/core/SalesStatistics.h"
#include "tests/management/reports/AnalysisBills.h"
#include "tests/support/SeededShop.h"

#include <gtest/gtest.h>

#include <thread>

using namespace testing_support;

namespace {

class LiveIncomeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Bills bills(shop_.misPath());
        addAnalysisBills(bills);
    }

    SeededShop shop_;
};

TEST_F(LiveIncomeTest, TwoLiveIncomeQueriesAtOnceEachSumTheirOwnBills)
{
    // Each connection sums its own till into its own work table, over and over at the same time.
    const auto run = [this](const char *till, const char *total, int *good) {
        db::Database mis = shop_.mis();
        reports::BillCriteria c{.begin = "2003-05-20", .end = "2003-05-20"};
        c.till = {1, QString::fromLatin1(till)};
        c.hidePresettled = true;
        for (int i = 0; i < 25; ++i)
            *good += reports::liveIncome(mis, reports::billCondition(c)).total.toFixed(2) == QLatin1String(total) ? 1 : 0;
    };
    int first = 0, second = 0;
    std::thread a(run, "01", "124.20", &first); // till 01 of both branches
    std::thread b(run, "02", "5.60", &second);
    a.join();
    b.join();
    EXPECT_EQ(first, 25);
    EXPECT_EQ(second, 25);
    EXPECT_FALSE(shop_.mis().tableExists(QStringLiteral("临时收入查询1"))) << "the work table lives with its connection";
}

} // namespace
