#include "reportcontrol/grid/window/GridPrintSetup.h"

#include "reportcontrol/grid/window/CTableCtrl_p.h"

namespace vorlyn {

GridPrintSetup CTableCtrl::printSetup() { return GridPrintSetup(*this); }

bool GridPrintSetup::SetPrintZoom(int percent)
{
    if (percent < 1)
        return false;
    auto lock = grid_.Lock();
    grid_.d->print.zoom = percent;
    return true;
}

int GridPrintSetup::PrintZoom() const { return grid_.d->print.zoom; }

void GridPrintSetup::SetPrintMargin(int left, int top, int right, int bottom)
{
    auto lock = grid_.Lock();
    grid_.d->print.marginLeft = left;
    grid_.d->print.marginTop = top;
    grid_.d->print.marginRight = right;
    grid_.d->print.marginBottom = bottom;
}

void GridPrintSetup::SetPrintLine(bool printLines) { grid_.d->print.gridLines = printLines; }

void GridPrintSetup::SetPrintPaperSize(int code, int height, int width)
{
    auto lock = grid_.Lock();
    PageSetup &p = grid_.d->print;
    if (code <= 0)
        return;
    if (code == 256 || code == 257) {
        const int scale = code == 257 ? 10 : 1;
        if (height < 1 || width < 1)
            return;
        p.paperSize = 256;
        p.paperHeight = height * scale;
        p.paperWidth = width * scale;
        return;
    }
    p.paperSize = code;
}

int GridPrintSetup::PrintPaperSize() const { return grid_.d->print.paperSize; }

void GridPrintSetup::SetPreviewOption(int option)
{
    if (option >= 0)
        grid_.d->print.previewOptions = option;
}

int GridPrintSetup::PreviewOption() const { return grid_.d->print.previewOptions; }
int GridPrintSetup::PrintCopies() const { return grid_.d->print.copies; }
void GridPrintSetup::SetPrintCopies(int copies) { grid_.d->print.copies = copies; }

void GridPrintSetup::SetPrintCellBackColor(bool on)
{
    auto lock = grid_.Lock();
    grid_.d->table.header().m_bPrintCellBackColor = on ? 1 : 0;
}

bool GridPrintSetup::PrintCellBackColor() const
{
    auto lock = grid_.Lock();
    return grid_.d->table.header().m_bPrintCellBackColor != 0;
}

void GridPrintSetup::SetPrintHeaderText(const QString &text) { grid_.d->print.headerText = text; }
QString GridPrintSetup::PrintHeaderText() const { return grid_.d->print.headerText; }
void GridPrintSetup::SetPrintFooterText(const QString &text) { grid_.d->print.footerText = text; }
QString GridPrintSetup::PrintFooterText() const { return grid_.d->print.footerText; }
void GridPrintSetup::SetPrintHeaderLine(bool on) { grid_.d->print.headerLine = on; }
bool GridPrintSetup::PrintHeaderLine() const { return grid_.d->print.headerLine; }
void GridPrintSetup::SetPrintFooterLine(bool on) { grid_.d->print.footerLine = on; }
bool GridPrintSetup::PrintFooterLine() const { return grid_.d->print.footerLine; }
void GridPrintSetup::SetPrintPageNo(bool on) { grid_.d->print.pageNumbers = on; }
bool GridPrintSetup::PrintPageNo() const { return grid_.d->print.pageNumbers; }
void GridPrintSetup::SetPrintVorlynBackColor(bool on) { grid_.d->print.controlBackColor = on; }
bool GridPrintSetup::PrintVorlynBackColor() const { return grid_.d->print.controlBackColor; }
void GridPrintSetup::SetPrintDirectH(bool landscape) { grid_.d->print.direct = landscape; }
bool GridPrintSetup::PrintDirectH() const { return grid_.d->print.direct; }
void GridPrintSetup::SetPrintFullPage(bool on) { grid_.d->print.fullPage = on; }
bool GridPrintSetup::PrintFullPage() const { return grid_.d->print.fullPage; }

} // namespace vorlyn
