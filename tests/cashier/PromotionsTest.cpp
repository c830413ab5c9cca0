// The promotion timer with a driven clock: windows loaded, started and ended, the goods marked and
// unmarked, a special and a gift window over the same goods, and the reload every twenty ticks.
#include "cashier/model/PromotionWindow.h"
#include "cashier/model/TillOperator.h"
#include "tests/cashier/SalesShop.h"

using namespace till;

namespace {

class PromotionTimer : public SalesShop {
protected:
    void SetUp() override
    {
        SalesShop::SetUp();
        const QString day = QString::fromLatin1(BusinessDay);
        const char *windows[][5] = {{"1", "14:00", "16:00", "特价", "0"}, {"2", "16:30", "17:00", "特价", "0"},
                                    {"3", "13:00", "15:00", "赠品", "0"}, {"4", "09:00", "18:00", "帐单", "100"},
                                    {"5", "08:00", "09:00", "特价", "0"}};
        for (const auto &w : windows)
            onStation(QStringLiteral("insert into 促销时间表 (序号,起始时间,终止时间,起始日期,终止日期,促销类别,最低限额) "
                                     "values (?,?,?,?,?,?,?)"),
                      {w[0], w[1], w[2], day, day, w[3], QString::fromLatin1(w[4]).toDouble()});
        onStation(QStringLiteral("insert into 特价促销商品信息 (促销时间,编码,特价) values ('1','100001',8), "
                                 "('1','999999',1), ('2','100001',7.5), ('5','100002',20)"));
        onStation(QStringLiteral("insert into 赠品促销商品信息 (促销时间,编码,购买数量) values ('3','100001',3), "
                                 "('3','100002',2)"));
        session_ = openSession();
    }

    void tickAt(const char *time)
    {
        clock = QTime::fromString(QString::fromLatin1(time), QStringLiteral("hh:mm"));
        session_->promotionTick();
    }

    // 促销类别 and 促销单价 of a goods as "特 8".
    QString mark(const char *code) const
    {
        return stationValue(QStringLiteral("select 促销类别 from 商品信息 where 编码 = ?"), {code}).toString() +
               QLatin1Char(' ') +
               stationValue(QStringLiteral("select 促销单价 from 商品信息 where 编码 = ?"), {code}).toString() +
               QLatin1Char(' ') + stationValue(QStringLiteral("select 限购数量 from 商品信息 where 编码 = ?"), {code}).toString();
    }

    static QString state(const PromotionWindowRecord &w)
    {
        return (w.Running ? QStringLiteral("running ") : QStringLiteral("idle ")) + w.Number + QLatin1Char(' ') +
               w.StartTime + QLatin1Char('-') + w.EndTime;
    }

    std::unique_ptr<BillSession> session_;
};

TEST_F(PromotionTimer, GoodsTakeTheirPromotionFromItsStartToItsEnd)
{
    tickAt("13:50"); // the first tick reloads
    EXPECT_EQ(state(SpecialPriceWindow), QStringLiteral("idle 1 14:00-16:00")); // the one that ends first
    EXPECT_EQ(state(GiftWindow), QStringLiteral("running 3 13:00-15:00"));
    EXPECT_EQ(state(BillWindow), QStringLiteral("idle 4 09:00-18:00"));
    EXPECT_EQ(BillWindow.MinimumAmount, db::Currency(100));
    // The special price waits for its start time.
    EXPECT_EQ(mark("100001"), QStringLiteral("赠 10 3"));
    EXPECT_EQ(mark("100002"), QStringLiteral("赠 30 2"));

    tickAt("13:50");
    EXPECT_TRUE(BillWindow.Running);
    tickAt("14:00"); // the special window starts over goods the gift window has marked
    EXPECT_TRUE(SpecialPriceWindow.Running);
    EXPECT_EQ(mark("100001"), QStringLiteral("赠 8 3"));
    // A new line of it at 14:00 is a gift goods below its quantity.
    session_->enterGoods(goods::Cola);
    EXPECT_EQ(line(goods::Cola, "销售类别").toString(), QStringLiteral("零"));
    EXPECT_EQ(line(goods::Cola, "限购数量").toDouble(), 3);

    tickAt("15:00"); // the gift window ends: its marks go, and the next tick reloads
    EXPECT_FALSE(GiftWindow.Running);
    EXPECT_EQ(session_->promotions().reloadTicks(), 20);
    EXPECT_EQ(mark("100001"), QStringLiteral(" 8 0"));
    tickAt("15:00");
    EXPECT_EQ(state(GiftWindow), QStringLiteral("idle 3 00:00-00:00"));
    EXPECT_EQ(mark("100001"), QStringLiteral("特 8 0"));
    EXPECT_EQ(mark("100002"), QStringLiteral(" 30 0"));

    tickAt("16:00"); // the special window ends
    EXPECT_EQ(mark("100001"), QStringLiteral(" 10 0"));
    tickAt("16:00"); // and the second one of the day is loaded, not started
    EXPECT_EQ(state(SpecialPriceWindow), QStringLiteral("idle 2 16:30-17:00"));
    EXPECT_EQ(mark("100001"), QStringLiteral(" 10 0"));
    tickAt("16:30");
    EXPECT_EQ(mark("100001"), QStringLiteral("特 7.5 0"));
    tickAt("17:00");
    tickAt("17:00");
    EXPECT_EQ(state(SpecialPriceWindow), QStringLiteral("idle 2 00:00-00:00"));
    EXPECT_EQ(mark("100001"), QStringLiteral(" 10 0"));
}

TEST_F(PromotionTimer, TheScheduleIsReadEveryTwentyTicks)
{
    tickAt("10:00");
    EXPECT_EQ(state(GiftWindow), QStringLiteral("idle 3 13:00-15:00"));
    onStation(QStringLiteral("insert into 促销时间表 (序号,起始时间,终止时间,起始日期,终止日期,促销类别) values "
                             "('6','09:00','11:00',?,?,'赠品')"),
              {QString::fromLatin1(BusinessDay), QString::fromLatin1(BusinessDay)});
    onStation(QStringLiteral("insert into 赠品促销商品信息 (促销时间,编码,购买数量) values ('6','100002',5)"));
    for (int tick = 1; tick < 20; ++tick)
        tickAt("10:00");
    EXPECT_EQ(state(GiftWindow), QStringLiteral("idle 3 13:00-15:00"));
    tickAt("10:00");
    EXPECT_EQ(state(GiftWindow), QStringLiteral("running 6 09:00-11:00"));
    EXPECT_EQ(mark("100002"), QStringLiteral("赠 30 5"));
    // A window whose goods rows are all gone takes its marks away at the next reload.
    onStation(QStringLiteral("delete from 赠品促销商品信息 where 促销时间 = '6'"));
    session_->promotions().setReloadTicks(20);
    tickAt("10:01");
    EXPECT_FALSE(GiftWindow.Running);
    EXPECT_EQ(mark("100002"), QStringLiteral(" 30 0"));
}

TEST_F(PromotionTimer, OpeningTheWindowWipesEveryMarkAnExchangeOrADayLeft)
{
    markSpecial(goods::Cola, 5);
    onStation(QStringLiteral("update 商品信息 set 促销单价 = 0 where 编码 = ?"), {goods::WaterCase});
    session_ = openSession();
    EXPECT_EQ(mark("100001"), QStringLiteral(" 10 0"));
    EXPECT_EQ(mark("100002"), QStringLiteral(" 30 0"));
}

} // namespace
