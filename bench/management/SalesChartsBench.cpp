// Sales analysis on a busy month: 30 days of 5 000 bills and 50 000 lines from five tills, and a
// business date of 10 000 bills and 100 000 lines; 20 branches' daily statistics over the year.
//
// - MonitorRefresh: one tick of the live monitor (实时监控) over the business date, until its figures
//   and both grids stand on the newest rows and are painted; beside it the time the GUI thread was
//   busy. The floor is the same reads by raw sqlite3: count and takings, the two lists' order and
//   the rows on screen.
// - DayChartOfAMonth: chart <二> over the month (24 hours written and read back in one
//   transaction), against the hand-written statements doing the same: the hours summed from both
//   bill tables, 24 updates and the profit, the table read back.
// - YearChart: chart <二> of the year, against its hand-written statements likewise.
// - ChartOf365Bars: a bar chart made, filled with 365 rows and painted, against the same bars and
//   labels painted with QPainter alone.
#include "bench/cashier/RawSqlite.h"
#include "bench/support/LaidOutShop.h"
#include "bench/support/PathAndFloor.h"
#include "bench/support/QuietResponder.h"
#include "management/records/Globals.h"
#include "management/reports/Times.h"
#include "management/reports/core/SalesStatistics.h"
#include "platform/chart/Chart.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>

namespace {

constexpr const char *Today = "2003-05-31";
constexpr int TodayBills = 10000;
constexpr int TodayLines = 100000;

using Clock = std::chrono::steady_clock;
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Shop : LaidOutShop {
    Shop() : LaidOutShop(QString::fromLatin1(Today))
    {
        Raw raw(mis);
        raw.exec("BEGIN");
        raw.exec("WITH RECURSIVE g(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM g WHERE n < 4999) "
                 "INSERT INTO 商品信息 (编码,品名,品名2,品种类别,库存编码,成本,单价1) "
                 "SELECT printf('%06d', n), '商品' || n, '商品全名' || n, printf('%02d', n % 10 + 1), printf('%06d', n), 2.5, 3.5 FROM g");
        // Days 1 to 30 of 5 000 bills, the 31st (the business date) of 10 000, ten lines each; five
        // tills; every payment kind, cash parts on card bills, a tenth pre-settled; stamps from
        // 08:00 to 21:59, whole hours among them.
        for (int day = 1; day <= 31; ++day) {
            const int bills = day == 31 ? TodayBills : 5000;
            const QByteArray date = QStringLiteral("2003-05-%1").arg(day, 2, 10, QLatin1Char('0')).toUtf8();
            const QByteArray values = QByteArray("WITH RECURSIVE b(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM b WHERE n < ")
                                      + QByteArray::number(bills - 1)
                                      + ") SELECT '0001' AS c1, '" + date
                                      + "' AS c2, printf('%02d:%02d', 8 + n % 14, n * 7 % 60) AS c3, printf('%02d', n % 5 + 1) AS c4, "
                                        "printf('%04d', n / 5 + 1) AS c5, n % 6 + 1 AS c6, n % 10 = 0 AS c7, n % 4 + 1001 AS c8 FROM b";
            raw.exec("CREATE TEMP TABLE day AS " + values);
            raw.exec("INSERT INTO 帐单头库 (分店编码,记帐日期,记帐时间,POS_ID,序号,合计,实收,分担金额,统计类别,帐单预结,操作员) "
                     "SELECT c1, c2, c3, c4, c5, 35, 35, CASE WHEN c6 = 2 THEN 5 ELSE 0 END, c6, c7, c8 FROM day");
            raw.exec("WITH RECURSIVE l(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM l WHERE k < 9) "
                     "INSERT INTO 帐单库 (分店编码,记帐日期,记帐时间,POS_ID,序号,编码,成本,单价,数量,小计,成本小计,帐单预结,操作员) "
                     "SELECT c1, c2, c3, c4, c5, printf('%06d', (day.rowid * 10 + k) * 7919 % 5000), 2.5, 3.5, 1, 3.5, 2.5, c7, c8 "
                     "FROM day, l ORDER BY day.rowid, k");
            raw.exec("DROP TABLE day");
        }
        // The year's statistics of 20 branches.
        raw.exec("WITH RECURSIVE d(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM d WHERE n < 364), "
                 "s(b) AS (SELECT 1 UNION ALL SELECT b + 1 FROM s WHERE b < 20) "
                 "INSERT INTO 统计类别总表 (分店编码,记帐日期,人民币1,合计1,合计2,成本1,成本2,毛利1,毛利2,星期) "
                 "SELECT printf('%04d', b), date('2003-01-01', '+' || n || ' days'), 1000 + n, 1000 + n, 10, 700, 7, 300 + n, 3, '一' "
                 "FROM d, s");
        raw.exec("COMMIT");
        AppInfo.DataPath = folders.data;
        AppInfo.ProgramFolder = folders.backOffice;
        AppInfo.BusinessDate = QString::fromLatin1(Today);
        CurrentOperator.Code = QStringLiteral("1001");
        CurrentOperator.Name = QStringLiteral("管理员");
        CurrentOperator.MayPresettle = false;
    }
};

Shop &shop()
{
    static Shop s;
    return s;
}

// --- The live monitor --------------------------------------------------------------------------

// The time the GUI thread spent other than waiting for events, from its start.
class BusyClock {
public:
    BusyClock()
    {
        QAbstractEventDispatcher *d = QAbstractEventDispatcher::instance();
        connect1_ = QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, [this] { blockedAt_ = Clock::now(); });
        connect2_ = QObject::connect(d, &QAbstractEventDispatcher::awake, [this] {
            if (blockedAt_)
                blocked_ += Clock::now() - *blockedAt_;
            blockedAt_.reset();
        });
    }
    ~BusyClock()
    {
        QObject::disconnect(connect1_);
        QObject::disconnect(connect2_);
    }
    void start()
    {
        start_ = Clock::now();
        blocked_ = {};
    }
    double busyMs() const { return ms(Clock::now() - start_ - blocked_); }

private:
    QMetaObject::Connection connect1_, connect2_;
    Clock::time_point start_;
    Clock::duration blocked_{};
    std::optional<Clock::time_point> blockedAt_;
};

// The monitor's reads by raw sqlite3: count and takings, the order of both lists, the newest rows.
int rawMonitor(Raw &raw)
{
    sqlite3_stmt *sum = raw.prepare("SELECT count(序号), sum(实收 + 分担金额) FROM 帐单头库 WHERE 记帐日期 = ?1 AND 帐单预结 = 0");
    sqlite3_stmt *bills = raw.prepare("SELECT rowid FROM 帐单头库 WHERE 记帐日期 = ?1 AND 帐单预结 = 0 ORDER BY 序号");
    sqlite3_stmt *lines = raw.prepare("SELECT rowid FROM 帐单库 WHERE 记帐日期 = ?1 AND 帐单预结 = 0 ORDER BY 序号");
    sqlite3_stmt *billRows = raw.prepare("SELECT rowid, 序号, 合计, 实收 FROM 帐单头库 WHERE rowid >= ?1 ORDER BY rowid LIMIT 128");
    sqlite3_stmt *lineRows = raw.prepare("SELECT 帐单库.rowid, 序号, 帐单库.编码, 品名, 单价, 数量, 小计 FROM 帐单库 LEFT JOIN 商品信息 "
                                         "ON 帐单库.编码 = 商品信息.编码 WHERE 帐单库.rowid >= ?1 ORDER BY 帐单库.rowid LIMIT 128");
    for (sqlite3_stmt *s : {sum, bills, lines})
        sqlite3_bind_text(s, 1, Today, -1, SQLITE_STATIC);
    sqlite3_step(sum);
    const int count = sqlite3_column_int(sum, 0);
    std::vector<qint64> keys[2];
    for (int l = 0; l < 2; ++l) {
        sqlite3_stmt *s = l == 0 ? bills : lines;
        while (sqlite3_step(s) == SQLITE_ROW)
            keys[l].push_back(sqlite3_column_int64(s, 0));
    }
    qint64 bytes = 0;
    for (int l = 0; l < 2; ++l) {
        sqlite3_stmt *s = l == 0 ? billRows : lineRows;
        sqlite3_bind_int64(s, 1, keys[l].empty() ? 0 : keys[l][keys[l].size() > 128 ? keys[l].size() - 128 : 0]);
        while (sqlite3_step(s) == SQLITE_ROW)
            for (int c = 1; c < sqlite3_column_count(s); ++c)
                bytes += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c))).size();
    }
    benchmark::DoNotOptimize(bytes);
    return count + int(keys[1].size());
}

void MonitorRefresh(benchmark::State &state)
{
    shop();
    QuietResponder quiet;
    ui::Responder *previous = ui::setResponder(&quiet);
    {
        Times monitor;
        monitor.show();
        auto *timer = monitor.findChild<QTimer *>(QStringLiteral("Timer1"));
        auto *count = monitor.findChild<QLabel *>(QStringLiteral("Label3"));
        auto *lines = monitor.findChild<QTableView *>(QStringLiteral("grdMx"));
        BusyClock busy;
        PathAndFloor timing;
        double busyMs = 0;
        int floorRows = 0;
        for (auto _ : state) {
            timing.time(
                [&] {
                    count->clear();
                    busy.start();
                    QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
                    while (monitor.refreshing())
                        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                    // The grids paint the rows they stand on.
                    QCoreApplication::processEvents();
                    busyMs += busy.busyMs();
                },
                [&] {
                    Raw raw(shop().mis);
                    floorRows = rawMonitor(raw);
                });
            const int expected = TodayBills - TodayBills / 10;
            if (count->text() != QStringLiteral("成交次数：%1 次").arg(expected) || lines->model()->rowCount() != TodayLines - TodayLines / 10
                || floorRows != expected + TodayLines - TodayLines / 10 || !quiet.failure.isEmpty()) {
                state.SkipWithError(("the monitor shows " + count->text() + QStringLiteral(", %1 lines; ").arg(lines->model()->rowCount())
                                     + quiet.failure)
                                        .toStdString()
                                        .c_str());
                break;
            }
        }
        timing.report(state, "refresh");
        state.counters["gui_busy_ms"] = busyMs / double(state.iterations());
        state.counters["lines"] = TodayLines;
    }
    ui::setResponder(previous);
}
BENCHMARK(MonitorRefresh)->Unit(benchmark::kMillisecond)->Iterations(10);

// --- The day and year charts -------------------------------------------------------------------

// The hand-written statements of a chart <二>: the sums grouped by hour or month (the revenue's
// statement gives group and revenue, and the cost too when there is no cost statement), the
// updates, the profit and the table read back, in one transaction. The revenue read back, summed.
double rawChart(Raw &raw, const char *table, int rows, const char *revenueSql, const char *costSql)
{
    raw.exec("BEGIN IMMEDIATE");
    std::vector<double> revenue(size_t(rows) + 1, 0), cost(size_t(rows) + 1, 0);
    const auto sums = [&](const char *sql, bool withRevenue) {
        sqlite3_stmt *s = raw.prepare(sql);
        while (sqlite3_step(s) == SQLITE_ROW) {
            const int group = sqlite3_column_int(s, 0);
            if (group < 1 || group > rows)
                continue;
            if (withRevenue)
                revenue[size_t(group)] = sqlite3_column_double(s, 1);
            if (!withRevenue || !costSql)
                cost[size_t(group)] = sqlite3_column_double(s, withRevenue ? 2 : 1);
        }
    };
    sums(revenueSql, true);
    if (costSql)
        sums(costSql, false);
    const QByteArray name(table);
    sqlite3_stmt *update = raw.prepare("UPDATE " + name + " SET 销售收入 = ?, 销售成本 = ? WHERE 统计时间 = ?");
    for (int r = 1; r <= rows; ++r) {
        sqlite3_reset(update);
        sqlite3_bind_double(update, 1, revenue[size_t(r)]);
        sqlite3_bind_double(update, 2, cost[size_t(r)]);
        sqlite3_bind_int(update, 3, r);
        sqlite3_step(update);
    }
    raw.exec("UPDATE " + name + " SET 销售毛利 = 销售收入 - 销售成本");
    double total = 0;
    sqlite3_stmt *back = raw.prepare("SELECT * FROM " + name + " ORDER BY 统计时间");
    while (sqlite3_step(back) == SQLITE_ROW)
        total += sqlite3_column_double(back, 1);
    raw.exec("COMMIT");
    return total;
}

void chart(benchmark::State &state, const reports::ChartQuery &query, const std::function<double(Raw &)> &floor)
{
    shop();
    db::Database mis = db::Database::open(shop().mis);
    PathAndFloor timing;
    double path = 0, hand = -1;
    for (auto _ : state) {
        timing.time(
            [&] {
                path = 0;
                for (db::Recordset rows = reports::chartRows(mis, query); !rows.eof(); rows.moveNext())
                    path += rows.value(1).toDouble();
            },
            [&] {
                Raw raw(shop().mis);
                hand = floor(raw);
            });
        if (path <= 0 || std::abs(path - hand) > 0.01) {
            state.SkipWithError(QStringLiteral("the chart's revenue is %1, the floor's %2").arg(path).arg(hand).toStdString().c_str());
            break;
        }
    }
    timing.report(state, "chart");
}

void DayChartOfAMonth(benchmark::State &state)
{
    reports::ChartQuery q;
    q.period = reports::ChartQuery::Day;
    q.withCost = true;
    q.begin = QStringLiteral("2003-05-01");
    q.end = QStringLiteral("2003-05-31");
    chart(state, q, [](Raw &raw) {
        // The hour of a stamp "hh:mm": hh, and one more past the whole hour.
        const QByteArray hour = "CAST(substr(记帐时间, 1, 2) AS INTEGER) + (substr(记帐时间, 4, 2) <> '00')";
        const QByteArray where = " WHERE 记帐日期 >= '2003-05-01' AND 记帐日期 <= '2003-05-31' AND 帐单预结 = 0 GROUP BY 1";
        return rawChart(raw, "日销售统计表", 24, "SELECT " + hour + ", sum(实收) + sum(分担金额) FROM 帐单头库" + where,
                        "SELECT " + hour + ", sum(成本小计) FROM 帐单库" + where);
    });
}
BENCHMARK(DayChartOfAMonth)->Unit(benchmark::kMillisecond)->Iterations(3);

void YearChart(benchmark::State &state)
{
    reports::ChartQuery q;
    q.period = reports::ChartQuery::Year;
    q.withCost = true;
    q.year = QStringLiteral("2003");
    chart(state, q, [](Raw &raw) {
        return rawChart(raw, "年销售统计表", 12,
                        "SELECT CAST(substr(记帐日期, 6, 2) AS INTEGER), sum(合计1), sum(成本1) FROM 统计类别总表 "
                        "WHERE 记帐日期 >= '2003-01' AND 记帐日期 < '2003-13' GROUP BY substr(记帐日期, 1, 7)",
                        nullptr);
    });
}
BENCHMARK(YearChart)->Unit(benchmark::kMillisecond)->Iterations(20);

// --- Drawing -------------------------------------------------------------------------------------

void ChartOf365Bars(benchmark::State &state)
{
    constexpr int Rows = 365;
    const QSize size(1000, 600);
    PathAndFloor timing;
    int painted = 0;
    for (auto _ : state) {
        std::unique_ptr<chart::Chart> bars;
        QImage image;
        QImage floor(size, QImage::Format_ARGB32_Premultiplied);
        timing.time(
            [&] {
                // As a chart window makes and fills its chart.
                bars = std::make_unique<chart::Chart>(chart::Kind::Bar, QStringList{QStringLiteral("收入")}, 31);
                bars->setRowCount(Rows);
                for (int r = 1; r <= Rows; ++r) {
                    bars->setRow(r);
                    bars->setRowLabel(QString::number((r - 1) % 31 + 1));
                    bars->setColumn(1);
                    bars->setData(QString::number(1000 + (r * 37) % 500));
                }
                image = bars->render(size);
            },
            [&] {
                floor.fill(Qt::white);
                QPainter p(&floor);
                const double width = (size.width() - 60.0) / Rows;
                for (int r = 0; r < Rows; ++r) {
                    const double h = (1000 + ((r + 1) * 37) % 500) / 1600.0 * (size.height() - 80);
                    p.fillRect(QRectF(50 + r * width, size.height() - 40 - h, width * 0.8, h), QColor(0, 0, 160));
                    if (r % 10 == 0)
                        p.drawText(QPointF(50 + r * width, size.height() - 20), QString::number(r % 31 + 1));
                }
            });
        if (bars->rowCount() == Rows && bars->value(Rows, 1) == 1000 + (Rows * 37) % 500 && !image.isNull())
            ++painted;
    }
    if (painted != int(state.iterations()))
        state.SkipWithError("the chart did not hold its bars");
    timing.report(state, "chart");
}
BENCHMARK(ChartOf365Bars)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
