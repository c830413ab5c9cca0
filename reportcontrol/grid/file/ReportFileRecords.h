// The records of a report template file (.vO) as plain structures: one member per section of the
// file, each record with the fields the file stores. Texts are the file's GBK bytes; cell addresses
// count from 0, row 0 and column 0 being the ruler cells.
#pragma once

#include "reportcontrol/grid/model/BandRecords.h"
#include "reportcontrol/grid/model/CellFontRecord.h"
#include "reportcontrol/grid/model/Colorref.h"
#include "reportcontrol/grid/model/TablePropertyRecord.h"

#include <QByteArray>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <optional>
#include <vector>

namespace vorlyn {

// Byte caps of the stored texts. A longer text is stored cut to its first bytes (never inside a
// double-byte character); a reader keeps at most as many.
constexpr int kReportTextCap = 10239;   // cell texts, scripts, formulas, masks, fields, binding texts
constexpr int kReportNameCap = 99;      // alias names and descriptions, the three texts of a field link
constexpr int kReportLinkCap = 1023;    // the three texts of a hyperlink
constexpr int kReportShortTextCap = 19; // button captions, chart point labels (fixed fields of 20 bytes)
constexpr int kReportFaceCap = 31;      // a face name of the older font section
// The most cells (ruler cells included) a file may give a table: a damaged or hostile header cannot
// make the reader build more.
constexpr qint64 kReportMaxCells = 4'194'304;
// A table of more cells than this must bring its cells: a file whose header claims more is read
// only when its CellsProperty section holds a record for every body cell (as every file written
// here does), so that a few bytes cannot make the grid lay out millions of cells. No template
// comes near it (a designer's table is some 20 x 10).
constexpr qint64 kReportCellsWithoutRecords = 65'536;
// The bytes of one CellsProperty record.
constexpr qsizetype kCellPropertyRecordSize = 18;

struct CellAddress {
    qint32 row = 0;
    qint32 col = 0;
    friend bool operator==(const CellAddress &, const CellAddress &) = default;
};

// Section CellsProperty: one per body cell, row by row; the position gives the address.
struct CellPropertyRecord {
    quint16 masterRow = 0;
    quint16 masterCol = 0;
    quint16 spanRows = 0;
    quint16 spanCols = 0;
    quint8 covered = 0;
    quint8 fixed = 0;
    quint8 bottomLine = 1;
    quint8 rightLine = 1;
    Colorref back = kWhite;
    quint16 align = 0;
    // The record of a new cell at (row, col): its own master, not merged, default lines.
    static CellPropertyRecord ownCell(int row, int col);
    friend bool operator==(const CellPropertyRecord &, const CellPropertyRecord &) = default;
};

// Section CellsType: a body cell whose kind is not 0.
struct CellKindRecord {
    CellAddress cell;
    qint32 kind = 0; // the grid keeps the low 16 bits
    friend bool operator==(const CellKindRecord &, const CellKindRecord &) = default;
};

// Sections CellText, CellFormula, CellScript, CellLinkNode, CellMask and CellField.
struct CellTextRecord {
    CellAddress cell;
    QByteArray text; // never empty in a file
    friend bool operator==(const CellTextRecord &, const CellTextRecord &) = default;
};

// Section CellFont of older files (read, never written).
struct OldCellFontRecord {
    CellAddress cell;
    Colorref textColor = kBlack;
    quint16 height = 0;
    quint8 bold = 0;
    QByteArray face; // at most 31 bytes
    friend bool operator==(const OldCellFontRecord &, const OldCellFontRecord &) = default;
};

// Section CellFont2: cells whose 60 font bytes and text colour are identical share one block.
struct FontBlock {
    CellFontRecord font;
    Colorref textColor = kBlack;
    std::vector<CellAddress> cells;
    friend bool operator==(const FontBlock &a, const FontBlock &b)
    {
        return a.font == b.font && a.textColor == b.textColor && a.cells == b.cells;
    }
};

// Section CellLine: a body cell whose borders differ from the table defaults; its own position.
struct CellLineRecord {
    CellAddress cell;
    quint16 rightWidth = 0;
    quint16 bottomWidth = 0;
    Colorref rightColor = 0;
    Colorref bottomColor = 0;
    friend bool operator==(const CellLineRecord &, const CellLineRecord &) = default;
};

// Section CellImage: one entry of the grid's image list.
struct ImageRecord {
    CellAddress cell;
    QByteArray tag;        // the picture's file extension, at most 3 bytes
    qint32 display = 401;  // 401 natural size, 402 stretched
    QByteArray picture;    // the picture file's bytes
    QByteArray sourceName; // the file or address it came from; readers of the grid skip it
    friend bool operator==(const ImageRecord &, const ImageRecord &) = default;
};

// Section CellControl: one in-cell push button.
struct ControlRecord {
    CellAddress cell;
    quint16 top = 0; // the button window's screen rectangle when it was written
    quint16 left = 0;
    quint16 height = 0;
    quint16 width = 0;
    QByteArray caption; // at most 19 bytes
    QByteArray script;
    friend bool operator==(const ControlRecord &, const ControlRecord &) = default;
};

// Section CellChart: a chart and its points.
struct ChartPointRecord {
    CellAddress dataCell;
    Colorref color = 0;
    double value = 0;
    QByteArray label; // at most 19 bytes
    friend bool operator==(const ChartPointRecord &, const ChartPointRecord &) = default;
};
struct ChartRecord {
    CellAddress cell;
    quint16 kind = 301; // 301 bar, 302 line, 303 pie
    std::vector<ChartPointRecord> points;
    friend bool operator==(const ChartRecord &, const ChartRecord &) = default;
};

// Section CellAlias.
struct AliasRecord {
    CellAddress cell;
    QByteArray name; // never empty in a file
    QByteArray description;
    friend bool operator==(const AliasRecord &, const AliasRecord &) = default;
};

// Section CellVoField: the record range, the data binding and the field links.
struct FieldRecord {
    qint32 column = 0;
    QByteArray name; // never empty in a file
    QByteArray description;
    QByteArray linkedField;
    friend bool operator==(const FieldRecord &, const FieldRecord &) = default;
};
struct FieldLinksSection {
    qint32 firstRow = -1; // -1: no record range
    qint32 firstCol = -1;
    qint32 lastRow = -1;
    qint32 lastCol = -1;
    quint8 databaseActive = 0;
    QByteArray connectionString;
    QByteArray tableName;
    std::vector<FieldRecord> fields; // the section is written only when there is one
    friend bool operator==(const FieldLinksSection &, const FieldLinksSection &) = default;
};

// Section CellsPropertyFormat: a body cell not covered by a merge whose format parameter is set.
struct FormatParamRecord {
    CellAddress cell;
    qint32 value = 0;
    friend bool operator==(const FormatParamRecord &, const FormatParamRecord &) = default;
};

// Section CellsURL: a cell's hyperlink.
struct UrlRecord {
    CellAddress cell;
    quint16 openType = 0;
    quint16 openStyle = 0xFF; // 0xFF: never set
    quint16 top = 0;
    quint16 left = 0;
    quint16 height = 0;
    quint16 width = 0;
    QByteArray address; // at most 1023 bytes each
    QByteArray tip;
    QByteArray script;
    friend bool operator==(const UrlRecord &, const UrlRecord &) = default;
};

// Everything a report file holds. A reader fills a member only from its section; an empty list (or
// an empty optional) stands for a missing section. A writer writes the sections that have content.
struct ReportFileData {
    TablePropertyRecord header;             // m_nRows == 0: the file gave no table
    QByteArray tableScript;                 // the writer stores m_nScriptLength from it
    std::vector<CellPropertyRecord> cells;  // every body cell, row by row
    std::vector<CellKindRecord> kinds;
    std::vector<quint32> rowHeights;        // empty: no such section; else one per row
    std::vector<quint32> colWidths;
    std::vector<CellTextRecord> texts;
    std::vector<OldCellFontRecord> oldFonts; // read only
    std::vector<FontBlock> fonts;
    std::optional<FontBlock> defaultFont;   // written first, without cells; readers skip it
    std::vector<CellLineRecord> lines;
    std::vector<CellTextRecord> formulas;
    std::vector<CellTextRecord> scripts;
    std::vector<CellTextRecord> linkNodes;  // formatLinkNodes / parseLinkNodes
    std::vector<ImageRecord> images;
    std::vector<CellTextRecord> masks;
    std::vector<CellTextRecord> fields;
    std::vector<ControlRecord> controls;
    std::vector<ChartRecord> charts;
    std::vector<AliasRecord> aliases;
    std::optional<FieldLinksSection> fieldLinks;
    std::optional<QByteArray> comboBoxData; // buildComboBoxText; read back through CXmlDoc
    std::vector<CellAddress> notPrinted;
    std::vector<FormatParamRecord> formatParams;
    std::vector<UrlRecord> urls;
    std::optional<GroupRecord> group;
    std::optional<MultiRowsRecord> multiRows;

    // What the reader left out or mended in a damaged file, for a log; empty for a sound file.
    QStringList problems;

    int rows() const { return header.m_nRows; }
    int cols() const { return header.m_nCols; }
    bool isValidCell(const CellAddress &c) const { return c.row >= 0 && c.row < rows() && c.col >= 0 && c.col < cols(); }
    // The number of body cells: every cell outside ruler row 0 and ruler column 0.
    qint64 bodyCellCount() const { return rows() > 0 && cols() > 0 ? qint64(rows() - 1) * (cols() - 1) : 0; }
};

enum class ReportSection {
    TableProperty, CellsProperty, CellsType, CellsRowHeight, CellsColWidth, CellText, CellFont, CellFont2,
    CellLine, CellFormula, CellScript, CellLinkNode, CellImage, CellMask, CellField, CellControl, CellChart,
    CellAlias, CellVoField, CellInComboBoxData, NotPrintCell, CellsPropertyFormat, CellsURL, Group, MultiRows,
};

struct ReportSectionName {
    ReportSection section;
    const char *storage;
    const char *stream;
};

// The 24 sections a writer creates, in the order it creates them (CellFont is never written).
extern const std::array<ReportSectionName, 24> kReportWriteOrder;
// The 25 sections in the order a reader applies them: later sections see what earlier ones set.
extern const std::array<ReportSectionName, 25> kReportReadOrder;
const ReportSectionName &reportSectionName(ReportSection section);

// The text cut to at most `cap` bytes without splitting a double-byte character.
QByteArray fitText(const QByteArray &text, int cap);

// The CellLinkNode text of a cell's link nodes: "row:col;" for each.
QByteArray formatLinkNodes(const std::vector<CellAddress> &nodes);
// The link nodes a CellLinkNode text names: every piece before a ";" with a ":" after its first
// byte, read as decimal row and column; pairs outside a table of rows x cols are left out.
std::vector<CellAddress> parseLinkNodes(const QByteArray &text, int rows, int cols);

// The combo-box list of one cell as the CellInComboBoxData text holds it.
struct ComboListText {
    QByteArray alias; // the first alias of the list's cell; empty when it has none
    int columnCount = 1;
    int hiddenColumn = -1;
    std::vector<std::vector<QByteArray>> rows; // each row columnCount texts
};
// "<COMBOBOX><CELL>...</CELL></COMBOBOX>" without spaces or line breaks, values unescaped.
QByteArray buildComboBoxText(const std::vector<ComboListText> &lists);

// One body cell's own font, in the row-by-row scan.
struct CellFontUse {
    CellAddress cell;
    CellFontRecord font;
    Colorref textColor = kBlack;
};
// The CellFont2 blocks: cells with identical font bytes and colour share a block; blocks in the
// order their first cell is met, cells in scan order.
std::vector<FontBlock> groupFontBlocks(const std::vector<CellFontUse> &uses);

} // namespace vorlyn
