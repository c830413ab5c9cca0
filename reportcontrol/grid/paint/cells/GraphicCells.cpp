// Chart cells (kinds 300-399) and picture cells (400-499): drawn by the chart or picture the cell
// carries (CellArt::cellGraphic), also without text in the body of a printed page; not edited in
// place.
#include "reportcontrol/grid/paint/cells/CellFamily.h"

#include "reportcontrol/grid/model/CellKind.h"
#include "reportcontrol/grid/model/TableCell.h"
#include "reportcontrol/grid/paint/CellGraphic.h"
#include "reportcontrol/grid/paint/TablePainter.h"

namespace vorlyn {
namespace {

class GraphicCells final : public CellFamily {
public:
    QString name() const override { return QStringLiteral("graphic"); }

    void paint(const CellPaint &p) const override { draw(p, false); }
    void print(const CellPaint &p) const override { draw(p, true); }

    bool drawnWhenEmpty(bool pageBody) const override { return pageBody; }

    CellEditorKind preferredEditor(const TableCell &) const override { return CellEditorKind::None; }

    // A chart stays, drawn from its data cells; a picture goes.
    CellClearing clearing(const TableCell &cell) const override
    {
        return CellKind::isImage(cell.m_nKind) ? CellClearing::Picture : CellClearing::Keep;
    }

private:
    static void draw(const CellPaint &p, bool printing)
    {
        if (CellGraphic *graphic = p.table.art().cellGraphic(p.cell))
            graphic->draw(p.painter, p.rect, p.keepRect, printing);
    }
};

} // namespace

const CellFamily &graphicCells()
{
    static const GraphicCells family;
    return family;
}

} // namespace vorlyn
