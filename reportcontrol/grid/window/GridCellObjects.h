// What hangs on a grid's cells beyond their text: the lists of combo-box cells, the pictures of
// image cells, the charts of chart cells, ledger kinds, hyperlinks and the push buttons a report
// brought before the grid makes their windows. The table keeps them by cell identity, so they
// follow their cells through row and column changes and go with them. A handle on the grid
// (GridHandle), made by CTableCtrl::cellObjects(). Cells are named by row and column or by "A1"
// names; a cell outside the table changes nothing and gives the member's failure answer.
#pragma once

#include "reportcontrol/grid/window/GridHandle.h"

#include "reportcontrol/grid/model/CellId.h"
#include "reportcontrol/grid/model/Colorref.h"

#include <QList>
#include <QString>

#include <memory>

class QByteArray;

namespace vorlyn {

class CCellImage;
class CellGraphic;
class CLinkCell;
class CXmlDoc;
struct ComboData;
struct PendingCellControl;

class GridCellObjects : public GridHandle {
public:
    explicit GridCellObjects(CTableCtrl &grid) : GridHandle(grid) {}

    // --- Combo lists ---
    // AttachComboData replaces the list of the cell at (row, col) with an empty one (null for an
    // invalid cell), closing a combo box open on the cell; the pointers last until the list changes.
    ComboData *AttachComboData(int row, int col, int columnCount, quint32 style, int hiddenColumn);
    ComboData *FindComboData(int row, int col);
    QList<ComboData> ComboLists() const;
    // The list of the combo box open on a cell, for the box's own use: the list of the cell's merged
    // area, kept at its master (null for none).
    const ComboData *FindComboDataByCell(CellId cell) const;
    // The COMBOBOX element of report or XML data, at the document's cursor: every CELL element
    // gives the cell its alias names a new list with the rows that follow.
    void ImportComboBoxData(CXmlDoc &doc);

    // --- Pictures and charts ---
    // The chart and picture objects drawn for chart and image cells.
    void AddCellChart(std::unique_ptr<CellGraphic> chart);
    void AddCellImage(std::unique_ptr<CellGraphic> image);
    void FreeCellCharts();
    int CellChartCount() const;
    // The picture of an image cell from a picture file's bytes: it replaces the cell's picture, and
    // the cell becomes an image cell of that display kind with the text "Image".
    bool InsertCellImageData(int row, int col, const QByteArray &tag, const QByteArray &bytes, int display);
    // The picture of a file for an image cell (name without surrounding blanks), 401 natural size
    // or 402 stretched: as InsertCellImageData from the file's bytes, the tag from the name's
    // extension. An empty name, or a file that cannot be read or is no picture, changes nothing.
    bool InsertCellImage(int row, int col, const QString &fileName, int display);
    // The picture of this very cell goes, and it becomes an empty text cell (what clearing an image
    // cell's text does).
    void ClearCellPicture(int row, int col);
    // A new chart without points for the cell's merged area, of any kind (one not 301-303 draws
    // nothing), replacing its chart and that chart's links to its data cells; the cell takes the
    // kind and the text "Chart". False outside the table.
    bool InsertCellChart(int row, int col, int kind);
    // Appends a point that reads the data cell to the chart of the chart cell, which becomes a
    // dependant of the data cell. False when either cell is outside the table or has no chart.
    bool AddChartPoint(int chartRow, int chartCol, int dataRow, int dataCol, Colorref colour, const QString &label);
    // The label of the first point of the chart that reads the data cell; false when there is none.
    // Nothing repaints.
    bool EditChartPointLabel(int chartRow, int chartCol, int dataRow, int dataCol, const QString &label);
    // The same by "A1" names; a point takes a new colour (NextChartColour). The same data cell may
    // be added more than once.
    bool AddLinkChartCell(const QString &chartCell, const QString &dataCell, const QString &label);
    bool EditLinkChartCellLable(const QString &chartCell, const QString &dataCell, const QString &label);

    // --- Ledger cells ---
    // The kind becomes 201 (header), 202 (digits) or 203 (capitals) whatever it was; a cell in view
    // is repainted. False only outside the table.
    bool SetCellFinancialHead(int row, int col);
    bool SetCellFinancialDetail(int row, int col);
    bool SetCellFinancialMoneyUp(int row, int col);
    // A ledger kind (201-299) becomes a text cell, any other stays. True when the cell is in view
    // (and repainted), false outside the table and out of view.
    bool DelCellFinancial(int row, int col);

    // --- Hyperlinks ---
    // An empty address or a bare "http://" (in any case) removes the cell's link (true); another
    // gives the cell a link when it has none and sets its address and tip, keeping its script and
    // window settings. False outside the table.
    bool SetCellURL(int row, int col, const QString &url, const QString &tip);
    QString GetCellURL(int row, int col) const;
    // False outside the table and for a cell without a link.
    bool SetCellURLScript(int row, int col, const QString &script);
    QString GetCellURLScript(int row, int col) const;
    // Also false for a negative top or left and a height or width below 1.
    bool SetCellURLWindow(int row, int col, int openType, int openStyle, int top, int left, int height, int width);

    // --- Push buttons read with a report, until the grid makes their windows ---
    QList<PendingCellControl> PendingCellControls() const;

private:
    bool setKind(int row, int col, quint16 kind);
    // Puts a loaded picture on the cell's merged area, replacing the one there.
    bool putCellImage(int row, int col, std::unique_ptr<CCellImage> image, int display);
    // The link of a cell in the table, null when it has none.
    CLinkCell *linkAt(int row, int col) const;
};

} // namespace vorlyn
