/*
 * Turns the raw streams of a report file's sections into ReportFileData. decodeReportSections
 * decodes the table header first, because its row and column counts are what every other section
 * is checked against, then hands each present section to a Decoder method in kReportReadOrder. The
 * Decoder methods read with ByteReader, leave out records naming cells outside the table, and stop
 * a section at the first record that does not fit, each time adding a note to `problems`.
 * Fixed-size records are read over their encoded defaults, so a short stream keeps the defaults
 * for what it lacks. The header's size checks are where decoding throws ReportFileError.
 */
#include "reportcontrol/grid/file/ReportFile.h"
#include "reportcontrol/grid/file/ReportFileBytes_p.h"

namespace vorlyn {

namespace reportbytes {

TablePropertyRecord decodeHeader(const QByteArray &stored)
{
    // overDefaults copies at most the default encoding's length, so the reads below always find
    // their bytes and their results need no checks; bytes past the header (the table script) are
    // read by Decoder::header. The read order must match encodeHeader field for field.
    const QByteArray bytes = overDefaults(encodeHeader(TablePropertyRecord()), stored);
    ByteReader in(bytes);
    TablePropertyRecord h;
    in.value(h.m_nRows);
    in.value(h.m_nCols);
    in.value(h.m_nNotScrollRows);
    in.value(h.m_nNotScrollCols);
    in.value(h.m_nLineWidth);
    in.value(h.m_crLine);
    // These 31 bytes are not read into the record, so h keeps its defaults for them.
    in.skip(31);
    in.value(h.m_nScriptLength);
    in.value(h.m_crBack);
    in.bytes(h.m_szFontName, sizeof h.m_szFontName);
    in.value(h.m_nFontReserved);
    in.value(h.m_nFontHeight);
    in.value(h.m_bFontBold);
    for (StoredDate *d : {&h.m_dateFirst, &h.m_dateSecond}) {
        in.value(d->year);
        in.value(d->month);
        in.value(d->day);
    }
    in.bytes(h.m_szText1, sizeof h.m_szText1);
    in.bytes(h.m_szText2, sizeof h.m_szText2);
    for (quint32 *flag : {&h.m_bHeaderSelect, &h.m_bMultiSelect, &h.m_bKeepFlag, &h.m_bPrintCellBackColor, &h.m_bFixedCellSelect})
        in.value(*flag);
    in.value(h.m_nVersion);
    return h;
}

CellFontRecord decodeFont(const char *bytes)
{
    // The caller must supply kFontSize bytes: exactly that many are copied, whatever the pointer
    // holds.
    const QByteArray raw(bytes, kFontSize);
    ByteReader in(raw);
    CellFontRecord f;
    for (qint32 *v : {&f.lfHeight, &f.lfWidth, &f.lfEscapement, &f.lfOrientation, &f.lfWeight})
        in.value(*v);
    for (quint8 *v : {&f.lfItalic, &f.lfUnderline, &f.lfStrikeOut, &f.lfCharSet, &f.lfOutPrecision, &f.lfClipPrecision,
                      &f.lfQuality, &f.lfPitchAndFamily})
        in.value(*v);
    // Five 32-bit values and eight single bytes come before the face name, as a LOGFONT lays them
    // out.
    in.bytes(f.lfFaceName, sizeof f.lfFaceName);
    // The face is a C string to whoever draws with it: it always ends within its field.
    f.lfFaceName[sizeof f.lfFaceName - 1] = 0;
    return f;
}

} // namespace reportbytes

using namespace reportbytes;

namespace {

class Decoder {
public:
    explicit Decoder(ReportFileData &d) : d_(d) {}

    void note(const QString &problem)
    {
        constexpr int kMaxNotes = 50;
        // The first 50 problems are kept; the next call adds "... and more" once, and any later
        // call adds nothing, since the count is then 51.
        if (d_.problems.size() < kMaxNotes)
            d_.problems << problem;
        else if (d_.problems.size() == kMaxNotes)
            d_.problems << QStringLiteral("... and more");
    }
    // A record cut short or a count that does not fit ends its section.
    void damaged(ReportSection s) { note(QStringLiteral("%1: damaged, read up to the damage").arg(QLatin1String(reportSectionName(s).storage))); }
    bool inTable(ReportSection s, const CellAddress &c)
    {
        if (d_.isValidCell(c))
            return true;
        note(QStringLiteral("%1: a record for row %2, column %3 outside the table was left out")
                 .arg(QLatin1String(reportSectionName(s).storage))
                 .arg(c.row)
                 .arg(c.col));
        return false;
    }

    static bool address32(ByteReader &in, CellAddress &c) { return in.value(c.row) && in.value(c.col); }
    static bool address16(ByteReader &in, CellAddress &c)
    {
        quint16 row = 0, col = 0;
        if (!in.value(row) || !in.value(col))
            return false;
        // The 16-bit row and column widen into the address; on a failed read c is left as it was.
        c = {row, col};
        return true;
    }

    // `cellRecords`: the CellsProperty section, null when the file has none.
    void header(const QByteArray &bytes, const QByteArray *cellRecords)
    {
        d_.header = decodeHeader(bytes);
        // The product is taken in 64 bits so a header with huge counts cannot overflow int before
        // the check.
        const qint64 cells = qint64(d_.rows()) * d_.cols();
        if (cells > kReportMaxCells)
            throw ReportFileError(QStringLiteral("The report file claims %1 rows and %2 columns, more than the %3 cells a report may have.")
                                      .arg(d_.rows())
                                      .arg(d_.cols())
                                      .arg(kReportMaxCells));
        const qint64 recordBytes = d_.bodyCellCount() * kCellPropertyRecordSize;
        // A table above kReportCellsWithoutRecords is accepted only when CellsProperty holds at
        // least bodyCellCount × kCellPropertyRecordSize bytes, so a header alone cannot claim a
        // large table that the file does not back with records.
        if (cells > kReportCellsWithoutRecords && (!cellRecords || cellRecords->size() < recordBytes))
            throw ReportFileError(QStringLiteral("The report file claims %1 rows and %2 columns but does not hold their cells: "
                                                 "a table of more than %3 cells is read only with a record for every cell.")
                                      .arg(d_.rows())
                                      .arg(d_.cols())
                                      .arg(kReportCellsWithoutRecords));
        // The script follows the 142-byte header in the same stream: at most m_nScriptLength of
        // the bytes that are there, cut at the first zero.
        if (bytes.size() > kHeaderSize && d_.header.m_nScriptLength > 0)
            d_.tableScript = ByteReader::fieldText(bytes.constData() + kHeaderSize,
                                                   qMin<qsizetype>(d_.header.m_nScriptLength, bytes.size() - kHeaderSize));
    }

    void cellsProperty(const QByteArray &bytes)
    {
        ByteReader in(bytes);
        d_.cells.reserve(size_t(d_.bodyCellCount()));
        bool shortStream = false;
        // Records cover only the body, rows 1 to rows − 1 and columns 1 to cols − 1, row by row;
        // with 3 rows and 4 columns that is 2 × 3 = 6 records, and cell (2, 3) is record (2 − 1) ×
        // 3 + (3 − 1) = 5.
        for (int row = 1; row < d_.rows(); ++row) {
            for (int col = 1; col < d_.cols(); ++col) {
                CellPropertyRecord r = CellPropertyRecord::ownCell(row, col);
                char raw[kCellPropertyRecordSize];
                // Once one read fails, every later one would fail as well; the flag stops trying
                // and each remaining cell is pushed as its own plain cell, so cells always holds a
                // record for every body cell, which validateMerges indexes.
                if (!shortStream && in.bytes(raw, sizeof raw)) {
                    const QByteArray record(raw, sizeof raw);
                    // Each record is read from its own copy, so its field reads cannot run into
                    // the next record.
                    ByteReader rec(record);
                    rec.value(r.masterRow);
                    rec.value(r.masterCol);
                    rec.value(r.spanRows);
                    rec.value(r.spanCols);
                    rec.value(r.covered);
                    rec.value(r.fixed);
                    rec.value(r.bottomLine);
                    rec.value(r.rightLine);
                    rec.value(r.back);
                    rec.value(r.align);
                } else {
                    shortStream = true; // the remaining cells keep their defaults
                }
                d_.cells.push_back(r);
            }
        }
        validateMerges();
    }

    // Every cell of a merged area must name the area's master and its spans, the area must lie in
    // the body of the table, and exactly its cells other than the master are covered. An area that
    // breaks this is split into plain cells, so that no cell points outside the table or into an
    // area that is not there.
    void validateMerges()
    {
        const int bodyCols = d_.cols() - 1;
        // Maps a body cell to its index in cells, in the same row-by-row order cellsProperty
        // pushed them.
        auto at = [&](int row, int col) -> CellPropertyRecord & { return d_.cells[size_t(row - 1) * size_t(bodyCols) + size_t(col - 1)]; };
        std::vector<bool> soundArea(d_.cells.size(), false); // by master cell
        for (int row = 1; row < d_.rows(); ++row) {
            for (int col = 1; col < d_.cols(); ++col) {
                const CellPropertyRecord &m = at(row, col);
                // Only masters are checked here: a cell naming itself with a nonzero span.
                if (m.masterRow != row || m.masterCol != col || (m.spanRows == 0 && m.spanCols == 0))
                    continue;
                const int lastRow = row + m.spanRows;
                const int lastCol = col + m.spanCols;
                // Example: master (2, 2) with spans 1 and 1 ends at (3, 3), needs more than 3 rows
                // and 3 columns, and all four cells from (2, 2) to (3, 3) must name master (2, 2)
                // with spans 1 and 1.
                bool sound = lastRow < d_.rows() && lastCol < d_.cols();
                for (int r = row; sound && r <= lastRow; ++r)
                    for (int c = col; sound && c <= lastCol; ++c) {
                        const CellPropertyRecord &x = at(r, c);
                        sound = x.masterRow == row && x.masterCol == col && x.spanRows == m.spanRows && x.spanCols == m.spanCols;
                    }
                soundArea[size_t(row - 1) * size_t(bodyCols) + size_t(col - 1)] = sound;
            }
        }
        int mended = 0;
        for (int row = 1; row < d_.rows(); ++row) {
            for (int col = 1; col < d_.cols(); ++col) {
                CellPropertyRecord &x = at(row, col);
                const bool own = x.masterRow == row && x.masterCol == col;
                bool sound;
                // A plain cell is always sound; any other is sound only when its master lies in
                // the body at or above and left of it and that master's area passed the first
                // pass.
                if (own && x.spanRows == 0 && x.spanCols == 0)
                    sound = true;
                else
                    sound = x.masterRow >= 1 && x.masterRow <= row && x.masterCol >= 1 && x.masterCol <= col
                            && soundArea[size_t(x.masterRow - 1) * size_t(bodyCols) + size_t(x.masterCol - 1)];
                // The covered flag is recomputed rather than trusted: 0 for the master, 1 for each
                // other cell of a sound area; a correction of it counts as mended too.
                const quint8 covered = own ? 0 : 1;
                if (!sound) {
                    x.masterRow = quint16(row);
                    x.masterCol = quint16(col);
                    x.spanRows = x.spanCols = 0;
                    x.covered = 0;
                    ++mended;
                } else if (x.covered != covered) {
                    x.covered = covered;
                    ++mended;
                }
            }
        }
        if (mended)
            note(QStringLiteral("CellsProperty: %1 cells of merged areas that contradict themselves were made plain cells").arg(mended));
    }

    void kinds(const QByteArray &bytes)
    {
        ByteReader in(bytes);
        CellKindRecord r;
        // Each record is an i32 row, an i32 column and the kind; a record cut short ends the
        // section with a note.
        while (!in.atEnd()) {
            if (!address32(in, r.cell) || !in.value(r.kind))
                return damaged(ReportSection::CellsType);
            if (inTable(ReportSection::CellsType, r.cell))
                d_.kinds.push_back(r);
        }
    }

    // One value per row (or column); a value the stream no longer holds is 0.
    static std::vector<quint32> sizes(const QByteArray &bytes, int count)
    {
        ByteReader in(bytes);
        // Values beyond count in the stream are ignored; a short stream leaves the rest at 0.
        std::vector<quint32> values(size_t(count), 0);
        for (quint32 &v : values)
            if (!in.value(v))
                break;
        return values;
    }

    // Shared by every section of plain cell texts: CellText, CellFormula, CellScript,
    // CellLinkNode, CellMask and CellField, each with its own output vector.
    void cellTexts(ReportSection s, const QByteArray &bytes, std::vector<CellTextRecord> &out)
    {
        ByteReader in(bytes);
        while (!in.atEnd()) {
            CellTextRecord r;
            qint32 count = 0;
            if (!address32(in, r.cell) || !in.countedText(r.text, kReportTextCap, &count))
                return damaged(s);
            // A zero count ends the section without a note; a text whose first byte is zero has a
            // count but is simply skipped.
            if (count == 0)
                return; // an empty text ends the section
            if (inTable(s, r.cell) && !r.text.isEmpty())
                out.push_back(std::move(r));
        }
    }

    void oldFonts(const QByteArray &bytes)
    {
        ByteReader in(bytes);
        while (!in.atEnd()) {
            OldCellFontRecord r;
            quint16 faceLength = 0;
            // Record: 16-bit address, text color, height, bold flag and a 16-bit face length, then
            // that many face bytes, of which at most kReportFaceCap are kept.
            if (!address16(in, r.cell) || !in.value(r.textColor) || !in.value(r.height) || !in.value(r.bold)
                || !in.value(faceLength))
                return damaged(ReportSection::CellFont);
            // A face length of 0 ends the section without a note.
            if (faceLength == 0)
                return;
            if (!in.text(r.face, faceLength, kReportFaceCap))
                return damaged(ReportSection::CellFont);
            if (inTable(ReportSection::CellFont, r.cell))
                d_.oldFonts.push_back(std::move(r));
        }
    }

    void fonts(const QByteArray &bytes)
    {
        ByteReader in(bytes);
        while (!in.atEnd()) {
            char font[kFontSize];
            FontBlock block;
            quint16 count = 0, zero = 0;
            // Block: the 60-byte font, text color, a 16-bit cell count and a 16-bit value that is
            // read but not kept, then one 16-bit address for each cell.
            if (!in.bytes(font, kFontSize) || !in.value(block.textColor) || !in.value(count) || !in.value(zero))
                return damaged(ReportSection::CellFont2);
            block.font = decodeFont(font);
            for (int k = 0; k < count; ++k) {
                CellAddress c;
                if (!address16(in, c)) {
                    damaged(ReportSection::CellFont2);
                    // The cells read before the cut are still kept in the block below.
                    break;
                }
                if (inTable(ReportSection::CellFont2, c))
                    block.cells.push_back(c);
            }
            // A block without cells (the default font of the writer) changes no cell.
            if (!block.cells.empty())
                d_.fonts.push_back(std::move(block));
        }
    }

    void lines(const QByteArray &bytes)
    {
        ByteReader in(bytes);
        while (!in.atEnd()) {
            // A record cut short by the end of the stream is applied with zeros for what is missing.
            char raw[16] = {};
            // upTo reads whatever is left, so the last record may be short and the loop ends after
            // it; 20 bytes give one full record and a second with its address and zeros for its
            // widths and colors.
            in.upTo(raw, sizeof raw);
            const QByteArray record(raw, sizeof raw);
            ByteReader rec(record);
            CellLineRecord r;
            address16(rec, r.cell);
            rec.value(r.rightWidth);
            rec.value(r.bottomWidth);
            rec.value(r.rightColor);
            rec.value(r.bottomColor);
            if (inTable(ReportSection::CellLine, r.cell))
                d_.lines.push_back(r);
        }
    }

    void images(const QByteArray &bytes)
    {
        ByteReader in(bytes);
        while (!in.atEnd()) {
            ImageRecord r;
            char tag[4];
            qint32 size = 0;
            // Record: i32 address, 4 tag bytes, display, i32 picture size, the picture and a
            // counted source name; the size is checked against the bytes left before resize, so
            // the picture read below cannot fail.
            if (!address32(in, r.cell) || !in.bytes(tag, sizeof tag) || !in.value(r.display) || !in.value(size)
                || size < 0 || size > in.remaining())
                return damaged(ReportSection::CellImage);
            // The tag keeps at most 3 of its 4 bytes, up to its first zero.
            r.tag = ByteReader::fieldText(tag, 3);
            r.picture.resize(size);
            in.bytes(r.picture.data(), size);
            const bool named = in.countedText(r.sourceName, kReportTextCap);
            // An image whose source name is cut short is still kept before the section ends.
            if (inTable(ReportSection::CellImage, r.cell))
                d_.images.push_back(std::move(r));
            if (!named)
                return damaged(ReportSection::CellImage);
        }
    }

    void controls(const QByteArray &bytes)
    {
        ByteReader in(bytes);
        while (!in.atEnd()) {
            ControlRecord r;
            char caption[20];
            quint16 scriptLength = 0;
            // Record: 16-bit address, top, left, height, width, 24 unread bytes, a 20-byte caption
            // and a 16-bit script length followed by the script.
            if (!address16(in, r.cell) || !in.value(r.top) || !in.value(r.left) || !in.value(r.height) || !in.value(r.width)
                || !in.skip(24) || !in.bytes(caption, sizeof caption) || !in.value(scriptLength)
                || !in.text(r.script, scriptLength, kReportTextCap))
                return damaged(ReportSection::CellControl);
            r.caption = ByteReader::fieldText(caption, kReportShortTextCap);
            if (inTable(ReportSection::CellControl, r.cell))
                d_.controls.push_back(std::move(r));
        }
    }

    void charts(const QByteArray &bytes)
    {
        ByteReader in(bytes);
        while (!in.atEnd()) {
            ChartRecord r;
            quint16 last = 0;
            if (!address16(in, r.cell) || !in.value(r.kind) || !in.skip(40) || !in.value(last))
                return damaged(ReportSection::CellChart);
            const bool keep = inTable(ReportSection::CellChart, r.cell);
            // The stored value is the index of the last point, 0xFFFF meaning none: 2 gives 3
            // points.
            const int points = last == 0xFFFF ? 0 : last + 1;
            bool cut = false;
            // The points of a chart outside the table are still read so the reader stays at the
            // next chart; they are not checked against the table, so they add no notes.
            for (int k = 0; k < points && !cut; ++k) {
                ChartPointRecord p;
                char label[20];
                // Point: 16-bit data cell, color, value and a 20-byte label.
                cut = !address16(in, p.dataCell) || !in.value(p.color) || !in.value(p.value) || !in.bytes(label, sizeof label);
                if (cut || !keep || !inTable(ReportSection::CellChart, p.dataCell))
                    continue;
                p.label = ByteReader::fieldText(label, kReportShortTextCap);
                r.points.push_back(std::move(p));
            }
            // A chart cut short keeps the points read before the cut, then the section ends.
            if (keep)
                d_.charts.push_back(std::move(r));
            if (cut)
                return damaged(ReportSection::CellChart);
        }
    }

    void aliases(const QByteArray &bytes)
    {
        ByteReader in(bytes);
        while (!in.atEnd()) {
            AliasRecord r;
            // Record: i32 address and two counted texts, name and description, each kept to
            // kReportNameCap.
            if (!address32(in, r.cell) || !in.countedText(r.name, kReportNameCap) || !in.countedText(r.description, kReportNameCap))
                return damaged(ReportSection::CellAlias);
            if (inTable(ReportSection::CellAlias, r.cell))
                d_.aliases.push_back(std::move(r));
        }
    }

    // A bound of the record range is -1 or a row (column) of the table; a range that names
    // anything else is dropped, so that no fill writes outside the table.
    bool rangeInTable(const FieldLinksSection &s) const
    {
        // Example with 10 rows: −1 and 0 to 9 fit, 10 does not.
        auto fits = [](qint32 v, int count) { return v == -1 || (v >= 0 && v < count); };
        return fits(s.firstRow, d_.rows()) && fits(s.lastRow, d_.rows()) && fits(s.firstCol, d_.cols())
               && fits(s.lastCol, d_.cols());
    }

    void fieldLinks(const QByteArray &bytes)
    {
        ByteReader in(bytes);
        FieldLinksSection s;
        // The head is four i32 bounds of the record range and the database flag, then the
        // connection string and table name, then field records to the end.
        if (!in.value(s.firstRow) || !in.value(s.firstCol) || !in.value(s.lastRow) || !in.value(s.lastCol)
            || !in.value(s.databaseActive))
            return damaged(ReportSection::CellVoField);
        if (!rangeInTable(s)) {
            note(QStringLiteral("CellVoField: the record range (%1, %2)-(%3, %4) lies outside the table and was dropped")
                     .arg(s.firstRow)
                     .arg(s.firstCol)
                     .arg(s.lastRow)
                     .arg(s.lastCol));
            // The range is dropped but the section is kept, with all four bounds at −1.
            s.firstRow = s.firstCol = s.lastRow = s.lastCol = -1;
        }
        // The section is stored before its texts are read, so a damaged tail leaves the head and
        // the fields read so far in the data.
        d_.fieldLinks = s;
        FieldLinksSection &out = *d_.fieldLinks;
        if (!in.countedText(out.connectionString, kReportTextCap) || !in.countedText(out.tableName, kReportTextCap))
            return damaged(ReportSection::CellVoField);
        while (!in.atEnd()) {
            FieldRecord f;
            if (!in.value(f.column) || !in.countedText(f.name, kReportNameCap) || !in.countedText(f.description, kReportNameCap)
                || !in.countedText(f.linkedField, kReportNameCap))
                return damaged(ReportSection::CellVoField);
            if (f.column < 0 || f.column >= d_.cols()) {
                note(QStringLiteral("CellVoField: the field of column %1 outside the table was left out").arg(f.column));
                // The record was read whole, so reading goes on with the next field.
                continue;
            }
            out.fields.push_back(std::move(f));
        }
    }

    void comboBoxData(const QByteArray &bytes)
    {
        ByteReader in(bytes);
        QByteArray text;
        // A damaged section leaves comboBoxData as it was.
        if (!in.countedText(text, kReportTextCap))
            return damaged(ReportSection::CellInComboBoxData);
        d_.comboBoxData = text;
    }

    void notPrinted(const QByteArray &bytes)
    {
        ByteReader in(bytes);
        while (!in.atEnd()) {
            CellAddress c;
            // Each record is just an i32 row and an i32 column.
            if (!address32(in, c))
                return damaged(ReportSection::NotPrintCell);
            if (inTable(ReportSection::NotPrintCell, c))
                d_.notPrinted.push_back(c);
        }
    }

    void formatParams(const QByteArray &bytes)
    {
        ByteReader in(bytes);
        while (!in.atEnd()) {
            FormatParamRecord r;
            if (!address32(in, r.cell) || !in.value(r.value))
                return damaged(ReportSection::CellsPropertyFormat);
            // The cell keeps a 16-bit parameter, 0xFFFF meaning none: what it cannot hold reads as 0.
            if (r.value < 0 || r.value >= 0xFFFF)
                r.value = 0;
            if (inTable(ReportSection::CellsPropertyFormat, r.cell))
                d_.formatParams.push_back(r);
        }
    }

    void urls(const QByteArray &bytes)
    {
        ByteReader in(bytes);
        while (!in.atEnd()) {
            UrlRecord r;
            quint16 lengths[3] = {};
            // Record: 16-bit address, open type and style, position, three 16-bit lengths, then
            // address, tip and script texts in that order, each kept to kReportLinkCap.
            if (!address16(in, r.cell) || !in.value(r.openType) || !in.value(r.openStyle) || !in.value(r.top)
                || !in.value(r.left) || !in.value(r.height) || !in.value(r.width) || !in.value(lengths[0])
                || !in.value(lengths[1]) || !in.value(lengths[2]) || !in.text(r.address, lengths[0], kReportLinkCap)
                || !in.text(r.tip, lengths[1], kReportLinkCap) || !in.text(r.script, lengths[2], kReportLinkCap))
                return damaged(ReportSection::CellsURL);
            if (inTable(ReportSection::CellsURL, r.cell))
                d_.urls.push_back(std::move(r));
        }
    }

    void group(const QByteArray &stored)
    {
        // Read over the encoded default group, so a short stream keeps defaults for the fields it
        // lacks.
        const QByteArray bytes = overDefaults(encodeGroup(GroupRecord()), stored);
        ByteReader in(bytes);
        GroupRecord g;
        for (quint16 *v : {&g.bandFirstRow, &g.rangeFirstRow, &g.rangeLastRow, &g.bandLastRow})
            in.value(*v);
        for (quint8 *v : {&g.carried8, &g.carried9, &g.printFlag, &g.carried11, &g.carried12})
            in.value(*v);
        in.value(g.carried13);
        d_.group = g;
    }

    void multiRows(const QByteArray &stored)
    {
        // Only the fixed head is read over defaults; the texts after it are read from the stream
        // itself.
        const QByteArray head = overDefaults(encodeMultiRowsHead(MultiRowsRecord()), stored);
        ByteReader rec(head);
        MultiRowsRecord m;
        rec.value(m.firstRow);
        rec.value(m.lastRow);
        for (quint8 *v : {&m.carried4, &m.printFlag, &m.carried6, &m.carried7})
            rec.value(*v);
        rec.value(m.carried8);
        ByteReader in(stored);
        // The texts are optional: a stream no longer than the head (or shorter than it) leaves
        // them empty without a note, while texts that are begun but cut short are noted and the
        // record is still kept.
        if (in.skip(head.size()) && !in.atEnd()
            && (!in.countedText(m.connectionString, kReportTextCap) || !in.countedText(m.tableName, kReportTextCap)))
            damaged(ReportSection::MultiRows);
        d_.multiRows = m;
    }

private:
    ReportFileData &d_;
};

} // namespace

ReportFileData decodeReportSections(const ReportSectionStreams &streams)
{
    ReportFileData d;
    Decoder decode(d);
    // A null pointer stands for a section the file does not have.
    auto section = [&streams](ReportSection s) -> const QByteArray * {
        const auto it = streams.find(s);
        return it == streams.end() ? nullptr : &it->second;
    };
    // The header gives the table every other section is read against.
    if (const QByteArray *b = section(ReportSection::TableProperty))
        decode.header(*b, section(ReportSection::CellsProperty));
    for (const ReportSectionName &name : kReportReadOrder) {
        const QByteArray *b = section(name.section);
        if (!b)
            continue;
        switch (name.section) {
        // Already decoded before the loop.
        case ReportSection::TableProperty:
            break;
        case ReportSection::CellsProperty:
            decode.cellsProperty(*b);
            break;
        case ReportSection::CellsType:
            decode.kinds(*b);
            break;
        case ReportSection::CellsRowHeight:
            // Heights are read for every row and widths for every column of the header's table.
            d.rowHeights = Decoder::sizes(*b, d.rows());
            break;
        case ReportSection::CellsColWidth:
            d.colWidths = Decoder::sizes(*b, d.cols());
            break;
        case ReportSection::CellText:
            decode.cellTexts(name.section, *b, d.texts);
            break;
        case ReportSection::CellFont:
            decode.oldFonts(*b);
            break;
        case ReportSection::CellFont2:
            decode.fonts(*b);
            break;
        case ReportSection::CellLine:
            decode.lines(*b);
            break;
        case ReportSection::CellFormula:
            decode.cellTexts(name.section, *b, d.formulas);
            break;
        case ReportSection::CellScript:
            decode.cellTexts(name.section, *b, d.scripts);
            break;
        case ReportSection::CellLinkNode:
            decode.cellTexts(name.section, *b, d.linkNodes);
            break;
        case ReportSection::CellControl:
            decode.controls(*b);
            break;
        case ReportSection::CellImage:
            decode.images(*b);
            break;
        case ReportSection::CellChart:
            decode.charts(*b);
            break;
        case ReportSection::CellMask:
            decode.cellTexts(name.section, *b, d.masks);
            break;
        case ReportSection::CellField:
            decode.cellTexts(name.section, *b, d.fields);
            break;
        case ReportSection::CellAlias:
            decode.aliases(*b);
            break;
        case ReportSection::CellVoField:
            decode.fieldLinks(*b);
            break;
        case ReportSection::CellInComboBoxData:
            decode.comboBoxData(*b);
            break;
        case ReportSection::NotPrintCell:
            decode.notPrinted(*b);
            break;
        case ReportSection::CellsPropertyFormat:
            decode.formatParams(*b);
            break;
        case ReportSection::CellsURL:
            decode.urls(*b);
            break;
        case ReportSection::Group:
            decode.group(*b);
            break;
        case ReportSection::MultiRows:
            decode.multiRows(*b);
            break;
        }
    }
    return d;
}

} // namespace vorlyn
