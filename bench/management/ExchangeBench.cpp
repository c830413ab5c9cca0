// The LAN exchange of a shop with 20 tills whose folders lie on the same disk: 20 000 goods sent to
// every till, and a day of 5 000 bill lines (1 000 bills) taken back from each.
//
// The floor is the same rows copied with raw SQLite in the same run: per till one connection, the
// other file ATTACHed, and one statement per table in one transaction (for the receive also the
// till's marks and its log), as the exchange's own statements do.
#include "bench/cashier/FloorRatio.h"
#include "bench/cashier/RawSqlite.h"
#include "bench/support/LaidOutShop.h"
#include "management/storeops/batch/TillExchange.h"
#include "platform/db/Database.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <vector>

namespace {

// The business date the shop is laid out for and the run carries. The fills and the floor's SQL
// spell the same date out as the literal '2003-05-20', so a change here must be made in those
// strings too.
constexpr const char *Day = "2003-05-20";
constexpr int Tills = 20;
constexpr int Goods = 20000;
// Each till holds 1 000 bills of 5 lines, so a receive must leave Tills × BillsPerTill ×
// LinesPerBill = 20 × 1 000 × 5 = 100 000 lines in the server's 帐单库.
constexpr int BillsPerTill = 1000;
constexpr int LinesPerBill = 5;

// Laid out for Day with Tills till folders. Below, folders.tills is walked in order and indexed
// from 0, and mis is the server file.
struct Shop : LaidOutShop {
    Shop() : LaidOutShop(QString::fromLatin1(Day), Tills) {}
};

// Raw::exec takes a C string, so SQL built with QString::arg (file paths, the POS id) goes through
// UTF-8 here.
void exec(Raw &raw, const QString &sql) { raw.exec(sql.toUtf8().constData()); }

// Fills the server's goods table once per benchmark call, in one transaction. The codes come from
// printf: g = 42 gives code and stock code 000042 and barcode 6900000000042.
void fillGoods(const QString &server)
{
    Raw raw(server);
    raw.exec("BEGIN");
    // ?1 appears three times but is bound once per row.
    sqlite3_stmt *st = raw.prepare("insert into 商品信息 (编码,条码,品名,品种类别,折合数量,成本,单价1,单价2,单价3,单价4,库存编码,库存统计) "
                                   "values (printf('%06d',?1),printf('69%011d',?1),'商品','10',1,2,3,3,3,3,printf('%06d',?1),1)");
    for (int g = 0; g < Goods; ++g) {
        sqlite3_bind_int(st, 1, g);
        sqlite3_step(st);
        // Bindings survive a reset, so one prepared statement serves every row.
        sqlite3_reset(st);
    }
    raw.exec("COMMIT");
}

void fillTillDay(const QString &till)
{
    Raw raw(till);
    raw.exec("BEGIN");
    sqlite3_stmt *h = raw.prepare("insert into 帐单头库 (记帐日期,记帐时间,序号,优惠级别,合计,实收,结算方式,统计类别,操作员,结帐,结转) "
                                  "values ('2003-05-20','09:15',printf('%04d',?1),'1',12.5,12.5,'01','1','1002',1,0)");
    sqlite3_stmt *l = raw.prepare("insert into 帐单库 (记帐日期,记帐时间,序号,编码,成本,单价,优惠价,数量,小计,优惠小计,成本小计,销售类别,"
                                  "操作员,库存统计,仓库编码,结帐,结转) values ('2003-05-20','09:15',printf('%04d',?1),"
                                  "printf('%06d',?2),1.8,2.5,2.5,1,2.5,2.5,1.8,'零','1002',1,'00',1,0)");
    for (int b = 0; b < BillsPerTill; ++b) {
        sqlite3_bind_int(h, 1, b);
        sqlite3_step(h);
        sqlite3_reset(h);
        for (int n = 0; n < LinesPerBill; ++n) {
            sqlite3_bind_int(l, 1, b);
            sqlite3_bind_int(l, 2, b * LinesPerBill + n);
            sqlite3_step(l);
            sqlite3_reset(l);
        }
    }
    raw.exec("COMMIT");
}

// Opens its own connection for one count, apart from the exchange's and the floor's.
int count(const QString &file, const char *sql)
{
    Raw raw(file);
    return raw.count(sql);
}

// The settings both benchmarks share. Only the send narrows the groups.
storeops::ExchangeRun runOf(const Shop &shop)
{
    storeops::ExchangeRun run;
    run.dataFolder = shop.folders.data;
    run.businessDate = QString::fromLatin1(Day);
    run.branchCode = QStringLiteral("0001");
    return run;
}

void SendGoodsTo20Tills(benchmark::State &state)
{
    Shop shop;
    fillGoods(shop.mis);
    storeops::ExchangeRun run = runOf(shop);
    // Only goods are sent, so the floor copies only 商品信息.
    run.groups = {exchange::Group::Goods};
    std::vector<double> model, raw;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const storeops::ExchangeReport report = storeops::sendToTills(run);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        // A failed or partial send stops the benchmark before the floor runs, so no ratio is
        // reported.
        if (report.outcome != storeops::ExchangeReport::Outcome::Done || report.served.size() != size_t(Tills)) {
            state.SkipWithError(report.error ? qPrintable(report.error->detail()) : "not every till was served");
            return;
        }
        // The manual iteration time is the exchange's own. The floor goes only into the raw series
        // for the ratio.
        state.SetIterationTime(ms / 1000);
        model.push_back(ms);

        clock.restart();
        // Floor for one till: the server ATTACHed to the till's file, and the goods table emptied
        // and refilled in one transaction. The till columns the server has no source for get '', 0
        // and 0.
        for (const QString &till : shop.folders.tills) {
            Raw db(till + QStringLiteral("/Mis"));
            exec(db, QStringLiteral("ATTACH DATABASE '%1' AS srv").arg(shop.mis));
            db.exec("BEGIN IMMEDIATE");
            db.exec("delete from 商品信息");
            db.exec("insert into 商品信息 (编码,条码,助记码,品名,规格,单位,折合数量,成本,单价1,单价2,单价3,单价4,品种类别,供应商,促销类别,"
                    "限购数量,促销单价,积分统计,库存统计,送货服务费率,称重商品) select 编码,条码,助记码,品名,规格,单位,折合数量,成本,单价1,"
                    "单价2,单价3,单价4,品种类别,供应商,'',0,0,积分统计,库存统计,送货服务费率,称重商品 from srv.商品信息");
            db.exec("COMMIT");
        }
        raw.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    // Every pass deletes before it inserts, so after any number of iterations each till must hold
    // exactly Goods rows.
    for (const QString &till : shop.folders.tills)
        if (count(till + QStringLiteral("/Mis"), "select count(*) from 商品信息") != Goods) {
            state.SkipWithError("a till lacks goods");
            return;
        }
    reportAgainstFloor(state, "send", model, raw);
}

void ReceiveADayFrom20Tills(benchmark::State &state)
{
    Shop shop;
    // Each till's day is written once, before the loop. All iterations then receive the same
    // bills.
    for (const QString &till : shop.folders.tills)
        fillTillDay(till + QStringLiteral("/Mis"));
    const storeops::ExchangeRun run = runOf(shop);
    std::vector<double> model, raw;
    constexpr int Lines = Tills * BillsPerTill * LinesPerBill;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const storeops::ExchangeReport report = storeops::receiveFromTills(run);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        // The count is read after the exchange and before the floor, so both runs must each leave
        // exactly Lines rows.
        if (report.outcome != storeops::ExchangeReport::Outcome::Done || report.served.size() != size_t(Tills)
            || count(shop.mis, "select count(*) from 帐单库") != Lines) {
            state.SkipWithError(report.error ? qPrintable(report.error->detail()) : "the day did not come whole");
            return;
        }
        state.SetIterationTime(ms / 1000);
        model.push_back(ms);

        clock.restart();
        for (int i = 0; i < Tills; ++i) {
            // POS id of the till at index i, two digits: index 0 gives 01, and index 19 gives 20.
            const QString pos = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
            Raw db(shop.mis);
            exec(db, QStringLiteral("ATTACH DATABASE '%1/Mis' AS till").arg(shop.folders.tills[i]));
            db.exec("BEGIN IMMEDIATE");
            // The till's rows are marked as carried over. The copy below filters on 结帐 only, so
            // the same rows are copied again on later iterations.
            db.exec("update till.帐单头库 set 结转=1 where 结帐=1 and 记帐日期='2003-05-20'");
            db.exec("update till.帐单库 set 结转=1 where 结帐=1 and 记帐日期='2003-05-20'");
            // The till's log is moved to the server, then emptied on the till.
            db.exec("insert into 操作日志 (操作日期,操作时间,POS_ID,操作员,摘要) select 操作日期,操作时间,POS_ID,操作员,摘要 from till.操作日志");
            db.exec("delete from till.操作日志");
            // Rows received earlier for this branch, day and POS are deleted first. The insert
            // then replaces the till's day instead of doubling it, which keeps the count at Lines.
            exec(db, QStringLiteral("delete from 帐单头库 where 分店编码='0001' and 记帐日期='2003-05-20' and POS_ID='%1'").arg(pos));
            exec(db, QStringLiteral("delete from 帐单库 where 分店编码='0001' and 记帐日期='2003-05-20' and POS_ID='%1'").arg(pos));
            // Headers are stamped with branch 0001 and the till's POS id.
            exec(db, QStringLiteral("insert into 帐单头库 (分店编码,记帐日期,记帐时间,POS_ID,序号,会员单位,一卡通,优惠级别,合计,折扣,实收,"
                                    "分担金额,营业外收入,结算方式,统计类别,操作员,帐单预结) select '0001',记帐日期,记帐时间,'%1',序号,会员单位,"
                                    "一卡通,优惠级别,合计,折扣,实收,分担金额,营业外收入,结算方式,统计类别,操作员,帐单预结 from till.帐单头库 "
                                    "where 结帐=1 and 记帐日期='2003-05-20'")
                         .arg(pos));
            // Lines arrive with 库存记帐=0, so a later posting takes them as unposted.
            exec(db, QStringLiteral("insert into 帐单库 (分店编码,记帐日期,记帐时间,POS_ID,序号,编码,成本,单价,优惠价,数量,小计,优惠小计,"
                                    "成本小计,销售类别,操作员,库存统计,库存记帐,帐单预结,仓库编码) select '0001',记帐日期,记帐时间,'%1',序号,"
                                    "编码,成本,单价,优惠价,数量,小计,优惠小计,成本小计,销售类别,操作员,库存统计,0,帐单预结,仓库编码 from "
                                    "till.帐单库 where 记帐日期='2003-05-20' and 结帐=1")
                         .arg(pos));
            db.exec("COMMIT");
        }
        raw.push_back(double(clock.nsecsElapsed()) / 1e6);
        // The floor must leave the same 100 000 lines as the exchange did.
        if (count(shop.mis, "select count(*) from 帐单库") != Lines) {
            state.SkipWithError("the floor did not copy the day whole");
            return;
        }
    }
    reportAgainstFloor(state, "receive", model, raw);
}

} // namespace

BENCHMARK(SendGoodsTo20Tills)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ReceiveADayFrom20Tills)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
