// A till settling a bill whose change goes onto a card, killed (SIGKILL) at each change SQLite makes
// to the station's or the server's file (a write, a truncation or a deletion, of the file or its
// journal): the note of the open bill, the booking on the server, the bill's write, its copy. Then
// taken up again, once from the same folders, where a bill left open is settled again with a line
// more, and once as another PC reaches them (the shop's folder under another path), where it is
// voided: the card holds exactly the change of the settled bill, its top-ups add up to it, the
// till and the server agree on every bill, no note is left, both files pass SQLite's integrity
// check, and no journal is left in either folder.
#include "cashier/model/BillTransfer.h"
#include "cashier/model/DayClosing.h"
#include "cashier/model/TillDatabase.h"
#include "cashier/model/TillSettings.h"
#include "tests/cashier/CommitShop.h"
#include "tests/support/ChildTest.h"
#include "tests/support/KillAtWrite.h"
#include "tests/support/OtherView.h"
#include "tests/support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>

using namespace till;

namespace {

class ChangeKilled : public CommitShop {
public:
    static CommitShop::Payment changeToCard() { return {0, "23.5", std::nullopt, QStringLiteral("8001"), "3.5"}; }

    // The till's records as the commit tests have them, on the shop whose data folder is given.
    static void atWork(const QString &data)
    {
        cashierAtWork(data);
        TillSettings.BranchCode = QStringLiteral("0001");
        TillSettings.CurrentDataPath = data;
        TillSettings.BackupBills = QStringLiteral("N");
        TillSettings.PrintEnabled = false;
        TillSettings.ChangeToCard = true;
    }

protected:
    // Works on the shop in the folder `shop` from now on.
    void moveTo(const QString &shop)
    {
        shop_.data = shop + QStringLiteral("/data");
        shop_.tills = QStringList{shop + QStringLiteral("/till01")};
        programDir_.reset();
        programDir_ = std::make_unique<testing_support::ScopedEnv>("SHOP_PROGRAM_DIR", station());
        atWork(data());
    }

    // What the cashier does with bill 0001 when the till, started again, finds it still open.
    enum class TakeUp {
        SettleWithALineMore, // 40.00 due, 52.20 handed over: 2.20 of the change for the card
        Void,
    };

    // What the cashier does after the till is started again: settles the bill again with a line
    // more, or voids it, if it is still open; sells the next; and the day closing books and gives
    // back what is left. Then the checks: the card holds what the bills' keys hold, each once.
    void takeUpAndExpect(const std::string &when, TakeUp takeUp)
    {
        SCOPED_TRACE(when);
        bool wasOpen = false;
        {
            auto session = openSession();
            wasOpen = session->unsettledBills().size() > 1;
            if (wasOpen) {
                session->recall(1);
                if (takeUp == TakeUp::SettleWithALineMore) {
                    session->enterGoods(QString::fromLatin1(goods::WaterCase));
                    ASSERT_TRUE(settle(*session, {0, "52.2", std::nullopt, QStringLiteral("8001"), "2.2"}).committed);
                } else {
                    session->voidBill();
                    ASSERT_EQ(lineCount(QStringLiteral("0001")), 0);
                }
            }
            ASSERT_TRUE(sellAndSettle(*session, {}).committed);
        }
        {
            db::Database server = openMisIn(data());
            db::Database station = openStation();
            EXPECT_TRUE(bookStationPoints(server, station, QStringLiteral("2003-05-13")).empty());
        }
        const char *onCard = !wasOpen ? "3.5" : takeUp == TakeUp::SettleWithALineMore ? "2.2" : "0";
        const db::Currency change = *db::Currency::parse(QString::fromLatin1(onCard));
        EXPECT_EQ(stationValue(QStringLiteral("select count(*) from 帐单头库 where 结帐=True")).toInt(),
                  wasOpen && takeUp == TakeUp::Void ? 1 : 2);
        EXPECT_EQ(serverValue(QStringLiteral("select 储值余额 from 一卡通信息 where 卡号='8001'")).toCurrency(), db::Currency(30) + change);
        EXPECT_EQ(serverValue(QStringLiteral("select sum(充值金额) from 一卡通充值信息 where 备注 in ('找零余额转入','找零余额退回')")).toCurrency(),
                  change);
        EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 找零转储记录 where 金额<>0")).toInt(), change == db::Currency() ? 0 : 1);
        EXPECT_EQ(stationValue(QStringLiteral("select count(*) from 一卡通找零预记")).toInt(), 0);
        expectConsistent();
        for (const QString &mis : {data(), station()}) {
            db::Database d = db::Database::open(mis + QStringLiteral("/Mis"));
            EXPECT_EQ(d.scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok")) << mis.toStdString();
        }
        for (const QString &folder : {data(), station()})
            EXPECT_EQ(testing_support::leftovers(folder), QStringList()) << folder.toStdString();
    }
};

// The child: settles the open bill 0001 with change onto card 8001, killed at the write it is told.
TEST(ChangeKilledChild, DISABLED_SettlesUntilKilled)
{
    const QString station = qEnvironmentVariable("CHANGE_KILL_STATION");
    ASSERT_FALSE(station.isEmpty());
    testing_support::killAtWrite(qEnvironmentVariableIntValue("CHANGE_KILL_WRITE"), "/Mis", false);
    qputenv("SHOP_PROGRAM_DIR", station.toUtf8());
    ChangeKilled::atWork(qEnvironmentVariable("CHANGE_KILL_DATA"));
    testing_support::MessageRecorder boxes; // a failure the till shows is answered at once
    BillSession session(BillSession::Options{true});
    session.open();
    session.recall(1);
    const BillCommit::Result r = CommitShop::settle(session, ChangeKilled::changeToCard());
    std::printf("settled %d, stored %s\n", int(r.committed), qPrintable(r.storedToCard.toString()));
}

TEST_F(ChangeKilled, TheChangeIsOnTheCardOnceWhereverTheSettlementIsCutAndFromEitherPCsView)
{
    // Each round works on a copy of the shop with bill 0001 open, laid out once; the till keeps no
    // second copy of its bills.
    {
        auto session = openSession();
        session->enterGoods(QString::fromLatin1(goods::Cola));
    }
    ASSERT_TRUE(QFile::remove(station() + QStringLiteral("/Misb")));
    const QString laidOut = QFileInfo(data()).path();
    int kills = 0;
    for (int write = 1;; ++write) {
        const QString shop = laidOut + QStringLiteral("-round%1").arg(write);
        testing_support::copyFolder(laidOut, shop);
        moveTo(shop);
        if (!testing_support::killedRound("ChangeKilledChild.DISABLED_SettlesUntilKilled",
                                          {{QStringLiteral("CHANGE_KILL_STATION"), station()}, {QStringLiteral("CHANGE_KILL_DATA"), data()}},
                                          "CHANGE_KILL_WRITE", write, "settled 1, stored 3.5")) {
            // The settlement made fewer writes: it ran whole.
            takeUpAndExpect("a settlement that ran whole", TakeUp::Void);
            break;
        }
        const std::string where = "killed at write " + std::to_string(write);
        ++kills;
        // The other PC first: the shop moved to another path, so that no path the till wrote is
        // there; then the same view, on a copy of the folder as the kill left it. One voids a bill
        // the kill left open, the other settles it again with a line more.
        const QString moved = shop + QStringLiteral("-elsewhere");
        testing_support::copyFolder(shop, shop + QStringLiteral("-kept"));
        ASSERT_TRUE(QDir().rename(shop, moved));
        const struct {
            const char *view;
            QString at;
            TakeUp takeUp;
        } views[] = {{"the other PC's view, voided", moved, TakeUp::Void},
                     {"the same view, settled again", shop, TakeUp::SettleWithALineMore}};
        for (const auto &v : views) {
            if (v.at == shop) {
                ASSERT_TRUE(QDir().rename(shop + QStringLiteral("-kept"), shop));
            }
            moveTo(v.at);
            takeUpAndExpect(where + ", " + v.view, v.takeUp);
        }
        if (HasFailure())
            break;
    }
    EXPECT_GT(kills, 5) << "the settlement's writes";
    std::printf("settlement killed at each of its %d writes\n", kills);
}

} // namespace
