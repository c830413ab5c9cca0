// Number cells (kinds 101-199): the value kept as text, shown in the kind's display format with its
// decimals and prefix, in red when negative for the red kinds; edited as text.
#include "reportcontrol/grid/paint/cells/CellFamily.h"

#include "reportcontrol/grid/model/CellKind.h"
#include "reportcontrol/grid/model/NumberFormat.h"
#include "reportcontrol/grid/model/TableCell.h"
#include "reportcontrol/grid/paint/TablePainter.h"

namespace vorlyn {
namespace {

class NumberCells final : public CellFamily {
public:
    QString name() const override { return QStringLiteral("number"); }

    void paint(const CellPaint &p) const override
    {
        if (p.cell.m_bCovered)
            return;
        const bool red = CellKind::isRedNegative(p.cell.m_nKind) && p.cell.m_strText.startsWith(u'-');
        p.table.drawCellText(p, {FormatCellDisplayText(p.cell), red});
    }

    CellEditorKind preferredEditor(const TableCell &) const override { return CellEditorKind::Text; }
    CellClearing clearing(const TableCell &) const override { return CellClearing::Text; }
    bool takesLetters(const TableCell &) const override { return false; }
};

} // namespace

const CellFamily &numberCells()
{
    static const NumberCells family;
    return family;
}

} // namespace vorlyn
