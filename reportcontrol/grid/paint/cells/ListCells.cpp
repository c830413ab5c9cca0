// List cells (kind 502): the text as it stands; while the cell has the focus a drop-down list of
// the cell's list data lies over it, and the text editor never opens on it.
#include "reportcontrol/grid/paint/cells/CellFamily.h"

#include "reportcontrol/grid/model/TableCell.h"
#include "reportcontrol/grid/paint/TablePainter.h"

namespace vorlyn {
namespace {

class ListCells final : public CellFamily {
public:
    QString name() const override { return QStringLiteral("list"); }
    void paint(const CellPaint &p) const override
    {
        if (!p.cell.m_bCovered)
            p.table.drawCellText(p, {p.cell.m_strText});
    }
    CellEditorKind preferredEditor(const TableCell &) const override { return CellEditorKind::List; }
    CellFocusControl focusControl() const override { return CellFocusControl::DropDown; }
    CellClearing clearing(const TableCell &) const override { return CellClearing::Keep; }
};

} // namespace

const CellFamily &listCells()
{
    static const ListCells family;
    return family;
}

} // namespace vorlyn
