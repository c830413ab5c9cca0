/*
 * Converts between a block of cells and tab-separated text: copying reads each cell's raw text row
 * by row, and pasting splits text into lines and tokens and writes them into the cells they reach.
 */
#include "reportcontrol/grid/model/ClipboardText.h"

#include "reportcontrol/grid/model/CellTable.h"

namespace vorlyn {

QString selectionText(const CellTable &table, const CellRange &range)
{
    QString text;
    for (int r = range.startRow; r <= range.endRow; ++r) {
        for (int c = range.startCol; c <= range.endCol; ++c) {
            if (const TableCell *cell = table.cellAt(r, c))
                text += cell->m_strText.isEmpty() ? QStringLiteral(" ") : cell->m_strText;
            if (c < range.endCol)
                text += u'\t';
        }
        if (r < range.endRow)
            text += u'\n';
    }
    return text;
}

std::vector<CellPos> pasteText(CellTable &table, int row, int col, QStringView text)
{
    std::vector<CellPos> written;
    QStringView rest = text;
    for (int r = row;; ++r) {
        const qsizetype lf = rest.indexOf(u'\n');
        const bool last = lf < 0;
        QStringView line = last ? rest : rest.left(lf);
        // An empty line before a line feed becomes one space, so its single token lands in the
        // start column and trims to an empty text.
        if (line.isEmpty() && !last)
            line = u" ";

        int c = col;
        qsizetype start = 0;
        while (start <= line.size()) {
            qsizetype end = start;
            while (end < line.size() && line[end] != u'\t' && line[end] != u',')
                ++end;
            // Empty tokens between neighbouring separators advance no column, so "a,,b" writes a
            // and b to adjacent columns.
            if (end > start) {
                if (TableCell *cell = table.cellAt(r, c)) {
                    cell->m_strText = line.mid(start, end - start).trimmed().toString();
                    written.push_back({r, c});
                }
                ++c;
            }
            start = end + 1;
        }
        if (last)
            break;
        rest = rest.mid(lf + 1);
    }
    return written;
}

} // namespace vorlyn
