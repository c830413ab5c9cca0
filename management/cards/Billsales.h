// 帐单促销: the gifts of a bill window, which the till gives for a bill of at least its minimum.
#pragma once

#include "management/cards/PromotionGoods.h"

class Billsales : public PromotionGoods {
    Q_OBJECT
public:
    // Opens the main database; a failure (db::Error) goes to the caller.
    explicit Billsales(QWidget *parent = nullptr);
};
