// The forms that keep the shop's stations: sites, till dates, sites in use and the receipt texts,
// as a clerk meets them: typed values to the message, the box with the focus, the row and the log
// row; the void rules; the receipt texts cut to 36 columns.
#include "tests/support/EditingForms.h"

#include "management/Forms.h"
#include "platform/db/Files.h"
#include "platform/db/RecordsetModel.h"
#include "shared/TextWidth.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace testing_support;

namespace {

// Fixture for the store-operation forms: each test signs in against shop_, opens a form by its
// catalogue name and drives it through the control helpers, while recorder_ collects the message
// boxes the form raises.
class SitesTest : public BackOfficeTest {
protected:
    // Unless a subclass passes its own options, the shop is built with seeded set to false;
    // SharedShopSitesTest replaces them with two tills and a share layout.
    explicit SitesTest(SeededShop::Options options = {.seeded = false}) : BackOfficeTest(options) {}
    // Runs before each test body, so every form below is opened with shop_ already signed in.
    void SetUp() override { signIn(shop_); }

    // Looks the form up by name in lumoraForms(), builds it without a parent and shows it. The
    // caller owns the returned dialog, and a name missing from the catalogue is reported with that
    // name in the failure text.
    std::unique_ptr<QDialog> open(const QString &name)
    {
        const forms::FormEntry *entry = forms::findForm(lumoraForms(), name);
        EXPECT_NE(entry, nullptr) << name.toStdString();
        std::unique_ptr<QDialog> form(entry ? entry->create(nullptr) : nullptr);
        form->show();
        return form;
    }

    // Puts the list on the row holding the code (first column), as a click does.
    static void pickCode(QDialog &form, const QString &code)
    {
        // Scans every row of grdPos, comparing column 0 as text, and hands the first match to
        // pickRow, then returns. When no row matches, the test is marked failed with the code and
        // the current row is left as it was.
        auto *view = control<QTableView>(&form, QStringLiteral("grdPos"));
        for (int row = 0; row < view->model()->rowCount(); ++row)
            if (view->model()->index(row, 0).data().toString() == code)
                return pickRow(&form, QStringLiteral("grdPos"), row);
        ADD_FAILURE() << "no row " << code.toStdString();
    }

    // Reads column 0 of the row the grid's RecordsetModel reports as current, which is how a case
    // checks which record the form stayed on.
    static QString currentCode(QDialog &form)
    {
        auto *model = qobject_cast<db::RecordsetModel *>(control<QTableView>(&form, QStringLiteral("grdPos"))->model());
        return model->index(model->currentRow(), 0).data().toString();
    }

    // Runs the cases: "修改 <code> ..." changes that row, any other adds one; "[启用]" in the case's
    // name ticks 启用 after the boxes are ready.
    void run(const QString &name, const std::vector<EditingCase> &cases)
    {
        // Wires the shared editing runner to this form: make supplies the form, and bringToRecord
        // puts it into add or modify mode before the case's values are typed.
        EditingForm f;
        // Keeps a non-owning pointer to the form in current_ so a case's alsoCheck can inspect the
        // form being driven; ownership passes to the runner with the returned unique_ptr.
        f.make = [this, name] {
            auto form = open(name);
            current_ = form.get();
            return form;
        };
        // For a name such as "修改 01 same code", section(' ', 1, 1) yields "01", that row is picked
        // and cmdPos(1) opens it for change; any other name clicks cmdPos(0) to start a new
        // record.
        f.bringToRecord = [](QDialog &dialog, const EditingCase &c) {
            if (c.what.startsWith(QStringLiteral("修改 "))) {
                pickCode(dialog, c.what.section(QLatin1Char(' '), 1, 1));
                click(&dialog, QStringLiteral("cmdPos(1)"));
            } else {
                click(&dialog, QStringLiteral("cmdPos(0)"));
            }
            // Being a click, this toggles the box: on a new record it enables the site, as the
            // stored add shows with 启用 True.
            if (c.what.contains(QStringLiteral("[启用]")))
                click(&dialog, QStringLiteral("chkQy"));
        };
        // Cases run in the order given against the same shop, so later cases see the rows earlier
        // ones stored.
        runEditingCases(shop_, recorder_, f, cases);
    }

    // Builds a case whose save (cmdPos(2)) must be refused, expecting message with a warning icon
    // and the focus left in the box named by focused; rowsQuery and logText stay unset, so no
    // stored rows are checked.
    static EditingCase refused(const char *what, std::vector<std::pair<QString, QString>> typed, const char *message,
                               const char *focused)
    {
        EditingCase c;
        c.what = QString::fromUtf8(what);
        c.typed = std::move(typed);
        c.save = QStringLiteral("cmdPos(2)");
        c.message = QString::fromUtf8(message);
        c.icon = ui::Icon::Warning;
        c.focused = QString::fromUtf8(focused);
        return c;
    }

    // Builds a case whose save must go through: the focus returns to grdPos, rowsQuery must give
    // exactly rows, and log is the text expected of the log row written. message stays empty.
    static EditingCase stored(const char *what, std::vector<std::pair<QString, QString>> typed, const QString &rowsQuery,
                              QList<QStringList> rows, const QString &log)
    {
        EditingCase c;
        c.what = QString::fromUtf8(what);
        c.typed = std::move(typed);
        c.save = QStringLiteral("cmdPos(2)");
        c.focused = QStringLiteral("grdPos");
        c.rowsQuery = rowsQuery;
        c.rows = std::move(rows);
        c.logText = log;
        return c;
    }

    // Non-owning; set by make for the form of the case being run and read by keepsRow's alsoCheck.
    QDialog *current_ = nullptr;
};

// Box names shared by the site and till-date cases: the code box and the name box.
const QString No = QStringLiteral("txtNo"), Name = QStringLiteral("txtName");

TEST_F(SitesTest, SiteChecksRowsAndLogLines)
{
    const QString info = QStringLiteral("txtZdxx"), address = QStringLiteral("txtDz");
    // This is two columns over the 30 an address may hold, so only the address check fails while
    // code and name are valid.
    const QString wide16 = doubleWidthText(16, QChar(u'网')); // 32 columns
    const QString site02 = QStringLiteral("select 编码,站点信息,站点名称,网络地址,启用,收银 from 网络站点 where 编码='02'");
    // After the refused change of 01 to 00, alsoCheck confirms that the grid's current record is
    // still 01, so a refused save must not move the record pointer.
    EditingCase keepsRow = refused("修改 01 to another's code", {{No, "00"}}, "网络站点编码重复！", "txtNo");
    keepsRow.alsoCheck = [this] { EXPECT_EQ(currentCode(*current_), QStringLiteral("01")) << "the changed row stays current"; };
    // The cases depend on their order: the add of 02 must come before 02 is changed to 03, and the
    // refused modify of 01 comes while its stored address is still wider than 30 columns, before
    // the next case types a short one. The checks have an order too: a blank name is reported only
    // once the code has two digits, and a taken code only once every other box is valid. In the
    // stored add, a0b2 keeps only 02, 22 columns of info become 20, and the blank inside the
    // address is dropped.
    run(QStringLiteral("Possz"),
        {
            refused("增加 code 1", {{No, "1"}, {Name, "前台二号"}}, "请输入[2]位网络站点编码！", "txtNo"),
            refused("增加 code 001", {{No, "001"}, {Name, "前台二号"}}, "请输入[2]位网络站点编码！", "txtNo"),
            refused("增加 blank name", {{No, "02"}, {Name, "  "}}, "请输入网络站点名称！", "txtName"),
            refused("增加 [启用] without address", {{No, "02"}, {Name, "前台二号"}}, "该网络站点一经启用，必须输入网络中计算机数据地址！",
                    "txtDz"),
            refused("增加 address of 32 columns", {{No, "02"}, {Name, "前台二号"}, {address, wide16}},
                    "网络中计算机数据地址长度不能超过30个字节！", "txtDz"),
            refused("增加 taken code", {{No, "01"}, {Name, "前台二号"}}, "网络站点编码重复！", "txtNo"),
            // Letters never reach the code box, blanks never the address; texts are cut to their columns.
            stored("增加 [启用] letters and blanks", {{No, "a0b2"}, {info, doubleWidthText(11)}, {Name, "前台一号"},
                                                     {address, "\\\\pos 02\\share"}},
                   site02, {{"02", doubleWidthText(10), "前台一号", "\\\\pos02\\share", "True", "False"}},
                   QStringLiteral("增加网络站点信息：[02][前台一号]")),
            // An address wider than 30 columns as it was stored, left unchanged, is refused as a typed one is.
            refused("修改 01 stored address of more than 30 columns", {{Name, "收银一号"}}, "网络中计算机数据地址长度不能超过30个字节！",
                    "txtDz"),
            stored("修改 01 same code", {{Name, "收银一号"}, {address, "\\\\pos01\\shop"}},
                   QStringLiteral("select 站点名称,网络地址 from 网络站点 where 编码='01'"), {{"收银一号", "\\\\pos01\\shop"}},
                   QStringLiteral("修改网络站点信息：[01][收银一号]")),
            keepsRow,
            stored("修改 02 changed code", {{No, "03"}}, QStringLiteral("select 编码 from 网络站点 order by 编码"),
                   {{"00"}, {"01"}, {"03"}}, QStringLiteral("修改网络站点信息：[03][前台一号]")),
        });
}

TEST_F(SitesTest, TillDateChecksRowsAndLogLines)
{
    const QString shopInfo = QStringLiteral("txtShop"), date = QStringLiteral("txtDate");
    // One message serves both a date that does not parse and one that is too early, so those two
    // cases differ only in the date typed.
    const char *const dateMessage = "网络站点记帐日期格式错误[yyyy-mm-dd]或日期早于今天！";
    // Reads every till-date row in code order, so a stored case also checks that the seeded 01 row
    // is untouched beside the new one.
    const QString all = QStringLiteral("select 编码,站点名称,站点信息,记帐日期 from 收银日期信息 order by 编码");
    // The checks run on code, name, info, date presence, date validity and then the taken code,
    // which is why the first case may carry a valid date and still fail on the code. Short or
    // dotted dates are stored padded as yyyy-mm-dd: 2003-5-21 becomes 2003-05-21, and 2003.5.22
    // becomes 2003-05-22. Nine double-width characters (18 columns) of name are stored as eight,
    // and the log row carries the cut name.
    run(QStringLiteral("Posdate"),
        {
            refused("增加 code 1", {{No, "1"}, {Name, "收银机02"}, {shopInfo, "二楼"}, {date, "2003-05-21"}}, "请输入[2]位站点编码！",
                    "txtNo"),
            refused("增加 code 001", {{No, "001"}, {Name, "收银机02"}}, "请输入[2]位站点编码！", "txtNo"),
            refused("增加 no name", {{No, "02"}, {Name, " "}}, "请输入站点名称！", "txtName"),
            refused("增加 no info", {{No, "02"}, {Name, "收银机02"}, {shopInfo, ""}}, "请输入站点信息名称！", "txtShop"),
            refused("增加 no date", {{No, "02"}, {Name, "收银机02"}, {shopInfo, "二楼"}, {date, " "}}, "请输入编码记帐日期！", "txtDate"),
            refused("增加 no such date", {{No, "02"}, {Name, "收银机02"}, {shopInfo, "二楼"}, {date, "2003-13-01"}}, dateMessage,
                    "txtDate"),
            refused("增加 date before the business date", {{No, "02"}, {Name, "收银机02"}, {shopInfo, "二楼"}, {date, "2003-05-19"}},
                    dateMessage, "txtDate"),
            refused("增加 taken code", {{No, "01"}, {Name, "收银机02"}, {shopInfo, "二楼"}, {date, "2003-05-21"}}, "网络站点编码重复！",
                    "txtNo"),
            stored("增加 date typed short", {{No, "02"}, {Name, doubleWidthText(9)}, {shopInfo, "二楼"}, {date, "2003-5-21"}}, all,
                   {{"01", "收银机01", "前台收银", "2003-05-20"}, {"02", doubleWidthText(8), "二楼", "2003-05-21"}},
                   QStringLiteral("增加记帐日期信息：[02][") + doubleWidthText(8) + QLatin1Char(']')),
            stored("修改 01 same code", {{date, "2003.5.22"}}, QStringLiteral("select 记帐日期 from 收银日期信息 where 编码='01'"),
                   {{"2003-05-22"}}, QStringLiteral("修改记帐日期信息：[01][收银机01]")),
            refused("修改 01 to another's code", {{No, "02"}}, "网络站点编码重复！", "txtNo"),
        });
}

// The site form's own rule decides a void, not whether the site has a row in 网络使用状态: a site is
// voided once it is no longer enabled.
TEST_F(SitesTest, AnEnabledSiteIsNotVoided)
{
    // Site 01 is enabled as stored, so this first void is refused under the form's title and
    // leaves both rows, with the focus back on the grid.
    auto form = open(QStringLiteral("Possz"));
    pickCode(*form, QStringLiteral("01"));
    click(form.get(), QStringLiteral("cmdPos(4)"));
    EXPECT_EQ(recorder_.messageTexts(), QStringList{QStringLiteral("此销售点正在使用，不能进行作废操作！")});
    EXPECT_EQ(recorder_.messages().back().title, QStringLiteral("【网络站点管理】"));
    EXPECT_EQ(form->focusWidget()->objectName(), QStringLiteral("grdPos"));
    EXPECT_EQ(shop_.rowCount(QStringLiteral("网络站点")), 2);

    // Cleared so that the later checks for an empty recorder see only what the modify and the
    // second void raise.
    recorder_.clear();
    click(form.get(), QStringLiteral("cmdPos(1)"));
    // The click toggles 启用 off for 01, which is what lets the later void go through.
    click(form.get(), QStringLiteral("chkQy"));
    type(form.get(), QStringLiteral("txtDz"), QStringLiteral("\\\\pos01\\shop")); // the stored folder is wider than an address may be
    click(form.get(), QStringLiteral("cmdPos(2)"));
    // ASSERT stops the test here if the save is refused, since a void after a failed save would
    // run on the wrong state.
    ASSERT_TRUE(recorder_.messages().empty()) << recorder_.lastMessage().toStdString();
    // With 01 no longer enabled, the void asks nothing and removes the row, leaving only 00, and
    // the log row names the code and the stored name.
    click(form.get(), QStringLiteral("cmdPos(4)"));
    EXPECT_TRUE(recorder_.messages().empty()) << "no question";
    EXPECT_EQ(shop_.rows(QStringLiteral("select 编码 from 网络站点")), (QList<QStringList>{{"00"}}));
    EXPECT_EQ(shop_.logRows().back().text, QStringLiteral("作废网络站点信息：[01][收银机01]"));
}

TEST_F(SitesTest, VoidingTheLastTillDateHidesModifyAndVoid)
{
    auto form = open(QStringLiteral("Posdate"));
    // The form opens on its only row, 01, so the void acts on it without any pick and asks no
    // question.
    click(form.get(), QStringLiteral("cmdPos(4)"));
    EXPECT_TRUE(recorder_.messages().empty());
    EXPECT_EQ(shop_.rowCount(QStringLiteral("收银日期信息")), 0);
    EXPECT_EQ(shop_.logRows().back().text, QStringLiteral("作废记帐日期信息：[01][收银机01]"));
    // Once no row is left, both modify and void are hidden, and the focus still returns to the
    // grid.
    for (const char *hidden : {"cmdPos(1)", "cmdPos(4)"})
        EXPECT_FALSE(control<QWidget>(form.get(), QString::fromLatin1(hidden))->isVisible()) << hidden;
    EXPECT_EQ(form->focusWidget()->objectName(), QStringLiteral("grdPos"));
}

TEST_F(SitesTest, SitesInUseAreVoidedWithoutAQuestionOrALogRow)
{
    // Two sites in use, 00 and 01, are inserted directly, so the form has rows to void without any
    // till logging in.
    shop_.execute(QStringLiteral("insert into 网络使用状态 (编码,站点名称,操作员,操作员姓名) values "
                                 "('00','后台管理','1001','管理员'),('01','收银机01','1002','王丽')"));
    // The log size is taken after the insert, so the final check shows that the voids added no log
    // row.
    const std::size_t logged = shop_.logRows().size();
    auto form = open(QStringLiteral("Netuser"));
    // Row 1 is the second row, 01. Voiding it leaves 00, and the second click, with no pick, voids
    // that remaining current row.
    pickRow(form.get(), QStringLiteral("grdPos"), 1);
    click(form.get(), QStringLiteral("cmdPos"));
    EXPECT_EQ(shop_.rows(QStringLiteral("select 编码 from 网络使用状态")), (QList<QStringList>{{"00"}}));
    click(form.get(), QStringLiteral("cmdPos"));
    EXPECT_EQ(shop_.rowCount(QStringLiteral("网络使用状态")), 0);
    // With the table empty, the void button is hidden.
    EXPECT_FALSE(control<QWidget>(form.get(), QStringLiteral("cmdPos"))->isVisible());
    EXPECT_TRUE(recorder_.messages().empty());
    EXPECT_EQ(shop_.logRows().size(), logged);
}

// A receipt line holds 36 columns: a double-width character that would straddle the limit is left
// out, so a line may be 35 columns wide.
TEST_F(SitesTest, ReceiptTextsAreCutTo36Columns)
{
    // Typed text and what must be stored: 20 double-width characters (40 columns) keep 18 (36),
    // and 40 letters keep 36. One letter and 18 double-width characters make 37 columns; the 18th
    // would span columns 36 and 37, so it is dropped, leaving 35. Quotes are stored as typed, and
    // empty stays empty.
    const struct {
        QString typed, stored;
    } cases[] = {
        {doubleWidthText(20), doubleWidthText(18)},
        {QString(40, QLatin1Char('a')), QString(36, QLatin1Char('a'))},
        {QStringLiteral("a") + doubleWidthText(18), QStringLiteral("a") + doubleWidthText(17)},
        {QStringLiteral("凭'小票\"退换"), QStringLiteral("凭'小票\"退换")},
        {QString(), QString()},
    };
    auto form = open(QStringLiteral("Pmfjxx"));
    for (const auto &c : cases) {
        // Row 2 is the third item, 页眉3. Each case reopens it by double-click, and the label box
        // confirms that the right item is being edited.
        doubleClickRow(form.get(), QStringLiteral("grdPmxx"), 2);
        EXPECT_EQ(control<QLineEdit>(form.get(), QStringLiteral("txt_xmmc"))->text(), QStringLiteral("页眉3"));
        type(form.get(), QStringLiteral("txt_csnr"), c.typed);
        // The first Return leaves the text box; the second is sent to whichever widget then has
        // the focus, so the save depends on that focus move.
        QTest::keyClick(control<QWidget>(form.get(), QStringLiteral("txt_csnr")), Qt::Key_Return);
        QTest::keyClick(form->focusWidget(), Qt::Key_Return); // on 保存
        EXPECT_EQ(shop_.scalar(QStringLiteral("select 说明 from 页眉页脚 where 项目='页眉3'")), c.stored) << c.typed.toStdString();
        // After each save, the focus is back on the item list, ready for the next double-click.
        EXPECT_EQ(form->focusWidget()->objectName(), QStringLiteral("grdPmxx"));
    }
    // The last case stored an empty text, so an empty 说明 afterwards shows that text typed after
    // cmdPmxx(1) is dropped by cmdPmxx(3).
    click(form.get(), QStringLiteral("cmdPmxx(1)"));
    type(form.get(), QStringLiteral("txt_csnr"), QStringLiteral("不存"));
    click(form.get(), QStringLiteral("cmdPmxx(3)"));
    EXPECT_EQ(shop_.scalar(QStringLiteral("select 说明 from 页眉页脚 where 项目='页眉3'")), QString());
    EXPECT_TRUE(recorder_.messages().empty());
    // None of the saves above adds a log row.
    EXPECT_TRUE(shop_.logRows().empty()) << "no log row";
}

// A shop laid out under a share root, as the demo shop is: its sites' addresses are share addresses.
class SharedShopSitesTest : public SitesTest {
protected:
    // Two tills and a share layout give three sites, 00 for the back office and 01 and 02 for the
    // tills, each stored with a share address.
    SharedShopSitesTest() : SitesTest({.seeded = false, .tills = 2, .shared = true}) {}
};

TEST_F(SharedShopSitesTest, EverySiteIsSavedAsLaidOutAndReachesItsFolder)
{
    // The back-office folder comes first, then the tills in order, so index i lines up with row i
    // of laidOut (00, 01, 02).
    const QStringList folders = QStringList{shop_.backOfficeFolder()} + shop_.folders().tills;
    const QList<QStringList> laidOut = {{"00", "\\\\shop\\lumora"}, {"01", "\\\\shop\\till01"}, {"02", "\\\\shop\\till02"}};
    const QString sites = QStringLiteral("select 编码,网络地址 from 网络站点 order by 编码");
    // ASSERT, because the loop below walks exactly this layout.
    ASSERT_EQ(shop_.rows(sites), laidOut);
    auto form = open(QStringLiteral("Possz"));
    // Each site is opened for change and saved with nothing typed; a silent save shows that each
    // laid-out share address passes the 30-column address check.
    for (const QStringList &site : laidOut) {
        SCOPED_TRACE(site[0].toStdString());
        pickCode(*form, site[0]);
        click(form.get(), QStringLiteral("cmdPos(1)"));
        click(form.get(), QStringLiteral("cmdPos(2)"));
        EXPECT_TRUE(recorder_.messages().empty()) << recorder_.lastMessage().toStdString();
        recorder_.clear();
    }
    // The saves left the stored addresses exactly as they were laid out.
    EXPECT_EQ(shop_.rows(sites), laidOut);
    // For the life of this object, SHOP_SHARE_ROOT points at the shop's root, which is what
    // resolvePath turns each share address into a folder against.
    ScopedEnv shares("SHOP_SHARE_ROOT", shop_.root());
    for (int i = 0; i < laidOut.size(); ++i)
        EXPECT_EQ(db::resolvePath(laidOut[i][1]), folders[i]);
}

} // namespace

namespace {

// Each entry gives a menu item name, the form it must open and the title that form is expected to
// carry.
TEST_F(SitesTest, TheMenuOpensTheStoreOperations)
{
    expectMenuOpens({
        {"mnu611", "Possz", "网络站点管理"},
        {"mnu收银日期管理", "Posdate", "收银日期管理"},
        {"mnu612", "Netuser", "网络使用状态"},
        {"mnu608", "Pmfjxx", "票面信息管理"},
        {"mnu帐单预结管理", "Zdyjgl", "帐单预结管理"},
        {"mnu销售帐单清除", "Xszdqc", "销售帐单清除"},
        {"mnu未结帐单清除", "Wjzdqc", "未结帐单清除"},
        {"mnu618", "Postj", "每日销售记帐"},
        {"mnu网络数据收发", "Sjfs", "网络数据收发"},
        {"mnu建立上报盘", "Download", "建立上报盘"},
        {"mnu接收上报盘", "Load", "接收上报盘"},
        {"mnuModem管理", "Modem", "Modem管理"},
        {"mnu远程数据发送", "Remotfs", "远程数据发送"},
        {"mnu远程数据接收", "Remotjs", "远程数据接收"},
    });
}

} // namespace
