// Bill numbers as storemen meet them: a month starts at 1, numbers given while a form is open only
// grow, a form opened again takes the month's highest stored number + 1, two stations never share
// a number; and the bill total follows every line saved or voided.
#include "tests/management/stock/BillForms.h"

#include "management/records/MainDatabase.h"
#include "platform/db/Recordset.h"

#include <QComboBox>

#include <sys/wait.h>
#include <unistd.h>

using namespace testing_support;

namespace {

class NumberingTest : public StockFormTest {
protected:
    // The header boxes a stock-in bill needs, filled after 建立新单.
    static void startStockIn(QDialog &form)
    {
        trigger(&form, QStringLiteral("Create"));
        type(&form, QStringLiteral("txtGhdw"), QStringLiteral("0001"));
        enter(form); // the code becomes the supplier's name
        type(&form, QStringLiteral("txtCg"), QStringLiteral("张三"));
        type(&form, QStringLiteral("txtYs"), QStringLiteral("李四"));
    }

    QStringList numbers(const QString &month) const
    {
        db::Database db = shop_.mis();
        QStringList list;
        for (db::Recordset rs = db.openRecordset(QStringLiteral("select 记帐单号 from 入库单表头 where 记帐日期 like ? order by 记帐单号"),
                                                 {month + QStringLiteral("*")});
             !rs.eof(); rs.moveNext())
            list << rs.value(0).toString();
        return list;
    }
};

} // namespace

TEST_F(NumberingTest, AMonthStartsAtOneAndTheHeaderIsWrittenWithItsFirstLine)
{
    addBill(stock::BillKind::StockIn, QStringLiteral("2003-04-30"), 57, false, {{QStringLiteral("010001"), 1}});
    std::unique_ptr<QDialog> form = open(QStringLiteral("Tzrkd"));
    EXPECT_EQ(text(*form, QStringLiteral("txtZh")), QStringLiteral("0")) << "no bill in May yet";
    EXPECT_FALSE(control<QWidget>(form.get(), QStringLiteral("fraSplr"))->isEnabled()) << "locked";

    startStockIn(*form);
    EXPECT_EQ(text(*form, QStringLiteral("txtZh")), QStringLiteral("*"));
    EXPECT_EQ(text(*form, QStringLiteral("txtGhdw")), QStringLiteral("华联食品批发公司"));
    EXPECT_EQ(shop_.rowCount(QStringLiteral("入库单表头")), 1) << "no header before the first line";
    saveLine(*form, QStringLiteral("010001"), QStringLiteral("3"), QStringLiteral("10"));
    EXPECT_TRUE(recorder_.messages().empty()) << recorder_.lastMessage().toStdString();
    EXPECT_EQ(text(*form, QStringLiteral("txtZh")), QStringLiteral("1"));
    EXPECT_EQ(text(*form, QStringLiteral("txtZd")), QStringLiteral("1001"));
    EXPECT_EQ(numbers(QStringLiteral("2003-05")), QStringList{"1"});
    EXPECT_EQ(row(QStringLiteral("select 记帐日期,记帐单位,采购员,验收人,制单,记帐,收发类别,仓库,合计 from 入库单表头 where 记帐单号 = 1")),
              QStringLiteral("2003-05-20|0001|张三|李四|1001||01|00|10"));
    // Stock-in: 3 for 10 is 3.33 each; the line copies the header.
    EXPECT_EQ(row(QStringLiteral("select 编码,数量,单价,小计,记帐单位,收发类别,采购员,仓库 from 入库单明细 where 记帐单号 = 1")),
              QStringLiteral("010001|3|3.33|10|0001|01|张三|00"));
    EXPECT_EQ(focused(*form), QStringLiteral("txtBm"));

    // The second line goes to the same bill and only moves its total.
    saveLine(*form, QStringLiteral("010002"), QStringLiteral("2"), QStringLiteral("7.5"));
    EXPECT_EQ(numbers(QStringLiteral("2003-05")), QStringList{"1"});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 入库单明细 where 记帐单号 = 1")), QStringLiteral("2"));
    EXPECT_EQ(text(*form, QStringLiteral("txtHj")), QStringLiteral("17.50"));
    EXPECT_EQ(scalar(QStringLiteral("select 合计 from 入库单表头 where 记帐单号 = 1")), QStringLiteral("17.5"));

    // 单品作废 takes the selected line's amount off; the last line takes the bill with it.
    pickRow(form.get(), QStringLiteral("grdPz"), 0);
    trigger(form.get(), QStringLiteral("Delete"));
    EXPECT_EQ(text(*form, QStringLiteral("txtHj")), QStringLiteral("7.50"));
    EXPECT_EQ(scalar(QStringLiteral("select 合计 from 入库单表头 where 记帐单号 = 1")), QStringLiteral("7.5"));
    EXPECT_TRUE(shop_.logRows().empty()) << "a line void is not logged";
    trigger(form.get(), QStringLiteral("Delete"));
    EXPECT_EQ(numbers(QStringLiteral("2003-05")), QStringList());
    EXPECT_EQ(shop_.rowCount(QStringLiteral("入库单明细")), 1) << "April's line stays";
    ASSERT_EQ(shop_.logRows().size(), 1u);
    EXPECT_EQ(shop_.logRows().back().text, QStringLiteral("入库单作废：[1]"));
    EXPECT_FALSE(control<QWidget>(form.get(), QStringLiteral("fraBt"))->isEnabled()) << "the month is empty again";
}

TEST_F(NumberingTest, NumbersGivenInAnOpenFormOnlyGrowAndAFormOpenedAgainCountsFromWhatIsStored)
{
    for (int n = 1; n <= 3; ++n)
        addBill(stock::BillKind::StockIn, QStringLiteral("2003-05-1%1").arg(n), n, false, {{QStringLiteral("010001"), 1}});
    const auto newBill = [this](QDialog &form) {
        startStockIn(form);
        saveLine(form, QStringLiteral("010003"), QStringLiteral("1"), QStringLiteral("6"));
        return text(form, QStringLiteral("txtZh"));
    };
    const auto voidShown = [this](QDialog &form) {
        recorder_.answerMessage(ui::Button::Yes);
        trigger(&form, QStringLiteral("DeleteAll"));
    };
    {
        std::unique_ptr<QDialog> form = open(QStringLiteral("Tzrkd"));
        EXPECT_EQ(text(*form, QStringLiteral("txtZh")), QStringLiteral("3")) << "the month's last bill";
        EXPECT_EQ(newBill(*form), QStringLiteral("4"));
        voidShown(*form);
        EXPECT_EQ(recorder_.messages().back().text, QStringLiteral("确认要作废当前[入库单]吗?"));
        EXPECT_EQ(recorder_.messages().back().title, QStringLiteral("【入库单管理】"));
        EXPECT_EQ(text(*form, QStringLiteral("txtZh")), QStringLiteral("3")) << "the bill before the last one voided";
        EXPECT_EQ(newBill(*form), QStringLiteral("5")) << "a void never lowers the numbers of an open form";
        voidShown(*form);
    }
    EXPECT_EQ(numbers(QStringLiteral("2003-05")), (QStringList{"1", "2", "3"}));
    {
        // Opened again: the month's highest stored number + 1.
        std::unique_ptr<QDialog> again = open(QStringLiteral("Tzrkd"));
        std::unique_ptr<QDialog> other = open(QStringLiteral("Tzrkd"));
        EXPECT_EQ(newBill(*again), QStringLiteral("4"));
        // Another station voids bill 3, then bill 4 (its list read again after the void): the open
        // form still counts on from its 4.
        trigger(other.get(), QStringLiteral("End"));
        voidShown(*other);
        voidShown(*other);
        EXPECT_EQ(newBill(*again), QStringLiteral("5"));
        // The other form counted to 3 when it opened: it counts on from the stored 5.
        EXPECT_EQ(newBill(*other), QStringLiteral("6"));
    }
    EXPECT_EQ(numbers(QStringLiteral("2003-05")), (QStringList{"1", "2", "5", "6"}));
    const std::vector<LogRow> log = shop_.logRows();
    QStringList texts;
    for (const LogRow &written : log)
        texts << written.text;
    texts.sort(); // rows of one second come in any order
    EXPECT_EQ(texts, (QStringList{"入库单作废：[3]", "入库单作废：[4]", "入库单作废：[4]", "入库单作废：[5]"}));
}

TEST_F(NumberingTest, TwoStationsSavingAFirstLineAtOnceGetTwoNumbers)
{
    for (int n = 1; n <= 3; ++n)
        addBill(stock::BillKind::StockIn, QStringLiteral("2003-05-1%1").arg(n), n, false, {{QStringLiteral("010001"), 1}});
    // Both counted to 3 when their forms opened, and save at the same moment.
    const auto saveFirst = [this](const QString &code) {
        db::Database db = openMis();
        stock::NewBill bill;
        bill.date = QString::fromLatin1(Today);
        bill.kindCode = QStringLiteral("01");
        bill.unit = QStringLiteral("0001");
        bill.warehouse = QStringLiteral("00");
        bill.maker = QStringLiteral("1001");
        return stock::saveFirstLine(db, stock::BillKind::StockIn, bill, 3,
                                    stock::lineFromAmount(code, 1, db::Currency(5), QString()))
            .bill.number;
    };
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char start = 0;
        int status = read(go[0], &start, 1) == 1 ? 0 : 2;
        try {
            saveFirst(QStringLiteral("010002"));
        } catch (...) {
            status = 1;
        }
        _exit(status);
    }
    ASSERT_EQ(write(go[1], "g", 1), 1);
    std::int64_t mine = 0;
    EXPECT_NO_THROW(mine = saveFirst(QStringLiteral("010001")));
    int status = -1;
    waitpid(child, &status, 0);
    close(go[0]);
    close(go[1]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    EXPECT_EQ(numbers(QStringLiteral("2003-05")), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_TRUE(mine == 4 || mine == 5) << mine;
    // Each new bill holds exactly its own station's line.
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(编码) from 入库单明细 where 记帐单号 = ?"), {db::Value(mine)}),
              QStringLiteral("010001"));
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(编码) from 入库单明细 where 记帐单号 = ?"), {db::Value(9 - mine)}),
              QStringLiteral("010002"));
}
