// The goods statistics form on the demo shop: each flag and the fee rate change only their own
// column of the goods being changed; a negative rate is refused; Esc closes the panel, then the form.
#include "tests/support/BackOffice.h"

#include "management/records/Globals.h"
#include "management/masterdata/Tztjxx.h"
#include "platform/db/Recordset.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace testing_support;

namespace {

// Adds two helpers to the form fixture: a text snapshot of the goods table, and a picker that
// selects a goods in the form's grid by its code.
class GoodsFlagsTest : public FormTest {
protected:
    // Every goods with its four columns, as text.
    QStringList snapshot() const
    {
        QStringList rows;
        db::Database db = shop_.mis();
        // The rows are ordered by code, so two snapshots compare row by row and a change to any
        // other goods shows up as a mismatch.
        for (db::Recordset rs = db.openRecordset(QStringLiteral(
                 "select 编码,积分统计,库存统计,送货服务费率,称重商品 from 商品信息 order by 编码"));
             !rs.eof(); rs.moveNext()) {
            QStringList row;
            // A null field is written as "null", never as empty text. The weighing flag left Null
            // on 010005 therefore reads "null" before the save and "False" after it.
            for (int i = 0; i < rs.fieldCount(); ++i)
                row << (rs.value(i).isNull() ? QStringLiteral("null") : rs.value(i).toString());
            rows << row.join(QLatin1Char(' '));
        }
        return rows;
    }

    // Scans column 0 of grdSpxx and picks the first row whose code matches.
    static void pick(QDialog &form, const QString &code)
    {
        auto *view = control<QTableView>(&form, QStringLiteral("grdSpxx"));
        for (int row = 0; row < view->model()->rowCount(); ++row)
            if (view->model()->index(row, 0).data().toString() == code)
                return pickRow(&form, QStringLiteral("grdSpxx"), row);
        // This failure is non-fatal: the test goes on with whatever row was already selected.
        ADD_FAILURE() << "no goods " << code.toStdString();
    }
};

// Returns the text the named drop-down list currently shows, such as "N - 非称重商品".
QString combo(QDialog &form, const char *name) { return control<QComboBox>(&form, QString::fromLatin1(name))->currentText(); }

} // namespace

TEST_F(GoodsFlagsTest, EachFlagChangesOnlyItsOwnColumn)
{
    // A goods whose weighing flag was never set.
    shop_.execute("update 商品信息 set 积分统计 = True, 库存统计 = False, 称重商品 = Null where 编码 = '010005'");
    // For each case the test opens a fresh form, edits one goods and saves. The expected table is
    // the whole snapshot with only that goods' row replaced.
    const struct {
        const char *goods;
        const char *list;  // a drop-down list set to its entry (0 "Y", 1 "N"), or nullptr
        int entry;
        // Typed text is stored rounded or defaulted. "12.346" is expected back as 12.35, and "" as
        // 0.
        const char *fee;   // typed into the rate box, or nullptr
        const char *after; // the goods' row afterwards
    } cases[] = {
        {"010001", "cboYqk", 1, nullptr, "010001 False True 0 False"},
        {"010002", "cboKc", 1, nullptr, "010002 True False 0 False"},
        {"010003", "cboCz", 0, nullptr, "010003 True True 0 True"},
        {"050001", "cboCz", 1, nullptr, "050001 True True 0 False"},
        {"030001", nullptr, 0, "12.346", "030001 True True 12.35 False"},
        {"030002", nullptr, 0, "", "030002 True True 0 False"},
        // Saved unchanged: the flag never set is written False.
        {"010005", nullptr, 0, nullptr, "010005 True False 0 False"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.goods);
        QStringList expected = snapshot();
        // The row is matched by its code prefix. ASSERT_NE stops the whole test if the code is
        // missing from the table.
        const auto at = std::find_if(expected.begin(), expected.end(),
                                     [&](const QString &row) { return row.startsWith(QString::fromLatin1(c.goods)); });
        ASSERT_NE(at, expected.end());
        *at = QString::fromLatin1(c.after);

        Tztjxx form;
        form.show();
        pick(form, QString::fromLatin1(c.goods));
        click(&form, "cmdSpxx(0)");
        // Opening the panel must put the focus on the first flag list.
        EXPECT_EQ(form.focusWidget()->objectName(), "cboYqk");
        if (c.list)
            control<QComboBox>(&form, QString::fromLatin1(c.list))->setCurrentIndex(c.entry);
        if (c.fee)
            type(&form, "txtFwfl", QString::fromLatin1(c.fee));
        click(&form, "cmdSpxx(1)");
        // The snapshot is taken after the save, and a closed panel shows the save went through.
        EXPECT_EQ(snapshot(), expected);
        EXPECT_FALSE(control<QWidget>(&form, "fraSpxx")->isVisible());
    }
    // Checked once after all the cases, so a message from any one case fails the test.
    EXPECT_TRUE(recorder_.messages().empty()) << recorder_.lastMessage().toStdString();
    EXPECT_TRUE(shop_.logRows().empty()) << "the form writes no log row";
}

TEST_F(GoodsFlagsTest, ThePanelShowsTheGoodsAndRefusesANegativeRate)
{
    // Gives 010005 the same state as in the first test. Its Null weighing flag must then show as
    // "N - 非称重商品".
    shop_.execute("update 商品信息 set 积分统计 = True, 库存统计 = False, 称重商品 = Null where 编码 = '010005'");
    const QStringList before = snapshot();
    Tztjxx form;
    form.show();
    pick(form, "010005");
    click(&form, "cmdSpxx(0)");
    EXPECT_EQ(combo(form, "cboYqk"), "Y - 参与统计");
    EXPECT_EQ(combo(form, "cboKc"), "N - 不参与统计");
    EXPECT_EQ(combo(form, "cboCz"), "N - 非称重商品");
    EXPECT_EQ(control<QLineEdit>(&form, "txtBm")->text(), "010005");
    EXPECT_FALSE(control<QWidget>(&form, "txtBm")->isEnabled()) << "shown, not changed";
    EXPECT_FALSE(control<QWidget>(&form, "cmdSpxx(3)")->isVisible()) << "no 商品查询 while editing";

    // The rate -1 must be refused with an information box. The focus goes back to the rate box,
    // the panel stays open and the table is unchanged.
    type(&form, "txtFwfl", "-1");
    click(&form, "cmdSpxx(1)");
    EXPECT_EQ(recorder_.lastMessage(), "送货服务费率输入错误！\r\n\r\n服务费率不能小于零。");
    EXPECT_EQ(recorder_.messages().back().title, "【调整统计信息】");
    EXPECT_EQ(recorder_.messages().back().icon, ui::Icon::Information);
    EXPECT_EQ(form.focusWidget()->objectName(), "txtFwfl");
    EXPECT_TRUE(control<QWidget>(&form, "fraSpxx")->isVisible());
    EXPECT_EQ(snapshot(), before);

    // Esc closes the panel, a second Esc the form.
    QTest::keyClick(form.focusWidget(), Qt::Key_Escape);
    // The first Esc only hides the panel and returns the focus to the grid.
    EXPECT_FALSE(control<QWidget>(&form, "fraSpxx")->isVisible());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.focusWidget()->objectName(), "grdSpxx");
    QTest::keyClick(form.focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(snapshot(), before);
}

TEST_F(GoodsFlagsTest, FindsAGoodsByCodeOrBarcode)
{
    // Set before the form is built.
    AppInfo.GoodsCodeLength = 6;
    Tztjxx form;
    form.show();
    // The answer carries spaces on both sides, yet it must still select 050002.
    recorder_.answerInput(QStringLiteral(" 050002 "));
    click(&form, "cmdSpxx(3)");
    EXPECT_EQ(recorder_.inputs().back().prompt, "请输入商品编（条）码：");
    auto *grid = control<QTableView>(&form, "grdSpxx");
    EXPECT_EQ(grid->currentIndex().siblingAtColumn(0).data().toString(), "050002");
    // An answer with a quote matches no goods. It brings up the message, and the grid's current
    // row stays on 050002.
    recorder_.answerInput(QStringLiteral("0'1"));
    click(&form, "cmdSpxx(3)");
    EXPECT_EQ(recorder_.lastMessage(), "无此商品信息！");
    EXPECT_EQ(grid->currentIndex().siblingAtColumn(0).data().toString(), "050002") << "stays where it stood";

    // An empty goods table: a double-click on the grid opens nothing.
    shop_.execute("delete from 商品信息");
    // A form opened on an empty goods table hides its change and search buttons. A click and a
    // double-click on the empty grid must not open the panel.
    Tztjxx empty;
    empty.show();
    EXPECT_FALSE(control<QWidget>(&empty, "cmdSpxx(0)")->isVisible());
    EXPECT_FALSE(control<QWidget>(&empty, "cmdSpxx(3)")->isVisible());
    auto *emptyGrid = control<QTableView>(&empty, "grdSpxx");
    QTest::mouseClick(emptyGrid->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseDClick(emptyGrid->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(control<QWidget>(&empty, "fraSpxx")->isVisible());
}
