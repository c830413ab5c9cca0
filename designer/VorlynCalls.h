// The report control as the designer calls it: its members by dispatch id, with C++ arguments and
// results. The designer never includes a header of the grid or the control; every call goes through
// the control's dispatch interface and throws com::Exception with the member's error text.
#pragma once

#include "platform/com/Dispatch.h"
#include "reportcontrol/interface/VorlynDispIds.h"

#include <QColor>
#include <QString>
#include <QStringList>

namespace com {
class ControlHost;
}
class QWidget;

namespace ledgeron {

// The dispatch ids of the control's members, as the control declares them.
namespace dispid = vorlyn::dispid;

// The ProgID the designer creates the control by.
QString vorlynProgId();
// A report control created by its ProgID and embedded in `parent`, named `objectName`. Throws
// com::Exception when the control cannot be created.
com::ControlHost *createVorlyn(QWidget *parent, const QString &objectName);

// A cell rectangle of the selection given as "A1"-style names.
struct CellRange {
    int startRow = -1;
    int startCol = -1;
    int endRow = -1;
    int endCol = -1;
    bool valid() const { return startRow >= 0 && startCol >= 0 && endRow >= startRow && endCol >= startCol; }
};

// OLE colours (0x00BBGGRR) and Qt's.
qint32 oleColour(const QColor &colour);
QColor fromOleColour(qint32 colour);

class VorlynCalls {
public:
    explicit VorlynCalls(com::ControlHost &control) : control_(control) {}

    QString fileName();
    void setFileName(const QString &name);
    void setNotScrollRows(int rows);
    void setNotScrollCols(int cols);
    void setFixedCellSelect(bool on);

    bool createTable(int rows, int cols);
    bool saveAs(const QString &name);
    bool printPreview();
    bool runScript(const QString &script);
    bool shellWeb(const QString &address);

    int curRow();
    int curCol();
    QString selectStartCell();
    QString selectEndCell();
    int chToRow(const QString &name);
    int chToCol(const QString &name);
    // The selection from its start cell to its end cell, through ChToRow and ChToCol.
    CellRange selection();

    int insertRow(int row);
    int insertCol(int col);
    bool deleteRow(int row);
    bool deleteCol(int col);
    void mergeSelectedRange();
    bool unMergedCell(int row, int col);
    void redraw();

    void editCut();
    void editCopy();
    void editPaste();

    bool setCell(int row, int col, const QString &text);
    // Every cell's text, row by row, after the row and column counts: what a user has typed into
    // the table, to tell whether it changed.
    QStringList contents();
    QString cellFormula(int row, int col);
    void setCellFormula(int row, int col, const QString &formula);
    double calcFormula(const QString &formula);
    bool cellFixed(int row, int col);
    bool setCellFixed(int row, int col, bool fixed);
    bool setCellFont(int row, int col, const QString &face, int size);
    bool setCellFontStyle(int row, int col, int style);
    QString cellFontName(int row, int col);
    int cellFontSize(int row, int col);
    int cellFontStyle(int row, int col);
    bool setCellAlign(int row, int col, int align);
    bool setRangeBorder(const QString &start, const QString &end, int kind);
    qint32 cellColor(int row, int col);
    qint32 cellBkColor(int row, int col);
    bool setCellColor(int row, int col, qint32 colour);
    bool setCellBkColor(int row, int col, qint32 colour);

    // The ledger kinds of a cell: head (unit captions), body (digit columns), capital amount, none.
    void setCellFinancialHead(int row, int col);
    void setCellFinancialDetail(int row, int col);
    void setCellFinancialMoneyUp(int row, int col);
    void delCellFinancial(int row, int col);

private:
    com::ControlHost &control_;
};

} // namespace ledgeron
