// The report disk from a branch's closed day to a head office that holds other shops and days: the
// windows driven as a clerk does (folder list, file list, buttons), the shop-day replaced exactly
// once, a refused day that leaves an older disk alone, crafted disks, and a fault half-way.
#include "tests/management/storeops/BranchDay.h"

#include "management/records/Globals.h"
#include "management/storeops/batch/ReportDisk.h"
#include "platform/db/Error.h"
#include "tests/support/CraftedFiles.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace testing_support;

namespace {

class ReportDiskTest : public BranchDayTest {
protected:
    void SetUp() override
    {
        BranchDayTest::SetUp();
        QDir(shopFolder()).mkpath(QStringLiteral("disk"));
    }
    QString diskFolder() const { return shopFolder() + QStringLiteral("/disk"); }
    QString diskPath() const { return diskFolder() + QStringLiteral("/Mis2003-05-19sb"); }

    // Opens the folder through the folder list: up to the shop's folder, then down into `name`.
    static void goTo(QDialog *form, const QString &name)
    {
        auto *dirs = control<QListWidget>(form, QStringLiteral("dirB"));
        for (const QString &step : {QStringLiteral(".."), name}) {
            const QList<QListWidgetItem *> found = dirs->findItems(step, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << step.toStdString();
            doubleClickRow(form, QStringLiteral("dirB"), dirs->row(found.front()));
        }
    }

    static void pickFile(QDialog *form, const QString &name)
    {
        auto *files = control<QListWidget>(form, QStringLiteral("filB"));
        const QList<QListWidgetItem *> found = files->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        pickRow(form, QStringLiteral("filB"), files->row(found.front()));
    }

    void buildDisk()
    {
        auto form = openForm("Download");
        goTo(form.get(), QStringLiteral("disk"));
        // The date as typed with dots: the box's filter makes them dashes, Enter writes it whole.
        type(form.get(), QStringLiteral("txtDate"), QStringLiteral("2003.5.19"));
        QTest::keyClick(control<QLineEdit>(form.get(), QStringLiteral("txtDate")), Qt::Key_Return);
        EXPECT_EQ(control<QLineEdit>(form.get(), QStringLiteral("txtDate"))->text(), QString::fromLatin1(Day));
        EXPECT_EQ(control<QLineEdit>(form.get(), QStringLiteral("txtB"))->text(), QStringLiteral("Mis2003-05-19sb"));
        click(form.get(), QStringLiteral("cmdBackup(0)"));
        EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("上报盘建立完毕！"));
        EXPECT_EQ(control<QListWidget>(form.get(), QStringLiteral("filB"))->findItems(QStringLiteral("Mis2003-05-19sb"), Qt::MatchExactly).size(), 1);
    }

    void readDisk(const QString &file = QStringLiteral("Mis2003-05-19sb"))
    {
        AppInfo.DataPath = shopFolder() + QStringLiteral("/head");
        auto form = openForm("Load");
        goTo(form.get(), QStringLiteral("disk"));
        pickFile(form.get(), file);
        click(form.get(), QStringLiteral("cmdRestore(0)"));
    }
};

TEST_F(ReportDiskTest, ABranchDayReachesTheHeadOfficeExactlyOnce)
{
    buildDisk();
    const auto branch = dayTables(shop_.misPath());
    const auto head = dayTables(headMis());
    // The head office after the read: its own rows but those of the branch's day, which are the
    // branch's, with every line marked 记帐.
    QList<QStringList> expected;
    for (const QStringList &row : head)
        if (!(row[1] == "0001" && row[2] == Day))
            expected << row;
    for (QStringList row : branch)
        if (row[1] == "0001" && row[2] == Day) {
            if (row[0] == "帐单库")
                row[21] = "True";
            expected << row;
        }
    std::sort(expected.begin(), expected.end());
    for (int read = 0; read < 2; ++read) {
        recorder_.clear();
        readDisk();
        EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("接收上报盘完毕！"));
        auto after = dayTables(headMis());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, expected) << "read " << read;
    }
    // The disk carries the branch code and the data date; the head office's parameters stay.
    EXPECT_EQ(rowsOf(diskPath(), QStringLiteral("select 参数内容 from 系统参数信息 where 参数编码 in ('FDBM','XTDATE') order by 参数编码")),
              (QList<QStringList>{{"0001"}, {Day}}));
    EXPECT_EQ(rowsOf(headMis(), QStringLiteral("select 参数内容 from 系统参数信息 where 参数编码='FDBM'")), (QList<QStringList>{{"0009"}}));
}

// The file lists of both windows offer database files only: the lock files and the journal beside
// them are not offered, nor is a text file that lies there. Nor is what names a database but is not
// one plain file of the folder: a link (here to a database outside it), a second name of a database,
// a pipe and a link to one (which the list asks about, and must not wait on).
TEST_F(ReportDiskTest, TheFileListsOfferDatabaseFilesOnly)
{
    buildDisk();
    QDir disk(diskFolder());
    for (const char *other : {"Mis2003-05-19sb-lock", "Mis2003-05-19sb-journal", "说明.txt"}) {
        QFile file(disk.filePath(QString::fromUtf8(other)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("no database, but long enough for a database's header");
    }
    ASSERT_TRUE(QFile::copy(diskPath(), disk.filePath(QStringLiteral("Mis2003-05-18sb"))));
    const QString outside = shopFolder() + QStringLiteral("/Mis2003-05-17sb"), second = shopFolder() + QStringLiteral("/Mis2003-05-16sb");
    ASSERT_TRUE(QFile::copy(diskPath(), outside));
    ASSERT_TRUE(QFile::link(outside, disk.filePath(QStringLiteral("Mis2003-05-17sb"))));
    ASSERT_TRUE(QFile::copy(diskPath(), second));
    ASSERT_EQ(::link(QFile::encodeName(second).constData(), QFile::encodeName(disk.filePath(QStringLiteral("Mis2003-05-16sb"))).constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(disk.filePath(QStringLiteral("Mis2003-05-15sb"))).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(disk.filePath(QStringLiteral("Mis2003-05-15sb")), disk.filePath(QStringLiteral("Mis2003-05-14sb"))));
    const auto listed = [](QDialog *form) {
        QStringList names;
        auto *files = control<QListWidget>(form, QStringLiteral("filB"));
        for (int i = 0; i < files->count(); ++i)
            names << files->item(i)->text();
        return names;
    };
    for (const char *name : {"Download", "Load"}) {
        SCOPED_TRACE(name);
        auto form = openForm(name);
        // The program folder, where the back office keeps its own databases and their lock files.
        EXPECT_FALSE(listed(form.get()).isEmpty());
        for (const QString &file : listed(form.get()))
            EXPECT_FALSE(file.endsWith(QStringLiteral("-lock"))) << file.toStdString();
        goTo(form.get(), QStringLiteral("disk"));
        EXPECT_EQ(listed(form.get()), (QStringList{"Mis2003-05-18sb", "Mis2003-05-19sb"}));
    }
}

TEST_F(ReportDiskTest, ADayWithoutStatisticsIsRefusedAndAnOlderDiskStays)
{
    buildDisk();
    const QByteArray before = [&] { QFile f(diskPath()); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    shop_.execute(QStringLiteral("delete from 成本统计总表 where 记帐日期=?"), {Day});
    recorder_.clear();
    auto form = openForm("Download");
    goTo(form.get(), QStringLiteral("disk"));
    click(form.get(), QStringLiteral("cmdBackup(0)"));
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("上一营业日信息不全，不能建立上报盘！"));
    QFile f(diskPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(QDir(diskFolder()).entryList(QDir::Files), QStringList{QStringLiteral("Mis2003-05-19sb")});

    // A folder that went away meanwhile: the file system's reason, by its number.
    recorder_.clear();
    shop_.execute(QStringLiteral("insert into 成本统计总表 values ('0001',?,'01',1,0)"), {Day});
    ASSERT_TRUE(QDir(diskFolder()).removeRecursively());
    click(form.get(), QStringLiteral("cmdBackup(0)"));
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("系统找不到指定的文件，请确认文件是否存在！"));
}

TEST_F(ReportDiskTest, ACraftedDiskIsCheckedAndOnlyItsShopDayIsTaken)
{
    ASSERT_EQ(storeops::buildReportDisk(shop_.misPath(), QStringLiteral("0001"), Day, diskPath()), storeops::DiskBuild::Built);
    struct Case {
        const char *what;
        const char *spoil; // run on a copy of the disk
        const char *message;
        bool pastTheLayer = false; // run as another program would: what the layer never writes
    } cases[] = {
        {"a date that is no date", "update 系统参数信息 set 参数内容='20030519' where 参数编码='XTDATE'",
         "所选文件不是有效的上报盘，不能接收！\r\n\r\n错误信息：[数据日期[20030519]不是日期]"},
        {"a branch code of three", "update 系统参数信息 set 参数内容='001' where 参数编码='FDBM'",
         "所选文件不是有效的上报盘，不能接收！\r\n\r\n错误信息：[分店编码[001]不是4位]"},
        // Branches the head office (0009) does not keep: its own day would be replaced by the disk's.
        {"the head office's own branch", "update 系统参数信息 set 参数内容='0009' where 参数编码='FDBM'",
         "所选文件不是有效的上报盘，不能接收！\r\n\r\n错误信息：[分店编码[0009]是总店本身的编码]"},
        {"a branch missing from 分店信息", "update 系统参数信息 set 参数内容='0077' where 参数编码='FDBM'",
         "所选文件不是有效的上报盘，不能接收！\r\n\r\n错误信息：[分店编码[0077]不在分店信息中]"},
        {"a table missing", "drop table 成本统计总表", "所选文件不是有效的上报盘，不能接收！\r\n\r\n错误信息：[缺少数据表[成本统计总表]]"},
        {"a table of another layout", "alter table 统计类别总表 drop column 星期",
         "所选文件不是有效的上报盘，不能接收！\r\n\r\n错误信息：[数据表[统计类别总表]的结构不符]"},
        {"a trigger on a day table", "create trigger 清空 after update on 帐单库 begin delete from 帐单头库; end",
         "所选文件不是有效的上报盘，不能接收！\r\n\r\n错误信息：[数据表[帐单库]带有触发器[清空]]", true},
        {"an index on an expression", "create index 慢 on 帐单库 (length(编码) * 2)",
         "所选文件不是有效的上报盘，不能接收！\r\n\r\n错误信息：[数据表[帐单库]带有索引[慢]]", true},
        {"a column worked out on every read", "alter table 帐单头库 add column 慢 text generated always as (upper(会员单位)) virtual",
         "所选文件不是有效的上报盘，不能接收！\r\n\r\n错误信息：[数据表[帐单头库]带有本系统没有的定义[慢]]", true},
        {"foreign rows besides the day",
         "insert into 帐单头库 values ('0002','2003-05-19','10:00','01','0099','',False,'1',99,0,99,0,0,'01','1','1002',False)",
         "接收上报盘完毕！"},
    };
    const auto head = dayTables(headMis());
    for (const Case &c : cases) {
        const QString name = QStringLiteral("crafted");
        QFile::remove(diskFolder() + QLatin1Char('/') + name);
        ASSERT_TRUE(QFile::copy(diskPath(), diskFolder() + QLatin1Char('/') + name));
        if (c.pastTheLayer)
            runForeignSql(diskFolder() + QLatin1Char('/') + name, QString::fromUtf8(c.spoil));
        else
            db::Database::open(diskFolder() + QLatin1Char('/') + name).execute(QString::fromUtf8(c.spoil));
        recorder_.clear();
        readDisk(name);
        EXPECT_EQ(recorder_.lastMessage(), QString::fromUtf8(c.message)) << c.what;
        if (recorder_.lastMessage() != QStringLiteral("接收上报盘完毕！")) {
            EXPECT_EQ(dayTables(headMis()), head) << c.what;
        }
    }
    // The foreign bill on the last disk stayed out.
    EXPECT_EQ(rowsOf(headMis(), QStringLiteral("select count(*) from 帐单头库 where 序号='0099'")), (QList<QStringList>{{"0"}}));
}

// A disk is written whole and then takes its name: a journal beside it was left by another
// program. Played back here it would delete what it names, the head office's own Mis as well:
// the disk is refused with the reason, both files stay, and a sound disk is still taken.
TEST_F(ReportDiskTest, ADiskWithAJournalBesideItIsRefusedAndWhatItNamesStays)
{
    ASSERT_EQ(storeops::buildReportDisk(shop_.misPath(), QStringLiteral("0001"), Day, diskPath()), storeops::DiskBuild::Built);
    const QString crafted = diskFolder() + QStringLiteral("/crafted"), outside = shopFolder() + QStringLiteral("/notes.txt");
    ASSERT_TRUE(QFile::copy(diskPath(), crafted));
    const auto head = dayTables(headMis());
    for (const QString &named : {headMis(), outside}) {
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
        f.close();
        plantJournalNaming(crafted, named);
        recorder_.clear();
        readDisk(QStringLiteral("crafted"));
        EXPECT_EQ(recorder_.lastMessage(),
                  QStringLiteral("所选文件不是有效的上报盘，不能接收！\r\n\r\n错误信息：[数据库旁有未完成写入的日志文件[crafted-journal]]"));
        EXPECT_TRUE(QFile::exists(named)) << named.toStdString();
        EXPECT_TRUE(QFile::exists(crafted + QStringLiteral("-journal")));
        EXPECT_EQ(dayTables(headMis()), head);
    }
    recorder_.clear();
    readDisk();
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("接收上报盘完毕！"));
}

// A disk's name swapped over and over for a link to a decoy disk, whose journal names the head
// office's own Mis, while the disk is read again and again: each read takes the disk it resolved, or
// refuses it with what it found there; the decoy is never read, its journal never played back, and
// the head office holds the disk's day after every read.
TEST_F(ReportDiskTest, ADiskSwappedForALinkWhileItIsReadIsTakenWholeOrRefused)
{
    ASSERT_EQ(storeops::buildReportDisk(shop_.misPath(), QStringLiteral("0001"), Day, diskPath()), storeops::DiskBuild::Built);
    const QString decoy = diskFolder() + QStringLiteral("/decoy");
    ASSERT_TRUE(QFile::copy(diskPath(), decoy));
    runForeignSql(decoy, QStringLiteral("update 帐单头库 set 合计 = 合计 + 1000"));
    plantJournalNaming(decoy, headMis());
    const QByteArray decoyBytes = bytesOf(decoy);
    ASSERT_TRUE(QFile::link(decoy, diskPath() + QStringLiteral("-other")));
    storeops::readReportDisk(headMis(), diskPath());
    const auto taken = dayTables(headMis());
    const QStringList reasons = {QStringLiteral("数据库文件[Mis2003-05-19sb]是符号链接"),
                                 QStringLiteral("数据库文件[Mis2003-05-19sb]在使用期间被换成了另一个文件")};
    {
        NameSwapper swapper(diskPath(), diskPath() + QStringLiteral("-other"));
        for (int r = 0; r < 10; ++r) {
            try {
                storeops::readReportDisk(headMis(), diskPath());
            } catch (const storeops::BadReportDisk &e) {
                EXPECT_TRUE(reasons.contains(e.reason())) << e.reason().toStdString();
            }
            EXPECT_EQ(dayTables(headMis()), taken);
        }
        EXPECT_GT(swapper.swaps(), 0);
    }
    EXPECT_EQ(bytesOf(decoy), decoyBytes);
    EXPECT_TRUE(QFile::exists(decoy + QStringLiteral("-journal")));
}

TEST_F(ReportDiskTest, AFaultAfterTheSecondTableLeavesTheHeadOfficeAsItWas)
{
    ASSERT_EQ(storeops::buildReportDisk(shop_.misPath(), QStringLiteral("0001"), Day, diskPath()), storeops::DiskBuild::Built);
    const auto head = dayTables(headMis());
    EXPECT_THROW(storeops::readReportDisk(headMis(), diskPath(),
                                          [](const QString &table) {
                                              if (table == QStringLiteral("帐单库"))
                                                  throw db::Error(db::jet::DiskNotReady, QStringLiteral("the disk was taken out"));
                                          }),
                 db::Error);
    EXPECT_EQ(dayTables(headMis()), head);
}

} // namespace
