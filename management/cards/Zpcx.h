// 赠品促销: the goods of a gift window whose purchase earns gifts, and the gifts of each.
#pragma once

#include "management/cards/PromotionGoods.h"

class Zpcx : public PromotionGoods {
    Q_OBJECT
public:
    // Opens the main database; a failure (db::Error) goes to the caller.
    explicit Zpcx(QWidget *parent = nullptr);

protected:
    void windowChanged() override;
    void shownWithWindows() override;

private:
    // The bought-goods list stands on another row (or on none): the gifts follow it.
    void boughtChanged();
    // Whether the bought goods on show has gifts, read now.
    bool hasGifts();

    PromotionGoodsList *bought_;
    PromotionGoodsList *gifts_;
};
