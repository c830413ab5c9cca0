// Stock bills on a shop of 50 000 goods. Posting a stock-in bill of 1 000 lines of package goods
// (each kept under its single item), against raw SQLite doing the same work on a copy of the bill
// in the same run: mark header and lines, read each line's goods and stock goods, move the stock
// rows. And the stock-in form's goods look-up by barcode and by mnemonic, from the code box's Enter
// to the goods taken, against raw SQLite finding the same goods.
#include "bench/support/LaidOutShop.h"
#include "bench/support/PathAndFloor.h"
#include "bench/support/QuietResponder.h"
#include "management/records/Globals.h"
#include "management/stock/StockBillRecords.h"
#include "management/stock/Tzrkd.h"
#include "platform/db/Database.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// Each goods n is stored under code(n), so there are codes 000000 to 049999. Lines has two uses:
// it is the count of single items that get a stock row, and it is the number of lines on each
// bill.
constexpr int Goods = 50000;
constexpr int Lines = 1000;
constexpr int PackOf = 12;
const QString Date = QStringLiteral("2003-05-20");

// The code is padded to six digits, which matches GoodsCodeLength 6 set below: code(42) gives
// "000042". barcode(42) gives "69" followed by the eleven digits "00000000042", thirteen
// characters in all.
QString code(int n) { return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); }
QString barcode(int n) { return QStringLiteral("69%1").arg(n, 11, 10, QLatin1Char('0')); }
// Six capitals, one mnemonic per goods.
QString mnemonic(int n)
{
    QString m;
    // Each pass writes one base-26 digit of n, least significant first, and prepends it. For n =
    // 27: 27 % 26 = 1 gives 'B' and n becomes 1; then 1 % 26 = 1 gives "BB"; the remaining passes
    // give 'A's, so the result is "AAAABB". Since 26^6 is far above 50 000, no two goods share a
    // mnemonic.
    for (int i = 0; i < 6; ++i, n /= 26)
        m.prepend(QChar(u'A' + n % 26));
    return m;
}

// Goods 0 to 999 are single items, 1000 to 1999 boxes of 12 of them, the rest single items too.
struct Shop : LaidOutShop {
    Shop()
    {
        db::Database db = db::Database::open(mis);
        db::Transaction t(db);
        for (int g = 0; g < Goods; ++g) {
            // A box g is stored with 库存编码 code(g - Lines) and 折合数量 12. For example, box 1005 is
            // kept under single item 5. Every other goods is kept under itself with 1.
            const bool box = g >= Lines && g < 2 * Lines;
            db.execute(QStringLiteral("insert into 商品信息 (编码,条码,助记码,品名,品名2,规格,单位,品种类别,供应商,库存编码,折合数量,"
                                      "成本,单价1,库存统计) values (?,?,?,?,?,'500g','袋','01','0001',?,?,2.5,3.5,True)"),
                       {code(g), barcode(g), mnemonic(g), QStringLiteral("商品%1").arg(g), QStringLiteral("商品全名%1").arg(g),
                        code(box ? g - Lines : g), box ? double(PackOf) : 1.0});
        }
        // Only single items 0 to 999 get a stock row: warehouse '00', quantity 100. These are the
        // rows that posting a bill of boxes updates rather than inserts.
        for (int g = 0; g < Lines; ++g)
            db.execute(QStringLiteral("insert into 库存信息 (编码,仓库,库存量,品种类别) values (?,'00',100,'01')"), {code(g)});
        t.commit();
        // The globals are set only after the data is committed. The business date matches the date
        // every bill is written with.
        AppInfo.DataPath = folders.data;
        AppInfo.BusinessDate = Date;
        AppInfo.GoodsCodeLength = 6;
        CurrentOperator.Code = QStringLiteral("1001");
    }

    // An open stock-in bill of one line per box.
    void addBill(std::int64_t number)
    {
        // The header is written with 合计 0 and an empty 记帐, so the bill is unposted. Line l holds
        // box code(Lines + l), 2 at 30. Posting it adds 2 × 12 = 24 to single item l's row, taking
        // it from 100 to 124.
        db::Database db = db::Database::open(mis);
        db::Transaction t(db);
        db.execute(QStringLiteral("insert into 入库单表头 (记帐日期,记帐单号,记帐单位,制单,记帐,收发类别,仓库,合计) "
                                  "values (?,?,'0001','1001','','01','00',0)"),
                   {Date, db::Value(number)});
        for (int l = 0; l < Lines; ++l)
            db.execute(QStringLiteral("insert into 入库单明细 (记帐日期,记帐单号,记帐单位,编码,单价,数量,小计,记帐,收发类别,仓库) "
                                      "values (?,?,'0001',?,30,2,60,'','01','00')"),
                       {Date, db::Value(number), code(Lines + l)});
        t.commit();
    }
};

// This function-local static builds the 50 000 goods once, on first use, for all three benchmarks.
Shop &shop()
{
    static Shop s;
    return s;
}

sqlite3 *openRaw()
{
    sqlite3 *db = nullptr;
    // The file is opened read-write without the create flag, so it must already exist. The busy
    // timeout makes a locked database wait up to 5 s rather than fail at once.
    sqlite3_open_v2(shop().mis.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 5000);
    return db;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary QByteArray may be passed.
void bindText(sqlite3_stmt *st, int i, const QByteArray &text) { sqlite3_bind_text(st, i, text.constData(), int(text.size()), SQLITE_TRANSIENT); }

// The posting of one bill done directly on SQLite.
void rawPost(std::int64_t number)
{
    sqlite3 *db = openRaw();
    const QByteArray date = Date.toUtf8();
    // An immediate transaction takes the write lock before the first read, so the reads and the
    // writes see one state.
    sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "select 记帐, 仓库 from 入库单表头 where 记帐日期 = ? and 记帐单号 = ?", -1, &st, nullptr);
    bindText(st, 1, date);
    sqlite3_bind_int64(st, 2, number);
    sqlite3_step(st);
    // The header's warehouse is copied out before finalize, because the pointer that
    // sqlite3_column_text returns is no longer valid after the statement is finalized.
    const QByteArray warehouse(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
    sqlite3_finalize(st);
    // The same update marks the header and then the lines as posted by operator '1001'.
    for (const char *table : {"入库单表头", "入库单明细"}) {
        sqlite3_prepare_v2(db, QStringLiteral("update %1 set 记帐 = '1001' where 记帐日期 = ? and 记帐单号 = ?").arg(QString::fromUtf8(table)).toUtf8().constData(),
                           -1, &st, nullptr);
        bindText(st, 1, date);
        sqlite3_bind_int64(st, 2, number);
        sqlite3_step(st);
        sqlite3_finalize(st);
    }
    sqlite3_stmt *lines = nullptr;
    // Multiplying 数量 by 折合数量 turns a line into units of its stock goods: 2 boxes of 12 give 24.
    // The second join on 商品信息 reaches the stock goods, and only stock goods with 库存统计 = 1 are
    // moved.
    sqlite3_prepare_v2(db, "select l.数量 * g.折合数量, s.编码, s.品种类别 from 入库单明细 l join 商品信息 g on g.编码 = l.编码 "
                           "join 商品信息 s on s.编码 = g.库存编码 where l.记帐日期 = ? and l.记帐单号 = ? and s.库存统计 = 1",
                       -1, &lines, nullptr);
    bindText(lines, 1, date);
    sqlite3_bind_int64(lines, 2, number);
    sqlite3_stmt *update = nullptr, *insert = nullptr;
    sqlite3_prepare_v2(db, "update 库存信息 set 库存量 = 库存量 + ?, 品种类别 = ? where 编码 = ? and 仓库 = ?", -1, &update, nullptr);
    sqlite3_prepare_v2(db, "insert into 库存信息 (编码, 仓库, 库存量, 品种类别) values (?, ?, ?, ?)", -1, &insert, nullptr);
    // Each line is an upsert: the update runs first, and if it changed no row (sqlite3_changes
    // still reports that update after the reset), a new stock row is inserted. The column values
    // are read while lines is still on its row.
    while (sqlite3_step(lines) == SQLITE_ROW) {
        sqlite3_bind_double(update, 1, sqlite3_column_double(lines, 0));
        sqlite3_bind_value(update, 2, sqlite3_column_value(lines, 2));
        sqlite3_bind_value(update, 3, sqlite3_column_value(lines, 1));
        bindText(update, 4, warehouse);
        sqlite3_step(update);
        sqlite3_reset(update);
        if (sqlite3_changes(db) == 0) {
            sqlite3_bind_value(insert, 1, sqlite3_column_value(lines, 1));
            bindText(insert, 2, warehouse);
            sqlite3_bind_double(insert, 3, sqlite3_column_double(lines, 0));
            sqlite3_bind_value(insert, 4, sqlite3_column_value(lines, 2));
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
    }
    sqlite3_finalize(lines);
    sqlite3_finalize(update);
    sqlite3_finalize(insert);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void PostBillOfPackageGoods(benchmark::State &state)
{
    Shop &s = shop();
    // The counter is static, so bill numbers stay unique across runs. Each iteration takes two
    // numbers, giving the application and raw SQLite identical bills of their own to post.
    static std::int64_t next = 0;
    PathAndFloor timing;
    for (auto _ : state) {
        // Writing the two bills is paused, so only the posting is timed.
        state.PauseTiming();
        const std::int64_t mine = ++next, theirs = ++next;
        s.addBill(mine);
        s.addBill(theirs);
        state.ResumeTiming();
        // The first lambda posts through the application on a new connection; the second does the
        // same work on raw SQLite.
        timing.time(
            [&] {
                db::Database db = db::Database::open(s.mis);
                if (stock::PostStockBill(db, stock::BillKind::StockIn, {Date, mine}, QStringLiteral("1001"))
                    != stock::PostResult::Posted)
                    state.SkipWithError("not posted");
            },
            [&] { rawPost(theirs); });
    }
    timing.report(state, "post");
}

// What the look-up costs SQLite itself on an open connection: the goods row found through the
// column's index.
void rawFind(sqlite3 *db, const QString &sql)
{
    sqlite3_stmt *st = nullptr;
    // Every row is stepped. DoNotOptimize keeps the read of the code column from being dropped.
    sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
}

void pressEnter(QLineEdit *box)
{
    // sendEvent delivers the Return key at once, so the look-up has finished when pressEnter
    // returns.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(box, &press);
}

// The stock-in form open in add mode; each iteration types into the code box and presses Enter.
void lookUp(benchmark::State &state, QString (*typed)(int), const QString &floorSql)
{
    shop();
    QuietResponder boxes;
    // Messages the form would show go to the quiet responder; anything it records fails the run.
    // The previous responder is put back at the end.
    ui::Responder *previous = ui::setResponder(&boxes);
    Tzrkd form;
    form.show();
    form.findChild<QAction *>(QStringLiteral("Create"))->trigger();
    // The code box is where the barcode or mnemonic is typed.
    auto *box = form.findChild<QLineEdit *>(QStringLiteral("txtBm"));
    sqlite3 *raw = openRaw();
    PathAndFloor timing;
    int n = 0;
    for (auto _ : state) {
        // g ranges over 2000 to 49999, the single items that have neither a box nor a stock row.
        // With step 7919 modulo 48 000, n = 0, 1, 2 give 2000, 9919 and 17838.
        const int g = 2 * Lines + (n++ * 7919) % (Goods - 2 * Lines);
        timing.time(
            [&] {
                box->setText(typed(g));
                pressEnter(box);
            },
            [&] { rawFind(raw, floorSql.arg(typed(g))); });
        // Whatever was typed, a goods counts as taken only when the box then shows its six-digit
        // code.
        if (box->text() != code(g) || !boxes.failure.isEmpty()) {
            state.SkipWithError("goods not taken");
            // break leaves the loop but still runs the cleanup below.
            break;
        }
    }
    sqlite3_close(raw);
    ui::setResponder(previous);
    timing.report(state, "lookup");
}

void LookUpByBarcode(benchmark::State &state)
{
    // The barcode look-up matches exactly on 条码.
    lookUp(state, barcode, QStringLiteral("select 编码,品名2,规格,单位,成本 from 商品信息 where 条码 = '%1'"));
}

void LookUpByMnemonic(benchmark::State &state)
{
    // The mnemonic look-up is a LIKE prefix match. The whole six letters are typed and each
    // mnemonic is unique, so one goods matches.
    lookUp(state, mnemonic, QStringLiteral("select 编码,品名2,规格,单位,成本 from 商品信息 where 助记码 like '%1%'"));
}

} // namespace

// Each iteration posts two 1 000-line bills, so ten iterations add 20 bills to the database.
BENCHMARK(PostBillOfPackageGoods)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(LookUpByBarcode)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(LookUpByMnemonic)->Unit(benchmark::kMillisecond)->Iterations(50);
