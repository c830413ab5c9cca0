/*
 * Sets up the 赠品促销 form on PromotionGoods with two lists. The first holds the goods bought within
 * the promotion window, keyed by that window's 促销时间. The second holds the gifts, keyed by both
 * 促销时间 and the bought goods' 编码. A change of window reloads the bought list. Every move of its
 * current row, and every change to its rows, reloads the gifts for the row on show. With no window
 * or no current row, the gifts list is cleared. Voiding a bought goods is refused while it still
 * has gift rows in the database.
 */
#include "management/cards/Zpcx.h"

#include "management/cards/PromotionTables.h"
#include "platform/ui/Ui.h"

#include <QPushButton>

Zpcx::Zpcx(QWidget *parent)
    : PromotionGoods(parent, {QStringLiteral("Zpcx"), QStringLiteral("赠品促销"), promotion::giftKind(),
                              QStringLiteral("datHour"), QStringLiteral("grdCxhour"),
                              {QStringLiteral("序号"), QStringLiteral("起始时间"), QStringLiteral("终止时间"),
                               QStringLiteral("起始日期"), QStringLiteral("终止日期")},
                              QStringLiteral("退 出(&X)"),
                              QStringLiteral("未设置[赠品]促销时间，请先设置[赠品]促销时间，再设置[赠品]促销商品！")})
{
    // Bought goods of the window on show are rows of 赠品促销商品信息 filtered by 促销时间 alone.
    bought_ = addList({{QStringLiteral("datZpsp"), QStringLiteral("DBGrid2"), QStringLiteral("txtZpcxbm"),
                        QStringLiteral("txtZpcxpm"), QStringLiteral("txtZpcxsl"), {}, QStringLiteral("cmdZpcx"),
                        QStringLiteral("增 加"), QStringLiteral("作 废"), QStringLiteral("数量")},
                       PromotionValue::BoughtQuantity,
                       QStringLiteral("赠品促销商品信息"),
                       {QStringLiteral("促销时间")},
                       true,
                       QStringLiteral("无此商品编码，该商品不能进行赠品销售！"),
                       QStringLiteral("小时促销管理")});
    // Gifts are filtered by 促销时间 and 购买商品 both, so each bought goods has gift rows of its own.
    gifts_ = addList({{QStringLiteral("datZpxx"), QStringLiteral("DBGrid3"), QStringLiteral("txtZpbm"),
                       QStringLiteral("txtZppm"), QStringLiteral("txtZpsl"), {}, QStringLiteral("cmdZp"),
                       QStringLiteral("增 加"), QStringLiteral("作 废"), QStringLiteral("数量")},
                      PromotionValue::GiftQuantity,
                      QStringLiteral("赠品促销赠品信息"),
                      {QStringLiteral("促销时间"), QStringLiteral("购买商品")},
                      true,
                      QStringLiteral("无此商品编码，该商品不能做为赠品！"),
                      QStringLiteral("小时促销管理")});
    // A bought goods with gifts stays until its gifts are voided.
    bought_->setVoidGuard([this] {
        // Returning true lets the void go ahead; returning false keeps the row, after the message
        // has been shown.
        if (!hasGifts())
            return true;
        ui::message(this, QStringLiteral("该促销商品存在赠品信息，不能作废！"), programTitle());
        return false;
    });
    // Both signals reach boughtChanged, so moving to another row and adding or voiding rows alike
    // reload the gifts.
    connect(bought_->list(), &forms::DataGrid::currentRowChanged, this, &Zpcx::boughtChanged);
    connect(bought_, &PromotionGoodsList::rowsChanged, this, &Zpcx::boughtChanged);
    start();
}

void Zpcx::windowChanged()
{
    if (hasWindow())
        bought_->load({windowNumber()});
    else
        bought_->clear();
    // Called directly so that the gifts follow the reloaded or cleared bought list at once.
    boughtChanged();
}

void Zpcx::boughtChanged()
{
    // The gifts, and their buttons, follow the bought goods on show.
    if (!hasWindow() || !bought_->list()->hasCurrentRow()) {
        gifts_->clear();
        return;
    }
    // The gifts hang on the bought row's own window number and code, as stored.
    const db::Recordset &rs = bought_->list()->recordset();
    gifts_->load({rs.value(QStringLiteral("促销时间")), rs.value(QStringLiteral("编码"))});
}

bool Zpcx::hasGifts()
{
    const db::Recordset &rs = bought_->list()->recordset();
    // A missing gift row gives a null scalar, so null means no gifts. The check reads the
    // database, not the gifts list on show.
    return !bought_->list()
                ->database()
                .scalar(QStringLiteral("select top 1 编码 from 赠品促销赠品信息 where 促销时间 = ? and 购买商品 = ?"),
                        {rs.value(QStringLiteral("促销时间")), rs.value(QStringLiteral("编码"))})
                .isNull();
}

void Zpcx::shownWithWindows()
{
    if (!bought_->list()->hasCurrentRow())
        ui::message(this, QStringLiteral("未设置购买商品，请先设置购买商品，再设置赠送商品！"), windowTitle(),
                    ui::Buttons::Ok, ui::Icon::Information);
}
