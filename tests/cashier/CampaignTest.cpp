// Four tills sell against one server file while the server's folder comes and goes and the tills
// are killed (SIGKILL) at random steps of the commit and the copy. Once they are started again and
// the day closes, the server holds every bill and line of every till exactly once, the totals agree,
// and the cards were charged and credited once for each settled bill. And the same with the back
// office receiving the day's bills from the tills while they sell and while they close the day,
// the receives and the closings killed too.
#include "cashier/model/BillSession.h"
#include "cashier/model/BillTransfer.h"
#include "cashier/model/CardBookings.h"
#include "cashier/model/DayClosing.h"
#include "cashier/model/TillDatabase.h"
#include "cashier/TillDialogs.h"
#include "cashier/model/TillSettings.h"
#include "cashier/model/TillSite.h"
#include "cashier/model/WriteOperationLog.h"
#include "management/storeops/batch/TillExchange.h"
#include "platform/db/Recordset.h"
#include "platform/secret/Password.h"
#include "shared/schema/Shop.h"
#include "tests/cashier/CommitShop.h"
#include "tests/support/ChildTest.h"
#include "tests/support/KillAtWrite.h"
#include "tests/support/MessageRecorder.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>

using namespace till;

namespace {

constexpr int Tills = 4;
constexpr int BillsPerTill = 500;
constexpr const char *Day = "2003-05-20";
constexpr const char *StoredValue = "100000";

struct ChildSettings {
    QString station, data, site;
    int bills = 0;
    quint32 seed = 0;
    int killPerMille = 0;     // the chance of a kill at each step
    int killAtStep = -1;      // or a kill at this step of the first bill
};

ChildSettings childSettings()
{
    ChildSettings c;
    c.station = qEnvironmentVariable("TILL_CAMPAIGN_STATION");
    c.data = qEnvironmentVariable("TILL_CAMPAIGN_DATA");
    c.site = qEnvironmentVariable("TILL_CAMPAIGN_SITE");
    c.bills = qEnvironmentVariableIntValue("TILL_CAMPAIGN_BILLS");
    c.seed = quint32(qEnvironmentVariableIntValue("TILL_CAMPAIGN_SEED"));
    c.killPerMille = qEnvironmentVariableIntValue("TILL_CAMPAIGN_KILL");
    bool set = false;
    const int step = qEnvironmentVariableIntValue("TILL_CAMPAIGN_KILL_AT", &set);
    c.killAtStep = set ? step : -1;
    return c;
}

void atWork(const ChildSettings &c)
{
    qputenv("SHOP_PROGRAM_DIR", c.station.toUtf8());
    SalesShop::cashierAtWork(c.data);
    TillSite.Code = c.site;
    TillSettings.BranchCode = QStringLiteral("0001");
    TillSettings.BackupBills = QStringLiteral("Y");
    TillSettings.PrintEnabled = false;
    TillSettings.PointsCardEnabled = QStringLiteral("Y");
}

using testing_support::plannedKill;

// Where a till says it kills itself: at a step of the commit or the copy.
QByteArray atStep(CommitStep s)
{
    return "step " + QByteArray::number(int(s));
}

int settledBills(db::Database &station)
{
    return int(station.scalar(QStringLiteral("select count(*) from 帐单头库 where 结帐=True")).toInt());
}

// The child: a till that sells until its station holds its bills, settling first what a kill left open.
TEST(CampaignTill, DISABLED_SellsUntilItsBillsAreSettled)
{
    const ChildSettings c = childSettings();
    if (c.station.isEmpty())
        GTEST_SKIP() << "runs only as a child of the campaign";
    atWork(c);
    testing_support::MessageRecorder boxes; // the failures the till shows are answered at once
    QRandomGenerator random(c.seed);
    const StepHook hook = [&](CommitStep s) {
        if ((c.killAtStep >= 0 && int(s) == c.killAtStep) ||
            (c.killPerMille > 0 && int(random.bounded(1000)) < c.killPerMille)) {
            // The parent counts a death as a planned kill only with this word before it.
            testing_support::killPlanned(atStep(s));
        }
    };
    BillSession session(BillSession::Options{true});
    session.open();
    const char *goodsCodes[] = {goods::Cola, goods::WaterCase, "100003"};
    // A bill that cannot be settled now (a card charge to give back while the server is away) is
    // parked, as a cashier would, and tried again now and then and at the end.
    bool waiting = false;
    // A till that settles nothing for this many rounds in a row is stuck, not unlucky: the server
    // comes back within a few dozen rounds of any till.
    constexpr int RoundsWithoutABill = 5000;
    int idle = 0;
    for (int round = 0;; ++round) {
        if (idle == RoundsWithoutABill) {
            ADD_FAILURE() << "no bill settled in " << idle << " rounds; bill " << qPrintable(session.billNumber())
                          << " open, the till says: " << qPrintable(session.message()) << " / " << qPrintable(boxes.lastMessage());
            break;
        }
        const bool open = session.unsettledBills().size() > 1;
        const bool finishing = settledBills(session.station()) >= c.bills;
        if (finishing && !open)
            break;
        // The till asks for the server now and then (a card, the log), and always when it finishes.
        if (round % 5 == 0 || finishing)
            TillSettings.CurrentDataPath = FindDataPath();
        const bool online = isServer(TillSettings.CurrentDataPath);
        const bool recalled = open && (!waiting || finishing || round % 10 == 0);
        if (recalled) {
            session.recall(1);
        } else {
            const int lines = 1 + int(random.bounded(4));
            for (int i = 0; i < lines; ++i)
                session.enterGoods(QString::fromLatin1(goodsCodes[random.bounded(3)]));
        }
        CommitShop::Payment pay(0);
        const int kind = int(random.bounded(6));
        if (kind == 1 && online) {
            pay.method = 1;
            pay.card = QStringLiteral("9001");
        } else if (kind == 2 || kind == 3) {
            pay.pointsCard = QStringLiteral("8001");
        }
        bool committed = false;
        try {
            committed = CommitShop::settle(session, pay, hook).committed;
        } catch (const std::exception &) {
            // As the window does: the failure is shown, the bill stays open, the cashier tries again.
        }
        idle = committed ? 0 : idle + 1;
        if (!committed) {
            waiting = true;
            session.park();
        } else if (recalled) {
            waiting = false;
        }
        std::printf("%s\n", committed ? "bill" : "again");
        std::fflush(stdout);
    }
}

// What a closing child says when its closing has come to its end, and the day it closed.
constexpr const char *Closed = "closed ";
// The points a closing reports as it goes (the boxes of the online steps, the backup, the
// compaction and the end): a kill before any of them.
constexpr int ClosingPoints = 13;

// The child: the day closing of a till whose bills are all settled, as its window runs it after a
// start of the program (the date as the server holds it for the till), killed before the
// TILL_CLOSING_KILL-th point it reports or at the TILL_CLOSING_WRITE-th write of the engine. Its log
// row carries TILL_CLOSING_ATTEMPT, so that a row moved twice would show.
TEST(CampaignTill, DISABLED_ClosesTheDay)
{
    const ChildSettings c = childSettings();
    if (c.station.isEmpty())
        GTEST_SKIP() << "runs only as a child of the campaign";
    if (const int write = qEnvironmentVariableIntValue("TILL_CLOSING_WRITE"))
        testing_support::killAtWrite(write);
    atWork(c);
    testing_support::MessageRecorder boxes;
    const int killAt = qEnvironmentVariableIntValue("TILL_CLOSING_KILL");
    int reported = 0;
    const auto point = [&] {
        if (++reported == killAt)
            testing_support::killPlanned("closing point " + QByteArray::number(reported));
    };
    {
        db::Database server = openMisIn(c.data);
        TillSettings.BusinessDate =
            server.scalar(QStringLiteral("select 记帐日期 from 收银日期信息 where 编码=?"), {TillSite.Code}).toString();
    }
    QString day;
    {
        db::Database station = openStation();
        ASSERT_FALSE(firstUnsettledBillDate(station));
        day = dayToClose(station);
    }
    WriteOperationLog(QStringLiteral("下班尝试") + qEnvironmentVariable("TILL_CLOSING_ATTEMPT"), tellerFor(nullptr));
    TillSettings.CurrentDataPath = FindDataPath();
    // On a busy machine the server's file may not answer within the probe's time (a receive holding
    // it): as at the window, nothing is sent, the station's own steps run, and the closing is started
    // again.
    const bool online = isServer(TillSettings.CurrentDataPath);
    if (online) {
        try {
            closeDayOnline(TillSettings.CurrentDataPath, day, [&](int, int) { point(); }, tellerFor(nullptr));
        } catch (const db::Error &e) {
            // As the window tells it: the cashier starts the closing again.
            ASSERT_EQ(e.number(), db::jet::RecordLocked) << e.detail().toStdString();
            std::printf("busy\n");
            return;
        }
    }
    finishDayClosing([&](int) { point(); });
    if (online)
        std::printf("%s%s\n", Closed, qPrintable(day));
    else
        std::printf("offline\n");
    std::fflush(stdout);
}

// The child: the back office's receive of the day's bills from every till, killed at the
// RECEIVE_KILL_STEP-th step of the run or at the RECEIVE_KILL_WRITE-th write of the engine.
TEST(CampaignBackOffice, DISABLED_Receives)
{
    const QString data = qEnvironmentVariable("TILL_CAMPAIGN_DATA");
    if (data.isEmpty())
        GTEST_SKIP() << "runs only as a child of the campaign";
    if (const int write = qEnvironmentVariableIntValue("RECEIVE_KILL_WRITE"))
        testing_support::killAtWrite(write);
    const int killAt = qEnvironmentVariableIntValue("RECEIVE_KILL_STEP");
    storeops::ExchangeRun run;
    run.dataFolder = data;
    run.businessDate = QString::fromLatin1(Day);
    run.branchCode = QStringLiteral("0001");
    int step = 0;
    run.step = [&](storeops::ExchangeStep, const storeops::ExchangeTill &) {
        if (++step == killAt)
            testing_support::killPlanned("receive step " + QByteArray::number(step));
    };
    const storeops::ExchangeReport report = storeops::receiveFromTills(run);
    // A till's write waiting for the server's file while the receive waits for the till's gives way
    // after the wait, and so does a till compacting its file in its closing: told, and done again by
    // the next receive.
    if (report.outcome == storeops::ExchangeReport::Outcome::Failed && report.error
        && (report.error->number() == db::jet::RecordLocked || report.error->number() == db::jet::InUse)) {
        std::printf("busy\n");
        return;
    }
    ASSERT_EQ(report.outcome, storeops::ExchangeReport::Outcome::Done) << (report.error ? report.error->detail().toStdString() : "");
}

class Campaign : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/campaign-XXXXXX")
                                                                     : QDir::tempPath() + QStringLiteral("/campaign-XXXXXX");
        dir_ = std::make_unique<QTemporaryDir>(base);
        schema::ShopOptions options;
        options.folder = dir_->filePath(QStringLiteral("shop"));
        options.tills = Tills;
        options.businessDate = QString::fromLatin1(Day);
        shop_ = schema::layOutShop(options);
        const QString hash = secret::hashPassword(QStringLiteral("123"), secret::Strength::Card);
        db::Database server = db::Database::open(shop_.data + QStringLiteral("/Mis"));
        server.execute(QStringLiteral("insert into 一卡通信息 (卡号,密码,有效期,储值,积分,储值余额,积分余额) values "
                                      "('9001',?,'2003-12-31',True,False,%1,0),('8001',?,'2003-12-31',False,True,0,0)")
                           .arg(QString::fromLatin1(StoredValue)),
                       {hash, hash});
        for (const QString &till : shop_.tills) {
            db::Database station = db::Database::open(till + QStringLiteral("/Mis"));
            station.execute(QStringLiteral("delete from 结算方式"));
            station.execute(QStringLiteral("insert into 结算方式 (编码,结算方式,统计类别) values ('01','现金','1'),('02','储值卡','2')"));
            station.execute(QStringLiteral("insert into 一卡通信息 (卡号,密码,有效期,积分) values ('8001','','2003-12-31',True)"));
            int n = 0;
            for (const char *code : {goods::Cola, goods::WaterCase, "100003"})
                station.execute(QStringLiteral("insert into 商品信息 (编码,品名,折合数量,成本,单价1,单价2,单价3,单价4,促销单价,积分统计,"
                                               "库存统计) values (?,?,1,3,?,?,?,?,?,True,True)"),
                                {QString::fromLatin1(code), QStringLiteral("商品%1").arg(++n), 10 * n, 10 * n, 10 * n, 10 * n, 10 * n});
        }
    }

    QProcess *startTill(int index, quint32 seed, int killPerMille, int killAtStep = -1)
    {
        auto *child = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TILL_CAMPAIGN_STATION"), shop_.tills[index]);
        env.insert(QStringLiteral("TILL_CAMPAIGN_DATA"), shop_.data);
        env.insert(QStringLiteral("TILL_CAMPAIGN_SITE"), QStringLiteral("%1").arg(index + 1, 2, 10, QLatin1Char('0')));
        env.insert(QStringLiteral("TILL_CAMPAIGN_BILLS"), QString::number(bills_));
        env.insert(QStringLiteral("TILL_CAMPAIGN_SEED"), QString::number(seed));
        env.insert(QStringLiteral("TILL_CAMPAIGN_KILL"), QString::number(killPerMille));
        if (killAtStep >= 0)
            env.insert(QStringLiteral("TILL_CAMPAIGN_KILL_AT"), QString::number(killAtStep));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child->setWorkingDirectory(shop_.tills[index]);
        testing_support::startChild(*child, "CampaignTill.DISABLED_SellsUntilItsBillsAreSettled", env);
        EXPECT_TRUE(child->waitForStarted());
        return child;
    }

    // A child of the campaign other than a selling till, with the settings given.
    std::unique_ptr<QProcess> startChild(const char *entry, int till, const std::initializer_list<std::pair<const char *, QString>> &settings)
    {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TILL_CAMPAIGN_DATA"), shop_.data);
        if (till >= 0) {
            env.insert(QStringLiteral("TILL_CAMPAIGN_STATION"), shop_.tills[till]);
            env.insert(QStringLiteral("TILL_CAMPAIGN_SITE"), QStringLiteral("%1").arg(till + 1, 2, 10, QLatin1Char('0')));
            child->setWorkingDirectory(shop_.tills[till]);
        }
        for (const auto &[name, value] : settings)
            env.insert(QString::fromLatin1(name), value);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        testing_support::startChild(*child, entry, env);
        EXPECT_TRUE(child->waitForStarted());
        return child;
    }

    // Bills ("<POS_ID> <序号>") with their number of lines: of the server, and of the tills (all
    // settled ones, or those marked sent).
    QMap<QString, int> serverBills() const
    {
        QMap<QString, int> bills;
        db::Database server = db::Database::open(shop_.data + QStringLiteral("/Mis"));
        for (db::Recordset rs = server.openRecordset(QStringLiteral("select h.POS_ID,h.序号,(select count(*) from 帐单库 l where "
                                                                    "l.POS_ID=h.POS_ID and l.序号=h.序号 and l.记帐日期=h.记帐日期) "
                                                                    "from 帐单头库 h"));
             !rs.eof(); rs.moveNext())
            bills.insert(rs.value(0).toString() + QLatin1Char(' ') + rs.value(1).toString(), int(rs.value(2).toInt()));
        return bills;
    }
    QMap<QString, int> tillBills(bool sentOnly) const
    {
        QMap<QString, int> bills;
        for (int i = 0; i < Tills; ++i) {
            db::Database station = db::Database::open(shop_.tills[i] + QStringLiteral("/Mis"));
            for (db::Recordset rs = station.openRecordset(
                     QStringLiteral("select h.序号,(select count(*) from 帐单库 l where l.序号=h.序号 and l.记帐日期=h.记帐日期) "
                                    "from 帐单头库 h where h.结帐=True") + (sentOnly ? QStringLiteral(" and h.结转=True") : QString()));
                 !rs.eof(); rs.moveNext())
                bills.insert(QStringLiteral("%1 ").arg(i + 1, 2, 10, QLatin1Char('0')) + rs.value(0).toString(), int(rs.value(1).toInt()));
        }
        return bills;
    }

    // Whatever runs meanwhile: a bill a till marked sent is on the server with all its lines, and a
    // bill on the server is one a till settled, with the same lines. (Marks and settled bills only
    // grow, so each side is read before what it is checked against.) Returns the bills checked.
    int expectNothingLostOrDoubled(const std::string &when) const
    {
        QMap<QString, int> sent, server, settled;
        try {
            sent = tillBills(true);
            server = serverBills();
            settled = tillBills(false);
        } catch (const db::Error &e) {
            // A till compacting its file in its closing has it to itself: looked at next time.
            if (e.number() != db::jet::InUse)
                throw;
            return 0;
        }
        for (auto [bill, lines] : sent.asKeyValueRange())
            EXPECT_EQ(server.value(bill, -1), lines) << bill.toStdString() << " marked sent, " << when;
        for (auto [bill, lines] : server.asKeyValueRange())
            EXPECT_EQ(settled.value(bill, -1), lines) << bill.toStdString() << " on the server, " << when;
        return int(sent.size() + server.size());
    }

    // The day closing's transfer of what is left, for each till, with the server there.
    void closeTheDay()
    {
        for (int i = 0; i < Tills; ++i) {
            ChildSettings c{shop_.tills[i], shop_.data, QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'))};
            atWork(c);
            const TransferReport report = transferSettledBills(shop_.data);
            EXPECT_FALSE(report.failure) << report.failure->message().toStdString();
            EXPECT_FALSE(report.serverBusy);
            db::Database station = openStation();
            db::Database server = openMisIn(shop_.data);
            bookWaiting(server, station, Waiting::Points);
        }
        qunsetenv("SHOP_PROGRAM_DIR");
    }

    void expectEveryBillOnceAndTheCardsRight()
    {
        db::Database server = db::Database::open(shop_.data + QStringLiteral("/Mis"));
        db::Currency paidByCard;
        int cardBills = 0;
        for (int i = 0; i < Tills; ++i) {
            const QString site = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
            db::Database station = db::Database::open(shop_.tills[i] + QStringLiteral("/Mis"));
            SCOPED_TRACE(site.toStdString());
            const int settled = settledBills(station);
            EXPECT_GE(settled, bills_);
            EXPECT_EQ(station.scalar(QStringLiteral("select count(*) from 帐单头库 where 结帐=False or 结转=False")).toInt(), 0);
            EXPECT_EQ(server.scalar(QStringLiteral("select count(*) from 帐单头库 where POS_ID=?"), {site}).toInt(), settled);
            EXPECT_EQ(server.scalar(QStringLiteral("select count(*) from 帐单库 where POS_ID=?"), {site}).toInt(),
                      station.scalar(QStringLiteral("select count(*) from 帐单库")).toInt());
            // Every bill with exactly its own lines.
            db::Recordset perBill = station.openRecordset(
                QStringLiteral("select 序号, count(*) as n, sum(优惠小计) as s from 帐单库 group by 序号"));
            for (; !perBill.eof(); perBill.moveNext()) {
                const QString number = perBill.value(QStringLiteral("序号")).toString();
                ASSERT_EQ(server.scalar(QStringLiteral("select count(*) from 帐单库 where POS_ID=? and 序号=?"), {site, number}).toInt(),
                          perBill.value(QStringLiteral("n")).toInt())
                    << number.toStdString();
                ASSERT_EQ(server.scalar(QStringLiteral("select sum(优惠小计) from 帐单库 where POS_ID=? and 序号=?"), {site, number})
                              .toCurrency(),
                          perBill.value(QStringLiteral("s")).toCurrency());
            }
            for (const char *column : {"实收", "合计", "分担金额", "折扣"})
                EXPECT_EQ(station.scalar(QStringLiteral("select sum(%1) from 帐单头库").arg(QString::fromUtf8(column))).toCurrency(),
                          server.scalar(QStringLiteral("select sum(%1) from 帐单头库 where POS_ID=?").arg(QString::fromUtf8(column)), {site})
                              .toCurrency())
                    << column;
            paidByCard += station.scalar(QStringLiteral("select sum(实收) from 帐单头库 where 统计类别='2'")).toCurrency();
            cardBills += int(station.scalar(QStringLiteral("select count(*) from 帐单头库 where 统计类别='2'")).toInt());
            EXPECT_EQ(station.scalar(QStringLiteral("select count(*) from 一卡通积分信息")).toInt(), 0);
            db::Database misb = db::Database::open(shop_.tills[i] + QStringLiteral("/Misb"));
            EXPECT_EQ(misb.scalar(QStringLiteral("select count(*) from 帐单头库")).toInt(), settled);
        }
        EXPECT_EQ(server.scalar(QStringLiteral("select 储值余额 from 一卡通信息 where 卡号='9001'")).toCurrency(),
                  *db::Currency::parse(QString::fromLatin1(StoredValue)) - paidByCard);
        EXPECT_EQ(server.scalar(QStringLiteral("select count(*) from 一卡通购物信息")).toInt(), cardBills);
        EXPECT_EQ(server.scalar(QStringLiteral("select count(*) from 一卡通积分信息")).toInt(),
                  server.scalar(QStringLiteral("select count(*) from (select distinct POS_ID,序号 from 一卡通积分信息)")).toInt());
        EXPECT_EQ(server.scalar(QStringLiteral("select 积分余额 from 一卡通信息 where 卡号='8001'")).toCurrency(),
                  server.scalar(QStringLiteral("select sum(合计) from 一卡通积分信息")).toCurrency());
    }

    std::unique_ptr<QTemporaryDir> dir_;
    schema::ShopFolders shop_;
    int bills_ = BillsPerTill;
};

TEST_F(Campaign, ATillKilledAfterTheServersCopyMarksTheBillOnceStartedAgain)
{
    bills_ = 2;
    std::unique_ptr<QProcess> child(startTill(0, 1, 0, int(CommitStep::BillCopied)));
    ASSERT_TRUE(child->waitForFinished(60000));
    const QByteArray said = child->readAllStandardOutput();
    ASSERT_TRUE(plannedKill(*child, said)) << said.toStdString() << child->readAllStandardError().toStdString();
    EXPECT_TRUE(said.endsWith(testing_support::KilledAt + atStep(CommitStep::BillCopied) + '\n')) << said.toStdString();
    {
        db::Database station = db::Database::open(shop_.tills[0] + QStringLiteral("/Mis"));
        EXPECT_EQ(station.scalar(QStringLiteral("select count(*) from 帐单头库 where 结转=False")).toInt(), 1);
        db::Database server = db::Database::open(shop_.data + QStringLiteral("/Mis"));
        EXPECT_EQ(server.scalar(QStringLiteral("select count(*) from 帐单头库")).toInt(), 1);
    }
    child.reset(startTill(0, 2, 0));
    ASSERT_TRUE(child->waitForFinished(60000));
    EXPECT_EQ(child->exitStatus(), QProcess::NormalExit) << child->readAllStandardError().toStdString();
    for (int i = 1; i < Tills; ++i) {
        child.reset(startTill(i, 3, 0));
        ASSERT_TRUE(child->waitForFinished(60000));
    }
    closeTheDay();
    expectEveryBillOnceAndTheCardsRight();
}

TEST_F(Campaign, FourTillsKilledAtRandomWithTheServerComingAndGoing)
{
    QRandomGenerator random(20030520);
    std::vector<std::unique_ptr<QProcess>> tills(Tills);
    std::vector<bool> done(Tills, false);
    quint32 seed = 100;
    // The folder flips after a number of tries reported by the tills (settled or not), so that a
    // till waiting for the server to come back always sees it come.
    int kills = 0, flips = 0, reported = 0, tries = 0;
    int nextFlip = 20 + int(random.bounded(60));
    const QString away = shop_.data + QStringLiteral(".away");
    bool serverAway = false;
    // A till that settles no bill for this long hangs: the campaign fails rather than the whole run.
    constexpr int StuckMs = 60000;
    std::vector<QElapsedTimer> sinceProgress(Tills);
    std::vector<QByteArray> said(Tills); // the end of what each running till has said
    for (int i = 0; i < Tills; ++i) {
        tills[i].reset(startTill(i, ++seed, 8));
        sinceProgress[i].start();
    }
    while (std::find(done.begin(), done.end(), false) != done.end()) {
        for (int i = 0; i < Tills; ++i) {
            if (done[i])
                continue;
            QProcess &p = *tills[i];
            if (sinceProgress[i].hasExpired(StuckMs)) {
                dir_->setAutoRemove(false);
                FAIL() << "till " << i + 1 << " settled no bill for " << StuckMs / 1000 << " s; its files are kept in "
                       << qPrintable(dir_->path()) << "\n"
                       << p.readAllStandardOutput().right(2000).toStdString() << p.readAllStandardError().toStdString();
            }
            if (p.state() == QProcess::NotRunning) {
                const QByteArray out = p.readAllStandardOutput();
                reported += int(out.count("bill\n"));
                said[i] += out;
                sinceProgress[i].restart();
                if (p.exitStatus() == QProcess::CrashExit) {
                    if (!plannedKill(p, said[i].right(200))) {
                        dir_->setAutoRemove(false);
                        FAIL() << "till " << i + 1 << " died of signal " << p.exitCode() << " without a planned kill; its files are kept in "
                               << qPrintable(dir_->path()) << "\n"
                               << said[i].right(2000).toStdString() << p.readAllStandardError().toStdString();
                    }
                    ++kills;
                    said[i].clear();
                    tills[i].reset(startTill(i, ++seed, 8));
                } else {
                    ASSERT_EQ(p.exitCode(), 0) << out.toStdString() << p.readAllStandardError().toStdString();
                    done[i] = true;
                }
                continue;
            }
            if (!p.waitForReadyRead(50))
                continue;
            const QByteArray out = p.readAllStandardOutput();
            // Only the end matters: the word of a planned kill is the child's last line.
            said[i] = (said[i] + out).right(200);
            const int bills = int(out.count("bill\n"));
            reported += bills;
            if (bills > 0)
                sinceProgress[i].restart();
            tries += int(out.count("\n"));
            if (tries >= nextFlip) {
                // The server's folder goes away or comes back at a moment no till chose.
                ASSERT_TRUE(QDir().rename(serverAway ? away : shop_.data, serverAway ? shop_.data : away));
                serverAway = !serverAway;
                ++flips;
                nextFlip = tries + 20 + int(random.bounded(serverAway ? 40 : 120));
            }
        }
    }
    if (serverAway) {
        ASSERT_TRUE(QDir().rename(away, shop_.data));
    }
    std::printf("campaign: %d bills reported, %d kills, %d flips of the server folder\n", reported, kills, flips);
    EXPECT_GT(kills, 0);
    EXPECT_GT(flips, 1);
    closeTheDay();
    expectEveryBillOnceAndTheCardsRight();
}

// The tills sell while the back office receives the day's bills again and again, then sell on with
// the server away, then close the day while the back office goes on receiving. Tills, receives and
// closings are killed at random points (a step of their own or a write of the engine) and started
// again. Every bill reaches the server once, each closing ends once with the date moved on once,
// and no log row is moved twice. SHOP_CAMPAIGN_KILLS sets the campaign's length (short in ctest).
TEST_F(Campaign, TillsSellAndCloseTheDayWhileTheBackOfficeReceivesAllKilledAtRandom)
{
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    QRandomGenerator random(seed);
    const int length = testing_support::campaignKills(2);
    bills_ = 6 * length;
    int receives = 0, receiveKills = 0, busyReceives = 0, tillKills = 0, closings = 0, closingKills = 0, busyClosings = 0,
        closedBeforeTheKill = 0, checks = 0;

    // One receive after another, each killed at random or left whole, while `more` says so.
    std::unique_ptr<QProcess> receive;
    const auto keepReceiving = [&](bool more) {
        if (receive && !receive->waitForFinished(0) && receive->state() != QProcess::NotRunning)
            return true;
        if (receive) {
            const QByteArray said = receive->readAllStandardOutput();
            if (receive->exitStatus() == QProcess::NormalExit) {
                EXPECT_EQ(receive->exitCode(), 0) << said.right(2000).toStdString();
                busyReceives += said.contains("busy\n");
            } else {
                EXPECT_TRUE(testing_support::plannedKill(*receive, said)) << said.right(2000).toStdString();
                ++receiveKills;
            }
            checks += expectNothingLostOrDoubled("after receive " + std::to_string(receives) + ": " + said.right(60).toStdString());
            receive.reset();
        }
        if (!more)
            return false;
        ++receives;
        switch (random.bounded(3u)) {
        case 0:
            receive = startChild("CampaignBackOffice.DISABLED_Receives", -1,
                                 {{"RECEIVE_KILL_STEP", QString::number(1 + random.bounded(quint32(5 * Tills)))}});
            break;
        case 1:
            receive = startChild("CampaignBackOffice.DISABLED_Receives", -1,
                                 {{"RECEIVE_KILL_WRITE", QString::number(1 + random.bounded(60u))}});
            break;
        default:
            receive = startChild("CampaignBackOffice.DISABLED_Receives", -1, {});
        }
        return true;
    };
    // Runs children of the tills to their end, each started again after a planned kill (`start`
    // gives none when the till's part is done all the same), with the receives going on beside
    // them. `ended` tells whether a child that ended of itself finished its till's part.
    const auto runTills = [&](const std::function<std::unique_ptr<QProcess>(int till)> &start, bool receiving,
                              const std::function<bool(int till, const QByteArray &said)> &ended, int &kills) {
        std::vector<std::unique_ptr<QProcess>> tills(Tills);
        std::vector<QByteArray> said(Tills);
        for (int i = 0; i < Tills; ++i)
            tills[i] = start(i);
        const auto running = [&] { return std::count_if(tills.begin(), tills.end(), [](const auto &t) { return bool(t); }); };
        while (running() > 0) {
            keepReceiving(receiving);
            for (int i = 0; i < Tills; ++i) {
                if (!tills[i])
                    continue;
                QProcess &p = *tills[i];
                if (p.state() == QProcess::NotRunning) {
                    said[i] += p.readAllStandardOutput();
                    if (p.exitStatus() == QProcess::CrashExit) {
                        ASSERT_TRUE(testing_support::plannedKill(p, said[i].right(200)))
                            << "till " << i + 1 << ": " << said[i].right(2000).toStdString() << p.readAllStandardError().toStdString();
                        ++kills;
                        said[i].clear();
                        tills[i] = start(i);
                    } else {
                        ASSERT_EQ(p.exitCode(), 0) << said[i].right(2000).toStdString() << p.readAllStandardError().toStdString();
                        if (ended(i, said[i])) {
                            tills[i].reset();
                        } else {
                            said[i].clear();
                            tills[i] = start(i);
                        }
                    }
                } else if (p.waitForReadyRead(20)) {
                    said[i] = (said[i] + p.readAllStandardOutput()).right(4000);
                }
            }
        }
    };

    quint32 tillSeed = 1000;
    const auto selling = [&](int till) { return std::unique_ptr<QProcess>(startTill(till, ++tillSeed, 8)); };
    runTills(selling, true, [](int, const QByteArray &) { return true; }, tillKills);
    while (keepReceiving(false)) {
        receive->waitForFinished(60000);
    }

    // More bills with the server away: they wait in the stations for the closing.
    const QString away = shop_.data + QStringLiteral(".away");
    ASSERT_TRUE(QDir().rename(shop_.data, away));
    bills_ += 3 * length;
    runTills(selling, false, [](int, const QByteArray &) { return true; }, tillKills);
    ASSERT_TRUE(QDir().rename(away, shop_.data));

    // The closings: each till killed `length` times at random, then left to finish. A closing killed
    // once its end was written is over: the till's next closing would be the next day's.
    std::vector<int> attempts(Tills, 0);
    int attempt = 0;
    runTills(
        [&](int till) -> std::unique_ptr<QProcess> {
            if (attempts[till] > 0) {
                db::Database station = db::Database::open(shop_.tills[till] + QStringLiteral("/Mis"));
                if (station.scalar(QStringLiteral("select 统计日期 from 收银日期信息 where 编码=?"),
                                   {QStringLiteral("%1").arg(till + 1, 2, 10, QLatin1Char('0'))})
                        .toString()
                    == QString::fromLatin1(Day)) {
                    ++closedBeforeTheKill;
                    return nullptr;
                }
            }
            ++closings;
            const char *kind = "TILL_CLOSING_KILL";
            QString at;
            if (attempts[till]++ < length) {
                if (random.bounded(2u) == 0) {
                    at = QString::number(1 + random.bounded(quint32(ClosingPoints)));
                } else {
                    kind = "TILL_CLOSING_WRITE";
                    at = QString::number(1 + random.bounded(200u));
                }
            }
            return startChild("CampaignTill.DISABLED_ClosesTheDay", till,
                              {{"TILL_CLOSING_ATTEMPT", QString::number(++attempt)}, {kind, at}});
        },
        true,
        [&](int till, const QByteArray &said) {
            // A closing that gave way to a busy server, or found it out of reach, is started again;
            // one that came to its end closed the day it was started for.
            if (said.contains("busy\n") || said.contains("offline\n")) {
                ++busyClosings;
                return false;
            }
            EXPECT_TRUE(said.contains(QByteArray(Closed) + Day)) << "till " << till + 1 << ": " << said.right(2000).toStdString();
            return true;
        },
        closingKills);
    while (keepReceiving(false)) {
        receive->waitForFinished(60000);
    }

    // A last receive, whole; then every bill once, the cards right, the dates moved on once.
    storeops::ExchangeRun last;
    last.dataFolder = shop_.data;
    last.businessDate = QString::fromLatin1(Day);
    last.branchCode = QStringLiteral("0001");
    ASSERT_EQ(storeops::receiveFromTills(last).outcome, storeops::ExchangeReport::Outcome::Done);
    checks += expectNothingLostOrDoubled("at the end");
    expectEveryBillOnceAndTheCardsRight();
    const QString next = QDate::fromString(QString::fromLatin1(Day), QStringLiteral("yyyy-MM-dd")).addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    db::Database server = db::Database::open(shop_.data + QStringLiteral("/Mis"));
    for (int i = 0; i < Tills; ++i) {
        const QString site = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        SCOPED_TRACE(site.toStdString());
        EXPECT_EQ(server.scalar(QStringLiteral("select 记帐日期 from 收银日期信息 where 编码=?"), {site}).toString(), next);
        db::Database station = db::Database::open(shop_.tills[i] + QStringLiteral("/Mis"));
        EXPECT_EQ(station.scalar(QStringLiteral("select 记帐日期 || ' ' || 统计日期 from 收银日期信息 where 编码=?"), {site}).toString(),
                  next + QLatin1Char(' ') + QString::fromLatin1(Day));
        EXPECT_EQ(station.scalar(QStringLiteral("select count(*) from 操作日志")).toInt(), 0);
    }
    // Each closing's row once, wherever the log was moved from.
    EXPECT_EQ(server.scalar(QStringLiteral("select count(*) from (select 摘要 from 操作日志 where 摘要 like '下班尝试*' group by 摘要 "
                                           "having count(*) > 1)"))
                  .toInt(),
              0);
    EXPECT_GE(server.scalar(QStringLiteral("select count(*) from 操作日志 where 摘要 like '下班尝试*'")).toInt(), Tills);
    std::printf("closing campaign: %d bills a till, %d till kills, %d receives (%d killed, %d gave way), %d closings (%d killed, %d "
                "of them once the closing was over; %d gave way), %d checks of a bill\n",
                bills_, tillKills, receives, receiveKills, busyReceives, closings, closingKills, closedBeforeTheKill, busyClosings, checks);
}

} // namespace
