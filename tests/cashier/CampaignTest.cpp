// Four tills sell against one server file while the server's folder comes and goes and the tills
// are killed (SIGKILL) at random steps of the commit and the copy. Once they are started again and
// the day closes, the server holds every bill and line of every till exactly once, the totals agree,
// and the cards were charged and credited once for each settled bill.
#include "cashier/BillSession.h"
#include "cashier/BillTransfer.h"
#include "cashier/CardBookings.h"
#include "cashier/TillDatabase.h"
#include "cashier/TillSettings.h"
#include "cashier/TillSite.h"
#include "platform/secret/Password.h"
#include "shared/schema/Shop.h"
#include "tests/cashier/CommitShop.h"
#include "tests/support/ChildTest.h"
#include "tests/support/MessageRecorder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>

#include <csignal>
#include <cstdio>
#include <unistd.h>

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

// What a child says just before it kills itself at a step of the commit or the copy.
constexpr const char *KilledAt = "killed at step ";

// Whether a till that ended died of the kill it planned: SIGKILL, after saying at which step. A
// crash (SIGSEGV, an abort) or a kill from elsewhere is a failure, never a planned kill.
bool plannedKill(const QProcess &till, const QByteArray &said)
{
    return till.exitStatus() == QProcess::CrashExit && till.exitCode() == SIGKILL && said.contains(KilledAt);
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
            std::printf("%s%d\n", KilledAt, int(s));
            std::fflush(stdout);
            ::kill(::getpid(), SIGKILL);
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
        child->setProcessEnvironment(env);
        child->setWorkingDirectory(shop_.tills[index]);
        child->start(QCoreApplication::applicationFilePath(), testing_support::childTestArguments("CampaignTill.DISABLED_SellsUntilItsBillsAreSettled"));
        EXPECT_TRUE(child->waitForStarted());
        return child;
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
            bookWaitingPoints(server, station);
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
    EXPECT_TRUE(said.endsWith(KilledAt + QByteArray::number(int(CommitStep::BillCopied)) + '\n')) << said.toStdString();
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

} // namespace
