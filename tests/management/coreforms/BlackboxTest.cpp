// The operation log viewer: the criteria window's checks, the rows its criteria select, and the
// purge of old rows.
#include "tests/support/BackOffice.h"

#include <QPushButton>
#include <QTest>

#include "management/core/Blackbox.h"
#include "management/records/Globals.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>

using namespace testing_support;

namespace {

class BlackboxTest : public FormTest {
protected:
    // Starts from an empty log and adds six rows. Row "e" falls before every date range used, "b"
    // is earlier in the day than "a" on the same date, and "d" has an operator code containing a
    // quote.
    void SetUp() override
    {
        FormTest::SetUp();
        shop_.mis().execute(QStringLiteral("delete from 操作日志"));
        for (const LogRow &row : std::vector<LogRow>{
                 {"2003-04-30", "10:00:00", "01", "1001", "e"},
                 {"2003-05-01", "09:00:00", "01", "1001", "a"},
                 {"2003-05-01", "08:00:00", "02", "1002", "b"},
                 {"2003-05-02", "10:00:00", "01", "1002", "c"},
                 {"2003-05-03", "10:00:00", "01", "O'N", "d"},
                 {"2003-05-04", "10:00:00", "01", "1001", "f"},
             })
            shop_.addLogRow(row);
    }

    static void retype(Blackbox &form, const char *box, const QString &text)
    {
        // Goes through the shared type helper, so the box receives typed text and may rewrite it
        // as it does for real input.
        type(&form, QString::fromLatin1(box), text);
    }

    // The 摘要 column of the rows the list window shows, in its order.
    static QStringList listed(QDialog *list)
    {
        // Column 4 is the summary, the fifth column in the log's insert order.
        auto *grid = control<QTableView>(list, QStringLiteral("grdMess"));
        QAbstractItemModel *model = grid->model();
        QStringList texts;
        for (int r = 0; r < model->rowCount(); ++r)
            texts << model->index(r, 4).data().toString();
        return texts;
    }

    // The next list window hands its rows to `rows` and is closed.
    template <class Rows>
    void captureList(Rows &rows)
    {
        // Registers a handler for the next modal dialog. It copies the rows the list shows and
        // returns Rejected, so the list closes without user input.
        recorder_.onModal([&rows](QDialog *list) {
            rows = listed(list);
            return int(QDialog::Rejected);
        });
    }

    // Runs the query with the criteria as typed and returns what the list showed (nothing when no
    // list window opened).
    std::optional<QStringList> query(const QString &date1, const QString &date2, const QString &user,
                                     const QString &pos)
    {
        Blackbox form;
        form.show();
        retype(form, "txtDate1", date1);
        retype(form, "txtDate2", date2);
        retype(form, "txtUser", user);
        retype(form, "txtPos_ID", pos);
        // Stays empty if no list window opened, for example when a date check stops the query
        // first.
        std::optional<QStringList> rows;
        captureList(rows);
        click(&form, QStringLiteral("cmdBox(0)"));
        return rows;
    }
};

} // namespace

TEST_F(BlackboxTest, CriteriaSelectTheRowsSortedByDateAndTime)
{
    struct Case {
        const char *date1;
        const char *date2;
        const char *user;
        const char *pos;
        QStringList rows;
    };
    // Blank user or POS boxes select every row, but a leading space in "1002" matches nothing, so
    // text that is not blank is compared as typed. Reversed dates still open an empty list. The
    // last two cases contain quote text that would widen the match if pasted into the SQL, so they
    // must select no rows.
    const std::vector<Case> cases = {
        {"2003-05-01", "2003-05-03", "", "", {"b", "a", "c", "d"}},
        {"2003-05-01", "2003-05-03", "   ", "  ", {"b", "a", "c", "d"}},
        {"2003-05-03", "2003-05-01", "", "", {}},
        {"2003-05-01", "2003-05-04", "1002", "", {"b", "c"}},
        {"2003-05-01", "2003-05-04", " 1002", "", {}},
        {"2003-05-01", "2003-05-04", "", "02", {"b"}},
        {"2003-05-01", "2003-05-04", "1002", "01", {"c"}},
        {"2003-05-01", "2003-05-04", "O'N", "", {"d"}},
        {"2003-05-01", "2003-05-04", "x' or '1'='1", "", {}},
        {"2003-05-01", "2003-05-04", "", "0' or ''='", {}},
    };
    for (const Case &c : cases) {
        // Names the case in any failure message, since all cases share one test.
        SCOPED_TRACE(std::string(c.date1) + ".." + c.date2 + " user [" + c.user + "] pos [" + c.pos + "]");
        recorder_.clear();
        const std::optional<QStringList> rows = query(QString::fromUtf8(c.date1), QString::fromUtf8(c.date2),
                                                      QString::fromUtf8(c.user), QString::fromUtf8(c.pos));
        ASSERT_TRUE(rows.has_value()) << "the list window opens";
        EXPECT_EQ(*rows, c.rows);
        // A valid query opens the list and shows no message box, even when the list is empty.
        EXPECT_TRUE(recorder_.messages().empty());
    }
}

TEST_F(BlackboxTest, DatesTypedWithDotsAreRewrittenAndKeptForTheNextQuery)
{
    Blackbox form;
    form.show();
    EXPECT_EQ(control<QLineEdit>(&form, QStringLiteral("txtDate1"))->text(), QString::fromLatin1(Today));
    EXPECT_EQ(control<QLineEdit>(&form, QStringLiteral("txtDate2"))->text(), QString::fromLatin1(Today));
    // "2003.5.1" becomes "2003-5-1". In "2003*5*2 x" the separators also become dashes and the
    // trailing " x" is dropped.
    retype(form, "txtDate1", QStringLiteral("2003.5.1"));
    retype(form, "txtDate2", QStringLiteral("2003*5*2 x"));
    EXPECT_EQ(control<QLineEdit>(&form, QStringLiteral("txtDate1"))->text(), QStringLiteral("2003-5-1"));
    EXPECT_EQ(control<QLineEdit>(&form, QStringLiteral("txtDate2"))->text(), QStringLiteral("2003-5-2"));
    QStringList rows;
    captureList(rows);
    click(&form, QStringLiteral("cmdBox(0)"));
    // With 05-01 to 05-02 the list shows b, a, c: the two rows of 05-01 ordered by time, then c.
    EXPECT_EQ(rows, (QStringList{"b", "a", "c"}));
    // Running the query pads the dates to yyyy-mm-dd in the boxes, so the next query starts from
    // the padded form.
    EXPECT_EQ(control<QLineEdit>(&form, QStringLiteral("txtDate1"))->text(), QStringLiteral("2003-05-01"));
    EXPECT_EQ(control<QLineEdit>(&form, QStringLiteral("txtDate2"))->text(), QStringLiteral("2003-05-02"));
    EXPECT_TRUE(form.isVisible()) << "the criteria window stays open under the list";
}

TEST_F(BlackboxTest, WrongDatesAreReportedInOrderWithTheFocusOnTheBox)
{
    struct Case {
        const char *date1;
        const char *date2;
        const char *message;
        const char *focus;
    };
    // The checks run in order: start date missing, start date invalid, end date missing, end date
    // invalid. The first one that fails is the only message, and focus goes to its box. 2003-02-30
    // and "200" both count as invalid.
    const std::vector<Case> cases = {
        {"", "", "请输入日志查询开始日期！", "txtDate1"},
        {"2003-13-01", "", "日志查询开始日期输入错误！\r\n\r\n日期格式[yyyy-mm-dd]", "txtDate1"},
        {"2003-05-01", "", "请输入日志查询结束日期！", "txtDate2"},
        {"2003-05-01", "2003-02-30", "日志查询结束日期输入错误！\r\n\r\n日期格式[yyyy-mm-dd]", "txtDate2"},
        {"2003-05-01", "200", "日志查询结束日期输入错误！\r\n\r\n日期格式[yyyy-mm-dd]", "txtDate2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.date1) + ".." + c.date2);
        recorder_.clear();
        Blackbox form;
        form.show();
        retype(form, "txtDate1", QString::fromUtf8(c.date1));
        retype(form, "txtDate2", QString::fromUtf8(c.date2));
        click(&form, QStringLiteral("cmdBox(0)"));
        ASSERT_EQ(recorder_.messages().size(), 1u);
        EXPECT_EQ(recorder_.messages().front().text, QString::fromUtf8(c.message));
        EXPECT_EQ(recorder_.messages().front().title, QStringLiteral("日志查询"));
        EXPECT_EQ(recorder_.messages().front().icon, ui::Icon::Information);
        EXPECT_EQ(form.focusWidget(), control<QWidget>(&form, QString::fromLatin1(c.focus)));
        // A rejected date never opens the list window.
        EXPECT_TRUE(recorder_.modals().empty());
    }
}

TEST_F(BlackboxTest, EnterWalksTheBoxesToTheOkButton)
{
    Blackbox form;
    form.show();
    QWidget *box = control<QWidget>(&form, QStringLiteral("txtDate1"));
    box->setFocus();
    // Each Return moves focus to the next box, ending on the OK button.
    for (const char *next : {"txtDate2", "txtUser", "txtPos_ID", "cmdBox(0)"}) {
        QTest::keyClick(form.focusWidget(), Qt::Key_Return);
        EXPECT_EQ(form.focusWidget(), control<QWidget>(&form, QString::fromLatin1(next)));
    }
    QStringList rows;
    captureList(rows);
    // Return on the OK button opens the list, the same as a click.
    QTest::keyClick(form.focusWidget(), Qt::Key_Return);
    EXPECT_EQ(recorder_.modals().size(), 1u) << "Enter on the OK button runs the query";
}

TEST_F(BlackboxTest, CurrentRowShowsItsWholeText)
{
    // One hundred characters past the prefix, so the detail box must show text the grid cell may
    // cut off.
    const QString longText = QStringLiteral("修改系统参数：") + QString(100, QLatin1Char('x'));
    shop_.addLogRow({"2003-05-02", "11:00:00", "01", "1001", longText});
    QString shown;
    recorder_.onModal([&](QDialog *list) {
        // The list has the focus as it opens: the arrow keys walk its rows without a click.
        auto *grid = control<QTableView>(list, QStringLiteral("grdMess"));
        EXPECT_EQ(list->focusWidget(), grid);
        // Two Down presses from the first row select row 2. With rows b, a, c, long, that row is
        // c.
        QTest::keyClick(list->focusWidget(), Qt::Key_Down);
        QTest::keyClick(list->focusWidget(), Qt::Key_Down);
        shown = control<QPlainTextEdit>(list, QStringLiteral("txtMess"))->toPlainText();
        return int(QDialog::Rejected);
    });
    Blackbox form;
    form.show();
    retype(form, "txtDate1", QStringLiteral("2003-05-01"));
    retype(form, "txtDate2", QStringLiteral("2003-05-02"));
    click(&form, QStringLiteral("cmdBox(0)"));
    EXPECT_EQ(shown, QStringLiteral("c")); // b, a, c, long
    recorder_.onModal([&](QDialog *list) {
        // Row 3 is the long row; picking it must show its full text, not a shortened one.
        pickRow(list, QStringLiteral("grdMess"), 3);
        shown = control<QPlainTextEdit>(list, QStringLiteral("txtMess"))->toPlainText();
        return int(QDialog::Rejected);
    });
    click(&form, QStringLiteral("cmdBox(0)"));
    EXPECT_EQ(shown, longText);
}

TEST_F(BlackboxTest, PurgeKeepsTheLastTenDaysOfEverySiteAndLogsItself)
{
    shop_.mis().execute(QStringLiteral("delete from 操作日志"));
    // The cutoff is ten days before 2003-05-20. 23:59:59 on 05-09 is removed and 00:00:00 on 05-10
    // is kept, so time of day does not move a row across the cutoff.
    shop_.addLogRow({"2003-05-09", "23:59:59", "01", "1001", "old"});
    // Kept although its POS and operator differ from the other rows, so the purge keeps recent
    // rows of every POS.
    shop_.addLogRow({"2003-05-10", "00:00:00", "02", "1002", "kept"});
    shop_.addLogRow({"2003-05-20", "00:00:00", "00", "1001", "today"});
    QStringList before;
    QStringList after;
    recorder_.onModal([&](QDialog *list) {
        before = listed(list);
        // The purge runs from inside the list window; the rows are read again afterwards.
        click(list, QStringLiteral("cmdDel"));
        after = listed(list);
        return int(QDialog::Rejected);
    });
    Blackbox form;
    form.show();
    retype(form, "txtDate1", QStringLiteral("2003-05-01"));
    retype(form, "txtDate2", QStringLiteral("2003-05-31"));
    retype(form, "txtUser", QStringLiteral("1001")); // the purge ignores the criteria
    click(&form, QStringLiteral("cmdBox(0)"));

    // The operator filter shows only the 1001 rows: "old" and "today".
    EXPECT_EQ(before, (QStringList{"old", "today"}));
    // After the purge the list drops "old" and shows the purge's own log row.
    EXPECT_EQ(after, (QStringList{"today", "清除操作日志！"}));
    const std::vector<LogRow> rows = shop_.logRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].text, QStringLiteral("kept"));
    EXPECT_EQ(rows[1].text, QStringLiteral("today"));
    EXPECT_EQ(rows[2].text, QStringLiteral("清除操作日志！"));
    // The purge's row is stamped with date 2003-05-20, POS 00 and operator 1001, matching the
    // "today" row added above.
    EXPECT_EQ(rows[2].date, QStringLiteral("2003-05-20"));
    EXPECT_EQ(rows[2].posId, QStringLiteral("00"));
    EXPECT_EQ(rows[2].operatorCode, QStringLiteral("1001"));
    EXPECT_TRUE(recorder_.messages().empty()) << "the purge asks nothing";
}

TEST_F(BlackboxTest, ListThatCannotLoadSaysWhyAndKeepsTheCriteria)
{
    // With the log table dropped, loading the list fails. The error is reported as a message box,
    // and the criteria window stays open with what was typed.
    shop_.mis().execute(QStringLiteral("drop table 操作日志"));
    Blackbox form;
    form.show();
    retype(form, "txtUser", QStringLiteral("1001"));
    click(&form, QStringLiteral("cmdBox(0)"));
    ASSERT_EQ(recorder_.messages().size(), 1u);
    EXPECT_TRUE(recorder_.lastMessage().startsWith(QStringLiteral("未知错误！\r\n\r\n错误信息：[")))
        << recorder_.lastMessage().toStdString();
    EXPECT_EQ(recorder_.messages()[0].title, QStringLiteral("【日志查询】"));
    EXPECT_EQ(recorder_.messages()[0].icon, ui::Icon::Information);
    EXPECT_TRUE(recorder_.modals().empty());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(control<QLineEdit>(&form, QStringLiteral("txtUser"))->text(), QStringLiteral("1001"));
}

// The server's data folder out of reach (its share gone): the operator reads what is wrong, and
// where, in the program's own language.
TEST_F(BlackboxTest, AnUnreachableDataFolderIsToldInTheProgramsLanguage)
{
    const QString gone = shop_.dataFolder() + QStringLiteral("/gone");
    // The data path points at a folder that does not exist.
    AppInfo.DataPath = gone;
    Blackbox form;
    form.show();
    click(&form, QStringLiteral("cmdBox(0)"));
    ASSERT_EQ(recorder_.messages().size(), 1u);
    // The whole message is fixed: error code 3044 and an invalid-path text that includes the
    // missing folder, all in the program's language.
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("未知错误！\r\n\r\n错误信息：[3044][“%1”不是有效的路径。"
                                                      "请确认路径名称拼写正确，并且已连接到文件所在的服务器。]")
                                           .arg(gone));
    EXPECT_TRUE(form.isVisible());
}
