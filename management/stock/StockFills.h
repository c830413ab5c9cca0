// The work tables of the scratch database Query that the stock queries fill from the main database:
// the stock movement lines, the stock summed per goods, the sales of the slow-seller query, and the
// local goods list each of them copies its goods into. A fill runs in one transaction: it replaces
// the rows whole or, when a step fails, leaves the tables as they were. Each step is one statement,
// never one per goods.
#pragma once

#include "management/stock/StockConditions.h"

#include "platform/db/Database.h"

namespace stock {

// 出入调明细查询 and the goods copy (编码, 品名, 规格, 单位 of the goods that pass `goods`), from the
// kind's bill lines that pass `lines`. With `onlyCopiedGoods` (a category chosen) the lines of other
// goods are left out as well, not only their names.
void fillMovement(db::Database &query, Movement movement, const Condition &lines, const Condition &goods,
                  bool onlyCopiedGoods);

// 库存数量汇总: the stock rows that pass `stock` summed per goods over every warehouse (a sum of 0
// stays); the goods copy gets 编码, 条码, 品名 (the full name), 规格, 单位 and 单价1 of each summed
// goods that the goods table has.
void fillStockSummary(db::Database &query, const Condition &stock);

// The goods copy (编码, 条码, 品名, 规格, 单位 of the goods that pass `goods`) and 销售汇总查询 (quantity
// and amount per goods of the bill lines that pass `sales`); then the goods that sold less than
// `lower` (when not 0) or more than `upper` (when not 0) leave the copy. Goods without a sale stay.
void fillSlowSellers(db::Database &query, const Condition &sales, const Condition &goods, double lower, double upper);

} // namespace stock
