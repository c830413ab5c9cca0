// The report disk from a branch's closed day to a head office that holds other shops and days: the
// windows driven as a clerk does (folder list, file list, buttons), the shop-day replaced exactly
// once, a refused day that leaves an older disk alone, crafted disks, and a fault half-way.
#include "management/Forms.h"
#include "management/core/Globals.h"
#include "management/storeops/ReportDisk.h"
#include "platform/db/Error.h"
#include "platform/db/Recordset.h"
#include "shared/schema/Schema.h"
#include "tests/support/BackOffice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>

using namespace testing_support;

namespace {

constexpr const char *Day = "2003-05-19"; // the branch's last posted day

class ReportDiskTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        QDir(shopFolder()).mkpath(QStringLiteral("disk"));
        QDir(shopFolder()).mkpath(QStringLiteral("head"));
        schema::InstallSettings head;
        head.branchCode = QStringLiteral("0009");
        schema::createFile(schema::FileKind::ServerMis, headMis(), head);
        // The branch's day, a day before it and another branch's rows: only the first goes on the disk.
        for (const char *branch : {"0001", "0002"})
            for (const char *date : {Day, "2003-05-18"})
                addDay(shop_.misPath(), branch, date, QByteArray(branch) == "0001" ? 10 : 70);
        // The head office: an old copy of the branch's day, the branch's day before, another shop's day.
        addDay(headMis(), "0001", Day, 1);
        addDay(headMis(), "0001", "2003-05-18", 2);
        addDay(headMis(), "0002", Day, 3);
    }

    // The shop's own folder, beside its data and program folders.
    QString shopFolder() const { return QFileInfo(shop_.backOfficeFolder()).path(); }
    QString headMis() const { return shopFolder() + QStringLiteral("/head/Mis"); }
    QString diskFolder() const { return shopFolder() + QStringLiteral("/disk"); }
    QString diskPath() const { return diskFolder() + QStringLiteral("/Mis2003-05-19sb"); }

    // One shop-day of two bills, their lines, the income and two cost rows; amounts from `base`.
    static void addDay(const QString &mis, const char *branch, const char *date, int base)
    {
        db::Database d = db::Database::open(mis);
        for (int n = 1; n <= 2; ++n) {
            const QString number = QStringLiteral("000%1").arg(n);
            d.execute(QStringLiteral("insert into 帐单头库 values (?,?,'09:15','01',?,'',False,'1',?,0,?,0,0,'01','1','1002',False)"),
                      {branch, date, number, base + n, base + n});
            d.execute(QStringLiteral("insert into 帐单库 (分店编码,记帐日期,记帐时间,POS_ID,序号,编码,数量,小计,库存记帐) values "
                                     "(?,?,'09:15','01',?,'010001',1,?,False)"),
                      {branch, date, number, base + n});
            d.execute(QStringLiteral("insert into 成本统计总表 values (?,?,?,?,0)"), {branch, date, number.right(2), base});
        }
        d.execute(QStringLiteral("insert into 统计类别总表 (分店编码,记帐日期,合计1,星期) values (?,?,?,'一')"), {branch, date, 2 * base + 3});
    }

    static QList<QStringList> rowsOf(const QString &mis, const QString &sql)
    {
        db::Database d = db::Database::open(mis);
        QList<QStringList> rows;
        for (db::Recordset rs = d.openRecordset(sql); !rs.eof(); rs.moveNext()) {
            QStringList row;
            for (int i = 0; i < rs.fieldCount(); ++i)
                row << rs.value(i).toString();
            rows << row;
        }
        return rows;
    }

    // Every row of the four tables, as text.
    static QList<QStringList> dayTables(const QString &mis)
    {
        QList<QStringList> all;
        for (const char *t : {"帐单头库 order by 1,2,5", "帐单库 order by 1,2,5", "统计类别总表 order by 1,2", "成本统计总表 order by 1,2,3"})
            all += rowsOf(mis, QStringLiteral("select '%1',* from ").arg(QString::fromUtf8(t).section(QLatin1Char(' '), 0, 0))
                                   + QString::fromUtf8(t));
        return all;
    }

    std::unique_ptr<QDialog> openForm(const char *name)
    {
        std::unique_ptr<QDialog> form(forms::findForm(lumoraForms(), QString::fromUtf8(name))->create(nullptr));
        form->show();
        return form;
    }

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
    } cases[] = {
        {"a date that is no date", "update 系统参数信息 set 参数内容='20030519' where 参数编码='XTDATE'",
         "所选文件不是有效的上报盘，不能接收！\r\n\r\n错误信息：[数据日期[20030519]不是日期]"},
        {"a branch code of three", "update 系统参数信息 set 参数内容='001' where 参数编码='FDBM'",
         "所选文件不是有效的上报盘，不能接收！\r\n\r\n错误信息：[分店编码[001]不是4位]"},
        {"a table missing", "drop table 成本统计总表", "所选文件不是有效的上报盘，不能接收！\r\n\r\n错误信息：[缺少数据表[成本统计总表]]"},
        {"a table of another layout", "alter table 统计类别总表 drop column 星期",
         "所选文件不是有效的上报盘，不能接收！\r\n\r\n错误信息：[数据表[统计类别总表]的结构不符]"},
        {"foreign rows besides the day",
         "insert into 帐单头库 values ('0002','2003-05-19','10:00','01','0099','',False,'1',99,0,99,0,0,'01','1','1002',False)",
         "接收上报盘完毕！"},
    };
    const auto head = dayTables(headMis());
    for (const Case &c : cases) {
        const QString name = QStringLiteral("crafted");
        QFile::remove(diskFolder() + QLatin1Char('/') + name);
        ASSERT_TRUE(QFile::copy(diskPath(), diskFolder() + QLatin1Char('/') + name));
        {
            db::Database d = db::Database::open(diskFolder() + QLatin1Char('/') + name);
            d.execute(QString::fromUtf8(c.spoil));
        }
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
