// A whole shop laid out by the layout function and by the shopdb command.
#include "SchemaFixture.h"

#include "shared/schema/Shop.h"

#include "management/reports/templates/InstalledTemplates.h"

#include "platform/db/Error.h"
#include "platform/secret/Password.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <utility>

using schema::FileKind;

namespace {

class Shop : public SchemaFixture {
protected:
    // Only the number of tills and the demo flag vary between tests; folder, operator password and
    // business date are fixed so the tests can look for them.
    schema::ShopFolders layOut(int tills, bool demo)
    {
        schema::ShopOptions o;
        o.folder = pathOf("shop");
        o.tills = tills;
        o.demo = demo;
        o.operatorPassword = "86#42";
        o.businessDate = "2024-05-06";
        return schema::layOutShop(o);
    }

    // Every table of the kind's schema must exist. A view counts as working when a select over it
    // opens without throwing.
    static void expectTablesOf(FileKind kind, const QString &path)
    {
        db::Database db = db::Database::open(path);
        for (const db::TableDef &t : schema::fileSchema(kind).tables)
            EXPECT_TRUE(db.tableExists(t.name)) << t.name.toStdString() << " in " << path.toStdString();
        for (const schema::ViewDef &v : schema::fileSchema(kind).views)
            EXPECT_NO_THROW(db.openRecordset("select * from " + v.name)) << v.name.toStdString();
    }
};

} // namespace

TEST_F(Shop, EveryFileOpensWithItsTablesAndThePathsMeetUp)
{
    const schema::ShopFolders f = layOut(2, false);
    // The layout puts the data, back-office and till folders under the shop folder, with tills
    // numbered from 01.
    EXPECT_EQ(f.data, pathOf("shop/data"));
    EXPECT_EQ(f.backOffice, pathOf("shop/lumora"));
    EXPECT_EQ(f.tills, (QStringList{pathOf("shop/till01"), pathOf("shop/till02")}));

    expectTablesOf(FileKind::ServerMis, f.data + "/Mis");
    expectTablesOf(FileKind::His, f.data + "/His");
    expectTablesOf(FileKind::ScaleGoods, f.data + "/条码称");
    expectTablesOf(FileKind::Config, f.backOffice + "/Config");
    expectTablesOf(FileKind::Query, f.backOffice + "/Query");
    for (const QString &till : f.tills) {
        expectTablesOf(FileKind::StationMis, till + "/Mis");
        expectTablesOf(FileKind::Misb, till + "/Misb");
    }

    db::Database config = db::Database::open(f.backOffice + "/Config");
    // Config points the back office's site "00" at the shop's data folder.
    EXPECT_EQ(rowsOf(config, "select 网络站点,数据路径 from 网络站点"), (QList<QStringList>{{"00", f.data}}));

    db::Database server = db::Database::open(f.data + "/Mis");
    // The server's site table has one row for the back office (enabled, not a till) and one per
    // till, each with its own folder as address.
    EXPECT_EQ(rowsOf(server, "select 编码,网络地址,启用,收银 from 网络站点 order by 编码"),
              (QList<QStringList>{{"00", f.backOffice, "True", "False"},
                                  {"01", f.tills[0], "True", "True"},
                                  {"02", f.tills[1], "True", "True"}}));
    // There is one business-date row per till and none for the back office.
    EXPECT_EQ(rowsOf(server, "select 编码,记帐日期 from 收银日期信息 order by 编码"),
              (QList<QStringList>{{"01", "2024-05-06"}, {"02", "2024-05-06"}}));

    db::Database till = db::Database::open(f.tills[1] + "/Mis");
    EXPECT_EQ(rowsOf(till, "select 网络站点,数据路径,仓库编码 from Serial"), (QList<QStringList>{{"02", f.data, "00"}}));
    // The till can start: its parameters, receipt texts, site and operator are there.
    EXPECT_EQ(till.scalar("select count(*) from 系统参数信息").toInt(), 35);
    EXPECT_EQ(till.scalar("select count(*) from 页眉页脚").toInt(), 10);
    EXPECT_EQ(rowsOf(till, "select 站点名称,启用 from 网络站点 where 编码='02'"), (QList<QStringList>{{"收银机02", "True"}}));
    // The till's copy of the operator row holds a hash that checks against the layout's password.
    EXPECT_TRUE(secret::verifyPassword(till.scalar("select 密码 from 操作员表 where 操作员='1001'").toString(), "86#42"));
}

TEST_F(Shop, TheDemoShopHasGoodsPeopleAndStock)
{
    const schema::ShopFolders f = layOut(1, true);
    db::Database server = db::Database::open(f.data + "/Mis");
    EXPECT_EQ(rowsOf(server, "select 品名,助记码,单位,库存编码,折合数量 from 商品信息 where 编码='020002'"),
              (QList<QStringList>{{"矿泉水(箱)", "KQSX", "箱", "020001", "24"}}));
    EXPECT_EQ(server.scalar("select 助记码 from 商品信息 where 编码='010001'").toString(), "FBM");
    // No demo item may have a price level above the one before it, so 单价1 to 单价4 never rise.
    EXPECT_EQ(server.scalar("select count(*) from 商品信息 where 单价1 < 单价2 or 单价2 < 单价3 or 单价3 < 单价4").toInt(), 0);
    EXPECT_EQ(server.scalar("select count(*) from 商品信息 where 称重商品 = True").toInt(), 3);
    EXPECT_EQ(rowsOf(server, "select 统计类别 from 结算方式 order by 编码"),
              (QList<QStringList>{{"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}}));
    // Warehouse "00" has no row in 仓库信息, yet stock rows are still stored under it.
    EXPECT_EQ(server.scalar("select count(*) from 仓库信息 where 编码 = '00'").toInt(), 0);
    EXPECT_GT(server.scalar("select count(*) from 库存信息 where 仓库 = '00'").toInt(), 0);
    EXPECT_EQ(rowsOf(server, "select 操作员 from 操作员表 order by 操作员"),
              (QList<QStringList>{{"1001"}, {"1002"}, {"1003"}}));
    for (const QStringList &row : rowsOf(server, "select 密码 from 操作员表"))
        EXPECT_TRUE(secret::verifyPassword(row[0], "86#42"));
    const QString cardHash = server.scalar("select 密码 from 一卡通信息 where 卡号='8800000000001'").toString();
    // The demo card's password is stored as a hash of the card number.
    EXPECT_TRUE(secret::verifyPassword(cardHash, "8800000000001"));

    db::Database till = db::Database::open(f.tills[0] + "/Mis");
    EXPECT_EQ(till.scalar("select count(*) from 商品信息").toInt(), server.scalar("select count(*) from 商品信息").toInt());
    // Till copies of the goods carry neither a promotion class nor a promotion price.
    EXPECT_EQ(till.scalar("select count(*) from 商品信息 where 促销类别 <> '' or 促销单价 <> 0").toInt(), 0);
    EXPECT_EQ(till.scalar("select count(*) from 操作员表").toInt(), 3);
    EXPECT_EQ(till.scalar("select 积分余额 from 一卡通信息").toString(), "0");
    EXPECT_TRUE(secret::verifyPassword(till.scalar("select 密码 from 一卡通信息").toString(), "8800000000001"));

    // The stock limits carry what the daily posting would make of the stock, and the card's value
    // came from a top-up.
    EXPECT_EQ(rowsOf(server, "select 最高库存量,最低库存量,库存量,库存状态,建议购货 from 库存管理 where 编码='010001'"),
              (QList<QStringList>{{"240", "40", "160", "", "13"}}));
    EXPECT_EQ(server.scalar("select sum(库存量) from 库存信息 where 编码='010001'").toString(), "160");
    EXPECT_EQ(server.scalar("select sum(充值金额) from 一卡通充值信息 where 卡号='8800000000001'").toString(), "200");

    // No file of the shop holds a password in the clear, the tills' copies included.
    for (const QString &file : schema::shopFiles(f)) {
        db::Database db = db::Database::open(file);
        for (const QString &table : db.tableNames())
            for (const QStringList &row : rowsOf(db, "select * from [" + table + "]"))
                for (const QString &value : row)
                    EXPECT_FALSE(value.contains("86#42")) << table.toStdString() << " in " << file.toStdString();
    }
}

TEST_F(Shop, ALaidOutShopIsNeverOverwritten)
{
    const schema::ShopFolders f = layOut(1, false);
    {
        db::Database server = db::Database::open(f.data + "/Mis");
        server.execute("insert into 仓库信息 values ('01','一号仓库')");
    }
    // A second layout over the same folder must throw, even with a different till count.
    EXPECT_THROW(layOut(3, false), db::Error);
    db::Database server = db::Database::open(f.data + "/Mis");
    EXPECT_EQ(server.scalar("select count(*) from 仓库信息").toInt(), 1);
    // till02 did not exist before, and the failed layout must not leave its file behind.
    EXPECT_FALSE(QFileInfo::exists(pathOf("shop/till02/Mis")));
}

TEST_F(Shop, TheCommandLaysOutAShopAndRefusesASecondTime)
{
    QProcess shopdb;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The operator password is taken from SHOP_OPERATOR_PASSWORD in the command's environment, as
    // the check at 452 confirms.
    env.insert("SHOP_OPERATOR_PASSWORD", "from-env");
    shopdb.setProcessEnvironment(env);
    shopdb.start(SHOPDB_PATH, {pathOf("cmd"), "--tills", "2"});
    ASSERT_TRUE(shopdb.waitForFinished(60000));
    // Exit code 0 is success; the run at 467 expects 1 when the shop already exists, and the one
    // at 472 expects 2 for a usage error.
    EXPECT_EQ(shopdb.exitCode(), 0) << shopdb.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(pathOf("cmd/till02/Misb")));
    db::Database server = db::Database::open(pathOf("cmd/data/Mis"));
    EXPECT_TRUE(secret::verifyPassword(server.scalar("select 密码 from 操作员表").toString(), "from-env"));
    server.close();

    // The report templates of the build lie in the back office's Report folder; --templates writes
    // them again into a shop that exists.
    const QDir report(pathOf("cmd/lumora/Report"));
    // The listing is sorted by name and matched against the sorted template names, taking both the
    // ".vO" and ".vo" spellings.
    QStringList made = reports::templateNames();
    made.sort();
    EXPECT_EQ(report.entryList({"*.vO", "*.vo"}, QDir::Files, QDir::Name), made);
    QFile::remove(report.filePath("商品销售汇总表.vO"));
    // --templates runs against an existing shop and rewrites the removed template without
    // refusing.
    shopdb.start(SHOPDB_PATH, {pathOf("cmd"), "--templates"});
    ASSERT_TRUE(shopdb.waitForFinished(60000));
    EXPECT_EQ(shopdb.exitCode(), 0) << shopdb.readAllStandardError().toStdString();
    EXPECT_TRUE(report.exists("商品销售汇总表.vO"));

    shopdb.start(SHOPDB_PATH, {pathOf("cmd")});
    ASSERT_TRUE(shopdb.waitForFinished(60000));
    EXPECT_EQ(shopdb.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(shopdb.readAllStandardError()).contains("refusing to overwrite"));

    shopdb.start(SHOPDB_PATH, {pathOf("bad"), "--tills", "many"});
    ASSERT_TRUE(shopdb.waitForFinished(60000));
    EXPECT_EQ(shopdb.exitCode(), 2);
}

// Every file of a shop opens in the standard sqlite3 shell: reading as it is, and with the
// layer's functions loaded, the integrity check and writes under the width rule and the rounding.
TEST_F(Shop, TheStandardShellReadsChecksAndWritesEveryFile)
{
    const schema::ShopFolders f = layOut(1, false);
    // shell runs the sqlite3 shell on one file and one SQL text, returning its exit code with
    // stdout and stderr joined and trimmed.
    auto shell = [](const QString &file, const QString &sql, bool load) {
        QProcess p;
        QStringList args;
        if (load) {
            QString module = SHOPSQL_PATH;
            module.chop(3); // ".so": the shell adds it and finds the entry point by the name
            args << "-cmd" << ".load " + module;
        }
        // -bail makes the shell stop at the first error and exit non-zero, which the check at 508
        // relies on.
        args << "-bail" << file << sql;
        p.start(SQLITE3_SHELL, args);
        p.waitForFinished(60000);
        return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed()};
    };
    // The first pass runs without the module, so each file must be readable by a plain shell.
    for (const QString &file : schema::shopFiles(f))
        EXPECT_EQ(shell(file, "select count(*) > 0 from sqlite_master", false), std::pair(0, QString("1"))) << file.toStdString();
    if (!SHOPSQL_LOADABLE)
        GTEST_SKIP() << "a module built with sanitizers does not load into the shell";
    for (const QString &file : schema::shopFiles(f))
        EXPECT_EQ(shell(file, "pragma integrity_check", true), std::pair(0, QString("ok"))) << file.toStdString();
    const QString mis = f.data + "/Mis";
    // Trace: 1.23456 reads back as 1.2346, rounded to four decimals, and 'yes' in the lock column
    // reads back as 1.
    EXPECT_EQ(shell(mis, "insert into 仓库信息 values ('09', '九号仓库'); "
                         "insert into 客户帐卡 (帐号, 客户名称, 挂帐金额, 帐号封锁) values ('000009', '九号客户', 1.23456, 'yes'); "
                         "select 挂帐金额 || ',' || 帐号封锁 from 客户帐卡 where 帐号 = '000009'",
                    true),
              std::pair(0, QString("1.2346,1")));
    // The warehouse name exceeds its column width, so the module's CHECK constraint rejects the
    // insert.
    const auto [code, message] = shell(mis, "insert into 仓库信息 values ('10', '一个名字太长太长太长太长太长的仓库')", true);
    EXPECT_NE(code, 0);
    EXPECT_TRUE(message.contains("CHECK constraint failed")) << message.toStdString();
    db::Database server = db::Database::open(mis);
    EXPECT_EQ(server.scalar("select 仓库名称 from 仓库信息 where 编码 = '09'").toString(), "九号仓库");
    // fromTenThousandths(12346) is 1.2346, the same rounded value the shell read back, now seen
    // through the layer as a Currency.
    EXPECT_EQ(server.scalar("select 挂帐金额 from 客户帐卡 where 帐号 = '000009'"), db::Value(db::Currency::fromTenThousandths(12346)));
    EXPECT_EQ(server.scalar("select count(*) from 仓库信息 where 编码 = '10'").toInt(), 0);
}

// Every fault in how the command is called exits 2, whatever option it lies in.
TEST_F(Shop, TheCommandExitsTwoForEveryUsageError)
{
    // Each argument list must exit 2 and print the usage line. The last three break the share-root
    // rules in the comment above them.
    const QList<QStringList> calls = {
        {},
        {pathOf("a"), pathOf("b")},
        {pathOf("a"), "--tills", "many"},
        {pathOf("a"), "--tills", "0"},
        {pathOf("a"), "--tills", "100"},
        {pathOf("a"), "--date", "2024-13-01"},
        {pathOf("a"), "--date", "6.5.2024"},
        {pathOf("a"), "--bogus"},
        {pathOf("a"), "--tills"},
        // The shop's folder beneath the share root, its share addresses within a site's 30 columns.
        {pathOf("a"), "--share-root", pathOf("a")},
        {pathOf("a"), "--share-root", pathOf("b")},
        {pathOf("a-shop-folder-named-at-length"), "--share-root", pathOf("")},
    };
    for (const QStringList &args : calls) {
        QProcess shopdb;
        shopdb.start(SHOPDB_PATH, args);
        ASSERT_TRUE(shopdb.waitForFinished(60000));
        EXPECT_EQ(shopdb.exitCode(), 2) << args.join(' ').toStdString();
        EXPECT_TRUE(shopdb.readAllStandardError().contains("usage: shopdb")) << args.join(' ').toStdString();
    }
    // None of the rejected calls may create the shop folder.
    EXPECT_FALSE(QFileInfo::exists(pathOf("a")));
    EXPECT_FALSE(QFileInfo::exists(pathOf("a-shop-folder-named-at-length")));
}

// A layout that fails part-way (here the till's file cannot get its journal) takes away what it
// made, names the file, exits 1, and leaves what was there before; the next run then goes through.
TEST_F(Shop, AFailedLayoutRemovesWhatItMadeAndNothingElse)
{
    // The data folder and its note exist before the run. The directory at till01's journal path
    // makes creating the till's Mis fail part-way.
    ASSERT_TRUE(QDir().mkpath(pathOf("shop/data")));
    QFile note(pathOf("shop/data/readme.txt"));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("the shop's own note");
    note.close();
    ASSERT_TRUE(QDir().mkpath(pathOf("shop/till01/Mis-journal")));

    QProcess shopdb;
    shopdb.start(SHOPDB_PATH, {pathOf("shop")});
    ASSERT_TRUE(shopdb.waitForFinished(60000));
    EXPECT_EQ(shopdb.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(shopdb.readAllStandardError()).contains(pathOf("shop/till01/Mis"))) << "the failed file is named";

    QStringList left;
    // The remaining entries are collected relative to the shop folder so they can be compared with
    // the entries made before the run.
    QDirIterator it(pathOf("shop"), QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        left << it.next().mid(pathOf("shop/").size());
    left.sort();
    // Only the entries made before the run remain: the till's Mis file and every other file the
    // run made are gone.
    EXPECT_EQ(left, (QStringList{"data", "data/readme.txt", "till01", "till01/Mis-journal"}));

    // Once the obstacle is removed, the same command succeeds, so the failed run left nothing that
    // blocks it.
    ASSERT_TRUE(QDir().rmdir(pathOf("shop/till01/Mis-journal")));
    shopdb.start(SHOPDB_PATH, {pathOf("shop")});
    ASSERT_TRUE(shopdb.waitForFinished(60000));
    EXPECT_EQ(shopdb.exitCode(), 0) << shopdb.readAllStandardError().toStdString();
}
