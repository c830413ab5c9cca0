// The till's rule for an operator's discount tiers: the tier with the highest bill amount that is
// not above the bill, at the boundaries and with amounts stored as doubles.
#include "shared/DiscountTiers.h"

#include "platform/db/Database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using helpers::DiscountTier;

namespace {

db::Currency yuan(const char *text) { return *db::Currency::parse(QString::fromLatin1(text)); }

} // namespace

TEST(DiscountTiers, ABillFallsUnderTheHighestTierNotAboveIt)
{
    // As the till reads them: the highest bill amount first.
    const std::vector<DiscountTier> tiers = {{"02", yuan("500"), yuan("30")}, {"01", yuan("100"), yuan("5")}};
    const struct {
        const char *bill;
        const char *level; // nullptr: no tier applies
    } cases[] = {
        {"0", nullptr},  {"50", nullptr},   {"99.99", nullptr}, {"100", "01"},   {"100.01", "01"},
        {"300", "01"},   {"499.99", "01"},  {"500", "02"},      {"500.01", "02"}, {"100000", "02"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bill);
        const std::optional<DiscountTier> tier = helpers::TierForAmount(tiers, yuan(c.bill));
        ASSERT_EQ(tier.has_value(), c.level != nullptr);
        if (tier) {
            EXPECT_EQ(tier->level, QString::fromLatin1(c.level));
        }
    }
    EXPECT_FALSE(helpers::TierForAmount({}, yuan("1000")));
    // The order given does not change the tier found.
    const std::vector<DiscountTier> ascending = {tiers[1], tiers[0]};
    EXPECT_EQ(helpers::TierForAmount(ascending, yuan("300"))->level, "01");
    EXPECT_EQ(helpers::TierForAmount(ascending, yuan("600"))->level, "02");
}

TEST(DiscountTiers, ReadFromTheTableAsExactAmounts)
{
    QTemporaryDir dir;
    db::Database db = db::Database::create(dir.filePath("Mis"));
    db.execute("create table 分级折扣 (操作员 text(4), 折扣级别 text(2), 消费金额 double, 折扣限额 double)");
    const char *insert = "insert into 分级折扣 values (?,?,?,?)";
    // 100.1 and 0.3 have no exact double; 0.1 + 0.2 is not 0.3 in doubles.
    db.execute(insert, {"10'2", "01", 100.1, 5.0});
    db.execute(insert, {"10'2", "02", 0.1 + 0.2, 0.5});
    db.execute(insert, {"1002", "01", 50.0, 1.0});

    const std::vector<DiscountTier> tiers = helpers::ReadDiscountTiers(db, "10'2");
    ASSERT_EQ(tiers.size(), 2u) << "only the operator's own tiers";
    EXPECT_EQ(tiers[0].level, "01") << "the highest bill amount first";
    EXPECT_EQ(tiers[0].billAmount, yuan("100.1"));
    EXPECT_EQ(helpers::TierForAmount(tiers, yuan("100.10"))->level, "01");
    EXPECT_EQ(helpers::TierForAmount(tiers, yuan("100.09"))->level, "02");
    EXPECT_EQ(helpers::TierForAmount(tiers, yuan("0.30"))->discountLimit, yuan("0.5"));
    EXPECT_FALSE(helpers::TierForAmount(tiers, yuan("0.29")));
}
