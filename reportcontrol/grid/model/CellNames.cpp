/*
 * Converts between column numbers and their letter names, and between references such as "B12" and
 * row/column pairs, with table-bound variants that accept only cells the table reports valid.
 */
#include "reportcontrol/grid/model/CellNames.h"

#include "reportcontrol/grid/model/CellTable.h"

#include <limits>

namespace vorlyn::names {

QString columnToLetters(int col)
{
    if (col < 1 || col > kLastNamedColumn)
        return {};
    // Names are consecutive letters from A up to the prefix length, then the final letter: 27
    // gives "AA", 52 gives "AZ" (q 2, r 0, prefix 1), and 53 gives "ABA".
    const int q = col / 26;
    const int r = col % 26;
    const int prefix = r != 0 ? q : q - 1;
    QString name;
    name.reserve(prefix + 1);
    for (int i = 0; i < prefix; ++i)
        name.append(QChar(u'A' + i));
    name.append(r != 0 ? QChar(u'A' + r - 1) : QChar(u'Z'));
    return name;
}

int lettersToColumn(QStringView letters)
{
    if (letters.isEmpty())
        return 0;
    // A name of the last named column has at most this many letters, so longer texts are rejected
    // before the loop.
    if (letters.size() > kLastNamedColumn / 26 + 1)
        return -1;
    int total = 0;
    for (qsizetype i = 0; i < letters.size(); ++i) {
        const QChar ch = letters[i];
        if (ch < u'A' || ch > u'Z')
            return -1;
        const int letter = ch.unicode() - u'A';
        if (i + 1 < letters.size()) {
            total += 26;
            if (letter - int(i) > 0)
                total += letter - int(i);
        } else {
            total += letter + 1;
        }
    }
    // Names outside the scheme ("BA", "AC...") would land on another column's number.
    return columnToLetters(total) == letters ? total : -1;
}

bool parseCellRef(QStringView text, int &row, int &col)
{
    if (text.isEmpty())
        return false;
    row = 0;
    col = 0;
    qsizetype n = 0;
    while (n < text.size() && isAsciiLetter(text[n]))
        ++n;
    // A text that has no letters, or nothing but letters, is no reference.
    if (n == 0 || n == text.size())
        return false;
    const int column = lettersToColumn(text.left(n).toString().toUpper());
    if (column < 0)
        return false;
    // Spaces or tabs may stand between the letters and the row, so "B 12" parses; when no digit
    // follows, the row is 0 and the call still succeeds.
    while (n < text.size() && (text[n] == u' ' || text[n] == u'\t'))
        ++n;
    qint64 number = 0;
    for (qsizetype i = n; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        number = number * 10 + (text[i].unicode() - u'0');
        if (number > std::numeric_limits<int>::max()) {
            number = std::numeric_limits<int>::max();
            break;
        }
    }
    col = column;
    row = int(number);
    return true;
}

QString cellName(int row, int col)
{
    return columnToLetters(col) + QString::number(row);
}

QString columnLetters(const CellTable &table, int col)
{
    // A column is valid when row 0 of that column is.
    return table.isValidCell(0, col) ? columnToLetters(col) : QString();
}

QString cellName(const CellTable &table, int row, int col)
{
    return table.isValidCell(row, col) ? cellName(row, col) : QString();
}

bool parseTableCell(const CellTable &table, QStringView text, int &row, int &col)
{
    return parseCellRef(text, row, col) && table.isValidCell(row, col);
}

} // namespace vorlyn::names
