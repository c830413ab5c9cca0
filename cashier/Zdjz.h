// The settlement window of the 800×600 sales window Zdgl.
#pragma once

#include "cashier/SettlementWindow.h"

namespace till {

class Zdjz : public SettlementWindow {
    Q_OBJECT
public:
    Zdjz(BillSession &bill, QWidget *salesWindow);
    static const SettlementLayout &design();
};

} // namespace till
