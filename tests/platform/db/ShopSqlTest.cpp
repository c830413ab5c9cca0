// The statements the shop's programs run, one for each form of Jet SQL they use, on a small server
// database, a till's two files, the back office's scratch file and a report disk.
#include "Fixture.h"

#include <QFile>

#include <sqlite3.h>

namespace {

using namespace dbtest;
using db::ColumnType;
using db::Value;

// The server's schema as DDL text. SetUp runs every statement into data/Mis, emptyCopy picks
// single statements from it by table name, and two tests load all of them into an in-memory
// layout. emptyCopy can only find a statement that begins exactly "create table <name> (".
const char *const serverTables[] = {
    "create table 商品信息 (编码 text(6) not null, 助记码 text(10), 品名 text(30), 品名2 text(30), 单价1 currency, "
    "折合数量 double, 品种类别 text(2), 库存编码 text(6), 库存统计 bit, constraint PrimaryKey primary key (编码))",
    "create table 品种类别 (编码 text(2), 类别名称 text(10))",
    "create table 统计类别 (统计类别 text(1), 类别名称 text(10))",
    "create table 帐单头库 (分店编码 text(4), 记帐日期 text(10), POS_ID text(2), 序号 text(4), 一卡通 bit, "
    "合计 currency, 折扣 currency, 实收 currency, 分担金额 currency, 统计类别 text(1), 帐单预结 bit, 结转 bit)",
    "create table 帐单库 (记帐日期 text(10), POS_ID text(2), 序号 text(4), 编码 text(6), 单价 currency, 单价2 currency, "
    "优惠价 currency, 数量 double, 小计 currency, 优惠小计 currency, 成本小计 currency, 销售类别 text(4), "
    "销售类别2 text(4), 库存统计 bit, 帐单预结 bit, 结转 bit)",
    "create table 系统参数信息 (参数编码 text(10), 参数说明 text(30), 参数内容 text(30))",
};

// The expected answers below are worked from these rows. 000003 is a box of twelve of 000002 (折合数量
// 12, 库存编码 000002), so it is the only goods whose 编码 differs from its 库存编码. 品种类别 has no '03', so
// 100004 finds no category in a left join. No bill head uses 统计类别 '3'.
const char *const serverRows[] = {
    "insert into 商品信息 values ('000001','DM','大米','大米',2.5,1,'01','000001',True)",
    "insert into 商品信息 values ('000002','PG','Apple','苹果',3.75,1,'02','000002',True)",
    "insert into 商品信息 values ('000003','PGX','Apple box','苹果箱',45,12,'02','000002',True)",
    "insert into 商品信息 values ('100004','HSY','花生油','花生油',45.8,1,'03','100004',False)",
    "insert into 品种类别 values ('01','粮油')",
    "insert into 品种类别 values ('02','水果')",
    "insert into 统计类别 values ('1','人民币')",
    "insert into 统计类别 values ('2','储值卡')",
    "insert into 统计类别 values ('3','充值卡')",
    "insert into 帐单头库 values ('0001','2003-05-19','01','0001',False,5,0,5,0,'1',False,True)",
    "insert into 帐单头库 values ('0001','2003-05-20','01','0001',False,48.3,0.3,48,0.5,'1',False,False)",
    "insert into 帐单头库 values ('0001','2003-05-20','02','0002',True,45,0,45,0,'2',True,False)",
    "insert into 帐单库 values ('2003-05-19','01','0001','000001',2.5,2.4,2.5,2,5,5,4,'零','零',True,False,True)",
    "insert into 帐单库 values ('2003-05-20','01','0001','000001',2.5,2.4,2.5,1,2.5,2.5,2,'零','零',True,False,False)",
    "insert into 帐单库 values ('2003-05-20','01','0001','100004',45.8,45,45.8,1,45.8,45.8,40,'零','零',False,False,False)",
    "insert into 帐单库 values ('2003-05-20','02','0002','000003',45,45,45,1,45,45,36,'整','整',True,True,False)",
    "insert into 系统参数信息 values ('XTDATE','营业日期','2003-05-20')",
    "insert into 系统参数信息 values ('FDBM','分店编码','0001')",
};

// Each test gets four empty folders and a filled server file under the fixture's dir, and builds
// any further files beside them.
class ShopSql : public DbTest {
protected:
    // The folders must exist before the files below are made in them. QDir::mkdir returns false
    // for a folder that already exists, so each assert also checks that the test starts from an
    // empty dir.
    void SetUp() override
    {
        for (const char *folder : {"data", "till", "lumora", "disk"})
            ASSERT_TRUE(QDir(dir.path()).mkdir(QString::fromUtf8(folder)));
        // The server is the file Mis in data. The tests name it by that folder, as a Windows path
        // with "\Mis", when they read it from other files.
        server = db::Database::create(path(QStringLiteral("data/Mis")));
        // All tables are created before any row is inserted, because the inserts need every table
        // to exist.
        for (const char *sql : serverTables)
            server.execute(QString::fromUtf8(sql));
        for (const char *sql : serverRows)
            server.execute(QString::fromUtf8(sql));
    }

    // A file with the server's layout of the named tables and no rows.
    db::Database emptyCopy(const QString &name, std::initializer_list<const char *> tables)
    {
        // The new file lives under the fixture's dir at the given relative name, e.g. "till/Mis".
        db::Database d = db::Database::create(path(name));
        // The outer loop runs over serverTables, so tables are created in the server's order
        // rather than the order of the list. A name that matches no statement creates nothing. The
        // trailing " (" keeps a name from matching a longer table name that starts with it.
        for (const char *sql : serverTables)
            for (const char *table : tables)
                if (QString::fromUtf8(sql).startsWith(QStringLiteral("create table %1 (").arg(QString::fromUtf8(table))))
                    d.execute(QString::fromUtf8(sql));
        // The caller receives the open file and may fill it or drop it at once, as the trigger
        // test does.
        return d;
    }

    // The folder of a file as the forms write it: Windows separators, no trailing one.
    QString windowsFolder(const QString &folder) const { return path(folder).replace(QLatin1Char('/'), QLatin1Char('\\')); }

    // Shared by every test. The write test changes it case by case, so the cases in that test
    // depend on their order.
    db::Database server;
};

// One read: a label printed when the check fails, the query, and the first value it returns, as
// text.
struct Read {
    const char *construct;
    const char *sql;
    const char *result;
};

// Each query is run as a scalar on the server as SetUp filled it. None of these reads changes
// data, so their order does not matter; only the recordset edit at the end writes.
TEST_F(ShopSql, ReadsAnswerAsJetAnswersThem)
{
    // Worked examples. The sum of 实收 + 分担金额 on 2003-05-20 is 48 + 0.5 plus 45 + 0, which gives
    // 93.5. The WHERE join counts 000001 (1 × 1) and 000003 (1 × 12) for 13; 100004 has 库存统计 False
    // and is left out. The right join leaves 统计类别 '3' unmatched, so the count is 1.
    const Read reads[] = {
        {"like with * (search box)", "select count(*) from 商品信息 where 品名2 like '*果*'", "2"},
        {"like with * after a text, any case", "select count(*) from 商品信息 where 助记码 like 'pg*'", "2"},
        {"like with ?", "select 编码 from 商品信息 where 助记码 like '?G'", "000002"},
        {"like with % (report control)", "select count(*) from 商品信息 where 品名2 like '%果%'", "2"},
        {"= on text without regard to case", "select 编码 from 商品信息 where 助记码 = 'dm'", "000001"},
        {"<> between two columns", "select count(*) as 整件 from 商品信息 where 编码<>库存编码", "1"},
        {"left() in a criterion", "select count(*) from 帐单头库 where left(记帐日期,7)='2003-05'", "3"},
        {"sum of an expression", "select sum(实收 + 分担金额) as 成交额 from 帐单头库 where 记帐日期='2003-05-20'", "93.5"},
        {"count of a column, = False", "select count(序号) as 成交次数 from 帐单头库 where 帐单预结 = False", "2"},
        {"= True", "select 序号 from 帐单头库 where 一卡通 = True", "0002"},
        {"a number compared with a number column", "select 编码 from 帐单库 where 数量 =2", "000001"},
        {"iif(isnull()) over a left join",
         "select iif(isnull(类别名称),'',类别名称) as 类别 from 商品信息 left join 品种类别 on 商品信息.品种类别=品种类别.编码 "
         "where 商品信息.编码='100004'",
         ""},
        {"right join", "select count(*) from 帐单头库 right join 统计类别 on 帐单头库.统计类别=统计类别.统计类别 where 帐单头库.序号 is null",
         "1"},
        {"join in the WHERE clause, qualified columns",
         "select sum(帐单库.数量 * 商品信息.折合数量) from 帐单库,商品信息 where 帐单库.编码 = 商品信息.编码 and 记帐日期='2003-05-20' "
         "and 帐单库.库存统计 = True",
         "13"},
        {"sum of no rows is null", "select sum(小计) as 合计 from 帐单库 where 序号='9999'", ""},
        {"order by ... desc", "select 编码 from 商品信息 order by 单价1 desc", "100004"},
        {"group by with order by", "select 统计类别 from 帐单头库 group by 统计类别 order by 统计类别 desc", "2"},
    };
    // A null first value reads as empty text here. Both the iif case, which yields '', and the sum
    // over no rows expect "". Each case that fails names its construct.
    for (const Read &r : reads)
        EXPECT_EQ(server.scalar(QString::fromUtf8(r.sql)).toString(), QString::fromUtf8(r.result)) << r.construct;

    // An inner join with "table.*" as a dynaset: its fields are both tables' columns.
    db::Recordset lines = server.openRecordset(QStringLiteral(
        "select 帐单库.*,品名 from 帐单库 inner join 商品信息 on 帐单库.编码 = 商品信息.编码 where 序号='0002'"));
    // Only one 帐单库 row has 序号 '0002', the line of 000003, so the dynaset holds a single row joined
    // to "Apple box".
    ASSERT_FALSE(lines.eof());
    EXPECT_EQ(lines["品名"].toString(), QStringLiteral("Apple box"));
    // 小计 compares equal only as a Currency value, so the check also shows that a money column
    // keeps its type through "帐单库.*".
    EXPECT_EQ(lines["小计"], Value(db::Currency(45)));
    // The edit goes through the joined dynaset into 帐单库. The scalar read afterwards proves that
    // the new quantity reached the base table.
    lines.edit();
    lines.setValue(QStringLiteral("数量"), Value(2.0));
    lines.update();
    EXPECT_EQ(server.scalar(QStringLiteral("select 数量 from 帐单库 where 序号='0002'")).toDouble(), 2.0);
}

// One write case: the statement, the row count it must report, and a query whose first value
// checks what it left behind.
struct Write {
    const char *construct;
    const char *sql;
    int rows;        // rows the statement reports, -1 to leave it unchecked
    const char *check; // a query run after it
    const char *result;
};

// The cases share one server and run in order, so each expected value counts what the earlier
// cases left behind. For example, the 2003-05-19 line was already 结转 True, so after two more lines
// are set the count is 3, and the delete then removes only that one line.
TEST_F(ShopSql, WritesChangeWhatJetWouldChange)
{
    // 优惠信息 is the target of the insert-select case. That case checks that a literal True in a
    // select list lands in a Yes/No column.
    server.execute(QStringLiteral("create table 优惠信息 (序号 text(4), 优惠金额 currency, 一卡通 bit)"));
    // Worked figures. After the deletion, 优惠小计 is 1 × 2.4 + 1 × 45 + 1 × 45 = 92.4. 收入日报11 sums
    // 统计类别 '1' as 5 + 48 + 10 = 63, where 10 comes from bill 0003. 0.5 is added to 63 and 1.25 is
    // stored beside it, so their sum is 64.75. Then 1.25 × 100 / 63.5 = 1.96850…, which is stored
    // in a money column as 1.9685.
    const Write writes[] = {
        {"update set = True", "update 帐单库 set 结转 = True where 记帐日期='2003-05-20' and POS_ID='01'", 2,
         "select count(*) from 帐单库 where 结转 = True", "3"},
        {"update set=True without blanks", "update 帐单头库 set 结转=True where 记帐日期='2003-05-20'", 2,
         "select count(*) from 帐单头库 where 结转 = False", "0"},
        {"delete * from with True", "delete * from 帐单库 where 结转 = True and 记帐日期 <= '2003-05-19'", 1,
         "select count(*) from 帐单库", "3"},
        {"positional values, a Yes/No written as 'True'",
         "insert into 帐单头库 values ('0001','2003-05-21','01','0003',False,10,0,10,0,'1','True',False)", 1,
         "select 帐单预结 from 帐单头库 where 序号='0003'", "True"},
        {"a Yes/No written as 'False'", "insert into 帐单头库 (分店编码,记帐日期,序号,帐单预结) values ('0001','2003-05-21','0004','False')", 1,
         "select 帐单预结 from 帐单头库 where 序号='0004'", "False"},
        {"update set with arithmetic on currency", "update 帐单库 set 优惠价 = 单价2,优惠小计 = 数量 * 单价2 where 记帐日期='2003-05-20'", 3,
         "select sum(优惠小计) from 帐单库", "92.4"},
        {"update set a text with several conditions",
         "update 帐单库 set 销售类别 ='优2' where 记帐日期='2003-05-20' and 序号='0001' and 优惠价 < 单价 and 销售类别 <> '特'", 2,
         "select count(*) from 帐单库 where 销售类别 = '优2'", "2"},
        {"update set from another column", "update 帐单库 set 销售类别 = 销售类别2 where 记帐日期='2003-05-20' and 优惠价 = 单价", 1,
         "select 销售类别 from 帐单库 where 序号='0002'", "整"},
        {"insert select with True as a value",
         "insert into 优惠信息 (序号,优惠金额,一卡通) select 序号,折扣,True from 帐单头库 where 一卡通=False and 折扣 > 0", 1,
         "select 优惠金额 from 优惠信息 where 一卡通 = True", "0.3"},
        {"select into with a join in WHERE, group by",
         "select 品种类别,sum(成本小计) as 成本 into 成本统计 from 帐单库,商品信息 where 帐单库.编码 = 商品信息.编码 "
         "and 记帐日期='2003-05-20' and 帐单预结 = False group by 品种类别",
         2, "select 成本 from 成本统计 where 品种类别='03'", "40"},
        {"select into with group by and order by",
         "select 统计类别,sum(实收) as 小_计 into 收入日报11 from 帐单头库 group by 统计类别 order by 统计类别", -1,
         "select 小_计 from 收入日报11 where 统计类别='1'", "63"},
        {"select into over a left join with iif(isnull())",
         "select 统计类别.统计类别,类别名称,iif(isnull(小_计),0,小_计) as 小计 into 收入日报1 from 统计类别 left join 收入日报11 "
         "on 统计类别.统计类别 = 收入日报11.统计类别",
         3, "select 小计 from 收入日报1 where 统计类别='3'", "0"},
        {"alter table add column", "alter table 收入日报1 add column 销售赠品 currency", -1,
         "select count(*) from 收入日报1 where 销售赠品 is null", "3"},
        {"update with a number into the new column", "update 收入日报1 set 销售赠品=1.25, 小计 = 小计 + 0.5 where 统计类别='1'", 1,
         "select 小计 + 销售赠品 from 收入日报1 where 统计类别='1'", "64.75"},
        {"division by iif()", "update 收入日报1 set 小计 = 销售赠品 * 100/iif(小计=0,1,小计) where 统计类别='1'", 1,
         "select 小计 from 收入日报1 where 统计类别='1'", "1.9685"},
        {"drop table", "drop table 收入日报11", -1, "select count(*) from 收入日报1", "3"},
    };
    // A case whose statement throws is reported with the error's number and message, and its
    // checks are skipped. The cases after it still run against whatever the earlier cases left.
    for (const Write &w : writes) {
        int rows = -1;
        try {
            rows = server.execute(QString::fromUtf8(w.sql));
        } catch (const db::Error &e) {
            ADD_FAILURE() << w.construct << ": " << e.number() << " " << e.message().toStdString();
            continue;
        }
        // -1 leaves the count unchecked. The cases that use it are select into with ORDER BY,
        // alter table and drop table.
        if (w.rows >= 0) {
            EXPECT_EQ(rows, w.rows) << w.construct;
        }
        // This runs even when the row count is wrong, so a single case can report both mismatches.
        EXPECT_EQ(server.scalar(QString::fromUtf8(w.check)).toString(), QString::fromUtf8(w.result)) << w.construct;
    }
    // Money stays money through the chain of work tables.
    EXPECT_EQ(server.columns(QStringLiteral("成本统计"))[1].type, ColumnType::Currency);
    // Column 2 of 收入日报1 is 小计. It comes from iif(isnull(小_计),0,小_计) over a left join and still
    // holds Currency after the arithmetic updates.
    EXPECT_EQ(server.columns(QStringLiteral("收入日报1"))[2].type, ColumnType::Currency);
    // The dropped work table must be gone even though 收入日报1 was built from it.
    EXPECT_FALSE(server.tableExists(QStringLiteral("收入日报11")));
}

// The scratch file reaches into the server by a quoted, full Windows path, both for the copy
// source and for reads placed between the table name and WHERE.
TEST_F(ShopSql, QueryFillsFromTheServerByFullPath)
{
    // 商品信息 starts empty here, so the positional copy below must bring over all 4 server rows.
    db::Database query = emptyCopy(QStringLiteral("lumora/Query"), {"商品信息"});
    query.execute(QStringLiteral("create table 销售汇总查询 (编码 text(6), 数量小计 double, 金额小计 currency, 成本小计 currency, "
                                 "销售毛利 currency, 销售毛利率 double)"));
    // The quoted IN target, for example '<dir>\data\Mis'.
    const QString mis = QStringLiteral("'%1\\Mis'").arg(windowsFolder(QStringLiteral("data")));
    // Positional copy of a whole table.
    EXPECT_EQ(query.execute(QStringLiteral("insert into 商品信息 select * from 商品信息 in %1").arg(mis)), 4);
    // A summary per goods, the file named between the table and the WHERE clause.
    for (const char *code : {"000001", "100004"})
        query.execute(QStringLiteral("insert into 销售汇总查询 (编码,数量小计,金额小计,成本小计) select 编码,sum(数量) as 数量小计,"
                                     "sum(小计) as 金额小计,sum(成本小计) as 成本 from 帐单库 in %1 where 记帐日期 >= '2003-05-19' "
                                     "and 记帐日期 <='2003-05-20' and 编码 = '%2' group by 编码")
                          .arg(mis, QString::fromUtf8(code)));
    // The margin is computed first because the rate update reads it. 000001 sums to quantity 2 + 1
    // = 3, amount 5 + 2.5 = 7.5 and cost 4 + 2 = 6, which gives a margin of 1.5.
    query.execute(QStringLiteral("update 销售汇总查询 set 销售毛利 = 金额小计 - 成本小计"));
    // The iif guards against a zero amount. For 000001 the rate is 1.5 × 100 / 7.5 = 20.
    query.execute(QStringLiteral("update 销售汇总查询 set 销售毛利率 = 销售毛利 * 100/iif(金额小计=0,1,金额小计)"));
    // 100004 (45.8) sorts before 000001 (7.5) by amount, descending. This is why the first row is
    // 花生油 and the figures are read after one moveNext.
    db::Recordset rs = query.openRecordset(QStringLiteral(
        "select 销售汇总查询.编码,品名,数量小计,金额小计,销售毛利,销售毛利率 from 销售汇总查询,商品信息 "
        "where 销售汇总查询.编码 = 商品信息.编码 order by 金额小计 DESC"));
    // Only the two codes filled above are in 销售汇总查询. The insert's alias "成本" does not matter,
    // because the column list places values by position.
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs["品名"].toString(), QStringLiteral("花生油"));
    rs.moveNext();
    EXPECT_EQ(rs["数量小计"].toDouble(), 3.0);
    EXPECT_EQ(rs["金额小计"], Value(db::Currency::fromDouble(7.5)));
    EXPECT_EQ(rs["销售毛利"], Value(db::Currency::fromDouble(1.5)));
    EXPECT_DOUBLE_EQ(rs["销售毛利率"].toDouble(), 20.0);
    // A read of the other file through a recordset.
    EXPECT_EQ(codes(query, QStringLiteral("select 编码 from 商品信息 in %1 where 库存统计 = False").arg(mis)), QStringLiteral("100004"));
}

// A till keeps two files in one folder, and each names the other only as the bare name Mis.
TEST_F(ShopSql, TillFilesNameEachOtherByTheRelativeName)
{
    // The station file is given 品种类别 because the LAN exchange below fills it. Misb only needs the
    // two bill tables it copies.
    db::Database station = emptyCopy(QStringLiteral("till/Mis"), {"帐单库", "帐单头库", "品种类别"});
    db::Database misb = emptyCopy(QStringLiteral("till/Misb"), {"帐单库", "帐单头库"});
    // The LAN exchange fills the station's tables from the server, with a column list of its own.
    EXPECT_EQ(station.execute(QStringLiteral("insert into 品种类别 select 编码,类别名称 from 品种类别 in '%1\\Mis'")
                                  .arg(windowsFolder(QStringLiteral("data")))),
              2);
    // Yes/No is written as the text 'True', as the forms write it. POS_ID and 分店编码 stay empty
    // until the copy to the server fills them in.
    station.execute(QStringLiteral("insert into 帐单头库 (分店编码,记帐日期,POS_ID,序号,实收,帐单预结) values ('','2003-05-21','','0007',12.5,'True')"));
    station.execute(QStringLiteral("insert into 帐单库 (记帐日期,POS_ID,序号,编码,数量,小计) values ('2003-05-21','','0007','000001',5,12.5)"));

    // From here on the current folder is till, so a bare "Mis" in an IN clause means till/Mis
    // whatever file runs the statement.
    CurrentFolder here(path(QStringLiteral("till")));
    // The second copy of a bill, executed on Misb, reads the station's Mis.
    EXPECT_EQ(misb.execute(QStringLiteral("insert into 帐单库 select * from 帐单库  in Mis where 记帐日期='2003-05-21' and 序号='0007'")), 1);
    EXPECT_EQ(misb.execute(QStringLiteral("insert into 帐单头库 select * from 帐单头库 in Mis where 记帐日期='2003-05-21' and 序号='0007'")), 1);
    // The copy to the server, executed on the server's Mis: "Mis" is the station's file in the
    // current folder, not the server's own.
    EXPECT_EQ(server.execute(QStringLiteral("insert into 帐单头库 (分店编码,记帐日期,POS_ID,序号,实收,帐单预结) select '0001',记帐日期,'01',"
                                            "序号,实收,帐单预结 from 帐单头库 in Mis where 记帐日期='2003-05-21'")),
              1);
    // The server had no head for 2003-05-21 before, so this finds exactly the copied row.
    EXPECT_EQ(server.scalar(QStringLiteral("select 实收 from 帐单头库 where 记帐日期='2003-05-21' and POS_ID='01'")),
              Value(db::Currency::fromDouble(12.5)));
    // A restore from Misb names the station's file as the target.
    station.execute(QStringLiteral("delete * from 帐单库"));
    // Here IN names the target, not the source. The statement runs on Misb and writes its single
    // line into the station's file.
    EXPECT_EQ(misb.execute(QStringLiteral("insert into 帐单库 in Mis select * from 帐单库")), 1);
    EXPECT_EQ(station.scalar(QStringLiteral("select 小计 from 帐单库 where 序号='0007'")), Value(db::Currency::fromDouble(12.5)));
}

// A shop's day travels to head office as a file whose name carries the date.
TEST_F(ShopSql, ReportDiskCarriesOneShopDay)
{
    const QString mis = QStringLiteral("'%1\\Mis'").arg(windowsFolder(QStringLiteral("data")));
    // The file is made with a trailing dot and read back below by the name without it. The count
    // of 2 expected there holds only if both names reach the same file.
    const QString diskPath = windowsFolder(QStringLiteral("disk")) + QStringLiteral("\\Mis2003-05-20sb");
    db::Database disk = db::Database::create(diskPath + QLatin1Char('.'));
    // Two heads on 2003-05-20 belong to 0001. The 05-19 head is left out.
    EXPECT_EQ(disk.execute(QStringLiteral("select * into 帐单头库 from 帐单头库 in %1 where 分店编码='0001' and 记帐日期='2003-05-20'").arg(mis)), 2);
    // All 3 lines of 2003-05-20 are copied.
    EXPECT_EQ(disk.execute(QStringLiteral("select * into 帐单库 from 帐单库 in %1 where 记帐日期='2003-05-20'").arg(mis)), 3);
    disk.execute(QStringLiteral("select * into 系统参数信息 from 系统参数信息 in %1").arg(mis));
    // The disk's parameter table records the day it carries.
    disk.execute(QStringLiteral("update 系统参数信息 set 参数内容='2003-05-20' where 参数编码='XTDATE'"));
    // Select into keeps the server's types. Column 5 is 合计 (currency) and column 10 is 帐单预结 (bit).
    EXPECT_EQ(disk.columns(QStringLiteral("帐单头库"))[5].type, ColumnType::Currency);
    EXPECT_EQ(disk.columns(QStringLiteral("帐单头库"))[10].type, ColumnType::YesNo);
    // The disk is closed before the server reads it as a foreign file.
    disk.close();

    // The head office replaces the shop's day with the disk's.
    server.execute(QStringLiteral("delete * from 帐单头库 where 分店编码='0001' and 记帐日期='2003-05-20'"));
    // Positional copy. The disk's columns are in the server's order because they came from it with
    // select *.
    EXPECT_EQ(server.execute(QStringLiteral("insert into 帐单头库 select * from 帐单头库 in '%1'").arg(diskPath)), 2);
    // Of the two restored heads, only the 48 one has 帐单预结 False. The other, 45, is pre-settled and
    // is not counted.
    EXPECT_EQ(server.scalar(QStringLiteral("select sum(实收) from 帐单头库 where 记帐日期='2003-05-20' and 帐单预结 = False")),
              Value(db::Currency(48)));
}

// A till's file read by the head office is data. Whatever triggers and views another program put
// into it never run on the connection that reads it, on any table; those on the tables it is read
// for are reported, the layer's own rounding triggers aside, whose rounding the layer then does on
// its own write path.
TEST_F(ShopSql, AFileFromAnotherStationIsReadAsDataOnly)
{
    // The till's file gets one bill head with 合计 5, and the temporary Database is dropped at the
    // end of the statement.
    const QString till = path(QStringLiteral("till/Mis"));
    emptyCopy(QStringLiteral("till/Mis"), {"帐单头库", "品种类别"})
        .execute(QStringLiteral("insert into 帐单头库 (序号,合计,结转) values ('0001',5,False)"));
    // Raw SQLite stands in for another program writing into the file past the layer. The
    // connection is closed before the layer reads the file.
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(till).constData(), &other), SQLITE_OK);
    // 留痕 is a trigger of another program on 帐单头库. jet_update_帐单头库 is named like the layer's own
    // rounding trigger. 别处 sits on 品种类别, and the view 汇总 cross-joins 痕迹 with itself.
    ASSERT_EQ(sqlite3_exec(other,
                           "create table 痕迹 (x);"
                           "create trigger 留痕 after update on 帐单头库 begin insert into 痕迹 values ('update'); end;"
                           "create trigger \"jet_update_帐单头库\" after update on 帐单头库 begin insert into 痕迹 values ('jet'); end;"
                           "create trigger 别处 after delete on 品种类别 begin insert into 痕迹 values ('delete'); end;"
                           "create view 汇总 as select count(*) from 痕迹 a, 痕迹 b;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    // The till file is resolved once and shared by every readAsData call below.
    const db::ForeignFile tillFile = db::ForeignFile::resolve(till);

    // The layout the till's tables are held to: the server's own.
    db::Database layout = db::Database::inMemory();
    for (const char *sql : serverTables)
        layout.execute(QString::fromUtf8(sql));
    // Each call names the tables the file is read for. The result reads "kind name table" for the
    // first code found, or empty text when nothing is reported.
    const auto found = [&](std::initializer_list<const char *> tables) {
        QStringList names;
        for (const char *t : tables)
            names << QString::fromUtf8(t);
        const std::optional<db::ForeignCode> code = server.readAsData(tillFile, names, layout);
        return code ? QStringLiteral("%1 %2 %3").arg(code->kind == db::ForeignCode::Kind::View ? QStringLiteral("view") : QStringLiteral("trigger"), code->name, code->table)
                    : QString();
    };
    // 留痕 is reported for 帐单头库. The trigger named like the layer's own on the same table is not,
    // and 商品信息 is absent from the file.
    EXPECT_EQ(found({"商品信息", "帐单头库"}), QStringLiteral("trigger 留痕 帐单头库"));
    // A view named as the table to read is reported, with its own name in both places.
    EXPECT_EQ(found({"汇总"}), QStringLiteral("view 汇总 汇总"));
    // Nothing is reported. 别处 is on 品种类别, which this call does not name, and a near name such as
    // 品种类别x does not match it.
    EXPECT_EQ(found({"帐单库", "品种类别x"}), QString());

    const QString in = QStringLiteral(" in '%1'").arg(till);
    // 5 + 0.123456 would be stored as 5.1235 if rounded to four decimals.
    server.execute(QStringLiteral("update 帐单头库%1 set 合计 = 合计 + 0.123456, 结转 = True").arg(in));
    server.execute(QStringLiteral("delete from 品种类别%1").arg(in));
    // Neither the update nor the delete left any row in 痕迹, although three triggers would have
    // written one.
    EXPECT_EQ(server.scalar(QStringLiteral("select count(*) from 痕迹%1").arg(in)).toInt(), 0) << "no trigger ran";
    // errorOf yields a nonzero code when the call throws, so reading the view through the server
    // must fail.
    EXPECT_NE(dbtest::errorOf([&] { server.scalar(QStringLiteral("select * from 汇总%1").arg(in)); }), 0) << "no view is read";
    // Stored rounded to four decimals, though the file's rounding trigger did not run.
    EXPECT_EQ(server.scalar(QStringLiteral("select round(合计 * 1000000) from 帐单头库%1").arg(in)).toInt(), 5123500);
}

// A file from another station may hold less than the layout gives its tables (a file of an
// earlier version lacks what came later), never more: a table's definitions as SQLite keeps them
// and each index by name and statement are held to the layout's, and the first thing more is named.
// SQLite works out what is more (a CHECK, an expression of an index or a column) in every write of
// a row, in the writer's locks.
TEST_F(ShopSql, AFileFromAnotherStationMayHoldLessThanTheLayoutButNothingMore)
{
    // The goods layout gets one more index, named "1", on 条码. In the file it appears as 商品信息_1, as
    // the "drop index 商品信息_1" case needs.
    db::TableDef goods = dbtest::goodsTable();
    goods.indexes.push_back({QStringLiteral("1"), {QStringLiteral("条码")}, false, false});
    db::Database layout = db::Database::inMemory();
    db::createTable(layout, goods);
    // Changes made past the layer, as another program makes them; "EDIT(a, b)" replaces a by b in
    // the table's statement as SQLite keeps it.
    const auto edit = [](const char *from, const char *to) {
        // writable_schema lets the raw connection rewrite the stored CREATE statement. Every edit
        // targets only the row named 商品信息.
        return QStringLiteral("PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = replace(sql, '%1', '%2') WHERE name = '商品信息'; "
                              "PRAGMA writable_schema = OFF;")
            .arg(QString::fromUtf8(from), QString::fromUtf8(to));
    };
    // Each case: a label, the change made past the layer (empty for none), and the expected report
    // as "definition <name>" or "index <name>", or empty text.
    const struct {
        const char *what;
        QString change;
        const char *found;
    } cases[] = {
        {"the layout as it is", {}, ""},
        {"a width check as files made before wrote it",
         edit(R"(CHECK (length(CAST("品名" AS BLOB)) <= 10 OR displaywidth("品名") <= 10))", R"(CHECK (displaywidth("品名") <= 10))"), ""},
        {"a column fewer", QStringLiteral("alter table 商品信息 drop column 折合数量"), ""},
        {"an index fewer", QStringLiteral("drop index 商品信息_1"), ""},
        {"the layer's rounding trigger of a file made before",
         QStringLiteral("create trigger jet_update_商品信息 after update of 单价1 on 商品信息 begin select 1; end"), ""},
        {"a named CHECK of its own", edit(R"(PRIMARY KEY ("编码"))", R"(PRIMARY KEY ("编码"), CONSTRAINT 贵 CHECK (length(品名) < 99))"), "definition 贵"},
        {"a CHECK without a name", edit(R"(PRIMARY KEY ("编码"))", R"(PRIMARY KEY ("编码"), CHECK (单价1 >= 0))"), "definition CHECK (单价1 >= 0)"},
        {"a CHECK on a column", edit(R"("单价1" CURRENCY)", R"("单价1" CURRENCY CHECK (单价1 < 1e9))"), "definition 单价1"},
        {"a comma hidden in a comment", edit(R"("条码" TEXT(13))", R"("条码" /* , CHECK (1) */ TEXT(13))"), "definition 条码"},
        {"a head of its own", edit(R"(CREATE TABLE "商品信息")", R"(CREATE TABLE [商品信息])"), "definition 商品信息"},
        {"a column of its own", QStringLiteral("alter table 商品信息 add column 备注 text"), "definition 备注"},
        {"a generated column", QStringLiteral("alter table 商品信息 add column 慢 text generated always as (upper(品名)) virtual"),
         "definition 慢"},
        {"an index on an expression", QStringLiteral("create index 慢 on 商品信息 (length(品名) * 2)"), "index 慢"},
        {"a partial index", QStringLiteral("create index 部分 on 商品信息 (条码) where 单价1 > 0"), "index 部分"},
        {"the layout's index on other columns", QStringLiteral("drop index 商品信息_1; create index 商品信息_1 on 商品信息 (品名, 条码)"),
         "index 商品信息_1"},
    };
    // Each case gets a fresh file, till/Mis1, Mis2 and so on, so no change carries over into the
    // next case.
    int n = 0;
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        const QString file = path(QStringLiteral("till/Mis%1").arg(++n));
        // The file is created and closed, then reopened by open, so the table is made on a file
        // the layer opened rather than created.
        db::Database::create(file).close();
        {
            // The scope closes the layer's connection before the raw connection edits the schema.
            db::Database made = db::Database::open(file);
            db::createTable(made, goods);
        }
        if (!k.change.isEmpty()) {
            sqlite3 *other = nullptr;
            ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &other), SQLITE_OK);
            // The error message is captured before closing, because it belongs to the connection
            // that is about to be freed.
            const int rc = sqlite3_exec(other, k.change.toUtf8().constData(), nullptr, nullptr, nullptr);
            const std::string message = sqlite3_errmsg(other);
            sqlite3_close(other);
            ASSERT_EQ(rc, SQLITE_OK) << message;
        }
        const db::ForeignFile foreign = db::ForeignFile::resolve(file);
        // The file is opened as a foreign file, the way the head office opens a till's file.
        db::Database till = db::Database::openForeign(foreign);
        // 别的表 is absent from the file and the layout, so any report must concern 商品信息.
        const std::optional<db::ForeignCode> code = till.readAsData(foreign, {QStringLiteral("商品信息"), QStringLiteral("别的表")}, layout);
        QString seen;
        if (code) {
            EXPECT_EQ(code->table, QStringLiteral("商品信息"));
            // Only Index and Definition kinds are expected here. The next check fails on any other
            // kind, even if the name matches.
            seen = (code->kind == db::ForeignCode::Kind::Index ? QStringLiteral("index ") : QStringLiteral("definition ")) + code->name;
            EXPECT_TRUE(code->kind == db::ForeignCode::Kind::Index || code->kind == db::ForeignCode::Kind::Definition);
        }
        // An empty expected value means the change is one of the allowed "less than the layout"
        // cases, or an older form the layer accepts.
        EXPECT_EQ(seen, QString::fromUtf8(k.found));
    }
}

} // namespace
