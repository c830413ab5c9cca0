/*
 * Hands SettlementWindow the fixed layout of the 640×480 settlement window, built once and shared
 * by every Zdjz2.
 */
#include "cashier/Zdjz2.h"

namespace till {

const SettlementLayout &Zdjz2::design()
{
    static const SettlementLayout layout{QStringLiteral("Zdjz2"), QSize(9495, 6315), 5880, 9585, false};
    return layout;
}

Zdjz2::Zdjz2(BillSession &bill, QWidget *salesWindow) : SettlementWindow(design(), bill, salesWindow) {}

} // namespace till
