/*
 * Hands SettlementWindow the fixed layout of the 800×600 settlement window, built once and shared
 * by every Zdjz.
 */
#include "cashier/Zdjz.h"

namespace till {

const SettlementLayout &Zdjz::design()
{
    static const SettlementLayout layout{QStringLiteral("Zdjz"), QSize(10095, 7275), 6360, 10185, true};
    return layout;
}

Zdjz::Zdjz(BillSession &bill, QWidget *salesWindow) : SettlementWindow(design(), bill, salesWindow) {}

} // namespace till
