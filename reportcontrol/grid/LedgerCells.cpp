// Drawing of the financial kinds. Ledger paper and capital numerals have their own forms; until
// those are drawn here, a ledger cell shows nothing beyond its background and an amount cell its
// text as it stands.
#include "reportcontrol/grid/TablePainter.h"

namespace vorlyn {

void TablePainter::drawLedgerHeader(QPainter &, const TableCell &, const QRect &) const {}

void TablePainter::drawLedgerDigits(QPainter &, const TableCell &, const QRect &, const QString &) const {}

QString TablePainter::capitalAmountText(const QString &text) const
{
    return text;
}

} // namespace vorlyn
