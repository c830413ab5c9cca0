/*
 * Builds where clauses with positional ? parameters for sales bills. It changes one bill at a time
 * in both the line table 帐单库 and the header table 帐单头库, each change inside one transaction.
 */
#include "management/storeops/batch/Bills.h"

#include "platform/db/Database.h"

namespace storeops {

QString billWhere(const BillFilter &filter, db::Params &params)
{
    QString where = QStringLiteral("where 记帐日期 >=? and 记帐日期 <=?");
    params.push_back(filter.begin);
    params.push_back(filter.end);
    // A clause and its value are added together, keeping each ? in step with params; an empty
    // value adds neither.
    const auto narrow = [&](const QString &clause, const QString &value) {
        if (value.isEmpty())
            return;
        where += clause;
        params.push_back(value);
    };
    narrow(QStringLiteral(" and 分店编码=?"), filter.shop);
    narrow(QStringLiteral(" and POS_ID=?"), filter.till);
    narrow(QStringLiteral(" and 操作员=?"), filter.operatorCode);
    // The unpaid clause is literal and takes no parameter.
    if (filter.unpaidOnly)
        where += QStringLiteral(" and 结算方式=''");
    return where;
}

QString billKeyWhere(const BillKey &bill, db::Params &params)
{
    // Appends rather than replaces, so a value already in params stays ahead, as setPresettled's
    // flag must for set 帐单预结=?.
    params.insert(params.end(), {bill.branch, bill.date, bill.till, bill.number});
    return QStringLiteral(" where 分店编码=? and 记帐日期=? and POS_ID=? and 序号=?");
}

void setPresettled(db::Database &mis, const BillKey &bill, bool presettled)
{
    db::Transaction t(mis);
    db::Params params{presettled};
    const QString where = billKeyWhere(bill, params);
    mis.execute(QStringLiteral("update 帐单库 set 帐单预结=?") + where, params);
    mis.execute(QStringLiteral("update 帐单头库 set 帐单预结=?") + where, params);
    // An exception from either statement skips the commit, so the header and lines are not left
    // changed apart.
    t.commit();
}

void removeBill(db::Database &mis, const BillKey &bill)
{
    db::Transaction t(mis);
    db::Params params;
    const QString where = billKeyWhere(bill, params);
    mis.execute(QStringLiteral("delete from 帐单库") + where, params);
    mis.execute(QStringLiteral("delete from 帐单头库") + where, params);
    t.commit();
}

} // namespace storeops
