// What hangs on a grid's cells beyond their text: the lists of combo-box cells, the pictures of
// image cells, the charts of chart cells and the push buttons a report brought before the grid
// makes their windows. The table keeps them by cell identity, so they follow their cells through
// row and column changes and go with them. A handle on the grid, made by CTableCtrl::cellObjects();
// each call takes the table's lock.
#pragma once

#include "reportcontrol/grid/model/CellId.h"
#include "reportcontrol/grid/model/Colorref.h"

#include <QList>
#include <QString>

#include <memory>

class QByteArray;

namespace vorlyn {

class CellGraphic;
class CTableCtrl;
class CXmlDoc;
struct ComboData;
struct PendingCellControl;

class GridCellObjects {
public:
    explicit GridCellObjects(CTableCtrl &grid) : grid_(grid) {}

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
    // The picture of a file for an image cell: as InsertCellImageData from the file's bytes, the tag
    // from the name's extension. A file that cannot be read or is no picture changes nothing.
    bool InsertCellImage(int row, int col, const QString &fileName, int display);
    // The picture of the cell's merged area goes; the cell keeps its kind and text.
    void RemoveCellImage(int row, int col);
    // The picture of this very cell goes, and it becomes an empty text cell (what clearing an image
    // cell's text does).
    void ClearCellPicture(int row, int col);
    void RemoveAllCellImages();
    // A new chart without points for the cell's merged area, replacing its chart and that chart's
    // links to its data cells; the cell takes the kind and the text "Chart". False outside the table.
    bool InsertCellChart(int row, int col, int kind);
    // Appends a point that reads the data cell to the chart of the chart cell, which becomes a
    // dependant of the data cell. False when either cell is outside the table or has no chart.
    bool AddChartPoint(int chartRow, int chartCol, int dataRow, int dataCol, Colorref colour, const QString &label);
    // The label of the first point of the chart that reads the data cell; false when there is none.
    bool EditChartPointLabel(int chartRow, int chartCol, int dataRow, int dataCol, const QString &label);

    // --- Push buttons read with a report, until the grid makes their windows ---
    void AddPendingCellControl(int row, int col, int top, int left, int height, int width, const QString &caption,
                               const QString &script);
    QList<PendingCellControl> PendingCellControls() const;
    void ClearPendingCellControls();

private:
    CTableCtrl &grid_;
};

} // namespace vorlyn
