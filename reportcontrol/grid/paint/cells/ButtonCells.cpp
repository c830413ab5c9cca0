// Button cells. A push-button cell (kind 501) lies under its in-cell button window: on screen the
// window covers it (the cell is marked not drawn), on paper its text is printed; it is not edited
// in place. A button text cell (kinds 800-899, 801 the list button) is a text cell whose right end,
// as wide as its first row is high, holds the cell button while it has the focus.
#include "reportcontrol/grid/paint/cells/CellFamily.h"

#include "reportcontrol/grid/model/TableCell.h"
#include "reportcontrol/grid/paint/TablePainter.h"

namespace vorlyn {
namespace {

void drawButtonText(const CellPaint &p)
{
    if (!p.cell.m_bCovered)
        p.table.drawCellText(p, {p.cell.m_strText});
}

class PushButtonCells final : public CellFamily {
public:
    QString name() const override { return QStringLiteral("push button"); }
    void paint(const CellPaint &p) const override { drawButtonText(p); }
    CellEditorKind preferredEditor(const TableCell &) const override { return CellEditorKind::None; }
    CellClearing clearing(const TableCell &) const override { return CellClearing::Keep; }
};

class ButtonTextCells final : public CellFamily {
public:
    QString name() const override { return QStringLiteral("button text"); }
    void paint(const CellPaint &p) const override { drawButtonText(p); }
    CellEditorKind preferredEditor(const TableCell &) const override { return CellEditorKind::Text; }
    CellFocusControl focusControl() const override { return CellFocusControl::CellButton; }
    CellClearing clearing(const TableCell &) const override { return CellClearing::Keep; }
    QRect buttonRect(const CellBox &box) const override
    {
        // As wide as the first row is high, and as high as the whole merged area.
        return QRect(QPoint(box.rect.right() - box.firstRowHeight, box.rect.top()), box.rect.bottomRight());
    }
};

} // namespace

const CellFamily &pushButtonCells()
{
    static const PushButtonCells family;
    return family;
}

const CellFamily &buttonTextCells()
{
    static const ButtonTextCells family;
    return family;
}

} // namespace vorlyn
