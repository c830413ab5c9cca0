// The card bookings as batch work: the numbers of a batch, a batch that fails half way, a merge cut
// off after its first statement, a gift redeemed against the card's point records, and the balances
// every booking sums.
#include "tests/management/cards/CardShop.h"

#include "management/cards/ledger/CardLedger.h"
#include "platform/db/Error.h"
#include "tests/support/BalanceCases.h"

using namespace testing_support;

namespace {

// Fixture with no members of its own: every test here works through CardTest's shop_ and its
// helpers (addCard, balances, records, tillTakes).
class CardLedgerTest : public CardTest {};

// Throws a database failure before the n-th statement (counted from 1).
cards::StepHook failBefore(int n)
{
    // count is captured by value in a mutable lambda, so each hook keeps its own tally; with
    // failBefore(3) the first two calls pass and the third throws, while an n of 0 or less never
    // matches.
    return [n, count = 0]() mutable {
        if (++count == n)
            throw db::Error(db::jet::DiskOrNetworkError, QStringLiteral("the network went away"));
    };
}

// count is rounded half to even before it is used, as the worked cases show; a number may grow
// past the start's width ("98" to "100"), but a batch that needs more than 13 characters, or a
// start that is not all digits, gives nullopt.
TEST(BatchNumbers, PaddedToTheStartRoundedHalfToEvenAndNeverLongerThanACardNumber)
{
    const struct {
        const char *start;
        double count;
        std::optional<QStringList> numbers;
    } cases[] = {
        {"0001", 3, QStringList{"0001", "0002", "0003"}},
        {"98", 3, QStringList{"98", "99", "100"}},
        {"7", 1, QStringList{"7"}},
        {"10", 2.5, QStringList{"10", "11", "12"}}, // n - 1 = 1.5 goes to 2
        {"10", 1.5, QStringList{"10"}},             // 0.5 goes to 0
        {"10", 3.5, QStringList{"10", "11", "12"}}, // 2.5 goes to 2
        {"9999999999998", 2, QStringList{"9999999999998", "9999999999999"}},
        {"9999999999999", 2, std::nullopt}, // 10000000000000 has 14 characters
        {"12A", 1, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start);
        EXPECT_EQ(cards::batchNumbers(QString::fromLatin1(c.start), c.count), c.numbers);
    }
}

// Card 0002 exists beforehand with its own dates and flags, so the batch 0001 to 0004 has to skip
// it and leave its row untouched.
TEST_F(CardLedgerTest, ABatchSkipsTakenNumbersAndAFailureAddsNoCardAtAll)
{
    addCard({"0002"});
    db::Database mis = shop_.mis();
    const cards::CardIssue issue{"2003-05-20", "2004-05-20", true, false, true, "2"};
    const QStringList numbers = *cards::batchNumbers(QStringLiteral("0001"), 4);

    // The hook throws before the batch's third statement; afterwards only the card that was
    // already there matches the pattern, so none of the batch's cards were left behind.
    EXPECT_THROW(cards::issueBatch(mis, numbers, issue, failBefore(3)), db::Error);
    EXPECT_EQ(shop_.scalar(QStringLiteral("select count(*) from 一卡通信息 where 卡号 like '000*'")), "1");

    // Issued again without a fault, the batch adds 0001, 0003 and 0004 and counts 0002 as skipped.
    const cards::BatchOutcome done = cards::issueBatch(mis, numbers, issue);
    EXPECT_EQ(done.added, 3);
    EXPECT_EQ(done.skipped, 1);
    EXPECT_EQ(rows(QStringLiteral("select 卡号,发放日期,有效期,储值,积分,优惠,优惠级别,储值余额,积分余额 from 一卡通信息 "
                                  "where 卡号 like '000*' order by 卡号")),
              (QList<QStringList>{{"0001", "2003-05-20", "2004-05-20", "True", "False", "True", "2", "0", "0"},
                                  {"0002", "2003-01-01", "2005-12-31", "True", "True", "False", "", "0", "0"},
                                  {"0003", "2003-05-20", "2004-05-20", "True", "False", "True", "2", "0", "0"},
                                  {"0004", "2003-05-20", "2004-05-20", "True", "False", "True", "2", "0", "0"}}));
    // A new card's password is its own number, and another card's number is refused.
    EXPECT_TRUE(tillTakes(QStringLiteral("0003"), QStringLiteral("0003")));
    EXPECT_FALSE(tillTakes(QStringLiteral("0003"), QStringLiteral("0004")));
}

TEST_F(CardLedgerTest, AMergeMovesRecordsAndBalancesOrNothingWhenCutOff)
{
    // Each card is given as {number, stored value, points}; A001 holds one record of each kind,
    // and B002 holds one point record only.
    addCard({"A001", 80, 35});
    addCard({"B002", 20, 5});
    addTopUp("A001", "2003-05-01", "09:00", 80);
    addPoints("A001", "2003-05-02", "10:00", 35);
    addPurchase("A001", "2003-05-03", "11:00", 12);
    addPoints("B002", "2003-05-04", "12:00", 5);
    db::Database mis = shop_.mis();

    // Cut off right after the point records moved: nothing of it stays.
    EXPECT_THROW(cards::mergeCards(mis, "A001", "B002", failBefore(4)), db::Error);
    // The merge was cut off before its fourth statement, yet both cards keep their balances and
    // records. In records() the first count is point records.
    EXPECT_EQ(balances("A001"), "80.00/35.00");
    EXPECT_EQ(balances("B002"), "20.00/5.00");
    EXPECT_EQ(records("A001"), "1 1 1");
    EXPECT_EQ(records("B002"), "1 0 0");

    // B002 now holds the sums 20+80 and 5+35, takes A001's records, and A001's row is gone, so
    // balances() gives an empty string.
    EXPECT_TRUE(cards::mergeCards(mis, "A001", "B002"));
    EXPECT_EQ(balances("A001"), "");
    EXPECT_EQ(balances("B002"), "100.00/40.00");
    EXPECT_EQ(records("A001"), "0 0 0");
    EXPECT_EQ(records("B002"), "2 1 1");
    EXPECT_FALSE(cards::mergeCards(mis, "A001", "B002")) << "the old card is gone";
}

TEST_F(CardLedgerTest, RedeemingAGiftConsumesPointRecordsOldestFirst)
{
    // Gift 09 needs 100 points, which is the figure every case below is measured against.
    addGift("09", "雨伞", 100, 25);
    const struct {
        const char *what;
        double balance;
        std::vector<double> records; // oldest first
        double consumed, after;
        int recordsLeft;
    } cases[] = {
        {"60 and 60 for 100: both go", 120, {60, 60}, 120, 0, 0},
        {"150 for 100: the record goes whole", 150, {150}, 150, 0, 0},
        {"no record: the gift's points", 120, {}, 100, 20, 0},
        {"records run out before 100", 150, {30, 20}, 100, 50, 0},
        {"the oldest reach 100, the newest stays", 200, {70, 40, 90}, 110, 90, 1},
    };
    // Each case gets its own card, P1 to P5, so no case sees the point records of another.
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString card = QStringLiteral("P%1").arg(++n);
        addCard({card, 0, c.balance});
        // Written newest first, so that only their dates put them in order.
        for (size_t i = c.records.size(); i-- > 0;)
            addPoints(card, QStringLiteral("2003-05-1%1").arg(i), "08:00", c.records[i]);
        db::Database mis = shop_.mis();
        const cards::RedeemResult result = cards::redeemGift(mis, card, "09");
        // consumed is the sum of the oldest records taken until it reaches 100, or the gift's 100
        // when the records run short. For example, 70+40=110 leaves 200-110=90 and the record of
        // 90.
        ASSERT_TRUE(result.redemption);
        EXPECT_EQ(result.redemption->consumed, db::Currency::fromDouble(c.consumed));
        EXPECT_EQ(result.redemption->balance, db::Currency::fromDouble(c.after));
        EXPECT_EQ(balances(card), QStringLiteral("0.00/%1").arg(c.after, 0, 'f', 2));
        EXPECT_EQ(records(card), QStringLiteral("%1 0 0").arg(c.recordsLeft));
    }
    // The newest record of 90 is the one left.
    EXPECT_EQ(shop_.scalar("select 合计 from 一卡通积分信息 where 卡号 = 'P5'"), "90");

    // With 99 points the card is refused, an unknown gift code is refused as well, and neither
    // refusal changes the balance.
    addCard({"P9", 0, 99});
    db::Database mis = shop_.mis();
    EXPECT_EQ(cards::redeemGift(mis, "P9", "09").refusal, cards::RedeemRefusal::ShortOfPoints);
    EXPECT_EQ(cards::redeemGift(mis, "P9", "07").refusal, cards::RedeemRefusal::NoGift);
    EXPECT_EQ(balances("P9"), "0.00/99.00");
}

// Every balance the ledger books is summed in Currency and written as the sum: exact to the cent
// where SQL's floating point is not, and refused (Overflow), booking nothing, where the file cannot
// keep the cents: a top-up of 0.01 on 900 000 000 000 000 is no longer recorded while the balance
// stays as it was.
TEST_F(CardLedgerTest, EveryBalanceItBooksIsSummedInCurrencyOrRefused)
{
    addGift(QStringLiteral("9"), QStringLiteral("钥匙扣"), 0.01, 1);
    db::Database mis = shop_.mis();
    // parse's optional is dereferenced directly, so each literal passed here must parse.
    const auto money = [](const char *text) { return *db::Currency::parse(QString::fromLatin1(text)); };
    // The merge paths use a second card, named after the first with an M added, as the source
    // whose 0.01 is merged in.
    const auto other = [](const QString &card) { return card + QLatin1Char('M'); };
    struct Path {
        const char *what, *column;
        bool takesOff;
        std::function<void(const QString &card)> prepare;
        std::function<void(const QString &card)> book;
    };
    // Each path books 0.01 onto one balance column; takesOff marks the gift, whose booking
    // subtracts points instead of adding them.
    const Path paths[] = {
        {"a top-up", "储值余额", false, {},
         [&](const QString &card) { cards::bookTopUp(mis, {card, money("0.01"), {}, "2003-05-20", "10:00", "1001"}, {}); }},
        {"a merge's stored value", "储值余额", false, [&](const QString &card) { addCard({other(card), 0.01, 0}); },
         [&](const QString &card) { cards::mergeCards(mis, other(card), card); }},
        {"a merge's points", "积分余额", false, [&](const QString &card) { addCard({other(card), 0, 0.01}); },
         [&](const QString &card) { cards::mergeCards(mis, other(card), card); }},
        {"a gift's points", "积分余额", true,
         [&](const QString &card) { addPoints(card, QStringLiteral("2003-05-01"), QStringLiteral("10:00"), 0.01); },
         [&](const QString &card) { cards::redeemGift(mis, card, QStringLiteral("9")); }},
    };
    // A snapshot of every row in the five tables a booking can touch, handed to
    // expectBookedOrRefused so it can compare what was there before and after.
    const auto state = [&] {
        QList<QStringList> all;
        for (const char *table : {"一卡通信息", "一卡通充值信息", "一卡通积分信息", "一卡通购物信息", "操作日志"})
            all += rows(QStringLiteral("select * from %1").arg(QString::fromUtf8(table)));
        return all;
    };
    int n = 0;
    for (const Path &p : paths) {
        // A case whose after is null expects a refusal, and the check below then wants the column
        // to still read the starting value.
        for (const testing_support::BalanceCase &c : testing_support::balanceCases(p.takesOff)) {
            SCOPED_TRACE(std::string(p.what) + " from " + c.start);
            const QString card = QStringLiteral("C%1").arg(++n);
            addCard({card});
            // The start is written straight into the watched column so that each case begins at
            // its own starting value.
            shop_.execute(QStringLiteral("update 一卡通信息 set %1=? where 卡号=?").arg(QString::fromUtf8(p.column)), {money(c.start), card});
            // The setup gives the booking something to work on: a source card for the merges, or a
            // 0.01 point record for the gift to use up.
            if (p.prepare)
                p.prepare(card);
            testing_support::expectBookedOrRefused(c, [&] { p.book(card); }, state);
            EXPECT_EQ(shop_.scalar(QStringLiteral("select %1 from 一卡通信息 where 卡号=?").arg(QString::fromUtf8(p.column)), {card}),
                      QString::fromLatin1(c.after ? c.after : c.start));
        }
    }
}

} // namespace
