// The discount tiers of an operator: from which bill amount how much discount the operator may
// give. The back office keeps them; the till's settlement asks which tier a bill falls under.
#pragma once

#include "platform/db/Currency.h"

#include <QString>

#include <optional>
#include <vector>

namespace db {
class Database;
}

namespace helpers {

struct DiscountTier {
    QString level;             // 折扣级别: names and orders the tiers, nothing more
    db::Currency billAmount;   // 消费金额: the tier applies from this bill amount on
    db::Currency discountLimit; // 折扣限额: the largest discount the operator may give under it
};

// The operator's tiers from 分级折扣, the highest bill amount first.
std::vector<DiscountTier> ReadDiscountTiers(db::Database &db, const QString &operatorCode);

// The tier a bill of this amount falls under: of the tiers whose bill amount is not above the
// amount, the one with the highest bill amount (the first of them in the given order on a tie);
// none when every tier starts above the amount.
std::optional<DiscountTier> TierForAmount(const std::vector<DiscountTier> &tiers, db::Currency amount);

} // namespace helpers
