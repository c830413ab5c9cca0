// The receive from three tills cut at random points, over and over on one shop day while the tills
// keep selling, each in a process of its own: the back office's process is killed (SIGKILL) at a
// step of the run or in the middle of its commit, or a till's folder vanishes, and the receive is
// run again. After every cut no till holds a bill marked sent that the server lacks, and no bill is
// on the server twice; the last clean run leaves every settled bill on the server exactly once.
// SHOP_CAMPAIGN_KILLS sets the number of cuts (a short campaign in ctest).
#include "management/storeops/batch/TillExchange.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "tests/management/storeops/TillBills.h"
#include "tests/support/BackOffice.h"
#include "tests/support/ChildTest.h"
#include "tests/support/KillAtWrite.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>

#include <cstdio>
#include <memory>

namespace {

constexpr const char *Day = testing_support::SeededShop::Today;

storeops::ExchangeRun runOn(const QString &data)
{
    return dayRun(data, Day);
}

// The child: the back office's receive on the shop of the data folder it is given, killed by
// itself at the step it is told, or at a write of the engine (in the middle of a commit over the
// server's file and a till's). Run only by the campaign below.
TEST(ExchangeChild, DISABLED_ReceivesUntilKilled)
{
    const QString data = qEnvironmentVariable("EXCHANGE_DATA");
    ASSERT_FALSE(data.isEmpty());
    const int killAt = qEnvironmentVariableIntValue("EXCHANGE_KILL_AT");
    if (const int write = qEnvironmentVariableIntValue("EXCHANGE_KILL_WRITE"))
        testing_support::killAtWrite(write);
    storeops::ExchangeRun run = runOn(data);
    int step = 0;
    run.step = [&](storeops::ExchangeStep, const storeops::ExchangeTill &) {
        if (++step == killAt)
            testing_support::killPlanned("step " + QByteArray::number(killAt));
    };
    const storeops::ExchangeReport report = storeops::receiveFromTills(run);
    QString refused;
    for (const storeops::RefusedTill &r : report.refused)
        refused += QStringLiteral(", %1 refused %2").arg(r.till.code, r.reason);
    std::printf("received: %d served, %d missed%s%s\n", int(report.served.size()), int(report.missed.size()), qPrintable(refused),
                report.error ? qPrintable(QStringLiteral(", ") + report.error->detail()) : "");
}

// A till selling: bills numbered from TILL_FIRST_BILL on, TILL_BILLS of them, into its Mis, one
// transaction each, a quarter of them left open. Run only by the campaign below, beside a receive.
TEST(TillChild, DISABLED_Sells)
{
    const QString mis = qEnvironmentVariable("TILL_MIS");
    ASSERT_FALSE(mis.isEmpty());
    const int first = qEnvironmentVariableIntValue("TILL_FIRST_BILL");
    for (int n = first; n < first + qEnvironmentVariableIntValue("TILL_BILLS"); ++n)
        sellAtTill(mis, QString::fromLatin1(Day), QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')), 1 + n % 50, n % 4 != 0);
}

class ExchangeKilled : public testing_support::BackOfficeTest {
protected:
    ExchangeKilled() : BackOfficeTest({.seeded = false, .tills = 3}) {}

    static constexpr int Kills = 8;
    static constexpr int StepsPerTill = 5;

    QString tillMis(int i) const { return shop_.folders().tills[i] + QStringLiteral("/Mis"); }

    // Lines per bill ("<POS_ID> <序号>") of the server, and of the till's bills marked sent.
    QMap<QString, int> serverBills() const
    {
        QMap<QString, int> bills;
        db::Database mis = shop_.mis();
        for (db::Recordset rs = mis.openRecordset(QStringLiteral("select h.POS_ID,h.序号,(select count(*) from 帐单库 l where "
                                                                 "l.分店编码=h.分店编码 and l.记帐日期=h.记帐日期 and l.POS_ID=h.POS_ID and "
                                                                 "l.序号=h.序号) from 帐单头库 h where h.记帐日期=?"),
                                                  {QString::fromLatin1(Day)});
             !rs.eof(); rs.moveNext())
            bills.insert(rs.value(0).toString() + QLatin1Char(' ') + rs.value(1).toString(), int(rs.value(2).toInt()));
        return bills;
    }
    QMap<QString, int> tillBills(int i, bool sentOnly) const
    {
        QMap<QString, int> bills;
        db::Database till = db::Database::open(tillMis(i));
        const QString pos = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        for (db::Recordset rs = till.openRecordset(
                 QStringLiteral("select h.序号,(select count(*) from 帐单库 l where l.记帐日期=h.记帐日期 and l.序号=h.序号) from 帐单头库 h "
                                "where h.记帐日期=? and h.结帐=True") + (sentOnly ? QStringLiteral(" and h.结转=True") : QString()),
                 {QString::fromLatin1(Day)});
             !rs.eof(); rs.moveNext())
            bills.insert(pos + QLatin1Char(' ') + rs.value(0).toString(), int(rs.value(1).toInt()));
        return bills;
    }

    // After any cut: each bill a till marked sent is on the server with all its lines, and the
    // server holds no bill a till lacks or with lines twice.
    void expectNothingLostOrDoubled(const QString &when) const
    {
        const QMap<QString, int> server = serverBills();
        QMap<QString, int> settled;
        for (int i = 0; i < 3; ++i) {
            for (auto [bill, lines] : tillBills(i, true).asKeyValueRange()) {
                EXPECT_EQ(server.value(bill, -1), lines) << bill.toStdString() << " marked sent; " << when.toStdString();
                ++checks_;
            }
            settled.insert(tillBills(i, false));
        }
        for (auto [bill, lines] : server.asKeyValueRange()) {
            EXPECT_EQ(settled.value(bill, -1), lines) << bill.toStdString() << " on the server; " << when.toStdString();
            ++checks_;
        }
    }
    mutable int checks_ = 0;
};

TEST_F(ExchangeKilled, EveryBillReachesTheServerOnceWhereverTheReceiveIsCut)
{
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    QRandomGenerator random(seed);
    const int kills = testing_support::campaignKills(Kills);
    int sold = 0, writeKills = 0, busy = 0;
    int last[3] = {0, 0, 0}; // the last bill number of each till
    const auto environment = [](const std::initializer_list<std::pair<const char *, QString>> &settings) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const auto &[name, value] : settings)
            env.insert(QString::fromLatin1(name), value);
        return env;
    };
    // Each till sells a few bills in a process of its own while the receive runs.
    const auto startSelling = [&](std::vector<std::unique_ptr<QProcess>> &tills) {
        for (int i = 0; i < 3; ++i) {
            const int bills = int(random.bounded(4u));
            tills.push_back(std::make_unique<QProcess>());
            testing_support::startChild(
                *tills.back(), "TillChild.DISABLED_Sells",
                environment({{"TILL_MIS", tillMis(i)}, {"TILL_FIRST_BILL", QString::number(last[i] + 1)}, {"TILL_BILLS", QString::number(bills)}}));
            last[i] += bills;
            sold += bills;
        }
    };
    const auto expectSold = [](std::vector<std::unique_ptr<QProcess>> &tills) {
        for (const std::unique_ptr<QProcess> &till : tills) {
            ASSERT_TRUE(till->waitForFinished(60000));
            EXPECT_EQ(till->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(till->exitCode(), 0) << till->readAllStandardOutput().toStdString();
        }
    };
    for (int round = 0; round < kills; ++round) {
        if (round == kills / 2) {
            // A till's folder vanishes: the till is passed over and the others served.
            sellAtTill(tillMis(1), QString::fromLatin1(Day), QStringLiteral("%1").arg(++last[1], 4, 10, QLatin1Char('0')), 7, true);
            ++sold;
            const QString folder = shop_.folders().tills[1];
            ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral("-away")));
            const storeops::ExchangeReport report = storeops::receiveFromTills(runOn(shop_.dataFolder()));
            ASSERT_TRUE(QDir().rename(folder + QStringLiteral("-away"), folder));
            EXPECT_EQ(report.outcome, storeops::ExchangeReport::Outcome::Done);
            ASSERT_EQ(report.missed.size(), 1u);
            EXPECT_EQ(report.missed.front().code, QStringLiteral("02"));
            expectNothingLostOrDoubled(QStringLiteral("till 02 away"));
            continue;
        }
        std::vector<std::unique_ptr<QProcess>> tills;
        startSelling(tills);
        // At a step of the run, or (one time in three) at a write of the engine, most of them in a
        // commit over two files.
        const bool atWrite = random.bounded(3u) == 0;
        const int killAt = 1 + int(random.bounded(quint32(atWrite ? 30 : 3 * StepsPerTill)));
        writeKills += atWrite;
        QProcess child;
        const QByteArray said = testing_support::runChild(
            child, "ExchangeChild.DISABLED_ReceivesUntilKilled",
            environment({{"EXCHANGE_DATA", shop_.dataFolder()}, {atWrite ? "EXCHANGE_KILL_WRITE" : "EXCHANGE_KILL_AT", QString::number(killAt)}}));
        const std::string where = (atWrite ? "killed at write " : "killed at step ") + std::to_string(killAt);
        // A receive that ends before the write it would be killed at has done its work whole; one
        // that waited too long for a till's file held by a sale gave way, as the window tells.
        const bool gaveWay = said.contains("[3218]");
        busy += gaveWay;
        EXPECT_TRUE(testing_support::endedAsPlanned(child, said, atWrite || gaveWay)) << where << ": " << said.toStdString();
        expectSold(tills);
        expectNothingLostOrDoubled(QString::fromStdString(where));
    }
    // A clean run at the end: every settled bill of the day on the server once, all marked sent.
    ASSERT_EQ(storeops::receiveFromTills(runOn(shop_.dataFolder())).outcome, storeops::ExchangeReport::Outcome::Done);
    QMap<QString, int> settled, sent;
    for (int i = 0; i < 3; ++i) {
        settled.insert(tillBills(i, false));
        sent.insert(tillBills(i, true));
    }
    EXPECT_EQ(serverBills(), settled);
    EXPECT_EQ(sent, settled);
    EXPECT_EQ(shop_.mis().scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
    std::printf("exchange campaign: %d cuts (%d in the engine's writes, %d receives gave way to a busy till), %d bills sold, %d checks "
                "of a bill\n",
                kills, writeKills, busy, sold, checks_);
}

} // namespace
