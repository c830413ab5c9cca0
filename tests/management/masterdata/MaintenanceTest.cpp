// The maintenance forms as a clerk meets them: one table of typed values to the message, its icon,
// the box with the focus, the rows stored and the log row, across the forms; the buttons and the
// frame in every state of the pattern; and the menu opening each form.
#include "tests/support/EditingForms.h"

#include "management/Forms.h"
#include "management/records/Globals.h"
#include "management/core/MainMenu.h"
#include "platform/db/RecordsetModel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace testing_support;

namespace {

// A form of the pattern by its name in the back office's form table, and the names of its parts.
struct PatternForm {
    // The key that open() looks up with forms::findForm in the back office's form table.
    QString name;
    // button() builds "cmdX(i)" from this: 0 is 增加, 1 is 修改, 2 is 保存, 3 is 取消 and 4 is 作废, which
    // is the order the state lambda of ButtonsAndFrameFollowTheStateOfThePattern reads as {0, 1,
    // 4, 2, 3}.
    QString buttons; // the button array
    // The group of boxes that editing shows; the state lambda reports it as hidden, shown and
    // enabled, or shown and disabled.
    QString frame;
    // A QTableView whose model pickCode casts to db::RecordsetModel before searching it.
    QString grid;
    // pickCode searches this column for the code that a "修改 <code>" case names; only GysxxForm
    // sets it, to 2.
    int codeColumn = 0; // the grid column that shows the code
};

const PatternForm PzlbForm{QStringLiteral("Pzlb"), QStringLiteral("cmdPzlb"), QStringLiteral("fraPzlb"), QStringLiteral("grdPzlb")};
const PatternForm SflbForm{QStringLiteral("Sflb"), QStringLiteral("cmdSflb"), QStringLiteral("fraSflb"), QStringLiteral("grdSflb")};
const PatternForm JsfsForm{QStringLiteral("Jsfs"), QStringLiteral("cmdJsfs"), QStringLiteral("fraJsfs"), QStringLiteral("grdJsfs")};
// The warehouse form has its own grid but reuses the button array and frame names of SflbForm.
const PatternForm CkxxglForm{QStringLiteral("Ckxxgl"), QStringLiteral("cmdSflb"), QStringLiteral("fraSflb"), QStringLiteral("grdCkxx")};
const PatternForm ShopForm{QStringLiteral("Shop"), QStringLiteral("cmdPos"), QStringLiteral("fraPos"), QStringLiteral("grdPos")};
// The supplier grid shows its code in the third column, so 修改 cases and the grid search there.
const PatternForm GysxxForm{QStringLiteral("Gysxx"), QStringLiteral("cmdGysxx"), QStringLiteral("fraGysxx"),
                        QStringLiteral("grdGysxx"), 2};
const PatternForm GyslbForm{QStringLiteral("Gyslb"), QStringLiteral("cmdLb"), QStringLiteral("fraLb"), QStringLiteral("grdLb")};
// The customer form reuses every part name of GysxxForm but keeps codeColumn 0, so "修改 000002"
// finds the account in the first column.
const PatternForm KhzkForm{QStringLiteral("Khzk"), QStringLiteral("cmdGysxx"), QStringLiteral("fraGysxx"), QStringLiteral("grdGysxx")};

// For example, button(PzlbForm, 2) gives "cmdPzlb(2)", which is that form's 保存.
QString button(const PatternForm &form, int index) { return QStringLiteral("%1(%2)").arg(form.buttons).arg(index); }

// Opens the form through the same table the menu uses, with no parent.
std::unique_ptr<QDialog> open(const QString &name)
{
    const forms::FormEntry *entry = forms::findForm(lumoraForms(), name);
    // A missing name is recorded as a failure but does not stop the test, and the returned pointer
    // is then empty.
    EXPECT_NE(entry, nullptr) << name.toStdString();
    return std::unique_ptr<QDialog>(entry ? entry->create(nullptr) : nullptr);
}

// Puts the list on the row holding the code, as a click does.
void pickCode(QDialog &form, const QString &grid, const QString &code, int column = 0)
{
    // The grid is found by its object name inside the dialog.
    auto *view = control<QTableView>(&form, grid);
    auto *model = qobject_cast<db::RecordsetModel *>(view->model());
    // The first row whose cell in the column shows the code is picked, and the function returns at
    // once.
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, column).data().toString() == code)
            return pickRow(&form, grid, row);
    // When no row matches, the failure is recorded and the grid's current row stays where it was.
    ADD_FAILURE() << "no row " << code.toStdString();
}

// Builds on FormTest and passes its shop_ database and recorder_ of messages on to
// runEditingCases.
class MaintenanceTest : public FormTest {
protected:
    // Runs the cases on the form: a case whose `what` begins with "修改 <code>" changes that row,
    // any other adds a row.
    void run(const PatternForm &form, const std::vector<EditingCase> &cases)
    {
        // A fresh EditingForm per call, so each run's cases use only the form named here.
        EditingForm f;
        // Each case gets the dialog from open(), found by the form's name.
        f.make = [&form] { return open(form.name); };
        f.bringToRecord = [&form](QDialog &dialog, const EditingCase &c) {
            // The test is on the first word plus a blank, so "修改" without a code never counts as a
            // change.
            if (c.what.startsWith(QStringLiteral("修改 "))) {
                // section(' ', 1, 1) takes the second word, so "修改 01 same code" picks the row
                // whose code column shows "01".
                pickCode(dialog, form.grid, c.what.section(QLatin1Char(' '), 1, 1), form.codeColumn);
                // 修改 is clicked only after the row is picked, so the boxes are filled from that
                // row.
                click(&dialog, button(form, 1));
            } else {
                // Every other case, whatever its first word, starts with 增加.
                click(&dialog, button(form, 0));
            }
        };
        // The cases share shop_, so a row stored by one case is already in the table for the cases
        // that follow it.
        runEditingCases(shop_, recorder_, f, cases);
    }

    // A case that expects 保存 to be refused with a message; it sets no rows query or log text. The
    // icon defaults to Warning, and the product-category cases pass Information.
    static EditingCase refused(const QString &what, std::vector<std::pair<QString, QString>> typed, const PatternForm &form,
                               const QString &message, const QString &focused, ui::Icon icon = ui::Icon::Warning)
    {
        EditingCase c;
        c.what = what;
        c.typed = std::move(typed);
        // Every case saves through button 2, 保存.
        c.save = button(form, 2);
        c.message = message;
        c.icon = icon;
        // The box that must hold the focus after the message, in the usual case the box that was
        // wrong.
        c.focused = focused;
        return c;
    }

    // A case that expects 保存 to succeed: the query's result must equal the rows, and the log text
    // is checked.
    static EditingCase stored(const QString &what, std::vector<std::pair<QString, QString>> typed, const PatternForm &form,
                              const QString &rowsQuery, QList<QStringList> rows, const QString &log)
    {
        EditingCase c;
        c.what = what;
        c.typed = std::move(typed);
        c.save = button(form, 2);
        // After a successful save the focus is expected on the form's grid.
        c.focused = form.grid;
        c.rowsQuery = rowsQuery;
        c.rows = std::move(rows);
        c.logText = log;
        return c;
    }
};

// Text of the given number of 库 characters; wide(9) typed into the warehouse name comes back as
// wide(8), so the box keeps eight of them.
QString wide(int characters) { return doubleWidthText(characters, QChar(u'库')); }

} // namespace

TEST_F(MaintenanceTest, TypedValuesToMessagesRowsAndLogLines)
{
    // The warehouse form and the kind form (收发类别) share these two box names, and the
    // payment-method form uses the same code box.
    const QString code = QStringLiteral("txtBm"), name = QStringLiteral("txtBmmc");
    // One-character codes, blank names and taken codes are refused. The code box drops letters, so
    // "a0b3" is stored as 03.
    run(CkxxglForm, {
        refused("增加 one digit", {{code, "3"}, {name, "三号仓库"}}, CkxxglForm, "请输入两位仓库编码！", code),
        refused("增加 blank name", {{code, "03"}, {name, "   "}}, CkxxglForm, "仓库名称不能为空！", name),
        refused("增加 taken code", {{code, "01"}, {name, "三号仓库"}}, CkxxglForm, "仓库编码重复！", code),
        // Letters never reach the digit-only code box.
        stored("增加 letters typed", {{code, "a0b3"}, {name, wide(9)}}, CkxxglForm,
               "select 编码,仓库名称 from 仓库信息 where 编码 = '03'", {{"03", wide(8)}},
               "增加仓库编码：[03][" + wide(8) + "]"),
        stored("修改 01 same code", {{name, "总仓"}}, CkxxglForm, "select 仓库名称 from 仓库信息 where 编码 = '01'", {{"总仓"}},
               "修改仓库编码：[01][总仓]"),
        refused("修改 01 to another's code", {{code, "02"}}, CkxxglForm, "仓库编码重复！", code),
    });
    // The product-category code, name and delivery fee-rate boxes.
    const QString lb = QStringLiteral("txtLb"), lbsm = QStringLiteral("txtLbsm"), fee = QStringLiteral("txtFwfl");
    // Every refusal on this form shows the information icon rather than the default warning.
    const auto info = ui::Icon::Information;
    // An empty fee is stored as 0, with both statistics flags True.
    run(PzlbForm, {
        refused("增加 no code", {{lb, ""}, {lbsm, "杂货"}}, PzlbForm, "品种类别编码不能为空！", lb, info),
        refused("增加 no name", {{lb, "06"}, {lbsm, ""}}, PzlbForm, "品种类别名称不能为空！", lbsm, info),
        refused("增加 negative fee", {{lb, "06"}, {lbsm, "杂货"}, {fee, "-1"}}, PzlbForm,
                "送货服务费率输入错误！\r\n\r\n服务费率不能小于零。", fee, info),
        refused("增加 taken code", {{lb, "01"}, {lbsm, "杂货"}, {fee, "1"}}, PzlbForm, "品种类别编码重复！", lb, info),
        // One character is a code of its own, stored without a padding blank; a name of blanks passes.
        stored("增加 one character", {{lb, "7"}, {lbsm, "  "}, {fee, "12.5"}}, PzlbForm,
               "select 编码,类别名称,送货服务费率 from 品种类别 where 编码 = '7'", {{"7", "  ", "12.5"}},
               "增加品种类别信息：[7][  ]"),
        stored("增加 empty fee", {{lb, "08"}, {lbsm, "杂货"}, {fee, ""}}, PzlbForm,
               "select 送货服务费率,积分统计,库存统计 from 品种类别 where 编码 = '08'", {{"0", "True", "True"}},
               "增加品种类别信息：[08][杂货]"),
    });
    // The payment-method name box; its code box is the shared txtBm.
    const QString jsfs = QStringLiteral("txtJsfs");
    // A new payment method is filed under category 1, and 修改 of 04 leaves its category 4 as it
    // was.
    run(JsfsForm, {
        refused("增加 one digit", {{code, "7"}, {jsfs, "礼券"}}, JsfsForm, "请输入[2]位结算方式编码！", code),
        refused("增加 blank name", {{code, "07"}, {jsfs, " "}}, JsfsForm, "结算方式不能为空！", jsfs),
        refused("增加 taken code", {{code, "01"}, {jsfs, "礼券"}}, JsfsForm, "结算方式编码重复！", code),
        stored("增加 gift voucher", {{code, "07"}, {jsfs, "礼券"}}, JsfsForm,
               "select 编码,结算方式,统计类别 from 结算方式 where 编码 = '07'", {{"07", "礼券", "1"}},
               "增加结算方式信息：[07][礼券]"),
        stored("修改 04 keeps its category", {{jsfs, "银联卡"}}, JsfsForm,
               "select 结算方式,统计类别 from 结算方式 where 编码 = '04'", {{"银联卡", "4"}}, "修改结算方式信息：[04][银联卡]"),
    });
    // The branch code and branch name boxes; the code must have four digits.
    const QString no = QStringLiteral("txtNo"), shopName = QStringLiteral("txtName");
    run(ShopForm, {
        refused("增加 three digits", {{no, "001"}, {shopName, "二店"}}, ShopForm, "请输入[4]位分店编码！", no),
        refused("增加 blank name", {{no, "0002"}, {shopName, "  "}}, ShopForm, "请输入分店名称！", shopName),
        refused("增加 taken code", {{no, "0001"}, {shopName, "二店"}}, ShopForm, "分店编码重复！", no),
        // Address, telephone, contact and fax may stay empty.
        stored("增加 name only", {{no, "0002"}, {shopName, wide(9)}}, ShopForm,
               "select 编码,分店名称,分店地址,电话,联系人,传真 from 分店信息 where 编码 = '0002'",
               {{"0002", wide(8), "", "", "", ""}}, "增加分店信息：[0002][" + wide(8) + "]"),
        stored("修改 0001 address", {{"txtDz", "幸福路90号"}}, ShopForm, "select 分店地址 from 分店信息 where 编码 = '0001'",
               {{"幸福路90号"}}, "修改分店信息：[0001][总店]"),
    });
    // The supplier-category boxes share their names with the product-category boxes. Codes are cut
    // to two characters, so "123" is stored as "12" and "012" meets the taken "01".
    const QString lbCode = QStringLiteral("txtLb"), lbName = QStringLiteral("txtLbsm");
    run(GyslbForm, {
        refused("增加 no code", {{lbCode, ""}, {lbName, "批发"}}, GyslbForm, "供应商类别编码不能为空！", lbCode),
        refused("增加 blank name", {{lbCode, "04"}, {lbName, " "}}, GyslbForm, "供应商类别名称不能为空！", lbName),
        // The duplicate test looks for the code as it is stored: 012 is 01.
        refused("增加 taken once cut", {{lbCode, "012"}, {lbName, "批发"}}, GyslbForm, "供应商类别编码重复！", lbCode),
        stored("增加 123 stores 12", {{lbCode, "123"}, {lbName, "批发"}}, GyslbForm,
               "select 编码,类别名称 from 供应商类别 where 编码 like '1*'", {{"12", "批发"}}, "增加供应商类别信息：[12][批发]"),
        stored("增加 one digit", {{lbCode, "5"}, {lbName, "其他"}}, GyslbForm,
               "select 编码 from 供应商类别 where 类别名称 = '其他'", {{"5"}}, "增加供应商类别信息：[5][其他]"),
    });
    // The outer-code and name boxes of a supplier; the supplier code is typed into the branch
    // form's box name txtNo.
    const QString wm = QStringLiteral("txtWm"), gysName = QStringLiteral("txtName");
    // Each refusal moves the focus to the first box whose message is shown. In the stored case
    // "ab1" becomes outer code "1", "ab05" becomes "AB05", wide(11) is cut to wide(10), and the
    // postcode "3100123" is cut to its first six digits.
    run(GysxxForm, {
        refused("增加 no code", {{wm, "E"}}, GysxxForm, "请输入供应商编码！", no),
        // With the name missing as well, the name's message comes before the length's.
        refused("增加 three characters, no name", {{wm, "E"}, {no, "005"}}, GysxxForm, "请输入供应商名称！", gysName),
        refused("增加 three characters", {{wm, "E"}, {no, "005"}, {gysName, "新供应商"}}, GysxxForm,
                "请输入[4位]的供应商编码！", no),
        refused("增加 no outer code", {{no, "0005"}, {gysName, "新供应商"}}, GysxxForm, "请输入[1位]供应商外码！", wm),
        refused("增加 taken code", {{wm, "E"}, {no, "0001"}, {gysName, "新供应商"}}, GysxxForm, "供应商编码重复！", no),
        // The outer code keeps the last key typed; letters turn into capitals; several lines stay.
        stored("增加 supplier", {{wm, "ab1"}, {no, "ab05"}, {gysName, wide(11)}, {"txtScsp", "蔬菜"}, {"txtPost", "3100123"}},
               GysxxForm, "select 类别,外码,编码,供应商名称,主要供应商品,邮编 from 供应商信息 where 编码 = 'AB05'",
               {{"01", "1", "AB05", wide(10), "蔬菜", "310012"}}, "增加供应商信息：[AB05][" + wide(10) + "]"),
        // Two suppliers may share an outer code.
        stored("增加 shared outer code", {{wm, "a"}, {no, "0006"}, {gysName, "果品公司"}}, GysxxForm,
               "select count(*) from 供应商信息 where 外码 = 'A'", {{"2"}}, "增加供应商信息：[0006][果品公司]"),
        stored("修改 0004 name", {{gysName, "绿源果蔬"}}, GysxxForm, "select 供应商名称,类别 from 供应商信息 where 编码 = '0004'",
               {{"绿源果蔬", "01"}}, "修改供应商信息：[0004][绿源果蔬]"),
    });
    // The credit-limit box. The customer form also reuses txtNo for the account, txtWm for the
    // outer code and txtName for the name.
    const QString limit = QStringLiteral("txtGzxe");
    // An outer code of "ab" keeps "B", "1500.75" is stored as 1500 and "abc" as 0, while the
    // accounts 000003 and 000004 are proposed in turn.
    run(KhzkForm, {
        refused("增加 no outer code", {{shopName, "新客户"}}, KhzkForm, "请输入[1位]客户外码！", wm),
        refused("增加 blank name", {{wm, "c"}, {shopName, " "}}, KhzkForm, "请输入客户名称！", shopName),
        // The account proposed; the limit kept in whole units; level 一级, not blocked.
        stored("增加 customer", {{wm, "ab"}, {shopName, "新客户"}, {limit, "1500.75"}}, KhzkForm,
               "select 帐号,外码,客户名称,挂帐限额,客户级别,帐号封锁 from 客户帐卡 where 客户名称 = '新客户'",
               {{"000003", "B", "新客户", "1500", "1", "False"}}, "增加客户帐卡：[000003][新客户]"),
        stored("增加 limit no number", {{wm, "b"}, {shopName, "客户四"}, {limit, "abc"}}, KhzkForm,
               "select 帐号,挂帐限额 from 客户帐卡 where 客户名称 = '客户四'", {{"000004", "0"}}, "增加客户帐卡：[000004][客户四]"),
        // No duplicate test of the form's own: the table's key refuses a taken account, told plainly.
        refused("增加 taken account", {{no, "000001"}, {wm, "D"}, {shopName, "重复"}}, KhzkForm,
                "客户帐号重复！\r\n\r\n请输入其他帐号。", no),
        stored("修改 000002 name", {{shopName, "育才中学"}}, KhzkForm, "select 客户名称,客户级别 from 客户帐卡 where 帐号 = '000002'",
               {{"育才中学", "3"}}, "修改客户帐卡：[000002][育才中学]"),
    });
    // A new kind is stored with the direction flag S.
    run(SflbForm, {
        refused("增加 one digit", {{code, "3"}, {name, "盘亏"}}, SflbForm, "请输入两位类别编码！", code),
        refused("增加 taken code", {{code, "02"}, {name, "盘亏"}}, SflbForm, "类别编码重复！", code),
        // Five double-byte characters are ten columns: four are kept.
        stored("增加 receiving kind", {{code, "03"}, {name, wide(5)}}, SflbForm,
               "select 编码,类别名称,收发标志 from 收发类别 where 编码 = '03'", {{"03", wide(4), "S"}},
               "增加收发类别：[03][" + wide(4) + "]"),
    });
}

TEST_F(MaintenanceTest, ButtonsAndFrameFollowTheStateOfThePattern)
{
    // All eight tables are emptied first, so each form opens on an empty list and its first save
    // is its only row.
    for (const QString table : {"品种类别", "结算方式", "仓库信息", "收发类别", "分店信息", "供应商信息", "供应商类别", "客户帐卡"})
        shop_.execute(QStringLiteral("delete from ") + table);
    // One box name and the text typed into it.
    struct Typed {
        QString box, text;
    };
    // One form, a row that its 保存 accepts on empty tables, and how its frame looks while browsing.
    const struct {
        PatternForm form;
        std::vector<Typed> row;
        bool frameWhileBrowsing; // Jsfs keeps its frame on show, disabled
    } forms[] = {
        {PzlbForm, {{"txtLb", "01"}, {"txtLbsm", "食品"}}, false},
        {SflbForm, {{"txtBm", "01"}, {"txtBmmc", "采购"}}, false},
        {JsfsForm, {{"txtBm", "01"}, {"txtJsfs", "现金"}}, true},
        {CkxxglForm, {{"txtBm", "01"}, {"txtBmmc", "一号"}}, false},
        {ShopForm, {{"txtNo", "0002"}, {"txtName", "二店"}}, false},
        {GyslbForm, {{"txtLb", "01"}, {"txtLbsm", "食品类"}}, false},
        // Saved while the category table is empty: an empty 类别.
        {GysxxForm, {{"txtWm", "A"}, {"txtNo", "0001"}, {"txtName", "华联"}}, false},
        {KhzkForm, {{"txtWm", "A"}, {"txtName", "食堂"}}, false},
    };
    // The visibility of 增加, 修改, 作废, 保存, 取消 and the frame, the frame's and the list's enabling.
    const auto state = [](QDialog &d, const PatternForm &f) {
        // The result is five digits for the buttons, a blank, the frame letter and the list
        // letter. For example, "10000 -L" means only 增加 is shown, the frame is hidden and the list
        // is enabled.
        QString s;
        // The buttons are read in the order 增加, 修改, 作废, 保存, 取消.
        for (int i : {0, 1, 4, 2, 3})
            s += control<QWidget>(&d, button(f, i))->isVisible() ? QLatin1Char('1') : QLatin1Char('0');
        QWidget *frame = control<QWidget>(&d, f.frame);
        s += QLatin1Char(' ');
        // E means shown and enabled, D shown and disabled, and - hidden.
        s += frame->isVisible() ? (frame->isEnabled() ? QLatin1Char('E') : QLatin1Char('D')) : QLatin1Char('-');
        s += control<QWidget>(&d, f.grid)->isEnabled() ? QLatin1Char('L') : QLatin1Char('-');
        return s;
    };
    for (const auto &t : forms) {
        SCOPED_TRACE(t.form.name.toStdString());
        // Only Jsfs reports D while browsing; the others report - because the frame is hidden.
        const QString browsingFrame = t.frameWhileBrowsing ? QStringLiteral("D") : QStringLiteral("-");
        std::unique_ptr<QDialog> d = open(t.form.name);
        // isVisible() is false for every child until the dialog itself is shown.
        d->show();
        EXPECT_EQ(state(*d, t.form), "10000 " + browsingFrame + "L") << "empty table";
        click(d.get(), button(t.form, 0));
        // While adding, only 保存 and 取消 are shown, the frame is enabled and the list is disabled.
        EXPECT_EQ(state(*d, t.form), "00011 E-") << "after 增加";
        click(d.get(), button(t.form, 3));
        // 取消 on an empty table returns to the same browsing state as on opening.
        EXPECT_EQ(state(*d, t.form), "10000 " + browsingFrame + "L") << "cancel on an empty table";
        click(d.get(), button(t.form, 0));
        for (const Typed &typed : t.row)
            type(d.get(), typed.box, typed.text);
        // With a row in the list, 修改 and 作废 appear next to 增加.
        click(d.get(), button(t.form, 2));
        EXPECT_EQ(state(*d, t.form), "11100 " + browsingFrame + "L") << "after the first save";
        // The answer is queued before the click because the confirmation is asked during 作废.
        if (t.form.name != JsfsForm.name) // the one form that voids without asking
            recorder_.answerMessage(ui::Button::Yes);
        click(d.get(), button(t.form, 4));
        // Voiding the only row brings back the browsing state of an empty table.
        EXPECT_EQ(state(*d, t.form), "10000 " + browsingFrame + "L") << "after voiding the only row";
    }
    // 作废 deletes the row instead of only marking it, so the warehouse and customer tables end
    // empty.
    EXPECT_EQ(shop_.rowCount(QStringLiteral("仓库信息")), 0);
    EXPECT_EQ(shop_.rowCount(QStringLiteral("客户帐卡")), 0);
}

TEST_F(MaintenanceTest, EachFormOpensFromItsMenuItem)
{
    // Each entry gives the menu item's object name, the form name in the back office's form table,
    // and the text expected with it.
    expectMenuOpens({
        {"mnu501", "Sflb", "收发类别管理"},           {"mnu50201", "Pzlb", "品种类别管理"},
        {"mnu商品信息管理1", "Spxx", "商品信息管理[1]"}, {"mnu商品信息管理2", "Spxx2", "商品信息管理[2]"},
        {"mnu507", "Jsfs", "结算方式管理"},           {"mnu仓库信息管理", "Ckxxgl", "仓库信息管理"},
        {"mnu604", "User", "操作员管理"},
        {"mnu分店信息管理", "Shop", "分店管理"},       {"mnu506", "Gysxx", "供应商信息管理"},
        {"mnuGyslb", "Gyslb", "供应商类别"},          {"mnuKhzk", "Khzk", "客户帐卡"},
        {"mnu分级折扣管理", "Fjzkgl", "分级折扣管理"}, {"mnu调整统计信息", "Tztjxx", "调整统计信息"},
        {"mnu助记码管理", "Zjmgl", "助记码管理"},       {"mnu生成条码称信息", "Sctmcxx", "生成条码称信息"},
    });
    // Opening all of these forms must show no message.
    EXPECT_TRUE(recorder_.messages().empty()) << recorder_.lastMessage().toStdString();
}

TEST_F(MaintenanceTest, AWriteTheDatabaseRefusesLeavesNoHalfWrittenRow)
{
    // The duplicate test sees the kinds of the direction on show; the table's key sees them all.
    std::unique_ptr<QDialog> form = open(SflbForm.name);
    form->show();
    // The direction is chosen before 增加, and the new kind takes its flag from this list.
    control<QComboBox>(form.get(), QStringLiteral("cboSf"))->setCurrentIndex(1); // F-发(出库)
    const int before = shop_.rowCount(QStringLiteral("收发类别"));
    const std::size_t logBefore = shop_.logRows().size();
    click(form.get(), button(SflbForm, 0));
    // While adding, the direction list is disabled, so the flag cannot change in the middle of an
    // edit.
    EXPECT_FALSE(control<QWidget>(form.get(), QStringLiteral("cboSf"))->isEnabled()) << "the direction stays put";
    // Code 01 is not found by the form's duplicate test, which sees only the kinds of the
    // direction on show, but the table's key refuses it.
    type(form.get(), QStringLiteral("txtBm"), QStringLiteral("01"));
    type(form.get(), QStringLiteral("txtBmmc"), QStringLiteral("错误"));
    click(form.get(), button(SflbForm, 2));
    // The database's refusal comes back as the form's generic error message, which carries the
    // error's number and text.
    EXPECT_TRUE(recorder_.lastMessage().startsWith(QStringLiteral("未知错误！\r\n\r\n错误信息[3022]["))) << recorder_.lastMessage().toStdString();
    EXPECT_TRUE(control<QWidget>(form.get(), QStringLiteral("fraSflb"))->isVisible()) << "still editing";
    // No row is added, and the form stays on the same edit, so the next 保存 retries with new
    // values.
    EXPECT_EQ(shop_.rowCount(QStringLiteral("收发类别")), before);

    // The next save writes its own values only.
    type(form.get(), QStringLiteral("txtBm"), QStringLiteral("13"));
    type(form.get(), QStringLiteral("txtBmmc"), QStringLiteral("盘亏出库"));
    click(form.get(), button(SflbForm, 2));
    EXPECT_EQ(shop_.rowCount(QStringLiteral("收发类别")), before + 1);
    // The name and the flag read together show that the second save used 盘亏出库 and F, not the
    // refused values.
    EXPECT_EQ(shop_.scalar(QStringLiteral("select 类别名称 || 收发标志 from 收发类别 where 编码 = '13'")), QStringLiteral("盘亏出库F"));
    // Exactly one log row is written, for the successful save only.
    EXPECT_EQ(shop_.logRows().size(), logBefore + 1);
    auto *grid = control<QTableView>(form.get(), SflbForm.grid);
    // The list is not sorted again after a save; the new row is appended as its last row.
    EXPECT_EQ(grid->model()->index(grid->model()->rowCount() - 1, 0).data().toString(), QStringLiteral("13"))
        << "the new row at the end of the list";
}

TEST_F(MaintenanceTest, DropDownListsFollowTheirRules)
{
    // A payment method filed under no known category shows the last entry and is saved with it;
    // 作废 asks nothing.
    shop_.execute(QStringLiteral("update 结算方式 set 统计类别 = '7' where 编码 = '02'"));
    {
        std::unique_ptr<QDialog> form = open(JsfsForm.name);
        form->show();
        // The payment-method grid shows its code in column 0, the default.
        pickCode(*form, JsfsForm.grid, QStringLiteral("04"));
        EXPECT_EQ(control<QComboBox>(form.get(), QStringLiteral("cboTjlb"))->currentText(), QStringLiteral("4.信用卡"))
            << "the boxes show the row while browsing";
        EXPECT_EQ(control<QLineEdit>(form.get(), QStringLiteral("txtJsfs"))->text(), QStringLiteral("信用卡"));
        // Row 02 now carries the unknown category 7.
        pickCode(*form, JsfsForm.grid, QStringLiteral("02"));
        click(form.get(), button(JsfsForm, 1));
        // Because 7 matches no entry, the list falls back to its last entry, 6.会员签单.
        EXPECT_EQ(control<QComboBox>(form.get(), QStringLiteral("cboTjlb"))->currentText(), QStringLiteral("6.会员签单"));
        click(form.get(), button(JsfsForm, 2));
        // Saving without touching the list writes that fallback, 6, over the stored 7.
        EXPECT_EQ(shop_.scalar(QStringLiteral("select 统计类别 from 结算方式 where 编码 = '02'")), QStringLiteral("6"));
        EXPECT_EQ(control<QLineEdit>(form.get(), QStringLiteral("txtJsfs"))->text(), QString()) << "emptied after a save";
        // Voiding row 05 needs no queued answer because this form asks nothing.
        pickCode(*form, JsfsForm.grid, QStringLiteral("05"));
        click(form.get(), button(JsfsForm, 4));
        EXPECT_TRUE(recorder_.messages().empty()) << recorder_.lastMessage().toStdString();
        EXPECT_EQ(shop_.scalar(QStringLiteral("select count(*) from 结算方式 where 编码 = '05'")), QStringLiteral("0"));
        // The log line names the voided row by its code and by its name, 支票, read before the
        // delete.
        EXPECT_EQ(shop_.logRows().back().text, QStringLiteral("作废结算方式信息：[05][支票]"));
    }
    // A category added right after changing one whose flags were "N" starts with both lists on "N".
    shop_.execute(QStringLiteral("update 品种类别 set 积分统计 = False, 库存统计 = False where 编码 = '04'"));
    std::unique_ptr<QDialog> form = open(PzlbForm.name);
    form->show();
    pickCode(*form, PzlbForm.grid, QStringLiteral("04"));
    click(form.get(), button(PzlbForm, 1));
    // The fee rate is shown with two decimals, so a stored 0 reads 0.00.
    EXPECT_EQ(control<QLineEdit>(form.get(), QStringLiteral("txtFwfl"))->text(), QStringLiteral("0.00"));
    click(form.get(), button(PzlbForm, 3));
    click(form.get(), button(PzlbForm, 0));
    // 取消 followed by 增加 leaves the flag list on the value of the last row edited, N.
    EXPECT_EQ(control<QComboBox>(form.get(), QStringLiteral("cboJfk"))->currentText(), QStringLiteral("N - 不参与统计"));
    EXPECT_EQ(control<QLineEdit>(form.get(), QStringLiteral("txtLb"))->text(), QString()) << "no code is proposed";
    type(form.get(), QStringLiteral("txtLb"), QStringLiteral("09"));
    type(form.get(), QStringLiteral("txtLbsm"), QStringLiteral("其他"));
    // The new category keeps that N and is saved with 积分统计 False.
    click(form.get(), button(PzlbForm, 2));
    EXPECT_EQ(shop_.scalar(QStringLiteral("select 积分统计 from 品种类别 where 编码 = '09'")), QStringLiteral("False"));
    auto *grid = control<QTableView>(form.get(), PzlbForm.grid);
    // The new row is appended to the end of the list.
    EXPECT_EQ(grid->model()->index(grid->model()->rowCount() - 1, 0).data().toString(), QStringLiteral("09"));
}
