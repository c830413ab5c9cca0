// Branches, suppliers and customer accounts where they leave the plain pattern: the view of a row,
// the outer-code box, the category list of a supplier, the Enter chains through boxes of several
// lines, the account number proposed, and the shop's own branch that cannot be voided.
#include "tests/support/BackOffice.h"

#include "management/records/Globals.h"
#include "management/masterdata/Gysxx.h"
#include "management/masterdata/Khzk.h"
#include "management/masterdata/Shop.h"
#include "platform/db/RecordsetModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

using namespace testing_support;

namespace {

// Puts the grid on the row whose column shows the text, as a click does.
void pick(QDialog &form, const QString &grid, int column, const QString &text)
{
    // Unlike pickCode, this needs no RecordsetModel, and the caller names the column to search.
    auto *view = control<QTableView>(&form, grid);
    for (int row = 0; row < view->model()->rowCount(); ++row)
        if (view->model()->index(row, column).data().toString() == text)
            return pickRow(&form, grid, row);
    ADD_FAILURE() << "no row " << text.toStdString();
}

// Gives the object name of the widget that holds the form's focus, or an empty string when no
// widget does.
QString focused(QDialog &form) { return form.focusWidget() ? form.focusWidget()->objectName() : QString(); }

// The text of the QLineEdit with that object name.
QString text(QDialog &form, const QString &box) { return control<QLineEdit>(&form, box)->text(); }

using PartnersTest = FormTest;

} // namespace

TEST_F(PartnersTest, ADoubleClickViewsTheRowWithoutAWayToStoreIt)
{
    const struct {
        // The form is built directly, not opened through the form table.
        std::function<QDialog *()> make;
        QString name; // the row's name as the box shows it
        // The table and the name column where the row's name is counted after viewing.
        QString table, nameColumn;
    } forms[] = {
        {[] { return new Gysxx; }, "华联食品批发公司", "供应商信息", "供应商名称"},
        {[] { return new Khzk; }, "阳光机关食堂", "客户帐卡", "客户名称"},
    };
    const std::size_t logBefore = shop_.logRows().size();
    for (const auto &f : forms) {
        std::unique_ptr<QDialog> form(f.make());
        SCOPED_TRACE(form->objectName().toStdString());
        form->show();
        // Both forms use the grid, frame and button names of the supplier form.
        doubleClickRow(form.get(), "grdGysxx", 0);
        EXPECT_TRUE(control<QWidget>(form.get(), "fraGysxx")->isVisible());
        EXPECT_FALSE(control<QWidget>(form.get(), "cmdGysxx(2)")->isVisible()) << "no 保存";
        EXPECT_FALSE(control<QWidget>(form.get(), "cmdGysxx(3)")->isVisible()) << "no 取消";
        EXPECT_FALSE(control<QWidget>(form.get(), "grdGysxx")->isEnabled());
        // While viewing, the focus goes to button 5, 确定.
        EXPECT_EQ(focused(*form), "cmdGysxx(5)");
        EXPECT_EQ(text(*form, "txtName"), f.name);
        // 增加, 修改 and 作废 stay shown while viewing.
        for (int i : {0, 1, 4})
            EXPECT_TRUE(control<QWidget>(form.get(), QStringLiteral("cmdGysxx(%1)").arg(i))->isVisible()) << i;

        // What is typed while viewing is dropped by 确定.
        type(form.get(), "txtName", "改过的名称");
        // 确定 closes the view and throws away what was typed in it.
        click(form.get(), "cmdGysxx(5)");
        EXPECT_FALSE(control<QWidget>(form.get(), "fraGysxx")->isVisible());
        EXPECT_FALSE(control<QWidget>(form.get(), "cmdGysxx(5)")->isVisible());
        EXPECT_TRUE(control<QWidget>(form.get(), "grdGysxx")->isEnabled());
        EXPECT_EQ(focused(*form), "grdGysxx");
        // The original name is still stored exactly once, matched through a bound parameter.
        EXPECT_EQ(shop_.scalar(QStringLiteral("select count(*) from %1 where %2 = ?").arg(f.table, f.nameColumn), {f.name}), "1");

        // 修改 from the view leaves it for editing; 作废 from the view closes it before asking.
        doubleClickRow(form.get(), "grdGysxx", 0);
        // 修改 clicked during the view turns it into an edit: 保存 appears and 确定 goes away.
        click(form.get(), "cmdGysxx(1)");
        EXPECT_TRUE(control<QWidget>(form.get(), "cmdGysxx(2)")->isVisible());
        EXPECT_FALSE(control<QWidget>(form.get(), "cmdGysxx(5)")->isVisible());
        // 取消 ends the edit before the next view opens.
        click(form.get(), "cmdGysxx(3)");
        doubleClickRow(form.get(), "grdGysxx", 0);
        // Answering No keeps the row, but the view is already closed.
        recorder_.answerMessage(ui::Button::No);
        click(form.get(), "cmdGysxx(4)");
        EXPECT_FALSE(control<QWidget>(form.get(), "fraGysxx")->isVisible());
        EXPECT_EQ(focused(*form), "grdGysxx");
    }
    // Neither 确定, 取消 nor a refused 作废 writes a log row.
    EXPECT_EQ(shop_.logRows().size(), logBefore) << "viewing writes nothing";
    // Both tables keep the row counts they had at the start: 4 suppliers and 2 customers.
    EXPECT_EQ(shop_.rowCount("供应商信息"), 4);
    EXPECT_EQ(shop_.rowCount("客户帐卡"), 2);
}

TEST_F(PartnersTest, TheOuterCodeBoxHoldsTheLastLetterOrDigitTyped)
{
    const struct {
        const char *box, *typed, *shown;
    } cases[] = {
        {"txtWm", "ab1", "1"}, {"txtWm", "ab", "B"}, {"txtWm", "x中", "X"}, {"txtWm", "7-", "7"},
        {"txtNo", "a", "A"},   {"txtNo", "a-1中b", "A1B"},
    };
    Gysxx form;
    form.show();
    // All cases type into the same 增加 edit, one after another.
    click(&form, "cmdGysxx(0)");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        type(&form, c.box, QString::fromUtf8(c.typed));
        EXPECT_EQ(text(form, c.box), QString::fromUtf8(c.shown));
    }
    // Backspace on the single character leaves the box empty.
    QTest::keyClick(control<QWidget>(&form, "txtWm"), Qt::Key_Backspace);
    EXPECT_EQ(text(form, "txtWm"), QString()) << "Backspace empties it";
}

TEST_F(PartnersTest, EnterWalksTheBoxesToSaveAndTypesNoLineBreak)
{
    const struct {
        std::function<QDialog *()> make;
        QStringList chain; // from the box 增加 focuses to 保存
    } forms[] = {
        {[] { return new Gysxx; },
         {"cboLb", "txtWm", "txtNo", "txtName", "txtAdd", "txtTel", "txtFax", "txtPost", "txtLinkman", "txtAccounts",
          "txtBank", "txtScsp", "txtSpgy", "txtXyqk", "txtZlfk", "cmdGysxx(2)"}},
        // 增加 starts at the outer code; the chain itself begins at the account number.
        {[] { return new Khzk; },
         {"txtWm", "txtName", "txtAdd", "txtTel", "txtFax", "txtPost", "txtLinkman", "txtAccounts", "txtBank", "cboKhjb",
          "txtScsp", "txtSpgy", "txtXyqk", "txtZlfk", "txtGzxe", "chkZhfs", "txtBz", "cmdGysxx(2)"}},
    };
    for (const auto &f : forms) {
        std::unique_ptr<QDialog> form(f.make());
        SCOPED_TRACE(form->objectName().toStdString());
        form->show();
        form->activateWindow();
        click(form.get(), "cmdGysxx(0)");
        // The walk starts at the box where 增加 put the focus.
        QStringList walked{focused(*form)};
        while (walked.size() < f.chain.size()) {
            QWidget *box = form->focusWidget();
            ASSERT_NE(box, nullptr);
            // Each Return moves the focus to the next widget of the chain.
            QTest::keyClick(box, Qt::Key_Return);
            // A Return that leaves the focus where it was ends the walk, so a broken chain cannot
            // loop forever.
            if (focused(*form) == walked.back())
                break;
            walked << focused(*form);
        }
        EXPECT_EQ(walked, f.chain);
        // The Return pressed in this multi-line box moved the focus on and typed no line break.
        EXPECT_EQ(control<QPlainTextEdit>(form.get(), "txtScsp")->toPlainText(), QString());
    }
}

TEST_F(PartnersTest, ASupplierOfAnUnlistedCategoryTakesTheLastEntry)
{
    // A category voided after its suppliers were filed under it.
    shop_.execute("update 供应商信息 set 类别 = '09' where 编码 = '0004'");
    Gysxx form;
    form.show();
    // On the supplier grid the code is in column 2.
    pick(form, "grdGysxx", 2, "0004");
    click(&form, "cmdGysxx(1)");
    // Category 09 has no entry, so 修改 shows the list's last entry, 03 日化类.
    EXPECT_EQ(control<QComboBox>(&form, "cboLb")->currentText(), "03 日化类");
    click(&form, "cmdGysxx(2)");
    // 保存 without touching the list writes 03 over the stored 09.
    EXPECT_EQ(shop_.scalar("select 类别 from 供应商信息 where 编码 = '0004'"), "03");
}

TEST_F(PartnersTest, AddProposesTheNextAccountNumber)
{
    const struct {
        std::vector<const char *> accounts; // the table holds these
        const char *proposed;
    } cases[] = {
        {{}, "000001"},
        {{"000041"}, "000042"},
        {{"000007", "000041", "000012"}, "000042"},
        {{"999999"}, "1000000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.proposed);
        shop_.execute("delete from 客户帐卡");
        for (const char *account : c.accounts)
            shop_.execute("insert into 客户帐卡 (外码,帐号,客户名称,客户级别) values ('A',?,'客户',3)", {account});
        Khzk form;
        form.show();
        if (!c.accounts.empty()) {
            // The boxes start from the row on show: level 三级, blocked.
            shop_.execute("update 客户帐卡 set 帐号封锁 = True");
            click(&form, "cmdGysxx(1)");
            click(&form, "cmdGysxx(3)");
        }
        // 增加 proposes the account, empties the name, sets the level to 一级, clears the block and
        // focuses the outer code, whatever the boxes held before.
        click(&form, "cmdGysxx(0)");
        EXPECT_EQ(text(form, "txtNo"), QString::fromLatin1(c.proposed));
        EXPECT_EQ(text(form, "txtName"), QString());
        EXPECT_EQ(control<QComboBox>(&form, "cboKhjb")->currentText(), "一级");
        EXPECT_FALSE(control<QCheckBox>(&form, "chkZhfs")->isChecked());
        EXPECT_EQ(focused(form), "txtWm");
    }
}

TEST_F(PartnersTest, TheShopsOwnBranchCannotBeVoided)
{
    // A second branch is added, so one branch can be voided next to the shop's own.
    shop_.execute("insert into 分店信息 (编码,分店名称) values ('0002','二店')");
    const std::size_t logBefore = shop_.logRows().size();
    Shop form;
    form.show();
    pick(form, "grdPos", 0, "0001");
    // Yes is queued, but 0001 is refused before any confirmation is asked.
    recorder_.answerMessage(ui::Button::Yes);
    click(&form, "cmdPos(4)");
    EXPECT_EQ(recorder_.lastMessage(), "[0001]是本店的分店编码，不能作废！");
    // The refusal is titled with the form's caption.
    EXPECT_EQ(recorder_.messages().back().title, "【分店管理】");
    EXPECT_EQ(shop_.rowCount("分店信息"), 2);
    // The refusal deletes nothing and logs nothing.
    EXPECT_EQ(shop_.logRows().size(), logBefore) << "nothing voided, nothing logged";

    pick(form, "grdPos", 0, "0002");
    recorder_.answerMessage(ui::Button::Yes);
    click(&form, "cmdPos(4)");
    // For any other branch the confirmation is asked and, answered Yes, the row is voided.
    EXPECT_EQ(recorder_.messages().back().text, "确认要作废当前分店信息吗?");
    // Only 0001 remains, so this single-row query returns it.
    EXPECT_EQ(shop_.scalar("select 编码 from 分店信息"), "0001");
    EXPECT_EQ(shop_.logRows().back().text, "作废分店信息：[0002][二店]");
}
