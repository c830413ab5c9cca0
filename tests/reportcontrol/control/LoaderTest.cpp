// The table loader as a host drives it: a listing template bound to a SELECT on the back office's
// work file, DatabaseActive set in user and design mode, the rows and merges a load leaves, the
// event that ends it, a load stopped and started again, failures told to the user, and a load
// that runs while the window paints and the host polls.
#include "ControlFixture.h"

#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/model/TableCell.h"
#include "reportcontrol/grid/window/GridFormulas.h"

#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SeededShop.h"
#include "tests/support/TempShop.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {

using namespace com;
using control_test::Control;

struct Site final : ClientSite, std::enable_shared_from_this<Site> {
    explicit Site(bool userMode) : userMode(userMode) {}
    std::shared_ptr<void> queryInterface(const Iid &) override { return nullptr; }
    bool ambientUserMode() const override { return userMode; }
    bool userMode;
};

// A control run by a host (user mode) or a design environment.
struct HostedControl : Control {
    explicit HostedControl(bool userMode = true) { object->setClientSite(std::make_shared<Site>(userMode)); }
    vorlyn::CTableCtrl &grid() const { return ctrl().grid(); }
};

QString jetConnection(const QString &path)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Persist Security Info=False")
        .arg(QString(path).replace(QLatin1Char('/'), QLatin1Char('\\')));
}

// One line of the sales work table a report form fills.
struct Sale {
    const char *code;
    int quantity;
    const char *category;
};

// The back office's scratch file Query with the work table 销售明细 and a saved query over it.
class WorkFile {
public:
    WorkFile() : path_(shop_.programPath(QStringLiteral("Query")))
    {
        db::Database db = db::Database::create(path_);
        db.execute(QStringLiteral("create table 销售明细 (序号 long, 编码 text(13), 品名 text(30), 数量 long, 类别 text(10))"));
        db.execute(QStringLiteral("create table 空表 (编码 text(13))"));
    }

    void add(const std::vector<Sale> &sales) const
    {
        db::Database db = db::Database::open(path_);
        db::Transaction tx(db);
        int n = count();
        for (const Sale &s : sales)
            db.execute(QStringLiteral("insert into 销售明细 (序号, 编码, 品名, 数量, 类别) values (?, ?, ?, ?, ?)"),
                       {++n, QString::fromUtf8(s.code), QStringLiteral("商品") + QString::fromUtf8(s.code), s.quantity,
                        QString::fromUtf8(s.category)});
        tx.commit();
    }

    void addMany(int n, const char *prefix) const
    {
        std::vector<std::string> codes;
        for (int i = 0; i < n; ++i)
            codes.push_back(prefix + std::to_string(10000 + i));
        std::vector<Sale> sales;
        for (const std::string &code : codes)
            sales.push_back({code.c_str(), 1, "批量"});
        add(sales);
    }

    int count() const
    {
        return db::Database::open(path_).scalar(QStringLiteral("select count(*) from 销售明细")).toInt();
    }

    QString connection() const { return jetConnection(path_); }
    QString path() const { return path_; }

private:
    testing_support::TempShop shop_;
    QString path_;
};

const QString kSelect = QStringLiteral("select 编码, 品名, 数量, 类别 from 销售明细 order by 序号");

// A listing as the designer makes one: a heading row, `recordRows` record rows in A..D with the
// fields 编码, 品名, 数量 and 类别 linked to the query's columns of the same names, and a totals row
// that sums the quantities of the record rows.
void makeListing(Control &c, int recordRows)
{
    const int totals = recordRows + 2;
    c.call(QStringLiteral("CreateTable"), {Variant(qint16(totals + 1)), Variant(qint16(5))});
    c.call(QStringLiteral("SetVoRecordRange"), {Variant("A2"), Variant(QStringLiteral("D%1").arg(recordRows + 1))});
    const char *fields[] = {"编码", "品名", "数量", "类别"};
    for (int col = 1; col <= 4; ++col) {
        const QString name = QString::fromUtf8(fields[col - 1]);
        c.ctrl().grid().formulas().SetCellText(1, col, name);
        c.call(QStringLiteral("AddFieldName"), {Variant(qint16(col)), Variant(name), Variant("")});
        c.call(QStringLiteral("ADOFieldLinkToVoField"), {Variant(name), Variant(name)});
    }
    c.ctrl().grid().formulas().SetCellText(totals, 1, QStringLiteral("合计"));
    c.call(QStringLiteral("SetCellFormula"),
           {Variant(qint16(totals)), Variant(qint16(3)), Variant(QStringLiteral("SUM(C2:C%1)").arg(recordRows + 1))});
}

void bind(Control &c, const QString &connection, const QString &source)
{
    c.put(QStringLiteral("ConnectionString"), Variant(connection));
    c.put(QStringLiteral("DatabaseTableName"), Variant(source));
}

// Lets the window's thread run until the load has ended and what it posted has been handled.
void waitForLoad(const HostedControl &c)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c.grid().IsLoadRunning(); }, 60000));
    QCoreApplication::processEvents();
}

QString tableText(const Control &c, int row, int col)
{
    return c.ctrl().grid().formulas().CellTextAt(row, col);
}

QStringList completions(const Control &c)
{
    return c.events.entries.filter(QStringLiteral("OnAfterVOComplete"));
}

// The merged areas of a column, as "first-last" rows.
QStringList mergedRuns(const vorlyn::CTableCtrl &grid, int col)
{
    QStringList runs;
    auto lock = grid.Lock();
    for (int row = 1; row < grid.RowCount(); ++row) {
        const vorlyn::TableCell *cell = grid.CellRecordAt(row, col);
        if (!cell->m_bCovered && cell->m_nSpanRows > 0)
            runs << QStringLiteral("%1-%2").arg(row).arg(row + cell->m_nSpanRows);
    }
    return runs;
}

TEST(TableLoader, FillsTheRecordRangeOneRecordARow)
{
    struct Case {
        const char *what;
        int templateRows;
        std::vector<Sale> sales;
        bool autoMerge;
        QStringList codes;    // column A of the record rows after the load
        const char *event;    // OnAfterVOComplete's first row, last row and count
        QStringList merged;   // merged runs of column D
        const char *total;    // the sum below the record rows
    } cases[] = {
        {"one record row, three records", 1, {{"A1", 1, "甲"}, {"A2", 2, "甲"}, {"A3", 3, "乙"}}, false,
         {"A1", "A2", "A3"}, "2,4,3", {}, "6"},
        {"no record", 1, {}, false, {""}, "2,2,1", {}, "0"},
        {"five record rows, two records", 5, {{"A1", 4, "甲"}, {"A2", 5, "甲"}}, false, {"A1", "A2"}, "2,3,2", {}, "9"},
        {"auto-merge A A B B C", 1,
         {{"A1", 1, "A"}, {"A2", 1, "A"}, {"A3", 1, "B"}, {"A4", 1, "B"}, {"A5", 1, "C"}}, true,
         {"A1", "A2", "A3", "A4", "A5"}, "2,6,5", {"2-3", "4-5"}, "5"},
        // The run still open when the records end is merged too.
        {"auto-merge A A B B", 1, {{"A1", 1, "A"}, {"A2", 1, "A"}, {"A3", 1, "B"}, {"A4", 1, "B"}}, true,
         {"A1", "A2", "A3", "A4"}, "2,5,4", {"2-3", "4-5"}, "4"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        WorkFile file;
        file.add(k.sales);
        HostedControl c;
        makeListing(c, k.templateRows);
        c.grid().formulas().SetCellText(2, 1, QStringLiteral("模板"));
        if (k.autoMerge)
            c.call(QStringLiteral("SetAutoMergeField"), {Variant("类别"), Variant(qint32(0))});
        bind(c, file.connection(), kSelect);
        c.put(QStringLiteral("DatabaseActive"), Variant(true));
        waitForLoad(c);

        const QString event = QString::fromLatin1(k.event);
        EXPECT_EQ(completions(c), (QStringList{QStringLiteral("Vorlyn.OnAfterVOComplete(%1)").arg(event),
                                               QStringLiteral("OnAfterVOComplete(%1)").arg(event)}));
        const int rows = int(k.codes.size());
        EXPECT_EQ(c.call(QStringLiteral("GetRecordCount")), Variant(qint16(rows)));
        QStringList codes;
        for (int row = 2; row < 2 + rows; ++row)
            codes << tableText(c, row, 1);
        EXPECT_EQ(codes, k.codes);
        if (!k.sales.empty()) {
            EXPECT_EQ(tableText(c, 2, 2), QStringLiteral("商品A1"));
            EXPECT_EQ(tableText(c, 2, 3), QString::number(k.sales[0].quantity));
        }
        // The totals row follows the records and sums exactly them.
        EXPECT_EQ(tableText(c, rows + 2, 1), QStringLiteral("合计"));
        EXPECT_EQ(tableText(c, rows + 2, 3), QString::fromLatin1(k.total));
        EXPECT_EQ(c.ctrl().grid().RowCount(), rows + 3);
        EXPECT_EQ(c.get(QStringLiteral("Rows")), Variant(qint16(rows + 2)));
        EXPECT_EQ(mergedRuns(c.grid(), 4), k.merged);
    }
}

TEST(TableLoader, ALongListingsTotalIsComputedOnceTheRecordsAreIn)
{
    // 2 000 records: the total under them is right when the load ends, and it was not computed
    // again after each record (which would take about two million cell reads).
    WorkFile file;
    std::vector<std::string> codes;
    for (int i = 0; i < 2000; ++i)
        codes.push_back("L" + std::to_string(i));
    std::vector<Sale> sales;
    for (int i = 0; i < 2000; ++i)
        sales.push_back({codes[size_t(i)].c_str(), 1 + i % 3, "批量"});
    file.add(sales);
    HostedControl c;
    makeListing(c, 1);
    bind(c, file.connection(), kSelect);
    const quint64 before = c.grid().table().recalcCount();
    c.put(QStringLiteral("DatabaseActive"), Variant(true));
    waitForLoad(c);
    EXPECT_EQ(tableText(c, 2002, 1), QStringLiteral("合计"));
    EXPECT_EQ(tableText(c, 2002, 3), QStringLiteral("3999")); // 667 ones, 667 twos, 666 threes
    EXPECT_LT(c.grid().table().recalcCount() - before, 200u);
}

TEST(TableLoader, DatabaseActiveIsATriggerInUserModeAndAValueInDesignMode)
{
    WorkFile file;
    file.add({{"A1", 1, "甲"}});
    {
        // Without both texts nothing happens, in either mode.
        HostedControl c;
        makeListing(c, 1);
        c.put(QStringLiteral("ConnectionString"), Variant(file.connection()));
        c.put(QStringLiteral("DatabaseActive"), Variant(true));
        EXPECT_EQ(c.get(QStringLiteral("DatabaseActive")), Variant(false));
        EXPECT_FALSE(c.grid().IsLoadRunning());
    }
    {
        HostedControl c(false);
        makeListing(c, 1);
        bind(c, file.connection(), kSelect);
        c.ctrl().SetModifiedFlag(false);
        c.put(QStringLiteral("DatabaseActive"), Variant(true));
        EXPECT_EQ(c.get(QStringLiteral("DatabaseActive")), Variant(true));
        EXPECT_TRUE(c.ctrl().IsModified());
        EXPECT_FALSE(c.grid().IsLoadRunning());
        QCoreApplication::processEvents();
        EXPECT_TRUE(completions(c).isEmpty());
        EXPECT_EQ(tableText(c, 2, 1), QString());
        auto lock = c.grid().Lock();
        EXPECT_TRUE(c.grid().table().databaseActive());
    }
    for (const bool secondObject : {false, true}) {
        // A host's put starts a load and reads back FALSE at once; so does one through "Vorlyn".
        HostedControl c;
        makeListing(c, 1);
        bind(c, file.connection(), kSelect);
        const DispatchPtr target = secondObject ? DispatchPtr(c.ctrl().latrix()) : c.dispatch();
        putProperty(target, QStringLiteral("DatabaseActive"), Variant(true));
        EXPECT_EQ(c.get(QStringLiteral("DatabaseActive")), Variant(false));
        // The second object's property mirrors what was written through it.
        EXPECT_EQ(getProperty(target, QStringLiteral("DatabaseActive")), Variant(secondObject ? true : false));
        waitForLoad(c);
        EXPECT_EQ(completions(c).size(), 2) << secondObject;
        EXPECT_EQ(tableText(c, 2, 1), QStringLiteral("A1"));
    }
}

// Holds the loader in the middle of a record, when a quantity it wrote has updated the totals,
// with the table's lock let go, until a stop is asked.
// Holds the worker once it has written the given record and made the row for the next one ready,
// until a stop is asked.
class HoldInRecord final : public vorlyn::TableObserver {
public:
    HoldInRecord(vorlyn::CTableCtrl &grid, int record) : grid_(grid), record_(record) {}
    void cellRecalculated(int, int) override {}
    void rowInserted(int) override
    {
        if (QThread::currentThread() == grid_.thread() || ++calls_ != record_)
            return;
        vorlyn::TableUnlocker unlocked(grid_.table().mutex());
        held = true;
        while (!grid_.LoadSlot().StopRequested())
            std::this_thread::yield();
    }
    void chartCellChanged(int, int) override {}
    std::atomic<bool> held{false};

private:
    vorlyn::CTableCtrl &grid_;
    const int record_;
    int calls_ = 0;
};

// Starts the report's fill with `hold` watching the table, and waits until it holds the worker.
void startHeld(HostedControl &c, HoldInRecord &hold)
{
    c.grid().table().setObserver(&hold);
    c.put(QStringLiteral("DatabaseActive"), Variant(true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hold.held.load(); }, 60000));
}

TEST(TableLoader, ASecondTriggerStopsTheRunningLoadAfterItsRecordAndStartsAnew)
{
    WorkFile file;
    file.addMany(100, "甲");
    HostedControl c;
    makeListing(c, 1);
    bind(c, file.connection(), kSelect);
    HoldInRecord hold(c.grid(), 3);
    startHeld(c, hold);

    // The window's thread keeps the table while the first load ends and the second is started.
    auto lock = c.grid().Lock();
    c.put(QStringLiteral("DatabaseTableName"), Variant(QStringLiteral("select top 2 编码, 品名, 数量, 类别 from 销售明细 "
                                                                      "order by 序号 desc")));
    c.put(QStringLiteral("DatabaseActive"), Variant(true));
    EXPECT_EQ(c.get(QStringLiteral("DatabaseActive")), Variant(false));
    // The first load has ended with the record it was on; what it wrote stays, its spare row too,
    // nothing is trimmed and nothing is told.
    const vorlyn::RecordRange range = c.grid().table().recordRange();
    EXPECT_EQ(range.lastRow, 5);
    EXPECT_EQ((QStringList{tableText(c, 2, 1), tableText(c, 3, 1), tableText(c, 4, 1), tableText(c, 4, 4), tableText(c, 5, 1)}),
              (QStringList{QStringLiteral("甲10000"), QStringLiteral("甲10001"), QStringLiteral("甲10002"),
                           QStringLiteral("批量"), QString()}));
    EXPECT_EQ(tableText(c, 6, 3), QStringLiteral("3"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(completions(c).isEmpty());
    lock.unlock();

    waitForLoad(c);
    EXPECT_EQ(completions(c), (QStringList{QStringLiteral("Vorlyn.OnAfterVOComplete(2,3,2)"),
                                           QStringLiteral("OnAfterVOComplete(2,3,2)")}));
    EXPECT_EQ((QStringList{tableText(c, 2, 1), tableText(c, 3, 1), tableText(c, 4, 1), tableText(c, 4, 3)}),
              (QStringList{QStringLiteral("甲10099"), QStringLiteral("甲10098"), QStringLiteral("合计"),
                           QStringLiteral("2")}));
    c.grid().table().setObserver(nullptr);
}

TEST(TableLoader, FailuresAreToldAndEndTheLoadWithoutItsEvent)
{
    WorkFile file;
    file.add({{"A1", 1, "甲"}});
    {
        db::Database db = db::Database::open(file.path());
        db::createView(db, QStringLiteral("销售视图"), QStringLiteral("select * from 销售明细"));
    }
    const QString missing = jetConnection(file.path() + QStringLiteral("x")) + QStringLiteral(";Jet OLEDB:Database Password=geheim");
    struct Case {
        QString connection;
        const char *source;
        QString told; // the start of the message; empty: the load completes
    } cases[] = {
        {missing, "销售明细", QStringLiteral("Connection String = ") + jetConnection(file.path() + QStringLiteral("x"))
                                  + QStringLiteral(";Jet OLEDB:Database Password=******\nCADODataBase Error\n")},
        {file.connection(), "无此表", QStringLiteral("打开表错误!")},
        {file.connection(), "select 无此列 from 销售明细", QStringLiteral("打开表错误!")},
        {file.connection(), ":无此过程", QStringLiteral("打开存储过程错误!")},
        {file.connection(), ": 销售视图", QString()}, // a stored procedure is a saved query of the file
        {file.connection(), " 销售明细 ", QString()},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.source);
        testing_support::MessageRecorder recorder;
        HostedControl c;
        makeListing(c, 1);
        bind(c, k.connection, QString::fromUtf8(k.source));
        c.put(QStringLiteral("DatabaseActive"), Variant(true));
        waitForLoad(c);
        if (k.told.isEmpty()) {
            EXPECT_TRUE(recorder.messages().empty()) << recorder.lastMessage().toStdString();
            EXPECT_EQ(completions(c).size(), 2);
            EXPECT_EQ(tableText(c, 2, 1), QStringLiteral("A1"));
            continue;
        }
        ASSERT_EQ(recorder.messages().size(), 1u);
        EXPECT_TRUE(recorder.lastMessage().startsWith(k.told)) << recorder.lastMessage().toStdString();
        EXPECT_FALSE(recorder.lastMessage().contains(QStringLiteral("geheim")));
        EXPECT_EQ(recorder.messages()[0].title, vorlyn::CVorlynCtrl::MessageTitle());
        EXPECT_TRUE(completions(c).isEmpty());
    }
}

TEST(TableLoader, ANewTableOrTheControlGoingAwayEndsTheLoadFirst)
{
    WorkFile file;
    file.addMany(100, "甲");
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "the control goes" : "a new table");
        auto c = std::make_unique<HostedControl>();
        makeListing(*c, 1);
        bind(*c, file.connection(), kSelect);
        HoldInRecord hold(c->grid(), 3);
        c->grid().table().setObserver(&hold);
        c->put(QStringLiteral("DatabaseActive"), Variant(true));
        ASSERT_TRUE(QTest::qWaitFor([&] { return hold.held.load(); }, 60000));
        if (destroy) {
            // The sanitizer runs watch that nothing touches the grid once it is gone.
            c.reset();
            QCoreApplication::processEvents();
            continue;
        }
        c->call(QStringLiteral("CreateTable"), {Variant(qint16(6)), Variant(qint16(4))});
        EXPECT_FALSE(c->grid().IsLoadRunning());
        QCoreApplication::processEvents();
        EXPECT_TRUE(completions(*c).isEmpty());
        EXPECT_EQ(c->grid().RowCount(), 6);
        for (int row = 1; row < 6; ++row)
            for (int col = 1; col < 4; ++col)
                ASSERT_EQ(tableText(*c, row, col), QString()) << row << "," << col;
        c->grid().table().setObserver(nullptr);
    }
}

// The road of a report print: the host polls GetRecordCount while the rows arrive, and the window
// paints them meanwhile. Under ThreadSanitizer this proves the worker and the window's thread
// share the grid only under its lock.
TEST(TableLoader, RowsArriveWhileTheWindowPaintsAndTheHostPolls)
{
    WorkFile file;
    file.addMany(5000, "乙");
    HostedControl c;
    makeListing(c, 1);
    c.call(QStringLiteral("SetAutoMergeField"), {Variant("类别"), Variant(qint32(0))});
    bind(c, file.connection(), kSelect);
    c.put(QStringLiteral("DatabaseActive"), Variant(true));
    int polls = 0;
    while (completions(c).isEmpty()) {
        // The records written so far and the row kept ready for the next one.
        const qint16 count = c.call(QStringLiteral("GetRecordCount")).i2();
        ASSERT_GE(count, 1);
        ASSERT_LE(count, 5001);
        c.grid().viewport()->repaint();
        c.grid().OnVScroll(vorlyn::ScrollCode::PageDown);
        QCoreApplication::processEvents();
        ASSERT_LT(++polls, 10'000'000);
    }
    waitForLoad(c);
    EXPECT_EQ(c.call(QStringLiteral("GetRecordCount")), Variant(qint16(5000)));
    EXPECT_EQ(tableText(c, 5001, 1), QStringLiteral("乙14999"));
    EXPECT_EQ(mergedRuns(c.grid(), 4), QStringList{QStringLiteral("2-5001")});
    EXPECT_EQ(tableText(c, 5002, 3), QStringLiteral("5000"));
}

// A back office binds a goods list to the shop's main database and merges the goods of a category.
TEST(TableLoader, AGoodsListFromTheShopsMainDatabase)
{
    testing_support::SeededShop shop;
    const int goods = shop.rowCount(QStringLiteral("商品信息"));
    const int categories = shop.scalar(QStringLiteral("select count(*) from (select distinct 品种类别 from 商品信息)")).toInt();
    HostedControl c;
    makeListing(c, 1);
    c.call(QStringLiteral("ADOFieldLinkToVoField"), {Variant("编码"), Variant("编码")});
    c.call(QStringLiteral("ADOFieldLinkToVoField"), {Variant("品名"), Variant("品名")});
    c.call(QStringLiteral("ADOFieldLinkToVoField"), {Variant("单价1"), Variant("数量")});
    c.call(QStringLiteral("ADOFieldLinkToVoField"), {Variant("品种类别"), Variant("类别")});
    c.call(QStringLiteral("SetAutoMergeField"), {Variant("类别"), Variant(qint32(0))});
    bind(c, jetConnection(shop.misPath()),
         QStringLiteral("select 编码, 品名, 单价1, 品种类别 from 商品信息 order by 品种类别, 编码"));
    c.put(QStringLiteral("DatabaseActive"), Variant(true));
    waitForLoad(c);
    EXPECT_EQ(c.call(QStringLiteral("GetRecordCount")), Variant(qint16(goods)));
    EXPECT_EQ(tableText(c, 2, 1), shop.scalar(QStringLiteral("select top 1 编码 from 商品信息 order by 品种类别, 编码")));
    // Every category with more than one goods is one merged area; the rest stand alone.
    const QStringList runs = mergedRuns(c.grid(), 4);
    const int single = shop.scalar(QStringLiteral("select count(*) from (select 品种类别 from 商品信息 group by 品种类别 "
                                                  "having count(*) = 1)")).toInt();
    EXPECT_EQ(int(runs.size()), categories - single);
}

// A grouped sales report made through the members: a header row 5 with the category in the alias
// named after the order field, the detail row 6 (the record range A6:C6), a footer row 7 summing
// the group's quantities, and the grand total of the field 数量 below.
void makeGroupedReport(Control &c)
{
    c.call(QStringLiteral("CreateTable"), {Variant(qint16(9)), Variant(qint16(4))});
    c.call(QStringLiteral("SetVoRecordRange"), {Variant("A6"), Variant("C6")});
    const char *fields[] = {"类别", "编码", "数量"};
    for (int col = 1; col <= 3; ++col) {
        const QString name = QString::fromUtf8(fields[col - 1]);
        c.call(QStringLiteral("AddFieldName"), {Variant(qint16(col)), Variant(name), Variant("")});
        c.call(QStringLiteral("ADOFieldLinkToVoField"), {Variant(name), Variant(name)});
    }
    c.call(QStringLiteral("AddCellAlias"), {Variant("A5"), Variant("类别"), Variant("")});
    c.call(QStringLiteral("SetCell"), {Variant(qint16(7)), Variant(qint16(2)), Variant("小计")});
    c.call(QStringLiteral("SetCellFormula"), {Variant(qint16(7)), Variant(qint16(3)), Variant("SUM(C6:C6)")});
    c.call(QStringLiteral("SetCellFormula"), {Variant(qint16(8)), Variant(qint16(3)), Variant("SUMG(\"数量\")")});
}

TEST(BandFills, AGroupedReportIsFilledBeforeThePutReturns)
{
    WorkFile file;
    file.add({{"A1", 1, "甲"}, {"A2", 2, "甲"}, {"A3", 4, "乙"}});
    testing_support::MessageRecorder recorder;
    HostedControl c;
    makeGroupedReport(c);
    qint16 start = 0, end = 0;
    EXPECT_EQ(c.call(QStringLiteral("GetGroupRange"), {Variant::ref(&start), Variant::ref(&end)}), Variant(false));
    // The band must enclose the record row.
    EXPECT_EQ(c.call(QStringLiteral("SetGroupRange"), {Variant(qint16(7)), Variant(qint16(8))}), Variant(false));
    EXPECT_EQ(c.call(QStringLiteral("SetGroupRange"), {Variant(qint16(5)), Variant(qint16(7))}), Variant(true));
    EXPECT_EQ(c.call(QStringLiteral("GetGroupRange"), {Variant::ref(&start), Variant::ref(&end)}), Variant(true));
    EXPECT_EQ((std::pair{start, end}), (std::pair<qint16, qint16>{5, 7}));

    bind(c, file.connection(), QStringLiteral("select 编码, 数量, 类别 from 销售明细 order by 类别 desc, 序号"));
    c.put(QStringLiteral("DatabaseActive"), Variant(true));
    // No waiting: the group fill runs within the put.
    EXPECT_EQ(completions(c), (QStringList{QStringLiteral("Vorlyn.OnAfterVOComplete(6,5,0)"),
                                           QStringLiteral("OnAfterVOComplete(6,5,0)")}));
    EXPECT_TRUE(recorder.messages().empty());
    EXPECT_EQ(c.call(QStringLiteral("GetRecordCount")), Variant(qint16(2)));
    QStringList rows;
    for (int row = 5; row < c.grid().RowCount(); ++row)
        rows << QStringList{tableText(c, row, 1), tableText(c, row, 2), tableText(c, row, 3)}.join(u'|');
    EXPECT_EQ(rows, (QStringList{"甲||", "甲|A1|1", "甲|A2|2", "|小计|3", "乙||", "乙|A3|4", "|小计|4", "||7"}));

    // What cannot be filled is told, and nothing is reported complete: a query without its
    // ORDER BY, and one that cannot be opened.
    const QStringList filled = rows;
    const struct {
        const char *source;
        const char *told;
    } refusals[] = {
        {"select 编码, 数量, 类别 from 销售明细", "SQL语句中必须存在 Order by，才能进行分组处理！"},
        {"select 无此列 from 销售明细 order by 类别", "打开表错误!"},
    };
    for (const auto &k : refusals) {
        SCOPED_TRACE(k.source);
        recorder.clear();
        c.events.entries.clear();
        c.put(QStringLiteral("DatabaseTableName"), Variant(QString::fromUtf8(k.source)));
        c.put(QStringLiteral("DatabaseActive"), Variant(true));
        EXPECT_EQ(recorder.lastMessage(), QString::fromUtf8(k.told));
        QCoreApplication::processEvents();
        EXPECT_TRUE(completions(c).isEmpty());
        EXPECT_EQ(tableText(c, 6, 2), QStringLiteral("A1"));
    }
}

// A goods list printing each record on its row 3 (a one-row multi-row band, as a report file
// defines it) above a totals row.
void makeMultiRowList(HostedControl &c)
{
    c.call(QStringLiteral("CreateTable"), {Variant(qint16(6)), Variant(qint16(4))});
    c.call(QStringLiteral("AddCellAlias"), {Variant("A3"), Variant("编码"), Variant("")});
    c.call(QStringLiteral("AddCellAlias"), {Variant("B3"), Variant("数量"), Variant("")});
    c.call(QStringLiteral("SetCell"), {Variant(qint16(4)), Variant(qint16(1)), Variant("合计")});
    c.call(QStringLiteral("SetCellFormula"), {Variant(qint16(4)), Variant(qint16(2)), Variant("SUM(\"数量\")")});
    auto lock = c.grid().Lock();
    vorlyn::MultiRowsRecord band;
    band.firstRow = 3;
    band.lastRow = 3;
    c.grid().table().attachments().multiRows = band;
}

TEST(BandFills, AMultiRowReportFillsOnTheWorkerAndASecondTriggerStartsItAnew)
{
    WorkFile file;
    file.addMany(100, "甲");
    HostedControl c;
    makeMultiRowList(c);
    bind(c, file.connection(), kSelect);
    // The worker is held once it has placed a few records.
    HoldInRecord hold(c.grid(), 3);
    startHeld(c, hold);

    auto lock = c.grid().Lock();
    c.put(QStringLiteral("DatabaseTableName"), Variant(QStringLiteral("select top 2 编码, 数量 from 销售明细 order by 序号 desc")));
    c.put(QStringLiteral("DatabaseActive"), Variant(true));
    lock.unlock();
    waitForLoad(c);
    c.grid().table().setObserver(nullptr);

    // The stopped fill reported nothing; the new one filled the report as a first fill would.
    const QStringList done = completions(c);
    ASSERT_EQ(done.size(), 2);
    EXPECT_TRUE(done.last().endsWith(QStringLiteral(",2)"))) << done.last().toStdString();
    EXPECT_EQ(c.call(QStringLiteral("GetRecordCount")), Variant(qint16(2)));
    EXPECT_EQ(c.grid().RowCount(), 7);
    EXPECT_EQ((QStringList{tableText(c, 3, 1), tableText(c, 4, 1), tableText(c, 5, 1), tableText(c, 5, 2), tableText(c, 6, 1)}),
              (QStringList{QStringLiteral("甲10099"), QStringLiteral("甲10098"), QStringLiteral("合计"),
                           QStringLiteral("2.000000"), QString()}));
}

// The same reports filled from XML pushed in by the host: the grouped one from its GROUP_ROWDATA,
// the multi-row one from its MULTI_ROWS, each completed once as a fill from the database is.
TEST(BandFills, GroupedAndMultiRowReportsAreFilledFromXml)
{
    testing_support::MessageRecorder recorder;
    HostedControl grouped;
    makeGroupedReport(grouped);
    ASSERT_EQ(grouped.call(QStringLiteral("SetGroupRange"), {Variant(qint16(5)), Variant(qint16(7))}), Variant(true));
    const QString groupXml = QStringLiteral(
        "<Vorlyn><GROUP_ROWDATA><ORDER_FIELD>类别</ORDER_FIELD>"
        "<ROW><类别>甲</类别><编码>A1</编码><数量>1</数量></ROW><ROW><类别>甲</类别><编码>A2</编码><数量>2</数量></ROW>"
        "<ROW><类别>乙</类别><编码>A3</编码><数量>4</数量></ROW></GROUP_ROWDATA></Vorlyn>");
    EXPECT_EQ(grouped.call(QStringLiteral("ImportXML"), {Variant(groupXml)}), Variant(true));
    EXPECT_TRUE(recorder.messages().empty()) << recorder.lastMessage().toStdString();
    EXPECT_EQ(completions(grouped).size(), 2) << "the control's event and the second object's";
    EXPECT_EQ(grouped.call(QStringLiteral("GetRecordCount")), Variant(qint16(2)));
    QStringList rows;
    for (int row = 5; row < grouped.grid().RowCount(); ++row)
        rows << QStringList{tableText(grouped, row, 1), tableText(grouped, row, 2), tableText(grouped, row, 3)}.join(u'|');
    EXPECT_EQ(rows, (QStringList{"甲||", "甲|A1|1", "甲|A2|2", "|小计|3", "乙||", "乙|A3|4", "|小计|4", "||7"}));

    HostedControl list;
    makeMultiRowList(list);
    const QString listXml = QStringLiteral("<Vorlyn><MULTI_ROWS><ROW><编码>甲1</编码><数量>3</数量></ROW>"
                                           "<ROW><编码>甲2</编码><数量>5</数量></ROW></MULTI_ROWS></Vorlyn>");
    EXPECT_EQ(list.call(QStringLiteral("ImportXML"), {Variant(listXml)}), Variant(true));
    EXPECT_TRUE(recorder.messages().empty()) << recorder.lastMessage().toStdString();
    EXPECT_EQ(completions(list).size(), 2);
    EXPECT_EQ((QStringList{tableText(list, 3, 1), tableText(list, 3, 2), tableText(list, 4, 1), tableText(list, 4, 2), tableText(list, 5, 1),
                           tableText(list, 5, 2)}),
              (QStringList{QStringLiteral("甲1"), QStringLiteral("3"), QStringLiteral("甲2"), QStringLiteral("5"),
                           QStringLiteral("合计"), QStringLiteral("8.000000")}));
}

// A grouped report's section without its ORDER_FIELD is refused: the user is told, the import
// answers False and nothing is reported complete.
TEST(BandFills, AGroupedSectionWithoutItsOrderFieldFailsTheImport)
{
    testing_support::MessageRecorder recorder;
    HostedControl grouped;
    makeGroupedReport(grouped);
    ASSERT_EQ(grouped.call(QStringLiteral("SetGroupRange"), {Variant(qint16(5)), Variant(qint16(7))}), Variant(true));
    const QString row = QStringLiteral("<ROW><类别>甲</类别><编码>A1</编码><数量>1</数量></ROW>");
    for (const QString &section : {QStringLiteral("<GROUP_ROWDATA>") + row + QStringLiteral("</GROUP_ROWDATA>"),
                                   QStringLiteral("<GROUP_ROWDATA><ORDER_FIELD></ORDER_FIELD>") + row + QStringLiteral("</GROUP_ROWDATA>"),
                                   QStringLiteral("<ROWDATA>") + row + QStringLiteral("</ROWDATA>")}) {
        SCOPED_TRACE(section.toStdString());
        recorder.clear();
        grouped.events.entries.clear();
        EXPECT_EQ(grouped.call(QStringLiteral("ImportXML"), {Variant(QStringLiteral("<Vorlyn>") + section + QStringLiteral("</Vorlyn>"))}),
                  Variant(false));
        EXPECT_EQ(recorder.messageTexts(), QStringList{QStringLiteral("SQL语句中必须存在 Order by，才能进行分组处理！")});
        EXPECT_TRUE(completions(grouped).isEmpty());
    }
}

// Blocks arrive while the window paints and scrolls and the host polls the records: under
// ThreadSanitizer this proves the multi-row worker shares the grid only under its lock.
TEST(BandFills, BlocksArriveWhileTheWindowPaintsAndTheHostPolls)
{
    WorkFile file;
    file.addMany(2000, "丙");
    HostedControl c;
    makeMultiRowList(c);
    bind(c, file.connection(), kSelect);
    c.put(QStringLiteral("DatabaseActive"), Variant(true));
    int polls = 0;
    while (completions(c).isEmpty()) {
        const qint16 count = c.call(QStringLiteral("GetRecordCount")).i2();
        ASSERT_GE(count, 0);
        ASSERT_LE(count, 2000);
        c.grid().viewport()->repaint();
        c.grid().OnVScroll(vorlyn::ScrollCode::PageDown);
        QCoreApplication::processEvents();
        ASSERT_LT(++polls, 10'000'000);
    }
    waitForLoad(c);
    EXPECT_EQ(c.call(QStringLiteral("GetRecordCount")), Variant(qint16(2000)));
    EXPECT_EQ(tableText(c, 2002, 1), QStringLiteral("丙11999"));
    EXPECT_EQ(tableText(c, 2003, 2), QStringLiteral("2000.000000"));
}

// Each fill on a table whose row limit is lowered to a few rows: records that fill it exactly are all
// placed, and quietly; one more and the fill stops at the limit with the records that fit, says
// so, and completes with them.
TEST(Fills, StopAtTheTablesRowLimitAndSaySo)
{
    const struct Case {
        const char *what;
        void (*make)(HostedControl &);
        const char *source;
        int limit;
        int fits;      // records
        int firstRow;  // of the first record
        int codeCol;
        int totalRow; // the total of the quantities below the records, one each
        int totalCol;
        const char *total;
    } cases[] = {
        {"table load", [](HostedControl &c) { makeListing(c, 1); },
         "select 编码, 品名, 数量, 类别 from 销售明细 order by 序号", 8, 5, 2, 1, 7, 3, "5"},
        {"group fill",
         [](HostedControl &c) {
             makeGroupedReport(c);
             c.call(QStringLiteral("SetGroupRange"), {Variant(qint16(5)), Variant(qint16(7))});
         },
         "select 编码, 数量, 类别 from 销售明细 order by 类别, 序号", 12, 4, 6, 2, 11, 3, "4"},
        {"multi-row fill", makeMultiRowList, "select 编码, 数量 from 销售明细 order by 序号", 10, 5, 3, 1, 8, 2,
         "5.000000"},
    };
    for (const Case &k : cases) {
        for (const bool over : {false, true}) {
            SCOPED_TRACE(std::string(k.what) + (over ? ", one record over" : ", exactly"));
            WorkFile file;
            file.addMany(k.fits + (over ? 1 : 0), "甲");
            testing_support::MessageRecorder recorder;
            HostedControl c;
            k.make(c);
            {
                auto lock = c.grid().Lock();
                c.grid().table().setRowLimit(k.limit);
            }
            bind(c, file.connection(), QString::fromUtf8(k.source));
            c.put(QStringLiteral("DatabaseActive"), Variant(true));
            waitForLoad(c);
            EXPECT_EQ(c.grid().RowCount(), k.limit);
            for (int i = 0; i < k.fits; ++i)
                EXPECT_EQ(tableText(c, k.firstRow + i, k.codeCol), QStringLiteral("甲%1").arg(10000 + i));
            EXPECT_EQ(tableText(c, k.totalRow, k.totalCol), QString::fromUtf8(k.total));
            EXPECT_EQ(completions(c).size(), 2);
            if (over) {
                ASSERT_EQ(recorder.messages().size(), 1u);
                EXPECT_EQ(recorder.lastMessage(), QStringLiteral("报表行数已达上限，其余记录未能载入！"));
            } else {
                EXPECT_TRUE(recorder.messages().empty()) << recorder.lastMessage().toStdString();
            }
        }
    }
}

} // namespace

// A template opened while DatabaseActive is set starts its load in a running host; one fetched
// from an HTTP address is not trusted to, and leaves the decision to the host.
TEST(TableLoader, OpeningALocalTemplateStartsTheLoadAndOneFromAnAddressDoesNot)
{
    WorkFile file;
    file.add({{"A1", 1, "甲"}, {"A2", 2, "甲"}});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("listing.vO"));
    {
        HostedControl designer(false);
        makeListing(designer, 1);
        bind(designer, file.connection(), kSelect);
        ASSERT_EQ(designer.call(QStringLiteral("SaveAs"), {Variant(path)}), Variant(true));
    }
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    testing_support::LoopbackHttpServer server(
        [&](const testing_support::LoopbackHttpServer::Request &) { return testing_support::LoopbackHttpServer::Reply{200, bytes, {}}; });

    for (const QString &name : {path, server.url(QStringLiteral("/listing.vO"))}) {
        SCOPED_TRACE(name.toStdString());
        const bool local = name == path;
        // DatabaseActive set in a design view keeps its value until the host runs the report.
        HostedControl c(false);
        bind(c, file.connection(), kSelect);
        c.put(QStringLiteral("DatabaseActive"), Variant(true));
        c.object->setClientSite(std::make_shared<Site>(true));
        ASSERT_EQ(c.call(QStringLiteral("OpenDoc"), {Variant(name)}), Variant(true));
        waitForLoad(c);
        EXPECT_EQ(completions(c).size(), local ? 2 : 0);
        EXPECT_EQ(tableText(c, 3, 1), local ? QStringLiteral("A2") : QStringLiteral("合计")); // the template's totals row
        EXPECT_EQ(c.get(QStringLiteral("DatabaseActive")), Variant(!local));
    }
}
