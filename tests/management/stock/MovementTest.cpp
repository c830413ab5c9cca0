// The stock movement queries on a month of stock-in, stock-out and transfer lines: each criterion
// narrows the lines copied into Query (a category the lines as well as their names), the report
// lists them by date, bill and goods with the goods' names (none for goods that are gone), and a
// failing fill is told and opens no report.
#include "tests/management/stock/StockReports.h"

#include "management/stock/MovementQuery.h"

#include <QLineEdit>

using namespace testing_support;

namespace {

// Each test starts from the lines SetUp adds: stock-in, stock-out and transfer lines in May 2003,
// plus one stock-in line from April that no May query may list.
class MovementTest : public StockReportTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first so its fixture state is in place before these lines are
        // inserted through shop_.
        StockReportTest::SetUp();
        // Every stock-in line has price 2 and a subtotal of quantity * 2 (10 gives 20). The mark
        // goes into 记帐, and the "posted lines" case lists only the lines marked "1001".
        const auto in = [this](const char *date, int number, const char *unit, const char *code, double quantity,
                               const char *mark, const char *kind, const char *buyer, const char *warehouse) {
            shop_.execute(QStringLiteral("insert into 入库单明细 (记帐日期,记帐单号,记帐单位,编码,单价,数量,小计,备注,记帐,收发类别,采购员,仓库) "
                                         "values (?,?,?,?,2,?,?,'',?,?,?,?)"),
                          {date, number, unit, code, quantity, quantity * 2, mark, kind, buyer, warehouse});
        };
        in("2003-05-10", 1, "0001", "010001", 10, "1001", "01", "张三", "00");
        in("2003-05-10", 1, "0001", "020001", 24, "1001", "01", "张三", "00");
        // The apostrophe in this buyer is what the "a buyer with an apostrophe" case searches for.
        in("2003-05-15", 2, "0002", "020003", 12, "", "02", "O'Neil", "01");
        in("2003-05-20", 12, "0001", "099999", 1, "", "01", "李四", "01"); // goods no longer in the goods table
        // April 30 falls before the month() range, so this line is never in allIn.
        in("2003-04-30", 3, "0001", "010002", 5, "1001", "01", "张三", "00"); // the month before
        // Every stock-out line has quantity 1, price 2, subtotal 2 and kind '11'. Only the unit,
        // goods, mark and warehouse vary.
        const auto out = [this](const char *date, int number, const char *unit, const char *code, const char *mark,
                                const char *warehouse) {
            shop_.execute(QStringLiteral("insert into 出库单明细 (记帐日期,记帐单号,记帐单位,编码,单价,数量,小计,备注,记帐,收发类别,仓库) "
                                         "values (?,?,?,?,2,1,2,'',?,'11',?)"),
                          {date, number, unit, code, mark, warehouse});
        };
        out("2003-05-11", 1, "0003", "030001", "1001", "00");
        // The only stock-out line that is both open and in warehouse 01, so it alone passes the
        // "open lines of a warehouse" case.
        out("2003-05-12", 2, "", "010003", "", "01");
        // Every transfer line has quantity 3, subtotal 6, kind '21' and mark "1001". Only the two
        // warehouses vary between them.
        const auto transfer = [this](const char *date, int number, const char *code, const char *from, const char *to) {
            shop_.execute(QStringLiteral("insert into 调拨单明细 (记帐日期,记帐单号,编码,单价,数量,小计,备注,记帐,收发类别,调出仓库,调入仓库) "
                                         "values (?,?,?,2,3,6,'',?,'21',?,?)"),
                          {date, number, code, "1001", from, to});
        };
        // Into warehouse 00 from 01, matched by the "transfers into the shop floor" case.
        transfer("2003-05-13", 1, "040001", "01", "00");
        // Out of 00 into 02, matched by the "transfers out of the shop floor" case.
        transfer("2003-05-14", 2, "040002", "00", "02");
    }

    // The form with the whole month as its range.
    std::unique_ptr<QDialog> month(const char *name)
    {
        auto form = open(QString::fromUtf8(name));
        // The begin date is typed with dots and no leading zeros. The first test expects the box
        // to read 2003-05-01 after the query.
        type(form.get(), QStringLiteral("txtRkBegin"), QStringLiteral("2003.5.1"));
        type(form.get(), QStringLiteral("txtRkEnd"), QStringLiteral("2003-05-31"));
        return form;
    }

    // The query's work table read back as date|bill|code. The ordering makes the comparison
    // independent of insert order.
    QStringList lines() const { return queryRows(QStringLiteral("select 记帐日期,记帐单号,编码 from 出入调明细查询 order by 记帐日期,记帐单号,编码")); }
};

TEST_F(MovementTest, StockInLinesReachTheReportWithTheirGoodsNames)
{
    auto form = month("Rkmxcx");
    const FilledReport report = run(*form, QStringLiteral("cmdQuery(0)"));
    EXPECT_EQ(control<QLineEdit>(form.get(), QStringLiteral("txtRkBegin"))->text(), QStringLiteral("2003-05-01"));
    // The report's select must be the one movementSelect builds for stock-in.
    EXPECT_EQ(report.select, stock::movementSelect(stock::Movement::StockIn));
    EXPECT_EQ(report.fields, (QStringList{"记帐日期", "记帐单号", "记帐单位", "编码", "品名", "规格", "单位", "单价", "数量", "小计",
                                          "采购员", "备注"}));
    // The goods that is gone is listed without its name, size (规格) and unit. (The control writes a
    // whole double with its point.)
    EXPECT_EQ(records(report), (QStringList{"2003-05-10|1|0001|010001|方便面|105g|袋|2.0000|10.|20.0000|张三|",
                                            "2003-05-10|1|0001|020001|矿泉水|550ml|瓶|2.0000|24.|48.0000|张三|",
                                            "2003-05-15|2|0002|020003|可乐|330ml|罐|2.0000|12.|24.0000|O'Neil|",
                                            "2003-05-20|12|0001|099999||||2.0000|1.|2.0000|李四|"}));
    // The headings are the shop name, the user and the date 2003-05-20.
    EXPECT_EQ(report.headings, (QStringList{"幸福超市", "管理员", "2003-05-20"}));
    // Only the four May lines count: quantity 10+24+12+1 = 47 and amount 20+48+24+2 = 94. April's
    // 5 is left out.
    EXPECT_EQ(report.totals, (QStringList{"合    计", "47", "94"}));
}

TEST_F(MovementTest, EachCriterionNarrowsTheLines)
{
    struct Case {
        const char *what;
        const char *form;
        std::function<void(QDialog &)> criteria;
        QStringList lines;
    };
    // The four May stock-in lines. Any case that sets no narrowing criterion must return exactly
    // these.
    const QStringList allIn = {"2003-05-10|1|010001", "2003-05-10|1|020001", "2003-05-15|2|020003", "2003-05-20|12|099999"};
    const Case cases[] = {
        {"a reversed range", "Rkmxcx",
         [](QDialog &f) {
             // A begin after the end matches nothing, so the expected list is empty.
             type(&f, "txtRkBegin", "2003-05-31");
             type(&f, "txtRkEnd", "2003-05-01");
         },
         {}},
        {"a bill number by its leading number", "Rkmxcx", [](QDialog &f) { type(&f, "txtRkdh1", "12ab"); },
         {"2003-05-20|12|099999"}},
        {"a bill number box without a number is 0", "Rkmxcx", [](QDialog &f) { type(&f, "txtRkdh2", "ab"); }, {}},
        {"posted lines", "Rkmxcx", [](QDialog &f) { choose(f, "cboJz", "已记帐信息"); },
         {"2003-05-10|1|010001", "2003-05-10|1|020001"}},
        {"open lines", "Rkmxcx", [](QDialog &f) { choose(f, "cboJz", "未记帐信息"); },
         {"2003-05-15|2|020003", "2003-05-20|12|099999"}},
        {"a warehouse", "Rkmxcx", [](QDialog &f) { choose(f, "cboRkck", "01 一号仓库"); },
         {"2003-05-15|2|020003", "2003-05-20|12|099999"}},
        {"the shop floor", "Rkmxcx", [](QDialog &f) { choose(f, "cboRkck", "00 门   市"); },
         {"2003-05-10|1|010001", "2003-05-10|1|020001"}},
        {"a supplier picked", "Rkmxcx", [](QDialog &f) { pickSupplier(f, "0002"); }, {"2003-05-15|2|020003"}},
        {"a supplier picked, then taken away", "Rkmxcx",
         [](QDialog &f) {
             // The picked supplier is cleared again by the two clicks that follow. The expected
             // result is then the full allIn, as with no supplier.
             pickSupplier(f, "0002");
             click(&f, "cmdGys");
             click(&f, "cmdCx(2)");
         },
         allIn},
        {"a buyer with an apostrophe", "Rkmxcx", [](QDialog &f) { type(&f, "txtCg", " O'N"); }, {"2003-05-15|2|020003"}},
        // The category keeps the lines of other goods out as well.
        {"a category", "Rkmxcx", [](QDialog &f) { choose(f, "cboLb", "02 饮料"); },
         {"2003-05-10|1|020001", "2003-05-15|2|020003"}},
        {"codes", "Rkmxcx",
         [](QDialog &f) {
             // The spaces around both codes are not part of the range. 020001..099998 keeps 020001
             // and 020003 and leaves out 010001 and 099999.
             type(&f, "txtBm", " 020001");
             type(&f, "txtBm2", "099998 ");
         },
         {"2003-05-10|1|020001", "2003-05-15|2|020003"}},
        {"stock-out, a unit", "Ckmxcx", [](QDialog &f) { pickSupplier(f, "0003"); }, {"2003-05-11|1|030001"}},
        {"stock-out, open lines of a warehouse", "Ckmxcx",
         [](QDialog &f) {
             // Both criteria apply together. The open line of warehouse 00 and the posted line of
             // 01 are both left out.
             choose(f, "cboJz", "未记帐信息");
             choose(f, "cboRkck", "01 一号仓库");
         },
         {"2003-05-12|2|010003"}},
        {"transfers into the shop floor", "Dbmxcx", [](QDialog &f) { choose(f, "cboRkck", "00 门   市"); },
         {"2003-05-13|1|040001"}},
        {"transfers out of the shop floor", "Dbmxcx", [](QDialog &f) { choose(f, "cboCkck", "00 门   市"); },
         {"2003-05-14|2|040002"}},
        {"a blank bill number box is no criterion on transfers", "Dbmxcx", [](QDialog &f) { type(&f, "txtDbdh2", " "); },
         {"2003-05-13|1|040001", "2003-05-14|2|040002"}},
    };
    // Each case gets a fresh form through month(), so no criterion carries over into the next
    // case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto form = month(c.form);
        c.criteria(*form);
        // The recorder is cleared before each run so that only this run's output is left in it.
        recorder_.clear();
        run(*form, QStringLiteral("cmdQuery(0)"));
        EXPECT_EQ(lines(), c.lines);
    }
    // The goods copy of the last run: the short names of every goods.
    EXPECT_EQ(queryRows(QStringLiteral("select 品名 from 商品信息 where 编码 = '010001'")), QStringList{"方便面"});
}

// Within one form, the begin date is checked before the end date. Each failure names the transfer
// query, moves focus to the offending box and opens no report.
TEST_F(MovementTest, DatesAreCheckedInTheirOrderAndAFailingFillIsTold)
{
    struct Case {
        const char *begin, *end, *message, *focus;
    };
    // A blank box asks for a date. A present but malformed one (month 13, "5月") gets the format
    // message instead.
    const Case cases[] = {
        {" ", "2003-05-31", "请输入统计开始日期！", "txtRkBegin"},
        {"2003-13-01", "2003-05-31", "调拨统计开始日期格式输入错误！\r\n\r\n日期格式[yyyy-mm-dd]", "txtRkBegin"},
        {"2003-05-01", "", "请输入统计结束日期！", "txtRkEnd"},
        {"2003-05-01", "5月", "调拨统计结束日期格式输入错误！\r\n\r\n日期格式[yyyy-mm-dd]", "txtRkEnd"},
    };
    // The same form is reused for every case, so a failed check must leave it usable for the next.
    auto form = open(QStringLiteral("Dbmxcx"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        recorder_.clear();
        type(form.get(), QStringLiteral("txtRkBegin"), QString::fromUtf8(c.begin));
        type(form.get(), QStringLiteral("txtRkEnd"), QString::fromUtf8(c.end));
        click(form.get(), QStringLiteral("cmdQuery(0)"));
        EXPECT_EQ(recorder_.messageTexts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(recorder_.messages().front().title, QStringLiteral("【调拨明细查询】"));
        EXPECT_EQ(focused(*form), QString::fromUtf8(c.focus));
        EXPECT_TRUE(recorder_.modals().empty());
    }

    // A Query without its work table: the fill changes nothing and no report opens.
    {
        // A separate connection to the Query database adds a goods row and drops the work table.
        // The next fill then fails partway.
        db::Database query = db::Database::open(shop_.backOfficeFolder() + QStringLiteral("/Query"));
        // This row shows whether the failing fill kept any of its changes to the goods copy.
        query.execute(QStringLiteral("insert into 商品信息 (编码,品名) values ('777777','上次的')"));
        query.execute(QStringLiteral("drop table 出入调明细查询"));
    }
    recorder_.clear();
    type(form.get(), QStringLiteral("txtRkBegin"), QStringLiteral("2003-05-01"));
    type(form.get(), QStringLiteral("txtRkEnd"), QStringLiteral("2003-05-31"));
    click(form.get(), QStringLiteral("cmdQuery(0)"));
    EXPECT_TRUE(recorder_.modals().empty());
    ASSERT_EQ(recorder_.messages().size(), 1u);
    // Only the prefix is checked, since the rest of the message comes from the database error.
    EXPECT_TRUE(recorder_.lastMessage().startsWith(QStringLiteral("未知错误：\r\n\r\n错误信息：["))) << recorder_.lastMessage().toStdString();
    EXPECT_EQ(recorder_.messages().front().title, QStringLiteral("【调拨明细查询】"));
    // After the failure the goods copy holds only the row added above, so the fill's goods rows
    // were not kept.
    EXPECT_EQ(queryRows(QStringLiteral("select 编码 from 商品信息")), QStringList{"777777"});
}

} // namespace
