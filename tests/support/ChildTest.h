// A test executable started again as a child process to play one part of a test (a till that is
// killed, a till of a campaign). Those entry points are named DISABLED_..., so that neither a run of
// the whole executable nor ctest runs or lists them; the parent asks for one by its full name.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtGlobal>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <unistd.h>
#include <utility>

#include <gtest/gtest.h>

namespace testing_support {

// The arguments that run only the entry point `suiteAndTest` ("Suite.DISABLED_Name").
inline QStringList childTestArguments(const char *suiteAndTest)
{
    return {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + QString::fromLatin1(suiteAndTest)};
}

// Starts this executable as the child `entry` with the environment given. A child whose folder
// is not set starts in this process's current folder, or in the temporary folder when an earlier
// test took that folder away (the test runner cannot start in a folder that is gone).
inline void startChild(QProcess &child, const char *entry, const QProcessEnvironment &env)
{
    const QString current = QDir::currentPath();
    if (child.workingDirectory().isEmpty() && (current.isEmpty() || !QFileInfo::exists(current)))
        child.setWorkingDirectory(QDir::tempPath());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), childTestArguments(entry));
}

// Runs the child to its end (a minute at most) and returns what it said.
inline QByteArray runChild(QProcess &child, const char *entry, const QProcessEnvironment &env)
{
    startChild(child, entry, env);
    child.waitForFinished(60000);
    return child.readAllStandardOutput();
}

// How many kills a kill campaign makes: `ctestDefault`, short enough for every run of the tests,
// unless SHOP_CAMPAIGN_KILLS asks for a long campaign (thousands, run by hand).
inline int campaignKills(int ctestDefault)
{
    const int asked = qEnvironmentVariableIntValue("SHOP_CAMPAIGN_KILLS");
    return asked > 0 ? asked : ctestDefault;
}

// What a child says on its last line just before it kills itself, followed by where.
constexpr const char *KilledAt = "killed at ";

// The child: says where it is, then dies of SIGKILL at once, as a power cut or a kill from outside
// would stop it, with nothing flushed or undone.
[[noreturn]] inline void killPlanned(const QByteArray &where)
{
    std::printf("%s%s\n", KilledAt, where.constData());
    std::fflush(stdout);
    ::kill(::getpid(), SIGKILL);
    ::_exit(127); // not reached: SIGKILL cannot be caught
}

// The parent: whether a child that ended died of the kill it planned, SIGKILL after saying so on its
// last line (`said`: what it wrote, or its end). A crash (SIGSEGV, an abort), a failed assertion or a
// kill from elsewhere is never a planned kill.
inline bool plannedKill(const QProcess &child, const QByteArray &said)
{
    if (child.exitStatus() != QProcess::CrashExit || child.exitCode() != SIGKILL)
        return false;
    const QByteArray text = said.endsWith('\n') ? said.chopped(1) : said;
    return text.mid(text.lastIndexOf('\n') + 1).startsWith(KilledAt);
}

// Whether a child of a campaign ended as planned: killed where it said, or, when its kill was to
// come at a write of the engine that its work never reached (`mayFinish`), done whole.
inline bool endedAsPlanned(const QProcess &child, const QByteArray &said, bool mayFinish)
{
    if (mayFinish && child.state() == QProcess::NotRunning && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
        return true;
    return plannedKill(child, said);
}

// A round of a kill campaign: runs the child `entry` to its end with the variables `settings` set
// and `writeVariable` naming the write it is to be killed at. True when it died of that kill; false
// when its work made fewer writes and it ran whole, which it must have done saying `whole` (a
// failure of the test otherwise).
inline bool killedRound(const char *entry, const QList<std::pair<QString, QString>> &settings, const char *writeVariable, int write,
                        const QByteArray &whole)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto &[name, value] : settings)
        env.insert(name, value);
    env.insert(QString::fromLatin1(writeVariable), QString::number(write));
    const QByteArray said = runChild(child, entry, env);
    if (plannedKill(child, said))
        return true;
    EXPECT_TRUE(child.exitStatus() == QProcess::NormalExit && said.contains(whole)) << said.toStdString();
    return false;
}

} // namespace testing_support
