// The stock limits as a storeman keeps them: the checks of a save in their order, the stock goods
// found by barcode, mnemonic or code (and the goods that are not found because their stock is kept
// elsewhere), the void with its log row, the search, Esc; and every stock form opening from its menu.
#include "tests/management/stock/BillForms.h"
#include "tests/support/EditingForms.h"

#include "platform/db/RecordsetModel.h"

#include <QTableView>

using namespace testing_support;

namespace {

// Every limits case built by limits() presses this button to save.
const QString Save = QStringLiteral("cmdKcxe(2)");

// The fixture adds one step to the stock-form fixture: it removes 010005's limits row, so each
// test starts with a goods that can still get limits by 增加.
class KcxeTest : public StockFormTest {
protected:
    void SetUp() override
    {
        // The base setup runs first, so the shop's rows exist before 010005's limits row is
        // deleted.
        StockFormTest::SetUp();
        // 010005 has no limits yet.
        shop_.execute(QStringLiteral("delete from 库存管理 where 编码 = '010005'"));
    }

    // Puts the list on the goods' row, as a click does.
    static void pick(QDialog &form, const QString &code)
    {
        // The helper scans column 0 of grdKcxe and picks the first row holding the code. If no row
        // holds it, the test is marked failed but goes on with whatever row is current.
        auto *grid = control<QTableView>(&form, QStringLiteral("grdKcxe"));
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            if (grid->model()->index(row, 0).data().toString() == code)
                return pickRow(&form, QStringLiteral("grdKcxe"), row);
        ADD_FAILURE() << "no row " << code.toStdString();
    }

    // The helper builds a case that types the maximum, then the minimum, and then saves. An empty
    // message means no box is expected, so the icon is None; any other message expects a Warning.
    // Expected rows and the query are left for the caller to set.
    static EditingCase limits(const char *what, const char *highest, const char *lowest, const char *message,
                              const char *focus)
    {
        EditingCase c;
        c.what = QString::fromUtf8(what);
        c.typed = {{QStringLiteral("txtZgkcl"), QString::fromLatin1(highest)}, {QStringLiteral("txtZdkcl"), QString::fromLatin1(lowest)}};
        c.save = Save;
        c.message = QString::fromUtf8(message);
        c.icon = *message ? ui::Icon::Warning : ui::Icon::None;
        c.focused = QString::fromLatin1(focus);
        return c;
    }
};

} // namespace

TEST_F(KcxeTest, SaveChecksInTheirOrder)
{
    // Refused cases are checked against 010005's full row. The stored cases also read its stock,
    // status and suggested purchase, which stay 0, empty and 0.
    const QString row5 = QStringLiteral("select 编码,品种类别,最高库存量,最低库存量,库存量,库存状态,建议购货 from 库存管理 where 编码 = '010005'");
    const QString row1 = QStringLiteral("select 最高库存量,最低库存量,库存量 from 库存管理 where 编码 = '010001'");
    // Every refused case uses row5 and sets no expected rows.
    const auto refused = [&](const char *what, const char *highest, const char *lowest, const char *message, const char *focus) {
        EditingCase c = limits(what, highest, lowest, message, focus);
        c.rowsQuery = row5;
        return c;
    };
    // Limits of 0 and 0 pass the checks and are stored as a row of 0 and 0.
    EditingCase zeros = limits("增加 010005 0 and 0: no limits", "0", "0", "", "grdKcxe");
    zeros.rowsQuery = row5;
    zeros.rows = {{"010005", "01", "0", "0", "0", "", "0"}};
    // The minimum typed as 10.5 is stored with its fraction, not rounded.
    EditingCase stored = limits("增加 010005 30 and 10", "30", "10.5", "", "grdKcxe");
    stored.rowsQuery = row5;
    stored.rows = {{"010005", "01", "30", "10.5", "0", "", "0"}};
    // Editing 010001 rewrites its two limits, while its stock of 160 is left as it was.
    EditingCase changed = limits("修改 010001", "100", "20", "", "grdKcxe");
    changed.rowsQuery = row1;
    changed.rows = {{"100", "20", "160"}};
    // 010006 is typed into the code box first in the typed list, after 010005 was looked up. The
    // save then refuses with 请选择库存商品！ rather than saving for either goods.
    EditingCase otherCode = limits("增加 010005 then another code typed", "30", "10", "请选择库存商品！", "txtBm");
    otherCode.typed.insert(otherCode.typed.begin(), {QStringLiteral("txtBm"), QStringLiteral("010006")});
    otherCode.rowsQuery = row5;
    // On an edit, a maximum of 0 below a minimum of 5 is refused as on an add, and 010001's row
    // keeps 100, 20 and 160.
    EditingCase changedBelow = limits("修改 010001 below its minimum", "0", "5", "最高库存量不能低于或等于最低库存量错误！", "txtZgkcl");
    changedBelow.rowsQuery = row1;
    changedBelow.rows = {{"100", "20", "160"}};

    EditingForm form;
    form.make = [this] { return open(QStringLiteral("Kcxe")); };
    form.bringToRecord = [](QDialog &dialog, const EditingCase &c) {
        // The code is the second space-separated word of the case's name. "增加 010005 maximum below
        // 0" gives 010005, and "增加 with no goods chosen" gives "with".
        const QString code = c.what.section(QLatin1Char(' '), 1, 1);
        // 修改 cases select the goods' row and press cmdKcxe(1), which must put the focus on the
        // maximum box.
        if (c.what.startsWith(QStringLiteral("修改 "))) {
            pick(dialog, code);
            click(&dialog, QStringLiteral("cmdKcxe(1)"));
            EXPECT_EQ(dialog.focusWidget()->objectName(), QStringLiteral("txtZgkcl"));
            return;
        }
        // Other cases press cmdKcxe(0). The lookup runs only for a word starting with a digit, so
        // "with" leaves the code box empty.
        click(&dialog, QStringLiteral("cmdKcxe(0)"));
        if (!code.isEmpty() && code.at(0).isDigit())
            lookUp(dialog, code);
    };
    // A case that stored limits for 010005 would otherwise make the next add of 010005 meet
    // 该商品库存限额已经输入！.
    form.resetBetweenCases = [this] { shop_.execute(QStringLiteral("delete from 库存管理 where 编码 = '010005'")); };
    runEditingCases(shop_, recorder_, form, {
        refused("增加 010005 maximum below 0", "-1", "0", "最高库存量输入错误！", "txtZgkcl"),
        refused("增加 010005 minimum below 0", "10", "-1", "最低库存量输入错误！", "txtZdkcl"),
        refused("增加 010005 maximum equal to the minimum", "10", "10", "最高库存量不能低于或等于最低库存量错误！", "txtZgkcl"),
        // A maximum of 0 below a minimum would call a stock of 3 over-stocked though it is short.
        refused("增加 010005 maximum 0 below the minimum", "0", "5", "最高库存量不能低于或等于最低库存量错误！", "txtZgkcl"),
        refused("增加 010001 a goods with limits", "30", "10", "该商品库存限额已经输入！", "txtBm"),
        refused("增加 with no goods chosen", "30", "10", "请选择库存商品！", "txtBm"),
        otherCode,
        zeros,
        stored,
        changed,
        changedBelow,
    });
}

TEST_F(KcxeTest, OnlyGoodsThatKeepTheirOwnStockAreFound)
{
    // With 库存统计 off, 010006 keeps no stock, so typing its code must not find it.
    shop_.execute(QStringLiteral("update 商品信息 set 库存统计 = False where 编码 = '010006'"));
    // The barcodes and the mnemonic are read from the table, so the cases follow the fixture's
    // data.
    const QString bottle = scalar(QStringLiteral("select 条码 from 商品信息 where 编码 = '010001'"));
    const QString box = scalar(QStringLiteral("select 条码 from 商品信息 where 编码 = '020002'"));
    const QString boxMnemonic = scalar(QStringLiteral("select 助记码 from 商品信息 where 编码 = '020002'"));
    // The "k?s" case expects a list of two rows; this check ties that count to the fixture before
    // any case runs.
    ASSERT_EQ(scalar(QStringLiteral("select count(*) from 商品信息 where 助记码 like 'K?S*'")), QStringLiteral("2"));
    std::unique_ptr<QDialog> form = open(QStringLiteral("Kcxe"));
    QDialog &f = *form;
    // Per case: what is typed, the expected code box and name box, the last message, and the rows
    // of the match list (0 when no list is shown).
    const struct {
        QString typed, codeBox, name, message;
        int listed;
    } cases[] = {
        {bottle, "010001", "红烧牛肉方便面", "", 0},
        {box, "", "", "无条码为【" + box + "】的商品！", 0},
        {"020002", "", "", "无编码为【020002】的商品！", 0},       // its stock is the bottle's
        {"010006", "", "", "无编码为【010006】的商品！", 0},       // keeps no stock
        {"pg", "050001", "红富士苹果", "", 0},
        {boxMnemonic, "", "", "无编码为【020002】的商品！", 0},    // one match, not a stock goods
        {"k?s", "K?S", "", "", 2},                                 // "?" is a wildcard here
        {"a%", "", "", "无助记码为【A%】的商品！", 0},              // "%" is not
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // The recorder is cleared first, so lastMessage belongs to this case alone.
        recorder_.clear();
        click(&f, QStringLiteral("cmdKcxe(0)"));
        lookUp(f, c.typed);
        EXPECT_EQ(text(f, QStringLiteral("txtBm")), c.codeBox);
        EXPECT_EQ(text(f, QStringLiteral("txtPzmc")), c.name);
        EXPECT_EQ(recorder_.lastMessage(), c.message);
        // Every not-found message is an Information box titled 【库存限额管理】.
        if (!c.message.isEmpty()) {
            EXPECT_EQ(recorder_.messages().back().icon, ui::Icon::Information);
            EXPECT_EQ(recorder_.messages().back().title, QStringLiteral("【库存限额管理】"));
        }
        EXPECT_EQ(control<QWidget>(&f, QStringLiteral("fraTm"))->isVisible(), c.listed > 0);
        if (c.listed) {
            EXPECT_EQ(control<QTableView>(&f, QStringLiteral("grdTm"))->model()->rowCount(), c.listed);
            // The box goods picked from the list is handled as its code typed.
            pickRow(&f, QStringLiteral("grdTm"), 1);
            click(&f, QStringLiteral("cmdTm(0)"));
            EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("无编码为【020002】的商品！"));
        } else if (c.message.isEmpty()) {
            // A found goods fills the spec box from its 规格 and moves the focus to the maximum box.
            EXPECT_EQ(text(f, QStringLiteral("txtGg")), scalar(QStringLiteral("select 规格 from 商品信息 where 编码 = ?"), {c.codeBox}));
            EXPECT_EQ(focused(f), QStringLiteral("txtZgkcl"));
        }
        click(&f, QStringLiteral("cmdKcxe(3)"));
    }
}

TEST_F(KcxeTest, VoidSearchAndEsc)
{
    // Only 010001 and 010002 keep limits, so the grid has two rows and two voids empty it.
    shop_.execute(QStringLiteral("delete from 库存管理 where 编码 <> '010001' and 编码 <> '010002'"));
    std::unique_ptr<QDialog> form = open(QStringLiteral("Kcxe"));
    QDialog &f = *form;
    // The model pointer is kept so the row count can be read again after the voids.
    const auto *model = control<QTableView>(&f, QStringLiteral("grdKcxe"))->model();

    // The answer has spaces around it, yet the search still lands on 010002, the grid's second
    // row.
    recorder_.answerInput(QStringLiteral(" 010002 "));
    click(&f, QStringLiteral("cmdKcxe(5)"));
    EXPECT_EQ(recorder_.inputs().back().prompt, QStringLiteral("请输入商品编（条）码："));
    EXPECT_EQ(control<QTableView>(&f, QStringLiteral("grdKcxe"))->currentIndex().row(), 1);
    // A code with no limits row is refused with 无此商品信息！.
    recorder_.answerInput(QStringLiteral("010009"));
    click(&f, QStringLiteral("cmdKcxe(5)"));
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("无此商品信息！"));

    // Esc cancels an edit; No voids nothing; Yes voids and logs.
    click(&f, QStringLiteral("cmdKcxe(1)"));
    // Esc during an edit closes only the edit frame; the dialog stays open.
    QTest::keyClick(f.focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(control<QWidget>(&f, QStringLiteral("fraKcxe"))->isVisible());
    // No answer is queued for this question, and both rows remain after it.
    click(&f, QStringLiteral("cmdKcxe(4)"));
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("确认要作废当前库存限额信息吗?"));
    EXPECT_EQ(model->rowCount(), 2);
    // Each Yes voids the current row and writes one log row, which makes two log rows for two
    // voids.
    for (int n = 0; n < 2; ++n) {
        recorder_.answerMessage(ui::Button::Yes);
        click(&f, QStringLiteral("cmdKcxe(4)"));
    }
    EXPECT_EQ(shop_.rowCount(QStringLiteral("库存管理")), 0);
    ASSERT_EQ(shop_.logRows().size(), 2u);
    // The two log texts are sorted, so the check does not depend on the order the log rows are
    // read in.
    QStringList texts = {shop_.logRows().front().text, shop_.logRows().back().text};
    texts.sort();
    EXPECT_EQ(texts, (QStringList{"作废库存限额信息：[010001][红烧牛肉方便面]", "作废库存限额信息：[010002][苏打饼干]"}));
    // With no rows left, edit, void and search are hidden.
    for (const char *hidden : {"cmdKcxe(1)", "cmdKcxe(4)", "cmdKcxe(5)"})
        EXPECT_FALSE(control<QWidget>(&f, QString::fromLatin1(hidden))->isVisible()) << hidden;

    // Esc while browsing closes the form.
    QTest::keyClick(f.focusWidget() ? f.focusWidget() : &f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(KcxeTest, EachStockFormOpensFromItsMenuItem)
{
    // Each entry gives a menu item, the form name it should open and that form's title text.
    expectMenuOpens({
        {"mnu101", "Tzrkd", "[入库单]管理"},
        {"mnu102", "Tzckd", "[出库单]管理"},
        {"mnu调拨单管理", "Tzdbd", "[调拨单]管理"},
        {"mnu504", "Kcxe", "库存限额管理"},
    });
    // None of the four forms may raise a message box while opening.
    EXPECT_TRUE(recorder_.messages().empty()) << recorder_.lastMessage().toStdString();
}
