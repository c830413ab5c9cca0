// The shift report's seven work tables live in the connection that builds them, so that two tills
// building their reports in the shared server file at once keep their own.
#include "SchemaFixture.h"

using schema::FileKind;

namespace {

// The shift statistics, as INSERT ... SELECT into the connection's own tables, for one operator.
void buildShiftReport(db::Database &db, const QString &date, const QString &op)
{
    // The work tables are created at the start of every build, so a second build in the same
    // connection begins from empty tables. The test at 271 relies on this.
    schema::createShiftReportTables(db);
    // Both source queries are narrowed to one operator by this clause, with op spliced into the
    // SQL text as a quoted literal.
    const QString f = " and 操作员='" + op + "'";
    db.execute("insert into 交班审核1 (结算方式,合计,折扣合计,营业外合计) select 结算方式,sum(实收 + 分担金额) as 合计,"
               "sum(折扣) as 折扣合计,sum(营业外收入) as 营业外合计 from 帐单头库 where 记帐日期='" + date + "'" + f +
               " group by 结算方式");
    // A zero row for method '01' is always added. Trace for operator 1002: the grouped select
    // gives ('01',10), this adds ('01',0), and the join makes two 现金 rows, 10 and 0; the delete at
    // 214 then removes the zero one, leaving one row.
    db.execute("insert into 交班审核1 (结算方式,合计,折扣合计,营业外合计) values ('01',0,0,0)");
    // Joining on 结算方式.编码 swaps the method code for its name and adds the method's 统计类别.
    db.execute("insert into 交班审核 select 结算方式.结算方式,合计,折扣合计,营业外合计,统计类别 from 交班审核1,结算方式 "
               "where 交班审核1.结算方式 = 结算方式.编码");
    // Only category-1 rows with a zero total are deleted. For operator 1004 this drops the zero
    // cash row, leaving only 信用卡.
    db.execute("delete * from 交班审核 where 统计类别='1' and 合计=0");
    db.execute("insert into 收入日报11 select 统计类别,sum(合计) as 小_计 from 交班审核 group by 统计类别");
    // The left join from 统计类别 keeps every category, and iif(isnull()) turns a category without
    // sales into 0; that gives the six rows checked at 259.
    db.execute("insert into 收入日报1 select 统计类别.统计类别,类别名称,iif(isnull(小_计),0,小_计) as 小计 from 统计类别 "
               "left join 收入日报11 on 统计类别.统计类别 = 收入日报11.统计类别");
    db.execute("insert into 收入日报21 select 品种类别,sum(小计) as 合_计 from 帐单库,商品信息 where 帐单库.编码 = "
               "商品信息.编码 and 记帐日期='" + date + "'" + f + " group by 品种类别");
    // The same pattern runs per goods category: categories without lines get 0 instead of being
    // left out.
    db.execute("insert into 收入日报2 select 品种类别.编码,品种类别.类别名称,iif(isnull(合_计),0,合_计) as 合计 from "
               "品种类别 left join 收入日报21 on 品种类别.编码 = 收入日报21.品种类别");
    // Discount and non-operating income are summed over the whole of 交班审核 into a single row.
    db.execute("insert into 收入日报3 (折扣,营业外收入) select sum(折扣合计) as 折扣,sum(营业外合计) as 营业外收入 from 交班审核");
}

class ShiftReport : public SchemaFixture {
protected:
    // Each test gets two payment methods, two goods in two categories, one bill header for
    // operator 1002 on POS 01 and one for 1004 on POS 02, and three bill lines. The last line is a
    // 送 line worth 0.
    void SetUp() override
    {
        db::Database server = create(FileKind::ServerMis, "Mis");
        server.execute("insert into 结算方式 values ('01','现金','1')");
        server.execute("insert into 结算方式 values ('04','信用卡','4')");
        server.execute("insert into 品种类别 (编码,类别名称) values ('01','食品')");
        server.execute("insert into 品种类别 (编码,类别名称) values ('02','饮料')");
        server.execute("insert into 商品信息 (编码,品名,品种类别) values ('010001','方便面','01')");
        server.execute("insert into 商品信息 (编码,品名,品种类别) values ('020001','矿泉水','02')");
        const QString header = "insert into 帐单头库 (分店编码,记帐日期,POS_ID,序号,合计,折扣,实收,营业外收入,结算方式,"
                               "统计类别,操作员) values ('0001','2024-05-06',?,?,?,?,?,0,?,?,?)";
        // Parameters in order: POS 01, 序号 0001, 合计 10, 折扣 0, 实收 10, method 01, category 1,
        // operator 1002.
        server.execute(header, {"01", "0001", 10, 0, 10, "01", "1", "1002"});
        server.execute(header, {"02", "0001", 30, 2, 28, "04", "4", "1004"});
        const QString line = "insert into 帐单库 (分店编码,记帐日期,POS_ID,序号,编码,小计,操作员,销售类别) values "
                             "('0001','2024-05-06',?,'0001',?,?,?,?)";
        server.execute(line, {"01", "010001", 10, "1002", "零"});
        server.execute(line, {"02", "020001", 30, "1004", "零"});
        server.execute(line, {"02", "010001", 0, "1004", "送"});
    }
};

} // namespace

TEST_F(ShiftReport, TwoTillsBuildingAtOnceKeepTheirOwnTables)
{
    db::Database till1 = db::Database::open(pathOf("Mis"));
    db::Database till2 = db::Database::open(pathOf("Mis"));
    buildShiftReport(till1, "2024-05-06", "1002");
    // Both connections are open on the same file. The second build recreates the tables in its own
    // connection and leaves till1's rows alone.
    buildShiftReport(till2, "2024-05-06", "1004"); // rebuilding in the other connection drops nothing here

    EXPECT_EQ(rowsOf(till1, "select * from 交班审核 order by 统计类别"), (QList<QStringList>{{"现金", "10", "0", "0", "1"}}));
    // The expected 28 is 实收 28 plus 分担金额. The header insert leaves 分担金额 at its default, so the sum
    // is only 28 if that default is 0.
    EXPECT_EQ(rowsOf(till2, "select * from 交班审核 order by 统计类别"), (QList<QStringList>{{"信用卡", "28", "2", "0", "4"}}));
    EXPECT_EQ(rowsOf(till1, "select 统计类别,类别名称,小计 from 收入日报1 order by 统计类别"),
              (QList<QStringList>{{"1", "人民币", "10"}, {"2", "储值卡", "0"}, {"3", "充值卡", "0"}, {"4", "信用卡", "0"},
                                  {"5", "支票", "0"}, {"6", "会员签单", "0"}}));
    // For till2, 食品 sums to 0 because its only line in that category is the 送 line worth 0; 饮料
    // gets the 30 line.
    EXPECT_EQ(rowsOf(till2, "select 类别名称,合计 from 收入日报2 order by 编码"),
              (QList<QStringList>{{"食品", "0"}, {"饮料", "30"}}));
    // 销售赠品 starts at 0 and takes the gift lines' sum.
    EXPECT_EQ(rowsOf(till1, "select 折扣,营业外收入,销售赠品 from 收入日报3"), (QList<QStringList>{{"0", "0", "0"}}));
    // The update lands only in till2's own 收入日报3, next to the discount of 2 summed from its bill.
    till2.execute("update 收入日报3 set 销售赠品=1.5");
    EXPECT_EQ(rowsOf(till2, "select 折扣,销售赠品 from 收入日报3"), (QList<QStringList>{{"2", "1.5"}}));

    // Running the statistics again in the same window starts from empty tables.
    buildShiftReport(till1, "2024-05-06", "1002");
    // The count is 1, not 2, because the rebuild recreated the tables instead of appending to the
    // rows of the first build.
    EXPECT_EQ(till1.scalar("select count(*) from 交班审核").toInt(), 1);

    // Nothing of it lands in the shared file.
    till1.close();
    till2.close();
    // A fresh connection, opened after both tills closed, must find none of the seven work tables
    // in the file.
    db::Database other = db::Database::open(pathOf("Mis"));
    for (const db::TableDef &t : schema::shiftReportTables())
        EXPECT_FALSE(other.tableExists(t.name)) << t.name.toStdString();
}

TEST_F(ShiftReport, TwoIncomeQueriesAtOnceKeepTheirOwnSums)
{
    db::Database pc1 = db::Database::open(pathOf("Mis"));
    db::Database pc2 = db::Database::open(pathOf("Mis"));
    const QString fill = "insert into 临时收入查询1 (统计类别,小计,分担) select 统计类别,sum(实收) as 小计,sum(分担金额) "
                         "as 分担 from 帐单头库 where POS_ID=? group by 统计类别";
    schema::createIncomeQueryTable(pc1);
    pc1.execute(fill, {"01"});
    // Recreating the table in pc2 leaves pc1's table and its POS 01 sums as they were.
    schema::createIncomeQueryTable(pc2); // the other PC's "drop table" and rebuild
    pc2.execute(fill, {"02"});
    const QString read = "select 统计类别.统计类别,iif(isnull(小计),0,小计) as 合计 from 临时收入查询1 right join 统计类别 "
                         "on 临时收入查询1.统计类别=统计类别.统计类别 where 统计类别.统计类别 in ('1','4') order by 1";
    // pc1 filled from POS 01: category 1 sums 实收 10. Category 4 has no row in pc1's table, so the
    // right join from 统计类别 and the iif give it 0.
    EXPECT_EQ(rowsOf(pc1, read), (QList<QStringList>{{"1", "10"}, {"4", "0"}}));
    EXPECT_EQ(rowsOf(pc2, read), (QList<QStringList>{{"1", "0"}, {"4", "28"}}));
    pc1.close();
    pc2.close();
    EXPECT_FALSE(db::Database::open(pathOf("Mis")).tableExists("临时收入查询1"));
}
