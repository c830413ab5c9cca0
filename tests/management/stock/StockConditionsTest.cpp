// The conditions of the stock and goods queries: each query's pieces in its own order, typed values
// trimmed or not as the query reads them, a bill number box read by its leading number, and every
// value written as a literal where the SELECT goes to the report control (an apostrophe doubled).
#include "management/stock/StockConditions.h"

#include <gtest/gtest.h>

#include <functional>

using namespace stock;

namespace {

// The condition is built only inside the loop, so a failure carries its case's trace.
struct Case {
    const char *what;
    std::function<Condition()> condition;
    const char *literal;
};

void expectLiterals(std::initializer_list<Case> cases)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.condition().literalText().toStdString(), std::string(c.literal));
    }
}

TEST(StockConditions, MovementPiecesInEachKindsOrder)
{
    // The fields exercise these rules: "12ab" is read as 12, a blank to-number is read as 0,
    // padded codes and the buyer are trimmed, an empty to-code is left out, and each combo's code
    // is the leading part of its text.
    MovementCriteria full{.begin = "2003-05-01", .end = "2003-05-31", .category = {1, "01 食品"}, .fromNumber = "12ab",
                          .toNumber = " ", .fromCode = " 010001 ", .toCode = "", .buyer = " O'Neil ", .supplierCode = "0002",
                          .kind = {1, "01 采购入库"}, .warehouse = {1, "00 门   市"}, .outWarehouse = {2, "01 一号仓库"},
                          .posted = PostedState::Posted};
    // Dates alone give the bare date range, with the dates in the order typed.
    MovementCriteria bare{.begin = "2003-05-31", .end = "2003-05-01"};
    MovementCriteria open = bare;
    // "ab" has no leading number and becomes 0. Setting Open asks for bills with empty 记帐.
    open.fromNumber = "ab";
    open.toNumber = "7";
    open.posted = PostedState::Open;
    expectLiterals({
        // A blank bill number box counts on the stock-in form (as 0), not on the others.
        {"stock-in, every piece", [&] { return movementLines(Movement::StockIn, full); },
         "where 记帐日期 >= '2003-05-01' and 记帐日期 <= '2003-05-31' and 编码 >= '010001' and 采购员 like '%O''Neil%' "
         "and 记帐单位 = '0002' and 收发类别 = '01' and 仓库 = '00' and 记帐单号 >= 12 and 记帐单号 <= 0 and len(记帐) > 0"},
        {"stock-out: bill numbers first, no buyer", [&] { return movementLines(Movement::StockOut, full); },
         "where 记帐日期 >= '2003-05-01' and 记帐日期 <= '2003-05-31' and 编码 >= '010001' and 记帐单号 >= 12 "
         "and 记帐单位 = '0002' and 收发类别 = '01' and 仓库 = '00' and len(记帐) > 0"},
        {"transfer: both warehouses, no supplier", [&] { return movementLines(Movement::Transfer, full); },
         "where 记帐日期 >= '2003-05-01' and 记帐日期 <= '2003-05-31' and 编码 >= '010001' and 记帐单号 >= 12 "
         "and 收发类别 = '01' and 调入仓库 = '00' and 调出仓库 = '01' and len(记帐) > 0"},
        {"a reversed range stays as typed", [&] { return movementLines(Movement::StockOut, bare); },
         "where 记帐日期 >= '2003-05-31' and 记帐日期 <= '2003-05-01'"},
        {"a number box without a number is 0; open bills", [&] { return movementLines(Movement::Transfer, open); },
         "where 记帐日期 >= '2003-05-31' and 记帐日期 <= '2003-05-01' and 记帐单号 >= 0 and 记帐单号 <= 7 and len(记帐) = 0"},
        {"the goods: category and codes", [&] { return movementGoods(full); }, "where  品种类别 = '01' and 编码 >= '010001'"},
        {"no goods criterion", [&] { return movementGoods(bare); }, ""},
    });
}

TEST(StockConditions, StockLimitsAndSlowSellers)
{
    // Both codes are trimmed on the side their padding is on.
    const StockCriteria stock{.category = {2, "02 饮料"}, .fromCode = "020001 ", .toCode = " 020005",
                              .warehouse = {2, "01 一号仓库"}, .supplierCode = "0002"};
    // The empty from-code is left out, so only the upper code bound and the supplier follow the
    // category.
    const LimitCriteria limits{.category = {1, "01 食品"}, .fromCode = "", .toCode = "010009", .supplierCode = "0001"};
    LimitCriteria wanted{.fromCode = "01", .supplierCode = "0001"};
    // A chosen status adds an equality on it. With no status, the alarm takes every non-empty
    // status.
    wanted.status = {2, "需购"};
    SlowSellerCriteria slow{.begin = "2003-05-01", .end = "2003-05-20", .category = {5, "05 生鲜"}, .supplierCode = "0004"};
    SlowSellerCriteria slowAll = slow;
    // Index 0 is the all-categories entry, which adds no category piece.
    slowAll.category = {0, "所有品种类别"};
    slowAll.supplierCode.clear();
    // Hiding pre-settled bills adds the 帐单预结 test to the sales condition only.
    slowAll.hidePresettled = true;
    expectLiterals({
        {"stock detail", [&] { return stockDetailCondition(stock); },
         "where  库存信息.品种类别 = '02' and 库存信息.编码 >= '020001' and 库存信息.编码 <= '020005' and 仓库 = '01' "
         "and 商品信息.供应商 = '0002'"},
        {"stock detail without a criterion", [] { return stockDetailCondition({}); }, ""},
        {"stock summary: its own category column", [&] { return stockSummaryCondition(stock); },
         "where  品种类别 = '02' and 编码 >= '020001' and 编码 <= '020005'"},
        {"shortage", [&] { return shortageCondition(limits); },
         "where 库存管理.编码 = 商品信息.编码 and 建议购货 > 0 and 最低库存量 >= 库存量 and 库存管理.品种类别 = '01' "
         "and 库存管理.编码 <= '010009' and 供应商 = '0001'"},
        {"alarm, every status", [] { return alarmCondition({}); }, "where 库存管理.编码 = 商品信息.编码 and 库存状态 <> ''"},
        {"alarm, one status, supplier first", [&] { return alarmCondition(wanted); },
         "where 库存管理.编码 = 商品信息.编码 and 供应商 = '0001' and 库存管理.编码 >= '01' and 库存状态 = '需购'"},
        {"slow sellers' sales with the right", [&] { return slowSellerSales(slow); },
         "where 记帐日期 >= '2003-05-01' and 记帐日期 <= '2003-05-20'"},
        {"and without it", [&] { return slowSellerSales(slowAll); },
         "where 记帐日期 >= '2003-05-01' and 记帐日期 <= '2003-05-20' and 帐单预结 = False"},
        {"slow sellers' goods", [&] { return slowSellerGoods(slow); }, "where  品种类别 = '05' and 供应商 = '0004'"},
        {"every goods", [&] { return slowSellerGoods(slowAll); }, ""},
    });
}

TEST(StockConditions, GoodsInformationAlwaysNamesTheGoodsKind)
{
    // The from-price "2.5元" is read by its leading number as 2.5. The barcode and name are
    // trimmed, and the name's apostrophe is doubled.
    const GoodsInfoCriteria full{.category = {1, "01 食品"}, .fromCode = "010001", .toCode = "010009 ", .barcode = " 6901 ",
                                 .name = " 薯'片 ", .supplierCode = "0001", .fromPrice = "2.5元", .toPrice = "10"};
    // A price of 0 and a price with no leading number both give no price bound.
    GoodsInfoCriteria packages{.fromPrice = "0", .toPrice = "abc"};
    packages.packages = true;
    // The brackets make LIKE match a typed percent sign as itself.
    GoodsInfoCriteria wildcard{.name = "%"};
    expectLiterals({
        {"no criterion: the retail goods", [] { return goodsInfoCondition({}); }, "where  编码 = 库存编码"},
        {"every piece, prices by their leading number", [&] { return goodsInfoCondition(full); },
         "where  品种类别 = '01' and 编码 >= '010001' and 编码 <= '010009' and 条码 = '6901' and 品名 like '%薯''片%' "
         "and 供应商 = '0001' and 单价1 >= 2.5 and 单价1 <= 10 and 编码 = 库存编码"},
        {"price bounds of 0 or text are none; whole packages", [&] { return goodsInfoCondition(packages); },
         "where  编码 <> 库存编码"},
        {"a wildcard typed is a character", [&] { return goodsInfoCondition(wildcard); },
         "where  品名 like '%[%]%' and 编码 = 库存编码"},
    });
}

} // namespace
