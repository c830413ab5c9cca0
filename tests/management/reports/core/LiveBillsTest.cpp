// The live monitor's reader and its worker thread on the analysis bills: a refresh's figures and
// rows, the rows read later as they are shown, refreshes asked for while one runs, a lost connection
// and its return, and the reader closed while its worker reads.
#include "management/reports/core/LiveBills.h"
#include "tests/management/reports/AnalysisBills.h"
#include "tests/support/SeededShop.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace testing_support;

namespace {

class LiveBillsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bills_ = std::make_unique<Bills>(shop_.misPath());
        addAnalysisBills(*bills_);
    }

    // The reader of the shop's main database, each refresh's end told into refreshed_ and failed_.
    std::unique_ptr<reports::LiveBills> reader()
    {
        auto live = std::make_unique<reports::LiveBills>(shop_.misPath());
        QObject::connect(live.get(), &reports::LiveBills::refreshed, [this](const reports::MonitorFigures &f) {
            refreshed_ << QStringLiteral("%1 %2").arg(f.bills).arg(f.takings ? f.takings->toFixed(2) : QStringLiteral("none"));
        });
        QObject::connect(live.get(), &reports::LiveBills::failed, [this](const QString &detail) { failed_ << detail; });
        return live;
    }
    // Waits for that many refreshes to have ended, either way.
    void settle(const reports::LiveBills &live, qsizetype ends)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return refreshed_.size() + failed_.size() == ends && !live.running(); }, 10000))
            << "refreshed " << refreshed_.size() << ", failed " << failed_.size();
    }

    static reports::MonitorCriteria day(int till = 0)
    {
        reports::MonitorCriteria c{.date = QStringLiteral("2003-05-20"), .hidePresettled = true};
        if (till > 0)
            c.till = {till, QStringLiteral("%1 收银机").arg(till, 2, 10, QLatin1Char('0'))};
        return c;
    }

    SeededShop shop_;
    std::unique_ptr<Bills> bills_;
    QStringList refreshed_; // "<bills> <takings>" of each refresh
    QStringList failed_;
};

TEST_F(LiveBillsTest, ARefreshReadsTheNewestRowsAndTheOthersComeAsTheyAreShown)
{
    std::vector<BillLine> lines;
    for (int i = 0; i < 150; ++i)
        lines.push_back({i % 2 ? "010001" : "020003", 1, i % 2 ? 2.5 : 2.8, 1});
    bills_->add({.time = "16:10", .lines = lines});
    auto live = reader();
    live->refresh(day());
    settle(*live, 1);
    EXPECT_EQ(refreshed_, QStringList{"8 537.30"});
    reports::LiveRowsModel &rows = *live->lines();
    ASSERT_EQ(rows.rowCount(), 157);
    EXPECT_EQ(rows.rowValues(156).at(1).toString(), QStringLiteral("010001")) << "the newest line comes with the refresh";
    EXPECT_TRUE(rows.rowValues(0).empty()) << "the first lines are read when shown";

    // Shown: the first block is asked for once, however often it is shown before it comes.
    int asked = 0;
    QObject::connect(&rows, &reports::LiveRowsModel::rowsWanted, [&](int first) {
        EXPECT_EQ(first, 0);
        ++asked;
    });
    EXPECT_EQ(rows.index(0, 2).data().toString(), QString());
    EXPECT_EQ(rows.index(1, 2).data().toString(), QString());
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rows.rowValues(0).empty(); }, 10000));
    EXPECT_EQ(rows.index(0, 0).data().toString(), QStringLiteral("0001"));
    EXPECT_EQ(rows.index(0, 2).data().toString(), QStringLiteral("方便面"));
    EXPECT_EQ(rows.rowValues(reports::LiveBills::Block - 1).size(), 6u) << "the whole block came";
    EXPECT_EQ(live->bills()->rowCount(), 8);
}

TEST_F(LiveBillsTest, RefreshesAskedForWhileOneRunsFollowItOnceWithTheLastCriteria)
{
    auto live = reader();
    live->refresh(day());
    live->refresh(day(2));
    live->refresh(day(1));
    settle(*live, 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(refreshed_, (QStringList{"7 139.80", "6 134.20"}));
    EXPECT_EQ(live->bills()->rowCount(), 6);

    // A till without a bill that day: no takings, empty lists.
    live->refresh({.date = QStringLiteral("2003-05-19"), .till = {2, QStringLiteral("02 收银机02")}});
    settle(*live, 3);
    EXPECT_EQ(refreshed_.last(), QStringLiteral("0 none"));
    EXPECT_EQ(live->bills()->rowCount(), 0);
    EXPECT_EQ(live->lines()->rowCount(), 0);
}

TEST_F(LiveBillsTest, ALostConnectionFailsTheRefreshAndTheNextOneOpensItAgain)
{
    auto live = reader();
    live->refresh(day());
    settle(*live, 1);

    // The file the worker's connection reads is gone from under it.
    QFile mis(shop_.misPath());
    ASSERT_TRUE(mis.open(QIODevice::ReadWrite));
    const QByteArray content = mis.readAll();
    ASSERT_TRUE(mis.resize(0));
    live->refresh(day());
    settle(*live, 2);
    ASSERT_EQ(failed_.size(), 1);
    EXPECT_FALSE(failed_[0].isEmpty());
    EXPECT_EQ(live->bills()->rowCount(), 7) << "what was shown stays";

    ASSERT_TRUE(mis.seek(0));
    ASSERT_EQ(mis.write(content), content.size());
    mis.close();
    live->refresh(day(2));
    settle(*live, 3);
    EXPECT_EQ(refreshed_, (QStringList{"7 139.80", "1 5.60"}));
}

TEST_F(LiveBillsTest, ClosedWhileItsWorkerReadsItWaitsAndTellsNothingMore)
{
    for (int i = 0; i < 3; ++i) {
        auto live = reader();
        live->refresh(day());
        live->refresh(day(1));
        live.reset();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(refreshed_, QStringList());
    EXPECT_EQ(failed_, QStringList());

    // Closed while rows asked for by the screen are read.
    auto live = reader();
    live->refresh(day());
    settle(*live, 1);
    live->lines()->index(0, 0).data();
    live.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(refreshed_.size(), 1);
}

} // namespace
