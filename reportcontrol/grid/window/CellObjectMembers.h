// The grid's side of the control members over the cell kinds that bring more than text: ledger
// cells, charts, pictures and hyperlinks. Cells are named by row and column or by "A1" names; a
// cell outside the table changes nothing and gives the member's failure answer.
#pragma once

#include <QString>
#include <QtGlobal>

namespace vorlyn {
class CTableCtrl;
}

namespace vorlyn::members {

// Ledger cells: the kind becomes 201 (header), 202 (digits) or 203 (capitals) whatever it was; a
// cell in view is repainted. False only outside the table.
bool SetCellFinancialHead(CTableCtrl &grid, int row, int col);
bool SetCellFinancialDetail(CTableCtrl &grid, int row, int col);
bool SetCellFinancialMoneyUp(CTableCtrl &grid, int row, int col);
// A ledger kind (201-299) becomes a text cell, any other stays. True when the cell is in view (and
// repainted), false outside the table and out of view.
bool DelCellFinancial(CTableCtrl &grid, int row, int col);

// Charts. A new chart without points for a valid cell, of any kind (one not 301-303 draws nothing).
void InsertCellChart(CTableCtrl &grid, int row, int col, int kind);
// A point reading the data cell (an "A1" name) appended to the chart of the chart cell, in a new
// colour (NextChartColour); false when a name gives no cell of the table or the cell has no chart.
// The same data cell may be added more than once.
bool AddLinkChartCell(CTableCtrl &grid, const QString &chartCell, const QString &dataCell, const QString &label);
// The label of the chart's first point on the data cell; false when there is none. Nothing repaints.
bool EditLinkChartCellLable(CTableCtrl &grid, const QString &chartCell, const QString &dataCell, const QString &label);

// A picture file for an image cell (name without surrounding blanks), 401 natural size or 402
// stretched; nothing outside the table, for an empty name or a file that is no picture.
void InsertCellImage(CTableCtrl &grid, int row, int col, const QString &imageName, int display);

// Hyperlinks. An empty address or a bare "http://" (in any case) removes the cell's link (true);
// another gives the cell a link when it has none and sets its address and tip, keeping its script
// and window settings. False outside the table.
bool SetCellURL(CTableCtrl &grid, int row, int col, const QString &url, const QString &tip);
QString GetCellURL(const CTableCtrl &grid, int row, int col);
// False outside the table and for a cell without a link. The script type is not used.
bool SetCellURLScript(CTableCtrl &grid, int row, int col, const QString &script, int scriptType);
QString GetCellURLScript(const CTableCtrl &grid, int row, int col);
// Also false for a negative top or left and a height or width below 1.
bool SetCellURLWindow(CTableCtrl &grid, int row, int col, int openType, int openStyle, int top, int left, int height,
                      int width);

} // namespace vorlyn::members
