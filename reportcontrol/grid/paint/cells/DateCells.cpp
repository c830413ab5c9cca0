// Date cells (kind 503): the date as its text ("2003年4月5日"); while the cell has the focus a date
// picker lies over it, and the text editor never opens on it.
#include "reportcontrol/grid/paint/cells/CellFamily.h"

#include "reportcontrol/grid/model/TableCell.h"
#include "reportcontrol/grid/paint/TablePainter.h"

namespace vorlyn {
namespace {

class DateCells final : public CellFamily {
public:
    QString name() const override { return QStringLiteral("date"); }
    void paint(const CellPaint &p) const override
    {
        if (!p.cell.m_bCovered)
            p.table.drawCellText(p, {p.cell.m_strText});
    }
    CellEditorKind preferredEditor(const TableCell &) const override { return CellEditorKind::Date; }
    CellFocusControl focusControl() const override { return CellFocusControl::DropDown; }
    CellClearing clearing(const TableCell &) const override { return CellClearing::Keep; }
};

} // namespace

const CellFamily &dateCells()
{
    static const DateCells family;
    return family;
}

} // namespace vorlyn
