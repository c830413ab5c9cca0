// The receive from three tills cut at random points, over and over on one shop day while the tills
// keep selling: the back office's process is killed (SIGKILL) at a step of the run, or a till's
// folder vanishes, and the receive is run again. After every cut no till holds a bill marked sent
// that the server lacks, and no bill is on the server twice; the last clean run leaves every settled
// bill on the server exactly once.
#include "management/storeops/TillExchange.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "tests/management/storeops/TillBills.h"
#include "tests/support/BackOffice.h"
#include "tests/support/ChildTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>

#include <csignal>
#include <unistd.h>

namespace {

constexpr const char *Day = testing_support::SeededShop::Today;

storeops::ExchangeRun runOn(const QString &data)
{
    storeops::ExchangeRun run;
    run.dataFolder = data;
    run.businessDate = QString::fromLatin1(Day);
    run.branchCode = QStringLiteral("0001");
    return run;
}

// The child: the back office's receive on the shop of the data folder it is given, killed by
// itself at the step it is told. Run only by the campaign below.
TEST(ExchangeChild, DISABLED_ReceivesUntilKilled)
{
    const QString data = qEnvironmentVariable("EXCHANGE_DATA");
    ASSERT_FALSE(data.isEmpty());
    const int killAt = qEnvironmentVariableIntValue("EXCHANGE_KILL_AT");
    storeops::ExchangeRun run = runOn(data);
    int step = 0;
    run.step = [&](storeops::ExchangeStep, const storeops::ExchangeTill &) {
        if (++step == killAt)
            ::kill(::getpid(), SIGKILL);
    };
    storeops::receiveFromTills(run);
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
            for (auto [bill, lines] : tillBills(i, true).asKeyValueRange())
                EXPECT_EQ(server.value(bill, -1), lines) << bill.toStdString() << " marked sent; " << when.toStdString();
            settled.insert(tillBills(i, false));
        }
        for (auto [bill, lines] : server.asKeyValueRange())
            EXPECT_EQ(settled.value(bill, -1), lines) << bill.toStdString() << " on the server; " << when.toStdString();
    }
};

TEST_F(ExchangeKilled, EveryBillReachesTheServerOnceWhereverTheReceiveIsCut)
{
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    QRandomGenerator random(seed);
    int sold = 0;
    const auto sellSome = [&] {
        for (int n = 0; n < 2; ++n) {
            const int till = int(random.bounded(3u));
            ++sold;
            sellAtTill(tillMis(till), QString::fromLatin1(Day), QStringLiteral("%1").arg(sold, 4, 10, QLatin1Char('0')), 1 + sold,
                       random.bounded(4u) != 0);
        }
    };
    for (int round = 0; round < Kills; ++round) {
        sellSome();
        if (round == Kills / 2) {
            // A till's folder vanishes: the till is passed over and the others served.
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
        const int killAt = 1 + int(random.bounded(quint32(3 * StepsPerTill)));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("EXCHANGE_DATA"), shop_.dataFolder());
        env.insert(QStringLiteral("EXCHANGE_KILL_AT"), QString::number(killAt));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), testing_support::childTestArguments("ExchangeChild.DISABLED_ReceivesUntilKilled"));
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << "killed at " << killAt << ": " << child.readAllStandardOutput().toStdString();
        expectNothingLostOrDoubled(QStringLiteral("killed at %1").arg(killAt));
    }
    // A clean run at the end: every settled bill of the day on the server once, all marked sent.
    sellSome();
    ASSERT_EQ(storeops::receiveFromTills(runOn(shop_.dataFolder())).outcome, storeops::ExchangeReport::Outcome::Done);
    QMap<QString, int> settled, sent;
    for (int i = 0; i < 3; ++i) {
        settled.insert(tillBills(i, false));
        sent.insert(tillBills(i, true));
    }
    EXPECT_EQ(serverBills(), settled);
    EXPECT_EQ(sent, settled);
    EXPECT_EQ(shop_.mis().scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
}

} // namespace
