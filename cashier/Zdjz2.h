// The settlement window of the 640×480 sales window Zdgl2.
#pragma once

#include "cashier/SettlementWindow.h"

namespace till {

class Zdjz2 : public SettlementWindow {
    Q_OBJECT
public:
    Zdjz2(BillSession &bill, QWidget *salesWindow);
    static const SettlementLayout &design();
};

} // namespace till
