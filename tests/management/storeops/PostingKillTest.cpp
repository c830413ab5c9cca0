// The daily posting killed (SIGKILL) at a random statement, over and over on one shop day: each
// time the posting is started again when the day is not posted yet, and the shop ends with exactly
// the rows of a clean run.
#include "tests/management/storeops/PostingShop.h"

#include "management/records/Globals.h"
#include "management/records/WriteLog.h"
#include "platform/db/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>

#include <csignal>
#include <memory>
#include <unistd.h>

namespace {

using storeops::PostingReport;

// The child: the back office's posting on the shop in the folders it is given, killed by itself at
// the statement it is told. Run only by the parent below, which asks for it by name.
TEST(PostingChild, DISABLED_PostsUntilKilled)
{
    const QString data = qEnvironmentVariable("POSTING_DATA");
    ASSERT_FALSE(data.isEmpty());
    const int killAt = qEnvironmentVariableIntValue("POSTING_KILL_AT");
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
            ::kill(::getpid(), SIGKILL);
    };
    storeops::postDay(run);
}

class PostingKilled : public PostingShop {
protected:
    static constexpr int Kills = 12;
    static constexpr int AtOnce = 4; // children running side by side, each on a copy of the shop

    std::unique_ptr<QProcess> startChild(const QString &data, const QString &program, int killAt) const
    {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("POSTING_DATA"), data);
        env.insert(QStringLiteral("POSTING_PROGRAM"), program);
        env.insert(QStringLiteral("POSTING_DATE"), QString::fromLatin1(Day));
        env.insert(QStringLiteral("POSTING_KILL_AT"), QString::number(killAt));
        child->setProcessEnvironment(env);
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=PostingChild.*")});
        return child;
    }

    // Every row of the main database in the folder, as snapshot() gives them.
    QStringList rowsIn(const QString &data)
    {
        const QString mine = shop_.misPath();
        db::copyDatabase(data + QStringLiteral("/Mis"), mine);
        return snapshot();
    }
};

TEST_F(PostingKilled, EachRerunEndsWithTheRowsOfACleanRun)
{
    const QString saved = shop_.root() + QStringLiteral("/saved");
    db::copyDatabase(shop_.misPath(), saved);
    int statements = 0;
    storeops::PostingRun counted = run();
    counted.beforeStatement = [&](storeops::PostingStep) { ++statements; };
    ASSERT_EQ(storeops::postDay(counted).outcome, PostingReport::Outcome::Posted);
    const QStringList clean = snapshot();

    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << statements << " statements");
    QRandomGenerator random(seed);
    for (int round = 0; round < Kills / AtOnce; ++round) {
        std::vector<std::unique_ptr<QProcess>> children;
        std::vector<int> killAt;
        for (int i = 0; i < AtOnce; ++i) {
            const QString folder = shop_.root() + QStringLiteral("/copy%1").arg(i);
            QDir(folder).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/data")) && QDir().mkpath(folder + QStringLiteral("/program")));
            db::copyDatabase(saved, folder + QStringLiteral("/data/Mis"));
            killAt.push_back(1 + int(random.bounded(quint32(statements))));
            children.push_back(startChild(folder + QStringLiteral("/data"), folder + QStringLiteral("/program"), killAt.back()));
        }
        for (int i = 0; i < AtOnce; ++i) {
            QProcess &child = *children[i];
            ASSERT_TRUE(child.waitForFinished(60000));
            EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << "killed at " << killAt[i] << ": "
                                                                << child.readAllStandardOutput().toStdString();
            const QString data = shop_.root() + QStringLiteral("/copy%1/data").arg(i);
            storeops::PostingRun again = run();
            again.dataFolder = data;
            again.programFolder = shop_.root() + QStringLiteral("/copy%1/program").arg(i);
            // Started again: refused once the day is posted, as the guard and the date tell.
            const PostingReport report = storeops::postDay(again);
            EXPECT_TRUE(report.outcome == PostingReport::Outcome::Posted || report.outcome == PostingReport::Outcome::DateChanged)
                << "killed at " << killAt[i];
            db::Database copy = db::Database::open(data + QStringLiteral("/Mis"));
            EXPECT_EQ(copy.scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
            copy.close();
            EXPECT_EQ(differences(clean, rowsIn(data)), QStringList()) << "killed at " << killAt[i];
        }
    }
}

} // namespace
