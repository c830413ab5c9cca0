// The shift statistics of a busy day in the server's file: 5 tills of 2 000 bills of 5 lines each
// (10 000 headers, 50 000 lines, the day before as much again), every operator's takings computed
// into the connection's seven work tables, as the statistics window does for "(&T)统计报表".
//
// The floor is the same statements in raw SQLite on one connection into plain temporary tables
// (made once and emptied, where the window makes its tables afresh at each run): the group-by over
// the day's headers, the joins with the payment methods, categories and goods, the sums of the
// lines and the gift lines, the change the day's bills put onto cards.
#include "bench/cashier/FloorRatio.h"
#include "bench/cashier/RawSqlite.h"
#include "bench/support/LaidOutShop.h"
#include "cashier/model/ShiftReports.h"
#include "platform/db/Database.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <vector>

namespace {

constexpr const char *Day = "2003-05-20";
constexpr int Tills = 5;
constexpr int BillsPerTill = 2000;
constexpr int LinesPerBill = 5;
constexpr int Goods = 1000;

void fillTheServer(const QString &file)
{
    db::Database server = db::Database::open(file);
    db::Transaction t(server);
    for (const auto &[code, name, category] : {std::tuple{"01", "现金", "1"}, std::tuple{"02", "储值卡", "2"},
                                               std::tuple{"04", "信用卡", "4"}, std::tuple{"06", "会员签单", "6"},
                                               std::tuple{"07", "零钞", "1"}})
        server.execute(QStringLiteral("insert into 结算方式 (编码,结算方式,统计类别) values (?,?,?)"), {code, name, category});
    for (int c = 10; c < 30; ++c)
        server.execute(QStringLiteral("insert into 品种类别 (编码,类别名称) values (?,?)"), {QString::number(c), QStringLiteral("类别%1").arg(c)});
    for (int g = 0; g < Goods; ++g)
        server.execute(QStringLiteral("insert into 商品信息 (编码,品名,品种类别) values (?,?,?)"),
                       {QStringLiteral("%1").arg(g, 6, 10, QLatin1Char('0')), QStringLiteral("商品%1").arg(g), QString::number(10 + g % 20)});
    const char *methods[] = {"01", "01", "02", "04", "06"};
    for (const char *date : {"2003-05-19", Day})
        for (int till = 1; till <= Tills; ++till)
            for (int bill = 1; bill <= BillsPerTill; ++bill) {
                const QString site = QStringLiteral("%1").arg(till, 2, 10, QLatin1Char('0'));
                const QString number = QStringLiteral("%1").arg(bill, 4, 10, QLatin1Char('0'));
                const QString op = QStringLiteral("10%1").arg(till, 2, 10, QLatin1Char('0'));
                const QString method = QString::fromLatin1(methods[bill % 5]);
                server.execute(QStringLiteral("insert into 帐单头库 (分店编码,记帐日期,POS_ID,序号,合计,折扣,实收,分担金额,营业外收入,"
                                              "结算方式,统计类别,操作员) values ('0001',?,?,?,50,1,49,0,0.5,?,?,?)"),
                               {QString::fromLatin1(date), site, number, method, method == QStringLiteral("01") ? QStringLiteral("1") : method.right(1), op});
                // Every fifth bill, a cash bill, put 3.20 of its change onto a card.
                if (bill % 5 == 0)
                    server.execute(QStringLiteral("insert into 找零转储记录 (POS_ID,记帐日期,序号,卡号,金额) values (?,?,?,'8801',3.2)"),
                                   {site, QString::fromLatin1(date), number});
                for (int line = 0; line < LinesPerBill; ++line)
                    server.execute(QStringLiteral("insert into 帐单库 (分店编码,记帐日期,POS_ID,序号,编码,小计,销售类别,操作员) values "
                                                  "('0001',?,?,?,?,10,?,?)"),
                                   {QString::fromLatin1(date), site, number,
                                    QStringLiteral("%1").arg((bill * 7 + line) % Goods, 6, 10, QLatin1Char('0')),
                                    line == 4 && bill % 10 == 0 ? QStringLiteral("送") : QStringLiteral("零"), op});
            }
    t.commit();
}

// The statistics in raw SQLite, the statements that take the date prepared once.
class RawStatistics {
public:
    explicit RawStatistics(const QString &file) : raw_(file)
    {
        // Plain temporary tables, made once and emptied before each run.
        raw_.exec("create temp table 交班审核1 (结算方式 text, 合计 numeric, 折扣合计 numeric, 营业外合计 numeric);"
                  "create temp table 交班审核 (结算方式 text, 合计 numeric, 折扣合计 numeric, 营业外合计 numeric, 统计类别 text);"
                  "create temp table 收入日报11 (统计类别 text, 小_计 numeric);"
                  "create temp table 收入日报1 (统计类别 text, 类别名称 text, 小计 numeric);"
                  "create temp table 收入日报21 (品种类别 text, 合_计 numeric);"
                  "create temp table 收入日报2 (编码 text, 类别名称 text, 合计 numeric);"
                  "create temp table 收入日报3 (折扣 numeric, 营业外收入 numeric, 销售赠品 numeric default 0, 找零转储值 numeric default 0);");
        byMethod_ = raw_.prepare("insert into 交班审核1 select 结算方式,sum(实收 + 分担金额),sum(折扣),sum(营业外收入) "
                                 "from 帐单头库 where 帐单头库.记帐日期=?1 group by 结算方式");
        byCategory_ = raw_.prepare("insert into 收入日报21 select 品种类别,sum(小计) from 帐单库,商品信息 where 帐单库.编码 = "
                                   "商品信息.编码 and 帐单库.记帐日期=?1 group by 品种类别");
        gifts_ = raw_.prepare("update 收入日报3 set 销售赠品=coalesce((select sum(小计) from 帐单库 where 销售类别='送' and "
                              "帐单库.记帐日期=?1),0)");
        changeOntoCards_ = raw_.prepare("update 收入日报3 set 找零转储值=coalesce((select sum(金额) from 找零转储记录 where "
                                        "记帐日期=?1 and exists (select * from 帐单头库 where 帐单头库.POS_ID=找零转储记录.POS_ID and "
                                        "帐单头库.记帐日期=找零转储记录.记帐日期 and 帐单头库.序号=找零转储记录.序号 and "
                                        "帐单头库.记帐日期=?1)),0)");
    }

    void run(const char *date)
    {
        raw_.exec("delete from 交班审核1; delete from 交班审核; delete from 收入日报11; delete from 收入日报1;"
                  "delete from 收入日报21; delete from 收入日报2; delete from 收入日报3;");
        withDate(byMethod_, date);
        raw_.exec("insert into 交班审核1 select 编码,0,0,0 from (select 编码 from 结算方式 where 统计类别='1' order by 编码 limit 1);"
                  "insert into 交班审核 select 结算方式.结算方式,合计,折扣合计,营业外合计,统计类别 from 交班审核1,结算方式 "
                  "where 交班审核1.结算方式 = 结算方式.编码;"
                  "delete from 交班审核 where 统计类别='1' and 合计=0;"
                  "insert into 收入日报11 select 统计类别,sum(合计) from 交班审核 group by 统计类别 order by 统计类别;"
                  "insert into 收入日报1 select 统计类别.统计类别,类别名称,coalesce(小_计,0) from 统计类别 left join 收入日报11 "
                  "on 统计类别.统计类别 = 收入日报11.统计类别;");
        withDate(byCategory_, date);
        raw_.exec("insert into 收入日报2 select 品种类别.编码,品种类别.类别名称,coalesce(合_计,0) from 品种类别 left join 收入日报21 "
                  "on 品种类别.编码 = 收入日报21.品种类别;"
                  "insert into 收入日报3 (折扣,营业外收入) select sum(折扣合计),sum(营业外合计) from 交班审核;");
        withDate(gifts_, date);
        withDate(changeOntoCards_, date);
    }

    int paymentRows() { return raw_.count("select count(*) from temp.交班审核"); }
    int changeOntoCards() { return raw_.count("select cast(round(找零转储值 * 100) as integer) from temp.收入日报3"); }

private:
    static void withDate(sqlite3_stmt *st, const char *date)
    {
        sqlite3_bind_text(st, 1, date, -1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }

    Raw raw_;
    sqlite3_stmt *byMethod_, *byCategory_, *gifts_, *changeOntoCards_;
};

void ShiftStatistics(benchmark::State &state)
{
    const LaidOutShop shop(QString::fromLatin1(Day));
    const QString file = shop.mis;
    fillTheServer(file);

    db::Database mis = db::Database::open(file);
    RawStatistics raw(file);
    std::vector<double> model, floor;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        till::buildShiftStatistics(mis, QString::fromLatin1(Day), QString());
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000);
        model.push_back(ms);

        clock.restart();
        raw.run(Day);
        floor.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    if (model.empty())
        return;
    // Both computed the same day: four payment methods with takings.
    if (mis.scalar(QStringLiteral("select count(*) from 交班审核")).toInt() != 4 || raw.paymentRows() != 4)
        state.SkipWithError("the statistics do not show the day's four payment methods");
    // And the same change put onto cards: 2 000 bills of 3.20.
    if (mis.scalar(QStringLiteral("select 找零转储值 from 收入日报3")).toCurrency() != db::Currency::fromWhole(6400) ||
        raw.changeOntoCards() != 640000)
        state.SkipWithError("the statistics do not show the day's change put onto cards");
    reportAgainstFloor(state, "statistics", model, floor);
}

} // namespace

BENCHMARK(ShiftStatistics)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
