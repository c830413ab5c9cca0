// A grid's formulas, the dependency links between its cells and the cells' scripts: a formula
// bound to a cell, the cells that read it recomputed when its text changes, the text a cell shows.
// The model computes; the grid repaints what changed. A handle on the grid, made by
// CTableCtrl::formulas(); each call takes the table's lock.
#pragma once

#include <QString>

namespace vorlyn {

class CTableCtrl;

class GridFormulas {
public:
    explicit GridFormulas(CTableCtrl &grid) : grid_(grid) {}

    // The value of a formula over this table; 0 for an unusable one.
    double CalcFormula(const QString &formula);
    // Binds a formula to a cell without computing it. The caller checks the position.
    bool SetCellFormula(int row, int col, const QString &formula);
    QString GetCellFormula(int row, int col) const;
    // False when the link list already was as asked or a position lies outside the table.
    bool AddCellLinkNode(int row, int col, int linkedRow, int linkedCol, bool add);
    QString GetLinkNodeText(int row, int col) const;
    QString CellTextAt(int row, int col) const;
    void RecalcCell(int row, int col);
    // Formula cells that read the cell are recomputed, depth first, at once.
    void RecalcDependents(int row, int col);
    void RebuildFormulaLinks();
    QString GetCellScript(int row, int col) const;
    bool SetCellScript(int row, int col, const QString &script);
    QString GetFocusCellScript() const;
    // Sets a cell's text, repaints it and recomputes what depends on it; false outside the table.
    bool SetCellText(int row, int col, const QString &text);

private:
    CTableCtrl &grid_;
};

} // namespace vorlyn
