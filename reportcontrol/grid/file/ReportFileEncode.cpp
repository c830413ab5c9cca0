/*
 * Turns a ReportFileData into the byte sections of a report file and returns them as (section,
 * bytes) pairs in the same order as kReportWriteOrder. Each section is built by appending to a
 * ByteWriter. Fixed records are encoded by the reportbytes functions, and the list sections by the
 * helpers in the anonymous namespace. encodeReportSections first rejects oversized tables. It
 * always emits the header, cell properties, row heights and column widths, and adds every other
 * section only when it has something to hold.
 */
#include "reportcontrol/grid/file/ReportFile.h"
#include "reportcontrol/grid/file/ReportFileBytes_p.h"

namespace vorlyn {

namespace reportbytes {

// Lays out the fixed TablePropertyRecord field by field: the sizes and line settings, 31 reserved
// zero bytes, then the script length, font, the two dates, two fixed text buffers, five flags
// widened to 32 bits, and the version. The caller appends the script bytes after this block, so
// m_nScriptLength must already match them.
QByteArray encodeHeader(const TablePropertyRecord &h)
{
    ByteWriter out;
    out.value<quint16>(h.m_nRows);
    out.value<quint16>(h.m_nCols);
    out.value<quint16>(h.m_nNotScrollRows);
    out.value<quint16>(h.m_nNotScrollCols);
    out.value<quint16>(h.m_nLineWidth);
    out.value<quint32>(h.m_crLine);
    out.zeros(31); // reserved
    out.value<quint16>(h.m_nScriptLength);
    out.value<quint32>(h.m_crBack);
    // The whole buffer is written, including any bytes after a terminating zero, so the record
    // size does not depend on the name.
    out.raw(QByteArray(h.m_szFontName, sizeof h.m_szFontName));
    out.value<quint32>(h.m_nFontReserved);
    out.value<quint16>(h.m_nFontHeight);
    out.value<quint8>(h.m_bFontBold);
    // Each date goes out as three 16-bit values, first date then second.
    for (const StoredDate &d : {h.m_dateFirst, h.m_dateSecond}) {
        out.value<quint16>(d.year);
        out.value<quint16>(d.month);
        out.value<quint16>(d.day);
    }
    out.raw(QByteArray(h.m_szText1, sizeof h.m_szText1));
    out.raw(QByteArray(h.m_szText2, sizeof h.m_szText2));
    for (quint32 flag : {h.m_bHeaderSelect, h.m_bMultiSelect, h.m_bKeepFlag, h.m_bPrintCellBackColor, h.m_bFixedCellSelect})
        out.value<quint32>(flag);
    out.value<quint16>(h.m_nVersion);
    return out.bytes();
}

// Writes the five 32-bit metrics, then the eight one-byte flags, then the full face-name buffer.
// cellFonts uses it as the head of each CellFont2 block.
void encodeFont(ByteWriter &out, const CellFontRecord &f)
{
    for (qint32 v : {f.lfHeight, f.lfWidth, f.lfEscapement, f.lfOrientation, f.lfWeight})
        out.value<qint32>(v);
    for (quint8 v : {f.lfItalic, f.lfUnderline, f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision, f.lfClipPrecision,
                     f.lfQuality, f.lfPitchAndFamily})
        out.value<quint8>(v);
    out.raw(QByteArray(f.lfFaceName, sizeof f.lfFaceName));
}

// A fixed record of four 16-bit rows, five bytes and one 16-bit value: 15 bytes.
QByteArray encodeGroup(const GroupRecord &g)
{
    ByteWriter out;
    for (quint16 v : {g.bandFirstRow, g.rangeFirstRow, g.rangeLastRow, g.bandLastRow})
        out.value<quint16>(v);
    for (quint8 v : {g.carried8, g.carried9, g.printFlag, g.carried11, g.carried12})
        out.value<quint8>(v);
    out.value<quint16>(g.carried13);
    return out.bytes();
}

// The fixed head of MultiRows: two 16-bit rows, four bytes and one 16-bit value, 10 bytes.
// multiRows appends the two binding texts after it.
QByteArray encodeMultiRowsHead(const MultiRowsRecord &m)
{
    ByteWriter out;
    out.value<quint16>(m.firstRow);
    out.value<quint16>(m.lastRow);
    for (quint8 v : {m.carried4, m.printFlag, m.carried6, m.carried7})
        out.value<quint8>(v);
    out.value<quint16>(m.carried8);
    return out.bytes();
}

} // namespace reportbytes

using namespace reportbytes;

namespace {

void address32(ByteWriter &out, const CellAddress &c)
{
    out.value<qint32>(c.row);
    out.value<qint32>(c.col);
}

// The casts keep only the low 16 bits: row 70000 is stored as 4464, and -1 as 0xFFFF.
void address16(ByteWriter &out, const CellAddress &c)
{
    out.value<quint16>(quint16(c.row));
    out.value<quint16>(quint16(c.col));
}

// One cell text record per record whose text is not empty (a reader stops at an empty one).
QByteArray cellTexts(const std::vector<CellTextRecord> &records)
{
    ByteWriter out;
    for (const CellTextRecord &r : records) {
        // The test uses the same cap as countedText, so a record skipped here is exactly one that
        // would have been written with an empty text.
        if (fitText(r.text, kReportTextCap).isEmpty())
            continue;
        address32(out, r.cell);
        out.countedText(r.text, kReportTextCap);
    }
    return out.bytes();
}

// Writes one 18-byte record per body cell, row by row, starting at row 1 and column 1 so the ruler
// row and column are left out. The position gives the address, and cells[i] is matched to the i-th
// body cell. For 3 rows x 4 columns, 2 x 3 = 6 records are written. A record missing from a short
// cells vector becomes a default own-master cell, and surplus records are ignored.
QByteArray cellsProperty(const ReportFileData &d)
{
    ByteWriter out;
    size_t i = 0;
    for (int row = 1; row < d.rows(); ++row) {
        for (int col = 1; col < d.cols(); ++col, ++i) {
            const CellPropertyRecord r = i < d.cells.size() ? d.cells[i] : CellPropertyRecord::ownCell(row, col);
            out.value<quint16>(r.masterRow);
            out.value<quint16>(r.masterCol);
            out.value<quint16>(r.spanRows);
            out.value<quint16>(r.spanCols);
            out.value<quint8>(r.covered);
            out.value<quint8>(r.fixed);
            out.value<quint8>(r.bottomLine);
            out.value<quint8>(r.rightLine);
            out.value<quint32>(r.back);
            out.value<quint16>(r.align);
        }
    }
    return out.bytes();
}

// Writes exactly count 32-bit values. Missing ones become 0 and extra ones are dropped, so the
// section always matches the header. Count includes the ruler row or column, so rowHeights[0]
// belongs to row 0.
QByteArray sizes(const std::vector<quint32> &values, int count)
{
    ByteWriter out;
    for (int i = 0; i < count; ++i)
        out.value<quint32>(size_t(i) < values.size() ? values[size_t(i)] : 0);
    return out.bytes();
}

QByteArray cellFonts(const ReportFileData &d)
{
    ByteWriter out;
    // One block: font, text colour, a 16-bit cell count, a 16-bit zero, then count 16-bit
    // addresses taken from b.cells[first..first+count).
    auto block = [&out](const FontBlock &b, size_t first, size_t count) {
        encodeFont(out, b.font);
        out.value<quint32>(b.textColor);
        out.value<quint16>(quint16(count));
        out.value<quint16>(0);
        for (size_t k = first; k < first + count; ++k)
            address16(out, b.cells[k]);
    };
    // The default font is written first as a block with no cells.
    if (d.defaultFont)
        block(*d.defaultFont, 0, 0);
    // The count is 16 bits: a larger block goes out as several with the same font.
    for (const FontBlock &b : d.fonts)
        for (size_t first = 0; first < b.cells.size(); first += 0xFFFF)
            block(b, first, qMin<size_t>(0xFFFF, b.cells.size() - first));
    return out.bytes();
}

QByteArray images(const std::vector<ImageRecord> &records)
{
    ByteWriter out;
    for (const ImageRecord &r : records) {
        address32(out, r.cell);
        out.field(r.tag, 4);
        out.value<qint32>(r.display);
        // The picture length comes first so a reader can skip the raw bytes that follow.
        out.value<qint32>(qint32(r.picture.size()));
        out.raw(r.picture);
        out.countedText(r.sourceName, kReportTextCap);
    }
    return out.bytes();
}

QByteArray controls(const std::vector<ControlRecord> &records)
{
    ByteWriter out;
    for (const ControlRecord &r : records) {
        address16(out, r.cell);
        for (quint16 v : {r.top, r.left, r.height, r.width})
            out.value<quint16>(v);
        // 24 zero bytes follow the rectangle, then the 20-byte caption field.
        out.zeros(24);
        out.field(r.caption, 20);
        // The script is fitted before its length is taken, so the 16-bit length and the bytes
        // written agree. The cap of 10239 fits in 16 bits.
        const QByteArray script = fitText(r.script, kReportTextCap);
        out.value<quint16>(quint16(script.size()));
        out.raw(script);
    }
    return out.bytes();
}

QByteArray charts(const std::vector<ChartRecord> &records)
{
    ByteWriter out;
    for (const ChartRecord &r : records) {
        const size_t points = qMin<size_t>(r.points.size(), 0xFFFF);
        address16(out, r.cell);
        out.value<quint16>(r.kind);
        out.zeros(40); // the two chart texts, written empty
        // The count is stored minus one, with 0xFFFF meaning no points. Three points store 2.
        // Capping at 65535 points keeps the largest stored value at 65534, so it never collides
        // with the "none" marker.
        out.value<quint16>(points ? quint16(points - 1) : quint16(0xFFFF));
        for (size_t k = 0; k < points; ++k) {
            const ChartPointRecord &p = r.points[k];
            address16(out, p.dataCell);
            out.value<quint32>(p.color);
            out.value<double>(p.value);
            out.field(p.label, 20);
        }
    }
    return out.bytes();
}

QByteArray aliases(const std::vector<AliasRecord> &records)
{
    ByteWriter out;
    for (const AliasRecord &r : records) {
        // A record is left out when its fitted name is empty. An empty description is still
        // written.
        if (fitText(r.name, kReportNameCap).isEmpty())
            continue;
        address32(out, r.cell);
        out.countedText(r.name, kReportNameCap);
        out.countedText(r.description, kReportNameCap);
    }
    return out.bytes();
}

QByteArray fieldLinks(const FieldLinksSection &s)
{
    ByteWriter out;
    for (qint32 v : {s.firstRow, s.firstCol, s.lastRow, s.lastCol})
        out.value<qint32>(v);
    out.value<quint8>(s.databaseActive);
    out.countedText(s.connectionString, kReportTextCap);
    out.countedText(s.tableName, kReportTextCap);
    for (const FieldRecord &f : s.fields) {
        if (fitText(f.name, kReportNameCap).isEmpty())
            continue;
        out.value<qint32>(f.column);
        out.countedText(f.name, kReportNameCap);
        out.countedText(f.description, kReportNameCap);
        out.countedText(f.linkedField, kReportNameCap);
    }
    return out.bytes();
}

QByteArray urls(const std::vector<UrlRecord> &records)
{
    ByteWriter out;
    for (const UrlRecord &r : records) {
        // The three texts are fitted once up front, so the three lengths written first match the
        // three blocks of bytes written after them.
        const QByteArray texts[] = {fitText(r.address, kReportLinkCap), fitText(r.tip, kReportLinkCap),
                                    fitText(r.script, kReportLinkCap)};
        address16(out, r.cell);
        for (quint16 v : {r.openType, r.openStyle, r.top, r.left, r.height, r.width})
            out.value<quint16>(v);
        for (const QByteArray &t : texts)
            out.value<quint16>(quint16(t.size()));
        for (const QByteArray &t : texts)
            out.raw(t);
    }
    return out.bytes();
}

QByteArray multiRows(const MultiRowsRecord &m)
{
    ByteWriter out;
    out.raw(encodeMultiRowsHead(m));
    out.countedText(m.connectionString, kReportTextCap);
    out.countedText(m.tableName, kReportTextCap);
    return out.bytes();
}

} // namespace

// A table whose rows x cols exceeds kReportMaxCells throws ReportFileError before any bytes are
// built. The product is taken in 64 bits so large counts cannot overflow: 2048 x 2048 = 4194304
// passes, while 2049 x 2048 throws. addIf calls its builder only when the section is present, so
// absent sections cost nothing.
std::vector<std::pair<ReportSection, QByteArray>> encodeReportSections(const ReportFileData &d)
{
    if (qint64(d.rows()) * d.cols() > kReportMaxCells)
        throw ReportFileError(QStringLiteral("A table of %1 rows and %2 columns is larger than a report file holds (%3 cells).")
                                  .arg(d.rows())
                                  .arg(d.cols())
                                  .arg(kReportMaxCells));
    std::vector<std::pair<ReportSection, QByteArray>> out;
    auto add = [&out](ReportSection s, const QByteArray &bytes) { out.emplace_back(s, bytes); };
    auto addIf = [&add](bool present, ReportSection s, auto &&make) {
        if (present)
            add(s, make());
    };

    const QByteArray script = fitText(d.tableScript, kReportTextCap);
    // The header is copied so the script length can be set from the fitted script without touching
    // the caller's data.
    TablePropertyRecord header = d.header;
    header.m_nScriptLength = quint16(script.size());
    add(ReportSection::TableProperty, encodeHeader(header) + script);
    add(ReportSection::CellsProperty, cellsProperty(d));
    {
        ByteWriter kinds;
        for (const CellKindRecord &k : d.kinds) {
            // Cells of kind 0 are not stored, and the section is dropped when no other kind
            // remains.
            if (k.kind == 0)
                continue;
            address32(kinds, k.cell);
            kinds.value<qint32>(k.kind);
        }
        addIf(!kinds.bytes().isEmpty(), ReportSection::CellsType, [&] { return kinds.bytes(); });
    }
    add(ReportSection::CellsRowHeight, sizes(d.rowHeights, d.rows()));
    add(ReportSection::CellsColWidth, sizes(d.colWidths, d.cols()));
    // A text section whose every text is empty is left out like an empty one.
    auto textSection = [&](ReportSection s, const std::vector<CellTextRecord> &records) {
        const QByteArray bytes = cellTexts(records);
        addIf(!bytes.isEmpty(), s, [&] { return bytes; });
    };
    textSection(ReportSection::CellText, d.texts);
    {
        const QByteArray fonts = cellFonts(d);
        addIf(!fonts.isEmpty(), ReportSection::CellFont2, [&] { return fonts; });
    }
    {
        ByteWriter lines;
        for (const CellLineRecord &l : d.lines) {
            address16(lines, l.cell);
            lines.value<quint16>(l.rightWidth);
            lines.value<quint16>(l.bottomWidth);
            lines.value<quint32>(l.rightColor);
            lines.value<quint32>(l.bottomColor);
        }
        addIf(!lines.bytes().isEmpty(), ReportSection::CellLine, [&] { return lines.bytes(); });
    }
    textSection(ReportSection::CellFormula, d.formulas);
    textSection(ReportSection::CellScript, d.scripts);
    textSection(ReportSection::CellLinkNode, d.linkNodes);
    addIf(!d.images.empty(), ReportSection::CellImage, [&] { return images(d.images); });
    textSection(ReportSection::CellMask, d.masks);
    textSection(ReportSection::CellField, d.fields);
    addIf(!d.controls.empty(), ReportSection::CellControl, [&] { return controls(d.controls); });
    addIf(!d.charts.empty(), ReportSection::CellChart, [&] { return charts(d.charts); });
    {
        const QByteArray bytes = aliases(d.aliases);
        addIf(!bytes.isEmpty(), ReportSection::CellAlias, [&] { return bytes; });
    }
    addIf(d.fieldLinks && !d.fieldLinks->fields.empty(), ReportSection::CellVoField, [&] { return fieldLinks(*d.fieldLinks); });
    addIf(d.comboBoxData.has_value(), ReportSection::CellInComboBoxData, [&] {
        ByteWriter combo;
        combo.countedText(*d.comboBoxData, kReportTextCap);
        return combo.bytes();
    });
    addIf(!d.notPrinted.empty(), ReportSection::NotPrintCell, [&] {
        ByteWriter cells;
        for (const CellAddress &c : d.notPrinted)
            address32(cells, c);
        return cells.bytes();
    });
    // This section is added whenever the table has body cells, even when formatParams is empty; it
    // is then an empty section.
    addIf(d.bodyCellCount() > 0, ReportSection::CellsPropertyFormat, [&] {
        ByteWriter formats;
        for (const FormatParamRecord &f : d.formatParams) {
            address32(formats, f.cell);
            formats.value<qint32>(f.value);
        }
        return formats.bytes();
    });
    addIf(!d.urls.empty(), ReportSection::CellsURL, [&] { return urls(d.urls); });
    addIf(d.group.has_value(), ReportSection::Group, [&] { return encodeGroup(*d.group); });
    addIf(d.multiRows.has_value(), ReportSection::MultiRows, [&] { return multiRows(*d.multiRows); });
    return out;
}

} // namespace vorlyn
