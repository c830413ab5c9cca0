// A till that dies in the middle of a bill: a child process sells into the station's Mis and is
// killed; the next opening lists the bill as parked with every line it had written.
#include "cashier/model/TillSettings.h"
#include "tests/cashier/SalesShop.h"
#include "tests/support/ChildTest.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>

using namespace till;

namespace {

constexpr const char *StationVariable = "TILL_CRASH_STATION";

// The child: sells a bill, says so, and waits to be killed.
TEST(CrashedTillChild, DISABLED_SellsUntilKilled)
{
    const QByteArray station = qgetenv(StationVariable);
    if (station.isEmpty())
        GTEST_SKIP() << "runs only as the child of CrashedTill";
    qputenv("SHOP_PROGRAM_DIR", station);
    SalesShop::cashierAtWork(QString());
    BillSession session(BillSession::Options{true});
    session.open();
    session.enterGoods(goods::Cola);
    session.enterGoods(goods::WaterCase);
    session.changeQuantity(QStringLiteral("3"));
    session.enterGoods(QStringLiteral("2200001012505"));
    session.stepLevel();
    std::printf("sold %s\n", qPrintable(session.billNumber()));
    std::fflush(stdout);
    std::getchar(); // killed while it waits
}

class CrashedTill : public SalesShop {};

TEST_F(CrashedTill, KeepsEveryLineWritten)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(StationVariable), station());
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(station());
    child.start(QCoreApplication::applicationFilePath(), testing_support::childTestArguments("CrashedTillChild.DISABLED_SellsUntilKilled"));
    ASSERT_TRUE(child.waitForStarted());
    QByteArray said;
    while (!said.contains("sold") && child.waitForReadyRead(30000))
        said += child.readAllStandardOutput();
    ASSERT_TRUE(said.contains("sold 0001")) << said.toStdString() << child.readAllStandardError().toStdString();
    child.kill();
    ASSERT_TRUE(child.waitForFinished());
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    auto session = openSession();
    ASSERT_EQ(session->unsettledBills(), (QStringList{QStringLiteral("未结帐单查询"), QStringLiteral("0001")}));
    EXPECT_EQ(session->billNumber(), QStringLiteral("0002"));
    session->recall(1);
    EXPECT_EQ(session->lines().recordCount(), 3);
    EXPECT_EQ(line(goods::WaterCase, "数量").toDouble(), 3);
    EXPECT_EQ(line(goods::Apples, "数量").toDouble(), 1.25);
    EXPECT_EQ(line(goods::Cola, "优惠价").toDouble(), 9.5);
    EXPECT_EQ(session->level(), QStringLiteral("2"));
    EXPECT_EQ(session->total().toDouble(), 112.3);
    EXPECT_EQ(header("合计").toDouble(), 112.3);
}

} // namespace
