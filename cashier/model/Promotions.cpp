#include "cashier/model/Promotions.h"

#include "cashier/model/PromotionWindow.h"
#include "cashier/model/TillSettings.h"
#include "platform/db/Recordset.h"

namespace till {
namespace {

// The window of a kind that the day runs next: of those not ended yet, the one that ends first.
// A window ends at its end time, so one ending this minute is no longer loaded (it would otherwise
// be loaded, run and end again on every other tick of that minute).
db::Recordset nextWindow(db::Database &station, const QString &kind, const QString &now)
{
    return station.openRecordset(QStringLiteral("select * from 促销时间表 where 促销类别 = ? and 起始日期 <= ? "
                                                "and 终止日期 >= ? and 终止时间 > ? order by 终止时间,序号"),
                                 {kind, TillSettings.BusinessDate, TillSettings.BusinessDate, now});
}

void forget(PromotionWindowRecord &window)
{
    window.Running = false;
    window.StartTime = QStringLiteral("00:00");
    window.EndTime = QStringLiteral("00:00");
}

void take(PromotionWindowRecord &window, const db::Recordset &row)
{
    window.Number = row.value(QStringLiteral("序号")).toString();
    window.StartTime = row.value(QStringLiteral("起始时间")).toString();
    window.EndTime = row.value(QStringLiteral("终止时间")).toString();
}

bool hasGoods(db::Database &station, const QString &table, const QString &number)
{
    return station.scalar(QStringLiteral("select count(*) from %1 where 促销时间 = ?").arg(table), {number}).toInt() > 0;
}

} // namespace

Promotions::Promotions(db::Database &station) : station_(station) {}

void Promotions::clearMarks(db::Database &station)
{
    // Only the goods that carry a mark are written: a shop of many goods opens its window quickly.
    station.execute(QStringLiteral("update 商品信息 set 促销类别='',限购数量=0,促销单价=单价1 "
                                   "where 促销类别<>'' or 限购数量<>0 or 促销单价<>单价1 or 促销单价 is null"));
}

void Promotions::tick(const QString &now)
{
    ++reloadTicks_;
    if (reloadTicks_ < 20) {
        compare(now);
        return;
    }
    reload(now);
    reloadTicks_ = 0;
}

void Promotions::compare(const QString &now)
{
    struct Kind {
        PromotionWindowRecord &window;
        void (Promotions::*mark)();
        void (Promotions::*unmark)();
    };
    const Kind kinds[] = {{SpecialPriceWindow, &Promotions::markSpecialGoods, &Promotions::unmarkSpecialGoods},
                          {GiftWindow, &Promotions::markGiftGoods, &Promotions::unmarkGiftGoods},
                          {BillWindow, nullptr, nullptr}};
    for (const Kind &k : kinds) {
        if (k.window.Running && now >= k.window.EndTime) {
            k.window.Running = false;
            reloadTicks_ = 20;
            if (k.unmark)
                (this->*k.unmark)();
        } else if (!k.window.Running && k.window.loaded() && now >= k.window.StartTime && now < k.window.EndTime) {
            k.window.Running = true;
            // The goods take their promotion when it starts, not at the reload before it.
            if (k.mark)
                (this->*k.mark)();
        }
    }
}

void Promotions::reload(const QString &now)
{
    struct Kind {
        PromotionWindowRecord &window;
        QString schedule;
        QString goodsTable;
        void (Promotions::*mark)();
        void (Promotions::*unmark)();
    };
    const Kind kinds[] = {
        {SpecialPriceWindow, QStringLiteral("特价"), QStringLiteral("特价促销商品信息"), &Promotions::markSpecialGoods,
         &Promotions::unmarkSpecialGoods},
        {GiftWindow, QStringLiteral("赠品"), QStringLiteral("赠品促销商品信息"), &Promotions::markGiftGoods,
         &Promotions::unmarkGiftGoods},
    };
    for (const Kind &k : kinds) {
        db::Recordset row = nextWindow(station_, k.schedule, now);
        if (row.eof()) {
            (this->*k.unmark)();
            forget(k.window);
            continue;
        }
        take(k.window, row);
        if (!hasGoods(station_, k.goodsTable, k.window.Number)) {
            (this->*k.unmark)();
            k.window.Running = false;
            continue;
        }
        k.window.Running = now >= k.window.StartTime;
        if (k.window.Running)
            (this->*k.mark)();
    }
    db::Recordset bill = nextWindow(station_, QStringLiteral("帐单"), now);
    if (bill.eof()) {
        forget(BillWindow);
        return;
    }
    take(BillWindow, bill);
    BillWindow.MinimumAmount = bill.value(QStringLiteral("最低限额")).toCurrency();
}

void Promotions::markSpecialGoods()
{
    // A goods also in the running gift window keeps the gift mark and takes the special price.
    const QString price = QStringLiteral("(select 特价 from 特价促销商品信息 where 促销时间 = ? and "
                                         "特价促销商品信息.编码 = 商品信息.编码)");
    const QString number = SpecialPriceWindow.Number;
    station_.execute(QStringLiteral("update 商品信息 set 促销类别 = iif(促销类别 = '赠', '赠', '特'), 促销单价 = ") + price +
                         QStringLiteral(" where 编码 in (select 编码 from 特价促销商品信息 where 促销时间 = ?) and "
                                        "((促销类别 <> '特' and 促销类别 <> '赠') or 促销单价 <> ") +
                         price + QLatin1Char(')'),
                     {number, number, number});
}

void Promotions::markGiftGoods()
{
    const QString number = GiftWindow.Number;
    station_.execute(QStringLiteral("update 商品信息 set 促销类别 = '赠', 限购数量 = (select 购买数量 from 赠品促销商品信息 "
                                    "where 促销时间 = ? and 赠品促销商品信息.编码 = 商品信息.编码) where 促销类别 <> '赠' and "
                                    "编码 in (select 编码 from 赠品促销商品信息 where 促销时间 = ?)"),
                     {number, number});
}

void Promotions::unmarkSpecialGoods()
{
    station_.execute(QStringLiteral("update 商品信息 set 促销类别='',促销单价=单价1 where 促销类别='特'"));
}

void Promotions::unmarkGiftGoods()
{
    station_.execute(QStringLiteral("update 商品信息 set 促销类别='',限购数量=0 where 促销类别='赠'"));
}

} // namespace till
