// The promotion windows of the day that the till has loaded: one each for special prices, goods
// gifts and bill gifts, kept for the whole run and shared by the sales and settlement windows.
#pragma once

#include "platform/db/Currency.h"

#include <QString>

namespace till {

struct PromotionWindowRecord {
    bool Running = false;                // the start time has come and the end time has not
    QString Number;                      // 促销时间表.序号 of the loaded window
    QString StartTime = QStringLiteral("00:00"); // "hh:mm"; "00:00" when none is loaded
    QString EndTime = QStringLiteral("00:00");
    db::Currency MinimumAmount;          // the bill window's 最低限额

    bool loaded() const { return StartTime != QStringLiteral("00:00") || EndTime != QStringLiteral("00:00"); }
};

extern PromotionWindowRecord SpecialPriceWindow; // 促销类别 "特价"
extern PromotionWindowRecord GiftWindow;         // "赠品"
extern PromotionWindowRecord BillWindow;         // "帐单"

} // namespace till
