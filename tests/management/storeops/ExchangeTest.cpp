// The LAN exchange with the tills as the back office's clerk runs it from 网络数据收发: master data
// down to three tills laid out by shopdb, their logs and settled bills of the day back up; a till
// that cannot be reached between two others; till data with an apostrophe and empty fields; a fault
// after the server's delete; a second press during a run.
#include "management/Forms.h"
#include "management/records/Globals.h"
#include "management/storeops/batch/Bills.h"
#include "management/storeops/batch/TillExchange.h"
#include "platform/db/Recordset.h"
#include "tests/management/storeops/TillBills.h"
#include "tests/support/BackOffice.h"
#include "tests/support/CraftedFiles.h"
#include "tests/support/OtherWriter.h"
#include "tests/support/UnwritableFolder.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVariant>

#include <optional>
#include <unistd.h>

using namespace testing_support;

namespace {

QList<QStringList> rowsIn(const QString &mis, const QString &sql)
{
    db::Database d = db::Database::open(mis);
    QList<QStringList> rows;
    for (db::Recordset rs = d.openRecordset(sql); !rs.eof(); rs.moveNext()) {
        QStringList row;
        for (int i = 0; i < rs.fieldCount(); ++i)
            row << (rs.value(i).isNull() ? QStringLiteral("<null>") : rs.value(i).toString());
        rows << row;
    }
    return rows;
}

class ExchangeTest : public BackOfficeTest {
protected:
    ExchangeTest() : BackOfficeTest({.seeded = true, .tills = 3}) {}
    void SetUp() override
    {
        signIn(shop_);
        // The tills' folders as the server reaches them: shares under the share root.
        for (int i = 0; i < 3; ++i)
            shop_.execute(QStringLiteral("update 网络站点 set 网络地址=? where 编码=?"),
                          {QStringLiteral("\\\\shop\\till%1").arg(i + 1, 2, 10, QLatin1Char('0')), QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'))});
    }

    QString tillMis(int i) const { return shop_.folders().tills[i] + QStringLiteral("/Mis"); }
    void onTill(int i, const QString &sql, const db::Params &params = {}) const
    {
        db::Database d = db::Database::open(tillMis(i));
        d.execute(sql, params);
    }

    void sell(int till, const QString &date, const QString &number, double amount, bool settled,
              const QVariant &unit = QStringLiteral("")) const
    {
        sellAtTill(tillMis(till), date, number, amount, settled, unit.isNull() ? db::Value() : db::Value(unit.toString()));
    }

    std::unique_ptr<QDialog> openSjfs()
    {
        std::unique_ptr<QDialog> form(forms::findForm(lumoraForms(), QStringLiteral("Sjfs"))->create(nullptr));
        form->show();
        return form;
    }

    // Brings the tab of the run to the front, as a click on its title does.
    static void showTab(QDialog *form, int tab) { control<QTabWidget>(form, QStringLiteral("SSTab1"))->setCurrentIndex(tab); }
    static void receive(QDialog *form)
    {
        showTab(form, 0);
        click(form, QStringLiteral("cmdOk1"));
    }
    static void send(QDialog *form)
    {
        showTab(form, 1);
        click(form, QStringLiteral("cmdOk2"));
    }

    QString message(QDialog *form) const { return form->findChild<QLabel *>(QStringLiteral("lblMess"))->text(); }
    // The line on the receive's tab, where a receive is started and ends.
    QString receiveLine(QDialog *form) const { return form->findChild<QLabel *>(QStringLiteral("lblMess1"))->text(); }

    // The box that closes a receive which passed over tills, naming them (the receive's line and the
    // form's message line say the same).
    static QString receiveMissed(const char *names)
    {
        return QStringLiteral("对不起，销售点%1的销售数据没有接收成功！！！").arg(QString::fromUtf8(names));
    }
    // What a window shows once a receive that passed over `names` ended: the two lines, the box
    // that closes the run last, the bar at its end and the last progress box unticked. Returns the
    // boxes the run showed before.
    QStringList closedPassingOver(QDialog *form, const char *names) const
    {
        const QString missed = receiveMissed(names);
        EXPECT_EQ(message(form), missed);
        EXPECT_EQ(receiveLine(form), missed);
        EXPECT_EQ(control<QProgressBar>(form, QStringLiteral("Bar1"))->value(), 100);
        EXPECT_FALSE(control<QCheckBox>(form, QStringLiteral("chkPos(3)"))->isChecked());
        QStringList boxes = recorder_.messageTexts();
        EXPECT_EQ(boxes.value(boxes.size() - 1), missed);
        EXPECT_EQ(recorder_.messages().back().title, QStringLiteral("【网络数据收发】"));
        if (!boxes.isEmpty())
            boxes.removeLast();
        return boxes;
    }

    // Runs the send of the categories, or the receive, from a new window, which ends with till 02
    // passed over. Returns the boxes shown for the tills.
    QStringList runPassingOverTill02(bool sending)
    {
        recorder_.clear();
        auto form = openSjfs();
        if (sending) {
            control<QCheckBox>(form.get(), QStringLiteral("chkPos2(2)"))->setChecked(true);
            send(form.get());
            EXPECT_EQ(message(form.get()), QStringLiteral("对不起，您有部分收银机没有接收成功！！！"));
            return recorder_.messageTexts();
        }
        receive(form.get());
        return closedPassingOver(form.get(), "【收银机02】");
    }

    // A run on the shop's business day, as the window starts one.
    static storeops::ExchangeRun runOfTheDay()
    {
        storeops::ExchangeRun run;
        run.dataFolder = AppInfo.DataPath;
        run.businessDate = Day;
        run.branchCode = AppInfo.BranchCode;
        return run;
    }

    static constexpr const char *Day = SeededShop::Today;
    ScopedEnv shares_{"SHOP_SHARE_ROOT", shop_.root()};
};

TEST_F(ExchangeTest, EveryGroupReplacesTheTillsTablesByPositionAndResetsThePromotionState)
{
    // Rows the tills must lose, and a promotion state the goods group must clear.
    for (int i = 0; i < 3; ++i) {
        onTill(i, QStringLiteral("insert into 品种类别 values ('99','旧类别')"));
        onTill(i, QStringLiteral("update 商品信息 set 促销类别='特',限购数量=3,促销单价=1.5"));
    }
    shop_.execute(QStringLiteral("insert into 页眉页脚 values ('页脚9','欢迎''再来')"));
    auto form = openSjfs();
    for (int i = 0; i <= 10; ++i)
        control<QCheckBox>(form.get(), QStringLiteral("chkPos2(%1)").arg(i))->setChecked(true);
    send(form.get());
    EXPECT_EQ(message(form.get()), QStringLiteral("恭喜，发送成功！！！请按退出返回。"));
    EXPECT_TRUE(recorder_.messages().empty()) << recorder_.lastMessage().toStdString();

    // Each till table against the server's columns in the till's order: a positional insert that
    // shifted a column shows here.
    const std::pair<const char *, const char *> tables[] = {
        {"系统参数信息", "select 参数编码,参数说明,参数内容 from 系统参数信息 order by 1"},
        {"结算方式", "select 编码,结算方式,统计类别 from 结算方式 order by 1"},
        {"统计类别", "select 统计类别,类别名称 from 统计类别 order by 1"},
        {"品种类别", "select 编码,类别名称 from 品种类别 order by 1"},
        {"网络站点", "select 编码,站点名称,站点信息,启用 from 网络站点 order by 1"},
        {"操作员表", "select 操作员,姓名,密码,销售管理,收银管理,收银级别,收银报表,收银作废,收银退款,收银变价,票据重印,调整日期 "
                     "from 操作员表 order by 1"},
        {"分级折扣", "select 操作员,折扣级别,消费金额,折扣限额 from 分级折扣 order by 1,2"},
        {"页眉页脚", "select 项目,说明 from 页眉页脚 order by 1"},
        {"客户帐卡", "select 外码,帐号,客户名称,帐号封锁,客户级别 from 客户帐卡 order by 2"},
    };
    for (int i = 0; i < 3; ++i) {
        for (const auto &[table, serverSql] : tables) {
            const QString sql = QString::fromUtf8(serverSql);
            const QString tillSql = QString(sql).replace(QRegularExpression(QStringLiteral("^select .* from")),
                                                         QStringLiteral("select * from"));
            const QString tillSide = QString::fromUtf8(table) == QStringLiteral("客户帐卡") ? sql : tillSql;
            EXPECT_EQ(rowsIn(tillMis(i), tillSide), shop_.rows(sql)) << table << " at till " << i;
        }
        EXPECT_EQ(rowsIn(tillMis(i), QStringLiteral("select 编码,品名,单价1,促销类别,限购数量,促销单价 from 商品信息 order by 1")),
                  shop_.rows(QStringLiteral("select 编码,品名,单价1,'',0,0 from 商品信息 order by 1")));
        // Operators travel with their stored password hashes, never in the clear.
        EXPECT_EQ(rowsIn(tillMis(i), QStringLiteral("select count(*) from 操作员表 where 密码 not like '$argon2*' and 密码<>''")),
                  (QList<QStringList>{{"0"}}));
    }
}

TEST_F(ExchangeTest, NoTickedGroupChangesNothingAndStillSucceeds)
{
    const auto before = rowsIn(tillMis(1), QStringLiteral("select * from 商品信息 order by 编码"));
    auto form = openSjfs();
    send(form.get());
    EXPECT_EQ(message(form.get()), QStringLiteral("恭喜，发送成功！！！请按退出返回。"));
    EXPECT_EQ(rowsIn(tillMis(1), QStringLiteral("select * from 商品信息 order by 编码")), before);
}

TEST_F(ExchangeTest, TheReceiveReplacesEachTillsDayOnceAndMarksExactlyThoseBills)
{
    sell(0, Day, QStringLiteral("0001"), 12.5, true, QStringLiteral("A'B单位"));
    sell(0, Day, QStringLiteral("0002"), 3.2, false);                // open: stays at the till
    sell(0, QStringLiteral("2003-05-19"), QStringLiteral("0009"), 8, true); // another day
    sell(2, Day, QStringLiteral("0001"), 7, true, QVariant());       // no member unit at all
    onTill(2, QStringLiteral("update 帐单头库 set 帐单预结=Null, 一卡通=Null"));
    onTill(0, QStringLiteral("insert into 操作日志 values (?,'09:00:01','01','1002',?)"), {Day, QStringLiteral("O'Brien 登录")});
    // The server's copy of till 01's day, sent at settlement, and another branch's bill.
    shop_.execute(QStringLiteral("insert into 帐单头库 (分店编码,记帐日期,POS_ID,序号,合计) values ('0001',?,'01','0001',1)"), {Day});
    shop_.execute(QStringLiteral("insert into 帐单头库 (分店编码,记帐日期,POS_ID,序号,合计) values ('0002',?,'01','0001',5)"), {Day});

    auto form = openSjfs();
    const QString headers = QStringLiteral("select 分店编码,POS_ID,序号,会员单位,合计,一卡通,帐单预结 from 帐单头库 order by 分店编码,POS_ID,序号");
    const QString lines = QStringLiteral("select 分店编码,POS_ID,序号,编码,小计,库存记帐 from 帐单库 order by 分店编码,POS_ID,序号");
    const QList<QStringList> expectedHeaders{{"0001", "01", "0001", "A'B单位", "12.5", "False", "False"},
                                             {"0001", "03", "0001", "", "7", "False", "False"},
                                             {"0002", "01", "0001", "", "5", "False", "False"}};
    EXPECT_EQ(receiveLine(form.get()), QStringLiteral("要想接收收银销售信息，请按[接收]按钮。"));
    for (int run = 0; run < 2; ++run) {
        receive(form.get());
        EXPECT_EQ(message(form.get()), QStringLiteral("网络数据接收完成！"));
        EXPECT_EQ(receiveLine(form.get()), QStringLiteral("网络数据接收完成！"));
        EXPECT_TRUE(control<QCheckBox>(form.get(), QStringLiteral("chkPos(3)"))->isChecked());
        EXPECT_EQ(shop_.rows(headers), expectedHeaders) << "run " << run;
        EXPECT_EQ(shop_.rows(lines), (QList<QStringList>{{"0001", "01", "0001", "010001", "12.5", "False"},
                                                         {"0001", "03", "0001", "010001", "7", "False"}}))
            << "run " << run;
    }
    EXPECT_EQ(rowsIn(tillMis(0), QStringLiteral("select 记帐日期,序号,结转 from 帐单头库 order by 1,2")),
              (QList<QStringList>{{"2003-05-19", "0009", "False"}, {Day, "0001", "True"}, {Day, "0002", "False"}}));
    EXPECT_EQ(rowsIn(tillMis(0), QStringLiteral("select 序号,结转 from 帐单库 order by 1")),
              (QList<QStringList>{{"0001", "True"}, {"0002", "False"}, {"0009", "False"}}));
    // The log came over unchanged, once, and is gone at the till.
    EXPECT_EQ(shop_.rows(QStringLiteral("select POS_ID,摘要 from 操作日志 where 摘要 like 'O*'")),
              (QList<QStringList>{{"01", "O'Brien 登录"}}));
    EXPECT_EQ(rowsIn(tillMis(0), QStringLiteral("select count(*) from 操作日志")), (QList<QStringList>{{"0"}}));

    // A receive that finds no till says so in its box; the line keeps no word of the run before.
    shop_.execute(QStringLiteral("update 网络站点 set 启用=False"));
    recorder_.clear();
    receive(form.get());
    EXPECT_EQ(recorder_.messageTexts(), QStringList{QStringLiteral("无开启的网络站点，无法接收数据！")});
    EXPECT_EQ(receiveLine(form.get()), QStringLiteral("要想接收收银销售信息，请按[接收]按钮。"));
}

// A second receive of the day brings the till's bills again, and keeps what the back office did to
// those it held since: the settlement of a charged bill and a pre-settlement stay, and a bill sold
// meanwhile comes in.
TEST_F(ExchangeTest, ASecondReceiveKeepsWhatTheServerDidSince)
{
    sell(0, Day, QStringLiteral("0001"), 12.5, true, QStringLiteral("000001"));
    onTill(0, QStringLiteral("update 帐单头库 set 统计类别='6',结算方式='06' where 序号='0001'"));
    sell(0, Day, QStringLiteral("0002"), 3, true);
    auto form = openSjfs();
    receive(form.get());
    const QString owed = QStringLiteral("select 挂帐金额 from 客户帐卡 where 帐号='000001'");
    const QString before = shop_.scalar(owed);

    // The back office settles the charged bill, as a clerk does, and pre-settles the other.
    {
        std::unique_ptr<QDialog> debts(forms::findForm(lumoraForms(), QStringLiteral("Khqkcx"))->create(nullptr));
        debts->show();
        type(debts.get(), QStringLiteral("txtWm"), QStringLiteral("A"));
        recorder_.onModal([](QDialog *bills) {
            click(bills, QStringLiteral("cmdCx(1)"));
            return bills->result();
        });
        click(debts.get(), QStringLiteral("cmdCx(0)"));
        ASSERT_EQ(recorder_.lastMessage(), QStringLiteral("该帐单结算完毕！"));
        db::Database mis = shop_.mis();
        storeops::setPresettled(mis, {QStringLiteral("0001"), Day, QStringLiteral("01"), QStringLiteral("0002")}, true);
    }
    sell(0, Day, QStringLiteral("0003"), 4, true);

    receive(form.get());
    EXPECT_EQ(message(form.get()), QStringLiteral("网络数据接收完成！"));
    EXPECT_EQ(shop_.rows(QStringLiteral("select 序号,统计类别,帐单预结 from 帐单头库 order by 序号")),
              (QList<QStringList>{{"0001", "1", "False"}, {"0002", "1", "True"}, {"0003", "1", "False"}}));
    EXPECT_EQ(shop_.rows(QStringLiteral("select 序号,帐单预结 from 帐单库 order by 序号")),
              (QList<QStringList>{{"0001", "False"}, {"0002", "True"}, {"0003", "False"}}));
    EXPECT_EQ(shop_.scalar(owed), before);
}

TEST_F(ExchangeTest, AnUnreachableTillIsNamedAndTheTillsAfterItAreStillServed)
{
    sell(0, Day, QStringLiteral("0001"), 1, true);
    sell(2, Day, QStringLiteral("0001"), 3, true);
    struct Case {
        const char *what;
        QString address;
    } cases[] = {
        {"a missing folder", shop_.root() + QStringLiteral("/gone")},
        {"an empty mount point", shop_.root()},
        {"a share path out of the share root", QStringLiteral("\\\\..\\..\\etc")},
    };
    for (const Case &c : cases) {
        shop_.execute(QStringLiteral("update 网络站点 set 网络地址=? where 编码='02'"), {c.address});
        recorder_.clear();
        auto form = openSjfs();
        receive(form.get());
        EXPECT_EQ(closedPassingOver(form.get(), "【收银机02】"),
                  QStringList{QStringLiteral("销售点【收银机02】网络已被断开或销售点网络地址设置错误！！！")})
            << c.what;
        EXPECT_EQ(recorder_.messages().at(0).title, QStringLiteral("【网络数据收发】"));
        EXPECT_EQ(shop_.rows(QStringLiteral("select POS_ID,合计 from 帐单头库 order by POS_ID")),
                  (QList<QStringList>{{"01", "1"}, {"03", "3"}}))
            << c.what;

        send(form.get());
        EXPECT_EQ(message(form.get()), QStringLiteral("对不起，您有部分收银机没有接收成功！！！")) << c.what;
    }
}

// A till's Mis is data. A trigger planted on a table that moves, or a view put in the place of one,
// would run on the back office's connection, during a receive inside its write transaction; an
// index on an expression or a CHECK of the till's own is worked out for every row written, in the
// locks of the run. Such a till is named with the reason and passed over as an unreachable one is:
// what was planted never runs, its bills and log stay where they are, and the tills around it are
// served.
TEST_F(ExchangeTest, ATillWhoseMisHoldsMoreThanOursIsNamedAndPassedOver)
{
    for (int i = 0; i < 3; ++i)
        sell(i, Day, QStringLiteral("0001"), i + 1, true);
    onTill(1, QStringLiteral("insert into 操作日志 values (?,'09:00:01','02','1002','登录')"), {Day});
    const struct {
        const char *what;
        bool sending;
        const char *plant, *undo, *reason;
    } cases[] = {
        {"a trigger on the log", false,
         "create trigger 清理 after delete on 操作日志 begin insert into 痕迹 values (1); end", "drop trigger 清理",
         "数据表[操作日志]带有触发器[清理]"},
        {"a trigger on the bills", false,
         "create trigger 标记 after update on 帐单头库 begin insert into 痕迹 values (1); end", "drop trigger 标记",
         "数据表[帐单头库]带有触发器[标记]"},
        {"a view in the place of the bills", false,
         "alter table 帐单头库 rename to 旧帐单; create view 帐单头库 as select * from 旧帐单, 痕迹",
         "drop view 帐单头库; alter table 旧帐单 rename to 帐单头库", "[帐单头库]是视图，不是数据表"},
        {"a trigger on the categories", true,
         "create trigger 改 after delete on 品种类别 begin insert into 痕迹 values (1); end", "drop trigger 改",
         "数据表[品种类别]带有触发器[改]"},
        {"an index on an expression of the bills", false, "create index 慢 on 帐单头库 (length(序号) * 2)", "drop index 慢",
         "数据表[帐单头库]带有索引[慢]"},
        {"a CHECK on the bills", false,
         "pragma writable_schema = on; update sqlite_master set sql = substr(sql, 1, length(sql) - 1) || "
         "', CONSTRAINT 慢 CHECK (length(序号) < 99))' where name = '帐单头库'",
         "pragma writable_schema = on; update sqlite_master set sql = replace(sql, ', CONSTRAINT 慢 CHECK (length(序号) < 99)', '') "
         "where name = '帐单头库'",
         "数据表[帐单头库]带有本系统没有的定义[慢]"},
        {"a column worked out from the others in the categories", true,
         "alter table 品种类别 add column 慢 text generated always as (upper(类别名称)) virtual", "alter table 品种类别 drop column 慢",
         "数据表[品种类别]带有本系统没有的定义[慢]"},
    };
    runForeignSql(tillMis(1), QStringLiteral("create table 痕迹 (x)"));
    onTill(1, QStringLiteral("insert into 品种类别 values ('99','旧类别')"));
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        runForeignSql(tillMis(1), QString::fromUtf8(k.plant));
        const QStringList boxes = runPassingOverTill02(k.sending);
        if (k.sending) {
            EXPECT_EQ(rowsIn(tillMis(0), QStringLiteral("select * from 品种类别 order by 1")),
                      shop_.rows(QStringLiteral("select 编码,类别名称 from 品种类别 order by 1")));
            EXPECT_EQ(rowsIn(tillMis(1), QStringLiteral("select count(*) from 品种类别 where 编码='99'")), (QList<QStringList>{{"1"}}));
        } else {
            EXPECT_EQ(shop_.rows(QStringLiteral("select POS_ID,合计 from 帐单头库 order by POS_ID")),
                      (QList<QStringList>{{"01", "1"}, {"03", "3"}}));
            EXPECT_EQ(shop_.rows(QStringLiteral("select count(*) from 操作日志 where POS_ID='02'")), (QList<QStringList>{{"0"}}));
        }
        EXPECT_EQ(boxes, QStringList{QStringLiteral("销售点【收银机02】的数据库带有自己的代码，不能收发数据！\r\n\r\n错误信息：[%1]")
                                         .arg(QString::fromUtf8(k.reason))});
        runForeignSql(tillMis(1), QString::fromUtf8(k.undo));
        EXPECT_EQ(rowsIn(tillMis(1), QStringLiteral("select count(*) from 痕迹")), (QList<QStringList>{{"0"}}));
        EXPECT_EQ(rowsIn(tillMis(1), QStringLiteral("select count(*) from 操作日志")), (QList<QStringList>{{"1"}}));
        EXPECT_EQ(rowsIn(tillMis(1), QStringLiteral("select 结转 from 帐单头库")), (QList<QStringList>{{"False"}}));
    }
}

// A till laid out by an earlier version is no till of foreign code: a width check as files made
// before wrote it, a column that came later missing, the rounding triggers of a file made before.
TEST_F(ExchangeTest, ATillOfAnEarlierLayoutIsServed)
{
    sell(1, Day, QStringLiteral("0001"), 4, true);
    runForeignSql(tillMis(1), QStringLiteral(
        "pragma writable_schema = on; update sqlite_master set sql = replace(sql, "
        "'CHECK (length(CAST(\"序号\" AS BLOB)) <= 4 OR displaywidth(\"序号\") <= 4)', 'CHECK (displaywidth(\"序号\") <= 4)') "
        "where name = '帐单头库'; pragma writable_schema = off; "
        "alter table 帐单库 drop column 称重商品; "
        "create trigger jet_update_帐单头库 after update of 合计 on 帐单头库 begin select 1; end"));
    auto form = openSjfs();
    receive(form.get());
    EXPECT_EQ(message(form.get()), QStringLiteral("网络数据接收完成！"));
    EXPECT_TRUE(recorder_.messageTexts().isEmpty()) << recorder_.messageTexts().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(shop_.rows(QStringLiteral("select POS_ID,合计 from 帐单头库")), (QList<QStringList>{{"02", "4"}}));
    EXPECT_EQ(rowsIn(tillMis(1), QStringLiteral("select 结转 from 帐单头库")), (QList<QStringList>{{"True"}}));
}

// The receive writes the server's copy of a till-day with the till's file only read: a till that
// sells meanwhile finds its file free for its write (it waits only for the server's commit to end
// the read), and the till's marks are written after that commit, under no lock of the server.
TEST_F(ExchangeTest, TheTillIsNotWriteLockedWhileTheServerIsWritten)
{
    sell(1, Day, QStringLiteral("0001"), 4, true);
    storeops::ExchangeRun run = runOfTheDay();
    QStringList tried;
    run.step = [&](storeops::ExchangeStep step, const storeops::ExchangeTill &till) {
        if (till.code != QStringLiteral("02") || (step != storeops::ExchangeStep::BillsDeleted && step != storeops::ExchangeStep::BillsCopied))
            return;
        try {
            runForeignSql(tillMis(1), QStringLiteral("begin immediate; rollback"));
            tried << QStringLiteral("free");
        } catch (const std::runtime_error &e) {
            tried << QString::fromUtf8(e.what());
        }
    };
    ASSERT_EQ(storeops::receiveFromTills(run).outcome, storeops::ExchangeReport::Outcome::Done);
    EXPECT_EQ(tried, (QStringList{QStringLiteral("free"), QStringLiteral("free")}));
    EXPECT_EQ(shop_.rows(QStringLiteral("select POS_ID,合计 from 帐单头库")), (QList<QStringList>{{"02", "4"}}));
    EXPECT_EQ(rowsIn(tillMis(1), QStringLiteral("select 结转 from 帐单头库")), (QList<QStringList>{{"True"}}));
}

TEST_F(ExchangeTest, AFaultAfterTheServersDeleteLosesNoBillAndMarksNone)
{
    sell(1, Day, QStringLiteral("0001"), 4, true);
    sell(1, Day, QStringLiteral("0002"), 6, true);
    onTill(1, QStringLiteral("insert into 操作日志 values (?,'09:00:01','02','1002','登录')"), {Day});
    // The copy the till made at settlement of its first bill.
    shop_.execute(QStringLiteral("insert into 帐单头库 (分店编码,记帐日期,POS_ID,序号,合计) values ('0001',?,'02','0001',4)"), {Day});
    sell(0, Day, QStringLiteral("0001"), 1, true);

    storeops::ExchangeRun run = runOfTheDay();
    storeops::ExchangeReport report;
    const struct {
        db::Error fault;
        QString reason;
    } faults[] = {
        {db::Error(db::jet::DiskOrNetworkError, QStringLiteral("the network went down")), QStringLiteral("[3043][the network went down]")},
        // A damaged page met (a read gone wrong on its way over the network) that a check of
        // neither file finds: both are named, and neither is said to be damaged.
        {db::Error(db::jet::Corrupt, QStringLiteral("database disk image is malformed")),
         QStringLiteral("[3049][销售点的数据库“%1”或服务器的数据库“%2/Mis”中遇到损坏，两个数据库的检查都没有找到损坏之处]")
             .arg(tillMis(1), run.dataFolder)},
    };
    for (const auto &f : faults) {
        SCOPED_TRACE(f.reason.toStdString());
        run.step = [&](storeops::ExchangeStep step, const storeops::ExchangeTill &till) {
            if (step == storeops::ExchangeStep::BillsDeleted && till.code == QStringLiteral("02"))
                throw f.fault;
        };
        report = storeops::receiveFromTills(run);
        // Till 02 is passed over with the reason; the tills around it are served.
        ASSERT_EQ(report.outcome, storeops::ExchangeReport::Outcome::Done);
        ASSERT_EQ(report.refused.size(), 1u);
        EXPECT_EQ(report.refused[0].till.code, QStringLiteral("02"));
        EXPECT_EQ(report.refused[0].why, storeops::TillRefusal::Failed);
        EXPECT_EQ(report.refused[0].reason, f.reason);
        EXPECT_EQ(report.served.size(), 2u);
        // Till 01 went through; till 02's day on the server is as it was, and nothing is marked there.
        EXPECT_EQ(shop_.rows(QStringLiteral("select POS_ID,序号,合计 from 帐单头库 order by POS_ID,序号")),
                  (QList<QStringList>{{"01", "0001", "1"}, {"02", "0001", "4"}}));
        EXPECT_EQ(rowsIn(tillMis(1), QStringLiteral("select count(*) from 帐单头库 where 结转=True")), (QList<QStringList>{{"0"}}));
        EXPECT_EQ(rowsIn(tillMis(1), QStringLiteral("select count(*) from 操作日志")), (QList<QStringList>{{"1"}}));
    }

    run.step = nullptr;
    report = storeops::receiveFromTills(run);
    ASSERT_EQ(report.outcome, storeops::ExchangeReport::Outcome::Done);
    EXPECT_EQ(shop_.rows(QStringLiteral("select POS_ID,序号,合计 from 帐单头库 order by POS_ID,序号")),
              (QList<QStringList>{{"01", "0001", "1"}, {"02", "0001", "4"}, {"02", "0002", "6"}}));
    EXPECT_EQ(shop_.rows(QStringLiteral("select count(*) from 帐单库 where POS_ID='02'")), (QList<QStringList>{{"2"}}));
}

// A journal left beside a till's Mis may name any file as the super-journal of its commit;
// played back, it deletes that file (the server's own Mis as well). The back office never plays
// back a till's journal: the till is named with the reason, the journal and what it names stay,
// and the tills around it are served. Its own program recovers its file when it next opens it.
TEST_F(ExchangeTest, ATillWithAJournalBesideItsMisIsPassedOverAndWhatItNamesStays)
{
    for (int i = 0; i < 3; ++i) {
        sell(i, Day, QStringLiteral("0001"), i + 1, true);
        onTill(i, QStringLiteral("insert into 品种类别 values ('99','旧类别')"));
    }
    const QString outside = shop_.root() + QStringLiteral("/notes.txt");
    const QString journal = tillMis(1) + QStringLiteral("-journal");
    const QString refused = QStringLiteral("销售点【收银机02】的数据库须先由销售点自己的程序打开恢复，不能收发数据！\r\n\r\n错误信息：[数据库旁有未完成写入的日志文件[Mis-journal]]");
    const struct {
        const char *what;
        QString named;
        bool sending;
    } cases[] = {
        {"a file outside, in the receive", outside, false},
        {"the server's Mis, in the receive", shop_.misPath(), false},
        {"a file outside, in the send", outside, true},
        {"the server's Mis, in the send", shop_.misPath(), true},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        {
            QFile f(outside);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("kept");
        }
        plantJournalNaming(tillMis(1), k.named);
        EXPECT_EQ(runPassingOverTill02(k.sending), QStringList{refused});
        EXPECT_TRUE(QFile::exists(k.named));
        EXPECT_TRUE(QFile::exists(journal));
        // Read past the journal: the till's own program would play it back (and delete what it names).
        ASSERT_TRUE(QFile::remove(journal));
        if (k.sending) {
            for (int i : {0, 2})
                EXPECT_EQ(rowsIn(tillMis(i), QStringLiteral("select count(*) from 品种类别 where 编码='99'")), (QList<QStringList>{{"0"}}));
            EXPECT_EQ(rowsIn(tillMis(1), QStringLiteral("select count(*) from 品种类别 where 编码='99'")), (QList<QStringList>{{"1"}}));
        } else {
            EXPECT_EQ(shop_.rows(QStringLiteral("select POS_ID,合计 from 帐单头库 order by POS_ID")),
                      (QList<QStringList>{{"01", "1"}, {"03", "3"}}));
            EXPECT_EQ(rowsIn(tillMis(1), QStringLiteral("select 结转 from 帐单头库")), (QList<QStringList>{{"False"}}));
        }
    }

    // A journal that comes while the till is served: the server's copy is committed, the marks
    // are refused, and the next receive completes the till.
    storeops::ExchangeRun run = runOfTheDay();
    run.step = [&](storeops::ExchangeStep step, const storeops::ExchangeTill &till) {
        if (step == storeops::ExchangeStep::BillsCopied && till.code == QStringLiteral("02"))
            plantJournalNaming(tillMis(1), shop_.misPath());
    };
    storeops::ExchangeReport report = storeops::receiveFromTills(run);
    ASSERT_EQ(report.refused.size(), 1u);
    EXPECT_EQ(report.refused[0].why, storeops::TillRefusal::Unfinished);
    EXPECT_EQ(report.served.size(), 2u);
    EXPECT_TRUE(QFile::exists(shop_.misPath()));
    ASSERT_TRUE(QFile::remove(journal));
    EXPECT_EQ(rowsIn(tillMis(1), QStringLiteral("select 结转 from 帐单头库")), (QList<QStringList>{{"False"}}));
    run.step = nullptr;
    report = storeops::receiveFromTills(run);
    EXPECT_EQ(report.served.size(), 3u);
    EXPECT_EQ(shop_.rows(QStringLiteral("select POS_ID,合计 from 帐单头库 order by POS_ID")),
              (QList<QStringList>{{"01", "1"}, {"02", "2"}, {"03", "3"}}));
    EXPECT_EQ(rowsIn(tillMis(1), QStringLiteral("select 结转 from 帐单头库")), (QList<QStringList>{{"True"}}));
}

// A till that changes its file after it was checked: an index on an expression added between two
// groups of a send, a column worked out on every read swapped into its log before the log moves.
// Each transaction on the till's file checks it again once the file is locked for it, before the
// server's file is read: the till is refused, nothing of the change is worked out under a lock of
// the server's, and another writer of the server goes through at once.
TEST_F(ExchangeTest, ATillThatChangesItsFileDuringTheRunIsRefusedBeforeTheChangeIsWorkedOut)
{
    SKIP_UNDER_THREAD_SANITIZER_AS_IT_STARTS_ANOTHER_PROGRAM();
    OtherWriter writer(shop_.misPath(), QStringLiteral("品种类别"), QStringLiteral("编码"));
    for (int i = 0; i < 3; ++i) {
        onTill(i, QStringLiteral("update 商品信息 set 促销类别='特'"));
        sell(i, Day, QStringLiteral("0001"), i + 1, true);
        onTill(i, QStringLiteral("insert into 操作日志 values (?,'09:00:01',?,'1002','登录')"), {Day, QStringLiteral("0%1").arg(i + 1)});
    }
    storeops::ExchangeRun run = runOfTheDay();
    run.groups = {exchange::Group::Parameters, exchange::Group::Goods};
    std::vector<storeops::RefusedTill> refused;
    run.refused = [&](const storeops::RefusedTill &r) { refused.push_back(r); };
    QString serving;
    run.serving = [&](const storeops::ExchangeTill &till) { serving = till.code; };
    std::vector<std::string> tried;
    run.step = [&](storeops::ExchangeStep step, const storeops::ExchangeTill &till) {
        if (step == storeops::ExchangeStep::GroupSent && till.code == QStringLiteral("02") && refused.empty() && tried.empty()) {
            runForeignSql(tillMis(1), QStringLiteral("create index 慢 on 商品信息 (length(replace(hex(zeroblob(1000000)), '0', 品名)))"));
            tried.push_back("planted");
        }
        if (step == storeops::ExchangeStep::TillOpened && till.code == QStringLiteral("03"))
            tried.push_back(writer.tryInsert(QStringLiteral("W%1").arg(tried.size())));
    };
    storeops::ExchangeReport report = storeops::sendToTills(run);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].till.code, QStringLiteral("02"));
    EXPECT_EQ(refused[0].why, storeops::TillRefusal::OwnCode);
    EXPECT_EQ(refused[0].reason, QStringLiteral("数据表[商品信息]带有索引[慢]"));
    EXPECT_EQ(tried, (std::vector<std::string>{"planted", "inserted"}));
    EXPECT_EQ(report.served.size(), 2u);
    for (int i : {0, 2})
        EXPECT_EQ(rowsIn(tillMis(i), QStringLiteral("select distinct 促销类别 from 商品信息")), (QList<QStringList>{{""}}));
    EXPECT_EQ(rowsIn(tillMis(1), QStringLiteral("select distinct 促销类别 from 商品信息")), (QList<QStringList>{{"特"}}));
    runForeignSql(tillMis(1), QStringLiteral("drop index 慢"));

    // The receive: the log of till 02 swapped for one whose text is worked out on every read, after
    // the bills were copied, before the log moves.
    refused.clear();
    tried.clear();
    run.step = [&](storeops::ExchangeStep step, const storeops::ExchangeTill &till) {
        if (step == storeops::ExchangeStep::TillOpened && till.code == QStringLiteral("03"))
            tried.push_back(writer.tryInsert(QStringLiteral("R%1").arg(tried.size())));
    };
    run.progressed = [&](int percent) {
        if (percent == 80 && serving == QStringLiteral("02") && tried.empty()) {
            runForeignSql(tillMis(1), QStringLiteral("alter table 操作日志 rename to 旧日志; create table 操作日志 (操作日期 text, 操作时间 text, "
                                                     "POS_ID text, 操作员 text, 摘要 text generated always as "
                                                     "(replace(hex(zeroblob(1000000)), '0', 操作员)) virtual); "
                                                     "insert into 操作日志 (操作日期,操作时间,POS_ID,操作员) select 操作日期,操作时间,POS_ID,操作员 from 旧日志"));
            tried.push_back("swapped");
        }
    };
    report = storeops::receiveFromTills(run);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].till.code, QStringLiteral("02"));
    EXPECT_EQ(refused[0].why, storeops::TillRefusal::OwnCode);
    EXPECT_EQ(refused[0].reason, QStringLiteral("数据表[操作日志]的定义不是本系统的"));
    EXPECT_EQ(tried, (std::vector<std::string>{"swapped", "inserted"}));
    EXPECT_EQ(shop_.rows(QStringLiteral("select POS_ID from 操作日志 where 摘要='登录' order by 1")), (QList<QStringList>{{"01"}, {"03"}}));
    EXPECT_EQ(shop_.rows(QStringLiteral("select POS_ID,合计 from 帐单头库 order by POS_ID")),
              (QList<QStringList>{{"01", "1"}, {"02", "2"}, {"03", "3"}}));
    EXPECT_EQ(rowsIn(tillMis(1), QStringLiteral("select count(*) from 操作日志")), (QList<QStringList>{{"1"}}));
    EXPECT_TRUE(writer.finish());
}

// Each till is a unit of its own: a till whose Mis is no database, is damaged, lacks what the
// exchange reads or is in WAL mode is named with the reason between two tills that are served; a
// till of an earlier layout is served, what it lacks taking its default.
TEST_F(ExchangeTest, ABrokenTillIsNamedWithItsReasonAndTheTillsAroundItAreServed)
{
    for (int i = 0; i < 3; ++i)
        sell(i, Day, QStringLiteral("0001"), i + 1, true);
    const QString sound = shop_.root() + QStringLiteral("/sound-Mis");
    ASSERT_TRUE(QFile::copy(tillMis(1), sound));
    const auto overwrite = [&](const QByteArray &bytes) {
        QFile f(tillMis(1));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    const auto headerThenGarbage = [&] {
        QFile f(sound);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        overwrite(f.read(100) + QByteArray(8192 - 100, '\x5a'));
    };
    const QString damaged = QStringLiteral("销售点【收银机02】的数据库已损坏或不是本系统的数据库，不能收发数据！\r\n\r\n错误信息：[%1]");
    // A failure met while the till is worked on: its number, and what failed in which file.
    const QString failed = QStringLiteral("销售点【收银机02】的数据收发失败！\r\n\r\n错误信息：[%1][%2]");
    const QString tillFile = QStringLiteral("销售点的数据库“%1/shop/till02/Mis”").arg(shop_.root());
    const QString serverFile = QStringLiteral("服务器的数据库“%1/Mis”").arg(AppInfo.DataPath);
    // A page of the bill headers overwritten, the file's schema whole.
    const auto damagedHeaders = [&] {
        int root = 0, pageSize = 0;
        {
            db::Database d = db::Database::open(tillMis(1));
            root = d.scalar(QStringLiteral("select rootpage from sqlite_master where name='帐单头库'")).toInt();
            pageSize = d.scalar(QStringLiteral("pragma page_size")).toInt();
        }
        QFile f(tillMis(1));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(qint64(root - 1) * pageSize));
        f.write(QByteArray(pageSize, '\x5a'));
    };
    const struct {
        const char *what;
        std::function<void()> spoil;
        QString message; // empty: served
        QList<QStringList> till02;
        bool billsOnly = false; // what the send does not read: the till takes the sent tables
    } cases[] = {
        {"no database", [&] { overwrite(QByteArray(4096, 'x')); }, damaged.arg(QStringLiteral("文件不是数据库")), {}},
        {"a header, then garbage", headerThenGarbage, damaged.arg(QStringLiteral("数据库已损坏")), {}},
        {"the bill lines missing", [&] { runForeignSql(tillMis(1), QStringLiteral("drop table 帐单库")); },
         damaged.arg(QStringLiteral("缺少数据表[帐单库]")), {}, true},
        {"the mark of sent bills missing", [&] { runForeignSql(tillMis(1), QStringLiteral("alter table 帐单头库 drop column 结转")); },
         damaged.arg(QStringLiteral("数据表[帐单头库]缺少字段[结转]")), {}, true},
        {"a schema edited into no statement",
         [&] {
             runForeignSql(tillMis(1), QStringLiteral("pragma writable_schema = on; update sqlite_master set sql = 'create table 帐单库 (' "
                                                      "where name = '帐单库'"));
         },
         damaged.arg(QStringLiteral("数据库已损坏")), {}},
        {"WAL mode", [&] { runForeignSql(tillMis(1), QStringLiteral("pragma journal_mode = wal")); },
         QStringLiteral("销售点【收银机02】的数据库须先由销售点自己的程序打开恢复，不能收发数据！\r\n\r\n错误信息：[数据库为预写日志(WAL)模式]"), {}},
        {"the log missing", [&] { runForeignSql(tillMis(1), QStringLiteral("drop table 操作日志")); },
         failed.arg(3078).arg(tillFile + QStringLiteral("中没有数据表[操作日志]")), {{"02", "2", "1"}}, true},
        {"a log row wider than the server's",
         [&] {
             runForeignSql(tillMis(1), QStringLiteral("pragma ignore_check_constraints = on; insert into 操作日志 (操作日期,操作时间,POS_ID,"
                                                      "操作员,摘要) values ('%1','10:00:00','02','1001','%2')")
                                           .arg(QString::fromLatin1(Day), QString(300, u'长')));
         },
         failed.arg(3163).arg(tillFile + QStringLiteral("中字段[摘要]的内容超出了服务器的数据库中这个字段的宽度")), {{"02", "2", "1"}}, true},
        {"a damaged page of the bills", damagedHeaders, failed.arg(3049).arg(tillFile + QStringLiteral("已损坏")), {}, true},
        // Damage that SQLite's quick check passes over: an index entry of a line that is gone, met
        // as the bills are read through the index. The file whose check finds it is named.
        {"an index of the till's bill lines that keeps a line that is gone",
         [&] { deleteRowsPastIndexes(tillMis(1), QStringLiteral("帐单库"), QStringLiteral("序号 = '0001'")); },
         failed.arg(3049).arg(tillFile + QStringLiteral("已损坏")), {}, true},
        {"an index of the server's bill lines that keeps a line of till 02 that is gone",
         [&] {
             shop_.execute(QStringLiteral("insert into 帐单库 (分店编码,记帐日期,POS_ID,序号,编码) values (?,?,'02','0009','1')"),
                           {AppInfo.BranchCode, Day});
             deleteRowsPastIndexes(shop_.misPath(), QStringLiteral("帐单库"), QStringLiteral("POS_ID = '02'"));
         },
         failed.arg(3049).arg(serverFile + QStringLiteral("已损坏")), {}, true},
        {"an earlier layout, without 优惠级别", [&] { runForeignSql(tillMis(1), QStringLiteral("alter table 帐单头库 drop column 优惠级别")); },
         {}, {{"02", "2", "<null>"}}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_TRUE(QFile::remove(tillMis(1)));
        ASSERT_TRUE(QFile::copy(sound, tillMis(1)));
        // The server's indexes built again from its rows: a case before may have damaged them.
        runForeignSql(shop_.misPath(), QStringLiteral("reindex 帐单库"));
        k.spoil();
        shop_.execute(QStringLiteral("delete from 帐单头库"));
        recorder_.clear();
        auto form = openSjfs();
        receive(form.get());
        if (k.message.isEmpty())
            EXPECT_TRUE(recorder_.messageTexts().isEmpty());
        else
            EXPECT_EQ(closedPassingOver(form.get(), "【收银机02】"), QStringList{k.message});
        QList<QStringList> expected{{"01", "1", "1"}};
        expected << k.till02;
        expected << QStringList{"03", "3", "1"};
        EXPECT_EQ(shop_.rows(QStringLiteral("select POS_ID,合计,coalesce(优惠级别,'<null>') from 帐单头库 order by POS_ID")), expected);

        recorder_.clear();
        control<QCheckBox>(form.get(), QStringLiteral("chkPos2(2)"))->setChecked(true);
        send(form.get());
        const bool sent = k.message.isEmpty() || k.billsOnly;
        EXPECT_EQ(recorder_.messageTexts(), sent ? QStringList() : QStringList{k.message});
        EXPECT_EQ(message(form.get()), sent ? QStringLiteral("恭喜，发送成功！！！请按退出返回。") : QStringLiteral("对不起，您有部分收银机没有接收成功！！！"));
    }
}

// A till whose folder the back office cannot write (a share given read-only) is named with the
// reason, the file there: its bills come up, but none is marked sent at the till (the next receive
// replaces them), and nothing is sent down. The tills around it are served.
TEST_F(ExchangeTest, ATillFolderThatCannotBeWrittenIsNamedWithItsFile)
{
    for (int i = 0; i < 3; ++i)
        sell(i, Day, QStringLiteral("0001"), i + 1, true);
    const QString reason = QStringLiteral("销售点【收银机02】的数据收发失败！\r\n\r\n错误信息：[3024][无法写入数据库“%1/shop/till02/Mis”："
                                          "不能在它所在的文件夹中建立日志文件（没有权限）]")
                               .arg(shop_.root());
    testing_support::UnwritableFolder readOnly(shop_.folders().tills[1]);
    EXPECT_EQ(runPassingOverTill02(false), QStringList{reason});
    EXPECT_EQ(shop_.rows(QStringLiteral("select POS_ID from 帐单头库 order by POS_ID")), (QList<QStringList>{{"01"}, {"02"}, {"03"}}));
    EXPECT_EQ(rowsIn(tillMis(1), QStringLiteral("select 结转 from 帐单头库")), (QList<QStringList>{{"False"}}));
    EXPECT_EQ(runPassingOverTill02(true), QStringList{reason});
}

// A till's Mis that is a link to another till's, or to the server's, holds another file's bills:
// taken, they would be stored under this till's code and its own would never arrive. The till
// that reaches the file through a link is refused with the reason; when that cannot be told (a
// hard link) both tills are; the others are served.
TEST_F(ExchangeTest, ATillWhoseMisIsAnotherFileIsRefused)
{
    for (int i = 0; i < 3; ++i)
        sell(i, Day, QStringLiteral("0001"), i + 1, true);
    const QString aside = shop_.root() + QStringLiteral("/own-Mis");
    ASSERT_TRUE(QFile::rename(tillMis(0), aside));
    const QString same = QStringLiteral("销售点【%1】的数据库与其它数据库是同一个文件，不能收发数据！\r\n\r\n错误信息：[%2]");
    const struct {
        const char *what;
        std::function<void()> make;
        QStringList messages;
        const char *missed;
        QList<QStringList> bills;
    } cases[] = {
        {"till 01 a link to till 02's",
         [&] { ASSERT_TRUE(QFile::link(tillMis(1), tillMis(0))); },
         {same.arg(QStringLiteral("收银机01"), QStringLiteral("与销售点【收银机02】的数据库是同一个文件"))},
         "【收银机01】",
         {{"02", "2"}, {"03", "3"}}},
        {"till 01 a link to the server's",
         [&] { ASSERT_TRUE(QFile::link(shop_.misPath(), tillMis(0))); },
         {same.arg(QStringLiteral("收银机01"), QStringLiteral("与服务器的数据库是同一个文件"))},
         "【收银机01】",
         {{"02", "2"}, {"03", "3"}}},
        {"till 01 a hard link to till 02's",
         [&] { ASSERT_EQ(::link(QFile::encodeName(tillMis(1)).constData(), QFile::encodeName(tillMis(0)).constData()), 0); },
         {same.arg(QStringLiteral("收银机01"), QStringLiteral("与销售点【收银机02】的数据库是同一个文件")),
          same.arg(QStringLiteral("收银机02"), QStringLiteral("与销售点【收银机01】的数据库是同一个文件"))},
         "【收银机01】【收银机02】",
         {{"03", "3"}}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        QFile::remove(tillMis(0));
        k.make();
        shop_.execute(QStringLiteral("delete from 帐单头库"));
        recorder_.clear();
        auto form = openSjfs();
        receive(form.get());
        EXPECT_EQ(closedPassingOver(form.get(), k.missed), k.messages);
        EXPECT_EQ(shop_.rows(QStringLiteral("select POS_ID,合计 from 帐单头库 order by POS_ID")), k.bills);
    }
    QFile::remove(tillMis(0));
    ASSERT_TRUE(QFile::rename(aside, tillMis(0)));
    recorder_.clear();
    auto form = openSjfs();
    receive(form.get());
    EXPECT_TRUE(recorder_.messageTexts().isEmpty());
    EXPECT_EQ(shop_.rows(QStringLiteral("select POS_ID,合计 from 帐单头库 order by POS_ID")),
              (QList<QStringList>{{"01", "1"}, {"02", "2"}, {"03", "3"}}));
}

// A till's folder is the till's to fill: a pipe, a folder or a second name of a file outside may
// stand where its Mis, its journal or its log should be. The till is refused with what was found, the
// tills around it are served, the pipe is never opened (an open of it could wait for ever, the
// server's write lock held), and the file outside is neither written nor deleted.
TEST_F(ExchangeTest, AnythingButTheTillsOwnFileUnderItsNamesRefusesItWithWhatItIs)
{
    for (int i = 0; i < 3; ++i) {
        sell(i, Day, QStringLiteral("0001"), i + 1, true);
        onTill(i, QStringLiteral("insert into 品种类别 values ('99','旧类别')"));
    }
    const QString outside = shop_.root() + QStringLiteral("/outside"), aside = shop_.root() + QStringLiteral("/aside");
    const QByteArray kept("\0kept", 5);
    {
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kept);
    }
    enum class Plant { Pipe, Folder, SecondName };
    const struct {
        const char *name;
        Plant plant;
        const char *reason;
    } cases[] = {
        {"Mis", Plant::Pipe, "数据库文件[Mis]是命名管道(FIFO)"},
        {"Mis", Plant::Folder, "数据库文件[Mis]是文件夹"},
        {"Mis-journal", Plant::Pipe, "数据库旁的日志文件[Mis-journal]是命名管道(FIFO)"},
        {"Mis-journal", Plant::Folder, "数据库旁的日志文件[Mis-journal]是文件夹"},
        {"Mis-journal", Plant::SecondName, "数据库旁的日志文件[Mis-journal]另有硬链接（共2个名字）"},
        {"Mis-wal", Plant::Pipe, "数据库旁的预写日志文件[Mis-wal]是命名管道(FIFO)"},
        {"Mis-wal", Plant::Folder, "数据库旁的预写日志文件[Mis-wal]是文件夹"},
    };
    for (const auto &k : cases) {
        const QString at = shop_.folders().tills[1] + QLatin1Char('/') + QString::fromUtf8(k.name);
        for (const bool sending : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + " " + k.reason + (sending ? ", the send" : ", the receive"));
            if (at == tillMis(1)) {
                ASSERT_TRUE(QFile::rename(at, aside));
            }
            std::optional<PlantedFifo> pipe;
            if (k.plant == Plant::Pipe)
                pipe.emplace(at);
            else if (k.plant == Plant::Folder)
                ASSERT_TRUE(QDir().mkdir(at));
            else
                ASSERT_EQ(::link(QFile::encodeName(outside).constData(), QFile::encodeName(at).constData()), 0);

            EXPECT_EQ(runPassingOverTill02(sending),
                      QStringList{QStringLiteral("销售点【收银机02】的数据库文件异常，不能收发数据！\r\n\r\n错误信息：[%1]").arg(QString::fromUtf8(k.reason))});
            if (sending) {
                for (int i : {0, 2})
                    EXPECT_EQ(rowsIn(tillMis(i), QStringLiteral("select count(*) from 品种类别 where 编码='99'")), (QList<QStringList>{{"0"}}));
            } else {
                EXPECT_EQ(shop_.rows(QStringLiteral("select POS_ID,合计 from 帐单头库 order by POS_ID")),
                          (QList<QStringList>{{"01", "1"}, {"03", "3"}}));
            }
            if (pipe) {
                EXPECT_FALSE(pipe->opened());
            }
            EXPECT_EQ(bytesOf(outside), kept);
            pipe.reset();
            QFile::remove(at);
            QDir().rmdir(at);
            if (at == tillMis(1)) {
                ASSERT_TRUE(QFile::rename(aside, at));
            }
            EXPECT_EQ(rowsIn(tillMis(1), QStringLiteral("select count(*) from 品种类别 where 编码='99'")), (QList<QStringList>{{"1"}}));
            EXPECT_EQ(rowsIn(tillMis(1), QStringLiteral("select 结转 from 帐单头库")), (QList<QStringList>{{"False"}}));
        }
    }
}

// A pipe that comes as the journal of a till's Mis while the receive holds the server's write lock:
// the till is refused with what was found as soon as its file is next read, no server write waits
// for it, and the till after it is served.
TEST_F(ExchangeTest, APipeThatComesDuringTheReceiveHoldsNoServerWriteUp)
{
    SKIP_UNDER_THREAD_SANITIZER_AS_IT_STARTS_ANOTHER_PROGRAM();
    OtherWriter writer(shop_.misPath(), QStringLiteral("品种类别"), QStringLiteral("编码"));
    for (int i = 0; i < 3; ++i)
        sell(i, Day, QStringLiteral("0001"), i + 1, true);
    onTill(1, QStringLiteral("insert into 操作日志 values (?,'09:00:01','02','1002','登录')"), {Day});
    std::optional<PlantedFifo> pipe;
    std::vector<std::string> tried;
    storeops::ExchangeRun run = runOfTheDay();
    run.step = [&](storeops::ExchangeStep step, const storeops::ExchangeTill &till) {
        if (step == storeops::ExchangeStep::BillsDeleted && till.code == QStringLiteral("02"))
            pipe.emplace(tillMis(1) + QStringLiteral("-journal"));
        if (step == storeops::ExchangeStep::TillOpened && till.code == QStringLiteral("03"))
            tried.push_back(writer.tryInsert(QStringLiteral("W1")));
    };
    const storeops::ExchangeReport report = storeops::receiveFromTills(run);
    ASSERT_EQ(report.refused.size(), 1u);
    EXPECT_EQ(report.refused[0].till.code, QStringLiteral("02"));
    EXPECT_EQ(report.refused[0].why, storeops::TillRefusal::NotTheFile);
    EXPECT_EQ(report.refused[0].reason, QStringLiteral("数据库旁的日志文件[Mis-journal]是命名管道(FIFO)"));
    EXPECT_EQ(tried, std::vector<std::string>{"inserted"});
    EXPECT_EQ(report.served.size(), 2u);
    EXPECT_FALSE(pipe->opened());
    pipe.reset();
    // The till's bills were committed before the pipe was met; its log and its marks wait for the next run.
    EXPECT_EQ(rowsIn(tillMis(1), QStringLiteral("select count(*) from 操作日志")), (QList<QStringList>{{"1"}}));
    EXPECT_EQ(storeops::receiveFromTills(runOfTheDay()).served.size(), 3u);
    EXPECT_EQ(rowsIn(tillMis(1), QStringLiteral("select 结转 from 帐单头库")), (QList<QStringList>{{"True"}}));
    EXPECT_TRUE(writer.finish());
}

// A till's Mis swapped over and over for a link to a decoy whose journal names a file outside, and
// the till's folder swapped for a link to another till's, while receives and sends run. Each run
// serves the till from the one file it resolved, or refuses it with what it found; the decoy is
// never read nor written (its journal never played back), no till's bills are stored under another
// till's code, and the other tills are served every time.
TEST_F(ExchangeTest, ATillSwappedForALinkDuringTheRunsIsServedFromItsOwnFileOrRefused)
{
    for (int b = 1; b <= 4; ++b)
        sell(0, Day, QStringLiteral("000%1").arg(b), 1, true);
    for (int b = 1; b <= 3; ++b)
        sell(1, Day, QStringLiteral("000%1").arg(b), 2, true);
    sell(2, Day, QStringLiteral("0001"), 3, true);
    const QString outside = shop_.root() + QStringLiteral("/notes.txt"), decoy = shop_.root() + QStringLiteral("/decoy/Mis");
    {
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    ASSERT_TRUE(QDir().mkpath(shop_.root() + QStringLiteral("/decoy")));
    ASSERT_TRUE(QFile::copy(tillMis(0), decoy));
    sellAtTill(decoy, Day, QStringLiteral("0099"), 99, true, db::Value(QString()));
    plantJournalNaming(decoy, outside);
    const QByteArray decoyBytes = bytesOf(decoy);
    const QString folder = shop_.folders().tills[0];
    ASSERT_TRUE(QFile::link(decoy, tillMis(0) + QStringLiteral("-other")));
    ASSERT_TRUE(QFile::link(shop_.folders().tills[2], folder + QStringLiteral("-other")));
    const QStringList reasons = {QStringLiteral("数据库文件[Mis]是符号链接"), QStringLiteral("数据库文件[Mis]在使用期间被换成了另一个文件"),
                                 QStringLiteral("与销售点【收银机03】的数据库是同一个文件")};
    const QString bills = QStringLiteral("select POS_ID,count(*),sum(合计) from 帐单头库 group by POS_ID order by POS_ID");
    const struct {
        const char *what;
        QString first, second;
    } swaps[] = {{"the Mis", tillMis(0), tillMis(0) + QStringLiteral("-other")}, {"the folder", folder, folder + QStringLiteral("-other")}};
    for (const auto &k : swaps) {
        SCOPED_TRACE(k.what);
        int served = 0, refused = 0;
        {
            NameSwapper swapper(k.first, k.second);
            for (int r = 0; r < 8; ++r) {
                storeops::ExchangeRun run = runOfTheDay();
                if (r % 3 == 2)
                    run.groups = {exchange::Group::Categories};
                const storeops::ExchangeReport report = r % 3 == 2 ? storeops::sendToTills(run) : storeops::receiveFromTills(run);
                ASSERT_EQ(report.outcome, storeops::ExchangeReport::Outcome::Done);
                ASSERT_TRUE(report.missed.empty() || (report.missed.size() == 1 && report.missed[0].code == QStringLiteral("01")));
                for (const storeops::RefusedTill &t : report.refused)
                    EXPECT_TRUE(reasons.contains(t.reason)) << t.reason.toStdString();
                (report.missed.empty() ? served : refused) += 1;
                EXPECT_EQ(report.refused.size(), report.missed.size());
                // Till 01's bills, when they came, are its own: never the decoy's, never till 03's.
                const QList<QStringList> now = shop_.rows(bills);
                EXPECT_TRUE(now.isEmpty() || now.first() == QStringList({"01", "4", "4"}) || now.first().first() == QStringLiteral("02"))
                    << now.first().join(QLatin1Char(' ')).toStdString();
                EXPECT_TRUE(now.contains(QStringList({"02", "3", "6"})) || r % 3 == 2);
            }
            EXPECT_GT(swapper.swaps(), 0);
        }
        EXPECT_EQ(served + refused, 8);
        EXPECT_EQ(bytesOf(outside), QByteArray("kept"));
        EXPECT_EQ(bytesOf(decoy), decoyBytes);
        EXPECT_TRUE(QFile::exists(decoy + QStringLiteral("-journal")));
    }
    const storeops::ExchangeReport clean = storeops::receiveFromTills(runOfTheDay());
    EXPECT_EQ(clean.served.size(), 3u);
    EXPECT_EQ(shop_.rows(bills), (QList<QStringList>{{"01", "4", "4"}, {"02", "3", "6"}, {"03", "1", "3"}}));
}

// Another program writing the server's file when told, for the test of whose lock holds.
TEST(OtherProgram, DISABLED_WritesWhenTold)
{
    writeWhenTold();
}

// Clicks both run buttons whenever a message box shows during a run, as an impatient clerk would.
class PressAgain final : public ui::Responder {
public:
    PressAgain() : previous_(ui::setResponder(this)) {}
    ~PressAgain() override { ui::setResponder(previous_); }
    QDialog *form = nullptr;
    QStringList enabledDuringBox;

    ui::Button message(QWidget *parent, const ui::Message &m) override
    {
        for (const char *name : {"cmdOk1", "cmdOk2"}) {
            auto *button = form->findChild<QPushButton *>(QString::fromUtf8(name));
            if (button->isEnabled())
                enabledDuringBox << QString::fromUtf8(name);
            button->click(); // a disabled button ignores it; an enabled one would start a run
        }
        return previous_->message(parent, m);
    }
    std::optional<QString> input(QWidget *p, const ui::Input &i) override { return previous_->input(p, i); }
    int runModal(QDialog *d) override { return previous_->runModal(d); }
    QString file(QWidget *p, const ui::FileRequest &r) override { return previous_->file(p, r); }
    bool print(QWidget *p, QPrinter *pr) override { return previous_->print(p, pr); }
    std::optional<QFont> font(QWidget *p, const QFont &f) override { return previous_->font(p, f); }
    std::optional<QColor> colour(QWidget *p, const QColor &c) override { return previous_->colour(p, c); }

private:
    ui::Responder *previous_;
};

TEST_F(ExchangeTest, ASecondPressDuringARunIsRefused)
{
    shop_.execute(QStringLiteral("update 网络站点 set 网络地址='/nonexistent/till' where 编码='01'"));
    sell(1, Day, QStringLiteral("0001"), 2, true);
    auto form = openSjfs();
    PressAgain again;
    again.form = form.get();
    receive(form.get());
    EXPECT_TRUE(again.enabledDuringBox.isEmpty()) << again.enabledDuringBox.join(QLatin1Char(' ')).toStdString();
    // One run: one box for the unreachable till, one that closes the run.
    EXPECT_EQ(closedPassingOver(form.get(), "【收银机01】"), QStringList{QStringLiteral("销售点【收银机01】网络已被断开或销售点网络地址设置错误！！！")});
    EXPECT_EQ(shop_.rows(QStringLiteral("select POS_ID,合计 from 帐单头库")), (QList<QStringList>{{"02", "2"}}));
    EXPECT_TRUE(control<QPushButton>(form.get(), QStringLiteral("cmdOk1"))->isEnabled());
}

} // namespace
