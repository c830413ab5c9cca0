// Posting a bill into 库存信息: the stock goods and 折合数量 of each line, rows created as needed,
// stock allowed below 0, the two passes of a transfer; a posting that fails or is refused changes
// nothing, and a bill is posted once however many stations try.
#include "tests/management/stock/BillForms.h"

#include "management/records/MainDatabase.h"
#include "platform/db/Recordset.h"

#include <thread>

using namespace testing_support;
using stock::BillKind;

namespace {

// The date that every bill here is stored and posted under.
const QString May = QStringLiteral("2003-05-20");

class PostingTest : public StockFormTest {
protected:
    // Each call opens its own connection, which lets the two threads in the last test post side by
    // side. The bill is found by date and number, and "by" is stored as the poster.
    stock::PostResult post(BillKind kind, std::int64_t number, const QString &by = QStringLiteral("1002"))
    {
        db::Database db = openMis();
        return stock::PostStockBill(db, kind, {May, number}, by);
    }

    // Every row of the stock table, of the bill headers and of the bill lines, to compare before and after.
    QString everything() const
    {
        // Every row of the seven tables, joined with '|' and one row per line. Two equal dumps
        // show that nothing was changed in between.
        QString all;
        for (const char *table : {"库存信息", "入库单表头", "入库单明细", "出库单表头", "出库单明细", "调拨单表头", "调拨单明细"}) {
            db::Database db = shop_.mis();
            for (db::Recordset rs = db.openRecordset(QStringLiteral("select * from ") + QString::fromUtf8(table)); !rs.eof(); rs.moveNext()) {
                for (int i = 0; i < rs.fieldCount(); ++i)
                    all += rs.value(i).toString() + QLatin1Char('|');
                all += QLatin1Char('\n');
            }
        }
        return all;
    }
};

} // namespace

TEST_F(PostingTest, EachLineMovesTheStockOfItsStockGoods)
{
    // A half box of 12 bottles, kept under the bottle; a goods whose stock is not counted.
    shop_.execute(QStringLiteral("insert into 商品信息 (编码,品名,品名2,品种类别,供应商,库存编码,折合数量,库存统计) "
                                 "values ('020009','矿泉水半箱','饮用矿泉水半箱','02','0002','020001',12,True)"));
    // 010006 now has uncounted stock, so posting it must leave its 40 alone.
    shop_.execute(QStringLiteral("update 商品信息 set 库存统计 = False where 编码 = '010006'"));
    // Starting from 5 lets the stock-out case show that stock may go below 0: 5 - 8 = -3.
    shop_.execute(QStringLiteral("update 库存信息 set 库存量 = 5 where 编码 = '010002' and 仓库 = '00'"));
    // With these rows removed, posting 010004 and 010005 into warehouse 00 must create them.
    shop_.execute(QStringLiteral("delete from 库存信息 where 仓库 = '00' and 编码 in ('010004','010005')"));
    const struct {
        const char *what;
        BillKind kind;
        std::vector<std::pair<QString, double>> lines;
        std::vector<std::tuple<const char *, const char *, const char *>> stock; // goods, warehouse, 库存量 afterwards
    } cases[] = {
        // Stock-in bills go into warehouse 00 (addBill), transfers from 01 to 02.
        {"5 into a warehouse without a row creates it", BillKind::StockIn, {{"010004", 5}}, {{"010004", "00", "5"}}},
        {"2 half boxes add 24 bottles", BillKind::StockIn, {{"020009", 2}}, {{"020001", "00", "74"}, {"020009", "00", "none"}}},
        {"a goods without counted stock moves none", BillKind::StockIn, {{"010006", 3}}, {{"010006", "00", "40"}}},
        {"8 out of 5 leaves -3", BillKind::StockOut, {{"010002", 8}}, {{"010002", "00", "-3"}}},
        {"out of a missing row creates it below 0", BillKind::StockOut, {{"010005", 2}}, {{"010005", "00", "-2"}}},
        {"a transfer of 4 from 01 to 02", BillKind::Transfer, {{"010003", 4}}, {{"010003", "01", "176"}, {"010003", "02", "4"}}},
        {"two lines of one goods", BillKind::Transfer, {{"010003", 1}, {"010003", 2.5}}, {{"010003", "01", "172.5"}, {"010003", "02", "7.5"}}},
    };
    // The cases run in order on shared stock, so later cases build on earlier ones. The two
    // transfer cases take 010003 in 01 from 180 to 176, then by 1 + 2.5 to 172.5, while 02 goes 4
    // then 7.5.
    std::int64_t number = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case posts its own new bill, numbered 1, 2 and so on.
        addBill(c.kind, May, ++number, false, c.lines);
        EXPECT_EQ(post(c.kind, number), stock::PostResult::Posted);
        for (const auto &[goods, warehouse, quantity] : c.stock)
            EXPECT_EQ(stock(QString::fromLatin1(goods), QString::fromLatin1(warehouse)), QString::fromLatin1(quantity)) << goods;
        // The table names for this bill kind, used to check that the header and every line are
        // stamped with poster 1002.
        const stock::BillTables &t = stock::billTables(c.kind);
        EXPECT_EQ(scalar(QStringLiteral("select 记帐 from ") + t.header + QStringLiteral(" where 记帐单号 = ?"), {db::Value(number)}),
                  QStringLiteral("1002"));
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from ") + t.lines + QStringLiteral(" where 记帐单号 = ? and 记帐 = '1002'"),
                         {db::Value(number)}),
                  QString::number(c.lines.size()));
    }
    // Rows created by posting take the goods' category, here 01.
    EXPECT_EQ(scalar(QStringLiteral("select 品种类别 from 库存信息 where 编码 = '010004' and 仓库 = '00'")), QStringLiteral("01"));
    EXPECT_EQ(scalar(QStringLiteral("select 品种类别 from 库存信息 where 编码 = '010005' and 仓库 = '00'")), QStringLiteral("01"));
    EXPECT_EQ(scalar(QStringLiteral("select 品种类别 from 库存信息 where 编码 = '010003' and 仓库 = '02'")), QStringLiteral("01"));

    // A posted bill is never posted again.
    const QString before = everything();
    // A second poster gets AlreadyPosted, and the dump shows the stock, the 记帐 stamp and all lines
    // unchanged.
    EXPECT_EQ(post(BillKind::Transfer, number, QStringLiteral("1003")), stock::PostResult::AlreadyPosted);
    EXPECT_EQ(everything(), before);
}

TEST_F(PostingTest, ALineWhoseGoodsIsGoneStopsThePostingWithAClearMessage)
{
    shop_.execute(QStringLiteral("insert into 商品信息 (编码,品名,品名2,品种类别,供应商,库存编码,折合数量,库存统计) "
                                 "values ('010091','散装','散装','01','0001','010099',1,True)"));
    // Bill 1 names goods missing from 商品信息. Bill 2's goods exists but points to the stock code
    // 010099, which has no goods row.
    addBill(BillKind::StockIn, May, 1, false, {{QStringLiteral("010001"), 1}, {QStringLiteral("010090"), 1}});
    addBill(BillKind::StockIn, May, 2, false, {{QStringLiteral("010001"), 1}, {QStringLiteral("010091"), 1}});
    // Both bills begin with a valid 010001 line. The dump checks that this line's stock change did
    // not survive the refusal.
    const QString before = everything();
    std::unique_ptr<QDialog> form = open(QStringLiteral("Tzrkd"));
    const struct {
        std::int64_t number;
        const char *message;
    } cases[] = {
        {1, "商品[010090]已不在商品信息中，该[入库单]不能记帐！"},
        {2, "商品[010091]的库存编码[010099]无此商品，该[入库单]不能记帐！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        // The queued answer supplies the bill number that Find asks for.
        recorder_.answerInput(QString::number(c.number));
        trigger(form.get(), QStringLiteral("Find"));
        // Cleared after Find, so lastMessage is the posting's own message.
        recorder_.clear();
        trigger(form.get(), QStringLiteral("Update"));
        EXPECT_EQ(recorder_.lastMessage(), QString::fromUtf8(c.message));
        EXPECT_EQ(recorder_.messages().back().title, QStringLiteral("【入库单管理】"));
        EXPECT_EQ(everything(), before);
        // An empty 记帐 box shows the form still treats the bill as open.
        EXPECT_EQ(text(*form, QStringLiteral("txtJz")), QString());
    }
}

TEST_F(PostingTest, AFailureAtTheSecondLineLeavesEverythingAsItWasAndASecondPostingSucceeds)
{
    addBill(BillKind::StockOut, May, 1, false,
            {{QStringLiteral("010001"), 1}, {QStringLiteral("010002"), 2}, {QStringLiteral("010003"), 3}});
    // Updating 010002, the second line, aborts. The first line's update must be undone for the
    // dump to match.
    shop_.execute(QStringLiteral("create trigger fault before update on 库存信息 when new.编码 = '010002' "
                                 "begin select raise(abort, 'disk fault'); end"));
    const QString before = everything();
    std::unique_ptr<QDialog> form = open(QStringLiteral("Tzckd"));
    trigger(form.get(), QStringLiteral("Update"));
    // Only the prefix and the database's text are checked, and the message must carry a warning
    // icon.
    EXPECT_TRUE(recorder_.lastMessage().startsWith(QStringLiteral("未知错误：\r\n\r\n错误信息["))) << recorder_.lastMessage().toStdString();
    EXPECT_TRUE(recorder_.lastMessage().contains(QStringLiteral("disk fault")));
    EXPECT_EQ(recorder_.messages().back().icon, ui::Icon::Warning);
    EXPECT_EQ(everything(), before);
    // After a failed posting the bill stays open and editable.
    EXPECT_TRUE(control<QWidget>(form.get(), QStringLiteral("fraSplr"))->isEnabled()) << "still open";

    shop_.execute(QStringLiteral("drop trigger fault"));
    recorder_.clear();
    trigger(form.get(), QStringLiteral("Update"));
    EXPECT_TRUE(recorder_.messages().empty()) << recorder_.lastMessage().toStdString();
    // Stock starting at 40, 50 and 60 drops by the 1, 2 and 3 on the bill.
    EXPECT_EQ(stock(QStringLiteral("010001"), QStringLiteral("00")), QStringLiteral("39"));
    EXPECT_EQ(stock(QStringLiteral("010002"), QStringLiteral("00")), QStringLiteral("48"));
    EXPECT_EQ(stock(QStringLiteral("010003"), QStringLiteral("00")), QStringLiteral("57"));
    // The form posts as its own user, 1001, and shows that user at once.
    EXPECT_EQ(text(*form, QStringLiteral("txtJz")), QStringLiteral("1001"));

    // Posted: locked for good, and the voids refuse.
    EXPECT_FALSE(control<QWidget>(form.get(), QStringLiteral("fraSplr"))->isEnabled());
    EXPECT_FALSE(control<QWidget>(form.get(), QStringLiteral("cboLb"))->isEnabled());
    EXPECT_TRUE(control<QLineEdit>(form.get(), QStringLiteral("txtJbr"))->isReadOnly());
    // Once posted, a line void and a whole-bill void are both refused, and all three lines remain.
    trigger(form.get(), QStringLiteral("Delete"));
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("该[出库单]已记帐，不能进行任何修改操作！"));
    trigger(form.get(), QStringLiteral("DeleteAll"));
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("该[出库单]已记帐，不能执行作废操作！"));
    EXPECT_EQ(shop_.rowCount(QStringLiteral("出库单明细")), 3);
}

TEST_F(PostingTest, TwoStationsPostingOneBillMoveTheStockOnce)
{
    addBill(BillKind::Transfer, May, 1, false, {{QStringLiteral("010005"), 10}});
    // Both stations show the bill open.
    std::unique_ptr<QDialog> form = open(QStringLiteral("Tzdbd"));
    // The jthreads join when the block ends, so both results are set before they are checked.
    stock::PostResult results[2] = {};
    {
        std::jthread a([&] { results[0] = post(BillKind::Transfer, 1, QStringLiteral("1002")); });
        std::jthread b([&] { results[1] = post(BillKind::Transfer, 1, QStringLiteral("1003")); });
    }
    // Only inequality is checked: one call posts and the other must report a different result.
    EXPECT_NE(results[0], results[1]) << "one posts, the other finds it posted";
    // The 10 moved once, from 240 to 230 in 01 and from 0 to 10 in 02.
    EXPECT_EQ(stock(QStringLiteral("010005"), QStringLiteral("01")), QStringLiteral("230"));
    EXPECT_EQ(stock(QStringLiteral("010005"), QStringLiteral("02")), QStringLiteral("10"));

    // The form that still shows the bill open leaves it alone and shows who posted it.
    trigger(form.get(), QStringLiteral("Update"));
    EXPECT_TRUE(recorder_.messages().empty()) << recorder_.lastMessage().toStdString();
    EXPECT_EQ(stock(QStringLiteral("010005"), QStringLiteral("01")), QStringLiteral("230"));
    const QString poster = scalar(QStringLiteral("select 记帐 from 调拨单表头"));
    EXPECT_EQ(text(*form, QStringLiteral("txtJz")), poster);
    EXPECT_FALSE(control<QWidget>(form.get(), QStringLiteral("fraSplr"))->isEnabled());
    // The line carries exactly one poster's stamp, whichever thread won.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 调拨单明细 where 记帐 = ?"), {poster}), QStringLiteral("1"));
}
