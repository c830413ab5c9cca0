#include "platform/db/Balance.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"

namespace db {

bool storedExactly(Currency amount)
{
    // A whole amount is bound as an integer, any other as the double nearest it (Statement::bind).
    const std::int64_t t = amount.tenThousandths();
    return t % Currency::Scale == 0 || Currency::fromDouble(double(t) / double(Currency::Scale)) == amount;
}

std::optional<Currency> addToAmount(Database &db, const QString &table, const QString &column, const QString &where,
                                    const Params &params, Currency change)
{
    Transaction t(db);
    const Value stored = db.scalar(
        QStringLiteral("select coalesce(") + column + QStringLiteral(", 0) from ") + table + QStringLiteral(" where ") + where, params);
    if (stored.isNull())
        return std::nullopt; // no row
    const Currency amount = stored.toCurrency() + change;
    if (!storedExactly(amount))
        throw Error(jet::Overflow, QStringLiteral("溢出：金额 %1 的位数多于%2中“%3”能存下的位数，未作更改。").arg(amount.toString(), table, column));
    Params values{amount};
    values.insert(values.end(), params.begin(), params.end());
    // Written only over a number (or nothing): a text such as 'NaN' or '12abc', or bytes, would read as
    // 0, and the balance it stood for would be overwritten by the change alone.
    if (db.execute(QStringLiteral("update ") + table + QStringLiteral(" set ") + column + QStringLiteral(" = ? where (") + where
                       + QStringLiteral(") and typeof(") + column + QStringLiteral(") in ('integer','real','null')"),
                   values)
        == 0)
        throw Error(jet::TypeMismatch, QStringLiteral("数据类型不匹配：%1中“%2”存的金额不是数字，未作更改。").arg(table, column));
    t.commit();
    return amount;
}

} // namespace db
