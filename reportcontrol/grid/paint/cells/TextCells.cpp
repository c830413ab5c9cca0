// Text cells (kind 0, and every kind no family claims): the text as it stands, edited in the text
// editor, or in the masked editor when the cell carries an input mask.
#include "reportcontrol/grid/paint/cells/CellFamily.h"

#include "reportcontrol/grid/model/CellKind.h"
#include "reportcontrol/grid/model/TableCell.h"
#include "reportcontrol/grid/paint/TablePainter.h"

namespace vorlyn {
namespace {

class TextCells final : public CellFamily {
public:
    QString name() const override { return QStringLiteral("text"); }

    void paint(const CellPaint &p) const override
    {
        if (!p.cell.m_bCovered)
            p.table.drawCellText(p, {p.cell.m_strText});
    }

    CellEditorKind preferredEditor(const TableCell &cell) const override
    {
        return cell.m_nKind == CellKind::Text && cell.m_nFormatParam == CellKind::MaskedInput ? CellEditorKind::Masked
                                                                                             : CellEditorKind::Text;
    }

    // Kinds 100 and 200, beside the number and ledger kinds, take no letters as those do.
    bool takesLetters(const TableCell &cell) const override { return cell.m_nKind != 100 && cell.m_nKind != 200; }

    // Unclaimed kinds among the control kinds (500, 504 and up) keep their text as those do.
    CellClearing clearing(const TableCell &cell) const override
    {
        return cell.m_nKind < 300 ? CellClearing::Text : CellClearing::Keep;
    }
};

} // namespace

const CellFamily &textCells()
{
    static const TextCells family;
    return family;
}

} // namespace vorlyn
