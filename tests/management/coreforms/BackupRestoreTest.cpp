// Backup and restore of the main database while the shop's other PCs may be using it.
#include "tests/support/BackOffice.h"

#include <QPushButton>
#include <QTest>

#include "management/core/Backup.h"
#include "management/records/BackupDatabase.h"
#include "management/records/Globals.h"
#include "management/core/Restore.h"
#include "tests/support/CraftedFiles.h"
#include "platform/db/Recordset.h"

#include <QCryptographicHash>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>

using namespace testing_support;

namespace {

// Passes every request on to the recorder and notes, at each message box, whether the hourglass
// is still on and whether the window's run button is back.
class StateAtMessage final : public ui::Responder {
public:
    // One sample per message box: whether an override cursor was still set, and whether the run
    // button was visible at that moment.
    struct Seen {
        bool hourglass;
        bool runButtonShown;
        bool operator==(const Seen &) const = default;
    };

    // Installs itself as the current responder and keeps the one it replaced. Messages reach it
    // while it lives, and the destructor puts the previous responder back.
    StateAtMessage(ui::Responder &next, QWidget *runButton) : next_(next), runButton_(runButton)
    {
        previous_ = ui::setResponder(this);
    }
    ~StateAtMessage() override { ui::setResponder(previous_); }

    std::vector<Seen> seen;

    // Takes the sample before passing the message on, so it records the form's state as the
    // message appears, not after the box is answered.
    ui::Button message(QWidget *parent, const ui::Message &message) override
    {
        seen.push_back({QGuiApplication::overrideCursor() != nullptr, runButton_->isVisible()});
        return next_.message(parent, message);
    }
    // Every other request is passed on unchanged, so the recorder still records it and answers it.
    std::optional<QString> input(QWidget *p, const ui::Input &i) override { return next_.input(p, i); }
    int runModal(QDialog *dialog) override { return next_.runModal(dialog); }
    QString file(QWidget *p, const ui::FileRequest &r) override { return next_.file(p, r); }
    bool print(QWidget *p, QPrinter *printer) override { return next_.print(p, printer); }
    std::optional<QFont> font(QWidget *p, const QFont &f) override { return next_.font(p, f); }
    std::optional<QColor> colour(QWidget *p, const QColor &c) override { return next_.colour(p, c); }

private:
    ui::Responder &next_;
    QWidget *runButton_;
    ui::Responder *previous_ = nullptr;
};

using Seen = StateAtMessage::Seen;

class BackupRestoreTest : public FormTest {
protected:
    // The day's copy is named by the back office folder, then "Mis", then Today; every test that
    // checks for the copy, its lock file or its journal builds the name here.
    QString copyPath() const { return shop_.backOfficeFolder() + QStringLiteral("/Mis") + QString::fromLatin1(Today); }

    // An unreadable or missing file gives an empty array. Comparing a file's hash before and after
    // a step shows that no byte changed, and an empty "before" means there was no file to protect.
    static QByteArray fileHash(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }

    // Counts the log rows through whatever connection is passed in. This lets a test read the
    // table from a connection that stays open, the way a till would see it.
    static int logCount(db::Database &db)
    {
        return int(db.scalar(QStringLiteral("select count(*) from 操作日志")).toInt());
    }

    // Every mark has the same date, time, POS_ID and operator, so only the summary text tells
    // marks apart, and hasMark looks for exactly that text.
    static void addMark(db::Database &db, const QString &text)
    {
        db.execute(QStringLiteral("insert into 操作日志 (操作日期,操作时间,POS_ID,操作员,摘要) values (?,?,?,?,?)"),
                   {"2003-05-20", "12:00:00", "01", "1002", text});
    }

    // Opens its own connection to the file at path, so it sees only what has been committed there,
    // whether the file is the live database or the day's copy.
    static bool hasMark(const QString &path, const QString &text)
    {
        db::Database db = db::Database::open(path);
        return db.scalar(QStringLiteral("select count(*) from 操作日志 where 摘要 = ?"), {text}).toInt() > 0;
    }
};

} // namespace

TEST_F(BackupRestoreTest, BackupWindowNamesTheCopy)
{
    // Only opens the window; the label must already show the folder and the dated copy name, with
    // the option and default button set, before anything is clicked.
    Backup form;
    form.show();
    EXPECT_EQ(control<QLabel>(&form, QStringLiteral("lblBackup"))->text(),
              QStringLiteral("系统提示：\r\n\r\n备份数据路径[") + shop_.backOfficeFolder()
                  + QStringLiteral("]\r\n\r\n备份数据名称[Mis2003-05-20]"));
    EXPECT_TRUE(control<QRadioButton>(&form, QStringLiteral("optBackup(2)"))->isChecked());
    EXPECT_EQ(control<QAbstractButton>(&form, QStringLiteral("cmdBackup(0)"))->text(), QStringLiteral("备份(&B)"));
    EXPECT_TRUE(control<QPushButton>(&form, QStringLiteral("cmdBackup(1)"))->isDefault());
}

TEST_F(BackupRestoreTest, BackupWhileAnotherPcWritesCopiesTheCommittedState)
{
    const std::size_t logBefore = shop_.logRows().size();
    // This connection stands in for another PC. It commits one row, then holds an open transaction
    // with a second row while the backup runs.
    db::Database till = shop_.mis();
    addMark(till, QStringLiteral("committed"));
    db::Transaction writing(till);
    addMark(till, QStringLiteral("uncommitted"));

    Backup form;
    form.show();
    // Created after the form is shown, because it needs the run button's widget. It samples each
    // message the click produces.
    StateAtMessage state(recorder_, control<QWidget>(&form, QStringLiteral("cmdBackup(0)")));
    click(&form, QStringLiteral("cmdBackup(0)"));

    EXPECT_EQ(recorder_.messageTexts(), QStringList{QStringLiteral("数据文件备份完毕！")});
    // Exactly one message. When it appeared the pointer was already normal and the run button was
    // visible again.
    EXPECT_EQ(state.seen, (std::vector<Seen>{{false, true}})) << "normal pointer and the button back first";
    EXPECT_EQ(recorder_.messages().back().title, QStringLiteral("【数据文件备份】"));
    EXPECT_TRUE(control<QWidget>(&form, QStringLiteral("cmdBackup(0)"))->isVisible());
    ASSERT_TRUE(QFile::exists(copyPath()));
    // The copy holds the committed row but not the row from the open transaction. The backup
    // therefore copied a consistent committed state.
    EXPECT_TRUE(hasMark(copyPath(), QStringLiteral("committed")));
    EXPECT_FALSE(hasMark(copyPath(), QStringLiteral("uncommitted")));

    // The till's work goes on undisturbed.
    writing.commit();
    EXPECT_TRUE(hasMark(shop_.misPath(), QStringLiteral("uncommitted")));
    // Plus two is the committed row and the formerly open row. Any log row written by the backup
    // would make this three.
    EXPECT_EQ(shop_.logRows().size(), logBefore + 2) << "the till's two rows and no log row for the backup";
}

TEST_F(BackupRestoreTest, SecondBackupOfTheDayReplacesTheFirst)
{
    // Both backups run on the same day, so they share one name. The second has to replace the
    // first, with no message, and carry the row added in between.
    ASSERT_TRUE(BackupDatabase());
    db::Database db = shop_.mis();
    addMark(db, QStringLiteral("afternoon"));
    // Closed before the second backup, so this test's own connection is not open during the copy.
    db.close();
    ASSERT_TRUE(BackupDatabase());
    EXPECT_FALSE(QFile::exists(copyPath() + QStringLiteral("-lock"))) << "the copy leaves no lock file beside it";
    EXPECT_TRUE(hasMark(copyPath(), QStringLiteral("afternoon")));
    EXPECT_TRUE(recorder_.messages().empty());
}

TEST_F(BackupRestoreTest, FailedBackupWarnsAndLeavesOnlyTheExitButton)
{
    // Points the data path at a folder that does not exist, so the backup fails inside the run.
    AppInfo.DataPath = shop_.dataFolder() + QStringLiteral("/gone");
    Backup form;
    form.show();
    StateAtMessage state(recorder_, control<QWidget>(&form, QStringLiteral("cmdBackup(0)")));
    click(&form, QStringLiteral("cmdBackup(0)"));
    // On failure the pointer is already normal when the warning appears, and the run button is
    // already hidden.
    EXPECT_EQ(state.seen, (std::vector<Seen>{{false, false}})) << "told with the normal pointer";
    ASSERT_EQ(recorder_.messages().size(), 1u);
    EXPECT_TRUE(recorder_.lastMessage().startsWith(QStringLiteral("系统错误：\r\n\r\n错误信息：[")));
    EXPECT_EQ(recorder_.messages().back().title, QStringLiteral("【数据备份管理】"));
    EXPECT_EQ(recorder_.messages().back().icon, ui::Icon::Warning);
    EXPECT_FALSE(control<QWidget>(&form, QStringLiteral("cmdBackup(0)"))->isVisible());
    // With the run button hidden, focus moves to the other button, which the test name calls the
    // exit button.
    EXPECT_EQ(form.focusWidget(), control<QWidget>(&form, QStringLiteral("cmdBackup(1)")));
    // Nothing is left under the day's name after the failed backup.
    EXPECT_FALSE(QFile::exists(copyPath()));
}

TEST_F(BackupRestoreTest, RestoreWindowNamesSourceAndTarget)
{
    Restore form;
    form.show();
    EXPECT_EQ(control<QLabel>(&form, QStringLiteral("lblRestore"))->text(),
              QStringLiteral("系统提示：\r\n源数据文件[") + copyPath() + QStringLiteral("]\r\n\r\n目标数据文件[")
                  + shop_.misPath() + QStringLiteral("]"));
    EXPECT_TRUE(control<QRadioButton>(&form, QStringLiteral("optRestore(2)"))->isChecked());
    EXPECT_TRUE(control<QPushButton>(&form, QStringLiteral("cmdRestore(1)"))->isDefault());
}

TEST_F(BackupRestoreTest, RestoreWithoutACopyLeavesTheDatabaseUntouched)
{
    // The hash is taken before the click, so any write to Mis, even of the same size, would make
    // the later comparison fail.
    const QByteArray before = fileHash(shop_.misPath());
    Restore form;
    form.show();
    StateAtMessage state(recorder_, control<QWidget>(&form, QStringLiteral("cmdRestore(0)")));
    click(&form, QStringLiteral("cmdRestore(0)"));
    // When no copy exists, the warning is shown with a normal pointer and the run button already
    // hidden.
    EXPECT_EQ(state.seen, (std::vector<Seen>{{false, false}}));
    EXPECT_EQ(recorder_.messageTexts(), QStringList{QStringLiteral("系统找不到指定的文件，请确认文件是否存在！")});
    EXPECT_EQ(recorder_.messages().back().title, QStringLiteral("【数据文件恢复】"));
    EXPECT_EQ(recorder_.messages().back().icon, ui::Icon::Warning);
    EXPECT_FALSE(control<QWidget>(&form, QStringLiteral("cmdRestore(0)"))->isVisible());
    EXPECT_EQ(fileHash(shop_.misPath()), before);
}

TEST_F(BackupRestoreTest, RestoreBringsBackTheDaysCopy)
{
    ASSERT_TRUE(BackupDatabase());
    {
        db::Database db = shop_.mis();
        addMark(db, QStringLiteral("after the backup"));
    }
    Restore form;
    form.show();
    StateAtMessage state(recorder_, control<QWidget>(&form, QStringLiteral("cmdRestore(0)")));
    click(&form, QStringLiteral("cmdRestore(0)"));
    EXPECT_EQ(recorder_.messageTexts(), QStringList{QStringLiteral("数据文件恢复完毕！")});
    EXPECT_EQ(state.seen, (std::vector<Seen>{{false, true}})) << "normal pointer and the button back first";
    EXPECT_EQ(recorder_.messages().back().title, QStringLiteral("【数据文件恢复】"));
    EXPECT_TRUE(control<QWidget>(&form, QStringLiteral("cmdRestore(0)"))->isVisible());
    // The row written after the backup is gone, so Mis now holds the copy's contents.
    EXPECT_FALSE(hasMark(shop_.misPath(), QStringLiteral("after the backup")));
    // A second table is read after the restore, so the restored file must open and answer queries,
    // not just lack the later mark.
    EXPECT_EQ(shop_.rowCount(QStringLiteral("系统参数信息")), 35);
    EXPECT_FALSE(QFile::exists(copyPath() + QStringLiteral("-lock"))) << "nor does the restore from it";
}

// The day's copy is written whole before it takes its name: a journal beside it was left by
// another program. Played back it would delete the file it names, the data folder's Mis itself:
// the restore is refused with the reason and both files stay.
TEST_F(BackupRestoreTest, RestoreRefusesACopyWithAJournalBesideIt)
{
    ASSERT_TRUE(BackupDatabase());
    {
        db::Database db = shop_.mis();
        addMark(db, QStringLiteral("after the backup"));
    }
    // Puts a journal beside the copy that names Mis as its database, with the mark added after the
    // backup still in Mis.
    testing_support::plantJournalNaming(copyPath(), shop_.misPath());
    Restore form;
    form.show();
    click(&form, QStringLiteral("cmdRestore(0)"));
    EXPECT_EQ(recorder_.messageTexts(),
              QStringList{QStringLiteral("源数据文件须先由写它的程序打开恢复，不能恢复！\r\n\r\n错误信息：[数据库旁有未完成写入的日志文件[Mis%1-journal]]")
                              .arg(QString::fromLatin1(Today))});
    // The refusal leaves the journal where it was and leaves Mis unchanged, still holding the
    // later mark.
    EXPECT_TRUE(QFile::exists(copyPath() + QStringLiteral("-journal")));
    EXPECT_TRUE(hasMark(shop_.misPath(), QStringLiteral("after the backup")));
}

// The day's copy swapped over and over for a link to a decoy copy, whose journal names the data
// folder's Mis, while it is restored again and again: each restore puts back the copy it resolved,
// or is refused with what it found there; the decoy is never read nor its journal played back, and
// the data folder's Mis is whole after each.
TEST_F(BackupRestoreTest, ACopySwappedForALinkIsRestoredWholeOrRefused)
{
    ASSERT_TRUE(BackupDatabase());
    // The decoy is a copy of the day's backup, given its own mark and a journal naming Mis.
    // Reading it or playing its journal back would show up as the decoy mark in Mis.
    const QString decoy = shop_.backOfficeFolder() + QStringLiteral("/decoy");
    ASSERT_TRUE(QFile::copy(copyPath(), decoy));
    {
        db::Database d = db::Database::open(decoy);
        addMark(d, QStringLiteral("decoy"));
    }
    testing_support::plantJournalNaming(decoy, shop_.misPath());
    const QByteArray decoyBytes = bytesOf(decoy);
    // Creates a symbolic link to the decoy beside the copy. The swapper then exchanges that link
    // with the real copy name while it lives.
    ASSERT_TRUE(QFile::link(decoy, copyPath() + QStringLiteral("-other")));
    // The first argument is Today; %2 is left open, to be filled with one of the two accepted
    // refusal reasons in the loop below.
    const QString refused = QStringLiteral("源数据文件异常，不能恢复！\r\n\r\n错误信息：[数据库文件[Mis%1]%2]").arg(QString::fromLatin1(Today));
    {
        NameSwapper swapper(copyPath(), copyPath() + QStringLiteral("-other"));
        // Eight rounds, each with a fresh mark written to Mis first. A round passes if the restore
        // either removes its mark or gives one of the two refusals. In both cases the decoy mark
        // must not appear in Mis.
        for (int r = 0; r < 8; ++r) {
            const QString mark = QStringLiteral("since the copy %1").arg(r);
            {
                db::Database db = shop_.mis();
                addMark(db, mark);
            }
            // Cleared each round, so lastMessage comes from this round's restore only.
            recorder_.clear();
            Restore form;
            form.show();
            click(&form, QStringLiteral("cmdRestore(0)"));
            const QString said = recorder_.lastMessage();
            if (said == QStringLiteral("数据文件恢复完毕！"))
                EXPECT_FALSE(hasMark(shop_.misPath(), mark));
            else
                EXPECT_TRUE(said == refused.arg(QStringLiteral("是符号链接")) || said == refused.arg(QStringLiteral("在使用期间被换成了另一个文件")))
                    << said.toStdString();
            EXPECT_FALSE(hasMark(shop_.misPath(), QStringLiteral("decoy")));
        }
        // At least one swap must have happened while the loop ran; otherwise the rounds proved
        // nothing about the swap.
        EXPECT_GT(swapper.swaps(), 0);
    }
    // Compared after the swapper is destroyed: the decoy's bytes and its journal are exactly as
    // they were planted.
    EXPECT_EQ(bytesOf(decoy), decoyBytes);
    EXPECT_TRUE(QFile::exists(decoy + QStringLiteral("-journal")));
}

TEST_F(BackupRestoreTest, RestoreRefusesWhileAnotherPcHasTheDatabaseOpen)
{
    ASSERT_TRUE(BackupDatabase());
    // The till connection stays open for the whole test, which is what makes the restore refuse.
    db::Database till = shop_.mis();
    addMark(till, QStringLiteral("till's sale"));
    const int rows = logCount(till);

    Restore form;
    form.show();
    click(&form, QStringLiteral("cmdRestore(0)"));
    EXPECT_EQ(recorder_.messageTexts(), QStringList{QStringLiteral("数据库正在使用，请稍候进行此项操作！")});
    EXPECT_FALSE(control<QWidget>(&form, QStringLiteral("cmdRestore(0)"))->isVisible());
    // Read through the connection that is still open: the till sees the same row count after the
    // refused restore.
    EXPECT_EQ(logCount(till), rows);
    EXPECT_TRUE(hasMark(shop_.misPath(), QStringLiteral("till's sale")));
}

TEST_F(BackupRestoreTest, BackupWhileTheDatabaseIsHeldExclusivelyTellsToSkipIt)
{
    // While this exclusive connection lives, the backup cannot read Mis. It must return false,
    // tell the operator to log in again or skip the backup, and write no copy.
    db::Database maintenance = db::Database::open(shop_.misPath(), db::OpenMode::Exclusive);
    EXPECT_FALSE(BackupDatabase());
    EXPECT_EQ(recorder_.messageTexts(),
              QStringList{QStringLiteral("数据库正在被使用，\r\n请退出Lumora管理系统并重新登录\r\n或跳过数据备份！")});
    EXPECT_EQ(recorder_.messages().back().title, QStringLiteral("【数据备份管理】"));
    EXPECT_FALSE(QFile::exists(copyPath()));
}

namespace {

// A business date that is no date would name the copy "Mis/../../data/His": the server's His
// replaced by a copy of Mis. Only a real date names a backup file.
TEST_F(BackupRestoreTest, ABusinessDateThatIsNoDateNamesNoFile)
{
    const QString his = shop_.dataFolder() + QStringLiteral("/His");
    const QByteArray before = fileHash(his);
    // Asserts that His exists. An empty hash here would make the later equality checks pass
    // trivially.
    ASSERT_FALSE(before.isEmpty());
    // A business date made of path parts. Appended to "Mis", it would make the copy name reach out
    // of the back office folder.
    AppInfo.BusinessDate = QStringLiteral("/../../data/His");

    // The backup refuses this date with a system error message and leaves His byte for byte as it
    // was.
    EXPECT_FALSE(BackupDatabase(nullptr));
    EXPECT_EQ(fileHash(his), before);
    ASSERT_EQ(recorder_.messages().size(), 1u);
    EXPECT_TRUE(recorder_.lastMessage().startsWith(QStringLiteral("系统错误：\r\n\r\n错误信息：[52]")))
        << recorder_.lastMessage().toStdString();
    // Building the restore window itself throws, because it also builds its source name from the
    // business date.
    EXPECT_THROW(Restore restore, db::Error) << "the restore window names no source either";
    EXPECT_EQ(fileHash(his), before);
}

} // namespace
