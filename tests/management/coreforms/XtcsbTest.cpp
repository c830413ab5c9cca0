// The parameter editor: what the operator types, what is stored, what the program keeps and what
// the log says.
#include "tests/support/EditingForms.h"

#include <QPushButton>
#include <QTest>

#include "management/records/Globals.h"
#include "management/Forms.h"
#include "management/core/MDIFrm.h"
#include "management/core/Rights.h"
#include "management/core/Xtcsb.h"
#include "platform/db/Recordset.h"
#include "platform/db/RecordsetModel.h"

#include <QFrame>
#include <QLineEdit>
#include <QTableView>

#include <algorithm>
#include <functional>

using namespace testing_support;

namespace {

class XtcsbTest : public FormTest {
protected:
    // Reads one parameter's stored content straight from the table, so the tests compare what the
    // form wrote rather than what it shows.
    QString parameter(const QString &code) const
    {
        return shop_.mis().scalar(QStringLiteral("select 参数内容 from 系统参数信息 where 参数编码 = ?"), {code}).toString();
    }
    // The parameter's description. The expected log text below begins with it, trimmed.
    QString meaning(const QString &code) const
    {
        return shop_.mis().scalar(QStringLiteral("select 参数说明 from 系统参数信息 where 参数编码 = ?"), {code}).toString();
    }

    // Puts the grid on the parameter's row and opens it for editing.
    static void modify(Xtcsb &form, const QString &code)
    {
        auto *model = form.findChild<db::RecordsetModel *>(QStringLiteral("datXtcsb"));
        ASSERT_NE(model, nullptr);
        // findFirst moves the recordset onto the parameter, and only then does currentRow give the
        // grid row to pick. A failed ASSERT here returns from this helper alone, not from the
        // test.
        ASSERT_TRUE(model->recordset()->findFirst(QStringLiteral("参数编码 = ?"), {code})) << code.toStdString();
        pickRow(&form, QStringLiteral("grdXtcs"), model->currentRow());
        // cmdXtcs(1) opens the picked row for editing. The type helper then expects the edit box
        // to hold the focus.
        click(&form, QStringLiteral("cmdXtcs(1)"));
    }

    static void type(Xtcsb &form, const QString &text)
    {
        auto *box = control<QLineEdit>(&form, QStringLiteral("txt_csnr"));
        // Either form of focus is accepted: the box's own, or the box being the form's focus
        // widget.
        ASSERT_TRUE(box->hasFocus() || form.focusWidget() == box);
        // The whole text is selected, so the typed keys replace the old value instead of adding to
        // it.
        ASSERT_EQ(box->selectedText(), box->text()) << "the box selects its text when it gets the focus";
        typeKeys(box, text);
    }
};

} // namespace

TEST_F(XtcsbTest, TypedTextBecomesStoredValueAppInfoFieldAndLogText)
{
    // One case: the code, what is typed, the stored value the program also keeps (when it keeps
    // one), the value part of the log text, and the refusal shown.
    const auto parameterCase = [this](const char *code, const QString &typed, const QString &stored,
                                       std::function<QString()> kept, const QString &logged,
                                       const QString &message = {}, const QString &messageTitle = {}) {
        EditingCase c;
        c.what = QString::fromLatin1(code) + QStringLiteral(" typed as [") + typed + QStringLiteral("]");
        c.typed = {{QStringLiteral("txt_csnr"), typed}};
        c.save = QStringLiteral("cmdXtcs(2)");
        c.message = message;
        // The information icon goes only with a refusal.
        c.icon = message.isEmpty() ? ui::Icon::None : ui::Icon::Information;
        // A stored value goes back to browsing; a refused one stays in the box to be corrected.
        c.focused = message.isEmpty() ? QStringLiteral("grdXtcs") : QStringLiteral("txt_csnr");
        c.rowsQuery = QStringLiteral("select 参数内容 from 系统参数信息 where 参数编码 = '%1'").arg(QLatin1String(code));
        // One row with one column: the content left after the case. For a refusal this is the
        // value put back before the case.
        c.rows = {{stored}};
        // One log row per stored value, written after it; a refused value leaves none.
        if (message.isEmpty())
            c.logText = QStringLiteral("修改系统参数：") + meaning(QString::fromLatin1(code)).trimmed() + QStringLiteral("->") + logged;
        // Runs after the save. kept reads the program's in-memory value at that point, so it must
        // equal the stored one. COMTEL cases pass no kept and check only the table.
        c.alsoCheck = [this, kept, stored, messageTitle, code] {
            if (kept) {
                EXPECT_EQ(kept(), stored);
            }
            if (!messageTitle.isEmpty()) {
                // The title is checked only where a case names one. Other refusals are checked by
                // their text alone.
                EXPECT_EQ(recorder_.messages().back().title, messageTitle);
            }
            Q_UNUSED(code);
        };
        return c;
    };
    // These read AppInfo when they are called, after the save, not when the cases are built.
    const auto length = [] { return QString::number(AppInfo.GoodsCodeLength); };
    const auto branch = [] { return AppInfo.BranchCode; };
    const auto date = [] { return AppInfo.BusinessDate; };
    const auto rule = [] { return AppInfo.GoodsCodeRule; };
    // long40 goes into a COMTEL case whose expected row and log keep only its first 15 characters.
    const QString long40 = doubleWidthText(20);
    // Today is the date the reset writes, so a refused date leaves it in both the table and
    // AppInfo.
    const QString today = QString::fromLatin1(Today);
    const QString badDate = QStringLiteral("日期输入错误！\r\n\r\n日期格式[yyyy-mm-dd]");
    const QString badBranch = QStringLiteral("请输入[4位]的分店编码");
    // For SPXXBMCD the stored length is held within 4..6 while the log keeps the typed text: 3
    // becomes 4, 7.9 becomes 6, 5abc keeps its leading 5, and abc falls to 4. For FDBM the value
    // is trimmed, upper-cased and cut to 4 characters, so ab123 becomes AB12; the log keeps the
    // trimmed typed text. ab1 is refused, and so is 分店ab although it has four characters; both
    // leave 0001. A date is stored zero-padded, so 2003-5-1 becomes 2003-05-01.
    const std::vector<EditingCase> cases = {
        parameterCase("SPXXBMCD", "3", "4", length, "3"),
        parameterCase("SPXXBMCD", "7.9", "6", length, "7.9"),
        parameterCase("SPXXBMCD", "5abc", "5", length, "5abc"),
        parameterCase("SPXXBMCD", "abc", "4", length, "abc"),
        // Far beyond any integer: held within 4..6 before it becomes one.
        parameterCase("SPXXBMCD", "99999999999", "6", length, "99999999999"),
        parameterCase("SPXXBMCD", "-99999999999", "4", length, "-99999999999"),
        parameterCase("FDBM", "ab123", "AB12", branch, "ab123"),
        parameterCase("FDBM", "  abcd  ", "ABCD", branch, "abcd"),
        parameterCase("FDBM", "ab1", "0001", branch, "ab1", badBranch, QStringLiteral("分店编码")),
        parameterCase("FDBM", QStringLiteral("分店ab"), "0001", branch, QStringLiteral("分店ab"), badBranch),
        parameterCase("XTDATE", "2003-5-1", "2003-05-01", date, "2003-5-1"),
        parameterCase("XTDATE", "2003-2-30", today, date, "2003-2-30", badDate, QStringLiteral("【系统参数管理】")),
        parameterCase("XTDATE", "/../../data/His", today, date, "/../../data/His", badDate),
        parameterCase("SPXXBMGZ", " 1 ", "1", rule, "1"),
        parameterCase("COMTEL", "O'Hara 010-8888", "O'Hara 010-8888", {}, "O'Hara 010-8888"),
        // A text wider than 30 display columns is cut, in the row and in the log.
        parameterCase("COMTEL", long40, long40.left(15), {}, long40.left(15)),
    };

    EditingForm form;
    form.make = [] { return std::make_unique<Xtcsb>(); };
    form.bringToRecord = [](QDialog &dialog, const EditingCase &c) {
        // The code is the case name's first word. For example, "COMTEL typed as [O'Hara 010-8888]"
        // gives COMTEL even though the typed text has spaces.
        modify(static_cast<Xtcsb &>(dialog), c.what.section(QLatin1Char(' '), 0, 0));
    };
    // Only FDBM and XTDATE are put back, in the table and in AppInfo together. These are the codes
    // with refusals, which expect 0001 and Today; every other case writes its own stored value.
    form.resetBetweenCases = [this] {
        // Later cases start from the installed values again.
        shop_.execute(QStringLiteral("update 系统参数信息 set 参数内容 = ? where 参数编码 = 'FDBM'"), {"0001"});
        shop_.execute(QStringLiteral("update 系统参数信息 set 参数内容 = ? where 参数编码 = 'XTDATE'"), {Today});
        AppInfo.BranchCode = QStringLiteral("0001");
        AppInfo.BusinessDate = QString::fromLatin1(Today);
    };
    runEditingCases(shop_, recorder_, form, cases);
}

TEST_F(XtcsbTest, ClampedGoodsCodeLengthIsShownInTheBox)
{
    Xtcsb form;
    form.show();
    modify(form, QStringLiteral("SPXXBMCD"));
    type(form, QStringLiteral("9"));
    click(&form, QStringLiteral("cmdXtcs(2)"));
    // 9 is above the top of the range, so both the table and the box end at 6.
    EXPECT_EQ(control<QLineEdit>(&form, QStringLiteral("txt_csnr"))->text(), QStringLiteral("6"));
}

TEST_F(XtcsbTest, EnterMovesToSaveAndSaveStoresTheValue)
{
    Xtcsb form;
    form.show();
    modify(form, QStringLiteral("COMTEL"));
    type(form, QStringLiteral("12345"));
    auto *box = control<QLineEdit>(&form, QStringLiteral("txt_csnr"));
    // Enter in the box only moves the focus to cmdXtcs(2). COMTEL's content is still empty
    // afterwards.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), control<QWidget>(&form, QStringLiteral("cmdXtcs(2)")));
    EXPECT_EQ(parameter(QStringLiteral("COMTEL")), QString()) << "Enter in the box only moves the focus";
    // The second Enter goes to the focused save button, and that stores the value.
    QTest::keyClick(form.focusWidget(), Qt::Key_Return);
    EXPECT_EQ(parameter(QStringLiteral("COMTEL")), QStringLiteral("12345"));
}

TEST_F(XtcsbTest, CancelStoresNothingAndLogsNothing)
{
    const std::size_t logBefore = shop_.logRows().size();
    Xtcsb form;
    form.show();
    modify(form, QStringLiteral("FDBM"));
    // While the edit is open, the description is shown read-only, the grid is disabled and
    // cmdXtcs(1) is hidden.
    EXPECT_EQ(control<QLineEdit>(&form, QStringLiteral("txt_xmmc"))->text(), meaning(QStringLiteral("FDBM")));
    EXPECT_TRUE(control<QLineEdit>(&form, QStringLiteral("txt_xmmc"))->isReadOnly());
    EXPECT_FALSE(control<QWidget>(&form, QStringLiteral("grdXtcs"))->isEnabled());
    EXPECT_FALSE(control<QWidget>(&form, QStringLiteral("cmdXtcs(1)"))->isVisible());
    type(form, QStringLiteral("9999"));
    // cmdXtcs(3) cancels. The table, the log and AppInfo keep 0001, and the edit frame hides.
    click(&form, QStringLiteral("cmdXtcs(3)"));
    EXPECT_EQ(parameter(QStringLiteral("FDBM")), QStringLiteral("0001"));
    EXPECT_EQ(shop_.logRows().size(), logBefore);
    EXPECT_EQ(AppInfo.BranchCode, QStringLiteral("0001"));
    EXPECT_FALSE(control<QFrame>(&form, QStringLiteral("fraXtcs"))->isVisible());
}

TEST_F(XtcsbTest, UnchangedValueIsStillLoggedAndDoubleClickModifies)
{
    const std::size_t logBefore = shop_.logRows().size();
    Xtcsb form;
    form.show();
    auto *model = form.findChild<db::RecordsetModel *>(QStringLiteral("datXtcsb"));
    ASSERT_TRUE(model->recordset()->findFirst(QStringLiteral("参数编码 = 'FDBM'")));
    auto *grid = control<QTableView>(&form, QStringLiteral("grdXtcs"));
    const QModelIndex index = model->index(model->currentRow(), 0);
    grid->scrollTo(index);
    const QPoint cell = grid->visualRect(index).center();
    // The single click makes the cell current first; the double-click then opens the edit frame,
    // as cmdXtcs(1) would.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
    ASSERT_TRUE(control<QFrame>(&form, QStringLiteral("fraXtcs"))->isVisible());
    EXPECT_EQ(control<QLineEdit>(&form, QStringLiteral("txt_csnr"))->text(), QStringLiteral("0001"));
    click(&form, QStringLiteral("cmdXtcs(2)"));
    // Saving 0001 over 0001 still adds exactly one log row.
    EXPECT_EQ(shop_.logRows().size(), logBefore + 1);
    EXPECT_EQ(parameter(QStringLiteral("FDBM")), QStringLiteral("0001"));
}

TEST_F(XtcsbTest, EmptyTableLeavesNothingToModify)
{
    // With every parameter row deleted there is no row to open. cmdXtcs(1) stays hidden and the
    // form shows no message.
    shop_.mis().execute(QStringLiteral("delete from 系统参数信息"));
    Xtcsb form;
    form.show();
    EXPECT_FALSE(control<QWidget>(&form, QStringLiteral("cmdXtcs(1)"))->isVisible()) << "nothing to modify";
    EXPECT_FALSE(control<QFrame>(&form, QStringLiteral("fraXtcs"))->isVisible());
    EXPECT_TRUE(recorder_.messages().empty());
}

TEST_F(XtcsbTest, SavedBusinessDateShowsInTheMainWindowAtOnce)
{
    // Every menu right is granted, and runItem on mnu607 is asserted to succeed below.
    CurrentOperator.Rights = rights::allMenuRights();
    MDIFrm frame(lumoraForms());
    // Panel 2 starts with the business date, which the check inside the dialog expects to equal
    // Today.
    frame.setPanelText(2, AppInfo.BusinessDate);
    bool opened = false;
    // The recorder hands the modally opened dialog to this callback, whose return value stands for
    // the dialog's result. The frame can therefore be checked while the form is still open.
    recorder_.onModal([&](QDialog *dialog) {
        opened = true;
        auto *form = qobject_cast<Xtcsb *>(dialog);
        EXPECT_NE(form, nullptr) << "the menu opens the parameter editor";
        if (!form)
            return int(QDialog::Rejected);
        modify(*form, QStringLiteral("XTDATE"));
        type(*form, QStringLiteral("2003-5-1"));
        QTest::keyClick(control<QLineEdit>(form, QStringLiteral("txt_csnr")), Qt::Key_Return);
        EXPECT_EQ(frame.panelText(2), QString::fromLatin1(Today)) << "nothing is saved before the button";
        click(form, QStringLiteral("cmdXtcs(2)"));
        EXPECT_EQ(frame.panelText(2), QStringLiteral("2003-05-01")) << "at once, while the form is open";
        return form->result();
    });
    ASSERT_TRUE(frame.runItem(QStringLiteral("mnu607")));
    ASSERT_TRUE(opened);
    // After the dialog closes, AppInfo keeps the saved date.
    EXPECT_EQ(AppInfo.BusinessDate, QStringLiteral("2003-05-01"));
}
