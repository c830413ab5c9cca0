// A grid's print settings, as a report carries them to paper: zoom, paper, margins, grid lines,
// copies, preview options and the page frame's texts and lines. The table reset gives them their
// defaults; the control's print properties it leaves alone. A handle on the grid, made by
// CTableCtrl::printSetup().
#pragma once

#include "reportcontrol/grid/window/GridHandle.h"

#include <QString>

namespace vorlyn {

class GridPrintSetup : public GridHandle {
public:
    explicit GridPrintSetup(CTableCtrl &grid) : GridHandle(grid) {}

    bool SetPrintZoom(int percent); // refuses a value below 1
    int PrintZoom() const;
    void SetPrintMargin(int left, int top, int right, int bottom);
    void SetPrintLine(bool printLines);
    // A code <= 0 changes nothing; 256 a user size in tenths of a millimetre, 257 in millimetres
    // (both sizes at least 1 or nothing changes); any other code the printer paper of that number.
    void SetPrintPaperSize(int code, int height, int width);
    int PrintPaperSize() const;
    // A negative value is ignored.
    void SetPreviewOption(int option);
    int PreviewOption() const;
    int PrintCopies() const;
    void SetPrintCopies(int copies);
    // The control's print properties.
    void SetPrintCellBackColor(bool on);
    bool PrintCellBackColor() const;
    void SetPrintHeaderText(const QString &text);
    QString PrintHeaderText() const;
    void SetPrintFooterText(const QString &text);
    QString PrintFooterText() const;
    void SetPrintHeaderLine(bool on);
    bool PrintHeaderLine() const;
    void SetPrintFooterLine(bool on);
    bool PrintFooterLine() const;
    void SetPrintPageNo(bool on);
    bool PrintPageNo() const;
    void SetPrintVorlynBackColor(bool on);
    bool PrintVorlynBackColor() const;
    void SetPrintDirectH(bool landscape);
    bool PrintDirectH() const;
    void SetPrintFullPage(bool on);
    bool PrintFullPage() const;
};

} // namespace vorlyn
