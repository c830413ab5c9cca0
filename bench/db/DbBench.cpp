// The database layer against raw SQLite on the same file and the same rows, in one run. Each
// side-by-side benchmark times the layer and its floor (the sqlite3 C API with one prepared
// statement, on a connection opened as the layer opens its own: without SQLite's lock around every
// call) in turns and prints the best time of each and their ratio. The goals: inserts at most 1.3x
// raw, reads and finds at most 1.5x raw, and the shop table's own rules (width checks; the
// rounding is the writer's) at most 1.3x the same rows in a plain table.
#include "platform/db/Database.h"
#include "platform/db/Functions_p.h"
#include "platform/db/Recordset.h"
#include "platform/db/Schema.h"

#include <QTemporaryDir>
#include <QVariant>

#include <sqlite3.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The goods table as the shop keeps it: texts with their widths, a price, a flag and a quantity.
db::TableDef goodsTable(const QString &name)
{
    using db::ColumnType;
    db::TableDef t;
    t.name = name;
    // Each column is given as name, kind, width, a flag and an empty last field. The text widths
    // 13, 30 and 4 are what the width checks test on a write. The currency, yes/no and double
    // columns take width 0.
    t.columns = {{QStringLiteral("编码"), ColumnType::Text, 13, true, {}},
                 {QStringLiteral("条码"), ColumnType::Text, 13, false, {}},
                 {QStringLiteral("品名"), ColumnType::Text, 30, false, {}},
                 {QStringLiteral("单位"), ColumnType::Text, 4, false, {}},
                 {QStringLiteral("单价1"), ColumnType::Currency, 0, false, {}},
                 {QStringLiteral("库存统计"), ColumnType::YesNo, 0, false, {}},
                 {QStringLiteral("折合数量"), ColumnType::Double, 0, false, {}}};
    // The second index, on 条码, is the one FindByIndexedColumn's lookups use. Dropping it would
    // change what that benchmark measures on both sides.
    t.indexes = {{QStringLiteral("PrimaryKey"), {QStringLiteral("编码")}, true, true},
                 {QStringLiteral("条码"), {QStringLiteral("条码")}, false, false}};
    return t;
}

// The same columns without the layer's width checks.
const char *const PlainTable = "CREATE TABLE 平面商品 (编码 TEXT(13) COLLATE NOCASE NOT NULL PRIMARY KEY, 条码 TEXT(13) COLLATE NOCASE, "
                               "品名 TEXT(30) COLLATE NOCASE, 单位 TEXT(4) COLLATE NOCASE, 单价1 CURRENCY, 库存统计 YESNO DEFAULT 0, "
                               "折合数量 DOUBLE); CREATE INDEX 平面商品_条码 ON 平面商品 (条码)";

// Both sides' insert statements use this shared list, so the layer's SQL and the raw statement
// write the same seven columns in the order of Goods' fields and paramsOf.
const char *const InsertColumns = "(编码, 条码, 品名, 单位, 单价1, 库存统计, 折合数量)";

// One goods row held in memory. All rows are built before any timing, so neither side pays for
// making its values.
struct Goods {
    QString code, barcode, name, unit;
    db::Currency price;
    bool counted;
    double quantity;
};

// Codes are n zero-padded to 8 digits, and barcodes are "69" plus n in 11 digits, so both are
// unique per n. For n = 7 that gives "00000007" and "6900000000007", the name "花生油7" (7 % 7 == 0),
// the unit "瓶" (odd), a price of 15875 ten-thousandths, counted true (7 % 3 != 0) and a quantity
// of 8.
std::vector<Goods> makeGoods(int count, int offset = 0)
{
    std::vector<Goods> goods;
    goods.reserve(size_t(count));
    for (int n = offset; n < offset + count; ++n)
        goods.push_back({QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')), QStringLiteral("69%1").arg(n, 11, 10, QLatin1Char('0')),
                         n % 7 == 0 ? QStringLiteral("花生油%1").arg(n) : QStringLiteral("商品 goods %1").arg(n),
                         n % 2 ? QStringLiteral("瓶") : QStringLiteral("kg"), db::Currency::fromTenThousandths(15000 + (n % 1000) * 125),
                         n % 3 != 0, double(1 + n % 12)});
    return goods;
}

// The values are in InsertColumns' order, which the positional marks of InsertThroughExecute rely
// on.
db::Params paramsOf(const Goods &g)
{
    return {db::Value(g.code), db::Value(g.barcode), db::Value(g.name), db::Value(g.unit), db::Value(g.price), db::Value(g.counted),
            db::Value(g.quantity)};
}

// A raw connection to the same file, with the layer's SQL functions (the schema's checks call them).
// A connection of the layer belongs to one thread, so SQLite's own lock is left out here as there.
class Raw {
public:
    explicit Raw(const QString &path)
    {
        // The file is opened read-write without the create flag, so it must already exist; Shop
        // and the bill-lines benchmark create it through the layer first. The five-second busy
        // timeout waits out locks held by the layer's own connection to the same file.
        sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_busy_timeout(db_, 5000);
        db::registerFunctions(db_);
    }
    // With sqlite3_close_v2, statements still unfinalized keep the connection alive until they are
    // finalized.
    ~Raw() { sqlite3_close_v2(db_); }
    Raw(const Raw &) = delete;
    Raw &operator=(const Raw &) = delete;

    // sqlite3_exec runs every semicolon-separated statement in the text, which is how PlainTable
    // and the two-table DELETE are run in one call.
    void exec(const char *sql) { check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr)); }
    sqlite3_stmt *prepare(const QByteArray &sql)
    {
        sqlite3_stmt *s = nullptr;
        // The persistent hint fits the statements that readEveryRow and FindByIndexedColumn keep
        // across all iterations. The caller owns the returned statement and must finalize it.
        check(sqlite3_prepare_v3(db_, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr));
        return s;
    }
    void check(int rc)
    {
        // OK, DONE and ROW all pass, so one helper serves exec, prepare and step. Any other code
        // throws with the connection's last message, ending the benchmark.
        if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }

    // Inserts the goods with one prepared statement in one transaction.
    void insert(const char *table, const std::vector<Goods> &goods)
    {
        // BEGIN IMMEDIATE takes the write lock at the start, and every row is committed together,
        // as the layer's side also does in one transaction.
        exec("BEGIN IMMEDIATE");
        // The statement is prepared on every call and finalized at the end, so its preparing is
        // inside the timed work.
        sqlite3_stmt *s = prepare(QByteArray("INSERT INTO ") + table + " " + InsertColumns + " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        for (const Goods &g : goods) {
            bindText(s, 1, g.code);
            bindText(s, 2, g.barcode);
            bindText(s, 3, g.name);
            bindText(s, 4, g.unit);
            const std::int64_t t = g.price.tenThousandths();
            // A price that is a whole multiple of Scale is bound as an integer of whole units; any
            // other price is bound as a double.
            if (t % db::Currency::Scale == 0)
                sqlite3_bind_int64(s, 5, t / db::Currency::Scale);
            else
                sqlite3_bind_double(s, 5, double(t) / double(db::Currency::Scale));
            // The yes/no value is stored as 0 or 1, and readRow turns column 5's integer back into
            // a bool.
            sqlite3_bind_int(s, 6, g.counted ? 1 : 0);
            sqlite3_bind_double(s, 7, g.quantity);
            // A duplicate code breaks the unique primary key and throws here. That is why
            // sideBySide's reset must empty the table before the rows go in again.
            check(sqlite3_step(s));
            // Reset rewinds the statement for the next row. All seven parameters are bound again
            // on each row, so no earlier binding is left over.
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        exec("COMMIT");
    }

    // Reads one result row into Qt values by the columns' declared kinds.
    static void readRow(sqlite3_stmt *s, std::vector<QVariant> &row)
    {
        // Clearing instead of making a new vector lets the one vector be reused across rows
        // without reallocating.
        row.clear();
        const int n = sqlite3_column_count(s);
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(s, i)) {
            case SQLITE_NULL:
                row.emplace_back();
                break;
            case SQLITE_INTEGER:
                // The positions assume the goods table's column order under "select *". Index 5 is
                // the yes/no column, read as a bool. Index 4 is the price, and whole prices stored
                // as integers are read as double so every price comes back as a double. Texts and
                // blobs both fall to the default branch.
                if (i == 5)
                    row.emplace_back(sqlite3_column_int64(s, i) != 0);
                else if (i == 4)
                    row.emplace_back(double(sqlite3_column_int64(s, i)));
                else
                    row.emplace_back(qlonglong(sqlite3_column_int64(s, i)));
                break;
            case SQLITE_FLOAT:
                row.emplace_back(sqlite3_column_double(s, i));
                break;
            default:
                // sqlite3_column_bytes is called after sqlite3_column_text, so it gives the length
                // of the UTF-8 text just returned.
                row.emplace_back(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i)));
                break;
            }
        }
    }

private:
    static void bindText(sqlite3_stmt *s, int i, const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed
        // when this function returns.
        sqlite3_bind_text(s, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    sqlite3 *db_ = nullptr;
};

double seconds(const std::function<void()> &work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The best of the runs: on a shared machine the others' load only ever adds time.
double best(const std::vector<double> &v)
{
    // An empty list gives 0.
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

// Runs the layer and its floor in turns (the order alternating), with `reset` untimed after each;
// the benchmark's own time is the layer's, the counters give the best of each side and their ratio.
void sideBySide(benchmark::State &state, const std::function<void()> &layer, const std::function<void()> &raw,
                const std::function<void()> &reset = {})
{
    std::vector<double> layerTimes, rawTimes;
    for (auto _ : state) {
        double l = 0, r = 0;
        // Even-numbered iterations run raw first and odd ones the layer first, so neither side
        // always runs in the state the other leaves behind. Iteration 0 is raw, reset, layer,
        // reset; iteration 1 is layer, reset, raw, reset.
        if (layerTimes.size() % 2 == 0) {
            r = seconds(raw);
            if (reset)
                reset();
            l = seconds(layer);
        } else {
            l = seconds(layer);
            if (reset)
                reset();
            r = seconds(raw);
        }
        // This reset after both sides gives the next iteration the same starting state; for the
        // inserts, an empty table.
        if (reset)
            reset();
        layerTimes.push_back(l);
        rawTimes.push_back(r);
        // Only the layer's time feeds the framework's manual time, which is why every benchmark
        // using sideBySide registers with UseManualTime.
        state.SetIterationTime(l);
    }
    state.counters["raw_ms"] = best(rawTimes) * 1e3;
    state.counters["layer_ms"] = best(layerTimes) * 1e3;
    // The two bests are taken separately, so the ratio can pair times from different iterations.
    state.counters["ratio"] = best(layerTimes) / best(rawTimes);
}

// A folder with a shop file holding the goods table (empty, or with `rows` goods) and the plain one.
struct Shop {
    explicit Shop(int rows)
    {
        // The layer creates the file and the goods table first, because Raw cannot create a file.
        // Raw then adds the plain table and, when rows > 0, fills the goods through its own
        // insert.
        db = db::Database::create(dir.path() + QStringLiteral("/Mis"));
        db::createTable(db, goodsTable(QStringLiteral("商品信息")));
        raw = std::make_unique<Raw>(db.path());
        raw->exec(PlainTable);
        if (rows > 0)
            raw->insert("商品信息", makeGoods(rows));
    }
    // The folder is declared first, so it is destroyed last, after both connections to its file
    // are closed.
    QTemporaryDir dir;
    db::Database db;
    std::unique_ptr<Raw> raw;
};

constexpr int InsertRows = 10000;
constexpr int ReadRows = 100000;
constexpr int FindRows = 50000;

void InsertThroughExecute(benchmark::State &state)
{
    Shop shop(0);
    const std::vector<Goods> goods = makeGoods(InsertRows);
    // The positional marks take paramsOf's values in InsertColumns' order.
    const QString sql = QStringLiteral("insert into 商品信息 %1 values (?, ?, ?, ?, ?, ?, ?)").arg(QString::fromUtf8(InsertColumns));
    sideBySide(
        state,
        [&] {
            db::Transaction t = shop.db.transaction();
            for (const Goods &g : goods)
                shop.db.execute(sql, paramsOf(g));
            t.commit();
        },
        [&] { shop.raw->insert("商品信息", goods); }, [&] { shop.raw->exec("DELETE FROM 商品信息"); });
}
BENCHMARK(InsertThroughExecute)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void InsertThroughRecordset(benchmark::State &state)
{
    Shop shop(0);
    const std::vector<Goods> goods = makeGoods(InsertRows);
    sideBySide(
        state,
        [&] {
            db::Transaction t = shop.db.transaction();
            // The recordset is opened by table name inside the timed transaction, and each row is
            // added with addNew, seven setValue calls by column name, and update.
            db::Recordset rs = shop.db.openRecordset(QStringLiteral("商品信息"));
            for (const Goods &g : goods) {
                rs.addNew();
                rs.setValue(QStringLiteral("编码"), db::Value(g.code));
                rs.setValue(QStringLiteral("条码"), db::Value(g.barcode));
                rs.setValue(QStringLiteral("品名"), db::Value(g.name));
                rs.setValue(QStringLiteral("单位"), db::Value(g.unit));
                rs.setValue(QStringLiteral("单价1"), db::Value(g.price));
                rs.setValue(QStringLiteral("库存统计"), db::Value(g.counted));
                rs.setValue(QStringLiteral("折合数量"), db::Value(g.quantity));
                rs.update();
            }
            t.commit();
        },
        [&] { shop.raw->insert("商品信息", goods); }, [&] { shop.raw->exec("DELETE FROM 商品信息"); });
}
BENCHMARK(InsertThroughRecordset)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The till's bill lines as the station keeps them: 26 columns, a form setting 19 of them in an order
// of its own (not the columns'), 10 000 rows through AddNew against the same rows in raw SQLite.
db::TableDef billLines()
{
    using db::ColumnType;
    // Every column built by these helpers gets false for its flag and an empty last field.
    const auto text = [](const char *name, int width) { return db::ColumnDef{QString::fromUtf8(name), ColumnType::Text, width, false, {}}; };
    const auto money = [](const char *name) { return db::ColumnDef{QString::fromUtf8(name), ColumnType::Currency, 0, false, {}}; };
    const auto flag = [](const char *name) { return db::ColumnDef{QString::fromUtf8(name), ColumnType::YesNo, 0, false, {}}; };
    db::TableDef t;
    t.name = QStringLiteral("帐单库");
    // The table has 26 columns, of which the form sets 19. The rest are left to whatever the table
    // gives an unset column.
    t.columns = {text("记帐日期", 10), text("记帐时间", 8), text("序号", 4), text("编码", 13), money("成本"), money("单价"),
                 money("单价2"), money("单价3"), money("单价4"), money("优惠价"), money("数量"), money("小计"), money("优惠小计"),
                 money("成本小计"), text("销售类别", 2), text("销售类别2", 2), text("操作员", 6), flag("库存统计"), flag("积分统计"),
                 flag("称重商品"), {QStringLiteral("送货服务费率"), ColumnType::Double, 0, false, {}},
                 {QStringLiteral("限购数量"), ColumnType::Double, 0, false, {}}, text("仓库编码", 4), flag("结帐"), flag("帐单预结"),
                 flag("结转")};
    t.indexes = {{QStringLiteral("记帐日期"), {QStringLiteral("记帐日期"), QStringLiteral("序号")}, false, false}};
    return t;
}

void InsertBillLinesThroughRecordset(benchmark::State &state)
{
    constexpr int Rows = 10000;
    // Set in this order, as the bill entry does: the keys, the goods, the amounts, the kind.
    const char *const set[] = {"记帐日期", "序号", "记帐时间", "编码", "操作员", "仓库编码", "成本", "单价", "单价2", "单价3",
                               "单价4", "优惠价", "数量", "小计", "优惠小计", "成本小计", "销售类别", "库存统计", "积分统计"};
    // The column list and the numbered marks are built in the set order. After two names they are
    // "记帐日期,序号" and "?1,?2".
    QStringList names;
    QString columns, marks;
    for (const char *name : set) {
        marks += QStringLiteral("%1?%2").arg(names.isEmpty() ? QString() : QStringLiteral(",")).arg(names.size() + 1);
        columns += (names.isEmpty() ? QString() : QStringLiteral(",")) + QString::fromUtf8(name);
        names << QString::fromUtf8(name);
    }
    std::vector<db::Params> rows(Rows);
    for (int n = 0; n < Rows; ++n) {
        db::Params &v = rows[size_t(n)];
        // Each row holds six texts, then ten amounts and three last values, nineteen in all,
        // matching set's nineteen names. For n = 45 the 序号 is "0002" (45 / 20), the 编码 is "000045"
        // and the amounts run from 20625 to 20634 ten-thousandths; every 20 rows share a 序号.
        v = {db::Value(QStringLiteral("2003-05-20")), db::Value(QStringLiteral("%1").arg(n / 20, 4, 10, QLatin1Char('0'))),
             db::Value(QStringLiteral("12:00")), db::Value(QStringLiteral("%1").arg(n % 5000, 6, 10, QLatin1Char('0'))),
             db::Value(QStringLiteral("1001")), db::Value(QStringLiteral("01"))};
        for (int i = 0; i < 10; ++i)
            v.emplace_back(db::Currency::fromTenThousandths(15000 + (n % 1000) * 125 + i));
        v.insert(v.end(), {db::Value(QStringLiteral("零")), db::Value(true), db::Value(n % 2 == 0)});
    }
    QTemporaryDir dir;
    // The layer creates the file and table before Raw opens it, for the same reason as in Shop.
    db::Database station = db::Database::create(dir.path() + QStringLiteral("/Mis"));
    db::createTable(station, billLines());
    Raw raw(station.path());
    sideBySide(
        state,
        [&] {
            db::Transaction t = station.transaction();
            db::Recordset rs = station.openRecordset(QStringLiteral("帐单库"));
            for (const db::Params &row : rows) {
                rs.addNew();
                for (size_t i = 0; i < row.size(); ++i)
                    rs.setValue(names[qsizetype(i)], row[i]);
                rs.update();
            }
            t.commit();
        },
        [&] {
            raw.exec("BEGIN IMMEDIATE");
            sqlite3_stmt *s = raw.prepare(QStringLiteral("INSERT INTO 帐单库 (%1) VALUES (%2)").arg(columns, marks).toUtf8());
            for (const db::Params &row : rows) {
                for (size_t i = 0; i < row.size(); ++i) {
                    const db::Value &v = row[i];
                    const int at = int(i) + 1;
                    // Values are bound by their kind: texts as text, bools as 0 or 1, and every
                    // other value as a currency amount with the same integer-or-double rule as
                    // Raw::insert.
                    if (v.type() == db::Value::Type::Text) {
                        const QByteArray utf8 = v.toString().toUtf8();
                        sqlite3_bind_text(s, at, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
                    } else if (v.type() == db::Value::Type::Bool) {
                        sqlite3_bind_int(s, at, v.toBool() ? 1 : 0);
                    } else {
                        const std::int64_t t = v.toCurrency().tenThousandths();
                        if (t % db::Currency::Scale == 0)
                            sqlite3_bind_int64(s, at, t / db::Currency::Scale);
                        else
                            sqlite3_bind_double(s, at, double(t) / double(db::Currency::Scale));
                    }
                }
                raw.check(sqlite3_step(s));
                sqlite3_reset(s);
            }
            sqlite3_finalize(s);
            raw.exec("COMMIT");
        },
        [&] { raw.exec("DELETE FROM 帐单库"); });
    // sideBySide resets after every iteration, so an empty table confirms the last reset ran.
    if (station.scalar(QStringLiteral("select count(*) from 帐单库")).toInt() != 0)
        state.SkipWithError("the rows were not cleared between the runs");
}
BENCHMARK(InsertBillLinesThroughRecordset)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Both raw: the shop table with its width checks against the plain table.
void SchemaChecksAndTriggers(benchmark::State &state)
{
    Shop shop(0);
    const std::vector<Goods> goods = makeGoods(InsertRows);
    // Both sides are raw on one connection, so the ratio isolates the goods table's checks. The
    // "layer" slot is the checked table and the "raw" slot the plain one, and the reset empties
    // both.
    sideBySide(
        state, [&] { shop.raw->insert("商品信息", goods); }, [&] { shop.raw->insert("平面商品", goods); },
        [&] { shop.raw->exec("DELETE FROM 商品信息; DELETE FROM 平面商品"); });
}
BENCHMARK(SchemaChecksAndTriggers)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Reads every row and field into Qt values, through the layer and raw. Arguments: 0 a table as it
// was filled, 1 a table with every tenth row deleted (its rowids have gaps); the recordset's type.
void readEveryRow(benchmark::State &state, db::RecordsetType type)
{
    Shop shop(ReadRows);
    if (state.range(0) == 1)
        shop.raw->exec("DELETE FROM 商品信息 WHERE rowid % 10 = 0");
    const QString sql = QStringLiteral("select * from 商品信息");
    // The raw statement is prepared once, outside the timed work, and reset after each pass so the
    // next pass reads from the start.
    sqlite3_stmt *s = shop.raw->prepare(sql.toUtf8());
    std::vector<QVariant> row;
    std::int64_t sink = 0;
    // Each side adds its field counts to sink, and DoNotOptimize on sink keeps the reads from
    // being dropped.
    sideBySide(
        state,
        [&] {
            // Opening the recordset is inside the timed work, so its cost is part of the layer's
            // time.
            db::Recordset rs = shop.db.openRecordset(sql, {}, type);
            const int fields = rs.fieldCount();
            for (; !rs.eof(); rs.moveNext()) {
                row.clear();
                for (int i = 0; i < fields; ++i)
                    row.push_back(rs.value(i).toVariant());
                sink += row.size();
            }
        },
        [&] {
            while (sqlite3_step(s) == SQLITE_ROW) {
                Raw::readRow(s, row);
                sink += row.size();
            }
            sqlite3_reset(s);
        });
    sqlite3_finalize(s);
    benchmark::DoNotOptimize(sink);
}

void ReadThroughDynaset(benchmark::State &state)
{
    readEveryRow(state, db::RecordsetType::Dynaset);
}
// The dynaset is timed on both the filled table and the one with gaps; the snapshot only on the
// filled one.
BENCHMARK(ReadThroughDynaset)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

void ReadThroughSnapshot(benchmark::State &state)
{
    readEveryRow(state, db::RecordsetType::Snapshot);
}
BENCHMARK(ReadThroughSnapshot)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

void FindByIndexedColumn(benchmark::State &state)
{
    constexpr int Finds = 2000;
    Shop shop(FindRows);
    // Both the recordset and the raw statement are opened once, before any timing.
    db::Recordset rs = shop.db.openRecordset(QStringLiteral("select * from 商品信息"));
    sqlite3_stmt *s = shop.raw->prepare(QByteArray("SELECT * FROM 商品信息 WHERE 条码 = ?1"));
    std::vector<QString> codes;
    for (int i = 0, n = 0; i < Finds; ++i)
        codes.push_back(QStringLiteral("69%1").arg(n = (n + 7919) % FindRows, 11, 10, QLatin1Char('0')));
    std::vector<QVariant> row;
    std::int64_t sink = 0;
    sideBySide(
        state,
        [&] {
            const int fields = rs.fieldCount();
            for (const QString &code : codes) {
                // Every code exists in the table, so the throw only fires if the codes and the
                // filled rows stop matching.
                if (!rs.findFirst(QStringLiteral("条码 = ?"), {db::Value(code)}))
                    throw std::runtime_error("not found");
                row.clear();
                for (int i = 0; i < fields; ++i)
                    row.push_back(rs.value(i).toVariant());
                sink += row.size();
            }
        },
        [&] {
            for (const QString &code : codes) {
                const QByteArray utf8 = code.toUtf8();
                sqlite3_bind_text(s, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
                if (sqlite3_step(s) != SQLITE_ROW)
                    throw std::runtime_error("not found");
                Raw::readRow(s, row);
                sink += row.size();
                // Only the first matching row is stepped, so the statement is reset before the
                // next code is bound.
                sqlite3_reset(s);
            }
        });
    sqlite3_finalize(s);
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(FindByIndexedColumn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Eight writers on one file, 500 transactions each (a bill header and three lines): the longest
// any of them waited for the write lock, and how many were refused (3218).
void EightWritersOnOneFile(benchmark::State &state)
{
    constexpr int Writers = 8;
    constexpr int Transactions = 500;
    for (auto _ : state) {
        // Creating the file and its table falls inside the pause, so only the writers' work is
        // timed.
        state.PauseTiming();
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Mis");
        {
            db::Database d = db::Database::create(path);
            d.execute(QStringLiteral("create table 帐单库 (站点 text(2), 流水号 long, 行 long, 编码 text(13), 小计 currency)"));
        }
        // All eight writer threads share these two counters, so they are atomics.
        std::atomic<std::int64_t> worstNs{0};
        std::atomic<int> refused{0};
        state.ResumeTiming();
        {
            // The jthreads join when this block ends, so the counters below are read only after
            // every writer has finished.
            std::vector<std::jthread> writers;
            for (int w = 0; w < Writers; ++w)
                writers.emplace_back([&, w] {
                    // Each thread opens a connection of its own, since a connection of the layer
                    // belongs to one thread.
                    db::Database d = db::Database::open(path);
                    for (int n = 0; n < Transactions; ++n) {
                        const auto asked = Clock::now();
                        try {
                            db::Transaction t = d.transaction();
                            const std::int64_t waited = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - asked).count();
                            std::int64_t seen = worstNs.load();
                            // The worst wait is raised only when this wait is larger. A failed
                            // exchange reloads seen with the stored value and the loop checks
                            // again: with seen at 2 ms and a 3 ms wait, if another thread stores 4
                            // ms first, the retry sees 4 ms and stops.
                            while (waited > seen && !worstNs.compare_exchange_weak(seen, waited)) {
                            }
                            for (int line = 0; line < 4; ++line)
                                d.execute(QStringLiteral("insert into 帐单库 values (?, ?, ?, '6900000000001', 2.5)"),
                                          {db::Value(QString::number(w)), db::Value(n), db::Value(line)});
                            t.commit();
                        } catch (const db::Error &e) {
                            // Only a RecordLocked error counts as refused. Any other error is
                            // rethrown, and an exception leaving a thread's function ends the
                            // program through std::terminate.
                            if (e.number() != db::jet::RecordLocked)
                                throw;
                            ++refused;
                        }
                    }
                });
        }
        // These counters are overwritten on each iteration, so the last iteration's values are the
        // ones reported.
        state.counters["worst_wait_ms"] = double(worstNs.load()) / 1e6;
        state.counters["refused"] = refused.load();
    }
    // The items count every transaction tried, the refused ones included: iterations × 8 × 500.
    state.SetItemsProcessed(state.iterations() * Writers * Transactions);
}
// Real time is used because the work runs on the writer threads, which the main thread's CPU time
// would not count.
BENCHMARK(EightWritersOnOneFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Opening a dynaset on 20 000 goods: the rows' keys are taken at once.
void OpenDynaset(benchmark::State &state)
{
    Shop shop(20000);
    for (auto _ : state) {
        db::Recordset rs = shop.db.openRecordset(QStringLiteral("select * from 商品信息 order by 编码"));
        // DoNotOptimize on the record count keeps the opened recordset's work from being dropped.
        benchmark::DoNotOptimize(rs.recordCount());
    }
}
// No iteration count is given, so the framework chooses how many times to open the recordset.
BENCHMARK(OpenDynaset)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
