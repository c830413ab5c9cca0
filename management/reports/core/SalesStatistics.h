// What the income, cost and chart windows read and write in the main database, as functions over a
// connection that open no window: the live income of the bills, the posted income and cost of the
// daily statistics, the SELECTs of their printed details, and the rows of the day, month and year
// charts (the day and year charts through their work tables).
#pragma once

#include "management/reports/core/Conditions.h"

#include "platform/db/Currency.h"

#include <array>

namespace db {
class Database;
class Recordset;
} // namespace db

namespace reports {

// The six payment kinds "1" to "6" of 统计类别 in their order: 人民币, 储值卡, 充值卡, 信用卡, 支票,
// 会员签单.
struct KindAmounts {
    std::array<db::Currency, 6> kinds{};
    db::Currency total;
};

// The takings of the bills that pass `bills` (a condition on 帐单头库) by payment kind, summed in
// the connection's own 临时收入查询1: each kind's 实收, the cash parts (分担金额) added to 人民币,
// and the total of the six as shown (each rounded to cents). A bill whose kind is none of the six
// counts in nothing, its cash part neither, so the six always add up to the total. Errors:
// db::Error.
KindAmounts liveIncome(db::Database &mis, const Condition &bills);

// The posted takings of 统计类别总表 by kind and their posted total 合计 over `days` (a condition on
// 记帐日期 and 分店编码): the columns ending in 1, with `presettled` also those ending in 2.
KindAmounts postedIncome(db::Database &mis, const Condition &days, bool presettled);
// The posted cost of 成本统计总表 over `days`: 成本1, with `presettled` also 成本2.
db::Currency postedCost(db::Database &mis, const Condition &days, bool presettled);

// The SELECT of the income detail report over 统计类别总表, without its condition and order.
QString incomeDetailSelect(bool presettled);
// The cost rows of the cost detail report: date, category code, category name (empty without a
// category row) and cost, ordered by date, shop and category.
QString costDetailSelect(bool presettled);

// A day, month or year chart and its conditions, as its criteria window gives them.
struct ChartQuery {
    enum Period { Day, Month, Year };
    Period period = Day;
    bool withCost = false;    // chart <二>: cost and gross profit beside the revenue
    QString begin = {};       // Day: the first and last business date, "yyyy-mm-dd"
    QString end = {};
    QString year = {};        // Month and Year: the year as typed ("2003")
    QString month = {};       // Month: "05"
    ListChoice shop = {};     // 分店编码, 4 characters
    ListChoice till = {};     // Day: POS_ID, 2 characters
    bool presettled = false;  // the operator holds 帐单预结管理: pre-settled bills count
};

// The rows a chart shows, as a snapshot: the day chart's 24 hours and the year chart's 12 months
// are first written into 日销售统计表 or 年销售统计表 and read back in one transaction, so that two
// users drawing at once each read their own run; chart <一> leaves cost and profit as the table
// holds them. A month chart reads its days from 统计类别总表 (记帐日期, 合计 and, for <二>, 成本
// and 毛利). Errors: db::Error, with the work table as it was.
db::Recordset chartRows(db::Database &mis, const ChartQuery &query);

} // namespace reports
