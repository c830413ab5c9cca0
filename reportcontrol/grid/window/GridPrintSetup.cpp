/*
 * Reads and writes the print settings of a grid's table. Most values live in the table's PageSetup
 * reached through print_; the cell-background flag alone lives in the table header. The setters
 * check only the few ranges shown: zoom, paper code and preview option. Margins, copies and the
 * texts are stored as given.
 */
#include "reportcontrol/grid/window/GridPrintSetup.h"

#include "reportcontrol/grid/model/CellTable.h"

namespace vorlyn {

GridPrintSetup CTableCtrl::printSetup() { return GridPrintSetup(*this); }

bool GridPrintSetup::SetPrintZoom(int percent)
{
    // There is no upper limit, so 1000 is accepted.
    if (percent < 1)
        return false;
    print_.zoom = percent;
    return true;
}

int GridPrintSetup::PrintZoom() const { return print_.zoom; }

void GridPrintSetup::SetPrintMargin(int left, int top, int right, int bottom)
{
    print_.marginLeft = left;
    print_.marginTop = top;
    print_.marginRight = right;
    print_.marginBottom = bottom;
}

void GridPrintSetup::SetPrintLine(bool printLines) { print_.gridLines = printLines; }

void GridPrintSetup::SetPrintPaperSize(int code, int height, int width)
{
    if (code <= 0)
        return;
    if (code == 256 || code == 257) {
        // Code 257 takes millimetres and stores tenths. For example, 257 with height 297 and width
        // 210 stores code 256 with height 2970 and width 2100.
        const int scale = code == 257 ? 10 : 1;
        if (height < 1 || width < 1)
            return;
        // Both user-size codes are stored as 256, so PrintPaperSize never reports 257.
        print_.paperSize = 256;
        print_.paperHeight = height * scale;
        print_.paperWidth = width * scale;
        return;
    }
    // Other codes keep the height and width that were stored before.
    print_.paperSize = code;
}

int GridPrintSetup::PrintPaperSize() const { return print_.paperSize; }

void GridPrintSetup::SetPreviewOption(int option)
{
    if (option >= 0)
        print_.previewOptions = option;
}

int GridPrintSetup::PreviewOption() const { return print_.previewOptions; }
int GridPrintSetup::PrintCopies() const { return print_.copies; }
void GridPrintSetup::SetPrintCopies(int copies) { print_.copies = copies; }
// Stored as 1 or 0 in the table header, not in PageSetup, so it travels with the table's own data.
void GridPrintSetup::SetPrintCellBackColor(bool on) { table_.header().m_bPrintCellBackColor = on ? 1 : 0; }
bool GridPrintSetup::PrintCellBackColor() const { return table_.header().m_bPrintCellBackColor != 0; }
void GridPrintSetup::SetPrintHeaderText(const QString &text) { print_.headerText = text; }
QString GridPrintSetup::PrintHeaderText() const { return print_.headerText; }
void GridPrintSetup::SetPrintFooterText(const QString &text) { print_.footerText = text; }
QString GridPrintSetup::PrintFooterText() const { return print_.footerText; }
void GridPrintSetup::SetPrintHeaderLine(bool on) { print_.headerLine = on; }
bool GridPrintSetup::PrintHeaderLine() const { return print_.headerLine; }
void GridPrintSetup::SetPrintFooterLine(bool on) { print_.footerLine = on; }
bool GridPrintSetup::PrintFooterLine() const { return print_.footerLine; }
void GridPrintSetup::SetPrintPageNo(bool on) { print_.pageNumbers = on; }
bool GridPrintSetup::PrintPageNo() const { return print_.pageNumbers; }
void GridPrintSetup::SetPrintVorlynBackColor(bool on) { print_.controlBackColor = on; }
bool GridPrintSetup::PrintVorlynBackColor() const { return print_.controlBackColor; }
void GridPrintSetup::SetPrintDirectH(bool landscape) { print_.direct = landscape; }
bool GridPrintSetup::PrintDirectH() const { return print_.direct; }
void GridPrintSetup::SetPrintFullPage(bool on) { print_.fullPage = on; }
bool GridPrintSetup::PrintFullPage() const { return print_.fullPage; }

} // namespace vorlyn
