// The parameter editor: what the operator types, what is stored, what the program keeps and what
// the log says.
#include "tests/management/coreforms/ShopFixture.h"

#include "management/core/Globals.h"
#include "management/Forms.h"
#include "management/core/MDIFrm.h"
#include "management/core/Xtcsb.h"
#include "platform/db/Recordset.h"
#include "platform/db/RecordsetModel.h"

#include <QFrame>
#include <QLineEdit>
#include <QTableView>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

class XtcsbTest : public ShopFixture {
protected:
    QString parameter(const QString &code) const
    {
        return mis().scalar(QStringLiteral("select 参数内容 from 系统参数信息 where 参数编码 = ?"), {code}).toString();
    }
    QString meaning(const QString &code) const
    {
        return mis().scalar(QStringLiteral("select 参数说明 from 系统参数信息 where 参数编码 = ?"), {code}).toString();
    }

    // Puts the grid on the parameter's row and opens it for editing.
    static void modify(Xtcsb &form, const QString &code)
    {
        auto *model = form.findChild<db::RecordsetModel *>(QStringLiteral("datXtcsb"));
        ASSERT_NE(model, nullptr);
        ASSERT_TRUE(model->recordset()->findFirst(QStringLiteral("参数编码 = ?"), {code})) << code.toStdString();
        control<QTableView>(&form, QStringLiteral("grdXtcs"))->selectRow(model->currentRow());
        click(&form, QStringLiteral("cmdXtcs(1)"));
    }

    static void type(Xtcsb &form, const QString &text)
    {
        auto *box = control<QLineEdit>(&form, QStringLiteral("txt_csnr"));
        ASSERT_TRUE(box->hasFocus() || form.focusWidget() == box);
        ASSERT_EQ(box->selectedText(), box->text()) << "the box selects its text when it gets the focus";
        typeText(box, text);
    }
};

struct ParameterCase {
    const char *code;
    const char *typed;
    const char *stored;                 // 参数内容 afterwards
    std::function<QString()> kept;      // the AppInfo field the program keeps, if any
    const char *logged;                 // the value part of the log text
    const char *message = "";           // the refusal shown, if any
};

QString chineseText(int characters)
{
    QString text;
    for (int i = 0; i < characters; ++i)
        text += QChar(u'商' + i);
    return text;
}

} // namespace

TEST_F(XtcsbTest, TypedTextBecomesStoredValueAppInfoFieldAndLogText)
{
    const auto length = [] { return QString::number(AppInfo.GoodsCodeLength); };
    const auto branch = [] { return AppInfo.BranchCode; };
    const auto date = [] { return AppInfo.BusinessDate; };
    const auto rule = [] { return AppInfo.GoodsCodeRule; };
    const QString long40 = chineseText(20);
    const std::vector<ParameterCase> cases = {
        {"SPXXBMCD", "3", "4", length, "3"},
        {"SPXXBMCD", "7.9", "6", length, "7.9"},
        {"SPXXBMCD", "5abc", "5", length, "5abc"},
        {"SPXXBMCD", "abc", "4", length, "abc"},
        {"FDBM", "ab123", "AB12", branch, "ab123"},
        {"FDBM", "  abcd  ", "ABCD", branch, "abcd"},
        {"FDBM", "ab1", "0001", branch, "ab1", "请输入[4位]的分店编码"},
        {"FDBM", "分店ab", "0001", branch, "分店ab", "请输入[4位]的分店编码"},
        {"XTDATE", "2003-5-1", "2003-05-01", date, "2003-5-1"},
        {"XTDATE", "2003-2-30", Today, date, "2003-2-30", "日期输入错误！\r\n\r\n日期格式[yyyy-mm-dd]"},
        {"SPXXBMGZ", " 1 ", "1", rule, "1"},
        {"COMTEL", "O'Hara 010-8888", "O'Hara 010-8888", {}, "O'Hara 010-8888"},
    };
    const QString cut30 = long40.left(15);
    for (const ParameterCase &c : cases) {
        SCOPED_TRACE(std::string(c.code) + " typed as [" + c.typed + "]");
        recorder_.clear();
        const QString code = QString::fromUtf8(c.code);
        const std::size_t logBefore = logRows().size();
        Xtcsb form;
        form.show();
        modify(form, code);
        type(form, QString::fromUtf8(c.typed));
        click(&form, QStringLiteral("cmdXtcs(2)"));

        EXPECT_EQ(parameter(code), QString::fromUtf8(c.stored));
        if (c.kept) {
            EXPECT_EQ(c.kept(), QString::fromUtf8(c.stored));
        }
        const std::vector<LogRow> log = logRows();
        ASSERT_EQ(log.size(), logBefore + 1) << "one log row per save, refused or not";
        EXPECT_EQ(log.back().text, QStringLiteral("修改系统参数：") + meaning(code).trimmed() + QStringLiteral("->")
                                       + QString::fromUtf8(c.logged));
        EXPECT_EQ(log.back().date, QString::fromLatin1(Today)) << "logged before the value is stored";
        EXPECT_EQ(log.back().posId, QStringLiteral("00"));
        EXPECT_EQ(log.back().operatorCode, QStringLiteral("1001"));
        EXPECT_EQ(recorder_.lastMessage(), QString::fromUtf8(c.message));
        // Back to browsing in every case.
        EXPECT_FALSE(control<QFrame>(&form, QStringLiteral("fraXtcs"))->isVisible());
        EXPECT_TRUE(control<QWidget>(&form, QStringLiteral("grdXtcs"))->isEnabled());
        EXPECT_TRUE(control<QWidget>(&form, QStringLiteral("cmdXtcs(1)"))->isVisible());
        // Later cases start from the installed values again.
        mis().execute(QStringLiteral("update 系统参数信息 set 参数内容 = ? where 参数编码 = 'FDBM'"), {"0001"});
        mis().execute(QStringLiteral("update 系统参数信息 set 参数内容 = ? where 参数编码 = 'XTDATE'"), {Today});
        AppInfo.BranchCode = QStringLiteral("0001");
        AppInfo.BusinessDate = QString::fromLatin1(Today);
    }

    // A text wider than 30 display columns is cut, in the row and in the log.
    Xtcsb form;
    form.show();
    modify(form, QStringLiteral("COMTEL"));
    type(form, long40);
    click(&form, QStringLiteral("cmdXtcs(2)"));
    EXPECT_EQ(parameter(QStringLiteral("COMTEL")), cut30);
    EXPECT_TRUE(logRows().back().text.endsWith(QStringLiteral("->") + cut30));
}

TEST_F(XtcsbTest, ClampedGoodsCodeLengthIsShownInTheBox)
{
    Xtcsb form;
    form.show();
    modify(form, QStringLiteral("SPXXBMCD"));
    type(form, QStringLiteral("9"));
    click(&form, QStringLiteral("cmdXtcs(2)"));
    EXPECT_EQ(control<QLineEdit>(&form, QStringLiteral("txt_csnr"))->text(), QStringLiteral("6"));
}

TEST_F(XtcsbTest, EnterMovesToSaveAndSaveStoresTheValue)
{
    Xtcsb form;
    form.show();
    modify(form, QStringLiteral("COMTEL"));
    type(form, QStringLiteral("12345"));
    auto *box = control<QLineEdit>(&form, QStringLiteral("txt_csnr"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), control<QWidget>(&form, QStringLiteral("cmdXtcs(2)")));
    EXPECT_EQ(parameter(QStringLiteral("COMTEL")), QString()) << "Enter in the box only moves the focus";
    QTest::keyClick(form.focusWidget(), Qt::Key_Return);
    EXPECT_EQ(parameter(QStringLiteral("COMTEL")), QStringLiteral("12345"));
}

TEST_F(XtcsbTest, CancelStoresNothingAndLogsNothing)
{
    const std::size_t logBefore = logRows().size();
    Xtcsb form;
    form.show();
    modify(form, QStringLiteral("FDBM"));
    EXPECT_EQ(control<QLineEdit>(&form, QStringLiteral("txt_xmmc"))->text(), meaning(QStringLiteral("FDBM")));
    EXPECT_TRUE(control<QLineEdit>(&form, QStringLiteral("txt_xmmc"))->isReadOnly());
    EXPECT_FALSE(control<QWidget>(&form, QStringLiteral("grdXtcs"))->isEnabled());
    EXPECT_FALSE(control<QWidget>(&form, QStringLiteral("cmdXtcs(1)"))->isVisible());
    type(form, QStringLiteral("9999"));
    click(&form, QStringLiteral("cmdXtcs(3)"));
    EXPECT_EQ(parameter(QStringLiteral("FDBM")), QStringLiteral("0001"));
    EXPECT_EQ(logRows().size(), logBefore);
    EXPECT_EQ(AppInfo.BranchCode, QStringLiteral("0001"));
    EXPECT_FALSE(control<QFrame>(&form, QStringLiteral("fraXtcs"))->isVisible());
}

TEST_F(XtcsbTest, UnchangedValueIsStillLoggedAndDoubleClickModifies)
{
    const std::size_t logBefore = logRows().size();
    Xtcsb form;
    form.show();
    auto *model = form.findChild<db::RecordsetModel *>(QStringLiteral("datXtcsb"));
    ASSERT_TRUE(model->recordset()->findFirst(QStringLiteral("参数编码 = 'FDBM'")));
    auto *grid = control<QTableView>(&form, QStringLiteral("grdXtcs"));
    const QModelIndex index = model->index(model->currentRow(), 0);
    grid->scrollTo(index);
    const QPoint cell = grid->visualRect(index).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
    ASSERT_TRUE(control<QFrame>(&form, QStringLiteral("fraXtcs"))->isVisible());
    EXPECT_EQ(control<QLineEdit>(&form, QStringLiteral("txt_csnr"))->text(), QStringLiteral("0001"));
    click(&form, QStringLiteral("cmdXtcs(2)"));
    EXPECT_EQ(logRows().size(), logBefore + 1);
    EXPECT_EQ(parameter(QStringLiteral("FDBM")), QStringLiteral("0001"));
}

TEST_F(XtcsbTest, EmptyTableLeavesNothingToModify)
{
    mis().execute(QStringLiteral("delete from 系统参数信息"));
    Xtcsb form;
    form.show();
    click(&form, QStringLiteral("cmdXtcs(1)"));
    EXPECT_FALSE(control<QFrame>(&form, QStringLiteral("fraXtcs"))->isVisible());
    EXPECT_TRUE(recorder_.messages().empty());
}

TEST_F(XtcsbTest, SavedBusinessDateShowsInTheMainWindowAtOnce)
{
    MDIFrm frame(FormTable{});
    frame.setPanelText(2, AppInfo.BusinessDate);
    const FormTable &forms = lumoraForms();
    const auto entry = std::find_if(forms.begin(), forms.end(),
                                    [](const FormEntry &e) { return e.menuItem == QStringLiteral("mnu607"); });
    ASSERT_NE(entry, forms.end()) << "the menu opens the parameter editor";
    std::unique_ptr<QDialog> dialog(entry->create(frame));
    auto *form = qobject_cast<Xtcsb *>(dialog.get());
    ASSERT_NE(form, nullptr);
    form->show();
    modify(*form, QStringLiteral("XTDATE"));
    type(*form, QStringLiteral("2003-5-1"));
    QTest::keyClick(control<QLineEdit>(form, QStringLiteral("txt_csnr")), Qt::Key_Return);
    EXPECT_EQ(frame.panelText(2), QString::fromLatin1(Today)) << "nothing is saved before the button";
    click(form, QStringLiteral("cmdXtcs(2)"));
    EXPECT_EQ(frame.panelText(2), QStringLiteral("2003-05-01"));
    EXPECT_EQ(AppInfo.BusinessDate, QStringLiteral("2003-05-01"));
}
