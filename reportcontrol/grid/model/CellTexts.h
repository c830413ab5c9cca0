// The texts of a cell's formula and link list, as the end-of-edit event and the report file carry
// them.
#pragma once

#include <QString>

namespace vorlyn {

class CellTable;
class TableCell;

// The formula from its tokens: a bound operand is named by its cell's present position, so the
// formula follows cells that rows and columns moved.
QString FormulaTokensToText(const CellTable &table, const TableCell &cell);

// "row:col;" for each cell of the link list, in order; cells freed since are left out.
QString LinkNodeText(const CellTable &table, const TableCell &cell);

} // namespace vorlyn
