// A till closing its day, killed (SIGKILL) at each change SQLite makes to the server's file or the
// till's (a write, a truncation or a deletion, of a file or its journal), then taken up an hour
// later: from the same folders; after the back office reached the data folder by another path;
// after another till, which cannot reach this till's folder, started; by the till started offline
// on the date it proposes, with nothing sold on it. The till starts again (online, but for the last)
// and its cashier closes the day once more: the server and the till both hold the next day as the
// till's business date, the day closed is the one that was being closed, both files pass SQLite's
// integrity check, and no journal or super-journal is left in any folder.
#include "cashier/model/DayClosing.h"
#include "cashier/model/Notice.h"
#include "cashier/model/TillDatabase.h"
#include "cashier/model/TillSettings.h"
#include "cashier/Postj.h"
#include "cashier/TillForms.h"
#include "platform/db/Files.h"
#include "tests/cashier/SalesShop.h"
#include "tests/support/ChildTest.h"
#include "tests/support/KillAtWrite.h"
#include "tests/support/OtherView.h"
#include "tests/support/ScopedEnv.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

using namespace till;

namespace {

// The child: the online steps of the day closing, as the window runs them, killed at the write it
// is told.
TEST(DayChangeKilledChild, DISABLED_ClosesTheDayUntilKilled)
{
    const QString station = qEnvironmentVariable("DAY_KILL_STATION");
    const QString data = qEnvironmentVariable("DAY_KILL_DATA");
    ASSERT_FALSE(station.isEmpty());
    testing_support::killAtWrite(qEnvironmentVariableIntValue("DAY_KILL_WRITE"), "/Mis", false);
    qputenv("SHOP_PROGRAM_DIR", station.toUtf8());
    SalesShop::cashierAtWork(data);
    TillSettings.BranchCode = QStringLiteral("0001");
    TillSettings.CurrentDataPath = data;
    QString day;
    {
        db::Database mis = openStation();
        day = dayToClose(mis);
    }
    closeDayOnline(data, day, [](int, int) {}, logNotices());
    std::printf("closed, selling on %s\n", qPrintable(TillSettings.BusinessDate));
}

class DayChangeKilled : public TillShop {
protected:
    enum class View { Same, BackOfficeElsewhere, TillWithoutThisOne, TillStartedOffline };
    static constexpr const char *ClosedBefore = "2003-05-19";
    static constexpr const char *NextDay = "2003-05-21";

    void SetUp() override
    {
        tills_ = 2;
        TillShop::SetUp();
        // The till closed yesterday as every day: its own row says so.
        onStation(QStringLiteral("delete from 收银日期信息"));
        onStation(QStringLiteral("insert into 收银日期信息 (编码,站点名称,站点信息,记帐日期,统计日期) values ('01','收银机01','前台收银',?,?)"),
                  {QString::fromLatin1(BusinessDay), QString::fromLatin1(ClosedBefore)});
    }

    // Works on a copy of the shop laid out in `laidOut`, in a folder of the round `round`, from now
    // on: its tills' data path names its data folder. Returns the copy's folder.
    QString roundCopy(const QString &laidOut, int round)
    {
        const QString shop = laidOut + QStringLiteral("-round%1").arg(round);
        testing_support::copyFolder(laidOut, shop);
        shop_ = schema::shopFolders(shop, 2);
        programDir_.reset();
        programDir_ = std::make_unique<testing_support::ScopedEnv>("SHOP_PROGRAM_DIR", station());
        for (const QString &till : shop_.tills) {
            db::Database mis = db::Database::open(till + QStringLiteral("/Mis"));
            mis.execute(QStringLiteral("update Serial set 数据路径 = ?"), {data()});
        }
        return shop;
    }

    // What a take-up finds an hour after the kill: a commit under way then is long over.
    void anHourLater() const
    {
        const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
        for (const QString &name : testing_support::leftovers(data())) {
            QFile f(data() + QLatin1Char('/') + name);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.setFileTime(hourAgo, QFileDevice::FileModificationTime)) << name.toStdString();
        }
    }

    // What another PC does with the shop before this till starts again.
    void meanwhile(View view)
    {
        const QString shop = QFileInfo(data()).path();
        switch (view) {
        case View::Same:
        case View::TillStartedOffline:
            return;
        case View::BackOfficeElsewhere: {
            // The back office's start: the data folder swept, the server's file opened, under a
            // path on which no path the till wrote is found.
            const QString elsewhere = shop + QStringLiteral("-elsewhere");
            ASSERT_TRUE(QDir().rename(shop, elsewhere));
            db::removeStaleSuperJournals(elsewhere + QStringLiteral("/data"));
            {
                db::Database server = db::Database::open(elsewhere + QStringLiteral("/data/Mis"));
                server.scalar(QStringLiteral("select count(*) from 收银日期信息"));
            }
            ASSERT_TRUE(QDir().rename(elsewhere, shop));
            return;
        }
        case View::TillWithoutThisOne: {
            // Till 02 starts online while this till's folder cannot be reached.
            const QString away = station() + QStringLiteral("-away");
            ASSERT_TRUE(QDir().rename(station(), away));
            {
                testing_support::ScopedEnv otherTill("SHOP_PROGRAM_DIR", shop_.tills[1]);
                TillStartOptions o = options();
                o.programFolder = shop_.tills[1];
                queueStart();
                auto other = startTillora(o);
                ASSERT_NE(other, nullptr) << recorder_.lastMessage().toStdString();
                ASSERT_EQ(TillSettings.BusinessDate, QString::fromLatin1(BusinessDay));
            }
            ASSERT_TRUE(QDir().rename(away, station()));
            return;
        }
        }
    }

    // The till starts again, and its cashier closes the day once more; then the checks.
    void takeUpAndExpect(View view, const std::string &when)
    {
        SCOPED_TRACE(when);
        anHourLater();
        meanwhile(view);
        if (HasFatalFailure())
            return;
        recorder_.clear();
        queueStart();
        std::unique_ptr<TillSession> till;
        if (view == View::TillStartedOffline) {
            // The server is out of reach as the till starts: its cashier confirms the date the till
            // proposes and sells nothing; the server is back for the closing.
            const QString away = data() + QStringLiteral("-away");
            ASSERT_TRUE(QDir().rename(data(), away));
            recorder_.onModal([](QDialog *datesz) {
                click(datesz, "cmdOK(0)");
                return datesz->result();
            });
            till = start();
            ASSERT_TRUE(QDir().rename(away, data()));
            ASSERT_EQ(recorder_.modals().back().objectName, QStringLiteral("Datesz"));
        } else {
            till = start();
        }
        ASSERT_NE(till, nullptr) << recorder_.lastMessage().toStdString();
        {
            Postj window;
            window.setTillContext({&tilloraForms(), {}});
            window.show();
            click(&window, "cmdOk(0)");
        }
        till.reset();
        EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("下班操作完成，当前营业结束！\r\n\r\n请按回车键，退出下班操作！"));
        EXPECT_EQ(TillSettings.BusinessDate, QString::fromLatin1(NextDay));
        EXPECT_EQ(serverValue(QStringLiteral("select 记帐日期 from 收银日期信息 where 编码='01'")).toString(), QString::fromLatin1(NextDay));
        EXPECT_EQ(stationValue(QStringLiteral("select 记帐日期 || ' ' || 统计日期 from 收银日期信息 where 编码='01'")).toString(),
                  QString::fromLatin1(NextDay) + QLatin1Char(' ') + QString::fromLatin1(BusinessDay));
        for (const QString &mis : {data(), station()}) {
            db::Database d = db::Database::open(mis + QStringLiteral("/Mis"));
            EXPECT_EQ(d.scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok")) << mis.toStdString();
        }
        for (const QString &folder : QStringList{data(), shop_.tills[0], shop_.tills[1]})
            EXPECT_EQ(testing_support::leftovers(folder), QStringList()) << folder.toStdString();
    }
};

TEST_F(DayChangeKilled, BothFilesMoveOnOneDayWhereverTheClosingIsCutAndWhoeverTakesItUp)
{
    // Each round works on a copy of the shop laid out once.
    const QString laidOut = QFileInfo(data()).path();
    int kills = 0;
    for (int write = 1;; ++write) {
        const QString shop = roundCopy(laidOut, write);
        if (!testing_support::killedRound("DayChangeKilledChild.DISABLED_ClosesTheDayUntilKilled",
                                          {{QStringLiteral("DAY_KILL_STATION"), station()}, {QStringLiteral("DAY_KILL_DATA"), data()}},
                                          "DAY_KILL_WRITE", write, QByteArray("closed, selling on ") + NextDay)) {
            // The closing made fewer writes: it ran whole, and closing again finishes it.
            takeUpAndExpect(View::Same, "a closing that ran whole");
            break;
        }
        ++kills;
        const std::string at = "killed at write " + std::to_string(write);
        // Each view takes up the shop as the kill left it.
        const QString kept = shop + QStringLiteral("-kept");
        testing_support::copyFolder(shop, kept);
        for (const auto &[view, name] : {std::pair{View::Same, "the same view"}, std::pair{View::BackOfficeElsewhere, "the back office by another path"},
                                         std::pair{View::TillWithoutThisOne, "another till, without this one's folder"},
                                         std::pair{View::TillStartedOffline, "the till started offline on its own date"}}) {
            ASSERT_TRUE(QDir(shop).removeRecursively());
            testing_support::copyFolder(kept, shop);
            takeUpAndExpect(view, at + ", " + name);
        }
        QDir(kept).removeRecursively();
        QDir(shop).removeRecursively();
        if (HasFailure())
            break;
    }
    EXPECT_GT(kills, 5) << "the closing's writes";
    std::printf("closing killed at each of its %d writes\n", kills);
}

} // namespace
