// The batch issue of cards killed (SIGKILL) while it writes: before one of its rows, in the middle of
// its commit, or just after its transaction, over and over on one shop with batches that overlap
// the cards issued before. After every kill the batch's new cards are all there or none is, nothing
// else changed, and a new card takes its number as its password; issued again, the batch adds what
// it lacks once. SHOP_CAMPAIGN_KILLS sets the number of kills (a short campaign in ctest).
#include "tests/management/cards/CardShop.h"

#include "management/cards/ledger/CardLedger.h"
#include "platform/db/Recordset.h"
#include "tests/support/ChildTest.h"
#include "tests/support/KillAtWrite.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSet>

#include <cstdio>

using namespace testing_support;

namespace {

const cards::CardIssue Issue{"2003-05-20", "2004-05-20", true, true, false, ""};

// The child: a batch from CARD_START, CARD_COUNT cards, on the Mis it is given, killed before its
// CARD_KILL_ROW-th row, at the CARD_KILL_WRITE-th write of the engine or, with CARD_KILL_AFTER,
// as soon as the batch has returned.
TEST(CardBatchChild, DISABLED_IssuesUntilKilled)
{
    const QString mis = qEnvironmentVariable("CARD_MIS");
    ASSERT_FALSE(mis.isEmpty());
    if (const int write = qEnvironmentVariableIntValue("CARD_KILL_WRITE"))
        killAtWrite(write);
    const int killRow = qEnvironmentVariableIntValue("CARD_KILL_ROW");
    db::Database d = db::Database::open(mis);
    int row = 0;
    const cards::BatchOutcome done =
        cards::issueBatch(d, *cards::batchNumbers(qEnvironmentVariable("CARD_START"), qEnvironmentVariableIntValue("CARD_COUNT")), Issue,
                          [&] {
                              if (++row == killRow)
                                  killPlanned("row " + QByteArray::number(row));
                          });
    if (qEnvironmentVariableIsSet("CARD_KILL_AFTER"))
        killPlanned("after the batch, " + QByteArray::number(done.added) + " added");
}

class CardBatchKilled : public CardTest {
protected:
    QSet<QString> cardsHeld() const
    {
        QSet<QString> held;
        db::Database mis = shop_.mis();
        for (db::Recordset rs = mis.openRecordset(QStringLiteral("select 卡号 from 一卡通信息"), {}, db::RecordsetType::Snapshot); !rs.eof();
             rs.moveNext())
            held.insert(rs.value(0).toString());
        return held;
    }
};

TEST_F(CardBatchKilled, ABatchKilledAnywhereAddsAllItsNewCardsOrNone)
{
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    QRandomGenerator random(seed);
    const int kills = campaignKills(6);
    int atRow = 0, atWrite = 0, after = 0, wholeBatches = 0, noBatches = 0, passwordsChecked = 0;
    for (int round = 0; round < kills; ++round) {
        // Batches of up to 40 from a start among the numbers of the batches before.
        const int start = 10000 + int(random.bounded(quint32(20 * round + 1)));
        const int count = 1 + int(random.bounded(40u));
        const QStringList numbers = *cards::batchNumbers(QString::number(start), count);
        const QSet<QString> before = cardsHeld();
        QSet<QString> fresh;
        for (const QString &n : numbers)
            if (!before.contains(n))
                fresh.insert(n);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CARD_MIS"), shop_.misPath());
        env.insert(QStringLiteral("CARD_START"), QString::number(start));
        env.insert(QStringLiteral("CARD_COUNT"), QString::number(count));
        std::string where;
        switch (random.bounded(3u)) {
        case 0:
            if (!fresh.isEmpty()) {
                const int row = 1 + int(random.bounded(quint32(fresh.size())));
                env.insert(QStringLiteral("CARD_KILL_ROW"), QString::number(row));
                where = "before row " + std::to_string(row);
                ++atRow;
                break;
            }
            [[fallthrough]];
        case 1: {
            // A batch makes a few writes for each page it fills: the first of them fall in its commit.
            const int write = 1 + int(random.bounded(quint32(8 + fresh.size())));
            env.insert(QStringLiteral("CARD_KILL_WRITE"), QString::number(write));
            where = "at write " + std::to_string(write);
            ++atWrite;
            break;
        }
        default:
            env.insert(QStringLiteral("CARD_KILL_AFTER"), QStringLiteral("1"));
            where = "after the batch";
            ++after;
        }
        SCOPED_TRACE(where + ", batch " + std::to_string(start) + " x " + std::to_string(count));
        QProcess child;
        const QByteArray said = runChild(child, "CardBatchChild.DISABLED_IssuesUntilKilled", env);
        ASSERT_TRUE(endedAsPlanned(child, said, env.contains(QStringLiteral("CARD_KILL_WRITE"))))
            << said.toStdString() << child.readAllStandardError().toStdString();

        const QSet<QString> held = cardsHeld();
        EXPECT_EQ(shop_.scalar(QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
        if (fresh.isEmpty()) {
            EXPECT_EQ(held, before);
        } else if (held == before) {
            ++noBatches;
            EXPECT_NE(where, "after the batch") << "the cards of a committed batch are gone";
        } else {
            EXPECT_EQ(held, before + fresh);
            ++wholeBatches;
            const QString some = *fresh.begin();
            EXPECT_TRUE(tillTakes(some, some)) << some.toStdString();
            ++passwordsChecked;
        }
        if (round % 2 == 1) {
            db::Database mis = shop_.mis();
            const cards::BatchOutcome again = cards::issueBatch(mis, numbers, Issue);
            EXPECT_EQ(again.added + again.skipped, numbers.size());
            EXPECT_EQ(cardsHeld(), before + fresh);
        }
    }
    std::printf("card batch campaign: %d kills (%d before a row, %d in the engine's writes, %d after the batch); %d batches whole, %d "
                "none; %d passwords checked\n",
                kills, atRow, atWrite, after, wholeBatches, noBatches, passwordsChecked);
}

} // namespace
