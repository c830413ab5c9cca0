// Rows of a till's file that ask the server to book on a card, as a crafted file holds them: the
// change an older version left waiting and the points of bills settled offline. Each is booked only
// for a settled bill of this till within what the bill could put on the card: the change its own
// change put on a card as it noted it, or for an older version's bill, which noted none, out of a
// change and onto the card the bill names; every other row is refused with its reason, named in
// the report and the log, told to the cashier and left where it is, and none keeps the till's bills
// from the server. The till was renumbered in between: its rows book under its code now.
#include "cashier/model/BillTransfer.h"
#include "cashier/model/CardBookings.h"
#include "cashier/model/DayClosing.h"
#include "cashier/model/TillDatabase.h"
#include "cashier/model/TillSettings.h"
#include "cashier/model/TillSite.h"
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
    // Bills 0001 to 0009 of 30.00 each are settled while the server is away, as till 01: 0001 with
    // 33.50 handed over, all the change in cash; 0002 and 0006 with points for card 8001. 0010
    // stays open.
    TillSettings.CurrentDataPath = station();
    {
        auto session = openSession();
        for (int bill = 1; bill <= 9; ++bill)
            ASSERT_TRUE(sellAndSettle(*session, {0, bill == 1 ? "33.5" : "0",
                                                 bill == 2 || bill == 6 ? std::optional<QString>(QStringLiteral("8001")) : std::nullopt})
                            .committed);
        session->enterGoods(QString::fromLatin1(goods::WaterCase));
        session->park();
    }
    // 0002, 0003, 0005, 0006, 0008 and 0009 as an older version left them, noting no change; 0005
    // paid a yuan less than its total, the cashier letting it off; 0007 a card payment.
    onStation(QStringLiteral("delete from 帐单找零转储 where 序号 in ('0002','0003','0005','0006','0008','0009')"));
    onStation(QStringLiteral("update 帐单头库 set 实收=29,折扣=折扣+1 where 序号='0005'"));
    onStation(QStringLiteral("update 帐单头库 set 统计类别='2' where 序号='0007'"));
    // The points of 0009 reached the server under the till's old code just before it was renumbered.
    onServer(QStringLiteral("insert into 一卡通积分信息 (卡号,记帐日期,记帐时间,POS_ID,序号,合计,操作员) values "
                            "('8001',?,'10:00','01','0009',30,'1001')"),
             {BusinessDay});
    onServer(QStringLiteral("update 一卡通信息 set 积分余额=积分余额+30 where 卡号='8001'"));

    struct Row {
        const char *what;
        const char *table;
        const char *card, *site, *date, *number;
        const char *amount; // as SQL writes it
        const char *reason; // nullptr: booked
    } rows[] = {
        {"change an older version noted", "一卡通找零信息", "8001", "01", BusinessDay, "0002", "3.5", nullptr},
        {"change of a card merged since", "一卡通找零信息", "8005", "01", BusinessDay, "0003", "2", nullptr},
        {"points of a card merged since", "一卡通积分信息", "8005", "01", BusinessDay, "0003", "30", nullptr},
        {"points under the date with a blank after it", "一卡通积分信息", "8001", "01", "2003-05-20 ", "0008", "30", nullptr},
        {"points the server holds under the old code", "一卡通积分信息", "8001", "01", BusinessDay, "0009", "30", nullptr},
        {"a huge amount", "一卡通找零信息", "8001", "01", BusinessDay, "0004", "900000000000", "金额超过帐单找零可转储的部分"},
        {"the 5 yuan no offer reaches", "一卡通找零信息", "8001", "01", BusinessDay, "0004", "5", "金额超过帐单找零可转储的部分"},
        {"a negative amount", "一卡通找零信息", "8001", "01", BusinessDay, "0004", "-100", "金额不大于0"},
        {"NaN", "一卡通找零信息", "8001", "01", BusinessDay, "0004", "'NaN'", "金额不是数字"},
        {"1e300", "一卡通找零信息", "8001", "01", BusinessDay, "0004", "1e300", "金额超出货币的范围"},
        {"3.00 of a bill that gave no change", "一卡通找零信息", "8001", "01", BusinessDay, "0004", "3", "帐单的找零没有转入储值卡"},
        {"4.99 of a bill that gave no change", "一卡通找零信息", "8002", "01", BusinessDay, "0004", "4.99", "帐单的找零没有转入储值卡"},
        {"a bill whose change went in cash", "一卡通找零信息", "8001", "01", BusinessDay, "0001", "3.5", "帐单的找零没有转入储值卡"},
        {"another code's key of that bill", "一卡通找零信息", "8001", "02", BusinessDay, "0001", "3.5", "帐单的找零没有转入储值卡"},
        {"an older bill paid less than its total", "一卡通找零信息", "8001", "01", BusinessDay, "0005", "2", "帐单没有找零"},
        {"a card the older bill never named", "一卡通找零信息", "8002", "01", BusinessDay, "0006", "4.99", "帐单的卡是[8001]"},
        {"a future key", "一卡通找零信息", "8001", "01", "2003-05-21", "0003", "3.5", "帐单日期在营业日期之后"},
        {"a date that is no date", "一卡通找零信息", "8001", "01", "2003-13-45", "0003", "3.5", "帐单日期不是日期"},
        {"a bill not settled", "一卡通找零信息", "8001", "01", BusinessDay, "0010", "3.5", "帐单未结帐"},
        {"a bill the till lacks", "一卡通找零信息", "8001", "01", BusinessDay, "0099", "3.5", "本机没有此帐单"},
        {"a bill paid by card", "一卡通找零信息", "8001", "01", BusinessDay, "0007", "3.5", "帐单不是现金、信用卡或支票结帐"},
        {"a card without stored value", "一卡通找零信息", "8003", "01", BusinessDay, "0008", "2", "不是储值卡"},
        {"a card voided", "一卡通找零信息", "7777", "01", BusinessDay, "0009", "2", "无此卡（未发放或已作废）"},
        {"points above the bill's", "一卡通积分信息", "8001", "01", BusinessDay, "0004", "30.01", "金额超过帐单可积分的金额30.00"},
        {"negative points", "一卡通积分信息", "8001", "01", BusinessDay, "0005", "-5", "金额小于0"},
        {"points of 1e300", "一卡通积分信息", "8001", "01", BusinessDay, "0003", "1e300", "金额超出货币的范围"},
        {"points on a card without points", "一卡通积分信息", "8006", "01", BusinessDay, "0001", "10", "不是积分卡"},
    };
    // The rows stand in tables as an older version's file has them, without the checks of their
    // columns' widths; the amounts are written past the database layer, as another program writes
    // a file.
    for (const char *table : {"一卡通积分信息", "一卡通找零信息"})
        testing_support::runForeignSql(station() + QStringLiteral("/Mis"),
                                       QStringLiteral("create table 旧表 as select * from %1; drop table %1; alter table 旧表 rename to %1")
                                           .arg(QString::fromUtf8(table)));
    for (const Row &r : rows) {
        onStation(QStringLiteral("insert into %1 (卡号,记帐日期,记帐时间,POS_ID,序号,合计,操作员) values (?,?,'10:00',?,?,0,'1001')")
                      .arg(QString::fromUtf8(r.table)),
                  {r.card, r.date, r.site, r.number});
        testing_support::runForeignSql(station() + QStringLiteral("/Mis"),
                                       QStringLiteral("update %1 set 合计=%2 where rowid=(select max(rowid) from %1)")
                                           .arg(QString::fromUtf8(r.table), QString::fromUtf8(r.amount)));
    }

    // The settings renumber the till 05; online again, the next bill's copy takes every waiting
    // bill under the new code, whatever the rows ask, and the cashier is told of the rows refused
    // once a day.
    TillSite.Code = QStringLiteral("05");
    TillSettings.CurrentDataPath = data();
    auto session = openSession();
    for (int bill = 0; bill < 2; ++bill) {
        const BillCommit::Result r = sellAndSettle(*session, {});
        ASSERT_TRUE(r.committed);
        EXPECT_EQ(r.transferNote, QString());
    }
    QStringList told;
    for (const QString &text : recorder_.messageTexts())
        if (text.startsWith(QStringLiteral("以下一卡通信息不能记帐，仍留在本机，详见操作日志：")))
            told << text.split(QStringLiteral("\r\n")).mid(2);
    EXPECT_GE(told.size(), 8) << "the rows refused with the first bill";
    EXPECT_EQ(told.size(), QSet<QString>(told.begin(), told.end()).size()) << "each told once:\n" << told.join('\n').toStdString();
    session.reset();
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 帐单头库 where POS_ID='05'")).toInt(), 11) << "the bills all go";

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
    EXPECT_EQ(card("8001", "积分余额"), money("210")) << "the points of 0002, 0006, 0008 and 0009, each once";
    EXPECT_EQ(card("8002", "储值余额"), money("102"));
    EXPECT_EQ(card("8002", "积分余额"), money("30"));
    EXPECT_EQ(card("8003", "储值余额"), money("0"));
    EXPECT_EQ(card("8006", "积分余额"), money("0"));
    EXPECT_EQ(serverValue(QStringLiteral("select POS_ID||卡号 from 找零转储记录 where 序号='0003'")).toString(), QStringLiteral("058002"));
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 一卡通积分信息 where POS_ID='05' and 记帐日期=? and 序号='0008'"),
                          {BusinessDay})
                  .toInt(),
              1);
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 一卡通充值信息 where 备注='找零余额转入'")).toInt(), 2);
}

} // namespace
