// Drawing of the financial kinds. Ledger paper and capital numerals have their own forms; until
// those are drawn here, a ledger cell shows nothing beyond its background and an amount cell its
// text as it stands.
#include "reportcontrol/grid/CTableCtrl_p.h"

namespace vorlyn {

void CTableCtrlPrivate::drawLedgerHeader(QPainter *, const TableCell &, const QRect &) {}

void CTableCtrlPrivate::drawLedgerDigits(QPainter *, const TableCell &, const QRect &, const QString &) {}

QString CTableCtrlPrivate::capitalAmountText(const QString &text) const
{
    return text;
}

} // namespace vorlyn
