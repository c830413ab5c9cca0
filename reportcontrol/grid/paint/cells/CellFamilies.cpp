// The table of cell families: which kinds each family draws, edits and hit-tests. A family's file
// defines its accessor; a kind in no range is a text cell.
#include "reportcontrol/grid/paint/cells/CellFamily.h"

#include "reportcontrol/grid/model/TableCell.h"
#include "reportcontrol/grid/paint/cells/LinkCells.h"

namespace vorlyn {

const CellFamily &textCells();
const CellFamily &numberCells();
const CellFamily &graphicCells();
const CellFamily &pushButtonCells();
const CellFamily &listCells();
const CellFamily &dateCells();
const CellFamily &buttonTextCells();

namespace {

struct FamilyRow {
    int first;
    int last;
    const CellFamily &(*family)();
};

// The kinds by range: numbers, financial cells, charts, pictures, buttons, lists and dates.
constexpr FamilyRow kFamilies[] = {
    {101, 199, numberCells},
    {201, 299, ledgerCells},
    {300, 399, graphicCells},
    {400, 499, graphicCells},
    {501, 501, pushButtonCells},
    {502, 502, listCells},
    {503, 503, dateCells},
    {800, 899, buttonTextCells},
};

} // namespace

const CellFamily &familyOf(int kind)
{
    for (const FamilyRow &row : kFamilies)
        if (kind >= row.first && kind <= row.last)
            return row.family();
    return textCells();
}

CellHit CellFamily::hitTest(const TableCell &cell, const CellBox &box, const QPoint &point) const
{
    if (cell.m_pLink && box.font && OnLinkText(cell, box.rect, point, *box.font))
        return CellHit::Link;
    return buttonRect(box).contains(point) ? CellHit::Button : CellHit::Body;
}

} // namespace vorlyn
