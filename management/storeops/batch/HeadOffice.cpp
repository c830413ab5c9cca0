/*
 * Gives why the head office refuses a branch's day: its own code (compared trimmed and
 * case-blind), or a code absent from 分店信息; empty when kept.
 */
#include "management/storeops/batch/HeadOffice.h"

#include "platform/db/Database.h"

namespace storeops {

QString branchRefusal(db::Database &mis, const QString &branch, const QString &own)
{
    if (branch.trimmed().compare(own.trimmed(), Qt::CaseInsensitive) == 0)
        return QStringLiteral("分店编码[%1]是总店本身的编码").arg(branch);
    if (mis.scalar(QStringLiteral("select count(*) from 分店信息 where 编码=?"), {branch}).toInt() == 0)
        return QStringLiteral("分店编码[%1]不在分店信息中").arg(branch);
    return {};
}

} // namespace storeops
