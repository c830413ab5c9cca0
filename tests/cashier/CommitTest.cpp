// The commit of settled bills as a shop day meets it: online and offline, with cards and points,
// with gifts, with a server that refuses a bill or is busy, and with the till stopped after each
// step of the commit and started again.
#include "cashier/model/BillSession.h"
#include "cashier/model/BillTransfer.h"
#include "cashier/model/CardBookings.h"
#include "cashier/model/PromotionWindow.h"
#include "cashier/model/TillOperator.h"
#include "cashier/model/TillDatabase.h"
#include "cashier/model/TillSettings.h"
#include "cashier/model/TillSite.h"
#include "cashier/model/DayClosing.h"
#include "management/cards/ledger/CardLedger.h"
#include "platform/db/Files.h"
#include "tests/cashier/CommitShop.h"
#include "tests/support/BalanceCases.h"
#include "tests/support/DurableWrites.h"
#include "tests/support/Money.h"

#include <QDir>
#include <QElapsedTimer>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

using namespace till;

namespace {

using testing_support::money;

// The shop puts the part of the change its offer allows onto cards (JSZLZCZK "Y").
class CommitTest : public CommitShop {
protected:
    void SetUp() override
    {
        CommitShop::SetUp();
        TillSettings.ChangeToCard = true;
    }
};

TEST_F(CommitTest, AnOnlineBillReachesTheServerOnceWithTheTillsCodes)
{
    auto session = openSession();
    session->enterGoods(QString::fromLatin1(goods::Cola));
    session->enterGoods(QString::fromLatin1(goods::WaterCase));
    ASSERT_TRUE(settle(*session, {0, "50"}).committed);
    EXPECT_EQ(session->billNumber(), QStringLiteral("0002"));
    EXPECT_FALSE(session->hasLines());
    EXPECT_EQ(session->message(), QStringLiteral("【0001】帐单结帐完毕！"));
    EXPECT_EQ(header("结帐", "0001").toBool(), true);
    EXPECT_EQ(header("实收", "0001").toCurrency(), money("40"));
    EXPECT_EQ(header("结算方式", "0001").toString(), QStringLiteral("01"));
    EXPECT_EQ(stationValue(QStringLiteral("select count(*) from 帐单库 where 结帐=True")).toInt(), 2);
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 帐单头库 where 分店编码='0001' and POS_ID='01' and 序号='0001'")).toInt(), 1);
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 帐单库 where 分店编码='0001' and POS_ID='01' and 仓库编码='01'")).toInt(), 2);
    db::Database misb = db::Database::open(station() + QStringLiteral("/Misb"));
    EXPECT_EQ(misb.scalar(QStringLiteral("select 结转 from 帐单头库 where 序号='0001'")).toBool(), true);
    EXPECT_EQ(misb.scalar(QStringLiteral("select count(*) from 帐单库 where 序号='0001'")).toInt(), 2);

    // The station marks the bill with its next write: the settlement of the next bill.
    EXPECT_EQ(header("结转", "0001").toBool(), false);
    ASSERT_TRUE(sellAndSettle(*session, {}).committed);
    EXPECT_EQ(header("结转", "0001").toBool(), true);
    EXPECT_EQ(stationValue(QStringLiteral("select count(*) from 帐单库 where 序号='0001' and 结转=True")).toInt(), 2);
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 帐单头库")).toInt(), 2);
    EXPECT_EQ(misb.scalar(QStringLiteral("select count(*) from 帐单头库")).toInt(), 2);
    expectConsistent();
}

TEST_F(CommitTest, BillsSettledOfflineFollowWithTheFirstCommitThatFindsTheServer)
{
    auto session = openSession();
    TillSettings.CurrentDataPath = station();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(sellAndSettle(*session, {}).committed);
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 帐单头库")).toInt(), 0);
    db::Database misb = db::Database::open(station() + QStringLiteral("/Misb"));
    EXPECT_EQ(misb.scalar(QStringLiteral("select count(*) from 帐单头库 where 结转=False")).toInt(), 3);

    TillSettings.CurrentDataPath = data();
    ASSERT_TRUE(sellAndSettle(*session, {}).committed);
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 帐单头库")).toInt(), 4);
    EXPECT_EQ(misb.scalar(QStringLiteral("select count(*) from 帐单头库 where 结转=True")).toInt(), 4);
    expectConsistent();
}

// A commit writes each file once: the station (the bill, and the marks of the bill the server took
// before), the server (the bill and the card's points) and Misb (the second copy), each in a commit
// of its own file: no file is locked, synced or super-journalled for a read.
TEST_F(CommitTest, ACommitWritesEachFileOnce)
{
    testing_support::DurableWrites disk; // before the session opens its files, gone after it closes them
    auto session = openSession();
    ASSERT_TRUE(sellAndSettle(*session, {0, "0", QStringLiteral("8001")}).committed);
    session->enterGoods(QString::fromLatin1(goods::Cola));
    disk.reset();
    ASSERT_TRUE(settle(*session, {0, "0", QStringLiteral("8001")}).committed);
    EXPECT_EQ(disk.syncs(station() + QStringLiteral("/Mis")), 1);
    EXPECT_EQ(disk.syncs(data() + QStringLiteral("/Mis")), 1);
    EXPECT_EQ(disk.syncs(station() + QStringLiteral("/Misb")), 1);
    EXPECT_EQ(disk.superJournals(), 0);
    EXPECT_EQ(header("结转", "0001").toBool(), true);
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 一卡通积分信息 where 序号='0002'")).toInt(), 1);
    expectConsistent();
    session->close();
}

// Back online after bills sold offline, a commit takes the bill just settled and a few of the
// oldest waiting, so the cashier does not wait for the backlog; the next commits (and the day
// closing) take the rest, each bill once.
TEST_F(CommitTest, ABacklogGoesOverAFewBillsACommit)
{
    auto session = openSession();
    TillSettings.CurrentDataPath = station();
    constexpr int Offline = BillsPerCommit + 3;
    for (int i = 0; i < Offline; ++i)
        ASSERT_TRUE(sellAndSettle(*session, {0, "0", QStringLiteral("8001")}).committed);

    TillSettings.CurrentDataPath = data();
    ASSERT_TRUE(sellAndSettle(*session, {0, "0", QStringLiteral("8001")}).committed);
    const QString last = QStringLiteral("%1").arg(Offline + 1, 4, 10, QLatin1Char('0'));
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 帐单头库")).toInt(), BillsPerCommit);
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 帐单头库 where 序号=?"), {last}).toInt(), 1)
        << "the bill just settled goes first";
    EXPECT_EQ(serverValue(QStringLiteral("select max(序号) from 帐单头库 where 序号<>?"), {last}).toString(),
              QStringLiteral("%1").arg(BillsPerCommit - 1, 4, 10, QLatin1Char('0')))
        << "then the oldest";
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 一卡通积分信息")).toInt(), BillsPerCommit);

    ASSERT_TRUE(sellAndSettle(*session, {}).committed);
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 帐单头库")).toInt(), Offline + 2);
    expectConsistent();
}

TEST_F(CommitTest, ABillTheServerRefusesIsLoggedAndHoldsUpNoOther)
{
    onServer(QStringLiteral("create trigger refuse before insert on 帐单头库 when new.序号 = '0002' "
                            "begin select raise(abort, 'refused by the shop'); end"));
    auto session = openSession();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(sellAndSettle(*session, {}).committed);
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 帐单头库")).toInt(), 2);
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 帐单库 where 序号='0002'")).toInt(), 0)
        << "the refused bill's lines went back with its header";
    EXPECT_EQ(header("结转", "0002").toBool(), false);
    EXPECT_EQ(header("结转", "0001").toBool(), true);
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 帐单头库 where 序号='0003'")).toInt(), 1);
    EXPECT_EQ(stationValue(QStringLiteral("select count(*) from 操作日志 where 摘要 like '*0002*结转*'")).toInt(), 1)
        << "logged once, however often it is tried";

    onServer(QStringLiteral("drop trigger refuse"));
    ASSERT_TRUE(sellAndSettle(*session, {}).committed);
    expectConsistent();
}

TEST_F(CommitTest, ABusyServerLeavesTheBillForLaterAndTheCashierGoesOn)
{
    auto session = openSession();
    {
        db::Database other = db::Database::open(data() + QStringLiteral("/Mis"));
        db::Transaction hold(other);
        const BillCommit::Result r = sellAndSettle(*session, {});
        EXPECT_TRUE(r.committed);
        EXPECT_FALSE(r.transferNote.isEmpty());
        EXPECT_TRUE(recorder_.messages().empty()) << recorder_.lastMessage().toStdString();
    }
    EXPECT_EQ(header("结转", "0001").toBool(), false);
    EXPECT_EQ(session->billNumber(), QStringLiteral("0002"));
    ASSERT_TRUE(sellAndSettle(*session, {}).committed);
    expectConsistent();
}

TEST_F(CommitTest, AServerShareThatStopsAnsweringIsAskedOnceAndTheCashierGoesOn)
{
    // The data folder's mount goes away after the till found the server: every look at the folder
    // either blocks, as a stat() on a dead network mount does, until the share comes back, or says
    // at once that the folder is gone. The commit asks once (on a share that hangs every ask is a
    // wait for the probe) and leaves the bill for later; the counted asks are the probe's calls.
    struct Share {
        bool hangs = false;
        std::mutex m;
        std::condition_variable cv;
        bool back = false;
        std::atomic<int> asked{0};
        void comeBack()
        {
            {
                std::lock_guard<std::mutex> g(m);
                back = true;
            }
            cv.notify_all();
        }
    };
    for (const bool hangs : {true, false}) {
        SCOPED_TRACE(hangs ? "a share that hangs" : "a share that is gone");
        auto share = std::make_shared<Share>();
        share->hangs = hangs;
        struct Restore {
            std::shared_ptr<Share> share;
            db::FolderProbe previous;
            ~Restore()
            {
                share->comeBack();
                db::setFolderProbe(previous);
            }
        } restore{share, db::setFolderProbe([share](const QString &) {
                      ++share->asked;
                      std::unique_lock<std::mutex> g(share->m);
                      share->cv.wait(g, [&] { return share->back || !share->hangs; });
                      return share->back;
                  })};

        auto session = openSession();
        const QString bill = session->billNumber();
        QElapsedTimer clock;
        clock.start();
        const BillCommit::Result r = sellAndSettle(*session, {0, "0", QStringLiteral("8001")});
        // Only a bound far beyond one wait for the probe, which catches a commit that waits for the share.
        EXPECT_LT(clock.elapsed(), 15 * ServerProbeMs) << "the commit waited for the share";
        ASSERT_TRUE(r.committed);
        EXPECT_EQ(share->asked.load(), 1) << "one ask of the share, not one per use of the server";
        EXPECT_EQ(r.transferNote, QStringLiteral("网络中断，帐单将于下次结帐或下班时结转！"));
        EXPECT_TRUE(recorder_.lastMessage().contains(QStringLiteral("[3043]"))) << recorder_.lastMessage().toStdString();
        EXPECT_EQ(header("结转", bill).toBool(), false);
        EXPECT_NE(session->billNumber(), bill) << "the cashier goes on";
        // The day closing's copy gives up as well.
        const TransferReport left = transferSettledBills(data());
        ASSERT_TRUE(left.failure);
        EXPECT_EQ(left.failure->number(), db::jet::DiskOrNetworkError);

        share->comeBack();
        ASSERT_TRUE(sellAndSettle(*session, {}).committed);
        EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 帐单头库 where 序号=?"), {bill}).toInt(), 1);
        expectConsistent();
    }
}

TEST_F(CommitTest, StoredValueCardPaysItsBalanceAndCashTheRest)
{
    auto session = openSession();
    session->enterGoods(QString::fromLatin1(goods::WaterCase));
    session->enterGoods(QString::fromLatin1(goods::WaterCase));
    ASSERT_TRUE(settle(*session, {1}).committed);
    EXPECT_EQ(header("分担金额", "0001").toCurrency(), money("30"));
    EXPECT_EQ(header("实收", "0001").toCurrency(), money("30"));
    EXPECT_EQ(header("统计类别", "0001").toString(), QStringLiteral("2"));
    EXPECT_EQ(serverValue(QStringLiteral("select 储值余额 from 一卡通信息 where 卡号='8001'")).toCurrency(), money("0"));
    EXPECT_EQ(serverValue(QStringLiteral("select 合计 from 一卡通购物信息 where 卡号='8001' and 序号='0001' and POS_ID='01'")).toCurrency(),
              money("60"));
    expectConsistent();

    onServer(QStringLiteral("update 一卡通信息 set 储值余额=80 where 卡号='8001'"));
    ASSERT_TRUE(sellAndSettle(*session, {1}).committed);
    EXPECT_EQ(serverValue(QStringLiteral("select 储值余额 from 一卡通信息 where 卡号='8001'")).toCurrency(), money("50"));
    EXPECT_TRUE(header("分担金额", "0002").toCurrency() == money("0"));
}

TEST_F(CommitTest, AWrongPasswordAnExpiredCardOrNoServerChargeNothing)
{
    auto session = openSession();
    session->enterGoods(QString::fromLatin1(goods::WaterCase));
    Settlement s(2, session->settlementLines(), {});
    ASSERT_EQ(s.enter(db::Currency()), Settlement::Outcome::CardPayment);
    BillCommit commit(*session, s);
    MemberCard card;
    EXPECT_EQ(commit.payByStoredValueCard(QStringLiteral("8001"), QStringLiteral("124"), card), BillCommit::CardPayment::Unknown);
    EXPECT_EQ(commit.payByStoredValueCard(QStringLiteral("8001' or '1'='1"), QStringLiteral("123"), card),
              BillCommit::CardPayment::Unknown);
    EXPECT_EQ(commit.payByStoredValueCard(QStringLiteral("8002"), QStringLiteral("123"), card), BillCommit::CardPayment::Expired);
    TillSettings.DataPath = dir_.filePath(QStringLiteral("unplugged"));
    EXPECT_EQ(commit.payByStoredValueCard(QStringLiteral("8001"), QStringLiteral("123"), card), BillCommit::CardPayment::Offline);
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 一卡通购物信息")).toInt(), 0);
    EXPECT_EQ(serverValue(QStringLiteral("select sum(储值余额) from 一卡通信息")).toCurrency(), money("130"));
    EXPECT_FALSE(chargePending(session->station(), session->billNumber()));
}

// A card charge left on an open bill (the till stopped once the server had charged the card) goes
// back when the bill is voided or settled otherwise, not while the server is away; also after the
// settings renumbered the till: the charge is found under the code it was made with.
TEST_F(CommitTest, ACardChargeLeftOnAnOpenBillGoesBackWhenTheBillIsVoidedOrSettledOtherwise)
{
    const struct {
        const char *what;
        bool renumbered, voided;
    } rounds[] = {{"voided", false, true}, {"renumbered, voided", true, true}, {"renumbered, settled in cash", true, false}};
    for (const auto &round : rounds) {
        SCOPED_TRACE(round.what);
        TillSite.Code = QStringLiteral("01");
        QString number;
        {
            auto session = openSession();
            session->enterGoods(QString::fromLatin1(goods::Cola));
            number = session->billNumber();
            try {
                settle(*session, {1}, [](CommitStep s) {
                    if (s == CommitStep::CardCharged)
                        throw std::logic_error("the till stops");
                });
            } catch (const std::logic_error &) {
            }
        }
        EXPECT_EQ(serverValue(QStringLiteral("select 储值余额 from 一卡通信息 where 卡号='8001'")).toCurrency(), money("20"));
        if (round.renumbered)
            TillSite.Code = QStringLiteral("05");
        auto session = openSession();
        session->recall(1);
        ASSERT_EQ(session->billNumber(), number);
        ASSERT_TRUE(chargePending(session->station(), number));
        if (round.voided) {
            TillSettings.DataPath = dir_.filePath(QStringLiteral("unplugged"));
            session->voidBill();
            EXPECT_EQ(lineCount(number), 1) << "no void while the charge cannot go back";
            TillSettings.DataPath = data();
            session->voidBill();
            EXPECT_EQ(lineCount(number), 0);
        } else {
            ASSERT_TRUE(settle(*session, {0, "10"}).committed);
        }
        EXPECT_EQ(serverValue(QStringLiteral("select 储值余额 from 一卡通信息 where 卡号='8001'")).toCurrency(), money("30"));
        EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 一卡通购物信息")).toInt(), 0);
        EXPECT_EQ(stationValue(QStringLiteral("select count(*) from 一卡通扣款预记")).toInt(), 0);
    }
}

TEST_F(CommitTest, PointsGoToTheServerOnlineAndWaitOnTheTillOffline)
{
    auto session = openSession();
    const BillCommit::Result online = sellAndSettle(*session, {0, "0", QStringLiteral("8001")});
    ASSERT_TRUE(online.committed);
    ASSERT_TRUE(online.pointsBalance);
    EXPECT_EQ(*online.pointsBalance, money("120"));
    EXPECT_EQ(pointsGift(session->station(), *online.pointsBalance), QStringLiteral("毛巾"));
    EXPECT_EQ(pointsGift(session->station(), money("99")), welcomeText());
    EXPECT_EQ(pointsGift(session->station(), money("500")), QStringLiteral("雨伞"));

    TillSettings.CurrentDataPath = station();
    const BillCommit::Result offline = sellAndSettle(*session, {0, "0", QStringLiteral("8001")});
    ASSERT_TRUE(offline.committed);
    EXPECT_FALSE(offline.pointsBalance);
    EXPECT_EQ(stationValue(QStringLiteral("select 合计 from 一卡通积分信息 where 卡号='8001' and 序号='0002'")).toCurrency(), money("30"));
    EXPECT_EQ(serverValue(QStringLiteral("select 积分余额 from 一卡通信息 where 卡号='8001'")).toCurrency(), money("120"));

    // The next commit that reaches the server books them, once.
    TillSettings.CurrentDataPath = data();
    ASSERT_TRUE(sellAndSettle(*session, {}).committed);
    EXPECT_EQ(serverValue(QStringLiteral("select 积分余额 from 一卡通信息 where 卡号='8001'")).toCurrency(), money("150"));
    expectConsistent();
}

TEST_F(CommitTest, ChangeGoesOntoTheCardAsATopUp)
{
    auto session = openSession();
    session->enterGoods(QString::fromLatin1(goods::Cola));
    const BillCommit::Result r = settle(*session, {0, "23.5", std::nullopt, QStringLiteral("8001"), "3.5"});
    ASSERT_TRUE(r.committed);
    EXPECT_EQ(r.storedToCard, money("3.5"));
    EXPECT_EQ(serverValue(QStringLiteral("select 储值余额 from 一卡通信息 where 卡号='8001'")).toCurrency(), money("33.5"));
    EXPECT_EQ(serverValue(QStringLiteral("select 充值金额 from 一卡通充值信息 where 卡号='8001' and 备注='找零余额转入'")).toCurrency(),
              money("3.5"));
}

TEST_F(CommitTest, GiftPromotionsAddTheirLinesOnceAndTheBillGiftReplacesThePoints)
{
    onStation(QStringLiteral("insert into 赠品促销赠品信息 (促销时间,购买商品,编码,成本,单价1,单价2,单价3,单价4,赠送数量) "
                             "values ('1','100001','100003',3,5,5,5,5,1)"));
    onStation(QStringLiteral("insert into 帐单促销赠品信息 (促销时间,编码,成本,单价1,单价2,单价3,单价4,赠送数量) "
                             "values ('2','100004',4,6,6,6,6,2)"));
    GiftWindow.Running = true;
    GiftWindow.Number = QStringLiteral("1");
    BillWindow.Running = true;
    BillWindow.Number = QStringLiteral("2");
    BillWindow.MinimumAmount = money("50");
    auto session = openSession();
    markGift(QString::fromLatin1(goods::Cola), 2);
    session->enterGoods(QString::fromLatin1(goods::Cola));
    session->changeQuantity(QStringLiteral("5"));
    ASSERT_EQ(line(goods::Cola, "销售类别").toString(), QStringLiteral("赠"));
    // A failed try first: the gifts it added go back with it.
    onStation(QStringLiteral("create trigger once before update of 结帐 on 帐单头库 begin select raise(abort, 'disk'); end"));
    EXPECT_FALSE(settle(*session, {0, "0", QStringLiteral("8001")}).committed);
    EXPECT_EQ(lineCount(QStringLiteral("0001")), 1);
    onStation(QStringLiteral("drop trigger once"));
    ASSERT_TRUE(settle(*session, {0, "0", QStringLiteral("8001")}).committed);
    EXPECT_EQ(line("100003", "数量", QStringLiteral("0001")).toCurrency(), money("2"));
    EXPECT_EQ(line("100003", "销售类别", QStringLiteral("0001")).toString(), QStringLiteral("送"));
    EXPECT_EQ(line("100003", "仓库编码", QStringLiteral("0001")).toString(), QStringLiteral("01"));
    EXPECT_EQ(line("100004", "数量", QStringLiteral("0001")).toCurrency(), money("2"));
    EXPECT_EQ(lineCount(QStringLiteral("0001")), 3);
    EXPECT_EQ(serverValue(QStringLiteral("select 合计 from 一卡通积分信息")).toCurrency(), money("0"))
        << "the bill gift takes the place of the points";
    expectConsistent();
}

TEST_F(CommitTest, APresettledBillWhenReceiptsAreOff)
{
    TillSettings.PresettleWhenUnprinted = true;
    auto session = openSession();
    ASSERT_TRUE(sellAndSettle(*session, {}).committed);
    EXPECT_EQ(header("帐单预结", "0001").toBool(), true);
    EXPECT_EQ(line(goods::WaterCase, "帐单预结", QStringLiteral("0001")).toBool(), true);
    EXPECT_EQ(serverValue(QStringLiteral("select 帐单预结 from 帐单头库")).toBool(), true);
}

// The till stops after a step, as a crash would, and starts again: the cashier settles the bill
// that stayed open again, sells another, and the day closing sends what is left.
struct Crash {};

TEST_F(CommitTest, AStopAfterAnyStepLeavesTillAndServerConsistentOnceStartedAgain)
{
    struct Case {
        CommitStep step;
        int method;
        bool change = false; // cash with 3.50 of the change onto card 8001
    } cases[] = {
        {CommitStep::ChargeNoted, 1},  {CommitStep::CardCharged, 1},  {CommitStep::BillWritten, 1},
        {CommitStep::BillCopied, 1},   {CommitStep::BillMarked, 1},   {CommitStep::BackupCopied, 1},
        {CommitStep::Printed, 1},      {CommitStep::BillWritten, 0},  {CommitStep::PointsBooked, 0},
        {CommitStep::BillCopied, 0},   {CommitStep::BillMarked, 0},   {CommitStep::ChangeNoted, 0, true},
        {CommitStep::ChangeStored, 0, true}, {CommitStep::BillWritten, 0, true}, {CommitStep::BillCopied, 0, true},
    };
    for (const Case &c : cases) {
        SetUp();
        SCOPED_TRACE(testing::Message() << "step " << int(c.step) << " method " << c.method << " change " << c.change);
        // 43.50 handed over for 30.00 or 10.00 leaves 13.50 or 33.50: 3.50 of it is offered for a card.
        const Payment pay = c.change ? Payment{0, "43.5", std::nullopt, QStringLiteral("8001"), "3.5"}
                                     : Payment{c.method, "0", c.method == 0 ? std::optional<QString>(QStringLiteral("8001")) : std::nullopt};
        {
            auto session = openSession();
            ASSERT_TRUE(sellAndSettle(*session, pay).committed);
            session->enterGoods(QString::fromLatin1(goods::Cola));
            bool stopped = false;
            try {
                settle(*session, pay, [&](CommitStep s) {
                    if (s == c.step)
                        throw Crash{};
                });
            } catch (const Crash &) {
                stopped = true;
            }
            ASSERT_TRUE(stopped);
        }
        auto session = openSession();
        if (session->unsettledBills().size() > 1) {
            session->recall(1);
            ASSERT_TRUE(settle(*session, pay).committed);
        }
        ASSERT_TRUE(sellAndSettle(*session, pay).committed);
        // What the day closing runs.
        const TransferReport left = transferSettledBills(data());
        EXPECT_FALSE(left.failure);
        expectConsistent();
        EXPECT_EQ(stationValue(QStringLiteral("select count(*) from 帐单头库 where 结帐=True")).toInt(), 3);
    }
}

// Change for a card is booked on the server at the offer, under the bill's key, before the bill is
// written. A till stopped in between leaves the bill open with its change on the card: settled
// again, with other lines or all in cash, the bill moves only the difference; voided, it gives the
// change back. Neither happens while the server cannot be reached.
TEST_F(CommitTest, ChangeOnACardIsBookedAtTheOfferAndSettledAgainOrGivenBack)
{
    const auto expectCard = [&](const char *balance, const QString &number, const char *keyHolds) {
        EXPECT_EQ(serverValue(QStringLiteral("select 储值余额 from 一卡通信息 where 卡号='8001'")).toCurrency(), money(balance));
        EXPECT_EQ(serverValue(QStringLiteral("select 金额 from 找零转储记录 where POS_ID='01' and 记帐日期=? and 序号=?"),
                              {QString::fromLatin1(BusinessDay), number})
                      .toCurrency(),
                  money(keyHolds));
    };
    const auto topUps = [&] {
        QStringList rows;
        for (db::Recordset rs = db::Database::open(data() + QStringLiteral("/Mis"))
                                    .openRecordset(QStringLiteral("select 充值金额,备注 from 一卡通充值信息 where 卡号='8001' order by rowid"));
             !rs.eof(); rs.moveNext())
            rows << rs.value(0).toCurrency().toFixed(2) + QLatin1Char(' ') + rs.value(1).toString();
        return rows;
    };
    const auto cutOnceBooked = [&](const char *typed, const char *stored) {
        auto session = openSession();
        session->enterGoods(QString::fromLatin1(goods::Cola));
        stopOnceChangeBooked(*session, {0, typed, std::nullopt, QStringLiteral("8001"), stored});
    };
    const auto unplugged = dir_.filePath(QStringLiteral("unplugged"));

    // Bill 0001, 10.00 due, 23.50 handed over: 3.50 goes onto card 8001; the till stops there.
    cutOnceBooked("23.5", "3.5");
    expectCard("33.5", QStringLiteral("0001"), "3.5");
    EXPECT_EQ(header("结帐", "0001").toBool(), false);
    EXPECT_EQ(stationValue(QStringLiteral("select 合计 from 一卡通找零预记 where 序号='0001'")).toCurrency(), money("3.5"));
    // Settled again with a line more: 40.00 due, 52.20 handed over, 2.20 for the card: 1.30 goes back.
    {
        auto session = openSession();
        session->recall(1);
        session->enterGoods(QString::fromLatin1(goods::WaterCase));
        const BillCommit::Result r = settle(*session, {0, "52.2", std::nullopt, QStringLiteral("8001"), "2.2"});
        ASSERT_TRUE(r.committed);
        EXPECT_EQ(r.storedToCard, money("2.2"));
    }
    expectCard("32.2", QStringLiteral("0001"), "2.2");
    EXPECT_EQ(topUps(), QStringList({"3.50 找零余额转入", "-1.30 找零余额退回"}));
    EXPECT_EQ(header("结帐", "0001").toBool(), true);

    // Bill 0002 stops once booked and is settled again all in cash: not while the server is away.
    cutOnceBooked("23.5", "3.5");
    {
        auto session = openSession();
        session->recall(1);
        TillSettings.DataPath = unplugged;
        EXPECT_FALSE(settle(*session, {0, "20"}).committed);
        EXPECT_EQ(recorder_.messageTexts().back(), QStringLiteral("此帐单转入储值卡的找零尚未退回，网络中断，请联网后再结帐！"));
        expectCard("35.7", QStringLiteral("0002"), "3.5");
        TillSettings.DataPath = data();
        ASSERT_TRUE(settle(*session, {0, "20"}).committed);
    }
    expectCard("32.2", QStringLiteral("0002"), "0");

    // Bill 0003 stops once booked and is voided: not while the server is away.
    cutOnceBooked("23.5", "3.5");
    {
        auto session = openSession();
        session->recall(1);
        TillSettings.DataPath = unplugged;
        session->voidBill();
        EXPECT_EQ(lineCount(QStringLiteral("0003")), 1);
        EXPECT_EQ(session->message(), QStringLiteral("此帐单转入储值卡的找零尚未退回，网络中断，请联网后再作废！"));
        TillSettings.DataPath = data();
        session->voidBill();
        EXPECT_EQ(lineCount(QStringLiteral("0003")), 0);
    }
    expectCard("32.2", QStringLiteral("0003"), "0");
    EXPECT_EQ(topUps(), QStringList({"3.50 找零余额转入", "-1.30 找零余额退回", "3.50 找零余额转入", "-3.50 找零余额退回",
                                     "3.50 找零余额转入", "-3.50 找零余额退回"}));
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 操作日志 where 摘要='【0003】找零转储退回[卡号:8001][金额:3.50]'")).toInt(), 1);
    EXPECT_EQ(stationValue(QStringLiteral("select count(*) from 一卡通找零预记")).toInt(), 0);

    // The server's folder gone at the offer: nothing is booked, the bill stays open.
    {
        auto session = openSession();
        session->enterGoods(QString::fromLatin1(goods::Cola));
        const QString away = data() + QStringLiteral(".away");
        ASSERT_TRUE(QDir().rename(data(), away));
        Settlement s(1, session->settlementLines(), {false, {}, {}, {}, false, true});
        ASSERT_EQ(s.enter(money("23.5")), Settlement::Outcome::ChangeOffer);
        BillCommit commit(*session, s);
        EXPECT_THROW(commit.storeChange(QStringLiteral("8001"), money("3.5")), db::Error);
        ASSERT_TRUE(QDir().rename(away, data()));
    }
    expectCard("32.2", QStringLiteral("0004"), "0");
    expectConsistent();
}

// The card rule over change an earlier try put on a card: a bill cut once 3.50 of its change was
// booked on a card of its own, the card then left as it was (or the till renumbered 05 by the
// settings meanwhile), merged into 8002, spent and voided, spent below the amount or merged away
// without a trace; the bill then settled again, or voided. A booking goes back whole or not at
// all, once, under the code it was booked with: what cannot go back stays on its card, the bill
// settles with it there (never paid out again, never taking a card below 0), the cashier is told
// with the cash to pay out, and a void goes on once the cashier confirms it, the booking named for
// the back office and noted for the day closing.
TEST_F(CommitTest, TheCardRuleDecidesWhatBecomesOfChangeAnEarlierTryPutOnACard)
{
    enum class Card { AsItWas, TillRenumbered, Merged, Voided, Spent, GoneWithoutTrace };
    enum class Then { AllInCash, OntoAnotherCard, LessOntoTheSameCard, TooLittleChange, PaidByCard, Voided };
    struct Case {
        const char *what;
        Card card;
        Then then;
        bool settled;
        const char *keyCard;   // the card the bill's key names after: the bill's own ("own") or 8002
        const char *keyHolds;  // and what it holds
        const char *onCard;    // what the settled bill put on a card
        const char *ownAfter;  // the own card's balance; nullptr: the card is gone
        const char *otherGot;  // what 8002 gained since (a merge brings the card's balance before)
        const char *told;      // how what the cashier is told ends; nullptr: nothing of the change
    } cases[] = {
        {"as it was, all in cash", Card::AsItWas, Then::AllInCash, true, "own", "0", "0", "0", "0", nullptr},
        {"as it was, onto another card", Card::AsItWas, Then::OntoAnotherCard, true, "8002", "3.5", "3.5", "0", "3.5", nullptr},
        {"as it was, less onto it", Card::AsItWas, Then::LessOntoTheSameCard, true, "own", "2.2", "2.2", "2.2", "0", nullptr},
        {"as it was, paid by card", Card::AsItWas, Then::PaidByCard, true, "own", "0", "0", "0", "0", nullptr},
        {"as it was, voided", Card::AsItWas, Then::Voided, false, "own", "0", "", "0", "0", nullptr},
        {"till renumbered, all in cash", Card::TillRenumbered, Then::AllInCash, true, "own", "0", "0", "0", "0", nullptr},
        {"till renumbered, less onto it", Card::TillRenumbered, Then::LessOntoTheSameCard, true, "own", "2.2", "2.2", "2.2", "0", nullptr},
        {"till renumbered, onto another card", Card::TillRenumbered, Then::OntoAnotherCard, true, "8002", "3.5", "3.5", "0", "3.5", nullptr},
        {"till renumbered, voided", Card::TillRenumbered, Then::Voided, false, "own", "0", "", "0", "0", nullptr},
        {"merged, all in cash", Card::Merged, Then::AllInCash, true, "8002", "0", "0", nullptr, "-3.5", nullptr},
        {"voided, all in cash", Card::Voided, Then::AllInCash, true, "own", "3.5", "3.5", nullptr, "0",
         "（卡已作废），仍记在该卡上，请找零现金10.00！"},
        {"voided, onto another card", Card::Voided, Then::OntoAnotherCard, true, "own", "3.5", "3.5", nullptr, "0",
         "（卡已作废），仍记在该卡上，请找零现金10.00！"},
        {"voided, too little change", Card::Voided, Then::TooLittleChange, false, "own", "3.5", "", nullptr, "0",
         "（卡已作废），请以现金结帐并找零不少于3.50！"},
        {"voided, paid by card", Card::Voided, Then::PaidByCard, false, "own", "3.5", "", nullptr, "0",
         "（卡已作废），请以现金结帐并找零不少于3.50！"},
        {"voided, voided", Card::Voided, Then::Voided, false, "own", "3.5", "", nullptr, "0",
         "（卡已作废），作废后仍记在该卡上。是否作废此帐单？"},
        {"spent, all in cash", Card::Spent, Then::AllInCash, true, "own", "3.5", "3.5", "1", "0",
         "（卡上储值余额1.00不足），仍记在该卡上，请找零现金10.00！"},
        {"spent, less onto it", Card::Spent, Then::LessOntoTheSameCard, true, "own", "3.5", "3.5", "1", "0",
         "（卡上储值余额1.00不足），仍记在该卡上，请找零现金8.70！"},
        {"gone without a trace, all in cash", Card::GoneWithoutTrace, Then::AllInCash, true, "own", "3.5", "3.5", nullptr, "0",
         "（卡已作废），仍记在该卡上，请找零现金10.00！"},
    };
    db::Database server = db::Database::open(data() + QStringLiteral("/Mis"));
    const auto balance = [&](const QString &card) {
        return serverValue(QStringLiteral("select 储值余额 from 一卡通信息 where 卡号=?"), {card});
    };
    const auto recallBill = [](BillSession &session, const QString &number) {
        for (int entry = 1; entry < session.unsettledBills().size(); ++entry)
            if (session.unsettledBills()[entry].startsWith(number))
                session.recall(entry);
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString own = QStringLiteral("81%1").arg(++n, 2, 10, QLatin1Char('0'));
        onServer(QStringLiteral("insert into 一卡通信息 (卡号,有效期,储值,积分,储值余额,积分余额) values (?,'2003-12-31',True,False,0,0)"),
                 {own});
        QString number;
        {
            auto session = openSession();
            session->enterGoods(QString::fromLatin1(goods::Cola));
            number = session->billNumber();
            stopOnceChangeBooked(*session, {0, "23.5", std::nullopt, own, "3.5"});
        }
        switch (c.card) {
        case Card::AsItWas:
            break;
        case Card::TillRenumbered:
            TillSite.Code = QStringLiteral("05");
            break;
        case Card::Merged:
            ASSERT_TRUE(cards::mergeCards(server, own, QStringLiteral("8002")));
            break;
        case Card::Voided:
            onServer(QStringLiteral("update 一卡通信息 set 储值余额=0 where 卡号=?"), {own});
            ASSERT_EQ(cards::voidCard(server, own, true, [](db::Database &, const QString &) {}), cards::VoidOutcome::Voided);
            break;
        case Card::Spent:
            onServer(QStringLiteral("update 一卡通信息 set 储值余额=1 where 卡号=?"), {own});
            break;
        case Card::GoneWithoutTrace:
            onServer(QStringLiteral("delete from 一卡通信息 where 卡号=?"), {own});
            break;
        }
        const db::Currency other = balance(QStringLiteral("8002")).toCurrency();
        const db::Currency payer = balance(QStringLiteral("8001")).toCurrency();
        const int toldBefore = int(recorder_.messageTexts().size());
        auto session = openSession();
        QStringList asked;
        session->ask = [&](const Notice &question) {
            asked << question.text;
            return true;
        };
        recallBill(*session, number);
        ASSERT_EQ(session->billNumber(), number);
        BillCommit::Result r;
        switch (c.then) {
        case Then::AllInCash:
            r = settle(*session, {0, "23.5"});
            break;
        case Then::OntoAnotherCard:
            r = settle(*session, {0, "23.5", std::nullopt, QStringLiteral("8002"), "3.5"});
            break;
        case Then::LessOntoTheSameCard: // 40.00 due, 52.20 handed over, 2.20 for the card
            session->enterGoods(QString::fromLatin1(goods::WaterCase));
            r = settle(*session, {0, "52.2", std::nullopt, own, "2.2"});
            break;
        case Then::TooLittleChange:
            r = settle(*session, {0, "10"});
            break;
        case Then::PaidByCard:
            r = settle(*session, {1});
            break;
        case Then::Voided:
            session->voidBill();
            break;
        }
        EXPECT_EQ(r.committed, c.settled && c.then != Then::Voided);
        const db::Value settled = stationValue(QStringLiteral("select 结帐 from 帐单头库 where 记帐日期=? and 序号=?"), {BusinessDay, number});
        EXPECT_EQ(settled.toBool(), c.settled);
        if (c.settled) {
            EXPECT_EQ(r.storedToCard, money(c.onCard));
            EXPECT_EQ(stationValue(QStringLiteral("select 金额 from 帐单找零转储 where 序号=?"), {number}).toCurrency(), money(c.onCard))
                << "the bill notes what it put on a card";
        } else if (c.then == Then::Voided) {
            EXPECT_TRUE(settled.isNull()) << "voided";
        } else {
            EXPECT_EQ(lineCount(number), 1) << "still open";
        }
        db::Recordset key = server.openRecordset(QStringLiteral("select 卡号,金额,POS_ID from 找零转储记录 where 序号=?"), {number});
        ASSERT_FALSE(key.eof());
        EXPECT_EQ(key.value(2).toString(), QStringLiteral("01")) << "the code it was booked under";
        EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 找零转储记录 where 序号=?"), {number}).toInt(), 1);
        EXPECT_EQ(key.value(0).toString(), QString::fromLatin1(c.keyCard) == QStringLiteral("own") ? own : QString::fromLatin1(c.keyCard));
        EXPECT_EQ(key.value(1).toCurrency(), money(c.keyHolds));
        if (c.ownAfter) {
            EXPECT_EQ(balance(own).toCurrency(), money(c.ownAfter));
        } else {
            EXPECT_TRUE(balance(own).isNull());
        }
        EXPECT_EQ(balance(QStringLiteral("8002")).toCurrency() - other, money(c.otherGot)) << "never paid out a second time";
        if (c.then != Then::PaidByCard || !c.settled) {
            EXPECT_EQ(balance(QStringLiteral("8001")).toCurrency(), payer) << "no card charged";
        }
        const QStringList boxes = recorder_.messageTexts().mid(toldBefore);
        const QString said = c.then == Then::Voided ? asked.join(QLatin1Char('|')) : boxes.join(QLatin1Char('|'));
        if (c.told) {
            EXPECT_TRUE(said.startsWith(QStringLiteral("此帐单转入储值卡[%1]的找零3.50不能退回").arg(own)) &&
                        said.endsWith(QString::fromUtf8(c.told)))
                << said.toStdString();
        } else {
            EXPECT_FALSE(said.contains(QStringLiteral("不能退回"))) << said.toStdString();
        }
        if (c.then == Then::Voided && c.told) {
            EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 操作日志 where 摘要=?"),
                                  {QStringLiteral("【%1】找零转储记录[卡号:%2][金额:3.50]不能退回：卡已作废，帐单已作废").arg(number, own)})
                          .toInt(),
                      1)
                << "named for the back office";
            EXPECT_EQ(stationValue(QStringLiteral("select count(*) from 一卡通找零预记 where 序号=?"), {number}).toInt(), 1)
                << "noted for the day closing";
        }
        // A bill left open takes its change as it stands, all in cash otherwise.
        if (!c.settled && lineCount(number) > 0) {
            ASSERT_TRUE(settle(*session, {0, "23.5"}).committed);
        }
        TillSite.Code = QStringLiteral("01");
    }
    // Only the offer may go onto a card, whatever the caller asks: nothing is noted or booked.
    auto session = openSession();
    session->enterGoods(QString::fromLatin1(goods::Cola));
    EXPECT_THROW(settle(*session, {0, "23.5", std::nullopt, QStringLiteral("8002"), "3.51"}), db::Error);
    EXPECT_EQ(stationValue(QStringLiteral("select count(*) from 一卡通找零预记 where 序号=?"), {session->billNumber()}).toInt(), 0);
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 找零转储记录 where 序号=?"), {session->billNumber()}).toInt(), 0);
}

// The back office merges a card between the till's stop and the bill's next settlement: the change
// the bill put on the old card is on the new one, and settling or voiding the bill moves it there.
TEST_F(CommitTest, ChangeLeftOnACardMergedMeanwhileFollowsItsCard)
{
    onServer(QStringLiteral("update 一卡通信息 set 有效期='2003-12-31' where 卡号='8002'"));
    onServer(QStringLiteral("insert into 一卡通信息 (卡号,有效期,储值,积分,储值余额,积分余额) values ('8004','2003-12-31',True,False,0,0)"));
    const auto balance = [&](const char *card) {
        return serverValue(QStringLiteral("select 储值余额 from 一卡通信息 where 卡号=?"), {card}).toCurrency();
    };
    const auto cutOnceBooked = [&](const char *card) {
        auto session = openSession();
        session->enterGoods(QString::fromLatin1(goods::Cola));
        stopOnceChangeBooked(*session, {0, "23.5", std::nullopt, QString::fromLatin1(card), "3.5"});
    };
    db::Database server = db::Database::open(data() + QStringLiteral("/Mis"));
    cutOnceBooked("8001");
    ASSERT_TRUE(cards::mergeCards(server, QStringLiteral("8001"), QStringLiteral("8002")));
    EXPECT_EQ(balance("8002"), money("133.5"));
    {
        auto session = openSession();
        session->recall(1);
        ASSERT_TRUE(settle(*session, {0, "23.5", std::nullopt, QStringLiteral("8002"), "3.5"}).committed);
    }
    EXPECT_EQ(balance("8002"), money("133.5")) << "the change is on the card already";
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 一卡通充值信息 where 卡号='8002'")).toInt(), 1);

    cutOnceBooked("8002");
    ASSERT_TRUE(cards::mergeCards(server, QStringLiteral("8002"), QStringLiteral("8004")));
    EXPECT_EQ(balance("8004"), money("137"));
    {
        auto session = openSession();
        session->recall(1);
        session->voidBill();
        EXPECT_EQ(lineCount(QStringLiteral("0002")), 0);
    }
    EXPECT_EQ(balance("8004"), money("133.5")) << "given back from the card it went into";
    EXPECT_EQ(serverValue(QStringLiteral("select sum(充值金额) from 一卡通充值信息 where 卡号='8004'")).toCurrency(), money("3.5"));
}

// Bills leave the till's file (a restore of sales puts back an older file): the day closing gives
// back the change of one known never to have been settled, whose note the till keeps, and keeps on
// its card, naming it for the back office, the change of one the till no longer holds otherwise
// (settled, its copy missed on the server): the member keeps the change either bill gave.
TEST_F(CommitTest, TheDayClosingGivesBackOnlyTheChangeOfABillKnownNeverSettled)
{
    {
        auto session = openSession();
        session->enterGoods(QString::fromLatin1(goods::Cola));
        stopOnceChangeBooked(*session, {0, "23.5", std::nullopt, QStringLiteral("8001"), "3.5"});
        session->park();
        ASSERT_TRUE(sellAndSettle(*session, {0, "33.5", std::nullopt, QStringLiteral("8001"), "3.5"}).committed);
    }
    ASSERT_EQ(serverValue(QStringLiteral("select 储值余额 from 一卡通信息 where 卡号='8001'")).toCurrency(), money("37"));
    // Bill 0002's copy never reached the server; then both bills leave the till's file.
    onServer(QStringLiteral("delete from 帐单库 where 序号='0002'"));
    onServer(QStringLiteral("delete from 帐单头库 where 序号='0002'"));
    onStation(QStringLiteral("delete from 帐单库"));
    onStation(QStringLiteral("delete from 帐单头库"));
    const QString named = QStringLiteral("【0002】找零转储记录[卡号:8001][金额:3.50]不能退回：本机已没有此帐单，不能确定其未结帐");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        db::Database server = db::Database::open(data() + QStringLiteral("/Mis"));
        db::Database station = openStation();
        const std::vector<RefusedNote> refused = bookStationPoints(server, station, QStringLiteral("2003-05-13"));
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_EQ(refusalText(refused[0]), named);
        EXPECT_EQ(serverValue(QStringLiteral("select 储值余额 from 一卡通信息 where 卡号='8001'")).toCurrency(), money("33.5"));
        // The closing tells it as the change that stays on cards.
        const std::vector<Notice> told = refusedNotices(refused, QStringLiteral("【下班操作】"), true);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(told[0].text.startsWith(QStringLiteral("以下转入储值卡的找零不能退回，仍记在卡上，请后台核对，详见操作日志：")));
        EXPECT_TRUE(told[0].text.endsWith(named));
    }
    EXPECT_EQ(serverValue(QStringLiteral("select 序号,金额 from 找零转储记录 where 金额<>0")).toString(), QStringLiteral("0002"));
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 一卡通充值信息 where 备注='找零余额退回'")).toInt(), 1);
    EXPECT_EQ(stationValue(QStringLiteral("select count(*) from 一卡通找零预记")).toInt(), 0);
    EXPECT_EQ(stationValue(QStringLiteral("select count(*) from 操作日志 where 摘要=?"), {named}).toInt(), 1) << "logged once a day";
}

// Two notes of change on a card that outlive their bills: bill 0001, voided once the cashier agreed,
// its change standing on card 8009 spent to 1.00 (the customer left), and bill 0002, which left the
// till's file (a file put back) before the settings renumbered the till 05. The numbers the notes
// name stay taken, so that no later bill takes a booking for its own; the day closing names the
// change on 8009 for the back office and gives back the change of 0002 from under the code it was
// booked with: the note is the till's own, whatever code it was written under.
TEST_F(CommitTest, TheDayClosingTakesUpTheNotesOfAVoidedBillAndOfTheTillsOldCode)
{
    onServer(QStringLiteral("insert into 一卡通信息 (卡号,有效期,储值,积分,储值余额,积分余额) values ('8009','2003-12-31',True,False,0,0)"));
    {
        auto session = openSession();
        for (const char *card : {"8009", "8001"}) {
            session->enterGoods(QString::fromLatin1(goods::Cola));
            stopOnceChangeBooked(*session, {0, "23.5", std::nullopt, QString::fromLatin1(card), "3.5"});
            session->park();
        }
    }
    onServer(QStringLiteral("update 一卡通信息 set 储值余额=1 where 卡号='8009'"));
    {
        auto session = openSession();
        session->ask = [](const Notice &) { return true; };
        session->recall(1);
        ASSERT_EQ(session->billNumber(), QStringLiteral("0001"));
        session->voidBill();
        ASSERT_EQ(lineCount(QStringLiteral("0001")), 0);
    }
    onStation(QStringLiteral("delete from 帐单库 where 序号='0002'"));
    onStation(QStringLiteral("delete from 帐单头库 where 序号='0002'"));
    TillSite.Code = QStringLiteral("05");
    EXPECT_EQ(openSession()->billNumber(), QStringLiteral("0003")) << "the numbers the notes name stay taken";

    const QString named = QStringLiteral("【0001】找零转储记录[卡号:8009][金额:3.50]不能退回：卡上储值余额1.00不足");
    db::Database server = db::Database::open(data() + QStringLiteral("/Mis"));
    db::Database station = openStation();
    const std::vector<RefusedNote> refused = bookStationPoints(server, station, QStringLiteral("2003-05-13"));
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refusalText(refused[0]), named);
    EXPECT_TRUE(bookStationPoints(server, station, QStringLiteral("2003-05-13")).empty()) << "the notes have done their work";
    EXPECT_EQ(serverValue(QStringLiteral("select 储值余额 from 一卡通信息 where 卡号='8001'")).toCurrency(), money("30"));
    EXPECT_EQ(serverValue(QStringLiteral("select 储值余额 from 一卡通信息 where 卡号='8009'")).toCurrency(), money("1"));
    EXPECT_EQ(serverValue(QStringLiteral("select 金额 from 找零转储记录 where POS_ID='01' and 序号='0001'")).toCurrency(), money("3.5"));
    EXPECT_EQ(serverValue(QStringLiteral("select 金额 from 找零转储记录 where POS_ID='01' and 序号='0002'")).toCurrency(), money("0"));
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 找零转储记录")).toInt(), 2);
    EXPECT_EQ(stationValue(QStringLiteral("select count(*) from 一卡通找零预记")).toInt(), 0);
    EXPECT_EQ(stationValue(QStringLiteral("select count(*) from 操作日志 where 摘要=?"), {named}).toInt(), 1);
}

// Every card balance the till books is summed in Currency and written as the sum: exact to the cent
// where SQL's floating point is not, and refused, booking nothing on the server, where the file
// cannot keep the cents (900 000 000 000 000 + 0.01 would stay 900 000 000 000 000).
TEST_F(CommitTest, EveryCardBalanceIsSummedInCurrencyOrRefused)
{
    auto session = openSession();
    session->enterGoods(QString::fromLatin1(goods::Cola));
    db::Database &station = session->station();
    db::Database server = db::Database::open(data() + QStringLiteral("/Mis"));
    const QString card = QStringLiteral("8001"), bill = session->billNumber();
    const db::Currency cent = money("0.01");
    const auto setBalance = [&](const char *column, const char *amount) {
        onServer(QStringLiteral("update 一卡通信息 set %1=? where 卡号=?").arg(QString::fromUtf8(column)), {money(amount), card});
    };
    struct Path {
        const char *what, *column;
        bool takesOff;
        std::function<void()> prepare;
        std::function<void(const QString &number)> book;
    };
    const Path paths[] = {
        {"a payment by stored value", "储值余额", true, {}, [&](const QString &number) { chargeCard(server, station, card, cent, number); }},
        {"a charge given back", "储值余额", false,
         [&] {
             setBalance("储值余额", "30");
             chargeCard(server, station, card, cent, bill);
         },
         [&](const QString &) { undoCardCharge(server, station, bill); }},
        {"change put on the card", "储值余额", false, {}, [&](const QString &number) { bookChange(server, card, cent, {TillSite.Code, BusinessDay, number}); }},
        {"points booked", "积分余额", false, [&] { onStation(QStringLiteral("delete from 一卡通积分信息")); },
         [&](const QString &number) {
             // A settled cash bill that earns the points.
             onStation(QStringLiteral("insert into 帐单头库 (记帐日期,序号,统计类别,结帐) values (?,?,'1',True)"), {BusinessDay, number});
             onStation(QStringLiteral("insert into 帐单库 (记帐日期,序号,编码,小计,优惠小计,积分统计,结帐) values (?,?,?,10,10,True,True)"),
                       {BusinessDay, number, goods::Cola});
             recordPoints(station, card, cent, number);
             bookWaitingOnServer(server, station, Waiting::Points, number);
         }},
    };
    const auto records = [&] {
        return serverValue(QStringLiteral("select (select count(*) from 一卡通购物信息)+(select count(*) from 一卡通充值信息)+"
                                          "(select count(*) from 一卡通积分信息)"))
            .toInt();
    };
    int bills = 0;
    for (const Path &p : paths) {
        for (const testing_support::BalanceCase &c : testing_support::balanceCases(p.takesOff)) {
            SCOPED_TRACE(std::string(p.what) + " from " + c.start);
            if (p.prepare)
                p.prepare();
            setBalance(p.column, c.start);
            const QString number = QStringLiteral("09%1").arg(++bills, 2, 10, QLatin1Char('0'));
            testing_support::expectBookedOrRefused(c, [&] { p.book(number); }, records, false);
            EXPECT_EQ(serverValue(QStringLiteral("select %1 from 一卡通信息 where 卡号=?").arg(QString::fromUtf8(p.column)), {card})
                          .toCurrency(),
                      money(c.after ? c.after : c.start));
        }
    }
}

} // namespace
