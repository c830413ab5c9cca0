// The member units' accounts as batch work: what the daily posting charges onto them, and what
// settling a charged bill takes off, however the posting's switch (ZWTJWC) stood on each day and
// whether the day was posted before postings noted their charges.
#include "tests/management/storeops/PostingShop.h"

#include "management/records/Globals.h"
#include "management/storeops/batch/MemberAccounts.h"
#include "platform/db/Files.h"

using storeops::BillSettlement;
using storeops::PostingReport;

namespace {

class MemberAccounts : public PostingShop {
protected:
    void SetUp() override
    {
        PostingShop::SetUp();
        db::copyDatabase(shop_.misPath(), saved());
    }
    QString saved() const { return shop_.root() + QStringLiteral("/saved"); }
    // The shop as it stood before the day was posted.
    void restore() const
    {
        db::copyDatabase(saved(), shop_.misPath());
        AppInfo.BusinessDate = QString::fromLatin1(Day);
    }

    PostingReport post() const
    {
        db::Database mis = shop_.mis();
        return storeops::postSales(mis, run());
    }
    // Posts the shop day with the switch as given.
    void postWith(const char *switched) const
    {
        setSwitch(switched);
        const PostingReport report = post();
        ASSERT_EQ(report.outcome, PostingReport::Outcome::Posted) << (report.error ? report.error->detail().toStdString() : "");
    }
    // The next day, with a bill of 30 charged to 000001 (01/0005), ready for its posting.
    void toNextDay() const
    {
        AppInfo.BusinessDate = QString::fromLatin1(NextDay);
        addBill({"0001", NextDay, "01", "0005", "6", 30, 0, 0, false, "000001"});
        setTillDates(QStringLiteral("2003-12-30"));
    }
    BillSettlement settle(const char *date, const char *number, const char *branch = "0001", const char *pos = "01") const
    {
        db::Database mis = shop_.mis();
        return storeops::settleChargedBill(mis, {branch, date, pos, number});
    }
    void setSwitch(const char *value) const
    {
        shop_.execute(QStringLiteral("update 系统参数信息 set 参数内容=? where 参数编码='ZWTJWC'"), {value});
    }
    QString owed(const char *account = "000001") const
    {
        return shop_.scalar(QStringLiteral("select 挂帐金额 from 客户帐卡 where 帐号=?"), {account});
    }
    void setOwed(const QString &amount, const char *account = "000001") const
    {
        shop_.execute(QStringLiteral("update 客户帐卡 set 挂帐金额=? where 帐号=?"), {*db::Currency::parse(amount), account});
    }
    QString kind(const char *date, const char *number) const
    {
        return shop_.scalar(QStringLiteral("select 统计类别 from 帐单头库 where 分店编码='0001' and 记帐日期=? and POS_ID='01' and 序号=?"),
                            {date, number});
    }
    static std::optional<QString> taken(const BillSettlement &s)
    {
        EXPECT_EQ(s.outcome, BillSettlement::Outcome::Settled);
        return s.taken ? std::optional<QString>(s.taken->toString()) : std::nullopt;
    }
};

// A bill settled after its day's posting comes off the account by what that posting put there:
// nothing when the posting's member-account step was off, whatever the switch says at the
// settlement. A second settlement changes nothing; the bills no posting here charged (another
// branch's, a unit without an account) come off nothing.
TEST_F(MemberAccounts, ASettlementTakesOffWhatThePostingChargedWhateverTheSwitchSaysNow)
{
    const struct {
        const char *what, *atPosting, *atSettling, *owedPosted;
        std::optional<QString> taken;
    } cases[] = {
        {"on, then on", "N", "N", "200", "200"},
        {"on, then off", "N", "Y", "200", "200"},
        {"off, then off", "Y", "Y", "0", std::nullopt},
        {"off, then on", "Y", "N", "0", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        restore();
        postWith(c.atPosting);
        EXPECT_EQ(owed(), QString::fromLatin1(c.owedPosted));
        setSwitch(c.atSettling);
        EXPECT_EQ(taken(settle(Day, "0003")), c.taken);
        EXPECT_EQ(owed(), QStringLiteral("0")) << "never below what was charged";
        EXPECT_EQ(kind(Day, "0003"), QStringLiteral("1"));
        EXPECT_EQ(settle(Day, "0003").outcome, BillSettlement::Outcome::NotCharged);
        EXPECT_EQ(owed(), QStringLiteral("0"));

        EXPECT_EQ(taken(settle(Day, "0002", "0002")), std::nullopt) << "another branch's bill is charged there";
        EXPECT_EQ(taken(settle(Day, "0004")), std::nullopt) << "a unit without an account";
        EXPECT_EQ(owed(), QStringLiteral("0"));
        EXPECT_EQ(owed("000002"), QString::fromLatin1(c.atPosting[0] == 'N' ? "300" : "150"));
    }
}

// The switch turned between two posted days: each day's bills come off by what their own posting did.
TEST_F(MemberAccounts, ADaysBillsComeOffByWhatTheirOwnPostingDidWhenTheSwitchTurnedBetweenDays)
{
    const struct {
        const char *first, *second, *owedPosted;
        std::optional<QString> firstTaken, secondTaken;
    } cases[] = {
        {"Y", "N", "30", std::nullopt, "30"},
        {"N", "Y", "200", "200", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        restore();
        postWith(c.first);
        toNextDay();
        postWith(c.second);
        EXPECT_EQ(owed(), QString::fromLatin1(c.owedPosted));
        EXPECT_EQ(taken(settle(Day, "0003")), c.firstTaken);
        EXPECT_EQ(taken(settle(NextDay, "0005")), c.secondTaken);
        EXPECT_EQ(owed(), QStringLiteral("0"));
    }
}

// A file from before postings noted their charges (no 会员签单记帐): the shop's bills of the days
// before the business date count as charged while the switch is on, as the posting then charged
// them; the first posting notes them so, and a day not yet posted counts as charged by nothing.
TEST_F(MemberAccounts, DaysPostedBeforeChargesWereNotedCountAsChargedWhileTheSwitchIsOn)
{
    for (const char *switched : {"N", "Y"}) {
        const bool on = switched[0] == 'N';
        for (const bool postedSince : {false, true}) {
            SCOPED_TRACE(std::string(switched) + (postedSince ? ", posted since" : ""));
            restore();
            shop_.execute(QStringLiteral("drop table 会员签单记帐"));
            setOwed(QStringLiteral("40")); // the bill of 2003-12-27, charged by its posting
            setSwitch(switched);
            if (postedSince) {
                postWith(switched);
                EXPECT_EQ(owed(), QString::fromLatin1(on ? "240" : "40"));
                EXPECT_EQ(shop_.scalar(QStringLiteral("select count(*) from 会员签单记帐 where 记帐日期='2003-12-27'")),
                          QString::fromLatin1(on ? "1" : "0"));
                setSwitch(on ? "Y" : "N"); // the notes hold, whatever the switch says now
            }
            EXPECT_EQ(taken(settle("2003-12-27", "0009")), on ? std::optional<QString>("40") : std::nullopt);
            EXPECT_EQ(taken(settle(Day, "0003")), on && postedSince ? std::optional<QString>("200") : std::nullopt);
            EXPECT_EQ(owed(), QString::fromLatin1(on ? "0" : "40"));
        }
    }
}

// The guess of a file from before the notes was wrong when a day was posted with the step off: a
// guessed charge takes off no more than the account holds, so that settling the old bills takes it
// neither below zero nor below what bills charged since owe, whether the settlement guesses or
// the first posting noted the guesses.
TEST_F(MemberAccounts, AGuessedChargeNeverTakesAnAccountBelowWhatItsRecordedBillsOwe)
{
    const struct {
        const char *what;
        const char *owed1, *owed2; // 000001 and 000002 before
        bool postedSince;          // the day posted (switch on) before the old bills are settled
        const char *after1, *after2;
    } cases[] = {
        {"a 40 bill posted while the step was off", "0", "0", false, "0", "0"},
        {"the same after a posting that charged 200", "0", "0", true, "200", "150"},
        {"days posted under Y, then switched to N", "0", "100", false, "0", "0"},
        {"the same after a posting", "0", "100", true, "200", "150"},
        {"an account that holds part of the guess", "300", "0", false, "0", "0"},
        {"an account that holds the guess", "600", "500", false, "48.56", "95"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        restore();
        shop_.execute(QStringLiteral("drop table 会员签单记帐"));
        // Old bills beside 2003-12-27's 40 for 000001: 551.44 in all for it, 405 for 000002.
        addBill({"0001", "2003-12-26", "01", "0007", "6", 511.44, 0, 0, false, "000001"});
        addBill({"0001", "2003-12-26", "02", "0008", "6", 405, 0, 0, false, "000002"});
        setOwed(QString::fromLatin1(c.owed1));
        setOwed(QString::fromLatin1(c.owed2), "000002");
        setSwitch("N");
        if (c.postedSince)
            postWith("N"); // charges 200 to 000001 and 150 to 000002, noted
        settle("2003-12-26", "0007");
        settle("2003-12-27", "0009");
        settle("2003-12-26", "0008", "0001", "02");
        EXPECT_EQ(owed(), QString::fromLatin1(c.after1));
        EXPECT_EQ(owed("000002"), QString::fromLatin1(c.after2));
    }
}

// The posting and the settlement sum what is owed in Currency and write the sum: exact to the cent
// where floating point is not, and refused, changing nothing, where the file cannot keep the cents.
TEST_F(MemberAccounts, WhatIsOwedIsSummedInCurrencyOrRefused)
{
    shop_.execute(QStringLiteral("update 帐单头库 set 实收=0.01 where 分店编码='0001' and 记帐日期=? and POS_ID='01' and 序号='0003'"),
                  {QString::fromLatin1(Day)});
    db::copyDatabase(shop_.misPath(), saved());
    const struct {
        const char *start, *posted, *settled;
    } cases[] = {
        {"628571428571.43", "628571428571.44", "628571428571.43"},
        {"900000000000000", nullptr, nullptr}, // 900000000000000.01 has more digits than the file keeps
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start);
        restore();
        setOwed(QString::fromLatin1(c.start));
        const PostingReport report = post();
        if (!c.posted) {
            ASSERT_EQ(report.outcome, PostingReport::Outcome::Failed);
            EXPECT_EQ(report.error->number(), db::jet::Overflow);
            EXPECT_EQ(owed(), QString::fromLatin1(c.start));
            EXPECT_EQ(shop_.scalar(QStringLiteral("select 参数内容 from 系统参数信息 where 参数编码='XTDATE'")), QString::fromLatin1(Day));

            // Posted from a smaller amount, the settlement cannot take the cent off either.
            setOwed(QStringLiteral("1"));
            postWith("N");
            setOwed(QString::fromLatin1(c.start));
            EXPECT_THROW(settle(Day, "0003"), db::Error);
            EXPECT_EQ(kind(Day, "0003"), QStringLiteral("6"));
            EXPECT_EQ(owed(), QString::fromLatin1(c.start));
            continue;
        }
        ASSERT_EQ(report.outcome, PostingReport::Outcome::Posted);
        EXPECT_EQ(owed(), QString::fromLatin1(c.posted));
        EXPECT_EQ(taken(settle(Day, "0003")), QStringLiteral("0.01"));
        EXPECT_EQ(owed(), QString::fromLatin1(c.settled));
    }
}

} // namespace
