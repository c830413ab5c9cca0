// The cashier who is logged in at the till, with the till's rights.
#pragma once

#include <QString>

namespace till {

struct TillOperatorRecord {
    QString Code;
    QString Name;
    QString CashierLevel;   // 收银级别 "1".."4"
    QString BillPriceLevel; // kept by bill entry
    QString ListPriceLevel; // kept by bill entry
    bool MayReport = false;      // 收银报表
    bool MayVoid = false;        // 收银作废
    bool MayRefund = false;      // 收银退款
    bool MayChangePrice = false; // 收银变价
    bool MayReprint = false;     // 票据重印
    bool MayAdjustDate = false;  // 调整日期
};

extern TillOperatorRecord TillOperator;

} // namespace till
