/*
 * Gives the 640×480 sales window its layout values, with Zdjz2 as its settlement window. It
 * differs from Zdgl in its numbers, its texts, the "Standard" format and the last flag.
 */
#include "cashier/Zdgl2.h"

#include "cashier/Zdjz2.h"

namespace till {

const SalesLayout &Zdgl2::design()
{
    // Built once on first use and shared by every Zdgl2, so the reference design() returns stays
    // valid for the program's life.
    static const SalesLayout layout{
        QStringLiteral("Zdgl2"),    QSize(9450, 6120),           9, 10.5, 18, 21.75,
        QStringLiteral("退出(&X)"), QStringLiteral("序  号"),    QStringLiteral("Standard"),
        makeSettlement<Zdjz2>,      false,
    };
    return layout;
}

Zdgl2::Zdgl2(QWidget *parent) : SalesWindow(design(), parent) {}

} // namespace till
