// 特价促销: the goods of a special-price window with their list and special prices.
#pragma once

#include "management/cards/PromotionGoods.h"

class Hoursales : public PromotionGoods {
    Q_OBJECT
public:
    // Opens the main database; a failure (db::Error) goes to the caller.
    explicit Hoursales(QWidget *parent = nullptr);
};
