// The conditions of the stock and goods queries, built from what their criteria forms hold: pure
// functions of list choices and typed texts, each tested by one table of cases. A condition keeps a
// '?' for every typed value (statements run by the forms bind them); the SELECT handed to the report
// control takes them as literals (Condition::literalText).
#pragma once

#include "management/reports/core/Conditions.h"

namespace stock {

using reports::Condition;
using reports::ListChoice;

// The three stock movement queries, one per kind of stock bill.
enum class Movement { StockIn, StockOut, Transfer };

// 记帐类别: every line, the lines of posted bills, the lines of open bills.
enum class PostedState { All, Posted, Open };

struct MovementCriteria {
    QString begin = {}; // "yyyy-mm-dd"
    QString end = {};
    ListChoice category = {};
    QString fromNumber = {}; // bill numbers as typed
    QString toNumber = {};
    QString fromCode = {}; // goods codes as typed
    QString toCode = {};
    QString buyer = {};        // stock-in: a part of the buyer's name
    QString supplierCode = {}; // stock-in, stock-out: the picked supplier; empty for none
    ListChoice kind = {};      // 收发类别
    ListChoice warehouse = {}; // 仓库; on transfers 调入仓库
    ListChoice outWarehouse = {}; // transfers: 调出仓库
    PostedState posted = PostedState::All;
};

// The condition on the kind's bill lines, in the kind's order of pieces: dates, codes, then
// stock-in: buyer, supplier, kind, warehouse, bill numbers; stock-out: bill numbers, supplier, kind,
// warehouse; transfer: bill numbers, kind, in- and out-warehouse; last the posted state. A bill
// number box counts by its leading number (0 when it has none); the stock-in form uses a box that is
// not empty, the others one that is not blank.
Condition movementLines(Movement movement, const MovementCriteria &criteria);
// The condition on the goods copied for the report: category and codes, as a WHERE clause.
Condition movementGoods(const MovementCriteria &criteria);

// The stock detail and summary queries.
struct StockCriteria {
    ListChoice category = {};
    QString fromCode = {};
    QString toCode = {};
    ListChoice warehouse = {};  // the detail only
    QString supplierCode = {}; // the detail only
};
// 库存信息 joined with the goods: category, codes, warehouse and supplier, as a WHERE clause.
Condition stockDetailCondition(const StockCriteria &criteria);
// 库存信息 alone (its own category column): category and codes, as a WHERE clause.
Condition stockSummaryCondition(const StockCriteria &criteria);

// The shortage and alarm queries on 库存管理 and the goods.
struct LimitCriteria {
    ListChoice category = {};
    QString fromCode = {};
    QString toCode = {};
    QString supplierCode = {};
    ListChoice status = {}; // the alarm: "所有", "超储", "需购"
};
// A goods is short when its suggested purchase is above 0 and its stock is at or below its minimum;
// then category, codes and supplier.
Condition shortageCondition(const LimitCriteria &criteria);
// Supplier, category, codes, then the status: the one chosen, or any status that is not empty.
Condition alarmCondition(const LimitCriteria &criteria);

// The slow sellers: sales of a period against the goods of a category and supplier.
struct SlowSellerCriteria {
    QString begin = {};
    QString end = {};
    ListChoice category = {};
    QString supplierCode = {};
    bool hidePresettled = false; // the operator lacks the right 帐单预结管理
};
// The bill lines of the period (every shop and till), without pre-settled ones when hidden.
Condition slowSellerSales(const SlowSellerCriteria &criteria);
// The goods of the category and supplier, as a WHERE clause.
Condition slowSellerGoods(const SlowSellerCriteria &criteria);

// The goods information query.
struct GoodsInfoCriteria {
    ListChoice category = {};
    QString fromCode = {};
    QString toCode = {};
    QString barcode = {};
    QString name = {}; // a part of the short name 品名
    QString supplierCode = {};
    QString fromPrice = {}; // as typed: a bound only when its leading number is above 0
    QString toPrice = {};
    bool packages = false;    // whole-package goods (编码 <> 库存编码) instead of retail goods
    bool byStockCode = false; // ordered by 库存编码 instead of 编码
};
// The nine pieces in their order, as a WHERE clause; the goods kind is always one of them.
Condition goodsInfoCondition(const GoodsInfoCriteria &criteria);

} // namespace stock
