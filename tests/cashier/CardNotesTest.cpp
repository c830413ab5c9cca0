// Rows of a till's file that ask the server to book on a card, as a crafted file holds them: the
// change an older version left waiting and the points of bills settled offline. Each is booked only
// for a settled bill of this till within what the bill could put on the card; every other row is
// refused with its reason, named in the report and the log and left where it is, and none keeps
// the till's bills from the server.
#include "cashier/model/BillTransfer.h"
#include "cashier/model/CardBookings.h"
#include "cashier/model/DayClosing.h"
#include "cashier/model/TillDatabase.h"
#include "cashier/model/TillSettings.h"
#include "management/cards/ledger/CardLedger.h"
#include "platform/db/Recordset.h"
#include "tests/cashier/CommitShop.h"
#include "tests/support/CraftedFiles.h"
#include "tests/support/Money.h"

using namespace till;
using testing_support::money;

namespace {

class CardNotesTest : public CommitShop {};

TEST_F(CardNotesTest, OnlyRowsTheTillsOwnSettledBillsBearOutAreBookedAndTheBillsAllGo)
{
    onServer(QStringLiteral("insert into 一卡通信息 (卡号,有效期,储值,积分,储值余额,积分余额) values "
                            "('8005','2003-12-31',True,True,0,0),('8006','2003-12-31',True,False,0,0)"));
    db::Database server = db::Database::open(data() + QStringLiteral("/Mis"));
    ASSERT_TRUE(cards::mergeCards(server, QStringLiteral("8005"), QStringLiteral("8002")));
    // Bills 0001 to 0007 of 30.00 each are settled while the server is away, 0002 with points for
    // card 8001; 0007 is made a card payment; 0008 stays open.
    TillSettings.CurrentDataPath = station();
    {
        auto session = openSession();
        for (int bill = 1; bill <= 7; ++bill)
            ASSERT_TRUE(sellAndSettle(*session, {0, "0", bill == 2 ? std::optional<QString>(QStringLiteral("8001")) : std::nullopt})
                            .committed);
        session->enterGoods(QString::fromLatin1(goods::WaterCase));
        session->park();
    }
    onStation(QStringLiteral("update 帐单头库 set 统计类别='2' where 序号='0007'"));

    struct Row {
        const char *what;
        const char *table;
        const char *card, *site, *date, *number;
        const char *amount; // as SQL writes it
        const char *reason; // nullptr: booked
    } rows[] = {
        {"change an older version noted", "一卡通找零信息", "8001", "01", BusinessDay, "0001", "3.5", nullptr},
        {"change of a card merged since", "一卡通找零信息", "8005", "01", BusinessDay, "0003", "2", nullptr},
        {"points of a card merged since", "一卡通积分信息", "8005", "01", BusinessDay, "0003", "30", nullptr},
        {"a huge amount", "一卡通找零信息", "8001", "01", BusinessDay, "0004", "900000000000", "金额超过帐单找零可转储的部分"},
        {"the 5 yuan no offer reaches", "一卡通找零信息", "8001", "01", BusinessDay, "0004", "5", "金额超过帐单找零可转储的部分"},
        {"a negative amount", "一卡通找零信息", "8001", "01", BusinessDay, "0004", "-100", "金额不大于0"},
        {"NaN", "一卡通找零信息", "8001", "01", BusinessDay, "0004", "'NaN'", "金额不是数字"},
        {"1e300", "一卡通找零信息", "8001", "01", BusinessDay, "0004", "1e300", "金额超出货币的范围"},
        {"another till's key", "一卡通找零信息", "8001", "02", BusinessDay, "0001", "3.5", "帐单属于收银机[02]，不是本机"},
        {"a future key", "一卡通找零信息", "8001", "01", "2003-05-21", "0001", "3.5", "帐单日期在营业日期之后"},
        {"a bill not settled", "一卡通找零信息", "8001", "01", BusinessDay, "0008", "3.5", "帐单未结帐"},
        {"a bill the till lacks", "一卡通找零信息", "8001", "01", BusinessDay, "0099", "3.5", "本机没有此帐单"},
        {"a bill paid by card", "一卡通找零信息", "8001", "01", BusinessDay, "0007", "3.5", "帐单不是现金、信用卡或支票结帐"},
        {"a card without stored value", "一卡通找零信息", "8003", "01", BusinessDay, "0005", "2", "不是储值卡"},
        {"a card voided", "一卡通找零信息", "7777", "01", BusinessDay, "0006", "2", "无此卡（未发放或已作废）"},
        {"points above the bill's", "一卡通积分信息", "8001", "01", BusinessDay, "0004", "30.01", "金额超过帐单可积分的金额30.00"},
        {"negative points", "一卡通积分信息", "8001", "01", BusinessDay, "0005", "-5", "金额小于0"},
        {"points of 1e300", "一卡通积分信息", "8001", "01", BusinessDay, "0006", "1e300", "金额超出货币的范围"},
        {"points on a card without points", "一卡通积分信息", "8006", "01", BusinessDay, "0001", "10", "不是积分卡"},
        {"another till's points", "一卡通积分信息", "8001", "02", BusinessDay, "0003", "30", "帐单属于收银机[02]，不是本机"},
    };
    // The amounts are written past the database layer, as another program writes a file.
    for (const Row &r : rows) {
        onStation(QStringLiteral("insert into %1 (卡号,记帐日期,记帐时间,POS_ID,序号,合计,操作员) values (?,?,'10:00',?,?,0,'1001')")
                      .arg(QString::fromUtf8(r.table)),
                  {r.card, r.date, r.site, r.number});
        testing_support::runForeignSql(station() + QStringLiteral("/Mis"),
                                       QStringLiteral("update %1 set 合计=%2 where rowid=(select max(rowid) from %1)")
                                           .arg(QString::fromUtf8(r.table), QString::fromUtf8(r.amount)));
    }

    // Online again: the next bill's copy takes every waiting bill, whatever the rows ask.
    TillSettings.CurrentDataPath = data();
    {
        auto session = openSession();
        const BillCommit::Result r = sellAndSettle(*session, {});
        ASSERT_TRUE(r.committed);
        EXPECT_EQ(r.transferNote, QString());
    }
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 帐单头库 where POS_ID='01'")).toInt(), 8) << "the bills all go";

    // The day closing books what is left, twice over: the second run finds the same rows refused.
    for (int run = 0; run < 2; ++run) {
        db::Database station = openStation();
        const std::vector<RefusedNote> refused = bookStationPoints(server, station, QStringLiteral("2003-05-13"));
        QStringList reported;
        for (const RefusedNote &n : refused)
            reported << refusalText(n);
        for (const Row &r : rows) {
            SCOPED_TRACE(testing::Message() << r.what << ", run " << run);
            const int left = stationValue(QStringLiteral("select count(*) from %1 where 卡号=? and POS_ID=? and 记帐日期=? and 序号=?")
                                              .arg(QString::fromUtf8(r.table)),
                                          {r.card, r.site, r.date, r.number})
                                 .toInt();
            if (!r.reason) {
                EXPECT_EQ(left, 0) << "booked and gone";
                continue;
            }
            EXPECT_GE(left, 1) << "refused rows stay";
            const QString bill = QString::fromUtf8(r.date) == QString::fromLatin1(BusinessDay)
                                     ? QString::fromUtf8(r.number)
                                     : QString::fromUtf8(r.date) + QLatin1Char('-') + QString::fromUtf8(r.number);
            const QString head = QStringLiteral("【%1】%2[卡号:%3][金额:").arg(bill, QString::fromUtf8(r.table), QString::fromUtf8(r.card));
            const QString tail = QStringLiteral("]不能记帐：") + QString::fromUtf8(r.reason);
            const auto text = std::find_if(reported.begin(), reported.end(),
                                           [&](const QString &t) { return t.startsWith(head) && t.endsWith(tail); });
            ASSERT_NE(text, reported.end()) << (head + QStringLiteral("…") + tail).toStdString() << "\nreported:\n"
                                            << reported.join('\n').toStdString();
            EXPECT_EQ(stationValue(QStringLiteral("select count(*) from 操作日志 where 摘要=?"), {*text}).toInt(), 1) << "logged once";
        }
        EXPECT_EQ(int(refused.size()), int(std::count_if(std::begin(rows), std::end(rows), [](const Row &r) { return r.reason; })));
    }
    const auto card = [&](const char *number, const char *column) {
        return serverValue(QStringLiteral("select %1 from 一卡通信息 where 卡号=?").arg(QString::fromUtf8(column)), {number}).toCurrency();
    };
    EXPECT_EQ(card("8001", "储值余额"), money("33.5"));
    EXPECT_EQ(card("8001", "积分余额"), money("120")) << "the points bill 0002 earned, once";
    EXPECT_EQ(card("8002", "储值余额"), money("102"));
    EXPECT_EQ(card("8002", "积分余额"), money("30"));
    EXPECT_EQ(card("8003", "储值余额"), money("0"));
    EXPECT_EQ(card("8006", "积分余额"), money("0"));
    EXPECT_EQ(serverValue(QStringLiteral("select 卡号 from 找零转储记录 where 序号='0003'")).toString(), QStringLiteral("8002"));
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 一卡通充值信息 where 备注='找零余额转入'")).toInt(), 2);
}

} // namespace
