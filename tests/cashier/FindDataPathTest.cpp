// FindDataPath against a data folder whose Mis is there, missing, unusable or hanging: the answer
// comes without waiting for a share that hangs and is decided afresh at each call.
#include "cashier/model/TillDatabase.h"
#include "cashier/model/TillSettings.h"
#include "platform/db/Database.h"
#include "tests/support/OtherWriter.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TillFolders.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <atomic>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace till;

namespace {

class FindDataPathTest : public TillFolders {
protected:
    void SetUp() override
    {
        TillFolders::SetUp();
        TillSettings.DataPath = data();
    }
    QString serverMis() const { return data() + QStringLiteral("/Mis"); }
    void replaceServerMis(const QByteArray &bytes) const
    {
        QFile f(serverMis());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
};

TEST_F(FindDataPathTest, TheDataFolderWhileItsMisCanBeUsedElseTheProgramFolder)
{
    EXPECT_EQ(FindDataPath(), data());
    EXPECT_TRUE(isServer(FindDataPath()));

    // Decided again at every call: the file goes away, and comes back.
    ASSERT_TRUE(QFile::rename(serverMis(), serverMis() + QStringLiteral(".away")));
    EXPECT_EQ(FindDataPath(), station());
    EXPECT_FALSE(isServer(FindDataPath()));
    ASSERT_TRUE(QFile::rename(serverMis() + QStringLiteral(".away"), serverMis()));
    EXPECT_EQ(FindDataPath(), data());

    TillSettings.DataPath = dir_.filePath(QStringLiteral("no-such-share"));
    EXPECT_EQ(FindDataPath(), station());
    // A share path that climbs out of the share root to a real server folder names no server.
    testing_support::ScopedEnv shares("SHOP_SHARE_ROOT", dir_.filePath(QStringLiteral("shares")));
    TillSettings.DataPath = QStringLiteral("\\\\server\\..\\..\\") + QDir(dir_.path()).relativeFilePath(data()).replace(u'/', u'\\');
    EXPECT_EQ(FindDataPath(), station());
    EXPECT_FALSE(isStationFolder(TillSettings.DataPath));
    TillSettings.DataPath.clear();
    EXPECT_EQ(FindDataPath(), station());
}

TEST(OtherProgram, DISABLED_WritesWhenTold)
{
    testing_support::writeWhenTold();
}

// The till asks for the server while a write of its own holds the server's file (a commit's copy
// of bills, a card booking): the answer leaves that write's lock in place, so another program's
// write waits for the commit and both rows stay.
TEST_F(FindDataPathTest, AskingForTheServerKeepsTheLockOfTheTillsOwnWriteOnIt)
{
    SKIP_UNDER_THREAD_SANITIZER_AS_IT_STARTS_ANOTHER_PROGRAM();
    testing_support::OtherWriter backOffice(serverMis(), QStringLiteral("操作日志"), QStringLiteral("摘要"));
    db::Database server = db::Database::open(serverMis());
    db::Transaction t(server);
    server.execute(QStringLiteral("insert into 操作日志 (摘要) values ('till')"));
    EXPECT_EQ(FindDataPath(), data());
    EXPECT_EQ(backOffice.tryInsert(QStringLiteral("back office")), "refused");
    t.commit();
    EXPECT_EQ(backOffice.insert(QStringLiteral("back office")), "inserted");
    EXPECT_EQ(server.scalar(QStringLiteral("select count(*) from 操作日志 where 摘要 in ('till','back office')")).toInt(), 2);
    EXPECT_TRUE(backOffice.finish());
}

TEST_F(FindDataPathTest, AServerFileThatCannotBeReadOrIsHeldIsOffline)
{
    {
        // A restore or compaction holds the file exclusively.
        db::Database held = db::Database::open(serverMis(), db::OpenMode::Exclusive);
        EXPECT_EQ(FindDataPath(), station());
    }
    EXPECT_EQ(FindDataPath(), data());

    replaceServerMis(QByteArray("damaged by a crash ").repeated(300));
    EXPECT_EQ(FindDataPath(), station());
    replaceServerMis({});
    EXPECT_EQ(FindDataPath(), station());
    ASSERT_TRUE(QFile::remove(serverMis()));
    ASSERT_EQ(::mkdir(QFile::encodeName(serverMis()).constData(), 0700), 0);
    EXPECT_EQ(FindDataPath(), station()) << "a folder named Mis is no database";
}

TEST_F(FindDataPathTest, ACommitCutOffByTheShareDoesNotKeepTheTillsOffline)
{
    // A till commits to the server just as the share goes away: the file has the new pages, the
    // journal that undoes them stays behind in the folder, and the commit fails.
    const QString away = data() + QStringLiteral(".away");
    {
        db::Database server = db::Database::open(serverMis());
        db::Transaction t(server);
        server.execute(QStringLiteral("insert into 操作日志 (操作日期,摘要) values ('2003-05-20','cut off')"));
        ASSERT_TRUE(QDir().rename(data(), away));
        EXPECT_THROW(t.commit(), db::Error);
    }
    ASSERT_TRUE(QDir().rename(away, data()));
    ASSERT_TRUE(QFile::exists(serverMis() + QStringLiteral("-journal")));

    // The share is back: the server is found again, as it was before the failed commit.
    EXPECT_EQ(FindDataPath(), data());
    db::Database server = db::Database::open(serverMis(), db::OpenMode::ReadOnly);
    EXPECT_EQ(server.scalar(QStringLiteral("select count(*) from 操作日志 where 摘要='cut off'")).toInt(), 0);
}

TEST_F(FindDataPathTest, AShareThatDoesNotAnswerMakesTheTillGoOfflineAndIsAskedAgainOnceItAnswers)
{
    // Reading a pipe that nobody writes blocks as a dead network share does.
    const QString away = serverMis() + QStringLiteral(".away");
    ASSERT_TRUE(QFile::rename(serverMis(), away));
    const QByteArray pipe = QFile::encodeName(serverMis());
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);

    // The real check of the file, counted: how often the till asks the share, and how often it got
    // an answer. Shared with the check's thread, which may outlive the test while the pipe blocks.
    struct Counts {
        std::atomic<int> asked{0}, answered{0};
    };
    auto counts = std::make_shared<Counts>();
    struct Restore {
        ServerFileCheck previous;
        ~Restore() { setServerFileCheck(previous); }
    } restore{setServerFileCheck(nullptr)};
    setServerFileCheck([counts, check = restore.previous](const QString &file) {
        ++counts->asked;
        const bool usable = check(file);
        ++counts->answered;
        return usable;
    });

    // Only a bound far beyond the probe's wait, which catches a till that waits for the share itself.
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(FindDataPath(), station());
    EXPECT_LT(clock.elapsed(), 15 * ServerProbeMs) << "the till waited for the share";
    // Asked again while the first check still hangs: no second check is started.
    EXPECT_EQ(FindDataPath(), station());
    EXPECT_EQ(counts->asked.load(), 1);
    EXPECT_EQ(counts->answered.load(), 0);

    // The share answers the hanging read at last, and then is back: the next call asks again.
    const int writer = ::open(pipe.constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(::write(writer, "no database here", 16), 16);
    ::close(writer);
    EXPECT_TRUE(QTest::qWaitFor([&] { return counts->answered.load() == 1; }));
    ASSERT_TRUE(QFile::remove(serverMis()));
    ASSERT_TRUE(QFile::rename(away, serverMis()));
    EXPECT_EQ(FindDataPath(), data());
    EXPECT_EQ(counts->asked.load(), 2);
}

} // namespace
