// Random days of a card's life replayed against a small ledger the test keeps: top-ups at the back
// office, payments and points at the till, gifts redeemed, cards merged and voided, passwords
// changed, some of them cut off by a fault before or after their commit. After every step each
// card's balances and point records in the database are the ledger's.
#include "tests/management/cards/CardShop.h"

#include "cashier/model/CardBookings.h"
#include "cashier/model/TillOperator.h"
#include "cashier/model/TillSettings.h"
#include "cashier/model/TillSite.h"
#include "management/cards/ledger/CardLedger.h"
#include "platform/db/Error.h"
#include "platform/db/Recordset.h"

#include <QDate>

#include <map>
#include <random>

using namespace testing_support;

namespace {

struct PointRecord {
    QString date, time;
    int order; // the order the till wrote them in
    db::Currency points;
};

struct CardState {
    db::Currency storedValue;
    db::Currency points;
    std::vector<PointRecord> records;
    QString password;
};

// The fault a step may meet, thrown by a hook.
struct Fault : db::Error {
    Fault() : db::Error(db::jet::DiskOrNetworkError, QStringLiteral("cut off")) {}
};

class CardReplayTest : public CardTest {
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        shop_.execute("delete from 一卡通信息");
        shop_.execute("delete from 一卡通积分信息");
        addGift("09", "钥匙扣", 30, 5);
        till::TillSettings.BusinessDate = QString::fromLatin1(Today);
        till::TillSite.Code = "01";
        till::TillOperator.Code = "1002";
        server_ = shop_.mis();
        station_ = db::Database::open(shop_.folders().tills.front() + "/Mis");
        // What is replayed is which writes stand together, not whether the disk keeps them: the
        // files are not flushed at each commit.
        for (db::Database *db : {&server_, &station_})
            db->execute("PRAGMA synchronous = OFF");
    }

    // A hook that throws at its n-th call; n 0 never.
    static std::function<void()> faultAt(int n)
    {
        return [n, calls = 0]() mutable {
            if (++calls == n)
                throw Fault();
        };
    }

    void issue(const QString &card)
    {
        cards::issueBatch(server_, {card}, {"2003-05-20", "2005-05-20", true, true, false, ""});
        ledger_[card] = {{}, {}, {}, card};
    }

    // Every card's balances, and the number and sum of its point records, as the database holds
    // them, against the ledger.
    void expectLedger(const std::string &step)
    {
        using Row = std::tuple<db::Currency, db::Currency, std::int64_t, db::Currency>;
        std::map<QString, Row> held;
        for (db::Recordset rs = server_.openRecordset(
                 "select c.卡号,c.储值余额,c.积分余额,count(p.合计),sum(p.合计) from 一卡通信息 c left join 一卡通积分信息 p "
                 "on p.卡号 = c.卡号 group by c.卡号,c.储值余额,c.积分余额",
                 {}, db::RecordsetType::Snapshot);
             !rs.eof(); rs.moveNext())
            held[rs.value(0).toString()] = {rs.value(1).toCurrency(), rs.value(2).toCurrency(), rs.value(3).toInt(),
                                            rs.value(4).toCurrency()};
        std::map<QString, Row> expected;
        for (const auto &[card, state] : ledger_) {
            db::Currency sum;
            for (const PointRecord &r : state.records)
                sum += r.points;
            expected[card] = {state.storedValue, state.points, std::int64_t(state.records.size()), sum};
        }
        ASSERT_EQ(held, expected) << "after " << step;
        // No point record outlives its card.
        ASSERT_EQ(server_.scalar("select count(*) from 一卡通积分信息 where 卡号 not in (select 卡号 from 一卡通信息)").toInt(), 0)
            << "after " << step;
    }

    static std::vector<PointRecord> sorted(std::vector<PointRecord> records)
    {
        std::sort(records.begin(), records.end(), [](const PointRecord &a, const PointRecord &b) {
            return std::tie(a.date, a.time, a.order) < std::tie(b.date, b.time, b.order);
        });
        return records;
    }

    QString anyCard(std::mt19937 &random)
    {
        auto it = ledger_.begin();
        std::advance(it, std::uniform_int_distribution<int>(0, int(ledger_.size()) - 1)(random));
        return it->first;
    }

    // A cash bill of the till, settled, whose one line earns `points`: what the till books points for.
    void settledBill(const QString &number, db::Currency points)
    {
        station_.execute("insert into 帐单头库 (记帐日期,序号,统计类别,结帐) values (?,?,'1',True)",
                         {till::TillSettings.BusinessDate, number});
        station_.execute("insert into 帐单库 (记帐日期,序号,编码,小计,优惠小计,积分统计,结帐) values (?,?,'100001',?,?,True,True)",
                         {till::TillSettings.BusinessDate, number, points, points});
    }

    QString nextBill()
    {
        // Four digits a day: a new business date every 9000 bills.
        const int n = bills_++;
        till::TillSettings.BusinessDate = QDate(2003, 5, 20).addDays(n / 9000).toString("yyyy-MM-dd");
        return QString::number(n % 9000 + 1).rightJustified(4, QLatin1Char('0'));
    }

    db::Database server_;
    db::Database station_;
    std::map<QString, CardState> ledger_;
    int bills_ = 0;
    int cardsIssued_ = 0;
};

TEST_F(CardReplayTest, EveryBalanceIsTheLedgersAfterEachStepAlsoWhenAStepIsCutOff)
{
    // A thousand sequences keep the test within a second or two; CARD_REPLAY_SEQUENCES asks for
    // more (a campaign run by hand).
    const int sequences = qEnvironmentVariableIntValue("CARD_REPLAY_SEQUENCES") > 0
                              ? qEnvironmentVariableIntValue("CARD_REPLAY_SEQUENCES")
                              : 1000;
    const unsigned seed = 20030520;
    std::mt19937 random(seed);
    const auto chance = [&random](int percent) { return std::uniform_int_distribution<int>(1, 100)(random) <= percent; };
    const auto amount = [&random](int most) {
        return db::Currency::fromTenThousandths(std::uniform_int_distribution<int>(1, most * 100)(random) * 100);
    };
    const auto newCard = [this] { return QStringLiteral("9%1").arg(++cardsIssued_, 5, 10, QLatin1Char('0')); };
    for (int i = 0; i < 4; ++i)
        issue(newCard());
    const auto log = [](db::Database &, const QString &) {};

    int faults = 0, steps = 0;
    for (int sequence = 0; sequence < sequences; ++sequence) {
        const int length = std::uniform_int_distribution<int>(1, 4)(random);
        for (int s = 0; s < length; ++s, ++steps) {
            const QString card = anyCard(random);
            CardState &state = ledger_[card];
            // A fault at one of the first statements of about one step in four.
            const int fault = chance(25) ? std::uniform_int_distribution<int>(1, 6)(random) : 0;
            std::string step;
            try {
                // Top-ups, payments and points most often, each of the others now and then.
                static const std::vector<double> weights = {4, 4, 4, 3, 1, 1, 1};
                switch (std::discrete_distribution<int>(weights.begin(), weights.end())(random)) {
                case 0: { // a top-up at the back office
                    const db::Currency x = amount(200);
                    step = "top-up " + x.toString().toStdString() + " on " + card.toStdString();
                    const std::optional<db::Currency> balance = cards::bookTopUp(
                        server_, {card, x, "", "2003-05-20", "10:00", "1001"}, log, faultAt(fault));
                    state.storedValue += x;
                    ASSERT_EQ(balance, state.storedValue) << step;
                    break;
                }
                case 1: { // a payment with the card at the till (a refund now and then)
                    const db::Currency x = chance(10) ? -amount(20) : amount(150);
                    step = "payment " + x.toString().toStdString() + " by " + card.toStdString();
                    const db::Currency charged = x > state.storedValue ? state.storedValue : x;
                    bool committed = false;
                    try {
                        // An odd fault before the server books the charge, an even one after its commit.
                        const till::CommitStep cut = fault % 2 ? till::CommitStep::ChargeNoted : till::CommitStep::CardCharged;
                        till::chargeCard(server_, station_, card, x, nextBill(), [&](till::CommitStep at) {
                            committed = at == till::CommitStep::CardCharged;
                            if (fault > 0 && at == cut)
                                throw Fault();
                        });
                    } catch (const Fault &) {
                        if (committed)
                            state.storedValue -= charged;
                        throw;
                    }
                    state.storedValue -= charged;
                    break;
                }
                case 2: { // the points a bill earns, booked on the server by the till
                    const db::Currency x = amount(40);
                    const QString bill = nextBill();
                    step = "points " + x.toString().toStdString() + " for " + card.toStdString();
                    settledBill(bill, x);
                    till::recordPoints(station_, card, x, bill);
                    bool booked = false;
                    const auto book = [&] {
                        till::bookWaiting(server_, station_, till::Waiting::Points, bill, [&](till::CommitStep) {
                            booked = true;
                            if (fault > 0)
                                throw Fault();
                        });
                    };
                    try {
                        book();
                    } catch (const Fault &) {
                        ASSERT_TRUE(booked);
                        // Cut off after the server's commit: the next run only clears the station.
                        till::bookWaiting(server_, station_, till::Waiting::Points, bill);
                    }
                    const QString time = server_
                                             .scalar("select 记帐时间 from 一卡通积分信息 where POS_ID='01' and 记帐日期=? and 序号=?",
                                                     {till::TillSettings.BusinessDate, bill})
                                             .toString();
                    state.points += x;
                    state.records.push_back({till::TillSettings.BusinessDate, time, steps, x});
                    break;
                }
                case 3: { // a gift of 30 points
                    step = "gift for " + card.toStdString();
                    const cards::RedeemResult r = cards::redeemGift(server_, card, "09", faultAt(fault));
                    const db::Currency needed(30);
                    if (state.points < needed) {
                        ASSERT_FALSE(r.redemption) << step;
                        break;
                    }
                    ASSERT_TRUE(r.redemption) << step;
                    std::vector<PointRecord> left = sorted(state.records);
                    db::Currency sum;
                    while (!left.empty() && sum < needed) {
                        sum += left.front().points;
                        left.erase(left.begin());
                    }
                    state.records = left;
                    state.points -= sum >= needed ? sum : needed;
                    break;
                }
                case 4: { // two cards merged, a new one issued
                    const QString other = anyCard(random);
                    if (other == card)
                        break;
                    step = "merge " + card.toStdString() + " into " + other.toStdString();
                    ASSERT_TRUE(cards::mergeCards(server_, card, other, faultAt(fault)));
                    CardState &into = ledger_[other];
                    into.storedValue += state.storedValue;
                    into.points += state.points;
                    into.records.insert(into.records.end(), state.records.begin(), state.records.end());
                    ledger_.erase(card);
                    issue(newCard());
                    break;
                }
                case 5: { // a void, the points agreed now and then
                    const bool agreed = chance(50);
                    step = "void " + card.toStdString();
                    const cards::VoidOutcome outcome = cards::voidCard(server_, card, agreed, log, faultAt(fault));
                    if (state.storedValue > db::Currency()) {
                        ASSERT_EQ(outcome, cards::VoidOutcome::StoredValueLeft) << step;
                    } else if (state.points > db::Currency() && !agreed) {
                        ASSERT_EQ(outcome, cards::VoidOutcome::PointsLeft) << step;
                    } else {
                        ASSERT_EQ(outcome, cards::VoidOutcome::Voided) << step;
                        ledger_.erase(card);
                        issue(newCard());
                    }
                    break;
                }
                case 6: { // a password change, now and then with a wrong old password
                    const bool right = chance(80);
                    const QString fresh = QStringLiteral("p%1").arg(steps);
                    step = "password of " + card.toStdString();
                    const bool changed =
                        cards::changeCardPassword(server_, card, right ? state.password : state.password + "x", fresh);
                    ASSERT_EQ(changed, right) << step;
                    if (changed)
                        state.password = fresh;
                    break;
                }
                }
            } catch (const Fault &) {
                ++faults; // the step is as if it never was, or as far as its commit
            }
            if (HasFatalFailure())
                return;
            expectLedger(step + " (sequence " + std::to_string(sequence) + ", seed " + std::to_string(seed) + ")");
            if (HasFatalFailure())
                return;
        }
    }
    EXPECT_GT(faults, steps / 20) << "faults were injected";
    // The passwords as the till checks them.
    for (const auto &[card, state] : ledger_)
        EXPECT_TRUE(tillTakes(card, state.password)) << card.toStdString();
}

} // namespace
