// Pre-settling and clearing bills as the back office meets them: the criteria window's lists and
// date checks, the list window's bills, lines and totals, the toggle of a bill's header and lines,
// the clearing of sales and unpaid bills; a bill of one branch never touches another branch's bill
// that shares its date, till and number.
#include "tests/management/storeops/PostingShop.h"

#include "management/Forms.h"
#include "platform/db/RecordsetModel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>

using namespace testing_support;
using Rows = QList<QStringList>;

namespace {

// Fixture over PostingShop that adds a second branch and gives helpers to drive a criteria window
// and read the list window it opens as a modal.
class BillWindows : public PostingShop {
protected:
    void SetUp() override
    {
        PostingShop::SetUp();
        // The criteria windows build their branch list from these rows; the first test expects
        // "0002 城西店" at index 2 of cboShop.
        shop_.execute(QStringLiteral("insert into 分店信息 (编码,分店名称) values ('0001','总店'),('0002','城西店')"));
    }

    std::unique_ptr<QDialog> openCriteria(const char *name)
    {
        const forms::FormEntry *entry = forms::findForm(lumoraForms(), QString::fromLatin1(name));
        EXPECT_NE(entry, nullptr) << name;
        // The form is created with no parent and is owned by the returned pointer, so it is
        // destroyed when the test drops or replaces it.
        std::unique_ptr<QDialog> form(entry->create(nullptr));
        form->show();
        return form;
    }

    // Types the range, chooses the list entries and presses 确定; `inList` acts in the list window.
    void query(QDialog *criteria, const QString &begin, const QString &end, std::function<void(QDialog &)> inList,
               std::vector<std::pair<const char *, int>> choices = {})
    {
        // Empty or malformed text is typed as given, so the date checks of the criteria window can
        // be driven.
        type(criteria, QStringLiteral("txtBegin"), begin);
        type(criteria, QStringLiteral("txtEnd"), end);
        // The list entries are chosen before the query, so the list window is opened with those
        // criteria.
        for (const auto &[list, index] : choices)
            control<QComboBox>(criteria, QString::fromLatin1(list))->setCurrentIndex(index);
        // The handler is registered only when there is work for the list. Without one, the
        // date-check cases expect that no modal opens at all.
        if (inList)
            recorder_.onModal([inList](QDialog *list) {
                inList(*list);
                return int(QDialog::Rejected);
            });
        click(criteria, QStringLiteral("cmdQuery(0)"));
    }

    static QString text(QDialog &form, const char *box) { return control<QLineEdit>(&form, QString::fromLatin1(box))->text(); }
    static QTableView *grid(QDialog &form, const char *name) { return control<QTableView>(&form, QString::fromLatin1(name)); }
    // The grid's cells as it shows them, row by row.
    static Rows cells(QTableView *view)
    {
        Rows rows;
        for (int r = 0; r < view->model()->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < view->model()->columnCount(); ++c) {
                const QModelIndex cell = view->model()->index(r, c);
                auto *shown = qobject_cast<QStyledItemDelegate *>(view->itemDelegateForColumn(c));
                // The column's delegate formats the edit value as the grid would show it, so
                // amounts read "40.00" rather than the raw number; columns without a
                // QStyledItemDelegate fall back to the display text.
                row << (shown ? shown->displayText(cell.data(Qt::EditRole), QLocale()) : cell.data().toString());
            }
            rows << row;
        }
        return rows;
    }
    // Picks the bill whose box shows the text.
    static void pickBill(QDialog &list, const char *box, const QString &shown)
    {
        for (int r = 0; r < grid(list, "grdZd")->model()->rowCount(); ++r) {
            // Picking a row makes that bill current and refills the detail boxes. The loop stops
            // at the first bill that matches, and if none matches the last row stays picked.
            pickRow(&list, QStringLiteral("grdZd"), r);
            if (text(list, box) == shown)
                return;
        }
        ADD_FAILURE() << "no bill showing " << shown.toStdString();
    }
    // The bill's flag on its header, and how many of its lines are pre-settled.
    QString presettled(const char *branch, const char *pos, const char *number) const
    {
        const QString where = QStringLiteral(" where 分店编码=? and POS_ID=? and 序号=? and 记帐日期='2003-12-28'");
        const db::Params key{branch, pos, number};
        // Returns "header flag/line count"; for example, "True/1" means the header is pre-settled
        // and one line is too. The key binds branch, till and number in that order, and the date
        // is fixed at 2003-12-28.
        return shop_.scalar(QStringLiteral("select 帐单预结 from 帐单头库") + where, key) + QLatin1Char('/')
             + shop_.scalar(QStringLiteral("select count(*) from 帐单库") + where + QStringLiteral(" and 帐单预结=True"), key);
    }
};

TEST_F(BillWindows, ThePresettlementListsTheRangeAndTogglesHeaderAndLinesTwice)
{
    auto criteria = openCriteria("Zdyjgl");
    EXPECT_EQ(control<QComboBox>(criteria.get(), QStringLiteral("cboShop"))->itemText(2), QStringLiteral("0002 城西店"));
    EXPECT_EQ(control<QComboBox>(criteria.get(), QStringLiteral("cboPos"))->itemText(0), QStringLiteral("所有网络站点"));
    EXPECT_EQ(control<QComboBox>(criteria.get(), QStringLiteral("cboSyy"))->itemText(1), QStringLiteral("1001 管理员"));
    // Branch 0002's bill with the same till and number, recorded so that the test can show it is
    // untouched.
    const QString before = presettled("0002", "01", "0001");
    bool listed = false;
    query(criteria.get(), QStringLiteral("2003-12-27"), QStringLiteral("2003-12-28"), [&](QDialog &list) {
        listed = true;
        const Rows bills = cells(grid(list, "grdZd"));
        // The range 2003-12-27 to 2003-12-28 lists all branches, tills and operators.
        ASSERT_EQ(bills.size(), 11) << "every branch, till and operator";
        EXPECT_EQ(bills.front(), (QStringList{"0009", "10:00", "40.00", "否"})) << "by date, then number";
        EXPECT_EQ(text(list, "txtTotel"), QStringLiteral("1689.00"));
        EXPECT_EQ(text(list, "txtYj"), QStringLiteral("112.00"));

        // 实收 80 and 分担金额 20 move between the totals, with the flag of header and lines.
        pickBill(list, "txtFdje", QStringLiteral("20.00"));
        EXPECT_EQ(text(list, "txtPosId") + text(list, "txtJsfs") + text(list, "txtZk"), QStringLiteral("01020.00"));
        EXPECT_EQ(cells(grid(list, "grdMx")), (Rows{{"可乐箱", "0.00", "2.000", "0.00"}}));
        // The first press pre-settles the bill: 100 moves from txtTotel to txtYj, so 1689.00−100 =
        // 1589.00 and 112.00+100 = 212.00.
        click(&list, QStringLiteral("cmdDel"));
        EXPECT_EQ(text(list, "txtTotel") + QLatin1Char('/') + text(list, "txtYj"), QStringLiteral("1589.00/212.00"));
        EXPECT_EQ(presettled("0001", "01", "0001"), QStringLiteral("True/1"));
        EXPECT_EQ(presettled("0002", "01", "0001"), before) << "another branch's bill of the same date, till and number";
        // The model's current row is the bill just toggled; its fourth column shows the flag.
        const int current = qobject_cast<db::RecordsetModel *>(grid(list, "grdZd")->model())->currentRow();
        EXPECT_EQ(cells(grid(list, "grdZd")).value(current).value(3), QStringLiteral("是"));
        // A second press undoes the first: both totals and header and lines return to the starting
        // values.
        click(&list, QStringLiteral("cmdDel"));
        EXPECT_EQ(text(list, "txtTotel") + QLatin1Char('/') + text(list, "txtYj"), QStringLiteral("1689.00/112.00"));
        EXPECT_EQ(presettled("0001", "01", "0001"), QStringLiteral("False/0"));
    });
    // Shows that the list window opened at all, so the expectations inside the lambda ran.
    EXPECT_TRUE(listed);
    EXPECT_FALSE(control<QWidget>(criteria.get(), QStringLiteral("lblTj"))->isVisible());
}

TEST_F(BillWindows, TheCriteriaCheckTheDatesInOrder)
{
    // Each case has one missing or malformed date, the message it must raise and the box that must
    // take the focus. The begin date is checked first: in the second case the end is empty, yet
    // only the begin message comes.
    const struct {
        const char *begin, *end, *message, *focus;
    } cases[] = {
        {"", "2003-12-28", "请输入销售统计开始日期！", "txtBegin"},
        {"2003-13-01", "", "销售统计开始日期格式输入错误！\r\n\r\n正确格式：[yyyy-mm-dd]", "txtBegin"},
        {"2003-12-27", " ", "请输入销售统计结束日期！", "txtEnd"},
        {"2003-12-27", "2003-12-32", "销售统计结束日期格式输入错误！\r\n\r\n正确格式：[yyyy-mm-dd]", "txtEnd"},
    };
    auto criteria = openCriteria("Xszdqc");
    for (const auto &c : cases) {
        // Cleared so that each case counts only its own message and modals.
        recorder_.clear();
        query(criteria.get(), QString::fromLatin1(c.begin), QString::fromLatin1(c.end), {});
        ASSERT_EQ(recorder_.messages().size(), 1u) << c.begin << " " << c.end;
        EXPECT_EQ(recorder_.lastMessage(), QString::fromUtf8(c.message));
        EXPECT_EQ(recorder_.messages().back().title, QStringLiteral("【销售帐单清除】"));
        EXPECT_EQ(recorder_.messages().back().icon, ui::Icon::Information);
        EXPECT_EQ(criteria->focusWidget()->objectName(), QString::fromLatin1(c.focus));
        EXPECT_TRUE(recorder_.modals().empty()) << "no list";
    }
    // Dates typed short are written out; a begin after the end gives an empty list.
    query(criteria.get(), QStringLiteral("2003-12-29"), QStringLiteral("2003-12-2"), [](QDialog &list) {
        EXPECT_EQ(grid(list, "grdZd")->model()->rowCount(), 0);
        EXPECT_EQ(text(list, "txtTotel"), QStringLiteral("0.00"));
        EXPECT_FALSE(control<QPushButton>(&list, QStringLiteral("cmdDel"))->isEnabled());
    });
    EXPECT_EQ(control<QLineEdit>(criteria.get(), QStringLiteral("txtEnd"))->text(), QStringLiteral("2003-12-02"));
}

TEST_F(BillWindows, ClearingRemovesOneBranchsBillToTheLastAndLeavesStatisticsAndStock)
{
    // The day is posted first, then statistics and stock are captured; clearing bills must leave
    // both exactly as they were.
    ASSERT_EQ(storeops::postDay(run()).outcome, storeops::PostingReport::Outcome::Posted);
    const Rows statistics = shop_.rows(QStringLiteral("select * from 统计类别总表"));
    const Rows stock = shop_.rows(QStringLiteral("select * from 库存信息 order by 仓库,编码"));
    auto criteria = openCriteria("Xszdqc");
    // Branch 0001, till 01: four bills of the day.
    query(criteria.get(), QStringLiteral("2003-12-28"), QStringLiteral("2003-12-28"),
          [&](QDialog &list) {
              EXPECT_EQ(grid(list, "grdZd")->model()->rowCount(), 4);
              EXPECT_EQ(text(list, "txtTotel"), QStringLiteral("400.00"));
              pickBill(list, "txtFdje", QStringLiteral("20.00"));
              click(&list, QStringLiteral("cmdDel"));
              // Clearing the 20.00 bill removes its 100, leaving 300.00.
              EXPECT_EQ(text(list, "txtTotel"), QStringLiteral("300.00"));
              // The query leaves out the branch: one line with this till, number and date remains,
              // the other branch's.
              EXPECT_EQ(shop_.scalar(QStringLiteral("select count(*) from 帐单库 where POS_ID='01' and 序号='0001' and 记帐日期='2003-12-28'")),
                        QStringLiteral("1"))
                  << "the other branch's line stays";
              pickRow(&list, QStringLiteral("grdZd"), 2);
              // Each press clears the current bill, and another remaining bill becomes current, so
              // three presses empty the list.
              for (int left = 3; left > 0; --left)
                  click(&list, QStringLiteral("cmdDel"));
              EXPECT_EQ(text(list, "txtTotel"), QStringLiteral("0.00"));
              EXPECT_FALSE(control<QPushButton>(&list, QStringLiteral("cmdDel"))->isEnabled());
              EXPECT_EQ(text(list, "txtDate"), QString());
          },
          {{"cboShop", 1}, {"cboPos", 2}});
    // Checked after the list has closed: nothing of that branch, till and date is left in either
    // table.
    EXPECT_EQ(shop_.rows(QStringLiteral("select count(*) from 帐单头库 where 分店编码='0001' and POS_ID='01' and 记帐日期='2003-12-28'")),
              (Rows{{"0"}}));
    EXPECT_EQ(shop_.rows(QStringLiteral("select count(*) from 帐单库 where 分店编码='0001' and POS_ID='01' and 记帐日期='2003-12-28'")),
              (Rows{{"0"}}));
    EXPECT_EQ(shop_.rows(QStringLiteral("select * from 统计类别总表")), statistics);
    EXPECT_EQ(shop_.rows(QStringLiteral("select * from 库存信息 order by 仓库,编码")), stock);
}

TEST_F(BillWindows, UnpaidBillsOfTheChosenTillOnly)
{
    const QString header = QStringLiteral("insert into 帐单头库 (分店编码,记帐日期,记帐时间,POS_ID,序号,合计,实收,结算方式,操作员) "
                                          "values ('0001','2003-12-29','11:00',?,'0005',9,0,?,'1002')");
    const QString line = QStringLiteral("insert into 帐单库 (分店编码,记帐日期,记帐时间,POS_ID,序号,编码,数量,小计) "
                                        "values ('0001','2003-12-29','11:00',?,'0005','010001',3,9)");
    for (const char *pos : {"00", "01"}) {
        // Each till gets bill 0005 of the 29th with 实收 0. Till 01's bill has an empty 结算方式; till
        // 00's has '01'.
        shop_.execute(header, {pos, qstrcmp(pos, "01") == 0 ? "" : "01"});
        shop_.execute(line, {pos});
    }
    auto criteria = openCriteria("Wjzdqc");
    // With cboPos index 1 only till 01's bill is listed, and clearing it leaves till 00's bill in
    // both tables.
    EXPECT_EQ(control<QComboBox>(criteria.get(), QStringLiteral("cboPos"))->itemText(0), QStringLiteral("00 后台管理"))
        << "no entry for every till";
    query(criteria.get(), QStringLiteral("2003-12-29"), QStringLiteral("2003-12-29"),
          [&](QDialog &list) {
              EXPECT_EQ(cells(grid(list, "grdZd")), (Rows{{"0005", "11:00", "9.00", "0.00"}}));
              EXPECT_EQ(text(list, "txtCzy"), QStringLiteral("1002"));
              EXPECT_EQ(cells(grid(list, "grdMx")), (Rows{{"可乐", "0.00", "3.000", "9.00"}}));
              click(&list, QStringLiteral("cmdDel"));
              // Once the only bill is cleared, cmdDel is hidden and the detail grid is emptied.
              EXPECT_FALSE(control<QPushButton>(&list, QStringLiteral("cmdDel"))->isVisible());
              EXPECT_EQ(grid(list, "grdMx")->model()->rowCount(), 0);
          },
          {{"cboPos", 1}});
    EXPECT_EQ(shop_.rows(QStringLiteral("select POS_ID from 帐单头库 where 序号='0005'")), (Rows{{"00"}}));
    EXPECT_EQ(shop_.rows(QStringLiteral("select POS_ID from 帐单库 where 序号='0005'")), (Rows{{"00"}}));

    // Without an enabled site there is no till to clear.
    shop_.execute(QStringLiteral("update 网络站点 set 启用=False"));
    criteria = openCriteria("Wjzdqc");
    recorder_.clear();
    query(criteria.get(), QStringLiteral("2003-12-29"), QStringLiteral("2003-12-29"), [](QDialog &list) {
        EXPECT_FALSE(control<QPushButton>(&list, QStringLiteral("cmdDel"))->isVisible());
    });
    // A single message is raised. Its title has no 【】 brackets, unlike the sales clearing
    // window's.
    EXPECT_EQ(recorder_.messageTexts(), QStringList{QStringLiteral("无可用收款机，不能进行此项操作！")});
    EXPECT_EQ(recorder_.messages().back().title, QStringLiteral("未结帐单清除"));
}

} // namespace
