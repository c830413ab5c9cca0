/*
 * Tests the Recordset's behaviour over the shop's goods: walking rows with BOF and EOF, and the
 * Jet error numbers thrown on misuse. It covers the edit, addNew, update and cancelUpdate cycle,
 * deletes that leave the row current, and finds with wildcards and parameters that keep the
 * position on no match. It also covers bookmarks, requery, joins, read-only aggregates and
 * snapshots, and a table in another file. Other tests run a second connection or thread alongside
 * the set: a dynaset rereads rows that change elsewhere but keeps the rows it opened with, while a
 * snapshot keeps what it read.
 */
#include "Fixture.h"

#include <atomic>
#include <thread>

namespace {

using namespace dbtest;
using db::Recordset;
using db::Value;

// Each test gets a fresh shop file with five goods.
class Dynaset : public DbTest {
protected:
    void SetUp() override
    {
        // Prices 2.5, 3.75, 12, 45.8 and 6. Only 100004 and 100005 have codes starting with 1.
        mis = makeShop(QStringLiteral("Mis"), {{"000001", "大米", 2.5}, {"000002", "Apple", 3.75}, {"000003", "apple pie", 12},
                                               {"100004", "花生油", 45.8}, {"100005", "酱油", 6}});
    }
    db::Database mis;
};

TEST_F(Dynaset, WalksItsRowsWithBofAndEof)
{
    // With the '*' wildcard, "1*" matches the two codes starting with 1. The descending order puts
    // 100005 first.
    Recordset rs = mis.openRecordset(QStringLiteral("select * from 商品信息 where 编码 like ? order by 编码 desc"), {Value("1*")});
    EXPECT_TRUE(rs.updatable());
    EXPECT_EQ(rs.recordCount(), 2);
    EXPECT_FALSE(rs.bof());
    EXPECT_EQ(rs["编码"].toString(), QStringLiteral("100005"));
    // The price column is currency, so 6 reads back as Currency(6), and the flag inserted as True
    // reads as bool true.
    EXPECT_EQ(rs.value(QStringLiteral("单价1")), Value(db::Currency(6)));
    EXPECT_EQ(rs.value(QStringLiteral("库存统计")), Value(true));
    // The width comes from the table definition, 10 for the name column.
    EXPECT_EQ(rs.fieldInfo(rs.fieldIndex(QStringLiteral("品名"))).width, 10);
    // Two moves from 100005 pass 100004 and then the end. Moving or reading past EOF throws
    // NoCurrentRecord.
    rs.moveNext();
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(errorOf([&] { rs.moveNext(); }), db::jet::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs.value(0); }), db::jet::NoCurrentRecord);
    // movePrevious from EOF comes back to the last row, 100004.
    rs.movePrevious();
    EXPECT_EQ(rs["编码"].toString(), QStringLiteral("100004"));
    rs.moveFirst();
    rs.movePrevious();
    EXPECT_TRUE(rs.bof());
    EXPECT_EQ(errorOf([&] { rs.value(QStringLiteral("不存在")); }), db::jet::ItemNotFound);

    // A bare table name, even with trailing space, opens the whole table: all 5 rows.
    Recordset empty = mis.openRecordset(QStringLiteral("商品信息 "));
    EXPECT_EQ(empty.recordCount(), 5);
    // An empty set is at both BOF and EOF, and moveLast on it leaves it at EOF without throwing.
    Recordset none = mis.openRecordset(QStringLiteral("select * from 商品信息 where 1 = 0"));
    EXPECT_TRUE(none.bof());
    EXPECT_TRUE(none.eof());
    none.moveLast();
    EXPECT_TRUE(none.eof());
}

TEST_F(Dynaset, EditsShowAtOnceAlsoFromAnotherConnection)
{
    Recordset rs = mis.openRecordset(QStringLiteral("select 编码, 品名, 单价1 from 商品信息 order by 编码"));
    rs.edit();
    // Currency keeps four decimals, so 2.34567 is held as 2.3457 already in the edit buffer,
    // before update.
    rs.setValue(QStringLiteral("单价1"), Value(2.34567));
    EXPECT_EQ(rs["单价1"], Value(db::Currency::fromDouble(2.3457)));
    rs.update();
    EXPECT_EQ(mis.scalar(QStringLiteral("select 单价1 from 商品信息 where 编码 = '000001'")).toString(), QStringLiteral("2.3457"));

    db::Database other = db::Database::open(path(QStringLiteral("Mis")));
    other.execute(QStringLiteral("update 商品信息 set 品名 = '香米' where 编码 = '000001'"));
    // Moving away and back makes the dynaset read the row again, so the other connection's new
    // name shows.
    rs.moveNext();
    rs.movePrevious();
    EXPECT_EQ(rs["品名"].toString(), QStringLiteral("香米"));
    // A row deleted elsewhere stays in the set and reads as deleted.
    other.execute(QStringLiteral("delete * from 商品信息 where 编码 = '000002'"));
    // The row deleted elsewhere still counts, so the total stays 5. Reading it throws
    // RecordDeleted.
    rs.moveNext();
    EXPECT_EQ(errorOf([&] { rs.value(0); }), db::jet::RecordDeleted);
    EXPECT_EQ(rs.recordCount(), 5);
}

TEST_F(Dynaset, UpdateFailuresKeepTheEditOpen)
{
    Recordset rs = mis.openRecordset(QStringLiteral("商品信息"));
    rs.edit();
    // The test expects this name to be refused as too wide for the name column. The failed update
    // leaves the recordset in Edit mode, so the values can still be corrected.
    rs.setValue(QStringLiteral("品名"), Value("这个名字太长了"));
    EXPECT_EQ(errorOf([&] { rs.update(); }), db::jet::FieldTooSmall);
    EXPECT_EQ(rs.editMode(), Recordset::EditMode::Edit);
    rs.setValue(QStringLiteral("品名"), Value("短名"));
    // Code 000002 already exists under the unique primary key, so update throws DuplicateKey and
    // the edit again stays open.
    rs.setValue(QStringLiteral("编码"), Value("000002"));
    EXPECT_EQ(errorOf([&] { rs.update(); }), db::jet::DuplicateKey);
    // cancelUpdate drops every pending value, so the row reads its stored name again.
    rs.cancelUpdate();
    EXPECT_EQ(rs["品名"].toString(), QStringLiteral("大米"));
    // With no edit open, both update and setValue throw UpdateWithoutEdit.
    EXPECT_EQ(errorOf([&] { rs.update(); }), db::jet::UpdateWithoutEdit);
    EXPECT_EQ(errorOf([&] { rs.setValue(QStringLiteral("品名"), Value("x")); }), db::jet::UpdateWithoutEdit);
}

TEST_F(Dynaset, AddedRowsComeAtTheEndAndTheCurrentRowStays)
{
    // Prices above 5, highest first: 45.8 (100004), 12 (000003) and 6 (100005).
    Recordset rs = mis.openRecordset(QStringLiteral("select * from 商品信息 where 单价1 > 5 order by 单价1 desc"));
    ASSERT_EQ(rs["编码"].toString(), QStringLiteral("100004"));
    rs.addNew();
    rs.setValue(QStringLiteral("编码"), Value("000006"));
    rs.setValue(QStringLiteral("品名"), Value("盐"));
    rs.setValue(QStringLiteral("单价1"), Value(1));
    // A field not yet set in a new row reads as null.
    EXPECT_TRUE(rs["条码"].isNull());
    rs.update();
    // update after addNew returns to the row that was current before, 100004, rather than to the
    // new row.
    EXPECT_EQ(rs["编码"].toString(), QStringLiteral("100004"));
    // The count grows from 3 to 4, and the new row is reached by moveLast.
    EXPECT_EQ(rs.recordCount(), 4);
    rs.moveLast();
    EXPECT_EQ(rs["编码"].toString(), QStringLiteral("000006"));
    // The default value is the one goodsTable gives this column.
    EXPECT_EQ(rs["折合数量"], Value(1.0)); // the column's default
    // lastModified is the bookmark of the row just added.
    EXPECT_EQ(rs.bookmark(), rs.lastModified());
    // Another dynaset on the same source sorts it where it belongs.
    EXPECT_EQ(codes(mis, QStringLiteral("select * from 商品信息 where 单价1 > 0.5 order by 单价1")),
              QStringLiteral("000006,000001,000002,100005,000003,100004"));
}

TEST_F(Dynaset, DeleteLeavesTheRowCurrentUntilTheNextMove)
{
    Recordset rs = mis.openRecordset(QStringLiteral("select * from 商品信息 order by 编码"));
    // move(2) from the first row, 000001, lands on 000003.
    rs.move(2);
    ASSERT_EQ(rs["编码"].toString(), QStringLiteral("000003"));
    // After its own delete the row stays current but reads as deleted, and it is not EOF. Unlike a
    // delete made elsewhere, the count drops from 5 to 4.
    rs.remove();
    EXPECT_EQ(errorOf([&] { rs.value(0); }), db::jet::RecordDeleted);
    EXPECT_FALSE(rs.eof());
    EXPECT_EQ(rs.recordCount(), 4);
    // The next move goes on to 100004.
    rs.moveNext();
    EXPECT_EQ(rs["编码"].toString(), QStringLiteral("100004"));

    // The last row deleted: the next move passes the end, as the forms expect before moving last.
    rs.moveLast();
    // Deleting the last row, 100005, leaves nothing after it, so moveNext reaches EOF.
    rs.remove();
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    // moveLast skips the deleted 100005 and finds 100004.
    rs.moveLast();
    EXPECT_EQ(rs["编码"].toString(), QStringLiteral("100004"));
    // movePrevious skips the deleted 000003 and reaches 000002.
    rs.remove();
    rs.movePrevious();
    EXPECT_EQ(rs["编码"].toString(), QStringLiteral("000002"));
    // Three of the five rows were deleted, so 2 remain.
    EXPECT_EQ(mis.scalar(QStringLiteral("select count(*) from 商品信息")).toInt(), 2);
}

TEST_F(Dynaset, FindsWithWildcardsAndParametersKeepThePositionOnNoMatch)
{
    Recordset rs = mis.openRecordset(QStringLiteral("select * from 商品信息 order by 编码"));
    // '*' matches any leading text, so both names ending in 油 match: 100004 and then 100005.
    EXPECT_TRUE(rs.findFirst(QStringLiteral("品名 like '*油'")));
    EXPECT_EQ(rs["编码"].toString(), QStringLiteral("100004"));
    EXPECT_FALSE(rs.noMatch());
    EXPECT_TRUE(rs.findNext(QStringLiteral("品名 like '*油'")));
    EXPECT_EQ(rs["编码"].toString(), QStringLiteral("100005"));
    // No further match returns false and sets noMatch, and the row stays at 100005.
    EXPECT_FALSE(rs.findNext(QStringLiteral("品名 like '*油'")));
    EXPECT_TRUE(rs.noMatch());
    EXPECT_EQ(rs["编码"].toString(), QStringLiteral("100005"));
    // '?' stands for one character and '*' for any rest, without regard to case. Searching back
    // from 100005 passes 100004 and stops at 000003, "apple pie".
    EXPECT_TRUE(rs.findPrevious(QStringLiteral("品名 like ?"), {Value("?PPLE*")}));
    EXPECT_EQ(rs["编码"].toString(), QStringLiteral("000003"));
    // Prices under 5 with the flag set are 2.5 (000001) and 3.75 (000002), so the last match is
    // 000002.
    EXPECT_TRUE(rs.findLast(QStringLiteral("单价1 < ? and 库存统计 = True"), {Value(5)}));
    EXPECT_EQ(rs["编码"].toString(), QStringLiteral("000002"));
    EXPECT_TRUE(rs.findFirst(QStringLiteral("编码 = '000003'")));
    // The parameter matches no code, so the position stays on 000003.
    EXPECT_FALSE(rs.findFirst(QStringLiteral("编码 = ?"), {Value("999999")}));
    EXPECT_EQ(rs["编码"].toString(), QStringLiteral("000003"));
    // An edited row is found by its new values.
    rs.edit();
    rs.setValue(QStringLiteral("品名"), Value("橄榄油"));
    rs.update();
    rs.moveFirst();
    EXPECT_TRUE(rs.findFirst(QStringLiteral("品名 = '橄榄油'")));
    EXPECT_EQ(rs["编码"].toString(), QStringLiteral("000003"));
}

TEST_F(Dynaset, BookmarksReturnToTheirRowAfterOthersGo)
{
    Recordset rs = mis.openRecordset(QStringLiteral("select * from 商品信息 order by 编码"));
    // Bookmarks are taken on the last row (100005) and the first row (000001) before the first is
    // deleted.
    rs.moveLast();
    const Recordset::Bookmark last = rs.bookmark();
    rs.moveFirst();
    const Recordset::Bookmark first = rs.bookmark();
    rs.remove();
    rs.setBookmark(last);
    // A bookmark still reaches its row after another row is deleted. Positions count only the live
    // rows: 000002 to 100005 are 0 to 3, so 100005 is 3.
    EXPECT_EQ(rs["编码"].toString(), QStringLiteral("100005"));
    EXPECT_EQ(rs.absolutePosition(), 3);
    // The bookmark of the deleted row throws InvalidBookmark.
    EXPECT_EQ(errorOf([&] { rs.setBookmark(first); }), db::jet::InvalidBookmark);
    // Position 1 among 000002, 000003, 100004 and 100005 is 000003.
    rs.setAbsolutePosition(1);
    EXPECT_EQ(rs["编码"].toString(), QStringLiteral("000003"));
    // The last valid position is 3, so 4 throws InvalidArgument.
    EXPECT_EQ(errorOf([&] { rs.setAbsolutePosition(4); }), db::jet::InvalidArgument);
}

TEST_F(Dynaset, RequeryTakesTheRowsAgain)
{
    // Prices under 10 are 2.5, 3.75 and 6, so there are 3 rows.
    Recordset rs = mis.openRecordset(QStringLiteral("select * from 商品信息 where 单价1 < ?"), {Value(10)});
    EXPECT_EQ(rs.recordCount(), 3);
    // 100004 now costs 1, but the open set gains no rows until requery. After requery it has 4
    // rows and is back at position 0.
    mis.execute(QStringLiteral("update 商品信息 set 单价1 = 1 where 编码 = '100004'"));
    EXPECT_EQ(rs.recordCount(), 3);
    rs.requery();
    EXPECT_EQ(rs.recordCount(), 4);
    EXPECT_EQ(rs.absolutePosition(), 0);
}

TEST_F(Dynaset, JoinEditsTheFirstTableAndReadsTheOther)
{
    // The till's open bill: lines joined to the goods for their names.
    mis.execute(QStringLiteral("create table 帐单库 (序号 text(4), 编码 text(6), 数量 double, 小计 currency)"));
    // Bill 0001 has two lines, for 000001 and 100004. Bill 0002 has one.
    mis.execute(QStringLiteral("insert into 帐单库 values ('0001','000001',2,5)"));
    mis.execute(QStringLiteral("insert into 帐单库 values ('0001','100004',1,45.8)"));
    mis.execute(QStringLiteral("insert into 帐单库 values ('0002','000002',1,3.75)"));
    // Every column comes from the bill table except the name, which the join brings from the
    // goods.
    Recordset lines = mis.openRecordset(
        QStringLiteral("select 帐单库.*,品名 from 帐单库 inner join 商品信息 on 帐单库.编码 = 商品信息.编码 where 序号 = ?"), {Value("0001")});
    EXPECT_TRUE(lines.updatable());
    ASSERT_EQ(lines.recordCount(), 2);
    EXPECT_EQ(lines["品名"].toString(), QStringLiteral("大米"));
    lines.edit();
    lines.setValue(QStringLiteral("数量"), Value(3));
    lines.setValue(QStringLiteral("小计"), Value(7.5));
    // A value set on the joined name is accepted, since that name also belongs to a table.
    // cancelUpdate then drops both edits.
    EXPECT_EQ(errorOf([&] { lines.setValue(QStringLiteral("品名"), Value("x")); }), 0); // the goods name is in a table too
    lines.cancelUpdate();
    lines.edit();
    lines.setValue(QStringLiteral("数量"), Value(3));
    lines.update();
    // The quantities are now 3, 1 and 1, totalling 5, and the goods' name is unchanged.
    EXPECT_EQ(mis.scalar(QStringLiteral("select sum(数量) from 帐单库")).toDouble(), 5.0);
    EXPECT_EQ(mis.scalar(QStringLiteral("select 品名 from 商品信息 where 编码 = '000001'")).toString(), QStringLiteral("大米"));

    // addNew on the join writes only the bill table, so the goods still number 5.
    lines.addNew();
    lines.setValue(QStringLiteral("序号"), Value("0001"));
    lines.setValue(QStringLiteral("编码"), Value("100005"));
    lines.setValue(QStringLiteral("数量"), Value(1));
    lines.update();
    EXPECT_EQ(mis.scalar(QStringLiteral("select count(*) from 商品信息")).toInt(), 5);
    // The added line reads its name through the join: code 100005 is 酱油.
    lines.setBookmark(lines.lastModified());
    EXPECT_EQ(lines["品名"].toString(), QStringLiteral("酱油"));
    // Deleting the line deletes only the bill row: the bill count goes from 4 to 3 and the goods
    // stay at 5.
    EXPECT_TRUE(lines.findFirst(QStringLiteral("编码 = '100004'")));
    lines.remove();
    EXPECT_EQ(mis.scalar(QStringLiteral("select count(*) from 帐单库")).toInt(), 3);
    EXPECT_EQ(mis.scalar(QStringLiteral("select count(*) from 商品信息")).toInt(), 5);
}

TEST_F(Dynaset, JoinsInTheWhereClauseAndOuterJoinsReadTheirOwnPartners)
{
    mis.execute(QStringLiteral("create table 库存管理 (编码 text(6), 库存量 double)"));
    // Each good gets a stock row of 10, and 999999 is added as a stock row with no good.
    mis.execute(QStringLiteral("insert into 库存管理 select 编码, 10 from 商品信息"));
    mis.execute(QStringLiteral("insert into 库存管理 values ('999999', 1)"));
    // The join written in WHERE drops 999999, leaving the 5 goods, highest code first.
    Recordset stock = mis.openRecordset(QStringLiteral("select 库存管理.编码, 品名, 库存量 from 库存管理, 商品信息 "
                                                       "where 库存管理.编码 = 商品信息.编码 and 库存量 > 5 order by 库存管理.编码 desc"));
    ASSERT_EQ(stock.recordCount(), 5);
    QStringList names;
    for (; !stock.eof(); stock.moveNext())
        names << stock["品名"].toString();
    EXPECT_EQ(names.join(QLatin1Char(',')), QStringLiteral("酱油,花生油,apple pie,Apple,大米"));
    // A row edited out of the WHERE clause stays in the set with its new values.
    stock.moveFirst();
    stock.edit();
    stock.setValue(QStringLiteral("库存量"), Value(0));
    stock.update();
    stock.moveNext();
    stock.moveFirst();
    EXPECT_EQ(stock["库存量"], Value(0.0));
    EXPECT_EQ(stock["品名"].toString(), QStringLiteral("酱油"));

    // The left join keeps 999999, whose name reads as null.
    Recordset all = mis.openRecordset(QStringLiteral("select 库存管理.*, 品名 from 库存管理 left join 商品信息 on 库存管理.编码 = 商品信息.编码"));
    ASSERT_TRUE(all.findFirst(QStringLiteral("编码 = '999999'")));
    EXPECT_TRUE(all["品名"].isNull());
    // When the goods row is deleted after the open, the stock row stays. Its partner's name reads
    // as null and its stock is still 10.
    mis.execute(QStringLiteral("delete * from 商品信息 where 编码 = '000001'"));
    ASSERT_TRUE(all.findFirst(QStringLiteral("编码 = '000001'")));
    EXPECT_TRUE(all["品名"].isNull()); // the partner is gone, the row is not
    EXPECT_EQ(all["库存量"], Value(10.0));

    // A right join keeps the rows that have no row of the first table.
    mis.execute(QStringLiteral("insert into 商品信息 (编码,品名) values ('200009','醋')"));
    Recordset right = mis.openRecordset(QStringLiteral("select 商品信息.编码, 品名, 库存量 from 库存管理 right join 商品信息 "
                                                       "on 库存管理.编码 = 商品信息.编码 order by 商品信息.编码 desc"));
    ASSERT_EQ(right.recordCount(), 5);
    // 200009 has no stock row, so its stock is null. 100005 follows with the 0 set earlier.
    EXPECT_EQ(right["品名"].toString(), QStringLiteral("醋"));
    EXPECT_TRUE(right["库存量"].isNull());
    right.moveNext();
    EXPECT_EQ(right["品名"].toString(), QStringLiteral("酱油"));
    EXPECT_EQ(right["库存量"], Value(0.0));
}

TEST_F(Dynaset, AggregatesAndExpressionsAreReadOnlySnapshots)
{
    // All five goods are flagged, so there is one group: 2.5 + 3.75 + 12 + 45.8 + 6 = 70.05, over
    // 5 rows.
    Recordset rs = mis.openRecordset(QStringLiteral("select 库存统计, sum(单价1) as 合计, count(*) as 个数 from 商品信息 group by 库存统计"));
    EXPECT_FALSE(rs.updatable());
    EXPECT_EQ(rs["合计"], Value(db::Currency::fromDouble(70.05)));
    EXPECT_EQ(rs["个数"], Value(5));
    // Editing, adding or deleting a grouped result each throw ReadOnly.
    EXPECT_EQ(errorOf([&] { rs.edit(); }), db::jet::ReadOnly);
    EXPECT_EQ(errorOf([&] { rs.addNew(); }), db::jet::ReadOnly);
    EXPECT_EQ(errorOf([&] { rs.remove(); }), db::jet::ReadOnly);
    // Finds still work on the read-only rows. 70.05 is not above 100, so the second find fails.
    EXPECT_TRUE(rs.findFirst(QStringLiteral("个数 = 5")));
    EXPECT_FALSE(rs.findFirst(QStringLiteral("合计 > ?"), {Value(100)}));

    // The rows are taken once: a later change does not show.
    Recordset names = mis.openRecordset(QStringLiteral("select distinct 品名 from 商品信息 order by 品名"));
    mis.execute(QStringLiteral("update 商品信息 set 品名 = 'x'"));
    EXPECT_TRUE(names.findFirst(QStringLiteral("品名 = 'APPLE'"))); // text compares without case
    EXPECT_EQ(names["品名"].toString(), QStringLiteral("Apple"));
}

// A column's name goes into the SQL as it is: "%2" in it is no placeholder for another column.
TEST_F(Dynaset, EditsWriteTheColumnTheyNameWhateverItsNameHolds)
{
    // The brackets make 价%2 and %1%3 column names as they stand.
    mis.execute(QStringLiteral("create table 折扣 (编码 text(6), [价%2] currency, 价1 currency, [%1%3] text(4))"));
    mis.execute(QStringLiteral("insert into 折扣 values ('000001', 0, 0, '')"));
    Recordset rs = mis.openRecordset(QStringLiteral("折扣"));
    rs.edit();
    // The value must reach 价%2 itself. 价1 stays 0, as row 504 checks.
    rs.setValue(QStringLiteral("价%2"), Value(5));
    rs.setValue(QStringLiteral("%1%3"), Value("半价"));
    rs.update();
    rs.addNew();
    rs.setValue(QStringLiteral("编码"), Value("000002"));
    rs.setValue(QStringLiteral("价%2"), Value(7));
    rs.update();
    EXPECT_EQ(codes(mis, QStringLiteral("select * from 折扣 order by 编码"), QStringLiteral("价%2")), QStringLiteral("5,7"));
    EXPECT_EQ(mis.scalar(QStringLiteral("select count(*) from 折扣 where 价1 <> 0")).toInt(), 0);
    EXPECT_EQ(mis.scalar(QStringLiteral("select [%1%3] from 折扣 where 编码 = '000001'")).toString(), QStringLiteral("半价"));
}

// Rows added one after the other with their fields set in orders of their own (the columns' or not,
// a field set twice, a name in another case, a field left out) each get the values named; and a
// recordset read again after its table changed finds its fields anew.
TEST_F(Dynaset, AddedRowsTakeTheFieldsTheyNameInAnyOrder)
{
    // Every column may be null, so rows can leave fields out.
    mis.execute(QStringLiteral("create table 明细 (编码 text(6), 品名 text(10), 单价 currency, 数量 double)"));
    Recordset rs = mis.openRecordset(QStringLiteral("明细"));
    // The fourth row sets the code twice and keeps 000005, so 000004 never appears. The fifth row
    // sets no price, which stays null.
    const std::vector<std::vector<std::pair<const char *, Value>>> rows = {
        {{"数量", Value(1.5)}, {"编码", Value("000001")}, {"单价", Value(2)}},
        {{"数量", Value(2.5)}, {"编码", Value("000002")}, {"单价", Value(3)}},
        {{"编码", Value("000003")}, {"数量", Value(3.5)}, {"品名", Value("盐")}, {"单价", Value(4)}},
        {{"数量", Value(4.5)}, {"编码", Value("000004")}, {"编码", Value("000005")}, {"单价", Value(5)}},
        {{"数量", Value(5.5)}, {"编码", Value("000006")}},
        {{"数量", Value(6.5)}, {"编码", Value("000007")}, {"单价", Value(7)}},
    };
    for (const auto &row : rows) {
        rs.addNew();
        for (const auto &[name, value] : row)
            rs.setValue(QString::fromUtf8(name), value);
        rs.update();
    }
    rs.addNew();
    rs.setValue(QStringLiteral("数量"), Value(7.5));
    rs.setValue(QStringLiteral("编码"), Value("000008"));
    // An unknown field throws ItemNotFound but leaves the new row open, so 000008 is still added.
    EXPECT_EQ(errorOf([&] { rs.setValue(QStringLiteral("单位"), Value("个")); }), db::jet::ItemNotFound);
    rs.update();
    EXPECT_EQ(codes(mis, QStringLiteral("select * from 明细 order by 编码")), QStringLiteral("000001,000002,000003,000005,000006,000007,000008"));
    EXPECT_EQ(codes(mis, QStringLiteral("select * from 明细 order by 编码"), QStringLiteral("数量")), QStringLiteral("1.5,2.5,3.5,4.5,5.5,6.5,7.5"));
    // The rows without a price, 000006 and 000008, are left out, giving 2, 3, 4, 5 and 7.
    EXPECT_EQ(codes(mis, QStringLiteral("select * from 明细 where 单价 is not null order by 编码"), QStringLiteral("单价")), QStringLiteral("2,3,4,5,7"));
    EXPECT_EQ(mis.scalar(QStringLiteral("select 品名 from 明细 where 编码 = '000003'")).toString(), QStringLiteral("盐"));

    // After the column is dropped, requery makes the recordset find its fields anew, and the next
    // addNew writes the remaining ones.
    mis.execute(QStringLiteral("alter table 明细 drop column 品名"));
    rs.requery();
    rs.addNew();
    rs.setValue(QStringLiteral("数量"), Value(8.5));
    rs.setValue(QStringLiteral("编码"), Value("000009"));
    rs.setValue(QStringLiteral("单价"), Value(9));
    rs.update();
    EXPECT_EQ(mis.scalar(QStringLiteral("select 单价 from 明细 where 编码 = '000009'")), Value(db::Currency(9)));
}

// A table without rowids cannot be a dynaset: it opens as a snapshot, read-only.
TEST_F(Dynaset, ATableWithoutRowidsOpensAsASnapshot)
{
    // A second connection creates the table with the SQLite WITHOUT ROWID clause, and mis then
    // opens it.
    db::Database raw = db::Database::open(path(QStringLiteral("Mis")));
    raw.execute(QStringLiteral("create table 键值 (键 text primary key, 值 long) without rowid"));
    raw.execute(QStringLiteral("insert into 键值 values ('a', 1)"));
    Recordset rs = mis.openRecordset(QStringLiteral("键值"));
    EXPECT_FALSE(rs.updatable());
    EXPECT_EQ(rs["值"].toInt(), 1);
    EXPECT_EQ(errorOf([&] { rs.edit(); }), db::jet::ReadOnly);
}

// Reading goes on while another thread writes: every row is read whole (its two fields always
// change together) and no read is refused.
TEST_F(Dynaset, ReadsWhileAnotherConnectionWrites)
{
    mis.execute(QStringLiteral("create table 库存 (编码 text(6), 入库 long, 出库 long)"));
    {
        // One transaction for the 3000 inserts.
        db::Transaction t = mis.transaction();
        for (int i = 0; i < 3000; ++i)
            mis.execute(QStringLiteral("insert into 库存 values (?, 0, 0)"), {Value(QString::number(i))});
        t.commit();
    }
    std::atomic<int> writes{0};
    // A jthread: asked to stop and joined however the test body ends.
    std::jthread writer([&](std::stop_token stop) {
        reportFailures("writer", [&] {
            db::Database d = db::Database::open(path(QStringLiteral("Mis")));
            while (!stop.stop_requested()) {
                d.execute(QStringLiteral("update 库存 set 入库 = 入库 + 1, 出库 = 出库 + 1 where 编码 like ?"), {Value(QString::number(writes % 10) + "*")});
                ++writes;
            }
        });
        // This runs however the loop ends, even on a failure, so the wait below cannot spin
        // forever.
        writes = 1000;
    });
    // Waits for three writes so the reads overlap the writing.
    while (writes < 3)
        std::this_thread::yield();
    for (int pass = 0; pass < 3; ++pass) {
        Recordset rs = mis.openRecordset(QStringLiteral("select * from 库存 order by 编码"));
        int rows = 0;
        // A row read halfway through an update would show 入库 and 出库 unequal.
        for (; !rs.eof(); rs.moveNext(), ++rows)
            ASSERT_EQ(rs["入库"], rs["出库"]) << rs["编码"].toString().toStdString();
        EXPECT_EQ(rows, 3000);
    }
}

// A form's recordset on a whole table keeps the rows the table had when it opened, whether their
// rowids run without a gap or rows were deleted before: a long walk reads them in windows.
TEST_F(Dynaset, AWholeTableKeepsTheRowsItOpenedWith)
{
    // Runs once with unbroken rowids and once with gaps left by deletes.
    for (const bool gaps : {false, true}) {
        SCOPED_TRACE(gaps ? "rows deleted before" : "rowids without a gap");
        const QString table = gaps ? QStringLiteral("有缺库存") : QStringLiteral("库存");
        mis.execute(QStringLiteral("create table %1 (编码 text(6), 数量 long)").arg(table));
        {
            db::Transaction t = mis.transaction();
            for (int i = 0; i < 3000; ++i)
                mis.execute(QStringLiteral("insert into %1 values (?, ?)").arg(table), {Value(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'))), Value(i)});
            t.commit();
        }
        if (gaps)
            mis.execute(QStringLiteral("delete from %1 where 数量 % 7 = 3").arg(table));
        const int opened = mis.scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();

        Recordset rs = mis.openRecordset(table);
        db::Database other = db::Database::open(path(QStringLiteral("Mis")));
        // These changes come after the open: a new row, a delete of 2000, and an update to 2500.
        other.execute(QStringLiteral("insert into %1 values ('999999', -1)").arg(table));
        other.execute(QStringLiteral("delete from %1 where 数量 = 2000").arg(table));
        other.execute(QStringLiteral("update %1 set 数量 = -2 where 数量 = 2500").arg(table));
        // The count stays at what the table held at open.
        EXPECT_EQ(rs.recordCount(), opened);
        int rows = 0, deleted = 0, previous = -1;
        bool edited = false;
        for (; !rs.eof(); rs.moveNext(), ++rows) {
            // The row deleted elsewhere, 2000, is still walked and reads as deleted.
            if (errorOf([&] { rs.value(0); }) == db::jet::RecordDeleted) {
                ++deleted;
                continue;
            }
            const int code = rs["编码"].toString().toInt();
            // A strict rise shows the rows come back once each, in the table's order.
            ASSERT_GT(code, previous); // the table's own order
            ASSERT_NE(code, 999999);   // added after the open
            edited = edited || (code == 2500 && rs["数量"].toInt() == -2);
            previous = code;
        }
        EXPECT_EQ(rows, opened);
        EXPECT_EQ(deleted, 1);
        // The walk must see the other connection's -2 on row 2500.
        EXPECT_TRUE(edited);
    }
}

// A snapshot takes its rows and their values when it opens, whatever its SELECT, and is read-only.
TEST_F(Dynaset, ASnapshotKeepsWhatItReadAndIsReadOnly)
{
    // A snapshot with a parameter that excludes 000003, leaving 4 rows.
    Recordset rs = mis.openRecordset(QStringLiteral("select 编码, 品名, 单价1, 库存统计 from 商品信息 where 编码 <> ? order by 编码"),
                                     {Value("000003")}, db::RecordsetType::Snapshot);
    // These changes come after the open and must not show in the snapshot.
    mis.execute(QStringLiteral("update 商品信息 set 品名 = 'x', 单价1 = 0"));
    mis.execute(QStringLiteral("delete from 商品信息 where 编码 = '000001'"));
    EXPECT_FALSE(rs.updatable());
    EXPECT_EQ(rs.recordCount(), 4);
    EXPECT_EQ(rs["品名"].toString(), QStringLiteral("大米"));
    EXPECT_EQ(rs["单价1"], Value(db::Currency::fromDouble(2.5)));
    EXPECT_EQ(rs["库存统计"], Value(true));
    EXPECT_EQ(errorOf([&] { rs.edit(); }), db::jet::ReadOnly);
    // Finds and bookmarks work on a snapshot and return the values it read, such as 45.8.
    EXPECT_TRUE(rs.findFirst(QStringLiteral("品名 like '*油'")));
    EXPECT_EQ(rs["编码"].toString(), QStringLiteral("100004"));
    const Recordset::Bookmark oil = rs.bookmark();
    rs.moveFirst();
    rs.setBookmark(oil);
    EXPECT_EQ(rs["单价1"], Value(db::Currency::fromDouble(45.8)));
    // The database itself does have the changes: four rows remain, all named 'x'.
    EXPECT_EQ(codes(mis, QStringLiteral("select * from 商品信息 where 品名 = 'x' order by 编码")), QStringLiteral("000002,000003,100004,100005"));
}

// A snapshot closed leaves its memory to the next one read: each still holds only its own rows,
// and one kept open keeps its values while others close and open.
TEST_F(Dynaset, SnapshotsOneAfterAnotherHoldOnlyTheirOwnRows)
{
    const auto snapshot = [&](const char *sql) { return mis.openRecordset(QString::fromUtf8(sql), {}, db::RecordsetType::Snapshot); };
    Recordset kept = snapshot("select 编码, 品名 from 商品信息 where 编码 = '000002'");
    {
        Recordset all = snapshot("select 编码, 品名, 单价1 from 商品信息 order by 编码");
        EXPECT_EQ(all.recordCount(), 5);
        all.moveLast();
        EXPECT_EQ(all["品名"].toString(), QStringLiteral("酱油"));
    }
    // Codes from '1' up are 100004 and 100005. The null column reads as null.
    Recordset two = snapshot("select 品名, null as 备注 from 商品信息 where 编码 >= '1' order by 编码");
    EXPECT_EQ(two.recordCount(), 2);
    EXPECT_EQ(two["品名"].toString(), QStringLiteral("花生油"));
    EXPECT_TRUE(two["备注"].isNull());
    two.moveNext();
    EXPECT_EQ(two["品名"].toString(), QStringLiteral("酱油"));
    two.moveNext();
    EXPECT_TRUE(two.eof());
    // The snapshot kept open still holds its one row and value.
    EXPECT_EQ(kept.recordCount(), 1);
    EXPECT_EQ(kept["品名"].toString(), QStringLiteral("Apple"));
}

TEST_F(Dynaset, OpensOnATableOfAnotherFile)
{
    db::Database query = db::Database::create(path(QStringLiteral("Query")));
    // The IN clause names the Mis file. The set is updatable, and its edit lands in that file.
    Recordset rs = query.openRecordset(QStringLiteral("select * from 商品信息 in '%1' where 编码 = '000001'").arg(path(QStringLiteral("Mis"))));
    EXPECT_TRUE(rs.updatable());
    rs.edit();
    rs.setValue(QStringLiteral("品名"), Value("糯米"));
    rs.update();
    EXPECT_EQ(mis.scalar(QStringLiteral("select 品名 from 商品信息 where 编码 = '000001'")).toString(), QStringLiteral("糯米"));
}

} // namespace
