// Short builders that keep the table definitions readable as data.
#pragma once

#include "platform/db/Schema.h"

#include <initializer_list>

namespace schema::columns {

// Widths in display columns that many tables share.
constexpr int Date = 10;         // "yyyy-mm-dd"
constexpr int Time = 5;          // "hh:mm"
constexpr int LogTime = 8;       // "hh:mm:ss"
constexpr int GoodsCode = 6;     // goods codes are 4 to 6 characters long
constexpr int Barcode = 20;
constexpr int Category = 2;      // goods category, supplier category, receive/issue kind
constexpr int Supplier = 4;
constexpr int Warehouse = 2;
constexpr int Site = 2;          // site code, POS_ID
constexpr int Branch = 4;
constexpr int Operator = 4;
constexpr int OperatorName = 8;
constexpr int BillNumber = 4;    // a till's 序号
constexpr int PayMethod = 2;
constexpr int StatCategory = 1;
constexpr int PriceLevel = 1;
constexpr int CardNumber = 13;
constexpr int MemberUnit = 13;   // customer account number of a bill, as the modem record carries it
constexpr int SalesKind = 4;     // "特", "优2", "送" ...
constexpr int GoodsName = 16;
constexpr int GoodsFullName = 26;
constexpr int Spec = 10;
constexpr int Unit = 4;
constexpr int Path = 255;
constexpr int PasswordHash = 128; // a libsodium password hash string

// Text of the given width; Jet gave text columns no default.
inline db::ColumnDef text(const char *name, int width)
{
    return {QString::fromUtf8(name), db::ColumnType::Text, width, false, std::nullopt};
}

// Text that new rows start with a fixed value in (most often the empty text).
inline db::ColumnDef text(const char *name, int width, const char *initial)
{
    return {QString::fromUtf8(name), db::ColumnType::Text, width, false, db::Value(initial)};
}

// The numeric and Yes/No columns start at 0 and False, as the table designer made them.
inline db::ColumnDef yesNo(const char *name)
{
    return {QString::fromUtf8(name), db::ColumnType::YesNo, 0, false, db::Value(false)};
}

inline db::ColumnDef currency(const char *name)
{
    return {QString::fromUtf8(name), db::ColumnType::Currency, 0, false, db::Value(db::Currency())};
}

inline db::ColumnDef number(const char *name)
{
    return {QString::fromUtf8(name), db::ColumnType::Double, 0, false, db::Value(0.0)};
}

inline db::ColumnDef shortInt(const char *name)
{
    return {QString::fromUtf8(name), db::ColumnType::Integer, 0, false, db::Value(0)};
}

inline db::ColumnDef longInt(const char *name)
{
    return {QString::fromUtf8(name), db::ColumnType::Long, 0, false, db::Value(0)};
}

using Names = std::initializer_list<const char *>;

// A table with an optional primary key and further non-unique indexes, named by their place.
db::TableDef table(const char *name, std::vector<db::ColumnDef> columns, Names primaryKey = {},
                   std::initializer_list<Names> indexes = {});

} // namespace schema::columns
