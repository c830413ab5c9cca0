/*
 * Tests the SQL layer against a shop file the fixture builds afresh for each test. Each test runs
 * Jet-style SQL text through db::Database (execute, scalar, openRecordset, columns) and checks the
 * rows, the Jet error numbers and the column types that result. SetUp fills 商品信息 with four goods
 * and gives every row but 000001 the barcode 6901, and several expectations depend on that. Tests
 * that reach other files create them in the fixture's test folder and name them by a backslash
 * path or by a name relative to the current folder.
 */
#include "Fixture.h"

#include "platform/db/LikePattern.h"

#include <QFile>

namespace {

using namespace dbtest;
using db::ColumnType;
using db::Value;

// The fixture's SetUp runs before each test, so every test starts from the same four rows in mis
// and may change them freely.
class Sql : public DbTest {
protected:
    void SetUp() override
    {
        // The prices sum to 2.5 + 3.75 + 12 + 45.8 = 64.05, the figure the sum(单价1) case expects.
        // "Apple" and "apple pie" both begin with app when case is ignored.
        mis = makeShop(QStringLiteral("Mis"), {{"000001", "大米", 2.5}, {"000002", "Apple", 3.75}, {"000003", "apple pie", 12},
                                               {"100004", "花生油", 45.8}});
        // Only 000001 keeps a null 条码. The iif(isnull(条码)) case expects 'none' for it, and
        // grouping by 条码 puts the other three rows in one 6901 group worth 3.75 + 12 + 45.8 =
        // 61.55.
        mis.execute(QStringLiteral("update 商品信息 set 条码 = '6901' where 编码 <> '000001'"));
    }

    // Returns the Jet number of the db::Error the statement throws, or 0 when it runs. Tests
    // compare against 0 to show that a statement is accepted.
    static int errorOf(db::Database &d, const QString &sql, const db::Params &params = {})
    {
        return dbtest::errorOf([&] { d.execute(sql, params); });
    }

    // A Windows-style full path of a file in the test folder, as the forms build it.
    QString windowsPath(const QString &name) const { return QString(path(name)).replace(QLatin1Char('/'), QLatin1Char('\\')); }

    // Each test gets its own copy of this file, made in SetUp.
    db::Database mis;
};

TEST_F(Sql, JetFormsRunTranslated)
{
    // Jet patterns are mapped onto the engine: '1#####' matches only 100004, and '[!a]*' matches
    // the two Chinese names. Equality ignores case, so 'APPLE' finds Apple. Both date literals
    // equal the text '2003-05-20'. int(-2.5) floors to -3, val skips blanks and stops at the
    // letters to give 12, and clng(2.5) gives 2.
    struct Case { const char *sql; const char *result; } cases[] = {
        {"select count(*) from 商品信息 where 品名 like 'app*'", "2"},
        {"select count(*) from 商品信息 where 品名 like '?pple'", "1"},
        {"select count(*) from 商品信息 where 品名 like '%pie'", "1"},
        {"select count(*) from 商品信息 where 编码 like '1#####'", "1"},
        {"select count(*) from 商品信息 where 品名 like '[!a]*'", "2"},
        {"select count(*) from 商品信息 where 品名 like '[a-b]pple*'", "2"},
        {"select count(*) from 商品信息 where 品名 not like '*米'", "3"},
        {"select 品名 from 商品信息 where 品名 = 'APPLE'", "Apple"},
        {"select count(*) from 商品信息 where 编码 in ('000001','000002')", "2"},
        {"select 品名 & '-' & 编码 from 商品信息 where 编码 = '000001'", "大米-000001"},
        {"select \"x\" & 编码 from 商品信息 where 编码 = \"000001\"", "x000001"},
        {"select 'it''s' & [品名] from 商品信息 where [编码] = '000002'", "it'sApple"},
        {"select top 1 编码 from 商品信息 order by 编码 desc", "100004"},
        {"select count(*) from 商品信息 where 库存统计 = True", "4"},
        {"select count(*) from 商品信息 where 库存统计 = false", "0"},
        {"select distinctrow 库存统计 from 商品信息", "True"},
        {"select iif(isnull(条码),'none',条码) from 商品信息 where 编码 = '000001'", "none"},
        {"select left(品名,1) & right(编码,2) & mid(品名,2,2) & len(品名) from 商品信息 where 编码 = '100004'", "花04生油3"},
        {"select count(*) from 商品信息 where '2003-05-20' = #2003-5-20#", "4"},
        {"select count(*) from 商品信息 where '2003-05-20' = #5/20/2003#", "4"},
        {"select sum(单价1) from 商品信息", "64.05"},
        {"select int(-2.5) & ',' & val(' 1 2abc') & ',' & cstr(0.5) & ',' & clng(2.5)", "-3,12,0.5,2"},
        {"select ucase(品名) from 商品信息 where 编码 = '000003'", "APPLE PIE"},
    };
    // Each result is compared as text, and the statement is printed beside a failure to name the
    // case.
    for (const auto &c : cases)
        EXPECT_EQ(mis.scalar(QString::fromUtf8(c.sql)).toString(), QString::fromUtf8(c.result)) << c.sql;
}

TEST_F(Sql, ValuesTravelAsParameters)
{
    // The first ten characters, "x'); delet", fit the ten-column 品名. Because they are bound, they
    // are stored verbatim and nothing is deleted.
    const QString hostile = QStringLiteral("x'); delete from 商品信息; --");
    EXPECT_EQ(mis.execute(QStringLiteral("insert into 商品信息 (编码,品名) values (?, ?)"), {Value("000009"), Value(hostile.left(10))}), 1);
    // Two rows still match app*, so the quote inside the bound name ended no statement.
    EXPECT_EQ(mis.scalar(QStringLiteral("select count(*) from 商品信息 where 品名 like ?"), {Value("app*")}).toInt(), 2);
    EXPECT_EQ(mis.scalar(QStringLiteral("select 品名 from 商品信息 where 编码 = ?"), {Value("000009")}).toString(), hostile.left(10));
    EXPECT_EQ(mis.execute(QStringLiteral("delete * from 商品信息 where 编码 = ?"), {Value("000009")}), 1);
    // The statement has two placeholders but only one value is given, so it is refused with
    // TooFewParameters rather than run.
    EXPECT_EQ(errorOf(mis, QStringLiteral("delete * from 商品信息 where 编码 = ? and 品名 = ?"), {Value("x")}), db::jet::TooFewParameters);
}

// What a user types into a search box is looked for as typed: its wildcards match only themselves.
TEST_F(Sql, TypedWildcardsStandForThemselves)
{
    // Each name gets its own key, from 900000 upwards, so none collides with the four goods.
    int code = 900000;
    for (const char *name : {"50%折", "50x折", "a_b", "axb", "[新]", "新", "*?#1", "ab71"})
        mis.execute(QStringLiteral("insert into 商品信息 (编码,品名) values (?, ?)"),
                    {Value(QString::number(code++)), Value(QString::fromUtf8(name))});
    // Each pair has a decoy: "0%" must find 50%折 but not 50x折, "_" must find a_b but not axb, and
    // "?" must find only the name that holds a question mark.
    struct Case { const char *typed; const char *found; } cases[] = {
        {"0%", "50%折"}, {"_", "a_b"}, {"[新", "[新]"}, {"*?#", "*?#1"}, {"?", "*?#1"}, {"#1", "*?#1"},
    };
    for (const auto &c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        db::Recordset found = mis.openRecordset(QStringLiteral("select 品名 from 商品信息 where 品名 like ?"), {Value(db::likeContaining(typed))});
        ASSERT_FALSE(found.eof()) << c.typed;
        EXPECT_EQ(found.value(QStringLiteral("品名")).toString(), QString::fromUtf8(c.found)) << c.typed;
        found.moveNext();
        // Exactly one row is expected. A second row would mean a typed character had acted as a
        // wildcard.
        EXPECT_TRUE(found.eof()) << c.typed << ": only the name that holds it as typed";
        // likeLiteral of the whole name must match that one row, however many wildcard characters
        // the name holds.
        EXPECT_EQ(mis.scalar(QStringLiteral("select count(*) from 商品信息 where 品名 like ?"), {Value(db::likeLiteral(QString::fromUtf8(c.found)))}).toInt(), 1)
            << c.found;
    }
}

TEST_F(Sql, ErrorsCarryJetNumbers)
{
    // 'abc001' goes in first, so the 'ABC001' insert shows that key comparison ignores case.
    mis.execute(QStringLiteral("insert into 商品信息 (编码,品名) values ('abc001','x')"));
    // 品名 is ten columns wide: '12345678901' is eleven, and '花生油花生油' is six double-byte characters,
    // so twelve columns. An unknown column in SET reports TooFewParameters. A select passed to
    // execute is refused.
    struct Case { const char *sql; int number; } cases[] = {
        {"insert into 商品信息 (编码) values ('ABC001')", db::jet::DuplicateKey},
        {"insert into 商品信息 (品名) values ('x')", db::jet::FieldRequired},
        {"insert into 商品信息 (编码,品名) values ('x1','12345678901')", db::jet::FieldTooSmall},
        {"update 商品信息 set 品名 = '花生油花生油' where 编码 = '100004'", db::jet::FieldTooSmall},
        {"select * from 商品信息", db::jet::CannotExecuteSelect},
        {"delete * from 不存在", db::jet::TableNotFound},
        {"update 商品信息 set 不存在 = 1", db::jet::TooFewParameters},
        {"updat 商品信息 set 品名 = 1", db::jet::SyntaxError},
        {"insert into 商品信息 select 编码 from 商品信息", db::jet::FieldCountMismatch},
        {"insert into 商品信息 select * from 商品信息 in 'nofolder\\Mis'", db::jet::BadPath},
        {"insert into 商品信息 select * from 商品信息 in Nothing", db::jet::CannotFindFile},
        {"create table 商品信息 (a text(2))", db::jet::TableExists},
    };
    for (const auto &c : cases)
        EXPECT_EQ(errorOf(mis, QString::fromUtf8(c.sql)), c.number) << c.sql;
    // A text of exactly the width fits: a double-byte character counts two columns.
    EXPECT_EQ(errorOf(mis, QStringLiteral("update 商品信息 set 品名 = '花生油花生' where 编码 = '100004'")), 0);
}

TEST_F(Sql, InsertSelectFromAnotherFileByFullPath)
{
    db::Database query = makeShop(QStringLiteral("Query"));
    // The placeholder is bound inside a statement that reads another file named by its full
    // backslash path. 单价1 > 3 picks 3.75, 12 and 45.8, so three rows.
    const int rows = query.execute(QStringLiteral("insert into 商品信息 select * from 商品信息 in '%1' where 单价1 > ?")
                                       .arg(windowsPath(QStringLiteral("Mis"))),
                                   {Value(3)});
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(codes(query, QStringLiteral("select 编码 from 商品信息 order by 编码")), QStringLiteral("000002,000003,100004"));
    // The copied amount is still a Currency value equal to 45.8, not a double.
    EXPECT_EQ(query.scalar(QStringLiteral("select 单价1 from 商品信息 where 编码 = '100004'")), Value(db::Currency::fromDouble(45.8)));
}

TEST_F(Sql, RelativeFileNameResolvesAgainstTheCurrentFolder)
{
    db::Database misb = makeShop(QStringLiteral("Misb"));
    // While this object is alive, the bare name Mis below resolves inside the test folder.
    CurrentFolder here(dir.path());
    // like '0*' picks 000001 to 000003, so three rows.
    EXPECT_EQ(misb.execute(QStringLiteral("insert into 商品信息 select * from 商品信息  in Mis where 编码 like '0*'")), 3);
    // The target may lie in the other file too.
    misb.execute(QStringLiteral("update 商品信息 set 编码 = '9' & mid(编码, 2)"));
    EXPECT_EQ(misb.execute(QStringLiteral("insert into 商品信息 in Mis select * from 商品信息")), 3);
    EXPECT_EQ(mis.scalar(QStringLiteral("select count(*) from 商品信息")).toInt(), 7);
}

TEST_F(Sql, SelectIntoAnotherFileKeepsTheColumnTypes)
{
    // The file is made with a trailing dot. The statement near the end names it without the dot
    // and still reaches the same file, as the count of 4 in 价格 shows.
    db::Database disk = db::Database::create(path(QStringLiteral("Mis2003-05-01sb.")));
    // All but 000003 are copied, so three rows.
    EXPECT_EQ(disk.execute(QStringLiteral("select * into 商品信息 from 商品信息 in '%1' where 编码 <> ?").arg(windowsPath(QStringLiteral("Mis"))),
                           {Value("000003")}),
              3);
    const auto columns = disk.columns(QStringLiteral("商品信息"));
    // SELECT INTO creates the table from the source's column definitions, so 编码 keeps its text
    // width of 6 and the amount and Yes/No keep their types.
    ASSERT_EQ(columns.size(), 6u);
    EXPECT_EQ(columns[0].type, ColumnType::Text);
    EXPECT_EQ(columns[0].width, 6);
    EXPECT_EQ(columns[3].type, ColumnType::Currency);
    EXPECT_EQ(columns[4].type, ColumnType::YesNo);
    EXPECT_EQ(disk.scalar(QStringLiteral("select 单价1 from 商品信息 where 编码 = '000002'")), Value(db::Currency::fromDouble(3.75)));
    EXPECT_EQ(disk.scalar(QStringLiteral("select 库存统计 from 商品信息 where 编码 = '000002'")), Value(true));
    // The kept width of 6 refuses the seven-character code.
    EXPECT_EQ(errorOf(disk, QStringLiteral("update 商品信息 set 编码 = '1234567'")), db::jet::FieldTooSmall);
    // No key comes along: the same rows go in again.
    EXPECT_EQ(errorOf(disk, QStringLiteral("insert into 商品信息 select * from 商品信息")), 0);
    // The table made by the first SELECT INTO already exists, so a second one into the same name
    // is refused.
    EXPECT_EQ(errorOf(disk, QStringLiteral("select * into 商品信息 from 商品信息")), db::jet::TableExists);

    // The target named in another file.
    mis.execute(QStringLiteral("select 编码, 单价1 into 价格 in '%1' from 商品信息").arg(windowsPath(QStringLiteral("Mis2003-05-01sb"))));
    // All four rows of mis land in the other file.
    EXPECT_EQ(disk.scalar(QStringLiteral("select count(*) from 价格")).toInt(), 4);
}

TEST_F(Sql, SelectIntoTypesExpressionsByTheColumnsTheyRead)
{
    // Grouping by 条码 gives two groups: 000001 with its null barcode, and the 6901 group.
    mis.execute(QStringLiteral("select 库存统计, sum(单价1) as 合计, count(*) as 个数, sum(单价1 * 折合数量) as 数量, "
                               "iif(isnull(条码), '', 条码) as 码 into 汇总 from 商品信息 group by 库存统计, 条码"));
    const auto columns = mis.columns(QStringLiteral("汇总"));
    ASSERT_EQ(columns.size(), 5u);
    // The sum of a currency stays Currency, count is Long, a currency times 折合数量 becomes Double,
    // and the iif over texts becomes Memo.
    EXPECT_EQ(columns[1].type, ColumnType::Currency);
    EXPECT_EQ(columns[2].type, ColumnType::Long);
    EXPECT_EQ(columns[3].type, ColumnType::Double);
    EXPECT_EQ(columns[4].type, ColumnType::Memo);
    // 3.75 + 12 + 45.8 = 61.55, held exactly as Currency.
    EXPECT_EQ(mis.scalar(QStringLiteral("select 合计 from 汇总 where 码 = '6901'")), Value(db::Currency::fromDouble(61.55)));
}

TEST_F(Sql, ShiftReportChainOfWorkTablesKeepsMoney)
{
    db::Database till = db::Database::create(path(QStringLiteral("Till")));
    till.execute(QStringLiteral("create table 帐单头库 (记帐日期 text(10), 序号 text(4), 实收 currency, 分担金额 currency, "
                                "折扣 currency, 营业外收入 currency, 结算方式 text(2))"));
    till.execute(QStringLiteral("create table 结算方式 (编码 text(2), 结算方式 text(10), 统计类别 text(1))"));
    till.execute(QStringLiteral("insert into 结算方式 values ('01', '现金', '1')"));
    till.execute(QStringLiteral("insert into 结算方式 values ('02', '储值卡', '2')"));
    // Cash (01) receives 0.1 + 0.2, with a 0.05 share on the second bill. The stored-value card
    // (02) gets 12.345 + 1.
    for (const char *row : {"'0001', 0.1, 0, 0, 0, '01'", "'0002', 0.2, 0, 0.05, 0, '01'", "'0003', 12.345, 1, 0, 0.0001, '02'"})
        till.execute(QStringLiteral("insert into 帐单头库 values ('2003-05-20', %1)").arg(QString::fromUtf8(row)));
    // Each work table is built from the one before it, so every sum along the chain must stay
    // Currency.
    till.execute(QStringLiteral("select 结算方式,sum(实收 + 分担金额) as 合计,sum(折扣) as 折扣合计,sum(营业外收入) as 营业外合计 "
                                "into 交班审核1 from 帐单头库 where 记帐日期 = ? group by 结算方式"),
                 {Value("2003-05-20")});
    till.execute(QStringLiteral("select 结算方式.结算方式,合计,折扣合计,营业外合计,统计类别 into 交班审核 from 交班审核1,结算方式 "
                                "where 交班审核1.结算方式 = 结算方式.编码"));
    till.execute(QStringLiteral("select 统计类别,sum(合计) as 小_计 into 收入日报11 from 交班审核 group by 统计类别 order by 统计类别"));
    db::Recordset rs = till.openRecordset(QStringLiteral("select * from 交班审核 order by 统计类别"));
    EXPECT_EQ(rs["结算方式"].toString(), QStringLiteral("现金"));
    // 0.1 + 0.2 compares equal to exactly 0.3 here, which it would not as an unrounded double.
    EXPECT_EQ(rs["合计"], Value(db::Currency::fromDouble(0.3)));
    EXPECT_EQ(rs["折扣合计"], Value(db::Currency::fromDouble(0.05)));
    // 12.345 + 1 = 13.345 in category 2.
    EXPECT_EQ(till.scalar(QStringLiteral("select 小_计 from 收入日报11 where 统计类别 = '2'")), Value(db::Currency::fromDouble(13.345)));
    EXPECT_EQ(till.columns(QStringLiteral("收入日报11"))[1].type, ColumnType::Currency);
    for (const char *table : {"交班审核1", "交班审核", "收入日报11"})
        till.execute(QStringLiteral("drop table ") + QString::fromUtf8(table));
    // Dropping the three work tables leaves only 帐单头库 and 结算方式.
    EXPECT_EQ(till.tableNames().size(), 2);
}

TEST_F(Sql, JetDdlMakesTheSameColumnsAsCreateTable)
{
    // The Jet type words map as follows: bit to YesNo, integer to Long, memo to Memo, and text(4)
    // not null to a required text of width 4.
    mis.execute(QStringLiteral("create table 收入日报3 (折扣 currency, 名称 text(4) not null, 标志 bit, 次数 integer, 备注 memo)"));
    mis.execute(QStringLiteral("alter table 收入日报3 add column 销售赠品 currency"));
    const auto columns = mis.columns(QStringLiteral("收入日报3"));
    ASSERT_EQ(columns.size(), 6u);
    EXPECT_EQ(columns[0].type, ColumnType::Currency);
    EXPECT_EQ(columns[1].type, ColumnType::Text);
    EXPECT_EQ(columns[1].width, 4);
    EXPECT_TRUE(columns[1].required);
    EXPECT_EQ(columns[2].type, ColumnType::YesNo);
    EXPECT_EQ(columns[3].type, ColumnType::Long);
    EXPECT_EQ(columns[4].type, ColumnType::Memo);
    EXPECT_EQ(columns[5].type, ColumnType::Currency);

    // Currency is stored rounded to four decimals whoever computes it; Yes/No as 0 or 1.
    mis.execute(QStringLiteral("insert into 收入日报3 (名称, 销售赠品, 标志) values ('中文', 0.33333, 'True')"));
    // 0.33333 is stored as 0.3333. Halved, that is 0.16665, which rounds half away from zero to
    // 0.1667, so 1667.
    mis.execute(QStringLiteral("update 收入日报3 set 销售赠品 = 销售赠品 * 0.5"));
    EXPECT_EQ(mis.scalar(QStringLiteral("select 销售赠品 * 10000 from 收入日报3")).toDouble(), 1667.0);
    EXPECT_EQ(mis.scalar(QStringLiteral("select count(*) from 收入日报3 where 标志 = True and 备注 is null")).toInt(), 1);
    // A null written to a Yes/No column reads back as false.
    mis.execute(QStringLiteral("update 收入日报3 set 标志 = null"));
    EXPECT_EQ(mis.scalar(QStringLiteral("select 标志 from 收入日报3")), Value(false));
    // '中文字' is six columns, more than the width of 4.
    EXPECT_EQ(errorOf(mis, QStringLiteral("update 收入日报3 set 名称 = '中文字'")), db::jet::FieldTooSmall);
    EXPECT_EQ(errorOf(mis, QStringLiteral("update 收入日报3 set 折扣 = 'abc'")), db::jet::TypeMismatch);
    mis.execute(QStringLiteral("drop table 收入日报3"));
    EXPECT_FALSE(mis.tableExists(QStringLiteral("收入日报3")));
}

// However a statement writes an amount or a Yes/No (a bound value, a literal, an expression, rows
// of a SELECT, SELECT INTO), the row holds the amount rounded to ten-thousandths (half away from
// zero) and the Yes/No as 0 or 1: the table itself does not round.
TEST_F(Sql, EveryWayOfWritingStoresMoneyRoundedAndYesNoAsZeroOrOne)
{
    mis.execute(QStringLiteral("create table 收银 (序号 long, 金额 currency, 标志 bit)"));
    // row names the 序号 to check after the statement runs. tenThousandths and flag give the amount
    // and the Yes/No that row must hold.
    struct Case {
        const char *sql;
        db::Params params;
        int row;
        std::int64_t tenThousandths;
        bool flag;
    } cases[] = {
        {"insert into 收银 (序号, 金额, 标志) values (1, ?, ?)", {Value(0.33335), Value("yes")}, 1, 3334, true},
        {"insert into 收银 values (2, ? * 3, -1)", {Value(0.11111)}, 2, 3333, true},
        {"insert into 收银 (序号, 金额) values (3, 1.23456), (4, -2.00005)", {}, 4, -20001, false},
        {"insert into 收银 select 序号 + 10, 金额 / 3, 标志 from 收银 where 序号 = 1", {}, 11, 1111, true},
        {"update 收银 set 金额 = 金额 / 3, 标志 = null where 序号 = 3", {}, 3, 4115, false},
        {"update 收银 set 金额 = ?, 标志 = ? where 序号 = 4", {Value(7.77777), Value(2)}, 4, 77778, true},
        {"update 收银 set 金额 = ? where 序号 = 1", {Value(" 12.34567 ")}, 1, 123457, true},
    };
    for (const Case &c : cases) {
        mis.execute(QString::fromUtf8(c.sql), c.params);
        EXPECT_EQ(mis.scalar(QStringLiteral("select count(*) from 收银 where 序号 = ? and 金额 = ? and 标志 = ?"),
                             {Value(c.row), Value(db::Currency::fromTenThousandths(c.tenThousandths)), Value(c.flag)})
                      .toInt(),
                  1)
            << c.sql;
    }
    // 0.3333 squared is 0.11108889, which SELECT INTO stores as 0.1111 in a Currency column.
    mis.execute(QStringLiteral("select 序号, 金额 * 金额 as 金额, 标志 into 收银2 from 收银 where 序号 = 2"));
    EXPECT_EQ(mis.columns(QStringLiteral("收银2"))[1].type, ColumnType::Currency);
    EXPECT_EQ(mis.scalar(QStringLiteral("select count(*) from 收银2 where 金额 = ? and 标志 = 1"), {Value(db::Currency::fromTenThousandths(1111))}).toInt(), 1);

    // A text that is no amount is refused and leaves the row as it was.
    EXPECT_EQ(errorOf(mis, QStringLiteral("update 收银 set 金额 = ? where 序号 = 1"), {Value("abc")}), db::jet::TypeMismatch);
    // An empty text is not taken as zero: the insert is refused and row 9 never appears.
    EXPECT_EQ(errorOf(mis, QStringLiteral("insert into 收银 (序号, 金额) values (9, ?)"), {Value("")}), db::jet::TypeMismatch);
    EXPECT_EQ(mis.scalar(QStringLiteral("select 金额 from 收银 where 序号 = 1")), Value(db::Currency::fromTenThousandths(123457)));
    EXPECT_EQ(mis.scalar(QStringLiteral("select count(*) from 收银 where 序号 = 9")).toInt(), 0);
    // A recordset stores by the same rules.
    db::Recordset rs = mis.openRecordset(QStringLiteral("select * from 收银 where 序号 = 1"));
    rs.edit();
    rs.setValue(QStringLiteral("金额"), Value(0.00005));
    rs.setValue(QStringLiteral("标志"), Value());
    rs.update();
    // 0.00005 rounds half away from zero up to 0.0001, and the null flag becomes 0.
    EXPECT_EQ(mis.scalar(QStringLiteral("select count(*) from 收银 where 序号 = 1 and 金额 = 0.0001 and 标志 = 0")).toInt(), 1);
    // The table leaves it to its writers: no trigger does it.
    EXPECT_EQ(mis.scalar(QStringLiteral("select count(*) from sqlite_master where type = 'trigger'")).toInt(), 0);
}

// A table of a file made before rounds by its own triggers, and keeps them (for a column added
// later too) when it is altered.
TEST_F(Sql, ATableMadeBeforeKeepsRoundingByItsTriggers)
{
    mis.execute(QStringLiteral("create table 旧帐 (序号 long, 金额 currency, 标志 bit)"));
    // The triggers as such a file holds them.
    const QString test = QStringLiteral("WHEN NEW.[金额] <> CAST(NEW.[金额] * 10000 + (CASE WHEN NEW.[金额] < 0 THEN -0.5 ELSE 0.5 END) AS INTEGER) / 10000.0 "
                                        "OR (NEW.[标志] IS NULL OR (NEW.[标志] <> 0 AND NEW.[标志] <> 1)) "
                                        "BEGIN UPDATE [旧帐] SET [金额] = curround([金额]), [标志] = jetbool([标志]) WHERE rowid = NEW.rowid; END");
    mis.execute(QStringLiteral("CREATE TRIGGER [jet_insert_旧帐] AFTER INSERT ON [旧帐] ") + test);
    mis.execute(QStringLiteral("CREATE TRIGGER [jet_update_旧帐] AFTER UPDATE OF [金额], [标志] ON [旧帐] ") + test);

    // 0.11111 * 3 = 0.33333 becomes 0.3333, and 'yes' becomes 1.
    mis.execute(QStringLiteral("insert into 旧帐 values (1, ? * 3, 'yes')"), {Value(0.11111)});
    mis.execute(QStringLiteral("alter table 旧帐 add column 折扣 currency"));
    // 0.3333 / 7 = 0.047614..., which rounds to 0.0476.
    mis.execute(QStringLiteral("update 旧帐 set 折扣 = 金额 / 7"));
    EXPECT_EQ(mis.scalar(QStringLiteral("select count(*) from 旧帐 where 金额 = 0.3333 and 标志 = 1 and 折扣 = 0.0476")).toInt(), 1);
    // Both triggers now mention 折扣, so altering the table rewrote them to cover the new column.
    EXPECT_EQ(mis.scalar(QStringLiteral("select count(*) from sqlite_master where type = 'trigger' and sql like '%折扣%'")).toInt(), 2);
}

TEST_F(Sql, SavedQueriesAndCounters)
{
    db::TableDef log;
    log.name = QStringLiteral("助记码信息");
    // A Counter column beside a two-column text, with no key, is numbered 1 and 2 on insert.
    log.columns = {{QStringLiteral("ID"), ColumnType::Counter, 0, false, {}}, {QStringLiteral("字库"), ColumnType::Text, 2, false, {}}};
    db::createTable(mis, log);
    mis.execute(QStringLiteral("insert into 助记码信息 (字库) values ('a')"));
    mis.execute(QStringLiteral("insert into 助记码信息 (字库) values ('b')"));
    EXPECT_EQ(mis.scalar(QStringLiteral("select max(ID) from 助记码信息")).toInt(), 2);
    EXPECT_EQ(mis.columns(QStringLiteral("助记码信息"))[0].type, ColumnType::Counter);
    // A counter beside another key is numbered by the layer.
    db::TableDef keyed = log;
    keyed.name = QStringLiteral("字库");
    keyed.indexes = {{QStringLiteral("PrimaryKey"), {QStringLiteral("字库")}, true, true}};
    db::createTable(mis, keyed);
    mis.execute(QStringLiteral("insert into 字库 (字库) values ('a')"));
    mis.execute(QStringLiteral("insert into 字库 (字库) values ('b')"));
    // 'B' finds the row stored as 'b' because comparison ignores case. That row was the second
    // insert, so its counter is 2.
    EXPECT_EQ(mis.scalar(QStringLiteral("select ID from 字库 where 字库 = 'B'")).toInt(), 2);
    EXPECT_EQ(mis.columns(QStringLiteral("字库"))[0].type, ColumnType::Counter);

    // A saved query can be read by its name like a table, yet neither tableExists nor tableNames
    // reports it.
    db::createView(mis, QStringLiteral("苹果"), QStringLiteral("select * from 商品信息 where 品名 like 'apple*'"));
    EXPECT_EQ(codes(mis, QStringLiteral("苹果")), QStringLiteral("000002,000003"));
    EXPECT_FALSE(mis.tableExists(QStringLiteral("苹果")));
    EXPECT_TRUE(mis.tableExists(QStringLiteral("商品信息")));
    EXPECT_EQ(mis.tableNames(), QStringList({QStringLiteral("助记码信息"), QStringLiteral("商品信息"), QStringLiteral("字库")}));
}

} // namespace
