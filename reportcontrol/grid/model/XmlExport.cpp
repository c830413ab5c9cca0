/*
 * Builds XML fragments from a table while holding its lock: cell values by address, the values of
 * named cells, and record rows by field name. Each section gathers its items into a string and
 * wraps them in the section element only when at least one item was written, so a table with
 * nothing to export yields an empty text.
 */
#include "reportcontrol/grid/model/XmlExport.h"

#include "reportcontrol/grid/model/CellTable.h"

#include <algorithm>
#include <mutex>

namespace vorlyn {

QString xmlEscaped(const QString &text)
{
    // A text with none of the three characters is returned as it is, and no new string is built.
    if (!text.contains(u'&') && !text.contains(u'<') && !text.contains(u'>'))
        return text;
    QString out;
    // Leaves room for a few entities beyond the text; the string grows further when it needs to.
    out.reserve(text.size() + 16);
    for (const QChar ch : text) {
        if (ch == u'&')
            out += QLatin1String("&amp;");
        else if (ch == u'<')
            out += QLatin1String("&lt;");
        else if (ch == u'>')
            out += QLatin1String("&gt;");
        else
            out += ch;
    }
    return out;
}

namespace {

void appendItem(QString &out, const QString &tag, const QString &value)
{
    out += u'<';
    out += tag;
    out += u'>';
    out += xmlEscaped(value);
    out += QLatin1String("</");
    out += tag;
    out += u'>';
}

// A merged area travels once, under its master: the covered cells' own texts stay behind, since
// importing them over the master would overwrite it.
QString cellData(const CellTable &t)
{
    QString items;
    for (int r = 0; r < t.rowCount(); ++r) {
        for (int c = 0; c < t.colCount(); ++c) {
            const TableCell *cell = t.cellAt(r, c);
            // Empty cells are skipped. A cell that is not covered is its own master, so its master
            // row and column are its own address.
            if (!cell || cell->m_bCovered || cell->m_strText.isEmpty())
                continue;
            items += QLatin1String("<CELL><ROW>");
            items += QString::number(cell->m_nMasterRow);
            items += QLatin1String("</ROW><COL>");
            items += QString::number(cell->m_nMasterCol);
            items += QLatin1String("</COL>");
            appendItem(items, QStringLiteral("VALUE"), cell->m_strText);
            items += QLatin1String("</CELL>");
        }
    }
    return items.isEmpty() ? QString() : QLatin1String("<CELLDATA>") + items + QLatin1String("</CELLDATA>");
}

QString aliasData(const CellTable &t)
{
    QString items;
    // An alias whose cell is missing or empty writes nothing; the alias name is used as the tag as
    // it stands.
    for (const AliasEntry &alias : t.aliases()) {
        const TableCell *cell = t.cellById(alias.cell);
        if (cell && !cell->m_strText.isEmpty())
            appendItem(items, alias.name, cell->m_strText);
    }
    return items.isEmpty() ? QString() : QLatin1String("<ALIASDATA>") + items + QLatin1String("</ALIASDATA>");
}

QString rowData(CellTable &t)
{
    if (!t.recordRangeSet())
        return QString();
    // The export moves the range's current row: it starts at the first row and advances once for
    // each record written.
    RecordRange &range = t.recordRange();
    range.currentRow = range.firstRow;
    // At most one row per record and per table row: 5 records in a 3-row table write 3 rows.
    const int n = std::min(t.recordCount(), t.rowCount());
    QString rows;
    QString row;
    for (int i = 0; i < n; ++i) {
        row.clear();
        for (const FieldNameEntry &field : t.fieldNames()) {
            if (!field.name.isEmpty())
                appendItem(row, field.name, t.cellText(range.currentRow, t.fieldCol(field.name)));
        }
        if (!row.isEmpty())
            rows += QLatin1String("<ROW>") + row + QLatin1String("</ROW>");
        // Clamped to the range, so with range rows 2..4 and 5 records the rows read are 2, 3, 4,
        // 4, 4.
        range.currentRow = std::clamp(range.currentRow + 1, range.firstRow, range.lastRow);
    }
    return rows.isEmpty() ? QString() : QLatin1String("<ROWDATA>") + rows + QLatin1String("</ROWDATA>");
}

} // namespace

QString ExportXml(CellTable &table, int type)
{
    // One lock for the whole section, so the table cannot change between cells, and rowData writes
    // the range's current row under it.
    std::lock_guard lock(table.mutex());
    switch (type) {
    case 0: return cellData(table);
    case 1: return aliasData(table);
    case 2: return rowData(table);
    default: return QString();
    }
}

} // namespace vorlyn
