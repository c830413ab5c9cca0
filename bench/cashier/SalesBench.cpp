// The sales window on a till with 200 000 goods and a running special-price window of 1 000 goods.
//
// ScanToPricedLine: a barcode scanned into the open bill, from the reader's complete frame to the
// priced line written into the bill,
// at the 99th percentile. It is held against 5% of the code's own wire time at 9600 baud (13
// characters of 10 bits: 13.5 ms, so 0.68 ms), and against the same work in raw SQLite (the goods
// found by barcode, the line inserted and the header's total updated in one transaction).
//
// Run once with the station on the disk of the temporary folder and once on a memory-backed one
// (/dev/shm): the first includes the device's flushes that make every line survive a power cut, the
// second is the till's own processing.
//
// StartToSalesWindow: the till started (station settings, splash, login, the server's business
// date, the menu) and its sales window opened and shown, against the reads the window cannot do
// without in raw SQLite: the scan of the goods for promotion marks and the parameters.
#include "bench/support/QuietResponder.h"
#include "cashier/model/BillSession.h"
#include "cashier/Mainmenu.h"
#include "cashier/Startup.h"
#include "cashier/TillForms.h"
#include "cashier/Zdgl.h"
#include "platform/ui/Ui.h"
#include "cashier/model/DeviceInput.h"
#include "cashier/model/TillOperator.h"
#include "cashier/model/TillSettings.h"
#include "platform/db/Database.h"
#include "platform/db/Functions_p.h"
#include "platform/shell/Shell.h"
#include "shared/schema/Shop.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr int Goods = 200000;
constexpr int PromotionGoods = 1000;
constexpr int Scans = 2000;
constexpr int LinesPerBill = 25;
constexpr double WireMs = 13 * 10 * 1000.0 / 9600;
constexpr double BudgetMs = 0.05 * WireMs;
constexpr const char *Day = "2003-05-20";

QString code(int n) { return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); }
QString barcode(int n) { return QStringLiteral("69%1").arg(n, 11, 10, QLatin1Char('0')); }

// A till's station laid out under `base`, filled with the goods and one special-price window that
// runs all day.
QString fillStation(const QString &base)
{
    schema::ShopOptions options;
    options.folder = base + QStringLiteral("/shop");
    options.businessDate = QString::fromLatin1(Day);
    const QString station = schema::layOutShop(options).tills.front();
    db::Database mis = db::Database::open(station + QStringLiteral("/Mis"));
    db::Transaction t(mis);
    for (int g = 0; g < Goods; ++g)
        mis.execute(QStringLiteral("insert into 商品信息 (编码,条码,助记码,品名,规格,单位,折合数量,成本,单价1,单价2,单价3,单价4,"
                                   "促销单价,积分统计,库存统计) values (?,?,?,?,'500g','袋',1,8,12.5,12,11.5,11,12.5,True,True)"),
                    {code(g), barcode(g), QStringLiteral("SP%1").arg(g % 10000), QStringLiteral("商品%1").arg(g)});
    mis.execute(QStringLiteral("insert into 促销时间表 (序号,起始时间,终止时间,起始日期,终止日期,促销类别) values "
                               "('1','00:00','23:59',?,?,'特价')"),
                {QString::fromLatin1(Day), QString::fromLatin1(Day)});
    for (int p = 0; p < PromotionGoods; ++p)
        mis.execute(QStringLiteral("insert into 特价促销商品信息 (促销时间,编码,特价) values ('1',?,9.9)"),
                    {code(p * (Goods / PromotionGoods))});
    t.commit();
    return station;
}

void setTill()
{
    till::TillSettings = {};
    till::TillSettings.BusinessDate = QString::fromLatin1(Day);
    till::TillSettings.GoodsCodeLength = 6;
    till::TillSettings.RoundingMode = 1;
    till::TillSettings.MaxLineQuantity = db::Currency(1000);
    till::TillOperator = {};
    till::TillOperator.Code = QStringLiteral("1001");
    till::TillOperator.CashierLevel = QStringLiteral("4");
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

// The same work in raw SQLite: find the goods by barcode, insert the line, add to the header.
class RawScan {
public:
    explicit RawScan(const QString &file)
    {
        sqlite3_open(file.toUtf8().constData(), &db_);
        sqlite3_busy_timeout(db_, 5000);
        // The schema's checks and triggers call the layer's functions: the floor pays for them too.
        db::registerFunctions(db_);
        prepare(find_, "select 编码,成本,单价1,单价2,单价3,单价4,促销类别,促销单价 from 商品信息 where 条码 = ?");
        prepare(insert_, "insert into 帐单库 (记帐日期,记帐时间,序号,编码,成本,单价,数量,小计,优惠价,优惠小计,销售类别,操作员) "
                         "values (?1,'12:00','9999',?2,?3,?4,1,?4,?4,?4,'零','1001')");
        prepare(header_, "update 帐单头库 set 合计 = 合计 + ?1 where 记帐日期 = ?2 and 序号 = '9999'");
        sqlite3_exec(db_, "insert into 帐单头库 (记帐日期,序号,合计) values ('2003-05-20','9999',0)", nullptr, nullptr, nullptr);
    }
    ~RawScan()
    {
        for (sqlite3_stmt *s : {find_, insert_, header_})
            sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    // Lines the raw path has written: proof that it did the work it is timed for.
    int lines() const
    {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db_, "select count(*) from 帐单库 where 序号 = '9999'", -1, &st, nullptr);
        sqlite3_step(st);
        const int n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        return n;
    }
    void scan(const QByteArray &code)
    {
        sqlite3_exec(db_, "begin immediate", nullptr, nullptr, nullptr);
        sqlite3_bind_text(find_, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(find_) == SQLITE_ROW) {
            sqlite3_bind_text(insert_, 1, Day, -1, SQLITE_STATIC);
            sqlite3_bind_text(insert_, 2, reinterpret_cast<const char *>(sqlite3_column_text(find_, 0)), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(insert_, 3, sqlite3_column_double(find_, 1));
            sqlite3_bind_double(insert_, 4, sqlite3_column_double(find_, 2));
            sqlite3_step(insert_);
            sqlite3_reset(insert_);
            sqlite3_bind_double(header_, 1, sqlite3_column_double(find_, 2));
            sqlite3_bind_text(header_, 2, Day, -1, SQLITE_STATIC);
            sqlite3_step(header_);
            sqlite3_reset(header_);
        }
        sqlite3_reset(find_);
        sqlite3_exec(db_, "commit", nullptr, nullptr, nullptr);
    }

private:
    void prepare(sqlite3_stmt *&s, const char *sql) { sqlite3_prepare_v2(db_, sql, -1, &s, nullptr); }
    sqlite3 *db_ = nullptr;
    sqlite3_stmt *find_ = nullptr, *insert_ = nullptr, *header_ = nullptr;
};

void ScanToPricedLine(benchmark::State &state)
{
    const bool memory = state.range(0) == 1;
    if (memory && !QDir(QStringLiteral("/dev/shm")).exists()) {
        state.SkipWithError("no memory-backed folder");
        return;
    }
    QTemporaryDir dir(memory ? QStringLiteral("/dev/shm/scanbench-XXXXXX") : QDir::tempPath() + QStringLiteral("/scanbench-XXXXXX"));
    const QString station = fillStation(dir.path());
    qputenv("SHOP_PROGRAM_DIR", station.toUtf8());
    setTill();

    till::BillSession session(till::BillSession::Options{true});
    session.setClock([] { return QTime(12, 0); });
    session.open();
    session.promotionTick(); // marks the running window's goods
    till::ReaderInput reader(true);
    RawScan raw(station + QStringLiteral("/Mis"));

    std::vector<double> model, floor;
    unsigned seed = 12345;
    for (auto _ : state) {
        seed = seed * 1103515245u + 12345u;
        const int g = int((seed >> 8) % Goods);
        const QByteArray frame = barcode(g).toLatin1() + "\r\n";

        QElapsedTimer clock;
        clock.start();
        for (const QString &entry : reader.tick(frame))
            session.enterGoods(entry);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000);
        model.push_back(ms);
        if (session.lines().recordCount() >= LinesPerBill)
            session.park();

        clock.restart();
        raw.scan(barcode(g).toLatin1());
        floor.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    if (session.lines().recordCount() == 0 && model.size() > 1 && !session.message().isEmpty() &&
        session.tone() == till::BillSession::Tone::Refused)
        state.SkipWithError(session.message().toStdString().c_str());
    if (raw.lines() != int(floor.size()))
        state.SkipWithError("the raw path wrote no line for some scans");
    const double p99 = percentile(model, 0.99);
    const double rawP99 = percentile(floor, 0.99);
    state.counters["p50_ms"] = percentile(model, 0.5);
    state.counters["p99_ms"] = p99;
    state.counters["budget_ms"] = BudgetMs;
    state.counters["p99/budget"] = p99 / BudgetMs;
    state.counters["raw_p99_ms"] = rawP99;
    state.counters["p99/raw"] = p99 / rawP99;
    session.close();
}

// Passes the splash window at once and logs the cashier 1001 in with the empty password.
class Cashier final : public QuietResponder {
public:
    int runModal(QDialog *dialog) override
    {
        if (dialog->objectName() != QStringLiteral("Login"))
            return QuietResponder::runModal(dialog);
        dialog->show();
        dialog->findChild<QLineEdit *>(QStringLiteral("txtUserName"))->setText(QStringLiteral("1001"));
        dialog->findChild<QPushButton *>(QStringLiteral("cmdOK(0)"))->click();
        return dialog->result();
    }
};

double rawStartMs(const QString &file)
{
    QElapsedTimer clock;
    clock.start();
    sqlite3 *db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    db::registerFunctions(db);
    const char *reads[] = {"select count(*) from 商品信息 where 促销类别<>'' or 限购数量<>0 or 促销单价<>单价1 or 促销单价 is null",
                           "select * from 系统参数信息", "select * from 结算方式 order by 统计类别",
                           "select * from 帐单头库 where 记帐日期 = '2003-05-20' order by 序号"};
    for (const char *sql : reads) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return double(clock.nsecsElapsed()) / 1e6;
}

void StartToSalesWindow(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString station = fillStation(dir.path());
    qputenv("SHOP_PROGRAM_DIR", station.toUtf8());
    Cashier cashier;
    ui::Responder *previous = ui::setResponder(&cashier);
    till::TillStartOptions options;
    options.programFolder = station;
    options.forms = till::tilloraForms();
    options.screenSize = QSize(800, 600);
    options.lockFolder = dir.path();
    std::vector<double> starts, windows, floors;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto session = till::startTillora(options);
        if (!session) {
            state.SkipWithError(("start-up ended: " + cashier.failure).toStdString().c_str());
            break;
        }
        const double started = double(clock.nsecsElapsed()) / 1e6;
        {
            till::Zdgl window(session->menu.get());
            window.show();
            QApplication::processEvents();
            const double shown = double(clock.nsecsElapsed()) / 1e6;
            state.SetIterationTime(shown / 1000);
            starts.push_back(started);
            windows.push_back(shown - started);
            if (!window.session().message().isEmpty() && window.session().tone() == till::BillSession::Tone::Refused)
                state.SkipWithError(window.session().message().toStdString().c_str());
        }
        session.reset();
        floors.push_back(rawStartMs(station + QStringLiteral("/Mis")));
    }
    ui::setResponder(previous);
    if (starts.empty())
        return;
    const double window = percentile(windows, 0.5);
    state.counters["start_ms"] = percentile(starts, 0.5);
    state.counters["window_ms"] = window;
    state.counters["raw_reads_ms"] = percentile(floors, 0.5);
    state.counters["window/raw"] = window / percentile(floors, 0.5);
}

} // namespace

BENCHMARK(StartToSalesWindow)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ScanToPricedLine)->ArgName("memory")->Arg(0)->Arg(1)->Iterations(Scans)->UseManualTime()->Unit(benchmark::kMillisecond);
