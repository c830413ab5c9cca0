// The operator form on the demo shop: identities added and changed as a clerk types them, passwords
// kept unless a new one is typed, the group rights each tab gives, rights written to the operator
// they were begun on, and the operator logged in kept from voiding themselves.
#include "tests/support/EditingForms.h"

#include "management/records/Globals.h"
#include "management/core/User.h"
#include "platform/db/RecordsetModel.h"
#include "platform/secret/Password.h"
#include "shared/schema/OperatorRights.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using namespace testing_support;

namespace {

// Form tests for User on the demo shop, reading the operator table directly to check what the form
// saved.
class UserTest : public FormTest {
protected:
    // Reads one column for one operator code; the code is bound as a parameter, while the column
    // name is put in brackets. The voiding test expects an empty string once no row matches the
    // code.
    QString column(const QString &name, const QString &code) const
    {
        return shop_.scalar(QStringLiteral("select [%1] from 操作员表 where 操作员 = ?").arg(name), {code});
    }

    // Scans the first grid column for the code and selects that row through pickRow; if no row
    // matches, it records a failure and leaves the selection as it was.
    static void pick(QDialog &form, const QString &code)
    {
        auto *grid = control<QTableView>(&form, QStringLiteral("grdUser"));
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            if (grid->model()->index(row, 0).data().toString() == code)
                return pickRow(&form, QStringLiteral("grdUser"), row);
        ADD_FAILURE() << "no operator " << code.toStdString();
    }

    // Clears every check box on the form, across all rights tabs.
    static void untickAll(QDialog &form)
    {
        for (QCheckBox *box : form.findChildren<QCheckBox *>())
            box->setChecked(false);
    }
};

} // namespace

TEST_F(UserTest, IdentitiesAsTyped)
{
    const QString code = QStringLiteral("txt_czyh"), name = QStringLiteral("txt_czyxm"), password = QStringLiteral("txt_czykl");
    // Builds a case whose save is refused with a warning, with focus returned to the box that was
    // named.
    const auto refused = [](const char *what, std::vector<std::pair<QString, QString>> typed, const char *message,
                            const QString &focused) {
        EditingCase c;
        c.what = QString::fromUtf8(what);
        c.typed = std::move(typed);
        c.save = QStringLiteral("cmdUser(2)");
        c.message = QString::fromUtf8(message);
        c.icon = ui::Icon::Warning;
        c.focused = focused;
        return c;
    };
    EditingCase added;
    added.what = QStringLiteral("增加 a name of five double-width characters");
    // From "1a0b04" the letters are dropped and 1004 is saved; a five-character double-width name
    // is saved as four characters, so the name box limits its text by width.
    added.typed = {{code, "1a0b04"}, {name, doubleWidthText(5)}, {password, "x'y\"z"}};
    added.save = QStringLiteral("cmdUser(2)");
    added.focused = QStringLiteral("grdUser");
    added.rowsQuery = QStringLiteral("select 操作员,姓名,收银级别,操作员管理 from 操作员表 where 操作员 = '1004'");
    // A new operator gets cashier level "1" and no operator-management right.
    added.rows = {{"1004", doubleWidthText(4), "1", "False"}};
    added.logText = QStringLiteral("增加操作员管理：[1004][") + doubleWidthText(4) + QStringLiteral("]");
    added.alsoCheck = [this] {
        // The quotes never reach the masked box.
        EXPECT_TRUE(secret::verifyPassword(column(QStringLiteral("密码"), QStringLiteral("1004")), QStringLiteral("xyz")));
    };

    EditingForm form;
    form.make = [] { return std::make_unique<User>(); };
    // A case whose text starts with "修改 " picks the code given in its second word, so "修改 1002 to
    // another's code" picks 1002, and presses cmdUser(1); every other case presses cmdUser(0).
    form.bringToRecord = [](QDialog &dialog, const EditingCase &c) {
        if (c.what.startsWith(QStringLiteral("修改 "))) {
            pick(dialog, c.what.section(QLatin1Char(' '), 1, 1));
            click(&dialog, QStringLiteral("cmdUser(1)"));
        } else {
            click(&dialog, QStringLiteral("cmdUser(0)"));
        }
    };
    runEditingCases(shop_, recorder_, form, {
        refused("增加 three digits", {{code, "100"}, {name, "赵"}}, "请输入[4]位操作员编码！", code),
        refused("增加 blank name", {{code, "1004"}, {name, "  "}}, "请输入操作员姓名！", name),
        refused("增加 taken code", {{code, "1002"}, {name, "赵"}}, "操作员编码重复！", code),
        added,
        refused("修改 1002 to another's code", {{code, "1003"}}, "操作员编码重复！", code),
    });
}

TEST_F(UserTest, ChangeKeepsThePasswordUnlessOneIsTypedAndKeepsTheCashierLevel)
{
    // Level 3 is set beforehand, so saving the change must keep it rather than write a default.
    shop_.execute(QStringLiteral("update 操作员表 set 收银级别 = '3' where 操作员 = '1002'"));
    const QString stored = column(QStringLiteral("密码"), QStringLiteral("1002"));
    User form;
    form.show();
    pick(form, QStringLiteral("1002"));
    click(&form, QStringLiteral("cmdUser(1)"));
    EXPECT_EQ(control<QLineEdit>(&form, QStringLiteral("txt_czykl"))->text(), QString()) << "starts empty";
    EXPECT_EQ(control<QLineEdit>(&form, QStringLiteral("txt_czykl"))->echoMode(), QLineEdit::Password);
    type(&form, QStringLiteral("txt_czyxm"), QStringLiteral("王丽华"));
    click(&form, QStringLiteral("cmdUser(2)"));
    EXPECT_EQ(column(QStringLiteral("姓名"), QStringLiteral("1002")), QStringLiteral("王丽华"));
    // The box was left empty, so the stored password is the same one as before.
    EXPECT_EQ(column(QStringLiteral("密码"), QStringLiteral("1002")), stored);
    EXPECT_EQ(column(QStringLiteral("收银级别"), QStringLiteral("1002")), QStringLiteral("3"));
    EXPECT_EQ(shop_.logRows().back().text, QStringLiteral("修改操作员管理：[1002][王丽华]"));

    // The second change types a password, and that new password replaces the stored one.
    click(&form, QStringLiteral("cmdUser(1)"));
    type(&form, QStringLiteral("txt_czykl"), QStringLiteral("abc123"));
    click(&form, QStringLiteral("cmdUser(2)"));
    EXPECT_TRUE(secret::verifyPassword(column(QStringLiteral("密码"), QStringLiteral("1002")), QStringLiteral("abc123")));
}

// For every tab but 收银管理, ticking one right of that tab must set its own group right to True and
// every other tab's group right to False.
TEST_F(UserTest, EachTabGivesItsGroupRight)
{
    User form;
    form.show();
    pick(form, QStringLiteral("1003"));
    for (const rights::Tab &tab : rights::tabs()) {
        if (tab.caption == QStringLiteral("收银管理"))
            continue;
        SCOPED_TRACE(tab.caption.toStdString());
        click(&form, QStringLiteral("cmdUser(5)"));
        // Everything is cleared first, so the one box clicked below is the only ticked right.
        untickAll(form);
        // The last right of the tab, ticked by a click.
        QString last;
        // The last matching entry in itemRights order is kept.
        for (const rights::ItemRight &r : rights::itemRights())
            if (r.tab == tab.caption)
                last = r.checkBox;
        auto *box = control<QCheckBox>(&form, last);
        // The tab holding the box is made current, so the box is on screen when the mouse click
        // lands.
        control<QTabWidget>(&form, QStringLiteral("SSTab2"))->setCurrentWidget(control<QWidget>(&form, tab.frame));
        // The click lands 8 pixels from the left edge, halfway down the box.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        ASSERT_TRUE(box->isChecked());
        // cmdUser(6) saves the rights, and each save writes a rights log row for 1003.
        click(&form, QStringLiteral("cmdUser(6)"));
        for (const rights::Tab &other : rights::tabs()) {
            if (!other.groupRight.isEmpty()) {
                EXPECT_EQ(column(other.groupRight, QStringLiteral("1003")), other.caption == tab.caption ? "True" : "False")
                    << other.groupRight.toStdString();
            }
        }
        EXPECT_EQ(shop_.logRows().back().text, QStringLiteral("修改操作员权限：[1003][李强]"));
    }
    // Once saved, the rights frame is shown disabled, so it cannot be edited.
    EXPECT_FALSE(control<QWidget>(&form, QStringLiteral("fra100"))->isEnabled()) << "rights shown, not editable";
}

TEST_F(UserTest, RightsGoToTheOperatorTheyWereBegunOn)
{
    User form;
    form.show();
    pick(form, QStringLiteral("1002"));
    click(&form, QStringLiteral("cmdUser(5)"));
    // The grid is disabled while rights are being edited, yet adding an operator still moves the
    // current row to the new one.
    EXPECT_FALSE(control<QWidget>(&form, QStringLiteral("grdUser"))->isEnabled());
    // An operator added meanwhile becomes the list's current row.
    click(&form, QStringLiteral("cmdUser(0)"));
    type(&form, QStringLiteral("txt_czyh"), QStringLiteral("1009"));
    type(&form, QStringLiteral("txt_czyxm"), QStringLiteral("新人"));
    click(&form, QStringLiteral("cmdUser(2)"));
    ASSERT_EQ(column(QStringLiteral("姓名"), QStringLiteral("1009")), QStringLiteral("新人"));
    click(&form, QStringLiteral("cmdUser(8)")); // 全部选定
    // This option saves as cashier level "2" for the operator the rights were begun on.
    control<QRadioButton>(&form, QStringLiteral("optJb(1)"))->setChecked(true);
    click(&form, QStringLiteral("cmdUser(6)"));
    EXPECT_EQ(column(QStringLiteral("操作员管理"), QStringLiteral("1002")), QStringLiteral("True"));
    EXPECT_EQ(column(QStringLiteral("调整日期"), QStringLiteral("1002")), QStringLiteral("True"));
    EXPECT_EQ(column(QStringLiteral("收银级别"), QStringLiteral("1002")), QStringLiteral("2"));
    // 1009 keeps the defaults of a new operator, so the rights went only to 1002.
    EXPECT_EQ(column(QStringLiteral("操作员管理"), QStringLiteral("1009")), QStringLiteral("False"));
    EXPECT_EQ(column(QStringLiteral("收银级别"), QStringLiteral("1009")), QStringLiteral("1"));
}

TEST_F(UserTest, TheOperatorLoggedInCannotVoidThemselves)
{
    User form;
    form.show();
    pick(form, QStringLiteral("1001"));
    // Yes is queued as the answer to any confirmation, so the refusal comes from the form itself
    // and not from a declined question.
    recorder_.answerMessage(ui::Button::Yes);
    click(&form, QStringLiteral("cmdUser(4)"));
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("不能作废当前登录的操作员！"));
    EXPECT_EQ(column(QStringLiteral("操作员"), QStringLiteral("1001")), QStringLiteral("1001"));

    const std::size_t logBefore = shop_.logRows().size();
    pick(form, QStringLiteral("1003"));
    recorder_.answerMessage(ui::Button::Yes);
    click(&form, QStringLiteral("cmdUser(4)"));
    // Once 1003 is voided, no row matches its code any longer, so the column reads back empty and
    // one log row names the operator.
    EXPECT_EQ(column(QStringLiteral("操作员"), QStringLiteral("1003")), QString());
    ASSERT_EQ(shop_.logRows().size(), logBefore + 1);
    EXPECT_EQ(shop_.logRows().back().text, QStringLiteral("作废操作员：[1003][李强]"));
}
