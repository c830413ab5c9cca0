// The plain-text form in which the grid exchanges cell blocks with other programs: rows separated by
// line feeds, columns by tabs.
#pragma once

#include "reportcontrol/grid/model/CellRange.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace vorlyn {

class CellTable;

// The raw texts of the range: an empty text is written as one space so the columns stay apart;
// positions outside the table add nothing.
QString selectionText(const CellTable &table, const CellRange &range);

// Writes a text into the table from (row, col) on: one line per row, tokens split at tabs and
// commas (runs of separators count as one), each trimmed of white space. An empty line followed by
// a line feed empties the cell of the start column. Positions outside the table are skipped.
// Returns the positions written, in order.
std::vector<CellPos> pasteText(CellTable &table, int row, int col, QStringView text);

} // namespace vorlyn
