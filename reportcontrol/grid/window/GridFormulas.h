// A grid's formulas, the dependency links between its cells and the report's scripts: a formula
// bound to a cell, the cells that read it recomputed when its text changes, the text a cell shows,
// the cells' scripts and the table's copies of the control's script settings. The model computes;
// the grid repaints what changed. A handle on the grid (GridHandle), made by
// CTableCtrl::formulas(); its members check their arguments as the control's interface does and
// mark the document modified when they change it.
#pragma once

#include "reportcontrol/grid/window/GridHandle.h"

#include <QString>

namespace vorlyn {

class GridFormulas : public GridHandle {
public:
    explicit GridFormulas(CTableCtrl &grid) : GridHandle(grid) {}

    // The value of a formula over this table; 0 for an unusable one.
    double CalcFormula(const QString &formula);
    // Binds a formula to a cell without computing it; false, and nothing bound, outside the table.
    bool SetCellFormula(int row, int col, const QString &formula);
    QString GetCellFormula(int row, int col) const;
    // False when the link list already was as asked or a position lies outside the table.
    bool AddCellLinkNode(int row, int col, int linkedRow, int linkedCol, bool add);
    QString GetLinkNodeText(int row, int col) const;
    QString CellTextAt(int row, int col) const;
    // Formula cells that read the cell are recomputed, depth first, at once.
    void RecalcDependents(int row, int col);
    QString GetCellScript(int row, int col) const;
    bool SetCellScript(int row, int col, const QString &script);
    // Sets a cell's text, repaints it and recomputes what depends on it; false outside the table.
    bool SetCellText(int row, int col, const QString &text);

    // The table's copies of two control properties: whether opening a report runs its table
    // script, and the name of the function library (which nothing loads).
    bool RunStartScript() const;
    void SetRunStartScript(bool on);
    QString DefaultLibFileName() const;
    void SetDefaultLibFileName(const QString &name);
};

} // namespace vorlyn
