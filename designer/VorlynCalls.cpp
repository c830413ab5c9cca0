/*
 * Wraps each member of the report control in a C++ call. The arguments become com::Variant values
 * and go to the ControlHost by dispatch id. The returned Variant is converted to bool, int, text
 * or double. Properties go through invoke with a property-get or property-put flag and a
 * one-element argument span, while methods go through call with a brace list. createVorlyn makes
 * the host and the control, and the two colour functions turn a QColor into the 0x00BBGGRR packing
 * that the colour members take, and back.
 */
#include "designer/VorlynCalls.h"

#include "platform/com/ControlHost.h"

#include <span>

namespace ledgeron {

namespace {


// Every row, column, count, size, style, alignment and border argument is sent as a qint16 through
// this.
com::Variant i2(int v) { return com::Variant(qint16(v)); }

// Each result is converted to the wanted type before it is read, so the type the control answers
// with need not match exactly.
bool boolOf(const com::Variant &v) { return v.converted(com::VT_BOOL).boolean(); }
int intOf(const com::Variant &v) { return v.converted(com::VT_I4).i4(); }
QString textOf(const com::Variant &v) { return v.converted(com::VT_BSTR).bstr(); }

} // namespace

QString vorlynProgId() { return vorlyn::kVorlynProgId; }

// If create throws, the host is deleted before the exception goes on unchanged, so a failed
// creation leaves no half-made child under parent.
com::ControlHost *createVorlyn(QWidget *parent, const QString &objectName)
{
    auto *control = new com::ControlHost(parent);
    control->setObjectName(objectName);
    try {
        control->create(vorlynProgId());
    } catch (...) {
        delete control;
        throw;
    }
    return control;
}

// Puts red in the low byte, green in the next and blue in the third, leaving the top byte 0 and
// dropping alpha; for example, rgb(255, 128, 0) gives 0x000080FF.
qint32 oleColour(const QColor &colour)
{
    return qint32(quint32(colour.red()) | quint32(colour.green()) << 8 | quint32(colour.blue()) << 16);
}

// Reads back the same layout and ignores the top byte, so 0x000080FF gives an opaque rgb(255, 128,
// 0).
QColor fromOleColour(qint32 colour)
{
    const quint32 c = quint32(colour);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QString VorlynCalls::fileName()
{
    return textOf(control_.invoke(dispid::FileName, com::DISPATCH_PROPERTYGET, {}));
}

// A property put takes its single value as a span over this local Variant, which lives until
// invoke returns.
void VorlynCalls::setFileName(const QString &name)
{
    const com::Variant v(name);
    control_.invoke(dispid::FileName, com::DISPATCH_PROPERTYPUT, std::span<const com::Variant>(&v, 1));
}

void VorlynCalls::setNotScrollRows(int rows)
{
    const com::Variant v = i2(rows);
    control_.invoke(dispid::NotScrollRows, com::DISPATCH_PROPERTYPUT, std::span<const com::Variant>(&v, 1));
}

void VorlynCalls::setNotScrollCols(int cols)
{
    const com::Variant v = i2(cols);
    control_.invoke(dispid::NotScrollCols, com::DISPATCH_PROPERTYPUT, std::span<const com::Variant>(&v, 1));
}

void VorlynCalls::setFixedCellSelect(bool on)
{
    const com::Variant v(on);
    control_.invoke(dispid::FixedCellSelect, com::DISPATCH_PROPERTYPUT, std::span<const com::Variant>(&v, 1));
}

bool VorlynCalls::createTable(int rows, int cols) { return boolOf(control_.call(dispid::CreateTable, {i2(rows), i2(cols)})); }
bool VorlynCalls::saveAs(const QString &name) { return boolOf(control_.call(dispid::SaveAs, {com::Variant(name)})); }
bool VorlynCalls::printPreview() { return boolOf(control_.call(dispid::PrintPreview)); }
bool VorlynCalls::runScript(const QString &script) { return boolOf(control_.call(dispid::RunScript, {com::Variant(script)})); }
bool VorlynCalls::shellWeb(const QString &address) { return boolOf(control_.call(dispid::ShellWeb, {com::Variant(address)})); }

int VorlynCalls::curRow() { return intOf(control_.call(dispid::GetCurRow)); }
int VorlynCalls::curCol() { return intOf(control_.call(dispid::GetCurCol)); }
QString VorlynCalls::selectStartCell() { return textOf(control_.call(dispid::GetSelectStartCell)); }
QString VorlynCalls::selectEndCell() { return textOf(control_.call(dispid::GetSelectEndCell)); }
int VorlynCalls::chToRow(const QString &name) { return intOf(control_.call(dispid::ChToRow, {com::Variant(name)})); }
int VorlynCalls::chToCol(const QString &name) { return intOf(control_.call(dispid::ChToCol, {com::Variant(name)})); }

// Reads the start and end cell names, then makes four conversion calls to turn them into the
// rectangle. Nothing here checks the result, so callers can test CellRange::valid, which needs
// both starts to be at least 0 and each end to be no smaller than its start.
CellRange VorlynCalls::selection()
{
    const QString start = selectStartCell();
    const QString end = selectEndCell();
    return {chToRow(start), chToCol(start), chToRow(end), chToCol(end)};
}

int VorlynCalls::insertRow(int row) { return intOf(control_.call(dispid::InsertRow, {i2(row)})); }
int VorlynCalls::insertCol(int col) { return intOf(control_.call(dispid::InsertCol, {i2(col)})); }
bool VorlynCalls::deleteRow(int row) { return boolOf(control_.call(dispid::DeleteRow, {i2(row)})); }
bool VorlynCalls::deleteCol(int col) { return boolOf(control_.call(dispid::DeleteCol, {i2(col)})); }
// The control's answers to merging and redrawing are not read.
void VorlynCalls::mergeSelectedRange() { control_.call(dispid::MergeSelectedRange); }
bool VorlynCalls::unMergedCell(int row, int col) { return boolOf(control_.call(dispid::UnMergedCell, {i2(row), i2(col)})); }
void VorlynCalls::redraw() { control_.call(dispid::Redraw); }

// These take no arguments, and the control's answer is discarded.
void VorlynCalls::editCut() { control_.call(dispid::EditCut); }
void VorlynCalls::editCopy() { control_.call(dispid::EditCopy); }
void VorlynCalls::editPaste() { control_.call(dispid::EditPaste); }

bool VorlynCalls::setCell(int row, int col, const QString &text)
{
    return boolOf(control_.call(dispid::SetCell, {i2(row), i2(col), com::Variant(text)}));
}

// Reads the two counts once, then each cell from column 1 to the last column before moving to the
// next row. A 2 by 3 table gives 8 strings: "2", "3", then its six texts. With 0 rows or 0 columns
// the loops do nothing, leaving just the two counts. Because the counts lead, two tables of
// different shapes holding the same texts still compare unequal. Each cell costs one dispatch
// call.
QStringList VorlynCalls::contents()
{
    const int rows = intOf(control_.call(dispid::GetRowCount));
    const int cols = intOf(control_.call(dispid::GetColCount));
    QStringList texts{QString::number(rows), QString::number(cols)};
    for (int row = 1; row <= rows; ++row)
        for (int col = 1; col <= cols; ++col)
            texts << textOf(control_.call(dispid::GetCell, {i2(row), i2(col)}));
    return texts;
}

QString VorlynCalls::cellFormula(int row, int col) { return textOf(control_.call(dispid::GetCellFormula, {i2(row), i2(col)})); }

void VorlynCalls::setCellFormula(int row, int col, const QString &formula)
{
    control_.call(dispid::SetCellFormula, {i2(row), i2(col), com::Variant(formula)});
}

// The result is converted to a double whatever type the control returns it in.
double VorlynCalls::calcFormula(const QString &formula)
{
    return control_.call(dispid::CalcFormula, {com::Variant(formula)}).converted(com::VT_R8).r8();
}

bool VorlynCalls::cellFixed(int row, int col) { return boolOf(control_.call(dispid::GetCellFixed, {i2(row), i2(col)})); }

// The cell's row and column are sent twice ahead of the flag, so the member gets five arguments
// for a single cell.
bool VorlynCalls::setCellFixed(int row, int col, bool fixed)
{
    return boolOf(control_.call(dispid::SetCellFixed, {i2(row), i2(col), i2(row), i2(col), com::Variant(fixed)}));
}

bool VorlynCalls::setCellFont(int row, int col, const QString &face, int size)
{
    return boolOf(control_.call(dispid::SetCellFont, {i2(row), i2(col), com::Variant(face), i2(size)}));
}

bool VorlynCalls::setCellFontStyle(int row, int col, int style)
{
    return boolOf(control_.call(dispid::SetCellFontStyle, {i2(row), i2(col), i2(style)}));
}

QString VorlynCalls::cellFontName(int row, int col) { return textOf(control_.call(dispid::GetCellFontName, {i2(row), i2(col)})); }
int VorlynCalls::cellFontSize(int row, int col) { return intOf(control_.call(dispid::GetCellFontSize, {i2(row), i2(col)})); }
int VorlynCalls::cellFontStyle(int row, int col) { return intOf(control_.call(dispid::GetCellFontStyle, {i2(row), i2(col)})); }

bool VorlynCalls::setCellAlign(int row, int col, int align)
{
    return boolOf(control_.call(dispid::SetCellAlign, {i2(row), i2(col), i2(align)}));
}

bool VorlynCalls::setRangeBorder(const QString &start, const QString &end, int kind)
{
    return boolOf(control_.call(dispid::SetRangeBorder, {com::Variant(start), com::Variant(end), i2(kind)}));
}

// The packed colour comes back through a 32-bit integer conversion, and fromOleColour turns it
// into a QColor.
qint32 VorlynCalls::cellColor(int row, int col) { return intOf(control_.call(dispid::GetCellColor, {i2(row), i2(col)})); }
qint32 VorlynCalls::cellBkColor(int row, int col) { return intOf(control_.call(dispid::GetCellBkColor, {i2(row), i2(col)})); }

// colour is a packed value such as oleColour makes, and it is sent as a 32-bit Variant rather than
// through i2.
bool VorlynCalls::setCellColor(int row, int col, qint32 colour)
{
    return boolOf(control_.call(dispid::SetCellColor, {i2(row), i2(col), com::Variant(colour)}));
}

bool VorlynCalls::setCellBkColor(int row, int col, qint32 colour)
{
    return boolOf(control_.call(dispid::SetCellBkColor, {i2(row), i2(col), com::Variant(colour)}));
}

// None of the four ledger-kind calls reads the control's answer.
void VorlynCalls::setCellFinancialHead(int row, int col) { control_.call(dispid::SetCellFinancialHead, {i2(row), i2(col)}); }
void VorlynCalls::setCellFinancialDetail(int row, int col) { control_.call(dispid::SetCellFinancialDetail, {i2(row), i2(col)}); }
void VorlynCalls::setCellFinancialMoneyUp(int row, int col) { control_.call(dispid::SetCellFinancialMoneyUp, {i2(row), i2(col)}); }
void VorlynCalls::delCellFinancial(int row, int col) { control_.call(dispid::DelCellFinancial, {i2(row), i2(col)}); }

} // namespace ledgeron
