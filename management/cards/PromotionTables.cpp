/*
 * Implements the promotion table rules that the header declares. Typed hours, minutes, quantities
 * and prices are turned into the exact text and ranges that a promotion row stores. A window kind
 * maps to the goods table that guards it. hasGoods and renumberGoods both match rows on the 促销时间
 * column, which holds the window's number, and renumberGoods updates the four goods tables one
 * after another.
 */
#include "management/cards/PromotionTables.h"

#include "platform/db/Database.h"
#include "platform/text/Number.h"
#include "shared/Amounts.h"

#include <QRegularExpression>

#include <cmath>

namespace promotion {
namespace {

// A whole number of at most two digits, within [0, limit].
std::optional<int> clockPart(const QString &text, int limit)
{
    // After trimming, only one or two digits pass, so a sign, a decimal point or an inner blank is
    // refused: " 7 " gives 7, while "-1", "7.5" and "1 2" give nothing.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,2}$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch())
        return std::nullopt;
    const int n = t.toInt();
    // The limit itself is allowed, so an hour of 23 passes and 24 gives nothing.
    return n <= limit ? std::optional<int>(n) : std::nullopt;
}

// These are the four tables whose rows renumberGoods moves; guardingTable names three of them and
// never 赠品促销赠品信息.
const char *const GoodsTables[] = {"特价促销商品信息", "赠品促销商品信息", "赠品促销赠品信息", "帐单促销赠品信息"};

} // namespace

QString specialPriceKind() { return QStringLiteral("特价"); }
QString giftKind() { return QStringLiteral("赠品"); }
QString billKind() { return QStringLiteral("帐单"); }

std::optional<QString> clockTime(const QString &hour, const QString &minute)
{
    const std::optional<int> h = clockPart(hour, 23);
    const std::optional<int> m = minute.trimmed().isEmpty() ? 0 : clockPart(minute, 59);
    if (!h || !m)
        return std::nullopt;
    // Each part is padded to two digits, so hour "9" with minute "5" gives "09:05" and the text
    // sorts like a time.
    return QStringLiteral("%1:%2").arg(*h, 2, 10, QLatin1Char('0')).arg(*m, 2, 10, QLatin1Char('0'));
}

double wholePart(const QString &text) { return std::trunc(text::leadingNumber(text)); }

std::optional<int> quantity(const QString &text)
{
    const double n = text::leadingNumber(text);
    if (n < 0)
        return std::nullopt;
    // The sign is checked before truncating, so "-0.5" is refused; "3.9" stores 3 and "250" stores
    // MaxQuantity, 100.
    return int(std::min(std::trunc(n), double(MaxQuantity)));
}

std::optional<db::Currency> specialPrice(const QString &text)
{
    const std::optional<db::Currency> price = db::Currency::parse(text.trimmed());
    // A failed parse, such as an empty box, gives nothing, and so does a negative price; 0 is
    // accepted.
    if (!price || *price < db::Currency())
        return std::nullopt;
    return price;
}

db::Currency listPrice(db::Currency price) { return helpers::RoundAmount(price, 2); }

QString guardingTable(const QString &kind)
{
    if (kind == specialPriceKind())
        return QStringLiteral("特价促销商品信息");
    if (kind == giftKind())
        return QStringLiteral("赠品促销商品信息");
    if (kind == billKind())
        return QStringLiteral("帐单促销赠品信息");
    return {};
}

bool hasGoods(db::Database &db, const QString &kind, const QString &number)
{
    const QString table = guardingTable(kind);
    if (table.isEmpty())
        return false;
    // The scalar is null when no row matches, so a window without rows reports false; top 1 stops
    // after the first match.
    return !db.scalar(QStringLiteral("select top 1 促销时间 from %1 where 促销时间 = ?").arg(table), {number}).isNull();
}

void renumberGoods(db::Database &db, const QString &from, const QString &to)
{
    // The parameters come in the order of the placeholders, new number first; each update runs on
    // the caller's connection, with no transaction of its own.
    for (const char *table : GoodsTables)
        db.execute(QStringLiteral("update %1 set 促销时间 = ? where 促销时间 = ?").arg(QString::fromUtf8(table)), {to, from});
}

} // namespace promotion
