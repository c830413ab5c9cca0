// A bill of 20 lines settled in cash and committed with the server reachable: the header and the
// lines settled in the station, the bill copied to the server and marked transferred, the second
// copy in Misb. From the amount taken to the next bill, with the station, the server and Misb on
// the disk of the temporary folder (the device's flushes included).
//
// The floor is the same rows written in raw SQLite with prepared statements, one transaction per
// file: the station's header and lines settled and marked, the 21 rows inserted on the server and
// the 21 in Misb.
//
// FirstCommitBackOnline: the first such commit after 200 bills were settled offline, against a
// usual one (nothing waiting) in the same run: the backlog goes over a few bills a commit, so the
// cashier waits only for those (the goal: at most 50 ms more than usual).
#include "bench/cashier/FloorRatio.h"
#include "bench/cashier/RawSqlite.h"
#include "bench/support/LaidOutShop.h"
#include "bench/support/QuietResponder.h"
#include "cashier/model/BillCommit.h"
#include "cashier/model/BillSession.h"
#include "cashier/model/BillTransfer.h"
#include "cashier/model/TillOperator.h"
#include "cashier/model/TillSettings.h"
#include "cashier/model/TillSite.h"
#include "platform/db/Database.h"
#include "platform/db/Functions_p.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <vector>

namespace {

constexpr int Lines = 20;
constexpr const char *Day = "2003-05-20";

QString code(int n) { return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); }

void run(sqlite3_stmt *s, std::initializer_list<QByteArray> texts)
{
    int i = 0;
    for (const QByteArray &t : texts)
        sqlite3_bind_text(s, ++i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    sqlite3_step(s);
    sqlite3_reset(s);
}

// The same rows as the commit writes, for bill `number`, in one transaction per file.
class RawCommit {
public:
    RawCommit(const QString &station, const QString &server, const QString &misb)
        : station_(station), server_(server), misb_(misb)
    {
        settle_ = station_.prepare("update 帐单头库 set 合计=200,折扣=0,结算方式='01',统计类别='1',实收=200,营业外收入=0,"
                                   "操作员='1001',结帐=1,帐单预结=0 where 记帐日期=?1 and 序号=?2");
        settleLines_ = station_.prepare("update 帐单库 set 结帐=1 where 记帐日期=?1 and 序号=?2");
        markLines_ = station_.prepare("update 帐单库 set 结转=1 where 记帐日期=?1 and 序号=?2");
        markHeader_ = station_.prepare("update 帐单头库 set 结转=1 where 记帐日期=?1 and 序号=?2");
        serverLine_ = server_.prepare("insert into 帐单库 (分店编码,记帐日期,记帐时间,POS_ID,序号,编码,成本,单价,优惠价,数量,小计,"
                                      "优惠小计,成本小计,销售类别,操作员,库存统计,帐单预结,仓库编码) values "
                                      "('0001',?1,'12:00','02',?2,?3,6,10,10,1,10,10,6,'零','1001',1,0,'01')");
        serverHeader_ = server_.prepare("insert into 帐单头库 (分店编码,记帐日期,记帐时间,POS_ID,序号,优惠级别,合计,折扣,实收,"
                                        "结算方式,统计类别,操作员) values ('0001',?1,'12:00','02',?2,'1',200,0,200,'01','1','1001')");
        misbLine_ = misb_.prepare("insert into 帐单库 (记帐日期,记帐时间,序号,编码,成本,单价,优惠价,数量,小计,优惠小计,成本小计,"
                                  "销售类别,操作员,结帐,结转,仓库编码) values (?1,'12:00',?2,?3,6,10,10,1,10,10,6,'零','1001',1,1,'01')");
        misbHeader_ = misb_.prepare("insert into 帐单头库 (记帐日期,记帐时间,序号,优惠级别,合计,实收,结算方式,统计类别,操作员,结帐,结转) "
                                    "values (?1,'12:00',?2,'1',200,200,'01','1','1001',1,1)");
    }
    void commit(const QByteArray &number)
    {
        const QByteArray day(Day);
        station_.exec("begin immediate");
        run(settle_, {day, number});
        run(settleLines_, {day, number});
        run(markLines_, {day, number});
        run(markHeader_, {day, number});
        station_.exec("commit");
        server_.exec("begin immediate");
        for (int i = 1; i <= Lines; ++i)
            run(serverLine_, {day, number, code(i).toLatin1()});
        run(serverHeader_, {day, number});
        server_.exec("commit");
        misb_.exec("begin immediate");
        for (int i = 1; i <= Lines; ++i)
            run(misbLine_, {day, number, code(i).toLatin1()});
        run(misbHeader_, {day, number});
        misb_.exec("commit");
    }
    int serverLines() { return server_.count("select count(*) from 帐单库 where POS_ID='02'"); }

private:
    Raw station_, server_, misb_;
    sqlite3_stmt *settle_, *settleLines_, *markLines_, *markHeader_, *serverLine_, *serverHeader_, *misbLine_, *misbHeader_;
};

// A shop of two tills with 20 goods, the first till's cashier at work on its sales window.
struct CommitBench : LaidOutShop {
    CommitBench() : LaidOutShop(QString::fromLatin1(Day), 2)
    {
        for (const QString &till : folders.tills) {
            db::Database mis = db::Database::open(till + QStringLiteral("/Mis"));
            db::Transaction t(mis);
            mis.execute(QStringLiteral("insert into 结算方式 (编码,结算方式,统计类别) values ('01','现金','1')"));
            for (int i = 1; i <= Lines; ++i)
                mis.execute(QStringLiteral("insert into 商品信息 (编码,品名,折合数量,成本,单价1,单价2,单价3,单价4,促销单价,积分统计,库存统计) "
                                           "values (?,?,1,6,10,10,10,10,10,True,True)"),
                            {code(i), QStringLiteral("商品%1").arg(i)});
            t.commit();
        }
        previous = ui::setResponder(&quiet);
        qputenv("SHOP_PROGRAM_DIR", folders.tills[0].toUtf8());
        using namespace till;
        TillSettings = {};
        TillSettings.BusinessDate = QString::fromLatin1(Day);
        TillSettings.DataPath = TillSettings.CurrentDataPath = folders.data;
        TillSettings.GoodsCodeLength = 6;
        TillSettings.RoundingMode = 1;
        TillSettings.MaxLineQuantity = db::Currency(1000);
        TillSettings.BranchCode = QStringLiteral("0001");
        TillSettings.BackupBills = QStringLiteral("Y");
        TillSettings.WarehouseCode = QStringLiteral("01");
        TillSite.Code = QStringLiteral("01");
        TillOperator = {};
        TillOperator.Code = QStringLiteral("1001");
        TillOperator.CashierLevel = QStringLiteral("4");
        session.open();
    }
    ~CommitBench()
    {
        session.close();
        ui::setResponder(previous);
    }

    // Enters a bill of 20 lines and commits it in cash; the milliseconds of the settlement and the
    // commit, or a negative number when it was not committed or left bills for later.
    double sellAndCommit()
    {
        for (int i = 1; i <= Lines; ++i)
            session.enterGoods(code(i));
        QElapsedTimer clock;
        clock.start();
        till::Settlement settlement(1, session.settlementLines(), {});
        settlement.enter(db::Currency());
        till::BillCommit commit(session, settlement);
        const till::BillCommit::Result r = commit.commit({QStringLiteral("01 现金        1"), std::nullopt, std::nullopt, {}});
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        if (!r.committed || !r.transferNote.isEmpty()) {
            failure = quiet.failure + r.transferNote;
            return -1;
        }
        return ms;
    }
    int serverBills()
    {
        db::Database server = db::Database::open(mis);
        return int(server.scalar(QStringLiteral("select count(*) from 帐单头库 where POS_ID = ?"), {QStringLiteral("01")}).toInt());
    }

    QuietResponder quiet;
    ui::Responder *previous = nullptr;
    till::BillSession session{till::BillSession::Options{true}};
    QString failure;
};

void SettleAndCommit(benchmark::State &state)
{
    CommitBench bench;
    const schema::ShopFolders &shop = bench.folders;
    // The floor writes the second till's files, with the same rows under the second site.
    RawCommit raw(shop.tills[1] + QStringLiteral("/Mis"), bench.mis, shop.tills[1] + QStringLiteral("/Misb"));
    std::vector<double> model, floor;
    int committed = 0;
    for (auto _ : state) {
        const QByteArray number = bench.session.billNumber().toLatin1();
        {
            // The second till's open bill, as bill entry left it.
            db::Database other = db::Database::open(shop.tills[1] + QStringLiteral("/Mis"));
            db::Transaction t(other);
            other.execute(QStringLiteral("insert into 帐单头库 (记帐日期,记帐时间,序号,优惠级别,合计,结算方式,操作员,结转) values "
                                         "(?,'12:00',?,'1',200,'','1001',False)"),
                          {QString::fromLatin1(Day), QString::fromLatin1(number)});
            for (int i = 1; i <= Lines; ++i)
                other.execute(QStringLiteral("insert into 帐单库 (记帐日期,记帐时间,序号,编码,成本,单价,优惠价,数量,小计,优惠小计,"
                                             "成本小计,销售类别,操作员) values (?,'12:00',?,?,6,10,10,1,10,10,6,'零','1001')"),
                              {QString::fromLatin1(Day), QString::fromLatin1(number), code(i)});
            t.commit();
        }

        const double ms = bench.sellAndCommit();
        if (ms < 0) {
            state.SkipWithError(("not committed: " + bench.failure).toStdString().c_str());
            break;
        }
        state.SetIterationTime(ms / 1000);
        model.push_back(ms);
        ++committed;

        QElapsedTimer clock;
        clock.start();
        raw.commit(number);
        floor.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    if (model.empty())
        return;
    if (bench.serverBills() != committed)
        state.SkipWithError("the server does not hold every bill the till committed");
    if (raw.serverLines() != int(floor.size()) * Lines)
        state.SkipWithError("the raw path wrote fewer lines than it was timed for");
    reportAgainstFloor(state, "commit", model, floor);
}

void FirstCommitBackOnline(benchmark::State &state)
{
    constexpr int Backlog = 200;
    constexpr const char *OfflineDay = "2003-05-19";
    CommitBench bench;
    std::vector<double> back, usual;
    int offlineNumber = 0;
    for (auto _ : state) {
        const double usualMs = bench.sellAndCommit();
        // 200 bills of the day before, settled while the server was away.
        {
            db::Database station = db::Database::open(bench.folders.tills[0] + QStringLiteral("/Mis"));
            db::Transaction t(station);
            for (int b = 0; b < Backlog; ++b) {
                const QString number = QStringLiteral("%1").arg(++offlineNumber, 4, 10, QLatin1Char('0'));
                station.execute(QStringLiteral("insert into 帐单头库 (记帐日期,记帐时间,序号,优惠级别,合计,实收,结算方式,统计类别,"
                                               "操作员,结帐,结转) values (?,'12:00',?,'1',200,200,'01','1','1001',True,False)"),
                                {QString::fromLatin1(OfflineDay), number});
                for (int i = 1; i <= Lines; ++i)
                    station.execute(QStringLiteral("insert into 帐单库 (记帐日期,记帐时间,序号,编码,成本,单价,优惠价,数量,小计,优惠小计,"
                                                   "成本小计,销售类别,操作员,结帐,结转) values (?,'12:00',?,?,6,10,10,1,10,10,6,'零','1001',"
                                                   "True,False)"),
                                    {QString::fromLatin1(OfflineDay), number, code(i)});
            }
            t.commit();
        }
        const int before = bench.serverBills();
        const double backMs = bench.sellAndCommit();
        if (usualMs < 0 || backMs < 0) {
            state.SkipWithError(("not committed: " + bench.failure).toStdString().c_str());
            break;
        }
        if (bench.serverBills() - before != till::BillsPerCommit) {
            state.SkipWithError("the first commit back online did not take the new bill and a few of the backlog");
            break;
        }
        state.SetIterationTime(backMs / 1000);
        back.push_back(backMs);
        usual.push_back(usualMs);
        // The day closing's copy takes the rest, untimed.
        if (till::transferSettledBills(bench.folders.data).failure) {
            state.SkipWithError("the backlog did not go over");
            break;
        }
    }
    if (back.empty())
        return;
    state.counters["back_ms"] = median(back);
    state.counters["usual_ms"] = median(usual);
    state.counters["back/usual"] = median(back) / median(usual);
    state.counters["extra_ms"] = median(back) - median(usual);
}

} // namespace

BENCHMARK(SettleAndCommit)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FirstCommitBackOnline)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
