// The daily posting killed (SIGKILL) at a random statement, over and over on one shop day, and at
// each of its file steps and in the middle of its copy and its compaction: each time the posting is
// started again, and the shop ends with exactly the rows and the files of a clean run.
// SHOP_CAMPAIGN_KILLS sets the number of random kills (a short campaign in ctest).
#include "tests/management/storeops/PostingShop.h"

#include "management/records/Globals.h"
#include "management/records/WriteLog.h"
#include "platform/db/Files.h"
#include "tests/support/ChildTest.h"
#include "tests/support/KillAtWrite.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <cstdio>
#include <memory>

namespace {

using storeops::PostingReport;
using testing_support::plannedKill;

// Where a child kills itself: before its n-th statement (counted over every step, the file steps
// included), or at the n-th write the engine makes to a file whose path holds `file`.
struct Kill {
    int statement = 0;
    int write = 0;
    QByteArray file = {};
};

// The child: the back office's posting on the shop in the folders it is given, killed by itself
// where it is told. Run only by the parent below, which asks for it by name.
TEST(PostingChild, DISABLED_PostsUntilKilled)
{
    const QString data = qEnvironmentVariable("POSTING_DATA");
    ASSERT_FALSE(data.isEmpty());
    const int killAt = qEnvironmentVariableIntValue("POSTING_KILL_AT");
    if (const int write = qEnvironmentVariableIntValue("POSTING_KILL_WRITE"))
        testing_support::killAtWrite(write, qgetenv("POSTING_KILL_FILE"));
    AppInfo.BusinessDate = qEnvironmentVariable("POSTING_DATE");
    AppInfo.DataPath = data;
    SiteInfo.Code = QStringLiteral("00");
    CurrentOperator.Code = QStringLiteral("1001");
    storeops::PostingRun run;
    run.date = AppInfo.BusinessDate;
    run.branch = QStringLiteral("0001");
    run.dataFolder = data;
    run.programFolder = qEnvironmentVariable("POSTING_PROGRAM");
    run.log = [](db::Database &mis, const QString &text) { WriteLog(mis, text); };
    int statement = 0;
    run.beforeStatement = [&](storeops::PostingStep) {
        if (++statement == killAt)
            testing_support::killPlanned("statement " + QByteArray::number(killAt));
    };
    storeops::postDay(run);
}

class PostingKilled : public PostingShop {
protected:
    static constexpr int Kills = 12;
    static constexpr int AtOnce = 4; // children running side by side, each on a copy of the shop

    void SetUp() override
    {
        PostingShop::SetUp();
        saved_ = shop_.root() + QStringLiteral("/saved");
        db::copyDatabase(shop_.misPath(), saved_);
    }

    // A copy of the shop as it stands before the posting, in folder `name`: its Mis, and in both
    // folders old copies, some the posting deletes and some it keeps, and what a copy cut off long
    // ago left.
    QString copyOfShop(const QString &name) const
    {
        const QString folder = shop_.root() + QLatin1Char('/') + name;
        QDir(folder).removeRecursively();
        EXPECT_TRUE(QDir().mkpath(folder + QStringLiteral("/data")) && QDir().mkpath(folder + QStringLiteral("/program")));
        db::copyDatabase(saved_, folder + QStringLiteral("/data/Mis"));
        for (const char *sub : {"/data", "/program"})
            for (const char *file : {"/Mis2003-12-20", "/Mis2003-12-20-copy", "/Mis2003-12-20-copy-journal", "/Mis2003-12-26"})
                touch(folder + QString::fromLatin1(sub) + QString::fromLatin1(file));
        return folder;
    }

    storeops::PostingRun runIn(const QString &folder) const
    {
        storeops::PostingRun r = run();
        r.dataFolder = folder + QStringLiteral("/data");
        r.programFolder = folder + QStringLiteral("/program");
        return r;
    }

    std::unique_ptr<QProcess> startChild(const QString &folder, const Kill &kill) const
    {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("POSTING_DATA"), folder + QStringLiteral("/data"));
        env.insert(QStringLiteral("POSTING_PROGRAM"), folder + QStringLiteral("/program"));
        env.insert(QStringLiteral("POSTING_DATE"), QString::fromLatin1(Day));
        env.insert(QStringLiteral("POSTING_KILL_AT"), QString::number(kill.statement));
        env.insert(QStringLiteral("POSTING_KILL_WRITE"), QString::number(kill.write));
        env.insert(QStringLiteral("POSTING_KILL_FILE"), QString::fromLatin1(kill.file));
        testing_support::startChild(*child, "PostingChild.DISABLED_PostsUntilKilled", env);
        return child;
    }

    // The child's end, as a planned kill, then the posting started again on its folder.
    void expectKilledThenRunAgain(QProcess &child, const QString &folder, const std::string &where)
    {
        ASSERT_TRUE(child.waitForFinished(60000)) << where;
        const QByteArray said = child.readAllStandardOutput();
        ASSERT_TRUE(plannedKill(child, said)) << where << ": " << said.toStdString() << child.readAllStandardError().toStdString();
        // Started again: refused once the day is posted, as the guard and the date tell.
        const PostingReport report = storeops::postDay(runIn(folder));
        EXPECT_TRUE(report.outcome == PostingReport::Outcome::Posted || report.outcome == PostingReport::Outcome::DateChanged) << where;
        EXPECT_FALSE(report.backupError) << where << ": " << report.backupError->detail().toStdString();
        db::Database copy = db::Database::open(folder + QStringLiteral("/data/Mis"));
        EXPECT_EQ(copy.scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok")) << where;
    }

    // The names of the files in the data and the program folder; the day's copy is a whole database
    // of the new date.
    static QStringList filesIn(const QString &folder)
    {
        QStringList files;
        for (const char *sub : {"data", "program"})
            for (const QString &name : QDir(folder + QLatin1Char('/') + QString::fromLatin1(sub)).entryList(QDir::Files | QDir::Hidden))
                files << QString::fromLatin1(sub) + QLatin1Char('/') + name;
        const QString copy = folder + QStringLiteral("/program/Mis") + QString::fromLatin1(NextDay);
        if (QFileInfo::exists(copy)) {
            db::Database d = db::Database::open(copy);
            EXPECT_EQ(d.scalar(QStringLiteral("select 参数内容 from 系统参数信息 where 参数编码='XTDATE'")).toString(), QString::fromLatin1(NextDay));
            EXPECT_EQ(d.scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
        }
        return files;
    }

    // Every row of the main database in the folder, as snapshot() gives them.
    QStringList rowsIn(const QString &folder)
    {
        db::copyDatabase(folder + QStringLiteral("/data/Mis"), shop_.misPath());
        return snapshot();
    }

    // A clean run on a copy of the shop: its rows, its files and the statements it sent.
    struct Clean {
        QStringList rows, files;
        int statements = 0;
    };
    Clean cleanRun()
    {
        Clean c;
        const QString folder = copyOfShop(QStringLiteral("clean"));
        storeops::PostingRun counted = runIn(folder);
        counted.beforeStatement = [&](storeops::PostingStep) { ++c.statements; };
        EXPECT_EQ(storeops::postDay(counted).outcome, PostingReport::Outcome::Posted);
        c.rows = rowsIn(folder);
        c.files = filesIn(folder);
        return c;
    }

    QString saved_;
};

TEST_F(PostingKilled, EachRerunEndsWithTheRowsAndFilesOfACleanRun)
{
    const Clean clean = cleanRun();
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << clean.statements << " statements");
    QRandomGenerator random(seed);
    int afterCommit = 0;
    const int kills = testing_support::campaignKills(Kills);
    for (int round = 0; round < (kills + AtOnce - 1) / AtOnce; ++round) {
        std::vector<std::unique_ptr<QProcess>> children;
        std::vector<int> killAt;
        for (int i = 0; i < AtOnce; ++i) {
            killAt.push_back(1 + int(random.bounded(quint32(clean.statements))));
            children.push_back(startChild(copyOfShop(QStringLiteral("copy%1").arg(i)), {.statement = killAt.back()}));
        }
        for (int i = 0; i < AtOnce; ++i) {
            const QString folder = shop_.root() + QStringLiteral("/copy%1").arg(i);
            const std::string where = "killed at statement " + std::to_string(killAt[i]);
            expectKilledThenRunAgain(*children[i], folder, where);
            EXPECT_EQ(filesIn(folder), clean.files) << where;
            EXPECT_EQ(differences(clean.rows, rowsIn(folder)), QStringList()) << where;
            afterCommit += killAt[i] > clean.statements - 3;
        }
    }
    std::printf("posting campaign: %d kills, %d of them among the file steps\n", (kills + AtOnce - 1) / AtOnce * AtOnce, afterCommit);
}

// A posting killed after its commit, before or inside one of its file steps: started again, it makes
// the day's copy, deletes the old copies and compacts Mis, and removes what a cut copy left; the
// folders hold what a clean run leaves.
TEST_F(PostingKilled, TheRerunDoesTheFileStepsOfADayPostedBeforeTheKill)
{
    const Clean clean = cleanRun();
    const struct {
        const char *where;
        Kill kill;
    } cases[] = {
        {"before the copy", {.statement = clean.statements - 2}},
        {"before the old copies are deleted", {.statement = clean.statements - 1}},
        {"before the compaction", {.statement = clean.statements}},
        {"at the copy's first write", {.write = 1, .file = "-copy"}},
        {"in the middle of the copy", {.write = 8, .file = "-copy"}},
        {"at the compaction's first write", {.write = 1, .file = "/MisBAK"}},
        {"in the middle of the compaction", {.write = 8, .file = "/MisBAK"}},
    };
    for (const auto &c : cases) {
        const QString folder = copyOfShop(QStringLiteral("killed"));
        const std::unique_ptr<QProcess> child = startChild(folder, c.kill);
        expectKilledThenRunAgain(*child, folder, c.where);
        EXPECT_EQ(filesIn(folder), clean.files) << c.where;
        EXPECT_EQ(differences(clean.rows, rowsIn(folder)), QStringList()) << c.where;
    }
}

// A posting killed inside its compaction leaves the compaction's copy beside Mis. Started again
// while another program holds Mis, the run cannot compact, and removes that copy all the same.
TEST_F(PostingKilled, ACutCompactionLeavesNothingBehindWhenTheRerunCannotCompact)
{
    const Clean clean = cleanRun();
    const QString folder = copyOfShop(QStringLiteral("killed"));
    const QString data = folder + QStringLiteral("/data");
    const std::unique_ptr<QProcess> child = startChild(folder, {.write = 8, .file = "/MisBAK"});
    ASSERT_TRUE(child->waitForFinished(60000));
    const QByteArray said = child->readAllStandardOutput();
    ASSERT_TRUE(plannedKill(*child, said)) << said.toStdString() << child->readAllStandardError().toStdString();
    ASSERT_TRUE(QFile::exists(data + QStringLiteral("/MisBAK"))) << "killed inside the compaction";
    {
        db::Database otherProgram = db::Database::open(data + QStringLiteral("/Mis"));
        const PostingReport report = storeops::postDay(runIn(folder));
        EXPECT_EQ(report.outcome, PostingReport::Outcome::DateChanged);
    }
    EXPECT_FALSE(QFile::exists(data + QStringLiteral("/MisBAK")));
    EXPECT_FALSE(QFile::exists(data + QStringLiteral("/MisBAK-journal")));
    EXPECT_EQ(filesIn(folder), clean.files);
    EXPECT_EQ(differences(clean.rows, rowsIn(folder)), QStringList());
}

} // namespace
