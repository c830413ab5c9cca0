// The receive killed (SIGKILL) at each change SQLite makes to the server's file or the till's (a
// write, a truncation or a deletion, of the file or its journal), then
// run again, once from the same folders and once as another PC reaches them (the shop's folder under
// another path): the server holds every settled bill and every log row of the till once, the till
// has marked its bills and kept no row the server took, both files pass SQLite's integrity check,
// and no journal is left in either folder. A cut at the till's file is put right by the till's own
// program when it opens the file again; until then the receive passes the till over.
#include "management/storeops/batch/TillExchange.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "tests/management/storeops/TillBills.h"
#include "tests/support/BackOffice.h"
#include "tests/support/ChildTest.h"
#include "tests/support/KillAtWrite.h"
#include "tests/support/OtherView.h"
#include "tests/support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cstdio>

namespace {

constexpr const char *SalesDay = testing_support::SeededShop::Today;

// The child: the receive, killed at the write it is told.
TEST(LogMoveChild, DISABLED_ReceivesUntilKilled)
{
    const QString data = qEnvironmentVariable("LOG_MOVE_DATA");
    ASSERT_FALSE(data.isEmpty());
    testing_support::killAtWrite(qEnvironmentVariableIntValue("LOG_MOVE_KILL_WRITE"), {}, false);
    const storeops::ExchangeReport report = storeops::receiveFromTills(dayRun(data, SalesDay));
    std::printf("received: %d served%s\n", int(report.served.size()),
                report.error ? qPrintable(QStringLiteral(", ") + report.error->detail()) : "");
}

class LogMoveKilled : public testing_support::BackOfficeTest {
protected:
    LogMoveKilled() : BackOfficeTest({.seeded = false, .tills = 1, .shared = true}) {}

    // The till's day: three settled bills, one open, and its log, two of whose rows are alike.
    void sellADay(const QString &shop) const
    {
        const QString mis = shop + QStringLiteral("/till01/Mis");
        for (int n = 1; n <= 4; ++n)
            sellAtTill(mis, QString::fromLatin1(SalesDay), QStringLiteral("000%1").arg(n), 10 * n, n != 4);
        db::Database till = db::Database::open(mis);
        for (const char *text : {"收银员登录", "作废帐单【0002】", "作废帐单【0002】", "收银员退出"})
            till.execute(QStringLiteral("insert into 操作日志 (操作日期,操作时间,POS_ID,操作员,摘要) values (?,'10:00:00','01','1002',?)"),
                         {QString::fromLatin1(SalesDay), text});
    }

    // The server and the till agree once the receive has run whole on the shop in `shop`.
    void expectAgreed(const QString &shop, const std::string &when) const
    {
        SCOPED_TRACE(when);
        db::Database server = db::Database::open(shop + QStringLiteral("/data/Mis"));
        db::Database till = db::Database::open(shop + QStringLiteral("/till01/Mis"));
        const auto texts = [](db::Database &d, const QString &sql) {
            QStringList rows;
            for (db::Recordset rs = d.openRecordset(sql); !rs.eof(); rs.moveNext())
                rows << rs.value(0).toString();
            return rows;
        };
        EXPECT_EQ(texts(server, QStringLiteral("select 摘要 from 操作日志 where POS_ID='01' order by 摘要")),
                  (QStringList{QStringLiteral("作废帐单【0002】"), QStringLiteral("作废帐单【0002】"), QStringLiteral("收银员登录"),
                               QStringLiteral("收银员退出")}))
            << "each log row once";
        EXPECT_EQ(till.scalar(QStringLiteral("select count(*) from 操作日志")).toInt(), 0);
        EXPECT_EQ(server.scalar(QStringLiteral("select count(*) from 操作日志转入")).toInt(), 0);
        EXPECT_EQ(texts(server, QStringLiteral("select 序号||' '||实收 from 帐单头库 where POS_ID='01' order by 序号")),
                  (QStringList{QStringLiteral("0001 10"), QStringLiteral("0002 20"), QStringLiteral("0003 30")}));
        EXPECT_EQ(server.scalar(QStringLiteral("select count(*) from 帐单库 where POS_ID='01'")).toInt(), 3);
        EXPECT_EQ(texts(till, QStringLiteral("select 序号 from 帐单头库 where 结转=True order by 序号")),
                  (QStringList{QStringLiteral("0001"), QStringLiteral("0002"), QStringLiteral("0003")}));
        for (db::Database *d : {&server, &till})
            EXPECT_EQ(d->scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok")) << d->path().toStdString();
        server.close();
        till.close();
        for (const char *folder : {"/data", "/till01"})
            EXPECT_EQ(testing_support::leftovers(shop + QString::fromLatin1(folder)), QStringList()) << folder;
    }
};

TEST_F(LogMoveKilled, EveryBillAndLogRowReachesTheServerOnceFromEitherPCsView)
{
    // Each round works on a copy of the day laid out once, in a share root of its own: the sites'
    // addresses ("\\shop\till01") name the copy under that root.
    const QString root = shop_.root();
    sellADay(root + QStringLiteral("/shop"));
    int kills = 0;
    for (int write = 1;; ++write) {
        const QString shares = root + QStringLiteral("/round%1").arg(write);
        const QString shop = shares + QStringLiteral("/shop");
        testing_support::copyFolder(root + QStringLiteral("/shop"), shop);
        QProcess child;
        QByteArray said;
        {
            testing_support::ScopedEnv env("SHOP_SHARE_ROOT", shares);
            QProcessEnvironment settings = QProcessEnvironment::systemEnvironment();
            settings.insert(QStringLiteral("LOG_MOVE_DATA"), shop + QStringLiteral("/data"));
            settings.insert(QStringLiteral("LOG_MOVE_KILL_WRITE"), QString::number(write));
            said = testing_support::runChild(child, "LogMoveChild.DISABLED_ReceivesUntilKilled", settings);
        }
        const std::string where = "killed at write " + std::to_string(write);
        if (!testing_support::plannedKill(child, said)) {
            // The receive made fewer writes: it ran whole.
            ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << said.toStdString();
            ASSERT_TRUE(said.contains("received: 1 served")) << said.toStdString();
            expectAgreed(shop, "a receive that ran whole");
            break;
        }
        ++kills;
        // The other PC first: the shop moved under another share root, so that no path the
        // receive wrote is there; then the same view, on a copy of the folder as the kill left it.
        const QString elsewhere = shares + QStringLiteral("-elsewhere");
        testing_support::copyFolder(shop, shop + QStringLiteral("-kept"));
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        ASSERT_TRUE(QDir().rename(shop, elsewhere + QStringLiteral("/shop")));
        for (const auto &[view, at] : {std::pair{"the other PC's view", elsewhere}, std::pair{"the same view", shares}}) {
            if (at == shares) {
                ASSERT_TRUE(QDir().rename(shop + QStringLiteral("-kept"), shop));
            }
            testing_support::ScopedEnv env("SHOP_SHARE_ROOT", at);
            // A write cut at the till leaves its journal there, which the back office never plays
            // back: the till is refused until its own program has opened its file again. (One cut
            // before its header was complete, which starts with a zero, is no journal to SQLite.)
            const QString tillMis = at + QStringLiteral("/shop/till01/Mis");
            QFile journal(tillMis + QStringLiteral("-journal"));
            const bool hot = journal.open(QIODevice::ReadOnly) && journal.read(1) != QByteArray(1, '\0') && journal.size() > 0;
            journal.close();
            if (hot) {
                const storeops::ExchangeReport refused = storeops::receiveFromTills(dayRun(at + QStringLiteral("/shop/data"), SalesDay));
                ASSERT_EQ(refused.refused.size(), 1u) << where << ", " << view;
                EXPECT_EQ(refused.refused[0].why, storeops::TillRefusal::Unfinished) << where << ", " << view;
                db::Database::open(tillMis).close();
            }
            const storeops::ExchangeReport report = storeops::receiveFromTills(dayRun(at + QStringLiteral("/shop/data"), SalesDay));
            ASSERT_EQ(report.outcome, storeops::ExchangeReport::Outcome::Done)
                << where << ", " << view << ": " << (report.error ? report.error->detail().toStdString() : "");
            ASSERT_EQ(report.served.size(), 1u) << where << ", " << view;
            expectAgreed(at + QStringLiteral("/shop"), where + ", " + view);
        }
        if (HasFailure())
            break;
    }
    EXPECT_GT(kills, 10) << "the receive's writes";
    std::printf("receive killed at each of its %d writes\n", kills);
}

} // namespace
