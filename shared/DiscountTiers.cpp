/*
 * Reads an operator's tiers from the database, highest bill amount first. It picks the tier for a
 * bill by scanning every tier, so the pick does not rely on that order.
 */
#include "shared/DiscountTiers.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace helpers {

std::vector<DiscountTier> ReadDiscountTiers(db::Database &db, const QString &operatorCode)
{
    std::vector<DiscountTier> tiers;
    for (db::Recordset rs = db.openRecordset(
             QStringLiteral("select * from 分级折扣 where 操作员 = ? order by 消费金额 desc"), {operatorCode});
         !rs.eof(); rs.moveNext())
        tiers.push_back({rs.value(QStringLiteral("折扣级别")).toString(), rs.value(QStringLiteral("消费金额")).toCurrency(),
                         rs.value(QStringLiteral("折扣限额")).toCurrency()});
    return tiers;
}

std::optional<DiscountTier> TierForAmount(const std::vector<DiscountTier> &tiers, db::Currency amount)
{
    std::optional<DiscountTier> found;
    for (const DiscountTier &tier : tiers)
        if (tier.billAmount <= amount && (!found || tier.billAmount > found->billAmount))
            found = tier;
    return found;
}

} // namespace helpers
