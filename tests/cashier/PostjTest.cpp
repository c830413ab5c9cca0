// The day closing as a till meets it at the end of a day: online it sends what the server lacks
// (bills settled offline, the log, waiting points), clears old bills, moves to the next date and
// backs its files up; offline only the backup runs; a fault at any step leaves files that a second
// closing completes; an open bill sends the cashier back to bill entry.
#include "cashier/model/BillSession.h"
#include "cashier/model/BillTransfer.h"
#include "cashier/model/DayClosing.h"
#include "cashier/Mainmenu.h"
#include "cashier/Postj.h"
#include "cashier/model/TillDatabase.h"
#include "cashier/model/TillOperator.h"
#include "cashier/model/TillSettings.h"
#include "cashier/model/TillSite.h"
#include "cashier/Startup.h"
#include "cashier/TillForms.h"
#include "shared/schema/Shop.h"
#include "tests/cashier/CommitShop.h"
#include "tests/support/ChildTest.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/Money.h"

#include <QCheckBox>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <cstdio>

using namespace till;

namespace {

using testing_support::money;

// The day-closing tests build on CommitShop's sales setup. Each test starts with a stale server
// row for site 01 and a row for site 02, so a closing must rewrite the first and leave the second
// alone.
class DayEnd : public CommitShop {
protected:
    void SetUp() override
    {
        CommitShop::SetUp();
        TillOperator.Name = QStringLiteral("李明");
        onServer(QStringLiteral("insert into 网络使用状态 (编码,站点名称,操作员,操作员姓名,站点信息) values "
                                "('01','旧名','1009','旧人','旧部门'),('02','收银机02','1002','王丽','二楼')"));
    }

    // A day at the till: two bills while the server is there, two while it is not (one earning
    // points), points of an earlier offline bill on the same card, log rows written offline; and
    // bills of earlier days.
    void sellTheDay()
    {
        {
            // The first two bills settle while CurrentDataPath is the server folder, so they reach
            // the server at once. Switching it to station() makes the last two stay on the till.
            // The third names card 8001 and earns points.
            auto session = openSession();
            ASSERT_TRUE(sellAndSettle(*session, {}).committed);
            ASSERT_TRUE(sellAndSettle(*session, {}).committed);
            TillSettings.CurrentDataPath = station();
            ASSERT_TRUE(sellAndSettle(*session, {0, "0", QStringLiteral("8001")}).committed);
            ASSERT_TRUE(sellAndSettle(*session, {}).committed);
        }
        // A points row of the day before, on the same card, left on the till and still to be
        // booked on the server.
        onStation(QStringLiteral("insert into 一卡通积分信息 (卡号,记帐日期,记帐时间,POS_ID,序号,合计,操作员) values "
                                 "('8001','2003-05-19','09:00','01','0001',10,'1001')"));
        for (const char *text : {"【Tillora：前台收银】登录成功！", "断网销售"})
            onStation(QStringLiteral("insert into 操作日志 (操作日期,操作时间,POS_ID,操作员,摘要) values "
                                     "('2003-05-20','10:00:00','01','1001',?)"),
                      {QString::fromUtf8(text)});
        // Earlier days: sent seven days ago, never sent seven days ago, sent six days ago, never
        // sent yesterday.
        db::Database misb = db::Database::open(station() + QStringLiteral("/Misb"));
        for (const auto &[date, number, sent] : {std::tuple{"2003-05-13", "0001", true}, std::tuple{"2003-05-13", "0002", false},
                                                 std::tuple{"2003-05-14", "0001", true}, std::tuple{"2003-05-19", "0001", false}}) {
            // The three values fill the date, the number and the sent flag (结转) of both the header
            // and the line; the change row takes only the date and the number.
            const db::Params row{QString::fromLatin1(date), QString::fromLatin1(number), sent};
            const QString header = QStringLiteral("insert into 帐单头库 (记帐日期,记帐时间,序号,合计,实收,结算方式,统计类别,操作员,结帐,结转) "
                                                  "values (?,'09:00',?,10,10,'01','1','1001',True,?)");
            const QString line = QStringLiteral("insert into 帐单库 (记帐日期,记帐时间,序号,编码,单价,优惠价,数量,小计,优惠小计,"
                                                "销售类别,操作员,仓库编码,积分统计,结帐,结转) values (?,'09:00',?,'100001',10,10,1,10,"
                                                "10,'零','1001','01',True,True,?)");
            onStation(header, row);
            onStation(line, row);
            misb.execute(header, row);
            misb.execute(line, row);
            misb.execute(QStringLiteral("insert into 帐单找零转储 (记帐日期,序号,卡号,金额) values (?,?,'',0)"), {row[0], row[1]});
        }
        // Back to the server folder, so the closing starts online unless a test says otherwise.
        TillSettings.CurrentDataPath = data();
    }

    // The whole closing runs inside the click on cmdOk(0). hook is called with each box index as
    // that box is ticked, which lets a test stop the closing there. The window is returned so its
    // boxes, bar and buttons can be checked.
    std::unique_ptr<Postj> closeDay(std::function<void(int)> hook = {})
    {
        auto window = std::make_unique<Postj>();
        window->setTillContext({&tilloraForms(), {}});
        window->hook = std::move(hook);
        window->show();
        click(window.get(), "cmdOk(0)");
        return window;
    }

    static bool ticked(Postj *window, int box) { return window->findChild<QCheckBox *>(QStringLiteral("chkPos(%1)").arg(box))->isChecked(); }

    // The where text is appended to the query as written, so callers pass full SQL conditions.
    int stationBills(const char *where) const
    {
        return int(stationValue(QStringLiteral("select count(*) from 帐单头库 where ") + QString::fromUtf8(where)).toInt());
    }
    // Misb is opened afresh for each count, so it reads whatever the closing left on disk.
    int misbBills(const char *where, const char *table = "帐单头库") const
    {
        db::Database misb = db::Database::open(station() + QStringLiteral("/Misb"));
        return int(misb.scalar(QStringLiteral("select count(*) from %1 where ").arg(QString::fromUtf8(table)) + QString::fromUtf8(where))
                       .toInt());
    }
    QString serverDate() const
    {
        return serverValue(QStringLiteral("select 记帐日期 from 收银日期信息 where 编码='01'")).toString();
    }

    // What a completed closing of 2003-05-20 leaves, however many tries it took.
    void expectDayClosed() const
    {
        expectConsistent();
        // All four of the day's bills are on the server: two sent at sale time and two sent by the
        // closing.
        EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 帐单头库 where 记帐日期='2003-05-20'")).toInt(), 4);
        // Earlier days' bills the server lacked reach it too, once each; none is left behind.
        EXPECT_EQ(stationBills("结帐=True and 结转=False"), 0) << "a settled bill stranded on the till";
        // Only the two earlier bills never sent reach the server. The where clause joins date and
        // number, so one query finds those exact two; the lines query below checks that their
        // lines arrived as well.
        EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 帐单头库 where 记帐日期 < '2003-05-20'")).toInt(), 2);
        EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 帐单头库 where 记帐日期 || 序号 in ('2003-05-130002',"
                                             "'2003-05-190001')"))
                      .toInt(),
                  2);
        EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 帐单库 where 记帐日期 < '2003-05-20'")).toInt(), 2);
        // The log: every row once, on the server.
        EXPECT_EQ(stationValue(QStringLiteral("select count(*) from 操作日志")).toInt(), 0);
        for (const char *text : {"【Tillora：前台收银】登录成功！", "断网销售"})
            EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 操作日志 where 摘要=?"), {QString::fromUtf8(text)}).toInt(), 1)
                << text;
        // Points: the day's 30 and yesterday's 10, once.
        EXPECT_EQ(serverValue(QStringLiteral("select 积分余额 from 一卡通信息 where 卡号='8001'")).toCurrency(), money("130"));
        // Site 01's row is rewritten from TillSite and the operator code and name; site 02's row
        // keeps its operator.
        EXPECT_EQ(serverValue(QStringLiteral("select 站点名称 || 操作员 || 操作员姓名 || 站点信息 from 网络使用状态 where 编码='01'"))
                      .toString(),
                  QStringLiteral("收银机011001李明前台收银"));
        EXPECT_EQ(serverValue(QStringLiteral("select 操作员 from 网络使用状态 where 编码='02'")).toString(), QStringLiteral("1002"));
        // Old bills: the sent ones of seven days ago go from the station (the one sent now too), all
        // of them from Misb.
        EXPECT_EQ(stationBills("记帐日期='2003-05-13'"), 0);
        EXPECT_EQ(stationBills("记帐日期='2003-05-14'"), 1);
        EXPECT_EQ(misbBills("记帐日期='2003-05-13'"), 0);
        EXPECT_EQ(misbBills("记帐日期='2003-05-14'"), 1);
        // What Misb keeps of the change its bills put onto cards goes with them.
        EXPECT_EQ(misbBills("记帐日期='2003-05-13'", "帐单找零转储"), 0);
        EXPECT_EQ(misbBills("记帐日期='2003-05-14'", "帐单找零转储"), 1);
        EXPECT_EQ(stationValue(QStringLiteral("select count(*) from 帐单库 where 记帐日期='2003-05-13'")).toInt(), 0);
        // The next day, once.
        EXPECT_EQ(serverDate(), QStringLiteral("2003-05-21"));
        EXPECT_EQ(TillSettings.BusinessDate, QStringLiteral("2003-05-21"));
        EXPECT_TRUE(TillSettings.DayClosed);
    }
};

TEST_F(DayEnd, OnlineTheServerGetsWhatItLacksAndTheTillMovesToTheNextDay)
{
    // The online closing shows only the completion box, ticks all 13 boxes (0 to 12) and fills the
    // bar to 100. It disables the start button and focuses Exit, so Enter leaves.
    sellTheDay();
    auto window = closeDay();
    expectDayClosed();
    EXPECT_EQ(recorder_.messageTexts(),
              QStringList{QStringLiteral("下班操作完成，当前营业结束！\r\n\r\n请按回车键，退出下班操作！")});
    EXPECT_EQ(recorder_.messages().back().title, QStringLiteral("【下班操作】"));
    for (int box = 0; box < 13; ++box)
        EXPECT_TRUE(ticked(window.get(), box)) << box;
    EXPECT_EQ(window->findChild<QProgressBar *>(QStringLiteral("Bar"))->value(), 100);
    EXPECT_FALSE(window->findChild<QPushButton *>(QStringLiteral("cmdOk(0)"))->isEnabled());
    EXPECT_TRUE(window->findChild<QPushButton *>(QStringLiteral("cmdOk(1)"))->hasFocus());
    // The closing's own log row names the department and the day it closed, and it is on the
    // server once.
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 操作日志 where 摘要=?"),
                          {QStringLiteral("【下班操作】部门：前台收银 统计日期：【2003-05-20】")})
                  .toInt(),
              1);
    // The backups hold the files as the closing left them (seven days ago gone, six days ago kept);
    // no compaction temporary is left.
    for (const char *file : {"Mis_bak", "Misb_bak"}) {
        db::Database copy = db::Database::open(station() + QLatin1Char('/') + QString::fromLatin1(file));
        EXPECT_EQ(copy.scalar(QStringLiteral("select count(*) from 帐单头库 where 记帐日期='2003-05-13'")).toInt(), 0) << file;
        EXPECT_EQ(copy.scalar(QStringLiteral("select count(*) from 帐单头库 where 记帐日期='2003-05-14'")).toInt(), 1) << file;
    }
    // MisBAK and MisbBAK are the names the compaction's temporaries would have; neither may
    // remain.
    EXPECT_FALSE(QFile::exists(station() + QStringLiteral("/MisBAK")));
    EXPECT_FALSE(QFile::exists(station() + QStringLiteral("/MisbBAK")));

    // The next sale is dated the next day.
    auto session = openSession();
    // BusinessDate has moved, so this sale lands on the next day on the server.
    ASSERT_TRUE(sellAndSettle(*session, {}).committed);
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 帐单头库 where 记帐日期='2003-05-21'")).toInt(), 1);
}

TEST_F(DayEnd, OfflineOnlyTheBackupRunsAndTheClosingCanBeRunAgainLater)
{
    sellTheDay();
    const QString dataPath = TillSettings.DataPath;
    // With no server folder, only box 12, the backup, is ticked. A warning says the sales stay on
    // the till, and the completion box follows, two boxes in all.
    TillSettings.DataPath = dir_.filePath(QStringLiteral("unplugged"));
    auto window = closeDay();
    ASSERT_EQ(recorder_.messages().size(), 2u);
    EXPECT_EQ(recorder_.messages()[0].text,
              QStringLiteral("网络已被断开，当前销售不能传至后台服务器，请于次日营业结束后继续进行此项操作！！！"));
    EXPECT_EQ(recorder_.messages()[0].icon, ui::Icon::Warning);
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("下班操作完成，当前营业结束！\r\n\r\n请按回车键，退出下班操作！"));
    EXPECT_FALSE(ticked(window.get(), 2));
    EXPECT_TRUE(ticked(window.get(), 12));
    EXPECT_EQ(serverDate(), QStringLiteral("2003-05-20"));
    EXPECT_EQ(TillSettings.BusinessDate, QStringLiteral("2003-05-20"));
    // The date is unchanged on both sides and DayClosed is still false, which is what lets the
    // second closing below run at all.
    EXPECT_FALSE(TillSettings.DayClosed);
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 帐单头库")).toInt(), 2);
    // Three rows wait on the till: the two written in sellTheDay and the closing's own.
    EXPECT_EQ(stationValue(QStringLiteral("select count(*) from 操作日志")).toInt(), 3) << "the closing's own row waits too";
    EXPECT_TRUE(QFile::exists(station() + QStringLiteral("/Mis_bak")));

    TillSettings.DataPath = dataPath;
    window = closeDay();
    expectDayClosed();
}

TEST_F(DayEnd, AFaultAtAnyStepLeavesFilesThatASecondClosingCompletes)
{
    // Boxes 0 to 11 are tried in turn. SetUp runs again at the top of each pass, before the day is
    // sold anew.
    for (int box = 0; box <= 11; ++box) {
        SetUp();
        SCOPED_TRACE(testing::Message() << "stopped after box " << box);
        sellTheDay();
        // Throwing from the hook stops the closing just after the box of this pass is ticked.
        auto window = closeDay([box](int ticked) {
            if (ticked == box)
                throw std::runtime_error("the till stops");
        });
        // The exception is reported as an unknown error with code 0 and its message, Exit stays
        // usable and no backup is made.
        EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("未知错误：\r\n错误信息[0][the till stops]"));
        EXPECT_EQ(recorder_.messages().back().icon, ui::Icon::Warning);
        EXPECT_TRUE(window->findChild<QPushButton *>(QStringLiteral("cmdOk(1)"))->isEnabled());
        EXPECT_FALSE(QFile::exists(station() + QStringLiteral("/Mis_bak"))) << "no backup after a failure";
        // Nothing is doubled or lost meanwhile.
        EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 帐单头库")).toInt(),
                  serverValue(QStringLiteral("select count(*) from (select distinct POS_ID,记帐日期,序号 from 帐单头库)")).toInt());
        EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 操作日志 where 摘要='断网销售'")).toInt() +
                      stationValue(QStringLiteral("select count(*) from 操作日志 where 摘要='断网销售'")).toInt(),
                  1);
        // The failed window is destroyed before the next closing or the menu is built.
        window.reset();
        if (TillSettings.DayClosed) {
            // The date moved before the stop: the day is closed with all it had sent, and the menu
            // refuses a second run.
            EXPECT_GE(box, 10);
            expectDayClosed();
            Mainmenu menu(tilloraForms());
            menu.show();
            recorder_.clear();
            click(&menu, "cmdMain(3)");
            EXPECT_EQ(recorder_.messageTexts(), QStringList{QStringLiteral("今日已进行下班操作！\r\n\r\n不能重复进行！")});
            EXPECT_TRUE(recorder_.modals().empty()) << "a second closing opened";
            continue;
        }
        // Otherwise the server's date is unchanged, and a second closing from the same files must
        // leave the same state as a single clean one.
        EXPECT_EQ(serverDate(), QStringLiteral("2003-05-20"));
        recorder_.clear();
        window = closeDay();
        EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("下班操作完成，当前营业结束！\r\n\r\n请按回车键，退出下班操作！"));
        expectDayClosed();
    }
}

// A till that closes its day (as the window does) and is killed at the point of the closing it is
// told, by its progress: 89 after the first backup, 95 after the compaction.
TEST(KilledClosingTill, DISABLED_ClosesItsDayUntilKilled)
{
    const QString station = qEnvironmentVariable("TILL_KILLED_CLOSING_STATION");
    if (station.isEmpty())
        GTEST_SKIP() << "runs only as a child of DayEnd";
    const int killAt = qEnvironmentVariableIntValue("TILL_KILLED_CLOSING_AT");
    qputenv("SHOP_PROGRAM_DIR", station.toUtf8());
    SalesShop::cashierAtWork(qEnvironmentVariable("TILL_KILLED_CLOSING_DATA"));
    TillSettings.BranchCode = QStringLiteral("0001");
    TillSettings.BackupBills = QStringLiteral("Y");
    TillSettings.PrintEnabled = false;
    TillSettings.CurrentDataPath = TillSettings.DataPath;
    testing_support::MessageRecorder boxes;
    // killPlanned ends the process when the closing reports exactly the chosen percent, 89 or 95.
    const auto at = [killAt](int percent) {
        if (percent == killAt)
            testing_support::killPlanned(QByteArray::number(percent));
    };
    QString day;
    {
        // The station database is opened in its own block, so its handle ends before the closing
        // opens the files.
        db::Database mis = openStation();
        day = dayToClose(mis);
    }
    // The first progress argument is ignored; only the percent goes to the kill check.
    closeDayOnline(TillSettings.DataPath, day, [&](int, int percent) { at(percent); }, logNotices());
    // The backup and compaction run here, after the online part has moved the date, so either kill
    // point falls after the date move.
    finishDayClosing(at);
}

// A closing killed after it moved the date on, during its backup or compaction, is finished by the
// next closing: that one knows the day it completes and moves the date no further. A day sold on
// since is closed as any day.
TEST_F(DayEnd, AClosingKilledAfterTheDateMovedIsFinishedWithoutClosingAnotherDay)
{
    const struct Case {
        int killAt;
        bool soldSince;
        const char *date;
    } cases[] = {{89, false, "2003-05-21"}, {95, true, "2003-05-22"}};
    for (const Case &c : cases) {
        SetUp();
        SCOPED_TRACE(testing::Message() << "killed at " << c.killAt);
        sellTheDay();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TILL_KILLED_CLOSING_STATION"), station());
        env.insert(QStringLiteral("TILL_KILLED_CLOSING_DATA"), data());
        env.insert(QStringLiteral("TILL_KILLED_CLOSING_AT"), QString::number(c.killAt));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setWorkingDirectory(station());
        const QByteArray said = testing_support::runChild(child, "KilledClosingTill.DISABLED_ClosesItsDayUntilKilled", env);
        // plannedKill checks that the child died at the planned point and not for some other
        // reason; its output and error text are shown if it did not.
        ASSERT_TRUE(testing_support::plannedKill(child, said)) << said.toStdString() << child.readAllStandardError().toStdString();
        ASSERT_EQ(serverDate(), QStringLiteral("2003-05-21")) << "the date moved before the kill";

        // The till starts again on the server's date, with no closing in this login yet.
        TillSettings.BusinessDate = serverDate();
        TillSettings.DayClosed = false;
        if (c.soldSince) {
            auto session = openSession();
            ASSERT_TRUE(sellAndSettle(*session, {}).committed);
        }
        recorder_.clear();
        auto window = closeDay();
        EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("下班操作完成，当前营业结束！\r\n\r\n请按回车键，退出下班操作！"));
        EXPECT_EQ(serverDate(), QString::fromLatin1(c.date));
        EXPECT_EQ(TillSettings.BusinessDate, QString::fromLatin1(c.date));
        EXPECT_TRUE(TillSettings.DayClosed);
        // The closed day is the expected date minus one day, for example a date of day 22 gives
        // day 21. The station's two dates and the closing's log row must both name it.
        const QString closed = QDate::fromString(QString::fromLatin1(c.date), QStringLiteral("yyyy-MM-dd")).addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
        EXPECT_EQ(stationValue(QStringLiteral("select 记帐日期 || ' ' || 统计日期 from 收银日期信息 where 编码='01'")).toString(),
                  QString::fromLatin1(c.date) + QLatin1Char(' ') + closed);
        EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 操作日志 where 摘要=?"),
                              {QStringLiteral("【下班操作】部门：前台收银 统计日期：【%1】").arg(closed)})
                      .toInt(),
                  1)
            << "the closing names the day it completes";
        // A backup exists and no compaction temporary is left, whichever kill point was used.
        EXPECT_TRUE(QFile::exists(station() + QStringLiteral("/Mis_bak")));
        EXPECT_FALSE(QFile::exists(station() + QStringLiteral("/MisBAK")));
        if (!c.soldSince)
            expectDayClosed();
    }
}

// A closing cut between the till's write of the next date and the server's; the till started
// offline on its own (next) date and sold nothing. The next closing finishes the day it was closing
// and moves the server on (from a date stored in another form as well); a server that holds another
// date stops it with both dates, and the closing stays unfinished.
TEST_F(DayEnd, AClosingCutBetweenItsTwoDatesMovesTheServerOnOrSaysItDidNot)
{
    const struct Case {
        const char *serverHolds;
        bool finished;
    } cases[] = {{"2003/5/20", true}, {"2003-05-25", false}};
    for (const Case &c : cases) {
        SetUp();
        SCOPED_TRACE(c.serverHolds);
        sellTheDay();
        // The station's date row is rewritten as the interrupted closing left it: the next day as
        // its date and the day before the business day as its last closed day.
        onStation(QStringLiteral("delete from 收银日期信息"));
        onStation(QStringLiteral("insert into 收银日期信息 (编码,站点名称,站点信息,记帐日期,统计日期) values "
                                 "('01','收银机01','前台收银','2003-05-21','2003-05-19')"));
        onServer(QStringLiteral("update 收银日期信息 set 记帐日期=? where 编码='01'"), {QString::fromLatin1(c.serverHolds)});
        TillSettings.BusinessDate = QStringLiteral("2003-05-21"); // as the cashier confirmed it offline
        recorder_.clear();
        auto window = closeDay();
        const QString own = stationValue(QStringLiteral("select 记帐日期 || ' ' || 统计日期 from 收银日期信息 where 编码='01'")).toString();
        if (c.finished) {
            EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("下班操作完成，当前营业结束！\r\n\r\n请按回车键，退出下班操作！"));
            expectDayClosed();
            EXPECT_EQ(own, QStringLiteral("2003-05-21 2003-05-20"));
            continue;
        }
        // The refusal names the server's date and both dates the closing would accept, with the
        // code the test expects. DayClosed stays false, the server keeps its date and no backup is
        // made.
        EXPECT_EQ(recorder_.lastMessage(),
                  QStringLiteral("未知错误：\r\n错误信息[3000][服务器上本机[01]的记帐日期是【2003-05-25】，不是【2003-05-20】或"
                                 "【2003-05-21】，当前日期未能更新，请核对后再进行下班操作。]"));
        EXPECT_FALSE(TillSettings.DayClosed);
        EXPECT_EQ(serverDate(), QStringLiteral("2003-05-25"));
        EXPECT_EQ(own, QStringLiteral("2003-05-21 2003-05-19")) << "the closing is not finished";
        EXPECT_FALSE(QFile::exists(station() + QStringLiteral("/Mis_bak")));
    }
}

TEST_F(DayEnd, ABillSoldOfflineAfterTheClosingReachesTheServerOnceWhateverItsDate)
{
    {
        auto session = openSession();
        ASSERT_TRUE(sellAndSettle(*session, {}).committed);
    }
    // A single online bill, then a closing, so the till's date is one day past the server's last
    // closed day.
    closeDay();
    ASSERT_TRUE(TillSettings.DayClosed);

    // The next start finds no server: the date confirmation proposes the till's own date and refuses
    // one before the day it closed. The cashier keeps the closed day itself.
    goOffline();
    queueStart();
    QStringList proposed;
    // The date confirmation proposes the till's own next date. Typing the day before the closed
    // day is rejected with a message, and the closed day itself is then accepted.
    recorder_.onModal([&proposed](QDialog *datesz) {
        for (const char *box : {"txtYear", "txtMonth", "txtDay"})
            proposed << datesz->findChild<QLineEdit *>(QString::fromLatin1(box))->text();
        type(datesz, "txtDay", QStringLiteral("19"));
        click(datesz, "cmdOK(0)");
        EXPECT_EQ(datesz->result(), QDialog::Rejected);
        type(datesz, "txtDay", QStringLiteral("20"));
        click(datesz, "cmdOK(0)");
        return datesz->result();
    });
    auto till = start();
    ASSERT_NE(till, nullptr) << recorder_.lastMessage().toStdString();
    EXPECT_EQ(proposed, QStringList({QStringLiteral("2003"), QStringLiteral("5"), QStringLiteral("21")}));
    EXPECT_TRUE(recorder_.messageTexts().contains(QStringLiteral("本收银机已于【2003-05-20】下班，不能把日期调回到【2003-05-19】！")))
        << recorder_.messageTexts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(TillSettings.BusinessDate, QStringLiteral("2003-05-20"));

    // A sale offline stays on the till.
    TillSettings.PrintEnabled = false;
    {
        auto session = openSession();
        ASSERT_TRUE(sellAndSettle(*session, {}).committed);
    }
    const QString bill = QStringLiteral("select count(*) from 帐单头库 where 记帐日期='2003-05-20' and 序号=?");
    // The offline bill's number is read from the till, so the server checks below look up exactly
    // that bill.
    const QString billNumber = stationValue(QStringLiteral("select max(序号) from 帐单头库 where 记帐日期='2003-05-20'")).toString();
    EXPECT_EQ(serverValue(bill, {billNumber}).toInt(), 0);

    // Online again on the server's date: the next bill's transfer takes the stranded one along, and
    // no later transfer sends it again.
    onStation(QStringLiteral("update Serial set 数据路径 = ?"), {data()});
    TillSettings.DataPath = TillSettings.CurrentDataPath = data();
    TillSettings.BusinessDate = serverDate();
    {
        auto session = openSession();
        ASSERT_TRUE(sellAndSettle(*session, {}).committed);
    }
    EXPECT_EQ(serverValue(bill, {billNumber}).toInt(), 1);
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 帐单库 where 记帐日期='2003-05-20' and 序号=?"), {billNumber}).toInt(), 1);
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 帐单头库 where 记帐日期='2003-05-21'")).toInt(), 1);
    // A second transfer run copies nothing, and the till keeps no settled bill unsent.
    const TransferReport again = transferSettledBills(data());
    EXPECT_EQ(again.copied, 0);
    EXPECT_EQ(stationBills("结帐=True and 结转=False"), 0);
    EXPECT_EQ(serverValue(bill, {billNumber}).toInt(), 1);
}

TEST_F(DayEnd, PointsOfACardTheServerDoesNotKnowStayOnTheTillAndTheOthersAreBooked)
{
    // Three bills settled while the server was away; a card its points were noted for is unknown
    // there.
    {
        TillSettings.CurrentDataPath = station();
        auto session = openSession();
        for (int bill = 0; bill < 3; ++bill)
            ASSERT_TRUE(sellAndSettle(*session, {}).committed);
        TillSettings.CurrentDataPath = data();
    }
    // Card 8999 has two points rows (5 and 6) and 8003 has one (7). One information box covers
    // 8999. Its rows stay on the till with a sum of 11, 8003's 7 is booked on the server, and the
    // date still moves on.
    onStation(QStringLiteral("insert into 一卡通积分信息 (卡号,记帐日期,记帐时间,POS_ID,序号,合计,操作员) values "
                             "('8999','2003-05-20','11:00','01','0001',5,'1001'),('8003','2003-05-20','11:30','01','0002',7,'1001'),"
                             "('8999','2003-05-20','12:00','01','0003',6,'1001')"));
    auto window = closeDay();
    EXPECT_EQ(recorder_.messageTexts(),
              QStringList({QStringLiteral("无卡号为[8999']的积分信息！\r\n\r\n该信息不能记帐！"),
                           QStringLiteral("下班操作完成，当前营业结束！\r\n\r\n请按回车键，退出下班操作！")}));
    EXPECT_EQ(recorder_.messages().front().icon, ui::Icon::Information);
    EXPECT_EQ(stationValue(QStringLiteral("select sum(合计) from 一卡通积分信息 where 卡号='8999'")).toCurrency(), money("11"));
    EXPECT_EQ(stationValue(QStringLiteral("select count(*) from 一卡通积分信息")).toInt(), 2);
    EXPECT_EQ(serverValue(QStringLiteral("select 积分余额 from 一卡通信息 where 卡号='8003'")).toCurrency(), money("7"));
    EXPECT_EQ(serverDate(), QStringLiteral("2003-05-21"));
}

TEST_F(DayEnd, AServerThatRefusesTheDateStopsTheClosingWithItsReason)
{
    sellTheDay();
    // The trigger makes any update of the server's date table fail with its own text. The closing
    // must stop, show that text and leave the date and DayClosed unchanged. Once the trigger is
    // dropped, a rerun completes the day.
    onServer(QStringLiteral("create trigger closed before update on 收银日期信息 begin select raise(abort, 'date locked'); end"));
    auto window = closeDay();
    EXPECT_TRUE(recorder_.lastMessage().startsWith(QStringLiteral("未知错误：\r\n错误信息[")));
    EXPECT_TRUE(recorder_.lastMessage().contains(QStringLiteral("date locked")));
    EXPECT_FALSE(TillSettings.DayClosed);
    EXPECT_EQ(TillSettings.BusinessDate, QStringLiteral("2003-05-20"));
    onServer(QStringLiteral("drop trigger closed"));
    window = closeDay();
    expectDayClosed();
}

TEST_F(DayEnd, AnOpenBillOfAnyDayStopsTheClosingBeforeAnythingIsWritten)
{
    sellTheDay();
    {
        auto session = openSession();
        // A parked bill stays open on the till.
        session->enterGoods(QString::fromLatin1(goods::Cola));
        session->park();
    }
    auto window = closeDay();
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("【2003-05-20】存在未结帐单，不能进行下班操作！！！\r\n\r\n"
                                                      "请作废所有【未结帐单】后再进行【下班】操作。"));
    // The closing window closes itself and opens Zdgl, the one modal recorded. Nothing is written:
    // the server has no log rows, the till keeps its two and the server's date is unchanged.
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(recorder_.modals().size(), 1u);
    EXPECT_EQ(recorder_.modals()[0].objectName, QStringLiteral("Zdgl"));
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 操作日志")).toInt(), 0);
    EXPECT_EQ(stationValue(QStringLiteral("select count(*) from 操作日志")).toInt(), 2);
    EXPECT_EQ(serverDate(), QStringLiteral("2003-05-20"));
}

TEST_F(DayEnd, ATillThatIsItsOwnServerKeepsEverythingAndMovesItsOwnDate)
{
    // Both paths point at the station folder, so the till is its own server. Its bill stays marked
    // unsent, its points row and one log row stay, its own date and site name move on, and the
    // server folder is untouched.
    TillSettings.DataPath = station();
    TillSettings.CurrentDataPath = station();
    onStation(QStringLiteral("insert into 收银日期信息 (编码,记帐日期) values ('01','2003-05-20')"));
    onStation(QStringLiteral("insert into 网络使用状态 (编码,站点名称) values ('01','旧名')"));
    {
        auto session = openSession();
        ASSERT_TRUE(sellAndSettle(*session, {0, "0", QStringLiteral("8001")}).committed);
        EXPECT_TRUE(recorder_.messages().empty()) << recorder_.lastMessage().toStdString();
    }
    auto window = closeDay();
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("下班操作完成，当前营业结束！\r\n\r\n请按回车键，退出下班操作！"));
    EXPECT_EQ(stationBills("结转=False"), 1);
    EXPECT_EQ(stationValue(QStringLiteral("select count(*) from 一卡通积分信息")).toInt(), 1);
    EXPECT_EQ(stationValue(QStringLiteral("select count(*) from 操作日志")).toInt(), 1);
    EXPECT_EQ(stationValue(QStringLiteral("select 记帐日期 from 收银日期信息 where 编码='01'")).toString(),
              QStringLiteral("2003-05-21"));
    EXPECT_EQ(stationValue(QStringLiteral("select 站点名称 from 网络使用状态 where 编码='01'")).toString(), QStringLiteral("收银机01"));
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 帐单头库")).toInt(), 0);
    EXPECT_EQ(serverDate(), QStringLiteral("2003-05-20"));
}

TEST_F(DayEnd, TheMenuShowsTheNextDateAndRefusesASecondClosing)
{
    Mainmenu menu(tilloraForms());
    // Panel 2 starts with the business date. The modal handler starts the closing and then exits
    // it, and the panel is expected to show the next date afterwards.
    menu.setPanelText(2, TillSettings.BusinessDate);
    menu.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    recorder_.onModal([](QDialog *postj) {
        click(postj, "cmdOk(0)");
        click(postj, "cmdOk(1)");
        return postj->result();
    });
    click(&menu, "cmdMain(3)");
    EXPECT_EQ(menu.panelText(2), QStringLiteral("2003-05-21"));
    click(&menu, "cmdMain(3)");
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("今日已进行下班操作！\r\n\r\n不能重复进行！"));
    // The second click is refused before any window opens, so only the first closing is recorded.
    EXPECT_EQ(recorder_.modals().size(), 1u);
}

} // namespace

// Two tills close their day at the same moment against one server file: each child process sells
// offline, says it is ready, and closes on the parent's cue.
namespace {

// 40 bills per child: the even-numbered 20 carry card 8001, and at 10 per cola each till takes 400
// in all.
constexpr int BillsPerClosingTill = 40;

TEST(ClosingTill, DISABLED_ClosesItsDayOnCue)
{
    const QString station = qEnvironmentVariable("TILL_CLOSING_STATION");
    if (station.isEmpty())
        GTEST_SKIP() << "runs only as a child of TwoTillsClosing";
    qputenv("SHOP_PROGRAM_DIR", station.toUtf8());
    SalesShop::cashierAtWork(qEnvironmentVariable("TILL_CLOSING_DATA"));
    TillSite.Code = qEnvironmentVariable("TILL_CLOSING_SITE");
    TillSite.Info = QStringLiteral("收银台") + TillSite.Code;
    TillSettings.BranchCode = QStringLiteral("0001");
    TillSettings.BackupBills = QStringLiteral("Y");
    TillSettings.PrintEnabled = false;
    TillSettings.PointsCardEnabled = QStringLiteral("Y");
    testing_support::MessageRecorder boxes;
    {
        // CurrentDataPath is the station folder, so every bill is settled offline and the closing
        // has all 40 to send.
        TillSettings.CurrentDataPath = station;
        BillSession session(BillSession::Options{true});
        session.open();
        for (int i = 0; i < BillsPerClosingTill; ++i) {
            session.enterGoods(QString::fromLatin1(goods::Cola));
            CommitShop::Payment pay;
            if (i % 2 == 0)
                pay.pointsCard = QStringLiteral("8001");
            ASSERT_TRUE(CommitShop::settle(session, pay).committed);
        }
    }
    // "ready" is flushed before the child blocks on stdin. The parent's "go" line then releases
    // both tills at once, so their closings meet the one server file together.
    std::printf("ready\n");
    std::fflush(stdout);
    std::getchar();
    Postj window;
    window.show();
    TillShop::click(&window, "cmdOk(0)");
    // The recorded box texts go to stdout, where the parent looks for the completion text.
    for (const QString &text : boxes.messageTexts())
        std::printf("%s\n", qPrintable(text));
    std::printf("closed\n");
    std::fflush(stdout);
}

// Lays out a shop of two tills and one server file on the business day. The server holds card 8001
// with a zero balance. Each till keeps only a cash payment method and knows the card and the cola
// that both children sell.
class TwoTillsClosing : public ::testing::Test {
protected:
    void SetUp() override
    {
        schema::ShopOptions options;
        options.folder = dir_.filePath(QStringLiteral("shop"));
        options.tills = 2;
        options.businessDate = QStringLiteral("2003-05-20");
        shop_ = schema::layOutShop(options);
        db::Database server = db::Database::open(shop_.data + QStringLiteral("/Mis"));
        server.execute(QStringLiteral("insert into 一卡通信息 (卡号,有效期,积分,积分余额) values ('8001','2003-12-31',True,0)"));
        for (const QString &till : shop_.tills) {
            db::Database station = db::Database::open(till + QStringLiteral("/Mis"));
            station.execute(QStringLiteral("delete from 结算方式"));
            station.execute(QStringLiteral("insert into 结算方式 (编码,结算方式,统计类别) values ('01','现金','1')"));
            station.execute(QStringLiteral("insert into 一卡通信息 (卡号,有效期,积分) values ('8001','2003-12-31',True)"));
            station.execute(QStringLiteral("insert into 商品信息 (编码,品名,折合数量,成本,单价1,单价2,单价3,单价4,促销单价,积分统计,"
                                           "库存统计) values (?,'可乐',1,6,10,10,10,10,10,True,True)"),
                            {QString::fromLatin1(goods::Cola)});
        }
    }

    QTemporaryDir dir_;
    schema::ShopFolders shop_;
};

TEST_F(TwoTillsClosing, BothDaysReachTheServerWhole)
{
    std::vector<std::unique_ptr<QProcess>> tills;
    for (int i = 0; i < 2; ++i) {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TILL_CLOSING_STATION"), shop_.tills[i]);
        env.insert(QStringLiteral("TILL_CLOSING_DATA"), shop_.data);
        env.insert(QStringLiteral("TILL_CLOSING_SITE"), QStringLiteral("0%1").arg(i + 1));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child->setWorkingDirectory(shop_.tills[i]);
        testing_support::startChild(*child, "ClosingTill.DISABLED_ClosesItsDayOnCue", env);
        ASSERT_TRUE(child->waitForStarted());
        tills.push_back(std::move(child));
    }
    std::vector<QByteArray> said(2);
    for (int i = 0; i < 2; ++i) {
        // Each child is read until it has said "ready", waiting up to 60 s per read; a child that
        // stops talking fails the assertion with its output.
        while (!said[i].contains("ready") && tills[i]->waitForReadyRead(60000))
            said[i] += tills[i]->readAllStandardOutput();
        ASSERT_TRUE(said[i].contains("ready")) << said[i].toStdString() << tills[i]->readAllStandardError().toStdString();
    }
    for (auto &till : tills)
        till->write("go\n");
    for (int i = 0; i < 2; ++i) {
        // Each child gets up to 120 s to close, must exit with 0 and must have printed the
        // completion text.
        ASSERT_TRUE(tills[i]->waitForFinished(120000));
        said[i] += tills[i]->readAllStandardOutput();
        EXPECT_EQ(tills[i]->exitCode(), 0) << said[i].toStdString() << tills[i]->readAllStandardError().toStdString();
        EXPECT_TRUE(said[i].contains("下班操作完成")) << said[i].toStdString();
    }

    db::Database server = db::Database::open(shop_.data + QStringLiteral("/Mis"));
    for (int i = 0; i < 2; ++i) {
        const QString site = QStringLiteral("0%1").arg(i + 1);
        SCOPED_TRACE(site.toStdString());
        // Per site, the server must hold all 40 headers and lines, takings of 10 × 40 = 400, the
        // next date and exactly one closing log row. The till must keep no unsent bill, no points
        // row and no log row.
        EXPECT_EQ(server.scalar(QStringLiteral("select count(*) from 帐单头库 where POS_ID=? and 记帐日期='2003-05-20'"), {site}).toInt(),
                  BillsPerClosingTill);
        EXPECT_EQ(server.scalar(QStringLiteral("select count(*) from 帐单库 where POS_ID=?"), {site}).toInt(), BillsPerClosingTill);
        EXPECT_EQ(server.scalar(QStringLiteral("select sum(实收) from 帐单头库 where POS_ID=?"), {site}).toCurrency(),
                  db::Currency(10 * BillsPerClosingTill));
        EXPECT_EQ(server.scalar(QStringLiteral("select 记帐日期 from 收银日期信息 where 编码=?"), {site}).toString(),
                  QStringLiteral("2003-05-21"));
        EXPECT_EQ(server.scalar(QStringLiteral("select count(*) from 操作日志 where POS_ID=? and 摘要 like '【下班操作】*'"), {site}).toInt(),
                  1);
        db::Database station = db::Database::open(shop_.tills[i] + QStringLiteral("/Mis"));
        EXPECT_EQ(station.scalar(QStringLiteral("select count(*) from 帐单头库 where 结转=False")).toInt(), 0);
        EXPECT_EQ(station.scalar(QStringLiteral("select count(*) from 一卡通积分信息")).toInt(), 0);
        EXPECT_EQ(station.scalar(QStringLiteral("select count(*) from 操作日志")).toInt(), 0);
    }
    // Both tills' points on the one card, each bill's once.
    EXPECT_EQ(server.scalar(QStringLiteral("select count(*) from 一卡通积分信息")).toInt(), BillsPerClosingTill);
    EXPECT_EQ(server.scalar(QStringLiteral("select 积分余额 from 一卡通信息 where 卡号='8001'")).toCurrency(),
              db::Currency(10 * BillsPerClosingTill));
}

} // namespace
