// A report's records applied to a table of cells, and a table taken as the records of a report file.
#include "reportcontrol/grid/file/ReportTable.h"

#include "reportcontrol/grid/model/CLinkCell.h"
#include "reportcontrol/grid/model/CellKind.h"
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/model/ComboLists.h"
#include "reportcontrol/grid/file/ReportFile.h"
#include "reportcontrol/xml/CXmlDoc.h"

#include "platform/text/Gbk.h"

#include <algorithm>
#include <climits>
#include <mutex>

namespace vorlyn {
namespace {

// The file keeps every text as GBK bytes, so each string read or written goes through these two
// wrappers.
QString fromGbk(const QByteArray &bytes) { return text::fromGbk(bytes); }
QByteArray toGbk(const QString &text) { return text::toGbk(text); }

// Gives the cell's font record, and first makes one with InitCellLogFont's defaults when the cell
// has none. A caller that sets only some fields, such as an old font record setting face, height
// and weight, keeps the defaults for the rest.
CellFontRecord &fontOf(TableCell &cell)
{
    if (!cell.m_pLogFont) {
        cell.m_pLogFont = std::make_unique<CellFontRecord>();
        InitCellLogFont(*cell.m_pLogFont);
    }
    return *cell.m_pLogFont;
}

} // namespace

// The sections are applied in a fixed order, and later ones depend on earlier ones. Link lists
// come after formulas and replace what the formulas registered. Chart points register their link
// nodes after that, so they are not cleared. Masks come after kinds, so the Text test sees the
// stored kind. Format params come after masks, so a stored param overrides MaskedInput. Cells are
// found by address, and a record whose cell the table does not give is skipped.
bool applyReport(CellTable &t, const ReportFileData &r)
{
    if (r.rows() <= 0 || r.cols() <= 0)
        return false; // no table: the caller decides what stands instead
    std::lock_guard lock(t.mutex());

    // The header gives the table's shape; the rebuild gives every cell, row and column its
    // defaults and resets the header, which then takes the stored bytes again.
    t.reset(r.rows(), r.cols(), 1, 1);
    t.header() = r.header;
    t.setNotScrollCount(r.header.m_nNotScrollRows, r.header.m_nNotScrollCols);
    t.setTableScript(fromGbk(r.tableScript));
    // Cells made by the rebuild have thin black borders; the file stores only the borders that
    // differ from the header's, so the header's own border goes to every cell first.
    if (r.header.m_nLineWidth != 1 || r.header.m_crLine != kBlack) {
        // The loop starts at 0, so the ruler row and column take the header's border too. For
        // example, a header width of 2 gives every cell right and bottom widths of 2. The lines
        // section then sets only the cells whose borders differ, matching how snapshotReport
        // compares against the header.
        for (int row = 0; row < t.rowCount(); ++row)
            for (int col = 0; col < t.colCount(); ++col) {
                TableCell *cell = t.cellAt(row, col);
                cell->m_nRightLineWidth = cell->m_nBottomLineWidth = r.header.m_nLineWidth;
                cell->m_crRightLine = cell->m_crBottomLine = r.header.m_crLine;
            }
    }

    // Cell records are stored row by row over the body, starting at (1,1). For example, with 3
    // rows and 4 columns (ruler included) the body is 2×3, and record 4 lands on row 2, column 2.
    // If there are fewer records than cells, the rest keep the rebuild's values. Extra records are
    // ignored.
    size_t i = 0;
    for (int row = 1; row < t.rowCount() && i < r.cells.size(); ++row)
        for (int col = 1; col < t.colCount() && i < r.cells.size(); ++col, ++i) {
            const CellPropertyRecord &p = r.cells[i];
            TableCell *cell = t.cellAt(row, col);
            cell->m_nMasterRow = p.masterRow;
            cell->m_nMasterCol = p.masterCol;
            cell->m_nSpanRows = p.spanRows;
            cell->m_nSpanCols = p.spanCols;
            cell->m_bCovered = p.covered;
            cell->m_bFixed = p.fixed;
            cell->m_bBottomLine = p.bottomLine;
            cell->m_bRightLine = p.rightLine;
            cell->m_crBack = p.back;
            cell->m_nAlign = p.align;
        }
    auto cellAt = [&t](const CellAddress &a) { return t.cellAt(a.row, a.col); };
    for (const CellKindRecord &k : r.kinds)
        if (TableCell *cell = cellAt(k.cell))
            cell->m_nKind = quint16(k.kind);
    // Stored sizes are unsigned 32-bit values, so they are capped at INT_MAX before going in as
    // int. For example, 0xFFFFFFFF becomes 2147483647 instead of a negative size. Row and column 0
    // (the rulers) are included in the lists.
    auto sizeOf = [](quint32 v) { return int(std::min<quint32>(v, INT_MAX)); };
    for (size_t row = 0; row < r.rowHeights.size(); ++row)
        t.setRowHeight(int(row), sizeOf(r.rowHeights[row]));
    for (size_t col = 0; col < r.colWidths.size(); ++col)
        t.setColWidth(int(col), sizeOf(r.colWidths[col]));
    for (const CellTextRecord &x : r.texts)
        if (TableCell *cell = cellAt(x.cell))
            cell->m_strText = fromGbk(x.text);

    // Old font records are applied before the font blocks, so a block naming the same cell
    // replaces the whole font.
    for (const OldCellFontRecord &f : r.oldFonts) {
        TableCell *cell = cellAt(f.cell);
        if (!cell)
            continue;
        CellFontRecord &font = fontOf(*cell);
        // The face is zeroed first, so a shorter stored face leaves nothing behind from the one it
        // replaces. At most kReportFaceCap bytes are copied.
        std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), 0);
        std::copy_n(f.face.constData(), std::min<qsizetype>(f.face.size(), kReportFaceCap), font.lfFaceName);
        font.lfHeight = f.height;
        font.lfWeight = f.bold ? kWeightBold : kWeightNormal;
        cell->m_crText = f.textColor;
    }
    // Each block's whole font record and text colour go to every cell it lists.
    for (const FontBlock &block : r.fonts)
        for (const CellAddress &a : block.cells)
            if (TableCell *cell = cellAt(a)) {
                fontOf(*cell) = block.font;
                cell->m_crText = block.textColor;
            }
    // These override, cell by cell, the header border that was spread over every cell above.
    for (const CellLineRecord &l : r.lines)
        if (TableCell *cell = cellAt(l.cell)) {
            cell->m_nRightLineWidth = l.rightWidth;
            cell->m_nBottomLineWidth = l.bottomWidth;
            cell->m_crRightLine = l.rightColor;
            cell->m_crBottomLine = l.bottomColor;
        }
    // Each formula is bound and computed as it is read; the cells it reads hold their stored values.
    for (const CellTextRecord &f : r.formulas)
        if (t.setCellFormula(f.cell.row, f.cell.col, fromGbk(f.text)))
            t.recalcCell(f.cell.row, f.cell.col);
    // Scripts are set after formulas and do not touch them.
    for (const CellTextRecord &s : r.scripts)
        if (TableCell *cell = cellAt(s.cell))
            cell->m_strScript = fromGbk(s.text);
    // The stored link lists replace those the formulas registered: they may hold links a host added.
    for (const CellTextRecord &l : r.linkNodes)
        if (TableCell *cell = cellAt(l.cell)) {
            cell->m_aLinkNodes.clear();
            for (const CellAddress &node : parseLinkNodes(l.text, t.rowCount(), t.colCount()))
                cell->m_aLinkNodes.append(cellAt(node)->id());
        }
    // Charts, the group and the multi-row section are written into this attachment set further
    // down.
    CellAttachments &objects = t.attachments();
    for (const ControlRecord &c : r.controls)
        t.addPendingCellControl(c.cell.row, c.cell.col, c.top, c.left, c.height, c.width, fromGbk(c.caption),
                                fromGbk(c.script));
    for (const ImageRecord &image : r.images)
        t.setCellImage(image.cell.row, image.cell.col, image.tag, image.picture, quint16(image.display));
    // Any chart already on the cell is removed first, so a cell ends with one chart, the last
    // record for it. A point whose data cell the table does not give is dropped.
    for (const ChartRecord &c : r.charts) {
        const TableCell *cell = cellAt(c.cell);
        if (!cell)
            continue;
        objects.charts.removeIf([cell](const ChartDefinition &chart) { return chart.cell == cell->id(); });
        ChartDefinition chart{cell->id(), c.kind, {}};
        for (const ChartPointRecord &p : c.points) {
            const TableCell *data = cellAt(p.dataCell);
            if (!data)
                continue;
            chart.points.append({data->id(), p.color, p.value, fromGbk(p.label)});
            // The data cell tells the chart of its changes.
            t.addCellLinkNode(p.dataCell.row, p.dataCell.col, c.cell.row, c.cell.col, true);
        }
        objects.charts.append(std::move(chart));
    }
    // A mask gives the cell its format text. Only a Text cell is also switched to masked input,
    // and a later format-param record can still change that.
    for (const CellTextRecord &m : r.masks)
        if (TableCell *cell = cellAt(m.cell)) {
            cell->m_strFormat = fromGbk(m.text);
            if (cell->m_nKind == CellKind::Text)
                cell->m_nFormatParam = CellKind::MaskedInput;
        }
    for (const CellTextRecord &f : r.fields)
        if (TableCell *cell = cellAt(f.cell))
            cell->m_strField = fromGbk(f.text);
    // Cleared so that the table's names are exactly the file's.
    t.clearAliases();
    for (const AliasRecord &a : r.aliases)
        t.addCellAlias(a.cell.row, a.cell.col, fromGbk(a.name), fromGbk(a.description));
    // Field names are cleared only when the section exists. The current row starts at the range's
    // first row, and any nonzero stored flag turns the database on.
    if (r.fieldLinks) {
        const FieldLinksSection &s = *r.fieldLinks;
        t.clearFieldNames();
        RecordRange &range = t.recordRange();
        range.firstRow = s.firstRow;
        range.firstCol = s.firstCol;
        range.lastRow = s.lastRow;
        range.lastCol = s.lastCol;
        range.currentRow = s.firstRow;
        t.setDatabaseActive(s.databaseActive != 0);
        t.setDataSource(fromGbk(s.connectionString), fromGbk(s.tableName));
        for (const FieldRecord &f : s.fields)
            t.addFieldName(f.column, fromGbk(f.name), fromGbk(f.description), fromGbk(f.linkedField), 0);
    }
    // The combo data is XML text. It is imported only when it has a COMBOBOX root element, and
    // otherwise it is ignored.
    if (r.comboBoxData && !r.comboBoxData->isEmpty()) {
        CXmlDoc doc;
        doc.LoadDocument(*r.comboBoxData);
        if (doc.FindRootElement("COMBOBOX"))
            importComboBoxData(t, doc);
    }
    // Stored addresses are turned into cell ids. An address the table does not give is left out of
    // the new list.
    QList<CellId> &notPrinted = t.pageSetup().notPrinted;
    notPrinted.clear();
    for (const CellAddress &a : r.notPrinted)
        if (const TableCell *cell = cellAt(a))
            notPrinted.append(cell->id());
    for (const FormatParamRecord &f : r.formatParams)
        if (TableCell *cell = cellAt(f.cell))
            cell->m_nFormatParam = quint16(f.value);
    // A link is made only when the cell has none. The position and open fields are always set, but
    // an empty stored address, tip or script leaves the link's current text.
    for (const UrlRecord &u : r.urls) {
        TableCell *cell = cellAt(u.cell);
        if (!cell)
            continue;
        if (!cell->m_pLink)
            cell->m_pLink = std::make_shared<CLinkCell>();
        CLinkCell &link = *cell->m_pLink;
        link.m_nOpenIEType = u.openType;
        link.m_nOpenIEStyle = u.openStyle;
        link.m_nIETop = u.top;
        link.m_nIELeft = u.left;
        link.m_nIEHeight = u.height;
        link.m_nIEWidth = u.width;
        if (!u.address.isEmpty())
            link.m_strURL = fromGbk(u.address);
        if (!u.tip.isEmpty())
            link.m_strTip = fromGbk(u.tip);
        if (!u.script.isEmpty())
            link.m_strScript = fromGbk(u.script);
    }
    // When absent, the table's own group stays.
    if (r.group)
        objects.group = r.group;
    // This runs after the field-link section, so when both are present the multi-row section's
    // source is the one the table keeps.
    if (r.multiRows) {
        objects.multiRows = r.multiRows;
        t.setDataSource(fromGbk(r.multiRows->connectionString), fromGbk(r.multiRows->tableName));
    }
    return true;
}

// The header is copied, then its shape and not-scroll counts are taken from the live table, since
// the stored header may be stale. The counts are narrowed to 16 bits.
ReportFileData snapshotReport(const CellTable &t)
{
    std::lock_guard lock(t.mutex());
    ReportFileData r;
    r.header = t.header();
    r.header.m_nRows = quint16(t.rowCount());
    r.header.m_nCols = quint16(t.colCount());
    r.header.m_nNotScrollRows = quint16(t.notScrollRows());
    r.header.m_nNotScrollCols = quint16(t.notScrollCols());
    r.tableScript = toGbk(t.tableScript());

    // Per-cell sections are keyed by the cell's master address. A covered cell's text, kind and
    // the like are therefore written under its area's first cell. Borders use the cell's own
    // position.
    auto addressOf = [](const TableCell &cell) { return CellAddress{cell.m_nMasterRow, cell.m_nMasterCol}; };
    // An id whose cell the table no longer gives yields nothing, and each caller drops that entry.
    auto addressOfId = [&](CellId id) -> std::optional<CellAddress> {
        const TableCell *cell = t.cellById(id);
        return cell ? std::optional(addressOf(*cell)) : std::nullopt;
    };
    // Empty texts are not stored, so on load the cell keeps the value the rebuild gave it.
    auto addText = [](std::vector<CellTextRecord> &list, const CellAddress &at, const QString &text) {
        if (!text.isEmpty())
            list.push_back({at, toGbk(text)});
    };

    std::vector<CellFontUse> fontUses;
    const TablePropertyRecord &h = t.header();
    r.cells.reserve(size_t(r.bodyCellCount()));
    // This is the same row-major order from (1,1) that applyReport reads back.
    for (int row = 1; row < t.rowCount(); ++row) {
        for (int col = 1; col < t.colCount(); ++col) {
            const TableCell &cell = *t.cellAt(row, col);
            r.cells.push_back({cell.m_nMasterRow, cell.m_nMasterCol, cell.m_nSpanRows, cell.m_nSpanCols, cell.m_bCovered,
                               cell.m_bFixed, cell.m_bBottomLine, cell.m_bRightLine, cell.m_crBack, cell.m_nAlign});
            const CellAddress at = addressOf(cell);
            // Only kinds other than Text are written.
            if (cell.m_nKind != CellKind::Text)
                r.kinds.push_back({at, cell.m_nKind});
            addText(r.texts, at, cell.m_strText);
            if (cell.m_pLogFont)
                fontUses.push_back({at, *cell.m_pLogFont, cell.m_crText});
            // A border is stored only when it differs from the header's. For example, with header
            // width 1 in black, a right width of 2 is stored and a plain cell is not.
            if (cell.m_nRightLineWidth != h.m_nLineWidth || cell.m_nBottomLineWidth != h.m_nLineWidth
                || cell.m_crRightLine != h.m_crLine || cell.m_crBottomLine != h.m_crLine)
                r.lines.push_back({{row, col}, cell.m_nRightLineWidth, cell.m_nBottomLineWidth, cell.m_crRightLine,
                                   cell.m_crBottomLine});
            if (!cell.m_aFormula.isEmpty())
                addText(r.formulas, at, t.cellFormula(row, col));
            addText(r.scripts, at, cell.m_strScript);
            // Link ids become master addresses. Ids of cells no longer in the table are dropped.
            if (!cell.m_aLinkNodes.isEmpty()) {
                std::vector<CellAddress> nodes;
                for (CellId id : cell.m_aLinkNodes)
                    if (const auto node = addressOfId(id))
                        nodes.push_back(*node);
                r.linkNodes.push_back({at, formatLinkNodes(nodes)});
            }
            addText(r.masks, at, cell.m_strFormat);
            addText(r.fields, at, cell.m_strField);
            // Covered cells and cells with no format param write nothing.
            if (!cell.m_bCovered && cell.m_nFormatParam != CellKind::NoFormatParam)
                r.formatParams.push_back({at, cell.m_nFormatParam});
            if (const CLinkCell *link = cell.m_pLink.get())
                r.urls.push_back({at, link->m_nOpenIEType, link->m_nOpenIEStyle, link->m_nIETop, link->m_nIELeft,
                                  link->m_nIEHeight, link->m_nIEWidth, toGbk(link->m_strURL), toGbk(link->m_strTip),
                                  toGbk(link->m_strScript)});
        }
    }
    // Heights and widths include the ruler row and column. Negative values are stored as 0, since
    // the fields are unsigned.
    for (int row = 0; row < t.rowCount(); ++row)
        r.rowHeights.push_back(quint32(std::max(t.rowHeight(row), 0)));
    for (int col = 0; col < t.colCount(); ++col)
        r.colWidths.push_back(quint32(std::max(t.colWidth(col), 0)));

    r.fonts = groupFontBlocks(fontUses);
    // A font that more cells use than half the square of the row count is stored once more, first
    // and without cells, as the table's default font; the live table keeps its own default.
    const qint64 threshold = qint64(t.rowCount()) * t.rowCount() / 2;
    for (const FontBlock &block : r.fonts)
        if (qint64(block.cells.size()) > threshold && !block.cells.empty()) {
            r.defaultFont = FontBlock{block.font, block.textColor, {}};
            break;
        }

    const CellAttachments &objects = t.attachments();
    for (const CellImageData &image : objects.images)
        if (const auto at = addressOfId(image.cell))
            r.images.push_back({*at, image.tag, image.display, image.bytes, {}});
    // Each control's rectangle is narrowed to 16-bit fields.
    for (const PendingCellControl &c : objects.pendingControls)
        if (const auto at = addressOfId(c.cell))
            r.controls.push_back({*at, quint16(c.rect.top()), quint16(c.rect.left()), quint16(c.rect.height()),
                                  quint16(c.rect.width()), toGbk(c.caption), toGbk(c.script)});
    // A chart whose cell is gone is dropped, and so is each point whose data cell is gone.
    for (const ChartDefinition &definition : objects.charts) {
        const auto at = addressOfId(definition.cell);
        if (!at)
            continue;
        ChartRecord chart{*at, quint16(definition.kind), {}};
        for (const ChartPoint &p : definition.points)
            if (const auto dataCell = addressOfId(p.dataCell))
                chart.points.push_back({*dataCell, p.color, p.value, toGbk(p.label)});
        r.charts.push_back(std::move(chart));
    }
    for (const AliasEntry &a : t.aliases())
        if (const auto at = addressOfId(a.cell))
            r.aliases.push_back({*at, toGbk(a.name), toGbk(a.description)});
    // The section is written only when the table has field names. The database flag is stored as 1
    // or 0.
    if (!t.fieldNames().isEmpty()) {
        const RecordRange &range = t.recordRange();
        FieldLinksSection s{range.firstRow, range.firstCol, range.lastRow, range.lastCol,
                            quint8(t.databaseActive() ? 1 : 0), toGbk(t.connectionString()), toGbk(t.sourceName()), {}};
        for (const FieldNameEntry &f : t.fieldNames())
            s.fields.push_back({f.column, toGbk(f.name), toGbk(f.description), toGbk(f.linkedField)});
        r.fieldLinks = std::move(s);
    }
    // Each list is keyed by its cell's alias. Every row is cut or padded to columnCount. For
    // example, with a count of 3, a row of 2 strings gets an empty third column.
    if (!objects.comboLists.isEmpty()) {
        std::vector<ComboListText> lists;
        for (const ComboData &list : objects.comboLists) {
            const TableCell *cell = t.cellById(list.cell);
            if (!cell)
                continue;
            ComboListText text{toGbk(t.aliasOfCell(cell->row(), cell->col())), list.columnCount, list.hiddenColumn, {}};
            for (const QStringList &row : list.rows) {
                std::vector<QByteArray> columns;
                for (int c = 0; c < list.columnCount; ++c)
                    columns.push_back(toGbk(row.value(c)));
                text.rows.push_back(std::move(columns));
            }
            lists.push_back(std::move(text));
        }
        r.comboBoxData = buildComboBoxText(lists);
    }
    for (CellId id : t.pageSetup().notPrinted)
        if (const auto at = addressOfId(id))
            r.notPrinted.push_back(*at);
    r.group = objects.group;
    // The connection and table name are the live ones, mirroring applyReport, where the multi-row
    // section sets the table's data source.
    if (objects.multiRows) {
        r.multiRows = objects.multiRows;
        r.multiRows->connectionString = toGbk(t.connectionString());
        r.multiRows->tableName = toGbk(t.sourceName());
    }
    return r;
}

// Exceptions from readReportFile propagate. A file that reads but holds no table leaves the table
// unchanged and returns false.
bool openReport(CellTable &table, const QString &path)
{
    return applyReport(table, readReportFile(path));
}

void saveReport(const CellTable &table, const QString &path)
{
    writeReportFile(path, snapshotReport(table));
}

} // namespace vorlyn
