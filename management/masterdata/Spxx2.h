// 商品信息管理[2]: the goods form without the cost, for clerks who keep goods and prices but do not
// see what the shop pays.
#pragma once

#include "management/masterdata/Spxx.h"

class Spxx2 : public Spxx {
    Q_OBJECT
public:
    // Opens the main database; a failure (db::Error) goes to the caller.
    explicit Spxx2(QWidget *parent = nullptr);
};
