// The mnemonic dictionary form on the demo shop's His: rows typed and changed in the grid, a search
// by character, voids without a question, and no effect on the goods forms' own dictionary.
#include "tests/support/BackOffice.h"

#include "management/masterdata/Mnemonic.h"
#include "management/masterdata/Zjmgl.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace testing_support;

namespace {

class DictionaryTest : public FormTest {
protected:
    db::Database his() const { return db::Database::open(shop_.dataFolder() + QStringLiteral("/His")); }
    QString hisScalar(const QString &sql, const db::Params &params = {}) const
    {
        db::Database db = his();
        return db.scalar(sql, params).toString();
    }

    // Opens the cell's editor with a double-click, types the text and confirms it with Enter.
    static void typeIntoCell(QTableView *grid, int row, int column, const QString &text)
    {
        const QModelIndex cell = grid->model()->index(row, column);
        grid->scrollTo(cell);
        const QPoint at = grid->visualRect(cell).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        QLineEdit *editor = cellEditor(grid);
        ASSERT_NE(editor, nullptr) << "no editor in the cell";
        editor->selectAll();
        typeKeys(editor, text);
        confirm(editor);
    }

    // Enter in a cell's editor: the grid takes the value once the key has been handled.
    static void confirm(QLineEdit *editor)
    {
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    // The editor open in a cell of the grid, or nullptr.
    static QLineEdit *cellEditor(QTableView *grid)
    {
        for (QLineEdit *editor : grid->viewport()->findChildren<QLineEdit *>())
            if (editor->isVisible())
                return editor;
        return nullptr;
    }

    static QString currentCharacter(QTableView *grid) { return grid->currentIndex().siblingAtColumn(0).data().toString(); }
};

} // namespace

TEST_F(DictionaryTest, RowsAreTypedIntoTheGridAndKeptInHisOnly)
{
    db::Database mis = shop_.mis();
    const QString goodsMnemonic = BuildMnemonic(mis, QStringLiteral("犇"));
    Zjmgl form;
    form.show();
    auto *grid = control<QTableView>(&form, "grdZjm");
    const int rows = grid->model()->rowCount() - 1; // the new-row line below the rows
    EXPECT_EQ(rows, hisScalar("select count(*) from 助记码信息").toInt());

    click(&form, "cmdZjm(2)");
    QLineEdit *editor = cellEditor(grid);
    ASSERT_NE(editor, nullptr) << "增加 opens the new-row line";
    typeKeys(editor, "犇");
    confirm(editor);
    typeIntoCell(grid, rows, 1, "BEN");
    EXPECT_EQ(hisScalar("select ID from 助记码信息 where 字库 = ?", {"犇"}), "BEN");
    EXPECT_EQ(grid->model()->rowCount(), rows + 2);
    EXPECT_EQ(mis.scalar("select count(*) from 助记码信息 where 字库 = ?", {"犇"}).toInt(), 0);
    EXPECT_EQ(BuildMnemonic(mis, QStringLiteral("犇")), goodsMnemonic) << "the goods forms read their own copy";

    // A value changed in place; a character wider than the column is cut to it.
    typeIntoCell(grid, rows, 1, "BENN");
    EXPECT_EQ(hisScalar("select ID from 助记码信息 where 字库 = ?", {"犇"}), "BENN");
    typeIntoCell(grid, rows, 0, "犇犇");
    EXPECT_EQ(hisScalar("select count(*) from 助记码信息 where 字库 = ?", {"犇"}), "1");
    EXPECT_TRUE(shop_.logRows().empty());
}

TEST_F(DictionaryTest, SearchFindsACharacterOrStaysWhereItWas)
{
    Zjmgl form;
    form.show();
    auto *grid = control<QTableView>(&form, "grdZjm");
    recorder_.answerInput(QStringLiteral(" 中 "));
    click(&form, "cmdZjm(0)");
    EXPECT_EQ(recorder_.inputs().back().prompt, "请输入需要查询的字符：");
    EXPECT_EQ(currentCharacter(grid), "中");
    EXPECT_TRUE(recorder_.messages().empty());

    recorder_.answerInput(QStringLiteral("犇'"));
    click(&form, "cmdZjm(0)");
    EXPECT_EQ(recorder_.lastMessage(), "无此字符信息！");
    EXPECT_EQ(recorder_.messages().back().title, "助记查询");
    EXPECT_EQ(currentCharacter(grid), "中") << "the row it stood on";
    EXPECT_EQ(form.focusWidget(), grid);
}

TEST_F(DictionaryTest, VoidingTheLastRowLeavesOnlyAddAndExit)
{
    {
        db::Database db = his();
        db.execute("delete from 助记码信息");
        db.execute("insert into 助记码信息 (字库,ID) values ('啊','A')");
        db.execute("insert into 助记码信息 (字库,ID) values ('八','BA')");
    }
    Zjmgl form;
    form.show();
    click(&form, "cmdZjm(3)");
    EXPECT_TRUE(recorder_.messages().empty()) << "nothing asked";
    EXPECT_EQ(hisScalar("select 字库 from 助记码信息"), "啊") << "八 comes first";
    click(&form, "cmdZjm(3)");
    EXPECT_EQ(hisScalar("select count(*) from 助记码信息"), "0");
    EXPECT_FALSE(control<QWidget>(&form, "cmdZjm(0)")->isVisible());
    EXPECT_FALSE(control<QWidget>(&form, "cmdZjm(3)")->isVisible());
    EXPECT_TRUE(control<QWidget>(&form, "cmdZjm(2)")->isVisible());
    EXPECT_TRUE(control<QWidget>(&form, "cmdZjm(1)")->isVisible());

    // The first row typed brings them back.
    click(&form, "cmdZjm(2)");
    QLineEdit *editor = cellEditor(control<QTableView>(&form, "grdZjm"));
    ASSERT_NE(editor, nullptr);
    typeKeys(editor, "擦");
    confirm(editor);
    EXPECT_EQ(hisScalar("select count(*) from 助记码信息 where 字库 = ?", {"擦"}), "1");
    EXPECT_TRUE(control<QWidget>(&form, "cmdZjm(0)")->isVisible());
    EXPECT_TRUE(control<QWidget>(&form, "cmdZjm(3)")->isVisible());
}
