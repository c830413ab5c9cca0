#include "management/masterdata/GoodsLookup.h"

#include "platform/db/Recordset.h"

bool FindGoods(db::Recordset &goods, const QString &text, int codeLength)
{
    const QString wanted = text.trimmed();
    const QString criteria = wanted.size() > codeLength ? QStringLiteral("条码 = ?") : QStringLiteral("编码 = ?");
    return goods.findFirst(criteria, {wanted});
}
