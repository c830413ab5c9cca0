// Restore of sales: from the station's own bill copy and from the server, and every way it stops
// without losing the station's files.
#include "platform/db/Files.h"
#include "settings/Restore.h"
#include "tests/settings/SetvaneShop.h"
#include "tests/support/CraftedFiles.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

using namespace setvane;

namespace {

class RestoreTest : public SetvaneShop {
protected:
    void SetUp() override
    {
        SetvaneShop::SetUp();
        db::copyDatabase(stationFile(QStringLiteral("Mis")), stationFile(QStringLiteral("Mis_bak")));
    }

    QByteArray bytes(const char *name) const
    {
        QFile f(stationFile(QString::fromLatin1(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Runs the restore the technician chose; for the server with the path and till number typed.
    void restore(bool fromServer, const QString &path = {}, const QString &till = {})
    {
        recorder_.clear();
        auto dialog = show<Restore>();
        if (fromServer) {
            click(dialog.get(), "optRest(1)");
            type(dialog.get(), "txtPath", path);
            type(dialog.get(), "txtPos", till);
        }
        click(dialog.get(), "cmdRestore");
    }

    void addServerBill(const char *till, const char *date, const char *serial, const char *goods) const
    {
        onServer(QStringLiteral("insert into 帐单头库 (分店编码,记帐日期,记帐时间,POS_ID,序号,合计,实收,结算方式,统计类别,操作员) "
                                "values ('0001',?,'09:30',?,?,7,7,'01','1','1001')"),
                 {QString::fromLatin1(date), QString::fromLatin1(till), QString::fromLatin1(serial)});
        onServer(QStringLiteral("insert into 帐单库 (分店编码,记帐日期,记帐时间,POS_ID,序号,编码,单价,优惠价,数量,小计,优惠小计,销售类别) "
                                "values ('0001',?,'09:30',?,?,?,7,7,1,7,7,'零')"),
                 {QString::fromLatin1(date), QString::fromLatin1(till), QString::fromLatin1(serial), QString::fromLatin1(goods)});
    }

    static constexpr const char *Success = "【Lumora管理系统】数据恢复成功！";
};

} // namespace

TEST_F(RestoreTest, FromTheStationTheBackupTakesEveryBillOfMisb)
{
    onStation(QStringLiteral("update Serial set 用户名称 = '现在的店'"), {});
    addStationBill(QStringLiteral("Mis"), QStringLiteral("2003-05-20"), QStringLiteral("0009"), QStringLiteral("010009"));
    {
        db::Database backup = db::Database::open(stationFile(QStringLiteral("Mis_bak")));
        backup.execute(QStringLiteral("update Serial set 用户名称 = '备份的店'"));
    }
    addStationBill(QStringLiteral("Mis_bak"), QStringLiteral("2003-05-18"), QStringLiteral("0001"), QStringLiteral("010001"));
    addStationBill(QStringLiteral("Misb"), QStringLiteral("2003-05-19"), QStringLiteral("0001"), QStringLiteral("010001"), true);
    addStationBill(QStringLiteral("Misb"), QStringLiteral("2003-05-20"), QStringLiteral("0001"), QStringLiteral("010002"));
    onMisb(QStringLiteral("update 帐单头库 set 结帐 = False where 记帐日期 = '2003-05-20'"));
    const QStringList misb = billsIn(QStringLiteral("Misb"));

    restore(false);
    ASSERT_EQ(recorder_.messages().size(), 1u);
    EXPECT_EQ(recorder_.lastMessage(), QString::fromUtf8(Success));
    EXPECT_EQ(recorder_.messages().back().title, QStringLiteral("【Lumora管理系统】"));
    EXPECT_EQ(stationRow(QStringLiteral("Serial")).value(QStringLiteral("用户名称")), QStringLiteral("备份的店"));
    EXPECT_EQ(billsIn(QStringLiteral("Mis")), misb);
    EXPECT_EQ(billsIn(QStringLiteral("Misb")), misb);
    EXPECT_TRUE(QDir(station()).entryList({QStringLiteral("restore-*")}, QDir::AllEntries).isEmpty())
        << "the work folder is gone";
}

TEST_F(RestoreTest, FromTheServerTheTillsBillsOfItsBusinessDateComeBackSettledAndSent)
{
    // The till's business date is 记帐日期 of its own row; 统计日期 is no program's.
    onServer(QStringLiteral("update 收银日期信息 set 统计日期 = '2003-01-01'"));
    addServerBill("01", "2003-05-20", "0001", "010001");
    addServerBill("01", "2003-05-20", "0002", "010002");
    addServerBill("02", "2003-05-20", "0003", "010003");
    addServerBill("01", "2003-05-19", "0004", "010004");
    addStationBill(QStringLiteral("Mis_bak"), QStringLiteral("2003-05-19"), QStringLiteral("0007"), QStringLiteral("010007"), true);
    addStationBill(QStringLiteral("Mis_bak"), QStringLiteral("2003-05-20"), QStringLiteral("0001"), QStringLiteral("019999"));
    db::copyDatabase(stationFile(QStringLiteral("Misb")), stationFile(QStringLiteral("Misb_bak")));
    // The server's folder as the station names it, with an apostrophe in its name.
    const QString server = dir_.filePath(QStringLiteral("o'server"));
    ASSERT_TRUE(QDir().mkpath(server));
    db::copyDatabase(data() + QStringLiteral("/Mis"), server + QStringLiteral("/Mis"));
    onStation(QStringLiteral("update Serial set 数据路径 = ?, 网络站点 = '01'"), {server});

    recorder_.clear();
    auto dialog = show<Restore>();
    auto *fraServer = dialog->findChild<QWidget *>(QStringLiteral("fraServer"));
    EXPECT_FALSE(fraServer->isVisible());
    click(dialog.get(), "optRest(1)");
    EXPECT_TRUE(fraServer->isVisible());
    EXPECT_EQ(dialog->findChild<QLineEdit *>(QStringLiteral("txtPath"))->text(), server);
    EXPECT_EQ(dialog->findChild<QLineEdit *>(QStringLiteral("txtPos"))->text(), QStringLiteral("01"));
    // Enter in the path box goes to 恢复, and Enter there restores.
    pressEnter(dialog.get(), "txtPath");
    ASSERT_EQ(dialog->focusWidget()->objectName(), QStringLiteral("cmdRestore"));
    EXPECT_TRUE(recorder_.messages().empty());
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);

    ASSERT_EQ(recorder_.messages().size(), 1u);
    EXPECT_EQ(recorder_.lastMessage(), QString::fromUtf8(Success));
    const QStringList expected = {
        QStringLiteral("2003-05-19 0007 True True"), QStringLiteral("2003-05-20 0001 True True"),
        QStringLiteral("2003-05-20 0002 True True"), QStringLiteral("2003-05-19 0007 010007"),
        QStringLiteral("2003-05-20 0001 010001"),    QStringLiteral("2003-05-20 0002 010002"),
    };
    EXPECT_EQ(billsIn(QStringLiteral("Mis")), expected);
    EXPECT_EQ(billsIn(QStringLiteral("Misb")), expected);
}

// What each bill put onto a card comes back with it from either source, which is read as data: a
// row only for a bill restored with it (its date and number) that hands change over, one a bill,
// its amount a number no bill puts less than nothing of, its card one its column holds. The server
// says of a bill without a key of its till that it put nothing on; a key without an amount (booked
// whole by an earlier version) says nothing of its bill.
TEST_F(RestoreTest, WhatTheBillsPutOntoCardsComesBackWithThemAsTheSourceSaysIt)
{
    const struct {
        const char *number;
        const char *category; // the bill's 统计类别
        const char *row;      // the source's card and amount; nullptr: no row
        const char *fromMisb; // the restored row "card amount"; nullptr: none
        const char *fromServer;
    } cases[] = {
        {"0001", "1", "'8801',3.2", "8801 3.2", "8801 3.2"},
        {"0002", "4", "'8802',4.5", "8802 4.5", "8802 4.5"},
        {"0003", "5", "'',0", " 0", " 0"},
        {"0004", "1", nullptr, nullptr, " 0"},
        {"0005", "2", "'8801',1", nullptr, nullptr},
        {"0006", "1", "'8801','3.2元'", nullptr, nullptr},
        {"0007", "1", "'8801',null", nullptr, nullptr},
        {"0008", "1", "'8801',-1", nullptr, nullptr},
        {"0009", "1", "'8801',1e300", nullptr, nullptr},
        {"0010", "1", "'88010000000000',1", nullptr, nullptr},
        {"0011", "1", "x'38383031',1", nullptr, nullptr},
    };
    // Rows of no bill restored with them, and another till's key of a bill of the same number.
    QString misbRows = QStringLiteral("pragma ignore_check_constraints = on; insert into 帐单找零转储 values "
                                      "('2003-05-19','0001','8801',1),('2003-05-20','0099','8801',1)");
    QString serverKeys = QStringLiteral("pragma ignore_check_constraints = on; insert into 找零转储记录 values "
                                        "('01','2003-05-19','0001','8801',1),('01','2003-05-20','0099','8801',1),"
                                        "('02','2003-05-20','0004','8801',1)");
    for (const auto &c : cases) {
        const QString number = QString::fromLatin1(c.number), category = QString::fromLatin1(c.category);
        addStationBill(QStringLiteral("Misb"), QStringLiteral("2003-05-20"), number, QStringLiteral("010001"));
        onMisb(QStringLiteral("update 帐单头库 set 统计类别 = ? where 序号 = ?"), {category, number});
        addServerBill("01", "2003-05-20", c.number, "010001");
        onServer(QStringLiteral("update 帐单头库 set 统计类别 = ? where 序号 = ?"), {category, number});
        if (c.row) {
            misbRows += QStringLiteral(",('2003-05-20','%1',%2)").arg(number, QString::fromLatin1(c.row));
            serverKeys += QStringLiteral(",('01','2003-05-20','%1',%2)").arg(number, QString::fromLatin1(c.row));
        }
    }
    testing_support::runForeignSql(stationFile(QStringLiteral("Misb")), misbRows);
    testing_support::runForeignSql(data() + QStringLiteral("/Mis"), serverKeys);
    db::copyDatabase(stationFile(QStringLiteral("Misb")), stationFile(QStringLiteral("Misb_bak")));

    // The rows of a station file as "date number card amount".
    const auto changeIn = [&](const char *file) {
        db::Database db = db::Database::open(stationFile(QString::fromLatin1(file)));
        QStringList rows;
        for (db::Recordset rs = db.openRecordset(QStringLiteral("select 记帐日期,序号,卡号,金额 from 帐单找零转储 order by 记帐日期,序号"));
             !rs.eof(); rs.moveNext())
            rows << QStringLiteral("%1 %2 %3 %4").arg(rs.value(0).toString(), rs.value(1).toString(), rs.value(2).toString(),
                                                      rs.value(3).toString());
        return rows;
    };
    for (const bool fromServer : {false, true}) {
        SCOPED_TRACE(fromServer ? "from the server" : "from Misb");
        restore(fromServer, data(), QStringLiteral("01"));
        ASSERT_EQ(recorder_.messageTexts(), QStringList{QString::fromUtf8(Success)});
        QStringList expected;
        for (const auto &c : cases)
            if (const char *row = fromServer ? c.fromServer : c.fromMisb)
                expected << QStringLiteral("2003-05-20 %1 %2").arg(QString::fromLatin1(c.number), QString::fromLatin1(row));
        EXPECT_EQ(changeIn("Mis"), expected);
        if (fromServer) {
            EXPECT_EQ(changeIn("Misb"), expected) << "Misb is a copy of the station's bills again";
        }
    }

    // Files of an earlier version, which keep none of it: the bills come back without.
    testing_support::runForeignSql(stationFile(QStringLiteral("Misb")), QStringLiteral("drop table 帐单找零转储"));
    testing_support::runForeignSql(data() + QStringLiteral("/Mis"), QStringLiteral("drop table 找零转储记录"));
    db::copyDatabase(stationFile(QStringLiteral("Misb")), stationFile(QStringLiteral("Misb_bak")));
    for (const bool fromServer : {false, true}) {
        SCOPED_TRACE(fromServer ? "from an earlier server" : "from an earlier Misb");
        restore(fromServer, data(), QStringLiteral("01"));
        ASSERT_EQ(recorder_.messageTexts(), QStringList{QString::fromUtf8(Success)});
        EXPECT_EQ(billsIn(QStringLiteral("Mis")).size(), 2 * std::size(cases));
        EXPECT_EQ(changeIn("Mis"), QStringList());
    }
}

TEST_F(RestoreTest, FromTheServerWithoutBillsOfTheDayTheStationHasNone)
{
    addStationBill(QStringLiteral("Mis_bak"), QStringLiteral("2003-05-20"), QStringLiteral("0001"), QStringLiteral("010001"));
    addStationBill(QStringLiteral("Mis_bak"), QStringLiteral("2003-05-19"), QStringLiteral("0001"), QStringLiteral("010001"));
    db::copyDatabase(stationFile(QStringLiteral("Misb")), stationFile(QStringLiteral("Misb_bak")));
    addServerBill("02", "2003-05-20", "0001", "010001");
    restore(true, data(), QStringLiteral(" 01 "));
    EXPECT_EQ(recorder_.lastMessage(), QString::fromUtf8(Success));
    const QStringList expected = {QStringLiteral("2003-05-19 0001 True False"), QStringLiteral("2003-05-19 0001 010001")};
    EXPECT_EQ(billsIn(QStringLiteral("Mis")), expected);
    EXPECT_EQ(billsIn(QStringLiteral("Misb")), expected);
}

TEST_F(RestoreTest, EveryWayItStopsLeavesMisAndMisbAsTheyWere)
{
    db::copyDatabase(stationFile(QStringLiteral("Misb")), stationFile(QStringLiteral("Misb_bak")));
    addStationBill(QStringLiteral("Mis"), QStringLiteral("2003-05-20"), QStringLiteral("0001"), QStringLiteral("010001"));
    addStationBill(QStringLiteral("Misb"), QStringLiteral("2003-05-20"), QStringLiteral("0001"), QStringLiteral("010001"));
    const QByteArray mis = bytes("Mis");
    const QByteArray misb = bytes("Misb");
    const auto unchanged = [&] {
        EXPECT_EQ(bytes("Mis"), mis);
        EXPECT_EQ(bytes("Misb"), misb);
    };

    restore(true, dir_.filePath(QStringLiteral("unplugged")), QStringLiteral("01"));
    EXPECT_TRUE(recorder_.lastMessage().startsWith(QStringLiteral("未知错误！\r\n错误信息：[3044]"))) << recorder_.lastMessage().toStdString();
    EXPECT_EQ(recorder_.messages().back().title, QStringLiteral("【Lumora管理系统】"));
    unchanged();

    restore(true, data(), QStringLiteral("09"));
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("无收银日期信息！\r\n\r\n无法进行数据恢复！"));
    EXPECT_EQ(recorder_.messages().back().title, QStringLiteral("数据恢复"));
    unchanged();

    {
        db::Database till = db::Database::open(stationFile(QStringLiteral("Mis")));
        for (const bool fromServer : {false, true}) {
            restore(fromServer, data(), QStringLiteral("01"));
            EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("数据库正在被其它程序所使用，请稍候进行此项操作！"));
        }
    }
    unchanged();

    const std::pair<bool, const char *> missing[] = {{false, "Mis_bak"}, {false, "Misb"}, {true, "Misb_bak"}};
    for (const auto &[fromServer, file] : missing) {
        SCOPED_TRACE(file);
        const QString path = stationFile(QString::fromLatin1(file));
        ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".away")));
        restore(fromServer, data(), QStringLiteral("01"));
        EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("找不到备份数据【%1】，当前销售数据无法恢复！").arg(QString::fromLatin1(file)));
        EXPECT_EQ(recorder_.messages().back().title, QStringLiteral("Setvane"));
        ASSERT_TRUE(QFile::rename(path + QStringLiteral(".away"), path));
        unchanged();
    }
}

// The server's Mis a till is restored from is data: a view put in the place of its bills, or of the
// change they put onto cards, would feed the till figures of its own, one in the place of the tills'
// dates that recurses without end would keep the restore running, an index of its own is more than a
// server of this system holds. Such a file is refused, named with the reason, before anything of it
// is read, and the station's files stay as they were.
TEST_F(RestoreTest, FromAServerWhoseMisHoldsMoreThanOursNothingIsRestored)
{
    db::copyDatabase(stationFile(QStringLiteral("Misb")), stationFile(QStringLiteral("Misb_bak")));
    addServerBill("01", "2003-05-20", "0001", "010001");
    const QByteArray mis = bytes("Mis");
    const QByteArray misb = bytes("Misb");
    const QString server = dir_.filePath(QStringLiteral("server"));
    ASSERT_TRUE(QDir().mkpath(server));
    const struct {
        const char *plant;
        const char *reason;
    } cases[] = {
        {"alter table 帐单库 rename to 旧帐单库; create view 帐单库 as select * from 旧帐单库 union all select * from 旧帐单库",
         "[帐单库]是视图，不是数据表"},
        {"alter table 收银日期信息 rename to 旧日期; create view 收银日期信息 as with recursive n(i) as (select 1 union all "
         "select i + 1 from n) select '01' as 编码, '2003-05-20' as 记帐日期 from n where i < 0",
         "[收银日期信息]是视图，不是数据表"},
        {"create index 慢 on 帐单头库 (length(序号) * 2)", "数据表[帐单头库]带有索引[慢]"},
        {"alter table 找零转储记录 rename to 旧找零; create view 找零转储记录 as select POS_ID,记帐日期,序号,卡号,金额 * 100 as "
         "金额 from 旧找零",
         "[找零转储记录]是视图，不是数据表"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.plant);
        QFile::remove(server + QStringLiteral("/Mis"));
        db::copyDatabase(data() + QStringLiteral("/Mis"), server + QStringLiteral("/Mis"));
        testing_support::runForeignSql(server + QStringLiteral("/Mis"), QString::fromUtf8(k.plant));
        restore(true, server, QStringLiteral("01"));
        EXPECT_EQ(recorder_.messageTexts(), QStringList{QStringLiteral("服务器【%1】的数据库带有自己的代码，不能恢复数据！\r\n\r\n错误信息：[%2]")
                                                            .arg(server, QString::fromUtf8(k.reason))});
        EXPECT_EQ(recorder_.messages().back().title, QStringLiteral("【Lumora管理系统】"));
        EXPECT_EQ(bytes("Mis"), mis);
        EXPECT_EQ(bytes("Misb"), misb);
        EXPECT_TRUE(QDir(station()).entryList({QStringLiteral("restore-*")}, QDir::AllEntries).isEmpty());
    }
}

// The server's Mis in a typed folder is never recovered here: a journal left beside it would, when
// played back, delete the file it names: the station's own Mis, the server's, or any other. The restore is
// refused with the reason, both files stay, and once the server's own program has put its file
// right the restore goes through.
TEST_F(RestoreTest, FromAServerWithAJournalBesideItsMisNothingIsRestoredOrDeleted)
{
    db::copyDatabase(stationFile(QStringLiteral("Misb")), stationFile(QStringLiteral("Misb_bak")));
    addServerBill("01", "2003-05-20", "0001", "010001");
    const QByteArray mis = bytes("Mis");
    const QByteArray misb = bytes("Misb");
    const QString server = dir_.filePath(QStringLiteral("server")), outside = dir_.filePath(QStringLiteral("notes.txt"));
    ASSERT_TRUE(QDir().mkpath(server));
    db::copyDatabase(data() + QStringLiteral("/Mis"), server + QStringLiteral("/Mis"));
    for (const QString &named : {stationFile(QStringLiteral("Mis")), server + QStringLiteral("/Mis"), outside}) {
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
        f.close();
        testing_support::plantJournalNaming(server + QStringLiteral("/Mis"), named);
        restore(true, server, QStringLiteral("01"));
        EXPECT_EQ(recorder_.messageTexts(),
                  QStringList{QStringLiteral("服务器【%1】的数据库须先由Lumora管理系统打开恢复，不能恢复数据！\r\n\r\n错误信息：[数据库旁有未完成写入的日志文件[Mis-journal]]")
                                  .arg(server)});
        EXPECT_TRUE(QFile::exists(named)) << named.toStdString();
        EXPECT_TRUE(QFile::exists(server + QStringLiteral("/Mis-journal")));
        EXPECT_EQ(bytes("Mis"), mis);
        EXPECT_EQ(bytes("Misb"), misb);
    }
    QFile::remove(server + QStringLiteral("/Mis-journal"));
    restore(true, server, QStringLiteral("01"));
    EXPECT_EQ(recorder_.lastMessage(), QString::fromUtf8(Success));
}

// The server's Mis swapped over and over for a link to a decoy, whose journal names the station's
// own Mis, while the restore from the server runs again and again: each restore reads the server's
// file it resolved, or is refused with what it found there; the decoy is never read nor its journal
// played back, and the station's files are whole after each.
TEST_F(RestoreTest, AServerMisSwappedForALinkIsReadWholeOrRefused)
{
    db::copyDatabase(stationFile(QStringLiteral("Misb")), stationFile(QStringLiteral("Misb_bak")));
    addServerBill("01", "2003-05-20", "0001", "010001");
    const QString server = dir_.filePath(QStringLiteral("server")), decoy = dir_.filePath(QStringLiteral("decoy"));
    ASSERT_TRUE(QDir().mkpath(server));
    db::copyDatabase(data() + QStringLiteral("/Mis"), server + QStringLiteral("/Mis"));
    db::copyDatabase(server + QStringLiteral("/Mis"), decoy);
    {
        db::Database d = db::Database::open(decoy);
        d.execute(QStringLiteral("update 帐单头库 set 序号 = '0666'"));
        d.execute(QStringLiteral("update 帐单库 set 序号 = '0666'"));
    }
    testing_support::plantJournalNaming(decoy, stationFile(QStringLiteral("Mis")));
    const QByteArray decoyBytes = testing_support::bytesOf(decoy);
    ASSERT_TRUE(QFile::link(decoy, server + QStringLiteral("/Mis-other")));
    const QString refused = QStringLiteral("服务器【%1】的数据库文件异常，不能恢复数据！\r\n\r\n错误信息：[数据库文件[Mis]%2]").arg(server);
    const QStringList said = {QString::fromUtf8(Success), refused.arg(QStringLiteral("是符号链接")),
                              refused.arg(QStringLiteral("在使用期间被换成了另一个文件"))};
    {
        testing_support::NameSwapper swapper(server + QStringLiteral("/Mis"), server + QStringLiteral("/Mis-other"));
        for (int r = 0; r < 8; ++r) {
            restore(true, server, QStringLiteral("01"));
            EXPECT_TRUE(said.contains(recorder_.lastMessage())) << recorder_.lastMessage().toStdString();
            EXPECT_FALSE(billsIn(QStringLiteral("Mis")).join(QLatin1Char(' ')).contains(QStringLiteral("0666")));
            EXPECT_FALSE(billsIn(QStringLiteral("Misb")).join(QLatin1Char(' ')).contains(QStringLiteral("0666")));
        }
        EXPECT_GT(swapper.swaps(), 0);
    }
    EXPECT_EQ(testing_support::bytesOf(decoy), decoyBytes);
    EXPECT_TRUE(QFile::exists(decoy + QStringLiteral("-journal")));
    restore(true, server, QStringLiteral("01"));
    EXPECT_EQ(recorder_.lastMessage(), QString::fromUtf8(Success));
}
