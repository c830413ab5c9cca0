// Report files in and out of the grid: a report's records applied to the table, the table taken as
// the records of a report file, and the save thread that writes them. Reading and writing the
// file's bytes is the report file layer's; the grid deals in cells.
#include "reportcontrol/grid/CTableCtrl_p.h"

#include "reportcontrol/control/CQelInternet.h"
#include "reportcontrol/control/CXmlDoc.h"
#include "reportcontrol/grid/CLinkCell.h"
#include "reportcontrol/grid/CellKind.h"
#include "reportcontrol/grid/CellPicture.h"
#include "reportcontrol/grid/ReportFile.h"

#include "platform/text/Gbk.h"
#include "platform/ui/Ui.h"

#include <QPointer>

#include <climits>

namespace vorlyn {

namespace {

// Every text in a report file is held as GBK bytes; these wrappers convert both ways.
QString fromGbk(const QByteArray &bytes) { return text::fromGbk(bytes); }
QByteArray toGbk(const QString &text) { return text::toGbk(text); }

// The blank table a load leaves when the file held none.
constexpr int kBlankRows = 50;
constexpr int kBlankCols = 10;
// A combo list shows at most five columns; a stored count far beyond that is damage, and would
// make every row a large block of empty texts.
constexpr int kMaxComboColumns = 256;

const QString kOpenFailedText = QStringLiteral("打开文件时错误，可能是报表文件出现错误问题!");

} // namespace

// Message boxes appear only when the control has a window and that window is visible.
bool CTableCtrlPrivate::interactive() const { return hasWindow() && q->isVisible(); }

// --- Reading -------------------------------------------------------------------------------------

void CTableCtrlPrivate::applyReport(const ReportFileData &r)
{
    CellTable &t = table;
    // Returning here leaves the table as the caller cleared it; finishReportLoad then treats the
    // load as failed.
    if (r.rows() <= 0 || r.cols() <= 0)
        return; // no table: the load ends with a blank one

    // The header gives the table's shape; the rebuild gives every cell, row and column its
    // defaults and resets the header, which then takes the stored bytes again.
    q->ResetTable(r.rows(), r.cols(), 1, 1);
    t.header() = r.header;
    // The frozen counts are set from the header only after the header has been copied back in.
    t.setNotScrollCount(r.header.m_nNotScrollRows, r.header.m_nNotScrollCols);
    m_bHeaderSelect = r.header.m_bHeaderSelect != 0;
    m_bMultiSelect = r.header.m_bMultiSelect != 0;
    t.setTableScript(fromGbk(r.tableScript));
    // Cells made by the rebuild have thin black borders; the file stores only the borders that
    // differ from the header's, so the header's own border goes to every cell first.
    if (r.header.m_nLineWidth != 1 || r.header.m_crLine != kBlack) {
        for (int row = 0; row < t.rowCount(); ++row)
            for (int col = 0; col < t.colCount(); ++col) {
                TableCell *cell = t.cellAt(row, col);
                cell->m_nRightLineWidth = cell->m_nBottomLineWidth = r.header.m_nLineWidth;
                cell->m_crRightLine = cell->m_crBottomLine = r.header.m_crLine;
            }
    }

    // The property records fill the body cells row by row from (1,1), skipping row 0 and column 0,
    // just as SnapshotReport writes them. For example, a 3 by 3 table takes four records: (1,1),
    // (1,2), (2,1), (2,2). A short list leaves later cells at their defaults, and extra records
    // are ignored.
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
    // This gives null for an address outside the table, and every loop below skips such records.
    auto cellAt = [&t](const CellAddress &a) { return t.cellAt(a.row, a.col); };
    for (const CellKindRecord &k : r.kinds)
        if (TableCell *cell = cellAt(k.cell))
            cell->m_nKind = quint16(k.kind);
    // Stored sizes above INT_MAX are clamped: for example, 0xFFFFFFFF becomes INT_MAX. The lists
    // start at row 0 and column 0.
    auto sizeOf = [](quint32 v) { return int(std::min<quint32>(v, INT_MAX)); };
    for (size_t row = 0; row < r.rowHeights.size(); ++row)
        t.setRowHeight(int(row), sizeOf(r.rowHeights[row]));
    for (size_t col = 0; col < r.colWidths.size(); ++col)
        t.setColWidth(int(col), sizeOf(r.colWidths[col]));
    for (const CellTextRecord &x : r.texts)
        if (TableCell *cell = cellAt(x.cell))
            cell->m_strText = fromGbk(x.text);

    // The font is created on first use and filled by InitCellLogFont, so any field a record leaves
    // alone keeps its default.
    auto fontOf = [](TableCell &cell) -> CellFontRecord & {
        if (!cell.m_pLogFont) {
            cell.m_pLogFont = std::make_unique<CellFontRecord>();
            InitCellLogFont(*cell.m_pLogFont);
        }
        return *cell.m_pLogFont;
    };
    // The old-style font records go first and the font blocks after them, so a cell named in both
    // ends up with the block's font and text colour.
    for (const OldCellFontRecord &f : r.oldFonts) {
        TableCell *cell = cellAt(f.cell);
        if (!cell)
            continue;
        CellFontRecord &font = fontOf(*cell);
        // The face name is zero-filled and then takes at most kReportFaceCap bytes, so a longer
        // name is cut short.
        std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), 0);
        std::copy_n(f.face.constData(), std::min<qsizetype>(f.face.size(), kReportFaceCap), font.lfFaceName);
        font.lfHeight = f.height;
        font.lfWeight = f.bold ? kWeightBold : kWeightNormal;
        cell->m_crText = f.textColor;
    }
    for (const FontBlock &block : r.fonts)
        for (const CellAddress &a : block.cells)
            if (TableCell *cell = cellAt(a)) {
                fontOf(*cell) = block.font;
                cell->m_crText = block.textColor;
            }
    // These per-cell borders override the header border that was spread over every cell above.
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
    for (const CellTextRecord &s : r.scripts)
        if (TableCell *cell = cellAt(s.cell))
            cell->m_strScript = fromGbk(s.text);
    // The stored link lists replace those the formulas registered: they may hold links a host added.
    for (const CellTextRecord &l : r.linkNodes)
        if (TableCell *cell = cellAt(l.cell)) {
            cell->m_aLinkNodes.clear();
            // parseLinkNodes is given the table's size to bound the addresses it returns.
            for (const CellAddress &node : parseLinkNodes(l.text, t.rowCount(), t.colCount()))
                cell->m_aLinkNodes.append(cellAt(node)->id());
        }
    // Controls are only queued here, with their stored position and size; PendingCellControls
    // hands them out.
    for (const ControlRecord &c : r.controls)
        q->AddPendingCellControl(c.cell.row, c.cell.col, c.top, c.left, c.height, c.width, fromGbk(c.caption),
                                 fromGbk(c.script));
    for (const ImageRecord &image : r.images)
        q->InsertCellImageData(image.cell.row, image.cell.col, image.tag, image.picture, quint16(image.display));
    // A chart read for a cell replaces any chart already on that cell, and points whose data cell
    // is outside the table are dropped.
    for (const ChartRecord &c : r.charts) {
        const TableCell *cell = cellAt(c.cell);
        if (!cell)
            continue;
        std::erase_if(charts, [cell](const auto &chart) { return chart->cell() == cell->id(); });
        ChartDefinition chart{cell->id(), c.kind, {}};
        for (const ChartPointRecord &p : c.points) {
            const TableCell *data = cellAt(p.dataCell);
            if (!data)
                continue;
            chart.points.append({data->id(), p.color, p.value, fromGbk(p.label)});
            // The data cell tells the chart of its changes.
            t.addCellLinkNode(p.dataCell.row, p.dataCell.col, c.cell.row, c.cell.col, true);
        }
        charts.push_back(std::make_unique<CellChartData>(std::move(chart)));
    }
    // A mask on a Text cell turns on masked input. The formatParams records read further on
    // overwrite m_nFormatParam, so a stored value wins over this one.
    for (const CellTextRecord &m : r.masks)
        if (TableCell *cell = cellAt(m.cell)) {
            cell->m_strFormat = fromGbk(m.text);
            if (cell->m_nKind == CellKind::Text)
                cell->m_nFormatParam = CellKind::MaskedInput;
        }
    for (const CellTextRecord &f : r.fields)
        if (TableCell *cell = cellAt(f.cell))
            cell->m_strField = fromGbk(f.text);
    // The aliases are cleared first, so the file's aliases replace the table's rather than adding
    // to them.
    t.clearAliases();
    for (const AliasRecord &a : r.aliases)
        t.addCellAlias(a.cell.row, a.cell.col, fromGbk(a.name), fromGbk(a.description));
    if (r.fieldLinks) {
        const FieldLinksSection &s = *r.fieldLinks;
        t.clearFieldNames();
        RecordRange &range = t.recordRange();
        range.firstRow = s.firstRow;
        range.firstCol = s.firstCol;
        range.lastRow = s.lastRow;
        range.lastCol = s.lastCol;
        // The record cursor starts at the range's first row.
        range.currentRow = s.firstRow;
        t.setDatabaseActive(s.databaseActive != 0);
        t.setDataSource(fromGbk(s.connectionString), fromGbk(s.tableName));
        for (const FieldRecord &f : s.fields)
            t.addFieldName(f.column, fromGbk(f.name), fromGbk(f.description), fromGbk(f.linkedField), 0);
    }
    // The combo data is XML; it is imported only when its root element is COMBOBOX.
    if (r.comboBoxData && !r.comboBoxData->isEmpty()) {
        CXmlDoc doc;
        doc.LoadDocument(*r.comboBoxData);
        if (doc.FindRootElement("COMBOBOX"))
            q->ImportComboBoxData(doc);
    }
    // The cells kept off paper are replaced and held by id, the form that isNotPrinted looks up.
    print.notPrinted.clear();
    for (const CellAddress &a : r.notPrinted)
        if (const TableCell *cell = cellAt(a))
            print.notPrinted.append(cell->id());
    for (const FormatParamRecord &f : r.formatParams)
        if (TableCell *cell = cellAt(f.cell))
            cell->m_nFormatParam = quint16(f.value);
    for (const UrlRecord &u : r.urls) {
        TableCell *cell = cellAt(u.cell);
        if (!cell)
            continue;
        // The link is created only when needed; an empty address, tip or script in the record
        // keeps the link's current value.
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
    if (r.group)
        group = r.group;
    // This data source is set after the one from the field links, so a report with both ends with
    // this one.
    if (r.multiRows) {
        multiRows = r.multiRows;
        t.setDataSource(fromGbk(r.multiRows->connectionString), fromGbk(r.multiRows->tableName));
    }
}

bool CTableCtrlPrivate::finishReportLoad(bool isReport)
{
    // A load that left zero rows counts as a failure.
    isReport = isReport && table.rowCount() > 0;
    // Before the window exists (a load before the control is shown) nothing is said, focused or
    // scrolled.
    if (!hasWindow())
        return isReport;
    if (!isReport) {
        // Only a failed load with a window gets the blank 50 by 10 table; without a window the
        // cleared table stays.
        q->ResetTable(kBlankRows, kBlankCols, 1, 1);
        if (interactive()) {
            // The table's mutex is released while the modal box runs, so events handled during it
            // can take the lock.
            TableUnlocker unlocked(table.mutex());
            ui::message(q, kOpenFailedText, ui::boxTitle(QStringLiteral("Vorlyn Control")));
        }
    }
    q->OnFocusFirst();
    q->UpdateScrollBars();
    q->viewport()->update();
    q->OnVScroll(ScrollCode::Top);
    q->OnHScroll(ScrollCode::Top);
    // The first editable cell takes the focus as a user's move would: the host hears of it.
    int row = -1, col = -1;
    // With no editable cell the focus is cleared, and the anchor and selection keep their earlier
    // values.
    if (q->FindFirstEditableCell(row, col)) {
        q->FocusCell(row, col);
        m_focus = m_anchor = {row, col};
        m_sel = {row, col, row, col};
    } else {
        m_focus = CellPos{};
    }
    q->viewport()->update();
    if (cellButton)
        cellButton->update();
    return isReport;
}

bool CTableCtrl::OpenReport(const QString &path)
{
    // Joining any running save first means the std::thread can be reused and no write is still
    // under way while the table is replaced.
    WaitForSave();
    std::optional<ReportFileData> report;
    try {
        // Backslashes become forward slashes before the file is read.
        report = readReportFile(QString(path).replace(u'\\', u'/'));
    } catch (const ReportFileError &) {
        // Not a report: the load ends with a blank table and says so.
    }
    // The lock is taken only after the file is read, so the file read happens outside it.
    auto lock = Lock();
    ClearTableContents();
    if (report)
        d->applyReport(*report);
    return d->finishReportLoad(report.has_value());
}

// Unlike OpenReport, a failed read or an empty table returns false and leaves the current table
// untouched, with no blank table and no message.
bool CTableCtrl::OpenReportFromMemory(const QByteArray &bytes)
{
    WaitForSave();
    ReportFileData report;
    try {
        report = readReportMemory(bytes);
    } catch (const ReportFileError &) {
        return false;
    }
    if (report.rows() <= 0 || report.cols() <= 0)
        return false;
    auto lock = Lock();
    ClearTableContents();
    d->applyReport(report);
    return d->finishReportLoad(true);
}

bool CTableCtrl::OpenReportFromUrl(const QString &address, int *transferCode)
{
    CQelInternet internet;
    QByteArray bytes;
    int code = 0;
    QString message;
    const QPointer<CTableCtrl> self(this);
    const bool downloaded = internet.GetUrlChunks(address, bytes, code, message);
    // The transfer code is written even when the download fails.
    if (transferCode)
        *transferCode = code;
    // The window answered events while the download ran: one of them may have closed it.
    if (!downloaded || !self)
        return false;
    return OpenReportFromMemory(bytes);
}

// --- Combo lists, pending buttons, pictures ----------------------------------------------------------

ComboData *CTableCtrl::AttachComboData(int row, int col, int columnCount, quint32 style, int hiddenColumn)
{
    auto lock = Lock();
    const TableCell *cell = d->table.cellAt(row, col);
    if (!cell)
        return nullptr;
    // Any earlier list for the cell is dropped first, so each cell has at most one list. The
    // pointer returned points into comboLists, and a later append or removal may move it.
    d->comboLists.removeIf([cell](const ComboData &list) { return list.cell == cell->id(); });
    d->comboLists.append(ComboData{cell->id(), columnCount, hiddenColumn, style, {}});
    return &d->comboLists.back();
}

ComboData *CTableCtrl::FindComboData(int row, int col)
{
    auto lock = Lock();
    const TableCell *cell = d->table.cellAt(row, col);
    if (!cell)
        return nullptr;
    for (ComboData &list : d->comboLists)
        if (list.cell == cell->id())
            return &list;
    return nullptr;
}

QList<ComboData> CTableCtrl::ComboLists() const
{
    auto lock = Lock();
    return d->comboLists;
}

void CTableCtrl::ImportComboBoxData(CXmlDoc &doc)
{
    auto lock = Lock();
    // Elements other than CELL at this level are skipped.
    while (doc.FindElement()) {
        if (doc.GetElementName().toUpper() != "CELL")
            continue;
        // Each CELL starts without a list: what follows an alias that names no cell changes no
        // other cell's list.
        ComboData *list = nullptr;
        doc.EnterElement();
        while (doc.FindElement()) {
            const QByteArray name = doc.GetElementName().toUpper();
            const QString text = fromGbk(doc.GetElementText());
            if (name == "CELLALIAS") {
                if (text.isEmpty())
                    continue;
                if (const TableCell *cell = d->table.aliasCell(text))
                    list = AttachComboData(cell->m_nMasterRow, cell->m_nMasterCol, 1, ComboData::kFramedStyle, -1);
            } else if (name == "COLCOUNT") {
                if (list && !text.isEmpty())
                    list->columnCount = std::clamp(text.trimmed().toInt(), 0, kMaxComboColumns);
            } else if (name == "HIDECOL") {
                if (list && !text.isEmpty())
                    list->hiddenColumn = text.trimmed().toInt();
            } else if (name == "ROW" && list) {
                // Each row is sized to the column count at the moment the ROW is read, so COLCOUNT
                // must come first. For example, with COLCOUNT 2, a ROW of three values keeps the
                // first two, and a ROW of one value leaves the second empty.
                QStringList row(list->columnCount);
                doc.EnterElement();
                for (int column = 0; column < list->columnCount && doc.FindElement(); ++column)
                    row[column] = fromGbk(doc.GetElementText());
                doc.LeaveElement();
                list->rows.append(row);
            }
        }
        doc.LeaveElement();
    }
}

void CTableCtrl::AddPendingCellControl(int row, int col, int top, int left, int height, int width,
                                       const QString &caption, const QString &script)
{
    auto lock = Lock();
    if (const TableCell *cell = d->table.cellAt(row, col))
        d->pendingControls.append({cell->id(), QRect(left, top, width, height), caption, script});
}

QList<PendingCellControl> CTableCtrl::PendingCellControls() const
{
    auto lock = Lock();
    return d->pendingControls;
}

void CTableCtrl::ClearPendingCellControls()
{
    auto lock = Lock();
    d->pendingControls.clear();
}

bool CTableCtrl::InsertCellImageData(int row, int col, const QByteArray &tag, const QByteArray &bytes, int display)
{
    auto lock = Lock();
    TableCell *cell = d->table.cellAt(row, col);
    if (!cell)
        return false;
    // The picture belongs to the master cell, so inserting at a covered cell lands on the cell
    // that covers it.
    cell = d->table.masterOf(*cell);
    const CellId id = cell->id();
    // One picture per cell: a new one replaces the old.
    std::erase_if(d->images, [id](const auto &image) { return image->cell() == id; });
    // A picture the platform cannot show keeps its bytes: saving the report again loses nothing.
    d->images.push_back(std::make_unique<CellPicture>(id, tag, bytes, display));
    // The cell's kind takes the display value, and the cell shows the text "Image".
    cell->m_nKind = quint16(display);
    cell->m_strText = QStringLiteral("Image");
    d->repaintCell(cell->row(), cell->col());
    return true;
}

// --- Writing ---------------------------------------------------------------------------------------

ReportFileData CTableCtrl::SnapshotReport() const
{
    auto lock = Lock();
    const CellTable &t = d->table;
    ReportFileData r;
    r.header = t.header();
    r.header.m_nRows = quint16(t.rowCount());
    r.header.m_nCols = quint16(t.colCount());
    r.header.m_nNotScrollRows = quint16(t.notScrollRows());
    r.header.m_nNotScrollCols = quint16(t.notScrollCols());
    r.header.m_bHeaderSelect = d->m_bHeaderSelect ? 1 : 0;
    r.header.m_bMultiSelect = d->m_bMultiSelect ? 1 : 0;
    r.header.m_bFixedCellSelect = d->m_bFixedCellSelect ? 1 : 0;
    r.tableScript = toGbk(t.tableScript());

    // Most records use the master cell's address, so records made for a covered cell point at the
    // cell that covers it; border records keep the cell's own row and column.
    auto addressOf = [](const TableCell &cell) { return CellAddress{cell.m_nMasterRow, cell.m_nMasterCol}; };
    auto addressOfId = [&](CellId id) -> std::optional<CellAddress> {
        const TableCell *cell = t.cellById(id);
        return cell ? std::optional(addressOf(*cell)) : std::nullopt;
    };
    auto addText = [](std::vector<CellTextRecord> &list, const CellAddress &at, const QString &text) {
        if (!text.isEmpty())
            list.push_back({at, toGbk(text)});
    };

    std::vector<CellFontUse> fontUses;
    const TablePropertyRecord &h = t.header();
    r.cells.reserve(size_t(r.bodyCellCount()));
    for (int row = 1; row < t.rowCount(); ++row) {
        for (int col = 1; col < t.colCount(); ++col) {
            const TableCell &cell = *t.cellAt(row, col);
            r.cells.push_back({cell.m_nMasterRow, cell.m_nMasterCol, cell.m_nSpanRows, cell.m_nSpanCols, cell.m_bCovered,
                               cell.m_bFixed, cell.m_bBottomLine, cell.m_bRightLine, cell.m_crBack, cell.m_nAlign});
            const CellAddress at = addressOf(cell);
            // Only non-Text kinds are stored, since Text is what a rebuilt cell starts with on
            // load.
            if (cell.m_nKind != CellKind::Text)
                r.kinds.push_back({at, cell.m_nKind});
            addText(r.texts, at, cell.m_strText);
            if (cell.m_pLogFont)
                fontUses.push_back({at, *cell.m_pLogFont, cell.m_crText});
            // A border is written only when it differs from the header's; applyReport spreads the
            // header's border first, so the result is the same.
            if (cell.m_nRightLineWidth != h.m_nLineWidth || cell.m_nBottomLineWidth != h.m_nLineWidth
                || cell.m_crRightLine != h.m_crLine || cell.m_crBottomLine != h.m_crLine)
                r.lines.push_back({{row, col}, cell.m_nRightLineWidth, cell.m_nBottomLineWidth, cell.m_crRightLine,
                                   cell.m_crBottomLine});
            if (!cell.m_aFormula.isEmpty())
                addText(r.formulas, at, t.cellFormula(row, col));
            addText(r.scripts, at, cell.m_strScript);
            if (!cell.m_aLinkNodes.isEmpty()) {
                std::vector<CellAddress> nodes;
                for (CellId id : cell.m_aLinkNodes)
                    if (const auto node = addressOfId(id))
                        nodes.push_back(*node);
                r.linkNodes.push_back({at, formatLinkNodes(nodes)});
            }
            addText(r.masks, at, cell.m_strFormat);
            addText(r.fields, at, cell.m_strField);
            // Covered cells store no format parameter.
            if (!cell.m_bCovered && cell.m_nFormatParam != CellKind::NoFormatParam)
                r.formatParams.push_back({at, cell.m_nFormatParam});
            if (const CLinkCell *link = cell.m_pLink.get())
                r.urls.push_back({at, link->m_nOpenIEType, link->m_nOpenIEStyle, link->m_nIETop, link->m_nIELeft,
                                  link->m_nIEHeight, link->m_nIEWidth, toGbk(link->m_strURL), toGbk(link->m_strTip),
                                  toGbk(link->m_strScript)});
        }
    }
    // Negative sizes are written as 0; row 0 and column 0 are included.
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

    // Only graphics that are CellPicture objects are saved as images; a picture whose cell is gone
    // is dropped.
    for (const auto &graphic : d->images)
        if (const auto *picture = dynamic_cast<const CellPicture *>(graphic.get()))
            if (const auto at = addressOfId(picture->cell()))
                r.images.push_back({*at, picture->tag(), picture->display(), picture->bytes(), {}});
    for (const PendingCellControl &c : d->pendingControls)
        if (const auto at = addressOfId(c.cell))
            r.controls.push_back({*at, quint16(c.rect.top()), quint16(c.rect.left()), quint16(c.rect.height()),
                                  quint16(c.rect.width()), toGbk(c.caption), toGbk(c.script)});
    for (const auto &graphic : d->charts) {
        const auto *data = dynamic_cast<const CellChartData *>(graphic.get());
        const auto at = data ? addressOfId(data->cell()) : std::nullopt;
        if (!at)
            continue;
        ChartRecord chart{*at, quint16(data->definition().kind), {}};
        for (const ChartPoint &p : data->definition().points)
            if (const auto dataCell = addressOfId(p.dataCell))
                chart.points.push_back({*dataCell, p.color, p.value, toGbk(p.label)});
        r.charts.push_back(std::move(chart));
    }
    for (const AliasEntry &a : std::as_const(d->table.aliases()))
        if (const auto at = addressOfId(a.cell))
            r.aliases.push_back({*at, toGbk(a.name), toGbk(a.description)});
    if (!d->table.fieldNames().isEmpty()) {
        const RecordRange &range = t.recordRange();
        FieldLinksSection s{range.firstRow, range.firstCol, range.lastRow, range.lastCol,
                            quint8(t.databaseActive() ? 1 : 0), toGbk(t.connectionString()), toGbk(t.sourceName()), {}};
        for (const FieldNameEntry &f : std::as_const(d->table.fieldNames()))
            s.fields.push_back({f.column, toGbk(f.name), toGbk(f.description), toGbk(f.linkedField)});
        r.fieldLinks = std::move(s);
    }
    if (!d->comboLists.isEmpty()) {
        std::vector<ComboListText> lists;
        for (const ComboData &list : d->comboLists) {
            const TableCell *cell = t.cellById(list.cell);
            if (!cell)
                continue;
            // Each list is written under the alias of its cell, the name ImportComboBoxData looks
            // up on load. row.value pads a short row with empty texts, so every row carries
            // exactly columnCount entries.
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
    // Ids whose cells no longer exist are dropped.
    for (CellId id : d->print.notPrinted)
        if (const auto at = addressOfId(id))
            r.notPrinted.push_back(*at);
    r.group = d->group;
    if (d->multiRows) {
        r.multiRows = d->multiRows;
        // The copy takes the table's current data source, not the one stored when the report was
        // loaded.
        r.multiRows->connectionString = toGbk(t.connectionString());
        r.multiRows->tableName = toGbk(t.sourceName());
    }
    return r;
}

ReportSave CTableCtrl::SaveReport(const QString &path)
{
    WaitForSave();
    // The snapshot is taken under the lock on the calling thread; the worker only reads this
    // shared, unchanging copy.
    auto data = std::make_shared<const ReportFileData>(SnapshotReport());
    auto outcome = std::make_shared<std::promise<SaveOutcome>>();
    ReportSave save = outcome->get_future().share();
    const QString file = QString(path).replace(u'\\', u'/');
    // Joining the earlier thread first matters: assigning to a std::thread that is still joinable
    // would end the program.
    d->saveThread = std::thread([this, data, outcome, file] {
        SaveOutcome result;
        try {
            writeReportFile(file, *data);
            result.ok = true;
        } catch (const ReportFileError &e) {
            result.error = e.message();
        } catch (const std::exception &e) {
            result.error = QString::fromLocal8Bit(e.what());
        }
        outcome->set_value(result);
        // The signal is emitted from the worker thread after the future is ready.
        emit reportSaved(result.ok);
    });
    return save;
}

void CTableCtrl::WaitForSave()
{
    // Blocks until the last save's write has finished; nothing happens when no save has run.
    if (d->saveThread.joinable())
        d->saveThread.join();
}

} // namespace vorlyn
