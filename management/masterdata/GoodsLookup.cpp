#include "management/masterdata/GoodsLookup.h"

#include "management/forms/FormSupport.h"
#include "platform/db/Recordset.h"

GoodsKey goodsKeyOf(const QString &text, int codeLength)
{
    return text.trimmed().size() > codeLength ? GoodsKey::Barcode : GoodsKey::Code;
}

GoodsMatch FindGoodsBy(db::Recordset &goods, GoodsKey key, const QString &text)
{
    const QString wanted = text.trimmed();
    const QString criteria = key == GoodsKey::Barcode ? QStringLiteral("条码 = ?") : QStringLiteral("编码 = ?");
    if (!goods.findFirst(criteria, {wanted}))
        return GoodsMatch::None;
    const db::Recordset::Bookmark first = goods.bookmark();
    const bool more = goods.findNext(criteria, {wanted});
    goods.setBookmark(first);
    return more ? GoodsMatch::Several : GoodsMatch::One;
}

bool FindGoods(db::Recordset &goods, const QString &text, int codeLength)
{
    const QString wanted = text.trimmed();
    const QString criteria = goodsKeyOf(wanted, codeLength) == GoodsKey::Barcode ? QStringLiteral("条码 = ?")
                                                                                : QStringLiteral("编码 = ?");
    return goods.findFirst(criteria, {wanted});
}

bool isMnemonicStart(const QString &text, bool typedWildcards)
{
    if (text.isEmpty())
        return false;
    const QChar first = text.at(0);
    if (first >= QLatin1Char('A') && first <= QLatin1Char('Z'))
        return true;
    return typedWildcards && (first == QLatin1Char('?') || first == QLatin1Char('*'));
}

QString mnemonicPattern(const QString &typed, bool typedWildcards)
{
    QString pattern;
    for (const QChar c : typed) {
        if (typedWildcards && (c == QLatin1Char('?') || c == QLatin1Char('*')))
            pattern += c;
        else
            pattern += forms::likeLiteral(QString(c));
    }
    return pattern + QLatin1Char('*');
}
