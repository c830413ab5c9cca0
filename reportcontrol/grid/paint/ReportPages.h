// The pages of a report table on any painter: the page frame (header band, repeated heading rows,
// body rows, footer band with "第 %d / %d 页") over the model's page composition, with the cells that
// stay off paper and the page breaks. The grid's print job and its print preview draw through it,
// and so does a PDF made with no window at all.
#pragma once

#include "reportcontrol/grid/model/CellId.h"
#include "reportcontrol/grid/paint/PrintInfo.h"
#include "reportcontrol/grid/paint/TablePainter.h"
#include "reportcontrol/grid/paint/cells/CellGraphics.h"

#include <QHash>
#include <QPageSize>
#include <QString>

#include <memory>
#include <optional>

class QPainter;

namespace vorlyn {

class CellTable;

class ReportPages {
public:
    // The page frame's font: 宋体, 14 pixels, normal weight.
    static QFont frameFont();

    // The table's lock is the caller's to hold while the pages are composed and drawn.
    ReportPages(const CellTable &table, CellArt &art);

    // Measures the page frame's font and composes the pages for info's device; info's pages run
    // from 1 to the page count, the current page is 1.
    void begin(PrintInfo &info) const;
    // Draws info's current page at info's viewport. A preview shows the cells a printer leaves out.
    void paintPage(QPainter &painter, PrintInfo &info, bool preview) const;
    // The pieces of a page, at the window paintPage sets up.
    void paintHeader(QPainter &painter, PrintInfo &info) const;
    void paintFooter(QPainter &painter, PrintInfo &info) const;
    void paintHeadingRows(QPainter &painter, PrintInfo &info) const;

private:
    const CellTable &table_;
    CellArt &art_;
};

// What a table draws with when no window draws it: the cells' fonts from their records (the
// default font for a cell without one), pictures decoded from the bytes the table keeps, a plain
// grey ruler.
class TableArt final : public CellArt {
public:
    explicit TableArt(const CellTable &table);
    ~TableArt() override;

    QFont cellFont(const CellFontRecord *record) override;
    CellGraphic *cellGraphic(const TableCell &cell) override;
    QColor rulerColour(QPalette::ColorRole role) const override;

private:
    const CellTable &table_;
    QHash<QByteArray, QFont> fonts_;
    CellGraphics graphics_;
};

// The paper a report's paper-size code names: -1 the printer's own (none), 256 a user size given in
// tenths of a millimetre, any other code the printer paper of that number (none for a number no
// paper has).
std::optional<QPageSize> PaperForCode(int code, int widthTenthsMm, int heightTenthsMm);

// Prints every page of the table into a PDF file, on the report's paper (A4 when it names none) in
// its orientation, with no window: what a batch or a test makes of a report. Takes the table's lock.
// False when the file cannot be written.
bool PrintTableToPdf(const CellTable &table, const QString &path);

} // namespace vorlyn
