// Financial cells (kinds 201-299): the ledger unit header (201), the ledger digit columns (202) and
// amounts in Chinese capital numerals (203), drawn even without text ("0"). Ledger paper and capital
// numerals have their own forms; until those are drawn here, a ledger cell shows nothing beyond its
// background and an amount cell its text as it stands. The unit header is not edited.
#include "reportcontrol/grid/cells/CellFamily.h"

#include "reportcontrol/grid/CellKind.h"
#include "reportcontrol/grid/TableCell.h"
#include "reportcontrol/grid/TablePainter.h"

namespace vorlyn {
namespace {

void drawLedgerHeader(QPainter &, const TableCell &, const QRect &) {}

void drawLedgerDigits(QPainter &, const TableCell &, const QRect &, const QString &) {}

QString capitalAmountText(const QString &text)
{
    return text;
}

class LedgerCells final : public CellFamily {
public:
    QString name() const override { return QStringLiteral("ledger"); }

    void paint(const CellPaint &p) const override
    {
        if (p.cell.m_bCovered)
            return;
        CellText text{p.cell.m_strText};
        text.zeroWhenEmpty = true;
        switch (p.cell.m_nKind) {
        case CellKind::CapitalAmount: text.shown = capitalAmountText; break;
        case CellKind::LedgerHeader:
            text.form = [&p](QPainter &painter, const QString &) { drawLedgerHeader(painter, p.cell, p.rect); };
            break;
        case CellKind::LedgerDigits:
            text.form = [&p](QPainter &painter, const QString &digits) { drawLedgerDigits(painter, p.cell, p.rect, digits); };
            break;
        default: break;
        }
        p.table.drawCellText(p, text);
    }

    bool drawnWhenEmpty(bool) const override { return true; }

    CellEditorKind preferredEditor(const TableCell &cell) const override
    {
        return cell.m_nKind == CellKind::LedgerHeader ? CellEditorKind::None : CellEditorKind::Text;
    }
};

} // namespace

const CellFamily &ledgerCells()
{
    static const LedgerCells family;
    return family;
}

} // namespace vorlyn
