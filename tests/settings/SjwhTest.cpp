// Data maintenance of the station's files: each operation on a till laid out by shopdb, and each
// refused while another program holds the till's Mis.
#include "platform/db/Recordset.h"
#include "settings/Sjwh.h"
#include "tests/settings/SetvaneShop.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace setvane;

namespace {

// Each test starts from a till laid out by shopdb. Each dialog a test opens is destroyed when its
// pointer goes out of scope.
class SjwhTest : public SetvaneShop {
protected:
    // Chooses the operation and starts it.
    void run(int option)
    {
        // Cleared so that expectMessage sees only the messages of this run.
        recorder_.clear();
        auto sjwh = show<Sjwh>();
        // The enum below gives the button's index, so run(BackUp) clicks optSjwh(1).
        click(sjwh.get(), QStringLiteral("optSjwh(%1)").arg(option).toLatin1().constData());
        click(sjwh.get(), "cmdStart");
        // After an operation, whether it succeeded or was refused, the focus lands on cmdExit.
        EXPECT_EQ(sjwh->focusWidget()->objectName(), QStringLiteral("cmdExit"));
        EXPECT_TRUE(sjwh->isVisible()) << "the dialog stays open";
    }
    bool exists(const char *name) const { return QFileInfo::exists(stationFile(QString::fromLatin1(name))); }
    QByteArray bytes(const char *name) const
    {
        QFile f(stationFile(QString::fromLatin1(name)));
        // A file that is missing or can't be read comes back as empty bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Every row of every table of a station file, and the file's size.
    QStringList contents(const char *name) const
    {
        db::Database db = db::Database::open(stationFile(QString::fromLatin1(name)));
        // The size comes first, so two files match only if their sizes agree as well as their
        // rows. This is how the compacted backups are compared.
        QStringList all{QString::number(QFileInfo(db.path()).size())};
        for (const QString &table : db.tableNames()) {
            QStringList rows;
            for (db::Recordset rs = db.openRecordset(table); !rs.eof(); rs.moveNext()) {
                QStringList fields;
                for (int i = 0; i < rs.fieldCount(); ++i)
                    fields << rs.value(i).toString();
                rows << fields.join(QLatin1Char('|'));
            }
            // Sorted, so the order in which the database returns rows does not matter.
            rows.sort();
            all << table + QLatin1Char(':') + rows.join(QLatin1Char(';'));
        }
        return all;
    }
    int rows(const char *file, const char *table) const
    {
        db::Database db = db::Database::open(stationFile(QString::fromLatin1(file)));
        return int(db.scalar(QStringLiteral("select count(*) from ") + QString::fromUtf8(table)).toInt());
    }
    void expectMessage(const char *text)
    {
        // A run must show exactly one message. The ASSERT returns from this helper only, so the
        // caller's later checks still run.
        ASSERT_EQ(recorder_.messages().size(), 1u);
        EXPECT_EQ(recorder_.messages().back().text, QString::fromUtf8(text));
        EXPECT_EQ(recorder_.messages().back().title, QStringLiteral("【数据维护】"));
    }
};

// The values are the indices of the optSjwh buttons, from Initialise at 0 to Compact at 3.
enum { Initialise, BackUp, RestoreBackups, Compact };

} // namespace

TEST_F(SjwhTest, BackUpThenRestoreBringsBothFilesBack)
{
    addStationBill(QStringLiteral("Mis"), QStringLiteral("2003-05-20"), QStringLiteral("0001"), QStringLiteral("010001"));
    addStationBill(QStringLiteral("Misb"), QStringLiteral("2003-05-20"), QStringLiteral("0001"), QStringLiteral("010001"));
    run(BackUp);
    expectMessage("【Lumora管理系统】数据备份完毕！");
    EXPECT_EQ(billsIn(QStringLiteral("Mis_bak")), billsIn(QStringLiteral("Mis")));
    EXPECT_EQ(billsIn(QStringLiteral("Misb_bak")), billsIn(QStringLiteral("Misb")));

    // The snapshot is taken before Mis gains bill 0002 and Misb loses its lines, so the restore
    // has to undo both changes.
    const QStringList backedUp = billsIn(QStringLiteral("Mis"));
    addStationBill(QStringLiteral("Mis"), QStringLiteral("2003-05-20"), QStringLiteral("0002"), QStringLiteral("010002"));
    onMisb(QStringLiteral("delete from 帐单库"));
    run(RestoreBackups);
    expectMessage("【Lumora管理系统】数据恢复完毕！");
    EXPECT_EQ(billsIn(QStringLiteral("Mis")), backedUp);
    // Misb started with the same single bill as Mis, so its restored bills equal the same
    // snapshot.
    EXPECT_EQ(billsIn(QStringLiteral("Misb")), backedUp);
}

TEST_F(SjwhTest, RestoreWithoutMisbBakTouchesNeitherFile)
{
    run(BackUp);
    addStationBill(QStringLiteral("Mis"), QStringLiteral("2003-05-20"), QStringLiteral("0001"), QStringLiteral("010001"));
    // With Misb_bak gone, the restore has to fail before it writes Mis.
    ASSERT_TRUE(QFile::remove(stationFile(QStringLiteral("Misb_bak"))));
    const QByteArray mis = bytes("Mis");
    run(RestoreBackups);
    ASSERT_EQ(recorder_.messages().size(), 1u);
    // Only the start of the error text is checked; what follows it is left open.
    EXPECT_TRUE(recorder_.lastMessage().startsWith(QStringLiteral("操作不能正常进行！\r\n\r\n错误信息[53]")))
        << recorder_.lastMessage().toStdString();
    // Byte equality shows that Mis was left as it was, not restored from Mis_bak.
    EXPECT_EQ(bytes("Mis"), mis);
}

TEST_F(SjwhTest, CompactionBacksUpFirstAndLeavesNoTemporaryBehind)
{
    addStationBill(QStringLiteral("Mis"), QStringLiteral("2003-05-20"), QStringLiteral("0001"), QStringLiteral("010001"));
    // Left over by a compaction that was interrupted.
    for (const char *leftover : {"MisBAK", "MisbBAK"}) {
        QFile f(stationFile(QString::fromLatin1(leftover)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("half a database");
    }
    const QStringList bills = billsIn(QStringLiteral("Mis"));
    auto sjwh = show<Sjwh>();
    EXPECT_TRUE(sjwh->findChild<QRadioButton *>(QStringLiteral("optSjwh(3)"))->isChecked()) << "compaction is chosen at first";
    // No option is clicked, so Start runs the one chosen at first, compaction.
    click(sjwh.get(), "cmdStart");
    expectMessage("【Lumora管理系统】数据压缩完毕！");
    // The junk files written above do not survive the compaction.
    EXPECT_FALSE(exists("MisBAK"));
    EXPECT_FALSE(exists("MisbBAK"));
    EXPECT_EQ(billsIn(QStringLiteral("Mis")), bills);
    // Compaction first writes Mis_bak, which holds the same bills as Mis.
    EXPECT_EQ(billsIn(QStringLiteral("Mis_bak")), bills);
    EXPECT_TRUE(exists("Misb_bak"));
}

TEST_F(SjwhTest, InitialiseEmptiesTheTillsTablesKeepsItsSettingsAndBacksUpTheResult)
{
    // The settings rows are changed here, so the comparisons after Initialise show that the
    // changed values survive.
    onStation(QStringLiteral("update Serial set 网络站点 = '07', 数据路径 = '\\\\srv\\data', 仓库编码 = '03'"));
    onStation(QStringLiteral("update 条码设备 set 端口 = 'COM2'"));
    onStation(QStringLiteral("update 电子计价称 set 启用 = 'Y'"));
    onStation(QStringLiteral("update 打印机设置 set 打印份数 = 2"));
    onStation(QStringLiteral("insert into 操作日志 (操作日期,操作时间,POS_ID,操作员,摘要) values ('2003-05-20','10:00:00','07','1001','x')"));
    // An extra table, which has to be gone after Initialise.
    onStation(QStringLiteral("create table 交班审核 (编码 text(6))"));
    addStationBill(QStringLiteral("Mis"), QStringLiteral("2003-05-20"), QStringLiteral("0001"), QStringLiteral("010001"));
    addStationBill(QStringLiteral("Misb"), QStringLiteral("2003-05-20"), QStringLiteral("0001"), QStringLiteral("010001"));
    // Checks that the layout fills some of these tables, so that their emptying below proves
    // something.
    ASSERT_GT(rows("Mis", "商品信息") + rows("Mis", "操作员表") + rows("Mis", "系统参数信息"), 0);
    // Captured before Initialise, to compare each settings row after it.
    const auto serial = stationRow(QStringLiteral("Serial"));
    const auto reader = stationRow(QStringLiteral("条码设备"));
    const auto scale = stationRow(QStringLiteral("电子计价称"));
    const auto printer = stationRow(QStringLiteral("打印机设置"));

    run(Initialise);
    expectMessage("【Lumora管理系统】数据初始完毕！");
    for (const char *table : {"操作日志", "操作员表", "促销时间表", "结算方式", "客户帐卡", "品种类别", "商品信息",
                              "特价促销商品信息", "网络使用状态", "网络站点", "页眉页脚", "一卡通积分信息",
                              "一卡通积分赠品信息", "一卡通信息", "系统参数信息", "赠品促销商品信息", "赠品促销赠品信息",
                              "帐单促销赠品信息", "帐单库", "帐单头库"})
        EXPECT_EQ(rows("Mis", table), 0) << table;
    // Misb loses its bills too.
    EXPECT_EQ(rows("Misb", "帐单库") + rows("Misb", "帐单头库"), 0);
    EXPECT_FALSE(db::Database::open(stationFile(QStringLiteral("Mis"))).tableExists(QStringLiteral("交班审核")));
    EXPECT_EQ(stationRow(QStringLiteral("Serial")), serial);
    EXPECT_EQ(stationRow(QStringLiteral("条码设备")), reader);
    EXPECT_EQ(stationRow(QStringLiteral("电子计价称")), scale);
    EXPECT_EQ(stationRow(QStringLiteral("打印机设置")), printer);
    // The backups are the emptied, compacted files.
    EXPECT_EQ(contents("Mis_bak"), contents("Mis"));
    EXPECT_EQ(contents("Misb_bak"), contents("Misb"));
    // No temporary file from the compaction is left behind.
    EXPECT_FALSE(exists("MisBAK"));
}

TEST_F(SjwhTest, InitialiseWithoutTheShiftReportTablesRunsThrough)
{
    // This time there is no 交班审核 table, and Initialise still completes.
    run(Initialise);
    expectMessage("【Lumora管理系统】数据初始完毕！");
}

TEST_F(SjwhTest, EveryOperationIsRefusedWhileAnotherProgramHoldsTheTillsMis)
{
    // Runs first so that Mis_bak exists and its bytes can be compared.
    run(BackUp);
    addStationBill(QStringLiteral("Mis"), QStringLiteral("2003-05-20"), QStringLiteral("0001"), QStringLiteral("010001"));
    const QByteArray mis = bytes("Mis");
    const QByteArray backup = bytes("Mis_bak");
    // This handle stays open through the whole loop and keeps Mis busy for every operation.
    db::Database till = db::Database::open(stationFile(QStringLiteral("Mis")));
    for (int operation : {Initialise, BackUp, RestoreBackups, Compact}) {
        SCOPED_TRACE(operation);
        run(operation);
        // Every operation gets the same refusal, and neither file changes.
        expectMessage("数据库正在被其它程序所使用，请稍候进行此项操作！");
        EXPECT_EQ(bytes("Mis"), mis);
        EXPECT_EQ(bytes("Mis_bak"), backup);
    }
}

TEST_F(SjwhTest, EnterAndEscapeCloseTheDialog)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        auto sjwh = show<Sjwh>();
        QTest::keyClick(sjwh.get(), key);
        EXPECT_FALSE(sjwh->isVisible()) << key;
    }
    // Compaction, the option chosen at first, writes Mis_bak, so its absence shows that Enter did
    // not start it.
    EXPECT_FALSE(exists("Mis_bak")) << "nothing ran";
}
