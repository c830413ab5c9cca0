/*
 * Builds the query conditions of the stock and goods reports from their criteria, one function per
 * query. Each function appends text pieces, with any bound value, to a Condition in a fixed order.
 * The three helpers skip a piece when its box or list is unused. Because values are bound to the
 * '?' marks by position, the order of add calls fixes the order of parameters as well as of
 * clauses. Functions that start with no piece of their own return asWhere(); the others begin with
 * their own "where" text.
 */
#include "management/stock/StockConditions.h"

#include "platform/text/Number.h"

namespace stock {

using reports::containing;
using reports::listCode;

namespace {

// A list's clause with its two-character code, when an entry other than "all" is chosen.
void listClause(Condition &where, const ListChoice &choice, const char *clause)
{
    // Index 0 is the "all" entry, so it adds nothing; otherwise the choice's two-character code is
    // bound.
    if (choice.index > 0)
        where.add(QString::fromUtf8(clause), listCode(choice, 2));
}

// A typed code's clause, the code trimmed; none for a blank box.
void codeClause(Condition &where, const QString &typed, const char *clause)
{
    // Both the test and the bound value use the trimmed text: "  A01 " binds "A01", and "   " adds
    // no clause.
    if (!typed.trimmed().isEmpty())
        where.add(QString::fromUtf8(clause), typed.trimmed());
}

// Not trimmed: any non-empty code adds the clause as it stands.
void supplierClause(Condition &where, const QString &supplierCode, const char *clause)
{
    if (!supplierCode.isEmpty())
        where.add(QString::fromUtf8(clause), supplierCode);
}

} // namespace

Condition movementLines(Movement movement, const MovementCriteria &c)
{
    // The date range is always bound, whatever begin and end hold.
    Condition where;
    where.add(QStringLiteral("where 记帐日期 >= ?"), c.begin).add(QStringLiteral(" and 记帐日期 <= ?"), c.end);
    codeClause(where, c.fromCode, " and 编码 >= ?");
    codeClause(where, c.toCode, " and 编码 <= ?");
    // Deferred so that each kind can place the bill-number clauses at its own point in the order.
    const auto numbers = [&] {
        // A bill number box counts by the number its text begins with: "12ab" is 12, "ab" is 0.
        const bool stockIn = movement == Movement::StockIn;
        // On stock-in a box holding only a space counts, binding the bound 0 (no leading number);
        // the other kinds ignore it.
        const auto used = [stockIn](const QString &typed) { return stockIn ? !typed.isEmpty() : !typed.trimmed().isEmpty(); };
        if (used(c.fromNumber))
            where.add(QStringLiteral(" and 记帐单号 >= ?"), text::leadingNumber(c.fromNumber));
        if (used(c.toNumber))
            where.add(QStringLiteral(" and 记帐单号 <= ?"), text::leadingNumber(c.toNumber));
    };
    // The order differs per kind. Moving a piece changes the order of the statement's parameters.
    switch (movement) {
    case Movement::StockIn:
        if (!c.buyer.trimmed().isEmpty())
            where.add(QStringLiteral(" and 采购员 like ?"), containing(c.buyer.trimmed()));
        supplierClause(where, c.supplierCode, " and 记帐单位 = ?");
        listClause(where, c.kind, " and 收发类别 = ?");
        listClause(where, c.warehouse, " and 仓库 = ?");
        numbers();
        break;
    case Movement::StockOut:
        numbers();
        supplierClause(where, c.supplierCode, " and 记帐单位 = ?");
        listClause(where, c.kind, " and 收发类别 = ?");
        listClause(where, c.warehouse, " and 仓库 = ?");
        break;
    case Movement::Transfer:
        numbers();
        listClause(where, c.kind, " and 收发类别 = ?");
        listClause(where, c.warehouse, " and 调入仓库 = ?");
        listClause(where, c.outWarehouse, " and 调出仓库 = ?");
        break;
    }
    // PostedState::All adds nothing. A bill counts as posted when its 记帐 text has any length.
    if (c.posted == PostedState::Posted)
        where.add(QStringLiteral(" and len(记帐) > 0"));
    else if (c.posted == PostedState::Open)
        where.add(QStringLiteral(" and len(记帐) = 0"));
    return where;
}

Condition movementGoods(const MovementCriteria &c)
{
    Condition goods;
    listClause(goods, c.category, " and 品种类别 = ?");
    codeClause(goods, c.fromCode, " and 编码 >= ?");
    codeClause(goods, c.toCode, " and 编码 <= ?");
    // The same code range as the lines, so the goods copy and the lines agree on codes.
    return goods.asWhere();
}

Condition stockDetailCondition(const StockCriteria &c)
{
    Condition where;
    listClause(where, c.category, " and 库存信息.品种类别 = ?");
    codeClause(where, c.fromCode, " and 库存信息.编码 >= ?");
    codeClause(where, c.toCode, " and 库存信息.编码 <= ?");
    listClause(where, c.warehouse, " and 仓库 = ?");
    supplierClause(where, c.supplierCode, " and 商品信息.供应商 = ?");
    return where.asWhere();
}

Condition stockSummaryCondition(const StockCriteria &c)
{
    Condition where;
    listClause(where, c.category, " and 品种类别 = ?");
    codeClause(where, c.fromCode, " and 编码 >= ?");
    codeClause(where, c.toCode, " and 编码 <= ?");
    return where.asWhere();
}

Condition shortageCondition(const LimitCriteria &c)
{
    Condition where;
    where.add(QStringLiteral("where 库存管理.编码 = 商品信息.编码 and 建议购货 > 0 and 最低库存量 >= 库存量"));
    listClause(where, c.category, " and 库存管理.品种类别 = ?");
    codeClause(where, c.fromCode, " and 库存管理.编码 >= ?");
    codeClause(where, c.toCode, " and 库存管理.编码 <= ?");
    supplierClause(where, c.supplierCode, " and 供应商 = ?");
    return where;
}

Condition alarmCondition(const LimitCriteria &c)
{
    Condition where;
    where.add(QStringLiteral("where 库存管理.编码 = 商品信息.编码"));
    supplierClause(where, c.supplierCode, " and 供应商 = ?");
    listClause(where, c.category, " and 库存管理.品种类别 = ?");
    codeClause(where, c.fromCode, " and 库存管理.编码 >= ?");
    codeClause(where, c.toCode, " and 库存管理.编码 <= ?");
    // Index 0 ("所有") accepts any status that is not empty; another choice binds the list's text
    // rather than a code.
    if (c.status.index > 0)
        where.add(QStringLiteral(" and 库存状态 = ?"), c.status.text);
    else
        where.add(QStringLiteral(" and 库存状态 <> ''"));
    return where;
}

Condition slowSellerSales(const SlowSellerCriteria &c)
{
    Condition where;
    where.add(QStringLiteral("where 记帐日期 >= ?"), c.begin).add(QStringLiteral(" and 记帐日期 <= ?"), c.end);
    // Drops the pre-settled lines when hidePresettled is set.
    if (c.hidePresettled)
        where.add(QStringLiteral(" and 帐单预结 = False"));
    return where;
}

Condition slowSellerGoods(const SlowSellerCriteria &c)
{
    Condition goods;
    listClause(goods, c.category, " and 品种类别 = ?");
    supplierClause(goods, c.supplierCode, " and 供应商 = ?");
    return goods.asWhere();
}

Condition goodsInfoCondition(const GoodsInfoCriteria &c)
{
    Condition where;
    listClause(where, c.category, " and 品种类别 = ?");
    codeClause(where, c.fromCode, " and 编码 >= ?");
    codeClause(where, c.toCode, " and 编码 <= ?");
    codeClause(where, c.barcode, " and 条码 = ?");
    if (!c.name.trimmed().isEmpty())
        where.add(QStringLiteral(" and 品名 like ?"), containing(c.name.trimmed()));
    supplierClause(where, c.supplierCode, " and 供应商 = ?");
    // A price box of 0, blank or text sets no bound.
    if (const double from = text::leadingNumber(c.fromPrice); from > 0)
        where.add(QStringLiteral(" and 单价1 >= ?"), from);
    if (const double to = text::leadingNumber(c.toPrice); to > 0)
        where.add(QStringLiteral(" and 单价1 <= ?"), to);
    where.add(c.packages ? QStringLiteral(" and 编码 <> 库存编码") : QStringLiteral(" and 编码 = 库存编码"));
    return where.asWhere();
}

} // namespace stock
