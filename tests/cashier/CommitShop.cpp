/*
 * Prepares a till that sells online against its server, with cards 8001 to 8003 and two points
 * gifts written to both the server and the station. It then drives a bill through settlement the
 * way the settlement window does. `settle` chooses the payment method and builds a `Settlement`
 * from the session's lines and the operator and settings rules. It enters the typed amount, pays
 * by card or books change onto a card as the outcome requires, and then commits.
 * `stopOnceChangeBooked` and `sellAndSettle` build on `settle`, and `expectConsistent` compares
 * the station's settled bills and card records with the server's.
 */
#include "tests/cashier/CommitShop.h"

#include "cashier/model/BillSession.h"
#include "platform/db/Recordset.h"
#include "cashier/model/BillTransfer.h"
#include "cashier/model/ReceiptPrinter.h"
#include "cashier/TillDialogs.h"
#include "cashier/model/TillOperator.h"
#include "cashier/model/TillSettings.h"
#include "cashier/model/TillSite.h"
#include "platform/secret/Password.h"

using namespace till;

void CommitShop::SetUp()
{
    // The base fixture runs first, so every value set below overrides whatever it left.
    SalesShop::SetUp();
    TillSettings.BranchCode = QStringLiteral("0001");
    // Points the till at the server folder, so commits are online; tests switch this to
    // `station()` to settle offline.
    TillSettings.CurrentDataPath = data();
    TillSettings.BackupBills = QStringLiteral("Y");
    TillSettings.PrintEnabled = false;
    TillSettings.PointsCardEnabled = QStringLiteral("Y");
    ReceiptPrinter.Port = QStringLiteral("PRN");
    ReceiptPrinter.Paper = 75;
    ReceiptPrinter.Copies = 1;
    // One hash is bound to each of the three `?` placeholders in turn, so every card's password is
    // "123".
    const QString hash = secret::hashPassword(QStringLiteral("123"), secret::Strength::Card);
    // Card 8001 starts from `StoredValueStart` and `PointsStart` (30 and 90), the same constants
    // `expectConsistent` computes its balances from. Card 8002 has the earlier validity date, and
    // card 8003 has no stored value.
    const QString cards = QStringLiteral("insert into 一卡通信息 (卡号,密码,有效期,储值,积分,储值余额,积分余额,备注) values "
                                         "('8001',?,'2003-05-20',True,True,%1,%2,'老顾客'),"
                                         "('8002',?,'2003-05-19',True,True,100,0,''),"
                                         "('8003',?,'2003-12-31',False,True,0,0,'')")
                              .arg(QString::fromLatin1(StoredValueStart), QString::fromLatin1(PointsStart));
    onServer(cards, {hash, hash, hash});
    // The station copy holds only points data: no password and no stored-value balances.
    onStation(QStringLiteral("insert into 一卡通信息 (卡号,密码,有效期,积分,备注) values ('8001','','2003-05-20',True,'老顾客'),"
                             "('8003','','2003-12-31',True,'')"));
    // Both files get the same gift thresholds, 100 and 500. A points balance of 120 therefore
    // reaches the towel, 99 reaches no gift, and 500 reaches the umbrella.
    for (const auto &[code, gift, points] : {std::tuple{"1", "毛巾", 100}, std::tuple{"2", "雨伞", 500}}) {
        onServer(QStringLiteral("insert into 一卡通积分赠品信息 (编码,赠品名称,累计购物,赠品单价) values (?,?,?,1)"),
                 {code, gift, points});
        onStation(QStringLiteral("insert into 一卡通积分赠品信息 (编码,赠品名称,累计购物,赠品单价) values (?,?,?,1)"),
                  {code, gift, points});
    }
}

BillCommit::Result CommitShop::settle(BillSession &session, const Payment &p, const StepHook &hook)
{
    session.selectPayMethod(p.method);
    // The last character of the chosen method's entry, read as a digit, becomes the first argument
    // of `Settlement`.
    const QString entry = session.payMethods()[p.method];
    SettlementRules rules;
    rules.delivery = session.delivery();
    rules.mayRefund = TillOperator.MayRefund;
    rules.changeToCard = TillSettings.ChangeToCard;
    Settlement s(entry.back().digitValue(), session.settlementLines(), rules);
    const Settlement::Outcome outcome = s.enter(*db::Currency::parse(QString::fromLatin1(p.typed)));
    BillCommit commit(session, s);
    commit.hook = hook;
    commit.tell = tellerFor(nullptr);
    // A card outcome charges `p.card` with `p.password`. Any result other than `Paid`, and any
    // outcome other than Commit or ChangeOffer, returns a default `Result` without committing.
    if (outcome == Settlement::Outcome::CardPayment) {
        MemberCard card;
        if (commit.payByStoredValueCard(p.card, p.password, card) != BillCommit::CardPayment::Paid)
            return {};
    } else if (outcome != Settlement::Outcome::Commit && outcome != Settlement::Outcome::ChangeOffer) {
        return {};
    }
    // Change for a card goes onto it before the bill is written, as Enter in txtZx books it; an
    // earlier booking that stands goes in its place, as the window takes it up.
    db::Currency stored = *db::Currency::parse(QString::fromLatin1(p.stored));
    std::optional<QString> changeCard = p.changeCard;
    // No booking is made without a change card, or when the amount is zero.
    if (changeCard && stored != db::Currency()) {
        const ChangeBooking booking = commit.storeChange(*changeCard, stored);
        if (booking.outcome == ChangeBooking::Outcome::NoCard)
            return {};
        // A booking left by an earlier try replaces the caller's card and amount, but only if the
        // settlement's category and change can take it up; otherwise nothing is committed.
        if (booking.outcome == ChangeBooking::Outcome::Stands) {
            if (!settlementTakesUp(booking.stands, s.category(), s.change()))
                return {};
            changeCard = booking.stands.card;
            stored = booking.stands.amount;
        }
    }
    // The commit receives the method entry, the points card and the change card with its amount,
    // after any booking above.
    return commit.commit({entry, p.pointsCard, changeCard, stored});
}

namespace {

// Its own type ensures that `EXPECT_THROW` passes only for the hook's throw, not for any other
// exception `settle` might raise.
struct StoppedOnceBooked {};

} // namespace

void CommitShop::stopOnceChangeBooked(BillSession &session, const Payment &payment)
{
    // The hook throws at the `ChangeStored` step, ending the commit right after the booking and
    // before any later step.
    EXPECT_THROW(settle(session, payment, [](CommitStep s) {
                     if (s == CommitStep::ChangeStored)
                         throw StoppedOnceBooked{};
                 }),
                 StoppedOnceBooked);
}

BillCommit::Result CommitShop::sellAndSettle(BillSession &session, const Payment &payment, const StepHook &hook)
{
    session.enterGoods(QString::fromLatin1(goods::WaterCase));
    return settle(session, payment, hook);
}

void CommitShop::expectConsistent() const
{
    // The till's bills go to the server under its code, renumbered or not.
    const db::Params till{QString::fromLatin1(BusinessDay)}, tillCode{QString::fromLatin1(BusinessDay), TillSite.Code};
    const QString stationBills = QStringLiteral("select count(*) from 帐单头库 where 记帐日期=? and 结帐=True");
    const QString serverBills = QStringLiteral("select count(*) from 帐单头库 where 记帐日期=? and POS_ID=? and 分店编码='0001'");
    // The count of settled bills on the station must equal the count on the server under this
    // till's code and branch 0001.
    EXPECT_EQ(stationValue(stationBills, till).toInt(), serverValue(serverBills, tillCode).toInt());
    // The station marks a bill transferred with its next write after the server took it: what it
    // has not marked yet is the last round's, and on the server.
    db::Database mis = db::Database::open(station() + QStringLiteral("/Mis"));
    const auto onServer = [&](const char *table, const QString &site, const QString &date, const QString &number) {
        return serverValue(QStringLiteral("select count(*) from %1 where POS_ID=? and 记帐日期=? and 序号=?").arg(QString::fromUtf8(table)),
                           {site, date, number})
            .toInt();
    };
    // Counts the settled bills not yet marked as transferred. Each must already be on the server
    // once, and there may be no more of them than one commit takes.
    int unmarked = 0;
    for (db::Recordset rs = mis.openRecordset(QStringLiteral("select 记帐日期,序号 from 帐单头库 where 结帐=True and 结转=False"));
         !rs.eof(); rs.moveNext(), ++unmarked)
        EXPECT_EQ(onServer("帐单头库", TillSite.Code, rs.value(QStringLiteral("记帐日期")).toString(),
                           rs.value(QStringLiteral("序号")).toString()),
                  1)
            << "bill " << rs.value(QStringLiteral("序号")).toString().toStdString() << " unmarked and not on the server";
    EXPECT_LE(unmarked, BillsPerCommit);
    EXPECT_EQ(stationValue(QStringLiteral("select count(*) from 帐单库 where 记帐日期=? and 结帐=True"), till).toInt(),
              serverValue(QStringLiteral("select count(*) from 帐单库 where 记帐日期=? and POS_ID=? and 仓库编码='01'"), tillCode)
                  .toInt());
    // The server sums cover every bill of the day, without filtering by till code.
    for (const char *column : {"实收", "合计", "分担金额"})
        EXPECT_EQ(stationValue(QStringLiteral("select sum(%1) from 帐单头库 where 记帐日期=? and 结帐=True").arg(QString::fromUtf8(column)),
                               till)
                      .toCurrency(),
                  serverValue(QStringLiteral("select sum(%1) from 帐单头库 where 记帐日期=?").arg(QString::fromUtf8(column)), till)
                      .toCurrency())
            << column;
    EXPECT_EQ(stationValue(QStringLiteral("select sum(优惠小计) from 帐单库 where 记帐日期=? and 结帐=True"), till).toCurrency(),
              serverValue(QStringLiteral("select sum(优惠小计) from 帐单库 where 记帐日期=?"), till).toCurrency());
    // Bills with category '2' are the ones a stored-value card paid; each needs exactly one
    // purchase record on the server.
    EXPECT_EQ(stationValue(QStringLiteral("select count(*) from 帐单头库 where 结帐=True and 统计类别='2'")).toInt(),
              serverValue(QStringLiteral("select count(*) from 一卡通购物信息")).toInt())
        << "one purchase for each bill the card paid";
    const db::Currency paidByCard =
        stationValue(QStringLiteral("select sum(实收) from 帐单头库 where 结帐=True and 统计类别='2'")).toCurrency();
    // Change put on the card: what each bill's key holds, its top-ups adding up to it; a key holds
    // change only for a bill the till settled, or one still open that notes it.
    const db::Currency storedChange = serverValue(QStringLiteral("select sum(金额) from 找零转储记录 where 卡号='8001'")).toCurrency();
    EXPECT_EQ(serverValue(QStringLiteral("select sum(充值金额) from 一卡通充值信息 where 卡号='8001' and 备注 in "
                                         "('找零余额转入','找零余额退回')"))
                  .toCurrency(),
              storedChange)
        << "the top-ups of the change add up to what the bills' keys hold";
    db::Database server = db::Database::open(data() + QStringLiteral("/Mis"));
    for (db::Recordset rs = server.openRecordset(QStringLiteral("select 记帐日期,序号 from 找零转储记录 where 金额<>0")); !rs.eof();
         rs.moveNext()) {
        const QString date = rs.value(QStringLiteral("记帐日期")).toString(), number = rs.value(QStringLiteral("序号")).toString();
        // A null value means the station has no such bill. The key is then accepted only from a
        // settled bill, or from an open bill that has exactly one change note.
        const db::Value settled = stationValue(QStringLiteral("select 结帐 from 帐单头库 where 记帐日期=? and 序号=?"), {date, number});
        EXPECT_TRUE(settled.toBool() ||
                    (!settled.isNull() &&
                     stationValue(QStringLiteral("select count(*) from 一卡通找零预记 where 记帐日期=? and 序号=?"), {date, number}).toInt() == 1))
            << "change on a card for bill " << number.toStdString() << ", neither settled nor noted";
    }
    // Each change note must belong to exactly one bill still open on the station.
    for (db::Recordset rs = mis.openRecordset(QStringLiteral("select 记帐日期,序号 from 一卡通找零预记")); !rs.eof(); rs.moveNext())
        EXPECT_EQ(stationValue(QStringLiteral("select count(*) from 帐单头库 where 记帐日期=? and 序号=? and 结帐=False"),
                               {rs.value(QStringLiteral("记帐日期")), rs.value(QStringLiteral("序号"))})
                      .toInt(),
                  1)
            << "a note of change on a card left for bill " << rs.value(QStringLiteral("序号")).toString().toStdString();
    // Each change record left on the station must have been booked once on the server.
    for (db::Recordset rs = mis.openRecordset(QStringLiteral("select POS_ID,记帐日期,序号 from 一卡通找零信息")); !rs.eof(); rs.moveNext())
        EXPECT_EQ(onServer("找零转储记录", rs.value(QStringLiteral("POS_ID")).toString(), rs.value(QStringLiteral("记帐日期")).toString(),
                           rs.value(QStringLiteral("序号")).toString()),
                  1)
            << "change left on the till unbooked for bill " << rs.value(QStringLiteral("序号")).toString().toStdString();
    // For example, with a start of 30, a 30.00 bill paid by the card and no change, the balance is
    // 0.
    EXPECT_EQ(serverValue(QStringLiteral("select 储值余额 from 一卡通信息 where 卡号='8001'")).toCurrency(),
              *db::Currency::parse(QString::fromLatin1(StoredValueStart)) - paidByCard + storedChange);
    // Points records left on the till are the last round's, booked on the server.
    for (db::Recordset rs = mis.openRecordset(QStringLiteral("select POS_ID,记帐日期,序号 from 一卡通积分信息")); !rs.eof(); rs.moveNext())
        EXPECT_EQ(onServer("一卡通积分信息", rs.value(QStringLiteral("POS_ID")).toString(), rs.value(QStringLiteral("记帐日期")).toString(),
                           rs.value(QStringLiteral("序号")).toString()),
                  1)
            << "points left on the till for bill " << rs.value(QStringLiteral("序号")).toString().toStdString();
    // Counting distinct till, date and number triples shows whether any bill's points were booked
    // twice.
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 一卡通积分信息")).toInt(),
              serverValue(QStringLiteral("select count(*) from (select distinct POS_ID,记帐日期,序号 from 一卡通积分信息)")).toInt())
        << "a bill's points booked twice";
    // For example, one 30.00 bill earning points on card 8001 gives 90 + 30 = 120.
    EXPECT_EQ(serverValue(QStringLiteral("select 积分余额 from 一卡通信息 where 卡号='8001'")).toCurrency(),
              *db::Currency::parse(QString::fromLatin1(PointsStart)) +
                  serverValue(QStringLiteral("select sum(合计) from 一卡通积分信息 where 卡号='8001'")).toCurrency());
}
