// The toolbar of the bill forms on a month of three stock-in bills, the second posted: which bill
// each action shows, whether it is locked, the messages, the log rows; the header rewritten into a
// bill and its lines; and what add mode leaves alone.
#include "tests/management/stock/BillForms.h"

#include <QComboBox>

#include <functional>

using namespace testing_support;

namespace {

// Bills 1 to 3 are stock-in bills of the same month. Only bill 2 is added posted, which is why the
// steps find it locked.
class ToolbarTest : public StockFormTest {
protected:
    void SetUp() override
    {
        StockFormTest::SetUp();
        addBill(stock::BillKind::StockIn, QStringLiteral("2003-05-02"), 1, false,
                {{QStringLiteral("010001"), 2}, {QStringLiteral("010002"), 1}});
        addBill(stock::BillKind::StockIn, QStringLiteral("2003-05-09"), 2, true, {{QStringLiteral("010003"), 4}});
        addBill(stock::BillKind::StockIn, QStringLiteral("2003-05-20"), 3, false, {{QStringLiteral("010004"), 1}});
    }

    // A bill counts as locked when its line-entry frame is disabled.
    static bool locked(QDialog &form) { return !control<QWidget>(&form, QStringLiteral("fraSplr"))->isEnabled(); }
};

} // namespace

TEST_F(ToolbarTest, EachActionShowsItsBillLockedWhenPostedWithItsMessages)
{
    // Opening the form shows the last bill, 3.
    std::unique_ptr<QDialog> form = open(QStringLiteral("Tzrkd"));
    QDialog &f = *form;
    // Each action is wrapped in a callable so the step table can hold it and run it later, against
    // the same form.
    const auto act = [&f](const char *action) { return [&f, action] { trigger(&f, QString::fromLatin1(action)); }; };
    // The answer is queued before the trigger. An empty optional stands for a cancelled input box,
    // and every search must prompt exactly once.
    const auto find = [&](std::optional<QString> answer) {
        return [&, answer] {
            recorder_.answerInput(answer);
            trigger(&f, QStringLiteral("Find"));
            ASSERT_EQ(recorder_.inputs().size(), 1u);
            EXPECT_EQ(recorder_.inputs().back().prompt, QStringLiteral("请输入[入库单]号："));
            EXPECT_EQ(recorder_.inputs().back().title, QStringLiteral("[入库单]查询"));
        };
    };
    // The steps run in order, and each starts from the bill the previous step left shown.
    const struct Step {
        const char *what;
        std::function<void()> run;
        const char *number; // the number box afterwards
        bool locked;
        const char *message; // the box shown, "" for none
    } steps[] = {
        {"opened", [] {}, "3", false, ""},
        {"首张", act("First"), "1", false, ""},
        {"上翻 on the first", act("Previous"), "1", false, ""},
        {"下翻", act("Next"), "2", true, ""},
        {"单品作废 of a posted bill", act("Delete"), "2", true, "该[入库单]已记帐，不能进行任何修改操作！"},
        {"作废 of a posted bill", act("DeleteAll"), "2", true, "该[入库单]已记帐，不能执行作废操作！"},
        {"记帐 of a posted bill", act("Update"), "2", true, ""},
        {"修改表头 of a posted bill", act("Modify"), "2", true, ""},
        {"下翻 to the last", act("Next"), "3", false, ""},
        {"下翻 on the last", act("Next"), "3", false, ""},
        {"首张 again", act("First"), "1", false, ""},
        {"查找 12abc: no bill 12, the last", find(QStringLiteral("12abc")), "3", false, ""},
        {"查找 abc", find(QStringLiteral("abc")), "3", false, ""},
        {"查找 0", find(QStringLiteral("0")), "3", false, ""},
        {"查找 2", find(QStringLiteral(" 2")), "2", true, ""},
        {"查找 cancelled", find(std::nullopt), "2", true, ""},
        {"末张", act("End"), "3", false, ""},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        recorder_.clear();
        step.run();
        EXPECT_EQ(text(f, QStringLiteral("txtZh")), QString::fromLatin1(step.number));
        EXPECT_EQ(locked(f), step.locked);
        EXPECT_EQ(recorder_.lastMessage(), QString::fromUtf8(step.message));
        // Each box raised by a refused action has an empty title.
        if (*step.message) {
            EXPECT_EQ(recorder_.messages().back().title, QString());
        }
    }
    // Only bill 2's line is posted, so no action on bills 1 or 3 posted them.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 入库单明细 where length(记帐) > 0")), QStringLiteral("1"))
        << "nothing posted but bill 2";
    EXPECT_EQ(shop_.rowCount(QStringLiteral("入库单表头")), 3);
    EXPECT_TRUE(shop_.logRows().empty());

    // Voiding bill 1, in the middle of the list, shows the bill that followed; No voids nothing.
    trigger(&f, QStringLiteral("First"));
    // The recorder's default answer declines the confirmation, so bill 1 stays.
    trigger(&f, QStringLiteral("DeleteAll"));
    EXPECT_EQ(text(f, QStringLiteral("txtZh")), QStringLiteral("1")) << "answered No";
    recorder_.answerMessage(ui::Button::Yes);
    trigger(&f, QStringLiteral("DeleteAll"));
    // After bill 1 is voided, the next bill, 2, shows, and it is locked because it is posted.
    EXPECT_EQ(text(f, QStringLiteral("txtZh")), QStringLiteral("2"));
    EXPECT_TRUE(locked(f));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 入库单明细 where 记帐单号 = 1")), QStringLiteral("0"));
    ASSERT_EQ(shop_.logRows().size(), 1u);
    LogRow logged = shop_.logRows().back();
    // The time is cleared because it varies from run to run. The rest of the log row is compared
    // whole.
    logged.time.clear();
    EXPECT_EQ(logged, (LogRow{QString::fromLatin1(Today), {}, QStringLiteral("00"), QStringLiteral("1001"),
                              QStringLiteral("入库单作废：[1]")}));
}

TEST_F(ToolbarTest, ModifyAndUpdateInAddModeChangeNothingAndEndKeepsAddMode)
{
    std::unique_ptr<QDialog> form = open(QStringLiteral("Tzrkd"));
    QDialog &f = *form;
    const QString header3 = QStringLiteral("select 采购员,验收人,记帐,收发类别,仓库,记帐单位 from 入库单表头 where 记帐单号 = 3");
    // Bill 3's header is captured before add mode so it can be compared unchanged afterwards.
    const QString before = row(header3);
    trigger(&f, QStringLiteral("Create"));
    EXPECT_EQ(text(f, QStringLiteral("txtZh")), QStringLiteral("*"));
    EXPECT_EQ(text(f, QStringLiteral("txtCg")), QString()) << "the boxes of a new bill";
    // A new stock-in bill starts with 1001 in this box, the same value the void log row carries.
    EXPECT_EQ(text(f, QStringLiteral("txtZd")), QStringLiteral("1001"));
    EXPECT_EQ(focused(f), QStringLiteral("cboLb"));
    type(&f, QStringLiteral("txtGhdw"), QStringLiteral("0002"));
    type(&f, QStringLiteral("txtCg"), QStringLiteral("赵六"));
    type(&f, QStringLiteral("txtYs"), QStringLiteral("钱七"));
    control<QComboBox>(&f, QStringLiteral("cboLb"))->setCurrentIndex(1);
    // In add mode, neither Modify nor Update writes the typed header into any bill.
    trigger(&f, QStringLiteral("Modify"));
    trigger(&f, QStringLiteral("Update"));
    EXPECT_EQ(row(header3), before) << "the bill shown before 建立新单 is left as it was";
    EXPECT_EQ(text(f, QStringLiteral("txtZh")), QStringLiteral("*")) << "still a new bill";

    // 末张 shows the last bill but keeps the add mode: the next line saved starts bill 4.
    trigger(&f, QStringLiteral("End"));
    EXPECT_EQ(text(f, QStringLiteral("txtZh")), QStringLiteral("3"));
    // The saved line opens bill 4 rather than joining bill 3, whose single line is checked below.
    saveLine(f, QStringLiteral("010005"), QStringLiteral("1"), QStringLiteral("21"));
    EXPECT_TRUE(recorder_.messages().empty()) << recorder_.lastMessage().toStdString();
    EXPECT_EQ(text(f, QStringLiteral("txtZh")), QStringLiteral("4"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 入库单明细 where 记帐单号 = 3")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("select 编码 from 入库单明细 where 记帐单号 = 4")), QStringLiteral("010005"));
}

TEST_F(ToolbarTest, ModifyRewritesTheHeaderAndTheCopiesInItsLines)
{
    std::unique_ptr<QDialog> form = open(QStringLiteral("Tzrkd"));
    QDialog &f = *form;
    trigger(&f, QStringLiteral("First"));
    control<QComboBox>(&f, QStringLiteral("cboLb"))->setCurrentIndex(1);  // 02 盘盈入库
    control<QComboBox>(&f, QStringLiteral("cboCk"))->setCurrentIndex(1);  // 01 一号仓库
    type(&f, QStringLiteral("txtGhdw"), QStringLiteral("0002"));
    // Pressing Enter on a supplier code replaces it with the supplier's name and moves focus to
    // the buyer box.
    enter(f);
    EXPECT_EQ(text(f, QStringLiteral("txtGhdw")), QStringLiteral("清泉饮料有限公司"));
    EXPECT_EQ(focused(f), QStringLiteral("txtCg"));
    type(&f, QStringLiteral("txtCg"), QStringLiteral("赵六赵六赵六")); // 12 columns: 8 are stored
    // An empty inspector box is stored as an empty value.
    type(&f, QStringLiteral("txtYs"), QString());
    trigger(&f, QStringLiteral("Modify"));
    EXPECT_TRUE(recorder_.messages().empty()) << recorder_.lastMessage().toStdString();
    EXPECT_EQ(row(QStringLiteral("select 收发类别,仓库,记帐单位,采购员,验收人 from 入库单表头 where 记帐单号 = 1")),
              QStringLiteral("02|01|0002|赵六赵六|"));
    // Both of bill 1's lines carry the rewritten header values.
    EXPECT_EQ(row(QStringLiteral("select count(*) from 入库单明细 where 记帐单号 = 1 and 收发类别 = '02' and 仓库 = '01' "
                                 "and 记帐单位 = '0002' and 采购员 = '赵六赵六'")),
              QStringLiteral("2"));
    EXPECT_EQ(text(f, QStringLiteral("txtCg")), QStringLiteral("赵六赵六")) << "the box shows what is stored";
    // Bill 3's lines keep their own category and warehouse.
    EXPECT_EQ(row(QStringLiteral("select 收发类别,仓库 from 入库单明细 where 记帐单号 = 3")), QStringLiteral("01|00"));
    EXPECT_TRUE(shop_.logRows().empty());

    // A supplier text that names no supplier is refused, and the header stays.
    type(&f, QStringLiteral("txtGhdw"), QStringLiteral("某某公司"));
    // Text that names no supplier is refused with a box, and the stored supplier stays 0002.
    trigger(&f, QStringLiteral("Modify"));
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("请选择记帐单位！"));
    EXPECT_EQ(scalar(QStringLiteral("select 记帐单位 from 入库单表头 where 记帐单号 = 1")), QStringLiteral("0002"));
}

TEST_F(ToolbarTest, StockOutAndTransferRewriteNoWarehouseAndOpenAnEmptyMonthWithTheHeaderOff)
{
    // An empty month shows bill number 0 with the header frame off until Create enables it. Unlike
    // stock-in, the 经办 box starts empty.
    for (const char *name : {"Tzckd", "Tzdbd"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<QDialog> empty = open(QString::fromLatin1(name));
        EXPECT_FALSE(control<QWidget>(empty.get(), QStringLiteral("fraBt"))->isEnabled());
        EXPECT_EQ(text(*empty, QStringLiteral("txtZh")), QStringLiteral("0"));
        trigger(empty.get(), QStringLiteral("Create"));
        EXPECT_TRUE(control<QWidget>(empty.get(), QStringLiteral("fraBt"))->isEnabled());
        EXPECT_EQ(text(*empty, QStringLiteral("txtZd")), QString());
    }
    addBill(stock::BillKind::StockOut, QStringLiteral("2003-05-03"), 1, false, {{QStringLiteral("010001"), 1}});
    addBill(stock::BillKind::Transfer, QStringLiteral("2003-05-03"), 1, false, {{QStringLiteral("010001"), 1}});
    std::unique_ptr<QDialog> out = open(QStringLiteral("Tzckd"));
    // While the bill has lines, the warehouse box is disabled, and Modify then keeps warehouse 00.
    EXPECT_FALSE(control<QWidget>(out.get(), QStringLiteral("cboCk"))->isEnabled()) << "locked while the bill has lines";
    control<QComboBox>(out.get(), QStringLiteral("cboLb"))->setCurrentIndex(1); // 12 报损出库
    type(out.get(), QStringLiteral("txtGhdw"), QStringLiteral("0004"));
    type(out.get(), QStringLiteral("txtJbr"), QStringLiteral("孙八"));
    trigger(out.get(), QStringLiteral("Modify"));
    EXPECT_EQ(row(QStringLiteral("select 收发类别,记帐单位,经办人,仓库 from 出库单表头")), QStringLiteral("12|0004|孙八|00"));
    EXPECT_EQ(row(QStringLiteral("select 收发类别,记帐单位,仓库 from 出库单明细")), QStringLiteral("12|0004|00"));

    std::unique_ptr<QDialog> transfer = open(QStringLiteral("Tzdbd"));
    // Both transfer warehouse boxes are disabled, and after Modify the header still reads 01 out
    // and 02 in.
    EXPECT_FALSE(control<QWidget>(transfer.get(), QStringLiteral("cboCkc"))->isEnabled());
    EXPECT_FALSE(control<QWidget>(transfer.get(), QStringLiteral("cboCkr"))->isEnabled());
    type(transfer.get(), QStringLiteral("txtJbr"), QStringLiteral("孙八"));
    trigger(transfer.get(), QStringLiteral("Modify"));
    EXPECT_EQ(row(QStringLiteral("select 收发类别,经办人,调出仓库,调入仓库 from 调拨单表头")), QStringLiteral("21|孙八|01|02"));
}
