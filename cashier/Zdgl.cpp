/*
 * Gives the 800×600 sales window its fixed layout values and makes Zdjz its settlement window;
 * SalesWindow builds everything from these values.
 */
#include "cashier/Zdgl.h"

#include "cashier/Zdjz.h"

namespace till {

const SalesLayout &Zdgl::design()
{
    // Built once on first use and shared by every Zdgl, so the reference design() returns stays
    // valid for the program's life.
    static const SalesLayout layout{
        QStringLiteral("Zdgl"),     QSize(11850, 7725),          12, 12, 26.25, 26.25,
        QStringLiteral("退出(Esc)"), QStringLiteral("序号"),       QStringLiteral("0.00"),
        makeSettlement<Zdjz>,       true,
    };
    return layout;
}

Zdgl::Zdgl(QWidget *parent) : SalesWindow(design(), parent) {}

} // namespace till
