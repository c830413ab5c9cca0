// A till settling a bill whose change goes onto a card, killed (SIGKILL) at each change SQLite makes
// to the station's or the server's file (a write, a truncation or a deletion, of the file or its
// journal): the note of the open bill, the booking on the server, the bill's write, its copy. Then
// taken up again, once from the same folders, where a bill left open is settled again with a line
// more, and once as another PC reaches them (the shop's folder under another path), where it is
// voided: the card holds exactly the change of the settled bill, its top-ups add up to it, the
// till and the server agree on every bill, no note is left, both files pass SQLite's integrity
// check, and no journal is left in either folder. The same for a bill whose change an earlier try
// put on a card voided since, which stays there as the bill settles, and for a booking the server
// refused, after which the bill is settled all in cash; each of these two killed at a few of the
// writes of its own steps only. And for a bill cut once its change was on the card, the till then
// renumbered 05 by the settings: settled again, voided or given back by the closing, the booking
// made under the old code is found there and counted once.
#include "cashier/model/BillTransfer.h"
#include "cashier/model/DayClosing.h"
#include "cashier/model/TillDatabase.h"
#include "cashier/model/TillSettings.h"
#include "cashier/model/TillSite.h"
#include "management/cards/ledger/CardLedger.h"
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
#include <initializer_list>
#include <limits>

using namespace till;

namespace {

// What the child does with the open bill 0001.
enum class ChildSettles {
    OntoACard,        // 3.50 of its change onto card 8001
    StandingChange,   // 3.50 onto 8002, while 3.50 an earlier try put on 8009, voided since, stays there
    RefusedThenCash,  // 3.50 onto 8001, which the server refuses; then all the change in cash
    Renumbered,       // 3.50 onto 8001, as a try did already before the till was renumbered 05
};

class ChangeKilled : public CommitShop {
public:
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

    // The till's code while it works on the round's bill.
    static QString tillCode(ChildSettles settlement)
    {
        return settlement == ChildSettles::Renumbered ? QStringLiteral("05") : QStringLiteral("01");
    }

    // Settles the open bill 0001 as `settlement` says; what the child says it came to.
    static BillCommit::Result settleAs(BillSession &session, ChildSettles settlement)
    {
        switch (settlement) {
        case ChildSettles::OntoACard:
        case ChildSettles::Renumbered:
            break;
        case ChildSettles::StandingChange:
            return settle(session, {0, "23.5", std::nullopt, QStringLiteral("8002"), "3.5"});
        case ChildSettles::RefusedThenCash:
            try {
                settle(session, {0, "23.5", std::nullopt, QStringLiteral("8001"), "3.5"});
            } catch (const db::Error &) {
            }
            return settle(session, {0, "23.5"});
        }
        return settle(session, {0, "23.5", std::nullopt, QStringLiteral("8001"), "3.5"});
    }

protected:
    struct Round {
        const char *what;
        ChildSettles settlement;
        int first, last, stride; // killed at every stride-th write from first to last (0: to its end)
        const char *whole;   // what the child says when it runs whole
        const char *on8001;  // what 8001 holds of the bill's change when the child ran whole
        bool standing;       // 3.50 of bill 0001 stays on 8009
    };

    // Works on the shop in the folder `shop` from now on.
    void moveTo(const QString &shop)
    {
        shop_.data = shop + QStringLiteral("/data");
        shop_.tills = QStringList{shop + QStringLiteral("/till01")};
        programDir_.reset();
        programDir_ = std::make_unique<testing_support::ScopedEnv>("SHOP_PROGRAM_DIR", station());
        atWork(data());
    }

    // The shop the child starts on, in the folder it works on now.
    void prepare(ChildSettles settlement)
    {
        if (settlement == ChildSettles::StandingChange) {
            onServer(QStringLiteral("insert into 一卡通信息 (卡号,有效期,储值,积分,储值余额,积分余额) values ('8009','2003-12-31',True,False,0,0)"));
            {
                auto session = openSession();
                session->recall(1);
                stopOnceChangeBooked(*session, {0, "23.5", std::nullopt, QStringLiteral("8009"), "3.5"});
            }
            onServer(QStringLiteral("update 一卡通信息 set 储值余额=0 where 卡号='8009'"));
            db::Database server = openMisIn(data());
            ASSERT_EQ(cards::voidCard(server, QStringLiteral("8009"), true, [](db::Database &, const QString &) {}),
                      cards::VoidOutcome::Voided);
        }
        if (settlement == ChildSettles::RefusedThenCash)
            onServer(QStringLiteral("create trigger refuse before insert on 一卡通充值信息 begin select raise(abort,'拒绝'); end"));
        if (settlement == ChildSettles::Renumbered) {
            auto session = openSession();
            session->recall(1);
            stopOnceChangeBooked(*session, {0, "23.5", std::nullopt, QStringLiteral("8001"), "3.5"});
        }
    }

    // What the cashier does with bill 0001 when the till, started again, finds it still open.
    enum class TakeUp {
        SettleWithALineMore, // 40.00 due, 52.20 handed over: 2.20 of the change for the card
        Void,
    };

    // What the cashier does after the till is started again: settles the bill again with a line
    // more, or voids it, if it is still open (a bill whose change stands cannot be voided: it is
    // settled all in cash); sells the next; and the day closing books and gives back what is left.
    // Then the checks: the card holds what the bills' keys hold, each once.
    void takeUpAndExpect(const std::string &when, const Round &round, TakeUp takeUp)
    {
        SCOPED_TRACE(when);
        TillSite.Code = tillCode(round.settlement);
        onServer(QStringLiteral("drop trigger if exists refuse"));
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
                    ASSERT_EQ(lineCount(QStringLiteral("0001")), round.standing ? 1 : 0);
                    if (round.standing) {
                        ASSERT_TRUE(settle(*session, {0, "23.5"}).committed);
                    }
                }
            }
            ASSERT_TRUE(sellAndSettle(*session, {}).committed);
        }
        {
            db::Database server = openMisIn(data());
            db::Database station = openStation();
            EXPECT_TRUE(bookStationPoints(server, station, QStringLiteral("2003-05-13")).empty());
        }
        const char *onCard = !wasOpen                                                      ? round.on8001
                             : takeUp == TakeUp::SettleWithALineMore && !round.standing ? "2.2"
                                                                                          : "0";
        const db::Currency change = *db::Currency::parse(QString::fromLatin1(onCard));
        EXPECT_EQ(stationValue(QStringLiteral("select count(*) from 帐单头库 where 结帐=True")).toInt(),
                  wasOpen && takeUp == TakeUp::Void && !round.standing ? 1 : 2);
        EXPECT_EQ(serverValue(QStringLiteral("select 储值余额 from 一卡通信息 where 卡号='8001'")).toCurrency(), db::Currency(30) + change);
        EXPECT_EQ(serverValue(QStringLiteral("select sum(充值金额) from 一卡通充值信息 where 卡号='8001' and 备注 in ('找零余额转入','找零余额退回')"))
                      .toCurrency(),
                  change);
        EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 找零转储记录 where 金额<>0 and 卡号='8001'")).toInt(),
                  change == db::Currency() ? 0 : 1);
        if (round.standing) {
            EXPECT_EQ(serverValue(QStringLiteral("select 卡号||' '||金额 from 找零转储记录 where 序号='0001'")).toString(), QStringLiteral("8009 3.5"));
            EXPECT_EQ(stationValue(QStringLiteral("select 卡号||' '||金额 from 帐单找零转储 where 序号='0001'")).toString(),
                      QStringLiteral("8009 3.5"))
                << "the bill settled with it";
            EXPECT_EQ(serverValue(QStringLiteral("select 储值余额 from 一卡通信息 where 卡号='8002'")).toCurrency(), db::Currency(100))
                << "paid out once";
        }
        EXPECT_EQ(stationValue(QStringLiteral("select count(*) from 一卡通找零预记")).toInt(), 0);
        expectConsistent();
        for (const QString &mis : {data(), station()}) {
            db::Database d = db::Database::open(mis + QStringLiteral("/Mis"));
            EXPECT_EQ(d.scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok")) << mis.toStdString();
        }
        for (const QString &folder : {data(), station()})
            EXPECT_EQ(testing_support::leftovers(folder), QStringList()) << folder.toStdString();
    }

    // Each round works on a copy of the shop with bill 0001 open, laid out once for each settlement;
    // the till keeps no second copy of its bills.
    void killEachRound(std::initializer_list<Round> rounds)
    {
        {
            auto session = openSession();
            session->enterGoods(QString::fromLatin1(goods::Cola));
        }
        ASSERT_TRUE(QFile::remove(station() + QStringLiteral("/Misb")));
        const QString base = QFileInfo(data()).path();
        for (const Round &round : rounds) {
            SCOPED_TRACE(round.what);
            const QString laidOut = base + QStringLiteral("-%1").arg(int(round.settlement));
            testing_support::copyFolder(base, laidOut);
            moveTo(laidOut);
            prepare(round.settlement);
            int kills = 0;
            for (int write = round.first;; write += round.stride) {
                if (round.last > 0 && write > round.last)
                    write = std::numeric_limits<int>::max(); // the last round runs whole
                const QString shop = laidOut + QStringLiteral("-round%1").arg(write);
                testing_support::copyFolder(laidOut, shop);
                moveTo(shop);
                if (!testing_support::killedRound("ChangeKilledChild.DISABLED_SettlesUntilKilled",
                                                  {{QStringLiteral("CHANGE_KILL_STATION"), station()},
                                                   {QStringLiteral("CHANGE_KILL_DATA"), data()},
                                                   {QStringLiteral("CHANGE_KILL_SETTLEMENT"), QString::number(int(round.settlement))}},
                                                  "CHANGE_KILL_WRITE", write, round.whole)) {
                    // The settlement made fewer writes: it ran whole.
                    takeUpAndExpect("a settlement that ran whole", round, TakeUp::Void);
                    break;
                }
                const std::string where = "killed at write " + std::to_string(write);
                ++kills;
                // The other PC first: the shop moved to another path, so that no path the till wrote is
                // there; then the same view, on a copy of the folder as the kill left it. One voids a
                // bill the kill left open, the other settles it again with a line more.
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
                    takeUpAndExpect(where + ", " + v.view, round, v.takeUp);
                }
                if (HasFailure())
                    break;
            }
            EXPECT_GT(kills, 5) << "the settlement's writes";
            std::printf("%s: killed at %d of its writes\n", round.what, kills);
            if (HasFailure())
                break;
        }
    }
};

// The child: settles the open bill 0001 as it is told, killed at the write it is told.
TEST(ChangeKilledChild, DISABLED_SettlesUntilKilled)
{
    const QString station = qEnvironmentVariable("CHANGE_KILL_STATION");
    ASSERT_FALSE(station.isEmpty());
    testing_support::killAtWrite(qEnvironmentVariableIntValue("CHANGE_KILL_WRITE"), "/Mis", false);
    qputenv("SHOP_PROGRAM_DIR", station.toUtf8());
    ChangeKilled::atWork(qEnvironmentVariable("CHANGE_KILL_DATA"));
    const ChildSettles settlement = ChildSettles(qEnvironmentVariableIntValue("CHANGE_KILL_SETTLEMENT"));
    TillSite.Code = ChangeKilled::tillCode(settlement);
    testing_support::MessageRecorder boxes; // a failure the till shows is answered at once
    BillSession session(BillSession::Options{true});
    session.open();
    session.recall(1);
    const BillCommit::Result r = ChangeKilled::settleAs(session, settlement);
    std::printf("settled %d, stored %s\n", int(r.committed), qPrintable(r.storedToCard.toString()));
}

TEST_F(ChangeKilled, TheChangeIsOnTheCardOnceWhereverTheSettlementIsCutAndFromEitherPCsView)
{
    killEachRound({{"change onto a card", ChildSettles::OntoACard, 1, 0, 1, "settled 1, stored 3.5", "3.5", false}});
}

// The writes of the steps these settlements add, each a test of its own so that each has the time
// of one: from the note, what the server says of the booking that stands to the bill's write; the
// booking refused, and the note forgotten; and from the note to the bill's write under the new
// code (the copy to the server after it is the first round's).
TEST_F(ChangeKilled, ChangeThatStandsABookingRefusedAndARenumberedTillLeaveTheCardRightWhereverCut)
{
    killEachRound({
        {"change standing on a voided card", ChildSettles::StandingChange, 19, 70, 6, "settled 1, stored 3.5", "0", true},
        {"a booking refused, then all in cash", ChildSettles::RefusedThenCash, 19, 45, 4, "settled 1, stored 0", "0", false},
        {"the till renumbered since the change went onto a card", ChildSettles::Renumbered, 1, 54, 4, "settled 1, stored 3.5", "3.5",
         false},
    });
}

} // namespace
