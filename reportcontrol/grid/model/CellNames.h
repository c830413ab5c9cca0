// Column letters and "A1" cell names: the scheme itself, independent of any table, and the names of
// a table's own columns and cells.
#pragma once

#include <QString>
#include <QStringView>

namespace vorlyn {
class CellTable;
}

namespace vorlyn::names {

// A letter of the alphabet, as names and formulas spell them (no other script's letters).
inline bool isAsciiLetter(QChar ch) { return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z'); }

// The highest column the letter scheme names: 26 letters of the alphabet followed by Z.
constexpr int kLastNamedColumn = 702;

// Letters of column c >= 1: with q = c / 26 and r = c % 26, the first q letters of the alphabet
// and the letter r, or for r = 0 the first q - 1 letters and Z (1 A, 27 AA, 53 ABA, 79 ABCA).
// Empty for column 0 and for columns beyond kLastNamedColumn, where the scheme runs out of letters.
QString columnToLetters(int col);

// The inverse of columnToLetters: 0 for the empty text, -1 for a text the scheme never produces
// (lower case, other characters, or a name such as "BA" that no column has).
int lettersToColumn(QStringView letters);

// Splits a cell name into row and column: the leading letters (upper-cased) give the column, the
// digits after them (blanks skipped) the row, no digits giving row 0. Refuses an empty text (outputs untouched), and,
// with both outputs set to 0, a text not starting with a letter, a text of letters only and letters
// that name no column.
bool parseCellRef(QStringView text, int &row, int &col);

// "%s%d" of the column letters and the row.
QString cellName(int row, int col);

// The same for a table, empty for a position outside it (and for column 0). The caller holds the
// table's lock.
QString columnLetters(const CellTable &table, int col);
QString cellName(const CellTable &table, int row, int col);
// A cell name (parseCellRef) that names a cell of the table. The caller holds the table's lock.
bool parseTableCell(const CellTable &table, QStringView text, int &row, int &col);

} // namespace vorlyn::names
